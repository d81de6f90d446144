/*
 * Builds and runs an on-screen editor for a hero's four-step skill sequence. The layer's sequence
 * object is the state both views follow: touches and taps change it, then redraw() copies it to
 * the card and the strip's cells. Two input paths share the drag fields. The drag layer's listener
 * resets them at touch start and lifts a skill out of a step, while the strip's select event arms
 * a drag out of the strip, so the reset has to come before that event. A commit sends the steps or
 * applies them locally, then closes the layer.
 */
#include "formation/formation_skill_set_layer.h"

#include <algorithm>

#include "core/net_wrappers.h"
#include "core/tint_helpers.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "map/map_manager.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"
#include "ui/pop_layout_effect.h"
#include "ui/skill_tips.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;
namespace fm = formation;

constexpr const char* kBigFrame = "formation_2/formation_bigSkill_bg.png";
// Shared by scheduleOnce() and unschedule(), so cancelTip() drops exactly the pending long press.
constexpr const char* kTipKey = "skill_tip";

// The size is read before the load and set again after it, because a new texture may otherwise
// resize the widget to its own dimensions. A null view is ignored.
void loadKeepingSize(tw::ui::ImageView* v, const std::string& path) {
  if (!v) return;
  const tw::Size s = v->getContentSize();
  v->loadTexture(path);
  v->ignoreContentAdaptWithSize(false);
  v->setContentSize(s);
}

tw::Director* director() { return tw::Director::getInstance(); }

}  // namespace

// ---- FormationSkillItemLayer ----

std::shared_ptr<FormationSkillItemLayer> FormationSkillItemLayer::create() {
  auto c = std::make_shared<FormationSkillItemLayer>();
  c->setName("FormationSkillItemLayer");
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  if (!root) root = tw::ui::Layout::create();
  c->setContentSize(root->getContentSize());
  c->addChild(root);
  c->frame = ref.require<tw::ui::ImageView>("img_skill_bg");
  c->icon = ref.require<tw::ui::ImageView>("img_skill");
  c->name = ref.require<tw::ui::Text>("lbl_skill_name");
  c->upMark = ref.require<tw::ui::ImageView>("img_up");
  c->lv = ref.require<tw::ui::Text>("lbl_lv_count");
  c->upMark->setVisible(false);
  // The passive mark is built in code and hung on the frame, so it moves with the frame. It is 28
  // wide and sits 14 in from the top right: on a frame 100 wide its x is 86.
  auto mark = tw::ui::ImageView::create("cart/beidong.png");
  mark->setName("img_passive");
  mark->ignoreContentAdaptWithSize(false);
  mark->setContentSize(tw::Size{28, 28});
  mark->setPosition(tw::Vec2{c->frame->getContentSize().width - 14, c->frame->getContentSize().height - 14});
  mark->setVisible(false);
  c->frame->addChild(mark);
  c->passive = mark.get();
  return c;
}

// Anything but an object becomes an empty object, so the later reads, and the write in changeUp(),
// work on an object.
void FormationSkillItemLayer::setData(const json& skill) {
  data_ = skill.is_object() ? skill : json::object();
  loadKeepingSize(icon, jf::textAt(data_, "icon"));
  name->setString(jf::textAt(data_, "name"));
  lv->setString(std::to_string(jf::wholeAt(data_, "lv")));
  const long long c = jf::wholeAt(data_, "skillClass");
  // Class 5 shows the passive mark, class 8 the big frame, and class 9 both. The frame is not
  // switched back here, so this expects a fresh cell, as build() gives it.
  passive->setVisible(c == 5 || c == 9);
  if (c == 8 || c == 9) loadKeepingSize(frame, kBigFrame);
}

// The flag in data_ is just this cell's copy. Whether a skill is raised is decided by the
// sequence, and redraw() passes the answer in.
void FormationSkillItemLayer::changeUp(bool raised) {
  data_["isUp"] = raised;
  upMark->setVisible(raised);
  icon->setColor(raised ? tw::Color3B{100, 100, 100} : tw::Color3B{255, 255, 255});
}

// Uses the same classes as the big frame in setData(). A press on such a cell makes the release
// ask for a target as if it came from step 4.
bool FormationSkillItemLayer::isBigSkill() const {
  const long long c = jf::wholeAt(data_, "skillClass");
  return c == 8 || c == 9;
}

// Turns the numeric id into text, the form in which the sequence is asked about a skill.
std::string FormationSkillItemLayer::skillId() const { return std::to_string(jf::wholeAt(data_, "id")); }

// ---- FormationSkillHeadItem ----

std::shared_ptr<FormationSkillHeadItem> FormationSkillHeadItem::create(std::function<void()> done) {
  auto h = std::make_shared<FormationSkillHeadItem>();
  h->setName("FormationSkillHeadItem");
  h->done_ = std::move(done);
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  if (!root) root = tw::ui::Layout::create();
  h->setContentSize(root->getContentSize());
  h->addChild(root);
  h->head = ref.require<tw::ui::ImageView>("img_head");
  h->doneButton = ref.require<tw::ui::Button>("btn_edit_skill");
  if (auto* lbl = ref.find<tw::ui::Text>("lbl_compelete")) lbl->enableOutline(tw::Color4B{0, 0, 0, 255}, 2);
  // Panels are named from 1 and the array counts from 0, so pnl_4 fills steps[3].
  for (int n = 1; n <= 4; ++n) h->steps[n - 1].build(ref.require<tw::ui::Widget>("pnl_" + std::to_string(n)), n);
  // The button belongs to this item's own tree, so a strong capture would form a cycle and keep
  // the item alive.
  std::weak_ptr<FormationSkillHeadItem> weak = h;
  h->doneButton->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    auto self = weak.lock();
    if (!self) return;
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    if (t == tw::ui::TouchEventType::Ended && self->done_) self->done_();
  });
  return h;
}

// Records are compared by pointer: giving the same one again returns early, even if the sequence
// has changed since. That is why redraw() calls setRoleSkill() directly. A null record passes the
// check and clears the card.
void FormationSkillHeadItem::setRoleData(RoleRecord rec, const fm::SkillSequence& seq) {
  if (rec && shown_ == rec) return;
  shown_ = rec;
  // A record without an id gets the empty portrait and no done button, so it cannot be committed
  // from the card.
  const bool has = rec && rec->contains("id");
  loadKeepingSize(head, has ? jf::textAt(*rec, "characterIcon") : "common/none.png");
  doneButton->setVisible(has);
  setRoleSkill(seq);
}

// Repaints the four steps from the sequence, which also brings back an icon blanked by
// hideSkillIcon(). An id that is not among the acquired skills is drawn as empty, and the lock is
// set independently of what the step holds.
void FormationSkillHeadItem::setRoleSkill(const fm::SkillSequence& seq) {
  for (int n = 1; n <= 4; ++n) {
    auto& s = steps[n - 1];
    stepIds[n - 1] = seq.at(n);
    const std::string& id = stepIds[n - 1];
    if (!id.empty() && seq.acquired().contains(id)) s.showSkill(seq.acquired()[id], false);
    else s.showEmpty();
    s.lock->setVisible(seq.isLocked(n));
  }
}

// Both corners and the centre go through the parent's world transform, so the hit box follows the
// scaling of the card. A frame 100 wide under a scale of 1.2 is tested as 120 wide: with its
// centre at x 200 it spans 140 to 260. Frames without a parent are skipped, and the first hit
// wins.
int FormationSkillHeadItem::getCurTouchSkillItem(tw::Vec2 world) const {
  for (int n = 1; n <= 4; ++n) {
    const auto* bg = steps[n - 1].frame;
    if (!bg || !bg->getParent()) continue;
    const tw::Rect bb = bg->getBoundingBox();
    const tw::Vec2 c = bg->getParent()->convertToWorldSpace(tw::Vec2{bb.getMidX(), bb.getMidY()});
    const tw::Vec2 s = bg->getParent()->convertToWorldSpace(tw::Vec2{bb.getMaxX(), bb.getMaxY()}) -
                       bg->getParent()->convertToWorldSpace(tw::Vec2{bb.getMinX(), bb.getMinY()});
    const tw::Rect box{c.x - s.x / 2, c.y - s.y / 2, s.x, s.y};
    if (box.containsPoint(world)) return n;
  }
  return -1;
}

std::string FormationSkillHeadItem::getCurTouchSkillId(tw::Vec2 world) const {
  const int n = getCurTouchSkillItem(world);
  // The test for a miss has to come first, since -1 would index before the array.
  if (n < 0 || stepIds[n - 1].empty()) return "-1";
  return stepIds[n - 1];
}

// Blanks just the picture while the skill is being dragged. stepIds and the sequence keep the
// skill, so the next setRoleSkill() can restore it.
void FormationSkillHeadItem::hideSkillIcon(const std::string& id) {
  for (int n = 1; n <= 4; ++n)
    if (stepIds[n - 1] == id) {
      loadKeepingSize(steps[n - 1].icon, "common/none.png");
      steps[n - 1].passive->setVisible(false);
    }
}

// ---- FormationSkillSetLayer ----

std::shared_ptr<FormationSkillSetLayer> FormationSkillSetLayer::create(RoleRecord rec, int slot, int mode,
                                                                       CloseAction onClose) {
  auto l = std::make_shared<FormationSkillSetLayer>();
  l->setName("FormationSkillSetLayer");
  // A null record is replaced by an empty object, because the sequence and commit() dereference
  // it.
  l->record = rec ? rec : std::make_shared<json>(json::object());
  // The slot becomes part of a panel name in build(), so it is held to 1..4; a slot of 0 becomes
  // 1.
  l->slot = std::clamp(slot, 1, 4);
  l->mode = mode;
  l->onClose_ = std::move(onClose);
  // The sequence must exist before build(), which fills the card and the strip from it.
  l->seq = std::make_unique<fm::SkillSequence>(*l->record);
  l->build();
  return l;
}

void FormationSkillSetLayer::build() {
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  if (!root) root = tw::ui::Layout::create();
  auto pop = PopLayoutEffect::create(root, [] {}, false, 0, false);
  popup_ = pop.get();
  addChild(pop);
  // Callbacks hold the layer weakly, since several are stored in its own children.
  // shared_from_this() needs an owning pointer, which is why build() runs from create() and not
  // from a constructor.
  std::weak_ptr<FormationSkillSetLayer> weak = std::static_pointer_cast<FormationSkillSetLayer>(shared_from_this());
  auto c = FormationSkillHeadItem::create([weak] { if (auto self = weak.lock()) self->commit(); });
  ref.require<tw::ui::Widget>("pnl_head_" + std::to_string(slot))->addChild(c);
  card = c.get();
  card->setRoleData(record, *seq);
  // The intro: 1.2 and back in 0.3 s, a 0.15 s wait; no touch is taken meanwhile.
  auto guard = tw::ui::Layout::create();
  guard->setName("skill_intro_guard");
  guard->setContentSize(director()->getVisibleSize());
  guard->setTouchEnabled(true);
  guard->setSwallowTouches(true);
  introGuard_ = guard;
  // On the running scene the guard covers more than this layer, but it is then not removed along
  // with the layer. finish() therefore removes it as well.
  if (auto* running = director()->getRunningScene()) running->addChild(guard, 200000);
  else addChild(guard, 200000);
  card->runAction(tw::Sequence::create(tw::ScaleTo::create(0.15f, 1.2f), tw::ScaleTo::create(0.15f, 1.f),
                                       tw::DelayTime::create(0.15f), tw::CallFunc::create([weak] {
                                         auto self = weak.lock();
                                         // The guard may already be gone if finish() ran before
                                         // the animation ended.
                                         if (!self || !self->introGuard_) return;
                                         self->introGuard_->removeFromParent();
                                         self->introGuard_.reset();
                                       })));
  // The strip slides up into place.
  auto* pnlRole = ref.require<tw::ui::Widget>("pnl_role");
  tw::ui::LayoutRef stripRef(kStripLayout);
  auto sl = stripRef.root();
  if (!sl) sl = tw::ui::Layout::create();
  // The layout's own position is the goal. The strip starts one strip height below it, so the goal
  // has to be read before the move.
  const tw::Vec2 home = sl->getPosition();
  sl->setPosition(home - tw::Vec2{0, sl->getContentSize().height});
  pnlRole->addChild(sl);
  sl->runAction(tw::MoveTo::create(0.2f, home));
  stripLayer = sl.get();
  auto* frame = stripRef.require<tw::ui::Widget>("pnl_skill_bg");
  auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Horizontal, 1);
  grid->setName("gridview_skill");
  grid->setContentSize(frame->getContentSize());
  grid->setBounceEnabled(false);
  grid->setClippingEnabled(true);
  grid->setItemMargin(4, 4);
  auto model = tw::ui::Layout::create();
  model->setContentSize(tw::Size{130, 170});
  grid->setDefaultItem(model);
  frame->addChild(grid);
  strip = grid.get();
  for (const auto& id : seq->stripIds()) {
    auto cell = FormationSkillItemLayer::create();
    cell->setData(seq->acquired()[id]);
    cell->changeUp(seq->isRaised(id));
    strip->pushBackCustomItem(cell);
    // The grid owns the cells; these raw pointers let redraw() reach them without asking the grid.
    cells.push_back(cell.get());
  }
  strip->refreshView();
  strip->addEventListener([weak](tw::ui::GridList*, tw::ui::GridListEvent e, long index) {
    if (auto self = weak.lock()) self->onStripEvent(static_cast<int>(e), index);
  });
  // The qualified call registers on the scroll view base, apart from the grid's own select
  // listener above. Scrolling means the press is no longer a long press, so the pending tip is
  // dropped.
  strip->tw::ui::ScrollView::addEventListener([weak](tw::ui::ScrollView*, tw::ui::ScrollEvent e) {
    if (e == tw::ui::ScrollEvent::Scrolling)
      if (auto self = weak.lock()) self->cancelTip();
  });
  // The drag layer over everything: it sees every touch and leaves it to the widgets too.
  auto dl = tw::Layer::create();
  dl->setName("skill_drag_layer");
  addChild(dl, 100);
  dragLayer = dl.get();
  auto img = tw::ui::ImageView::create("");
  img->setName("skill_drag_image");
  img->ignoreContentAdaptWithSize(false);
  img->setContentSize(tw::Size{90, 90});
  img->setVisible(false);
  dragLayer->addChild(img);
  dragImage = img.get();
  listener_ = tw::EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(false);
  listener_->onTouchBegan = [weak](const tw::Touch& t, const tw::InputEvent&) {
    auto self = weak.lock();
    // After a commit the touch is refused, so the sequence is not edited while the request is out.
    if (!self || self->done_) return false;
    const tw::Vec2 p = t.location;
    const int step = self->card->getCurTouchSkillItem(p);
    self->is4thSkill = step == 4;
    self->pressPoint = p;
    self->isMoved = false;
    self->dragSkill.clear();
    self->dragFromStep = -1;
    self->dragMode = DRAG_MODE_NONE;
    // The sequence decides whether a step can be lifted. A lifted icon moves to the drag image at
    // once, while a skill from the strip stays hidden until the finger has risen.
    if (self->seq->canLift(step)) {
      self->dragMode = DRAG_MODE_SKILL_UP;
      self->dragSkill = self->seq->at(step);
      self->dragFromStep = step;
      self->card->hideSkillIcon(self->dragSkill);
      loadKeepingSize(self->dragImage, jf::textAt(self->seq->acquired()[self->dragSkill], "icon"));
      self->dragImage->setPosition(p);
      self->dragImage->setVisible(true);
    }
    return true;
  };
  listener_->onTouchMoved = [weak](const tw::Touch& t, const tw::InputEvent&) {
    auto self = weak.lock();
    if (!self) return;
    self->isMoved = true;
    self->dragImage->setPosition(t.location);
    // A strip drag shows itself after rising more than 50: pressed at y 100, it appears above y
    // 150. Switching the direction to vertical keeps the strip from scrolling sideways under the
    // drag; both release handlers set it back.
    if (self->dragMode == DRAG_MODE_SKILL_DOWN && t.location.y - self->pressPoint.y > 50) {
      self->dragImage->setVisible(true);
      self->strip->setDirection(tw::ui::ScrollDirection::Vertical);
    }
  };
  listener_->onTouchEnded = [weak](const tw::Touch& t, const tw::InputEvent&) {
    auto self = weak.lock();
    if (!self) return;
    const int step = self->card->getCurTouchSkillItem(t.location);
    // The raw step, -1 when the finger is over none, goes through target() together with the
    // fourth-step flag, so the sequence has the say on where the skill may land.
    const int to = self->seq->target(step, self->is4thSkill);
    // isMoved lets the sequence tell a tap on a step from a drag. A strip release without movement
    // is left to the tap branch of onStripEvent(), so one touch is not handled twice.
    if (self->dragMode == DRAG_MODE_SKILL_UP) self->seq->releaseFromStep(self->dragFromStep, to, self->isMoved);
    else if (self->dragMode == DRAG_MODE_SKILL_DOWN && self->isMoved) self->seq->releaseFromStrip(self->dragSkill, to);
    self->dragImage->setVisible(false);
    self->dragSkill.clear();
    self->dragMode = DRAG_MODE_NONE;
    self->strip->setDirection(tw::ui::ScrollDirection::Horizontal);
    self->redraw();
  };
  // A cancelled touch leaves the sequence as it was. The redraw is still needed to bring back the
  // icon hidden when the drag began.
  listener_->onTouchCancelled = [weak](const tw::Touch&, const tw::InputEvent&) {
    auto self = weak.lock();
    if (!self) return;
    self->cancelTip();
    self->dragImage->setVisible(false);
    self->dragSkill.clear();
    self->dragMode = DRAG_MODE_NONE;
    self->strip->setDirection(tw::ui::ScrollDirection::Horizontal);
    self->redraw();
  };
  // Touch priority follows the drag layer's place in the scene graph, where it was added at order
  // 100.
  director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, dragLayer);
}

void FormationSkillSetLayer::redraw() {
  card->setRoleSkill(*seq);
  for (auto* c : cells) c->changeUp(seq->isRaised(c->skillId()));
}

void FormationSkillSetLayer::cancelTip() {
  if (!tipPending) return;
  tipPending = false;
  unschedule(kTipKey);
}

void FormationSkillSetLayer::onStripEvent(int e, long index) {
  const auto ev = static_cast<tw::ui::GridListEvent>(e);
  // An index below zero, or an item of another type, ends the handling here.
  auto* cell = index >= 0 ? dynamic_cast<FormationSkillItemLayer*>(strip->getItem(static_cast<std::size_t>(index))) : nullptr;
  if (!cell) return;
  if (ev == tw::ui::GridListEvent::SelectStart) {
    uikit::playSound(uikit::kButtonSound);
    if (!isPop) {
      tipPending = true;
      std::weak_ptr<FormationSkillSetLayer> weak = std::static_pointer_cast<FormationSkillSetLayer>(shared_from_this());
      // The skill is copied because the closure runs a second later and should not depend on the
      // cell pointer.
      const json skill = cell->getData();
      scheduleOnce(
          [weak, skill](float) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared on firing, so a later cancelTip() does not try to unschedule a timer that
            // has already run.
            self->tipPending = false;
            self->isPop = true;
            json rec = {{"name", jf::get(skill, "name", "")}, {"icon", jf::get(skill, "icon", "")},
                        {"playerDesc", jf::get(skill, "playerDesc", "")}, {"lv", jf::get(skill, "lv", 1)}};
            auto tip = TipSkill::create(rec, [weak] {
              auto s = weak.lock();
              if (!s) return;
              s->isPop = false;
              // The tip's wrapper goes by itself; its holder goes right after.
              s->scheduleOnce([weak](float) {
                // The zero delay moves the removal out of the tip's own callback, so the holder is
                // not taken down while that callback is still running.
                if (auto s2 = weak.lock())
                  if (auto* t = s2->getChildByName("skill_tip_layer")) t->removeFromParent();
              }, 0.f, "skill_tip_gone");
            });
            tip->setName("skill_tip_layer");
            self->addChild(tip, 200);
          },
          1.f, kTipKey);
    }
    is4thSkill = cell->isBigSkill();
    // A skill already in the sequence cannot be dragged from the strip again; the mode then stays
    // as the touch start left it.
    if (!seq->isRaised(cell->skillId())) {
      dragMode = DRAG_MODE_SKILL_DOWN;
      dragSkill = cell->skillId();
      loadKeepingSize(dragImage, jf::textAt(cell->getData(), "icon"));
      dragImage->setPosition(pressPoint);
      dragImage->setVisible(false);
    }
    return;
  }
  if (ev == tw::ui::GridListEvent::SelectCancel) {
    // Only the tip is dropped; the armed drag stays, so the finger can leave the cell and carry
    // the skill on.
    cancelTip();
    return;
  }
  // A tap on the cell.
  cancelTip();
  // Letting go after a long press also arrives here. With the tip open it must not count as a tap
  // and change the sequence.
  if (isPop) return;
  if (seq->tap(cell->skillId())) redraw();
}

// Runs once, as done_ is not reset. The reply holds a strong pointer, so the layer outlives the
// wait for the answer. On failure nothing is written, but the layer closes all the same.
void FormationSkillSetLayer::commit() {
  if (done_) return;
  done_ = true;
  const long long id = jf::wholeAt(*record, "id");
  const json steps = seq->stepList();
  auto self = std::static_pointer_cast<FormationSkillSetLayer>(shared_from_this());
  auto apply = [self, id]() {
    auto& gd = GameData::getInstance();
    auto roles = gd.getRoles();
    json& rec = *self->record;
    const int m = self->mode;
    if (m == fm::TYPE_PVP_ATTACK || m == fm::TYPE_PVP_DEFENCE || m == fm::TYPE_COLOSSEUM) {
      // A -9 step stays locked in the record; only the request carries 0 for it.
      rec["selectedWeaponSkills"] = self->seq->recordSteps();
      if (roles) roles->setRoleSelectedSkillsById(id, rec["selectedWeaponSkills"], m);
    } else if (m == fm::TYPE_FIGHTSKILL) {
      // This mode keeps its steps in the player's battleRoles entry, created here if absent, and
      // on the record; the roles model is not called.
      const json filled = self->seq->filledSteps();
      if (auto player = gd.getPlayer()) {
        json& entry = player->battleRoles[std::to_string(id)];
        if (!entry.is_object()) entry = json::object();
        entry["selectedWeaponSkills"] = filled;
      }
      rec["selectedWeaponSkills"] = filled;
    } else {
      rec["selectedWeaponSkills"] = self->seq->recordSteps();
      // The running map has its own team data, so the new steps are copied there too, provided the
      // hero is in it.
      if (m == fm::TYPE_PVE_INMAP) {
        json& team = MapManager::getInstance().teamData;
        const std::string k = std::to_string(id);
        if (team.is_object() && team.contains(k) && team[k].is_object())
          team[k]["selectedWeaponSkills"] = rec["selectedWeaponSkills"];
      }
      // A temporary sequence passes no mode, and the roles model then stores nothing.
      const bool temporary = jf::flagAt(rec, "isTemporarySkill");
      if (roles)
        roles->setRoleSelectedSkillsById(id, rec["selectedWeaponSkills"], temporary ? std::nullopt : std::optional<int>(m));
    }
  };
  auto reply = [self, apply](const json&, bool ok) {
    if (ok) apply();
    self->finish();
  };
  switch (mode) {
    case fm::TYPE_PVP_ATTACK: netRequest_ConfigArenaAtkSkill(id, steps, reply); break;
    case fm::TYPE_PVP_DEFENCE: netRequest_ConfigArenaDefSkill(id, steps, reply); break;
    case fm::TYPE_COLOSSEUM: netRequest_ConfigColosseumSkill(id, steps, reply); break;
    case fm::TYPE_FIGHTSKILL: netRequest_ConfigBattleSkill(id, steps, reply); break;
    default:
      if (jf::flagAt(*record, "isTemporarySkill")) {
        reply(json::object(), true);  // a sequence of this task only is not sent
      } else {
        netRequest_ConfigSelectedSkill(id, steps, reply);
      }
  }
}

void FormationSkillSetLayer::finish() {
  cancelTip();
  // The guard may hang on the scene, so removing the layer would leave it behind, still swallowing
  // touches.
  if (introGuard_) {
    introGuard_->removeFromParent();
    introGuard_.reset();
  }
  // Removal from the parent may release the last owner, and the close action may do so earlier;
  // this pointer keeps the layer alive to the end of the method.
  auto keep = shared_from_this();
  if (onClose_) onClose_(record);
  removeFromParent();
}

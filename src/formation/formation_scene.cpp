/*
 * Runs the team line-up screen. A factory stores the mode's inputs, then init builds the widgets,
 * fills formationData (slot number text to role id) and the shared role records, and attaches the
 * input handlers. Taps and drags edit formationData and keep the slot cards, strip heads and
 * capacity label in step with it. The stored tables are not touched while editing: pressing start
 * picks the mode's commit, which checks the slots, settles them through getFiveRole and then
 * stores them, in several modes only after the server has accepted the change.
 */
#include "formation/formation_scene.h"

#include <cmath>
#include <cstdio>

#include "core/net_wrappers.h"
#include "core/tint_helpers.h"
#include "data/cart_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "formation/bag_layer.h"
#include "formation/formation_skill_set_layer.h"
#include "map/map_manager.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/tutorial/drama_dialogue.h"
#include "ui/tutorial/mask_layer.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;
namespace fm = formation;

// The drag layer sits at this depth. The skill editor and bag are added 10 above it and the
// tutorial masks 20 or more above it, so they cover any flying head picture.
constexpr int kDragZ = 10000;

// Null and every other non-object become an empty object, so later key lookups and writes have a
// table to work on. The result is a copy, which is why editing the working slots leaves the stored
// table alone until a commit.
json copyOr(const json& v) { return v.is_object() ? v : json::object(); }

tw::Director* director() { return tw::Director::getInstance(); }

}  // namespace

// ---- factories ----

std::shared_ptr<FormationScene> FormationScene::make(int mode, std::optional<int> task, OkCallback cb) {
  // Only sets fields. init is a separate call because it uses shared_from_this, which needs an
  // owning shared_ptr, and because some factories must first fill in data that initData reads.
  auto s = std::make_shared<FormationScene>();
  s->setName("FormationScene");
  s->sceneType = mode;
  s->taskType = task;
  s->okCallback = std::move(cb);
  return s;
}

std::shared_ptr<FormationScene> FormationScene::createPVE(int taskType, OkCallback cb) {
  auto s = make(TYPE_PVE, taskType, std::move(cb));
  s->init();
  // The hooks are a member of the scene, so a strong pointer captured here would form a cycle and
  // keep the scene alive for good.
  s->hooks.add(4, [w = std::weak_ptr<FormationScene>(s)] { if (auto p = w.lock()) p->showTask_4(); });
  s->hooks.add(5, [w = std::weak_ptr<FormationScene>(s)] { if (auto p = w.lock()) p->showTask_5(); });
  s->hooks.add(9, [w = std::weak_ptr<FormationScene>(s)] { if (auto p = w.lock()) p->showTask_9(); });
  s->hooks.add(11, [w = std::weak_ptr<FormationScene>(s)] { if (auto p = w.lock()) p->showTask_11(); });
  // Must come after init: the steps point their masks at btnStart and at the strip heads, which do
  // not exist earlier. Without a player no step is run.
  if (auto player = GameData::getInstance().getPlayer()) s->hooks.runFor(*player);
  return s;
}

std::shared_ptr<FormationScene> FormationScene::createPVELimit(const json& limit, OkCallback cb) {
  auto s = make(TYPE_PVE_LIMIT, 5, std::move(cb));
  // initData reads the limits both to build the records and to seat the preset roles, so they have
  // to be in place before init.
  s->taskLimit = copyOr(limit);
  s->init();
  return s;
}

std::shared_ptr<FormationScene> FormationScene::createPVESelf(OkCallback cb) {
  auto s = make(TYPE_PVE_SELF, 6, std::move(cb));
  s->init();
  return s;
}

std::shared_ptr<FormationScene> FormationScene::createPVEInMap(OkCallback cb) {
  auto s = make(TYPE_PVE_INMAP, std::nullopt, std::move(cb));
  s->init();
  return s;
}

std::shared_ptr<FormationScene> FormationScene::createPVPAttack(OkCallback cb) {
  auto s = make(TYPE_PVP_ATTACK, std::nullopt, std::move(cb));
  s->init();
  return s;
}

std::shared_ptr<FormationScene> FormationScene::createPVPDefence(OkCallback cb) {
  auto s = make(TYPE_PVP_DEFENCE, std::nullopt, std::move(cb));
  s->init();
  return s;
}

std::shared_ptr<FormationScene> FormationScene::createColosseum(OkCallback cb) {
  auto s = make(TYPE_COLOSSEUM, std::nullopt, std::move(cb));
  s->init();
  return s;
}

std::shared_ptr<FormationScene> FormationScene::createFightSkillsMatch(const json& roles, OkCallback cb) {
  auto s = make(TYPE_FIGHTSKILL, std::nullopt, std::move(cb));
  // Needed before init as well, since initData builds this mode's records from these roles alone.
  s->fightSkillRoles = copyOr(roles);
  s->init();
  return s;
}

// ---- building ----

void FormationScene::init() {
  // The order matters: initData fills the strip and cards made by initUI, initEvent attaches
  // listeners to those widgets, and updateFc sums the slots that initData has settled.
  initUI();
  initData();
  initEvent();
  updateFc();
}

void FormationScene::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  if (!r) r = tw::ui::Layout::create();
  addChild(r);
  root = r.get();
  // Centres a layout 1334 units wide. At a visible width of 1624 the shift is 145: root moves
  // right by 145, and the back button moves left by 145 inside it, which cancels the shift. A
  // narrower view gives a negative shift and the same cancelling.
  const float shift = (director()->getVisibleSize().width - 1334.f) / 2;
  root->setPosition(root->getPosition() + tw::Vec2{shift, 0});
  btnBack = ref.require<tw::ui::Button>("btn_back");
  btnBack->setPosition(btnBack->getPosition() - tw::Vec2{shift, 0});
  btnBag = ref.require<tw::ui::Button>("btn_bag");
  btnBag->setVisible(false);
  auto* pnlRole = ref.require<tw::ui::Widget>("pnl_role");
  tw::ui::LayoutRef roleRef(kRoleLayout);
  auto rl = roleRef.root();
  if (!rl) rl = tw::ui::Layout::create();
  pnlRole->addChild(rl);
  roleLayer = rl.get();
  lblFightCount = roleRef.require<tw::ui::Text>("lbl_fight_count");
  imgFightCount = roleRef.require<tw::ui::Widget>("img_fight_count");
  btnStart = roleRef.require<tw::ui::Button>("btn_start");
  auto* area = roleRef.require<tw::ui::Widget>("pnl_gridview_role");
  auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Horizontal, 1);
  grid->setName("gridview_role");
  grid->setContentSize(area->getContentSize());
  grid->setItemMargin(2, 2);
  grid->setBounceEnabled(false);
  grid->setClippingEnabled(true);
  area->addChild(grid);
  strip = grid.get();
  // Chooses which picture is shown, img_sd for these three modes and img_ok for the others.
  // TYPE_ENDLESS keeps whatever the layout file sets.
  const bool fight = sceneType == TYPE_PVE || sceneType == TYPE_PVE_LIMIT || sceneType == TYPE_COLOSSEUM;
  if (sceneType != TYPE_ENDLESS) {
    if (auto* sd = roleRef.find<tw::ui::Widget>("img_sd")) sd->setVisible(fight);
    if (auto* ok = roleRef.find<tw::ui::Widget>("img_ok")) ok->setVisible(!fight);
  }
  // Cards are pushed in slot order, so slot n is always roleAnimLayers[n - 1]. The rest of the
  // class depends on that offset.
  for (int n = 1; n <= 4; ++n) {
    auto* panel = ref.require<tw::ui::Widget>("pnl_head_" + std::to_string(n));
    std::weak_ptr<FormationScene> weak = std::static_pointer_cast<FormationScene>(shared_from_this());
    auto card = FormationRoleItem::create(n, [weak](RoleRecord rec) {
      if (auto self = weak.lock()) self->showSkillMatchLayer(rec);
    });
    panel->addChild(card);
    roleAnimLayers.push_back(card.get());
  }
  // Added to the scene and not to the shifted root, so touch points can serve as picture positions
  // without correcting for the shift.
  auto layer = tw::Layer::create();
  layer->setName("drag_layer");
  addChild(layer, kDragZ);
  dragLayer = layer.get();
}

void FormationScene::initData() {
  auto& gd = GameData::getInstance();
  auto player = gd.getPlayer();
  auto roles = gd.getRoles();
  auto cart = gd.getCartFighters();
  const json heroes = roles ? roles->roles : json::object();
  const json drivers = cart ? copyOr(cart->drivers) : json::object();
  json records;
  switch (sceneType) {
    case TYPE_PVE_INMAP: {
      auto& run = MapManager::getInstance();
      records = fm::buildGivenRecords(run.teamData, true);
      formationData = copyOr(run.teamFormation);
      // The run's own table supplies the team, but slot 5 is taken from the stored drivers
      // whenever they have one.
      if (drivers.contains("5")) formationData["5"] = drivers["5"];
      break;
    }
    case TYPE_FIGHTSKILL:
      records = fm::buildGivenRecords(fightSkillRoles, false);
      for (auto& [k, r] : records.items()) r.erase("isTemporarySkill");
      formationData = player ? copyOr(player->battlePosition) : json::object();
      break;
    default: {
      records = fm::buildRoleRecords(heroes, sceneType, taskType, sceneType == TYPE_PVE_LIMIT ? taskLimit : json());
      if (sceneType == TYPE_COLOSSEUM && player) {
        rolesStatus = copyOr(player->colosseumRoleStatus);
        fm::applyColosseumStatus(records, rolesStatus);
      }
      if (sceneType == TYPE_PVE) {
        // Tasks 1 and 2 open with the stored drivers and other tasks open empty. commitPVEData
        // makes the same split when it decides where the result goes.
        const int t = taskType.value_or(0);
        formationData = (t == 1 || t == 2) ? drivers : json::object();
      } else if (sceneType == TYPE_PVE_SELF) {
        formationData = drivers;
      } else if (sceneType == TYPE_PVE_LIMIT) {
        // Seats the roles the limits prescribe: an entry with position 2 and clazz 7 gives
        // formationData["2"] = 7. Entries without a position of at least 1 seat nobody, and of two
        // entries with the same position the later one wins.
        formationData = json::object();
        for (const auto& [k, e] : taskLimit.items())
          if (e.is_object() && jf::wholeAt(e, "position") >= 1)
            formationData[std::to_string(jf::wholeAt(e, "position"))] = jf::whole(jf::get(e, "clazz", json(0)));
      } else if (player && sceneType == TYPE_PVP_ATTACK) {
        formationData = copyOr(player->arenaAtkPosition);
      } else if (player && sceneType == TYPE_PVP_DEFENCE) {
        formationData = copyOr(player->arenaDefPosition);
      } else if (player && sceneType == TYPE_COLOSSEUM) {
        formationData = copyOr(player->colosseumPosition);
      }
    }
  }
  // Runs before the records are copied into shared pointers, so any change it makes to slots or
  // records reaches the heads and cards built below.
  fm::settleOpeningSlots(formationData, records);
  roleData.clear();
  // From here on each record is one shared object, handed to its head, its card and the drag state
  // alike. Drag code can therefore compare records by pointer.
  for (auto& [k, r] : records.items()) roleData[k] = std::make_shared<json>(r);
  // The strip: one head per record in ascending key order.
  const bool bars = sceneType == TYPE_COLOSSEUM || sceneType == TYPE_PVE_INMAP;
  // Keys are text and sort as text, so role "10" comes before role "2".
  for (auto& [k, rec] : roleData) {
    auto head = FormationHeadItem::create();
    head->setRoleData(rec, bars, false);
    strip->pushBackCustomItem(head);
    roleHeadItems[k] = head.get();
  }
  strip->refreshView();
  // Only slots 1 to 4 have a card; slot 5 lives in formationData alone. An empty slot yields a
  // null record, which is also how a card is cleared when its role is lifted.
  for (int n = 1; n <= 4; ++n) roleAnimLayers[n - 1]->setRoleId(record(fm::slotRole(formationData, n)), sceneType);
}

void FormationScene::initEvent() {
  std::weak_ptr<FormationScene> weak = std::static_pointer_cast<FormationScene>(shared_from_this());
  listener_ = tw::EventListenerTouchOneByOne::create();
  // Touches are not swallowed, so the strip and the buttons still receive the touch that this
  // listener follows.
  listener_->setSwallowTouches(false);
  listener_->onTouchBegan = [weak](const tw::Touch& t, const tw::InputEvent&) {
    auto self = weak.lock();
    return self ? self->onTouchBegan(t.location) : false;
  };
  listener_->onTouchMoved = [weak](const tw::Touch& t, const tw::InputEvent&) {
    if (auto self = weak.lock()) self->onTouchMoved(t.location);
  };
  listener_->onTouchEnded = [weak](const tw::Touch& t, const tw::InputEvent&) {
    if (auto self = weak.lock()) self->onTouchEnded(t.location);
  };
  listener_->onTouchCancelled = [weak](const tw::Touch&, const tw::InputEvent&) {
    if (auto self = weak.lock()) self->onTouchCancelled();
  };
  director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, dragLayer);
  strip->addEventListener([weak](tw::ui::GridList*, tw::ui::GridListEvent e, long index) {
    if (auto self = weak.lock()) self->onStripEvent(static_cast<int>(e), index);
  });
  // The press only plays the sound and the release acts, so a cancelled touch does not leave the
  // screen.
  btnBack->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    auto self = weak.lock();
    if (!self) return;
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    if (t == tw::ui::TouchEventType::Ended) self->onBack();
  });
  btnStart->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    auto self = weak.lock();
    if (!self) return;
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    if (t == tw::ui::TouchEventType::Ended) self->onStart();
  });
}

RoleRecord FormationScene::record(long long id) const {
  // An empty slot reads as id 0, so callers can pass a slot's content straight in and get null for
  // it.
  if (id <= 0) return nullptr;
  auto it = roleData.find(std::to_string(id));
  return it == roleData.end() ? nullptr : it->second;
}

json FormationScene::roleTable() const {
  json out = json::object();
  // Copies every record, so whoever receives the table cannot change the scene's own records
  // through it.
  for (const auto& [k, r] : roleData) out[k] = *r;
  return out;
}

void FormationScene::updateFc() {
  auto roles = GameData::getInstance().getRoles();
  // This mode shows no capacity at all. In the other modes the label keeps its last text when the
  // role data is not available.
  if (sceneType == TYPE_FIGHTSKILL) {
    lblFightCount->setVisible(false);
    imgFightCount->setVisible(false);
    return;
  }
  if (!roles) return;
  lblFightCount->setString(std::to_string(fm::fightCapacity(formationData, *roles, nullptr)));
}

// ---- slots and heads ----

int FormationScene::getPositionByRoleId(long long id) const { return fm::positionOf(formationData, id); }

// Slots that a flying head is bound for are passed along as well, although formationData does not
// hold that head yet. A result of 0 means that no slot can be taken.
int FormationScene::getCurLeftRolePos() const { return fm::freeSlotForTap(formationData, reservedSlots); }

int FormationScene::getRolePositionByLocation(tw::Vec2 world) const {
  for (int n = 1; n <= 4; ++n)
    if (roleAnimLayers[n - 1]->isHeadContainsPoint(world)) return n;
  // 0 stands for a point outside all four cards, and the drop rules receive it as the target in
  // that case.
  return 0;
}

void FormationScene::markHead(long long id, bool up) {
  // A role with a head is marked through the head; one without a head gets the flag written
  // straight into its record.
  auto it = roleHeadItems.find(std::to_string(id));
  if (it != roleHeadItems.end()) it->second->changeUp(up);
  else if (auto r = record(id)) (*r)["isUp"] = up;
}

void FormationScene::placeInSlot(int slot, RoleRecord r) {
  // Updates table, head mark and card together so the three cannot drift apart. The slot must be 1
  // to 4, because it indexes the cards.
  if (!r) return;
  const long long id = jf::wholeAt(*r, "id");
  formationData[std::to_string(slot)] = id;
  markHead(id, true);
  roleAnimLayers[slot - 1]->setRoleId(r, sceneType);
}

void FormationScene::redrawCards(long long id) {
  // Setting the same record again makes the card draw its changed content. Cards store their role
  // id as text, hence the conversion before comparing.
  for (int n = 1; n <= 4; ++n) {
    auto* card = roleAnimLayers[n - 1];
    if (card->roleId == std::to_string(id)) card->setRoleId(card->roleData, sceneType);
  }
}

// ---- drag picture ----

void FormationScene::addNewDragRole(RoleRecord rec, tw::Vec2 p) {
  // At most one picture follows the finger, so a leftover from an earlier touch goes first, even
  // when there is no record to show.
  removeDragRole();
  if (!rec) return;
  auto img = tw::ui::ImageView::create(jf::textAt(*rec, "characterIcon"));
  img->setName("drag_role");
  // Without this the image would take the size of its texture and the 110 by 110 set next would
  // not hold.
  img->ignoreContentAdaptWithSize(false);
  img->setContentSize(tw::Size{110, 110});
  img->setPosition(p);
  dragLayer->addChild(img);
  dragPicture = img.get();
}

void FormationScene::changeDragPosition(tw::Vec2 p) {
  if (dragPicture) dragPicture->setPosition(p);
}

void FormationScene::removeDragRole() {
  // dragPicture is a plain pointer to a child of dragLayer, so it has to be cleared along with the
  // removal or later moves would use a dead node.
  if (dragPicture) dragPicture->removeFromParent();
  dragPicture = nullptr;
}

void FormationScene::moveDragToPosition(RoleRecord rec, tw::Vec2 from, tw::Vec2 to, std::function<void()> then) {
  // This picture is not kept in dragPicture, so several heads can fly at once and removeDragRole
  // does not cut a flight short.
  auto img = tw::ui::ImageView::create(rec ? jf::textAt(*rec, "characterIcon") : "");
  img->setName("flying_role");
  img->ignoreContentAdaptWithSize(false);
  img->setContentSize(tw::Size{110, 110});
  img->setPosition(from);
  dragLayer->addChild(img);
  // The steps run in sequence: the callback fires about 0.2 s after the start, and only then does
  // the picture remove itself.
  img->runAction(tw::Sequence::create(tw::MoveTo::create(0.1f, to), tw::DelayTime::create(0.1f),
                                      tw::CallFunc::create([then = std::move(then)] { if (then) then(); }),
                                      tw::RemoveSelf::create()));
}

// ---- touches ----

bool FormationScene::onTouchBegan(tw::Vec2 p) {
  touchBegan = p;
  isMoved = false;
  dragRole = nullptr;
  dragFromSlot = 0;
  const int slot = getRolePositionByLocation(p);
  const long long id = slot > 0 ? fm::slotRole(formationData, slot) : 0;
  // A slot whose id has no record cannot be lifted; the touch then counts as one on no card.
  if (id > 0 && record(id)) {
    dragRole = record(id);
    dragFromSlot = slot;
    addNewDragRole(dragRole, p);
    dragMode = DRAG_MODE_ROLE;
    // The lifted role leaves the table at once, so its slot counts as empty while it hangs on the
    // finger. dragFromSlot remembers the way back, and the strip head keeps its mark until the
    // drop decides whether the role stays in the team.
    formationData.erase(std::to_string(slot));
    roleAnimLayers[slot - 1]->setRoleId(nullptr, sceneType);
  } else {
    dragMode = DRAG_MODE_NONE;
  }
  // Accepted even off the cards, because a touch refused here would bring no move or end events,
  // and strip drags need both.
  return true;
}

void FormationScene::onStripEvent(int e, long index) {
  const auto ev = static_cast<tw::ui::GridListEvent>(e);
  auto* head = index >= 0 ? dynamic_cast<FormationHeadItem*>(strip->getItem(static_cast<std::size_t>(index))) : nullptr;
  if (ev == tw::ui::GridListEvent::SelectStart) {
    uikit::playSound(uikit::kButtonSound);
    lastSelected = head ? head->getData() : nullptr;
    if (!lastSelected) return;
    const long long id = jf::wholeAt(*lastSelected, "id");
    // A head can be dragged only if its role is in no slot, is not already flying to one and has
    // hp left.
    const bool free = getPositionByRoleId(id) < 0 && !flyingRoles.count(id) && jf::numAt(*lastSelected, "hp") > 0;
    // A role lifted from a card takes precedence, so a strip event in the same touch cannot
    // replace it.
    if (free && dragMode != DRAG_MODE_ROLE) {
      dragRole = lastSelected;
      addNewDragRole(dragRole, touchBegan);
      // The picture is prepared but hidden, since the gesture may still be a tap or a sideways
      // scroll. onTouchMoved reveals it once the finger has risen far enough.
      if (dragPicture) dragPicture->setVisible(false);
      dragMode = DRAG_MODE_HEAD;
    } else if (dragMode != DRAG_MODE_ROLE) {
      dragMode = DRAG_MODE_NONE;
    }
    return;
  }
  if (ev == tw::ui::GridListEvent::SelectEnd) {
    if (!head || !head->getData()) return;
    RoleRecord rec = head->getData();
    const long long id = jf::wholeAt(*rec, "id");
    // Tested again at release, because the tap path does not rely on what SelectStart found.
    if (getPositionByRoleId(id) >= 0 || flyingRoles.count(id) || jf::numAt(*rec, "hp") <= 0) return;
    const int slot = getCurLeftRolePos();
    if (slot == 0) return;
    // The slot is bound for this head from the tap on, so a second tap takes the next one.
    reservedSlots.insert(slot);
    // Until it lands the role is in no slot, so this entry is what stops a second tap or a drag
    // from sending the same role again.
    flyingRoles.insert(id);
    dragMode = DRAG_MODE_HEAD;
    const tw::Vec2 to = roleAnimLayers[slot - 1]->getRoleAniLayerPosition();
    std::weak_ptr<FormationScene> weak = std::static_pointer_cast<FormationScene>(shared_from_this());
    // The flight starts 100 units below the card's role position and ends on it.
    moveDragToPosition(rec, to - tw::Vec2{0, 100}, to, [weak, slot, id, rec] {
      auto self = weak.lock();
      if (!self) return;
      self->reservedSlots.erase(slot);
      self->flyingRoles.erase(id);
      // The team may have changed during the flight, for example by a drag onto this slot. The
      // role is seated only if the slot is still empty and the role is still in no slot; otherwise
      // the landing has no effect beyond releasing both reservations.
      if (fm::slotRole(self->formationData, slot) == 0 && self->getPositionByRoleId(id) < 0) self->placeInSlot(slot, rec);
      self->updateFc();
    });
    updateFc();
  }
}

void FormationScene::onTouchMoved(tw::Vec2 p) {
  isMoved = true;
  // A strip drag counts as pulling the head out once the finger is more than 50 units above its
  // start: pressed at y 80, it has to pass y 130. The strip's scroll direction is switched for the
  // rest of the touch and set back when the touch ends or is cancelled.
  if (dragMode == DRAG_MODE_HEAD && p.y - touchBegan.y > 50) {
    strip->setDirection(tw::ui::ScrollDirection::Vertical);
    if (dragPicture) dragPicture->setVisible(true);
  }
  // The hidden picture is moved too, so it is already under the finger when it appears.
  if (dragMode == DRAG_MODE_HEAD || dragMode == DRAG_MODE_ROLE) changeDragPosition(p);
}

void FormationScene::onTouchEnded(tw::Vec2 p) {
  removeDragRole();
  const int target = getRolePositionByLocation(p);
  if (dragMode == DRAG_MODE_ROLE && dragRole) {
    const long long id = jf::wholeAt(*dragRole, "id");
    // The rule edits formationData itself and reports what to redraw. Lifted from slot 1, with
    // placedSlot 3 and swappedRole 9 returned, card 3 shows the lifted role and card 1 shows role
    // 9. Heads need a change only for leftRole, the one that is out of the team, because lifting
    // never cleared a mark.
    const auto r = fm::dropLiftedRole(formationData, id, dragFromSlot, target, isMoved);
    if (r.placedSlot) roleAnimLayers[r.placedSlot - 1]->setRoleId(dragRole, sceneType);
    if (r.swappedRole) roleAnimLayers[dragFromSlot - 1]->setRoleId(record(r.swappedRole), sceneType);
    if (r.leftRole) markHead(r.leftRole, false);
    dragRole = nullptr;
  } else if (dragMode == DRAG_MODE_HEAD && dragRole && isMoved && lastSelected == dragRole) {
    const long long id = jf::wholeAt(*dragRole, "id");
    // Keeps a role that is already seated from taking a second slot.
    if (getPositionByRoleId(id) < 0) {
      const auto r = fm::dropStripHead(formationData, id, target);
      if (r.placedSlot) placeInSlot(r.placedSlot, dragRole);
      if (r.leftRole) markHead(r.leftRole, false);
    }
  }
  updateFc();
  strip->setDirection(tw::ui::ScrollDirection::Horizontal);
}

void FormationScene::onTouchCancelled() {
  strip->setDirection(tw::ui::ScrollDirection::Horizontal);
  // A lifted role goes back to the slot it came from.
  if (dragMode == DRAG_MODE_ROLE && dragRole && dragFromSlot > 0 && fm::slotRole(formationData, dragFromSlot) == 0)
    placeInSlot(dragFromSlot, dragRole);
  removeDragRole();
  // Cleared only after the lifted role has been put back, since that step needs dragRole and
  // dragFromSlot.
  dragRole = nullptr;
  dragMode = DRAG_MODE_NONE;
  updateFc();
}

// ---- editor, bag, tutorial ----

void FormationScene::showSkillMatchLayer(RoleRecord rec) {
  if (!rec) return;
  const int slot = getPositionByRoleId(jf::wholeAt(*rec, "id"));
  // Only a seated role can have its skills edited, because the editor is opened for a slot.
  if (slot < 0) return;
  std::weak_ptr<FormationScene> weak = std::static_pointer_cast<FormationScene>(shared_from_this());
  auto layer = FormationSkillSetLayer::create(rec, slot, sceneType, [weak](RoleRecord r) {
    auto self = weak.lock();
    if (!self || !r) return;
    // The card does not follow changes in the record by itself, so it is redrawn when the editor
    // reports one, and the capacity is summed again.
    self->redrawCards(jf::wholeAt(*r, "id"));
    self->updateFc();
  });
  addChild(layer, kDragZ + 10);
}

void FormationScene::showBag(bool use) {
  auto bag = BagLayer::create(
      sceneType, [](const json&) {}, use ? "USE" : "NOUSE", nullptr,
      [](const json& item) { std::printf("bag item used: %s\n", item.dump().c_str()); });
  addChild(bag, kDragZ + 10);
}

void FormationScene::showTask_4() {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !GuideHooks::shouldAct(*player, 4) || roleHeadItems.empty()) return;
  // Points at the first head in key order, so the step is skipped above when the strip is empty.
  auto mask = MaskLayer::create(roleHeadItems.begin()->second->headImage);
  mask->setName("mask_task_4");
  std::weak_ptr<FormationScene> weak = std::static_pointer_cast<FormationScene>(shared_from_this());
  // The step has two parts: when the mask on the head ends, a second mask leads on to the start
  // button.
  mask->setEndCallBack([weak](std::any) { if (auto self = weak.lock()) self->showMask1(); });
  addChild(mask, kDragZ + 20);
}

void FormationScene::showMask1() {
  auto mask = MaskLayer::create(btnStart);
  mask->setName("mask_task_4_start");
  addChild(mask, kDragZ + 21);
}

void FormationScene::showTask_5() {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !GuideHooks::shouldAct(*player, 5)) return;
  // Unlike step 4, no end callback is set, so nothing follows this mask.
  auto mask = MaskLayer::create(btnStart);
  mask->setName("mask_task_5");
  addChild(mask, kDragZ + 20);
}

void FormationScene::showTask_9() {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !GuideHooks::shouldAct(*player, 9)) return;
  auto mask = MaskLayer::create(btnStart);
  mask->setName("mask_task_9");
  addChild(mask, kDragZ + 20);
}

void FormationScene::showTask_11() {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !GuideHooks::shouldAct(*player, 11)) return;
  auto d = DramaDialogue::create();
  d->addColorLayer(nullptr, 150.f);
  for (const char* line : {"可以把大剑喵人往2号位置拖拽放置", "点击“编辑技能”按钮可以选择上场的技能",
                           "拖拽技能按钮可以轻松调整技能施放顺序", "喵人会按照编排的技能序列行动",
                           "完成设置后点击右下角战斗按钮进入任务！"})
    d->addDialogueText("left", "村长阿斑图", "", line);
  if (d->layout) {
    d->layout->setName("dialogue_task_11");
    addChild(d->layout, kDragZ + 20);
  }
  // The scene graph receives only the layout, so this member is what keeps the dialogue object
  // owned after the function returns.
  dialogue = d;
  // Back is dulled and takes no touches once the story opens, so onBack cannot be reached through
  // it.
  btnBack->setBright(false);
  btnBack->setEnabled(false);
  d->nextDialogue();
}

// ---- back and commits ----

void FormationScene::onBack() {
  // Hands over the working slots with false. They have not been written to any stored table, so
  // the caller should treat them as abandoned edits.
  if (okCallback) okCallback(false, formationData, nullptr);
  // The in-map mode returns by having the map manager load its scene, the same way its commit
  // does, where the other modes pop this one.
  if (sceneType == TYPE_PVE_INMAP) MapManager::getInstance().loadCurrentScene(3);
  else director()->popScene();
}

void FormationScene::onStart() {
  switch (sceneType) {
    case TYPE_PVE:
    case TYPE_PVE_LIMIT: commitPVEData(); break;
    case TYPE_PVE_SELF: commitPVESelfData(); break;
    case TYPE_PVE_INMAP: commitPVEInMapData(); break;
    case TYPE_PVP_ATTACK: commitPVPAttackData(); break;
    case TYPE_PVP_DEFENCE: commitPVPDefenceData(); break;
    case TYPE_COLOSSEUM: commitColosseumData(); break;
    case TYPE_FIGHTSKILL: commitFightSkillData(); break;
    // The endless modes have no commit here, so start does nothing for them.
    default: break;
  }
}

bool FormationScene::checkBeforeCommit() {
  // Each commit asks this first and stops on false, so a refused team is neither sent nor stored
  // and the player stays on the screen with the toast.
  if (fm::checkSlots(formationData)) return true;
  KindlyReminderLayer::show(kEmptyToast);
  return false;
}

// Works on formationData in place. Commits call it after the check and before the team list is
// built, so the request, the stored table and the callback all see its result.
void FormationScene::getFiveRole() { fm::getFiveRole(formationData); }

void FormationScene::writeStored(json& table, const json& team, int count) {
  if (!table.is_object()) table = json::object();
  for (int n = 1; n <= count; ++n) {
    // The list starts at 0 and the slots at 1. With team [7, 0, 9] and count 4, keys "1" and "3"
    // become 7 and 9 while "2" and "4" are erased. An empty slot is a missing key, never a stored
    // 0, and keys above count are left alone.
    const long long id = n - 1 < static_cast<int>(team.size()) ? jf::whole(team[static_cast<std::size_t>(n - 1)]) : 0;
    if (id > 0) table[std::to_string(n)] = id;
    else table.erase(std::to_string(n));
  }
}

void FormationScene::sendAndFinish(const std::string& request, int count, json* table, bool pop, bool withRecords) {
  // A second press on start while a request is out is ignored.
  if (committing) return;
  // The team is fixed here, so what gets stored on success is exactly what was sent, even if the
  // slots are edited while waiting.
  const json team = fm::teamInfo(formationData, count);
  // A strong pointer on purpose: the reply uses the scene directly, so the scene has to live until
  // it arrives.
  auto self = std::static_pointer_cast<FormationScene>(shared_from_this());
  // Set before the request goes out; set afterwards, it would overwrite the reset if the reply
  // came back within the call.
  committing = true;
  auto done = [self, team, count, table, pop, withRecords](const json&, bool ok) {
    self->committing = false;
    // A refused change writes nothing: the scene stays, and back reports false.
    if (!ok) return;
    if (table) writeStored(*table, team, count);
    // Popped only if this scene is still the running one; otherwise a late reply would close some
    // other scene.
    if (pop && director()->getRunningScene() == self.get()) director()->popScene();
    if (self->okCallback) {
      if (withRecords) {
        // The callback gets a pointer to this local table, so the pointer is good only during the
        // call and a caller that needs the records later must copy them.
        const json records = self->roleTable();
        self->okCallback(true, self->formationData, &records);
      } else {
        self->okCallback(true, self->formationData, nullptr);
      }
    }
  };
  if (request == "ChangeTaskPosition") netRequest_ChangeTaskPosition(team, done);
  else if (request == "ChangeArenaAtkPosition") netRequest_ChangeArenaAtkPosition(team, done);
  else if (request == "ChangeArenaDefPosition") netRequest_ChangeArenaDefPosition(team, done);
  else if (request == "ChangeColosseumPosition") netRequest_ChangeColosseumPosition(team, done);
  else if (request == "ChangeBattlePosition") netRequest_ChangeBattlePosition(team, done);
}

void FormationScene::commitPVEData() {
  if (!checkBeforeCommit()) return;
  getFiveRole();
  const int t = taskType.value_or(0);
  auto& gd = GameData::getInstance();
  // Only tasks 1 and 2 are saved through the server. The scene is not popped on either path of
  // this commit, so moving on is left to the callback.
  if (t == 1 || t == 2) {
    if (committing) return;
    const json team = fm::teamInfo(formationData, 4);
    auto self = std::static_pointer_cast<FormationScene>(shared_from_this());
    committing = true;
    netRequest_ChangeTaskPosition(team, [self, team](const json&, bool ok) {
      self->committing = false;
      if (!ok) return;
      if (auto cart = GameData::getInstance().getCartFighters()) {
        writeStored(cart->drivers, team, 4);
        // The request carries slots 1 to 4 only, so slot 5 is copied to the stored drivers
        // separately, or erased there if it is empty.
        if (self->formationData.contains("5")) cart->drivers["5"] = self->formationData["5"];
        else cart->drivers.erase("5");
      }
      if (self->okCallback) self->okCallback(true, self->formationData, nullptr);
    });
    return;
  }
  // Other tasks keep their team on the player under the task number, with no request. Task 3, for
  // instance, is kept under "3", with slots 1 to 4 only.
  if (auto player = gd.getPlayer()) player->tempTaskPosition[std::to_string(t)] = fm::slotsFromTeamInfo(fm::teamInfo(formationData, 4));
  if (okCallback) okCallback(true, formationData, nullptr);
}

void FormationScene::commitPVESelfData() {
  if (!checkBeforeCommit()) return;
  getFiveRole();
  auto cart = GameData::getInstance().getCartFighters();
  // Sends all five slots, then pops the scene and gives the callback the role records along with
  // the slots.
  sendAndFinish("ChangeTaskPosition", 5, cart ? &cart->drivers : nullptr, true, true);
}

void FormationScene::commitPVEInMapData() {
  if (!checkBeforeCommit()) return;
  getFiveRole();
  auto& run = MapManager::getInstance();
  // Any slot that differs from the run's current team clears the flag. The comparison has to
  // precede writeStored, which makes the two tables agree.
  for (int n = 1; n <= 5; ++n)
    if (fm::slotRole(formationData, n) != fm::slotRole(run.teamFormation, n)) run.specialTaskFlag_103 = false;
  writeStored(run.teamFormation, fm::teamInfo(formationData, 5), 5);
  // The run's table is already updated when the callback is called, and the map scene is loaded
  // only afterwards.
  if (okCallback) okCallback(true, formationData, nullptr);
  run.loadCurrentScene(3);
}

void FormationScene::commitPVPAttackData() {
  if (!checkBeforeCommit()) return;
  getFiveRole();
  auto player = GameData::getInstance().getPlayer();
  // Pops the scene on success and passes no role records; the defence and colosseum commits do the
  // same with their own tables.
  sendAndFinish("ChangeArenaAtkPosition", 5, player ? &player->arenaAtkPosition : nullptr, true, false);
}

void FormationScene::commitPVPDefenceData() {
  if (!checkBeforeCommit()) return;
  getFiveRole();
  auto player = GameData::getInstance().getPlayer();
  sendAndFinish("ChangeArenaDefPosition", 5, player ? &player->arenaDefPosition : nullptr, true, false);
}

void FormationScene::commitColosseumData() {
  if (!checkBeforeCommit()) return;
  getFiveRole();
  auto player = GameData::getInstance().getPlayer();
  sendAndFinish("ChangeColosseumPosition", 5, player ? &player->colosseumPosition : nullptr, true, false);
}

void FormationScene::commitFightSkillData() {
  if (!checkBeforeCommit()) return;
  getFiveRole();
  auto player = GameData::getInstance().getPlayer();
  // Writes the same battlePosition table that initData opens this mode from, so the next visit
  // starts with the team accepted here. The role records go to the callback too.
  sendAndFinish("ChangeBattlePosition", 5, player ? &player->battlePosition : nullptr, true, true);
}

/*
 * Fills the two formation widgets from layout files and shared JSON records. Creating one mounts
 * its layout, looks up child widgets by name and keeps raw pointers to them, which hold because
 * the children hang under the returned widget. Data arrives later through setRoleData or
 * setRoleId, which read the record and redraw; the card hands its four steps to SkillStepView
 * objects that must be built first. Because records are shared, the isUp flag written by changeUp
 * is seen by other holders of the same record.
 */
#include "formation/formation_items.h"

#include "core/tint_helpers.h"
#include "data/json_fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/progress.h"
#include "platform/ui/text.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;

// Swaps the picture but keeps the box: the size is read before the load, fitting to the texture is
// switched off, then the old size is put back. Without this a texture of other dimensions could
// resize the widget. A null view is skipped.
void loadKeepingSize(tw::ui::ImageView* v, const std::string& path) {
  if (!v) return;
  const tw::Size s = v->getContentSize();
  v->loadTexture(path);
  v->ignoreContentAdaptWithSize(false);
  v->setContentSize(s);
}

/// Loads a layout into `host`, sized as its root; the root stays alive with the host.
std::shared_ptr<tw::ui::Widget> mount(tw::ui::Widget* host, const std::string& file) {
  tw::ui::LayoutRef ref(file);
  auto root = ref.root();
  // A layout without a root is replaced by an empty one, so the host still gets a child and a
  // size.
  if (!root) root = tw::ui::Layout::create();
  host->setContentSize(root->getContentSize());
  host->addChild(root);
  return root;
}

}  // namespace

// ---- FormationHeadItem ----

std::shared_ptr<FormationHeadItem> FormationHeadItem::create() {
  auto h = std::make_shared<FormationHeadItem>();
  h->setName("FormationHeadItem");
  auto root = mount(h.get(), kLayout);
  using namespace tw::ui;
  h->headImage = require<ImageView>(root.get(), "headImage");
  h->shangzhenImage = require<ImageView>(root.get(), "shangzhenImage");
  h->zhenwangImage = require<ImageView>(root.get(), "zhenwangImage");
  h->hpProgress = require<LoadingBar>(root.get(), "hpProgress");
  h->apProgress = require<LoadingBar>(root.get(), "apProgress");
  h->hpBg = require<Widget>(root.get(), "Image_15");
  h->apBg = require<Widget>(root.get(), "Image_16");
  h->lbLv = require<Text>(root.get(), "lb_lv");
  auto name = tw::ui::Text::create("", uikit::kGameFont, 20);
  name->setName("lbl_name");
  // Relies on the size mount has just set: in a host 100 wide the label goes to x 50, and y -12
  // puts it outside the host's box.
  name->setPosition(tw::Vec2{h->getContentSize().width / 2, -12});
  name->setVisible(false);
  h->addChild(name);
  h->nameText = name.get();
  h->shangzhenImage->setVisible(false);
  h->zhenwangImage->setVisible(false);
  return h;
}

std::optional<std::string> FormationHeadItem::getCurRoleGrayHeadById(long long id) {
  static const char* heads[8] = {"cart/headsword_gray.png",  "cart/headbow_gray.png",   "cart/headdoubleknife_gray.png",
                                 "cart/headhandsowrd_gray.png", "cart/headspear_gray.png", "cart/headcannon_gray.png",
                                 "cart/headhammer_gray.png", "cart/headkatana_gray.png"};
  // Ids start at 1 and the table at 0, so id 3 reads heads[2]; the range test has to come before
  // the index.
  if (id < 1 || id > 8) return std::nullopt;
  return std::string(heads[id - 1]);
}

// Redraws what depends on isUp. It dereferences role_ unchecked, so callers return early on a null
// record, and dead_ must be current, since a dead role hides the on-team mark even while isUp is
// set.
void FormationHeadItem::drawUp() {
  const json& r = *role_;
  const bool up = jf::flagAt(r, "isUp");
  shangzhenImage->setVisible(up && !dead_);
  const auto grey = getCurRoleGrayHeadById(jf::wholeAt(r, "id"));
  if (up && grey) loadKeepingSize(headImage, *grey);
  else loadKeepingSize(headImage, jf::textAt(r, "characterIcon"));
}

void FormationHeadItem::setRoleData(RoleRecord role, bool showBars, bool showName) {
  role_ = std::move(role);
  // A null record is stored, but the pictures, roleId and bars stay as they were.
  if (!role_) return;
  bars_ = showBars;
  const json& r = *role_;
  roleId = std::to_string(jf::wholeAt(r, "id"));
  lbLv->setString(std::to_string(jf::wholeAt(r, "lv")));
  // Only a head with bars can be dead: a record with hp 0 shown without bars gets no dead mark.
  // This has to precede drawUp, which reads dead_.
  dead_ = bars_ && jf::numAt(r, "hp") <= 0;
  drawUp();
  // Runs on each refresh ahead of the greying below, so a head reused for a living role does not
  // keep the dead look.
  originalUIImageView(headImage);
  zhenwangImage->setVisible(dead_);
  if (bars_) {
    if (dead_) greyUIImageView(headImage);
    const double hpMax = jf::numAt(r, "hpMax"), apMax = jf::numAt(r, "apMax");
    // A share of the maximum: hp 30 of hpMax 120 gives 30 * 100 / 120 = 25. A maximum of 0 shows
    // an empty bar instead of dividing by zero.
    hpProgress->setPercent(hpMax > 0 ? static_cast<float>(jf::numAt(r, "hp") * 100 / hpMax) : 0);
    apProgress->setPercent(apMax > 0 ? static_cast<float>(jf::numAt(r, "ap") * 100 / apMax) : 0);
  }
  for (tw::Node* n : {static_cast<tw::Node*>(hpProgress), static_cast<tw::Node*>(apProgress), static_cast<tw::Node*>(hpBg),
                      static_cast<tw::Node*>(apBg)})
    n->setVisible(bars_);
  nameText->setString(showName ? jf::textAt(r, "nickName") : "");
  nameText->setVisible(showName);
}

void FormationHeadItem::changeUp(bool on) {
  if (!role_) return;
  (*role_)["isUp"] = on;
  drawUp();
}

// ---- SkillStepView ----

void SkillStepView::build(tw::ui::Widget* panel, int n) {
  tw::ui::LayoutRef ref("ui/formation_skill_item_2.json");
  auto r = ref.root();
  if (!r) r = tw::ui::Layout::create();
  panel->addChild(r);
  root = r.get();
  frame = ref.require<tw::ui::ImageView>("img_skill_bg");
  // Of the pieces img_skill_bg_1 to img_skill_bg_4 just the one with this step's number stays
  // visible; a piece the layout lacks is skipped.
  for (int i = 1; i <= 4; ++i)
    if (auto* piece = ref.find<tw::ui::Widget>("img_skill_bg_" + std::to_string(i))) piece->setVisible(i == n);
  count = ref.require<tw::ui::ImageView>("img_count");
  icon = ref.require<tw::ui::ImageView>("img_skill_icon");
  name = ref.require<tw::ui::Text>("lbl_skill_name");
  nameBg = ref.require<tw::ui::ImageView>("img_skill_name_bg");
  lock = ref.require<tw::ui::ImageView>("img_lock");
  loadKeepingSize(count, "formation_2/formation_" + std::to_string(n) + ".png");
  auto mark = tw::ui::ImageView::create("cart/beidong.png");
  mark->setName("img_passive");
  mark->ignoreContentAdaptWithSize(false);
  mark->setContentSize(tw::Size{28, 28});
  // 14 is half the mark's side of 28, so with a centred anchor it sits flush in the corner: in a
  // 100 by 100 frame its centre is at 86, 86.
  mark->setPosition(tw::Vec2{frame->getContentSize().width - 14, frame->getContentSize().height - 14});
  mark->setVisible(false);
  frame->addChild(mark);
  passive = mark.get();
  // Step 4 is the big skill's place: it has its own background and no number, and its icon and
  // lock move to the frame's centre.
  if (n == 4) {
    loadKeepingSize(frame, "formation_2/formation_bigSkill_bg.png");
    count->setVisible(false);
    const tw::Vec2 c{frame->getContentSize().width / 2, frame->getContentSize().height / 2};
    icon->setPosition(c);
    lock->setPosition(c);
  }
  name->setVisible(false);
  nameBg->setVisible(false);
}

void SkillStepView::showEmpty() {
  loadKeepingSize(icon, "common/none.png");
  icon->setVisible(false);
  name->setVisible(false);
  nameBg->setVisible(false);
  // A caller that wants a lock on an empty step has to switch it on after this call.
  lock->setVisible(false);
  passive->setVisible(false);
}

void SkillStepView::showSkill(const json& row, bool lockShown) {
  loadKeepingSize(icon, jf::textAt(row, "icon"));
  icon->setVisible(true);
  name->setString(jf::textAt(row, "name"));
  name->setVisible(true);
  nameBg->setVisible(true);
  const long long c = jf::wholeAt(row, "skillClass");
  // Class 9 is also one of the two big classes in SkillSequence::isBig, so the mark can appear on
  // step 4 too.
  passive->setVisible(c == 5 || c == 9);
  lock->setVisible(lockShown);
}

// ---- FormationRoleItem ----

std::shared_ptr<FormationRoleItem> FormationRoleItem::create(int index, EditCallback onEdit) {
  auto c = std::make_shared<FormationRoleItem>();
  c->setName("FormationRoleItem_" + std::to_string(index));
  c->index = index;
  c->onEdit_ = std::move(onEdit);
  auto root = mount(c.get(), kLayout);
  c->headBg = tw::ui::require<tw::ui::ImageView>(root.get(), "img_head_bg");
  c->head = tw::ui::require<tw::ui::ImageView>(root.get(), "img_head");
  c->editButton = tw::ui::require<tw::ui::Button>(root.get(), "btn_edit_skill");
  if (auto* lbl = tw::ui::find<tw::ui::Text>(root.get(), "lbl_edit_skill")) lbl->enableOutline(tw::Color4B{0, 0, 0, 255}, 2);
  for (int n = 1; n <= 4; ++n) {
    auto* panel = tw::ui::require<tw::ui::Widget>(root.get(), "pnl_" + std::to_string(n));
    panel->setScale(0.9f);
    c->steps[n - 1].build(panel, n);
  }
  // The button belongs to the card and stores this listener, so a strong pointer here would form a
  // cycle and keep the card from being freed.
  std::weak_ptr<FormationRoleItem> weak = c;
  c->editButton->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    auto self = weak.lock();
    if (!self) return;
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    // roleData is read at release time, so the callback gets the record shown then; on an empty
    // card the button is hidden.
    if (t == tw::ui::TouchEventType::Ended && self->onEdit_) self->onEdit_(self->roleData);
  });
  // Starts the card empty, with roleId "0", until a record is set.
  c->setRoleId(nullptr, 0);
  return c;
}

// Takes the whole record and derives roleId from it. The mode is just stored in sceneType and does
// not change what is drawn here.
void FormationRoleItem::setRoleId(RoleRecord role, int mode) {
  roleData = std::move(role);
  sceneType = mode;
  roleId = roleData ? std::to_string(jf::wholeAt(*roleData, "id")) : "0";
  if (!roleData) {
    loadKeepingSize(head, "common/none.png");
    for (auto& s : steps) {
      s.count->setVisible(false);
      s.showEmpty();
    }
    editButton->setVisible(false);
    return;
  }
  const json& r = *roleData;
  loadKeepingSize(head, jf::textAt(r, "characterIcon"));
  editButton->setVisible(true);
  const json seq = jf::obj(jf::get(r, "selectedWeaponSkills"));
  const json info = jf::obj(jf::get(r, "skillInfo"));
  for (int n = 1; n <= 4; ++n) {
    auto& s = steps[n - 1];
    // Set again on each refresh, because an empty card hides the numbers; step 4 stays without
    // one, as build left it.
    s.count->setVisible(n != 4);
    const json v = jf::get(seq, std::to_string(n), json(0));
    const long long id = jf::isNum(v) ? jf::whole(v) : 0;
    const std::string k = std::to_string(id);
    // An id without a skillInfo row has nothing to draw: step 2 holding 305 while skillInfo lacks
    // "305" shows as empty.
    if (id > 0 && info.contains(k)) {
      s.showSkill(info[k], jf::flagAt(info[k], "isLocked"));
    } else {
      s.showEmpty();
      // -9 is the rules' LOCKED_STEP: no skill, just the lock. It has to follow showEmpty, which
      // hides the lock.
      s.lock->setVisible(id == -9);
    }
  }
}

// Converts the centre of the head background from its parent's space to world space, then rebuilds
// the box around it. Width and height are taken over unconverted: centre 200, 100 with an 80 by 80
// box gives the origin 160, 60.
tw::Rect FormationRoleItem::headBox() const {
  const tw::Rect bb = headBg->getBoundingBox();
  const tw::Vec2 centre = headBg->getParent()
                              ? headBg->getParent()->convertToWorldSpace(tw::Vec2{bb.getMidX(), bb.getMidY()})
                              : tw::Vec2{bb.getMidX(), bb.getMidY()};
  return tw::Rect{centre.x - bb.size.width / 2, centre.y - bb.size.height / 2, bb.size.width, bb.size.height};
}

tw::Vec2 FormationRoleItem::getRoleAniLayerPosition() const {
  const tw::Rect b = headBox();
  return tw::Vec2{b.getMidX(), b.getMidY()};
}

bool FormationRoleItem::isHeadContainsPoint(tw::Vec2 world) const { return headBox().containsPoint(world); }

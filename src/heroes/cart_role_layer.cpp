/*
 * Shows the detail page of an owned hero and the layers that teach, raise or forget the hero's
 * passive skill. The page reads the roster afresh at each refill, so whoever changes the roster
 * must call its updateUI for the change to show. Creation has a fixed order: id and table rows,
 * then initUI to bind widgets, then updateUI to fill and show them. The skill layers sit on the
 * page as children, hold back a second request with requestOut, and write the roster before
 * refilling the page. Callbacks hold weak pointers, because a reply can come after its layer has
 * closed.
 */
#include "heroes/cart_role_layer.h"

#include <algorithm>
#include <cmath>

#include "core/item_icon.h"
#include "core/utils.h"
#include "core/net_wrappers.h"
#include "data/conf/conf_catalogue.h"
#include "data/conf/conf_rows.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/roles_model.h"
#include "heroes/cart_role_rules.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/progress.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "ui/common_dialogs.h"
#include "ui/screen_hooks.h"
#include "ui/ui_kit.h"

using nlohmann::json;
using tw::ui::Widget;

namespace {

constexpr const char* kClick = "sound/ui/clickBotton1.wav";

// Looks a row up by the id's text key, so a number and a text id can reach the same row. A null
// id, a missing row or a row that is not an object gives an empty object, which callers test with
// empty() or read blanks from. The result refers into `rows`, so the table must outlive it.
const json& rowAt(const json& rows, const json& id) {
  // Static, so the reference returned for a miss stays valid after the call.
  static const json kNone = json::object();
  if (!rows.is_object() || id.is_null()) return kNone;
  auto it = rows.find(ConfId(id).key());
  return it == rows.end() || !it->is_object() ? kNone : *it;
}

// A missing or null field gives "", which blanks the label. Text passes unchanged, numbers go
// through formatNumber, and other values such as lists appear as their JSON text.
std::string textOf(const json& rec, const char* key) {
  if (!rec.is_object()) return "";
  auto it = rec.find(key);
  if (it == rec.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (jf::isNum(*it)) return formatNumber(jf::num(*it));
  return it->dump();
}

// Touch handling of a control: `began` on the press, `ended` on the release inside. A button's
// own press sound is off: the screens play their sounds themselves.
void onTouch(Widget* w, std::function<void()> ended, std::function<void()> began = {}) {
  if (!w) return;
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  // The widget keeps both handlers for as long as it keeps the listener. A handler must therefore
  // hold its layer weakly, or the layer and its own button would keep each other alive.
  w->addTouchEventListener([ended = std::move(ended), began = std::move(began)](Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began && began) began();
    if (t == tw::ui::TouchEventType::Ended && ended) ended();
  });
}

void click() { uikit::playSound(kClick); }

std::shared_ptr<RolesModel> roster() { return GameData::getInstance().getRoles(); }

// The live record of an owned hero, or nullptr.
json* liveRole(const json& id) {
  auto roles = roster();
  if (!roles) return nullptr;
  auto it = roles->roles.find(ConfId(id).key());
  // The pointer leads into the roster's own JSON, so use it at once and do not store it: removing
  // the hero would leave it dangling.
  return it == roles->roles.end() || !it->is_object() ? nullptr : &*it;
}

// Gives a copy, and an empty object when the hero has no roleSkill, so the result can go straight
// into hasId.
json passiveOf(const json& role) {
  if (!role.contains("roleSkill") || !role["roleSkill"].is_object()) return json::object();
  return jf::get(role["roleSkill"], "passiveSkill", json::object());
}

// An id of 0 or an empty text counts as no skill, just like a missing or null id.
bool hasId(const json& skill) {
  return skill.is_object() && skill.contains("id") && !skill["id"].is_null() && ConfId(skill["id"]).key() != "" &&
         ConfId(skill["id"]).key() != "0";
}

// The object must already be owned by a shared_ptr, otherwise shared_from_this throws. That is why
// each create uses make_shared first and calls initUI afterwards, not from a constructor.
template <class T>
std::weak_ptr<T> weakOf(T* self) {
  return std::static_pointer_cast<T>(self->shared_from_this());
}

}  // namespace

void installHeroPages() {
  laterScreens().cartRole = [](const json& heroId) -> std::shared_ptr<tw::Node> { return CartRoleLayer::create(heroId); };
}

// ---------------------------------------------------------------- detail page

std::shared_ptr<CartRoleLayer> CartRoleLayer::create(const json& heroId) {
  // Checked before anything is built, because updateUI returns early for such a hero and the page
  // would stay hidden.
  if (!liveRole(heroId)) {
    GameNotice::toast(kNotOwned);
    return nullptr;
  }
  auto page = std::make_shared<CartRoleLayer>();
  page->setName("CartRoleLayer");
  page->roleId = heroId;
  page->heroRows_ = confRows<RoleInitAttrsConf>();
  page->expRows_ = confRows<HunterExpConf>();
  page->activeRows_ = confRows<ActiveSkillConf>();
  page->passiveRows_ = confRows<PassiveSkillConf>();
  // updateUI writes through the pointers that initUI binds, so the two cannot be swapped. The root
  // stays hidden until the fill is complete.
  page->initUI();
  page->updateUI();
  return page;
}

void CartRoleLayer::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  root = r.get();
  r->setVisible(false);
  addChild(r);
  setContentSize(r->getContentSize());
  Label_level = tw::ui::require<tw::ui::Text>(ref.require("Panel_level"), "Label_value");
  Widget* exp = ref.require("Panel_exp");
  ProgressBar_exp = tw::ui::require<tw::ui::LoadingBar>(exp, "ProgressBar_exp");
  Label_progress = tw::ui::require<tw::ui::Text>(exp, "Label_progress");
  Label_name = tw::ui::require<tw::ui::Text>(ref.require("Panel_base_information"), "Label_name");
  Widget* equip = ref.require("Panel_equip");
  // The two lists pair by index: Panel_weapon shows the field "weapon", Panel_armor "cloth" and
  // Panel_ornament "toy".
  const char* panels[3] = {"Panel_weapon", "Panel_armor", "Panel_ornament"};
  const char* fields[3] = {"weapon", "cloth", "toy"};
  for (int i = 0; i < 3; ++i) {
    equips[i].panel = tw::ui::require(equip, panels[i]);
    equips[i].background = tw::ui::require<tw::ui::ImageView>(equips[i].panel, "Image_background");
    equips[i].icon = tw::ui::require(equips[i].panel, "Image_icon");
    equips[i].field = fields[i];
  }
  Image_portrait = ref.require<tw::ui::ImageView>("Image_portrait");
  Widget* skills = ref.require("Panel_skill");
  Widget* activeIconPanel = tw::ui::require(tw::ui::require(skills, "Panel_active_skill"), "Panel_icon");
  activeIcon = tw::ui::require<tw::ui::ImageView>(activeIconPanel, "Image_icon");
  Widget* passiveIconPanel = tw::ui::require(tw::ui::require(skills, "Panel_passive_skill"), "Panel_icon");
  passiveIcon = tw::ui::require<tw::ui::ImageView>(passiveIconPanel, "Image_icon");
  passiveBackground = tw::ui::require<tw::ui::ImageView>(passiveIconPanel, "Image_background");
  Widget* detail = ref.require("Panel_detail_information");
  // The order must match `keys` in updateUI: index 0 joins Panel_health with curHp, index 7 joins
  // Panel_pressure_decrease with battleEndApRecover.
  const char* rows[8] = {"Panel_health", "Panel_pressure", "Panel_power", "Panel_defence",
                         "Panel_speed", "Panel_critical", "Panel_health_increase", "Panel_pressure_decrease"};
  for (int i = 0; i < 8; ++i) values[i] = tw::ui::require<tw::ui::Text>(tw::ui::require(detail, rows[i]), "Label_value");
  Button_back = ref.require<tw::ui::Button>("Button_back");

  std::weak_ptr<CartRoleLayer> weak = weakOf(this);
  onTouch(Button_back, [weak] {
    // The locked pointer keeps the page alive while exit() takes it off its parent.
    if (auto p = weak.lock()) p->exit();
  });
  // This listener and the next are attached once and both start enabled; updateUI then switches
  // one of them off according to the hero's skill.
  onTouch(passiveIcon, [weak] {
    auto p = weak.lock();
    if (!p || !p->isVisible()) return;
    if (auto layer = CartPassiveSkillLevelupLayer::create(p->roleId)) p->addChild(layer);
  });
  onTouch(passiveBackground, [weak] {
    auto p = weak.lock();
    if (!p) return;
    if (auto layer = CartPassiveSkillLayer::create(p->roleId)) p->addChild(layer);
  });
  activeIcon->setTouchEnabled(false);
}

void CartRoleLayer::updateUI() {
  json* live = liveRole(roleId);
  if (!live) return;  // the hero left the roster: the page keeps what it showed
  const json& role = *live;
  // 1-3: level, experience toward the next level, name.
  const long long lv = jf::wholeAt(role, "lv", 1);
  Label_level->setString(textOf(role, "lv"));
  const json& next = rowAt(expRows_, json(lv + 1));
  // The requirement comes from the row of the next level. At the last level there is no such row,
  // and the hero's own level stands in: level 7 reads row 8, or row 7 when row 8 is missing.
  const json& need = next.empty() ? rowAt(expRows_, json(lv)) : next;
  const double needExp = jf::numAt(need, "lvlUpExp");
  const double exp = jf::numAt(role, "exp");
  // Rounded down, so 199 of 200 shows 99 and the bar is not full too early. A zero or missing
  // requirement counts as full, which also avoids dividing by zero.
  double percent = needExp > 0 ? std::floor(exp / needExp * 100) : 100;
  if (!std::isfinite(percent)) percent = 100;
  // Experience beyond the requirement stays at a full bar: 250 of 200 gives 125, cut to 100.
  ProgressBar_exp->setPercent(static_cast<float>(std::clamp(percent, 0.0, 100.0)));
  // A record without experience reads "0/200" instead of "/200".
  Label_progress->setString(textOf(role, "exp").empty() ? "0/" + formatNumber(needExp)
                                                        : textOf(role, "exp") + "/" + formatNumber(needExp));
  Label_name->setString(textOf(role, "name"));
  // 4: the pieces of three slots, each icon made fresh.
  for (EquipSlot& s : equips) {
    // Hidden first, so that a slot emptied since the last fill does not go on showing its former
    // piece.
    if (s.icon) s.icon->setVisible(false);
    // The slot is an object whose first entry is the piece shown; further entries are not read.
    // `piece` refers into this copy, which lives to the end of the loop step.
    const json slot = jf::get(role, s.field, json::object());
    if (!slot.is_object() || slot.empty() || !slot.begin()->is_object()) continue;
    const json& piece = slot.begin().value();
    ItemIcon made = getItemIcon(jf::get(piece, "equipmentId"));
    if (!made.image) continue;
    if (s.icon) {
      // The new image takes over the old icon's place, name and z-order. These must be read before
      // the old icon is removed, and they let the next refill swap this image in the same way.
      made.image->setPosition(s.icon->getPosition());
      made.image->setName(s.icon->getName());
      s.panel->addChild(made.image, s.icon->getLocalZOrder());
      s.icon->removeFromParent();
    } else {
      s.panel->addChild(made.image);
    }
    // The panel owns the image; the slot keeps a plain pointer, which has to be renewed here
    // because the former icon has left the panel.
    s.icon = made.image.get();
    s.icon->setVisible(true);
    // The quality picks the frame: quality 3 loads bg_icon_equipment_3.png.
    s.background->loadTexture("ui/common/bg_icon_equipment_" + textOf(piece, "quality") + ".png");
  }
  // 5: portrait.
  Image_portrait->loadTexture(textOf(rowAt(heroRows_, roleId), "characterIcon"));
  // 6: active skill.
  activeIcon->setVisible(false);
  const json skills = jf::get(role, "roleSkill", json::object());
  const json active = skills.is_object() ? jf::get(skills, "activeSkill", json::object()) : json::object();
  if (hasId(active)) {
    activeIcon->loadTexture(textOf(rowAt(activeRows_, active["id"]), "icon"));
    activeIcon->setVisible(true);
  }
  // 7: passive skill: the icon opens the level-up, the empty slot the choice.
  passiveIcon->setVisible(false);
  const json passive = passiveOf(role);
  // Either the icon or the background takes touches, not both, so a release opens the level-up for
  // a hero with a skill and the choice for one without.
  if (hasId(passive)) {
    passiveBackground->setTouchEnabled(false);
    passiveIcon->setTouchEnabled(true);
    passiveIcon->loadTexture(textOf(rowAt(passiveRows_, passive["id"]), "icon"));
    passiveIcon->setVisible(true);
  } else {
    passiveIcon->setTouchEnabled(false);
    passiveBackground->setTouchEnabled(true);
  }
  // 8: the eight values as they stand in the record.
  const char* keys[8] = {"curHp", "curAp", "pAtk", "def", "speed", "critical", "battleEndHpRecover", "battleEndApRecover"};
  for (int i = 0; i < 8; ++i) values[i]->setString(textOf(role, keys[i]));
  root->setVisible(true);
}

void CartRoleLayer::exit() { removeFromParent(); }

// ---------------------------------------------------------------- passive skill choice

std::shared_ptr<CartPassiveSkillLayer> CartPassiveSkillLayer::create(const json& heroId) {
  auto layer = std::make_shared<CartPassiveSkillLayer>();
  layer->setName("CartPassiveSkillLayer");
  layer->roleId = heroId;
  layer->rows_ = confRows<PassiveSkillConf>();
  layer->initUI();
  layer->updateUI();
  return layer;
}

void CartPassiveSkillLayer::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  root = r.get();
  r->setVisible(false);
  addChild(r);
  setContentSize(r->getContentSize());
  Panel_skill_detail = ref.require("Panel_skill_detail");
  detailIcon = tw::ui::require<tw::ui::ImageView>(tw::ui::require(Panel_skill_detail, "Panel_icon"), "Image_icon");
  detailName = tw::ui::require<tw::ui::Text>(Panel_skill_detail, "Label_name");
  detailText = tw::ui::require<tw::ui::Text>(tw::ui::require(Panel_skill_detail, "Panel_description"), "Label_text");
  Button_learn = ref.require<tw::ui::Button>("Button_learn");
  Button_close = ref.require<tw::ui::Button>("Button_close");
  ScrollView_items = tw::ui::require<tw::ui::ScrollView>(ref.require("Panel_skills"), "ScrollView_items");
  Widget* templ = ref.require("Panel_skill_item_clone");
  // The clone is the pattern for the grid's cells. It is made visible so that copies of it start
  // visible, while the template in the layout is hidden.
  cellModel_ = templ->clone();
  cellModel_->setVisible(true);
  templ->setVisible(false);
  // The grid's measures, taken once from the markers as laid out.
  scrollHeight = ScrollView_items->getInnerContainerSize().height;
  Widget* origin = tw::ui::require(ScrollView_items, "Panel_item_origin");
  Widget* right = tw::ui::require(ScrollView_items, "Panel_item_right");
  Widget* down = tw::ui::require(ScrollView_items, "Panel_item_down");
  x0_ = origin->getPosition().x;
  // Kept as a distance from the top, because y runs upward and the container can grow. With a
  // height of 600 and the origin at y 500 this is 100.
  top_ = scrollHeight - origin->getPosition().y;
  dx_ = right->getPosition().x - origin->getPosition().x;
  // Negative when the lower marker sits below the origin: 380 - 500 gives -120. SkillGrid relies
  // on that sign.
  dy_ = down->getPosition().y - origin->getPosition().y;
  // The margin above the first row: 600 - 500 less a cell height of 80 gives 20, if positions mark
  // a cell's lower edge.
  edge_ = scrollHeight - origin->getPosition().y - cellModel_->getContentSize().height;

  std::weak_ptr<CartPassiveSkillLayer> weak = weakOf(this);
  onTouch(Button_close, [weak] {
    if (auto l = weak.lock()) l->exit();
  }, click);
  onTouch(Button_learn, [weak] {
    if (auto l = weak.lock()) l->learn();
  }, click);
}

bool CartPassiveSkillLayer::isSkillStudy(const json& skillId) {
  auto roles = roster();
  if (!roles) return false;
  const std::string want = ConfId(skillId).key();
  for (const auto& [id, role] : roles->getAllRoles().items()) {
    if (!role.is_object()) continue;
    // Compares by text key, so a skill id stored as a number still matches one given as text.
    const json p = passiveOf(role);
    if (hasId(p) && ConfId(p["id"]).key() == want) return true;
  }
  return false;
}

std::string CartPassiveSkillLayer::formatDescription(const json& record) { return heroes::formatDescription(record); }

void CartPassiveSkillLayer::updateUI() {
  root->setVisible(false);
  Panel_skill_detail->setVisible(false);
  Button_learn->setVisible(false);
  // The mask belongs to a cell that is removed below, so the pointer has to be dropped with it.
  chosenMask_ = nullptr;
  auto pool = GameData::getInstance().getPassive();
  std::vector<std::string> ids;
  if (pool && pool->list.is_object())
    for (const auto& [id, v] : pool->list.items()) ids.push_back(id);
  ScrollView_items->getInnerContainer()->removeAllChildren();
  heroes::SkillGrid g{x0_, top_, dx_, dy_, edge_, 4};
  tw::Size inner = ScrollView_items->getInnerContainerSize();
  // The height is settled before the cells are placed, because place() counts down from the top of
  // this same height.
  inner.height = g.innerHeight(scrollHeight, ids.size());
  ScrollView_items->setInnerContainerSize(inner);
  std::weak_ptr<CartPassiveSkillLayer> weak = weakOf(this);
  std::size_t k = 0;
  for (const std::string& id : ids) {
    const json& row = rowAt(rows_, json(id));
    if (row.empty()) continue;  // no row, no cell
    auto cell = cellModel_->clone();
    cell->setName("skill_" + id);
    // The counter moves on only for a cell that is made, so an id without a row leaves no gap
    // between cells.
    const auto [x, y] = g.place(inner.height, k++);
    cell->setPosition({x, y});
    auto* icon = tw::ui::find<tw::ui::ImageView>(cell.get(), "Image_icon");
    if (icon) icon->loadTexture(textOf(row, "icon"));
    if (auto* t = tw::ui::find<tw::ui::Text>(cell.get(), "Label_name")) t->setString(textOf(row, "name"));
    // The mark means that some hero in the roster has the skill, not necessarily the one this
    // layer was opened for.
    const bool learned = isSkillStudy(jf::get(row, "id", json(id)));
    if (auto* f = tw::ui::find(cell.get(), "Image_flag")) f->setVisible(learned);
    if (auto* m = tw::ui::find(cell.get(), "Image_mask")) m->setVisible(learned);
    // The id is captured by value because `ids` ends with this function. The icon may be null
    // here, which onTouch accepts.
    onTouch(icon, [weak, id] {
      if (auto l = weak.lock()) l->choose(id);
    }, click);
    ScrollView_items->addContentChild(cell);
  }
  root->setVisible(true);
}

void CartPassiveSkillLayer::choose(const std::string& skillId) {
  const json& row = rowAt(rows_, json(skillId));
  Widget* cell = ScrollView_items->getInnerContainer()->getChildByName<Widget>("skill_" + skillId);
  if (row.empty() || !cell) return;
  // Copied so that a level can be added without changing the table. Level 1 is also the level
  // learn() writes, so the text describes the skill as it will be when learnt.
  json record = row;
  if (!record.contains("lv")) record["lv"] = 1;
  detailIcon->loadTexture(textOf(row, "icon"));
  detailName->setString(textOf(row, "name"));
  detailText->setString(formatDescription(record));
  // The old mask goes off before the new one comes on, so choosing the same cell twice leaves its
  // mask on.
  if (chosenMask_) chosenMask_->setVisible(false);
  chosenMask_ = tw::ui::find(cell, "Image_mask");
  if (chosenMask_) chosenMask_->setVisible(true);
  chosenId = skillId;
  Panel_skill_detail->setVisible(true);
  Button_learn->setVisible(true);
}

void CartPassiveSkillLayer::learn() {
  // Needs a choice, and lets no second request out while one is unanswered.
  if (chosenId.empty() || requestOut) return;
  // The request and the roster get the id as the table's row holds it; the text key is used only
  // when the row has none.
  const json skillId = jf::get(rowAt(rows_, json(chosenId)), "id", json(chosenId));
  requestOut = true;
  std::weak_ptr<CartPassiveSkillLayer> weak = weakOf(this);
  netRequest_ChangeSkillNew(roleId, "learn", skillId, [weak, skillId](const json&, bool ok) {
    auto l = weak.lock();
    if (!l) return;
    // Cleared before the result is looked at, so a refused request can be sent again.
    l->requestOut = false;
    if (!ok || !l->getParent()) return;
    // A learnt skill starts at level 1 with no experience. The write comes before the page's
    // updateUI, which reads the roster.
    if (auto roles = roster()) roles->setRolePassiveSkill(l->roleId, skillId, 1, 0, 0);
    if (auto* page = dynamic_cast<CartRoleLayer*>(l->getParent())) page->updateUI();
    l->exit();
  });
}

void CartPassiveSkillLayer::exit() { removeFromParent(); }

// ---------------------------------------------------------------- level-up and forget

std::shared_ptr<CartPassiveSkillLevelupLayer> CartPassiveSkillLevelupLayer::create(const json& heroId) {
  auto layer = std::make_shared<CartPassiveSkillLevelupLayer>();
  layer->setName("CartPassiveSkillLevelupLayer");
  layer->roleId = heroId;
  layer->expRows_ = confRows<PassiveSkillExpConf>();
  // Must be set before updateUI, which compares the skill's level with it.
  layer->topLevel = heroes::passiveTopLevel(layer->expRows_);
  layer->initUI();
  layer->updateUI();
  return layer;
}

void CartPassiveSkillLevelupLayer::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  root = r.get();
  r->setVisible(false);
  addChild(r);
  setContentSize(r->getContentSize());
  icon = tw::ui::require<tw::ui::ImageView>(ref.require("Panel_icon"), "Image_icon");
  name = ref.require<tw::ui::Text>("Label_name");
  Widget* current = ref.require("Panel_current_skill_detail");
  currentLevel = tw::ui::require<tw::ui::Text>(tw::ui::require(current, "Panel_level"), "Label_value");
  // The description is the panel's own Label_text, not the one beside the level.
  for (const auto& c : current->getChildren())
    if (c->getName() == "Label_text") currentText = dynamic_cast<tw::ui::Text*>(c.get());
  nextPanel = ref.require("Panel_levelup_skill_detail");
  nextLevel = tw::ui::require<tw::ui::Text>(tw::ui::require(nextPanel, "Panel_level"), "Label_value");
  for (const auto& c : nextPanel->getChildren())
    if (c->getName() == "Label_text") nextText = dynamic_cast<tw::ui::Text*>(c.get());
  // When no direct child was a text of that name, the lookup through the whole panel decides.
  if (!currentText) currentText = tw::ui::require<tw::ui::Text>(current, "Label_text");
  if (!nextText) nextText = tw::ui::require<tw::ui::Text>(nextPanel, "Label_text");
  maxTip = ref.require("Label_max_level_tip");
  needPanel = ref.require("Panel_need_exp");
  needCurrent = tw::ui::require<tw::ui::Text>(needPanel, "Label_current_value");
  needTotal = tw::ui::require<tw::ui::Text>(needPanel, "Label_total_value");
  // Saved before updateUI can apply the short-of-experience colour, so the layout's own colour can
  // be restored later.
  layoutColour_ = needCurrent->getTextColor();
  Button_upgrade = ref.require<tw::ui::Button>("Button_upgrade");
  Button_forget = ref.require<tw::ui::Button>("Button_forget");
  Button_close = ref.require<tw::ui::Button>("Button_close");
  std::weak_ptr<CartPassiveSkillLevelupLayer> weak = weakOf(this);
  onTouch(Button_upgrade, [weak] {
    if (auto l = weak.lock()) l->levelUp();
  }, click);
  onTouch(Button_forget, [weak] {
    if (auto l = weak.lock()) l->askForget();
  }, click);
  onTouch(Button_close, [weak] {
    if (auto l = weak.lock()) l->exit();
  });
}

std::string CartPassiveSkillLevelupLayer::formatDescription(const json& record) {
  return heroes::formatDescription(record);
}

void CartPassiveSkillLevelupLayer::updateUI() {
  root->setVisible(false);
  auto roles = roster();
  auto got = roles ? roles->getRolePassiveSkillById(roleId) : std::nullopt;
  // The layer keeps this copy because askForget and forget read the total and the id from it.
  // Without a skill it is empty: the texts go blank and the level counts as 1.
  skill = got ? *got : json::object();
  icon->loadTexture(textOf(skill, "icon"));
  name->setString(textOf(skill, "name"));
  const long long lv = jf::wholeAt(skill, "lv", 1);
  currentLevel->setString(textOf(skill, "lv"));
  currentText->setString(formatDescription(skill));
  const bool top = lv >= topLevel;
  for (Widget* w : {nextPanel, needPanel, static_cast<Widget*>(Button_upgrade)}) w->setVisible(!top);
  maxTip->setVisible(top);
  if (!top) {
    // Raising the level in a copy is enough for the preview, since formatDescription scales its
    // values by "lv".
    json next = skill;
    next["lv"] = lv + 1;
    nextLevel->setString(std::to_string(lv + 1));
    nextText->setString(formatDescription(next));
    // The row of the current level holds the cost of leaving it: level 3 reads row 3. With 100
    // needed, 100 or 120 enables the upgrade and 99 does not.
    const double need = jf::numAt(rowAt(expRows_, json(lv)), "expValue");
    const double ex = jf::numAt(skill, "ex");
    needCurrent->setString(formatNumber(ex));
    needTotal->setString(formatNumber(need));
    const bool enough = ex >= need;
    needCurrent->setTextColor(enough ? layoutColour_ : tw::Color4B(kShortColor, 255));
    Button_upgrade->setEnabled(enough);
    Button_upgrade->setBright(enough);
  }
  root->setVisible(true);
}

void CartPassiveSkillLevelupLayer::levelUp() {
  // The button's state carries the rule set by updateUI: disabled when experience is short, hidden
  // at the top level. Testing it here holds direct calls to the same rule.
  if (requestOut || !Button_upgrade->isEnabled() || !Button_upgrade->isVisible()) return;
  requestOut = true;
  std::weak_ptr<CartPassiveSkillLevelupLayer> weak = weakOf(this);
  // The roster takes every accepted reply, whether or not the layer is still open when it comes.
  netRequest_SkillLevelUpNew(roleId, [weak, hero = roleId](const json& reply, bool ok) {
    auto l = weak.lock();
    if (l) l->requestOut = false;
    if (!ok) return;
    if (!reply.is_object() || !reply.contains("id") || !reply.contains("lv")) return;  // nothing to write
    // Level and experience are stored as the reply gives them, with nothing worked out here; a
    // missing experience or total becomes 0.
    if (auto roles = roster())
      roles->setRolePassiveSkill(hero, reply["id"], reply["lv"], jf::get(reply, "ex", json(0)),
                                 jf::get(reply, "totleEx", json(0)));
    if (l && l->getParent()) l->updateUI();
  });
}

std::string CartPassiveSkillLevelupLayer::forgetText(const json& totleEx) {
  return "遗忘技能将返还80%经验（" + std::to_string(heroes::forgetRefund(totleEx)) + "），是否确认？";
}

void CartPassiveSkillLevelupLayer::askForget() {
  // The dialog is found by the name given to it below, so repeated presses do not stack a second
  // one.
  if (requestOut || getChildByName("AlertCommonLayer")) return;
  std::weak_ptr<CartPassiveSkillLevelupLayer> weak = weakOf(this);
  auto dialog = CommonAlertDialogLayer::create("提示", forgetText(jf::get(skill, "totleEx", json(0))), [weak] {
    if (auto l = weak.lock()) l->forget();
  }, "确认", "取消");
  dialog->setName("AlertCommonLayer");
  addChild(dialog);
}

void CartPassiveSkillLevelupLayer::forget() {
  // Tested again, because a request may have gone out between opening the dialog and confirming
  // it.
  if (requestOut) return;
  requestOut = true;
  std::weak_ptr<CartPassiveSkillLevelupLayer> weak = weakOf(this);
  // The roster takes the accepted forget even when this layer has closed meanwhile; the detail
  // page it was opened from refills itself while it is still open.
  std::weak_ptr<tw::Node> page;
  // Taken before sending, because a layer that has closed by the time of the reply no longer has a
  // parent to ask.
  if (auto* parent = getParent()) page = parent->shared_from_this();
  netRequest_ChangeSkillNew(roleId, "forget", jf::get(skill, "id"), [weak, page, hero = roleId](const json&, bool ok) {
    auto l = weak.lock();
    if (l) l->requestOut = false;
    if (!ok) return;
    // The skill leaves the roster first, so that the page's refill finds the slot empty and offers
    // the choice again.
    if (auto roles = roster()) roles->delRolePassiveSkill(hero);
    auto p = page.lock();
    if (auto* detail = dynamic_cast<CartRoleLayer*>(p.get()); detail && detail->getParent()) detail->updateUI();
    if (l && l->getParent()) l->exit();
  });
}

void CartPassiveSkillLevelupLayer::exit() { removeFromParent(); }

/*
 * Shows the depot's pieces for one equipment slot of a hero and lets the player put one on or take
 * the worn one off. Creation runs in a fixed order: the first step reads the data and makes the
 * grid, the second places it and gives it its cell template, the third fills it. The worn fields
 * hold what the hero wears, the chosen fields what was last tapped. A tap compares the two, the
 * button sends the change, and a good reply updates the roles model and reads the worn state back
 * from it.
 */
#include <cmath>

#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "heroes/cart_role_layer.h"
#include "heroes/cart_role_rules.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"
#include "ui/pop_layout_effect.h"

using nlohmann::json;
using tw::ui::Widget;

namespace {

constexpr tw::Color4B kGreen{0, 255, 0, 255};
constexpr tw::Color4B kRed{255, 0, 0, 255};
constexpr tw::Color4B kGrey{115, 111, 111, 255};

// Missing keys, nulls and records that are not objects give empty text, so labels can be set
// without checks. Numbers go through formatNumber(), and other values are dumped as JSON, so true
// becomes "true".
std::string textOf(const json& rec, const char* key) {
  if (!rec.is_object()) return "";
  auto it = rec.find(key);
  if (it == rec.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (jf::isNum(*it)) return formatNumber(jf::num(*it));
  return it->dump();
}

// A code without a known name is shown as its number.
std::string attributeName(long long code) {
  auto n = PropertyToHanzi(static_cast<int>(code));
  return n ? *n : std::to_string(code);
}

// Must stay in step with depotOf(): the same type picks the slot here and the depot there. Other
// values fall to the weapon in both.
RolesModel::Slot slotOf(int type) {
  switch (type) {
    case 2: return RolesModel::Slot::OffHand;
    case 3: return RolesModel::Slot::Cloth;
    case 4: return RolesModel::Slot::Toy;
    default: return RolesModel::Slot::Weapon;
  }
}

std::shared_ptr<EquipDepotModel> depotOf(int type) {
  GameData& g = GameData::getInstance();
  switch (type) {
    case 2: return g.getOffHand();
    case 3: return g.getCloth();
    case 4: return g.getToy();
    default: return g.getWeapons();
  }
}

// Both bounds are excluded, so whole ids from 39001 to 39999 count as suit pieces.
bool isSuitPiece(const json& record) {
  const double id = jf::numAt(record, "equipmentId");
  return id > 39000 && id < 40000;
}

}  // namespace

std::shared_ptr<CartRoleChangeEquipLayer> CartRoleChangeEquipLayer::create(const json& heroId, int type,
                                                                           std::function<void()> close) {
  auto layer = std::make_shared<CartRoleChangeEquipLayer>();
  layer->setName("CartRoleChangeEquipLayer");
  layer->roleId = heroId;
  // An unknown type becomes 1. changeEquipment() indexes its four fields with type - 1, so the
  // range has to hold.
  layer->type = type >= 1 && type <= 4 ? type : 1;
  layer->closeAction = std::move(close);
  layer->initUI();
  layer->initScollView();
  layer->updateData();
  return layer;
}

const char* CartRoleChangeEquipLayer::slotField() const { return RolesModel::slotName(slotOf(type)); }

void CartRoleChangeEquipLayer::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  root = r.get();
  Widget* detail = ref.require("show_detail");
  btn_close = tw::ui::require<tw::ui::Button>(detail, "btn_close");
  Widget* attrs = tw::ui::require(detail, "person_detail_attribute");
  for (int i = 0; i < 7; ++i) attrRows[i] = tw::ui::require(attrs, "person_detail_attribute_" + std::to_string(i + 1));
  but_wanneng = tw::ui::require<tw::ui::Button>(attrs, "but_wanneng");
  lbl_equipment = tw::ui::require<tw::ui::Text>(but_wanneng, "lbl_equipment");
  Widget* show = tw::ui::require(detail, "change_eq_show_page");
  img_eq = tw::ui::require<tw::ui::ImageView>(show, "img_eq");
  img_eq_bg = tw::ui::require<tw::ui::ImageView>(show, "img_eq_bg");
  tw::ui::require(show, "but_use_eq");
  eq_location = tw::ui::require<tw::ui::Text>(show, "eq_location");
  eq_des = tw::ui::require<tw::ui::Text>(show, "eq_des");
  Widget* suit = tw::ui::require(show, "eq_attribute");
  for (int i = 0; i < 4; ++i) suitNames[i] = tw::ui::require<tw::ui::Text>(suit, "text_Suit" + std::to_string(i + 1));
  for (int i = 0; i < 3; ++i) suitBonuses[i] = tw::ui::require<tw::ui::Text>(suit, "text_suit_des" + std::to_string(i + 1));
  Widget* cell = ref.require("pnl_weapon");
  // The clone serves as the template for grid cells and is made visible, while the original in the
  // layout is hidden.
  cellModel_ = cell->clone();
  cellModel_->setVisible(true);
  cell->setVisible(false);
  Widget* listArea = tw::ui::require(ref.require("choose"), "ListView_equipment");
  const tw::Size area = listArea->getContentSize();

  std::weak_ptr<CartRoleChangeEquipLayer> weak = std::static_pointer_cast<CartRoleChangeEquipLayer>(shared_from_this());
  but_wanneng->setClickSound("");
  but_wanneng->addTouchEventListener([weak](Widget*, tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended) return;
    if (auto l = weak.lock()) l->changeEquipment();
  });
  btn_close->setClickSound("");
  btn_close->addTouchEventListener([weak](Widget*, tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended) return;
    if (auto l = weak.lock()) l->close();
  });

  // The worn piece and the depot's pieces of the kind.
  auto roles = GameData::getInstance().getRoles();
  // No worn piece turns into an empty key and an empty record, which updateWeaponInfo() shows as a
  // blank page.
  auto worn = roles ? roles->getWearedInfo(roleId, slotOf(type)) : std::nullopt;
  hasSlot = worn.has_value();
  wornKey = worn ? worn->first : "";
  wornRecord = worn ? worn->second : json::object();
  auto depot = depotOf(type);
  list = depot ? depot->getList() : json::object();

  popup = PopLayoutEffect::create(r, [weak] {
    // A tap outside: the layer goes without its close action.
    if (auto l = weak.lock()) l->removeFromParent();
  });
  addChild(popup);
  setContentSize(popup->getContentSize());
  grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 5);
  grid->setName("equipmentGrid");
  grid->setContentSize({area.width - 20, area.height - 20});
  updateWeaponInfo(wornKey, wornRecord);
}

void CartRoleChangeEquipLayer::initScollView() {
  grid->setBounceEnabled(true);
  grid->setPosition({70, 145});
  grid->setItemMargin(25, 20);
  grid->setDefaultItem(cellModel_);
  addChild(grid);
}

void CartRoleChangeEquipLayer::updateData() {
  grid->removeAllItems();
  std::weak_ptr<CartRoleChangeEquipLayer> weak = std::static_pointer_cast<CartRoleChangeEquipLayer>(shared_from_this());
  for (const auto& [key, rec] : list.items()) {
    Widget* cell = grid->pushBackDefaultItem();
    if (!cell) continue;
    cell->setName("eq_" + key);
    auto* bg = tw::ui::find<tw::ui::ImageView>(cell, "img_eq_bg_0");
    if (bg) {
      bg->loadTexture("common/r" + textOf(rec, "quality") + "f.png");
      bg->setTouchEnabled(true);
      // The listener outlives this loop pass, so it keeps its own copy of the key. The record is
      // looked up at the tap, because the list is replaced after a change; a key no longer in it
      // is ignored.
      const std::string k = key;
      bg->addTouchEventListener([weak, k](Widget*, tw::ui::TouchEventType t) {
        if (t != tw::ui::TouchEventType::Ended) return;
        auto l = weak.lock();
        if (!l || !l->list.contains(k)) return;
        l->selectWeapon(k, l->list[k]);
      });
    }
    if (auto* lv = tw::ui::find<tw::ui::Text>(cell, "lbl_level")) lv->setString(textOf(rec, "eqLevel"));
    if (auto* icon = tw::ui::find<tw::ui::ImageView>(cell, "img_eq_0")) icon->loadTexture(textOf(rec, "icon"));
  }
  grid->refreshView();
}

// Everything is cleared first, since the branches below fill just some of the labels and a
// previous piece would show through. The attribute rows stay hidden here; selectWeapon() fills
// them afterwards.
void CartRoleChangeEquipLayer::updateWeaponInfo(const std::string& key, const json& record) {
  eq_location->setString("");
  for (auto* t : suitNames) t->setString("");
  for (auto* t : suitBonuses) t->setString("");
  eq_des->setString("");
  for (auto* row : attrRows) row->setVisible(false);
  if (key.empty()) {
    but_wanneng->setVisible(false);
    img_eq->loadTexture("common/none.png");
    return;
  }
  const json id = jf::get(record, "equipmentId");
  auto table = WeaponsConfNew::create(id);
  json row = json::object();
  // If the table does not load or lacks the id, the row stays an empty object, and the icon path
  // and description come out empty.
  if (table->load() && table->dictionary() && table->has(ConfId(id))) row = *table->get(ConfId(id));
  img_eq_bg->loadTexture("common/r" + textOf(record, "quality") + "f.png");
  img_eq->loadTexture(textOf(row, "icon"));
  eq_des->setString(textOf(row, "des"));
  if (isSuitPiece(record)) {
    auto roles = GameData::getInstance().getRoles();
    if (roles) {
      const json names = roles->getAllSuitName(roleId, id);
      std::size_t i = 0;
      for (const auto& [n, worn] : names.items()) {
        // There are four name labels, so further suit names are dropped. Green marks a piece that
        // is worn, grey one that is not.
        if (i >= 4) break;
        suitNames[i]->setString(n);
        suitNames[i]->setTextColor(worn.is_boolean() && worn.get<bool>() ? kGreen : kGrey);
        ++i;
      }
      const json bonuses = roles->getSuitAttrsById(roleId, id);
      const double level = jf::numAt(record, "eqLevel");
      for (std::size_t b = 0; b < 3 && b < bonuses.size(); ++b) {
        const json& bonus = bonuses[b];
        suitBonuses[b]->setString(attributeName(jf::wholeAt(bonus, "attributeName")) + ":" +
                                  formatNumber(heroes::suitBonusValue(bonus, level)));
        suitBonuses[b]->setTextColor(jf::flagAt(bonus, "isEnable") ? kGreen : kGrey);
      }
    }
  }
  but_wanneng->setVisible(true);
  changeBtnStatus(key);
}

// updateWeaponInfo() has to run first, because it hides the rows that are filled here. With
// nothing worn, the piece is compared with an empty property set.
void CartRoleChangeEquipLayer::selectWeapon(const std::string& key, const json& record) {
  updateWeaponInfo(key, record);
  const json wornProps = wornKey.empty() ? json::object() : jf::get(wornRecord, "eqProperty", json::object());
  const auto diffs = heroes::equipDifferences(jf::get(record, "eqProperty", json::object()), wornProps);
  for (std::size_t i = 0; i < diffs.size() && i < 7; ++i) {
    Widget* row = attrRows[i];
    if (auto* t = tw::ui::find<tw::ui::Text>(row, "text_person_detail_attribute_att_content"))
      t->setString(attributeName(diffs[i].code) + ":");
    if (auto* t = tw::ui::find<tw::ui::Text>(row, "text_person_detail_attribute_att_num")) {
      t->setString(" " + formatNumber(diffs[i].diff));
      // A difference of 0 counts as green; only a loss is red.
      t->setTextColor(diffs[i].diff >= 0 ? kGreen : kRed);
    }
    row->setVisible(true);
  }
  changeBtnStatus(key);
  but_wanneng->setVisible(true);
  chosenKey = key;
  // A map with one entry, key to record, is the form changeSlot() is given.
  chosenMap = json{{key, record}};
}

// Compares with the worn key, so wornKey must be current before this runs.
void CartRoleChangeEquipLayer::changeBtnStatus(const std::string& key) {
  lbl_equipment->setString(key != wornKey ? kEquip : kRemove);
}

void CartRoleChangeEquipLayer::changeEquipment() {
  // One request at a time; a hidden button means there is no piece to act on.
  if (requestOut || !but_wanneng->isVisible()) return;
  json fields[4] = {nullptr, nullptr, nullptr, nullptr};
  // The other three slots stay null. For type 3 the key goes into fields[2], the third slot
  // argument.
  fields[type - 1] = chosenKey;
  requestOut = true;
  std::weak_ptr<CartRoleChangeEquipLayer> weak = std::static_pointer_cast<CartRoleChangeEquipLayer>(shared_from_this());
  netRequest_ChangeEquipmentNew(roleId, fields[0], fields[1], fields[2], fields[3], [weak](const json&, bool ok) {
    auto l = weak.lock();
    if (!l) return;
    l->requestOut = false;
    // On failure, or once the layer has left the scene, the local state stays as it was.
    if (!ok || !l->getParent()) return;
    // The label's text tells whether this was a removal. In that case changeSlot() receives an
    // empty map.
    if (l->lbl_equipment->getString() == kRemove) {
      l->chosenKey.clear();
      l->chosenMap = json::object();
    }
    auto roles = GameData::getInstance().getRoles();
    if (!roles) return;
    roles->changeSlot(l->roleId, slotOf(l->type), l->chosenMap);
    // Read back after changeSlot() and before the page is redrawn. After equipping, the worn key
    // then equals the chosen one and the button turns to its remove text.
    auto worn = roles->getWearedInfo(l->roleId, slotOf(l->type));
    l->wornKey = worn ? worn->first : "";
    l->wornRecord = worn ? worn->second : json::object();
    if (auto depot = depotOf(l->type)) l->list = depot->getList();
    const json shown = l->chosenKey.empty() ? json::object() : l->chosenMap[l->chosenKey];
    l->updateWeaponInfo(l->chosenKey, shown);
  });
}

// The close action runs while the layer is still attached, and the extra pointer keeps the layer
// alive through both calls.
void CartRoleChangeEquipLayer::close() {
  auto keep = shared_from_this();
  if (closeAction) closeAction();
  removeFromParent();
}

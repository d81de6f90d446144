/*
 * Builds the depot's detail panels, for single equipment pieces and for counted stacks, together
 * with the sale and formula pop-ups. Equipment panels hand their button to an action supplied by
 * the opener; stack panels open the sale pop-up themselves and refresh through `afterChange` when
 * it reports back. Each `create` puts the object under a shared_ptr before its build step runs,
 * because the button callbacks take weak references to it. A sale changes the local depot and the
 * player's coins only after the reply reports success. A tap on a formula's ingredient closes that
 * pop-up and opens one listing the ingredient's sources.
 */
#include "depot/depot_details.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/equip_data_util.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "depot/depot_common.h"
#include "depot/item_layer.h"
#include "depot/potion_layers.h"
#include "depot/source_layers.h"
#include "platform/scene/director.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using json = nlohmann::json;

namespace {

// Turns a record field into label text: strings pass as they are, integers print plainly (120
// gives "120"), and fractions go through formatNumber. Null, booleans, arrays and objects give "",
// so a field of an odd type shows as an empty label and does not throw.
std::string text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
  if (v.is_number()) return formatNumber(v.get<double>());
  return "";
}

// Fills an item cell: rarity frame, icon, no name, the count (drawn above 1); an armour record
// shows its icon at 0.46.
void fillCell(MaterialItemLayer* cell, const json& item, long long count) {
  // The mere presence of `armorTypeIcon` marks an armour record; its value is not read.
  const double scale = item.contains("armorTypeIcon") ? 0.46 : 1.0;
  cell->setData(jf::get(item, "rareRank", 1), jf::textAt(item, "icon"), std::nullopt, count, scale);
}

// Gives a shared_ptr of the derived type for `this`. The object must already be owned by a
// shared_ptr, otherwise shared_from_this throws; call it from build steps, not from constructors.
template <class T>
std::shared_ptr<T> self(T* t) {
  return std::static_pointer_cast<T>(t->shared_from_this());
}

}  // namespace

// ---- shared helpers ----

namespace depotkit {

// The record's own `itemType` wins when it is numeric; only without one is the kind derived from
// the id. The sale buttons and the requests both use this function, so a button's state and the
// kind that gets sent agree.
int saleKind(const json& item) {
  if (item.is_object() && item.contains("itemType") && jf::isNum(item["itemType"]))
    return static_cast<int>(jf::whole(item["itemType"]));
  return DepotManager::getDepotTypeById(jf::get(item, "id"));
}

// Maps an item kind to its sale request. An empty result means that the kind cannot be sold, and
// the panels test for exactly that to grey out their sale buttons; a new sellable kind therefore
// needs a case here.
std::string saleRequest(int kind) {
  switch (kind) {
    case ITEM_TYPE_PROP: return "SellProps";
    case ITEM_TYPE_MATERIAL: return "SellMaterial";
    case ITEM_TYPE_WEAPON: return "SellWeapon";
    case ITEM_TYPE_AMULETS: return "SellAmulet";
    case ITEM_TYPE_GEMS: return "SellGem";
    case ITEM_TYPE_CHESTGIFTS: return "SellChestGift";
    case ITEM_TYPE_RUNE: return "SellRune";
    case ITEM_TYPE_BAPTIZESTONE: return "SellBaptizeStone";
    default: return "";
  }
}

// Stops the touches of any widget, but only a Button also changes its look. Null is accepted and
// ignored.
void setUsable(tw::ui::Widget* button, bool usable) {
  if (!button) return;
  button->setTouchEnabled(usable);
  if (auto* b = dynamic_cast<tw::ui::Button*>(button)) b->setBright(usable);
}

// The id of the hero wearing a piece, or nullopt when it is free. A `roleId` of 7 or "7" gives 7;
// a missing, empty, zero or negative one counts as not worn.
std::optional<long long> wearerOf(const json& item) {
  if (!item.is_object() || !item.contains("roleId")) return std::nullopt;
  const json& r = item["roleId"];
  if (!jf::isNum(r)) return std::nullopt;  // number or number text; "" and null are unset
  const long long id = jf::whole(r);
  if (id <= 0) return std::nullopt;
  return id;
}

}  // namespace depotkit

// ---- sale pop-ups ----

std::shared_ptr<ItemSaleLayer> ItemSaleLayer::create(const json& item, OnSold onSold) {
  // Pop-up for a stack. A record without `count` is taken as a single piece, so the later reads of
  // the count have a value to work with. `onSold` runs after the sale has been booked.
  auto l = std::make_shared<ItemSaleLayer>();
  l->setName("ItemSaleLayer");
  l->item_ = item;
  if (!l->item_.contains("count")) l->item_["count"] = 1;
  l->onSold_ = std::move(onSold);
  l->buildStack();
  return l;
}

// Pop-up for a single equipment piece: no quantity to choose, and it closes after a successful
// sale, where the stack form stays open while some are left.
std::shared_ptr<ItemSaleLayer> ItemSaleLayer::create_EQUSaleLayer(const json& item, OnSold onSold) {
  auto l = std::make_shared<ItemSaleLayer>();
  l->setName("ItemSaleLayer");
  l->item_ = item;
  l->onSold_ = std::move(onSold);
  l->stack_ = false;
  l->buildEquip();
  return l;
}

long long ItemSaleLayer::held() const { return jf::wholeAt(item_, "count", 1); }

// Total for the chosen quantity: 3 pieces at a `sellPrice` of 50 give "150".
std::string ItemSaleLayer::priceText() const { return std::to_string(n_ * jf::wholeAt(item_, "sellPrice")); }

void ItemSaleLayer::buildStack() {
  tw::ui::LayoutRef ref(kStackLayout);
  root_ = ref.root();
  // The buttons belong to the layout this layer owns, so a strong reference in their callbacks
  // would keep the layer alive through itself.
  std::weak_ptr<ItemSaleLayer> weak = self(this);
  // Wraps a quantity step so that it is ignored during a running request or after closing, and
  // redraws quantity and price afterwards. It takes a plain function pointer, so the steps passed
  // in must be lambdas without captures.
  auto act = [weak](void (*fn)(ItemSaleLayer&)) {
    return [weak, fn] {
      auto s = weak.lock();
      if (!s || s->busy_ || s->closed_) return;
      fn(*s);
      s->showPrice();
    };
  };
  // The quantity stops at the count held: with 5 held, a tap at 5 leaves it at 5. The step down
  // stops at 1 in the same way.
  depotkit::onRelease(ref.require("btn_up"), act([](ItemSaleLayer& s) {
                        if (s.n_ + 1 <= s.held()) ++s.n_;
                      }), depotkit::kButtonSound);
  depotkit::onRelease(ref.require("btn_down"), act([](ItemSaleLayer& s) {
                        if (s.n_ - 1 >= 1) --s.n_;
                      }), depotkit::kButtonSound);
  depotkit::onRelease(ref.require("btn_max"), act([](ItemSaleLayer& s) { s.n_ = s.held(); }), depotkit::kButtonSound);
  depotkit::onRelease(ref.require("btn_min"), act([](ItemSaleLayer& s) { s.n_ = 1; }), depotkit::kButtonSound);
  depotkit::onRelease(ref.require("btn_sale"), [weak] {
    if (auto s = weak.lock()) s->saleItem();
  }, depotkit::kButtonSound);
  // A tap on the background does not close the pop-up while a reply is due, because the reply
  // handler books nothing once `closed_` is set.
  depotkit::onRelease(ref.require("pnl_bg"), [weak] {
    if (auto s = weak.lock(); s && !s->busy_) s->close();
  }, depotkit::kButtonSound);
  // A kind without a sale request cannot be sold: its button shows so.
  depotkit::setUsable(ref.require("btn_sale"), !depotkit::saleRequest(depotkit::saleKind(item_)).empty());
  setItemSale();
  popup_ = PopLayoutEffect::create(root_, {});
  addChild(popup_);
}

// Resets the pop-up to the current count, both on opening and after a partial sale. With 10 held
// and 4 sold, the label becomes "/ 6" and the chosen quantity goes back to 1. With nothing held
// the quantity is 0, which `saleItem` refuses.
void ItemSaleLayer::setItemSale() {
  const long long have = held();
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_count_have")->setString("/ " + std::to_string(have));
  n_ = have >= 1 ? 1 : 0;
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_count_sale")->setString(std::to_string(n_));
  // The cell is made once and refilled on later calls; creating it each time would stack cells in
  // the same panel.
  if (!cell_) {
    cell_ = MaterialItemLayer::create();
    auto* area = tw::ui::require(root_.get(), "pnl_item");
    area->addChild(cell_);
  }
  fillCell(cell_.get(), item_, have);
  tw::ui::require(root_.get(), "btn_close")->setVisible(false);
  // The unit price, which is also the total at the starting quantity of 1; `showPrice` replaces it
  // once the quantity changes.
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_count")->setString(text(jf::get(item_, "sellPrice", 0)));
}

void ItemSaleLayer::showPrice() {
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_count_sale")->setString(std::to_string(n_));
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_count")->setString(priceText());
}

// Sends the sale of the chosen quantity and books it when the reply comes. `busy_` blocks a second
// request and the quantity buttons in between.
void ItemSaleLayer::saleItem() {
  if (busy_ || closed_) return;
  // Copied here so that the request, the depot and the coins all use the same number.
  const long long n = n_;
  // Only what is held can be sold: 1 <= n <= the count held (the depot's count, which may have
  // moved since the pop-up opened).
  const json id = jf::get(item_, "id");
  // The smaller of the two counts decides: if the record says 5 but the depot now holds 3, a
  // quantity of 4 sends nothing and the pop-up stays as it was.
  const long long have = std::min(held(), DepotManager::getCountById(id));
  if (n < 1 || n > have) return;
  const int kind = depotkit::saleKind(item_);
  item_["saleCount"] = n;
  std::weak_ptr<ItemSaleLayer> weak = self(this);
  const bool sent = netRequest_Sell(kind, json{{"id", id}, {"count", n}}, [weak, n](const json&, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    // Released before the checks below, so that a refused sale leaves the pop-up usable for
    // another try.
    s->busy_ = false;
    if (!ok || s->closed_) return;
    const json itemId = jf::get(s->item_, "id");
    DepotManager::del(itemId, n);
    if (auto p = GameData::getInstance().getPlayer()) p->addCoin(n * jf::wholeAt(s->item_, "sellPrice"));
    // The count is read back from the depot after the removal, and `setItemSale` and the closing
    // test below both rely on this fresh value.
    s->item_["count"] = DepotManager::getCountById(itemId);
    if (s->onSold_) s->onSold_();
    // The callback runs the opener's code, which may have closed this pop-up; `s` keeps the object
    // alive until the handler ends.
    if (s->closed_) return;
    if (jf::wholeAt(s->item_, "count") <= 0) s->close();
    else s->setItemSale();
  });
  // Stays false when the request was not sent, since no reply would come to clear it.
  busy_ = sent;
}

// Needs none of the quantity widgets of the stack form; cancelling is ignored while a sale is
// running, for the same reason as there.
void ItemSaleLayer::buildEquip() {
  tw::ui::LayoutRef ref(kEquipLayout);
  root_ = ref.root();
  std::weak_ptr<ItemSaleLayer> weak = self(this);
  depotkit::onRelease(ref.require("btn_cancle"), [weak] {
    if (auto s = weak.lock(); s && !s->busy_) s->close();
  }, depotkit::kButtonSound);
  depotkit::onRelease(ref.require("btn_sale"), [weak] {
    if (auto s = weak.lock()) s->saleEquip();
  }, depotkit::kButtonSound);
  depotkit::setUsable(ref.require("btn_sale"), !depotkit::saleRequest(depotkit::saleKind(item_)).empty());
  popup_ = PopLayoutEffect::create(root_, {});
  addChild(popup_);
}

// Sells one piece under its own id. The kind is captured with the request, so that the reply
// removes the piece from the store matching what was sent.
void ItemSaleLayer::saleEquip() {
  if (busy_ || closed_) return;
  const int kind = depotkit::saleKind(item_);
  const json id = jf::get(item_, "id");
  std::weak_ptr<ItemSaleLayer> weak = self(this);
  const bool sent = netRequest_Sell(kind, json{{"id", id}, {"count", 1}}, [weak, kind](const json&, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    s->busy_ = false;
    if (!ok || s->closed_) return;
    const json itemId = jf::get(s->item_, "id");
    if (kind == ITEM_TYPE_AMULETS) {
      // Amulets are removed by their `type`, falling back to the id when the record has none; the
      // other kinds go by id.
      if (auto a = GameData::getInstance().getAmulets()) a->del(jf::get(s->item_, "type", itemId));
    } else {
      DepotManager::delEQU(kind, itemId);
    }
    // The price shown is the price paid: the record's value as the item panel prepared it.
    if (auto p = GameData::getInstance().getPlayer()) p->addCoin(jf::wholeAt(s->item_, "value"));
    if (s->onSold_) s->onSold_();
    s->close();
  });
  busy_ = sent;
}

// Can be called repeatedly; only the first call removes the layer. The flag is set before the
// removal so that replies and button handlers arriving later see the pop-up as closed.
void ItemSaleLayer::close() {
  if (closed_) return;
  closed_ = true;
  removeFromParent();
}

// ---- equipment details ----

std::string ArmorDetailLayout::slotText(int itemType) {
  // Short text for the six heavy and light armour slots, shown in the panel's pin label. Any other
  // kind gives "", which leaves that label blank.
  switch (itemType) {
    case ITEM_TYPE_HEAVYHELMETS: return "重头";
    case ITEM_TYPE_HEAVYCLOTHES: return "重胸";
    case ITEM_TYPE_HEAVYTROUSER: return "重腿";
    case ITEM_TYPE_LIGHTHELMETS: return "轻头";
    case ITEM_TYPE_LIGHTCLOTHES: return "轻胸";
    case ITEM_TYPE_LIGHTTROUSER: return "轻腿";
    default: return "";
  }
}

std::shared_ptr<WeaponDetailLayout> WeaponDetailLayout::create(const json& item, std::optional<json> compared,
                                                               Action action) {
  auto d = std::make_shared<WeaponDetailLayout>();
  d->setName("WeaponDetailLayout");
  d->build(Member::Weapon, item, std::move(compared), std::move(action));
  return d;
}

std::shared_ptr<ArmorDetailLayout> ArmorDetailLayout::create(const json& item, std::optional<json> compared,
                                                             Action action) {
  auto d = std::make_shared<ArmorDetailLayout>();
  d->setName("ArmorDetailLayout");
  d->build(Member::Armor, item, std::move(compared), std::move(action));
  return d;
}

std::shared_ptr<AmuletDetailLayout> AmuletDetailLayout::create(const json& item, Action action) {
  auto d = std::make_shared<AmuletDetailLayout>();
  d->setName("AmuletDetailLayout");
  d->build(Member::Amulet, item, std::nullopt, std::move(action));
  return d;
}

// Shared set-up of the three equipment panels. The member kind, the compared record and the action
// must be stored before `showRecord` runs at the end, as it picks its branch by `member_` and
// passes `compared_` to the attribute rows.
void EquipDetailLayout::build(Member m, const json& item, std::optional<json> compared, Action action) {
  member_ = m;
  compared_ = std::move(compared);
  action_ = std::move(action);
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);
  setContentSize(root_->getContentSize());
  list_ = ref.require<tw::ui::ListView>("ltv");
  // The price label is held from the start: the attribute rows added to the list later carry
  // labels of the same name, which a search by name would find first.
  price_ = ref.require<tw::ui::Text>("lbl_value");
  std::weak_ptr<EquipDetailLayout> weak = self(this);
  // The action receives the record shown at the time of the tap, not the one the panel was built
  // with, so the handler needs no renewal when `showRecord` changes the piece.
  depotkit::onRelease(ref.require("btn_sale"), [weak] {
    auto d = weak.lock();
    if (d && d->action_) d->action_(d->record_);
  }, m == Member::Amulet ? depotkit::kBackSound : depotkit::kButtonSound);
  showRecord(item);
}

// Fills the panel from a record and can be called again for another one: the cell is created once,
// the attribute list is emptied first, and the branch for `member_` sets the parts that differ.
// Texts and visibility set by the other methods may be overwritten here, so call those afterwards.
void EquipDetailLayout::showRecord(const json& item) {
  record_ = item;
  tw::ui::Widget* r = root_.get();
  if (!cell_) {
    cell_ = DepotCommon::getItem();
    tw::ui::require(r, "pnl_icon")->addChild(cell_);
  }
  // A weapon record holds just the file name, so the folder is put in front; armour and amulet
  // records are used as they stand.
  const std::string icon = member_ == Member::Weapon ? "icon/weapon/" + jf::textAt(item, "weaponIcon")
                                                     : jf::textAt(item, "icon");
  cell_->setData(jf::get(item, "rareRank", 1), icon, std::nullopt, 0);
  auto* name = tw::ui::require<tw::ui::Text>(r, "lbl_name");
  name->setString(jf::textAt(item, "name"));
  DepotCommon::setNameColor(name, jf::get(item, "rareRank", 0));
  price_->setString(text(jf::get(item, "value", 0)));
  tw::ui::require<tw::ui::Text>(r, "lbl_rare")->setString("品质-" + text(jf::get(item, "rareRank", 0)));
  auto* button = tw::ui::require(r, "btn_sale");
  auto* caption = tw::ui::require<tw::ui::Text>(r, "lbl_btn_name");
  auto* needLv = tw::ui::require<tw::ui::Text>(r, "lbl_need_lv");
  auto* pin = tw::ui::require<tw::ui::Text>(r, "lbl_pin");
  auto* kindLabel = tw::ui::require<tw::ui::Text>(r, "lbl_armor_type");
  const bool worn = depotkit::wearerOf(item).has_value();
  const json enhance = jf::get(item, "enhanceLevel", json::array());
  // The number of entries in `enhanceLevel` is the number of slots in the cell's box: [1, 0, 2]
  // gives 3. An empty array, or a value that is no array, gives 0 and hides the box.
  const int slots = enhance.is_array() ? int(enhance.size()) : 0;
  list_->removeAllItems();
  switch (member_) {
    case Member::Weapon: {
      // Written on the first showing only, so a text put there later survives a refresh.
      if (!shownOnce_) kindLabel->setString("武器");
      // A worn weapon cannot be sold from here, so its button goes.
      button->setVisible(!worn);
      cell_->setDesc(worn, "已装备");
      needLv->setString("等级要求" + text(jf::get(item, "roleLevel", 0)));
      DepotCommon::setSuitClazzName(pin, item);
      cell_->setBox(slots > 0, slots, int(jf::wholeAt(item, "lv")));
      // The weapon's extra attributes are taken from the record as it is; unlike the two branches
      // below, there is no composing step first.
      const json extra = EquipDataUtil::getInstance().getEquipUsefullAttributeByComposedData(ITEM_TYPE_WEAPON, item);
      DepotCommon::setWeaponProperty(item, extra, list_, compared_ ? &*compared_ : nullptr);
      break;
    }
    case Member::Armor: {
      kindLabel->setString("防具");
      if (worn) {
        std::string wearer;
        // Dereferencing the wearer holds because `worn` was computed from the same record. An
        // unknown hero leaves the name empty, yet the cell still counts as worn.
        if (auto roles = GameData::getInstance().getRoles())
          if (auto hero = roles->getRoleByID(*depotkit::wearerOf(item))) wearer = jf::textAt(*hero, "name");
        cell_->setDesc(true, wearer);
      } else {
        cell_->setDesc(false, "");
      }
      button->setVisible(!worn);
      caption->setVisible(!worn);
      needLv->setString("等级要求" + text(jf::get(item, "roleLevel", 0)));
      pin->setString(ArmorDetailLayout::slotText(int(jf::wholeAt(item, "itemType"))));
      cell_->setBox(slots > 0, slots, int(jf::wholeAt(item, "lv")));
      // Armour composes by the armour rules (the off-hand kind composes nothing).
      json composed = item;
      EquipDataUtil::getInstance().composeEquipAttribute(ITEM_TYPE_ARMORS, composed);
      const json extra = EquipDataUtil::getInstance().getEquipUsefullAttributeByComposedData(ITEM_TYPE_ARMORS, composed);
      DepotCommon::setArmorProperty(composed, extra, list_, compared_ ? &*compared_ : nullptr);
      break;
    }
    case Member::Amulet: {
      // Made on the first showing and starts hidden; `showWearedName` reveals it. Amulets use this
      // label where the other kinds use the cell's description.
      if (!amuletWorn_) {
        amuletWorn_ = tw::ui::Text::create("已装备", uikit::fontOrDefault("fonts/cusong.ttf"), 20);
        amuletWorn_->setTextColor(tw::Color4B{78, 208, 118, 255});
        amuletWorn_->enableOutline(tw::Color4B{0, 0, 0, 255}, 1);
        amuletWorn_->setPosition({48, 86});
        amuletWorn_->setVisible(false);
        cell_->addChild(amuletWorn_, 10);
      }
      needLv->setVisible(false);
      button->setVisible(true);
      kindLabel->setString(DepotCommon::className(jf::get(item, "clazz")));
      cell_->setBox(false, 0, 0);
      // Composed on a copy with the amulet rules, so showing the record again adds nothing.
      json composed = item;
      // An amulet keeps its attributes under `amuletEffect`, while the copy handed to the
      // composing step carries them as `addAttribute`, so this must come before the call.
      composed["addAttribute"] = jf::get(item, "amuletEffect");
      EquipDataUtil::getInstance().composeEquipAttribute(ITEM_TYPE_AMULETS, composed);
      const json extra = EquipDataUtil::getInstance().getEquipUsefullAttributeByComposedData(ITEM_TYPE_AMULETS, composed);
      DepotCommon::appendRows(list_, DepotCommon::amuletRows(extra));
      break;
    }
  }
  // A kind that has no sale request offers no sale.
  if (caption->getString() == "出售")
    depotkit::setUsable(button, !depotkit::saleRequest(depotkit::saleKind(item)).empty());
  shownOnce_ = true;
}

// Turns the sale button into one for another action: new caption, with price, coin picture and its
// background hidden. The tap still runs the stored action.
void EquipDetailLayout::setBtnName(const std::string& caption) {
  tw::ui::Widget* r = root_.get();
  tw::ui::require<tw::ui::Text>(r, "lbl_btn_name")->setString(caption);
  price_->setVisible(false);
  for (const char* n : {"img_gold", "img_money_bg"}) tw::ui::require(r, n)->setVisible(false);
  // `showRecord` hides the button of worn armour, so it is brought back here. A later `showRecord`
  // with a worn piece hides it again.
  if (member_ == Member::Armor) tw::ui::require(r, "btn_sale")->setVisible(true);
  // Another action than the sale is always offered.
  depotkit::setUsable(tw::ui::require(r, "btn_sale"), true);
}

// Marks the piece as worn. Only armour shows the given name; a weapon, or armour without a name,
// gets the general worn text.
void EquipDetailLayout::showWearedName(const std::optional<std::string>& name) {
  if (member_ == Member::Amulet) {
    if (amuletWorn_) amuletWorn_->setVisible(true);
    return;
  }
  cell_->setDesc(true, member_ == Member::Armor && name ? *name : "已装备");
}

void EquipDetailLayout::setWearState(bool worn) { cell_->setDesc(worn, "已装备"); }

void EquipDetailLayout::hideBtnAndMoney() {
  price_->setVisible(false);
  for (const char* n : {"img_gold", "img_money_bg", "lbl_btn_name", "btn_sale"})
    tw::ui::require(root_.get(), n)->setVisible(false);
}

void EquipDetailLayout::setBtnUnvisible() {
  tw::ui::require(root_.get(), "btn_sale")->setVisible(false);
  tw::ui::require(root_.get(), "lbl_btn_name")->setVisible(false);
}

// Amulets have their level label hidden, so there is nothing to colour.
void EquipDetailLayout::setLvNeedToRed() {
  if (member_ == Member::Amulet) return;
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_need_lv")->setTextColor(tw::Color4B{255, 0, 0, 255});
}

// ---- stack details ----

namespace {
// Where the depot's pop-ups go: the item panel over the detail (a full-screen layer), else the
// running scene. A task detail added to the running scene later lies above them.
tw::Node* popupHome(tw::Node* from) {
  // The search starts at `from` itself. Null comes back only when `from` is null and no scene is
  // running, which is why the openers test the result.
  for (tw::Node* n = from; n; n = n->getParent())
    if (dynamic_cast<ItemLayer*>(n)) return n;
  if (auto* running = tw::Director::getInstance()->getRunningScene()) return running;
  return from;
}
}  // namespace

// Returns a reference to one function shared by all panels, so assigning to it replaces how
// sources open everywhere. An empty function is allowed: `second` checks before calling.
std::function<void(tw::Node*, const json&)>& StackDetailLayout::sourceOpener() {
  static std::function<void(tw::Node*, const json&)> f = [](tw::Node* parent, const json& item) {
    if (tw::Node* home = popupHome(parent)) home->addChild(MaterialSourceLayout::create(item), kPopupZ);
  };
  return f;
}

// Works like `sourceOpener`, for potions. The goods type picks the experience or the skill pop-up,
// any other type opens nothing, and `onUsed` is handed on to the pop-up.
std::function<void(tw::Node*, const json&, std::function<void()>)>& StackDetailLayout::potionOpener() {
  static std::function<void(tw::Node*, const json&, std::function<void()>)> f =
      [](tw::Node* parent, const json& item, std::function<void()> onUsed) {
        tw::Node* home = popupHome(parent);
        if (!home) return;
        if (jf::wholeAt(item, "goodsType") == ITEM_TYPE_EXPWATER)
          home->addChild(AddExpLayout::create(item, std::move(onUsed)), kPopupZ);
        else if (jf::wholeAt(item, "goodsType") == ITEM_TYPE_SKILLWATER)
          home->addChild(AddSkillLayout::create(item, std::move(onUsed)), kPopupZ);
      };
  return f;
}

std::shared_ptr<AmuletStoneDetailLayout> AmuletStoneDetailLayout::create(const json& item, OnChanged onChanged) {
  auto d = std::make_shared<AmuletStoneDetailLayout>();
  d->setName("AmuletStoneDetailLayout");
  d->build(Member::Stone, item, std::move(onChanged), 0);
  return d;
}

// Besides building the panel, this replaces the player's saved scene data, so opening a prop's
// details has an effect beyond the panel itself.
std::shared_ptr<PropDetailLayout> PropDetailLayout::create(const json& item, OnChanged onChanged, int sceneMode) {
  auto d = std::make_shared<PropDetailLayout>();
  d->setName("PropDetailLayout");
  d->build(Member::Prop, item, std::move(onChanged), sceneMode);
  // The return point: after a task started from here, the depot opens again on its prop tab.
  if (auto p = GameData::getInstance().getPlayer()) {
    p->delCurSceneData();
    // The callback captures nothing and so does not depend on this panel still existing. It takes
    // the record from the first element of the saved array, and switches to the prop tab only when
    // that record's id belongs to a prop; otherwise the depot opens as it does by default.
    p->saveCurSceneData(json::array({item}), [](const json& saved) {
      auto scene = DepotScene::create();
      tw::Director::getInstance()->replaceScene(scene);
      const json first = saved.is_array() && !saved.empty() ? saved[0] : json();
      if (DepotManager::getDepotTypeById(jf::get(first, "id")) == ITEM_TYPE_PROP) {
        scene->showDepotSelectedTab(ItemLayer::TAB_PROP);
        scene->showLayout("img_prop_gary");
      }
    });
  }
  return d;
}

std::shared_ptr<OthersValuableLayout> OthersValuableLayout::create(const json& item, OnChanged onChanged) {
  auto d = std::make_shared<OthersValuableLayout>();
  d->setName("OthersValuableLayout");
  d->build(Member::Valuable, item, std::move(onChanged), 0);
  return d;
}

// Shared set-up of the three stack panels; `member_` must be set before `showRecord`, which
// chooses labels by it.
void StackDetailLayout::build(Member m, const json& item, OnChanged onChanged, int sceneMode) {
  member_ = m;
  onChanged_ = std::move(onChanged);
  sceneMode_ = sceneMode;
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);
  setContentSize(root_->getContentSize());
  // `showRecord` changes only whether this button is usable, never its visibility, so a button
  // hidden here stays hidden through refreshes.
  if (m == Member::Prop) ref.require("btn_sale")->setVisible(sceneMode != ItemLayer::SCENE_PROP);
  showRecord(item);
}

// Fills the panel and runs again after each change of the count. `afterChange` passes `record_`
// itself, so `item` may be the same object; the code below reads `record_`, which has the default
// count filled in.
void StackDetailLayout::showRecord(const json& item) {
  record_ = item;
  if (!record_.contains("count")) record_["count"] = 1;
  tw::ui::Widget* r = root_.get();
  if (!cell_) {
    cell_ = DepotCommon::getItem();
    tw::ui::require(r, "pnl_material_bg")->addChild(cell_);
  }
  fillCell(cell_.get(), record_, jf::wholeAt(record_, "count"));
  // The cell carries the whole record as well as its picture.
  cell_->data = record_;
  auto* name = tw::ui::require<tw::ui::Text>(r, "lbl_name");
  name->setString(jf::textAt(record_, "name"));
  DepotCommon::setNameColor(name, jf::get(record_, "rareRank", 0));
  tw::ui::require<tw::ui::Text>(r, "lbl_detail")->setString(jf::textAt(record_, "desc"));
  auto* have = tw::ui::require<tw::ui::Text>(r, "lbl_have_count");
  auto* rare = tw::ui::require<tw::ui::Text>(r, "lbl_rare");
  auto* type = tw::ui::require<tw::ui::Text>(r, "lbl_type");
  auto* gold = tw::ui::require<tw::ui::Text>(r, "lbl_gold_num");
  auto* res = tw::ui::require<tw::ui::Text>(r, "lbl_res");
  have->setString("拥有" + text(jf::get(record_, "count")) + "个");
  have->setVisible(false);
  if (member_ == Member::Valuable) {
    res->setString("使用");
    rare->setString("rare-" + text(jf::get(record_, "rareRank", 0)));
    gold->setString(text(jf::get(record_, "value", 0)));
    type->setVisible(false);
  } else {
    if (member_ == Member::Prop) res->setString("合成公式");
    rare->setString("品质-" + text(jf::get(record_, "rareRank", 0)));
    rare->setVisible(false);
    gold->setString(text(jf::get(record_, "sellPrice", 0)));
    const std::string kind = jf::textAt(record_, "type");
    // A record without a `type` text is labelled as a raw amulet stone.
    type->setString(kind.empty() ? "护石原石" : kind);
  }
  std::weak_ptr<StackDetailLayout> weak = self(this);
  auto* sale = tw::ui::require(r, "btn_sale");
  depotkit::onRelease(sale, [weak] {
    if (auto d = weak.lock()) d->openSale();
  }, depotkit::kButtonSound);
  // A kind without a sale request shows its sale button, greyed out.
  depotkit::setUsable(sale, !depotkit::saleRequest(depotkit::saleKind(record_)).empty());
  depotkit::onRelease(tw::ui::require(r, "btn_source"), [weak] {
    if (auto d = weak.lock()) d->second();
  }, depotkit::kButtonSound);
}

// Opens at most one sale pop-up: the weak pointer locks only while the previous one is alive, so
// it needs no reset on closing.
void StackDetailLayout::openSale() {
  if (sale_.lock()) return;
  std::weak_ptr<StackDetailLayout> weak = self(this);
  auto pop = ItemSaleLayer::create(record_, [weak] {
    if (auto d = weak.lock()) d->afterChange();
  });
  // A valuable's pop-up goes into the panel's own parent, the others into the running scene; the
  // panel itself is the last resort, so there is a parent in every case.
  tw::Node* parent = member_ == Member::Valuable ? getParent() : tw::Director::getInstance()->getRunningScene();
  if (!parent) parent = this;
  parent->addChild(pop, 5000);
  sale_ = pop;
}

// Called after a sale or after a potion was used. The id is copied first, the count is reread from
// the depot, and the opener is told last, since nothing here may touch the panel after that.
void StackDetailLayout::afterChange() {
  const json id = jf::get(record_, "id");
  record_["count"] = DepotManager::getCountById(id);
  showRecord(record_);
  if (onChanged_) onChanged_(id);  // the opener may remove this panel
}

// Runs the panel's second button: sources for a stone, the formula for a prop, use for a potion.
// Runes are props too, but their formula has its own form, so the id decides between the two.
void StackDetailLayout::second() {
  tw::Node* parent = getParent() ? getParent() : this;
  switch (member_) {
    case Member::Stone:
      if (auto& f = sourceOpener()) f(parent, record_);
      break;
    case Member::Prop:
      if (DepotCommon::isRune(jf::get(record_, "id"))) showRuneFormula(record_);
      else showPropFormula(record_);
      break;
    case Member::Valuable: {
      const long long goods = jf::wholeAt(record_, "goodsType");
      if (goods != ITEM_TYPE_EXPWATER && goods != ITEM_TYPE_SKILLWATER) return;  // no potion: nothing
      std::weak_ptr<StackDetailLayout> weak = self(this);
      if (auto& f = potionOpener())
        f(parent, record_, [weak] {
          if (auto d = weak.lock()) d->afterChange();
        });
      break;
    }
  }
}

namespace {

// The formula pop-ups stand over the whole screen (the pop-up wrapper centres its content).
tw::Node* popupParent(tw::Node* self) {
  if (auto* running = tw::Director::getInstance()->getRunningScene()) return running;
  return self;
}

// Collects display records in formula order; the first becomes the left ingredient and the second
// the right one.
json ingredientList(const json& item, bool rune) {
  json out = json::array();
  for (const Ingredient& in : rune ? DepotCommon::runeFormula(item) : DepotCommon::propFormula(item))
    out.push_back(DepotCommon::ingredientRecord(in));
  return out;
}

std::shared_ptr<MaterialItemLayer> ingredientCell(tw::ui::Widget* area, const json& rec, const std::string& name) {
  auto cell = DepotCommon::getItem();
  cell->setName(name);
  if (rec.is_object()) {
    // A record without a name shows its id, so an ingredient found in neither table, such as {id:
    // 555, count: 3}, appears as "555" with count 3.
    cell->setData(jf::get(rec, "rareRank", 1), jf::textAt(rec, "icon"), jf::textAt(rec, "name", text(jf::get(rec, "id"))),
                  jf::wholeAt(rec, "count"));
    cell->data = rec;
  } else {
    // A formula with fewer than two ingredients leaves that place empty.
    cell->setVisible(false);
  }
  area->addChild(cell);
  return cell;
}

}  // namespace

// Draws the product with its two ingredients and reports taps by side. Both formula pop-ups use
// it, each with its own reaction. The cells are named "left" and "right", and `showPropResource`
// finds them by these names to highlight one.
void StackDetailLayout::fillSourceBox(tw::ui::Widget* root, const json& item, const json& ingredients,
                                      std::function<void(const std::string& side)> onIngredient) {
  auto* self_ = tw::ui::require(root, "img_source");
  auto own = DepotCommon::getItem();
  own->setData(jf::get(item, "rareRank", 1), jf::textAt(item, "icon"), std::nullopt, 1);
  tw::ui::require(self_, "pnl_item")->addChild(own);
  const char* sides[] = {"left", "right"};
  const char* areas[] = {"pnl_res_left", "pnl_res_right"};
  for (std::size_t i = 0; i < 2; ++i) {
    // With one ingredient, index 1 is out of range and gives null, so the right cell is created
    // but hidden.
    const json rec = i < ingredients.size() ? ingredients[i] : json();
    auto cell = ingredientCell(tw::ui::require(self_, areas[i]), rec, sides[i]);
    const std::string side = sides[i];
    cell->setItemCallBack([onIngredient, side](MaterialItemLayer*) { onIngredient(side); });
  }
}

// Shows the formula, one pop-up at a time. Item and ingredients are copied into the tap handler
// because the source pop-up needs them after this function has returned.
void StackDetailLayout::showFormula(const json& item, bool rune) {
  if (formula_.lock()) return;
  tw::ui::LayoutRef ref("depot_prop_source.json");
  auto root = ref.root();
  const json ingredients = ingredientList(item, rune);
  auto pop = PopLayoutEffect::create(root, {});
  // The handlers live in cells inside the pop-up; a strong pointer to it would form a cycle and
  // keep it alive after removal.
  std::weak_ptr<PopLayoutEffect> weakPop = pop;
  std::weak_ptr<StackDetailLayout> weak = self(this);
  fillSourceBox(root.get(), item, ingredients, [weak, weakPop, item, ingredients](const std::string& side) {
    auto d = weak.lock();
    if (auto p = weakPop.lock()) p->removeFromParent();
    if (d) d->showPropResource(item, ingredients, side);
  });
  depotkit::onRelease(ref.require("btn_close"), [weakPop] {
    if (auto p = weakPop.lock()) p->removeFromParent();
  }, depotkit::kButtonSound);
  popupParent(this)->addChild(pop, 6000);
  formula_ = pop;
}

// Shows the formula again with the sources of one ingredient below it; tapping the other
// ingredient switches the list in place and does not open a new pop-up.
void StackDetailLayout::showPropResource(const json& item, const json& ingredients, const std::string& side) {
  tw::ui::LayoutRef ref("depot_prop_source_layer.json");
  auto root = ref.root();
  auto pop = PopLayoutEffect::create(root, {});
  std::weak_ptr<PopLayoutEffect> weakPop = pop;
  tw::ui::Widget* left = ref.require("img_left");
  tw::ui::Widget* right = ref.require("img_right");
  tw::ui::Widget* img = ref.require("img_source");
  // The chosen ingredient's sources, listed by the source pop-up's row factory (kept on the
  // pop-up, so that its task rows can open their task).
  tw::ui::Widget* rowsBox = ref.require("img_res_bg");
  auto factory = MaterialSourceLayout::create();
  rowsBox->addChild(factory);
  // Held weakly because the factory sits in the same widget tree as the cells that keep `select`;
  // a strong copy would tie the tree to itself.
  std::weak_ptr<MaterialSourceLayout> weakFactory = factory;
  // Shared on purpose: `select` is copied into both cells' handlers, and each copy must see the
  // rows that another one added in order to remove them.
  auto shownRows = std::make_shared<std::vector<std::weak_ptr<tw::Node>>>();
  // Switches to one side: sets the side pictures, takes away the old source rows, adds the new
  // ones and moves the highlight. The raw widget pointers belong to the pop-up's tree, which also
  // holds the cells that run this.
  auto select = [left, right, img, rowsBox, weakFactory, ingredients, shownRows](const std::string& s) {
    left->setVisible(s == "left");
    right->setVisible(s == "right");
    for (auto& w : *shownRows)
      if (auto n = w.lock()) n->removeFromParent();
    shownRows->clear();
    const std::size_t i = s == "left" ? 0 : 1;
    if (auto f = weakFactory.lock(); f && i < ingredients.size()) {
      // Rows are stacked from the top with a margin of 10 and gaps of 6. In a box 300 high with
      // rows of 80, the first lands at y = 290 - 80 = 210 and the second at 204 - 80 = 124.
      float y = rowsBox->getContentSize().height - 10;
      for (const auto& row : f->getMaterialResource(ingredients[i])) {
        y -= row->getContentSize().height;
        row->setPosition({20, y});
        rowsBox->addChild(row);
        shownRows->push_back(row);
        y -= 6;
      }
    }
    for (const char* n : {"left", "right"}) {
      auto* cell = tw::ui::find<MaterialItemLayer>(img, n);
      if (!cell) continue;
      if (s == n) cell->showSelectEffect();
      else cell->disShowSelectEffect();
    }
  };
  fillSourceBox(root.get(), item, ingredients, select);
  // Must follow `fillSourceBox`: before that the cells do not exist, the search by name finds
  // nothing, and the chosen side would open without its highlight.
  select(side);
  auto closePop = [weakPop] {
    if (auto p = weakPop.lock()) p->removeFromParent();
  };
  depotkit::onRelease(ref.require("btn_close"), closePop, depotkit::kButtonSound);
  depotkit::onRelease(ref.require("pnl_bg"), closePop, nullptr);
  popupParent(this)->addChild(pop, 6000);
  resource_ = pop;
}

// Null when no formula pop-up is open. The temporary shared_ptr ends with the call, so the
// returned pointer is good only while the scene still holds the pop-up; do not store it.
tw::ui::Widget* StackDetailLayout::formula() const { return dynamic_cast<tw::ui::Widget*>(formula_.lock().get()); }
tw::ui::Widget* StackDetailLayout::resource() const { return dynamic_cast<tw::ui::Widget*>(resource_.lock().get()); }

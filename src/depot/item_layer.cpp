/*
 * Builds the depot's item panel, the depot scene around it and the bag button that opens it from
 * other screens. A tab choice reads that tab's records from the game data models, lays them into
 * pooled cells on a grid and maps each record's id to its cell. A tap on a cell opens or refills
 * one detail panel for the record, and sales, uses and equipment changes come back through
 * callbacks that rebuild the grid or patch the cells in place. The scene kind, fixed at creation,
 * decides whether the button of a weapon panel sells the piece or puts it on a hero.
 */
#include "depot/item_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/global_vars.h"
#include "core/utils.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "depot/change_equ_layout.h"
#include "depot/depot_common.h"
#include "depot/depot_details.h"
#include "hub/main_scene.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "ui/currency_widgets.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using json = nlohmann::json;

namespace {

// Gives the text form of an id under which cells are filed, so that 12 and "12" reach the same
// cell. A missing id, passed as null, becomes the text "null".
std::string keyOf(const json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer() || id.is_number_unsigned()) return id.dump();
  if (id.is_number()) return formatNumber(id.get<double>());
  return id.dump();
}

// Keys compared as texts, ids of equal length as numbers: highest first.
bool higherKey(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a > b;
  return a > b;
}

// Sorts by the numeric id, highest first. The sort is stable, so records with equal ids keep the
// order the depot gave them.
void byIdDescending(json& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const json& a, const json& b) { return jf::numAt(a, "id") > jf::numAt(b, "id"); });
}

// Keeps the values and drops their keys, and adds nothing when the depot's list is not an object.
void appendValues(json& out, const json& map) {
  if (!map.is_object()) return;
  for (const auto& [k, v] : map.items()) {
    (void)k;
    out.push_back(v);
  }
}

// Tells whether a detail panel's tag is one of the six armour kinds. One armour panel serves all
// six, so showArmorDetail tests for the group and not for an equal tag.
bool isArmorKind(int tag) {
  return tag == ITEM_TYPE_HEAVYHELMETS || tag == ITEM_TYPE_HEAVYCLOTHES || tag == ITEM_TYPE_HEAVYTROUSER ||
         tag == ITEM_TYPE_LIGHTHELMETS || tag == ITEM_TYPE_LIGHTCLOTHES || tag == ITEM_TYPE_LIGHTTROUSER;
}

// Falls back to an empty text when the roles model is not there or the hero is unknown, so callers
// can pass the result straight to a label.
std::string heroName(long long heroId) {
  auto roles = GameData::getInstance().getRoles();
  if (!roles) return "";
  auto hero = roles->getRoleByID(heroId);
  return hero ? jf::textAt(*hero, "name") : "";
}

// Weapons held: each piece of the weapon depot under its own key (the record's `id`, so that a
// sale names the piece), the weapon type in `type`; a piece a hero wears carries that hero's
// id in `roleId` (as a number).
json weaponRecords() {
  json out = json::array();
  auto weapons = GameData::getInstance().getWeapons();
  if (!weapons) return out;
  // The roles model answers which weapon a hero wears; this turns it round into which hero wears a
  // weapon. Heroes 1 to 8 are asked, and an empty key means that the hero wears none.
  std::map<std::string, long long> wearer;
  if (auto roles = GameData::getInstance().getRoles())
    for (long long hero = 1; hero <= 8; ++hero)
      if (auto w = roles->getWearedInfo(hero, RolesModel::Slot::Weapon); w && !w->first.empty())
        wearer[w->first] = hero;
  // A local copy, so the loop below can move records out of it without touching the depot.
  json all = weapons->getList();
  for (auto& [key, e] : all.items()) {
    json r = std::move(e);
    // The type has to be saved before the next line replaces `id`. A record with id 301 stored
    // under key "12" leaves here with type 301 and id 12; a record that already has a type keeps
    // it.
    if (!r.contains("type")) r["type"] = jf::get(r, "id", jf::get(r, "equipmentId"));
    r["id"] = jf::number(jf::whole(json(key)));
    r["itemType"] = ITEM_TYPE_WEAPON;
    if (!r.contains("weaponIcon") && r.contains("icon")) r["weaponIcon"] = r["icon"];
    // A wearer id stored in the depot record is dropped, so the mark comes from the roles model
    // alone and cannot be stale.
    r.erase("roleId");
    if (auto it = wearer.find(key); it != wearer.end()) r["roleId"] = it->second;
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

// ---- lists ----

std::size_t ItemLayer::cellCount(std::size_t records) {
  // Rounds up to full rows of four: 5 records give (5 + 3) / 4 * 4 = 8 cells, while 8 records stay
  // at 8 because 11 / 4 is 2. A short or empty list still gets kLeastCells empty lattices.
  const std::size_t rounded = (records + 3) / 4 * 4;
  return std::max<std::size_t>(rounded, kLeastCells);
}

// Returns the records of a tab in display order. A depot model that is not there gives an empty
// array, which is drawn as an empty grid; an unknown tab gives null, which layerManager tells
// apart by is_array().
json ItemLayer::tabList(int tab) {
  GameData& g = GameData::getInstance();
  json out = json::array();
  switch (tab) {
    case TAB_MATERIAL: {
      auto m = g.getMaterial();
      if (!m) return out;
      const json all = m->getList();
      std::vector<std::string> keys;
      for (const auto& [k, v] : all.items()) {
        (void)v;
        keys.push_back(k);
      }
      // Only the keys are sorted, and the records are then fetched in that order, because a JSON
      // object cannot hold an order of its own.
      std::stable_sort(keys.begin(), keys.end(), higherKey);
      for (const auto& k : keys) out.push_back(all[k]);
      return out;
    }
    case TAB_PROP:
      if (auto p = g.getPropDepot()) appendValues(out, p->getList());
      if (auto b = g.getBaptizeStone()) appendValues(out, b->getList());
      return out;
    case TAB_WEAPON:
      out = weaponRecords();
      byIdDescending(out);
      return out;
    case TAB_ARMOR:
      if (auto e = g.getEquipmentDepot()) out = e->getArmorList();
      byIdDescending(out);
      return out;
    case TAB_VALUABLE:
      if (auto v = g.getValuablesDepot()) out = v->getList();
      return out;
    default:
      return json();
  }
}

// ---- building ----

std::shared_ptr<ItemLayer> ItemLayer::make(int sceneKind, int tab, CallBack cb, bool fixed) {
  // The order matters: build() takes weak references to the layer, so a shared pointer has to own
  // it first, and initUIByData() needs the list area and grid that build() makes. setTab() comes
  // last because it overrides the tab pictures and touch states that build() set.
  auto l = std::make_shared<ItemLayer>();
  l->setName("ItemLayer");
  l->sceneKind_ = sceneKind;
  l->callBack_ = std::move(cb);
  l->build();
  l->initUIByData(tab);
  if (fixed) l->setTab(tab);
  return l;
}

// The tabs stay free to switch here and in createMain. The two differ in the scene kind: with
// SCENE_WEAPON onAction opens the equipment change, with SCENE_MAIN it opens the sale.
std::shared_ptr<ItemLayer> ItemLayer::create(int tabType, CallBack cb) {
  return make(SCENE_WEAPON, tabType, std::move(cb), false);
}
std::shared_ptr<ItemLayer> ItemLayer::createMain(int tabType, CallBack cb) {
  return make(SCENE_MAIN, tabType, std::move(cb), false);
}
// The three makers from here on pass `fixed`, which locks the panel to one list and turns the tab
// bar into a plain caption.
std::shared_ptr<ItemLayer> ItemLayer::createWeapon(CallBack cb) { return make(SCENE_WEAPON, TAB_WEAPON, std::move(cb), true); }
std::shared_ptr<ItemLayer> ItemLayer::createArmor(CallBack cb) { return make(SCENE_ARMOR, TAB_ARMOR, std::move(cb), true); }
std::shared_ptr<ItemLayer> ItemLayer::createProp(CallBack cb) { return make(SCENE_PROP, TAB_PROP, std::move(cb), true); }

void ItemLayer::build() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  // Centres the design-width layout on a wider screen: a screen 100 units wider than the design
  // moves it by 50.
  root_->setPositionX((visible.width - float(DESIGN_WIDTH)) / 2);
  // The handlers below are stored in widgets that this layer owns. A shared pointer in them would
  // form a cycle and keep the layer alive after it left the screen.
  std::weak_ptr<ItemLayer> weak = std::static_pointer_cast<ItemLayer>(shared_from_this());
  // A tap outside the panel closes all of it (the bag button beside it too), as its close
  // and bag buttons do; the wrapper alone would leave the bag button behind.
  popup_ = PopLayoutEffect::create(root_, [weak] {
    if (auto l = weak.lock()) l->close();
  }, false);
  addChild(popup_);

  auto* material = ref.require<tw::ui::ImageView>("img_material_gary");
  auto* prop = ref.require<tw::ui::ImageView>("img_prop_gary");
  // These tags are the tab ids that showDepotSelectedTab and tabImage compare against, so they
  // have to be set before the first call of either.
  material->setTag(1);
  prop->setTag(2);
  for (auto* t : {material, prop}) {
    const std::string name = t->getName();
    const int id = t->getTag();
    // A tap does two separate things: it lights the tab by its id, then loads the list by the
    // picture's name. closed_ is checked because a tap can still arrive once the panel has been
    // closed.
    depotkit::onRelease(t, [weak, id, name] {
      auto l = weak.lock();
      if (!l || l->closed_) return;
      l->showDepotSelectedTab(id);
      l->showLayout(name);
    }, depotkit::kTabSound);
  }
  // Lights the first tab only; its records are loaded later by initUIByData.
  showDepotSelectedTab(1);

  listArea_ = ref.require("pnl_listView");
  newGrid();

  for (const char* n : {"btn_help", "img_money", "img_jade", "img_physical"}) ref.require(n)->setVisible(false);

  // The panel lays out its own copy of the bag button, above its dimmed layer, where it serves as
  // a second close button.
  tw::ui::LayoutRef bag(BagWidget::kLayout);
  auto bagRoot = bag.root();
  bagRoot->setName("bag_widget");
  bagRoot->setAnchorPoint({1, 0});
  bagRoot->setPosition({visible.width + 100, 0});
  addChild(bagRoot, 10);
  auto closeNow = [weak] {
    if (auto l = weak.lock()) l->close();
  };
  depotkit::onRelease(ref.require("btn_close"), closeNow, depotkit::kTabSound);
  depotkit::onRelease(bag.require("btn_bag"), closeNow, depotkit::kTabSound);
  detailArea_ = ref.require("pnl_detail");
}

// Finds a tab picture by the tag given in build(). Ids other than 1 and 2 have no picture and give
// nullptr.
tw::ui::ImageView* ItemLayer::tabImage(int tabId) const {
  for (const char* n : {"img_material_gary", "img_prop_gary"}) {
    auto* t = tw::ui::find<tw::ui::ImageView>(root_.get(), n);
    if (t && t->getTag() == tabId) return t;
  }
  return nullptr;
}

// Changes the pictures only, not the list. The lit tab stops taking taps, so the list shown cannot
// be reloaded by tapping its own tab again.
void ItemLayer::showDepotSelectedTab(int tabId) {
  for (const char* n : {"img_material_gary", "img_prop_gary"}) {
    auto* t = tw::ui::find<tw::ui::ImageView>(root_.get(), n);
    if (!t) continue;
    const bool on = t->getTag() == tabId;
    t->loadTexture(on ? kSelectedTab : kOtherTab);
    t->setLocalZOrder(on ? 3 : 1);
    t->setTouchEnabled(!on);
  }
}

// Maps a tab picture's name to its list. A name not in the table leaves the panel as it is.
void ItemLayer::showLayout(const std::string& name) {
  static const std::pair<const char*, int> names[] = {{"img_material_gary", TAB_MATERIAL},
                                                      {"img_prop_gary", TAB_PROP},
                                                      {"img_weapon_gray", TAB_WEAPON},
                                                      {"img_armor_gray", TAB_ARMOR},
                                                      {"img_valuable_gray", TAB_VALUABLE}};
  for (const auto& [n, t] : names)
    if (name == n) initUIByData(t);
}

// Turns the material tab into the heading of a locked panel: both tabs stop taking taps, the prop
// tab is hidden, and the caption names the list. A tab outside 1 to 5 gets an empty caption, which
// also keeps the index inside the table. A later showDepotSelectedTab would make a tab tappable
// again.
void ItemLayer::setTab(int tab) {
  auto* material = tw::ui::require<tw::ui::ImageView>(root_.get(), "img_material_gary");
  auto* prop = tw::ui::require<tw::ui::ImageView>(root_.get(), "img_prop_gary");
  material->setTouchEnabled(false);
  prop->setTouchEnabled(false);
  prop->setVisible(false);
  material->loadTexture(kSelectedTab);
  material->setLocalZOrder(3);
  static const char* names[] = {"", "素材", "道具", "武器", "防具", "贵重品"};
  tw::ui::require<tw::ui::Text>(material, "lbl_material")->setString(tab >= 1 && tab <= 5 ? names[tab] : "");
}

// Loads a tab and, when it differs from the one before, drops the selection and closes the detail
// panel, which belongs to the old list. lastTab_ is 0 until the first load, when there is nothing
// to close.
void ItemLayer::initUIByData(int tab) {
  tab_ = tab;
  layerManager();
  if (lastTab_ != 0 && lastTab_ != tab) {
    selectedId_ = -1;
    closeDetail();
  }
  lastTab_ = tab;
  // layerManager may have picked a selected cell from the remembered id; after a full load no cell
  // counts as selected until the next tap.
  selected_ = nullptr;
}

// Cells still sitting in the old grid survive its removal, since pool_ holds them too;
// layerManager then hangs them into the new lattices.
void ItemLayer::newGrid() {
  // Each rebuild lays its cells into a new grid, scrolled to the top.
  if (grid_) grid_->removeFromParent();
  // The 4 here has to agree with the row length that cellCount rounds up to.
  grid_ = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 4);
  grid_->setName("grid");
  const tw::Size s = listArea_->getContentSize();
  grid_->setContentSize({s.width, s.height - 8});
  grid_->setBounceEnabled(false);
  grid_->setItemMargin(12, 8);
  grid_->setDefaultItem(tw::ui::ImageView::create(kLattice));
  listArea_->addChild(grid_);
}

// Rebuilds the grid for tab_ from the depots' present state. The lookup maps and selected_ hold
// plain pointers to cells whose records are about to change, so they are all emptied before any
// cell is refilled.
void ItemLayer::layerManager() {
  json list = tabList(tab_);
  // Cells that stay on their lattice are kept there; the others leave below.
  std::vector<std::shared_ptr<MaterialItemLayer>> previous = std::move(cells_);
  cells_.clear();
  byId_.clear();
  wornWeapons_.clear();
  wornArmor_.clear();
  selected_ = nullptr;
  // An unknown tab ends with an empty grid: the cells in use leave the screen but stay in the pool
  // for the next list.
  if (!list.is_array()) {
    std::printf("depot: no list for tab %d\n", tab_);
    for (auto& c : previous) c->removeFromParent();
    newGrid();
    return;
  }
  const std::size_t n = cellCount(list.size());
  // The grid of the same size is kept; the item cells are kept in a pool and filled anew, so
  // that a rebuild (each sale, each potion use) costs little.
  if (!grid_ || grid_->getItemCount() != n) newGrid();
  // Takes lattice i from a kept grid, or adds it when the grid is new and still empty. Lattices
  // beyond the last record stay as empty frames.
  std::vector<tw::ui::Widget*> lattices;
  for (std::size_t i = 0; i < n; ++i)
    lattices.push_back(i < grid_->getItemCount() ? grid_->getItem(i) : grid_->pushBackDefaultItem());
  std::weak_ptr<ItemLayer> weak = std::static_pointer_cast<ItemLayer>(shared_from_this());
  std::vector<MaterialItemLayer*> chosen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    json& r = list[i];  // a fresh copy of the depot's record: the price below is divided once
    // The panel shows a tenth of the stored value, rounded down, so 125 becomes 12. Since the cell
    // keeps this record, the detail panels opened from it get the divided value as well.
    if (r.contains("value") && jf::isNum(r["value"])) r["value"] = jf::number(std::floor(jf::num(r["value"]) / 10));
    // Single pieces such as weapons may carry no count; they count as one.
    if (!r.contains("count")) r["count"] = 1;
    // Cell i of the pool always takes record i. The tap handler is set once, when the cell is
    // made, and gets the cell itself, so it reads the record the cell holds at the time of the
    // tap.
    if (i >= pool_.size()) {
      auto fresh = MaterialItemLayer::create();
      fresh->setItemCallBack([weak](MaterialItemLayer* c) {
        if (auto l = weak.lock()) l->onCellTap(c);
      });
      pool_.push_back(fresh);
    }
    std::shared_ptr<MaterialItemLayer> cell = pool_[i];
    // Clears what the cell's former record left behind. The branches below set the label and box
    // only for some records, so without this an unworn piece could show the last one's wearer.
    cell->setDesc(false, "");
    cell->setBox(false, 0, 0);
    cell->disShowSelectEffect();
    const double scale = r.contains("armorTypeIcon") ? 0.46 : 1.0;
    cell->setData(jf::get(r, "rareRank", 1), jf::textAt(r, "icon"), std::nullopt, jf::wholeAt(r, "count"), scale);
    const auto wearer = depotkit::wearerOf(r);
    const json enhance = jf::get(r, "enhanceLevel", json::array());
    const int slots = enhance.is_array() ? int(enhance.size()) : 0;
    // Taken now because `r` is moved into the cell further down, while the key is still needed for
    // names and the map.
    const std::string key = keyOf(jf::get(r, "id"));
    if (tab_ == TAB_WEAPON) {
      // Worn pieces are also filed by key, so that onWornWeapon and onWornArmor can find and
      // unmark the former piece without a rebuild.
      if (wearer) {
        cell->setDesc(true, "已装备");
        wornWeapons_[key] = cell.get();
      }
      if (slots > 0) cell->setBox(true, slots, int(jf::wholeAt(r, "lv")));
    } else if (tab_ == TAB_ARMOR) {
      if (wearer) {
        cell->setDesc(true, heroName(*wearer));
        wornArmor_[key] = cell.get();
      }
      if (slots > 0) cell->setBox(true, slots, int(jf::wholeAt(r, "lv")));
    }
    // The default of -2 keeps a record without id or type from matching, as -1 stands for no
    // selection. The type is compared too, so with 301 selected every piece of type 301 is lit.
    if (selectedId_ != -1 && (jf::wholeAt(r, "id", -2) == selectedId_ || jf::wholeAt(r, "type", -2) == selectedId_))
      chosen.push_back(cell.get());
    // Weapon pictures lie in their own folder and need a smaller scale, so this second setData
    // replaces the picture set above. Its count is 0, whereas the first call passed the record's
    // count.
    if (r.contains("weaponIcon")) {
      cell->setData(jf::get(r, "rareRank", 1), "icon/weapon/" + jf::textAt(r, "weaponIcon"), std::nullopt, 0);
      cell->setItemPhotoScale(0.33f);
    }
    cell->data = std::move(r);  // the record's last use here
    cell->setName("item_" + key);
    cell->frame()->setName("item_" + key);  // input scripts tap the frame by name
    tw::ui::Widget* lattice = lattices[i];
    // The cell's frame stands high in its node (room for a name below it): centre the frame.
    const tw::Size ls = lattice->getContentSize();
    const tw::Vec2 f = cell->frame()->getPosition();
    cell->setPosition({ls.width / 2 - f.x, ls.height / 2 - f.y});
    // With a kept grid, cell i already sits in lattice i and nothing moves. After newGrid the
    // lattices are new, and the cell has to leave its old parent before it joins another; the
    // local shared pointer holds it meanwhile.
    if (cell->getParent() != lattice) {
      cell->removeFromParent();
      lattice->addChild(cell);
    }
    byId_[key] = cell.get();
    cells_.push_back(cell);
  }
  // Pooled cells left over from a longer list leave the grid.
  for (std::size_t i = list.size(); i < previous.size(); ++i) previous[i]->removeFromParent();
  // Every record that carries the selected id is lit; the last one is the selected cell.
  for (auto* c : chosen) c->showSelectEffect();
  // The pointer is set again here, so a rebuild after a partial sale keeps the selection that
  // onCellTap made.
  if (!chosen.empty()) selected_ = chosen.back();
  grid_->refreshView();
  grid_->jumpToTop();
  // Once laid out on screen the grid starts at its top row again.
  std::weak_ptr<tw::Node> weakGrid = grid_;
  grid_->runAction(tw::CallFunc::create([weakGrid] {
    if (auto g = weakGrid.lock()) static_cast<tw::ui::GridList*>(g.get())->jumpToTop();
  }));
}

// Returns nullptr for an id not in the current list. The cell is pooled, so after the next rebuild
// the same pointer may show another record.
MaterialItemLayer* ItemLayer::cellOf(const json& id) const {
  auto it = byId_.find(keyOf(id));
  return it == byId_.end() ? nullptr : it->second;
}

int ItemLayer::getItemTypeById(const json& id) { return DepotManager::getDepotTypeById(id); }

void ItemLayer::onCellTap(MaterialItemLayer* cell) {
  if (closed_ || !cell) return;
  // A copy, because a rebuild replaces the cell's record while the calls below still use it.
  const json item = cell->data;
  selectedId_ = jf::wholeAt(item, "id", -1);
  saveCurSceneData(item);
  dispatch(item);
  // The old highlight is removed only when another cell was tapped; a second tap on the same cell
  // leaves it lit.
  if (selected_ && selected_ != cell) selected_->disShowSelectEffect();
  cell->showSelectEffect();
  selected_ = cell;
}

void ItemLayer::dispatch(const json& item) {
  switch (tab_) {
    case TAB_MATERIAL: showMaterialDetail(item); break;
    case TAB_PROP: showPropDetail(item); break;
    case TAB_WEAPON: showWeaponDetail(item); break;
    case TAB_ARMOR: showArmorDetail(item); break;
    case TAB_VALUABLE: showValuableDetail(item); break;
    default: break;
  }
}

// Does nothing when no panel is open, so callers need not check first.
void ItemLayer::closeDetail() {
  if (detail_) detail_->removeFromParent();
  detail_.reset();
}

// Makes `d` the one open detail panel; the former one is closed first. The tag is what the show
// functions test to decide whether a panel can be refilled in place of a new one.
void ItemLayer::placeDetail(std::shared_ptr<DepotDetail> d, int tag, bool inDetailArea) {
  closeDetail();
  d->tag = tag;
  d->setName("detail");
  if (inDetailArea) {
    detailArea_->addChild(d);
  } else {
    // Beside the grid, where the detail area stands.
    d->setPosition(detailArea_->getPosition());
    detailArea_->getParent()->addChild(d, 5);
  }
  detail_ = std::move(d);
}

// Refills an open panel when it is already a material panel. The class alone would not tell, since
// materials and amulet stones share it, so the tag is compared as well.
void ItemLayer::showMaterialDetail(const json& item) {
  if (auto* open = dynamic_cast<StackDetailLayout*>(detail_.get()); open && detail_->tag == ITEM_TYPE_MATERIAL) {
    open->showAmuletStonesDetail(item);
    return;
  }
  std::weak_ptr<ItemLayer> weak = std::static_pointer_cast<ItemLayer>(shared_from_this());
  placeDetail(AmuletStoneDetailLayout::create(item, [weak](const json& id) {
                if (auto l = weak.lock()) l->onChanged(id);
              }), ITEM_TYPE_MATERIAL, true);
}

void ItemLayer::showPropDetail(const json& item) {
  if (auto* open = dynamic_cast<StackDetailLayout*>(detail_.get()); open && detail_->tag == ITEM_TYPE_PROP) {
    open->showPropDetail(item);
    return;
  }
  std::weak_ptr<ItemLayer> weak = std::static_pointer_cast<ItemLayer>(shared_from_this());
  // The scene kind goes in as the panel's scene mode, which decides whether the sale button is
  // shown.
  placeDetail(PropDetailLayout::create(item, [weak](const json& id) {
                if (auto l = weak.lock()) l->onChanged(id);
              }, sceneKind_), ITEM_TYPE_PROP, true);
}

void ItemLayer::showWeaponDetail(const json& item) {
  auto* open = dynamic_cast<WeaponDetailLayout*>(detail_.get());
  if (open && detail_->tag == ITEM_TYPE_WEAPON) {
    open->setWeaponDetail(item);
  } else {
    std::weak_ptr<ItemLayer> weak = std::static_pointer_cast<ItemLayer>(shared_from_this());
    auto d = WeaponDetailLayout::create(item, std::nullopt, [weak](const json& it) {
      if (auto l = weak.lock()) l->onAction(it);
    });
    // The plain pointer stays valid after placeDetail because detail_ then owns the panel.
    open = d.get();
    placeDetail(d, ITEM_TYPE_WEAPON, false);
  }
  // Outside SCENE_MAIN the button equips, so its caption is set on each showing, for a refilled
  // panel too.
  if (sceneKind_ != SCENE_MAIN) open->setBtnName("装备");
}

void ItemLayer::showArmorDetail(const json& item) {
  std::weak_ptr<ItemLayer> weak = std::static_pointer_cast<ItemLayer>(shared_from_this());
  auto* open = dynamic_cast<ArmorDetailLayout*>(detail_.get());
  const int kind = getItemTypeById(jf::get(item, "type"));
  if (!detail_ || !open || !isArmorKind(detail_->tag)) {
    const bool replacing = detail_ != nullptr;
    auto d = ArmorDetailLayout::create(item, std::nullopt, [weak, replacing](const json& it) {
      auto l = weak.lock();
      if (!l) return;
      if (replacing) {
        l->addChild(ItemSaleLayer::create_EQUSaleLayer(it, [weak] {
                      if (auto x = weak.lock()) x->onSold();
                    }), 100);
      } else {
        l->onAction(it);
      }
    });
    open = d.get();
    placeDetail(d, isArmorKind(kind) ? kind : jf::wholeAt(item, "itemType"), false);
    // A record whose kind cannot be read as armour still gets an armour tag. Without it the test
    // above would fail at the next tap and the panel would be rebuilt each time.
    if (!isArmorKind(detail_->tag)) detail_->tag = ITEM_TYPE_HEAVYHELMETS;
  } else {
    open->setArmorDetail(item);
  }
  // A piece that a hero already wears keeps the caption the panel gave it.
  if (sceneKind_ != SCENE_MAIN && !depotkit::wearerOf(item)) open->setBtnName("装备");
}

// The button of an amulet panel opens the sale directly, whatever the scene kind.
void ItemLayer::showAmuletsDetail(const json& item) {
  if (auto* open = dynamic_cast<AmuletDetailLayout*>(detail_.get()); open && detail_->tag == ITEM_TYPE_AMULETS) {
    open->setAmuletDetail(item);
    return;
  }
  std::weak_ptr<ItemLayer> weak = std::static_pointer_cast<ItemLayer>(shared_from_this());
  placeDetail(AmuletDetailLayout::create(item, [weak](const json& it) {
                auto l = weak.lock();
                if (!l) return;
                l->addChild(ItemSaleLayer::create_EQUSaleLayer(it, [weak] {
                              if (auto x = weak.lock()) x->onSold();
                            }), 100);
              }), ITEM_TYPE_AMULETS, false);
}

void ItemLayer::showValuableDetail(const json& item) {
  const long long kind = jf::wholeAt(item, "itemType");
  std::weak_ptr<ItemLayer> weak = std::static_pointer_cast<ItemLayer>(shared_from_this());
  auto changed = [weak](const json& id) {
    if (auto l = weak.lock()) l->onChanged(id);
  };
  // Other kinds have no panel here; the tap leaves an already open one in place.
  if (kind != ITEM_TYPE_AMULETSTONES && kind != ITEM_TYPE_OTHERS) return;
  if (auto* open = dynamic_cast<StackDetailLayout*>(detail_.get()); open && detail_->tag == kind) {
    open->showAmuletStonesDetail(item);
    return;
  }
  if (kind == ITEM_TYPE_AMULETSTONES) placeDetail(AmuletStoneDetailLayout::create(item, changed), ITEM_TYPE_AMULETSTONES, false);
  else placeDetail(OthersValuableLayout::create(item, changed), ITEM_TYPE_OTHERS, false);
}

// Called after part of a stack was sold or used. It calls layerManager and not initUIByData, so
// the selection survives while some of the stack is left; at a count of 0 the selection and the
// detail panel go.
void ItemLayer::onChanged(const json& itemId) {
  if (closed_) return;
  layerManager();
  if (DepotManager::getCountById(itemId) == 0) {
    selected_ = nullptr;
    selectedId_ = -1;
    closeDetail();
  }
}

// Runs the button of a weapon or armour panel by scene kind: sale in SCENE_MAIN, equipment change
// in SCENE_WEAPON and SCENE_ARMOR, nothing in the others. The change reports the hero's id back
// through `worn`.
void ItemLayer::onAction(const json& item) {
  std::weak_ptr<ItemLayer> weak = std::static_pointer_cast<ItemLayer>(shared_from_this());
  if (sceneKind_ == SCENE_MAIN) {
    addChild(ItemSaleLayer::create_EQUSaleLayer(item, [weak] {
               if (auto l = weak.lock()) l->onSold();
             }), 100);
  }
  const bool weapon = sceneKind_ == SCENE_WEAPON;
  auto worn = [weak, weapon](long long heroId) {
    auto l = weak.lock();
    if (!l) return;
    if (weapon) l->onWornWeapon(heroId);
    else l->onWornArmor(heroId);
  };
  if (sceneKind_ == SCENE_WEAPON) addChild(ChangeEquLayout::createWeapon(item, worn), 100);
  else if (sceneKind_ == SCENE_ARMOR) addChild(ChangeEquLayout::createArmor(item, worn), 100);
}

// A sold piece is gone as a whole, so unlike onChanged this drops the selection and the detail
// panel without looking at a count.
void ItemLayer::onSold() {
  if (closed_) return;
  initUIByData(tab_);
  selected_ = nullptr;
  selectedId_ = -1;
  closeDetail();
}

// Updates labels and records in place after a hero put on the selected weapon. If hero 3 changes
// from piece 12 to piece 15, cell 12 loses its label and `roleId`, then cell 15 gets `roleId` 3
// and enters wornWeapons_. The clearing has to come first, or it would also wipe the new mark.
void ItemLayer::onWornWeapon(long long heroId) {
  if (auto* d = dynamic_cast<WeaponDetailLayout*>(detail_.get())) {
    d->hideBtnAndMoney();
    d->setWearState(true);
  }
  // Wearer ids compare as numbers, whatever form the record carries.
  for (auto it = wornWeapons_.begin(); it != wornWeapons_.end();) {
    if (depotkit::wearerOf(it->second->data) == heroId) {
      it->second->setDesc(false, "");
      it->second->data.erase("roleId");
      // erase returns the next entry, so the loop advances by hand only when nothing was removed.
      it = wornWeapons_.erase(it);
    } else {
      ++it;
    }
  }
  if (selected_) {
    selected_->data["roleId"] = heroId;
    selected_->setDesc(true, "已装备");
    wornWeapons_[keyOf(jf::get(selected_->data, "id"))] = selected_;
  }
}

// Works like onWornWeapon, but the label is the hero's name and the selected piece is left out of
// the clearing pass.
void ItemLayer::onWornArmor(long long heroId) {
  if (auto* d = dynamic_cast<ArmorDetailLayout*>(detail_.get())) {
    d->setBtnUnvisible();
    d->showWearedName(heroName(heroId));
  }
  for (auto it = wornArmor_.begin(); it != wornArmor_.end();) {
    if (depotkit::wearerOf(it->second->data) == heroId && it->second != selected_) {
      it->second->setDesc(false, "");
      it->second->data.erase("roleId");
      it = wornArmor_.erase(it);
    } else {
      ++it;
    }
  }
  if (selected_) {
    selected_->data["roleId"] = heroId;
    selected_->setDesc(true, heroName(heroId));
    wornArmor_[keyOf(jf::get(selected_->data, "id"))] = selected_;
  }
}

// Stores the item together with a way back to it: the callback opens a new depot scene on the
// item's tab with its details shown. It captures nothing from this layer, which may be long gone
// by the time it runs.
void ItemLayer::saveReturn(const json& item) {
  auto p = GameData::getInstance().getPlayer();
  if (!p) return;
  p->delCurSceneData();
  p->saveCurSceneData(json::array({item}), [](const json& saved) {
    auto scene = DepotScene::create();
    tw::Director::getInstance()->replaceScene(scene);
    if (!saved.is_array() || saved.empty() || !saved[0].is_object()) return;
    json record = saved[0];
    const json id = jf::get(record, "id");
    // The item as it is now: its count may have moved since the tap.
    record["count"] = DepotManager::getCountById(id);
    ItemLayer* panel = scene->itemLayer();
    if (!panel) return;
    const bool held = jf::wholeAt(record, "count") > 0;
    // The tab is loaded before the details are shown, because a change of tab closes the open
    // detail panel. With none of the item left, only the tab is shown; a kind not listed leaves
    // the depot on its first tab.
    switch (getItemTypeById(id)) {
      case ITEM_TYPE_MATERIAL:
        scene->showDepotSelectedTab(1);
        scene->showLayout("img_material_gary");
        if (held) panel->showMaterialDetail(record);
        break;
      case ITEM_TYPE_AMULETSTONES:
        scene->showDepotSelectedTab(4);
        scene->showLayout("img_valuable_gray");
        if (held) panel->showValuableDetail(record);
        break;
      case ITEM_TYPE_PROP:
        scene->showDepotSelectedTab(2);
        scene->showLayout("img_prop_gary");
        if (held) panel->showPropDetail(record);
        break;
      default: break;
    }
  });
}

void ItemLayer::close() {
  if (closed_) return;
  // Set before the callback, so that a callback which calls close() again returns at once.
  closed_ = true;
  // Removing the layer from its parent may drop the last other reference; this one keeps it alive
  // until the function ends.
  auto keep = shared_from_this();
  if (callBack_) callBack_();
  removeFromParent();
}

// ---- depot scene ----

std::shared_ptr<DepotScene> DepotScene::create() {
  auto s = std::make_shared<DepotScene>();
  s->setName("DepotScene");
  s->build();
  return s;
}

void DepotScene::build() {
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  const float shift = (visible.width - float(DESIGN_WIDTH)) / 2;
  auto bg = tw::ui::ImageView::create("common/common_big_bg.png");
  bg->setAnchorPoint({0, 0});
  bg->setPosition({0, 0});
  addChild(bg);
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  root_->setPositionX(shift);
  // The back button and the coin counter stand outside the panel, above its dimmed layer, so
  // one tap on 返回 leaves the depot.
  addChild(root_, 3000);
  // Added below root_ in the draw order, 2000 against 3000, which leaves the back button reachable
  // while the panel is open.
  auto panel = ItemLayer::create(ItemLayer::TAB_MATERIAL);
  panel->setName("itemLayer");
  addChild(panel, 2000);
  // The layout's own coin box serves only as a position mark: it is hidden, and the live coin
  // counter is placed relative to it.
  auto* goldBg = ref.require("img_gold_bg");
  goldBg->setVisible(false);
  auto coin = CoinWidget::create();
  coin->setAnchorPoint({0, 1});
  coin->setPosition({goldBg->getPositionX() - 30, goldBg->getPositionY() + 35});
  root_->addChild(coin, 10000);
  auto* back = ref.require("btn_back");
  // root_ was moved right by `shift` to centre it; moving the button left by the same amount puts
  // it back at its place near the screen's edge.
  back->setPositionX(back->getPositionX() - shift);
  depotkit::onRelease(back, [] {
    // Leaving by this button drops the stored return point along with the scene.
    if (auto p = GameData::getInstance().getPlayer()) p->delCurSceneData();
    tw::Director::getInstance()->replaceScene(MainScene::create());
  }, depotkit::kBackSound);
}

// Looks the panel up among the children each time and stores no pointer, since the panel removes
// itself on close. It then gives nullptr, which the callers check.
ItemLayer* DepotScene::itemLayer() const {
  for (const auto& c : getChildren())
    if (c->getName() == "itemLayer")
      if (auto* l = dynamic_cast<ItemLayer*>(c.get())) return l;
  return nullptr;
}

void DepotScene::showDepotSelectedTab(const json& tab) {
  auto* l = itemLayer();
  if (!l) return;
  // Accepts a plain tab id or an object that carries it in `shineId`.
  const json id = tab.is_object() ? jf::get(tab, "shineId") : tab;
  l->showDepotSelectedTab(static_cast<int>(jf::whole(id)));
}

void DepotScene::showLayout(const std::string& name) {
  if (auto* l = itemLayer()) l->showLayout(name);
}

// ---- bag button ----

std::shared_ptr<BagWidget> BagWidget::create(int sceneKind, std::function<void()> callBack) {
  auto b = std::make_shared<BagWidget>();
  b->setName("BagWidget");
  b->sceneKind_ = sceneKind;
  b->callBack_ = std::move(callBack);
  tw::ui::LayoutRef ref(kLayout);
  b->root_ = ref.root();
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  // Anchored at its bottom right corner, 100 units past the right edge of the visible area, so it
  // follows the edge on any screen width.
  b->root_->setAnchorPoint({1, 0});
  b->root_->setPosition({visible.width + 100, 0});
  b->addChild(b->root_);
  b->button_ = ref.require("btn_bag");
  b->setBagState(false);
  std::weak_ptr<BagWidget> weak = b;
  depotkit::onRelease(b->button_, [weak] {
    if (auto s = weak.lock()) s->onRelease();
  }, depotkit::kButtonSound);
  return b;
}

// Changes the picture only. Whether a panel is open is kept in open_, which lets goToBag show the
// open bag without opening a panel.
void BagWidget::setBagState(bool open) {
  picture_ = open ? kOpen : kClosed;
  if (auto* b = dynamic_cast<tw::ui::Button*>(button_)) b->loadTextures(picture_, picture_, picture_);
}

// Toggles the panel. The panel may also be closed from inside by its own buttons, so the `closed`
// callback resets the same two states; when this button closes it, the callback merely repeats
// them.
void BagWidget::onRelease() {
  if (open_) {
    setBagState(false);
    open_ = false;
    if (auto p = panel_.lock()) p->close();
    return;
  }
  std::weak_ptr<BagWidget> weak = std::static_pointer_cast<BagWidget>(shared_from_this());
  auto closed = [weak] {
    if (auto s = weak.lock()) {
      s->setBagState(false);
      s->open_ = false;
    }
  };
  std::shared_ptr<ItemLayer> p;
  switch (sceneKind_) {
    case SCENE_WEAPON: p = ItemLayer::createWeapon(closed); break;
    case SCENE_ARMOR: p = ItemLayer::createArmor(closed); break;
    case SCENE_PROP:
    case SCENE_TALENT: p = ItemLayer::createProp(closed); break;
    case SCENE_MAIN: p = ItemLayer::createMain(ItemLayer::TAB_MATERIAL, closed); break;
    // An unknown scene kind returns before open_ is set, so the button still counts as closed.
    default: return;
  }
  open_ = true;
  tw::Node* parent = getParent() ? getParent() : this;
  // One step below the bag button, so the button stays above the panel and can be tapped to close
  // it.
  parent->addChild(p, getLocalZOrder() - 1);
  // Held weakly, as the parent node owns the panel; once it is gone, lock() gives nothing and no
  // close is attempted.
  panel_ = p;
  setBagState(true);
}

// Plays an item's flight into the bag: the picture shrinks and jumps from the middle of the screen
// to the bottom right corner, both at once as separate actions. The sequence on the widget waits
// the same 0.8 seconds as the jump, then closes the bag picture, removes the flying one and calls
// `done`; the two durations have to be changed together.
void BagWidget::goToBag(const std::string& imagePath, std::function<void()> done) {
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  auto picture = tw::ui::ImageView::create(imagePath);
  picture->setPosition({visible.width / 2, visible.height / 2});
  tw::Node* parent = getParent() ? getParent() : this;
  parent->addChild(picture, 10000);
  setBagState(true);
  picture->runAction(tw::ScaleTo::create(0.5f, 0.6f));
  picture->runAction(tw::JumpTo::create(0.8f, tw::Vec2{visible.width, 0}, 300, 1));
  std::weak_ptr<BagWidget> weak = std::static_pointer_cast<BagWidget>(shared_from_this());
  std::weak_ptr<tw::Node> weakPic = picture;
  runAction(tw::Sequence::create(tw::DelayTime::create(0.8f), tw::CallFunc::create([weak, weakPic, done] {
    if (auto s = weak.lock()) s->setBagState(false);
    if (auto p = weakPic.lock()) p->removeFromParent();
    if (done) done();
  })));
}

/*
 * Builds three grids of cells, for heroes, passive skills and the depot, from a snapshot taken at
 * creation. Config rows are copied, while the player data is held through a shared pointer, so
 * changes made by a synthesis show at the next rebuild. Creation loads the layout and measures its
 * marker panels before a grid is filled, because filling clears the scroll content and may change
 * its height. A successful synthesis edits the shared data and rebuilds all three grids.
 */
#include "hub/leader_layer.h"

#include <cmath>
#include <cstdio>

#include "core/global_vars.h"
#include "core/item_icon.h"
#include "core/net_wrappers.h"
#include "core/tint_helpers.h"
#include "data/conf/conf_catalogue.h"
#include "data/conf/conf_rows.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "hub/social_rules.h"
#include "hub/social_widgets.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/progress.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "ui/screen_hooks.h"

namespace {

using json = nlohmann::json;
using tw::ui::Widget;

// Returns a reference into `data`, so what the synthesis rules write lands in the player data and
// not in a copy.
json& table(json& data, const char* key) { return jf::slot(data, key, json::object()); }

// Indexed from 0 in the order of `grids`, while the Tab values start at 1.
const char* const kTabNormal[3] = {"ui/role/btn_main_leader_head_n.png", "ui/role/btn_main_leader_skill_n.png",
                                   "ui/role/btn_main_leader_bag_n.png"};
const char* const kTabSelected[3] = {"ui/role/btn_main_leader_head_s.png", "ui/role/btn_main_leader_skill_s.png",
                                     "ui/role/btn_main_leader_bag_s.png"};

}  // namespace

// The order matters: initUI takes weak_from_this, which is empty until make_shared has set up the
// owner, and updateUI needs the rows, grids and cell models that the two steps before it prepare.
std::shared_ptr<LeaderLayer> LeaderLayer::create() {
  auto layer = std::make_shared<LeaderLayer>();
  layer->snapshot();
  layer->initUI();
  layer->updateUI();
  return layer;
}

void LeaderLayer::snapshot() {
  data_ = GameData::getInstance().playerData();
  // Without player data the page works on an empty object of its own, so no hero or skill shows as
  // owned.
  if (!data_) data_ = std::make_shared<json>(json::object());
  roleDebrisRows_ = confRows<RoleDebrisConf>();
  passiveDebrisRows_ = confRows<PassiveDebrisConf>();
  passiveSkillRows_ = confRows<PassiveSkillConf>();
  clazzIcons_ = json::object();
  // Only `clazzIcon` is kept from the hero rows, keyed by hero id; the rest of the table is
  // dropped on return.
  const json heroRows = confRows<RoleInitAttrsConf>();
  for (const auto& [id, row] : heroRows.items())
    if (row.is_object() && row.contains("clazzIcon")) clazzIcons_[id] = row.at("clazzIcon");
}

// Turns the three marker panels into steps and gaps. rowStep is negative when the lower marker has
// the smaller y. With an inner height of 600, the origin at y 480 and a cell 100 high, topGap is
// 120 and margin is 20. It must run before prepareGrid, which clears the content and can change
// the inner height that topGap is measured from.
void LeaderLayer::readGeometry(Grid& g, Widget* templ) {
  Widget* origin = tw::ui::require(g.scroll, "Panel_item_origin");
  Widget* right = tw::ui::require(g.scroll, "Panel_item_right");
  Widget* down = tw::ui::require(g.scroll, "Panel_item_down");
  g.origin = origin->getPosition();
  g.columnStep = right->getPosition().x - g.origin.x;
  g.rowStep = down->getPosition().y - g.origin.y;
  g.topGap = g.scroll->getInnerContainerSize().height - g.origin.y;
  g.margin = g.topGap - templ->getContentSize().height;
}

void LeaderLayer::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  // A plain pointer: the root lives on as a child of this page. It stays hidden until updateUI has
  // filled the grids.
  layoutRoot = root.get();
  root->setVisible(false);
  addChild(root);
  setContentSize(root->getContentSize());
  const char* tabNames[3] = {"Image_roles", "Image_skills", "Image_depot"};
  const char* panels[3] = {"Panel_roles", "Panel_skills", "Panel_depot"};
  const char* scrolls[3] = {"ScrollView_roles", "ScrollView_skills", "ScrollView_depot"};
  for (int i = 0; i < 3; ++i) {
    grids[i].tab = ref.require(tabNames[i]);
    grids[i].panel = ref.require(panels[i]);
    grids[i].scroll = ref.require<tw::ui::ScrollView>(scrolls[i]);
    grids[i].columns = i == 2 ? 5 : 4;
  }
  Label_capacity = ref.require<tw::ui::Text>("Label_capacity");
  // Makes a cell model from a panel placed in the layout. The copy is switched visible because the
  // builders clone it again without calling setVisible on the cell; the placed original is hidden.
  auto model = [&](const char* name) {
    Widget* w = ref.require(name);
    auto c = w->clone();
    c->setVisible(true);
    w->setVisible(false);
    return c;
  };
  roleModel_ = model("Panel_role_item_clone");
  roleDebrisModel_ = model("Panel_role_debris_item_clone");
  skillModel_ = model("Panel_skill_item_clone");
  skillDebrisModel_ = model("Panel_skill_debris_item_clone");
  depotModel_ = model("Panel_depot_item_clone");
  readGeometry(grids[0], roleModel_.get());
  readGeometry(grids[1], skillModel_.get());
  readGeometry(grids[2], depotModel_.get());

  // The tab callbacks hold the page weakly: the page owns the tabs, so a strong reference from
  // them would keep both alive for good.
  std::weak_ptr<tw::Node> weak = weak_from_this();
  for (int i = 0; i < 3; ++i)
    social::onRelease(grids[i].tab, "", [weak, i] {
      if (auto l = std::static_pointer_cast<LeaderLayer>(weak.lock())) l->selectOneTab(i + 1);
    });
}

// Rounds the cell count up to whole rows: 9 cells in 4 columns give 3 rows, and with a rowStep of
// -120 they need 360. An inner height of 300 then grows to 360 plus two margins; a height above
// the need is left alone, so the content grows but never shrinks. The first cell is measured from
// the top edge through topGap, which keeps its distance from the top when the height changes.
tw::Vec2 LeaderLayer::prepareGrid(Grid& g, std::size_t count) {
  g.scroll->getInnerContainer()->removeAllChildren();
  const std::size_t cols = static_cast<std::size_t>(g.columns);
  const std::size_t rows = (count + cols - 1) / cols;
  const float needed = static_cast<float>(rows) * -g.rowStep;
  tw::Size inner = g.scroll->getInnerContainerSize();
  if (inner.height <= needed) {
    inner.height = needed + 2 * g.margin;
    g.scroll->setInnerContainerSize(inner);
  }
  return {g.origin.x, g.scroll->getInnerContainerSize().height - g.topGap};
}

// Cells run left to right, then down: with 4 columns, k = 6 lands in column 2 of row 1, both
// counted from 0.
void LeaderLayer::place(Grid& g, tw::Vec2 first, std::size_t k, Widget* cell) {
  const std::size_t cols = static_cast<std::size_t>(g.columns);
  const float col = static_cast<float>(k % cols), row = static_cast<float>(k / cols);
  cell->setPosition({first.x + col * g.columnStep, first.y + row * g.rowStep});
}

// Fills a greyed cell for a hero's or a skill's debris; `hero` only selects the request sent
// later. The callback captures `pieces` by value, so a press is judged by the count the cell was
// drawn with: 19 does nothing, 20 starts the synthesis. The rebuild after a synthesis makes new
// cells with new counts.
void LeaderLayer::fillDebrisCell(Widget* cell, const json& row, long long pieces, bool hero) {
  auto* bg = tw::ui::find<tw::ui::ImageView>(cell, "Image_background");
  auto* icon = tw::ui::find<tw::ui::ImageView>(cell, "Image_icon");
  if (icon) icon->loadTexture(social::fieldText(row, "image"));
  if (bg) greyUIImageView(bg);
  if (icon) greyUIImageView(icon);
  const bool ready = pieces >= social::kPiecesPerSynthesis;
  if (auto* flag = tw::ui::find(cell, "Image_flag")) flag->setVisible(ready);
  if (auto* bar = tw::ui::find<tw::ui::LoadingBar>(cell, "ProgressBar_value"))
    bar->setPercent(static_cast<float>(social::debrisPercent(pieces)));
  if (auto* t = tw::ui::find<tw::ui::Text>(cell, "Label_text"))
    t->setString(std::to_string(pieces) + "/" + std::to_string(social::kPiecesPerSynthesis));
  const std::string id = social::fieldText(row, "id");
  std::weak_ptr<tw::Node> weak = weak_from_this();
  social::onRelease(icon, "", [weak, id, pieces, hero] {
    auto l = std::static_pointer_cast<LeaderLayer>(weak.lock());
    if (!l || pieces < social::kPiecesPerSynthesis) return;
    l->synthesise(hero, id);
  });
}

void LeaderLayer::buildRoles() {
  json& roles = table(*data_, "roles");
  json& counts = table(*data_, "roleDebris");
  json debris = json::object();
  // Every debris row starts with a count of 0, so a hero without any pieces still gets a cell.
  // Counts whose id has no row are ignored below.
  for (const auto& [id, row] : roleDebrisRows_.items())
    debris[id] = json{{"kind", kDebris}, {"data", row}, {"count", 0}};
  for (const auto& [id, n] : counts.items())
    if (debris.contains(id)) debris[id]["count"] = social::piecesOf(counts, id);
  json owned = json::object();
  for (const auto& [id, record] : roles.items()) {
    owned[id] = json{{"kind", kOwned}, {"data", record}};
    // An owned hero replaces its debris, so the number of cells equals the row count passed to
    // prepareGrid as long as each owned hero has a debris row.
    if (auto d = getDebrisID(id, roleDebrisRows_)) debris.erase(*d);
  }
  roleEntries = owned;
  for (const auto& [id, e] : debris.items()) roleEntries[id] = e;

  Grid& g = grids[0];
  const tw::Vec2 first = prepareGrid(g, roleDebrisRows_.size());
  std::size_t k = 0;
  std::weak_ptr<tw::Node> weak = weak_from_this();
  auto addCell = [&](const std::string& id, const json& e) {
    const bool isOwned = e.at("kind") == kOwned;
    auto cell = (isOwned ? roleModel_ : roleDebrisModel_)->clone();
    cell->setName((isOwned ? "role_" : "roleDebris_") + id);
    if (isOwned) {
      const json& rec = e.at("data");
      if (auto* icon = tw::ui::find<tw::ui::ImageView>(cell.get(), "Image_icon")) {
        icon->loadTexture(clazzIcons_.value(id, ""));
        // The record's own id is preferred; the table key stands in when the record has none.
        const json heroId = rec.value("id", json(id));
        social::onRelease(icon, "", [weak, heroId] {
          auto l = std::static_pointer_cast<LeaderLayer>(weak.lock());
          if (!l) return;
          // The page can be detached, or its container can be, by the time of the press; either
          // way nothing opens.
          tw::Node* holder = l->getParent() ? l->getParent()->getParent() : nullptr;
          if (!holder) return;
          if (auto page = makeCartRoleLayer(heroId)) holder->addChild(page, UI_ZORDER);
        });
      }
      if (auto* t = tw::ui::find<tw::ui::Text>(cell.get(), "Label_level")) t->setString(social::fieldText(rec, "lv"));
      if (auto* t = tw::ui::find<tw::ui::Text>(cell.get(), "Label_name")) t->setString(social::fieldText(rec, "name"));
    } else {
      fillDebrisCell(cell.get(), e.at("data"), e.value("count", 0LL), true);
    }
    place(g, first, k++, cell.get());
    g.scroll->addContentChild(cell);
  };
  // Owned heroes come first, then the remaining debris, with `k` running on across both. Within
  // each group the order is that of the id text, as json objects sort their keys, so "10" comes
  // before "9".
  for (const auto& [id, e] : owned.items()) addCell(id, e);
  for (const auto& [id, e] : debris.items()) addCell(id, e);
}

// Works as buildRoles does, except that an owned cell is drawn from the skill's config row; the
// player's table only tells which skills are owned.
void LeaderLayer::buildSkills() {
  json& skills = table(*data_, "skills");
  json& counts = table(*data_, "passiveDebris");
  json debris = json::object();
  for (const auto& [id, row] : passiveDebrisRows_.items())
    debris[id] = json{{"kind", kDebris}, {"data", row}, {"count", 0}};
  for (const auto& [id, n] : counts.items())
    if (debris.contains(id)) debris[id]["count"] = social::piecesOf(counts, id);
  json owned = json::object();
  for (const auto& [id, v] : skills.items()) {
    // Skipping here also leaves the skill's debris in place, since the erase comes after it.
    if (!passiveSkillRows_.contains(id)) continue;  // a skill without a row has no cell
    owned[id] = json{{"kind", kOwned}, {"data", passiveSkillRows_.at(id)}};
    if (auto d = getDebrisID(id, passiveDebrisRows_)) debris.erase(*d);
  }
  skillEntries = owned;
  for (const auto& [id, e] : debris.items()) skillEntries[id] = e;

  Grid& g = grids[1];
  const tw::Vec2 first = prepareGrid(g, passiveDebrisRows_.size());
  std::size_t k = 0;
  for (const auto& [id, e] : owned.items()) {
    auto cell = skillModel_->clone();
    cell->setName("skill_" + id);
    const json& row = e.at("data");
    if (auto* icon = tw::ui::find<tw::ui::ImageView>(cell.get(), "Image_icon"))
      icon->loadTexture(social::fieldText(row, "icon"));
    if (auto* t = tw::ui::find<tw::ui::Text>(cell.get(), "Label_name")) t->setString(social::fieldText(row, "name"));
    if (auto* mask = tw::ui::find(cell.get(), "Panel_mask")) mask->setVisible(isSkillStudy(id));
    place(g, first, k++, cell.get());
    g.scroll->addContentChild(cell);
  }
  for (const auto& [id, e] : debris.items()) {
    auto cell = skillDebrisModel_->clone();
    cell->setName("skillDebris_" + id);
    fillDebrisCell(cell.get(), e.at("data"), e.value("count", 0LL), false);
    place(g, first, k++, cell.get());
    g.scroll->addContentChild(cell);
  }
}

// An object entry is a single piece of equipment and gets a cell with count 1; a number is a stack
// and gets one cell with that number as its count. Entries of other types are left out.
void LeaderLayer::buildDepot() {
  auto depot = GameData::getInstance().getNormalItem();
  const json items = depot ? depot->getAllNormalItems() : json::object();
  struct Entry {
    std::string key;
    ItemIcon icon;
    long long count;
  };
  std::vector<Entry> entries;
  for (const auto& [key, value] : items.items()) {
    if (value.is_object()) {
      if (!value.contains("equipmentId")) continue;  // a table without an equipment has no cell
      ItemIcon icon = getItemIcon(value.at("equipmentId"));
      // The entry's own quality replaces the one from getItemIcon. Anything below 1 becomes 1,
      // because the number is part of the frame's file name: quality 3 loads ui/common/r3f.png.
      const long long q = social::fieldNumber(value, "quality");
      icon.quality = q > 0 ? static_cast<int>(q) : 1;
      entries.push_back({key, std::move(icon), 1});
    } else if (value.is_number()) {
      ItemIcon icon = getItemIcon(key);
      if (icon.quality < 1) icon.quality = 1;
      entries.push_back({key, std::move(icon), static_cast<long long>(value.get<double>())});
    }
  }
  // Capacity counts cells, not pieces: a stack of 30 takes one place.
  Label_capacity->setString(std::to_string(entries.size()) + "/" + std::to_string(social::kDepotCapacity));
  Grid& g = grids[2];
  const tw::Vec2 first = prepareGrid(g, entries.size());
  std::size_t k = 0;
  for (auto& e : entries) {
    auto cell = depotModel_->clone();
    cell->setName("depot_" + e.key);
    if (auto* bg = tw::ui::find<tw::ui::ImageView>(cell.get(), "Image_background"))
      bg->loadTexture("ui/common/r" + std::to_string(e.icon.quality) + "f.png");
    if (auto* old = tw::ui::find(cell.get(), "Image_icon"); old && e.icon.image) {
      // The ready-made image takes over the placeholder's name, position and z-order, so a lookup
      // by name still finds an icon. Parent and z-order are read before the removal, after which
      // `old` has no parent and may no longer exist.
      e.icon.image->setName("Image_icon");
      e.icon.image->setPosition(old->getPosition());
      tw::Node* parent = old->getParent();
      const int z = old->getLocalZOrder();
      old->removeFromParent();
      parent->addChild(e.icon.image, z);
    }
    if (auto* t = tw::ui::find<tw::ui::Text>(cell.get(), "Label_num")) t->setString("x" + std::to_string(e.count));
    place(g, first, k++, cell.get());
    g.scroll->addContentChild(cell);
  }
}

// Rebuilds everything and returns to the heroes tab, also after a skill was synthesised. The root
// is shown last, so the first display is already complete.
void LeaderLayer::updateUI() {
  buildRoles();
  buildSkills();
  buildDepot();
  selectOneTab(ROLES);
  layoutRoot->setVisible(true);
}

// Takes the Tab values 1 to 3 and ignores others. All tabs are reset before the chosen one is set,
// so exactly one panel is visible whatever was shown before.
void LeaderLayer::selectOneTab(int tab) {
  if (tab < 1 || tab > 3) return;
  for (int i = 0; i < 3; ++i) {
    grids[i].panel->setVisible(false);
    if (auto* img = dynamic_cast<tw::ui::ImageView*>(grids[i].tab)) img->loadTexture(kTabNormal[i]);
  }
  grids[tab - 1].panel->setVisible(true);
  if (auto* img = dynamic_cast<tw::ui::ImageView*>(grids[tab - 1].tab)) img->loadTexture(kTabSelected[tab - 1]);
}

std::optional<std::string> LeaderLayer::getDebrisID(const json& id, const json& rows) {
  return social::getDebrisID(id, rows);
}

bool LeaderLayer::isSkillStudy(const json& skillId) const {
  return social::isSkillStudy(skillId, data_->value("roles", json::object()));
}

// The parent may hold the last strong reference; `keep` stops the page from being destroyed inside
// its own method.
void LeaderLayer::exit() {
  auto keep = shared_from_this();
  removeFromParent();
}

// Nothing changes locally until the server accepts. The reply may arrive after the page is gone,
// hence the weak pointer; a refused request leaves counts and cells as they were.
void LeaderLayer::synthesise(bool hero, const std::string& debrisId) {
  std::weak_ptr<tw::Node> weak = weak_from_this();
  auto done = [weak, hero, debrisId](const json& reply, bool ok) {
    auto l = std::static_pointer_cast<LeaderLayer>(weak.lock());
    if (!l || !ok) return;
    json& data = *l->data_;
    // Edits the shared player data first and then redraws from it; the snapshot is not taken
    // again. A debris id without a config row passes a null row to the rules.
    if (hero) {
      social::applyRoleSynthesis(table(data, "roleDebris"), debrisId, l->roleDebrisRows_.value(debrisId, json()), reply);
    } else {
      social::applyPassiveSynthesis(table(data, "passiveDebris"), debrisId, l->passiveDebrisRows_.value(debrisId, json()),
                                    reply);
    }
    l->updateUI();
  };
  if (hero)
    netRequest_RoleDebris(debrisId, done);
  else
    netRequest_PassiveDebris(debrisId, done);
}

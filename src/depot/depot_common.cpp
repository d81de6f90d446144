/*
 * Turns equipment records into what the depot screens show. Weapon, armour and amulet records
 * first become a plain list of AttributeRow values, gaps included, and appendRows then makes one
 * widget per row, so the choice of rows stays apart from the layout files. Names, effects, skills
 * and suit texts come from configuration tables through rowOf, which yields null when a row is
 * missing. The remaining helpers derive colours, class, stars and recipe ingredients from number
 * ranges or fields of the record.
 */
#include "depot/depot_common.h"

#include <cmath>

#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/equip_data_util.h"
#include "data/json_fields.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "ui/material_item_layer.h"

using json = nlohmann::json;

namespace {

// Text passes through unchanged, whole numbers are printed as they are, fractions go through
// formatNumber, and null becomes an empty text.
std::string valueText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
  if (v.is_number()) return formatNumber(v.get<double>());
  return v.is_null() ? "" : v.dump();
}

// A field counts as present when the record holds a number (or number text) there.
const json* present(const json& r, const char* key) {
  // The result points into the caller's record, so it must not be kept after that record changes
  // or goes away.
  if (!r.is_object()) return nullptr;
  auto it = r.find(key);
  if (it == r.end() || it->is_null()) return nullptr;
  return &*it;
}

// An id of 0, the text "0" and an empty text all mean that nothing is set, just like a missing or
// null field.
bool idSet(const json& r, const char* key) {
  const json* v = present(r, key);
  if (!v) return false;
  if (v->is_string()) return !v->get<std::string>().empty() && v->get<std::string>() != "0";
  return jf::num(*v) != 0;
}

// Entries are compared as JSON values, so the number 5 does not match the text "5".
bool inList(const json& keys, const json& id) {
  for (const json& k : keys)
    if (k == id) return true;
  return false;
}

AttributeRow gap(int h) {
  AttributeRow r;
  r.kind = AttributeRow::Kind::Gap;
  r.height = h;
  return r;
}

AttributeRow valueRow(std::string name, const json& value, int font) {
  AttributeRow r;
  r.kind = AttributeRow::Kind::Value;
  r.name = std::move(name);
  r.value = valueText(value);
  r.fontSize = font;
  return r;
}

// A record without the key adds neither the row nor its gap. The pair in `compare` holds the other
// piece's value first and this piece's second, the order setArrow expects.
void mainRow(std::vector<AttributeRow>& rows, const json& own, const json* compared, const char* key,
             const char* label, int gapBefore) {
  const json* v = present(own, key);
  if (!v) return;
  // The gap is left out at the top of the list, so a weapon with magic attack alone starts
  // directly with that row.
  if (gapBefore > 0 && !rows.empty()) rows.push_back(gap(gapBefore));
  AttributeRow r = valueRow(label, *v, 20);
  if (compared) r.compare = std::make_pair(jf::numAt(*compared, key), jf::num(*v));
  rows.push_back(std::move(r));
}

void elementRows(std::vector<AttributeRow>& rows, const json& own, const char* field, const char* label) {
  const json list = jf::get(own, field, json::array());
  if (!list.is_array()) return;
  const auto& icons = DepotCommon::elementIcons();
  // The position in the list selects the icon, and the limit of five matches the icon array. For
  // [0, 12] the first entry is skipped and the second still gets the second icon.
  for (std::size_t i = 0; i < 5 && i < list.size(); ++i) {
    if (jf::num(list[i]) <= 0) continue;
    rows.push_back(gap(5));
    AttributeRow r;
    r.kind = AttributeRow::Kind::Element;
    r.name = label;
    r.icon = icons[i];
    r.value = valueText(list[i]);
    rows.push_back(std::move(r));
  }
}

// Returns a copy, so callers may use a local table that is destroyed right afterwards. A table
// that fails to load and an unknown id both give null.
json rowOf(AbstractConf& table, const json& id) {
  if (!table.load() || !table.dictionary()) return json();
  const ConfId key(id);
  return table.has(key) ? *table.get(key) : json();
}

}  // namespace

// Several ranks share one band, for example 4, 5 and 6 are all band 3. Ranks below 1 or above 14
// have none.
std::optional<int> DepotCommon::rarityBand(long long rank) {
  if (rank == 1) return 1;
  if (rank >= 2 && rank <= 3) return 2;
  if (rank >= 4 && rank <= 6) return 3;
  if (rank >= 7 && rank <= 10) return 4;
  if (rank >= 11 && rank <= 14) return 5;
  return std::nullopt;
}

std::array<Rgb, 5> DepotCommon::getRGBTable() {
  return {Rgb{102, 108, 113}, Rgb{81, 141, 1}, Rgb{70, 116, 212}, Rgb{138, 76, 206}, Rgb{191, 90, 2}};
}

std::optional<Rgb> DepotCommon::nameColor(long long rareRank) {
  const auto band = rarityBand(rareRank);
  if (!band) return std::nullopt;
  // Bands count from 1 and the colour table from 0: rank 8 is band 4 and takes the entry at index
  // 3.
  return getRGBTable()[static_cast<std::size_t>(*band - 1)];
}

void DepotCommon::setNameColor(tw::ui::Text* label, const json& rareRank) {
  if (!label) return;
  // For a rank without a band the label keeps the colour it had.
  if (const auto c = nameColor(jf::whole(rareRank)))
    label->setTextColor(tw::Color4B{uint8_t(c->r), uint8_t(c->g), uint8_t(c->b), 255});
}

// The suffix counts the steps within one colour: ranks 4, 5 and 6 share a colour and add nothing,
// "+1" and "+2". Rank 1 and ranks not listed fall to the plain default.
std::pair<Rgb, std::string> DepotCommon::weaponNameColor(int rank) {
  const Rgb c1{217, 217, 217}, c2{98, 191, 42}, c3{44, 158, 245}, c4{184, 76, 252};
  switch (rank) {
    case 2: return {c2, ""};
    case 3: return {c2, "+1"};
    case 4: return {c3, ""};
    case 5: return {c3, "+1"};
    case 6: return {c3, "+2"};
    case 7: return {c4, ""};
    case 8: return {c4, "+1"};
    default: return {c1, ""};
  }
}

void DepotCommon::setWeaponNameColor(tw::ui::Text* label, int rank) {
  if (!label) return;
  const auto [c, suffix] = weaponNameColor(rank);
  label->setTextColor(tw::Color4B{uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
  // The suffix is appended to the text already in the label, so the name has to be set first, and
  // anew before each further call.
  if (!suffix.empty()) label->setString(label->getString() + suffix);
}

std::optional<int> DepotCommon::getClazzById(const json& type) {
  if (!jf::isNum(type)) return std::nullopt;
  const double t = jf::num(type);
  for (int c = 1; c <= 8; ++c) {
    // Each class owns a block of 1000 numbers without its last one: 20000 to 20998 is class 1,
    // 20999 belongs to none, and 21000 begins class 2.
    const double low = 20000 + 1000.0 * (c - 1);
    if (t >= low && t < low + 999) return c;
  }
  return std::nullopt;
}

const std::array<std::string, 8>& DepotCommon::getClazzIcon() {
  static const std::array<std::string, 8> icons = {
      "weapon_bigsword.png", "weapon_bow.png",   "weapon_doubleknife.png", "weapon_handsword.png",
      "weapon_spear.png",    "weapon_canon.png", "weapon_hammer.png",      "weapon_katana.png"};
  return icons;
}

std::string DepotCommon::classBadge(const json& type) {
  static const char* names[] = {"sword", "bow", "doubleknife", "handsword", "spear", "cannon", "hammer", "katana"};
  const auto c = getClazzById(type);
  // Class numbers start at 1, hence the shift: type 25010 is class 6 and gives
  // "ui/clazz_photo/cannon_small.png". A type without a class gives an empty path.
  return c ? std::string("ui/clazz_photo/") + names[*c - 1] + "_small.png" : "";
}

std::string DepotCommon::className(const json& clazz) {
  ClassConf table;
  return jf::textAt(rowOf(table, clazz), "name");
}

void DepotCommon::setSuitClazzName(tw::ui::Text* label, const json& weapon) {
  if (!label) return;
  // A weapon type outside the class ranges names its class by the row's own `clazz`.
  const auto c = getClazzById(jf::get(weapon, "type"));
  const json clazz = c ? json(*c) : jf::get(weapon, "clazz");
  label->setString(clazz.is_null() ? "" : className(clazz));
}

int DepotCommon::effectLevel(long long starLv) {
  if (starLv == 7) return 2;
  if (starLv >= 11) return 3;
  return 1;
}

const std::array<std::string, 5>& DepotCommon::elementIcons() {
  static const std::array<std::string, 5> icons = {
      "role_information/attack_element_fire.png", "role_information/attack_element_thuder.png",
      "role_information/attack_element_water.png", "role_information/attack_element_wind.png",
      "role_information/attack_element_soil.png"};
  return icons;
}

std::vector<AttributeRow> DepotCommon::weaponRows(const json& weapon, const json& extra, const json* compared) {
  std::vector<AttributeRow> rows;
  mainRow(rows, weapon, compared, "pAtk", "物理攻击:", 0);
  mainRow(rows, weapon, compared, "mAtk", "魔法攻击:", 5);
  elementRows(rows, weapon, "elementAtk", "元素攻击:");
  rows.push_back(gap(15));
  // Extra attributes whose id is in this table are left out of the plain rows below.
  const json atkKeys = EquipDataUtil::getElementAtkTable();
  // Counts the extras shown, not those read, so a skipped entry leaves no stray gap between its
  // neighbours.
  int extras = 0;
  if (extra.is_array()) {
    for (const json& e : extra) {
      if (inList(atkKeys, jf::get(e, "id"))) continue;
      if (extras++ > 0) rows.push_back(gap(4));
      rows.push_back(valueRow(jf::textAt(e, "name") + ":", jf::get(e, "value"), 18));
    }
  }
  WeaponEffectConf effects;
  const json effect = rowOf(effects, effectLevel(jf::wholeAt(weapon, "starLv")));
  if (extras > 0) rows.push_back(gap(4));
  AttributeRow fx;
  fx.kind = AttributeRow::Kind::LongText;
  fx.fontSize = 18;
  fx.name = "[特效]" + jf::textAt(effect, "desc");
  rows.push_back(std::move(fx));
  // The skill is found in two steps: the type gives the class, the class selects the skill table,
  // and the id selects the row. This test also ensures that the key exists before it is indexed
  // below.
  if (idSet(weapon, "skill")) {
    const auto c = getClazzById(jf::get(weapon, "type"));
    json skill;
    if (c) {
      auto table = WeaponsSkillConf::create(*c);
      if (table) skill = rowOf(*table, weapon["skill"]);
    }
    // A class without a skill table (or a type without a class) shows no skill row.
    if (skill.is_object()) {
      if (extras > 0) rows.push_back(gap(4));
      AttributeRow s;
      s.kind = AttributeRow::Kind::Skill;
      s.fontSize = 18;
      s.name = jf::textAt(skill, "name");
      s.icon = jf::textAt(skill, "icon");
      rows.push_back(std::move(s));
    }
  }
  return rows;
}

std::vector<AttributeRow> DepotCommon::armorRows(const json& armor, const json& extra, const json* compared) {
  std::vector<AttributeRow> rows;
  mainRow(rows, armor, compared, "pDef", "物理防御:", 0);
  mainRow(rows, armor, compared, "mDef", "魔法防御:", 4);
  elementRows(rows, armor, "elementDef", "元素防御:");
  rows.push_back(gap(15));
  int extras = 0;
  if (const json* hp = present(armor, "hpMax")) {
    rows.push_back(valueRow("生命:", *hp, 18));
    // The life row counts as an extra, so the first attribute after it is set off by a gap.
    ++extras;
  }
  const json defKeys = EquipDataUtil::getElementDefTable();
  if (extra.is_array()) {
    for (const json& e : extra) {
      if (inList(defKeys, jf::get(e, "id"))) continue;
      if (extras++ > 0) rows.push_back(gap(4));
      rows.push_back(valueRow(jf::textAt(e, "name"), jf::get(e, "value"), 18));
    }
  }
  if (idSet(armor, "suitEffect")) {
    SuitEffectConf suits;
    rows.push_back(gap(4));
    AttributeRow s;
    s.kind = AttributeRow::Kind::LongText;
    s.fontSize = 18;
    // Indexing a const record by a missing key is undefined in nlohmann::json; the idSet test
    // above rules that out.
    s.name = "[套装效果]" + jf::textAt(rowOf(suits, armor["suitEffect"]), "desc");
    rows.push_back(std::move(s));
  }
  return rows;
}

// Unlike weapons and armour, an amulet shows each extra attribute without filtering by element.
// Input that is not an array gives an empty list.
std::vector<AttributeRow> DepotCommon::amuletRows(const json& extra) {
  std::vector<AttributeRow> rows;
  if (!extra.is_array()) return rows;
  for (const json& e : extra) {
    if (!rows.empty()) rows.push_back(gap(4));
    rows.push_back(valueRow(jf::textAt(e, "name") + ":", jf::get(e, "value"), 20));
  }
  return rows;
}

void DepotCommon::appendRows(tw::ui::ListView* list, const std::vector<AttributeRow>& rows) {
  if (!list) return;
  for (const AttributeRow& r : rows) {
    std::shared_ptr<tw::ui::Widget> item;
    if (r.kind == AttributeRow::Kind::Gap) {
      auto w = tw::ui::Layout::create();
      // A gap is an empty layout whose height does the spacing.
      w->setContentSize({100, float(r.height)});
      item = w;
    } else {
      const char* file = r.kind == AttributeRow::Kind::Value     ? "depot_attribute_item_1.json"
                         : r.kind == AttributeRow::Kind::Element ? "depot_attribute_item_2.json"
                         : r.kind == AttributeRow::Kind::Skill   ? "depot_attribute_item_skill.json"
                                                                 : "depot_attribute_item_3.json";
      // The layout is loaded anew for each row, so the rows do not share widgets.
      tw::ui::LayoutRef ref(file);
      item = ref.root();
      auto* name = ref.require<tw::ui::Text>("lbl_name");
      name->setString(r.name);
      name->setFontSize(float(r.fontSize));
      // The name label is required in all four row layouts, while value and icon are optional and
      // are filled just where the layout has them.
      if (auto* value = ref.find<tw::ui::Text>("lbl_value")) {
        value->setString(r.value);
        value->setFontSize(float(r.fontSize));
      }
      if (auto* icon = ref.find<tw::ui::ImageView>("img_icon"); icon && !r.icon.empty()) icon->loadTexture(r.icon);
      if (r.kind == AttributeRow::Kind::LongText) {
        tw::Size s = name->getContentSize();
        name->setContentSize({s.width - 40, s.height});
      }
      if (r.kind == AttributeRow::Kind::Value) {
        auto* arrow = ref.require<tw::ui::ImageView>("img_arrow");
        // Without a second piece to compare with, the arrow stays as the layout file defines it.
        if (r.compare) setArrow(arrow, r.compare->first, r.compare->second);
        // A main row is as high as its font.
        tw::Size s = item->getContentSize();
        item->setContentSize({s.width, float(r.fontSize)});
      }
    }
    list->pushBackCustomItem(item);
  }
}

void DepotCommon::setWeaponProperty(const json& weapon, const json& extra, tw::ui::ListView* list, const json* compared) {
  appendRows(list, weaponRows(weapon, extra, compared));
}

void DepotCommon::setArmorProperty(const json& armor, const json& extra, tw::ui::ListView* list, const json* compared) {
  appendRows(list, armorRows(armor, extra, compared));
}

// The arrow tells how the own piece stands against the other: 150 against 120 points up, 100
// against 120 points down. Equal values give an empty path.
std::string DepotCommon::arrowImage(double compared, double own) {
  if (own < compared) return "ranking/ranking_arrow_down.png";
  if (own > compared) return "ranking/ranking_arrow_up.png";
  return "";
}

void DepotCommon::setArrow(tw::ui::ImageView* arrow, double compared, double own) {
  if (!arrow) return;
  const std::string image = arrowImage(compared, own);
  // An empty path hides the arrow, and no texture is loaded for it.
  arrow->setVisible(!image.empty());
  if (!image.empty()) arrow->loadTexture(image);
}

std::shared_ptr<tw::ui::Widget> DepotCommon::getStarsPnlInMiddle(int count, int lit) {
  tw::ui::LayoutRef ref("strengthen_star_pnl.json");
  auto* stars = ref.require("pnl_stars");
  // The clamp keeps the count within the stars the layout holds, so both the loop and the shift
  // below work with a valid number.
  count = std::clamp(count, 0, kLeastStarCount);
  for (int i = 1; i <= kLeastStarCount; ++i) {
    auto* star = tw::ui::require<tw::ui::ImageView>(stars, "img_star" + std::to_string(i));
    star->setVisible(i <= count);
    // Lighting does not look at `count`: a star beyond it may get the bright texture but stays
    // hidden.
    if (i <= lit) star->loadTexture("common/armor_star_shine.png");
  }
  // The panel moves 8 to the left for each star shown; with three stars its x is -52 + 48 - 24 =
  // -28.
  stars->setPositionX(-52.f + 48.f - 8.f * float(count));
  return ref.root();
}

std::shared_ptr<tw::ui::Widget> DepotCommon::getWeaponStar(const json& weapon) {
  const json list = jf::get(weapon, "rareAttribute", json::array());
  // One star stands for each rare attribute, and at most two are lit: four attributes show four
  // stars with two bright, one attribute shows a single bright star.
  const int n = list.is_array() ? int(list.size()) : 0;
  return getStarsPnlInMiddle(n, std::min(n, 2));
}

std::string DepotCommon::pinText(const json& item) {
  switch (jf::wholeAt(item, "rareLv")) {
    case 3: return "上品";
    case 2: return "中品";
    case 1: return "下品";
    default: return "";
  }
}

void DepotCommon::initPin(tw::ui::Text* label, const json& item) {
  if (!label) return;
  label->setString(pinText(item));
  // The text is prepared but the label is left hidden, so whoever wants it seen must show it after
  // this call.
  label->setVisible(false);
}

std::shared_ptr<MaterialItemLayer> DepotCommon::getItem() {
  auto cell = MaterialItemLayer::create();
  cell->setTouchEnabled(true);
  return cell;
}

bool DepotCommon::isRune(const json& id) {
  if (!jf::isNum(id)) return false;
  const double v = jf::num(id);
  // Both ends belong to the range: 42001 and 42999 are runes, 42000 and 43000 are not.
  return v >= 42001 && v <= 42999;
}

std::vector<Ingredient> DepotCommon::propFormula(const json& item) {
  std::vector<Ingredient> out;
  const json formula = jf::get(item, "Formula", json::array());
  // A prop's recipe is read from the first `Formula` entry alone; when that is missing or no
  // object, there are no ingredients.
  if (!formula.is_array() || formula.empty() || !formula[0].is_object()) return out;
  for (const json& e : jf::get(formula[0], "composeMaterial", json::array()))
    if (e.is_object()) out.push_back({jf::get(e, "composeMaterialId"), jf::wholeAt(e, "composeMaterialNum")});
  for (const json& e : jf::get(formula[0], "composeItem", json::array()))
    if (e.is_object()) out.push_back({jf::get(e, "composeItemId"), jf::wholeAt(e, "composeItemNum")});
  // Materials were added before items, so the cut to two drops items first: two materials and one
  // item leave just the materials.
  if (out.size() > 2) out.resize(2);
  return out;
}

std::vector<Ingredient> DepotCommon::runeFormula(const json& item) {
  std::vector<Ingredient> out;
  const json formula = jf::get(item, "Formula", json::array());
  if (!formula.is_array()) return out;
  // Here each `Formula` entry is itself one ingredient, whereas a prop keeps its ingredients in
  // lists inside the first entry. The number of ingredients is not limited.
  for (const json& e : formula)
    if (e.is_object()) out.push_back({jf::get(e, "composeMaterialId"), jf::wholeAt(e, "composeMaterialNum")});
  return out;
}

json DepotCommon::ingredientRecord(const Ingredient& in) {
  json row;
  const int kind = DepotManager::getDepotTypeById(in.id);
  if (kind == ITEM_TYPE_MATERIAL) {
    MaterialsConf t;
    row = rowOf(t, in.id);
  } else if (kind == ITEM_TYPE_PROP) {
    PropConf t;
    row = rowOf(t, in.id);
  }
  // An id of another kind, or one without a table row, still yields a record with its id and
  // count, so the caller always gets an object.
  if (!row.is_object()) row = json{{"id", in.id}};
  // The row is a copy, so the needed amount is written without touching the table. It replaces any
  // `count` the row already had.
  row["count"] = in.count;
  return row;
}

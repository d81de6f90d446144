/*
 * Works out levels, costs, effects and texts for the tech tree from the JSON tables and the
 * player's records. It touches no widget and changes none of its inputs. A tech id is the
 * category's digit followed by two digits each for row and column, and this ties the fixed
 * category list to the tables and records. The level in a record leads to a target level, and the
 * target picks the price from the cost list of the tech's row. Absent records, rows or lists give
 * 0 or an empty result.
 */
#include "heroes/technology_tree_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "heroes/progress_models.h"

using nlohmann::json;

namespace techtree {

namespace {

// Rounds halves away from zero, so 2.5 gives 3. Infinity and NaN are turned away first because
// llround has no defined result for them.
long long wholeOf(const json& v) {
  const auto n = confNumber(v);
  if (!n || !std::isfinite(*n)) return 0;
  return std::llround(*n);
}

// The effect formulas of techModel take a single object holding both the row's fields and a level,
// so the level is put into a copy and the table stays as it was.
json atLevel(const json& row, long long level) {
  json e = row.is_object() ? row : json::object();
  e["level"] = level;
  return e;
}

// A number counts as filled, even 0; a missing key, null or an empty string does not.
bool emptyText(const json& row, const char* key) {
  if (!row.is_object()) return true;
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return true;
  return it->is_string() && it->get<std::string>().empty();
}

void replaceFirst(std::string& s, const std::string& what, const std::string& with) {
  const auto at = s.find(what);
  if (at != std::string::npos) s.replace(at, what.size(), with);
}

}  // namespace

// Callers keep pointers to these entries, which works because the list is static and never
// changed. The numbers are places per row: 3+2+3+2+3 makes 13.
const std::vector<Category>& categories() {
  static const std::vector<Category> list = {
      {"ice", "1", {3, 2, 3, 2, 3}, "ui/common/icon_skilltree_1.png", "冰系科技", {73, 163, 255}, true},
      {"fire", "2", {3, 2, 3, 2, 3}, "ui/common/icon_skilltree_2.png", "火系科技", {255, 117, 80}, true},
      {"electric", "3", {3, 2, 3, 2, 3}, "ui/common/icon_skilltree_3.png", "电系科技", {139, 99, 255}, true},
      {"nature", "4", {1, 1, 1, 1, 1}, "ui/common/icon_skilltree_4.png", "自然系科技", {255, 255, 255}, false},
  };
  return list;
}

// Looks only at the leading digit, so "20201" belongs to fire; the rest of the id is not checked.
const Category* categoryOf(const std::string& techId) {
  if (techId.empty()) return nullptr;
  for (const auto& c : categories())
    if (techId.compare(0, c.digit.size(), c.digit) == 0) return &c;
  return nullptr;
}

std::string placeSuffix(int row, int column) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d", row, column);
  return buf;
}

// Row by row from the top: ice runs from "10101" to "10503".
std::vector<std::string> placeIds(const Category& c) {
  std::vector<std::string> ids;
  for (std::size_t r = 0; r < c.perRow.size(); ++r)
    for (int col = 1; col <= c.perRow[r]; ++col) ids.push_back(c.digit + placeSuffix(static_cast<int>(r) + 1, col));
  return ids;
}

// A tech without a record is at level 0, and a negative level is raised to 0.
long long recordLevel(const json& tech, const std::string& techId) {
  if (!tech.is_object()) return 0;
  auto it = tech.find(techId);
  if (it == tech.end() || !it->is_object()) return 0;
  return std::max(0LL, wholeOf(jf::get(*it, "level", json(0))));
}

long long categoryLevel(const Category& c, const json& tech) {
  long long sum = 0;
  for (const auto& id : placeIds(c)) sum += recordLevel(tech, id);
  return sum;
}

// A level above the maximum comes back down to it: 7 with a maximum of 5 gives 5.
long long targetLevel(long long level, long long lvlMax) { return lvlMax <= level ? lvlMax : level + 1; }

// Prices the single step that reaches the target, not a sum of steps. The list starts with the
// price of level 1, so going from 2 to 3 reads index 2. A list too short for the target gives 0.
long long levelCost(const json& techCost, long long level, long long target) {
  if (level >= target || target < 1 || !techCost.is_array()) return 0;
  if (static_cast<std::size_t>(target) > techCost.size()) return 0;
  return std::max(0LL, wholeOf(techCost[static_cast<std::size_t>(target - 1)]));
}

// The row's growCost names a row of the cost table, and that row's techCost is the list of prices
// by level.
json costListOf(const json& treeRow, const json& costTable) {
  if (!costTable.is_object()) return json::array();
  const std::string key = ConfId(jf::get(treeRow, "growCost", json(""))).key();
  auto it = costTable.find(key);
  if (it == costTable.end() || !it->is_object()) return json::array();
  json list = jf::get(*it, "techCost", json::array());
  return list.is_array() ? list : json::array();
}

double chanceAt(const json& treeRow, long long level) { return techModel::probabilityOf(atLevel(treeRow, level)); }

double valueAt(const json& treeRow, long long level) { return techModel::valueOf(atLevel(treeRow, level)); }

std::string formatDescription(const json& treeRow, long long level) {
  std::string desc = jf::textAt(treeRow, "desc");
  // A tech not yet learned is described with its level 1 effect.
  const long long shown = std::max(1LL, level);
  double chance = chanceAt(treeRow, shown);
  double value = valueAt(treeRow, shown);
  // The percent sign stays in the text, so 0.15 must become 15 to read "15%". The test has to come
  // before the replacement, which removes the word it looks for.
  if (desc.find("Prob%") != std::string::npos) chance *= 100;
  if (desc.find("Value%") != std::string::npos) value *= 100;
  replaceFirst(desc, "Prob", formatNumber(chance));
  replaceFirst(desc, "Value", formatNumber(value));
  return desc;
}

// growProb decides the figure if it is filled, growValue otherwise, and with neither the figure is
// 0. A percent mark in the description applies to both sides: 0.1 and 0.2 become "10%" and "20%".
Growth growthLine(const json& treeRow, long long level, long long target) {
  auto figure = [&](long long at) {
    if (!emptyText(treeRow, "growProb")) return chanceAt(treeRow, at);
    if (!emptyText(treeRow, "growValue")) return valueAt(treeRow, at);
    return 0.0;
  };
  const std::string desc = jf::textAt(treeRow, "desc");
  const bool percent = desc.find("Prob%") != std::string::npos || desc.find("Value%") != std::string::npos;
  auto text = [&](double v) { return percent ? formatNumber(v * 100) + "%" : formatNumber(v); };
  return {text(figure(level)), text(figure(target))};
}

// Adds the prices of all levels held: level 3 with prices 1, 2 and 4 gives 7. Ids without a tree
// row are skipped, and levels beyond the end of the price list add nothing.
double totalCostPoint(const json& tech, const json& treeTable, const json& costTable) {
  if (!tech.is_object() || !treeTable.is_object()) return 0;
  double sum = 0;
  for (const auto& [id, record] : tech.items()) {
    auto row = treeTable.find(id);
    if (row == treeTable.end()) continue;
    const json costs = costListOf(*row, costTable);
    const long long held = recordLevel(tech, id);
    for (long long k = 0; k < held && static_cast<std::size_t>(k) < costs.size(); ++k)
      sum += confNumber(costs[static_cast<std::size_t>(k)]).value_or(0);
  }
  return sum;
}

// The price is kept in the "name" field of row "1", as text or as a number.
std::string resetPriceText(const json& priceTable) {
  if (!priceTable.is_object() || !priceTable.contains("1")) return "";
  const json name = jf::get(priceTable["1"], "name", json(""));
  if (name.is_string()) return name.get<std::string>();
  if (name.is_number()) return formatNumber(name.get<double>());
  return "";
}

// Derived from the displayed text, so the amount taken matches the price shown. Text that yields
// no number, or a negative one, gives 0.
long long resetPrice(const json& priceTable) {
  const auto n = confNumber(json(resetPriceText(priceTable)));
  if (!n || !std::isfinite(*n) || *n < 0) return 0;
  return std::llround(*n);
}

}  // namespace techtree

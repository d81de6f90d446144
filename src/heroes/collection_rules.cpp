/*
 * Plain calculations on JSON tables and player records, with no widget involved. Tables shown as
 * lists go through rowsById, which gives each row an id and sorts it; giftsInOrder then sorts that
 * result again. A Grid is measured from sample cells, contentHeight answers the height the cells
 * need, and that height must be the one passed to place. Only enterFavour writes to an argument.
 */
#include "heroes/collection_rules.h"

#include <algorithm>
#include <cmath>

#include "data/conf/abstract_conf.h"
#include "data/json_fields.h"

namespace collection {

std::string idOf(const json& v) {
  if (v.is_null() || v.is_object() || v.is_array() || v.is_boolean()) return "";
  return ConfId(v).key();
}

FeelingInfo feelingInfo(const json& levels, double points) {
  FeelingInfo out;
  // NaN or infinity counts as 0 points; a NaN would fail the comparison below and come back as the
  // rest.
  double rest = std::isfinite(points) ? points : 0;
  if (!levels.is_object()) return out;
  const json* last = nullptr;
  for (long long k = 1;; ++k) {
    auto it = levels.find(std::to_string(k));
    if (it == levels.end() || !it->is_object()) break;
    last = &*it;
    const double value = jf::numAt(*it, "value");
    // With values 10, 20 and 30, 35 points leave 25, then 5: level 2, rest 5, next 30. A rest
    // equal to the value also passes the level.
    if (value <= rest) {
      rest -= value;
      out.level = k;
      out.icon = jf::textAt(*it, "icon");
      out.flag = jf::textAt(*it, "flag");
      continue;
    }
    out.rest = rest;
    out.next = value;
    return out;
  }
  if (!last) return out;
  // Reached when the points cover the last consecutive level: rest equals next so it reads as
  // full, and surplus points are dropped.
  out.rest = out.next = jf::numAt(*last, "value");
  return out;
}

Grid Grid::measure(float contentHeight, float originX, float originY, float rightX, float downY, float cellHeight,
                   int columns) {
  Grid g;
  g.left = originX;
  g.top = contentHeight - originY - cellHeight;
  g.dx = rightX - originX;
  g.dy = originY - downY;
  // At least one column, because rows and place divide by this number.
  g.columns = std::max(1, columns);
  return g;
}

std::size_t Grid::rows(std::size_t cells) const {
  const auto n = static_cast<std::size_t>(columns);
  return (cells + n - 1) / n;
}

float Grid::contentHeight(float height, std::size_t cells) const {
  const float need = static_cast<float>(rows(cells)) * dy;
  return height < need ? need + 2 * top : height;
}

std::pair<float, float> Grid::place(float height, std::size_t k, float cellHeight) const {
  const auto n = static_cast<std::size_t>(columns);
  const float x = left + static_cast<float>(k % n) * dx;
  // In a content 670 high with top 20, dy 210, four columns and cells 200 high, k = 5 is column 1
  // of row 1, at y = 670 - 20 - 210 - 200 = 240.
  const float y = height - top - static_cast<float>(k / n) * dy - cellHeight;
  return {x, y};
}

std::vector<json> rowsById(const json& table) {
  std::vector<json> out;
  if (!table.is_object()) return out;
  for (const auto& [key, row] : table.items()) {
    if (!row.is_object()) continue;
    out.push_back(row);
    // The key is filled into the copy, not the table. The sorts here and in giftsInOrder read
    // r["id"] on const rows, which requires the key to exist.
    if (!row.contains("id")) out.back()["id"] = key;
  }
  auto num = [](const json& r) { return jf::num(r["id"], 0); };
  std::stable_sort(out.begin(), out.end(), [&](const json& a, const json& b) {
    if (num(a) != num(b)) return num(a) < num(b);
    return idOf(a["id"]) < idOf(b["id"]);
  });
  return out;
}

std::set<std::string> metMonsters(const json& monsterPokedex, const json& teams) {
  std::set<std::string> met;
  if (!monsterPokedex.is_object() || !teams.is_object()) return met;
  for (const auto& [teamId, unused] : monsterPokedex.items()) {
    auto it = teams.find(teamId);
    if (it == teams.end() || !it->is_object()) continue;
    const std::string first = idOf(jf::get(*it, "monster1"));
    if (!first.empty()) met.insert(first);
  }
  return met;
}

SetState setState(const std::string& setId, const json& setRow, const json& cardsPokedex, const json& claimed) {
  SetState s;
  const json cards = jf::get(setRow, "matchCard", json::array());
  std::size_t have = 0;
  if (cards.is_array())
    for (const auto& c : cards) {
      const bool got = cardsPokedex.is_object() && cardsPokedex.contains(idOf(c));
      s.collected.push_back(got);
      if (got) ++have;
    }
  s.complete = s.collected.size() == 8 && have == 8;
  if (claimed.is_array())
    for (const auto& c : claimed)
      if (idOf(c) == setId) s.claimed = true;
  return s;
}

long long stepPlace(long long index, int step, long long count) {
  if (count <= 0) return 0;
  long long to = index + step;
  // Of 5 heroes, 5 + 1 = 6 becomes 1 and 1 - 1 = 0 becomes 5. A longer overshoot also lands on the
  // end place; the excess is not carried over.
  if (to > count) to = 1;
  if (to < 1) to = count;
  return to;
}

std::vector<json> giftsInOrder(const json& giftTable) {
  std::vector<json> out = rowsById(giftTable);
  std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) {
    const double la = jf::numAt(a, "level"), lb = jf::numAt(b, "level");
    if (la != lb) return la > lb;
    return jf::num(a["id"]) > jf::num(b["id"]);
  });
  return out;
}

bool enterFavour(json& roleGift, const std::string& heroId, long long levelBefore, long long levelAfter,
                 const json& regions) {
  if (levelBefore != 1 || levelAfter <= 1 || heroId.empty()) return false;
  if (!roleGift.is_object()) roleGift = json::object();
  json& entry = roleGift[heroId];
  if (!entry.is_object()) entry = json::object();
  // Flags already in the entry are reset to false for these keys. Without a regions object the
  // entry stays as it is, yet the result is still true.
  if (regions.is_object())
    for (const auto& [key, unused] : regions.items()) entry[key] = false;
  return true;
}

}  // namespace collection

/*
 * Computes where skills land, in two separate families. For the map, a release scope row gives a
 * name, the name finds a selector in a table built once, and the selector generates cells around a
 * point, filters them against MAPRANDOM and, for the random shapes, draws from what is left. For
 * the squad battle, selectors walk slots 1 to 4 in an order set by the row or by the attacker's
 * column, and fall back to the other slots when the preferred ones yield nobody. Generation order
 * matters in both, because draws index into the generated list.
 */
#include "map/model/target_selectors.h"

#include <algorithm>
#include <cstdlib>

#include "core/global_vars.h"
#include "core/random.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/battle_context.h"
#include "map/model/buff_library.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

// Along is the offset on the facing's axis (x for LEFT_UP and RIGHT_DOWN, y for the other
// two), across the offset on the other axis.
bool alongX(int d) { return d == DIRECTION.LEFT_UP || d == DIRECTION.RIGHT_DOWN; }
bool isUp(int d) { return d == DIRECTION.LEFT_UP || d == DIRECTION.RIGHT_UP; }
// A range test, so it holds just while LEFT_UP is the lowest and LEFT_DOWN the highest of the four
// direction numbers.
bool isDirection(int d) { return d >= DIRECTION.LEFT_UP && d <= DIRECTION.LEFT_DOWN; }

GridPos offset(GridPos p, int d, int along, int across) {
  return alongX(d) ? GridPos{p.x + along, p.y + across} : GridPos{p.x + across, p.y + along};
}

// The half of a diamond on the facing's side, including the line through p across the facing. With
// n = 2 facing up, a = -2 gives 1 cell, a = -1 gives 3 and a = 0 gives 4 (p itself is left out), 8
// in all. An unknown direction gives no cells.
CellList towardHalfDiamond(GridPos p, int d, int n) {
  CellList out;
  if (!isDirection(d)) return out;
  const int lo = isUp(d) ? -n : 0;
  const int hi = isUp(d) ? 0 : n;
  for (int a = lo; a <= hi; ++a) {
    const int w = n - std::abs(a);
    for (int b = -w; b <= w; ++b) {
      if (a == 0 && b == 0) continue;
      out.push_back(offset(p, d, a, b));
    }
  }
  return out;
}

// Cells whose |dx| + |dy| is 1 to n, column by column: 4 cells for n = 1, 12 for n = 2, 40 for n =
// 4.
CellList fullDiamond(GridPos p, int n) {
  CellList out;
  for (int dx = -n; dx <= n; ++dx) {
    const int w = n - std::abs(dx);
    for (int dy = -w; dy <= w; ++dy)
      if (dx != 0 || dy != 0) out.push_back({p.x + dx, p.y + dy});
  }
  return out;
}

// The block of side 2k + 1 without its centre: 8 cells for k = 1, 24 for k = 2.
CellList square(GridPos p, int k) {
  CellList out;
  for (int dx = -k; dx <= k; ++dx)
    for (int dy = -k; dy <= k; ++dy)
      if (dx != 0 || dy != 0) out.push_back({p.x + dx, p.y + dy});
  return out;
}

// Up facings list the farthest cell first (-n to -1), the others the nearest first (1 to n).
// Unlike the half diamond, an unknown direction falls back to p itself.
CellList row(GridPos p, int d, int n) {
  if (!isDirection(d)) return {p};
  CellList out;
  if (isUp(d))
    for (int a = -n; a <= -1; ++a) out.push_back(offset(p, d, a, 0));
  else
    for (int a = 1; a <= n; ++a) out.push_back(offset(p, d, a, 0));
  return out;
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Up to `count` picks, each an index drawn from 1 to the number of candidates left.
CellList randomPick(CellList candidates, int count) {
  CellList out;
  for (int i = 0; i < count && !candidates.empty(); ++i) {
    const auto k = static_cast<std::size_t>(standardRandom(1, static_cast<long long>(candidates.size())) - 1);
    out.push_back(candidates[k]);
    // Erasing the pick keeps a cell from being drawn twice and shrinks the range of the next draw.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return out;
}

// Filters before drawing, so blocked cells never use up a pick. A count of 99 both loosens the
// filter and exceeds the largest shape (40 cells), so it returns whatever passes, in drawn order.
// The name is captured by value because the selector outlives this call.
MapSelector randomSelector(std::string name) {
  return [name](GridPos p, int d, int count) {
    return randomPick(filterMapCells(mapSelectorCandidates(name, p, d), count), count);
  };
}

// Here count only chooses how strict the filter is; it does not limit the number of cells, and
// nothing is drawn.
MapSelector rowSelector(std::string name) {
  return [name](GridPos p, int d, int count) { return filterMapCells(mapSelectorCandidates(name, p, d), count); };
}

const json* releaseScopeRow(const json& id) {
  static TargetTypeConf table;  // loaded when first required and kept
  // While the table is not loaded, a later call tries the load again, so one failure does not
  // settle the answer for the whole run.
  if (!table.isLoaded() && !table.load()) return nullptr;
  if (!table.dictionary()) return nullptr;
  const ConfId key(id);
  return table.has(key) ? table.get(key) : nullptr;
}

}  // namespace

CellList mapSelectorCandidates(const std::string& name, GridPos p, int d) {
  // Matches the prefix plus exactly one digit from 1 to 4 and returns that digit; 0 means no match
  // and lets the next test run. "sideRandom_3" gives 3 for its own prefix and 0 for the others,
  // while "sideRandom_5" matches nothing and ends as an empty list.
  auto numbered = [&](const char* prefix) -> int {
    const std::string pre(prefix);
    if (name.size() != pre.size() + 1 || name.compare(0, pre.size(), pre) != 0) return 0;
    const char c = name.back();
    return c >= '1' && c <= '4' ? c - '0' : 0;
  };
  if (int n = numbered("towardRandom_")) return towardHalfDiamond(p, d, n);
  if (int n = numbered("sideRandom_")) return fullDiamond(p, n);
  if (int n = numbered("towardRow_")) return row(p, d, n);
  if (name == "side3x3") return square(p, 1);
  if (name == "side5x5") return square(p, 2);
  if (name == "targetCenter") return {p};
  return {};
}

CellList filterMapCells(const CellList& cells, int count) {
  CellList out;
  if (!MAPRANDOM) return out;
  const GridPos squad = toGrid(ROLEPOSITION);
  for (const GridPos& c : cells) {
    const MapCell* cell = MAPRANDOM->find(c);
    if (!cell) continue;
    // These two conditions hold for any count, 99 included.
    if (cell->background.value == TILE_UNUSED || cell->islock) continue;
    // With 99, occupied cells stay in, so a selector can reach units, loot and the squad's own
    // cell; other counts leave only free floor.
    if (count != 99) {
      const int fg = cell->foreground.value;
      const int ev = cell->event.value;
      if (inRange(fg, TILE_WALL_START, TILE_WALL_END) || inRange(fg, TILE_FURNITURE_START, TILE_FURNITURE_END))
        continue;
      if (inRange(ev, TILE_LOOT_START, TILE_LOOT_END) || inRange(ev, TILE_MONSTER, TILE_PUPPET_BOMB) ||
          inRange(ev, TILE_EVENT_START, TILE_EVENT_END))
        continue;
      if (c == squad || cell->hasPoint()) continue;
    }
    out.push_back(c);
  }
  return out;
}

const std::map<std::string, MapSelector>& TargetType() {
  // Built on the first call and constant afterwards, so the pointers getTargetSelector hands out
  // stay valid.
  static const std::map<std::string, MapSelector> table = [] {
    std::map<std::string, MapSelector> t;
    for (const char* n : {"towardRandom_1", "towardRandom_2", "towardRandom_3", "towardRandom_4", "sideRandom_1",
                          "sideRandom_2", "sideRandom_3", "sideRandom_4", "side3x3", "side5x5"})
      t[n] = randomSelector(n);
    for (const char* n : {"towardRow_1", "towardRow_2", "towardRow_3", "towardRow_4"}) t[n] = rowSelector(n);
    // Skips the filter and ignores count: p comes back even when it is off the map or no grid
    // exists.
    t["targetCenter"] = [](GridPos p, int, int) { return CellList{p}; };
    return t;
  }();
  return table;
}

std::string getTargetTypeName(const json& releaseScopeId) {
  const json* row = releaseScopeRow(releaseScopeId);
  return row ? jf::textAt(*row, "name") : std::string();
}

const MapSelector* getTargetSelector(const json& releaseScopeId) {
  const auto& t = TargetType();
  auto it = t.find(getTargetTypeName(releaseScopeId));
  return it == t.end() ? nullptr : &it->second;
}

// ---- Four-slot selectors ----

bool hasInvisibleBuff(const Fighter& f) { return f.holds(BuffCode::Invisible); }

namespace {

bool alive(const FighterPtr& f) { return f && f->hp > 0; }

bool contains(const FighterList& list, const FighterPtr& f) {
  return std::find(list.begin(), list.end(), f) != list.end();
}

// Returns a pointer into the map, valid only while that slot's entry exists; nullptr means the
// slot has no entry.
const FighterPtr* slotAt(const SlotList& slots, int slot) {
  auto it = slots.find(slot);
  return it == slots.end() ? nullptr : &it->second;
}

// Alive fighters of the slots, each once, visible only when asked, added to `out` (which holds
// nothing of its own when called).
void gatherInto(const SlotList& slots, std::initializer_list<int> order, bool visibleOnly, FighterList& out) {
  for (int s : order) {
    const FighterPtr* f = slotAt(slots, s);
    // The duplicate check matters because Team::addFighter enters a wide fighter under several
    // slots. One standing in slots 1 and 2 is listed once, at the first of them in the given
    // order.
    if (!f || !alive(*f) || (visibleOnly && hasInvisibleBuff(**f)) || contains(out, *f)) continue;
    out.push_back(*f);
  }
}

FighterList gather(const SlotList& slots, std::initializer_list<int> order, bool visibleOnly) {
  FighterList out;
  out.reserve(order.size());
  gatherInto(slots, order, visibleOnly, out);
  return out;
}

// Every alive, visible fighter of the two slots, entered once per slot it stands in.
struct Pool {
  FighterList entries;
  std::vector<double> weights;
  double total = 0;
};

// Does not merge duplicates, unlike gather: a fighter of weight 2 standing in both slots enters
// twice and counts 4 against a neighbour's usual share.
Pool weightedPool(const SlotList& slots, int a, int b) {
  Pool pool;
  for (int s : {a, b}) {
    const FighterPtr* f = slotAt(slots, s);
    if (!f || !isTargetable(**f)) continue;
    pool.entries.push_back(*f);
    pool.weights.push_back((*f)->randomTargetWeight);
    pool.total += (*f)->randomTargetWeight;
  }
  return pool;
}

FighterList drawFrom(const Pool& pool) {
  const std::optional<int> k = random_array(pool.weights);
  // random_array answers with an index from 1, or with no value, which becomes an empty list.
  if (!k) return {};
  return {pool.entries[static_cast<std::size_t>(*k - 1)]};
}

FighterList randomRow(const SlotList& slots, int a, int b, int c, int d) {
  // A fighter stands in the pool once per point of its weight, so a dice of the total weight
  // picks an entry (a pool of one entry, a total of 1, takes no draw).
  const Pool first = weightedPool(slots, a, b);
  // The second pair is considered only when the first has no entry at all; a draw that yields
  // nothing does not fall through to it.
  if (!first.entries.empty()) return drawFrom(first);
  const Pool second = weightedPool(slots, c, d);
  if (second.entries.empty()) return {};
  return drawFrom(second);
}

bool validPosition(int p) { return p >= 1 && p <= 4; }
bool leftColumn(int p) { return p == 1 || p == 3; }

const FighterPtr* firstOf(const SlotList& slots, std::initializer_list<int> order) {
  for (int s : order) {
    const FighterPtr* f = slotAt(slots, s);
    if (f && isTargetable(**f)) return f;
  }
  return nullptr;
}

// Tries the attacker's own column first within each row, front row before back. For an attacker in
// 4 with slot 2 dead and slot 1 invisible, the order 2, 1, 4, 3 reaches slot 4.
const FighterPtr* frontSingleOf(int attackerPosition, const SlotList& slots) {
  if (!validPosition(attackerPosition)) return nullptr;
  return leftColumn(attackerPosition) ? firstOf(slots, {1, 2, 3, 4}) : firstOf(slots, {2, 1, 4, 3});
}

}  // namespace

bool isTargetable(const Fighter& f) { return f.hp > 0 && !hasInvisibleBuff(f); }

FighterList randomAllFightersByCount(const SlotList& activeSide, const SlotList& passiveSide, int count,
                                     std::optional<int> excluded) {
  FighterList out;
  auto take = [&](const SlotList& side, bool skip) {
    for (int s = 1; s <= 4; ++s) {
      // Excludes a slot number, not a fighter: a wide fighter skipped at slot 1 still enters
      // through slot 2.
      if (skip && excluded == s) continue;
      const FighterPtr* f = slotAt(side, s);
      if (!f || !isTargetable(**f) || contains(out, *f)) continue;
      out.push_back(*f);
    }
  };
  // The acting side goes first, so the cut below drops the passive side's fighters first. With 3
  // and 2 candidates and a count of 4, one passive fighter is lost.
  take(activeSide, true);
  take(passiveSide, false);
  // Must come before the casts: a negative count turned into size_t would be huge and keep
  // everyone.
  if (count < 0) count = 0;
  if (out.size() > static_cast<std::size_t>(count)) out.resize(static_cast<std::size_t>(count));
  return out;
}

FighterList randomAllFightersByCount(int count, std::optional<int> excluded) {
  static const SlotList kNone;
  if (!BATTLE) return {};
  const SlotList& active = BATTLE->curActiveSide ? BATTLE->curActiveSide->targetsPool : kNone;
  // An absent side is replaced by an empty list, so the other side is still gathered.
  const SlotList& passive = BATTLE->curPassiveSide ? BATTLE->curPassiveSide->targetsPool : kNone;
  return randomAllFightersByCount(active, passive, count, excluded);
}

FighterList randomFightersByCount(const SlotList& slots, int count) {
  // Each fighter is listed once here, so a wide one has the same chance as any other, and
  // randomTargetWeight plays no part.
  FighterList candidates = gather(slots, {1, 2, 3, 4}, true);
  FighterList out;
  for (int i = 0; i < count && !candidates.empty(); ++i) {
    // A dice of 1 takes no draw: the last single candidate is taken as it is.
    const auto k = static_cast<std::size_t>(random_dice(static_cast<double>(candidates.size())) - 1);
    out.push_back(candidates[k]);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return out;
}

FighterList randomFront(const SlotList& slots) { return randomRow(slots, 1, 2, 3, 4); }
FighterList randomBack(const SlotList& slots) { return randomRow(slots, 3, 4, 1, 2); }

void frontAllInto(const SlotList& slots, FighterList& out) {
  // Needed before gathering: gatherInto appends and skips fighters already listed, so leftovers
  // would stop the fallback to slots 3 and 4.
  out.clear();
  gatherInto(slots, {1, 2}, false, out);
  if (out.empty()) gatherInto(slots, {3, 4}, false, out);
}

FighterList frontAll(const SlotList& slots) {
  FighterList out;
  out.reserve(2);
  frontAllInto(slots, out);
  return out;
}

FighterList backAll(const SlotList& slots) {
  FighterList out = gather(slots, {3, 4}, false);
  // One living fighter in the back, even an invisible one, is enough to keep the front row out.
  return out.empty() ? gather(slots, {1, 2}, false) : out;
}

// The list is emptied even when the answer is false, so no target of an earlier strike remains in
// it.
bool frontSingleInto(int attackerPosition, const SlotList& slots, FighterList& out) {
  out.clear();
  const FighterPtr* f = frontSingleOf(attackerPosition, slots);
  if (f) out.push_back(*f);
  return f != nullptr;
}

std::optional<FighterList> frontSingle(int attackerPosition, const SlotList& slots) {
  if (const FighterPtr* f = frontSingleOf(attackerPosition, slots)) return FighterList{*f};
  return std::nullopt;
}

std::optional<FighterList> backSingle(int attackerPosition, const SlotList& slots) {
  if (!validPosition(attackerPosition)) return std::nullopt;
  const FighterPtr* f = leftColumn(attackerPosition) ? firstOf(slots, {3, 4, 1, 2}) : firstOf(slots, {4, 3, 2, 1});
  if (f) return FighterList{*f};
  return std::nullopt;
}

// Stays on the attacker's column while anyone in it lives. From position 3 that is slots 1 and 3;
// slots 2 and 4 are used only when both of those yield nobody.
bool columnInto(int attackerPosition, const SlotList& slots, FighterList& out) {
  out.clear();
  if (!validPosition(attackerPosition)) return false;
  const bool left = leftColumn(attackerPosition);
  if (left) gatherInto(slots, {1, 3}, false, out);
  else gatherInto(slots, {2, 4}, false, out);
  if (out.empty()) {
    if (left) gatherInto(slots, {2, 4}, false, out);
    else gatherInto(slots, {1, 3}, false, out);
  }
  return !out.empty();
}

std::optional<FighterList> column(int attackerPosition, const SlotList& slots) {
  FighterList out;
  out.reserve(2);
  if (!columnInto(attackerPosition, slots, out)) return std::nullopt;
  return out;
}

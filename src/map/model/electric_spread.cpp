/*
 * Works out the electric spread as a list of marks and events, without changing the grid. Each
 * frame on the stack remembers a cell, its count and the next direction to try, so the walk
 * resumes where it left off when a deeper branch ends. A cell is marked before it is pushed, which
 * keeps loops from running forever.
 */
#include "map/model/electric_spread.h"

#include <array>

#include "core/global_vars.h"
#include "map/model/map_skill_rules.h"

namespace {

constexpr std::array<std::array<int, 2>, 4> kOrder{{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};
constexpr std::size_t kCells = static_cast<std::size_t>(TILE_MAP_WIDTH * TILE_MAP_HEIGHT);

// Unique only within bounds, so inBounds is tested before every use.
std::size_t indexOf(TilePos p) { return static_cast<std::size_t>(p.x * TILE_MAP_HEIGHT + p.y); }

struct Frame {
  TilePos cell;
  int count;
  int next;
};

}  // namespace

ElectricSpreadResult electricSpread(const ElectricSpreadEnv& env, TilePos start, int count) {
  ElectricSpreadResult out;
  if (!env.grid || !MapGrid::inBounds(start)) return out;
  std::vector<bool> marked(kCells, false);
  marked[indexOf(start)] = true;
  out.marked.push_back(start);
  // Whether a floor code conducts, looked up in the table once per code.
  std::vector<signed char> conductsFloor(static_cast<std::size_t>(TILE_FLOOR_END + 1), -1);
  auto electricFloorAt = [&](const MapCell& c) {
    // The floor code serves as an index, so the isFloorCode test has to come first.
    signed char& known = conductsFloor[static_cast<std::size_t>(c.background.value)];
    if (known < 0) known = floorReactsTo(env.floorTable, c, SKILL_ELECTRIC) ? 1 : 0;
    return known == 1;
  };
  std::vector<Frame> stack;
  stack.reserve(64);
  stack.push_back({start, count, 0});
  out.depth = 1;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= 4) {
      stack.pop_back();
      continue;
    }
    const auto [dx, dy] = kOrder[static_cast<std::size_t>(f.next++)];
    const TilePos nb{f.cell.x + dx, f.cell.y + dy};
    if (!MapGrid::inBounds(nb) || marked[indexOf(nb)]) continue;
    const MapCell& c = env.grid->atTile(nb);
    if (!isFloorCode(c.background.value)) continue;
    const MapPointPtr p = enabledPointOf(c);
    // With a conductLimit of 3, a boss still conducts at count 3 but not at 4.
    const bool conducts = p && (p->partType == MAP_POINT_TYPE_MONSTER ||
                                (p->partType == MAP_POINT_TYPE_BOSS && f.count <= env.conductLimit));
    const bool electricFloor = electricFloorAt(c);
    // Left unmarked, a boss refused here can still be hit later from a cell with a lower count.
    if (!electricFloor && !conducts) continue;  // passed over, unmarked
    marked[indexOf(nb)] = true;
    out.marked.push_back(nb);
    int childCount = f.count;
    if (conducts) {
      out.events.push_back({ElectricSpreadEvent::Kind::unitHit, nb, f.count});
      // Raises this cell's own count as well, so its later neighbours see it: starting from 0, two
      // monsters hit from the same cell get events with counts 0 and 1.
      childCount = ++f.count;
    } else if (p && eventTileReactsTo(env.eventTable, *p, SKILL_ELECTRIC)) {
      out.events.push_back({ElectricSpreadEvent::Kind::eventTile, nb, f.count});
    }
    stack.push_back({nb, childCount, 0});  // f is not used past this point
    if (stack.size() > out.depth) out.depth = stack.size();
  }
  return out;
}

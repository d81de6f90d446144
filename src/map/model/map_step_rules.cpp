/*
 * Settles where movers may go on the map and what their steps set off. moveCandidates turns a
 * request into ordered offsets, chooseMoveTarget takes the first one its callback accepts, and
 * gridIsCanGo holds the rules of passage. For a cell stepped on, getTriggerEvents tells which
 * point reacts, and the ice functions tell whether and how far a slide goes. TilePos counts from 0
 * but GridPos and the x and y of points from 1, so mixing them shifts a cell.
 */
#include "map/model/map_step_rules.h"

#include <algorithm>
#include <cstdlib>

#include "core/global_vars.h"

namespace {

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool adjacent(TilePos a, TilePos b) { return stepDistance(a, b) == 1; }

/// A monster close enough to the squad that it may not jump: next to it, or two cells off in a
/// straight line.
bool jumpRefused(TilePos mover, TilePos squad) {
  const int dx = std::abs(mover.x - squad.x), dy = std::abs(mover.y - squad.y);
  return dx + dy == 1 || (dx == 2 && dy == 0) || (dx == 0 && dy == 2);
}

}  // namespace

// Directions 1 to 4 are -x, -y, +x and +y. Any other number gives (0,0), which moveCandidates and
// iceSlidePath treat as no move.
std::pair<int, int> directionOffset(int direction) {
  switch (direction) {
    case 1: return {-1, 0};
    case 2: return {0, -1};
    case 3: return {1, 0};
    case 4: return {0, 1};
    default: return {0, 0};
  }
}

std::optional<int> directionOf(int dx, int dy) {
  // Only exact unit steps match, so (2,0), (1,1) and (0,0) all give none.
  for (int d = 1; d <= 4; ++d)
    if (directionOffset(d) == std::pair{dx, dy}) return d;
  return std::nullopt;
}

int stepDistance(TilePos a, TilePos b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

bool gridIsCanGo(const StepRulesEnv& env, GridPos g, const std::string& side, int moveType) {
  if (!env.grid || !MapGrid::inBounds(g)) return false;
  const MapCell& cell = env.grid->at(g);
  const int bg = cell.background.value, fg = cell.foreground.value, ev = cell.event.value;
  if (bg == TILE_UNUSED) return false;
  if (cell.islock) return false;
  if (inRange(fg, TILE_WALL_START, TILE_WALL_END)) return false;
  if (env.floorTable) {
    const auto it = env.floorTable->find(std::to_string(bg));
    // When a table is given, a floor code without a row blocks the cell. A row blocks only if
    // isWalk is exactly false, so one without that field is walkable.
    if (it == env.floorTable->end()) return false;
    if (it->is_object() && it->contains("isWalk") && (*it)["isWalk"] == nlohmann::json(false)) return false;
  }
  if (inRange(fg, TILE_FURNITURE_START, TILE_FURNITURE_END)) return false;
  if (side == "right") {
    if (inRange(ev, TILE_LOOT_START, TILE_LOOT_END) || inRange(ev, TILE_SPECIAL_START, TILE_SPECIAL_END) ||
        inRange(ev, TILE_EVENT_START, TILE_EVENT_END))
      return false;
    if (toTile(g) == env.squad) return false;
    return !cell.hasPoint();
  }
  if (moveType == MOVE_TYPE_JUMP) {
    if (inRange(ev, TILE_EVENT_START, TILE_EVENT_END)) {
      // An event tile without a point (left after its point went) allows nothing.
      if (!cell.point) return false;
      const auto variety = cell.point->pointVariety;
      return variety == MAP_POINT_VARIETY_STEP_ON ||
             (variety == MAP_POINT_VARIETY_TRIGGER_BY_ROUND && cell.point->partType == MAP_POINT_TYPE_MOVEROAD);
    }
    return !inRange(ev, TILE_MONSTER, TILE_PUPPET_BOMB);
  }
  // An ordinary move is not held back by the event value, so a monster tile that stops a jump
  // passes here.
  return true;
}

std::pair<std::vector<MapPointPtr>, std::vector<MapPointPtr>> getPointByStepIndex(const MapGrid& grid, TilePos t) {
  std::pair<std::vector<MapPointPtr>, std::vector<MapPointPtr>> out;
  // There is no bounds test here, so t must be checked first, as getTriggerEvents does. A point
  // whose isEnable is unset lands in neither list.
  const MapPointPtr& p = grid.atTile(t).point;
  if (p && p->isEnable) (*p->isEnable ? out.first : out.second).push_back(p);
  return out;
}

std::vector<MapPointPtr> getTriggerEvents(const MapGrid& grid, TilePos t, int mode, GridPos lastStepTarget) {
  if (!MapGrid::inBounds(t)) return {};
  auto enabled = getPointByStepIndex(grid, t).first;
  if (enabled.empty()) return {};
  const MapPointPtr& p = enabled.front();
  const auto variety = p->pointVariety;
  const bool moveRoad = p->partType == MAP_POINT_TYPE_MOVEROAD;
  // In adjacent mode, click points and by-round points react only when the last step aimed at
  // them; merely passing beside one does nothing.
  const bool onTarget = p->x == lastStepTarget.x && p->y == lastStepTarget.y;
  bool yes = false;
  if (mode == TRIGGER_MODE_STEP_ON) {
    yes = variety == MAP_POINT_VARIETY_STEP_ON && !moveRoad;
  } else if (mode == TRIGGER_MODE_ADJACENT) {
    yes = variety == MAP_POINT_VARIETY_ADJACENT || (variety == MAP_POINT_VARIETY_ADJACENT_AND_CLICK && onTarget) ||
          (variety == MAP_POINT_VARIETY_TRIGGER_BY_ROUND && onTarget && !moveRoad);
  }
  if (!yes) return {};
  return {p};
}

std::optional<int> tapDirection(double rx, double ry, double w, double h) {
  const double cx = w / 2, cy = h / 2;
  if (rx == cx || ry == cy) return std::nullopt;
  // ry grows upward, in keeping with facingOf: in a 100 by 100 area a tap at (80,70) gives 2, the
  // offset (0,-1), which faces right and up.
  if (rx > cx) return ry > cy ? 2 : 3;
  return ry > cy ? 1 : 4;
}

std::vector<MoveCandidate> moveCandidates(const MoveRequest& req, TilePos squad, MapCell* fromCell,
                                          const RollFn& roll) {
  const bool monster = req.side == "right";
  std::vector<MoveCandidate> out;
  switch (req.moveType) {
    case MOVE_TYPE_DIRECTED: {
      if (monster && adjacent(req.from, squad)) return {MoveCandidate{0, 0, true}};
      const auto [dx, dy] = directionOffset(req.direction);
      if (dx == 0 && dy == 0) return {};
      return {MoveCandidate{dx, dy, false}};
    }
    case MOVE_TYPE_RANDOM: {
      static constexpr int kSteps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
      for (const auto& s : kSteps) out.push_back({s[0], s[1], false, roll ? roll(1, 100) : 1});
      int stay = roll ? roll(1, 180) : 1;
      // 200 beats the step rolls of 1 to 100, so stay sorts first and chooseMoveTarget stops at
      // it. With a stay roll of 60, only steps that rolled 60 or more are tried, since equal rolls
      // keep insertion order and stay is added last.
      if (adjacent(req.from, squad)) stay = 200;
      if (fromCell && fromCell->isBeUseSkill.value_or(false)) {
        stay = 200;
        // The mark holds the mover for one random move; clearing it lets the next one depend on
        // the rolls again.
        fromCell->isBeUseSkill.reset();
      }
      out.push_back({0, 0, true, stay});
      std::stable_sort(out.begin(), out.end(), [](const MoveCandidate& a, const MoveCandidate& b) { return a.roll > b.roll; });
      return out;
    }
    case MOVE_TYPE_JUMP: {
      if (monster && jumpRefused(req.from, squad)) return {MoveCandidate{0, 0, true}};
      for (const TilePos& t : req.to) {
        if (t == req.from) out.push_back({0, 0, true});
        else out.push_back({t.x - req.from.x, t.y - req.from.y, false});
      }
      return out;
    }
    default: return {};
  }
}

std::optional<GridPos> chooseMoveTarget(const std::vector<MoveCandidate>& candidates, TilePos from,
                                        const std::function<bool(GridPos)>& canGo) {
  for (const MoveCandidate& c : candidates) {
    if (c.stay) return std::nullopt;
    // Adding 1 turns a cell counted from 0 into a GridPos: from (4,2) with offset (0,1) the target
    // is (5,4).
    const GridPos target{from.x + c.dx + 1, from.y + c.dy + 1};
    if (canGo(target)) return target;
  }
  return std::nullopt;
}

std::vector<TilePos> arrivalNeighbours(TilePos c) {
  std::vector<TilePos> out;
  for (const TilePos n : {TilePos{c.x - 1, c.y}, TilePos{c.x + 1, c.y}, TilePos{c.x, c.y - 1}, TilePos{c.x, c.y + 1}})
    if (MapGrid::inBounds(n)) out.push_back(n);
  return out;
}

std::optional<int> iceSlideDirection(const MapGrid& grid, TilePos cell, std::optional<TilePos> previous, bool iceBoot) {
  if (iceBoot || !previous || !MapGrid::inBounds(cell)) return std::nullopt;
  if (grid.atTile(cell).background.value != TILE_FLOOR_ICE) return std::nullopt;
  // A previous cell that is not a direct neighbour gives no direction, and so no slide.
  return directionOf(cell.x - previous->x, cell.y - previous->y);
}

std::vector<TilePos> iceSlidePath(const MapGrid& grid, TilePos start, int direction, bool iceBoot,
                                  const std::function<bool(GridPos)>& canGo, const std::function<bool(TilePos)>& stops) {
  std::vector<TilePos> path;
  if (iceBoot) return path;
  const auto [dx, dy] = directionOffset(direction);
  if (dx == 0 && dy == 0) return path;
  TilePos at = start;
  // Bounded by the map: a slide cannot cross more cells than a row holds.
  for (int guard = 0; guard < MapGrid::kWidth + MapGrid::kHeight; ++guard) {
    // The ice test is on the cell being left, so a slide can end one cell past the ice: with ice
    // at x 3 and 4, a start at 3 going +x yields 4 and 5. The start itself is not in the path.
    if (!MapGrid::inBounds(at) || grid.atTile(at).background.value != TILE_FLOOR_ICE) break;
    const TilePos next{at.x + dx, at.y + dy};
    // next may lie off the map here, so canGo has to refuse such cells itself, as gridIsCanGo
    // does.
    if (!canGo(toGrid(next))) break;
    path.push_back(next);
    at = next;
    if (stops && stops(at)) break;
  }
  return path;
}

std::optional<Facing> facingOf(int dx, int dy) {
  // Map axes run diagonally on the screen: (-1,0) gives sx -1 and sy 1, left and up. An offset
  // such as (1,1) cancels one of the two and has no facing.
  const int sx = dx - dy;     // screen x sign
  const int sy = -(dx + dy);  // screen y sign (up positive)
  if (sx == 0 || sy == 0) return std::nullopt;
  if (sy > 0 && sx > 0) return Facing{-1, "f_zou", "f_daiji", DIRECTION.RIGHT_UP, true};
  if (sy > 0) return Facing{1, "f_zou", "f_daiji", DIRECTION.LEFT_UP, true};
  if (sx < 0) return Facing{1, "z_zou", "z_daiji", DIRECTION.LEFT_DOWN, false};
  return Facing{-1, "z_zou", "z_daiji", DIRECTION.RIGHT_DOWN, false};
}

// These poses must agree with facingOf: direction 1 is the offset (-1,0), and both give 1 with
// f_daiji. Direction 4 and unknown numbers share the default.
std::pair<int, std::string> idlePoseOf(int direction) {
  switch (direction) {
    case 1: return {1, "f_daiji"};
    case 2: return {-1, "f_daiji"};
    case 3: return {-1, "z_daiji"};
    default: return {1, "z_daiji"};
  }
}

std::optional<int> fightDirection(TilePos s, TilePos m) {
  // Any distance along a shared row or column counts. For two equal cells this first test wins and
  // gives LEFT_DOWN.
  if (s.x == m.x && s.y <= m.y) return DIRECTION.LEFT_DOWN;
  if (s.y == m.y && s.x <= m.x) return DIRECTION.RIGHT_DOWN;
  if (s.y == m.y && s.x >= m.x) return DIRECTION.LEFT_UP;
  if (s.x == m.x && s.y >= m.y) return DIRECTION.RIGHT_UP;
  return std::nullopt;
}

MapPointPtr leaveBossExit(MapGrid& grid, GridPos boss, const std::function<bool(GridPos)>& squadCanGo) {
  // Straight neighbours come before diagonal ones and the first usable cell gets the exit. If none
  // is usable, the grid stays as it was and the result is null.
  static constexpr int kAround[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (const auto& o : kAround) {
    const GridPos g{boss.x + o[0], boss.y + o[1]};
    MapCell* cell = grid.find(g);
    if (!cell || cell->hasPoint() || !squadCanGo(g)) continue;
    cell->event.value = TILE_EXIT;
    auto p = std::make_shared<MapPoint>();
    p->partIsExit = true;
    p->partType = MAP_POINT_TYPE_EXIT;
    p->pointVariety = MAP_POINT_VARIETY_ADJACENT_AND_CLICK;
    p->isEnable = true;
    p->EventTile = TILE_EXIT;
    p->x = g.x;
    p->y = g.y;
    cell->point = p;
    return p;
  }
  return nullptr;
}

std::vector<GridPos> revealAround(MapGrid& grid, GridPos c, int vision) {
  std::vector<GridPos> out;
  for (int dx = -vision; dx <= vision; ++dx) {
    // The span shrinks as dx moves away from 0, which makes a diamond: vision 2 covers columns of
    // 1, 3, 5, 3 and 1 cells, 13 in all.
    const int span = vision - std::abs(dx);
    for (int dy = -span; dy <= span; ++dy) {
      MapCell* cell = grid.find({c.x + dx, c.y + dy});
      // Cells already open are skipped, so the result lists just the newly revealed ones.
      if (!cell || !cell->islock) continue;
      cell->islock = false;
      out.push_back({c.x + dx, c.y + dy});
    }
  }
  return out;
}

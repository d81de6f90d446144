/*
 * Works out what a new round changes: badges, countdowns, boss labels and boss refreshes. The
 * phase from roundPhase, 1 to 10, is what the weather and badge functions expect, not the raw
 * round. Countdowns edit the squad and report an end only in the round it happens. The early
 * refresh moves existing monsters between the two lists, while the late one adds a separate copy
 * of the boss point to the grid.
 */
#include "map/model/map_rounds.h"

#include <algorithm>
#include <cstdlib>

#include "core/global_vars.h"

int roundPhase(int round) {
  // C++ keeps the sign of a remainder, so 10 is added and the modulo repeated: -3 gives 7, and 20
  // gives 0, read as 10.
  const int r = ((round % 10) + 10) % 10;
  return r == 0 ? 10 : r;
}

std::string weatherMarkFor(int phase) { return isNightPhase(phase) ? WEATHER_MOON : WEATHER_SUN; }
std::string weatherSlotFor(int phase) { return "img_weather" + std::to_string(phase); }

BadgeChange badgeAfterRound(int phase, Team& team, bool nightField, int stepsToSquad) {
  BadgeChange out;
  const bool night = isNightPhase(phase);
  const bool last = phase == 5 || phase == 10;
  if (nightField && stepsToSquad <= 4) {
    // The write stays on the team, so it still steers the usual rule below once the squad is out
    // of range.
    team.isDayFirst = !night;
    out.icon = last ? ICON_ATK_STRONG : ICON_ATK;
    out.nightField = true;
    return out;
  }
  // By night the flag is read reversed: in phase 8 a team with isDayFirst false strikes first.
  const bool strikesFirst = night ? !team.isDayFirst : team.isDayFirst;
  if (last) {
    out.icon = strikesFirst ? ICON_ATK_STRONG : ICON_DEF_STRONG;
    out.pulse = true;
  } else if (phase == 1 || phase == 6) {
    out.icon = strikesFirst ? ICON_ATK : ICON_DEF;
  }
  return out;
}

bool countDownStatus(int& remain) {
  // A count already at 0 reports nothing, so the end is told once, on the step from 1 to 0.
  if (remain <= 0) return false;
  --remain;
  return remain == 0;
}

SquadStatusChange countDownSquadStatus(Team& squad) {
  SquadStatusChange out;
  // Paralysis waits even in the round the freeze ends: with freeze 2 and paralysis 1, it ends in
  // the third round.
  if (squad.freezeRemainRound > 0) {
    out.freezeEnded = countDownStatus(squad.freezeRemainRound);
  } else {
    out.paralysisEnded = countDownStatus(squad.paralysisRemainRound);
  }
  return out;
}

bool countDownSwitch(Team& squad) {
  if (!squad.isSwitch) return false;
  // A missing count fails the number test and never runs out. Starting from 10, the tenth call
  // returns true; isSwitch is not cleared here, but later calls return false because the count is
  // 0.
  auto& r = squad.switch_info["reamin_rounds"];
  if (!r.is_number() || r.get<double>() <= 0) return false;
  const double left = r.get<double>() - 1;
  r = left;
  return left <= 0;
}

BossLabels bossLabelsFor(int round) {
  const std::string later = "步后出现";
  // The later turn is tested first, so the subtractions below stay positive.
  if (round >= SECOND_REFRESH_BOSS_TURN) return {"你爸爸已经出现", std::nullopt};
  if (round >= FIRST_REFRESH_BOSS_TURN) return {std::to_string(SECOND_REFRESH_BOSS_TURN - round) + later, "你爸爸"};
  return {std::to_string(FIRST_REFRESH_BOSS_TURN - round) + later, "小混混"};
}

std::optional<GridPos> secondRefreshCell(TilePos s, const std::function<bool(GridPos)>& canGo) {
  static constexpr int kDiagonals[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (const auto& d : kDiagonals) {
    const GridPos g = toGrid(TilePos{s.x + d[0], s.y + d[1]});
    if (MapGrid::inBounds(g) && canGo(g)) return g;
  }
  // The largest ring equals the longest distance within the map, so from a squad on the map every
  // other cell is reached. Starting at 1 leaves out the squad's own cell.
  for (int ring = 1; ring < std::max(MapGrid::kWidth, MapGrid::kHeight); ++ring) {
    std::vector<TilePos> cells;
    for (int dx = -ring; dx <= ring; ++dx)
      for (int dy = -ring; dy <= ring; ++dy)
        if (std::max(std::abs(dx), std::abs(dy)) == ring) cells.push_back({s.x + dx, s.y + dy});
    // In ring 1 the four straight neighbours, one step away, come before the diagonals at two; x
    // and y settle ties, so the order is fixed.
    std::stable_sort(cells.begin(), cells.end(), [&](const TilePos& a, const TilePos& b) {
      const int da = std::abs(a.x - s.x) + std::abs(a.y - s.y), db = std::abs(b.x - s.x) + std::abs(b.y - s.y);
      if (da != db) return da < db;
      return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    for (const TilePos& t : cells)
      if (MapGrid::inBounds(t) && canGo(toGrid(t))) return toGrid(t);
  }
  return std::nullopt;
}

MapPointPtr secondRefreshPoint(const MapPointPtr& boss, GridPos cell) {
  if (!boss) return nullptr;
  // A full copy, so edits to the monster do not reach the boss's record.
  auto p = std::make_shared<MapPoint>(*boss);
  p->partType = MAP_POINT_TYPE_MONSTER;
  p->isEnable = true;
  p->partMonsterTeam = SECOND_REFRESH_TEAM;
  p->isNeedEnhance = SECOND_REFRESH_ENHANCE;
  p->isTellServerBattleFinish.reset();
  p->x = cell.x;
  p->y = cell.y;
  return p;
}

std::optional<GridPos> firstRefreshCell(const MapGrid& grid, GridPos m) {
  static constexpr int kAway[4][2] = {{2, 0}, {-2, 0}, {0, -2}, {0, 2}};
  for (const auto& o : kAway) {
    const GridPos g{m.x + o[0], m.y + o[1]};
    const MapCell* cell = grid.find(g);
    if (cell && !cell->hasPoint()) return g;
  }
  return std::nullopt;
}

std::vector<FirstRefreshEntry> applyFirstRefresh(MapGrid& grid, std::vector<MapMonsterInfo>& disabled,
                                                 std::vector<MapMonsterInfo>& enabled, TilePos squad) {
  std::vector<FirstRefreshEntry> out;
  std::vector<MapMonsterInfo> stay;
  for (MapMonsterInfo& m : disabled) {
    // Entries without a point also stay in the disabled list.
    if (!m.point || m.point->isNeedEnhance.value_or(0) >= SECOND_REFRESH_ENHANCE) {
      stay.push_back(m);
      continue;
    }
    FirstRefreshEntry e{m, {m.point->x, m.point->y}, {m.point->x, m.point->y}, false};
    if (toTile(e.from) == squad && MapGrid::inBounds(e.from)) {
      MapCell& from = grid.at(e.from);
      const auto to = firstRefreshCell(grid, e.from);
      if (!to) {
        // A dropped monster goes into neither list; only the returned entry still reports it.
        from.point.reset();
        from.event.value = TILE_UNUSED;
        e.dropped = true;
        out.push_back(e);
        continue;
      }
      MapCell& dest = grid.at(*to);
      // The tile and point are copied before the old cell is cleared, and the record's x and y
      // follow, so that grid and record name the same cell.
      dest.event = from.event;
      dest.point = from.point;
      from.event = MapLayer{};
      from.point.reset();
      m.point->x = to->x;
      m.point->y = to->y;
      e.to = *to;
    }
    m.point->isEnable = true;
    enabled.push_back(m);
    out.push_back(e);
  }
  // Replaced only after the loop, which is still walking the old list.
  disabled = std::move(stay);
  return out;
}

MapPointPtr placeSecondRefresh(MapGrid& grid, const MapPointPtr& boss, TilePos squad,
                               const std::function<bool(GridPos)>& canGo) {
  if (!boss) return nullptr;
  const auto cell = secondRefreshCell(squad, canGo);
  if (!cell) return nullptr;
  auto p = secondRefreshPoint(boss, *cell);
  // Only the point is stored; the cell's event layer keeps its value.
  grid.at(*cell).point = p;
  return p;
}

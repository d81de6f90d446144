/*
 * Plays one round of the map's timed things, with runWorldTick calling the steps in a fixed order.
 * The steps walk their lists, lower the round counters and hand hits, moves and removals to the
 * hooks, which may change the grid while a step is still reading it. makeTrapFor and
 * pressurePlateTraps build the trap records that tickTraps counts down, moves, strikes with and
 * rearms. A moving trap's place on its path is kept on the map point of the cell it stands on, not
 * in the trap record.
 */
#include "map/model/world_tick_rules.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "core/global_vars.h"
#include "core/utils.h"

using nlohmann::json;

namespace {

constexpr std::array<std::array<int, 2>, 4> kFireOrder{{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};
constexpr std::array<std::array<int, 2>, 4> kBlastOrder{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};

bool isMovingTrapType(int t) {
  return t == MAP_POINT_TYPE_ROTATE_CUT || t == MAP_POINT_TYPE_ICEBALL_CIRCLEMOVE ||
         t == MAP_POINT_TYPE_ELECTRIC_CIRCLEMOVE || t == MAP_POINT_TYPE_FIRE_CIRCLEMOVE ||
         t == MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND || t == MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND;
}

bool isReceiver(const MapCell& c) {
  return c.hasPoint() && (c.point->partType == MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_RECIEVE ||
                          c.point->partType == MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_RECIEVE);
}

// A JSON number keeps its fraction, while text must hold a whole number: 2.5 gives 2.5, the text
// "12" gives 12, and the text "2.5" gives the fallback.
double pointNumber(const json& v, double fallback) {
  if (v.is_number()) return v.get<double>();
  if (const auto w = pointWhole(v)) return *w;
  return fallback;
}

}  // namespace

MapStep trapDirectionStep(std::optional<int> direction) {
  if (!direction) return {0, 0};
  if (*direction == DIRECTION.RIGHT_UP) return {0, -1};
  if (*direction == DIRECTION.RIGHT_DOWN) return {1, 0};
  if (*direction == DIRECTION.LEFT_DOWN) return {0, 1};
  if (*direction == DIRECTION.LEFT_UP) return {-1, 0};
  return {0, 0};
}

// Numbers are cut toward zero (3.9 gives 3). Text must be used up to its end by strtol: "12" gives
// 12, "12a" gives none.
std::optional<int> pointWhole(const json& v) {
  if (v.is_number()) return static_cast<int>(v.get<double>());
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // On empty text strtol stops at the terminator at once, which would pass the end test below as
    // 0.
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (end && *end == '\0') return static_cast<int>(n);
  }
  return std::nullopt;
}

std::optional<TrapRecord> makeTrapFor(const MapPointPtr& point) {
  if (!point || !point->partType) return std::nullopt;
  const int t = *point->partType;
  TrapRecord r;
  r.point = point;
  r.cell = {point->x, point->y};
  r.damage = pointNumber(point->itemValue, 0);
  switch (t) {
    case MAP_POINT_TYPE_FLAME_JET: r.skill_type = SKILL_FIRE; break;
    case MAP_POINT_TYPE_LASER_JET: r.skill_type = SKILL_LASER; break;
    case MAP_POINT_TYPE_ELECTRIC_JET: r.skill_type = SKILL_ELECTRIC; break;
    case MAP_POINT_TYPE_BLOWER_JET:
      r.skill_type = SKILL_BLOW;
      r.max_shift = r.damage;
      r.damage = 0;
      break;
    case MAP_POINT_TYPE_ROTATE_CUT: r.skill_type = SKILL_NORMAL_DMG; break;
    case MAP_POINT_TYPE_ICEBALL_CIRCLEMOVE: r.skill_type = SKILL_ICE; break;
    case MAP_POINT_TYPE_ELECTRIC_CIRCLEMOVE: r.skill_type = SKILL_ELECTRIC; break;
    case MAP_POINT_TYPE_FIRE_CIRCLEMOVE: r.skill_type = SKILL_FIRE; break;
    case MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND:
    case MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND: r.skill_type = SKILL_ELECTRIC; break;
    default: return std::nullopt;
  }
  const bool jet = t == MAP_POINT_TYPE_FLAME_JET || t == MAP_POINT_TYPE_LASER_JET ||
                   t == MAP_POINT_TYPE_ELECTRIC_JET || t == MAP_POINT_TYPE_BLOWER_JET;
  const bool sender = t == MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND || t == MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND;
  r.range = jet ? 4 : sender ? 5 : 1;
  // reamin_rounds starts at 0, so the first tick takes it to -1 and the trap acts at once.
  // trapRearms then restores max_rounds; both 1 for jets and 0 for the others fall to 0 or less on
  // the next tick, so these traps act every round.
  r.max_rounds = jet ? 1 : 0;
  r.reamin_rounds = 0;
  if (jet || sender) r.direction = pointWhole(point->activeItem);
  if (isMovingTrapType(t)) {
    r.path = point->path;
    point->curPathIndex = 1;
  }
  return r;
}

// Each trap has range 1 and no direction, so trapStrikeCells gives just its own cell. A plate at
// (1,1) arms three traps, on (1,2), (2,1) and (2,2).
std::vector<TrapRecord> pressurePlateTraps(const MapPoint& plate) {
  int type = 0;
  if (plate.partType == MAP_POINT_TYPE_STEPON_ICE_FLOOR) type = SKILL_ICE;
  else if (plate.partType == MAP_POINT_TYPE_STEPON_FIRE_FLOOR) type = SKILL_FIRE;
  else if (plate.partType == MAP_POINT_TYPE_STEPON_ELECTRIC_FLOOR) type = SKILL_ELECTRIC;
  else return {};
  std::vector<TrapRecord> out;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      const GridPos c{plate.x + dx, plate.y + dy};
      if (!MapGrid::inBounds(c)) continue;
      TrapRecord r;
      r.max_rounds = -1;
      r.range = 1;
      // Three ticks take this to 2, 1 and 0, and the strike comes on the third. sustained false
      // then drops the trap, so max_rounds -1 is never loaded.
      r.reamin_rounds = 3;
      r.sustained = false;
      r.skill_type = type;
      r.cell = c;
      r.damage = pointNumber(plate.itemValue, 0);
      out.push_back(r);
    }
  return out;
}

bool trapCountsDown(TrapRecord& trap) { return --trap.reamin_rounds <= 0; }

bool trapRearms(TrapRecord& trap) {
  // The comparison is true only when the optional holds false; an unset sustained goes on to
  // rearm. Testing !trap.sustained instead would drop the unset ones as well.
  if (trap.sustained == false) return false;
  trap.reamin_rounds = trap.max_rounds;
  return true;
}

// The index is read from the point on the trap's present cell, where applyTrapPathStep left it; a
// missing or out-of-range index restarts at 1. With a path of 4 steps, index 4 uses path[3] and
// gives nextIndex 1.
std::optional<TrapPathStep> nextTrapPathStep(const MapGrid& grid, const TrapRecord& trap) {
  if (trap.path.empty() || !MapGrid::inBounds(trap.cell)) return std::nullopt;
  const MapCell& c = grid.at(trap.cell);
  int index = c.point && c.point->curPathIndex ? *c.point->curPathIndex : 1;
  if (index < 1 || index > static_cast<int>(trap.path.size())) index = 1;
  const MapStep s = trap.path[static_cast<std::size_t>(index - 1)];
  TrapPathStep step;
  step.from = trap.cell;
  step.to = {trap.cell.x + s.x, trap.cell.y + s.y};
  step.nextIndex = index + 1 > static_cast<int>(trap.path.size()) ? 1 : index + 1;
  return step;
}

// trap.cell changes even when the step leaves the map; nextTrapPathStep then gives no further
// step, so the trap stays there without striking. The grid is const, but its points are held by
// pointer, so the index can still be written to them.
bool applyTrapPathStep(const MapGrid& grid, TrapRecord& trap, const TrapPathStep& step, TilePos squad) {
  trap.cell = step.to;
  if (!MapGrid::inBounds(step.to)) return false;
  const MapCell& c = grid.at(step.to);
  if (c.point) c.point->curPathIndex = step.nextIndex;
  const int t = trap.point && trap.point->partType ? *trap.point->partType : 0;
  if (t == MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND || t == MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND) {
    const MapStep d = trapDirectionStep(trap.direction);
    if (d.x == 0 && d.y == 0) return false;
    // Walking outward finds the nearest receiver. A sender of range 5 with a receiver 3 cells away
    // gets range 3, and later searches look no further than that.
    for (int k = 1; k <= trap.range; ++k) {
      const GridPos g{step.to.x + d.x * k, step.to.y + d.y * k};
      if (!MapGrid::inBounds(g)) break;
      if (isReceiver(grid.at(g))) {
        trap.range = k;
        return true;
      }
    }
    return false;
  }
  return toTile(step.to) == squad;
}

TrapStrikeSpec trapStrikeSpec(int skillType) {
  switch (skillType) {
    case SKILL_FIRE: return {"Flame", "sound/ui/fireSkill1.wav", true};
    case SKILL_ICE: return {"Frozen", "sound/ui/iceSkill1.wav", true};
    case SKILL_LASER: return {"Laser", "", false};
    case SKILL_ELECTRIC: return {"Lightning", "sound/ui/thunderSkill.wav", false};
    case SKILL_BLOW: return {"Blow", "", true};
    case SKILL_NORMAL_DMG: return {"", "", true};
    default: return {"", "", true};
  }
}

json trapStrikeSkill(const TrapRecord& trap, const MapGrid& grid, TilePos cell) {
  std::string name = trapStrikeSpec(trap.skill_type).name;
  if (trap.skill_type == SKILL_NORMAL_DMG) {
    // A blade out on its path stands on a path cell, whose record is a copy of the blade's
    // under the path type: that cell counts as the blade's too, or the blade would never hurt.
    const MapPointPtr p = MapGrid::inBounds(cell) && grid.atTile(cell).hasPoint() ? grid.atTile(cell).point : nullptr;
    const bool bladeTrap = trap.point && trap.point->partType == MAP_POINT_TYPE_ROTATE_CUT;
    const bool blade = p && (p->partType == MAP_POINT_TYPE_ROTATE_CUT ||
                             (bladeTrap && p->partType == MAP_POINT_TYPE_MOVEROAD && toTile(trap.cell) == cell));
    name = blade ? "Lightning" : "";
  }
  json s = {{"energyCost", 0}, {"max_power", 100}, {"power", 100},
            {"side", "trap"},  {"defaultValue", trap.damage}, {"name", name}};
  if (trap.skill_type == SKILL_BLOW) {
    s["direction"] = trap.direction ? json(*trap.direction) : json(nullptr);
    s["max_shift"] = trap.max_shift;
  }
  return s;
}

// A trap at (3,4) facing RIGHT_DOWN with range 4 gives (4,4) to (7,4), counted from 1 before
// toTile turns them into cells counted from 0.
std::vector<TilePos> trapStrikeCells(const TrapRecord& trap) {
  const MapStep d = trapDirectionStep(trap.direction);
  std::vector<TilePos> out;
  for (int k = 1; k <= trap.range; ++k) out.push_back(toTile(GridPos{trap.cell.x + d.x * k, trap.cell.y + d.y * k}));
  return out;
}

std::optional<ThrowingTrajectory> throwingTrajectory(GridPos thrower, GridPos target, int eventType, double lineWidth) {
  ThrowingTrajectory t;
  if (eventType == MAP_POINT_TYPE_NORMALMINE) {
    t.arrowImage = "ui/common/throwing_trajectory_arrow.png";
    t.lineImage = "ui/common/throwing_trajectory_line.png";
  } else if (eventType == MAP_POINT_TYPE_ICEMINE) {
    t.arrowImage = "ui/common/throwing_trajectory_arrow_ice.png";
    t.lineImage = "ui/common/throwing_trajectory_line_ice.png";
  } else if (eventType == MAP_POINT_TYPE_ELECTRICMINE) {
    t.arrowImage = "ui/common/throwing_trajectory_arrow_electric.png";
    t.lineImage = "ui/common/throwing_trajectory_line_electric.png";
  } else {
    return std::nullopt;
  }
  const tw::Vec2 a = tileToPosition(thrower.x - 1, thrower.y - 2);
  const tw::Vec2 b = tileToPosition(target.x - 1, target.y - 2);
  t.startX = a.x;
  t.startY = a.y + TILE_FLOOR_THICKNESS;
  t.endX = b.x;
  t.endY = b.y + TILE_FLOOR_THICKNESS;
  const double dx = t.endX - t.startX, dy = t.endY - t.startY;
  // With dx 30 and dy 40 the angle is about 53.13 degrees, so rotation is about -53.13; the length
  // is 50, and a line image 25 wide gets scaleX 2.
  t.rotation = -std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
  const double length = dy == 0 ? std::abs(dx) : std::hypot(dx, dy);
  t.scaleX = lineWidth > 0 ? length / lineWidth : 1;
  t.orderCell = toTile(target);
  return t;
}

void burnCells(const WorldTickEnv& env, std::vector<MapFireRecord>& fireArray, WorldTickHooks& hooks) {
  std::vector<MapFireRecord> current;
  // The list is emptied into current first, so a hook may add new fires to fireArray without
  // disturbing this loop. They wait for the next round beside the records pushed back below.
  current.swap(fireArray);
  auto resist = [&] { return env.fireResistPassive && env.fireResistPassive(); };
  for (MapFireRecord& r : current) {
    if (r.pos == env.squad && !resist()) hooks.useSkill(SKILL_BURN, r.skill_data, r.pos, SKILL_TARGET_UNIT, false);
    for (const auto& [dx, dy] : kFireOrder) {
      const TilePos nb{r.pos.x + dx, r.pos.y + dy};
      if (!env.grid || !MapGrid::inBounds(nb)) continue;
      // Only a floor that reacts to fire lets the flames in: on another floor, a monster, event
      // tile or squad standing there is left alone as well.
      if (!floorReactsTo(env.floorTable, env.grid->atTile(nb), SKILL_FIRE)) continue;
      hooks.useSkill(SKILL_BURN, r.skill_data, nb, SKILL_TARGET_FLOOR_TILE, false);
      const MapCell& c = env.grid->atTile(nb);
      if (c.hasPoint()) {
        if (isMonsterOrBoss(*c.point)) {
          hooks.markBeUseSkill(nb);
          hooks.useSkill(SKILL_BURN, r.skill_data, nb, SKILL_TARGET_UNIT, false);
        } else if (eventTileReactsTo(env.eventTable, *c.point, SKILL_FIRE)) {
          hooks.useSkill(SKILL_BURN, r.skill_data, nb, SKILL_TARGET_EVENT_TILE, false);
        }
      } else if (nb == env.squad && !resist()) {
        hooks.useSkill(SKILL_BURN, r.skill_data, nb, SKILL_TARGET_UNIT, false);
      }
    }
    // The record burns and spreads before it counts, so a burnCount of 1 still acts this round and
    // then ends.
    if (--r.burnCount > 0) {
      fireArray.push_back(r);
      continue;
    }
    std::optional<int> code;
    if (env.grid && MapGrid::inBounds(r.pos)) code = tileActiveEffect(env.floorTable, env.grid->atTile(r.pos).background.value);
    hooks.burnEnds(r.pos, code);
  }
}

json blastSkill(const std::string& element, double damage) {
  const char* name = element == "fire" ? "Flame" : element == "ice" ? "Frozen" : element == "electric" ? "Lightning" : "none";
  return {{"name", name}, {"defaultValue", damage}};
}

void bombBlast(const WorldTickEnv& env, GridPos bombCell, int range, const json& skill, const std::string& side,
               WorldTickHooks& hooks) {
  if (!env.grid) return;
  const bool flame = skill.value("name", std::string()) == "Flame";
  const bool squadProtected = env.fireResistCard && flame;
  const TilePos bomb = toTile(bombCell);
  // Above range 0 the directions start one cell out, so the bomb's own cell is handled here. With
  // range 0 the loop below visits it at d = 0, and a hit here too would strike the squad twice.
  if (range != 0 && bomb == env.squad && !squadProtected) hooks.useSkill(SKILL_BOMB, skill, bomb, SKILL_TARGET_UNIT, false);
  for (const auto& [dx, dy] : kBlastOrder) {
    // A range of 0 is the bomb's own cell, once (not once per direction).
    if (range == 0 && (dx != kBlastOrder[0][0] || dy != kBlastOrder[0][1])) break;
    for (int d = range == 0 ? 0 : 1; d <= range; ++d) {
      const TilePos c{bomb.x + dx * d, bomb.y + dy * d};
      if (!MapGrid::inBounds(c)) break;
      const MapCell& cell = env.grid->atTile(c);
      if (cell.islock || cell.foreground.value != 0) break;
      if (!isFloorCode(cell.background.value)) continue;
      if (flame && floorReactsTo(env.floorTable, cell, SKILL_FIRE))
        hooks.useSkill(SKILL_BOMB, skill, c, SKILL_TARGET_FLOOR_TILE, false);
      // Looked up again after the floor hook, because a point which that hook put on or took off
      // the cell decides what is hit next.
      const MapCell& now = env.grid->atTile(c);
      const bool squadHere = c == env.squad;
      // With side "right" the blast does not hit points: the cell counts as the squad's or as a
      // miss.
      if (now.hasPoint() && side != "right") {
        if (isMonsterOrBoss(*now.point)) {
          hooks.markBeUseSkill(c);
          hooks.useSkill(SKILL_BOMB, skill, c, SKILL_TARGET_UNIT, false);
          if (env.enhanceSummon) hooks.addSkillPowerByType(SKILL_BOMB, 3);
        } else if (eventTileReactsTo(env.eventTable, *now.point, SKILL_FIRE)) {
          hooks.useSkill(SKILL_BOMB, skill, c, SKILL_TARGET_EVENT_TILE, false);
        } else {
          hooks.useSkill(SKILL_BOMB, skill, c, SKILL_TARGET_MISS, false);
        }
        // The point on this cell has already had its hit, so the squad's extra one is played
        // without animation.
        if (squadHere && !squadProtected) hooks.useSkill(SKILL_BOMB, skill, c, SKILL_TARGET_UNIT, true);
      } else if (squadHere) {
        if (!squadProtected) hooks.useSkill(SKILL_BOMB, skill, c, SKILL_TARGET_UNIT, false);
      } else {
        hooks.useSkill(SKILL_BOMB, skill, c, SKILL_TARGET_MISS, false);
      }
    }
  }
}

void tickBombs(const WorldTickEnv& env, std::vector<MapMonsterInfo>& taunt_info, std::vector<MapMonsterInfo>& temp,
               WorldTickHooks& hooks) {
  // The loop runs on a copy, so hooks may change taunt_info meanwhile. The copied entries point to
  // the same teams, so a count lowered here is lowered for the carried entry too.
  const std::vector<MapMonsterInfo> walking = taunt_info;
  for (const MapMonsterInfo& b : walking) {
    if (!b.team || !b.point) continue;
    --b.team->countToDisapear;
    hooks.bombCount(b, b.team->countToDisapear);
    if (b.team->countToDisapear != 0) {
      temp.push_back(b);
      continue;
    }
    const GridPos cell{b.point->x, b.point->y};
    if (b.team->ExploreDamage != 0) {
      hooks.bombExplodes(b, b.team->element);
      const int range = b.point->bombScope ? *b.point->bombScope : env.bombField;
      bombBlast(env, cell, range, blastSkill(b.team->element, b.team->ExploreDamage), b.team->side, hooks);
    }
    // This comes after the blast, so the cell is not yet emptied while the hits are worked out. A
    // bomb whose ExploreDamage is 0 skips the blast and only gets this step.
    hooks.emptyCell(cell);
  }
  // Whatever a hook added to taunt_info during the loop is overwritten here, so new entries have
  // to go to temp. temp keeps its contents, because runWorldTick compares its size later.
  taunt_info = temp;
}

void tickTrapLabels(std::vector<TrapLabel>& labels, WorldTickHooks& hooks) {
  std::vector<TrapLabel> kept;
  for (TrapLabel& l : labels) {
    --l.count;
    // The hook sees the lowered count: a label starting at 3 shows 2, then 1, and is removed on
    // the third tick. A plate's trap that starts with 3 rounds strikes on its third tick as well.
    const bool gone = l.count <= 0;
    hooks.trapLabel(l, gone);
    if (!gone) kept.push_back(l);
  }
  labels.swap(kept);
}

void tickTraps(const WorldTickEnv& env, std::vector<TrapRecord>& traps, WorldTickHooks& hooks) {
  // Going from the back, an erase at i shifts only traps already visited. trap refers into the
  // vector, so hooks must not change the size of traps while it is in use.
  for (std::size_t i = traps.size(); i-- > 0;) {
    TrapRecord& trap = traps[i];
    if (!trapCountsDown(trap)) continue;
    bool strike = true;
    if (!trap.path.empty()) {
      strike = false;
      if (env.grid) {
        if (const auto step = nextTrapPathStep(*env.grid, trap)) {
          const bool fogged = MapGrid::inBounds(step->from) && env.grid->at(step->from).islock;
          // The hook gets the move before the model changes, while trap.cell still equals
          // step->from.
          hooks.trapMoves(trap, *step, fogged);
          strike = applyTrapPathStep(*env.grid, trap, *step, env.squad);
        }
      }
    }
    if (strike) {
      const TrapStrikeSpec spec = trapStrikeSpec(trap.skill_type);
      if (!spec.sound.empty()) hooks.trapSound(spec.sound);
      for (const TilePos c : trapStrikeCells(trap)) {
        const json skill = env.grid ? trapStrikeSkill(trap, *env.grid, c) : json::object();
        if (!hooks.damageOnPoint(trap.skill_type, c, skill) && spec.stopsAtRefusal) break;
      }
    }
    if (!trapRearms(trap)) traps.erase(traps.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void tickArrows(std::vector<ThrowingArrow>& arrows, WorldTickHooks& hooks) {
  std::vector<ThrowingArrow> kept;
  for (ThrowingArrow& a : arrows) {
    if (--a.countToDisapear <= 0) hooks.removeArrow(a);
    else kept.push_back(a);
  }
  arrows.swap(kept);
}

void clearDeadAndCheckDefeat(const WorldTickEnv& env, const std::vector<MapMonsterInfo>& monsters,
                             WorldTickHooks& hooks) {
  // The loop uses a copy so that monsterDies may take monsters out of the list it came from.
  const std::vector<MapMonsterInfo> copy = monsters;
  for (const MapMonsterInfo& m : copy) {
    // A kill whose report is under way is finished by its reply (death triggers, removal, loot).
    if (m.point && m.point->isTellServerBattleFinish.value_or(false)) continue;
    if (m.team && m.team->hp <= 0) hooks.monsterDies(m);
  }
  // While showFail is set the defeat is not reported; a later tick with it cleared and the hp
  // still at 0 or less reports it.
  if (env.squadHp <= 0 && !env.showFail) hooks.taskFailed();
}

void runWorldTick(const WorldTickEnv& env, const WorldTickLists& lists, WorldTickHooks& hooks) {
  std::vector<MapMonsterInfo> localTemp;
  std::vector<MapMonsterInfo>& temp = lists.temp_taunt_info ? *lists.temp_taunt_info : localTemp;
  // Cleared before burnCells, so that a firecracker lit by the flames and added to temp reaches
  // taunt_info through tickBombs, without counting down in this round.
  temp.clear();
  if (lists.fireArray) burnCells(env, *lists.fireArray, hooks);
  if (lists.taunt_info) tickBombs(env, *lists.taunt_info, temp, hooks);
  // Firecrackers lit after the bombs' step (by a trap's fire) land in the carried list too.
  const std::size_t carried = temp.size();
  if (lists.trapCountdownPoint) tickTrapLabels(*lists.trapCountdownPoint, hooks);
  if (lists.traps) tickTraps(env, *lists.traps, hooks);
  if (lists.autoDispearNodes) tickArrows(*lists.autoDispearNodes, hooks);
  if (lists.monster_info) clearDeadAndCheckDefeat(env, *lists.monster_info, hooks);
  else clearDeadAndCheckDefeat(env, {}, hooks);
  // tickBombs has already copied the first entries of temp, so only the later ones are added. With
  // 2 bombs carried and 1 firecracker lit by a trap, temp holds 3 entries and just the third is
  // appended.
  if (lists.taunt_info && temp.size() > carried)
    lists.taunt_info->insert(lists.taunt_info->end(), temp.begin() + static_cast<std::ptrdiff_t>(carried), temp.end());
}

/*
 * Plays the monsters' turn as a chain of decisions. Each record is aged first, then checked for
 * disablement and for a running fight, then fires its triggers; a monster steps when none fired
 * and the squad is near enough. The taunt helpers choose the puppet that pulls a monster and turn
 * its cell into a facing and a step direction.
 */
#include "map/model/monster_moves.h"

#include <cstdlib>

#include "core/global_vars.h"
#include "map/model/map_step_rules.h"
#include "map/model/stage.h"

std::optional<TauntFacing> tauntFacing(GridPos m, GridPos p) {
  // The order of these tests decides the facing, not the longer axis: from (5,5) a puppet at (7,4)
  // gives RIGHT_UP, while tauntDirection steps along x with 3.
  if (p.y < m.y) return TauntFacing{-1, "f_daiji", DIRECTION.RIGHT_UP};
  if (p.x < m.x) return TauntFacing{1, "f_daiji", DIRECTION.LEFT_UP};
  if (m.y < p.y) return TauntFacing{1, "z_daiji", DIRECTION.LEFT_DOWN};
  if (m.x < p.x) return TauntFacing{-1, "z_daiji", DIRECTION.RIGHT_DOWN};
  return std::nullopt;
}

int tauntDirection(GridPos m, GridPos p) {
  const int ax = std::abs(m.x - p.x), ay = std::abs(m.y - p.y);
  if (ax > ay) return m.x < p.x ? 3 : 1;
  return m.y < p.y ? 4 : 2;
}

const MapMonsterInfo* pullingTaunt(const std::vector<MapMonsterInfo>& taunts, GridPos m, int vision) {
  for (const MapMonsterInfo& t : taunts) {
    if (!t.team || !t.point || !t.team->isTaunt) continue;
    const int scope = t.team->tauntScope.value_or(vision);
    if (std::abs(t.point->x - m.x) + std::abs(t.point->y - m.y) <= scope) return &t;
  }
  return nullptr;
}

std::vector<std::pair<MapMonsterInfo, MonsterTurn>> monstersTurn(const std::vector<MapMonsterInfo>& monsters,
                                                                 const std::vector<MapMonsterInfo>& taunts,
                                                                 const MonsterTurnState& state,
                                                                 const MonsterTurnOps& ops,
                                                                 std::optional<GridPos> only) {
  std::vector<MapMonsterInfo> turn;
  if (only) {
    for (auto it = monsters.rbegin(); it != monsters.rend(); ++it)
      if (it->point && it->point->x == only->x && it->point->y == only->y) {
        turn.push_back(*it);
        break;
      }
  } else {
    turn.assign(monsters.rbegin(), monsters.rend());
  }
  const auto fire = [&](const MapMonsterInfo& m, int stage) { return ops.runTriggers && ops.runTriggers(m, stage); };
  std::vector<std::pair<MapMonsterInfo, MonsterTurn>> out;
  for (const MapMonsterInfo& m : turn) {
    if (!m.point || !m.team) continue;
    Team& team = *m.team;
    // The countdown runs before the checks below, so a frozen or disabled monster ages too. A
    // count of 1 on entry ends the monster in this turn.
    team.countToDisapear -= 1;
    if (team.countToDisapear <= 0) {
      if (ops.vanish) ops.vanish(m);
      out.emplace_back(m, MonsterTurn::vanished);
      continue;
    }
    if (!m.point->isEnable.value_or(false) || team.freezeRemainRound > 0 || team.paralysisRemainRound > 0) {
      out.emplace_back(m, MonsterTurn::idle);
      continue;
    }
    if (state.isInBattle && state.currentBattlePoint && state.currentBattlePoint == m.point) {
      out.emplace_back(m, MonsterTurn::inFight);
      continue;
    }
    const GridPos at{m.point->x, m.point->y};
    const MapMonsterInfo* taunt = pullingTaunt(taunts, at, state.monsterVision);
    // The delay triggers run for a monster out of reach as well. Their result is kept until the
    // before-action triggers have also run, so one firing does not suppress the other.
    const bool delayFired = fire(m, Stage.delay);
    const bool inReach = stepDistance(toTile(at), state.squad) <= SKILL_REACH;
    if (taunt) {
      const GridPos p{taunt->point->x, taunt->point->y};
      if (const auto f = tauntFacing(at, p); f && ops.face) ops.face(m, *f);
      // A distance of 1 or 0 ends the turn here, before the before-action triggers run.
      if (std::abs(at.x - p.x) + std::abs(at.y - p.y) <= 1) {
        out.emplace_back(m, MonsterTurn::tauntStay);
        continue;
      }
      const int dir = tauntDirection(at, p);
      const bool beforeFired = fire(m, Stage.beforeAction);
      if (delayFired || beforeFired) out.emplace_back(m, MonsterTurn::triggered);
      else if (!inReach) out.emplace_back(m, MonsterTurn::tooFar);
      else {
        if (ops.move) ops.move(m, MOVE_TYPE_DIRECTED, dir);
        out.emplace_back(m, MonsterTurn::tauntStep);
      }
      continue;
    }
    const bool beforeFired = fire(m, Stage.beforeAction);
    // The trigger test comes before the reach test, so a distant monster whose trigger fired is
    // reported as triggered, not tooFar.
    if (delayFired || beforeFired) out.emplace_back(m, MonsterTurn::triggered);
    else if (!inReach) out.emplace_back(m, MonsterTurn::tooFar);
    else {
      if (ops.move) ops.move(m, MOVE_TYPE_RANDOM, 0);
      out.emplace_back(m, MonsterTurn::randomStep);
    }
  }
  return out;
}

// The monsters' turn on the map as decisions over the registries and the run state: every
// monster counts its lifetime down, runs its delay and before-action triggers, and then walks
// toward a taunting puppet, walks at random or stays. The moves and the triggers themselves are
// the caller's (the map scene's CommonMove and the rules' triggers), handed in as operations.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/model/map_cell.h"
#include "map/model/map_world.h"

/// How a monster turned toward a puppet.
struct TauntFacing {
  int scaleX = 1;
  std::string idle;
  int direction = 0;
  bool operator==(const TauntFacing&) const = default;
};

/// The facing toward a puppet (cells in any one count): the puppet's y smaller: -1 "f_daiji"
/// RIGHT_UP; its x smaller: 1 "f_daiji" LEFT_UP; the monster's y smaller: 1 "z_daiji"
/// LEFT_DOWN; the monster's x smaller: -1 "z_daiji" RIGHT_DOWN. None on the same cell.
std::optional<TauntFacing> tauntFacing(GridPos monster, GridPos puppet);
/// The direction toward a puppet along the longer axis (y at equal distances).
int tauntDirection(GridPos monster, GridPos puppet);
/// The first record of `taunts` whose team taunts and whose cell lies within its tauntScope
/// (or `vision` without one) of the monster; null when none pulls it.
const MapMonsterInfo* pullingTaunt(const std::vector<MapMonsterInfo>& taunts, GridPos monster, int vision);

/// What one monster did in a turn.
enum class MonsterTurn {
  vanished,     ///< its lifetime ran out: removed
  idle,         ///< disabled, frozen or paralysed
  inFight,      ///< it is the monster being fought
  triggered,    ///< a delay or before-action trigger fired: it does not step
  tooFar,       ///< farther than the skills' reach from the squad
  tauntStay,    ///< pulled by a puppet it stands next to
  tauntStep,    ///< pulled by a puppet: a directed step toward it
  randomStep,   ///< a random step
};

/// The operations a turn uses. Every one may be empty (then it does nothing, a trigger fires
/// nothing).
struct MonsterTurnOps {
  /// Runs the monster's triggers of the stage; true when one fired.
  std::function<bool(const MapMonsterInfo&, int stage)> runTriggers;
  /// The monster's move: CommonMove with the move type, and the direction for a directed step.
  std::function<void(const MapMonsterInfo&, int moveType, int direction)> move;
  /// Turns the figure toward a puppet.
  std::function<void(const MapMonsterInfo&, const TauntFacing&)> face;
  /// Removes a monster whose lifetime ran out (its node and cell; it leaves the registry).
  std::function<void(const MapMonsterInfo&)> vanish;
};

/// What a turn reads of the run.
struct MonsterTurnState {
  /// The squad's cell, counted from 0.
  TilePos squad;
  bool isInBattle = false;
  /// The run's current battle point.
  MapPointPtr currentBattlePoint;
  int monsterVision = 3;
};

/// One turn: the monsters of `monsters` (all, or the last one standing on `only`, counted from
/// 1), from the last entry to the first. Returns each monster's outcome in the order taken.
/// The list may change under the operations (a vanish removes its entry); the turn works on a
/// copy taken at its start.
std::vector<std::pair<MapMonsterInfo, MonsterTurn>> monstersTurn(const std::vector<MapMonsterInfo>& monsters,
                                                                 const std::vector<MapMonsterInfo>& taunts,
                                                                 const MonsterTurnState& state,
                                                                 const MonsterTurnOps& ops,
                                                                 std::optional<GridPos> only = std::nullopt);

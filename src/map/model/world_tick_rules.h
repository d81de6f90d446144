// The world tick's rules: one round of everything on the map that lives by rounds, in its
// order (burning floors, pending bombs and their blasts, trap labels, traps, throwing arrows,
// dead monsters, the defeat). The decisions are made here from the grid and the lists; every
// hit, label, move and removal is handed to the hooks, which the map scene implements by
// playing it (and tests by recording it). A hook that changes the grid (a floor burnt, a
// firecracker lit) is seen by the decisions that follow it.
//
// Cells: the burning cells and skill cells count from 0 (TilePos); trap, bomb and label cells
// from 1 (GridPos), as the map points do.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_cell.h"
#include "map/model/map_point.h"
#include "map/model/map_skill_rules.h"
#include "map/model/map_world.h"
#include "map/model/team.h"

/// A trap fired by the tick (jets, blades, circling balls, electric senders, a plate's traps).
struct TrapRecord {
  int skill_type = 0;
  int range = 0;
  int reamin_rounds = 0;
  int max_rounds = 0;
  /// False: dropped after acting once; unset: repeats.
  std::optional<bool> sustained;
  /// The trap's point when it has one (jets, moving traps); a plate's traps have none.
  MapPointPtr point;
  /// The trap's current cell, counted from 1.
  GridPos cell;
  std::optional<int> direction;
  std::vector<MapStep> path;
  double damage = 0;
  double max_shift = 0;
};

/// The unit step of a trap's direction: RIGHT_UP (0,-1), RIGHT_DOWN (+1,0), LEFT_DOWN (0,+1),
/// LEFT_UP (-1,0), none (0,0).
MapStep trapDirectionStep(std::optional<int> direction);
/// A whole number from a point field (a number or a text of digits); none otherwise.
std::optional<int> pointWhole(const nlohmann::json& v);

/// The trap a point's event tile registers when drawn (types 22, 24, 26, 30, 36, 37, 39,
/// 41-43); none for any other point. A moving trap's point gets curPathIndex 1.
std::optional<TrapRecord> makeTrapFor(const MapPointPtr& point);
/// The 8 traps a pressure plate (33 ice, 34 fire, 35 electric) arms around its cell (counted
/// from 1), x offset outside and y inside, the plate's own cell left out and cells off the map
/// left out: strike once, 3 rounds on, with the plate's itemValue.
std::vector<TrapRecord> pressurePlateTraps(const MapPoint& plate);

/// A round of the trap: reamin_rounds goes down by 1; true when it acts now.
bool trapCountsDown(TrapRecord& trap);
/// After the trap acted: false when it leaves the list (sustained false); else it starts again
/// from max_rounds.
bool trapRearms(TrapRecord& trap);

/// One path step of a moving trap.
struct TrapPathStep {
  GridPos from;
  GridPos to;
  /// The index after the step (1-based, wrapped to 1 after the last step).
  int nextIndex = 1;
};
/// The next step from the index kept on the point record of the trap's cell (1 when none).
std::optional<TrapPathStep> nextTrapPathStep(const MapGrid& grid, const TrapRecord& trap);
/// Carries the step out on the model: the trap stands on `to`, whose point record gets the new
/// index. Then whether the trap strikes: a blade or ball when it now stands on the squad's cell
/// (counted from 0); a sender when a receiver (38, 40) lies along its direction within its
/// range, which then shrinks to that distance for good.
bool applyTrapPathStep(const MapGrid& grid, TrapRecord& trap, const TrapPathStep& step, TilePos squad);

/// The strike's skill name, sound ("" for none) and whether a refused cell ends the beam.
struct TrapStrikeSpec {
  std::string name;
  std::string sound;
  bool stopsAtRefusal = true;
};
TrapStrikeSpec trapStrikeSpec(int skillType);
/// The skill record of one cell of a strike: {energyCost 0, max_power 100, power 100, side
/// "trap", defaultValue damage, name}; a blow adds direction and max_shift; plain damage is
/// named "Lightning" on a rotating blade's cell (also the path cell the blade stands on) and ""
/// elsewhere.
nlohmann::json trapStrikeSkill(const TrapRecord& trap, const MapGrid& grid, TilePos cell);
/// The cells of a strike, d = 1..range from the trap's cell along its direction (its own cell
/// every time without one), counted from 0, off the map included (damageOnPoint refuses them).
std::vector<TilePos> trapStrikeCells(const TrapRecord& trap);

/// A label counting down over a pressure plate's cell.
struct TrapLabel {
  GridPos cell;
  int count = 3;
};
/// A thrown mine's arrow, removed after its rounds.
struct ThrowingArrow {
  int id = 0;
  int countToDisapear = 2;
  TeamPtr team_data;
};

/// The drawing of a thrown mine's arrow (drawThrowingTrajectory).
struct ThrowingTrajectory {
  std::string arrowImage;
  std::string lineImage;
  /// Maze-layer points: the line starts at `start`, the head sits at `end`.
  double startX = 0, startY = 0, endX = 0, endY = 0;
  /// The line's rotation in degrees (minus the vector's angle) and its horizontal scale
  /// (the vector's length over the line image's width).
  double rotation = 0;
  double scaleX = 1;
  /// The cell (counted from 0) whose draw order the arrow takes, with TILE_EVENT_START.
  TilePos orderCell;
};
/// The arrow of a mine of `eventType` thrown from the monster's cell to the target (both
/// counted from 1): start and end are the drawing positions of the cells one cell toward
/// smaller y (tile x - 1, y - 2), raised by the floor thickness. None for a type without
/// arrow pictures (only the normal, ice and electric mines have them).
std::optional<ThrowingTrajectory> throwingTrajectory(GridPos thrower, GridPos target, int eventType, double lineWidth);

/// What the tick reads beside the lists.
struct WorldTickEnv {
  MapGrid* grid = nullptr;
  /// The squad's cell, counted from 0.
  TilePos squad;
  const nlohmann::json* floorTable = nullptr;
  const nlohmann::json* eventTable = nullptr;
  /// The card model finds a usable "FireResist" for the squad (burning cells).
  std::function<bool()> fireResistPassive;
  /// An equipped card carries "FireResist" (blasts).
  bool fireResistCard = false;
  /// The card model finds "EnhanceSummon" (a squad blast that hits a monster charges bombs).
  bool enhanceSummon = false;
  /// The blast range of a bomb whose point has no bombScope.
  int bombField = DEFAULT_BOMB_FIELD;
  /// The squad's hp, and whether a revive offer is on screen.
  double squadHp = 1;
  bool showFail = false;
};

/// The tick's hands.
class WorldTickHooks {
 public:
  virtual ~WorldTickHooks() = default;
  /// useSkill (type, skill, cell counted from 0, kind, noRound true, noAnimation).
  virtual void useSkill(int skillType, const nlohmann::json& skill, TilePos cell, int kind, bool noAnimation) = 0;
  /// damageOnPoint (type, cell counted from 0, skill, noRound true); false when refused.
  virtual bool damageOnPoint(int skillType, TilePos cell, const nlohmann::json& skill) = 0;
  /// The cell's isBeUseSkill is set (the monster keeps still at its next random move).
  virtual void markBeUseSkill(TilePos cell) = 0;
  /// A cell burnt out: its floor turns into `newFloor` when given (node and value), and its
  /// burning animation goes.
  virtual void burnEnds(TilePos cell, std::optional<int> newFloor) = 0;
  /// A bomb's count on its label; a bomb that explodes (its element); a bomb's cell emptied.
  virtual void bombCount(const MapMonsterInfo& bomb, int count) = 0;
  virtual void bombExplodes(const MapMonsterInfo& bomb, const std::string& element) = 0;
  virtual void emptyCell(GridPos cell) = 0;
  /// addSkillPowerByType of the squad team.
  virtual void addSkillPowerByType(int skillType, double amount) = 0;
  /// A label's new number; a label removed.
  virtual void trapLabel(const TrapLabel& label, bool removed) = 0;
  /// A strike's sound, played once per strike ("" none).
  virtual void trapSound(const std::string& sound) = 0;
  /// A moving trap's node moves (fogged cells fade); `fromFogged` tells which.
  virtual void trapMoves(const TrapRecord& trap, const TrapPathStep& step, bool fromFogged) = 0;
  /// An arrow removed.
  virtual void removeArrow(const ThrowingArrow& arrow) = 0;
  /// A dead monster: death triggers, removal and its cell emptied.
  virtual void monsterDies(const MapMonsterInfo& monster) = 0;
  /// The run fails.
  virtual void taskFailed() = 0;
};

/// The lists the tick changes (the scene's registries).
struct WorldTickLists {
  std::vector<MapFireRecord>* fireArray = nullptr;
  /// Pending bombs, mines and puppets; a puppet's point is a typeless record holding its cell.
  std::vector<MapMonsterInfo>* taunt_info = nullptr;
  /// The pending bombs carried into the next round; a firecracker lit during the tick goes here.
  std::vector<MapMonsterInfo>* temp_taunt_info = nullptr;
  std::vector<TrapRecord>* traps = nullptr;
  std::vector<TrapLabel>* trapCountdownPoint = nullptr;
  std::vector<ThrowingArrow>* autoDispearNodes = nullptr;
  const std::vector<MapMonsterInfo>* monster_info = nullptr;
};

/// Step 2: the burning cells burn the squad, spread to flammable neighbours (in the order
/// (0,+1), (0,-1), (+1,0), (-1,0)) and count down; those burnt out turn into their
/// activeEffect floor. `fireArray` becomes the cells still burning.
void burnCells(const WorldTickEnv& env, std::vector<MapFireRecord>& fireArray, WorldTickHooks& hooks);

/// The skill record of a blast: name by element ("fire" "Flame", "ice" "Frozen", "electric"
/// "Lightning", else "none"), defaultValue the blast damage.
nlohmann::json blastSkill(const std::string& element, double damage);
/// One bomb's blast from its cell (counted from 1) with range `range`: the squad on the bomb's
/// cell, then the four directions (0,-1), (0,+1), (-1,0), (+1,0), each to the first fogged cell,
/// wall, furniture or the map's edge, passing over cells without floor. A range of 0 hits the
/// bomb's own cell once.
void bombBlast(const WorldTickEnv& env, GridPos bombCell, int range, const nlohmann::json& skill,
               const std::string& side, WorldTickHooks& hooks);
/// Step 3: every pending bomb counts down; at 0 it explodes (when it has damage) and its cell
/// is emptied, else it is carried. The carried bombs are appended to `temp`, which then
/// becomes `taunt_info`.
void tickBombs(const WorldTickEnv& env, std::vector<MapMonsterInfo>& taunt_info, std::vector<MapMonsterInfo>& temp,
               WorldTickHooks& hooks);
/// Step 4.
void tickTrapLabels(std::vector<TrapLabel>& labels, WorldTickHooks& hooks);
/// Step 5: from the last trap to the first.
void tickTraps(const WorldTickEnv& env, std::vector<TrapRecord>& traps, WorldTickHooks& hooks);
/// Step 6.
void tickArrows(std::vector<ThrowingArrow>& arrows, WorldTickHooks& hooks);
/// Steps 7 and 8: the dead monsters (but a monster whose kill report is under way, its point
/// marked isTellServerBattleFinish, whose reply finishes it), then the defeat.
void clearDeadAndCheckDefeat(const WorldTickEnv& env, const std::vector<MapMonsterInfo>& monsters,
                             WorldTickHooks& hooks);

/// The whole tick in its order. The lists that are null are skipped.
void runWorldTick(const WorldTickEnv& env, const WorldTickLists& lists, WorldTickHooks& hooks);

// The seam between the map rules and the running map scene. Where a rule (a monster skill, a
// trigger, a card passive in map mode) needs the scene (a cell to redraw, an effect to play, a
// monster to move or hit), it calls this interface; the map scene implements it and registers
// itself while it runs. With no world registered, map-mode rules run nothing.
//
// The lists the rules change (live monsters, pending bombs and mines, burning floors) are model
// records held here: the scene owns them as its own registries and draws them. Records hold no
// display node; the scene keeps its nodes in its own tables.
//
// Cells: GridPos counts from 1 (the grid, map points), TilePos from 0 (the squad's cell, the
// isometric helpers); every operation says which it takes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_cell.h"
#include "map/model/map_point.h"
#include "map/model/team.h"

/// A live monster, a decoy, a pending bomb or a mine on the map: its point and its team.
struct MapMonsterInfo {
  MapPointPtr point;
  TeamPtr team;
  /// The point of the monster that threw a mine (mines only); the mine goes with its thrower.
  MapPointPtr source_point;
};

/// A burning floor. The scene plays its burning animation (MapWorld::playFloorBurn) and keeps
/// that node itself.
struct MapFireRecord {
  /// The cell, counted from 0.
  TilePos pos;
  int burnCount = 0;
  /// The skill that burns there (a skill record: name, defaultValue, ...).
  nlohmann::json skill_data = nlohmann::json::object();
};

/// Parameters of a move (CommonMove).
struct MapMoveParams {
  /// The mover's cell, counted from 0.
  TilePos from_pos;
  /// Move type 1: the direction of the one step (DIRECTION).
  int direction = 0;
  /// Move type 4: the candidate cells, counted from 0; the mover goes to the first it may enter.
  std::vector<TilePos> to_pos;
  /// Seconds of one step's animation.
  double time = 0.3;
  /// The move is a teleport (vanish and appear effects).
  bool isSkill = false;
};

/// Move types of CommonMove used by the rules.
inline constexpr int MOVE_TYPE_STEP = 1;
inline constexpr int MOVE_TYPE_PATH = 4;

/// A skeletal effect played once on a cell.
struct MapCellEffect {
  /// Skeleton and atlas files ("anim/fenlie.json", "anim/fenlie.atlas").
  std::string skeleton;
  std::string atlas;
  /// The animation played once.
  std::string animation;
  /// The cell, counted from 1. The effect stands at the cell's drawing position (the tile's
  /// position plus half a tile width across and the floor thickness up), `raise` points higher.
  GridPos cell;
  double raise = 0;
};

class MapWorld {
 public:
  using json = nlohmann::json;

  MapWorld() = default;
  MapWorld(const MapWorld&) = delete;
  MapWorld& operator=(const MapWorld&) = delete;
  /// A world destroyed while registered unregisters itself.
  virtual ~MapWorld();

  // ---- Registration ----
  /// The registered world, or nullptr.
  static MapWorld* current();
  /// Registers `world` (nullptr: none); the scene registers itself on entry.
  static void setCurrent(MapWorld* world);
  /// Unregisters `world` when it is the registered one (the scene, on exit).
  static void clearCurrent(const MapWorld* world);

  // ---- The lists the rules change; the scene owns and draws them ----
  /// Live monsters ({point, team}), in registration order.
  std::vector<MapMonsterInfo> monster_info;
  /// Decoys, pending bombs and mines ({point, team, source_point}) the world tick counts down.
  std::vector<MapMonsterInfo> taunt_info;
  /// Burning floors the world tick burns down.
  std::vector<MapFireRecord> fireArray;

  // ---- Facings (DIRECTION values; none for a figure that has not moved yet) ----
  virtual std::optional<int> getCurrentMainRoleDirection() const = 0;
  /// The facing of the monster figure on the cell (counted from 1).
  virtual std::optional<int> getMonsterDirection(GridPos cell) const = 0;

  // ---- Questions ----
  /// Whether a mover of `side` ("left" the squad, "right" a monster) may enter the cell
  /// (counted from 1) with the move type.
  virtual bool gridIsCanGo(GridPos cell, const std::string& side, int moveType = MOVE_TYPE_STEP) const = 0;
  /// The team of the registered monster on the cell (counted from 1), or nullptr.
  virtual TeamPtr getMonsterTeamData(GridPos cell) const = 0;

  // ---- Drawing ----
  /// Replaces the node of the cell's layer (cell counted from 0) by the node of its current
  /// code, hidden or not; false when a monster cannot be drawn for want of a monster team.
  virtual bool createTileToMazeLayer(MapLayerName layer, TilePos cell, bool hidden) = 0;
  /// Hides the node of the cell's event layer (cell counted from 0).
  virtual void hideEventNode(TilePos cell) = 0;
  /// Draws a monster point; with `registerIt` also registers it (monster_info) and lays its
  /// badge. False when it cannot be drawn.
  virtual bool createMonsterPoint(const MapPointPtr& point, bool registerIt) = 0;
  /// Plays the effect once and removes it when it reports an event whose name contains "end";
  /// `onEnd` (may be empty) runs at that moment. A world that shows nothing calls `onEnd` at once.
  virtual void playCellEffect(const MapCellEffect& effect, std::function<void()> onEnd) = 0;
  /// Replaces the skeleton of the monster figure on the cell (counted from 1) by `skeleton` and
  /// `atlas`, idle and looping, facing `direction` (recorded on the figure).
  virtual void replaceMonsterFigure(GridPos cell, const std::string& skeleton, const std::string& atlas,
                                    int direction) = 0;
  /// Shows `hp` on the hit-point label of the monster figure on the cell (counted from 1).
  virtual void showMonsterHp(GridPos cell, double hp) = 0;
  /// Draws the arrow of a mine thrown by `thrower` onto `target` (counted from 1).
  virtual void drawThrowingTrajectory(const MapMonsterInfo& thrower, GridPos target, const json& skill) = 0;
  /// Starts the burning animation on the floor of the cell (counted from 0).
  virtual void playFloorBurn(TilePos cell) = 0;

  // ---- Moves and hits ----
  /// The monsters' turn: every registered monster, or only the monster on `cell` (counted from 1).
  virtual void monstersMove(std::optional<GridPos> cell = std::nullopt) = 0;
  /// Moves the figure of `side` standing on `mover` (counted from 1) by the move type; true when
  /// a move started.
  virtual bool CommonMove(const std::string& side, GridPos mover, int moveType, const MapMoveParams& params) = 0;
  /// A map skill hit of `kind` (SKILL_*) on the cell (counted from 0) with the skill record;
  /// `noRound` keeps the hit from passing a round. False when the skill cannot act on the cell
  /// (a beam stops there); true otherwise, also when nothing happens. The cast works on the
  /// record itself: a charged card's record given here spends its charge.
  virtual bool damageOnPoint(int kind, TilePos cell, json& skill, bool noRound) = 0;

 private:
  static MapWorld*& registered();
};

/// Registers a world for the life of the guard (tests, and a scene's entry to exit).
class MapWorldRegistration {
 public:
  explicit MapWorldRegistration(MapWorld& world) : world_(&world) { MapWorld::setCurrent(world_); }
  ~MapWorldRegistration() { MapWorld::clearCurrent(world_); }
  MapWorldRegistration(const MapWorldRegistration&) = delete;
  MapWorldRegistration& operator=(const MapWorldRegistration&) = delete;

 private:
  MapWorld* world_;
};

/// Whether a cell (counted from 0) lies within the squad's reach of skills: |dx| + |dy| <= 6
/// from ROLEPOSITION. Map-mode passives of a monster run only within it.
bool isWithinSkillReach(TilePos cell);
/// The squad's reach of skills, in steps.
inline constexpr int SKILL_REACH = 6;

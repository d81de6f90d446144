// What a step on the map decides, as functions of the grid and the run state: which cells a
// mover may enter, which map points a cell sets off, the candidates of a move in the order they
// are tried, the quadrant a tap points to, and the slide on ice. The map scene chains these
// with its animations; nothing here draws or waits.
//
// Cells: GridPos counts from 1 (the grid, map points), TilePos from 0 (the squad's cell);
// every function says which it takes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_cell.h"
#include "map/model/map_point.h"

/// Move types of CommonMove.
inline constexpr int MOVE_TYPE_DIRECTED = 1;
inline constexpr int MOVE_TYPE_RANDOM = 2;
inline constexpr int MOVE_TYPE_JUMP = 4;

/// Trigger modes of getTriggerEvents.
inline constexpr int TRIGGER_MODE_STEP_ON = 0;
inline constexpr int TRIGGER_MODE_ADJACENT = 1;

/// What the walkability rule reads beside the grid.
struct StepRulesEnv {
  const MapGrid* grid = nullptr;
  /// The squad's cell, counted from 0.
  TilePos squad;
  /// The floor table (MapTileConf rows keyed by floor code); null: every floor is walkable.
  /// A floor code without a row is refused.
  const nlohmann::json* floorTable = nullptr;
};

/// The offset of a DIRECTION value: 1 (-1, 0), 2 (0, -1), 3 (1, 0), 4 (0, 1); (0, 0) otherwise.
std::pair<int, int> directionOffset(int direction);
/// The direction of a unit offset, or none.
std::optional<int> directionOf(int dx, int dy);
/// Steps between two cells: |dx| + |dy|.
int stepDistance(TilePos a, TilePos b);

/// Whether a mover of `side` ("left" the squad, "right" a monster) may enter the cell (counted
/// from 1) with the move type (which matters only for the squad's jump).
bool gridIsCanGo(const StepRulesEnv& env, GridPos cell, const std::string& side, int moveType = MOVE_TYPE_DIRECTED);

/// The point of a cell (counted from 0): first the point when enabled, second when disabled; a
/// point whose isEnable is unset is in neither. The cell must lie on the map.
std::pair<std::vector<MapPointPtr>, std::vector<MapPointPtr>> getPointByStepIndex(const MapGrid& grid, TilePos cell);

/// The cell's enabled point when it triggers in the mode (0 step-on, 1 adjacency), else empty.
/// `lastStepTarget` is the destination of the latest move (counted from 1), which varieties 3
/// and 4 must lie on in mode 1.
std::vector<MapPointPtr> getTriggerEvents(const MapGrid& grid, TilePos cell, int mode, GridPos lastStepTarget);

/// The direction a tap released at `release` (points, y upwards) gives, against the centre of
/// a window of `window` size: right and above 2, left and above 1, left and below 4, right and
/// below 3; a release on either centre line gives none.
std::optional<int> tapDirection(double releaseX, double releaseY, double windowWidth, double windowHeight);

/// One candidate of a move: an offset from the mover's cell, or a stay.
struct MoveCandidate {
  int dx = 0;
  int dy = 0;
  bool stay = false;
  /// The roll of a random step's candidate (0 otherwise).
  int roll = 0;
  bool operator==(const MoveCandidate&) const = default;
};

/// What a move's candidates depend on.
struct MoveRequest {
  /// "left" the squad, "right" a monster.
  std::string side;
  int moveType = MOVE_TYPE_DIRECTED;
  /// The mover's cell, counted from 0.
  TilePos from;
  /// Type 1: the direction.
  int direction = 0;
  /// Type 4: the target cells, counted from 0, in the order tried.
  std::vector<TilePos> to;
};

/// A whole roll in [low, high] from the scene's generator.
using RollFn = std::function<int(int low, int high)>;

/// The candidates in the order tried. Type 1: the direction's offset, or a stay for a monster
/// next to the squad. Type 2: the four steps (0,1), (0,-1), (1,0), (-1,0), each rolling 1..100,
/// and a stay rolling 1..180 (200 next to the squad, and 200 when the mover's cell has
/// isBeUseSkill set, which is cleared), sorted by roll, highest first; equal rolls keep that
/// order. Type 4: one per target, a target equal to the cell being a stay; a monster next to
/// the squad or two cells from it in a straight line gets a stay alone. `fromCell` is the
/// mover's cell record (its isBeUseSkill is read and cleared); it may be null.
std::vector<MoveCandidate> moveCandidates(const MoveRequest& request, TilePos squad, MapCell* fromCell,
                                          const RollFn& roll);

/// The target of a move: the first candidate (in order) whose cell (counted from 1) the mover
/// may enter; none at a stay, or when every candidate is refused.
std::optional<GridPos> chooseMoveTarget(const std::vector<MoveCandidate>& candidates, TilePos from,
                                        const std::function<bool(GridPos)>& canGo);

/// The neighbours whose adjacency points an arrival looks at, in order: x - 1, x + 1, y - 1,
/// y + 1 (counted from 0), those off the map left out.
std::vector<TilePos> arrivalNeighbours(TilePos cell);

/// The direction of a slide on ice after an arrival on `cell` from `previous` (both counted
/// from 0): none when the floor is no ice, `iceBoot` is set, or the two cells are no neighbours.
std::optional<int> iceSlideDirection(const MapGrid& grid, TilePos cell, std::optional<TilePos> previous, bool iceBoot);

/// The cells a slide crosses from `start` (counted from 0) in `direction`, each a step of its
/// own: it goes on while the floor it stands on is ice and the next cell may be entered. `stops`
/// says whether an arrival on a cell runs an event (the slide ends there).
std::vector<TilePos> iceSlidePath(const MapGrid& grid, TilePos start, int direction, bool iceBoot,
                                  const std::function<bool(GridPos)>& canGo,
                                  const std::function<bool(TilePos)>& stops = {});

/// The facing of a movement on screen: mirror, walking and idle animation names, recorded
/// direction, and whether the drawing order changes at the start (up the screen) or at the
/// arrival. None when the movement has no vertical or no horizontal component.
struct Facing {
  int scaleX = 1;
  std::string walk;
  std::string idle;
  int direction = 0;
  bool orderAtStart = false;
  bool operator==(const Facing&) const = default;
};
std::optional<Facing> facingOf(int dx, int dy);

/// The idle pose facing a DIRECTION value: LEFT_UP 1 "f_daiji", RIGHT_UP -1 "f_daiji",
/// RIGHT_DOWN -1 "z_daiji", LEFT_DOWN 1 "z_daiji".
std::pair<int, std::string> idlePoseOf(int direction);

/// The direction of a bump fight, from the squad's cell to the monster's (both counted from 0):
/// same column and squad y <= monster y LEFT_DOWN; same row and squad x <= monster x
/// RIGHT_DOWN; same row and squad x >= monster x LEFT_UP; same column RIGHT_UP; else none.
std::optional<int> fightDirection(TilePos squad, TilePos monster);

/// The exit a killed boss leaves: the first of the eight neighbours of the boss cell (counted
/// from 1) in the order (0,+1), (0,-1), (+1,0), (-1,0), (+1,+1), (+1,-1), (-1,+1), (-1,-1) that
/// holds no point and that the squad may enter gets the event value TILE_EXIT and the point
/// {partIsExit, MAP_POINT_TYPE_EXIT, variety 3}, stored on the cell. Every boss leaves one, a
/// bump fight's kill and a map skill's alike. None without such a neighbour.
MapPointPtr leaveBossExit(MapGrid& grid, GridPos bossCell, const std::function<bool(GridPos)>& squadCanGo);

/// Opens the fog around a cell (counted from 1): every locked cell within `vision` steps is
/// unlocked; the cells opened now, in order of x and then y. (The scene also opens the cells
/// that furniture names and draws what was opened.)
std::vector<GridPos> revealAround(MapGrid& grid, GridPos centre, int vision);

// The rules of the map's mechanisms that change the map or the squad without an event
// screen: the taunt firecracker, the mines, the organ switch and its door, the fragile floor,
// the pressure plates, the spring and the transformation switch. Each rule works on the grid,
// the point and the lists and tells the scene what to draw; the scene plays it.
//
// Cells: GridPos counts from 1, TilePos from 0 (as the map points and the squad's cell do).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_cell.h"
#include "map/model/map_point.h"
#include "map/model/map_world.h"
#include "map/model/team.h"

namespace mechanisms {

using json = nlohmann::json;

/// The texts of the notices and the toast.
inline constexpr const char* kWoodenDoorText = "这里有个木头门，你开不开..";
inline constexpr const char* kIronDoorText = "这里有很重的铁门，你开不开..";
inline constexpr const char* kOrganDoorText = "有个机关..但是你打不开..";
inline constexpr const char* kDoorOpenedToast = "似乎打开了一个门";
/// Rounds a transformation lasts.
inline constexpr int kSwitchRounds = 10;
/// The count of a pressure plate's label.
inline constexpr int kPlateCount = 3;

/// The `activeEffect` of an event tile's row as a tile code; none when empty or absent.
std::optional<int> activeEffectOf(const json& eventTiles, int tile);

/// The notice text of a door point (6 wooden, 7 iron, 20 a shut organ door); none for an open
/// organ door, a disabled one and any other point.
std::optional<std::string> doorNotice(const MapPoint& point);

/// Lights an unlit firecracker: the cell and the point take the lit tile, the point's count
/// is set (3 when it has none), and the pending bomb is returned for `taunt_info`. None (and
/// nothing changed) when the point's tile is not the unlit firecracker or the tile row names
/// no lit form.
std::optional<MapMonsterInfo> lightFirecracker(const MapPointPtr& point, MapCell& cell, const json& eventTiles);

/// A mine goes off only when its value is not 0.
bool mineGoesOff(const MapPoint& point);
/// The skill a mine casts on its cell: {name "none", skillName "bombFire", defaultValue}.
json mineSkill(const MapPoint& point);
/// Takes the first pending bomb on the cell (counted from 1) out of the list; true when one was.
bool dropPendingBombAt(std::vector<MapMonsterInfo>& taunt_info, GridPos cell);

/// The door cell (counted from 0) an organ switch names in its itemValue "x,y": the digits
/// before the first comma and the number after it. None when the text is not of that form or
/// the cell lies off the map.
std::optional<TilePos> organDoorCell(const MapPoint& organSwitch);
/// What opening an organ door changed.
struct DoorOpening {
  bool opened = false;
  /// The door's new tile (its tile row's activeEffect); none keeps no node.
  std::optional<int> newTile;
  /// The door's cell is still fogged: the scene draws nothing now.
  bool fogged = false;
};
/// The switch on `switchCell` (counted from 1) is used: its cell is left for the scene to
/// empty, the switch disabled; the door on the named cell, when it is an organ door, becomes
/// enabled and open, a step-on point with its new tile on the cell's event layer.
DoorOpening useOrganSwitch(MapGrid& grid, MapPoint& organSwitch, const json& eventTiles);

/// The fragile floor turns into a normal mine (same value, scope 1) with its tile row's
/// activeEffect as its tile; false when the row names none (the floor stays).
bool breakFragileFloor(MapPoint& point, MapCell& cell, const json& eventTiles);

/// A plate is armed while its own cell carries a label (`trapCountdownPoint`, counted from 1).
bool plateArmed(const MapPoint& plate, const std::vector<GridPos>& trapCountdownPoint);

/// The spring's candidate cells (counted from 0), farthest first, from the squad's cell and
/// the previous cell of its move history; empty when the squad came without a step.
std::vector<TilePos> springCandidates(TilePos squad, std::optional<TilePos> previous);

/// The transformation: the squad saves its attributes (a second transformation keeps the
/// first save), takes the role row scaled by the factor row, is switched for 10 rounds and
/// gets the exclusive card under its fixed server id and index. False (nothing changed) when
/// the role row is missing.
bool transformSquad(Team& squad, const json* roleRow, const json* factorRow, const json* cardRow);
/// The factor row's key: the third character of the task id ("" when shorter).
std::string transferFactorKey(const std::string& taskId);

}  // namespace mechanisms

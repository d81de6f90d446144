// The map point record: an object, event, trap or creature standing on a cell of the map grid.
// A generated point is one record held through a shared pointer by both its cell and the map
// model's list of points, so a change through either is seen through the other.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// One unit step of a moving trap's path.
struct MapStep {
  int x = 0;
  int y = 0;
  bool operator==(const MapStep&) const = default;
};

struct MapPoint {
  // ---- Written by generation ----
  /// Point type (MAP_POINT_TYPE_*); a record without one counts as no point.
  std::optional<int> partType;
  /// Ordinal among the points of its row's type over the whole map (absent on start chests).
  std::optional<int> sameEventPointID;
  /// The cell in grid coordinates (1..50); 0 when unset.
  int x = 0;
  int y = 0;
  /// The row's parameter: a number, a text, or a text "x,y" naming a cell in tile coordinates.
  nlohmann::json itemValue = nullptr;
  /// Monster team id of monster and boss points ("" when the row has none).
  std::string partMonsterTeam;
  bool partIsExit = false;
  nlohmann::json locationTag = nullptr;
  nlohmann::json activeItem = nullptr;
  /// How the point is set off (MAP_POINT_VARIETY_*).
  std::optional<int> pointVariety;
  /// Event tile drawn for the point (0 on the path cells of moving traps).
  int EventTile = 0;
  std::optional<bool> isEnable;
  /// Moving traps: the unit steps repeated in a loop.
  std::vector<MapStep> path;
  /// Monster level (null when absent).
  nlohmann::json lv = nullptr;
  /// 2 for the hidden guards of a boss row, 10 for the monster of the late boss refresh.
  std::optional<int> isNeedEnhance;

  // ---- Written during the run ----
  std::optional<int> curPathIndex;
  std::optional<int> countToDisapear;
  std::optional<int> bombScope;
  std::string side;
  std::optional<bool> isLockNightField;
  std::optional<bool> isOpenDoor;
  std::optional<bool> isTellServerBattleFinish;
  nlohmann::json master = nullptr;

  /// True when the record is a point (has a type).
  bool isPoint() const { return partType.has_value(); }
  /// The set fields as a JSON object (absent fields left out), for logs, tests and checksums.
  nlohmann::json toJson() const;
};

using MapPointPtr = std::shared_ptr<MapPoint>;

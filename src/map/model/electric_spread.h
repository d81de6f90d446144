// The electric spread as a function of the grid: from a cell, over floors that react to
// electricity and through monsters standing next to each other, which cells it marks, which
// units take a conductive hit (with the count of units hit on the path to each) and which
// points it hands to their event tile. It walks with its own stack, in the order and with the
// counts of a depth-first walk that visits the four neighbours (0,+1), (0,-1), (+1,0), (-1,0)
// and passes its count down by value, so a map-wide spread takes no deep call chain.
//
// Cells count from 0 (TilePos).
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_cell.h"

struct ElectricSpreadEnv {
  const MapGrid* grid = nullptr;
  /// Floor and event tile tables (rows by code text).
  const nlohmann::json* floorTable = nullptr;
  const nlohmann::json* eventTable = nullptr;
  /// A boss conducts only while at most this many units were hit on the path to it.
  int conductLimit = 3;
};

/// One step of the spread, in the order the scene carries them out.
struct ElectricSpreadEvent {
  enum class Kind {
    /// The unit on the cell takes a conductive hit (kind 1, SKILL_CONDUCTIVE_ELECTRIC); its
    /// cell's isBeUseSkill is set.
    unitHit,
    /// The point's event tile reacts to electricity: kind 2 on the cell.
    eventTile,
  };
  Kind kind = Kind::unitHit;
  TilePos cell;
  /// Units hit on the path before this one.
  int count = 0;
  bool operator==(const ElectricSpreadEvent&) const = default;
};

struct ElectricSpreadResult {
  /// Every cell the spread marked (isElectric), the start cell first: the scene's
  /// electricResult, whose marks it clears afterwards.
  std::vector<TilePos> marked;
  std::vector<ElectricSpreadEvent> events;
  /// The deepest chain of the walk (its stack's peak).
  std::size_t depth = 0;
};

/// The spread from `start` with `count` units hit so far. The start cell is marked. A point
/// that is no unit on an electric floor, and a boss beyond the limit there, go to kind 2 only
/// when their event tile reacts to electricity; the spread goes on from such cells either way.
/// The grid is only read: the marks live in the result.
ElectricSpreadResult electricSpread(const ElectricSpreadEnv& env, TilePos start, int count);

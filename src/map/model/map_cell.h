// The 50 by 50 map grid and its cells. Two ways of counting cells never mix: GridPos counts
// from 1 to 50 (the grid, map points), TilePos from 0 to 49 (the squad's cell, the scene's
// tiles). Cells hold layer values only; whatever draws them keeps its own nodes.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "core/global_vars.h"
#include "map/model/map_point.h"

/// A cell in grid coordinates, each 1..50.
struct GridPos {
  int x = 0;
  int y = 0;
  bool operator==(const GridPos&) const = default;
};

// TilePos (tile coordinates, each 0..49) and ROLEPOSITION, the squad's cell, are core globals.

inline constexpr TilePos toTile(GridPos g) { return {g.x - 1, g.y - 1}; }
inline constexpr GridPos toGrid(TilePos t) { return {t.x + 1, t.y + 1}; }

/// One layer of a cell: its tile code.
struct MapLayer {
  int value = TILE_UNUSED;
};

/// The three drawn layers of a cell, by name ("background", "foreground", "event").
enum class MapLayerName { background, foreground, event };

struct MapCell {
  /// Still under fog (true in a new grid).
  bool islock = true;
  MapLayer background;  ///< floor code 1..1000, or 0
  MapLayer foreground;  ///< wall 5001..6000, furniture 6001..7000, or 0
  MapLayer event;       ///< code drawn for the cell's point, or 0
  /// The point standing on the cell; nullptr or a record without partType means none.
  MapPointPtr point;
  std::optional<bool> isBeUseSkill;
  std::optional<bool> isElectric;

  bool hasPoint() const { return point && point->isPoint(); }
  MapLayer& layer(MapLayerName name);
  const MapLayer& layer(MapLayerName name) const;
};

class MapGrid {
 public:
  static constexpr int kWidth = TILE_MAP_WIDTH;
  static constexpr int kHeight = TILE_MAP_HEIGHT;

  static constexpr bool inBounds(GridPos p) {
    return p.x >= 1 && p.x <= kWidth && p.y >= 1 && p.y <= kHeight;
  }
  static constexpr bool inBounds(TilePos p) { return inBounds(toGrid(p)); }

  /// The cell at grid coordinates (1..50); the position must be in bounds.
  MapCell& at(GridPos p) { return cells_[index(p)]; }
  const MapCell& at(GridPos p) const { return cells_[index(p)]; }
  MapCell& at(int x, int y) { return at(GridPos{x, y}); }
  const MapCell& at(int x, int y) const { return at(GridPos{x, y}); }
  /// The cell at tile coordinates (0..49); the position must be in bounds.
  MapCell& atTile(TilePos p) { return at(toGrid(p)); }
  const MapCell& atTile(TilePos p) const { return at(toGrid(p)); }
  /// The cell, or nullptr outside the grid.
  MapCell* find(GridPos p) { return inBounds(p) ? &at(p) : nullptr; }
  const MapCell* find(GridPos p) const { return inBounds(p) ? &at(p) : nullptr; }

 private:
  static constexpr std::size_t index(GridPos p) {
    return static_cast<std::size_t>((p.x - 1) * kHeight + (p.y - 1));
  }
  std::array<MapCell, static_cast<std::size_t>(kWidth * kHeight)> cells_{};
};

/// The grid of the current run: nullptr until the first map is generated, then the grid model's
/// grid of the last successful generation.
extern std::shared_ptr<MapGrid> MAPRANDOM;

/// Quadrant (1..4) of a grid cell: 1 x,y 1-25; 2 x 26-50; 3 x,y 26-50; 4 y 26-50.
int quadrantOf(GridPos p);

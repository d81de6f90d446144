// The grid model: builds the 50 by 50 grid of a run and writes quadrant files into it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_cell.h"

/// A fault in a quadrant file or a table that generation reads; the message names the file and
/// the layer or row.
class MapFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int QUADRANT_SIZE = 25;
/// A quadrant's layer: element [i-1][j-1] is the cell (i, j) of the quadrant, i = x, j = y.
using QuadrantArea = std::array<std::array<int, QUADRANT_SIZE>, QUADRANT_SIZE>;

/// Parses a layer text: exactly 625 whole numbers separated by commas, blanks around them
/// allowed, listed row by row (y outer, x inner). Anything else (a sign, a letter, an empty
/// piece, a wrong count, a number above 1e9) throws MapFileError naming `file` and `layer`.
QuadrantArea parseLayerText(std::string_view text, const std::string& file, const std::string& layer);

/// The quadrant file name for a file number: "conf/Map_" + number + ".json".
std::string quadrantFileName(long long fileNumber);

class roomModel {
 public:
  explicit roomModel(int mapSize = 50) : _mapSize(mapSize) {}
  static std::shared_ptr<roomModel> create(int size) { return std::make_shared<roomModel>(size); }

  /// A new grid (every cell locked, layers 0, no point), kept as `grid` and returned.
  std::shared_ptr<MapGrid> initData(const std::string& mapId = {});
  /// Reads conf/Map_<fileNumber>.json and writes its layers into the quadrant of `grid`
  /// (throws MapFileError, leaving the grid as it was). The flags are not used.
  std::shared_ptr<MapGrid> MakeDungeon(long long fileNumber, int quadrant, bool isBossQuadrant = false,
                                       bool isEntranceQuadrant = false);
  /// As MakeDungeon over a decoded file; `fileName` names it in errors.
  std::shared_ptr<MapGrid> MakeDungeonFrom(const nlohmann::json& file, const std::string& fileName,
                                           int quadrant);
  /// Writes the area into the named layer ("background" or "foreground") of the quadrant;
  /// another quadrant number writes nothing.
  void makeArea(MapLayerName layer, const QuadrantArea& area, int quadrant);
  void SetCell(MapLayerName layer, int x, int y, int value);
  /// The layer value, or nullopt when x or y lies outside 1..50.
  std::optional<int> GetCell(MapLayerName layer, int x, int y) const;
  void SetCells(MapLayerName layer, int x1, int y1, int x2, int y2, int value);
  static bool isXInBounds(int x) { return x >= 1 && x <= TILE_MAP_WIDTH; }
  static bool isYInBounds(int y) { return y >= 1 && y <= TILE_MAP_HEIGHT; }
  /// One of the four neighbours holds the value in the layer (false on the border).
  bool isAdjacent(MapLayerName layer, int x, int y, int value) const;

  /// Random picks (cosmetic generator) of a cell with x and y in 1..48, at most 50 * 50 + 1 of
  /// them, until one is a floor cell with no door beside it; that cell, or nullopt.
  std::optional<GridPos> MakeRandomStairs();

  std::shared_ptr<MapGrid> grid;
  nlohmann::json mapMaze = nlohmann::json::array();
  int _mapSize = 50;
};

// Reader of Tiled's map files (.tmx, XML): the map's orientation, size in tiles and tile size,
// its embedded tile sets (first tile id, one image cut into tiles, or one image per tile) and
// its tile layers (name, size, one tile id per cell, CSV or <tile gid=".."/> data). External
// tile sets and compressed layer data are refused with a message.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct TmxTileset {
  uint32_t firstGid = 1;
  std::string name;
  int tileWidth = 0, tileHeight = 0;
  int columns = 0, tileCount = 0;
  std::string image;  ///< the sheet's file, relative to the map's folder ("" for per-tile images)
  int imageWidth = 0, imageHeight = 0;
  std::map<int, std::string> tileImages;  ///< local id -> image file, for image-collection sets
};

struct TmxLayer {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> gids;  ///< row by row from the top, width * height ids (0 = empty)
};

struct TmxMapInfo {
  std::string orientation = "orthogonal";
  int width = 0, height = 0;          ///< in tiles
  int tileWidth = 0, tileHeight = 0;  ///< in pixels
  std::vector<TmxTileset> tilesets;
  std::vector<TmxLayer> layers;

  /// The largest map read: this many cells over all layers.
  static constexpr long long kMaxCells = 1 << 20;

  /// Parses a map file's text; nullopt with *error for anything malformed or out of range.
  static std::optional<TmxMapInfo> parse(std::string_view text, std::string* error);

  const TmxLayer* layer(const std::string& name) const;
  TmxLayer* layer(const std::string& name);
  /// The tile set a tile id belongs to (the last whose first id is at most gid); nullptr for 0.
  const TmxTileset* tilesetFor(uint32_t gid) const;
};

}  // namespace tw

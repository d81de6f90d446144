// Tiled map file: the reader either refuses the text with a reason or gives a map whose layers
// hold one tile id per cell within the size cap, whose tile sets are in first-id order, and
// whose tile-set lookup agrees with those first ids.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/tilemap/tmx_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto map = tw::TmxMapInfo::parse(text, &why);
  if (!map) {
    TW_FUZZ_CHECK(!why.empty(), "a refused map has a reason");
    return 0;
  }
  TW_FUZZ_CHECK(map->width > 0 && map->height > 0 && map->tileWidth > 0 && map->tileHeight > 0,
                "map and tile sizes are positive");
  long long cells = 0;
  for (const auto& l : map->layers) {
    TW_FUZZ_CHECK(l.width > 0 && l.height > 0, "layer sizes are positive");
    TW_FUZZ_CHECK(l.gids.size() == static_cast<size_t>(l.width) * static_cast<size_t>(l.height),
                  "one tile id per cell");
    cells += static_cast<long long>(l.gids.size());
    TW_FUZZ_CHECK(map->layer(l.name) != nullptr, "every layer is found by its name");
    for (uint32_t gid : l.gids) {
      TW_FUZZ_CHECK((gid & 0xE0000000u) == 0, "flip flags are dropped");
      const auto* ts = map->tilesetFor(gid);
      TW_FUZZ_CHECK(!ts || (gid != 0 && ts->firstGid <= gid), "a tile's set starts at or below its id");
    }
  }
  TW_FUZZ_CHECK(cells <= tw::TmxMapInfo::kMaxCells, "the size cap holds");
  for (size_t i = 1; i < map->tilesets.size(); ++i)
    TW_FUZZ_CHECK(map->tilesets[i - 1].firstGid <= map->tilesets[i].firstGid, "tile sets in first-id order");
  return 0;
}

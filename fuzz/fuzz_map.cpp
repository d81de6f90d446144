// Quadrant files in a generation: the input is one quadrant file of the tutorial map; the
// other three quadrants are the shipped files.
//   byte 0: bits 0-1 = the quadrant it replaces (1 to 4); bits 2-7 = the cell generator's seed
// Properties: generation either throws its file error, leaving the grid and MAPRANDOM as they
// were, or gives a map whose points, without gaps, all stand in 1..50 on a cell whose record
// they are, and each point drawn from a free list stands on walkable floor without wall or
// furniture.
#include <string>

#include "core/random.h"
#include "core/utils.h"
#include "fuzz_support.h"
#include "map/model/map_model.h"
#include "platform/sys/files.h"

namespace {
using nlohmann::json;

std::shared_ptr<roomModel>& room() {
  static auto r = std::make_shared<roomModel>(50);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::Files::instance().setMissingFileNotice(false);
  std::filesystem::create_directories(twfuzz::scratchDir() / "conf");
  tw::Files::instance().setSearchPaths({twfuzz::scratchDir().string(), std::string(TW_SOURCE_DIR) + "/res"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int q = (data[0] & 3) + 1;
  const std::uint32_t seed = data[0] >> 2;
  twfuzz::writeScratch("conf/Map_" + std::to_string(q * 10000 + 9001) + ".json", twfuzz::text(data + 1, size - 1));
  tw::Files::instance().purgeCache();

  MapGenerationEnv env;
  env.room = room();
  env.taskId = "10100";
  env.techGrants = [](const std::string&) { return true; };
  const std::shared_ptr<MapGrid> before = MAPRANDOM;
  seedStandardRandom(seed);
  random_init(std::to_string(seed));
  MapData map;
  try {
    map = generateMap2("10100", json::object(), env);
  } catch (const MapFileError& e) {
    TW_FUZZ_CHECK(MAPRANDOM == before && room()->grid == before, "a failed generation changed the grid");
    TW_FUZZ_CHECK(std::string(e.what()).find("conf/Map_") != std::string::npos, "the error names no file");
    return 0;
  }
  TW_FUZZ_CHECK(MAPRANDOM && MAPRANDOM == room()->grid, "the grid is not the new one");
  const MapGrid& grid = *MAPRANDOM;
  auto onFreeCell = [&](const MapPoint& p) {
    const MapCell& c = grid.at(p.x, p.y);
    const int f = c.background.value, w = c.foreground.value;
    return f >= TILE_FLOOR_START && f <= TILE_FLOOR_END && f != 3 /* water: not walkable */ &&
           !(w >= TILE_WALL_START && w <= TILE_FURNITURE_END);
  };
  for (const auto& p : map.mapSection.mapPart) {
    TW_FUZZ_CHECK(p && p->isPoint(), "a gap in mapPart");
    TW_FUZZ_CHECK(MapGrid::inBounds(GridPos{p->x, p->y}), "a point off the grid");
    // Hidden guards are always drawn from a free list, and so is every point of the shipped
    // quadrants (their fixed cells are floor too). Points of the input's own rows may stand on
    // whatever fixed cell it names.
    if (p->isNeedEnhance == 2 || quadrantOf({p->x, p->y}) != q) {
      TW_FUZZ_CHECK(onFreeCell(*p), "a drawn point is not on a free cell");
    }
  }
  return 0;
}

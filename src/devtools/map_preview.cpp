/*
 * Puts the game's shared state into a repeatable condition and loads one fixed map from it, then
 * lifts the fog from the current grid on request. revealAll reads the global MAPRANDOM and does
 * nothing while that is null.
 */
#include "devtools/map_preview.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/global_vars.h"
#include "core/random.h"
#include "core/utils.h"
#include "data/game_data.h"
#include "map/map_manager.h"
#include "map/scene/map_scene.h"
#include "platform/sys/files.h"
#include "ui/guide_model.h"

namespace mappreview {

bool startRun(const std::string& resRoot, const std::string& loginFile, std::string* error) {
  tw::Files::instance().setSearchPaths({resRoot + "/ui", resRoot});
  std::ifstream in(loginFile);
  const nlohmann::json login = nlohmann::json::parse(in, nullptr, false);
  // With exceptions off, parse turns a missing or malformed file into a discarded value, so init
  // never sees one.
  if (login.is_discarded() || !GameData::getInstance().init(login)) {
    if (error) *error = "cannot read the login file " + loginFile;
    return false;
  }
  // The preview shows the map alone, without the guide's pages.
  setGuideSwitch(false);
  setFixedClockSeed(1767229200);
  TASK_ID = "10100";
  ROLEPOSITION = TilePos{0, 0};
  auto& run = MapManager::getInstance();
  run.purge();
  // Seeded just before loadMap, so draws made earlier in the process cannot shift the map.
  seedStandardRandom(7);
  random_init("20261231");
  if (!run.loadMap("10100", "10100", nlohmann::json::object())) {
    if (error) *error = run.lastError();
    return false;
  }
  return true;
}

void revealAll(MapScene& scene) {
  if (!MAPRANDOM) return;
  for (int x = 1; x <= TILE_MAP_WIDTH; ++x)
    for (int y = 1; y <= TILE_MAP_HEIGHT; ++y) {
      MapCell& cell = MAPRANDOM->at(x, y);
      if (cell.islock) scene.refreshOneFieldMask(cell, x, y);
    }
}

}  // namespace mappreview

#include "map/model/map_model.h"

MapData generateMap2(const std::string& mapId, const nlohmann::json&, const MapGenerationEnv&) {
  throw MapFileError("map " + mapId + ": generation not ready");
}

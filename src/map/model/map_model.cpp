/*
 * Wraps the generated map data in a model and answers questions about its points; create starts it
 * on scene 1.
 */
#include "map/model/map_model.h"

using nlohmann::json;

std::optional<int> specail(int quadrant) {
  switch (quadrant) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    case 4: return 2;
    default: return std::nullopt;
  }
}

std::shared_ptr<MapModel> MapModel::create(const std::string& mapId, const json& startReply,
                                           const MapGenerationEnv& env) {
  auto model = std::make_shared<MapModel>();
  model->data = generateMap2(mapId, startReply, env);
  model->currentSceneIndex = 1;
  return model;
}

bool MapModel::hasBossInCurrentScene() const {
  for (const auto& p : data.mapSection.mapPart) {
    // Null entries and bosses whose isEnable is unset are passed over, so a boss not yet enabled
    // does not count.
    if (p && p->partType == MAP_POINT_TYPE_BOSS && p->isEnable.value_or(false)) return true;
  }
  return false;
}

// The map model of a run and map generation: the generated map points of a run, built from the
// four quadrant files of its chapter, the task table and the tech tree's start bonuses.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_cell.h"
#include "map/model/room_model.h"

/// The generated map: `mapPart` holds the points in generation order without gaps (index 1 of
/// the map is element 0).
struct MapSection {
  std::vector<MapPointPtr> mapPart;
};
struct MapData {
  MapSection mapSection;
};

/// What generation reads beside the files. Empty members fall back to the data root.
struct MapGenerationEnv {
  /// The grid model that receives the grid (the data root's when null).
  std::shared_ptr<roomModel> room;
  /// Asks the tech tree whether it grants a start bonus ("StartWish", "StartShop",
  /// "StartChest"): the tech form of the card model's passive skills. When empty nothing is
  /// granted.
  std::function<bool(const std::string& skillName)> techGrants;
  /// Task whose TaskMain_1 row gives the start shop and chest (TASK_ID when empty).
  std::string taskId;
};

/// The quadrant opposite across the centre (1<->3, 2<->4); nullopt for any other value.
std::optional<int> specail(int quadrant);

/// Generates the map of `mapId` into a new grid. All or nothing: on any fault in a file or
/// table, or when a cell cannot be drawn, throws MapFileError and leaves MAPRANDOM and the grid
/// model as they were. On success the grid model's grid and MAPRANDOM refer to the new grid.
/// Rolls draw random_dice(100); the boss quadrant, file and cell choices draw standardRandom.
MapData generateMap2(const std::string& mapId, const nlohmann::json& startReply,
                     const MapGenerationEnv& env = {});

class MapModel {
 public:
  /// A model over a newly generated map (throws as generateMap2).
  static std::shared_ptr<MapModel> create(const std::string& mapId, const nlohmann::json& startReply,
                                          const MapGenerationEnv& env = {});
  int getCurrentSceneIndex() const { return currentSceneIndex; }
  MapSection& getCurrentSceneData() { return data.mapSection; }
  const MapSection& getCurrentSceneData() const { return data.mapSection; }
  /// A generated map is one scene: always true.
  bool switchScene(int) { return true; }
  /// Some boss point of mapPart is enabled.
  bool hasBossInCurrentScene() const;
  void initData() {}

  MapData data;
  int currentSceneIndex = 0;
  nlohmann::json miniMap = nlohmann::json::object();
};

// The map run's manager as the login road reaches it: loadMap keeps the task and the
// "StartTask" reply, enterMap shows the map scene. This is the least form of it: the map scene
// says where the player is until the map subsystem replaces it.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace tw {
class Scene;
}

class MapManager {
 public:
  static MapManager& getInstance();
  /// Keeps the task id, the map id and the "StartTask" reply of the run that starts.
  void loadMap(const std::string& taskId, const std::string& mapId, const nlohmann::json& reply);
  /// Replaces the running scene with the map scene of the loaded run.
  void enterMap();
  const std::string& taskId() const { return taskId_; }
  const std::string& mapId() const { return mapId_; }
  const nlohmann::json& startReply() const { return reply_; }
  /// A scene named "MapScene" with the text "lbl_where" telling the task being played.
  static std::shared_ptr<tw::Scene> createMapScene(const std::string& taskId);

 private:
  std::string taskId_, mapId_;
  nlohmann::json reply_;
};

// Writes a training's start and end into the hero record and the player's training places.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class TrainingModel {
 public:
  using json = nlohmann::json;
  using Listener = std::function<void(const json&)>;
  std::map<std::string, Listener> statusChangeListeners, progressListeners;
  long long statusChangeListenerIndex = 1, progressListenerIndex = 1;

  /// Stores the listener under "1", "2", ...; nullopt (nothing stored) for an empty function.
  std::optional<std::string> addTrainingStatusChangeListener(Listener fn);
  void removeTrainingStatusChangeListener(const std::string& key) { statusChangeListeners.erase(key); }
  void removeAllTrainingStatusChangeListener() { statusChangeListeners.clear(); }
  std::optional<std::string> addTrainingProgressListener(Listener fn);
  void removeTrainingProgressListener(const std::string& key) { progressListeners.erase(key); }
  void removeAllTrainingProgressListener() { progressListeners.clear(); }

  /// False (nothing written) when the hero is not owned.
  bool startTraining(const json& heroId, const json& skillId, const json& start, const json& end,
                     const json& place, const json& targetLv);
  /// False (nothing written) when the hero is not owned or not training.
  bool finishTraining(const json& heroId, const json& newLevel, const json& newExp);
};

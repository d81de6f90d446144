// The way into a task's map run, shared by the login road's tutorial run, the level screens and
// the task hall: "CancelTask" (an unfinished run is given up), then the start request of the
// task's type with the task id; the reply's cards go to the card model, the run state generates
// the task's map and opens its scene (or the scene the caller makes over the loaded run).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace tw {
class Scene;
}

struct TaskRunStart {
  /// The start request: "StartTask", "TaskEliteStart", "TaskHourStart", "TaskBossStart" or
  /// "TaskLimitStart".
  std::string request = "StartTask";
  /// Sends `taskId` as a number when it reads as one (else as the text).
  bool idAsNumber = false;
  /// The map the run's map is generated from; null: the task id.
  nlohmann::json map = nullptr;
  /// Pops every scene pushed over the root (a formation screen) before the new scene comes in.
  bool popToRoot = false;
  /// Runs with the accepted reply once the run is loaded, before the new scene is made (the
  /// caller's charges and counts).
  std::function<void(const nlohmann::json& reply)> accepted;
  /// When set, makes the scene that replaces the running one over the loaded run instead of the
  /// map scene (null: nothing is opened and `done` hears false).
  std::function<std::shared_ptr<tw::Scene>(const nlohmann::json& reply)> openScene;
};

/// Starts the run of `taskId` (TASK_ID becomes it) and opens its map. `done` hears true once the
/// map scene is opened; false when the start was refused or the map could not be made (a toast
/// tells why), and then nothing is opened; also when the player gives up a request at the
/// retry dialog (nothing more is sent).
void startTaskRun(const std::string& taskId, std::function<void(bool)> done = {});
void startTaskRun(const std::string& taskId, TaskRunStart how, std::function<void(bool)> done = {});

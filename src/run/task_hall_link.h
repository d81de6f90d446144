// What the run's reward pages need of the task hall: the few task operations its model will
// offer (a task id's level and type, the current task record, finishing the run's task with the
// sub-task flag), and the two screens they open (the task hall scene and its task list), each
// through a hook the task hall installs when it lands. Until then a stand-in answers over the
// run's task record and plain stand-in screens open.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/global_vars.h"  // TASK_TYPE_MAIN ... TASK_TYPE_LIMIT

namespace tw {
class Node;
class Scene;
}  // namespace tw


class TaskHallTasks {
 public:
  using json = nlohmann::json;
  virtual ~TaskHallTasks() = default;
  /// The level of a task id (a number; 0 when unknown).
  virtual long long getTaskLevelByID(const json& taskId) = 0;
  /// The type of a task id (TASK_TYPE_MAIN ... TASK_TYPE_LIMIT; main when unknown).
  virtual int getTaskTypeByID(const json& taskId) = 0;
  /// The task model's current task record (null when none).
  virtual json current() = 0;
  /// Tells the task model that the run's task is finished.
  virtual void finishTask(bool isSubTaskComplete) = 0;
};

/// The stand-in: over the run's task record (MapManager::getTaskData) as the map run holds it:
/// its `type` when 1..5, else main; its `lv` or `level`, else 0; finishing is counted.
class RunTaskRecordTasks : public TaskHallTasks {
 public:
  long long getTaskLevelByID(const json& taskId) override;
  int getTaskTypeByID(const json& taskId) override;
  json current() override;
  void finishTask(bool isSubTaskComplete) override;
  /// The sub-task flags of every finishTask call, in order.
  std::vector<bool> finished;
};

/// The installed task operations (the stand-in until the task hall installs its own).
TaskHallTasks& taskHallTasks();
/// Installs the task hall's operations; null puts a fresh stand-in back.
void setTaskHallTasks(std::shared_ptr<TaskHallTasks> tasks);

using TaskMainSceneFactory = std::function<std::shared_ptr<tw::Scene>()>;
using TaskChooseFactory = std::function<std::shared_ptr<tw::Node>(int taskType, const nlohmann::json& chapter)>;
/// Installs the task hall's makers of its scene (TaskMainScene::create) and task list
/// (TaskChoose::create); an empty function puts the stand-in back.
void setTaskHallFactories(TaskMainSceneFactory scene, TaskChooseFactory choose);
/// The task hall scene (stand-in: an empty scene named "TaskMainScene").
std::shared_ptr<tw::Scene> createTaskMainScene();
/// The task list of that type and chapter (stand-in: a layer named "TaskChoose" showing them).
std::shared_ptr<tw::Node> createTaskChoose(int taskType, const nlohmann::json& chapter);

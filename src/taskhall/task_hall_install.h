// Installs the task hall where the run's reward pages and the other subsystems reach it: its task
// operations over the data root's task model.
#pragma once

#include <memory>

#include "run/task_hall_link.h"

/// The reward pages' task operations over the data root's task model (looked up on each call,
/// so a rebuilt data root is followed). The accepted task counts only while it is the running map
/// run's task; otherwise, and for ids the model does not know, the run's task record answers.
class TaskHallModelTasks : public TaskHallTasks {
 public:
  long long getTaskLevelByID(const json& taskId) override;
  int getTaskTypeByID(const json& taskId) override;
  json current() override;
  void finishTask(bool isSubTaskComplete) override;

 private:
  RunTaskRecordTasks fallback_;
};

/// The detail of a task id over the task model's record (null with a toast for an id the model
/// does not know).
std::shared_ptr<tw::Node> openTaskDetail(const nlohmann::json& taskId);
/// Installs the task operations (setTaskHallTasks), the hall's screens (setTaskHallFactories,
/// the task detail of the later screens) and the item cell's task lookup.
void installTaskHall();

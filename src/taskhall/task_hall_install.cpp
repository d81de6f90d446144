#include "taskhall/task_hall_install.h"

#include "data/game_data.h"
#include "run/task_system_model.h"

using nlohmann::json;

namespace {
std::shared_ptr<TaskSystemModel> model() { return GameData::getInstance().getTask(); }
}  // namespace

long long TaskHallModelTasks::getTaskLevelByID(const json& taskId) {
  auto m = model();
  return m ? m->getTaskLevelByID(taskId).first : 0;
}

int TaskHallModelTasks::getTaskTypeByID(const json& taskId) {
  auto m = model();
  return m ? m->getTaskLevelByID(taskId).second : TASK_TYPE_MAIN;
}

json TaskHallModelTasks::current() {
  auto m = model();
  return m ? m->current : json();
}

void TaskHallModelTasks::finishTask(bool isSubTaskComplete) {
  if (auto m = model()) m->finishHallTask(isSubTaskComplete);
}

void installTaskHall() { setTaskHallTasks(std::make_shared<TaskHallModelTasks>()); }

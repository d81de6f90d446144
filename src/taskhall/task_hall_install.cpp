/*
 * Connects the task hall to the rest of the game through the hooks that installTaskHall() sets.
 * Questions about an id go to the shared task model if it knows the id, and otherwise to
 * fallback_. Reading or finishing the current task goes through runningHallTask(), so a run begun
 * elsewhere cannot finish the hall's accepted task.
 */
#include "taskhall/task_hall_install.h"

#include "data/conf/abstract_conf.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "map/map_manager.h"
#include "run/task_system_model.h"
#include "taskhall/task_hall_screens.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/material_item_layer.h"
#include "ui/screen_hooks.h"

using nlohmann::json;

namespace {
std::shared_ptr<TaskSystemModel> model() { return GameData::getInstance().getTask(); }

// The model's accepted task when it is the task of the running map run (a run started
// elsewhere, the world map's, is not the hall's task), else null.
std::shared_ptr<TaskSystemModel> runningHallTask() {
  auto m = model();
  if (!m || !m->current.is_object()) return nullptr;
  const json id = jf::get(m->current, "id");
  if (!id.is_string() && !id.is_number()) return nullptr;
  return ConfId(id).key() == MapManager::getInstance().taskId() ? m : nullptr;
}
}  // namespace

long long TaskHallModelTasks::getTaskLevelByID(const json& taskId) {
  auto m = model();
  // The model answers with a pair: the chapter number first, the task type second.
  if (m && m->knowsTask(taskId)) return m->getTaskLevelByID(taskId).first;
  return fallback_.getTaskLevelByID(taskId);
}

int TaskHallModelTasks::getTaskTypeByID(const json& taskId) {
  auto m = model();
  if (m && m->knowsTask(taskId)) return m->getTaskLevelByID(taskId).second;
  return fallback_.getTaskTypeByID(taskId);
}

json TaskHallModelTasks::current() {
  if (auto m = runningHallTask()) return m->current;
  return fallback_.current();
}

void TaskHallModelTasks::finishTask(bool isSubTaskComplete) {
  if (auto m = runningHallTask()) m->finishHallTask(isSubTaskComplete);
  else fallback_.finishTask(isSubTaskComplete);
}

std::shared_ptr<tw::Node> openTaskDetail(const json& taskId) {
  auto m = model();
  // Asked first because getTaskById() answers an unknown id with a locked, nameless record, not
  // with null.
  if (!m || !m->knowsTask(taskId)) {
    KindlyReminderLayer::show("未开放！");
    return nullptr;
  }
  return TaskDetailLayer::create(m->getTaskById(taskId));
}

void installTaskHall() {
  setTaskHallTasks(std::make_shared<TaskHallModelTasks>());
  setTaskHallFactories([] { return std::static_pointer_cast<tw::Scene>(TaskMainScene::create()); },
                       [](int taskType, const json& chapter) {
                         return std::static_pointer_cast<tw::Node>(TaskChoose::create(taskType, chapter));
                       });
  laterScreens().taskDetail = openTaskDetail;
  // Nothing is captured, so each lookup asks the model current at that moment. Comparing with true
  // makes a missing flag count as locked.
  MaterialItemLayer::setTaskUnlockedLookup([](const json& taskId) {
    auto m = model();
    return m && m->knowsTask(taskId) && jf::get(m->getTaskById(taskId), "isUnlocked") == true;
  });
}

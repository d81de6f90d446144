/*
 * Holds the task operations object and two screen makers in function-local statics, and answers
 * through whichever is installed at the time of the call. The setters replace the statics, so a
 * change shows from the next call on. With nothing installed, the answers come from MapManager's
 * task record whatever id is asked for, and the two create functions build simple named nodes.
 */
#include "run/task_hall_link.h"

#include <vector>

#include "data/json_fields.h"
#include "map/map_manager.h"
#include "platform/scene/node.h"
#include "platform/ui/ui.h"

using nlohmann::json;

namespace {

std::shared_ptr<TaskHallTasks>& installed() {
  static std::shared_ptr<TaskHallTasks> tasks = std::make_shared<RunTaskRecordTasks>();
  return tasks;
}

TaskMainSceneFactory& sceneMaker() {
  static TaskMainSceneFactory f;
  return f;
}

TaskChooseFactory& chooseMaker() {
  static TaskChooseFactory f;
  return f;
}

}  // namespace

long long RunTaskRecordTasks::getTaskLevelByID(const json&) {
  const json& r = MapManager::getInstance().getTaskData();
  // The first key holding a number wins, so a record whose `lv` is not a number still answers from
  // `level`.
  for (const char* key : {"lv", "level"})
    if (jf::isNum(jf::get(r, key))) return jf::wholeAt(r, key);
  return 0;
}

int RunTaskRecordTasks::getTaskTypeByID(const json&) {
  const json& r = MapManager::getInstance().getTaskData();
  const long long t = jf::wholeAt(r, "type", TASK_TYPE_MAIN);
  // The range is tested on the long long, before the narrowing cast, so a huge value cannot wrap
  // into a valid type.
  return (t >= TASK_TYPE_MAIN && t <= TASK_TYPE_LIMIT) ? static_cast<int>(t) : TASK_TYPE_MAIN;
}

json RunTaskRecordTasks::current() { return MapManager::getInstance().getTaskData(); }

void RunTaskRecordTasks::finishTask(bool isSubTaskComplete) { finished.push_back(isSubTaskComplete); }

TaskHallTasks& taskHallTasks() { return *installed(); }

void setTaskHallTasks(std::shared_ptr<TaskHallTasks> tasks) {
  // The holder is never left null, because taskHallTasks dereferences it without a test. A
  // reference taken from taskHallTasks must not be kept across this call: the old object dies with
  // its last owner.
  installed() = tasks ? std::move(tasks) : std::make_shared<RunTaskRecordTasks>();
}

void setTaskHallFactories(TaskMainSceneFactory scene, TaskChooseFactory choose) {
  sceneMaker() = std::move(scene);
  chooseMaker() = std::move(choose);
}

std::shared_ptr<tw::Scene> createTaskMainScene() {
  if (sceneMaker()) return sceneMaker()();
  auto scene = tw::Scene::create();
  scene->setName("TaskMainScene");
  return scene;
}

std::shared_ptr<tw::Node> createTaskChoose(int taskType, const json& chapter) {
  if (chooseMaker()) return chooseMaker()(taskType, chapter);
  auto layer = tw::Layer::create();
  layer->setName("TaskChoose");
  auto label = tw::ui::Text::create("任务 " + std::to_string(taskType) + " / " + chapter.dump(), "", 30);
  label->setName("lbl_choice");
  label->setPosition(tw::Vec2{667, 375});
  layer->addChild(label);
  return layer;
}

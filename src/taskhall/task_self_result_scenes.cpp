/*
 * Builds the two end screens of a trial fight as plain forms. Each create makes the scene, names
 * it and lets uikit::buildLeastForm fill it, with a back button that runs backToHall.
 */
#include "taskhall/task_self_result_scenes.h"

#include "platform/scene/director.h"
#include "run/task_hall_link.h"
#include "ui/least_form.h"
#include "ui/ui_kit.h"

namespace {
// Both results lead to a new task hall.
void backToHall() { uikit::replaceRunning(createTaskMainScene()); }
}  // namespace

std::shared_ptr<BattleEndWinTaskSelfScene> BattleEndWinTaskSelfScene::create(const nlohmann::json& reply) {
  auto scene = std::make_shared<BattleEndWinTaskSelfScene>();
  scene->setName("BattleEndWinTaskSelfScene");
  scene->reply = reply;
  // A null reply still gives one line, "结果: 无"; otherwise leastFormText turns the reply into the
  // text after "结果: ".
  scene->backButton =
      uikit::buildLeastForm(*scene, "温泉试炼胜利", {reply.is_null() ? std::string("结果: 无") : "结果: " + uikit::leastFormText(reply)}, backToHall);
  return scene;
}

std::shared_ptr<BattleEndFailedTaskSelfScene> BattleEndFailedTaskSelfScene::create() {
  auto scene = std::make_shared<BattleEndFailedTaskSelfScene>();
  scene->setName("BattleEndFailedTaskSelfScene");
  scene->backButton = uikit::buildLeastForm(*scene, "温泉试炼失败", {}, backToHall);
  return scene;
}

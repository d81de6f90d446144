#include "taskhall/task_self_result_scenes.h"

#include "hub/main_scene.h"
#include "platform/scene/director.h"
#include "ui/least_form.h"

namespace {
void backToHub() { tw::Director::getInstance()->replaceScene(MainScene::create(true)); }
}  // namespace

std::shared_ptr<BattleEndWinTaskSelfScene> BattleEndWinTaskSelfScene::create(const nlohmann::json& reply) {
  auto scene = std::make_shared<BattleEndWinTaskSelfScene>();
  scene->setName("BattleEndWinTaskSelfScene");
  scene->reply = reply;
  scene->backButton =
      uikit::buildLeastForm(*scene, "温泉试炼胜利", {"结果: " + uikit::leastFormText(reply)}, backToHub);
  return scene;
}

std::shared_ptr<BattleEndFailedTaskSelfScene> BattleEndFailedTaskSelfScene::create() {
  auto scene = std::make_shared<BattleEndFailedTaskSelfScene>();
  scene->setName("BattleEndFailedTaskSelfScene");
  scene->backButton = uikit::buildLeastForm(*scene, "温泉试炼失败", {}, backToHub);
  return scene;
}

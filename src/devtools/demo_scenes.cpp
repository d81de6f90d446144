#include "devtools/demo_scenes.h"

#include "hub/main_scene.h"
#include "platform/scene/director.h"
#include "ui/least_form.h"

namespace {
void backToHub() { tw::Director::getInstance()->replaceScene(MainScene::create(true)); }
}  // namespace

namespace demo {

std::shared_ptr<Test> Test::create() {
  auto scene = std::make_shared<Test>();
  scene->setName("Test");
  scene->backButton = uikit::buildLeastForm(*scene, "玩家列表", {}, backToHub);
  return scene;
}

}  // namespace demo

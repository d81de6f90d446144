// The stand-ins of the mission panels on the shipped resources: the panels' ends.
#include <gtest/gtest.h>

#include <fstream>

#include "../map/map_scene_support.h"
#include "run/run_end_screens.h"
#include "platform/ui/ui.h"

namespace {

using nlohmann::json;

class RunEndTest : public scenetest::MapSceneTest {
 protected:
  std::string textOf(tw::Node* root, const std::string& name) {
    auto* t = tw::ui::find<tw::ui::Text>(root, name);
    return t ? t->getString() : "<none>";
  }
  std::string running() {
    auto* s = director()->getRunningScene();
    return s ? s->getName() : "";
  }
  void show(std::shared_ptr<tw::Scene> s) {
    if (director()->getRunningScene()) director()->replaceScene(s);
    else director()->runWithScene(s);
    step(1.f / 60, 2);
  }
};

TEST_F(RunEndTest, MissionPanels) {
  auto scene = tw::Scene::create();
  show(scene);
  int read = 0;
  auto dialogue = TaskDialogueLayer::create("300101", 1, [&] { ++read; });
  scene->addChild(dialogue);
  step(1.f / 60);
  EXPECT_EQ(textOf(dialogue.get(), "lbl_line"), "接受任务 300101");
  tap({667, 375});
  step(1.f / 60);
  EXPECT_EQ(read, 1);
  EXPECT_EQ(dialogue->getParent(), nullptr);

  auto accept = MissionAcceptLayer::create("300101");
  scene->addChild(accept);
  step(1.f / 60);
  tap({667, 200});
  step(1.f / 60);
  EXPECT_EQ(accept->getParent(), nullptr);

  auto notYet = MissionCompleteLayer::create("300101", false);
  EXPECT_FALSE(notYet->confirm->isEnabled());
  auto done = MissionCompleteLayer::create("300101", true);
  scene->addChild(done);
  step(1.f / 60);
  EXPECT_TRUE(done->confirm->isEnabled());
  tap({667, 200});
  step(1.f / 60);
  EXPECT_EQ(done->getParent(), nullptr);
}

}  // namespace

// Pictures of the formation screens to look at, written as PNG files when TW_SHOTS names a
// folder: the scene of a main task after a tap, the skill sequence editor, the backpack with
// its grid open and the older slot editor, each over the logged-in hub.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/depot/depot_models.h"
#include "formation/bag_layer.h"
#include "platform/render/resources.h"
#include "platform/sys/files.h"
#include "formation/formation_skill_set_layer.h"
#include "formation_test_support.h"
#include "run/edit_team_layer.h"

namespace formationtest {
namespace {

class FormationShots : public FormationTest {
 protected:
  void SetUp() override {
    FormationTest::SetUp();
    // Pictures resolve through the search path, as in the running game.
    tw::setPathResolver([](const std::string& name) {
      std::string path = tw::Files::instance().resolve(name);
      return path.empty() ? tw::defaultResolvePath(name) : path;
    });
  }
  void TearDown() override {
    tw::setPathResolver(nullptr);
    FormationTest::TearDown();
  }
  void shot(const std::string& name) {
    step(1.f / 60);
    const auto px = renderFrame();
    ASSERT_EQ(px.size(), 1334u * 750 * 4);
    std::string err;
    EXPECT_TRUE(gl().saveScreenshot(dir + "/" + name + ".png", &err)) << err;
  }
  std::string dir;
};

TEST_F(FormationShots, TheSceneTheEditorTheBackpackAndTheSlotEditor) {
  const char* d = std::getenv("TW_SHOTS");
  if (!d) GTEST_SKIP() << "TW_SHOTS not set";
  dir = d;
  std::filesystem::create_directories(dir);
  drivers() = {{"1", 1}, {"2", 2}, {"4", 5}};
  auto* s = push(FormationScene::createPVE(1));
  play("tap " + pt(headOf(s, 3)) + "\nwait 0.3");
  shot("formation_scene");
  play("tap " + pt(centreOf(s->roleAnimLayers[0]->editButton)) + "\nwait 0.6");
  shot("formation_skill_editor");
  auto* editor = dynamic_cast<FormationSkillSetLayer*>(s->getChildByName("FormationSkillSetLayer"));
  ASSERT_TRUE(editor);
  editor->commit();
  ASSERT_TRUE(framesUntil([&] { return !s->getChildByName("FormationSkillSetLayer"); }));
  data().getPropDepot()->add(20041, 5);
  data().getPropDepot()->add(20042, 1);
  player().taskBackpack = {20041};
  auto bag = BagLayer::create(1, {}, "NOUSE");
  s->addChild(bag, 20000);
  play("wait 0.2");
  bag->toggleGrid(1);
  shot("formation_backpack");
  bag->removeFromParent();
  director()->popScene();
  step(1.f / 60);
  auto host = tw::Layer::create();
  director()->getRunningScene()->addChild(host, 10000);  // over the hub's own layers
  host->addChild(EditTeamLayer::create());
  shot("edit_team");
}

}  // namespace
}  // namespace formationtest

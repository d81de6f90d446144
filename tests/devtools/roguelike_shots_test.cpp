// Pictures of the roguelike demo when TW_SHOTS names a folder: the board, the enemy preview,
// the older formation screen, the rewards and the skill editor, reached after the local
// server's login through the demo's entry. Without TW_SHOTS it still walks the same road.
#include <gtest/gtest.h>

#include <filesystem>

#include "../formation/formation_test_support.h"
#include "core/utils.h"
#include "devtools/roguelike/lformation_scene.h"
#include "devtools/roguelike/rl_data.h"
#include "devtools/roguelike/rl_map_scene.h"
#include "devtools/roguelike/rl_result_scenes.h"
#include "devtools/roguelike/roguelike.h"
#include "platform/render/resources.h"
#include "platform/sys/files.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text.h"

namespace formationtest {
namespace {

class RoguelikeShots : public FormationTest {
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
    setFixedClockSeed(std::nullopt);
    FormationTest::TearDown();
  }
  void shot(const std::string& name) {
    step(1.f / 60, 2);
    const char* dir = std::getenv("TW_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    renderFrame();
    std::string why;
    EXPECT_TRUE(gl().saveScreenshot(std::string(dir) + "/" + name, &why)) << why;
  }
};

TEST_F(RoguelikeShots, BoardPreviewFormationRewardsAndEditor) {
  setFixedClockSeed(1767229200);
  RLData::getInstance().purge();
  openRoguelikeDemo();
  step(1.f / 60, 2);
  auto* board = dynamic_cast<RLMapScene*>(director()->getRunningScene());
  ASSERT_TRUE(board);
  shot("roguelike_board.png");
  tapOn(board->layer->cells.at({2, 2}).bg);
  auto* preview = dynamic_cast<RLEnermyInfoLayer*>(board->getChildByName("RLEnermyInfoLayer"));
  ASSERT_TRUE(preview);
  shot("roguelike_preview.png");
  tapOn(preview->goText);
  step(1.f / 60, 2);
  auto* f = dynamic_cast<LFormationScene*>(director()->getRunningScene());
  ASSERT_TRUE(f);
  tapOn(f->roleHeadItems.begin()->second);
  step(1.f / 60, 20);
  shot("roguelike_formation.png");
  tapOn(f->editBtn);
  tapOn(f->roleHeadItems.begin()->second);
  ASSERT_TRUE(f->getChildByName("RLRoleLayer"));
  shot("roguelike_editor.png");
  director()->replaceScene(RLBattleWinScene::create());
  step(1.f / 60, 2);
  ASSERT_EQ(running(), "RLBattleWinScene");
  shot("roguelike_rewards.png");
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace formationtest

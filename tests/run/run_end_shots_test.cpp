// Pictures of the run's end screens on the shipped resources, headless: the cleared and failed
// scenes, the revive offer over the map scene, the banner in both forms and the reward pages.
// Each screen is also checked to draw something other than its clear colour. The PNG files are
// written when TW_SHOTS names a folder:
//   TW_SHOTS=out build/tests/test_run --gtest_filter='RunEndShots*'
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/gl_backend.h"
#include "platform/scene/render_queue.h"
#include "run/battle_end_scenes.h"
#include "run/task_complete_layers.h"
#include "run_test_support.h"

namespace {

using runtest::json;
using runtest::worldReply;

class RunEndShotsTest : public runtest::RunServerTest {
 protected:
  void show(std::shared_ptr<tw::Scene> s) {
    director()->replaceScene(s);
    step(1.f / 60, 3);
  }
};

TEST_F(RunEndShotsTest, EveryScreenOfTheRunsEndDraws) {
  tw::ui::LookupCollector lookups;  // every widget each screen looks up is in its layout
  TASK_ID = "10100";
  auto boss = firstPoint(MAP_POINT_TYPE_BOSS);
  run().setCurrentBattlePoint(boss);
  show(BattleEndWinScene::create(23, boss, worldReply("pass.PassComplete")));
  step(0.5f, 2);
  EXPECT_TRUE(shot("run_end_win"));
  show(BattleEndFailedScene::create(worldReply("pass.PassFail")["point"]));
  EXPECT_TRUE(shot("run_end_failed"));
  MapScene* map = open();
  ASSERT_NE(map, nullptr);
  map->addChild(BattleFailLayer::create(), 10000);
  step(0.5f, 2);
  EXPECT_TRUE(shot("run_end_revive"));
  IS_SHOWFAIL = false;
  show(holder);
  auto failed = TaskCompleteLayer::create(false);
  holder->addChild(failed, 10001);
  step(0.3f, 2);
  EXPECT_TRUE(shot("run_end_banner_failed"));
  failed->removeFromParent();
  auto won = TaskCompleteLayer::create(true);
  holder->addChild(won, 10001);
  step(0.3f, 3);
  EXPECT_TRUE(shot("run_end_banner_success"));
  won->removeFromParent();
  ADVANCE = true;  // no guide overlay over the pictures
  run().taskData = {{"id", "10199"}, {"rewardCoin", 300}, {"playerExp", 10}, {"energy", 0}, {"hunterExp", 20}, {"sp", 1}};
  auto pages = TaskCompleteRewardLayer::create(json::array(
      {json::array({{{"id", 10001}, {"count", 3}}, {{"id", 20001}, {"count", 2}}}), 0,
       json::array({{{"type", 30001}, {"starLv", 1}}}), json::array({{{"type", 50011}}}), 0, 0}));
  holder->addChild(pages);
  step(0.25f, 2);
  EXPECT_TRUE(shot("run_end_rewards_page1"));
  pages->fillPage(2);
  step(0.1f, 12);
  EXPECT_TRUE(shot("run_end_rewards_page2"));
  pages->removeFromParent();
  run().taskData["type"] = TASK_TYPE_BOSS;
  auto boss4 = TaskCompleteRewardLayer::create(123456);
  holder->addChild(boss4);
  step(0.1f, 2);
  EXPECT_EQ(textOf(boss4.get(), "lb_count_1"), "123456");
  EXPECT_TRUE(shot("run_end_rewards_page4"));
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

}  // namespace

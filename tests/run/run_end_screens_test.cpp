// The stand-ins of the result pages and mission panels on the shipped resources: what each
// shows of what it is handed, the hub they open, the banner's late tap, and the panels' ends.
#include <gtest/gtest.h>

#include <fstream>

#include "../map/map_scene_support.h"
#include "run/run_end_screens.h"
#include "platform/ui/ui.h"

namespace {

using nlohmann::json;

json worldReply(const std::string& name) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/" + name + ".json");
  return json::parse(in);
}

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

TEST_F(RunEndTest, WinPageShowsWhatItIsHandedAndOpensTheHub) {
  auto boss = firstPoint(MAP_POINT_TYPE_BOSS);
  ASSERT_TRUE(boss);
  run().setCurrentBattlePoint(boss);
  boss->isEnable = true;
  auto page = BattleEndWinScene::create(56, boss, worldReply("pass.PassComplete"));
  ASSERT_TRUE(page);
  EXPECT_EQ(textOf(page.get(), "lbl_step"), "步数 56");
  const auto [name, skeleton] = BattleEndWinScene::bossOf(boss->partMonsterTeam);
  EXPECT_FALSE(name.empty()) << "the shipped tables name the boss of team " << boss->partMonsterTeam;
  EXPECT_EQ(textOf(page.get(), "lbl_boss"), name);
  EXPECT_EQ(textOf(page.get(), "lbl_killed"), "killed 3");
  EXPECT_EQ(textOf(page.get(), "lbl_rewardPoint"), "rewardPoint 120");
  EXPECT_EQ(textOf(page.get(), "lbl_paiming"), "paiming 8");
  EXPECT_EQ(textOf(page.get(), "lbl_firstPoint"), "firstPoint 50");
  EXPECT_FALSE(boss->isEnable.value_or(true)) << "the fought point is done";
  show(page);
  EXPECT_EQ(running(), "BattleEndWinScene");
  tap({667, 90});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");
  // A reply that is no record and a point without a team still build the page.
  auto bare = BattleEndWinScene::create(0, nullptr, json("odd"));
  EXPECT_EQ(textOf(bare.get(), "lbl_killed"), "killed ");
}

TEST_F(RunEndTest, FailurePageShowsThePointsAndOpensTheHub) {
  auto page = BattleEndFailedScene::create(worldReply("pass.PassFail")["point"]);
  EXPECT_EQ(textOf(page.get(), "lbl_point"), "-15");
  const auto& words = BattleEndFailedScene::failureWords();
  EXPECT_NE(std::find(words.begin(), words.end(), textOf(page.get(), "lbl_word")), words.end());
  show(page);
  tap({667, 120});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");
}

TEST_F(RunEndTest, BannerTakesATapOnlyAfterItsDelayThenEndsTheRun) {
  auto scene = tw::Scene::create();
  scene->setName("Holder");
  show(scene);
  auto banner = TaskCompleteLayer::create(false);
  scene->addChild(banner, 10001);
  step(1.f / 60);
  tap({667, 375});
  step(1.f / 60);
  EXPECT_EQ(running(), "Holder") << "no tap taken before 0.8 s";
  ASSERT_TRUE(run().getCurrentSceneData());
  step(0.1f, 9);
  EXPECT_TRUE(banner->tappable);
  tap({667, 375});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");
  EXPECT_EQ(run().getCurrentSceneData(), nullptr) << "the run state is ended";
}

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

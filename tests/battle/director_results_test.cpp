// The shown director's own result handlers at the local server on loopback: a battle won on
// the screen sends "pass.FightComplete" once with the battle point's monster team and opens the
// level-cleared scene with the point and the reply; a refusal leaves the battle on screen; a
// lost battle opens the level-failed scene; with FIGHTBEGIN off the win does nothing.
#include <gtest/gtest.h>

#include "../run/run_test_support.h"
#include "battle/model/battle.h"
#include "battle/scene/battle_director.h"
#include "director_support.h"
#include "run/battle_end_scenes.h"

namespace {

using directortest::RecordingScene;
using nlohmann::json;

class ResultsTest : public runtest::RunServerTest {
 protected:
  // The base fixture comes first, since the scene and the director below are built on what it
  // prepares. Two frames follow replaceScene so that the battle scene is the running one before
  // the tests compare against it.
  void SetUp() override {
    runtest::RunServerTest::SetUp();
    tw::Files::instance().setSearchPaths(
        {testsupport::resDir() + "/ui", testsupport::resDir(), directortest::fixtureDir()});
    battleScene = RecordingScene::make();
    director()->replaceScene(battleScene);
    step(1.f / 60, 2);
    shown = BattleDirector::create();
    shown->setScene(battleScene);
    // Sounds go to an empty function, so the battles play without any audio.
    shown->playSound = [](const std::string&) {};
    point = std::make_shared<MapPoint>();
    // This id has to turn up as "teamId" in the request, which shows that it was read from the
    // current battle point.
    point->partMonsterTeam = "1001";
    run().setCurrentBattlePoint(point);
    FIGHTBEGIN = true;
  }
  // The flag and the two battle pointers outlive a test, so they are put back by hand; otherwise
  // the next test would start with this one's battle.
  void TearDown() override {
    shown.reset();
    battleScene.reset();
    FIGHTBEGIN = false;
    BATTLE = nullptr;
    BATTLE_DIRECTOR = nullptr;
    runtest::RunServerTest::TearDown();
  }
  /// A battle the left side wins (or loses) in a few turns, with avatars on the placeholders.
  std::shared_ptr<Battle> battleOf(bool leftWins) {
    // The values 500 and 10 change sides with `leftWins`, so one builder gives both a sure win and
    // a sure defeat.
    auto left = Team::create("left"), right = Team::create("right");
    auto strong = directortest::makeFighter(*left, 1, leftWins ? 500 : 10, 20, 200);
    auto weak = directortest::makeFighter(*right, 1, leftWins ? 10 : 500, 10, 200);
    const json hit = {{"target", 1}, {"atkFactor", 1.0}, {"dmgValue", 50}, {"triggers", json::array()}};
    const json skill = {{"id", 70001}, {"name", "strike"}, {"icon", ""}, {"spineAnim", "attack"},
                        {"skillClass", 4}, {"hitTimes", 1}, {"atkType", "p"}, {"skillType", "d"},
                        {"chargeLv", 0}, {"chargeTrigger", json::array()}, {"skillCondArray", json::array()},
                        {"hits", json::array({hit})}};
    // Both fighters carry the same skill three times, so it makes no difference which of the three
    // is used.
    for (const auto& f : {strong, weak}) f->skills = {skill, skill, skill};
    for (const auto& [team, file] : {std::pair{left, "anim/fight_hero"}, std::pair{right, "anim/fight_monster"}})
      for (const auto& [slot, f] : team->fighters) {
        auto sk = tw::SkeletonAnimation::createWithFiles(std::string(file) + ".json", std::string(file) + ".atlas");
        auto ac = AvatarController::create(sk, battleScene->fighters.get());
        ac->initHpLayout(tw::Node::create());
        // Each fighter needs its avatar and its status controller registered under the same side
        // and slot before the battle starts, as the director looks both up that way.
        shown->addAvatarController(team->side, slot, ac, 1);
        shown->setStatusCtrl(team->side, slot, FighterStatusController::create(1, 0, 100, nullptr, false, 0, false));
      }
    random_init("results");
    return Battle::create(left, right, *shown);
  }
  template <class T>
  T* runningAs() {
    // Gives null while a scene of another type is running, so it serves as the condition to wait
    // on as well as the check.
    return dynamic_cast<T*>(director()->getRunningScene());
  }

  std::shared_ptr<RecordingScene> battleScene;
  std::shared_ptr<BattleDirector> shown;
  MapPointPtr point;
};

TEST_F(ResultsTest, AWonBattleReportsOnceAndOpensTheClearedScene) {
  auto battle = battleOf(true);
  battle->beforeBattle();
  ASSERT_TRUE(frames([&] { return battle->finished(); }, 60 * 60));
  EXPECT_EQ(battle->outcome(), BattleOutcome::Win);
  shown->showWinResult();  // a second call sends nothing
  ASSERT_TRUE(frames([&] { return runningAs<BattleEndWinScene>() != nullptr; }));
  const auto sent = bodies("pass.FightComplete");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["teamId"], "1001");
  // A win lowers the flag, and with the flag down showWinResult sends nothing, as
  // WithoutTheFightFlagAWinDoesNothing shows.
  EXPECT_FALSE(FIGHTBEGIN);
  EXPECT_TRUE(point->master.is_object()) << "the reply is kept as the point's master";
  // The requests are counted again after everything has settled, so that a second one sent late
  // would be caught too.
  settle();
  EXPECT_EQ(bodies("pass.FightComplete").size(), 1u);
}

TEST_F(ResultsTest, ARefusalLeavesTheBattleOnScreen) {
  server->refuse("pass.FightComplete", 7, "战斗已结算");
  shown->showWinResult();
  settle();
  // The condition is never true, so the full 30 frames pass and a scene opened late would have
  // time to appear.
  frames([] { return false; }, 30);
  EXPECT_EQ(bodies("pass.FightComplete").size(), 1u);
  EXPECT_EQ(director()->getRunningScene(), battleScene.get());
  EXPECT_TRUE(point->master.is_null());
}

TEST_F(ResultsTest, ALostBattleOpensTheFailedScene) {
  auto battle = battleOf(false);
  battle->beforeBattle();
  ASSERT_TRUE(frames([&] { return battle->finished(); }, 60 * 60));
  EXPECT_EQ(battle->outcome(), BattleOutcome::Lose);
  ASSERT_TRUE(frames([&] { return runningAs<BattleEndFailedScene>() != nullptr; }));
  // A defeat goes straight to its scene and reports nothing to the server.
  EXPECT_TRUE(bodies("pass.FightComplete").empty());
}

TEST_F(ResultsTest, WithoutTheFightFlagAWinDoesNothing) {
  FIGHTBEGIN = false;
  shown->showWinResult();
  settle();
  EXPECT_TRUE(bodies("pass.FightComplete").empty());
  EXPECT_EQ(director()->getRunningScene(), battleScene.get());
}

TEST_F(ResultsTest, AReplyAfterTheBattleHasGoneOpensNothing) {
  shown->showWinResult();
  // The scene is changed after the request has gone out but before settle() lets the answer be
  // handled, so the reply finds another scene running and must leave it there.
  director()->replaceScene(holder);
  step(1.f / 60, 2);
  settle();
  frames([] { return false; }, 10);
  EXPECT_EQ(bodies("pass.FightComplete").size(), 1u);
  EXPECT_EQ(director()->getRunningScene(), holder.get());
}

}  // namespace


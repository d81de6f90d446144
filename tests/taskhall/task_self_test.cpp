// The hot-spring trial through its real scene on the shipped resources against the hub world on
// loopback: the attempt digits, both sides and their combat power, the fight's request, a won
// trial's next opening, and the way formation -> battle -> win scene -> a new hall.
#include <gtest/gtest.h>

#include "../support/input_script.h"
#include "battle/scene/battle_scene.h"
#include "collect_task_test.h"
#include "data/cart_models.h"
#include "data/constants.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "formation/formation_scene.h"
#include "map/model/team.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "taskhall/task_self_result_scenes.h"
#include "taskhall/task_self_rules.h"
#include "taskhall/task_self_scene.h"
#include "ui/skill_tips.h"
#include "ui/small_layers.h"
#include "../support/net_mask.h"

namespace {

using json = nlohmann::json;

// Scenes here read the player record and the formation held in GameData, so a test changes either
// one before it opens the scene it wants to see the change in.
class TrialTest : public collecttest::CollectFixture {
 protected:
  TaskSelfScene* openTrial() { return open<TaskSelfScene>(makeTaskSelfScene()); }
  // Returns a reference into GameData, so assigning through it replaces the formation that later
  // openings read.
  json& drivers() { return GameData::getInstance().getCartFighters()->drivers; }
  long long fc(long long id) { return GameData::getInstance().getRoles()->getRoleFcbyRoleId(id); }
  std::string rankText(TaskSelfScene* s) {
    auto* t = tw::ui::find<tw::ui::TextBMFont>(s, "pvp_lbl_myRank");
    return t ? t->getString() : "<none>";
  }
  /// Steps the running battle until a result scene runs.
  void fightToTheEnd() {
    // The cap is 20000 steps of 0.05 s, or 1000 s of game time, so a stuck battle fails instead of
    // hanging the run. A loss ends the loop as well as a win, so a caller that needs a win must
    // check the scene's name afterwards.
    for (int i = 0; i < 20000; ++i) {
      const std::string name = director()->getRunningScene()->getName();
      if (name == "BattleEndWinTaskSelfScene" || name == "BattleEndFailedTaskSelfScene") return;
      step(0.05f);
      client->wait(0);
    }
    // FAIL() leaves only this helper. Callers wrap the call in ASSERT_NO_FATAL_FAILURE so that the
    // test stops too.
    FAIL() << "the battle never ended";
  }
};

TEST_F(TrialTest, AttemptDigitsAndAllUsedUp) {
  for (long long used : {0LL, 1LL, TASK_SELF_TIMES_MAX - 1, TASK_SELF_TIMES_MAX}) {
    SCOPED_TRACE(used);
    player().taskSelfCount = used;
    // Each round opens a scene of its own, and dropping the earlier requests keeps the count at
    // the end to this round.
    server->clearRequests();
    auto* s = openTrial();
    ASSERT_NE(s, nullptr);
    for (long long i = 1; i <= TASK_SELF_TIMES_MAX; ++i) {
      // Digit i is lit while attempt i is still free. With used = 1, digit 1 shows its "_g"
      // picture and every later digit the plain one.
      EXPECT_EQ(shown(s, "pvp_num1_" + std::to_string(i)), i > used) << i;
      EXPECT_EQ(shown(s, "pvp_num1_" + std::to_string(i) + "_g"), i <= used) << i;
    }
    const bool out = used == TASK_SELF_TIMES_MAX;
    EXPECT_TRUE(shown(s, "pvp_btn_fight"));
    EXPECT_EQ(shown(s, "pvp_img_time"), out);
    EXPECT_EQ(shown(s, "pvp_icon"), !out);
    if (!out) continue;
    EXPECT_EQ(textOf(s, "pvp_lbl_time"), "次数用完");
    tapStep(tw::ui::find(s, "pvp_btn_fight"));
    settle();
    // Counted after settle(), so that a request sent by the tap would have had time to arrive.
    EXPECT_EQ(count("TaskSelfStart"), 0) << "a grey fight button takes no tap";
    tapStep(tw::ui::find(s, "pvp_btn_formation"));
    step(1.f / 60, 2);
    EXPECT_NE(runningAs<FormationScene>(), nullptr) << "the formation can still be changed";
  }
}

TEST_F(TrialTest, SidesRankAndCombatPowerCountEachHeroOnce) {
  // The hub formation puts hero 5 on pad 4 and its copy in slot 5.
  ASSERT_EQ(drivers(), (json{{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}, {"5", 5}}));
  auto* s = openTrial();
  ASSERT_NE(s, nullptr);
  // Five slots are filled but the sum has four terms, because hero 5 stands in both slot 4 and
  // slot 5.
  EXPECT_EQ(textOf(s, "lb_currentBP"), std::to_string(fc(1) + fc(2) + fc(3) + fc(5)));
  EXPECT_EQ(s->leftTeam->fighters.size(), 4u);
  EXPECT_EQ(rankText(s), "17");
  EXPECT_EQ(server->requests("TaskSelfCurRank").size(), 1u);
  // The stored team: completed in place, its power from its own records.
  const json& stored = player().taskSelfRoles;
  // `stored` is a reference to the player's own record, so it shows the fields that opening the
  // scene wrote into it.
  EXPECT_TRUE(stored["1"].contains("roleSkill")) << "completed with the hero table";
  EXPECT_EQ(textOf(s, "lb_historyBP"),
            std::to_string(RolesModel::fightCapacity(stored["1"]) + RolesModel::fightCapacity(stored["3"])));
  EXPECT_EQ(stored["1"]["weaponSpineName"], "weapon_3_30021");
  // The stored side uses panels 5 to 8, slot n in panel n + 4: slot 1 fills panel 5, and the
  // absent slot 2 leaves panel 6 empty.
  EXPECT_FALSE(tw::ui::find(s, "pvp_pnl_player5")->getChildren().empty());
  EXPECT_TRUE(tw::ui::find(s, "pvp_pnl_player6")->getChildren().empty());
  EXPECT_FALSE(tw::ui::find(s, "pvp_pnl_showAni5")->getChildren().empty()) << "the appearance effect";
  step(0.25f);
  EXPECT_TRUE(tw::ui::find(s, "pvp_pnl_showAni5")->getChildren().empty()) << "gone 0.2 s later";

  // A fifth-slot hero not on the pads adds to the power but does not fight.
  const json formation = {{"1", 1}, {"5", 2}};
  EXPECT_EQ(trial::ownPower(formation), fc(1) + fc(2));
  EXPECT_EQ(trial::buildOwnTeam(formation)->fighters.size(), 1u);
  // Zeros and repeats are dropped: slots holding 3, 0, 3 and 3 leave the single hero 3.
  EXPECT_EQ(trial::formationHeroes({{"1", 3}, {"2", 0}, {"4", 3}, {"5", 3}}), (std::vector<long long>{3}));
}

TEST_F(TrialTest, RefusedRankLeavesTheLabelEmpty) {
  // Set before the opening, because the scene asks for its rank while it opens.
  server->refuse("TaskSelfCurRank", 2, "排行榜维护中");
  auto* s = openTrial();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(rankText(s), "");
}

TEST_F(TrialTest, AnEmptyOwnSideSendsNothing) {
  drivers() = json::object();
  auto* s = openTrial();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->ownFilled);
  EXPECT_EQ(textOf(s, "lb_currentBP"), "0");
  EXPECT_TRUE(shown(s, "pvp_btn_fight")) << "it stays lit";
  EXPECT_GT(tw::ui::find(s, "img_txt_formation")->getNumberOfRunningActions(), 0u) << "the hint blinks";
  tapStep(tw::ui::find(s, "pvp_btn_fight"));
  settle();
  // The button stays lit with no fighters, so the tap itself has to be turned away before a
  // request is made.
  EXPECT_EQ(count("TaskSelfStart"), 0);
  EXPECT_NE(runningAs<TaskSelfScene>(), nullptr);
}

TEST_F(TrialTest, ARefusedStartChangesNothing) {
  const json stored = player().taskSelfRoles;
  auto* s = openTrial();
  ASSERT_NE(s, nullptr);
  server->refuse("TaskSelfStart", 5, "温泉维修中");
  tapStep(tw::ui::find(s, "pvp_btn_fight"));
  settle();
  EXPECT_EQ(count("TaskSelfStart"), 1);
  EXPECT_EQ(runningAs<TaskSelfScene>(), s);
  EXPECT_EQ(player().taskSelfCount, 1);
  // The flag must drop again after a refusal, since the scene stays open and takes no further
  // fight tap while a request is out.
  EXPECT_FALSE(s->fightOut);
}

TEST_F(TrialTest, AnEmptyStoredTeamWinAtOneBelowTheMaximumGreysAllAtTheNextOpening) {
  player().taskSelfRoles = json::object();
  // One attempt is left, so this single win moves the count to the maximum and the next opening
  // has to grey every digit.
  player().taskSelfCount = TASK_SELF_TIMES_MAX - 1;
  auto* s = openTrial();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(textOf(s, "lb_historyBP"), "0");
  for (int k = 5; k <= 8; ++k) {
    EXPECT_TRUE(tw::ui::find(s, "pvp_pnl_player" + std::to_string(k))->getChildren().empty());
    EXPECT_TRUE(tw::ui::find(s, "pvp_pnl_showAni" + std::to_string(k))->getChildren().empty()) << "no effect";
  }
  tapStep(tw::ui::find(s, "pvp_btn_fight"));
  // With the mask out of the way the second tap can reach the button, so the single request
  // counted below comes from the scene's own guard.
  testsupport::putNetworkMaskAside();
  tapStep(tw::ui::find(s, "pvp_btn_fight"));  // ignored while the request is out
  settle();
  EXPECT_EQ(count("TaskSelfStart"), 1);
  step(1.f / 60, 2);
  auto* battle = runningAs<BattleScene>();
  ASSERT_NE(battle, nullptr);
  ASSERT_NO_FATAL_FAILURE(fightToTheEnd());
  // fightToTheEnd() also returns on a defeat, and the checks that follow hold only after a win.
  ASSERT_EQ(director()->getRunningScene()->getName(), "BattleEndWinTaskSelfScene");
  EXPECT_EQ(player().taskSelfCount, TASK_SELF_TIMES_MAX);
  // The hub formation fills five slots, but slot 5 only repeats the hero of slot 4 and is not
  // stored.
  EXPECT_EQ(player().taskSelfRoles.size(), 4u) << "the squad of slots 1 to 4 is the new stored team";
  auto* again = openTrial();
  ASSERT_NE(again, nullptr);
  for (long long i = 1; i <= TASK_SELF_TIMES_MAX; ++i) EXPECT_TRUE(shown(again, "pvp_num1_" + std::to_string(i) + "_g"));
  EXPECT_TRUE(shown(again, "pvp_img_time"));
  EXPECT_EQ(textOf(again, "pvp_lbl_time"), "次数用完");
}

TEST_F(TrialTest, InputScriptFormationBattleWinAndANewHall) {
  // From the task hall's hot-spring entry, open on the quick-start account.
  player().taskSelfRoles = json::object();
  ADVANCE = true;
  auto* hall = openHall();
  ASSERT_NE(hall, nullptr);
  hall->list()->scrollToRight(0);  // the last entry, as a player swipes to it
  step(1.f / 60);
  const auto wait = [this](int ms) { client->wait(ms); };
  // The script plays until the running scene is the battle. Each waitfor holds back the next tap
  // until its widget or scene is there, so a tap cannot land on the screen before it.
  ASSERT_NO_FATAL_FAILURE(testsupport::playInputScriptUntil(
      "tap @task_menu_self\nwaitfor @pvp_btn_formation 5\nwait 0.2\ntap @pvp_btn_formation\nwaitfor @FormationScene 5\nwait 0.2\ntap @btn_start\nwaitfor @TaskSelfScene 5\n"
      "wait 0.2\ntap @pvp_btn_fight\n",
      wait, [this] { return director()->getRunningScene()->getName() == "BattleScene"; }));
  EXPECT_EQ(count("ChangeTaskPosition"), 1);
  ASSERT_NO_FATAL_FAILURE(fightToTheEnd());
  ASSERT_NO_FATAL_FAILURE(testsupport::playInputScriptUntil(
      "waitfor @BattleEndWinTaskSelfScene 5\nwait 0.2\ntap @Button_back\n", wait,
      [this] { return director()->getRunningScene()->getName() == "TaskMainScene"; }));
  // Checked only after the return to the hall, so it covers the whole way: one fight is reported
  // complete once, not again when the win scene closes.
  EXPECT_EQ(count("TaskSelfComplete"), 1);
}

TEST_F(TrialTest, HelpRankListAndStoredHeroTips) {
  int rankLists = 0;
  // The hook supplies a bare named node, which lets the test count the openings and find the
  // result among the scene's children.
  laterScreens().rankList = [&](int kind) -> std::shared_ptr<tw::Node> {
    EXPECT_EQ(kind, 3);
    ++rankLists;
    auto n = tw::Node::create();
    n->setName("TrialRankList");
    return n;
  };
  auto* s = openTrial();
  ASSERT_NE(s, nullptr);
  tapStep(tw::ui::find(s, "pvp_btn_help"));
  step(1.f / 60, 2);
  EXPECT_NE(childOf<RuleLayer>(s), nullptr);
  // Removed by hand so that the layer does not lie over the buttons tapped next.
  s->removeChild(childOf<RuleLayer>(s));
  tapStep(tw::ui::find(s, "pvp_btn_leaderboard"));
  EXPECT_EQ(rankLists, 1);
  EXPECT_NE(s->getChildByName("TrialRankList"), nullptr);
  s->removeChild(s->getChildByName("TrialRankList"));
  tapStep(tw::ui::find(s, "pvp_touch_hero"));
  step(1.f / 60);
  auto* tip = childOf<TipRoleSkills>(s);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->data["id"], 3);
  // The tip shows the stored hero it was given: its name and level.
  ASSERT_TRUE(tip->data["name"].is_string());
  EXPECT_FALSE(tip->data["name"].get<std::string>().empty());
  EXPECT_EQ(textOf(tip, "lb_name"), tip->data["name"].get<std::string>());
  EXPECT_EQ(textOf(tip, "lb_lv"), std::to_string(tip->data["lv"].get<long long>()));
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound/ui/button.wav"), sounds.end());
  tapStep(tw::ui::find(s, "pvp_btn_help"));  // a tap anywhere closes the tip
  step(0.2f);
  EXPECT_EQ(childOf<TipRoleSkills>(s), nullptr);
  // The tap that closed the tip was aimed at the help button and may have opened the rules as
  // well. They must be gone before the back button is tapped.
  if (auto* rules = childOf<RuleLayer>(s)) s->removeChild(rules);
  tapStep(tw::ui::find(s, "pvp_btn_back"));
  step(1.f / 60, 2);
  EXPECT_EQ(director()->getRunningScene()->getName(), "TaskMainScene");
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound/ui/back.wav"), sounds.end());
}

// A suite name of its own lets a test filter pick or leave out the screenshots.
class TrialShots : public TrialTest {};

TEST_F(TrialShots, BothSides) {
  auto* s = openTrial();
  ASSERT_NE(s, nullptr);
  step(0.1f);
  shot("task_self.png");
}

}  // namespace

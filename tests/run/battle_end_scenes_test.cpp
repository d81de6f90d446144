// The level result scenes and the revive offer on the shipped layouts and tables, with the
// local server on loopback: what the cleared scene shows and adds for a table of replies, the
// failed scene's line and its two ways back, and the revive offer's prices, revive and refusals.
#include <gtest/gtest.h>

#include "data/player_model.h"
#include "heroes/progress_models.h"
#include "hub/main_scene.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "run/battle_end_scenes.h"
#include "run/task_system_model.h"
#include "run_test_support.h"
#include "ui/pop_layout_effect.h"

namespace {

using runtest::json;
using runtest::worldReply;

// Shared base for the result scenes and the revive offer. A scene's labels can be read straight
// after its creation; show() is needed only when a test taps on the scene or follows it to the
// next one.
class ResultScenesTest : public runtest::RunServerTest {
 protected:
  void show(std::shared_ptr<tw::Scene> s) {
    director()->replaceScene(s);
    step(1.f / 60, 2);
  }
  // Read anew on each call, so that a test can take the difference before and after a scene is
  // created.
  long long tech() { return data().getTech()->tech_point; }
};

// Creating the scene already credits the points and sets the first-clear flag, so every row checks
// side effects as well as labels.
TEST_F(ResultScenesTest, TheClearedSceneShowsAndAddsWhatEachReplyGives) {
  struct Case {
    const char* what;
    json reply;
    std::string cards, cardPoints, rooms, percent, total, first;
    bool firstShown, newRecord, flag;
    long long techAdded;
  };
  const json full = worldReply("pass.PassComplete");  // killed 3, hideDoor 0, rewardPoint 120, paiming 8, firstPoint 50
  json noFirst = full;
  noFirst.erase("firstPoint");
  json firstZero = full;
  firstZero["firstPoint"] = 0;
  const json bare = {{"status", 0}, {"killed", 4}};
  json killedZero = full;
  killedZero["killed"] = 0;
  json killedOne = full;
  killedOne["killed"] = 1;
  killedOne["isNew"] = false;
  json killedAbsent = full;
  killedAbsent.erase("killed");
  // In the first row, one of the 3 killed counts as the monster and 2 as cards, worth 5 points
  // each. The total is 120 + 10 = 130, and the first-clear 50 brings the tech points to 180. The
  // card count stops at 0 when killed is 0 or absent. A firstPoint of 0 still shows its label but
  // doesn't set the flag.
  const Case cases[] = {
      {"the fixture", full, "2", "10", "0", "8%", "x130", "(首次通关 +50)", true, true, true, 180},
      {"no firstPoint", noFirst, "2", "10", "0", "8%", "x130", "", false, true, false, 130},
      {"firstPoint 0", firstZero, "2", "10", "0", "8%", "x130", "(首次通关 +0)", true, true, false, 130},
      {"no hideDoor, paiming, rewardPoint", bare, "3", "15", "0", "0%", "x15", "", false, false, false, 15},
      {"killed 0 stops at 0", killedZero, "0", "0", "0", "8%", "x120", "(首次通关 +50)", true, true, true, 170},
      {"killed 1", killedOne, "0", "0", "0", "8%", "x120", "(首次通关 +50)", true, false, true, 170},
      {"killed absent", killedAbsent, "0", "0", "0", "8%", "x120", "(首次通关 +50)", true, true, true, 170},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag is global and would carry over from the row before, so a row expecting false needs
    // it cleared here.
    IS_FIRST_SUCCESSFUL_COMPLETE_TASK = false;
    // Tech points add up across the rows, so only the difference belongs to this reply.
    const long long before = tech();
    // Created before the scene, so that it gathers the layout lookups made during creation. The
    // failure message reads the first report only when the check fails, so an empty list is never
    // read.
    tw::ui::LookupCollector lookups;
    auto scene = BattleEndWinScene::create(56, nullptr, c.reply);
    EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
    tw::Node* card = tw::ui::find(scene.get(), "img_card");
    tw::Node* monster = tw::ui::find(scene.get(), "img_monster");
    EXPECT_EQ(textOf(scene.get(), "lbl_step"), "56");
    EXPECT_EQ(textOf(card, "lbl_card_num"), c.cards);
    EXPECT_EQ(textOf(card, "lbl_knowledge_left"), c.cardPoints);
    EXPECT_EQ(textOf(monster, "lbl_monster_num"), "1");
    EXPECT_EQ(textOf(scene.get(), "lbl_room_num"), c.rooms);
    EXPECT_EQ(textOf(scene.get(), "lbl_percent"), c.percent);
    EXPECT_EQ(textOf(scene.get(), "lbl_rewardPoint"), c.total);
    // The label's text is compared only when it is shown; for a reply without firstPoint only the
    // hiding matters.
    auto* first = tw::ui::find<tw::ui::Text>(scene.get(), "lbl_firstPoint");
    EXPECT_EQ(first->isVisible(), c.firstShown);
    if (c.firstShown) {
      EXPECT_EQ(first->getString(), c.first);
    }
    EXPECT_EQ(tw::ui::find(scene.get(), "img_isNewRecord")->isVisible(), c.newRecord);
    EXPECT_EQ(IS_FIRST_SUCCESSFUL_COMPLETE_TASK, c.flag);
    EXPECT_EQ(tech() - before, c.techAdded);
  }
}

// With a battle point given, creating the scene also has effects on the run: the point is
// disabled, the beaten team counts for its task and the time scale returns to 1.
TEST_F(ResultScenesTest, TheClearedSceneSpendsTheBattlePointCountsItsTeamAndNamesTheBoss) {
  TASK_ID = "10100";
  auto boss = firstPoint(MAP_POINT_TYPE_BOSS);
  ASSERT_TRUE(boss);
  // Set to true first, so that the later false can only come from the scene.
  boss->isEnable = true;
  run().setCurrentBattlePoint(boss);
  // A speed other than 1 is needed here, or the check after creation would pass without any reset.
  tw::Director::getInstance()->setTimeScale(2.f);
  auto scene = BattleEndWinScene::create(3, boss, worldReply("pass.PassComplete"));
  EXPECT_EQ(tw::Director::getInstance()->getTimeScale(), 1.f);
  // The fallback of true makes an unset value fail the check: the scene has to store false
  // explicitly.
  EXPECT_FALSE(boss->isEnable.value_or(true));
  EXPECT_EQ((*data().getTask()->getTaskInfo(10101))["state"], "2") << "team " << boss->partMonsterTeam;
  const auto [name, skeleton] = BattleEndWinScene::bossOf(boss->partMonsterTeam);
  EXPECT_EQ(name, "巨魔王");
  EXPECT_EQ(textOf(scene.get(), "lbl_lose_name"), name);
  ASSERT_TRUE(scene->bossFigure);
  EXPECT_EQ(scene->bossFigure->getPosition().x, 42.f);
  show(scene);
  tap({1250, 700});  // btn_close
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");
}

// The higher level is cleared first. If the scene simply stored the latest level, the second pass
// would lower the maximum to 10101.
TEST_F(ResultScenesTest, ClearingALowerLevelKeepsTheHighestCleared) {
  PlayerModel& player = *data().getPlayer();
  for (const char* level : {"10105", "10101"}) {
    TASK_ID = level;
    BattleEndWinScene::create(1, nullptr, worldReply("pass.PassComplete"));
  }
  EXPECT_EQ(player.maxTaskId, 10105) << "replaying 10101 must not lock the later levels";
}

// One button leads to two places, and the guide flag decides which: a new login while the guide
// runs, the hub afterwards.
TEST_F(ResultScenesTest, TheFailedSceneShowsTheLossAndALineAndLeadsBackByTheGuide) {
  const std::vector<std::string> words = BattleEndFailedScene::failureWords();
  ASSERT_GE(words.size(), 2u);
  auto scene = BattleEndFailedScene::create(worldReply("pass.PassFail")["point"]);
  EXPECT_EQ(textOf(scene.get(), "Label_value"), "-15");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(scene.get(), "Label_value")->getTextColor().r, 255);
  // The line may be any of the known ones, so the test checks that it belongs to the list and not
  // which one was picked.
  EXPECT_NE(std::find(words.begin(), words.end(), textOf(scene.get(), "Label_text")), words.end());
  EXPECT_EQ(textOf(BattleEndFailedScene::create().get(), "Label_value"), "0") << "without lost points";
  // While the guide runs, back re-enters the game from the login reply (the tutorial's login).
  PLAYER_DATA = datatest::loginFixture();
  IS_GUIDE = true;
  ADVANCE = false;
  show(scene);
  tap({667, 90});  // Button_back
  // The login request travels to the local server asynchronously, so frames run until it has
  // arrived there.
  ASSERT_TRUE(frames([&] { return !server->requests("Login").empty(); }));
  // After the guide it leads to the hub.
  IS_GUIDE = false;
  show(BattleEndFailedScene::create(12));
  tap({667, 90});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");
}

// Adds an offer whose callback counts accepted revives, so that a test can tell an accepted revive
// from a refused or unanswered one.
class ReviveOfferTest : public ResultScenesTest {
 protected:
  std::shared_ptr<BattleFailLayer> offer() {
    auto layer = BattleFailLayer::create([this] { ++revived; });
    holder->addChild(layer);
    // One second in all lets the pop-in finish before a test acts on the layer.
    step(0.5f, 2);  // popped in
    return layer;
  }
  int revived = 0;
};

// Walks the revive count from 0 to the number of price rows. The prices go 10, 20, 30 while the
// revives left go 3, 2, 1; at the fourth step none is left and the button is off.
TEST_F(ReviveOfferTest, PricesByReviveCountAndNoneLeftAtTheLastRow) {
  const int n = BattleFailLayer::priceRows();
  ASSERT_EQ(n, 3);
  data().getPlayer()->token = 1234;
  for (int bought = 0; bought <= n; ++bought) {
    SCOPED_TRACE(bought);
    // The model only offers an addition, so the difference to the current count is added; the
    // count then equals the loop value whatever it was before.
    run().addReviveCount(bought - run().getReviveCount());
    IS_SHOWFAIL = false;
    auto layer = BattleFailLayer::create();
    EXPECT_TRUE(IS_SHOWFAIL);
    EXPECT_EQ(textOf(layer.get(), "lbl_percent"), "40%");
    // 40% of 1234 is 493.6, and the label shows it cut to a whole number.
    EXPECT_EQ(textOf(layer.get(), "lbl_loseNUm"), "493") << "40% of the coins held now";
    EXPECT_EQ(textOf(layer.get(), "lbl_reviveNum"), std::to_string(n - bought));
    if (bought < n) {
      EXPECT_EQ(textOf(layer.get(), "Label_29"), std::to_string(10 * (bought + 1)));
      EXPECT_TRUE(layer->reviveButton->isTouchEnabled());
    } else {
      EXPECT_EQ(textOf(layer.get(), "Label_29_0"), "无法续命");
      EXPECT_FALSE(layer->reviveButton->isTouchEnabled());
      EXPECT_FALSE(layer->reviveButton->isBright());
    }
  }
  // A count beyond the table falls back to the last row, so the lookup stays in range.
  EXPECT_EQ(BattleFailLayer::priceFor(7), 30) << "past the rows: the last row's price";
}

// An accepted reply does everything together: full hp, one more revive counted, the flag cleared,
// the first price of 10 charged, the layer removed and the callback run.
TEST_F(ReviveOfferTest, AnAcceptedReviveRestoresTheSquadAndCharges) {
  PlayerModel& player = *data().getPlayer();
  const long long premium = player.premium;
  auto& squad = *run().leftTeam;
  squad.hp = 0;
  auto layer = offer();
  layer->revive();
  ASSERT_TRUE(frames([&] { return revived == 1; }));
  EXPECT_EQ(squad.hp, squad.getHpMax());
  EXPECT_EQ(run().getReviveCount(), 1);
  EXPECT_FALSE(IS_SHOWFAIL);
  EXPECT_EQ(player.premium, premium - 10);
  EXPECT_EQ(layer->getParent(), nullptr);
  // The request carries no fields, so neither the price nor the count is sent by the client.
  EXPECT_EQ(bodies("pass.RevivePrice"), (std::vector<json>{json::object()}));
}

// Restoring the squad's hp is not enough when the map is open: its head-up display has to be
// redrawn too, which the label comparison checks.
TEST_F(ReviveOfferTest, AReviveBoughtOverTheMapShowsTheSquadWholeOnItsDisplay) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->newUILayer && run().leftTeam);
  auto& squad = *run().leftTeam;
  squad.hp = 0;
  // Draws the label at hp 0 first, so that there is an old text for the later one to differ from.
  scene->newUILayer->refreshTeamData(squad);
  const std::string dead = scene->newUILayer->lbl_hp->getString();
  auto layer = BattleFailLayer::create();
  scene->addChild(layer, 10000);
  step(0.5f, 2);
  layer->revive();
  // This layer has no callback to count, so the cleared flag marks the accepted reply.
  ASSERT_TRUE(frames([&] { return !IS_SHOWFAIL; }));
  const std::string hp = scene->newUILayer->lbl_hp->getString();
  EXPECT_NE(hp, dead);
  // The label reads as current/maximum; equal parts on both sides of the slash mean full hp.
  const auto slash = hp.find('/');
  ASSERT_NE(slash, std::string::npos);
  EXPECT_EQ(hp.substr(0, slash), hp.substr(slash + 1)) << "hp at its maximum: " << hp;
}

// Three events that must not revive are tried on one layer in turn, and the same set of checks
// runs after each, so a change left by one would show.
TEST_F(ReviveOfferTest, ARefusalAMissingReplyAndAnOutsideTapChangeNothing) {
  PlayerModel& player = *data().getPlayer();
  const long long premium = player.premium;
  auto& squad = *run().leftTeam;
  squad.hp = 0;
  auto layer = offer();
  server->refuse("pass.RevivePrice", 3, "不够");
  layer->revive();
  settle();
  // Captures by reference, so each call reads the values of that moment.
  auto unchanged = [&] {
    EXPECT_EQ(squad.hp, 0);
    EXPECT_EQ(run().getReviveCount(), 0);
    EXPECT_TRUE(IS_SHOWFAIL);
    EXPECT_EQ(player.premium, premium);
    EXPECT_EQ(revived, 0);
    EXPECT_EQ(layer->getParent(), holder.get());
  };
  unchanged();
  // An outside tap leaves the offer open.
  tap({20, 20});
  step(0.5f, 2);
  unchanged();
  EXPECT_NE(tw::ui::find(layer.get(), "btn_revive"), nullptr);
  // A missing reply: the retry dialog, nothing changed.
  server->fail("pass.RevivePrice", tw::localserver::Failure::Http500);
  layer->revive();
  settle();
  unchanged();
  // Giving up clears the flag and opens the failed scene without lost points.
  layer->giveUp();
  // Two frames let the director move to the failed scene before it is read.
  step(1.f / 60, 2);
  EXPECT_FALSE(IS_SHOWFAIL);
  EXPECT_EQ(running(), "BattleEndFailedScene");
  EXPECT_EQ(textOf(director()->getRunningScene(), "Label_value"), "0");
}

}  // namespace

// The battle factory's game modes against the local server on loopback, each battle played on
// the manual clock to its end through the real battle scene: what each mode sends (read back
// from the server's record), the screen or layer it leads on to, a refused report that still
// leads on, and the modes' own rules (one PvE report, the boss's damage, the colosseum's state
// lists, the arena's revenge id and rank, the trial's count and heroes).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../run/run_test_support.h"
#include "arena/arena_result_layers.h"
#include "arena/colosseum_result_layers.h"
#include "arena/fight_skills_result_layers.h"
#include "battle/battle_factory.h"
#include "battle/model/battle.h"
#include "battle/scene/battle_scene.h"
#include "data/cart_models.h"
#include "data/constants.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "devtools/demo_scenes.h"
#include "director_support.h"
#include "platform/ui/button.h"
#include "run/battle_end_scenes.h"
#include "taskhall/task_self_result_scenes.h"
#include "ui/kindly_reminder_layer.h"

namespace {

using nlohmann::json;

// One plain physical hit without charge, conditions or triggers, so that the outcome of a battle
// hangs on the fighters' attributes alone. It plays "attack", an animation the placeholder
// skeletons have.
json strike() {
  const json hit = {{"target", 1}, {"atkFactor", 1.0}, {"dmgValue", 50}, {"triggers", json::array()}};
  return {{"id", 70001}, {"name", "strike"}, {"icon", ""}, {"spineAnim", "attack"},
          {"skillClass", 4}, {"hitTimes", 1}, {"atkType", "p"}, {"skillType", "d"},
          {"chargeLv", 0}, {"chargeTrigger", json::array()}, {"skillCondArray", json::array()},
          {"hits", json::array({hit})}};
}

/// A team of placeholder fighters in the slots, strong or weak; heroes carry a class (the
/// slot number), monsters a monster id (100000 + slot) and level 3.
TeamPtr teamOf(const std::string& side, const std::vector<int>& slots, bool strong) {
  // The gap is wide on purpose: 500 hp, speed 20 and attack 200 against 10, 10 and 10. The strong
  // side wins without the tests having to fix a seed.
  auto team = Team::create(side);
  for (int slot : slots) {
    auto f = directortest::makeFighter(*team, slot, strong ? 500 : 10, strong ? 20 : 10, strong ? 200 : 10);
    f->skills = {strike(), strike(), strike()};
    if (side == "left") {
      // The result reports send the class as the hero's id, so a hero in slot 3 is expected there
      // with id 3.
      f->clazz = slot;
    } else {
      f->mid = 100000 + slot;
      f->lv = 3;
    }
  }
  return team;
}

// The two sides of one battle. A battle changes the hp of its fighters, so the tests build fresh
// teams for each one they play.
struct Teams {
  TeamPtr left, right;
};
// The right side is always one monster in slot 1, strong exactly when the left side is weak. That
// makes leftWins the outcome, whichever slots the heroes stand in.
Teams battleTeams(bool leftWins, const std::vector<int>& leftSlots = {1}) {
  return {teamOf("left", leftSlots, leftWins), teamOf("right", {1}, !leftWins)};
}

// Looks at direct children only and returns the first of type T, or null when there is none or the
// root itself is null. A layer nested deeper is not found.
template <class T>
T* childOf(tw::Node* root) {
  if (!root) return nullptr;
  for (const auto& c : root->getChildren())
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

class FactoryModesTest : public runtest::RunServerTest {
 protected:
  // The point carries the same monster team id that the PvE rows pass to the factory. The
  // factory's seed is static, so it is cleared to keep a value set by another test out of these
  // battles.
  void SetUp() override {
    runtest::RunServerTest::SetUp();
    point = std::make_shared<MapPoint>();
    point->partMonsterTeam = "1001";
    run().setCurrentBattlePoint(point);
    BattleFactory::seed = nullptr;
  }
  // The battle scene is let go before the base fixture is torn down, and the globals are cleared
  // so that none of them still points at a finished battle.
  void TearDown() override {
    battle.reset();
    FIGHTBEGIN = false;
    BATTLE = nullptr;
    BATTLE_DIRECTOR = nullptr;
    runtest::RunServerTest::TearDown();
  }
  /// Puts the factory's scene on the stage and plays its battle to the end (fast mode on).
  void play(const BattleFactory::ScenePtr& scene) {
    // The factory hands out a general scene pointer, while the tests need the battle inside it. A
    // failed ASSERT leaves only this method, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    battle = std::dynamic_pointer_cast<BattleScene>(scene);
    ASSERT_NE(battle, nullptr);
    director()->replaceScene(scene);
    // Two frames put the scene on the stage before its fast mode is switched on.
    step(1.f / 60, 2);
    battle->toggleAccelerate();
    // The loop ends with the battle or after 36000 frames, ten minutes of the clock, so a battle
    // that never finishes fails the next check and does not hang the run.
    for (int i = 0; i < 60 * 600 && !(battle->battle && battle->battle->finished()); ++i) step(1.f / 60);
    ASSERT_TRUE(battle->battle->finished());
  }
  bool win() const { return battle->battle->outcome() == BattleOutcome::Win; }
  /// Lets the replies in, then the result timers run (2 s at most).
  void leadOn() {
    // The replies have to be in first, since they are what the result handlers wait for. The
    // condition given to frames() never holds, so its full count of 150 is used up.
    settle();
    frames([] { return false; }, 150);
  }
  // Gives an empty string when there is no toast or it has no label, so a missing toast shows up
  // as a plain text mismatch.
  std::string toastOnBattle() const {
    auto* t = childOf<KindlyReminderLayer>(battle.get());
    return t && t->label() ? t->label()->getString() : "";
  }
  std::shared_ptr<BattleScene> battle;
  MapPointPtr point;
};

// ---------------------------------------------------------------- the table of modes

struct ModeCase {
  const char* name;
  bool leftWins;
  std::function<BattleFactory::ScenePtr(const Teams&)> make;
  const char* request;  ///< "" when the mode sends nothing
  // Called with the body of the one request sent; rows without a request never reach it.
  std::function<void(const json&)> checkBody;
  /// Where the mode leads: the running scene's name, or a layer on the battle scene.
  std::function<bool(tw::Node* running, BattleScene* battle)> ledOn;
};

// For modes that leave the battle for another scene. The battle parameter goes unused and is there
// so that this and layerOn both fit ModeCase::ledOn.
template <class T>
bool runningIs(tw::Node* running, BattleScene*) {
  return dynamic_cast<T*>(running) != nullptr;
}
// For modes that show their result over the battle: the battle scene must still be running and
// carry the layer as a direct child.
template <class T>
bool layerOn(tw::Node* running, BattleScene* battle) {
  return running == battle && childOf<T>(battle) != nullptr;
}

// Builds the rows for both outcomes of each mode listed. The factory lambdas capture music and bg
// by value because the rows are used after this function has returned.
std::vector<ModeCase> modeCases() {
  const std::string music = "music/map_xiliu_battle_loop.mp3";
  const std::string bg = "map/battlebg/battlebg_playbackground_1.png";
  auto pve = [=](const Teams& t) { return BattleFactory::createPvEBattleScene(t.left, t.right, music, bg, json("1001")); };
  auto trial = [](const Teams& t) { return BattleFactory::createPvESelfBattleScene(t.left, t.right, json(77)); };
  // The code 4242 has to come back unchanged as identifyingCode in the arena report, after a win
  // and after a loss.
  auto pvp = [=](const Teams& t) { return BattleFactory::createPvPBattleScene(t.left, t.right, music, bg, json(4242)); };
  auto col = [=](const Teams& t) { return BattleFactory::createColosseumBattleScene(t.left, t.right, music, bg, json(9)); };
  // The enemy is given counted from 1 and reported counted from 0: 3 here becomes enemyIndex 2 in
  // the win row.
  auto skills = [=](const Teams& t) {
    return BattleFactory::createFightSkillsBattleScene(t.left, t.right, music, bg, json(3));
  };
  auto demo = [=](const Teams& t) { return BattleFactory::createTestBattleScene(t.left, t.right, music, bg); };
  auto rogue = [=](const Teams& t) { return BattleFactory::createRoguelikeBattleScene(t.left, t.right, music, bg); };
  auto none = [](const json&) {};
  // An empty request means that the mode must stay silent with that outcome, as a lost PvE fight
  // does. The arena reports both outcomes under one name and tells them apart by the win flag,
  // while the colosseum has a separate request for each.
  return {
      {"pve win", true, pve, "pass.FightComplete", [](const json& b) { EXPECT_EQ(b["teamId"], "1001"); },
       runningIs<BattleEndWinScene>},
      {"pve loss", false, pve, "", none, runningIs<BattleEndFailedScene>},
      {"trial win", true, trial, "TaskSelfComplete", [](const json& b) { EXPECT_TRUE(b.empty()) << b; },
       runningIs<BattleEndWinTaskSelfScene>},
      {"trial loss", false, trial, "", none, runningIs<BattleEndFailedTaskSelfScene>},
      {"arena win", true, pvp, "ArenaFightComplete",
       [](const json& b) {
         EXPECT_EQ(b["identifyingCode"], 4242);
         EXPECT_TRUE(b["fightActionRecord"].is_array() && b["fightActionRecord"].empty()) << b;
         EXPECT_EQ(b["win"], true);
         // No revenge id is passed in this table, and the report then carries 0.
         EXPECT_EQ(b["revengeRecordId"], 0);
       },
       layerOn<arena::WinLayer>},
      {"arena loss", false, pvp, "ArenaFightComplete",
       [](const json& b) {
         EXPECT_EQ(b["win"], false);
         EXPECT_EQ(b["identifyingCode"], 4242);
       },
       layerOn<arena::FailLayer>},
      {"colosseum win", true, col, "ColosseumFightWin",
       [](const json& b) { EXPECT_EQ(b["roleStatus"].size(), 1u) << b; }, layerOn<colosseum::WinLayer>},
      {"colosseum loss", false, col, "ColosseumFightLose",
       [](const json& b) {
         // Fatal, because the next lines index the first entry. Its values come from teamOf:
         // 100000 plus slot 1, and level 3.
         ASSERT_EQ(b["monsterStatus"].size(), 1u) << b;
         EXPECT_EQ(b["monsterStatus"][0]["id"], 100001);
         EXPECT_EQ(b["monsterStatus"][0]["lv"], 3);
       },
       layerOn<colosseum::FailLayer>},
      {"fight skills win", true, skills, "BattleWin", [](const json& b) { EXPECT_EQ(b["enemyIndex"], 2); },
       layerOn<fightskills::FightSkillsWinLayer>},
      {"fight skills loss", false, skills, "", none, layerOn<fightskills::FailLayer>},
      {"demo win", true, demo, "", none, runningIs<demo::Test>},
      {"demo loss", false, demo, "", none, runningIs<demo::Test>},
      {"roguelike win", true, rogue, "", none, runningIs<RLBattleWinScene>},
      {"roguelike loss", false, rogue, "", none, runningIs<RLBattleFailedScene>},
  };
}

// TaskBossComplete belongs to no row of the table. It is listed so that a mode sending the boss's
// report by mistake is caught as well.
const std::vector<std::string> kResultRequests = {"pass.FightComplete",  "TaskBossComplete",
                                                  "TaskSelfComplete",    "ArenaFightComplete",
                                                  "ColosseumFightWin",   "ColosseumFightLose",
                                                  "BattleWin"};

// Plays each row from a clean record and checks three things in turn: that the battle ended as
// planned, that exactly the expected report went out, and where the player was led.
TEST_F(FactoryModesTest, EachModeReportsItsResultAndLeadsOn) {
  for (const ModeCase& c : modeCases()) {
    SCOPED_TRACE(c.name);
    // The server's record covers all battles of the test; without clearing it the counts would
    // include the reports of earlier rows.
    server->clearRequests();
    ASSERT_NO_FATAL_FAILURE(play(c.make(battleTeams(c.leftWins))));
    // Checked before the reports, as a battle with the wrong winner would make the failures below
    // misleading.
    ASSERT_EQ(win(), c.leftWins);
    leadOn();
    for (const std::string& name : kResultRequests) {
      // Each known result request is looked up, not just the expected one. For a silent row no
      // name equals the empty string, so all of them must be absent.
      const auto sent = bodies(name);
      if (name == c.request) {
        ASSERT_EQ(sent.size(), 1u) << name;
        c.checkBody(sent[0]);
      } else {
        EXPECT_TRUE(sent.empty()) << name << " was sent";
      }
    }
    EXPECT_TRUE(c.ledOn(director()->getRunningScene(), battle.get())) << "running: " << running();
    // Going back to the holder scene takes the battle off the stage, and two frames let the change
    // happen. The battle itself is still held by the fixture until the next play().
    director()->replaceScene(holder);
    step(1.f / 60, 2);
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1.f) << "the battle's fast mode ends with it";
  }
}

TEST_F(FactoryModesTest, ARefusedReportToastsAndStillLeadsOn) {
  for (const ModeCase& c : modeCases()) {
    // A mode that sends nothing has no report to refuse.
    if (std::string(c.request).empty()) continue;
    SCOPED_TRACE(c.name);
    server->clearRequests();
    server->refuse(c.request, 9, "结算失败");
    ASSERT_NO_FATAL_FAILURE(play(c.make(battleTeams(c.leftWins))));
    // Only the replies are let in here, so the toast is read before the result timers have run and
    // the player is led on.
    settle();
    EXPECT_EQ(toastOnBattle(), "结算失败");
    frames([] { return false; }, 150);
    // Still one request: a refusal is shown and not answered by sending the report again.
    EXPECT_EQ(bodies(c.request).size(), 1u);
    EXPECT_TRUE(c.ledOn(director()->getRunningScene(), battle.get())) << "running: " << running();
    director()->replaceScene(holder);
    step(1.f / 60, 2);
  }
}

// ---------------------------------------------------------------- the modes' own rules

TEST_F(FactoryModesTest, APveWinReportsOnceAndKeepsTheReplyOnThePoint) {
  // The sides come from two separate calls with the same outcome, which gives a strong left and a
  // weak right team as one call would.
  ASSERT_NO_FATAL_FAILURE(play(BattleFactory::createPvEBattleScene(battleTeams(true).left, battleTeams(true).right,
                                                                   "", "", json("1001"))));
  EXPECT_FALSE(FIGHTBEGIN);
  // Called before the replies are let in, so the second run meets a report that is still on its
  // way; the count below proves that it added none.
  battle->director->showWinResult();  // a second run of the handler
  leadOn();
  EXPECT_EQ(bodies("pass.FightComplete").size(), 1u);
  EXPECT_TRUE(point->master.is_object()) << "the reply with its status is the point's master";
  auto* won = dynamic_cast<BattleEndWinScene*>(director()->getRunningScene());
  ASSERT_NE(won, nullptr);
  // The world's reply carries no `killed`: the cleared scene read the reply, not killed ids.
  EXPECT_EQ(won->figures.cards, 0);
  // Compared with an optional holding false, so a value that was never set would fail too.
  EXPECT_EQ(point->isEnable, std::optional<bool>(false)) << "the cleared scene took the battle point it was given";
}

// The boss mode takes its heroes from the run and its monster from the task, so the sides are
// adjusted by hand. It reports after a loss as well, and all three cases lead to the same win
// scene.
TEST_F(FactoryModesTest, ABossReportsTheDamageItsSideTookWonOrLost) {
  struct Case {
    const char* name;
    bool heroesWin;
    bool refused;
  };
  for (const Case& c : {Case{"won", true, false}, Case{"lost", false, false}, Case{"lost, refused", false, true}}) {
    SCOPED_TRACE(c.name);
    server->clearRequests();
    if (c.refused) server->refuse("TaskBossComplete", 4, "首领已离开");
    run().leftTeam = teamOf("left", {1}, c.heroesWin);
    // Set before the scene is made, because the battle is built from this team. The weak hero's
    // attack goes from 10 to 30 so that a lost fight still has damage to report.
    if (!c.heroesWin) run().leftTeam->fighters[1]->originAttrs.pAtk = 30;
    // The level, the damage range and the team travel with the battle as one object, and the check
    // below expects it back whole.
    const json task = {{"level", 5}, {"dmgMin", 10}, {"dmgMax", 900}, {"team", json::array({"1019995"})}};
    auto scene = BattleFactory::createPvEBossBattleScene(task);
    auto* bs = dynamic_cast<BattleScene*>(scene.get());
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(bs->battle->rightTeamUp, task) << "the task's fields are the mode data";
    EXPECT_EQ(bs->music, "music/battle_boss_loop.mp3");
    ASSERT_EQ(bs->battle->rightTeam->fighters.size(), 1u) << "the team's first monster alone";
    // The boss is made weak or strong so that the battle ends as the case asks.
    auto& boss = *bs->battle->rightTeam->fighters.begin()->second;
    // The hp and its maximum are set together so that the two agree: 5 falls quickly, 100000
    // outlasts the hero.
    boss.hp = boss.curAttrs.hpMax = c.heroesWin ? 5 : 100000;
    boss.curAttrs.pAtk = c.heroesWin ? 1 : 5000;
    if (!c.heroesWin) {
      // Strong, but not at one blow: the hero lands blows before it falls, so the loss has
      // damage to report.
      const auto& hero = *bs->battle->leftTeam->fighters.begin()->second;
      // Replaces the 5000 set above. A hero with an hpMax of 10 would face an attack of 2.5; the
      // lower bound of 1 keeps the boss able to win.
      boss.curAttrs.pAtk = std::max(1.0, hero.curAttrs.hpMax / 4);
    }
    ASSERT_NO_FATAL_FAILURE(play(scene));
    ASSERT_EQ(win(), c.heroesWin);
    double damage = 0;
    // Adds up the damage from the second list of the statistics, to be compared with the one
    // number in the report. The check that it is above 0 keeps two zeros from passing as equal.
    for (const json& s : battle->battle->getAllStatistics().second) damage += jf::numAt(s, "damage");
    EXPECT_GT(damage, 0);
    leadOn();
    const auto sent = bodies("TaskBossComplete");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_DOUBLE_EQ(jf::num(sent[0]["damage"]), damage);
    // Expected for all three cases: neither a loss nor a refused report changes where the boss
    // mode leads.
    EXPECT_NE(dynamic_cast<BattleEndWinScene*>(director()->getRunningScene()), nullptr) << running();
    if (c.refused) {
      EXPECT_EQ(toastOnBattle(), "首领已离开");
    }
    director()->replaceScene(holder);
    step(1.f / 60, 2);
  }
}

// The report is a list whose index is the slot minus one. An empty slot between two heroes needs a
// placeholder, or the hero of slot 3 would be read as standing in slot 2.
TEST_F(FactoryModesTest, AColosseumTeamInSlotsOneAndThreeSendsAnEmptySecondEntry) {
  auto player = GameData::getInstance().getPlayer();
  ASSERT_NE(player, nullptr);
  Teams t = battleTeams(true, {1, 3});
  ASSERT_NO_FATAL_FAILURE(play(BattleFactory::createColosseumBattleScene(t.left, t.right, "", "", json(5))));
  leadOn();
  const auto sent = bodies("ColosseumFightWin");
  ASSERT_EQ(sent.size(), 1u);
  const json& list = sent[0]["roleStatus"];
  // Fatal, since the lines below index up to the third entry.
  ASSERT_EQ(list.size(), 3u) << list;
  EXPECT_TRUE(list[1].empty()) << list;
  for (int i : {0, 2}) {
    EXPECT_EQ(list[i]["ap"], 0);
    EXPECT_EQ(list[i]["id"], i + 1);
    EXPECT_EQ(list[i]["hpMax"], 500);
    // The share is counted in ten-thousandths of the full hp, so 250 of 500 would be sent as 5000.
    // The expected value is worked out from the hp the hero really has left.
    const double hp = battle->battle->leftTeam->fighters[i + 1]->hp;
    EXPECT_DOUBLE_EQ(jf::num(list[i]["hpPercent"]), hp / 500 * 10000);
    // The player's own copy has to match what was sent. It is keyed by the slot as text, while the
    // sent list counts from 0.
    EXPECT_EQ(player->colosseumRoleStatus[std::to_string(i + 1)]["hpPercent"], list[i]["hpPercent"]);
  }
  EXPECT_TRUE(player->curColosseumStageClear);
}

// Calls the list builder directly, without a battle, to reach inputs that a played fight would
// seldom give.
TEST_F(FactoryModesTest, ColosseumStateListsByTable) {
  struct Case {
    const char* name;
    json perSlot;
    bool monsters;
    json expected;
  };
  // Slot 2 alone yields an empty object and then 50 / 200 * 10000 = 2500; the ap of 7 goes out as
  // 0. Monsters take their id from monsterId and add lv, heroes take it from clazz. An hp of -40
  // counts as 0, and an hpMax of 0 gives 0 without a division.
  const std::vector<Case> cases = {
      {"nothing", json::object(), false, json::array()},
      {"slot 2 alone", {{"2", {{"ap", 7}, {"clazz", 4}, {"hpMax", 200}, {"hp", 50}}}}, false,
       json::array({json::object(), {{"ap", 0}, {"hpMax", 200}, {"id", 4}, {"hpPercent", 2500}}})},
      {"a monster", {{"1", {{"ap", 0}, {"monsterId", 100002}, {"hpMax", 300}, {"hp", 100}, {"lv", 2}}}}, true,
       json::array({{{"ap", 0}, {"hpMax", 300}, {"id", 100002}, {"hpPercent", 100.0 / 300 * 10000}, {"lv", 2}}})},
      {"overkill counts 0", {{"1", {{"clazz", 1}, {"hpMax", 100}, {"hp", -40}}}}, false,
       json::array({{{"ap", 0}, {"hpMax", 100}, {"id", 1}, {"hpPercent", 0}}})},
      {"no hpMax counts 0", {{"1", {{"clazz", 1}, {"hpMax", 0}, {"hp", 0}}}}, false,
       json::array({{{"ap", 0}, {"hpMax", 0}, {"id", 1}, {"hpPercent", 0}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BattleFactory::colosseumStatusList(c.perSlot, c.monsters), c.expected);
  }
}

TEST_F(FactoryModesTest, ALostColosseumFightKeepsTheMonstersShares) {
  auto player = GameData::getInstance().getPlayer();
  player->curColosseumStage = 0;
  // One stage with one monster at its full share of 10000. The stage index is set to 0 just above
  // so that the loss is written to this entry.
  player->colosseumMonsterTeams = json::array({json::array({{{"id", 100001}, {"hpPercent", 10000}}})});
  Teams t = battleTeams(false);
  ASSERT_NO_FATAL_FAILURE(play(BattleFactory::createColosseumBattleScene(t.left, t.right, "", "", json(5))));
  leadOn();
  const auto sent = bodies("ColosseumFightLose");
  ASSERT_EQ(sent.size(), 1u);
  // The stored share is compared with the one sent and not with a fixed number, as the hero's
  // blows decide how much is left.
  EXPECT_EQ(player->colosseumMonsterTeams[0][0]["hpPercent"], sent[0]["monsterStatus"][0]["hpPercent"]);
  // Only the share may change; the entry must still name the same monster.
  EXPECT_EQ(player->colosseumMonsterTeams[0][0]["id"], 100001);
  EXPECT_EQ(player->colosseumRoleStatus["1"]["hpPercent"], 0) << "the fallen hero's share";
}

TEST_F(FactoryModesTest, ARevengeSendsItsRecordIdAndTheRankDecidesTheWinLayer) {
  auto player = GameData::getInstance().getPlayer();
  struct Case {
    const char* name;
    json revenge;
    json rankReply;
    std::optional<long long> chooseRank;
    json sentId;
    bool chosen;
  };
  // In the first row the reply's rank 12 equals the chosen rank and no revenge is under way, so
  // the layer counts it as chosen. The second has a revenge id and a chosen rank of 3, and the
  // third has no chosen rank. A null revenge id is sent as 0.
  const std::vector<Case> cases = {
      {"ordinary fight at the chosen rank", 0, 12, 12, 0, true},
      {"revenge", 880012, 12, 3, 880012, false},
      {"no revenge id given", nullptr, 12, std::nullopt, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearRequests();
    server->setReply("ArenaFightComplete", c.rankReply);
    player->chooseRank = c.chooseRank;
    Teams t = battleTeams(true);
    // The identifying code is text here and a number in the table of modes: the report must return
    // it in the type it was given.
    ASSERT_NO_FATAL_FAILURE(play(BattleFactory::createPvPBattleScene(t.left, t.right, "", "", json("s1"), c.revenge)));
    EXPECT_TRUE(battle->battle->isAutoTeamSkill);
    leadOn();
    const auto sent = bodies("ArenaFightComplete");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["revengeRecordId"], c.sentId);
    EXPECT_EQ(sent[0]["identifyingCode"], "s1");
    auto* layer = childOf<arena::WinLayer>(battle.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->isChosenRank, c.chosen);
    EXPECT_EQ(layer->rank, c.rankReply);
    director()->replaceScene(holder);
    step(1.f / 60, 2);
  }
}

TEST_F(FactoryModesTest, ATrialWinCountsUpToTheDailyNumberAndReplacesTheTrialHeroes) {
  auto& data = GameData::getInstance();
  auto player = data.getPlayer();
  // The first value is one short of the daily number and rises to it; the second is already there
  // and must not go past it.
  for (long long before : {TASK_SELF_TIMES_MAX - 1, TASK_SELF_TIMES_MAX}) {
    SCOPED_TRACE(before);
    player->taskSelfCount = before;
    // A marker under a key that no team slot uses. It has to be gone afterwards, which shows that
    // the heroes are replaced and not merged.
    player->taskSelfRoles = {{"9", {{"id", 99}}}};
    Teams t = battleTeams(true);
    ASSERT_NO_FATAL_FAILURE(play(BattleFactory::createPvESelfBattleScene(t.left, t.right)));
    leadOn();
    EXPECT_EQ(player->taskSelfCount, TASK_SELF_TIMES_MAX);
    // The hero team slots' heroes, copied under their slot keys.
    json expected = json::object();
    for (int slot = 1; slot <= 4; ++slot) {
      auto id = data.getCartFighters()->getFighterIDByPos(json(std::to_string(slot)));
      // A slot without a hero, by a missing id or an id of 0, gets no key at all.
      if (!id || jf::num(*id) == 0) continue;
      if (auto role = data.getRoles()->getRoleByID(*id)) expected[std::to_string(slot)] = *role;
    }
    // Makes sure that the player of the test has heroes in the team, so that the comparison below
    // has something to compare.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(player->taskSelfRoles, expected);
    director()->replaceScene(holder);
    step(1.f / 60, 2);
  }
}

TEST_F(FactoryModesTest, AFightSkillsWinMarksTheChosenEnemyDefeated) {
  auto player = GameData::getInstance().getPlayer();
  // Two enemies, both undefeated, so that marking the wrong one or both would show. The player's
  // choice counts from 1, which makes 2 the entry at index 1.
  player->battleEnemies = json::array({{{"defeated", false}}, {{"defeated", false}}});
  player->curChooseFighter = 2;
  Teams t = battleTeams(true);
  ASSERT_NO_FATAL_FAILURE(play(BattleFactory::createFightSkillsBattleScene(t.left, t.right, "", "", json(2))));
  leadOn();
  EXPECT_EQ(bodies("BattleWin").at(0)["enemyIndex"], 1);
  EXPECT_EQ(player->battleEnemies[0]["defeated"], false);
  EXPECT_EQ(player->battleEnemies[1]["defeated"], true);
  auto* layer = childOf<fightskills::FightSkillsWinLayer>(battle.get());
  ASSERT_NE(layer, nullptr);
  // The win layer is given the server's reply, whose status of 0 means success.
  EXPECT_EQ(layer->reply["status"], 0);
}

// The scenes are only created here and not played, because the team-skill settings and the panel
// can be read at once.
TEST_F(FactoryModesTest, TheModesSetUpTheirTeamSkills) {
  // A squad with an attendant, whose team-skill panel a mode with a panel loads.
  auto withAttendant = [] {
    Teams t = battleTeams(true);
    auto minion = std::make_shared<Fighter>();
    minion->name = "attendant";
    minion->clazzIcon = "role/icon_1.png";
    minion->spineName = "fight_hero";
    // Without an attendant, a missing panel would prove nothing about the mode.
    t.left->setAttendant(minion);
    return t;
  };
  Teams t = withAttendant();
  auto pvp = std::dynamic_pointer_cast<BattleScene>(BattleFactory::createPvPBattleScene(t.left, t.right, "", "", json(1)));
  EXPECT_TRUE(pvp->battle->isAutoTeamSkill);
  EXPECT_EQ(pvp->minionPanel, nullptr) << "the arena has no team-skill panel";
  Teams u = withAttendant();
  auto col = std::dynamic_pointer_cast<BattleScene>(BattleFactory::createColosseumBattleScene(u.left, u.right, "", "", json(1)));
  // The two settings go together in these modes: the colosseum has a panel and does not fire team
  // skills by itself, while the arena and the demo do so and have no panel.
  EXPECT_FALSE(col->battle->isAutoTeamSkill);
  EXPECT_NE(col->minionPanel, nullptr) << "the colosseum loads its team-skill panel";
  Teams v = withAttendant();
  auto demoScene = std::dynamic_pointer_cast<BattleScene>(BattleFactory::createTestBattleScene(v.left, v.right, "", ""));
  EXPECT_TRUE(demoScene->battle->isAutoTeamSkill);
  EXPECT_EQ(demoScene->minionPanel, nullptr);
}

TEST_F(FactoryModesTest, EveryResultPageLeadsBackToTheHub) {
  // One result page with the way to reach its back button. The static_cast in back is unchecked,
  // so both functions of a row must name the same type.
  struct Page {
    const char* name;
    std::function<std::shared_ptr<tw::Node>()> make;  ///< a scene, or a layer laid over a scene
    std::function<tw::ui::Button*(tw::Node*)> back;
  };
  // The pages share no base type with a back button, hence a generic lambda over the concrete
  // page.
  auto backOf = [](auto* page) { return page->backButton; };
  const std::vector<Page> pages = {
      {"arena win", [] { return arena::WinLayer::create(true, 7, false); },
       [=](tw::Node* n) { return backOf(static_cast<arena::WinLayer*>(n)); }},
      {"arena loss", [] { return arena::FailLayer::create(); },
       [=](tw::Node* n) { return backOf(static_cast<arena::FailLayer*>(n)); }},
      {"colosseum win", [] { return colosseum::WinLayer::create(); },
       [=](tw::Node* n) { return backOf(static_cast<colosseum::WinLayer*>(n)); }},
      {"colosseum loss", [] { return colosseum::FailLayer::create(); },
       [=](tw::Node* n) { return backOf(static_cast<colosseum::FailLayer*>(n)); }},
      {"fight skills win", [] { return fightskills::FightSkillsWinLayer::create(json{{"status", 0}}); },
       [=](tw::Node* n) { return backOf(static_cast<fightskills::FightSkillsWinLayer*>(n)); }},
      {"fight skills loss", [] { return fightskills::FailLayer::create(); },
       [=](tw::Node* n) { return backOf(static_cast<fightskills::FailLayer*>(n)); }},
      {"trial win", [] { return BattleEndWinTaskSelfScene::create(json{{"status", 0}}); },
       [=](tw::Node* n) { return backOf(static_cast<BattleEndWinTaskSelfScene*>(n)); }},
      {"trial loss", [] { return BattleEndFailedTaskSelfScene::create(); },
       [=](tw::Node* n) { return backOf(static_cast<BattleEndFailedTaskSelfScene*>(n)); }},
      {"player list demo", [] { return demo::Test::create(); },
       [=](tw::Node* n) { return backOf(static_cast<demo::Test*>(n)); }},
      {"roguelike loss", [] { return RLBattleFailedScene::create(); },
       [=](tw::Node* n) { return backOf(static_cast<RLBattleFailedScene*>(n)); }},
  };
  // Presses and releases at the middle of the node in world coordinates. It goes through the
  // director's dispatch, so a button that is covered or off the screen would fail the test as it
  // would fail a player.
  auto tap = [&](tw::Node* n) {
    const tw::Size s = n->getContentSize();
    const tw::Vec2 p = n->convertToWorldSpace({s.width / 2, s.height / 2});
    director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchBegan, 0, p));
    director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchEnded, 0, p));
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    auto node = page.make();
    // Scenes take the stage themselves. A layer needs a host scene and is laid above it at 1000.
    if (auto scene = std::dynamic_pointer_cast<tw::Scene>(node)) {
      director()->replaceScene(scene);
    } else {
      auto host = tw::Scene::create();
      host->addChild(node, 1000);
      director()->replaceScene(host);
    }
    step(1.f / 60, 2);
    // The arena's result layers pop in after their 2-second delay.
    if (std::string(page.name).rfind("arena", 0) == 0) step(0.5f, 6);
    tw::ui::Button* back = page.back(node.get());
    ASSERT_NE(back, nullptr);
    // The tap only disables the button within the same call; the new scene takes over in the
    // frames stepped afterwards, so the button can still be read in between.
    tap(back);
    EXPECT_FALSE(back->isEnabled()) << "a second tap does nothing";
    step(1.f / 60, 2);
    // The arena's result layers lead back to a new arena scene, the trial's to a new task hall,
    // the others to the hub.
    const bool arenaPage = std::string(page.name).rfind("arena", 0) == 0;
    const bool trialPage = std::string(page.name).rfind("trial", 0) == 0;
    EXPECT_EQ(running(), arenaPage ? "PvpScene" : trialPage ? "TaskMainScene" : "MainScene");
  }
}

}  // namespace

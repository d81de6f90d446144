// The run state over the data root built from the login fixture: the squad of the team slots,
// a second run after a first, the start-of-run coins, the ledger and rewards, hero changes,
// team buffs, and credits after a new login.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/global_vars.h"
#include "core/random.h"
#include "core/utils.h"
#include "data/cart_models.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "heroes/progress_models.h"
#include "map/map_manager.h"
#include "run/task_system_model.h"

using nlohmann::json;

namespace {

// Tests of the one MapManager instance. Because that instance outlives each test, SetUp and
// TearDown purge it around the game data that the base fixture sets up, and SetUp also resets by
// hand the buffs, task flags and revive count. Tests then edit the team slots, call loadMap and
// read the run's public state.
class MapManagerTest : public datatest::GameDataTest {
 protected:
  void SetUp() override {
    datatest::GameDataTest::SetUp();
    run().purge();
    // Team buffs survive both a new loadMap and exit, so without this reset a buff left by one
    // test would show up in the next one's comparisons.
    run().TeamBuff = json::object();
    run().specialTaskFlag_102 = run().specialTaskFlag_103 = true;
    run().reviveCount = 0;
    // Heroes 101, 105 and 107 join the fixture's roster; the slots name them.
    RolesModel& roles = *data().getRoles();
    // The records carry hpMax but no hp; the maxima come out as 301, 305 and 307, which tells the
    // heroes apart in the checks of the run copies.
    for (int id : {101, 105, 107}) {
      ASSERT_TRUE(roles.AddRole({{"id", id}, {"clazz", id - 100}, {"lv", 3}, {"ap", 10},
                                 {"roleAttribute", {{"hpMax", 200 + id}, {"apMax", 100}}}}));
    }
    // Slot 2 holds 0, which means empty, and slot 5 holds an owned hero that a run still does not
    // take. A plain loadMap therefore gives the formation 1 to 101 and 3 to 105.
    slots() = {{"1", 101}, {"2", 0}, {"3", 105}, {"5", 107}};
    // Two separate generators are in play, and both need a fixed seed for maps and dice to repeat
    // from test to test.
    random_init("20261231");
    seedStandardRandom(7);
  }
  void TearDown() override {
    run().purge();
    datatest::GameDataTest::TearDown();
  }
  static MapManager& run() { return MapManager::getInstance(); }
  // This is a reference into the live record, so an assignment changes what the next loadMap
  // reads; a run already started keeps its formation.
  json& slots() { return data().getCartFighters()->drivers; }
};

}  // namespace

TEST_F(MapManagerTest, SquadOfTheTeamSlots) {
  // An empty second argument starts a run without generating a map: squad and task data are
  // filled, but mapData stays null.
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  EXPECT_EQ(run().mapData, nullptr);
  EXPECT_FALSE(run().loadCurrentScene(1));  // no map: nothing opens
  EXPECT_EQ(run().teamFormation, json({{"1", 101}, {"3", 105}}));
  ASSERT_EQ(run().teamData.size(), 2u);
  // The roster record has no hp, so the run copy starts at its maximum: 200 + 101 = 301.
  EXPECT_EQ(run().teamData["101"]["hp"], 301);
  EXPECT_EQ(run().teamData["105"]["hp"], 305);
  EXPECT_FALSE(run().teamData.contains("107"));  // slot 5 stays out of the run
  // The run copies are copies: the roster keeps its record.
  run().setRoleHp(101, 5);
  EXPECT_FALSE(data().getRoles()->roles["101"].contains("hp"));
  EXPECT_EQ(run().taskData["name"], "初到喵喵村");

  // A slot whose hero is not owned is left out (it has no record to copy).
  slots() = {{"1", 999}, {"2", 1}, {"4", "5"}};
  // Hero ids may be numbers or strings, and the formation keeps the form it was given: slot 4
  // stays "5", while 999 is dropped without failing the load.
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  EXPECT_EQ(run().teamFormation, json({{"2", 1}, {"4", "5"}}));
  EXPECT_EQ(run().teamData.size(), 2u);
  EXPECT_EQ(run().getUpTeamIds(), std::vector<json>({1, "5"}));
}

// Fills the records of a first run, loads the same map again and checks which of them start empty.
// Team buffs and the flag of task 103 are the two things set here that carry over into the second
// run.
TEST_F(MapManagerTest, GeneratedRunAndASecondRunAfterIt) {
  ASSERT_TRUE(run().loadMap("10100", "10100", json::object())) << run().lastError();
  ASSERT_NE(run().mapData, nullptr);
  ASSERT_NE(run().getCurrentSceneData(), nullptr);
  EXPECT_FALSE(run().getCurrentSceneData()->mapPart.empty());
  EXPECT_TRUE(run().hasBossInCurrentScene());
  EXPECT_EQ(run().getCurrentSceneIndex(), run().mapData->getCurrentSceneIndex());
  EXPECT_TRUE(run().getWorldmapIndex().is_null());
  EXPECT_TRUE(run().getMinimapId().is_null());

  // From here to the altar each call leaves a trace in a different record, so that the empty
  // results after the second load prove a reset and not merely an unused record.
  run().addSpoils(10001, 2);
  run().addMoulds(12001, 1);
  run().addHuntedMonsters(100001, 3);
  run().useItem(20001, 1);
  run().addReviveCount(1);
  run().save({{"position", {{"x", 12}, {"y", 30}}}});
  run().setCurrentBattlePoint(run().getCurrentSceneData()->mapPart.front());
  MapPoint altar;
  altar.activeItem = 1;
  altar.itemValue = 0.2;
  run().addTeamBuff(altar);
  run().specialTaskFlag_103 = false;
  auto firstMap = run().mapData;

  ASSERT_TRUE(run().loadMap("10100", "10100", json::object()));
  EXPECT_NE(run().mapData, firstMap);
  EXPECT_EQ(run().getSpoils(), json::object());
  EXPECT_EQ(run().getMoulds(), json::object());
  EXPECT_EQ(run().getHuntedMonsters(), json::object());
  EXPECT_EQ(run().getAllCosts(), json::object());
  EXPECT_EQ(run().getReviveCount(), 0);
  // The position saved as 12, 30 is gone; a new run answers load() with the origin.
  EXPECT_EQ(run().load(), json({{"position", {{"x", 0}, {"y", 0}}}}));
  EXPECT_FALSE(run().getCurrentBattlePoint()->isPoint());
  // The altar's activeItem 1 selects the buff's name, itemValue becomes its value, and the count
  // starts at 3. Starting another run neither removes the buff nor counts it down.
  EXPECT_EQ(run().TeamBuff, json({{"全体攻击提升", {{"value", 0.2}, {"count", 3}}}}));
  // Task 103 answers from specialTaskFlag_103, which was set to false before the second load and
  // is not raised again by it.
  EXPECT_EQ(run().specialTask(103, nullptr), false);
  EXPECT_EQ(run().teamFormation, json({{"1", 101}, {"3", 105}}));

  // Leaving the run drops the map, the hero copies and the task data, but the team buff is kept.
  run().exit();
  EXPECT_EQ(run().mapData, nullptr);
  EXPECT_TRUE(run().teamData.empty());
  EXPECT_TRUE(run().taskData.is_null());
  EXPECT_EQ(run().TeamBuff.size(), 1u);
}

// A failed load must have no partial effect: map, spoils, revive count, formation and coins all
// have to be those of the run before it.
TEST_F(MapManagerTest, AMapThatCannotBeGeneratedLeavesTheRunAsItWas) {
  ASSERT_TRUE(run().loadMap("10100", "10100", json::object()));
  run().addSpoils(10001, 2);
  run().addReviveCount(1);
  const auto map = run().mapData;
  const long long coins = data().getPlayer()->token;
  // At level 1 a successful start would pay 20 + 20 = 40 coins, so an unchanged balance shows that
  // nothing is paid before generation has succeeded.
  data().getTech()->updateTechData("30402", {{"level", 1}});  // would grant coins on a start

  EXPECT_FALSE(run().loadMap("99900", "99900", json::object()));
  EXPECT_NE(run().lastError(), "");
  EXPECT_EQ(run().mapData, map);
  EXPECT_EQ(run().getSpoilCountById(10001), json({{"count", 2}}));
  EXPECT_EQ(run().getReviveCount(), 1);
  EXPECT_EQ(run().teamFormation, json({{"1", 101}, {"3", 105}}));
  EXPECT_EQ(data().getPlayer()->token, coins);
  // Calling loadData directly for the same unusable map also reports failure and keeps the current
  // map.
  EXPECT_FALSE(run().loadData("99900", json::object()));
  EXPECT_EQ(run().mapData, map);

  // A later success clears the error text, so lastError speaks for the latest load only.
  ASSERT_TRUE(run().loadMap("10100", "10100", json::object()));
  EXPECT_EQ(run().lastError(), "");
}

// The payment is 20 plus 20 per level, and nothing while the tech is not learned. Level 2 gives 20
// + 2 * 20 = 60.
TEST_F(MapManagerTest, StartOfRunCoinsFromTheTechTree) {
  PlayerModel& player = *data().getPlayer();
  const long long coins = player.token;
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  EXPECT_EQ(player.token, coins);  // not learned
  data().getTech()->updateTechData("30402", {{"level", 2}});  // 20 + 20 per level
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  EXPECT_EQ(player.token, coins + 60);
  // The coins are paid on every start, not once per level learned: two starts make 120.
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  EXPECT_EQ(player.token, coins + 120);
}

// The rows run in order on the same player and build on each other, so each one states the running
// totals after it. Moving or removing a row changes the expected values of those that follow.
TEST_F(MapManagerTest, SpoilsAndCredits) {
  PlayerModel& player = *data().getPlayer();
  techModel& tech = *data().getTech();
  struct Case {
    const char* what;
    // The amount is either a number to add or a whole record. A record takes the place of the
    // existing entry and restarts its count at 1, so the 5 held before it are gone.
    json id, amount;
    long long token, premium, luckCoin, points;
    json gift, spoils;
  };
  const long long t0 = player.token, p0 = player.premium, l0 = player.luckCoin;
  const long long k0 = tech.tech_point;
  const json g0 = player.gift;
  const Case cases[] = {
      {"coins", "50001", 30, t0 + 30, p0, l0, k0, g0, json::object()},
      {"coins as a number id", 50001, 5, t0 + 35, p0, l0, k0, g0, json::object()},
      {"premium", "50002", 4, t0 + 35, p0 + 4, l0, k0, g0, json::object()},
      {"lucky coins", 50004, 2, t0 + 35, p0 + 4, l0 + 2, k0, g0, json::object()},
      {"knowledge points", "50003", 5, t0 + 35, p0 + 4, l0 + 2, k0 + 5, g0, json::object()},
      {"a gift held", 48001, 1, t0 + 35, p0 + 4, l0 + 2, k0 + 5, {{"48001", 3}}, json::object()},
      {"a gift not held", "48002", 2, t0 + 35, p0 + 4, l0 + 2, k0 + 5, {{"48001", 3}, {"48002", 2}}, json::object()},
      {"an item", 10001, 2, t0 + 35, p0 + 4, l0 + 2, k0 + 5, {{"48001", 3}, {"48002", 2}}, {{"10001", {{"count", 2}}}}},
      {"the item again", "10001", 3, t0 + 35, p0 + 4, l0 + 2, k0 + 5, {{"48001", 3}, {"48002", 2}}, {{"10001", {{"count", 5}}}}},
      {"a record replaces the entry", 10001, {{"id", 10001}, {"quality", 4}}, t0 + 35, p0 + 4, l0 + 2, k0 + 5,
       {{"48001", 3}, {"48002", 2}}, {{"10001", {{"id", 10001}, {"quality", 4}, {"count", 1}}}}},
      {"no cap on coins", "50001", 1999999999, t0 + 35 + 1999999999, p0 + 4, l0 + 2, k0 + 5,
       {{"48001", 3}, {"48002", 2}}, {{"10001", {{"id", 10001}, {"quality", 4}, {"count", 1}}}}},
  };
  // The rows spell out gift counts as literals, which hold only if the fixture starts with two of
  // 48001: 2 + 1 = 3 in the first gift row.
  ASSERT_EQ(g0, json({{"48001", 2}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The id decides where the amount goes: 50001, 50002 and 50004 to the player's balances, 50003
    // to the tech points, the 48001 and 48002 gifts to the player's gifts, and 10001 to the run's
    // spoils.
    run().addSpoils(c.id, c.amount);
    EXPECT_EQ(player.token, c.token);
    EXPECT_EQ(player.premium, c.premium);
    EXPECT_EQ(player.luckCoin, c.luckCoin);
    EXPECT_EQ(tech.tech_point, c.points);
    EXPECT_EQ(player.gift, c.gift);
    EXPECT_EQ(run().getSpoils(), c.spoils);
  }
  // An item not held gives the plain number 0, whereas a held one gives its record with a count,
  // so callers have to handle both shapes.
  EXPECT_EQ(run().getSpoilCountById(20001), 0);
  // The addresses are compared: both getters hand out the same object, not a copy.
  EXPECT_EQ(&run().getSpoilsDetails(), &run().getSpoils());
}

TEST_F(MapManagerTest, MouldsHuntsCostsAndAllRewards) {
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  run().addMoulds(12001, 2);
  // A number id and its string form share one entry, so 2 + 1 adds up to 3.
  run().addMoulds("12001", 1);
  EXPECT_EQ(run().getMouldCountById(12001), 3);
  EXPECT_EQ(run().getMouldCountById(12002), 0);
  const json details = run().getMouldsDetails();
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0]["name"], "大剑模具");
  EXPECT_EQ(details[0]["count"], 3);
  run().addHuntedMonsters(100001, 1);
  run().addHuntedMonsters(100001, 2);
  EXPECT_EQ(run().getHuntedCountById("100001"), 3);
  run().useItem(20001, 2);
  EXPECT_EQ(run().getAllCosts(), json({{"20001", 2}}));
  // Using an item is written to the costs under its string id; it does not put anything into the
  // bag data.
  EXPECT_EQ(run().getBagData(), json::array());

  run().addSpoils(10001, 4);
  run().addSpoils(10002, 1);
  // The task is written by hand to control targets and rewards. For 10002 the one held and the two
  // rewarded add up to 3, while the three moulds of 12001 are listed although a target asks for
  // one.
  run().taskData = {{"type", "采集"},
                    {"mainTargets", {{{"targetId", 10001}, {"targetNum", 4}}, {{"targetId", 10003}, {"targetNum", 1}},
                                     {{"targetId", 12001}, {"targetNum", 1}}}},
                    {"mainRewardItems", {{{"TaskItem", {{{"itemName", 46001}, {"itemNum", 1}}}},
                                          {"TaskMaterials", {{{"materialName", 10002}, {"materialNum", 2}}}},
                                          {"TaskOthers", {{{"otherName", "50001"}, {"otherNum", 100}}}}}}}};
  // 10001 is gathered away to 0, 10003 was never held, 12001 is not a material.
  EXPECT_EQ(run().getAllRewards(), json({{"10002", 3}, {"12001", 3}, {"46001", 1}, {"50001", 100}}));
  // Only the gathering type had its targets taken off. With this type the four of 10001 stay in
  // the rewards instead of dropping out at 0.
  run().taskData["type"] = "击杀";
  EXPECT_EQ(run().getAllRewards()["10001"], 4);
}

// The change rows act on hero 101 one after another, so the hp and ap left by one row are the
// starting point of the next.
TEST_F(MapManagerTest, HeroChangesAndSquadQueries) {
  slots() = {{"1", 101}, {"2", 105}, {"3", 107}, {"4", 1}};
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  run().setRoleHpAp(101, 180, 50);
  // Lowering the maximum on the run copy makes the first row meet its cap: 50 per cent of 200 is
  // 100, but from 180 only 20 fit.
  run().getRoleByRoleId(101)->operator[]("hpMax") = 200;
  struct Case {
    const char* what;
    std::function<double()> change;
    // The result is the change really applied after clamping, not the amount asked for: -500 at
    // 170 hp returns -170. Calls without a result are wrapped to return 0.
    double result, hp, ap;
  };
  const Case cases[] = {
      {"50 per cent of 200 up to the maximum", [] { return run().changeRoleHpByPosition(1, 50, true); }, 20, 200, 50},
      {"an amount down", [] { return run().changeRoleHpByRoleId(101, -30, false); }, -30, 170, 50},
      {"held at 0", [] { return run().changeRoleHpByPosition("1", -500, false); }, -170, 0, 50},
      {"an empty slot", [] { return run().changeRoleHpByPosition(6, 50, false); }, 0, 0, 50},
      {"an unknown hero", [] { return run().changeRoleHpByRoleId(999, 50, false); }, 0, 0, 50},
      {"percent", [] { run().changeRoleHpPercent(101, 25); return 0.0; }, 0, 50, 50},
      {"ap held at its maximum", [] { return run().changeRoleApByPosition(1, 80); }, 50, 50, 100},
      {"ap held at 0", [] { run().changeRoleAp(101, -150); return 0.0; }, 0, 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.change(), c.result);
    EXPECT_EQ((*run().getRoleByRoleId(101))["hp"], c.hp);
    EXPECT_EQ((*run().getRoleByRoleId(101))["ap"], c.ap);
  }
  EXPECT_EQ(run().getRoleByTeamPos(2), run().getRoleByRoleId(105));
  EXPECT_EQ(run().getRoleByTeamPos(5), nullptr);

  // Only exactly 0 counts as dead.
  run().setRoleHp(101, 0);
  run().setRoleHp(105, 0.5);
  EXPECT_EQ(run().getUpTeamIdsWithoutDead(), std::vector<json>({105, 107, 1}));
  EXPECT_EQ(run().getUpTeamDataWithoutDead().size(), 3u);
  EXPECT_EQ(run().specialTask(101, nullptr), false);
  // Task 201 fails for a limit of 3 and passes for 4 with this squad; task 202 fails while the
  // hero it names is in the squad. Task ids work as strings too.
  EXPECT_EQ(run().specialTask(201, 3), false);  // four heroes
  EXPECT_EQ(run().specialTask(201, 4), true);
  EXPECT_EQ(run().specialTask(202, 107), false);
  EXPECT_EQ(run().specialTask("202", 2), true);
  EXPECT_EQ(run().specialTask(102, nullptr), true);
  // An unknown task id has no verdict at all, which differs from a task that was not met.
  EXPECT_EQ(run().specialTask(999, nullptr), std::nullopt);
  // The dead hero loses its slot but not its run record. The team info then lists the living in
  // slots 2 to 4 and the dead hero behind them at 5.
  run().handleDeadRole();
  EXPECT_FALSE(run().teamFormation.contains("1"));
  EXPECT_EQ(run().getTeamInfo().size(), 4u);
  EXPECT_EQ(run().getTeamInfo().count(1), 0u);
  EXPECT_EQ(run().getTeamInfo().at(5)["id"], 101);  // out of the formation, still in the run
  run().teamFormation["1"] = 101;
  // Recovery lifts a hero from 0 to 1 hp and leaves ap at 0. Hero 105 at 0.5 is not dead and keeps
  // its value, after which task 101 passes.
  run().recoverDeadRole();
  EXPECT_EQ((*run().getRoleByRoleId(101))["hp"], 1);
  EXPECT_EQ((*run().getRoleByRoleId(101))["ap"], 0);
  EXPECT_EQ((*run().getRoleByRoleId(105))["hp"], 0.5);
  EXPECT_EQ(run().specialTask(101, nullptr), true);
}

// A buff starts with a count of 3, each reduction takes one off, and at 0 the entry is erased.
// Adding the same buff again replaces value and count rather than summing them.
TEST_F(MapManagerTest, TeamBuffsCountDown) {
  MapPoint altar;
  altar.activeItem = "1";
  altar.itemValue = 5;
  run().addTeamBuff(altar);
  altar.itemValue = 8;
  run().addTeamBuff(altar);  // replaces the buff of that name
  EXPECT_EQ(run().TeamBuff, json({{"全体攻击提升", {{"value", 8}, {"count", 3}}}}));
  MapPoint unknown;
  unknown.activeItem = 77;
  // An activeItem that matches no buff is ignored without adding an entry.
  run().addTeamBuff(unknown);
  EXPECT_EQ(run().TeamBuff.size(), 1u);
  // A buff with one round left sits beside one with three, so a single reduction shows both the
  // removal and the countdown.
  run().TeamBuff["其他"] = {{"value", 1}, {"count", 1}};
  run().reduceTeamBuff();
  EXPECT_EQ(run().TeamBuff, json({{"全体攻击提升", {{"value", 8}, {"count", 2}}}}));
  run().reduceTeamBuff();
  run().reduceTeamBuff();
  EXPECT_EQ(run().TeamBuff, json::object());
}

TEST_F(MapManagerTest, GatheringRoll) {
  const json collections = {{{"CollectProbability", 10001}}, {{"CollectProbability", 10002}}};
  MapPoint point;
  // With nothing to gather there is no result.
  EXPECT_EQ(run().collect(point, json::array(), 0), std::nullopt);
  // The seeded dice give 100 and then 86: a point stays only below its keeping chance, so
  // even a first gathering (chance 100) loses it on a 100; 86 is not below the doubling 80.
  random_init("20261231");
  auto first = run().collect(point, collections, 0);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->stays);
  EXPECT_EQ(point.isEnable, false);
  EXPECT_EQ(first->amount, 1);
  // Which of the two items is drawn is left open; the check is that the name and the spoils entry
  // agree with the id that came out.
  const std::string id = first->id.dump();
  EXPECT_TRUE(id == "10001" || id == "10002") << id;
  EXPECT_EQ(run().getSpoilCountById(first->id)["count"], 1);
  EXPECT_EQ(first->name, id == "10001" ? "铁矿石" : "兽皮");
  // Gathered once before, a point stays on dice 1 to 79 and doubles on dice 1 to 49.
  int kept = 0, doubled = 0;
  MapPoint other;
  // The one point can be rolled 200 times because collect does not refuse it once it is disabled.
  // About 158 keeps and 98 doubles are expected, and the limits below are wide enough for chance.
  for (int i = 0; i < 200; ++i) {
    auto r = run().collect(other, collections, 1);
    kept += r->stays;
    doubled += r->amount == 2;
  }
  EXPECT_GT(kept, 120);  // 79 in 100
  EXPECT_LT(kept, 190);
  EXPECT_GT(doubled, 60);  // 49 in 100
  EXPECT_LT(doubled, 140);
  EXPECT_EQ(run().chooseIndex(100003), 1);
  EXPECT_EQ(run().chooseIndex(424242), 1);
}

// The manager outlives a login, so it has to fetch the player and tech models afresh. Models
// remembered from the first login would take the credits and leave the new player without them.
TEST_F(MapManagerTest, CreditsReachTheModelsOfANewLogin) {
  auto oldPlayer = data().getPlayer();
  auto oldTech = data().getTech();
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  ASSERT_TRUE(data().init(datatest::loginFixture()));  // a new login
  auto player = data().getPlayer();
  auto tech = data().getTech();
  ASSERT_NE(player, oldPlayer);
  ASSERT_NE(tech, oldTech);
  // Both logins come from the same fixture, so this balance also serves as the expected value of
  // the old player, who must not change.
  const long long coins = player->token;
  const long long points = tech->tech_point;
  run().addSpoils("50001", 30);
  run().addSpoils("50003", 5);
  EXPECT_EQ(player->token, coins + 30);
  EXPECT_EQ(tech->tech_point, points + 5);
  EXPECT_EQ(oldPlayer->token, coins);
  EXPECT_EQ(oldTech->tech_point, points);
  EXPECT_EQ(run().playerModel(), player);
  EXPECT_EQ(run().tech_model(), tech);
  // A run started now reads the new login's tech tree.
  tech->updateTechData("30402", {{"level", 1}});
  // The slots are those of the new login now, so they are filled again with hero 1 from the
  // fixture. The start then pays 20 + 20 = 40 coins on top of the 30 credited.
  slots() = {{"1", 1}};
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  EXPECT_EQ(player->token, coins + 30 + 40);
  EXPECT_EQ(oldPlayer->token, coins);
}

TEST_F(MapManagerTest, GenerationAsksTheTechTreeForTheStartBonuses) {
  // Counts the scene's points by type; a point without a type goes under 0.
  auto countByType = [] {
    std::map<int, int> n;
    for (const auto& p : run().getCurrentSceneData()->mapPart) ++n[p->partType.value_or(0)];
    return n;
  };
  // Both generators are seeded anew before each map, so the learned techs are the only input in
  // which the two generations differ.
  auto generate = [&] {
    random_init("4242");
    seedStandardRandom(99);
    EXPECT_TRUE(run().loadMap("10100", "10100", json::object())) << run().lastError();
    return countByType();
  };
  const auto without = generate();
  for (const char* tech : {"30501", "30502", "30503"})  // StartWish, StartShop, StartChest
    data().getTech()->updateTechData(tech, {{"level", 1}});
  auto with = generate();
  for (int type : {MAP_POINT_TYPE_BLESS, MAP_POINT_TYPE_SHOP, MAP_POINT_TYPE_QUALITYBOX1}) {
    SCOPED_TRACE(type);
    // Each tech must add exactly one point of its type, or bring the first one if the plain map
    // had none.
    EXPECT_EQ(with[type], without.count(type) ? without.at(type) + 1 : 1);
  }
}

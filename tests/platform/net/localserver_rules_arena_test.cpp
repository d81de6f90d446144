// The local server's later logins and the arena's rules, against the hub world on loopback with
// the server's clock fixed: a later "Login" gives the server's player; the arena's fight reports,
// defence rewards and shop are decided from the player's state.
#include "localserver_rules_fixture.h"

#include <fstream>
#include <map>
#include <utility>

namespace tw::test {
namespace {

// A file of the hub world, or of the world it falls back to.
json hubFile(const std::string& name) {
  std::ifstream in(hubWorld() + "/" + name + ".json");
  if (in) return json::parse(in);
  std::ifstream fallback(hubWorld() + "/../world/" + name + ".json");
  return json::parse(fallback);
}

const json kLogin = {{"type", 1}, {"reset", false}};

// A later login in the same run answers the world's login reply with the server's player in
// place: what the server took and counted shows after the client logs in again, and the day's
// counts are the server's day's.
TEST_F(RulesTest, ALaterLoginGivesTheServersPlayer) {
  const json file = hubFile("Login");
  const json first = call("Login", kLogin);
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["coin"], file["coin"]);
  EXPECT_EQ(first["arenaFightCount"], file["arenaFightCount"]);

  ASSERT_EQ(call("BuyCoin"), json(1));
  ASSERT_TRUE(call("StartArenaFight", {{"enemyName", "赤羽"}}).contains("identifyingCode"));
  const json p = server->player();

  const json again = call("Login", kLogin);
  ASSERT_TRUE(again.is_object());
  EXPECT_EQ(again.value("status", -1), 0);
  EXPECT_EQ(again["coin"], p["coin"]);
  EXPECT_EQ(again["premium"], p["premium"]);
  EXPECT_NE(again["coin"], file["coin"]);
  EXPECT_EQ(again["arenaFightCount"], 1);
  EXPECT_EQ(again["lastArenaFightTime"], kNoon);
  // The day the counts belong to is the server's day, and the login's time its clock.
  EXPECT_EQ(again["onceDate"], (json{{"day", 1}, {"month", 1}, {"year", 2027}}));
  EXPECT_EQ(again["loginServerTime"], kNoon);
  // The day's records of another day start afresh, as the client's own daily reset would.
  EXPECT_EQ(again["activePoint"], 0);
  EXPECT_EQ(again["freeGamblePremiumFlag"], false);
  // The file's form: the same keys, the records the server did not change as the file has them.
  json keys = json::array(), fileKeys = json::array();
  for (const auto& [k, v] : again.items()) keys.push_back(k);
  for (const auto& [k, v] : first.items()) fileKeys.push_back(k);
  EXPECT_EQ(keys, fileKeys);
  EXPECT_EQ(again["roles"], first["roles"]);

  // The next day: the fight count starts again, what was paid stays paid.
  server->advanceClock(kDayMs);
  const json nextDay = call("Login", kLogin);
  EXPECT_EQ(nextDay["arenaFightCount"], 0);
  EXPECT_EQ(nextDay["onceDate"], (json{{"day", 2}, {"month", 1}, {"year", 2027}}));
  EXPECT_EQ(nextDay["coin"], p["coin"]);
  EXPECT_EQ(nextDay["lastArenaFightTime"], kNoon);

  // A login that resets the account starts the server's player again from the world's file.
  const json reset = call("Login", {{"type", 1}, {"reset", true}});
  EXPECT_EQ(reset["coin"], file["coin"]);
  EXPECT_EQ(server->player()["coin"], file["coin"]);
  EXPECT_EQ(call("Login", kLogin)["premium"], file["premium"]);
}

// A scripted login reply still comes first and changes nothing.
TEST_F(RulesTest, AScriptedLoginStillComesFirst) {
  ASSERT_EQ(call("BuyCoin"), json(1));
  server->queueReply("Login", json{{"status", 0}, {"coin", 5}});
  EXPECT_EQ(call("Login", kLogin), (json{{"status", 0}, {"coin", 5}}));
  EXPECT_EQ(call("Login", kLogin)["coin"], server->player()["coin"]);
}


const json kFight = {{"enemyName", "赤羽"}};
json report(const json& code, bool win, long long revenge = 0) {
  return {{"identifyingCode", code}, {"fightActionRecord", "[]"}, {"win", win}, {"revengeRecordId", revenge}};
}

// A fight's report comes once for a fight the server started: a win takes the better rank of
// the enemy (赤羽, 1100, the hub player standing at 1200 from the first visit) and a new best
// rank pays the brackets' one-time reward in premium: 100 ranks at 5 inside 1001 to 1500.
TEST_F(RulesTest, AFightIsReportedOnceAndANewBestRankPaysItsReward) {
  const long long premium = server->player()["premium"];
  EXPECT_EQ(call("GetArenaEnemys")["rank"], 1200);
  play({{"ArenaFightComplete", report(424242, true), 1, "战斗不存在", {{"/premium", premium}, {"/highestRank", 120}}},
        {"ArenaInitial", json::object(), 0, "", {{"/highestRank", 1200}, {"/arenaUnlocked", true}}, json(1200)}});
  ASSERT_EQ(call("StartArenaFight", kFight)["identifyingCode"], 424242);
  play({{"ArenaFightComplete", report("999", true), 1, "战斗不存在", {{"/highestRank", 1200}}},
        {"ArenaFightComplete", report(424242, true), 0, "", {{"/highestRank", 1100}, {"/premium", premium + 500}}, json(1100)},
        {"ArenaFightComplete", report(424242, true), 1, "战斗已结算", {{"/highestRank", 1100}, {"/premium", premium + 500}}}});
  EXPECT_EQ(call("GetArenaEnemys")["rank"], 1100) << "the next arena starts from the rank won";
  // A loss keeps the rank; a win over an enemy ranked below the player keeps it too.
  server->advanceClock(300000);
  ASSERT_EQ(call("StartArenaFight", kFight)["identifyingCode"], 424242);
  play({{"ArenaFightComplete", report(424242, false), 0, "", {{"/highestRank", 1100}, {"/premium", premium + 500}}, json(1100)}});
  server->advanceClock(300000);
  ASSERT_EQ(call("StartArenaFight", kFight)["identifyingCode"], 424242);
  play({{"ArenaFightComplete", report("424242", true), 0, "", {{"/highestRank", 1100}, {"/premium", premium + 500}}, json(1100)}});
}

// A climb across brackets pays each rank at the rate of the bracket that holds the rank
// reached: from 1600 to 1100, 99 ranks at 4 (down to 1501) and 401 at 5.
TEST_F(RulesTest, AClimbAcrossBracketsPaysEachBracketsRate) {
  edit([](json& p) {
    p["highestRank"] = 1600;
    p["premium"] = 0;
  });
  ASSERT_EQ(call("StartArenaFight", kFight)["identifyingCode"], 424242);
  play({{"ArenaFightComplete", report(424242, true), 0, "", {{"/highestRank", 1100}, {"/premium", 99 * 4 + 401 * 5}}, json(1100)}});
}

// A defence that held pays 1000 coins once; a lost defence, a reward already collected (or a
// record without the flag) and an unknown record are refused, and the records show what was
// collected and revenged.
TEST_F(RulesTest, ADefenceRewardIsCollectedOnceForADefenceThatHeld) {
  const long long coin = server->player()["coin"];
  play({{"GetArenaDefSucReward", {{"recordId", 99}}, 1, "记录不存在", {{"/coin", coin}}},
        {"GetArenaDefSucReward", {{"recordId", 9}}, 1, "防守失败，没有奖励", {{"/coin", coin}}},
        {"GetArenaDefSucReward", {{"recordId", 7}}, 1, "奖励已领取", {{"/coin", coin}}},
        {"GetArenaDefSucReward", {{"recordId", 5}}, 0, "", {{"/coin", coin + 1000}}},
        {"GetArenaDefSucReward", {{"recordId", "5"}}, 1, "奖励已领取", {{"/coin", coin + 1000}}},
        {"GetArenaDefSucReward", {{"recordId", 11}}, 0, "", {{"/coin", coin + 2000}}}});
  // The revenge of record 9, reported with its id.
  ASSERT_EQ(call("StartArenaFight", {{"enemyName", "赤羽"}})["identifyingCode"], 424242);
  ASSERT_EQ(call("ArenaFightComplete", report(424242, true, 9)), json(1100));
  const json records = call("GetArenaDefRecords");
  ASSERT_TRUE(records.is_array());
  std::map<long long, std::pair<json, json>> flags;
  for (const json& r : records) flags[r["id"].get<long long>()] = {r.value("gotReward", json()), r["revenged"]};
  EXPECT_EQ(flags[5].first, true);
  EXPECT_EQ(flags[11].first, true);
  EXPECT_EQ(flags[9], std::make_pair(json(false), json(true)));
  EXPECT_EQ(flags[3].second, true);
  EXPECT_EQ(flags[7].first, json()) << "a record without the flag stays as the world has it";
}

// The arena's two shops buy from one offer in arena coins: the exchange shop (its six cells) at
// the `MallArena` prices, the honour shop (twelve cells, its purchase marked `honour`) at the
// fixed table's prices for positions 1 to 4 and the exchange table's after; each good once. A
// refresh costs 10, 10, 50 ... a day in arena coins, and 10 again the next day.
TEST_F(RulesTest, TheArenaShopsSellOnceAtTheirOwnPricesAndRefreshForARisingPrice) {
  auto cell = [](int i, bool isHonour) {
    json b{{"itemIndex", i}};
    if (isHonour) b["honour"] = true;
    return b;
  };
  const long long props = at(server->player(), "/props/20001").is_number() ? server->player()["props"]["20001"].get<long long>() : 0;
  play({{"BuyMallArena", cell(2, false), 1, "竞技币不足", {{"/arenaCoin", 50}}},   // 20001 x3 at 40
        {"BuyMallArena", cell(2, true), 1, "荣誉币不足", {{"/arenaCoin", 50}}}});   // 20001 x3 at 20
  edit([](json& p) { p["arenaCoin"] = 1000; });
  play({{"BuyMallArena", cell(2, true), 0, "", {{"/arenaCoin", 940}, {"/props/20001", props + 3}}},
        {"BuyMallArena", cell(2, false), 1, "真可惜，该物品已经卖完了", {{"/arenaCoin", 940}}},
        {"BuyMallArena", cell(3, true), 1, "真可惜，该物品已经卖完了", {{"/arenaCoin", 940}}},
        {"BuyMallArena", cell(0, false), 0, "", {{"/arenaCoin", 880}}},                  // 10001 x2 at 30
        {"BuyMallArena", cell(6, false), 1, "商品不存在", {{"/arenaCoin", 880}}},         // six cells
        {"BuyMallArena", cell(6, true), 0, "", {{"/arenaCoin", 815}}},                   // 10004 at 65
        {"BuyMallArena", cell(4, true), 0, "", {{"/arenaCoin", 765}}},                   // 10003 at 50
        {"BuyMallArena", cell(12, true), 1, "商品不存在", {{"/arenaCoin", 765}}}});
  const json offer = call("GetMallArenas", {{"refresh", false}});
  ASSERT_TRUE(offer.is_array());
  ASSERT_EQ(offer.size(), 12u);
  for (std::size_t i = 0; i < offer.size(); ++i)
    EXPECT_EQ(offer[i]["bought"], i == 0 || i == 2 || i == 3 || i == 4 || i == 6) << i;
  play({{"GetMallArenas", {{"refresh", true}}, 0, "", {{"/arenaCoin", 755}, {"/refreshMallArenaCount", 1}}, hubFile("GetMallArenas")["byBody"][0]["reply"]},
        {"GetMallArenas", {{"refresh", true}}, 0, "", {{"/arenaCoin", 745}, {"/refreshMallArenaCount", 2}}, hubFile("GetMallArenas")["byBody"][0]["reply"]}});
  EXPECT_EQ(call("GetMallArenas", {{"refresh", true}}).size(), 12u);
  EXPECT_EQ(server->player()["arenaCoin"], 695) << "the third refresh costs 50";
  // The next day the refreshes start again at 10; too few coins refuse and change nothing.
  server->advanceClock(kDayMs);
  EXPECT_EQ(call("GetMallArenas", {{"refresh", true}}).size(), 12u);
  EXPECT_EQ(server->player()["arenaCoin"], 685);
  edit([](json& p) { p["arenaCoin"] = 5; });
  play({{"GetMallArenas", {{"refresh", true}}, 1, "竞技币不足", {{"/arenaCoin", 5}}}});
}

}  // namespace
}  // namespace tw::test

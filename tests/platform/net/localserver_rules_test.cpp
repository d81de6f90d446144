// The local server's rules over the hub world's player and the shipped tables, driven over real
// loopback HTTP: a request the state pays is accepted and changes the state by exactly the
// table's amount (the next reply starts from it); a short one is refused with the game's message
// and changes nothing; a day's limit refuses until the server's clock reaches the next day.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "localserver_rules_fixture.h"

namespace tw {
namespace {

using localserver::Channel;
using localserver::LocalServer;
using nlohmann::json;
using test::pumpUntil;
using test::RulesTest;
using test::kNoon;
using test::kDayMs;
using test::localMs;
using test::hubWorld;

// Knowledge points: the hub player holds 3 and fire tech 20101 at level 2; ice techs cost 1, 2,
// 3, ... (cost row 1); 10201 opens at ice level 3 and goes to level 3.
TEST_F(RulesTest, TechLevelsArePaidInKnowledgePoints) {
  play({
      {"tech.LevelUp", {{"techId", "10101"}}, 0, "", {{"/point", 2}, {"/tech/10101/level", 1}}, {{"status", 0}, {"level", 1}}},
      {"tech.LevelUp", {{"techId", 10101}}, 0, "", {{"/point", 0}, {"/tech/10101/level", 2}}},
      {"tech.LevelUp", {{"techId", "10101"}}, 1, "知识点不足", {{"/point", 0}, {"/tech/10101/level", 2}}},
      {"tech.LevelUp", {{"techId", "10201"}}, 1, "科技尚未解锁", {{"/point", 0}, {"/tech/10201", nullptr}}},
      {"tech.LevelUp", {{"techId", "99999"}}, 1, "科技不存在", {{"/point", 0}}},
      {"tech.LevelUp", json::object(), 1, "科技不存在", {{"/point", 0}}},
  });
  edit([](json& p) {
    p["point"] = 100;
    p["tech"]["10101"]["level"] = 5;
  });
  play({
      {"tech.LevelUp", {{"techId", "10101"}}, 1, "科技已达最高等级", {{"/point", 100}, {"/tech/10101/level", 5}}},
      // Ice at level 5 opens 10201 (cost row 2: 2, 4, 6).
      {"tech.LevelUp", {{"techId", "10201"}}, 0, "", {{"/point", 98}, {"/tech/10201/level", 1}}},
  });
}

// A won run's knowledge points (the default world's reply: 3 killed, 50 first, 120 reward) are
// the server's too, so the tree can spend them.
TEST_F(RulesTest, AWonRunsPointsCanBeSpent) {
  play({{"tech.LevelUp", {{"techId", "20102"}}, 0, "", {{"/point", 2}}},
        {"pass.PassComplete", {{"taskId", "10101"}}, 0, "", {{"/point", 2 + 10 + 50 + 120}}},
        {"tech.LevelUp", {{"techId", "10101"}}, 0, "", {{"/point", 181}}}});
  server->queueReply("pass.PassComplete", {{"status", 0}, {"killed", 9}});
  play({{"pass.PassComplete", json::object(), 0, "", {{"/point", 181}}}});  // a script grants nothing
}

// The reset: 100 premium; the points of every level held come back (10101 at 5: 15, 20101 at
// 2: 3, 10201 at 1: 2).
TEST_F(RulesTest, TheResetIsPaidInPremiumAndGivesThePointsBack) {
  edit([](json& p) {
    p["tech"]["10101"]["level"] = 5;
    p["tech"]["10201"]["level"] = 1;
    p["premium"] = 150;
  });
  play({
      {"tech.Reset", json::object(), 0, "", {{"/point", 23}, {"/premium", 50}, {"/tech", json::object()}},
       {{"status", 0}, {"point", 23}}},
      {"tech.Reset", json::object(), 1, "猫玉不足", {{"/point", 23}, {"/premium", 50}}},
  });
}

// 新手大剑 (1001): 小鱼干 47001 x2, 木块 x5, 铁皮 x3 a piece. The hub player holds 4 小鱼干, 80 木块
// and 30 铁皮.
TEST_F(RulesTest, AProductionTakesItsMaterialsOrMakesNothing) {
  const json short3 = {{"goodsId", 1001}, {"location", 1}, {"count", 3}};
  play({
      {"workShop.Production", short3, 1, "所需物品不足",
       {{"/backpack/47001", 4}, {"/resourceFarm/resource/resource2/storage", 80}, {"/equipment/weapon/1", nullptr}}},
      {"workShop.Production", {{"goodsId", 1003}, {"location", 1}, {"count", 1}}, 1, "锻造项目尚未解锁",
       {{"/backpack/47002", 1}}},
      {"workShop.Production", {{"goodsId", 7777}, {"location", 1}}, 1, "锻造项目不存在", {}},
      {"workShop.Production", {{"goodsId", 1001}, {"location", 1}, {"count", 0}}, 1, "锻造数量错误", {}},
  });
  const json made = call("workShop.Production", {{"goodsId", 1001}, {"location", 1}, {"count", 2}});
  EXPECT_EQ(made.value("status", -1), 0);
  EXPECT_EQ(at(made, "/backpack/47001"), 0);
  EXPECT_EQ(at(made, "/resource2"), 70);
  EXPECT_EQ(at(made, "/resource6"), 24);
  EXPECT_EQ(at(made, "/resourceFarm/resource/resource6/storage"), 24);
  EXPECT_FALSE(made.contains("resource1"));  // only what changed
  const json weapons = at(made, "/equipment/weapon");
  ASSERT_TRUE(weapons.is_object());
  EXPECT_EQ(weapons.size(), 2u);
  const json p = server->player();
  EXPECT_EQ(at(p, "/backpack/47001"), 0);
  EXPECT_EQ(at(p, "/resourceFarm/resource/resource2/storage"), 70);
  EXPECT_EQ(at(p, "/resourceFarm/resource/resource6/storage"), 24);
  for (const auto& [id, rec] : weapons.items()) {
    EXPECT_EQ(rec["equipmentId"], 30001);
    EXPECT_EQ(at(p, "/equipment/weapon/" + id + "/equipmentId"), 30001);
    EXPECT_EQ(rec["eqLevel"], 1);
  }
  // The next one starts from what is left: no 小鱼干.
  play({{"workShop.Production", {{"goodsId", 1001}, {"location", 1}}, 1, "所需物品不足",
         {{"/resourceFarm/resource/resource2/storage", 70}}}});
  // The other tab's goods go to the normal items: 零食 x10 for one 小鱼干.
  const json snack = call("workShop.Production", {{"goodsId", 5001}, {"location", 5}, {"count", 1}});
  EXPECT_EQ(at(snack, "/backpack/47001"), 1);
  EXPECT_EQ(at(snack, "/resource1"), 110);
}

// Workshop levels 2 and 3 cost 100 and 300 wood (resource 2; the hub player holds 80); level 3
// opens 锻铁大剑 (1003) on the weapon tab.
TEST_F(RulesTest, WorkshopLevelsArePaidInWood) {
  play({{"workShop.WorkShopLvUp", json::object(), 1, "木块不足",
         {{"/workShop/lv", 1}, {"/resourceFarm/resource/resource2/storage", 80}}}});
  edit([](json& p) { p["resourceFarm"]["resource"]["resource2"]["storage"] = 450; });
  const json two = call("workShop.WorkShopLvUp");
  EXPECT_EQ(two, json({{"status", 0},
                       {"lv", 2},
                       {"workShop", {{"lv", 2}}},
                       {"resource2", 350},
                       {"resourceFarm", {{"resource", {{"resource2", {{"storage", 350}}}}}}}}));
  play({
      {"workShop.WorkShopLvUp", json::object(), 0, "", {{"/workShop/lv", 3}, {"/resourceFarm/resource/resource2/storage", 50}}},
      {"workShop.WorkShopLvUp", json::object(), 1, "工坊已达最高等级",
       {{"/workShop/lv", 3}, {"/resourceFarm/resource/resource2/storage", 50}}},
  });
  const json unlocked = at(server->player(), "/workShop/weapon/unLocked");
  EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), json(1003)), unlocked.end());
  // 1003 is open now; its 碎布 (resource 5: 0 held) is short.
  play({{"workShop.Production", {{"goodsId", 1003}, {"location", 1}}, 1, "所需物品不足", {}}});
}

// Recruits 1 to 6 cost 500, 1000, ... 3000 coins and bring 5 farmers each; there is no seventh.
TEST_F(RulesTest, RecruitsArePaidInCoins) {
  edit([](json& p) { p["coin"] = 1400; });
  play({
      {"manor.GetFarmer", json::object(), 0, "",
       {{"/coin", 900}, {"/resourceFarm/callTime", 1}, {"/resourceFarm/unusedFarmerNum", 8}, {"/resourceFarm/totalFarmerNum", 11}},
       {{"status", 0}, {"coin", 900}, {"resourceFarm", {{"callTime", 1}, {"unusedFarmerNum", 8}, {"totalFarmerNum", 11}}}}},
      {"manor.GetFarmer", json::object(), 1, "金币不足", {{"/coin", 900}, {"/resourceFarm/callTime", 1}}},
  });
  edit([](json& p) { p["coin"] = 20000; });
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(call("manor.GetFarmer").value("status", -1), 0) << i;
  play({{"manor.GetFarmer", json::object(), 1, "招募次数已满",
         {{"/coin", 20000 - 1000 - 1500 - 2000 - 2500 - 3000}, {"/resourceFarm/callTime", 6}, {"/resourceFarm/totalFarmerNum", 36}}}});
}

// Coin purchases: VIP 1 allows 7 a day, priced 10, 10, 10, 20, 20, 20, 30 premium; each gives
// 10000 coins. The count is the server's and starts again on the next day.
TEST_F(RulesTest, CoinPurchasesAreCountedPerDay) {
  EXPECT_EQ(call("GetBuyCoinCount"), json(0));
  const long long prices[] = {10, 10, 10, 20, 20, 20, 30};
  long long premium = 300, coin = 12000;
  for (int n = 0; n < 7; ++n) {
    EXPECT_EQ(call("BuyCoin"), json(1)) << n;
    premium -= prices[n];
    coin += 10000;
    EXPECT_EQ(call("GetBuyCoinCount"), json(n + 1));
    EXPECT_EQ(server->player()["premium"], premium);
    EXPECT_EQ(server->player()["coin"], coin);
  }
  play({{"BuyCoin", json::object(), 1, "今日购买次数已用完", {{"/premium", premium}, {"/coin", coin}}}});
  EXPECT_EQ(call("GetBuyCoinCount"), json(7));
  // 23:59:59 is still the same day; local midnight is the next.
  const long long midnight = localMs(2027, 1, 2, 0);
  server->setClock(midnight - 1001);
  EXPECT_EQ(call("GetBuyCoinCount"), json(7));
  server->advanceClock(1001);
  EXPECT_EQ(call("GetBuyCoinCount"), json(0));
  EXPECT_EQ(call("BuyCoin"), json(1));
  EXPECT_EQ(server->player()["premium"], premium - 10);
  edit([](json& p) { p["premium"] = 9; });  // forgets the day's count too
  play({{"BuyCoin", json::object(), 1, "猫玉不足", {{"/premium", 9}}}});
  EXPECT_EQ(call("GetBuyCoinCount"), json(0));
  EXPECT_EQ(call("GetServerTimeStamp"), json(midnight));
}

// Arena fights: five a day, five minutes apart (from each fight's start); the hub player's two
// fights of the login belong to the login's own day, 2026-01-01, so today starts at 0. A new set
// costs 100 premium and ends the cooldown too; the cooldown alone costs 50.
TEST_F(RulesTest, ArenaFightsAreCountedPerDayAndCooledDown) {
  const json fight = {{"enemyName", "赤羽"}};
  const json seeded = call("StartArenaFight", fight);
  EXPECT_EQ(seeded.value("identifyingCode", 0), 424242);  // the world's reply
  EXPECT_EQ(server->player()["arenaFightCount"], 1);
  EXPECT_EQ(server->player()["lastArenaFightTime"], kNoon);
  play({{"StartArenaFight", fight, 1, "挑战冷却中", {{"/arenaFightCount", 1}}}});
  server->advanceClock(300 * 1000 - 1);
  play({{"StartArenaFight", fight, 1, "挑战冷却中", {{"/arenaFightCount", 1}}}});
  server->advanceClock(1);
  play({{"StartArenaFight", fight, 0, "", {{"/arenaFightCount", 2}}},
        {"ResetArenaCooling", json::object(), 0, "", {{"/premium", 250}, {"/lastArenaFightTime", 0}}},
        {"StartArenaFight", fight, 0, "", {{"/arenaFightCount", 3}}}});
  for (int n = 4; n <= 5; ++n) {
    server->advanceClock(300 * 1000);
    play({{"StartArenaFight", fight, 0, "", {{"/arenaFightCount", n}}}});
  }
  server->advanceClock(300 * 1000);
  play({{"StartArenaFight", fight, 1, "今日挑战次数已用完", {{"/arenaFightCount", 5}}},
        {"BuyArenaFightCount", json::object(), 0, "", {{"/premium", 150}, {"/arenaFightCount", 0}}},
        {"StartArenaFight", fight, 0, "", {{"/arenaFightCount", 1}}}});
  edit([](json& p) { p["premium"] = 99; });
  play({{"BuyArenaFightCount", json::object(), 1, "猫玉不足", {{"/premium", 99}}},
        {"ResetArenaCooling", json::object(), 0, "", {{"/premium", 49}}},
        {"ResetArenaCooling", json::object(), 1, "猫玉不足", {{"/premium", 49}}}});
  // Five fights used up today are there again tomorrow.
  edit([](json& p) {
    p["arenaFightCount"] = 5;
    p["onceDate"] = {{"year", 2027}, {"month", 1}, {"day", 1}};
    p["lastArenaFightTime"] = 0;
  });
  play({{"StartArenaFight", fight, 1, "今日挑战次数已用完", {}}});
  server->advanceClock(kDayMs);
  play({{"StartArenaFight", fight, 0, "", {{"/arenaFightCount", 1}}}});
}

// A gift is one of the player's: the hub player holds two of 48001 and one of 48004.
TEST_F(RulesTest, AGiftIsOneOfThePlayers) {
  const json give = {{"roleId", 1}, {"giftId", "48004"}};
  EXPECT_EQ(call("role.RoleGood", give).value("status", -1), 0);
  EXPECT_EQ(server->player()["gift"]["48004"], 0);
  play({{"role.RoleGood", give, 1, "礼物数量不足！", {{"/gift/48004", 0}}},
        {"role.RoleGood", {{"roleId", 1}, {"giftId", "48999"}}, 1, "礼物数量不足！", {}},
        {"role.RoleGood", {{"roleId", 2}, {"giftId", 48001}}, 0, "", {{"/gift/48001", 1}}}});
}

// The daily sign-in: the hub player has signed 3 days, today not yet (its login's day is
// 2026-01-01); once a day, and not past the cycle's 30 days.
TEST_F(RulesTest, TheSignInIsOnceADay) {
  play({{"dailySign.DailySign", json::object(), 0, "", {{"/dailySignReward/day", 4}, {"/dailySignReward/isSign", 1}}},
        {"dailySign.DailySign", json::object(), 1, "今日已签到", {{"/dailySignReward/day", 4}}}});
  server->advanceClock(kDayMs);
  play({{"dailySign.DailySign", json::object(), 0, "", {{"/dailySignReward/day", 5}}}});
  edit([](json& p) {
    p["dailySignReward"] = {{"day", 30}, {"isSign", 0}, {"danshuang", 1}};
    p["onceDate"] = {{"year", 2027}, {"month", 1}, {"day", 2}};
  });
  server->advanceClock(kDayMs);
  play({{"dailySign.DailySign", json::object(), 1, "本轮签到已完成", {{"/dailySignReward/day", 30}}}});
  // A login of today that has signed already.
  server->setClock(kNoon);
  edit([](json& p) {
    p["dailySignReward"] = {{"day", 3}, {"isSign", 1}, {"danshuang", 1}};
    p["onceDate"] = {{"year", 2027}, {"month", 1}, {"day", 1}};
  });
  play({{"dailySign.DailySign", json::object(), 1, "今日已签到", {{"/dailySignReward/day", 3}}}});
}

// The records' times are the server's clock less their ages, wherever and whenever it runs.
TEST_F(RulesTest, StoredTimesKeepTheirAges) {
  const json records = call("GetArenaDefRecords");
  ASSERT_TRUE(records.is_array());
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0]["id"], 5);
  EXPECT_EQ(records[0]["battleTime"], kNoon - 200000);
  server->advanceClock(kDayMs);
  EXPECT_EQ(call("GetArenaDefRecords")[0]["battleTime"], kNoon + kDayMs - 200000);
  for (const json& r : call("GetArenaAtkRecords")) EXPECT_TRUE(r["battleTime"].is_number_integer()) << r["id"];
}

// Energy purchases: VIP 1 allows 4 a day at 20, 20, 40, 40 premium, 60 energy each; the
// login's one purchase belongs to the login's own day, 2026-01-01, so today starts at 0.
TEST_F(RulesTest, EnergyPurchasesAreCountedPerDay) {
  const long long prices[] = {20, 20, 40, 40};
  long long premium = 300, energy = 45;
  for (int n = 0; n < 4; ++n) {
    premium -= prices[n];
    energy += 60;
    play({{"BuyEnergy", json::object(), 0, "", {{"/premium", premium}, {"/energy", energy}, {"/buyEnergyCount", n + 1}}}});
  }
  play({{"BuyEnergy", json::object(), 1, "今日购买次数已用完", {{"/premium", premium}, {"/energy", energy}}}});
  server->advanceClock(kDayMs);
  play({{"BuyEnergy", json::object(), 0, "", {{"/premium", premium - 20}, {"/buyEnergyCount", 1}}}});
  edit([](json& p) { p["premium"] = 19; });
  play({{"BuyEnergy", json::object(), 1, "猫玉不足", {{"/premium", 19}}}});
}

// The shops: the boss exchange shop sells for 凶兽币 (10001 at 40 a piece, 20041 at 80; the
// hub player holds 30 of 10001) and refreshes at 10, 10, 50, 50, 100 a day; the mystery shop
// sells for coins (10001 at 100, 10004 at 400) and refreshes for 50, 50, 100, 100, 150 premium;
// the collection hall sells 20001 for 30 premium and 10001 for 30 coins. A good is sold once,
// and the offer the next request shows is the server's.
json goods(const std::vector<std::tuple<int, int, bool>>& list) {
  json out = json::array();
  for (const auto& [id, count, bought] : list) out.push_back({{"id", id}, {"count", count}, {"bought", bought}});
  return out;
}
const json kFirstOffer = goods({{10001, 2, false}, {10002, 1, false}, {20001, 3, false},
                                {20002, 1, true}, {10003, 1, false}, {40001, 1, false}});
const json kRefreshed = goods({{10004, 2, false}, {10005, 1, false}, {20011, 1, false},
                               {20031, 2, false}, {20032, 1, false}, {20041, 1, false}});

TEST_F(RulesTest, ExchangeShopsSellOnceAndRefreshForARisingPricePerDay) {
  const json first = {{"refresh", false}}, again = {{"refresh", true}};
  json bought = kFirstOffer;
  bought[0]["bought"] = true;
  edit([](json& p) { p["bossCoin"] = 210; });
  play({
      {"GetMallBoss", first, 0, "", {{"/bossCoin", 210}}, kFirstOffer},
      {"BuyMallBoss", {{"itemIndex", 3}}, 1, "真可惜，该物品已经卖完了", {{"/bossCoin", 210}, {"/props/20002", nullptr}}},
      {"BuyMallBoss", {{"itemIndex", 0}}, 0, "", {{"/bossCoin", 130}, {"/materials/10001", 32}},
       {{"status", 0}, {"bossCoin", 130}, {"materials", {{"10001", 32}}}}},
      {"BuyMallBoss", {{"itemIndex", 0}}, 1, "真可惜，该物品已经卖完了", {{"/bossCoin", 130}, {"/materials/10001", 32}}},
      {"BuyMallBoss", {{"itemIndex", 6}}, 1, "商品不存在", {{"/bossCoin", 130}}},
      {"BuyMallBoss", json::object(), 1, "商品不存在", {{"/bossCoin", 130}}},
      {"GetMallBoss", first, 0, "", {{"/bossCoin", 130}}, bought},
      {"GetMallBoss", again, 0, "", {{"/bossCoin", 120}, {"/refreshMallBossCount", 1}}, kRefreshed},
      {"GetMallBoss", again, 0, "", {{"/bossCoin", 110}, {"/refreshMallBossCount", 2}}, kRefreshed},
      {"GetMallBoss", again, 0, "", {{"/bossCoin", 60}, {"/refreshMallBossCount", 3}}, kRefreshed},
      {"GetMallBoss", again, 0, "", {{"/bossCoin", 10}, {"/refreshMallBossCount", 4}}, kRefreshed},
      {"GetMallBoss", again, 1, "凶兽币不足", {{"/bossCoin", 10}, {"/refreshMallBossCount", 4}}},
      {"BuyMallBoss", {{"itemIndex", 5}}, 1, "凶兽币不足", {{"/bossCoin", 10}}},
  });
  // The next day's first refresh costs 10 again.
  server->advanceClock(kDayMs);
  play({{"GetMallBoss", again, 0, "", {{"/bossCoin", 0}, {"/refreshMallBossCount", 1}}, kRefreshed}});
  // The other exchange shops pay in their own coins: 10002 at 40 斗技币 (20 held), 10001 x2 at
  // 35 斗兽币 (30 held).
  play({{"BuyMallBattle", {{"itemIndex", 1}}, 1, "斗技币不足", {{"/battleCoin", 20}}},
        {"BuyMallColosseum", {{"itemIndex", 0}}, 1, "斗兽币不足", {{"/colosseumCoin", 30}}}});
  edit([](json& p) { p["battleCoin"] = 40; });
  play({{"BuyMallBattle", {{"itemIndex", 1}}, 0, "", {{"/battleCoin", 0}, {"/materials/10002", 9}}}});
}

TEST_F(RulesTest, TheMysteryShopAndTheCollectionHallPayInCoinsOrPremium) {
  const json again = {{"refresh", true}};
  play({
      {"BuyMallCommodity", {{"itemIndex", 0}}, 0, "", {{"/coin", 11800}, {"/materials/10001", 32}}},
      {"GetMallCommodities", again, 0, "", {{"/premium", 250}, {"/refreshCommodityCount", 1}}, kRefreshed},
      {"GetMallCommodities", again, 0, "", {{"/premium", 200}, {"/refreshCommodityCount", 2}}, kRefreshed},
      {"GetMallCommodities", again, 0, "", {{"/premium", 100}, {"/refreshCommodityCount", 3}}, kRefreshed},
      {"GetMallCommodities", again, 0, "", {{"/premium", 0}, {"/refreshCommodityCount", 4}}, kRefreshed},
      {"GetMallCommodities", again, 1, "猫玉不足", {{"/premium", 0}, {"/refreshCommodityCount", 4}}},
      // The refreshed offer: 10004 x2 at 400.
      {"BuyMallCommodity", {{"itemIndex", 0}}, 0, "", {{"/coin", 11000}, {"/materials/10004", 2}}},
  });
  edit([](json& p) { p["coin"] = 99; });
  play({{"BuyMallCommodity", {{"itemIndex", 3}}, 1, "金币不足", {{"/coin", 99}, {"/otherProps/20031", 4}}}});
  // The hall: 10001 x2 at 30 coins, 20001 at 30 premium, 10003 sold, 20031 at 45 premium.
  edit([](json& p) {
    p["premium"] = 40;
    p["coin"] = 60;
  });
  play({
      {"BuyMallCollector", {{"itemIndex", 2}}, 1, "真可惜，该物品已经卖完了", {{"/premium", 40}}},
      {"BuyMallCollector", {{"itemIndex", 1}}, 0, "", {{"/premium", 10}, {"/coin", 60}, {"/props/20001", 6}},
       {{"status", 0}, {"premium", 10}, {"props", {{"20001", 6}}}}},
      {"BuyMallCollector", {{"itemIndex", 0}}, 0, "", {{"/coin", 0}, {"/premium", 10}, {"/materials/10001", 34}}},
      {"BuyMallCollector", {{"itemIndex", 5}}, 1, "猫玉不足", {{"/premium", 10}, {"/otherProps/20031", 4}}},
  });
  EXPECT_EQ(call("GetMallCollector")[1]["bought"], true);
}

// Card draws: the day's free single draw of each box first, then draw tickets (20011; the hub
// player holds 2) for the coin box, then 1000 / 4500 coins or 50 / 225 premium. The rewards are
// the world's replies (one: 20001 x2 and 50003 x20 knowledge points; five: coins, 20001, 2 lucky
// coins, 20002 and 10 points; 20 premium, 20011, 30 points, 20001 x2, coins and 20002 x3 extra).
TEST_F(RulesTest, CardDrawsAreFreeOnceADayThenPaidInTicketsCoinsOrPremium) {
  play({
      {"Gamble1Coin", json::object(), 0, "", {{"/coin", 12000}, {"/props/20011", 2}, {"/props/20001", 7}, {"/freeGambleCoinFlag", true}},
       {{"status", 0}, {"id", 20001}, {"count", 2}}},
      {"Gamble1Coin", json::object(), 0, "", {{"/coin", 12000}, {"/props/20011", 1}, {"/props/20001", 9}}},
      {"Gamble1Coin", json::object(), 0, "", {{"/coin", 12000}, {"/props/20011", 0}}},
      {"Gamble1Coin", json::object(), 0, "", {{"/coin", 11000}, {"/props/20011", 0}, {"/props/20001", 13}}},
      {"Gamble5Coin", json::object(), 0, "",
       {{"/coin", 6500}, {"/props/20001", 14}, {"/luckCoin", 7}, {"/props/20002", 1}, {"/point", 13}}},
      {"Gamble1Premium", json::object(), 0, "", {{"/premium", 300}, {"/point", 33}, {"/freeGamblePremiumFlag", true}}},
      {"Gamble1Premium", json::object(), 0, "", {{"/premium", 250}, {"/point", 53}}},
      {"Gamble5Premium", json::object(), 0, "",
       {{"/premium", 45}, {"/props/20011", 1}, {"/point", 83}, {"/props/20001", 16}, {"/props/20002", 4}}},
      {"Gamble5Premium", json::object(), 1, "猫玉不足", {{"/premium", 45}, {"/point", 83}}},
  });
  // Short: the free draws used today (the login's flags of today), one ticket, 4499 coins.
  edit([](json& p) {
    p["coin"] = 4499;
    p["onceDate"] = {{"year", 2027}, {"month", 1}, {"day", 1}};
  });
  play({{"Gamble5Coin", json::object(), 1, "金币不足", {{"/coin", 4499}, {"/props/20011", 1}, {"/props/20001", 16}}},
        {"Gamble1Coin", json::object(), 0, "", {{"/coin", 4499}, {"/props/20011", 0}}}});
  edit([](json& p) { p["coin"] = 999; });
  play({{"Gamble1Coin", json::object(), 1, "金币不足", {{"/coin", 999}, {"/props/20001", 18}}},
        {"Gamble1Premium", json::object(), 1, "猫玉不足", {{"/premium", 45}, {"/point", 83}}}});
  // The next day's single draws are free again.
  server->advanceClock(kDayMs);
  play({{"Gamble1Premium", json::object(), 0, "", {{"/premium", 45}, {"/point", 103}}},
        {"Gamble1Coin", json::object(), 0, "", {{"/coin", 999}, {"/props/20001", 20}}}});
}

// Sales of stackable pieces: held ones only, for the item's sellPrice a piece (material 10003:
// 7 coins, 5 held; prop 20001: 10 coins, 5 held).
TEST_F(RulesTest, SalesTakeHeldPiecesForTheirSellPrice) {
  auto sale = [](int id, int count) { return json{{"item", {{"id", id}, {"count", count}}}}; };
  play({
      {"SellMaterial", sale(10003, 3), 0, "", {{"/coin", 12021}, {"/materials/10003", 2}},
       {{"status", 0}, {"coin", 12021}, {"materials", {{"10003", 2}}}}},
      {"SellMaterial", sale(10003, 3), 1, "物品数量不足", {{"/coin", 12021}, {"/materials/10003", 2}}},
      {"SellMaterial", sale(10003, 0), 1, "出售数量错误", {{"/materials/10003", 2}}},
      {"SellMaterial", sale(99999, 1), 1, "物品不存在", {{"/coin", 12021}}},
      {"SellMaterial", json::object(), 1, "物品不存在", {{"/coin", 12021}}},
      {"SellProps", sale(20001, 5), 0, "", {{"/coin", 12071}, {"/props/20001", 0}}},
      {"SellProps", sale(20001, 1), 1, "物品数量不足", {{"/coin", 12071}, {"/props/20001", 0}}},
  });
}

// Scripted rules and a world's own refusal come before the rules; a scripted answer changes no state.
TEST_F(RulesTest, ScriptsComeFirst) {
  server->queueReply("tech.LevelUp", {{"status", 0}, {"level", 4}});
  EXPECT_EQ(call("tech.LevelUp", {{"techId", "10101"}}), json({{"status", 0}, {"level", 4}}));
  EXPECT_EQ(server->player()["point"], 3);
  server->refuse("BuyCoin", 7, "维护中");
  EXPECT_EQ(call("BuyCoin"), json({{"status", 7}, {"message", "维护中"}}));
  server->setReply("GetBuyCoinCount", 3);
  EXPECT_EQ(call("GetBuyCoinCount"), json(3));
  EXPECT_EQ(server->player()["premium"], 300);
}

}  // namespace
}  // namespace tw

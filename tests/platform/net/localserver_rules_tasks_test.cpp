// The local server's rules for the task hall's runs and sweeps and the run's end, over the hub
// world's player and the shipped task tables, driven over real loopback HTTP.
#include <gtest/gtest.h>

#include <string>

#include "localserver_rules_fixture.h"

namespace tw {
namespace {

using nlohmann::json;
using test::kDayMs;
using test::kNoon;
using test::RulesTest;

// The hub player: 12000 coins, 45 of 54 energy stored a year before the server's clock (so 54
// now), level 3 with 20 experience, five sweep tickets (prop 20001), highest cleared level 10101
// (cleared with its sub-task). Task 10101 asks 100 coins, 2 energy at the start and 4 more for
// the run, and gives 300 coins; elite task 20001 asks 2 + 6 energy, three times a day.
TEST_F(RulesTest, ARunsStartIsPaidAndMustBeOpen) {
  play({
      {"StartTask", {{"taskId", 10101}}, 0, "", {{"/coin", 11900}, {"/energy", 52}, {"/energyTimestamp", kNoon}}},
      {"StartTask", {{"taskId", "10101"}}, 0, "", {{"/coin", 11800}, {"/energy", 50}}},
      // The next level is open, the one after it is not.
      {"StartTask", {{"taskId", 10103}}, 1, "任务尚未解锁", {{"/coin", 11800}, {"/energy", 50}}},
      {"StartTask", {{"taskId", 10102}}, 0, "", {{"/coin", 11700}, {"/energy", 48}}},
  });
  // The reply is the world's run (its cards) with the player's new values.
  const json reply = call("StartTask", {{"taskId", 10101}});
  EXPECT_TRUE(reply.contains("bagCards"));
  EXPECT_EQ(reply.value("coin", 0), 11600);
  EXPECT_EQ(reply.value("energy", 0), 46);

  edit([](json& p) {
    p["coin"] = 99;
    p["energy"] = 6;
    p["energyTimestamp"] = kNoon;
  });
  play({
      {"StartTask", {{"taskId", 10101}}, 1, "金币不足", {{"/coin", 99}, {"/energy", 6}}},
  });
  edit([](json& p) { p["coin"] = 100; });
  play({
      // Exactly the run's energy: the start takes only its own part.
      {"StartTask", {{"taskId", 10101}}, 0, "", {{"/coin", 0}, {"/energy", 4}}},
      {"StartTask", {{"taskId", 10101}}, 1, "金币不足", {{"/energy", 4}}},
  });
  edit([](json& p) { p["coin"] = 500; });
  play({{"StartTask", {{"taskId", 10101}}, 1, "体力不足", {{"/coin", 500}, {"/energy", 4}}}});
  // Five minutes later one point has come back; ten minutes, two: enough for the run.
  server->advanceClock(10 * 60 * 1000);
  play({{"StartTask", {{"taskId", 10101}}, 0, "", {{"/coin", 400}, {"/energy", 4}}}});
}

TEST_F(RulesTest, EliteRunsAreCountedPerDay) {
  // The login's count (2 of task 20001) belongs to its own day, two days ago.
  play({
      {"TaskEliteStart", {{"taskId", 20001}}, 0, "", {{"/allTaskCounter/20001", 1}, {"/energy", 52}, {"/coin", 12000}}},
      {"TaskEliteStart", {{"taskId", 20001}}, 0, "", {{"/allTaskCounter/20001", 2}}},
      {"TaskEliteStart", {{"taskId", 20001}}, 0, "", {{"/allTaskCounter/20001", 3}, {"/energy", 48}}},
      {"TaskEliteStart", {{"taskId", 20001}}, 1, "今天的任务次数已使用完毕", {{"/allTaskCounter/20001", 3}, {"/energy", 48}}},
  });
  server->advanceClock(kDayMs);
  play({{"TaskEliteStart", {{"taskId", 20001}}, 0, "", {{"/allTaskCounter/20001", 1}}}});
  // An elite task is closed until a main task of its chapter is cleared.
  edit([](json& p) {
    p["maxTaskId"] = "10100";
    p["taskCompleted"] = json::array();
  });
  play({{"TaskEliteStart", {{"taskId", 20001}}, 1, "任务尚未解锁", {}}});
}

TEST_F(RulesTest, ASweepTakesATicketAndEnergyAndGivesItsRewards) {
  // The default world's sweep drops one 10002 (the hub player holds 8).
  const json drops = json::array({{{"id", 10002}, {"count", 1}}});
  play({
      {"TaskSweep", {{"taskId", 10101}}, 0, "",
       {{"/props/20001", 4}, {"/energy", 48}, {"/coin", 12200}, {"/exp", 26}, {"/lv", 3}, {"/materials/10002", 9}}, drops},
      {"TaskSweep", {{"taskId", "10101"}}, 0, "", {{"/props/20001", 3}, {"/energy", 42}, {"/coin", 12400}, {"/exp", 32}}, drops},
      // Cleared, but not with its sub-task; not cleared at all.
      {"TaskSweep", {{"taskId", 10102}}, 1, "该任务尚不能扫荡", {{"/props/20001", 3}, {"/energy", 42}}},
      {"TaskEliteSweep", {{"taskId", 20001}}, 1, "该任务尚不能扫荡", {{"/props/20001", 3}}},
      {"TaskSweep", {{"taskId", 99999}}, 1, "任务不存在", {{"/props/20001", 3}}},
  });
  // A sweep that passes a level: level 3 needs 150 experience; level 4 holds 56 energy and
  // the level gives 13.
  edit([](json& p) { p["exp"] = 145; });
  play({{"TaskSweep", {{"taskId", 10101}}, 0, "",
         {{"/lv", 4}, {"/exp", 1}, {"/energyMax", 56}, {"/energy", 36 + 13}, {"/props/20001", 2}}, drops}});
  edit([](json& p) {
    p["props"]["20001"] = 0;
    p["energyTimestamp"] = kNoon;
  });
  play({{"TaskSweep", {{"taskId", 10101}}, 1, "扫荡劵不足", {{"/props/20001", 0}, {"/coin", 12600}}}});
  edit([](json& p) {
    p["props"]["20001"] = 1;
    p["energy"] = 5;
  });
  play({{"TaskSweep", {{"taskId", 10101}}, 1, "体力不足", {{"/props/20001", 1}, {"/energy", 5}, {"/coin", 12600}}}});
  edit([](json& p) {
    p["energy"] = 6;
    p["coin"] = 99;
  });
  play({{"TaskSweep", {{"taskId", 10101}}, 1, "金币不足", {{"/props/20001", 1}, {"/energy", 6}, {"/coin", 99}}}});
}

TEST_F(RulesTest, EliteSweepsAreCountedPerDay) {
  edit([](json& p) {
    p["taskCompleted"] = {10101, 20001};
    p["subTaskCompleted"] = {10101, 20001};
  });
  // The default world's elite sweep drops two 10001 and a draw ticket 20011.
  const json drops = json::array({{{"id", 10001}, {"count", 2}}, {{"id", 20011}, {"count", 1}}});
  play({
      {"TaskEliteSweep", {{"taskId", 20001}}, 0, "",
       {{"/allTaskCounter/20001", 1}, {"/props/20001", 4}, {"/materials/10001", 32}, {"/props/20011", 3}, {"/coin", 12500}}, drops},
      {"TaskEliteSweep", {{"taskId", 20001}}, 0, "", {{"/allTaskCounter/20001", 2}}, drops},
      {"TaskEliteSweep", {{"taskId", 20001}}, 0, "", {{"/allTaskCounter/20001", 3}, {"/props/20001", 2}}, drops},
      {"TaskEliteSweep", {{"taskId", 20001}}, 1, "今天的任务次数已使用完毕", {{"/allTaskCounter/20001", 3}, {"/props/20001", 2}}},
      {"TaskEliteStart", {{"taskId", 20001}}, 1, "今天的任务次数已使用完毕", {{"/allTaskCounter/20001", 3}}},
  });
  server->advanceClock(kDayMs);
  play({{"TaskEliteSweep", {{"taskId", 20001}}, 0, "", {{"/allTaskCounter/20001", 1}, {"/props/20001", 1}}, drops}});
}

// A won run clears the level it ran: the next main level opens after it; an elite task is
// named cleared. A run that was not won clears nothing.
TEST_F(RulesTest, AWonRunClearsItsLevel) {
  play({
      {"StartTask", {{"taskId", 10102}}, 0, "", {{"/maxTaskId", "10101"}}},
      {"StartTask", {{"taskId", 10103}}, 1, "任务尚未解锁", {}},
      {"pass.PassComplete", {{"step", 4}}, 0, "", {{"/maxTaskId", "10102"}, {"/point", 3 + 10 + 50 + 120}}},
      {"StartTask", {{"taskId", 10103}}, 0, "", {}},
      // A lost run ends with "CancelTask": its end clears nothing.
      {"pass.PassFail", json::object(), 0, "", {{"/maxTaskId", "10102"}}},
      {"CancelTask", json::object(), 0, "", {}},
      {"pass.PassComplete", {{"step", 4}}, 0, "", {{"/maxTaskId", "10102"}, {"/taskCompleted", json::array({10101})}}},
      {"TaskEliteStart", {{"taskId", 20001}}, 0, "", {}},
      {"pass.PassComplete", {{"step", 4}}, 0, "", {{"/maxTaskId", "10102"}, {"/taskCompleted", json::array({10101, 20001})}}},
      // One won run clears one level: a second end of the same run books its points only.
      {"pass.PassComplete", {{"step", 4}}, 0, "", {{"/maxTaskId", "10102"}, {"/taskCompleted", json::array({10101, 20001})}}},
  });
}

// The mailbox by send time (the default world's: 开服奖励 with 500 coins and two 47001 unclaimed,
// 维护补偿 claimed, 新年问候 without goods). A mail's goods are given once; a deleted mail is gone.
TEST_F(RulesTest, AMailsGoodsAreGivenOnceAndADeletedMailIsGone) {
  const std::string gift = "1797760800000", claimed = "1798538400000";
  // A mail the server never showed cannot be claimed.
  play({{"email.GetEmailGoods", {{"emailTimes", gift}, {"getGoods", true}}, 1, "邮件不存在", {{"/token", 800}}}});
  const json box = call("email.SeeEmail");
  ASSERT_TRUE(box.contains("email"));
  EXPECT_EQ(box["email"].size(), 3u);
  play({
      {"email.GetEmailGoods", {{"emailTimes", gift}, {"getGoods", false}}, 0, "",
       {{"/email/" + gift + "/isNew", false}, {"/email/" + gift + "/isGetGoods", false}, {"/token", 800}}},
      {"email.GetEmailGoods", {{"emailTimes", gift}, {"getGoods", true}}, 0, "",
       {{"/email/" + gift + "/isGetGoods", true}, {"/token", 1300}, {"/backpack/47001", 6}}},
      {"email.GetEmailGoods", {{"emailTimes", gift}, {"getGoods", true}}, 1, "附件已领取",
       {{"/token", 1300}, {"/backpack/47001", 6}}},
      {"email.GetEmailGoods", {{"emailTimes", claimed}, {"getGoods", true}}, 1, "附件已领取", {{"/premium", 300}}},
      {"email.DelEmail", {{"emailTimes", gift}}, 0, "", {{"/email/" + gift, nullptr}}},
      {"email.DelEmail", {{"emailTimes", gift}}, 1, "邮件不存在", {}},
      {"email.GetEmailGoods", {{"emailTimes", gift}, {"getGoods", true}}, 1, "邮件不存在", {{"/token", 1300}}},
  });
  // The next list starts from the server's mails.
  const json after = call("email.SeeEmail");
  EXPECT_FALSE(after["email"].contains(gift));
  EXPECT_EQ(after["email"].size(), 2u);
}

// The player's list by id (the default world's: m1001 with 200 coins and one 47001 unclaimed,
// m1000 without attachments, claimed).
TEST_F(RulesTest, AListedMailsAttachmentsAreGivenOnce) {
  play({{"GetEmailAccessories", {{"playerId", 115}, {"emailId", "m1001"}}, 1, "邮件不存在", {{"/coin", 12000}}}});
  const json list = call("GetPlayerEmails", {{"playerId", 115}});
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 2u);
  play({
      // Attachments keep a mail unread until they are claimed.
      {"ReadEmail", {{"playerId", 115}, {"emailId", "m1001"}}, 0, "", {{"/emails/0/read", false}}},
      {"GetEmailAccessories", {{"playerId", 115}, {"emailId", "m1001"}}, 0, "",
       {{"/coin", 12200}, {"/backpack/47001", 5}, {"/emails/0/getAccessories", true}, {"/emails/0/read", true}},
       json::array({{{"id", 47001}, {"count", 1}}})},
      {"GetEmailAccessories", {{"playerId", 115}, {"emailId", "m1001"}}, 1, "附件已领取",
       {{"/coin", 12200}, {"/backpack/47001", 5}}},
      {"ReadEmail", {{"playerId", 115}, {"emailId", "nope"}}, 1, "邮件不存在", {}},
  });
  const json again = call("GetPlayerEmails", {{"playerId", 115}});
  ASSERT_TRUE(again.is_array());
  EXPECT_EQ(again[0]["getAccessories"], true);
}

// The seven-day sign-in: the hub player has taken two days, not today's. Day 3 gives 30 premium,
// three 47001 and one 47003; one day a day, seven in all.
TEST_F(RulesTest, TheSevenDaySignInIsOnceADaySevenInAll) {
  play({
      {"Day7SighIn", json::object(), 0, "",
       {{"/day7SighCount", 3}, {"/premium", 330}, {"/backpack/47001", 7}, {"/backpack/47003", 1}, {"/today7SighInFlag", 1}},
       json::array({{{"id", 47001}, {"count", 3}}, {{"id", 47003}, {"count", 1}}})},
      {"Day7SighIn", json::object(), 1, "今日已签到", {{"/day7SighCount", 3}, {"/premium", 330}}},
  });
  server->advanceClock(kDayMs);
  play({{"Day7SighIn", json::object(), 0, "", {{"/day7SighCount", 4}, {"/premium", 370}, {"/backpack/47002", 3}},
         json::array({{{"id", 47002}, {"count", 2}}})}});
  edit([](json& p) {
    p["day7SighCount"] = 7;
    p["today7SighInFlag"] = 0;
  });
  server->advanceClock(kDayMs);
  play({{"Day7SighIn", json::object(), 1, "七日签到已完成", {{"/day7SighCount", 7}, {"/premium", 370}}}});
  // A login of today that has signed already.
  server->setClock(kNoon);
  edit([](json& p) {
    p["day7SighCount"] = 1;
    p["today7SighInFlag"] = 1;
    p["onceDate"] = {{"year", 2027}, {"month", 1}, {"day", 1}};
  });
  play({{"Day7SighIn", json::object(), 1, "今日已签到", {{"/day7SighCount", 1}}}});
}

// Collection tasks (the table's 1: one hour of coins, three a day; 3: two hours of sweep
// tickets, once a day) run by the hub's heroes; a harvest gives the world's amount (500) once.
TEST_F(RulesTest, ACollectionIsHarvestedOnceAfterItsHoursAndCountedPerDay) {
  play({
      {"TaskCollectionStart", {{"roleId", 1}, {"taskId", 1}}, 0, "", {{"/roles/1/curTaskCollection", 1}},
       json::array({kNoon, 100})},
      {"TaskCollectionStart", {{"roleId", 2}, {"taskId", 1}}, 1, "该采集任务正在进行", {{"/roles/2/curTaskCollection", nullptr}}},
      {"TaskCollectionStart", {{"roleId", 1}, {"taskId", 2}}, 1, "这只喵正在采集", {{"/roles/1/curTaskCollection", 1}}},
      {"TaskCollectionStart", {{"roleId", 99}, {"taskId", 2}}, 1, "没有这只喵", {}},
      {"TaskCollectionStart", {{"roleId", 2}, {"taskId", 9}}, 1, "采集任务不存在", {}},
      {"TaskCollectionStart", {{"roleId", 2}}, 1, "采集任务参数错误", {}},
      {"TaskCollectionComplete", {{"roleId", 1}}, 1, "采集尚未完成", {{"/coin", 12000}, {"/roles/1/curTaskCollection", 1}}},
  });
  server->advanceClock(3600 * 1000);
  play({
      {"TaskCollectionComplete", {{"roleId", 1}}, 0, "",
       {{"/coin", 12500}, {"/allTaskCounter/1", 1}, {"/roles/1/curTaskCollection", 0}}, json(500)},
      {"TaskCollectionComplete", {{"roleId", 1}}, 1, "这只喵没有在采集", {{"/coin", 12500}, {"/allTaskCounter/1", 1}}},
      {"TaskCollectionStart", {{"roleId", 3}, {"taskId", 3}}, 0, "", {{"/roles/3/curTaskCollection", 3}},
       json::array({kNoon + 3600 * 1000, 100})},
  });
  server->advanceClock(2 * 3600 * 1000);
  play({
      {"TaskCollectionComplete", {{"roleId", 3}}, 0, "", {{"/props/20001", 505}, {"/allTaskCounter/3", 1}}, json(500)},
      {"TaskCollectionStart", {{"roleId", 3}, {"taskId", 3}}, 1, "今天的任务次数已使用完毕", {{"/roles/3/curTaskCollection", 0}}},
  });
  server->advanceClock(kDayMs);
  play({{"TaskCollectionStart", {{"roleId", 3}, {"taskId", 3}}, 0, "", {{"/roles/3/curTaskCollection", 3}, {"/allTaskCounter/3", nullptr}},
         json::array({kNoon + 3 * 3600 * 1000 + kDayMs, 100})}});
}

// Premium packages: the hub player holds 300 premium, 100 toward VIP (level 1) and has bought
// promotion 1's one bonus purchase. Package 2 gives 300, package 3 680 (+100 while its promotion
// holds, three times, until 2026-01-08 12:00), package 1 60 (+60 once), package 6 3280 (no
// promotion). VIP 2 from 300, 4 from 1000.
TEST_F(RulesTest, APremiumPackageGivesItsPremiumAndItsBonusWhileThePromotionHolds) {
  play({
      {"pay.pay", {{"premiumNum", 2}}, 0, "",
       {{"/premium", 600}, {"/curVipPremium", 400}, {"/vip", 2}, {"/premiumPreferentialRecord/2", 1}}},
      // The promotion of package 3 is over by the server's clock.
      {"pay.pay", {{"premiumNum", 3}}, 0, "", {{"/premium", 1280}, {"/curVipPremium", 1080}, {"/vip", 4}}},
      {"pay.pay", {{"premiumNum", 99}}, 1, "充值档位不存在", {{"/premium", 1280}, {"/curVipPremium", 1080}}},
      {"pay.pay", json::object(), 1, "充值档位不存在", {{"/premium", 1280}}},
  });
  server->setClock(test::localMs(2026, 1, 1, 12));
  play({
      {"pay.pay", {{"premiumNum", 3}}, 0, "", {{"/premium", 1280 + 780}, {"/premiumPreferentialRecord/3", 2}}},
      {"pay.pay", {{"premiumNum", 3}}, 0, "", {{"/premium", 2060 + 780}, {"/premiumPreferentialRecord/3", 3}}},
      // Its three bonus purchases are used up; promotion 1's one was used at login.
      {"pay.pay", {{"premiumNum", 3}}, 0, "", {{"/premium", 2840 + 680}, {"/premiumPreferentialRecord/3", 4}}},
      {"pay.pay", {{"premiumNum", 1}}, 0, "", {{"/premium", 3520 + 60}, {"/premiumPreferentialRecord/1", 2}}},
      {"pay.pay", {{"premiumNum", 6}}, 0, "", {{"/premium", 3580 + 3280}, {"/premiumPreferentialRecord/6", nullptr}}},
  });
}

// The hall's other starts over the hub player (54 energy now, 45 stored; heroes 1, 2, 3, 5 and
// 10; highest cleared level 10101): boss task 1, three a day, costs no energy at the start; solo
// task 1 (hero 1), twice a day, at difficulty 1 (2 + 6 energy) or 2 (3 + 9); the day's bounty
// list holds task 1 in slot index 8 only, at difficulty 1 (2 + 8), 2 (2 + 10, once 10101 is
// cleared) or 3 (3 + 12, once 10105 is). Each start is the world's run with the player's new
// values.
TEST_F(RulesTest, ABossStartIsCountedPerDayUnderItsId) {
  play({
      {"TaskBossStart", {{"taskId", 1}}, 0, "",
       {{"/allTaskCounter/1", 1}, {"/energy", 45}, {"/energyTimestamp", 1767225600000LL}, {"/coin", 12000}}},
      {"TaskBossStart", {{"taskId", "1"}}, 0, "", {{"/allTaskCounter/1", 2}}},
      {"TaskBossStart", {{"taskId", 1}}, 0, "", {{"/allTaskCounter/1", 3}}},
      {"TaskBossStart", {{"taskId", 1}}, 1, "今天的任务次数已使用完毕", {{"/allTaskCounter/1", 3}, {"/energy", 45}}},
      {"TaskBossStart", {{"taskId", 9}}, 1, "任务不存在", {{"/allTaskCounter/9", nullptr}}},
      {"TaskBossStart", json::object(), 1, "任务不存在", {{"/allTaskCounter/1", 3}}},
  });
  server->advanceClock(kDayMs);
  const json reply = call("TaskBossStart", {{"taskId", 1}});
  EXPECT_EQ(reply.value("status", -1), 0);
  EXPECT_TRUE(reply.contains("bagCards"));
  EXPECT_EQ(reply.value(json::json_pointer("/allTaskCounter/1"), 0), 1);
  EXPECT_EQ(at(server->player(), "/allTaskCounter/1"), 1);
}

TEST_F(RulesTest, ASoloStartTakesItsDifficultysEnergyAndCountsItsTask) {
  play({
      {"TaskLimitStart", {{"taskId", 1}}, 0, "", {{"/allTaskCounter/1", 1}, {"/energy", 52}, {"/energyTimestamp", kNoon}}},
      {"TaskLimitStart", {{"taskId", 2}}, 0, "", {{"/allTaskCounter/1", 2}, {"/energy", 49}}},
      {"TaskLimitStart", {{"taskId", 1}}, 1, "今天的任务次数已使用完毕", {{"/allTaskCounter/1", 2}, {"/energy", 49}}},
      {"TaskLimitStart", {{"taskId", 9}}, 1, "任务不存在", {{"/energy", 49}}},
  });
  server->advanceClock(kDayMs);
  const json reply = call("TaskLimitStart", {{"taskId", 1}});
  EXPECT_EQ(reply.value("status", -1), 0);
  EXPECT_TRUE(reply.contains("bagCards"));
  EXPECT_EQ(reply.value("energy", 0), 52);
  EXPECT_EQ(reply.value(json::json_pointer("/allTaskCounter/1"), 0), 1);

  edit([](json& p) {
    p["energy"] = 11;
    p["energyTimestamp"] = kNoon + kDayMs;
  });
  play({
      {"TaskLimitStart", {{"taskId", 2}}, 1, "体力不足", {{"/energy", 11}, {"/allTaskCounter/1", 1}}},
      {"TaskLimitStart", {{"taskId", 1}}, 0, "", {{"/energy", 9}, {"/allTaskCounter/1", 2}}},
  });
  // The solo task's hero must be held.
  server->advanceClock(kDayMs);
  edit([](json& p) { p["roles"].erase("1"); });
  play({{"TaskLimitStart", {{"taskId", 1}}, 1, "角色未解锁", {{"/allTaskCounter/1", nullptr}}}});
}

TEST_F(RulesTest, ABountyStartFlagsItsSlotOnceADay) {
  play({
      {"TaskHourStart", {{"taskId", 1}}, 0, "", {{"/taskHourCompleteFlag/8", true}, {"/energy", 52}, {"/energyTimestamp", kNoon}}},
      {"TaskHourStart", {{"taskId", 2}}, 1, "今天的任务次数已使用完毕", {{"/energy", 52}}},
      {"TaskHourStart", {{"taskId", 9}}, 1, "任务不存在", {{"/energy", 52}}},
  });
  server->advanceClock(kDayMs);
  edit([](json& p) {
    p["energy"] = 11;
    p["energyTimestamp"] = kNoon + kDayMs;
  });
  play({
      // The login's day's flags are gone on the next day.
      {"TaskHourStart", {{"taskId", 3}}, 1, "任务尚未解锁", {{"/taskHourCompleteFlag/8", nullptr}, {"/energy", 11}}},
      {"TaskHourStart", {{"taskId", 2}}, 1, "体力不足", {{"/taskHourCompleteFlag/8", nullptr}, {"/energy", 11}}},
      {"TaskHourStart", {{"taskId", 1}}, 0, "", {{"/taskHourCompleteFlag/8", true}, {"/energy", 9}}},
  });
  server->advanceClock(kDayMs);
  const json reply = call("TaskHourStart", {{"taskId", 2}});
  EXPECT_EQ(reply.value("status", -1), 0);
  EXPECT_TRUE(reply.contains("bagCards"));
  EXPECT_EQ(reply.value(json::json_pointer("/taskHourCompleteFlag/8"), false), true);
}

// A day with both bounty slots filled (tasks 1 and 2, slot indexes 8 and 9, both offering every
// difficulty): two starts a day, whichever difficulty, each flagging a slot; a third is refused.
TEST_F(RulesTest, BothBountySlotsOfADayStartOnceEach) {
  test::TempDir world;
  test::writeFile(world / "TaskHourGet.json", "[1, 2, 7]");
  test::writeFile(world / "fallback", test::hubWorld());
  server->stop();
  localserver::Options o;
  o.worldDir = world.path();
  o.clockMs = kNoon;
  server = std::make_unique<localserver::LocalServer>(o);
  ASSERT_TRUE(server->start()) << server->error();
  play({
      {"TaskHourStart", {{"taskId", 1}}, 0, "",
       {{"/taskHourCompleteFlag/8", true}, {"/taskHourCompleteFlag/9", nullptr}, {"/energy", 52}}},
      {"TaskHourStart", {{"taskId", 2}}, 0, "", {{"/taskHourCompleteFlag/9", true}, {"/energy", 50}}},
      {"TaskHourStart", {{"taskId", 1}}, 1, "今天的任务次数已使用完毕", {{"/energy", 50}}},
  });
}

// A table that prices the runs: the start pays `requireCoin` (a solo difficulty's own, else its
// task's) when the coins are held, and refuses before anything else is taken when they are not.
TEST_F(RulesTest, BountyBossAndSoloStartsPayTheirCoins) {
  // Boss task 1 and solo task 1 count under the same key "1", as the hall counts them.
  server->setTable("Task_Boss", {{"1", {{"id", 1}, {"count", 3}, {"requireCoin", 5000}}}});
  server->setTable("Task_Limit_Diff", {{"1", {{"id", 1}, {"energy", 6}, {"preEnergy", 2}, {"requireCoin", 7000}}}});
  play({
      {"TaskBossStart", {{"taskId", 1}}, 0, "", {{"/coin", 7000}, {"/allTaskCounter/1", 1}}},
      {"TaskLimitStart", {{"taskId", 1}}, 0, "", {{"/coin", 0}, {"/energy", 52}, {"/allTaskCounter/1", 2}}},
      {"TaskBossStart", {{"taskId", 1}}, 1, "金币不足", {{"/coin", 0}, {"/allTaskCounter/1", 2}}},
      {"TaskLimitStart", {{"taskId", 1}}, 1, "金币不足", {{"/coin", 0}, {"/energy", 52}, {"/allTaskCounter/1", 2}}},
  });
}

}  // namespace
}  // namespace tw

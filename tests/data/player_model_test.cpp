// The player model built from the login fixture: currencies and caps, listeners, energy,
// level-ups, daily reset, guide steps, counters and the highest cleared task.
#include <gtest/gtest.h>

#include <ctime>

#include "data/constants.h"
#include "data/player_model.h"
#include "data_test_util.h"

using nlohmann::json;

namespace {

// Drives the player model through its public fields and methods and checks the results, including
// what is written back to the login reply. The accessor asks the data root for the player on every
// call, so it follows a rebuild. Time comes from the fixture's clock in seconds, which tests move
// forward by hand, while the model's timestamps are in milliseconds. Refusals are seen through
// unchanged values and, for energy, a toast. The guide switch and the guide sender are static, so
// tests that change them put them back.
class PlayerModelTest : public datatest::GameDataTest {
 protected:
  PlayerModel& p() { return *data().getPlayer(); }
};

TEST_F(PlayerModelTest, ReadsTheReplyAndSharesItsTables) {
  EXPECT_EQ(p().id, 115);
  EXPECT_EQ(p().name, "喵队长");
  EXPECT_EQ(p().coin, 12000);
  EXPECT_EQ(p().token, 800);  // a currency count, not the login token
  EXPECT_EQ(p().energyMax, 54);  // given as text
  EXPECT_EQ(p().curColosseumStage, 1);  // the reply counts from 0
  EXPECT_EQ(p().maxTaskId, 10101);
  EXPECT_DOUBLE_EQ(p().effectVolume, 0.0);  // soundOn false
  EXPECT_DOUBLE_EQ(p().musicVolume, 0.8);
  // The gift table is the reply's own, so the write shows up there.
  p().gift["48002"] = 1;
  EXPECT_EQ((*data().playerData())["gift"]["48002"], 1);
  p().allTaskCounter["x"] = 1;  // a copy
  EXPECT_FALSE((*data().playerData())["allTaskCounter"].contains("x"));
  // Fight-skills opponents: the beaten one marked, levels from the stage table.
  EXPECT_EQ(p().battleEnemies[0]["defeated"], true);
  EXPECT_EQ(p().battleEnemies[1]["defeated"], false);
  EXPECT_EQ(p().battleEnemies[1]["roles"]["2"]["lv"], 7);
  EXPECT_EQ(p().battleEnemies[1]["roles"]["2"]["acquiredSkills"]["60101"], 2);
}

TEST_F(PlayerModelTest, CoinsAreCappedAndSpendsNeverGoBelowZero) {
  struct Case { long long start, add, want; };
  // The sums either side of the cap: 9 below plus 20 is cut to the cap, 20 below lands exactly on
  // it, 21 below stops one short. A balance already above the cap is pulled down to it by the next
  // gain.
  const Case adds[] = {{COIN_MAX - 9, 20, COIN_MAX}, {COIN_MAX - 20, 20, COIN_MAX}, {COIN_MAX - 21, 20, COIN_MAX - 1},
                       {COIN_MAX + 500, 1, COIN_MAX}, {0, 7, 7}};
  for (const Case& c : adds) {
    p().coin = c.start;
    p().addCoin(c.add);
    EXPECT_EQ(p().coin, c.want) << c.start << " + " << c.add;
  }
  p().coin = 30;
  EXPECT_TRUE(p().useCoin(30));
  EXPECT_EQ(p().coin, 0);
  EXPECT_FALSE(p().useCoin(1));
  EXPECT_FALSE(p().useCoin(-5));  // a negative spend is no credit
  EXPECT_EQ(p().coin, 0);
  p().premium = 10;
  EXPECT_FALSE(p().usePremium(11));
  p().addPremium(COIN_MAX);  // premium has no cap
  EXPECT_EQ(p().premium, COIN_MAX + 10);
  p().addCoinByType("premium", 5);
  // A type name that matches no currency changes nothing here: premium moves only by the 5 from
  // the line before.
  p().addCoinByType("luck", 5);
  EXPECT_EQ(p().premium, COIN_MAX + 15);
  p().arenaCoin = 10;
  // Type 2 spends arena coins; 11 out of 10 is refused whole, without taking the 10 that are
  // there.
  p().useCoinByType(2, 11);
  EXPECT_EQ(p().arenaCoin, 10);
  p().useCoinByType(2, 10);
  EXPECT_EQ(p().arenaCoin, 0);
}

TEST_F(PlayerModelTest, ListenersHearCoinPremiumAndEnergyChangesOnly) {
  int a = 0, b = 0;
  int ownerA = 0, ownerB = 0;
  p().addUpdateListener(&ownerA, [&] { ++a; });
  p().addUpdateListener(&ownerA, [&] { ++a; });  // twice: called twice
  // Removing a listener from inside its own call must not upset the notification under way: the
  // other owner's two still run.
  p().addUpdateListener(&ownerB, [&] { ++b; p().delUpdateListener(&ownerB); });  // removes itself
  p().addCoin(1);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  p().useCoin(1);
  p().usePremium(1);
  p().addPremium(1);
  p().addEnergy(1);
  p().useEnergy(1);
  // Five successful changes with two registrations each: 2 + 10 = 12.
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 1);
  p().useCoin(COIN_MAX);  // refused: no notification
  p().useEnergy(100000);  // refused
  p().addArenaCoin(5);
  p().addExp(10);
  EXPECT_EQ(a, 12);
  // One removal drops every registration of that owner, so both calls stop.
  p().delUpdateListener(&ownerA);
  p().addCoin(1);
  EXPECT_EQ(a, 12);
}

TEST_F(PlayerModelTest, SpendingEnergyRestartsRegenerationOnlyWhenLeavingFull) {
  struct Case { long long energy, spend; bool restarts; long long left; bool toast; };
  // With a maximum of 50, the timer restarts only when a spend crosses from full to below full: 50
  // to 45 and 60 to 45 do, 60 to 55 is still full, and 30 to 0 was already regenerating.
  // Restarting there would throw away time already waited. Spending 8 of 7 is refused with a
  // toast.
  const Case cases[] = {{50, 5, true, 45, false}, {60, 5, false, 55, false}, {60, 15, true, 45, false},
                        {7, 8, false, 7, true}, {30, 30, false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energy);
    toasts.clear();
    p().energyMax = 50;
    p().energy = c.energy;
    p().energyTimestampUseData = 1000;
    p().useEnergy(c.spend);
    EXPECT_EQ(p().energy, c.left);
    EXPECT_EQ(p().energyTimestampUseData, c.restarts ? now * 1000.0 : 1000.0);
    EXPECT_EQ(!toasts.empty(), c.toast);
    if (c.toast && !toasts.empty()) {
      EXPECT_EQ(toasts[0], "体力不足，现有体力7点，需要消耗8点");
    }
  }
  p().useEnergy(std::nullopt);  // no amount: nothing
  EXPECT_EQ(p().energy, 0);
}

TEST_F(PlayerModelTest, RegenerationTickAndOfflineCreditFollowTheClock) {
  p().energyMax = 50;
  p().energy = 48;
  // The stamp is one second short of a full interval, so the first tick gives nothing. Two points
  // are missing, so the time to full is that second plus one whole interval.
  p().energyTimestampUseData = (now - ENERGY_TIMEADD + 1) * 1000.0;
  p().energyTick();
  EXPECT_EQ(p().energy, 48);
  EXPECT_EQ(p().getNextAddEnergyTime(), "1");
  EXPECT_EQ(p().getHoleEnergyTime(), std::to_string(1 + ENERGY_TIMEADD));
  now += 1;
  p().energyTick();
  EXPECT_EQ(p().energy, 49);  // one point per tick at most
  p().energy = 50;
  p().energyTick();
  EXPECT_EQ(p().getNextAddEnergyTime(), "0");

  p().energy = 40;
  p().energyTimestampUseData = 0;
  // Three intervals and half a second have passed since the stamp. Three points are credited and
  // the stamp moves by whole intervals only, so the half second still counts towards the next
  // point.
  p().loginServerTime = 3.0 * ENERGY_TIMEADD * 1000.0 + 500;
  p().addEnergyByTimestamp();
  EXPECT_EQ(p().energy, 43);
  EXPECT_DOUBLE_EQ(p().energyTimestampUseData, 3.0 * ENERGY_TIMEADD * 1000.0);
  // TDOA holds the server time minus the local clock, in seconds.
  EXPECT_DOUBLE_EQ(p().TDOA, p().loginServerTime / 1000.0 - now);
  p().energyTimestampUseData = 0;
  p().addEnergyByTimestamp();
  EXPECT_EQ(p().energy, 46);
  // Three intervals are due again, but only one point fits under the maximum.
  p().energy = 49;
  p().energyTimestampUseData = 0;
  p().addEnergyByTimestamp();
  EXPECT_EQ(p().energy, 50);  // capped at the maximum
}

TEST_F(PlayerModelTest, ExperienceClimbsLevelsFromTheTable) {
  // Levels: experience 50*lv, energyMax 50+2*(lv-1), freeEnergy 10+lv; top level 10.
  p().lv = 3;
  p().exp = 0;
  p().energy = 20;
  // 150 is used up leaving level 3 and 200 leaving level 4, so 10 remain at level 5. There is one
  // row for each level passed through, including the last. Leaving a level grants that level's
  // free energy, 13 and then 14.
  auto r = p().addExp(150 + 200 + 10);  // leaves 3 and 4
  EXPECT_TRUE(r.levelledUp);
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[0]["id"], 3);
  EXPECT_EQ(r.rows[2]["id"], 5);
  EXPECT_EQ(p().lv, 5);
  EXPECT_EQ(p().exp, 10);
  EXPECT_EQ(p().energy, 20 + 13 + 14);
  EXPECT_EQ(p().energyMax, 58);
  EXPECT_EQ(r.rows[1]["beforeEnergy"], 20);
  EXPECT_EQ(r.rows[1]["afterEnergy"], 33);
  // At the top level experience keeps adding up without a level-up, and only one row comes back.
  p().lv = 10;
  r = p().addExp(100000);
  EXPECT_FALSE(r.levelledUp);
  EXPECT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(p().lv, 10);
  EXPECT_EQ(p().exp, 10 + 100000);
}

TEST_F(PlayerModelTest, DailyResetClearsTodaysStateOnANewDateOnly) {
  std::time_t t = static_cast<std::time_t>(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The record uses calendar values, while tm counts months from 0 and years from 1900, hence the
  // + 1 and + 1900.
  p().onceDate = {{"day", local.tm_mday}, {"month", local.tm_mon + 1}, {"year", local.tm_year + 1900}};
  p().refreshOnceDate();
  EXPECT_EQ(p().activePoint, 40);  // same day: nothing
  now += 86400;
  p().refreshOnceDate();
  EXPECT_EQ(p().activePoint, 0);
  EXPECT_EQ(p().buyEnergyCount, 0);
  EXPECT_EQ(p().arenaFightCount, 0);
  EXPECT_EQ(p().refreshMallColosseumCount, 0);
  EXPECT_FALSE(p().freeGamblePremiumFlag);
  EXPECT_EQ(p().freeEnergyRecord, json::array({false, false, false}));
  EXPECT_TRUE(p().dailyTaskRewardRecord.empty());
  EXPECT_EQ(p().getTaskUsedCount(20001), 0);
  EXPECT_EQ(p().getTaskHourCompleteFlag(1), 0);
  EXPECT_EQ((*data().playerData())["dailyTaskCounter"]["1"], 2);  // not reset
  EXPECT_EQ(p().dailySignReward["day"], 3);
  std::time_t t2 = static_cast<std::time_t>(now);
  localtime_r(&t2, &local);
  EXPECT_EQ(p().onceDate["day"], local.tm_mday);
  EXPECT_EQ((*data().playerData())["onceDate"]["day"], local.tm_mday);  // the reply's own record
}

TEST_F(PlayerModelTest, GuideStepsGiveTheNextHook) {
  struct Case { json records; long long want; };
  // The next hook is the highest step recorded as true, plus one. False entries, keys without a
  // number and values that are not booleans do not count: steps 3 and 12 done and 20 false give
  // 13.
  const Case cases[] = {{{{"task_3", true}, {"task_12", true}, {"task_20", false}}, 13},
                        {json::object(), 1},
                        {{{"task_x", true}, {"task_2", true}}, 3},
                        {{{"task_5", "yes"}}, 1}};
  for (const Case& c : cases) {
    p().guideStepRecords = c.records;
    EXPECT_EQ(p().DoWhichGuideAction(), c.want) << c.records.dump();
  }
  // With the guide off, the step records are not consulted and 9999 comes back.
  PlayerModel::setGuideOn(false);
  EXPECT_EQ(p().DoWhichGuideAction(), 9999);
  PlayerModel::setGuideOn(true);

  std::vector<std::pair<std::string, std::function<void(bool)>>> sent;
  // The sender only collects the requests, so the test decides when and how each is answered. A
  // step is recorded, and its callback run, only once the answer is true.
  PlayerModel::setGuideSaveSender([&](const std::string& step, std::function<void(bool)> done) {
    sent.emplace_back(step, std::move(done));
  });
  int called = 0;
  p().saveGuideTask(7, [&] { ++called; });
  p().saveGuideTask(8, [&] { ++called; });
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, "task_7");
  sent[0].second(false);  // refused: nothing saved
  EXPECT_FALSE(p().isGuideTaskComplete(7));
  sent[1].second(true);
  EXPECT_TRUE(p().isGuideTaskComplete(8));
  EXPECT_EQ(called, 1);
  // The sender refers to a local list, so it must be cleared before that list goes out of scope.
  PlayerModel::setGuideSaveSender({});
}

TEST_F(PlayerModelTest, CountersStagesAndTheHighestClearedTask) {
  // A null amount counts as one, and number and text ids share one counter: 1 + 2 = 3.
  p().addTaskUsedCount(30001, json());
  p().addTaskUsedCount("30001", 2);
  EXPECT_EQ(p().getTaskUsedCount(30001), 3);
  // A negative stored count is read as 0.
  p().allTaskCounter["9"] = -4;
  EXPECT_EQ(p().getTaskUsedCount(9), 0);
  p().addTaskHourCompleteFlag(4);
  EXPECT_EQ(p().getTaskHourCompleteFlag("4"), 1);

  p().curColosseumStage = 11;
  p().setCurColosseumStageNext();
  EXPECT_EQ(p().curColosseumStage, 11);

  p().setMaxTaskId(10105);
  p().setMaxTaskId(10102);  // replaying a lower level
  EXPECT_EQ(p().maxTaskId, 10105);

  EXPECT_FALSE(p().isBackPreviousScene());
  p().saveCurSceneData(json::array({1}));
  EXPECT_FALSE(p().isBackPreviousScene());  // data alone
  json back;
  // Passing no data keeps the data saved before. Going back needs the callback as well, and the
  // callback is then given that earlier data.
  p().saveCurSceneData(std::nullopt, [&](const json& d) { back = d; });
  EXPECT_TRUE(p().isBackPreviousScene());
  p().backPreviousScene();
  EXPECT_EQ(back, json::array({1}));
  p().delCurSceneData();
  EXPECT_FALSE(p().isBackPreviousScene());

  // The collector appeared 5 seconds less than its full time ago, so it is still usable; 10
  // seconds later the time is over.
  p().collectorAppearTime = (now - COLECTOR_TIME + 5) * 1000.0;
  EXPECT_TRUE(p().isCollectorUseAbled());
  now += 10;
  EXPECT_FALSE(p().isCollectorUseAbled());
}

// Builds the model directly from a tiny reply, without the data root, so the resources are set up
// by hand. A null case leaves the key out and gives the starting id 10100; an id is read the same
// from text or number.
TEST(PlayerModelReply, MaxTaskIdForms) {
  datatest::useRealResources();
  struct Case { json value; long long want; };
  const Case cases[] = {{"", 10100}, {json(), 10100}, {"10105", 10105}, {10107, 10107}};
  for (const Case& c : cases) {
    auto reply = std::make_shared<json>(json::object());
    if (!c.value.is_null()) (*reply)["maxTaskId"] = c.value;
    (*reply)["curColosseumStage"] = 10;
    PlayerModel m(reply);
    EXPECT_EQ(m.maxTaskId, c.want) << c.value.dump();
    EXPECT_EQ(m.curColosseumStage, 11);
  }
}

}  // namespace

// The world map's rules on their own: the points by highest cleared level (over the shipped
// level table), the seed, the walking turn, the favour periods with both ends and the favour
// buttons' state through a period, and the story table after a first win.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "../support/local_time.h"
#include "hub/world_map_rules.h"

namespace {

using nlohmann::json;
using worldmap::PointTap;

// Calls the world map's rules as plain functions with plain values, without a scene or a server.
// The level and guide tables are the shipped files, read from the source directory; the walking
// graph, favour periods and short guide chains are written in the tests. Most tests compare one
// call with one expected value. The favour test is different: FavourGifts remembers the running
// period and changes the gift flags passed to it, so its calls build on each other and their order
// matters. A missing or broken level file makes the parse throw, which fails the test.
json shippedLevels() {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/res/conf/TaskMain_1.json");
  return json::parse(in);
}

using testsupport::todayAt;

// Points count from 1, and numbers outside 1 to 9 give "". Since point 6 repeats 10103 and point 7
// goes on with 10106, a level cannot be computed from its point number.
TEST(WorldMapRulesTest, PointsCarryTheirLevelsWithPointSixRepeatingTenOhThree) {
  const char* ids[] = {"10100", "10101", "10102", "10103", "10104", "10103", "10106", "10107", "10108"};
  for (int p = 1; p <= 9; ++p) EXPECT_EQ(worldmap::pointLevelId(p), ids[p - 1]) << p;
  EXPECT_EQ(worldmap::pointLevelId(0), "");
  EXPECT_EQ(worldmap::pointLevelId(10), "");
}

TEST(WorldMapRulesTest, HighestClearedLevelDecidesEveryPointAlertAndPulse) {
  const json levels = shippedLevels();
  // An empty pulse means that no point is to pulse.
  struct Case {
    long long maxTaskId;
    int point;
    PointTap::Kind kind;
    std::optional<int> pulse;
  };
  // The next level is the highest cleared one plus one. After 10100 that is 10101, so point 2
  // opens, while point 3 with 10102 stays locked and point 2 pulses. After 10102 it is 10103,
  // which opens point 6 as well. Point 1 shows that a cleared level alone does not open its panel.
  const Case cases[] = {
      {10100, 2, PointTap::OpenPanel, std::nullopt},
      {10100, 3, PointTap::LockedAlert, 2},
      {10100, 6, PointTap::LockedAlert, 2},
      {10100, 1, PointTap::ComingSoonAlert, 2},
      {10102, 2, PointTap::OpenPanel, std::nullopt},
      {10102, 3, PointTap::OpenPanel, std::nullopt},
      {10102, 6, PointTap::OpenPanel, std::nullopt},
      {10102, 9, PointTap::ComingSoonAlert, 4},  // point 4 is the first to carry 10103
      {10108, 5, PointTap::AllClearedAlert, std::nullopt},
      {10108, 6, PointTap::OpenPanel, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxTaskId) + " point " + std::to_string(c.point));
    const PointTap t = worldmap::tapPoint(c.point, c.maxTaskId, levels);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.pulse, c.pulse);
    if (c.kind == PointTap::OpenPanel) {
      EXPECT_EQ(t.levelId, worldmap::pointLevelId(c.point));
    }
    if (c.kind == PointTap::AllClearedAlert) {
      EXPECT_EQ(t.title, "敬请期待");
      EXPECT_EQ(t.text, "已通关所有关卡");
    }
  }
  // The alerts name the next level's rank and name.
  const json& next = levels["10101"];
  // The runs of spaces belong to the expected text, so a change of the padding in the rule has to
  // be repeated here. For a player at 10100 the name is that of 10101.
  const std::string second = std::string(14, ' ') + "先去" + std::string(4, ' ') + "[" +
                             next["name"].get<std::string>() + "]" + std::string(4, ' ') + "看看吧";
  const PointTap locked = worldmap::tapPoint(3, 10100, levels);
  EXPECT_EQ(locked.title, "啊哦哦哦哦");
  EXPECT_EQ(locked.text, std::string(16, ' ') + "需要段位[" + next["playerTitle"].get<std::string>() + "]\n" + second);
  const PointTap soon = worldmap::tapPoint(1, 10100, levels);
  EXPECT_EQ(soon.text, std::string(25, ' ') + "敬请期待\n" + second);
}

// For 1767780000 the last six digits are 780000, turned about 000087, and the leading zeros drop
// out to leave 87.
TEST(WorldMapRulesTest, SeedIsTheLastSixDigitsTurnedAbout) {
  EXPECT_EQ(worldmap::reversedTimeSeed(1767780000), 87u);
  EXPECT_EQ(worldmap::reversedTimeSeed(1767229200), 2922u);
  EXPECT_EQ(worldmap::reversedTimeSeed(123456), 654321u);
}

TEST(WorldMapRulesTest, HeroTurnsTowardItsNextWaypoint) {
  // Straight down there is no sideways movement, and the figure stays unmirrored.
  const auto down = worldmap::facingFor({100, 300}, {100, 100});
  EXPECT_FALSE(down.mirrored);
  EXPECT_EQ(down.animation, "z_zou");
  const auto upRight = worldmap::facingFor({100, 100}, {300, 250});
  EXPECT_TRUE(upRight.mirrored);
  EXPECT_EQ(upRight.animation, "f_zou");
  // The leg is 500 long by the 3-4-5 triangle, so speed 50 takes 10 seconds. Speed 0 gives 0
  // instead of a division by zero.
  EXPECT_FLOAT_EQ(worldmap::legSeconds({0, 0}, {300, 400}, 50), 10.f);
  EXPECT_FLOAT_EQ(worldmap::legSeconds({0, 0}, {300, 400}, 0), 0.f);
  const json graph = json::parse(R"({"1": {"nextStep": [{"index": 2, "zorder": 5}]}, "2": {"nextStep": []}})");
  EXPECT_EQ(worldmap::nextSteps(graph, 1), (std::vector<std::pair<int, int>>{{2, 5}}));
  // A point with an empty list and a point without an entry both give no steps.
  EXPECT_TRUE(worldmap::nextSteps(graph, 2).empty());
  EXPECT_TRUE(worldmap::nextSteps(graph, 3).empty());
}

TEST(WorldMapRulesTest, FavourPeriodHoldsBothEnds) {
  const json periods = json::parse(R"({"noon": {"startTime": 12, "endTime": 14}})");
  EXPECT_FALSE(worldmap::favourPeriodAt(periods, todayAt(11, 59, 59)));
  EXPECT_EQ(worldmap::favourPeriodAt(periods, todayAt(12, 0, 0)), "noon");
  EXPECT_EQ(worldmap::favourPeriodAt(periods, todayAt(14, 0, 0)), "noon");
  // The end hour counts only up to 14:00:00 exactly; one second later the period is over.
  EXPECT_FALSE(worldmap::favourPeriodAt(periods, todayAt(14, 0, 1)));
  // Seconds are cut off, not rounded, and the hour is padded to two digits.
  EXPECT_EQ(worldmap::clockText(todayAt(9, 5, 59)), "09:05");
}

TEST(WorldMapRulesTest, FavourButtonsThroughAPeriodAndAClaim) {
  worldmap::FavourGifts gifts;
  // A true flag means the hero's gift for that period is already taken, so only hero 2 gets a
  // button at first. Hero 9 has no flag yet.
  json roleGift = json::parse(R"({"1": {"noon": true}, "2": {"noon": false}, "9": {}})");
  const std::set<std::string> walking{"1", "2"};  // hero 9 is not on the map
  auto c = gifts.tick(std::string("noon"), roleGift, walking);
  EXPECT_EQ(c.put, std::vector<std::string>{"2"});
  EXPECT_TRUE(gifts.up());
  EXPECT_TRUE(gifts.tick(std::string("noon"), roleGift, walking).put.empty());  // once a period
  // An empty period ends the running one: the flags go back to false, and the heroes whose flag
  // was not true are listed as removed. Hero 9 is among them although no button was put up for it.
  c = gifts.tick(std::nullopt, roleGift, walking);
  EXPECT_FALSE(gifts.up());
  EXPECT_EQ(roleGift["1"]["noon"], false);
  EXPECT_EQ(c.removed, (std::vector<std::string>{"2", "9"}));
  // Next period: a claim marks every befriended hero; the end clears them all.
  c = gifts.tick(std::string("noon"), roleGift, walking);
  EXPECT_EQ(c.put, (std::vector<std::string>{"1", "2"}));
  // The claim writes true for each hero in roleGift, walking or not, and the buttons count as up
  // until the period ends.
  EXPECT_EQ(gifts.claimAll(roleGift), (std::vector<std::string>{"1", "2", "9"}));
  for (const char* h : {"1", "2", "9"}) EXPECT_EQ(roleGift[h]["noon"], true) << h;
  EXPECT_TRUE(gifts.up());
  c = gifts.tick(std::nullopt, roleGift, walking);
  // All three were claimed, so none is left to remove, yet their flags are still reset for the
  // next period.
  EXPECT_TRUE(c.removed.empty());
  for (const char* h : {"1", "2", "9"}) EXPECT_EQ(roleGift[h]["noon"], false) << h;
}

// The number is the last digit plus one, so 10103 gives 3 + 1 = 4. An empty id gives an empty
// name.
TEST(WorldMapRulesTest, StoryTableAfterAFirstWinFollowsTheLevelsLastDigit) {
  EXPECT_EQ(worldmap::levelDialogueName("10100"), "LevelDialogue_1");
  EXPECT_EQ(worldmap::levelDialogueName("10101"), "LevelDialogue_2");
  EXPECT_EQ(worldmap::levelDialogueName("10103"), "LevelDialogue_4");
  EXPECT_EQ(worldmap::levelDialogueName(""), "");
}

// Where the world map takes up the guide: over the shipped guide table and small chains.
TEST(WorldMapRules, GuideStepTheWorldMapTakesUp) {
  // Keys are turned into numbers because the rule looks steps up by number.
  std::map<long long, json> shipped;
  {
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/res/conf/GuideConf.json");
    const json table = json::parse(in);
    for (auto& [k, row] : table.items()) shipped[std::stoll(k)] = row;
  }
  // The next step may be given as text or as a number, as the chains below do with "41" and 6; ""
  // ends the chain.
  auto step = [](const char* name, const char* image, json next) {
    return json{{"name", name}, {"imagePath", image}, {"behindId", std::move(next)}};
  };
  std::map<long long, json> pictures{{40, step("Picture", "ui/tutorial/guide_8.png", "41")},
                                     {41, step("Guide_MainScene", "", "")}};
  std::map<long long, json> mapOnly{{5, step("Notice_MeetMonster2", "", 6)}, {6, step("Notice_Close", "", "")}};
  std::map<long long, json> picturesOnly{{7, step("Picture", "a.png", "8")}, {8, step("Picture", "b.png", "")}};
  std::map<long long, json> loop{{1, step("Notice_Close", "", "2")}, {2, step("Notice_Close", "", "1")}};
  struct Case {
    const char* what;
    const std::map<long long, json>* steps;
    long long current;
    std::optional<long long> expected;
  };
  // A current step that the map can show is kept, as with 35 and 40. From other steps the chain is
  // followed: 18 and 1 both lead to 36. A chain that ends, lacks the record or runs in a circle
  // gives no step, so the search has to stop on 1, 2, 1 as well.
  const Case cases[] = {
      {"the hub's own step", &shipped, 36, 36},
      {"the map's last picture, right before the hub's step", &shipped, 35, 35},
      {"a map step the road leaves the guide on", &shipped, 18, 36},
      {"the first step of the chain", &shipped, 1, 36},
      {"a picture then the hub's step", &pictures, 40, 40},
      {"map steps only: the guide ends", &mapOnly, 5, std::nullopt},
      {"pictures to the chain's end", &picturesOnly, 7, 7},
      {"a step without a record", &shipped, 99, std::nullopt},
      {"a loop of map steps", &loop, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(worldmap::guideStepOnWorldMap(*c.steps, c.current), c.expected);
  }
  // Either the hub's name or a picture is enough on its own; a step with neither is not shown.
  EXPECT_TRUE(worldmap::worldMapShowsGuideStep(step("Guide_MainScene", "", "")));
  EXPECT_TRUE(worldmap::worldMapShowsGuideStep(step("Anything", "x.png", "")));
  EXPECT_FALSE(worldmap::worldMapShowsGuideStep(step("Notice_Close", "", "")));
}

}  // namespace

// The guide chain: resume after the saved step, the quick-start skip, save points, the end of
// the chain turning the tutorial off; the numbered hooks over a table of saved records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/global_vars.h"
#include "data/player_model.h"
#include "ui/guide_model.h"

namespace {

using nlohmann::json;

// A chain 1 -> 2 -> 7 -> 8 -> 35 -> 36 -> 40 (last); saves on 2, 8 and 40.
json chainRows() {
  return json::parse(R"({
    "1":  {"id": 1, "name": "Guide_MainScene", "desc": "欢迎", "behindId": 2, "savePoint": false},
    "2":  {"id": 2, "name": "Enter_Tips", "desc": "进入", "behindId": 7, "savePoint": true, "offsetY": ""},
    "7":  {"id": 7, "name": "Notice_ClickPackage", "behindId": 8, "savePoint": 1, "scale": 0.8, "animType": -1},
    "8":  {"id": 8, "name": "Image_Move_Go", "imagePath": "ui/x.png", "behindId": 35, "savePoint": true},
    "35": {"id": 35, "name": "Notice_Close", "behindId": 36, "savePoint": "true"},
    "36": {"id": 36, "name": "Click_ClickCard", "behindId": 40},
    "40": {"id": 40, "name": "Guide_GoOut", "behindId": "", "savePoint": true}
  })");
}

class GuideModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setGuideSwitch(true);
    ADVANCE = false;
    GuideModel::setAdvanceReader([this] { return storedAdvance; });
    GuideModel::setStepSender([this](long long id) { saved.push_back(id); });
  }
  void TearDown() override {
    GuideModel::setAdvanceReader(nullptr);
    GuideModel::setStepSender(nullptr);
    setGuideSwitch(true);
    ADVANCE = false;
  }
  bool storedAdvance = false;
  std::vector<long long> saved;
};

TEST_F(GuideModelTest, ResumesAfterTheLastSavedStep) {
  struct Case {
    long long savedId;
    bool advance;
    long long current;
    bool guideOn;
    size_t steps;
  };
  const Case cases[] = {
      {0, false, 1, true, 7},      // nothing saved: step 1
      {1, false, 1, true, 7},      // 1 stays 1
      {7, false, 8, true, 7},      // the step after the saved one
      {8, false, 36, true, 7},     // a resume point of 35 becomes 36
      {36, false, 40, true, 7},    //
      {40, false, 40, false, 0},   // the saved step was the last: guide over, no steps
      {99, false, 99, false, 0},   // a step the table lacks: treated as finished
      {7, true, 8, false, 7},      // quick start: off, but the steps are still built and resumed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("saved " + std::to_string(c.savedId) + (c.advance ? " quick-start" : ""));
    setGuideSwitch(true);
    storedAdvance = c.advance;
    GuideModel m(c.savedId, chainRows());
    EXPECT_EQ(m.guideId, c.current);
    EXPECT_EQ(IS_GUIDE, c.guideOn);
    EXPECT_EQ(PlayerModel::guideOn(), c.guideOn);
    EXPECT_EQ(ADVANCE, c.advance);
    EXPECT_EQ(m.guideList.size(), c.steps);
  }
}

TEST_F(GuideModelTest, StepRecordsTakeTheDefaultsOfBlankCells) {
  GuideModel m(0, chainRows());
  const json& s2 = m.guideList.at(2);
  EXPECT_EQ(s2["id"], 2);
  EXPECT_EQ(s2["offsetY"], 100);  // "" takes the default
  EXPECT_EQ(s2["offsetX"], 0);
  EXPECT_EQ(s2["scale"], 0.5);
  EXPECT_EQ(s2["rotate"], 0);
  EXPECT_EQ(s2["animType"], 1);
  EXPECT_EQ(s2["desc"], "进入");
  const json& s7 = m.guideList.at(7);
  EXPECT_EQ(s7["scale"], 0.8);
  EXPECT_EQ(s7["animType"], -1);
  EXPECT_FALSE(s7.contains("desc"));  // kept absent
  ASSERT_NE(m.getGuideInfo(), nullptr);
  EXPECT_EQ((*m.getGuideInfo())["name"], "Guide_MainScene");
}

TEST_F(GuideModelTest, WalkingTheChainSavesOnlyBooleanSavePointsAndEndsTheGuide) {
  GuideModel m(0, chainRows());
  std::vector<long long> shown;
  int walked = 0;
  while (m.finishStep([&] { shown.push_back(m.guideId); })) ASSERT_LT(++walked, 20);
  EXPECT_EQ(shown, (std::vector<long long>{2, 7, 8, 35, 36, 40}));
  // 7 (savePoint 1) and 35 ("true") are not saved; only the boolean true saves.
  EXPECT_EQ(saved, (std::vector<long long>{2, 8, 40}));
  EXPECT_FALSE(IS_GUIDE);
  EXPECT_FALSE(PlayerModel::guideOn());
  EXPECT_EQ(m.guideId, 40);  // the last step stays current
}

TEST_F(GuideModelTest, IsGuideEndTurnsOffOnTheLastStepOrQuickStart) {
  GuideModel m(0, chainRows());
  m.isGuideEnd();
  EXPECT_TRUE(IS_GUIDE);
  m.guideId = 40;
  m.isGuideEnd();
  EXPECT_FALSE(IS_GUIDE);

  setGuideSwitch(true);
  GuideModel q(0, chainRows());
  ADVANCE = true;
  q.isGuideEnd();
  EXPECT_FALSE(IS_GUIDE);
}

TEST_F(GuideModelTest, TheShippedTableLoadsAndResumes) {
  GuideModel m(0);  // conf/GuideConf.json through the search path
  if (m.guideList.empty()) GTEST_SKIP() << "guide table not on the search path";
  EXPECT_EQ(m.guideId, 1);
  EXPECT_TRUE(IS_GUIDE);
}

// ---- numbered hooks

std::shared_ptr<json> replyWithRecords(json records) {
  auto reply = std::make_shared<json>(json::object());
  (*reply)["guideStepRecords"] = std::move(records);
  return reply;
}

TEST_F(GuideModelTest, HooksRunTheNumberThePlayerModelNames) {
  struct Case {
    const char* records;
    bool guideOn;
    long long expected;  // the hook number run, 0 for none
  };
  const Case cases[] = {
      {R"({})", true, 1},
      {R"({"task_1": true})", true, 2},
      {R"({"task_1": true, "task_3": true, "task_2": true})", true, 4},
      {R"({"task_3": true, "task_1": false})", true, 4},
      {R"({"task_2": false})", true, 1},          // a false record is not saved
      {R"({"task_x": true, "other": true})", true, 1},
      {R"({"task_4": true})", true, 0},           // 5: this screen has no hook 5
      {R"({"task_1": true})", false, 0},          // tutorial off: 9999, no hook
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    setGuideSwitch(c.guideOn);
    PlayerModel player(replyWithRecords(json::parse(c.records)));
    GuideHooks hooks;
    long long ran = 0;
    for (long long n : {1, 2, 3, 4}) hooks.add(n, [&ran, n] { ran = n; });
    EXPECT_EQ(hooks.runFor(player), c.expected != 0);
    EXPECT_EQ(ran, c.expected);
  }
}

TEST_F(GuideModelTest, HookGuardWantsAnUnsavedStepAndNoQuickStart) {
  PlayerModel player(replyWithRecords(json::parse(R"({"task_2": true})")));
  EXPECT_TRUE(GuideHooks::shouldAct(player, 3));
  EXPECT_FALSE(GuideHooks::shouldAct(player, 2));
  ADVANCE = true;
  EXPECT_FALSE(GuideHooks::shouldAct(player, 3));
}

}  // namespace

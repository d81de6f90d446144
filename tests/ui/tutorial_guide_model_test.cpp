// The guide chain: resume after the saved step, the quick-start skip, save points, the end of
// the chain turning the tutorial off; the numbered hooks over a table of saved records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../data/data_test_util.h"
#include "core/global_vars.h"
#include "data/conf/conf_catalogue.h"
#include "platform/sys/files.h"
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
  const auto paths = tw::Files::instance().searchPaths();
  datatest::useRealResources();
  AbstractConf::purgeCache();
  GuideModel m(0);  // conf/GuideConf.json through the search path
  ASSERT_FALSE(m.guideList.empty()) << "the shipped guide table did not load";
  EXPECT_EQ(m.guideId, 1);
  EXPECT_TRUE(IS_GUIDE);

  // The chain from step 1 runs through the tutorial run and ends past 35 on a saved step.
  std::vector<long long> chain{m.guideId};
  while (m.finishStep([] {})) {
    chain.push_back(m.guideId);
    ASSERT_LT(chain.size(), 200u) << "the chain loops";
  }
  EXPECT_EQ(chain.size(), m.guideList.size()) << "every row lies on the one chain";
  const long long last = chain.back();
  EXPECT_GT(last, 35);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.back(), last) << "the last step is saved, so the next login knows the guide is over";
  EXPECT_FALSE(IS_GUIDE);

  // Resuming: the saved step just before 35 resumes past it; the last saved step ends the guide;
  // every saved step below the one before 35 resumes below 35 (the tutorial run goes on).
  const auto it35 = std::find_if(m.guideList.begin(), m.guideList.end(), [](const auto& e) {
    return e.second.value("behindId", json("")) == json(35);
  });
  ASSERT_NE(it35, m.guideList.end()) << "no step leads to 35";
  const long long before35 = it35->first;
  setGuideSwitch(true);
  GuideModel past(before35);
  EXPECT_EQ(past.guideId, 36);
  EXPECT_TRUE(IS_GUIDE);
  GuideModel done(last);
  EXPECT_FALSE(IS_GUIDE) << "a finished guide stays finished at the next login";
  EXPECT_EQ(done.guideId, last);
  EXPECT_TRUE(done.guideList.empty());
  for (long long s : saved) {
    if (s >= before35) continue;
    setGuideSwitch(true);
    GuideModel again(s);
    EXPECT_LT(again.guideId, 35) << "saved " << s;
  }

  tw::Files::instance().setSearchPaths(paths);
  AbstractConf::purgeCache();
}

TEST_F(GuideModelTest, ShippedStepsNameWhatTheShowingScreensKnow) {
  datatest::useRealResources();
  GuideConf table;
  ASSERT_TRUE(table.load()) << table.lastError();
  const std::set<std::string> names = {
      "Guide_MainScene", "FullScreen_Scroll", "Opening_Dialogue", "Enter_Tips", "Notice_ClickPackage",
      "Notice_ForAtkChange", "Image_Move_Go", "Image_Move_Go1", "Notice_Close", "Click_ClickCard",
      "Notice_CardArea", "Notice_CardFireArea", "Notice_PickUpCard", "Close_CardArea", "Notice_FireSkill",
      "Guide_DragFireToBoss", "Notice_MeetMonster2", "Guide_GoOut", "Move_DragCard1", "Move_DragCard2",
      "Move_DragCard3", "Click_PropertyArea", "Notice_MeetFireMonster1"};
  const std::set<std::string> conditions = {"", "Meet_Monster", "kill_Monster", "pick_card", "close_qualityBoxLayer"};
  const std::set<std::string> ownScreens = {"FullScreen_Scroll", "Opening_Dialogue", "Enter_Tips", "Guide_MainScene"};
  for (const auto& [id, row] : table.dictionary()->items()) {
    SCOPED_TRACE("step " + id);
    for (const char* col : {"id", "name", "desc", "behindId", "imagePath", "dialogPathImage", "savePoint", "beforeCondition"})
      EXPECT_TRUE(row.contains(col)) << col;
    const std::string name = row.value("name", "");
    EXPECT_TRUE(names.count(name)) << name;
    EXPECT_TRUE(conditions.count(row.value("beforeCondition", ""))) << row["beforeCondition"];
    EXPECT_TRUE(row["savePoint"].is_boolean());
    // A step is a picture, a screen of the showing scene's own, or a tip with a text.
    const bool picture = !row.value("imagePath", "").empty();
    EXPECT_TRUE(picture || ownScreens.count(name) || !row.value("desc", "").empty() ||
                !row.value("dialogPathImage", "").empty());
    // The drag and pick steps have no target: they are pictures.
    if (name.rfind("Move_DragCard", 0) == 0 || name == "Click_ClickCard" || name == "Click_PropertyArea") {
      EXPECT_TRUE(picture) << name;
    }
  }
  EXPECT_EQ(table.get(1)->value("beforeCondition", "x"), "") << "the first step shows as the map opens";
  // A run resumes at step 1 or at the step after a saved one, shown as the map opens, before
  // its head-up display exists: such a step is a picture or a page of the map's own.
  const std::set<std::string> pages = {"FullScreen_Scroll", "Opening_Dialogue", "Enter_Tips"};
  for (const auto& [id, row] : table.dictionary()->items()) {
    if (!row["savePoint"].is_boolean() || !row["savePoint"].get<bool>()) continue;
    const json next = row["behindId"];
    if (!next.is_number() || next.get<long long>() >= 35) continue;
    const json& resumed = *table.get(next);
    EXPECT_TRUE(!resumed.value("imagePath", "").empty() || pages.count(resumed.value("name", "")))
        << "step " << next << " after saved step " << id;
  }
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

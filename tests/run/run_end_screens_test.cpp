// The mission panels on the shipped resources against the local server: the dialogue's
// pages and its end, the accept panel (summed rewards, one accept only), the deliver panel
// (inert below the target, then the follow-up's dialogue and panel).
#include <gtest/gtest.h>

#include "data/game_data.h"
#include "run/map_event_screens.h"
#include "run/run_end_screens.h"
#include "run_test_support.h"
#include "run/task_system_model.h"

namespace {

using nlohmann::json;

class MissionPanelsTest : public runtest::RunServerTest {
 protected:
  TaskSystemModel& tasks() { return *GameData::getInstance().getTask(); }
  template <class T>
  T* child() const {
    for (const auto& c : holder->getChildren())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
};

TEST_F(MissionPanelsTest, DialoguePagesThenItsEnd) {
  int ended = 0;
  auto dialogue = TaskDialogueLayer::create("10101", TASK_STAGE_ACCEPT, [&] { ++ended; });
  holder->addChild(dialogue);
  step(1.f / 60);
  EXPECT_EQ(textOf(dialogue.get(), "Label_text"), "村长");  // the publisher's name (title panel first)
  EXPECT_EQ(dialogue->shown, 1u);
  dialogue->displayNextDialogue();
  EXPECT_EQ(dialogue->shown, 2u);
  EXPECT_EQ(ended, 0);
  dialogue->displayNextDialogue();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(dialogue->getParent(), nullptr);
  // A mission without lines runs its action at once and never stays on the screen.
  int emptyEnded = 0;
  auto none = TaskDialogueLayer::create("99999", TASK_STAGE_ACCEPT, [&] { ++emptyEnded; });
  EXPECT_EQ(emptyEnded, 1);
  holder->addChild(none);
  step(1.f / 60);
  EXPECT_EQ(none->getParent(), nullptr);
}

TEST(MissionRewards, SummedByIdWithExperienceApart) {
  struct Case {
    json rewards;
    long long exp;
    std::vector<std::pair<std::string, long long>> items;
  };
  const Case cases[] = {
      {json::array(), 0, {}},
      {json::parse(R"([{"id":47001,"num":2},{"id":"47001","num":3},{"id":50003,"num":30},{"id":50003,"num":5}])"), 35,
       {{"47001", 5}}},
      {json::parse(R"([{"id":50001,"num":100},{"id":10001,"num":3}])"), 0, {{"50001", 100}, {"10001", 3}}},
  };
  for (const Case& c : cases) {
    const auto sums = eventrules::sumRewards(c.rewards);
    EXPECT_EQ(sums.exp, c.exp);
    EXPECT_EQ(sums.items, c.items);
  }
}

TEST_F(MissionPanelsTest, AcceptOnceDeliverAtTheTargetThenTheFollowUp) {
  // A side mission on offer: the panel shows the rewards summed and its confirm accepts once.
  auto accept = MissionAcceptLayer::create("20102");
  holder->addChild(accept);
  step(1.f / 60);
  EXPECT_TRUE(accept->confirm->isVisible());
  EXPECT_EQ(textOf(accept.get(), "Label_exp_value"), "30");
  auto* cell1 = tw::ui::find<tw::ui::Widget>(accept.get(), "Panel_item_1");
  ASSERT_TRUE(cell1);
  EXPECT_TRUE(cell1->isVisible());
  EXPECT_FALSE(tw::ui::find<tw::ui::Widget>(accept.get(), "Panel_item_2")->isVisible());
  EXPECT_EQ(textOf(cell1, "Label_num"), "x1");
  accept->accept();
  settle();
  ASSERT_TRUE(tasks().getTaskInfo("20102"));
  EXPECT_EQ(accept->getParent(), nullptr);
  auto again = MissionAcceptLayer::create("20102");
  holder->addChild(again);
  again->accept();
  settle();
  EXPECT_EQ(bodies("pass.FeederMissionAccept").size(), 1u) << "an accepted mission is not accepted again";
  again->exit();

  // Deliver below the target: disabled, nothing sent.
  auto low = MissionCompleteLayer::create("20102");
  holder->addChild(low);
  EXPECT_FALSE(low->confirm->isEnabled());
  EXPECT_EQ(textOf(low.get(), "Label_value"), "0/3");
  low->deliver();
  settle();
  EXPECT_TRUE(bodies("pass.FeederMissionComplete").empty());
  low->exit();
  // At the target: delivered, then the follow-up's dialogue, whose end opens its accept panel.
  (*tasks().getTaskInfo("20102"))["progress"] = 3;
  (*tasks().getTaskInfo("20102"))["state"] = "2";
  auto full = MissionCompleteLayer::create("20102");
  holder->addChild(full);
  EXPECT_TRUE(full->confirm->isEnabled());
  EXPECT_EQ(textOf(full.get(), "Label_value"), "3/3");
  full->deliver();
  settle();
  EXPECT_EQ(bodies("pass.FeederMissionComplete").size(), 1u);
  EXPECT_EQ(full->getParent(), nullptr);
  EXPECT_FALSE(tasks().getTaskInfo("20102"));
  auto* follow = child<TaskDialogueLayer>();
  ASSERT_TRUE(follow);
  follow->displayNextDialogue();
  ASSERT_TRUE(child<MissionAcceptLayer>());
  EXPECT_EQ(child<MissionAcceptLayer>()->missionId, json(20103));
  // The follow-up without isAtiveTask: no confirm, held all the same.
  EXPECT_FALSE(child<MissionAcceptLayer>()->confirm->isVisible());
  EXPECT_TRUE(tasks().getTaskInfo("20103"));
}

}  // namespace

// The run-end banner, its reward pages and the hero bar, built in tests on the shipped layouts
// and tables and driven by taps through the director on the manual clock.
#include <gtest/gtest.h>

#include "data/player_model.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/progress.h"
#include "run/task_complete_layers.h"
#include "run/task_hall_link.h"
#include "run_test_support.h"
#include "ui/guide_model.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/material_item_layer.h"
#include "ui/tutorial/mask_layer.h"

namespace {

using runtest::json;

// Builds the banner, reward pages and hero bars from literal data inside the holder scene, then
// drives them with taps and clock steps. Pages take their task from run().taskData and obey
// ADVANCE, so a test sets both before it creates a page. Laying out the rewards ends the run,
// which drops that record, so a test that builds another page afterwards must restore it first.
// Leaving shows up in the running scene's name and in the finished list of the recording task
// hall.
class RewardPagesTest : public runtest::RunServerTest {
 protected:
  void SetUp() override {
    runtest::RunServerTest::SetUp();
    // Null puts back the default task hall, which hall() expects to be a RunTaskRecordTasks; tests
    // rely on its finished list starting empty.
    setTaskHallTasks(nullptr);
    ADVANCE = false;
    // The record has no "type", and the pages then treat it as a main task, starting at page 1;
    // tests of other kinds add the key.
    run().taskData = {{"id", "10199"}, {"rewardCoin", 300}, {"playerExp", 10}, {"energy", 0},
                      {"hunterExp", 20}, {"sp", 1}, {"chapter", 1}};
  }
  void TearDown() override {
    setTaskHallTasks(nullptr);
    runtest::RunServerTest::TearDown();
  }
  // The cast is to a reference, so another task hall left installed throws std::bad_cast here
  // instead of yielding a null to be used later.
  RunTaskRecordTasks& hall() { return dynamic_cast<RunTaskRecordTasks&>(taskHallTasks()); }
  // Steps one frame after adding, so the caller gets a page whose first layout is done and which
  // can be tapped at once.
  std::shared_ptr<TaskCompleteRewardLayer> pages(const json& rewards) {
    auto p = TaskCompleteRewardLayer::create(rewards);
    holder->addChild(p);
    step(1.f / 60);
    return p;
  }
  // Counts the node itself and its whole subtree, so an overlay laid twice at different depths
  // would still be noticed.
  static int blackLayers(tw::Node* n) {
    int k = dynamic_cast<BlackLayer*>(n) ? 1 : 0;
    for (const auto& c : n->getChildren()) k += blackLayers(c.get());
    return k;
  }
  // Items: a material, a prop, an id 0, a baptize stone; a weapon, an armour, an amulet.
  static json threeKinds() {
    // By zero-based index: 0 items, 2 weapons, 3 armours, 4 amulets; 1 and 5 are plain numbers
    // that some tests replace with a collector hall time. The four items lose the one with id 0,
    // leaving 3, and one of each equipment kind makes the 6 cells expected on page 2.
    return json::array({json::array({{{"id", 10001}, {"count", 3}}, {{"id", 0}, {"count", 9}}, {{"id", 20001}, {"count", 2}},
                                     {{"id", 21001}, {"count", 1}}}),
                        0, json::array({{{"type", 30001}, {"starLv", 1}}}), json::array({{{"type", 50011}}}),
                        json::array({{{"type", 60001}, {"starLv", 1}}}), 0});
  }
};

TEST_F(RewardPagesTest, TheBannerTakesNoTapBeforeItsDelayThenFailureEndsTheRunForTheHub) {
  auto banner = TaskCompleteLayer::create(false);
  holder->addChild(banner, 10001);
  step(1.f / 60);
  // The integer division gives 1334 / 60 = 22, so each of the two rows has 24 dots, 48 in total.
  EXPECT_EQ(banner->dots.size(), 2u * (1334 / 60 + 2));
  tap({667, 375});
  // With the first frame the banner's age is about 0.72 s, so this second tap also falls short of
  // the 0.8 s limit.
  step(0.1f, 7);  // 0.7 s
  tap({667, 375});
  step(1.f / 60);
  EXPECT_EQ(running(), "Holder") << "taps count from 0.8 s";
  // Shows the run is still alive after the early taps; without this the null check further down
  // would prove nothing.
  ASSERT_TRUE(run().getCurrentSceneData());
  // Brings the age to about 0.93 s, past the limit.
  step(0.1f, 2);
  EXPECT_TRUE(banner->tappable);
  tap({667, 375});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");
  EXPECT_EQ(run().getCurrentSceneData(), nullptr) << "the run is ended";
  // The hub's own requests (sent while it was built, over the scene then running) end first.
  ASSERT_TRUE(frames([&] { return client->pending() == 0; }));
  // On success the tap opens the reward pages over the running scene.
  director()->replaceScene(holder);
  step(1.f / 60);
  auto won = TaskCompleteLayer::create(true, threeKinds());
  holder->addChild(won);
  // 0.9 s in total, enough for the success banner to accept the tap.
  step(0.1f, 9);
  tap({667, 375});
  step(1.f / 60);
  EXPECT_EQ(won->getParent(), nullptr);
  EXPECT_NE(holder->getChildByName("TaskCompleteRewardLayer"), nullptr);
}

// Follows a main task through its whole course: player page, tap, reward row, tap, task hall.
TEST_F(RewardPagesTest, PageOneShowsThePlayerAndTheSquadAndATapFillsPageTwo) {
  auto p = pages(threeKinds());
  EXPECT_EQ(p->page, 1);
  EXPECT_EQ(textOf(p.get(), "coinLabel"), "300");
  EXPECT_EQ(textOf(p.get(), "playerExpLabel"), "10");
  EXPECT_TRUE(p->roleLayer->isVisible());
  EXPECT_FALSE(p->rewardLayer->isVisible());
  auto* grid = tw::ui::find<tw::ui::GridList>(p.get(), "roleGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_GT(grid->getItems().size(), 0u) << "a bar per hero of the task slots";
  EXPECT_FALSE(p->exitState);
  tap({30, 700});
  step(1.f / 60);
  EXPECT_EQ(p->page, 2);
  EXPECT_TRUE(p->rewardLayer->isVisible());
  ASSERT_EQ(p->cells.size(), 6u) << "weapon, armour, amulet, then the items without id 0";
  EXPECT_EQ(p->cells[0]->getName(), "theItem1");
  EXPECT_FALSE(p->cells[0]->isVisible()) << "shown as it flips in";
  // 1.2 s lets the last of the six cells flip in; the page accepts the leaving tap only after
  // that.
  step(0.1f, 12);
  EXPECT_TRUE(p->cells[5]->isVisible());
  EXPECT_EQ(run().getCurrentSceneData(), nullptr) << "the run ends once the row is laid out";
  // Ending the run again when leaving does nothing: a run begun since stays.
  ASSERT_TRUE(run().loadMap("10100", "10100", json::object()));
  tap({30, 700});
  step(1.f / 60, 2);
  EXPECT_NE(run().getCurrentSceneData(), nullptr);
  // One entry means the hall was told once; its value is the sub-task flag, false because pages()
  // passes none to create.
  EXPECT_EQ(hall().finished, (std::vector<bool>{false}));
  EXPECT_EQ(running(), "TaskMainScene");
  EXPECT_NE(director()->getRunningScene()->getChildByName("TaskChoose"), nullptr);
}

TEST_F(RewardPagesTest, ARowOfCellsTakesNoTapUntilItHasFlippedIn) {
  auto p = pages(threeKinds());
  tap({30, 700});
  step(1.f / 60);
  ASSERT_EQ(p->page, 2);
  // 0.3 s into the row the sixth cell is still hidden, so the next tap must neither change the
  // scene nor report to the hall.
  step(0.1f, 3);
  tap({30, 700});  // while the cells flip in
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "Holder");
  EXPECT_TRUE(hall().finished.empty());
  EXPECT_FALSE(p->cells[5]->isVisible());
  step(0.1f, 10);
  EXPECT_TRUE(p->skipHint) << "the skip hint once the row is laid out";
  tap({30, 700});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "TaskMainScene");
}

TEST_F(RewardPagesTest, ABossTaskShowsItsCountTheSubTaskFlagIsShownAndPassedOnAndAHeldScreenIsReturnedTo) {
  const json record = run().taskData;  // ending the run drops it: each page below gets it again
  // Restores the full record before setting the type, since the run ended by an earlier page has
  // taken it away.
  auto task = [&](int type) {
    run().taskData = record;
    run().taskData["type"] = type;
  };
  // Page 1 of a main task shows the unlock mark of a finished sub-task.
  auto first = TaskCompleteRewardLayer::create(threeKinds(), true);
  // Read straight after create on a page that never joins a scene, so the mark has to be set
  // during creation.
  EXPECT_TRUE(tw::ui::find(first.get(), "img_unlock")->isVisible());
  // A boss task: page 4 with the single count, the run ended, and the next tap leaves.
  task(TASK_TYPE_BOSS);
  // A boss task passes a bare number in place of the reward array, and the page shows it as the
  // single count.
  auto p = TaskCompleteRewardLayer::create(123456, true);
  holder->addChild(p);
  step(1.f / 60);
  EXPECT_EQ(p->page, 4);
  EXPECT_EQ(textOf(p.get(), "lb_count_1"), "123456");
  EXPECT_EQ(textOf(p.get(), "lb_count_2"), "");
  EXPECT_TRUE(tw::ui::find(p.get(), "pnl_text")->isVisible());
  EXPECT_FALSE(tw::ui::find(p.get(), "pnl_player")->isVisible());
  EXPECT_FALSE(tw::ui::find(p.get(), "img_unlock")->isVisible());
  EXPECT_TRUE(p->exitState);
  EXPECT_EQ(run().getCurrentSceneData(), nullptr) << "the run is ended";
  tap({30, 700});
  step(1.f / 60, 2);
  EXPECT_EQ(hall().finished, (std::vector<bool>{true}));
  EXPECT_EQ(running(), "TaskMainScene");
  // A screen held to return to is returned to instead of the task hall.
  director()->replaceScene(holder);
  step(1.f / 60);
  json returnedWith;
  // The player model holds the data and the callback; leaving the page calls the callback with
  // that data. This one only stores it, which is why the holder scene keeps running.
  data().getPlayer()->saveCurSceneData(json::array({1}), [&](const json& d) { returnedWith = d; });
  task(TASK_TYPE_BOSS);
  auto back = TaskCompleteRewardLayer::create(7);
  holder->addChild(back);
  step(1.f / 60);
  tap({30, 700});
  step(1.f / 60, 2);
  EXPECT_EQ(returnedWith, json::array({1}));
  EXPECT_EQ(running(), "Holder");
  // Drops the held screen so that it does not outlast this case.
  data().getPlayer()->delCurSceneData();
  // An elite task opens the collector hall from index 2 of its rewards, not index 6.
  task(TASK_TYPE_ELITE);
  json rewards = threeKinds();
  // The two slots get different times, so the value found afterwards tells which one was read:
  // zero-based slot 1 is the index 2 meant above.
  rewards[1] = 1767300000;
  rewards[5] = 1767400000;
  data().getPlayer()->collectorAppearTime = 0;
  auto elite = pages(rewards);
  elite->fillPage(2);
  EXPECT_EQ(data().getPlayer()->collectorAppearTime, 1767300000);
}

TEST_F(RewardPagesTest, APageWithoutRewardsShowsNoRewardAndLeavesOnTheNextTap) {
  // With this type and nothing to show, the page opens directly at page 3 without a tap; the only
  // item has id 0 and is dropped. The array also stops after the items, so absent equipment slots
  // must count as empty.
  run().taskData["type"] = TASK_TYPE_LIMIT;
  auto p = pages(json::array({json::array({{{"id", 0}, {"count", 1}}})}));
  EXPECT_EQ(p->page, 3);
  EXPECT_TRUE(tw::ui::find(p.get(), "noReward")->isVisible());
  EXPECT_TRUE(p->exitState);
  EXPECT_TRUE(p->cells.empty());
  tap({30, 700});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "TaskMainScene");
}

TEST_F(RewardPagesTest, TheGuideOverlayIsLaidOnceAtTheFirstCellAndLeadsToTheHub) {
  run().taskData["id"] = "10110";  // frames the first reward item
  // A step already saved suppresses its overlay, so the record is erased to let the overlay
  // appear.
  data().getPlayer()->guideStepRecords.erase("task_17");
  auto p = pages(threeKinds());
  tap({30, 700});
  step(1.f / 60);
  ASSERT_EQ(p->page, 2);
  EXPECT_EQ(blackLayers(p.get()), 1);
  auto* black = dynamic_cast<BlackLayer*>(p->overlay.get());
  ASSERT_NE(black, nullptr);
  // The framed rectangle is taken from the first cell, unlike the fixed design-size one of the
  // whole-screen case.
  EXPECT_EQ(black->rectWidth, p->cells[0]->getContentSize().width);
  EXPECT_EQ(black->xMin, p->cells[0]->getPositionX() + 404);
  step(0.1f, 12);
  tap({30, 700});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene") << "the overlay's tap leads to the hub";
  // Leaving through the overlay still reports the finished task to the hall, once, although the
  // hub is opened instead.
  EXPECT_EQ(hall().finished.size(), 1u);
}

TEST_F(RewardPagesTest, TheWholeScreenOverlayCoversTheDesignAreaAndNoRowOrASavedStepTakesNone) {
  run().taskData["id"] = "10101";
  data().getPlayer()->guideStepRecords.erase("task_5");
  run().taskData["type"] = TASK_TYPE_HOUR;
  auto p = pages(threeKinds());
  auto* black = dynamic_cast<BlackLayer*>(p->overlay.get());
  ASSERT_NE(black, nullptr);
  EXPECT_EQ(black->rectWidth, 1334);
  EXPECT_EQ(black->rectHeight, 750);
  // The lookup yields null for a level without a guide row, so callers must test it before reading
  // the action.
  EXPECT_FALSE(TaskCompleteRewardLayer::isNewGuideTask("10109"));
  EXPECT_EQ(TaskCompleteRewardLayer::isNewGuideTask("10302")->action, TaskCompleteRewardLayer::GuideAction::StoryLine);
  data().getPlayer()->guideStepRecords["task_5"] = true;
  auto saved = pages(threeKinds());
  EXPECT_EQ(saved->overlay, nullptr);
  // Erased again so that ADVANCE is the only thing left that can hold the overlay back.
  data().getPlayer()->guideStepRecords.erase("task_5");
  ADVANCE = true;
  auto quick = pages(threeKinds());
  EXPECT_EQ(quick->overlay, nullptr);
}

TEST_F(RewardPagesTest, AHeroBarStepsOnTheClock) {
  auto bar = TaskCompleteRoleItemLayer::create();
  holder->addChild(bar);
  // Two entries give the start and end states. A level rise makes two steps of 0.5 s: from 50/100
  // to full, then from empty to 20/200, which is 10 percent.
  bar->setData(1, 150, 2, json::array({{{"exp", 50}, {"lv", 1}, {"expMax", 100}}, {{"exp", 20}, {"lv", 2}, {"expMax", 200}}}));
  EXPECT_EQ(textOf(bar.get(), "lb_lv"), "2");
  EXPECT_EQ(textOf(bar.get(), "lb_exp"), "150");
  EXPECT_EQ(textOf(bar.get(), "lb_sp"), "2");
  ASSERT_EQ(bar->steps.size(), 2u);
  EXPECT_FALSE(bar->lvUp->isVisible());
  // Halfway through the first step the bar is midway between 50 and 100 percent, at 75.
  step(0.25f);
  EXPECT_NEAR(bar->bar->getPercentage(), 75, 1);
  step(0.25f);
  // The label held the new level from setData on; it falls back to the old one when the first step
  // ends and returns to 2 with the second.
  EXPECT_EQ(textOf(bar.get(), "lb_lv"), "1");
  // Halfway through the second step: half of 10 percent is 5.
  step(0.25f);
  EXPECT_NEAR(bar->bar->getPercentage(), 5, 1);
  // Ends at 1.05 s, just past both steps, so the bar must rest on its exact final value.
  step(0.3f);
  EXPECT_EQ(textOf(bar.get(), "lb_lv"), "2");
  EXPECT_NEAR(bar->bar->getPercentage(), 10, 0.01);
  EXPECT_TRUE(bar->lvUp->isVisible());
  // The same level: one 0.5 s step and no mark.
  auto same = TaskCompleteRoleItemLayer::create();
  holder->addChild(same);
  same->setData(2, 10, 0, json::array({{{"exp", 10}, {"lv", 3}, {"expMax", 100}}, {{"exp", 30}, {"lv", 3}, {"expMax", 100}}}));
  ASSERT_EQ(same->steps.size(), 1u);
  // Midway between 10 and 30 percent is 20.
  step(0.25f);
  EXPECT_NEAR(same->bar->getPercentage(), 20, 1);
  step(0.3f, 4);
  EXPECT_NEAR(same->bar->getPercentage(), 30, 0.01);
  EXPECT_FALSE(same->lvUp->isVisible());
}

TEST_F(RewardPagesTest, TheGuideHookOfTheNextStepSavesItForItsLevelOnly) {
  // Makes saved steps go out as SaveGuideStep requests, which bodies() can then read from the
  // server.
  installGuideSaveSender();
  setGuideSwitch(true);
  PlayerModel& player = *data().getPlayer();
  // With the first three steps recorded, the next guide action is step 4, the one this hook would
  // save.
  player.guideStepRecords = {{"task_1", true}, {"task_2", true}, {"task_3", true}};
  ASSERT_EQ(player.DoWhichGuideAction(), 4);
  run().taskData["id"] = "10102";  // step 4 belongs to level 10101
  pages(json::array());
  // Waits for requests in flight, so an empty list means nothing was sent, not that it has yet to
  // arrive.
  settle();
  EXPECT_TRUE(bodies("SaveGuideStep").empty());
  run().taskData["id"] = "10101";
  run().taskData["type"] = TASK_TYPE_HOUR;
  pages(json::array());
  ASSERT_TRUE(frames([&] { return !bodies("SaveGuideStep").empty(); }));
  EXPECT_EQ(bodies("SaveGuideStep").front(), (json{{"stepName", "task_4"}}));
  // The sender is static on the model and would otherwise stay installed for later tests.
  PlayerModel::setGuideSaveSender(nullptr);
}

TEST_F(RewardPagesTest, TheStoryLineOfItsLevelSavesStep34) {
  installGuideSaveSender();
  PlayerModel& player = *data().getPlayer();
  // The record cleared is that of task_35, while the step the request then names is task_34.
  player.guideStepRecords.erase("task_35");
  run().taskData["id"] = "10302";
  run().taskData["type"] = TASK_TYPE_HOUR;
  auto p = pages(json::array());
  ASSERT_TRUE(p->overlay);
  EXPECT_EQ(p->overlay->getParent(), holder.get()) << "the dialogue over the running scene";
  ASSERT_TRUE(frames([&] { return !bodies("SaveGuideStep").empty(); }));
  EXPECT_EQ(bodies("SaveGuideStep").front(), (json{{"stepName", "task_34"}}));
  PlayerModel::setGuideSaveSender(nullptr);
}

TEST_F(RewardPagesTest, ALevelRiseShowsTheNewLevelAndACollectorHallTimeIsTaken) {
  PlayerModel& player = *data().getPlayer();
  // Enough experience to raise the level whatever the fixture's player starts with; the expected
  // text is built from the model's own level.
  run().taskData["playerExp"] = 1000000;
  auto p = pages(json::array());
  auto* lv = tw::ui::find<tw::ui::Text>(p.get(), "playerLvLabel");
  EXPECT_TRUE(lv->isVisible());
  EXPECT_EQ(lv->getString(), "(LV" + std::to_string(player.lv) + ")");
  EXPECT_TRUE(tw::ui::find(p.get(), "Image_24")->isVisible());
  // Without experience there is no rise, so the level label and its image must both stay hidden.
  run().taskData["playerExp"] = 0;
  auto flat = pages(json::array());
  EXPECT_FALSE(tw::ui::find(flat.get(), "playerLvLabel")->isVisible());
  EXPECT_FALSE(tw::ui::find(flat.get(), "Image_24")->isVisible());
  // A main task's index 6 opens the collector hall.
  json rewards = threeKinds();
  // Zero-based slot 5, the sixth entry; the elite case reads slot 1 instead.
  rewards[5] = 1767300000;
  auto hall = pages(rewards);
  hall->fillPage(2);
  EXPECT_EQ(player.collectorAppearTime, 1767300000);
  std::string shown;
  for (const auto& c : holder->getChildren())
    if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) shown = t->label()->getString();
  EXPECT_EQ(shown, "藏品大厅开启,欢迎光顾");
}

}  // namespace

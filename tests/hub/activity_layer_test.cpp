// The activities pop-up on the shipped layouts: five blank reward cells with the taken mark
// hidden, buttons and selections that change nothing, the task row, and the outside tap.
#include "hub/activity_layer.h"
#include "platform/ui/list_view.h"
#include "social_test_support.h"
#include "ui/pop_layout_effect.h"

namespace socialtest {
namespace {

// Taps the pop-up and the task row through their widgets and watches what is visible, what the
// server was asked and what is still attached. Each test creates its lookup collector before the
// layout is built, so a widget name that cannot be found stops the test before the member pointers
// are used.
class ActivityTest : public SocialTest {};

TEST_F(ActivityTest, FiveBlankRewardCellsWhoseButtonsDoNothing) {
  openHub();
  tw::ui::LookupCollector lookups;
  auto a = Activity::create();
  ASSERT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  opener->addChild(a);
  step(0.5f, 2);
  ASSERT_EQ(a->ltv_item->getItemCount(), 5u);
  for (const auto& item : a->ltv_item->getItems()) {
    auto* cell = dynamic_cast<ActivityRewardItem*>(item.get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lbl_name->getString(), "活动奖励");
    EXPECT_EQ(cell->lbl_count->getString(), "x0");
    EXPECT_FALSE(cell->img_had_get->isVisible());
  }
  EXPECT_EQ(a->ltv_tab->getItemCount(), 3u) << "the layout's tabs, untouched";
  shot("activities");
  auto* first = dynamic_cast<ActivityRewardItem*>(a->ltv_item->getItem(0));
  tapOn(first->btn_get);
  tapOn(first->img_bg);
  step(0.1f);
  EXPECT_FALSE(first->img_had_get->isVisible());
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(a->popup()->getParent(), a.get());
  // showGo and hideGo do switch the mark, so the earlier hidden mark shows that the taps left it
  // alone, not that it cannot appear.
  first->showGo();
  EXPECT_TRUE(first->img_had_get->isVisible());
  first->hideGo();
  EXPECT_FALSE(first->img_had_get->isVisible());
  // The test still holds the layer in a, so popup() can be asked for its parent after the tap.
  tap({20, 20});
  EXPECT_EQ(a->popup()->getParent(), nullptr) << "an outside tap removes the wrapper";
}

TEST_F(ActivityTest, TaskRowHasItsWidgetsAndAGoButtonWithoutEffect) {
  openHub();
  tw::ui::LookupCollector lookups;
  auto row = ActivityTaskItem::create();
  ASSERT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  EXPECT_EQ(row->getContentSize().width, 720);
  EXPECT_EQ(row->lbl_name->getString(), "活动任务");
  opener->addChild(row);
  tapOn(row->btn_go);
  EXPECT_TRUE(server->requests().empty());
}

}  // namespace
}  // namespace socialtest

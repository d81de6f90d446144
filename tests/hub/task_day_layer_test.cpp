// The seven-day sign-in at counts 0, 3 and 7 on the shipped table, against the local server:
// grey taken days, previews, the scroll, the one panel that claims, the credit and a reply
// count that overrides the table's num.
#include <string>

#include "data/depot/depot_models.h"
#include "hub/task_day_layer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/list_view.h"
#include "social_test_support.h"

namespace socialtest {
namespace {

// Runs the sign-in pop-up against the loopback server and checks widgets, player data and requests
// after each tap. Each test starts with openSignIn, which puts the count into the login reply,
// builds the data root and hub from it and only then creates the layer. A test may then queue a
// reply or a refusal, which has to be in place before the tap that uses it. After a tap, settle
// pumps until the client has no pending request, because credit, grey marks and counts change only
// with the answer.
class TaskDayTest : public SocialTest {
 protected:
  std::shared_ptr<TaskDayLayer> openSignIn(long long count) {
    loginReply["day7SighCount"] = count;
    openHub();
    // Has to exist before create(), so that whatever is reported while the layer is built lands in
    // it.
    tw::ui::LookupCollector lookups;
    auto layer = TaskDayLayer::create();
    // The message calls front() only when the expectation fails, so it is not reached on an empty
    // list.
    EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
    scene->addChild(layer, UI_ZORDER);  // over the hub's bottom bar, as pop-ups are
    step(0.6f, 3);
    return layer;
  }
  // True only when cover and mark both show, so one hidden widget already makes it false. That is
  // why untaken days are checked on img_gray directly.
  static bool grey(TaskDayLayer& l, int day) {
    return l.dayWidget("img_gray", day)->isVisible() && l.dayWidget("img_geted", day)->isVisible();
  }
  // Slot k counts from 0 and an empty slot gives "". With count 0, slot 0 holds day 1 and slot 2
  // holds day 3.
  static std::string previewOf(TaskDayLayer& l, int k) {
    const auto& c = l.previews[k]->getChildren();
    return c.empty() ? "" : c.front()->getName();
  }
  std::size_t sent() { return server->requests("Day7SighIn").size(); }
};

TEST_F(TaskDayTest, CountZeroPreviewsDayOneWithoutScrollAndOnlyDayOneClaims) {
  auto layer = openSignIn(0);
  for (int d = 1; d <= 7; ++d) EXPECT_FALSE(layer->dayWidget("img_gray", d)->isVisible()) << d;
  EXPECT_EQ(layer->ltv_items->getInnerContainerPosition().x, 0);
  EXPECT_EQ(previewOf(*layer, 0), "mode1_itemPnl_1");
  EXPECT_EQ(layer->previews[0]->getChildren().front()->getScale(), 1.5f);
  EXPECT_EQ(previewOf(*layer, 2), "mode1_itemPnl_3");
  EXPECT_EQ(dynamic_cast<tw::ui::ImageView*>(layer->dayWidget("img_item_", 1, 3))->getTextureFile(),
            TaskDayLayer::kPremiumIcon) << "day 1 has premium currency";
  shot("seven_day_count0");
  // With count 0 the next day is 1, so the panel of day 2 must stay silent.
  tapOn(layer->dayWidget("pnl_mode", 2));
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent(), 0u);
  // Balances are read just before the claim and compared as differences, so the login fixture's
  // own amounts do not matter.
  const long long premium = player()->premium;
  const long long have = DepotManager::getCountById(47001);
  server->queueReply("Day7SighIn", json::array());
  // Emptied so that front() below is the sound of this tap and not one from opening.
  sounds.clear();
  tapOn(layer->dayWidget("pnl_mode", 1));
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent(), 1u);
  EXPECT_EQ(sounds.front(), uikit::kBackSound);
  EXPECT_EQ(player()->premium, premium + 10);
  EXPECT_EQ(DepotManager::getCountById(47001), have + 2) << "no reply count: the table's num";
  EXPECT_TRUE(grey(*layer, 1));
  EXPECT_TRUE(layer->pnl_reward->isVisible());
  // The count is kept twice, in the player and in the layer, and both must go from 0 to 1.
  EXPECT_EQ(player()->daySevenSighCount, 1);
  EXPECT_EQ(layer->count, 1);
  tapOn(layer->btn_sure);
  EXPECT_FALSE(layer->pnl_reward->isVisible());
  // The same panel keeps its handler: an accepted second tap takes the following day.
  server->queueReply("Day7SighIn", json::array());
  tapOn(layer->dayWidget("pnl_mode", 1));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(grey(*layer, 2));
  EXPECT_EQ(player()->daySevenSighCount, 2);
}

TEST_F(TaskDayTest, CountThreeGreysThreeDaysScrollsToTheEndAndReplyCountsWin) {
  auto layer = openSignIn(3);
  for (int d = 1; d <= 3; ++d) EXPECT_TRUE(grey(*layer, d)) << d;
  EXPECT_FALSE(layer->dayWidget("img_gray", 4)->isVisible());
  // The offset at the far end is view width minus content width: a view of 900 over 1500 would
  // give -600. The check below it makes sure there is something to scroll.
  const float end = layer->ltv_items->getContentSize().width - layer->ltv_items->getInnerContainerSize().width;
  EXPECT_LT(end, 0);
  EXPECT_FLOAT_EQ(layer->ltv_items->getInnerContainerPosition().x, end);
  EXPECT_EQ(previewOf(*layer, 0), "mode4_itemPnl_1");
  shot("seven_day_count3");
  tapOn(layer->dayWidget("pnl_mode", 3));
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent(), 0u) << "a taken day does not claim";
  const long long have = DepotManager::getCountById(47002);
  // An array with one row: the inner braces make a single object of two pairs.
  server->queueReply("Day7SighIn", json::array({{{"id", 47002}, {"count", 5}}}));
  tapOn(layer->dayWidget("pnl_mode", 4));
  ASSERT_TRUE(settle());
  EXPECT_EQ(DepotManager::getCountById(47002), have + 5) << "the row's num is 2";
  EXPECT_EQ(layer->serverCounts["47002"], 5);
  EXPECT_TRUE(grey(*layer, 4));
}

TEST_F(TaskDayTest, DayWithPremiumAndTwoItemsOnTheShippedReply) {
  auto layer = openSignIn(2);
  // Item slots count from 1. Items fill slots 1 and 2 here, and the premium currency sits in slot
  // 3.
  auto icon = [&](int j) { return dynamic_cast<tw::ui::ImageView*>(layer->dayWidget("img_item_", 3, j))->getTextureFile(); };
  EXPECT_NE(icon(1), "ui/common/none.png");
  EXPECT_NE(icon(2), TaskDayLayer::kPremiumIcon);
  EXPECT_EQ(icon(3), TaskDayLayer::kPremiumIcon);
  EXPECT_EQ(dynamic_cast<tw::ui::ImageView*>(layer->dayWidget("img_item_bg", 3, 3))->getTextureFile(), TaskDayLayer::kPremiumFrame);
  const long long premium = player()->premium;
  const long long have = DepotManager::getCountById(47001);
  // Nothing is queued, so the server's own answer leads to the credit.
  tapOn(layer->dayWidget("pnl_mode", 3));
  ASSERT_TRUE(settle());
  EXPECT_EQ(player()->premium, premium + 30);
  EXPECT_EQ(DepotManager::getCountById(47001), have + 3);
}

// The server takes one day a day: a second tap on the panel sends again and is refused, and the
// following day is neither credited nor marked.
TEST_F(TaskDayTest, ASecondClaimTheSameDayIsRefusedByTheServer) {
  auto layer = openSignIn(2);
  const long long premium = player()->premium;
  const long long have = DepotManager::getCountById(47001);
  tapOn(layer->dayWidget("pnl_mode", 3));
  ASSERT_TRUE(settle());
  ASSERT_EQ(player()->premium, premium + 30);
  ASSERT_TRUE(layer->pnl_reward->isVisible());
  tapOn(layer->btn_sure);
  step(0.1f);
  // A toast left from the first claim would take the next tap, and would also show up in the list
  // compared below.
  clearToasts();
  tapOn(layer->dayWidget("pnl_mode", 3));
  ASSERT_TRUE(settle());
  // Both taps reached the server, so the refusal comes from there and not from the layer.
  EXPECT_EQ(sent(), 2u);
  EXPECT_EQ(toasts(), std::vector<std::string>{"今日已签到"});
  EXPECT_EQ(player()->premium, premium + 30);
  EXPECT_EQ(DepotManager::getCountById(47001), have + 3);
  EXPECT_EQ(layer->count, 3);
  EXPECT_FALSE(layer->dayWidget("img_gray", 4)->isVisible());
  EXPECT_EQ(server->player()["day7SighCount"], 3);
}

TEST_F(TaskDayTest, AllSevenTakenShowsNoPreviewAndBindsNoPanel) {
  auto layer = openSignIn(7);
  for (int d = 1; d <= 7; ++d) EXPECT_TRUE(grey(*layer, d)) << d;
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(layer->previews[k]->getChildren().empty());
  // With all seven taken there is no next day to bind, so the taps below send nothing.
  EXPECT_FALSE(layer->boundDay);
  for (int d = 1; d <= 7; ++d) tapOn(layer->dayWidget("pnl_mode", d));
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent(), 0u);
  shot("seven_day_count7");
}

TEST_F(TaskDayTest, RefusalCreditsNothingAndBackCloses) {
  auto layer = openSignIn(0);
  const long long premium = player()->premium;
  server->refuse("Day7SighIn", 2, "今天已经签到过了");
  tapOn(layer->dayWidget("pnl_mode", 1));
  ASSERT_TRUE(settle());
  EXPECT_EQ(player()->premium, premium);
  EXPECT_EQ(layer->count, 0);
  EXPECT_FALSE(layer->dayWidget("img_gray", 1)->isVisible());
  clearToasts();
  tapOn(layer->btn_back);
  // The test's own pointer keeps the layer alive, so its parent can still be read after it has
  // left the scene.
  EXPECT_EQ(layer->getParent(), nullptr);
}

}  // namespace
}  // namespace socialtest

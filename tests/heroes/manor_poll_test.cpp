// The manor model's polling on the manual clock against the local server: nothing with
// ISUSE_FARM off; with it on the countdown label, one poll in flight at a time, a missed poll
// skipped without a retry dialog, no poll after stopListen or after the screen closed, and the
// timer of a replaced model stopped.
#include <gtest/gtest.h>

#include "heroes/farm_layer.h"
#include "manor_test_support.h"
#include "platform/scene/director.h"

namespace manortest {
namespace {

class ManorPollTest : public ScreenTest {
 protected:
  /// Turns polling on and rebuilds the data root, so the new model starts its timer.
  void pollingOn() {
    ISUSE_FARM = true;
    ASSERT_TRUE(GameData::getInstance().init(datatest::loginFixture()));
  }
  std::shared_ptr<FarmLayer> openScreen() {
    auto l = FarmLayer::create();
    scene->addChild(l);
    return l;
  }
  std::size_t polls() const { return server->requests("manor.GetResource").size(); }
  static tw::Scheduler& scheduler() { return tw::Director::getInstance()->getScheduler(); }
  std::string label(FarmLayer& l) const { return l.progressLabel()->getString(); }
};

TEST_F(ManorPollTest, PollingOffRunsNoTimerAndSendsNothing) {
  auto model = farm();
  EXPECT_EQ(model->FarmScheduler, 0u);
  auto screen = openScreen();
  EXPECT_EQ(model->FarmScheduler, 0u);
  step(1.f, 6);
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls(), 0u);
  EXPECT_EQ(label(*screen), "00:02");
  EXPECT_EQ(model->secendDown, 2);
}

TEST_F(ManorPollTest, CountdownAndPollsCarryTheCountsOfTheTick) {
  pollingOn();
  auto model = farm();
  ASSERT_NE(model->FarmScheduler, 0u);
  EXPECT_TRUE(scheduler().isScheduled(model->FarmScheduler));
  // No screen listens: the countdown runs, no poll goes out.
  step(1.f, 2);
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls(), 0u);

  auto screen = openScreen();
  const tw::TimerHandle first = model->FarmScheduler;
  step(1.f);
  EXPECT_EQ(label(*screen), "00:01");
  tapOn(tw::ui::find(screen->row(3), "btn_add"));  // goes out with the next tick
  step(1.f);
  EXPECT_EQ(label(*screen), "00:00");
  EXPECT_EQ(model->secendDown, 2);
  ASSERT_TRUE(pumpUntil([&] { return polls() == 1u && !model->pollOut(); }));
  EXPECT_EQ(model->FarmScheduler, first);  // opening the screen started no second timer
  const json body = server->requests("manor.GetResource")[0].body;
  const long long counts[] = {2, 1, 1, 0, 0, 0};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(body["resource" + std::to_string(k)], counts[k - 1]) << k;
  // The listener copied the stocks of the reply into the record and the rows.
  EXPECT_EQ(model->storage(1), 124);
  EXPECT_EQ(textOf(screen->row(1), "lb_storehouse"), "124/500");

  // A reply without `resource1` reaches nobody.
  server->queueReply("manor.GetResource", {{"status", 0}, {"resource2", 999}});
  step(1.f, 2);
  ASSERT_TRUE(pumpUntil([&] { return polls() == 2u && !model->pollOut(); }));
  EXPECT_EQ(model->storage(2), 83);

  // A poll that brings no answer is skipped: no retry dialog, and the next one goes out.
  server->fail("manor.GetResource", tw::localserver::Failure::Http500, 1);
  step(1.f, 2);
  ASSERT_TRUE(pumpUntil([&] { return polls() == 3u && !model->pollOut(); }));
  step(0.1f);
  EXPECT_EQ(retryDialog(), nullptr);
  step(1.f, 2);
  ASSERT_TRUE(pumpUntil([&] { return polls() == 4u && !model->pollOut(); }));
}

TEST_F(ManorPollTest, OnePollInFlight) {
  pollingOn();
  auto model = farm();
  auto screen = openScreen();
  server->fail("manor.GetResource", tw::localserver::Failure::NoReply, 1);
  step(1.f, 2);
  ASSERT_TRUE(pumpUntil([&] { return polls() == 1u; }));
  EXPECT_TRUE(model->pollOut());
  // Three more due polls while the first waits: none goes out, the countdown goes on.
  for (int i = 0; i < 3; ++i) {
    step(1.f);
    EXPECT_EQ(label(*screen), "00:01");
    step(1.f);
    EXPECT_EQ(label(*screen), "00:00");
    client->wait(20);
  }
  EXPECT_EQ(polls(), 1u);
  EXPECT_EQ(retryDialog(), nullptr);
}

TEST_F(ManorPollTest, NoPollAfterStopListenOrAfterTheScreenClosed) {
  pollingOn();
  auto model = farm();
  auto screen = openScreen();
  step(1.f, 2);
  ASSERT_TRUE(pumpUntil([&] { return polls() == 1u && !model->pollOut(); }));

  // The screen closes: its label and listener are dropped, no poll goes out, and the
  // countdown writes no label.
  screen->close();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model->progressLabel(), nullptr);
  EXPECT_FALSE(model->listen);
  const std::string shown = label(*screen);
  step(1.f, 6);
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls(), 1u);
  EXPECT_EQ(label(*screen), shown);

  // stopListen: a later startListen registers the screen again but polling stays off.
  model->stopListen();
  EXPECT_FALSE(scheduler().isScheduled(model->FarmScheduler));
  auto again = openScreen();
  EXPECT_TRUE(model->listen);
  EXPECT_EQ(model->progressLabel(), again->progressLabel());
  step(1.f, 6);
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls(), 1u);
  EXPECT_EQ(label(*again), "00:02");
}

TEST_F(ManorPollTest, AReplacedModelStopsPolling) {
  pollingOn();
  auto old = farm();
  const tw::TimerHandle oldTimer = old->FarmScheduler;
  ASSERT_TRUE(scheduler().isScheduled(oldTimer));
  ASSERT_TRUE(GameData::getInstance().init(datatest::loginFixture()));
  EXPECT_FALSE(scheduler().isScheduled(oldTimer));
  EXPECT_NE(farm(), old);
  EXPECT_TRUE(scheduler().isScheduled(farm()->FarmScheduler));
  GameData::getInstance().clear();
  EXPECT_EQ(old->FarmScheduler, oldTimer);
}

TEST(ManorCountdown, Texts) {
  EXPECT_EQ(FarmModel::countdownText(1), "00:01");
  EXPECT_EQ(FarmModel::countdownText(0), "00:00");
  EXPECT_EQ(FarmModel::countdownText(9), "00:09");
  EXPECT_EQ(FarmModel::countdownText(10), "00:10");
}

}  // namespace
}  // namespace manortest

#include <cmath>

#include "support.h"

namespace tw::test {
namespace {

using Calls = std::vector<std::pair<std::string, double>>;

class SchedulerTest : public SceneTest {
 protected:
  Scheduler& sch() { return director()->getScheduler(); }
  // Records the scheduler clock at each call of the named timer.
  SchedulerCallback rec(const std::string& name) {
    return [this, name](float) { calls.push_back({name, sch().now()}); };
  }
  Calls calls;
  int tgt = 0;  // any address serves as a target key
};

TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
  struct Case { float interval; unsigned repeat; float delay; std::vector<double> at; } cases[] = {
      {0.5f, Scheduler::kRepeatForever, 0, {0.5, 1.0, 1.5, 2.0}},
      {0.5f, 3, 0, {0.5, 1.0, 1.5}},
      {0.5f, 2, 0.25f, {0.25, 0.75}},  // the delay replaces the first interval
      {1.0f, 1, 0, {1.0}},
  };
  for (auto& c : cases) {
    director()->reset();
    calls.clear();
    double base = sch().now();
    sch().schedule(rec("t"), &tgt, c.interval, c.repeat, c.delay);
    run(0.125f, 17);  // 2.125 s
    ASSERT_EQ(calls.size(), c.at.size()) << c.interval << " " << c.repeat;
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_NEAR(calls[i].second - base, c.at[i], 1e-6);
  }
}

TEST_F(SchedulerTest, LongStepCatchesUpInTimeOrderAcrossTimers) {
  sch().schedule(rec("every"), &tgt, 0);  // once a step, at the step's end
  sch().schedule(rec("a"), &tgt, 0.3f);
  sch().schedule(rec("b"), &tgt, 0.5f);
  sch().scheduleOnce([this](float) {
    calls.push_back({"once", sch().now()});
    // scheduled from inside a callback, still due within this same step
    sch().scheduleOnce(rec("chained"), nullptr, 0.1f);
  }, nullptr, 0.4f);
  run(1.0f);
  Calls want = {{"a", 0.3}, {"once", 0.4}, {"b", 0.5}, {"chained", 0.5}, {"a", 0.6}, {"a", 0.9}, {"b", 1.0}, {"every", 1.0}};
  ASSERT_EQ(calls.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(calls[i].first, want[i].first) << i;
    EXPECT_NEAR(calls[i].second, want[i].second, 1e-6) << i;
  }
}

TEST_F(SchedulerTest, TimeScaleBoundsApplyToTimersAndUpdates) {
  struct Case { float asked, applied; float step; int steps; int calls; } cases[] = {
      {10, 10, 0.1f, 10, 100},        // 1 s real at 10x: 100 calls of a 0.1 s timer
      {50, 10, 0.1f, 10, 100},        // clamped to 10
      {0.0001f, 0.0001f, 100, 10, 1}, // the pause value: 1000 s real = 0.1 s
      {0, 0.0001f, 100, 10, 1},       // 0 is raised to the pause value, never a full stop
      {0.5f, 0.5f, 0.1f, 10, 5},
  };
  for (auto& c : cases) {
    director()->reset();
    director()->setTimeScale(c.asked);
    EXPECT_FLOAT_EQ(director()->getTimeScale(), c.applied);
    int n = 0;
    float updateSum = 0;
    sch().schedule([&](float) { ++n; }, &tgt, 0.1f);
    sch().scheduleUpdate([&](float dt) { updateSum += dt; }, &tgt);
    run(c.step, c.steps);
    EXPECT_EQ(n, c.calls) << c.asked;
    EXPECT_NEAR(updateSum, c.step * c.steps * c.applied, 1e-3 * c.step * c.steps * c.applied);
  }
  director()->setTimeScale(NAN);
  EXPECT_FLOAT_EQ(director()->getTimeScale(), 0.5f);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
  int a = 0, b = 0, c = 0;
  std::vector<std::string> order;
  sch().schedule([&](float) { order.push_back("timer"); }, &a, 0);
  sch().scheduleUpdate([&](float) { order.push_back("p5"); }, &a, 5);
  sch().scheduleUpdate([&](float) { order.push_back("p-1"); }, &b, -1);
  sch().scheduleUpdate([&](float) { order.push_back("p5-later"); }, &c, 5);
  run(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"p-1", "p5", "p5-later", "timer"}));
  order.clear();
  sch().unscheduleUpdate(&a);
  run(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"p-1", "p5-later", "timer"}));
}

TEST_F(SchedulerTest, UnscheduleFromCallbacksAndByKeyHandleTarget) {
  int n1 = 0, n2 = 0, n3 = 0, other = 0;
  TimerHandle h2 = 0;
  sch().schedule([&](float) { if (++n1 == 2) sch().unschedule("self", &tgt); }, &tgt, 0.1f, Scheduler::kRepeatForever, 0, "self");
  h2 = sch().schedule([&](float) { ++n2; sch().unschedule(h2); }, &tgt, 0.1f);
  sch().schedule([&](float) { ++n3; }, &other, 0.1f);
  // the same key replaces the earlier timer of that target
  sch().schedule([&](float) { n3 += 100; }, &other, 0.1f, Scheduler::kRepeatForever, 0, "k");
  sch().schedule([&](float) { n3 += 1000; }, &other, 0.1f, Scheduler::kRepeatForever, 0, "k");
  run(0.1f, 5);
  EXPECT_EQ(n1, 2);
  EXPECT_EQ(n2, 1);
  EXPECT_FALSE(sch().isScheduled(h2));
  EXPECT_EQ(n3, 5 * 1001);
  sch().unscheduleAllForTarget(&other);
  run(0.1f, 3);
  EXPECT_EQ(n3, 5 * 1001);
  EXPECT_EQ(sch().timerCount(), 0u);
}

TEST_F(SchedulerTest, PausedTargetKeepsItsPhase) {
  sch().schedule(rec("t"), &tgt, 1.0f);
  run(0.5f);
  sch().pauseTarget(&tgt);
  run(10.0f);  // nothing fires, time does not count for the timer
  EXPECT_TRUE(calls.empty());
  sch().resumeTarget(&tgt);
  run(0.25f);
  EXPECT_TRUE(calls.empty());
  run(0.25f);  // 1 s of unpaused time
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0].second, 11.0, 1e-6);
}

TEST_F(SchedulerTest, BadStepTimesCountAsZero) {
  int n = 0;
  sch().schedule([&](float) { ++n; }, &tgt, 0.1f);
  for (float dt : {-1.f, NAN, INFINITY}) run(dt);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(sch().now(), 0.0);
}

}  // namespace
}  // namespace tw::test

/*
 * Checks how the director maps window pixels to design points, orders the work within a step, and
 * runs timers and posted tasks. Apart from the mapping test, each test queues its work first and
 * then steps time with run(dt, steps). Callbacks append to local vectors, so the contents show
 * both order and count.
 */
#include <stdexcept>
#include <thread>

#include "support.h"

namespace tw::test {
namespace {

using DirectorTest = SceneTest;

TEST_F(DirectorTest, ExactFitMapsWindowPixelsToDesignPoints) {
  // y flips between the two spaces. In the last case x = 500 * 1334 / 1000 = 667 and y = (1000 -
  // 250) * 750 / 1000 = 562.5.
  struct Case { Size frame; Vec2 px, design; } cases[] = {
      {{1334, 750}, {0, 0}, {0, 750}},          // top-left pixel is the design's top-left
      {{1334, 750}, {1334, 750}, {1334, 0}},
      {{2668, 1500}, {1334, 750}, {667, 375}},  // twice the size: half the points
      {{1000, 1000}, {500, 250}, {667, 562.5f}},  // stretched, aspect not kept
  };
  for (auto& c : cases) {
    director()->setFrameSize(c.frame.width, c.frame.height);
    Vec2 d = director()->convertToDesign(c.px);
    EXPECT_NEAR(d.x, c.design.x, 1e-3);
    EXPECT_NEAR(d.y, c.design.y, 1e-3);
    Vec2 back = director()->convertToWindow(d);
    EXPECT_NEAR(back.x, c.px.x, 1e-3);
    EXPECT_NEAR(back.y, c.px.y, 1e-3);
  }
  director()->setFrameSize(0, -5);  // refused: a zero size would divide by zero
  EXPECT_EQ(director()->getFrameSize(), (Size{1000, 1000}));
  EXPECT_EQ(director()->getVisibleSize(), (Size{1334, 750}));
}

TEST_F(DirectorTest, StepOrderHooksTimersActionsThenSceneChange) {
  std::vector<std::string> order;
  auto n = Node::create();
  scene->addChild(n);
  FrameHookHandle hook = director()->addFrameHook([&] { order.push_back("hook"); });
  n->schedule([&](float) { order.push_back("timer"); }, 0, "every-step");
  // Repeating matters: a one-shot action would leave the second step empty even without the
  // scene's cleanup.
  n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.01f), CallFunc::create([&] { order.push_back("action"); }))));
  auto next = Scene::create();
  next->registerEventHandler([&](NodeEvent e) {
    if (e == NodeEvent::Enter) order.push_back("scene");
  });
  director()->replaceScene(next);
  run(0.01f);
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "timer", "action", "scene"}));
  order.clear();
  // The hook belongs to the director, not the scene, so replacing the scene would not stop it.
  director()->removeFrameHook(hook);
  run(0.01f);
  EXPECT_TRUE(order.empty());  // the old scene was cleaned up with its timers and actions
}

TEST_F(DirectorTest, EveryStepTimerFiresOncePerStepWhateverTheStep) {
  auto n = Node::create();
  scene->addChild(n);
  std::vector<float> dts;
  // Interval 0 with repeat 3 gives three calls in total, so the last two of the five steps below
  // add nothing.
  n->schedule([&](float dt) { dts.push_back(dt); }, 0, 3, 0, "three");
  run(0.5f);
  run(0.001f);
  run(0.01f, 3);
  ASSERT_EQ(dts.size(), 3u);
  EXPECT_NEAR(dts[0], 0.5f, 1e-6);
  EXPECT_NEAR(dts[1], 0.001f, 1e-6);
  EXPECT_FALSE(n->isScheduled("three"));
}

TEST_F(DirectorTest, TasksPostedFromOtherThreadsRunOnTheNextStep) {
  std::vector<int> got;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([i] {
      for (int k = 0; k < 50; ++k) Director::getInstance()->post([i, k] { (void)i; (void)k; });
    });
  // Joining first puts all 200 worker posts ahead of the three below.
  for (auto& w : workers) w.join();
  Director::getInstance()->post([&] { got.push_back(1); });
  // Thrown between two good tasks to show that the later one still runs.
  Director::getInstance()->post([&] { throw std::runtime_error("posted failed"); });
  Director::getInstance()->post([&] { got.push_back(2); });
  EXPECT_TRUE(got.empty());
  run(0.01f);
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(traces[0].substr(0, traces[0].find('\n')), "posted task");
  run(0.01f);
  EXPECT_EQ(got.size(), 2u);
}

}  // namespace
}  // namespace tw::test

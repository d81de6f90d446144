/*
 * Runs actions on a node in a live scene, steps the clock with run, and checks the state the node
 * ends in. The fixture puts the node on stage first, because actions on a node outside the scene
 * do not advance. Relative actions build on the node's state when they start, so tests set the
 * position and other values before running them. Several tests take one step longer than the
 * action, to check that leftover time passes on to whatever follows in a sequence or repeat.
 */
#include <cmath>
#include <functional>

#include "support.h"

namespace tw::test {
namespace {

class ActionTest : public SceneTest {
 protected:
  void SetUp() override {
    // The scene comes from the base fixture, so its set-up has to run before the node can be
    // added.
    SceneTest::SetUp();
    node = Drawn::make("n");
    scene->addChild(node);
  }
  std::shared_ptr<Drawn> node;
};

// The action is built by a function, so it is created when its row runs, after the node has been
// reset.
struct EndCase {
  const char* name;
  std::function<std::shared_ptr<Action>()> make;
  std::function<void(Node&)> check;
};

TEST_F(ActionTest, EndValuesOfEveryKind) {
  // The returned check copies x and y, since it is called long after pos has returned.
  auto pos = [](float x, float y) {
    return [=](Node& n) { EXPECT_NEAR(n.getPositionX(), x, 1e-3); EXPECT_NEAR(n.getPositionY(), y, 1e-3); };
  };
  // Expected values follow from the reset state in the loop below. RotateBy 450 from 10 gives 460,
  // unwrapped, while RotateTo 350 turns 20 degrees back to -10. FadeBy 300 from 200 stops at 255,
  // and TintBy takes 100 - 300 to 0 and 200 + 100 to 255. The last Bezier point is the end, as an
  // offset for BezierBy: 100 + 50 = 150. The card flips scale x by the cosine of the angle: 0 at
  // 90 degrees, -2 at 180.
  std::vector<EndCase> cases = {
      {"MoveBy", [] { return MoveBy::create(1, {30, -10}); }, pos(130, 90)},
      {"MoveTo", [] { return MoveTo::create(1, {5, 6}); }, pos(5, 6)},
      {"JumpBy", [] { return JumpBy::create(1, {40, 0}, 50, 3); }, pos(140, 100)},
      {"JumpTo", [] { return JumpTo::create(1, {0, 0}, 50, 2); }, pos(0, 0)},
      {"BezierBy", [] { return BezierBy::create(1, {{0, 100}, {50, 100}, {50, 0}}); }, pos(150, 100)},
      {"BezierTo", [] { return BezierTo::create(1, {{0, 100}, {50, 100}, {7, 8}}); }, pos(7, 8)},
      {"ScaleTo", [] { return ScaleTo::create(1, 0.5f, -2); },
       [](Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 0.5f); EXPECT_FLOAT_EQ(n.getScaleY(), -2); }},
      {"ScaleBy", [] { return ScaleBy::create(1, 3); },
       [](Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 6); EXPECT_FLOAT_EQ(n.getScaleY(), 6); }},
      {"RotateBy", [] { return RotateBy::create(1, 450); }, [](Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 460); }},
      {"RotateTo short way", [] { return RotateTo::create(1, 350); }, [](Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), -10); }},
      {"FadeOut", [] { return FadeOut::create(1); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
      {"FadeTo", [] { return FadeTo::create(1, 77); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 77); }},
      {"FadeBy", [] { return FadeBy::create(1, -50); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 150); }},
      {"FadeBy clamps", [] { return FadeBy::create(1, 300); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
      {"TintTo", [] { return TintTo::create(1, 10, 20, 30); }, [](Node& n) { EXPECT_EQ(n.getColor(), (Color3B{10, 20, 30})); }},
      {"TintBy clamps", [] { return TintBy::create(1, -300, 0, 100); },
       [](Node& n) { EXPECT_EQ(n.getColor(), (Color3B{0, 200, 255})); }},
      {"Hide", [] { return Hide::create(); }, [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
      {"card flip half way", [] { return OrbitCamera::create(1, 1, 0, 0, 90, 0, 0); },
       [](Node& n) { EXPECT_NEAR(n.getScaleX(), 0, 1e-5); }},
      {"card flip to the back mirrors", [] { return OrbitCamera::create(1, 1, 0, 0, 180, 0, 0); },
       [](Node& n) { EXPECT_NEAR(n.getScaleX(), -2, 1e-4); }},
      {"BackOut ends exactly", [] { return EaseBackOut::create(MoveBy::create(1, {10, 0})); }, pos(110, 100)},
      {"ElasticInOut ends exactly", [] { return EaseElasticInOut::create(MoveBy::create(1, {10, 0})); }, pos(110, 100)},
      {"Speed 2", [] { return Speed::create(MoveBy::create(2.4f, {20, 0}), 2); }, pos(120, 100)},
  };
  for (auto& c : cases) {
    // The rows share one node, so anything left from the previous row is stopped and each property
    // set again before the next action starts.
    node->stopAllActions();
    node->setPosition(100, 100);
    node->setScale(2);
    node->setRotation(10);
    node->setOpacity(200);
    node->setColor({100, 200, 200});
    node->setVisible(true);
    node->runAction(c.make());
    // Twelve steps of 0.1 make 1.2 seconds. The Speed row needs all of it, as 2.4 seconds at
    // double speed take 1.2.
    run(0.1f, 12);  // past the end: the last step clamps to the end value
    // The check functions do not know which row they serve; the trace adds the row's name to their
    // failure messages.
    SCOPED_TRACE(c.name);
    c.check(*node);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionTest, EasingEndpointsAndShape) {
  // Covers the kinds from value 0 up to BounceInOut, so a kind placed after that one in the enum
  // would go untested.
  for (int k = 0; k <= static_cast<int>(EaseKind::BounceInOut); ++k) {
    auto kind = static_cast<EaseKind>(k);
    EXPECT_NEAR(easeValue(kind, 0, -1), 0, 1e-3) << k;
    EXPECT_NEAR(easeValue(kind, 1, -1), 1, 1e-3) << k;
  }
  EXPECT_LT(easeValue(EaseKind::BackIn, 0.2f, -1), 0);        // pulls back first
  EXPECT_GT(easeValue(EaseKind::BackOut, 0.8f, -1), 1);       // overshoots
  EXPECT_NEAR(easeValue(EaseKind::SineInOut, 0.5f, -1), 0.5f, 1e-5);
  EXPECT_LT(easeValue(EaseKind::ExponentialIn, 0.5f, -1), 0.05f);
  // The third argument is the power here: 0.5 cubed is 0.125.
  EXPECT_NEAR(easeValue(EaseKind::In, 0.5f, 3), 0.125f, 1e-6);
  // mid-way through an eased move the node is where the curve says
  node->setPosition(0, 0);
  // The quadratic curve gives 0.5 * 0.5 = 0.25 at half time, so x is 25 of 100.
  node->runAction(EaseQuadraticActionIn::create(MoveBy::create(1, {100, 0})));
  run(0.5f);
  EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
}

TEST_F(ActionTest, LongStepCompletesSequenceRemainderInOrder) {
  std::vector<std::string> log;
  node->setPosition(0, 0);
  // The callbacks log the node's x at the moment they run, which shows both their order and that
  // the move before them had already reached its end.
  node->runAction(Sequence::create(MoveBy::create(0.3f, {10, 0}), CallFunc::create([&] { log.push_back("a:" + std::to_string(int(node->getPositionX()))); }),
                                   DelayTime::create(0.2f), MoveTo::create(0.1f, {50, 50}),
                                   CallFunc::create([&] { log.push_back("b:" + std::to_string(int(node->getPositionX()))); }),
                                   FadeOut::create(0.5f)));
  // The move ends at 0.3 and "a" fires with x at 10; the last 0.05 seconds go into the delay.
  run(0.35f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:10"}));
  // What remains is 0.15 of the delay, 0.1 of the move and 0.5 of the fade, 0.75 seconds in all.
  // "b" must still see x at 50, so the move is finished before the callback runs.
  run(5.0f);  // crosses every remaining action in one step
  EXPECT_EQ(log, (std::vector<std::string>{"a:10", "b:50"}));
  EXPECT_EQ(node->getPosition(), (Vec2{50, 50}));
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRepeatAndRepeatForever) {
  node->setPosition(0, 0);
  int calls = 0;
  node->runAction(Spawn::create(MoveBy::create(1, {100, 0}), FadeTo::create(0.5f, 0),
                                CallFunc::create([&] { ++calls; })));
  // Half of the fade from 255 to 0 is 127.5, which rounds to 128.
  run(0.25f);
  EXPECT_EQ(node->getOpacity(), 128);
  // The total is now 1.25 seconds, past the longest member. The shorter fade ended at 0.5 and must
  // hold its value until the move is done.
  run(0.25f, 4);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(calls, 1);  // an instant inside a spawn happens once

  int ticks = 0;
  // Each round moves by 1 from where the last one ended, so five rounds take x from 100 to 105.
  node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.1f, {1, 0}), CallFunc::create([&] { ++ticks; })), 5));
  run(10.f);  // one step covers all five rounds
  EXPECT_EQ(ticks, 5);
  EXPECT_NEAR(node->getPositionX(), 105, 1e-3);

  int rounds = 0;
  // This action does not finish by itself, so the returned pointer is kept for stopAction. Steps
  // of 1.0 and 0.125 and the delay of 0.25 are exact in binary, so the round counts do not hang on
  // rounding.
  auto* forever = node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; }))));
  run(1.0f);  // four rounds in one step, leftover time carried
  EXPECT_EQ(rounds, 4);
  run(0.125f, 2);
  EXPECT_EQ(rounds, 5);
  node->stopAction(forever);
  run(1.0f);
  EXPECT_EQ(rounds, 5);
}

TEST_F(ActionTest, ReverseWhereMeaningful) {
  node->setPosition(0, 0);
  auto go = MoveBy::create(0.5f, {40, 20});
  // The reversed move is (-40, -20), which brings the node back to its start. The cast is there
  // because Sequence takes finite actions.
  node->runAction(Sequence::create(go, std::static_pointer_cast<FiniteTimeAction>(go->reverse())));
  run(1.0f);
  EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
  // An action with an absolute target does not say where it came from, so there is nothing to
  // reverse to and the result is null.
  EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
  EXPECT_EQ(FadeTo::create(1, 3)->reverse(), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<FadeIn>(FadeOut::create(1)->reverse()), nullptr);
  // a sequence holding a To-action has no reverse
  EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 0}), MoveTo::create(1, {0, 0}))->reverse(), nullptr);
  // Reversing an eased action swaps the curve as well as the action inside it: BackIn becomes
  // BackOut.
  auto eased = std::dynamic_pointer_cast<ActionEase>(EaseBackIn::create(ScaleBy::create(1, 2))->reverse());
  ASSERT_NE(eased, nullptr);
  EXPECT_EQ(eased->kind(), EaseKind::BackOut);
}

TEST_F(ActionTest, StopByTagAllAndUnderTimeScale) {
  auto a = MoveBy::create(1, {100, 0});
  a->setTag(7);
  auto b = FadeOut::create(1);
  b->setTag(8);
  node->setPosition(0, 0);
  node->runAction(a);
  node->runAction(b);
  EXPECT_EQ(node->getActionByTag(7), a.get());
  // The move is removed before its first step, so x must still be 0 below while the fade carries
  // on.
  node->stopActionByTag(7);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  director()->setTimeScale(10);
  run(0.05f);  // half a second of action time
  EXPECT_EQ(node->getPositionX(), 0);
  EXPECT_NEAR(node->getOpacity(), 128, 1);
  // One second at this scale is 0.0001 seconds of action time, about 0.03 of opacity, so the value
  // stays within the tolerance of 1.
  director()->setTimeScale(0.0001f);
  run(1.0f);
  EXPECT_NEAR(node->getOpacity(), 128, 1);
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOffStage) {
  auto loose = Drawn::make("loose");
  // The 2 seconds run before the node joins the scene are longer than the whole move, so any
  // progress made off stage would show in x.
  loose->runAction(MoveBy::create(1, {10, 0}));
  run(2.0f);
  EXPECT_EQ(loose->getPositionX(), 0);  // not on stage yet
  scene->addChild(loose);
  run(2.0f);
  EXPECT_NEAR(loose->getPositionX(), 10, 1e-4);
}

}  // namespace
}  // namespace tw::test

#include <stdexcept>

#include "support.h"

namespace tw::test {
namespace {

using Names = std::vector<std::string>;

class InputTest : public SceneTest {
 protected:
  EventDispatcher& events() { return director()->getEventDispatcher(); }
  // A touch-enabled box: claims touches that begin inside it and logs every phase.
  std::shared_ptr<EventListenerTouchOneByOne> button(const std::shared_ptr<Node>& n, bool swallow = true) {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    Node* raw = n.get();
    l->onTouchBegan = [this, raw](const Touch& t, const InputEvent&) {
      Vec2 p = raw->convertTouchToNodeSpace(t);
      bool in = Rect{0, 0, raw->getContentSize().width, raw->getContentSize().height}.containsPoint(p);
      if (in) log.push_back(raw->getName() + ":began");
      return in;
    };
    l->onTouchMoved = [this, raw](const Touch&, const InputEvent&) { log.push_back(raw->getName() + ":moved"); };
    l->onTouchEnded = [this, raw](const Touch&, const InputEvent&) { log.push_back(raw->getName() + ":ended"); };
    l->onTouchCancelled = [this, raw](const Touch&, const InputEvent&) { log.push_back(raw->getName() + ":cancelled"); };
    events().addEventListenerWithSceneGraphPriority(l, raw);
    return l;
  }
  std::shared_ptr<Node> box(const std::string& name, Rect r, Node* parent, int z = 0) {
    auto n = Node::create();
    n->setName(name);
    n->setPosition(r.origin);
    n->setContentSize(r.size);
    parent->addChild(n, z);
    return n;
  }
  Names log;
};

TEST_F(InputTest, PopUpNestingChildrenBeforeParentsAndSwallowing) {
  // screen button under a pop-up wrapper (full screen) holding a dim layer and content with a button
  auto screenButton = box("screen-btn", {100, 100, 100, 50}, scene.get());
  button(screenButton);
  auto wrapper = box("wrapper", {0, 0, 1334, 750}, scene.get(), 10);
  auto dim = box("dim", {0, 0, 1334, 750}, wrapper.get());
  auto content = box("content", {400, 200, 500, 300}, wrapper.get());
  auto ok = box("ok", {10, 10, 80, 40}, content.get());  // world 410..490 x 210..250
  button(wrapper);
  auto dimListener = button(dim);
  dimListener->setEnabled(false);  // the dim layer takes touches only during the pop-in
  button(ok);

  tap({420, 220});  // on the content's button
  EXPECT_EQ(log, (Names{"ok:began", "ok:ended"}));
  log.clear();
  tap({150, 120});  // outside the content, above the screen's button
  EXPECT_EQ(log, (Names{"wrapper:began", "wrapper:ended"}));
  log.clear();
  dimListener->setEnabled(true);
  tap({150, 120});
  EXPECT_EQ(log, (Names{"dim:began", "dim:ended"}));
  log.clear();
  wrapper->setVisible(false);  // a hidden ancestor hides every listener under it
  tap({150, 120});
  EXPECT_EQ(log, (Names{"screen-btn:began", "screen-btn:ended"}));
}

TEST_F(InputTest, OverlayClaimsWithoutSwallowingAndMasksChain) {
  auto target = box("target", {100, 100, 50, 50}, scene.get());
  button(target);
  int callbacks = 0;
  // A tutorial mask: claims every touch; inside the hole without swallowing, outside swallowing.
  // A tap that begins and ends inside the hole calls back, then the mask removes itself (and
  // here lays the next mask in its place).
  std::function<void()> layMask = [&] {
    auto mask = box("mask" + std::to_string(callbacks), {0, 0, 1334, 750}, scene.get(), 100);
    auto l = EventListenerTouchOneByOne::create();
    Rect hole{100, 100, 50, 50};
    auto beganInside = std::make_shared<bool>(false);
    l->onTouchBegan = [=, this, lp = l.get()](const Touch& t, const InputEvent&) {
      *beganInside = hole.containsPoint(t.location);
      lp->setSwallowTouches(!*beganInside);
      log.push_back("mask:began");
      return true;
    };
    l->onTouchEnded = [&, beganInside, hole, m = mask.get()](const Touch& t, const InputEvent&) {
      log.push_back("mask:ended");
      if (*beganInside && hole.containsPoint(t.location)) {
        ++callbacks;
        m->removeFromParent();  // drops this listener while it runs
        if (callbacks < 2) layMask();
      }
    };
    events().addEventListenerWithSceneGraphPriority(l, mask.get());
  };
  layMask();

  touch(InputEvent::Type::TouchBegan, {10, 10});   // outside: swallowed
  touch(InputEvent::Type::TouchEnded, {120, 120});  // ends inside: nothing
  EXPECT_EQ(log, (Names{"mask:began", "mask:ended"}));
  EXPECT_EQ(callbacks, 0);
  log.clear();
  touch(InputEvent::Type::TouchBegan, {120, 120});  // inside: the target gets it too
  touch(InputEvent::Type::TouchMoved, {125, 125});
  touch(InputEvent::Type::TouchEnded, {150, 150});  // the border counts as inside
  // the mask's end runs before the target's end of the same touch; the new mask does not see it
  EXPECT_EQ(log, (Names{"mask:began", "target:began", "target:moved", "mask:ended", "target:ended"}));
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(scene->getChildByName("mask0"), nullptr);
  ASSERT_NE(scene->getChildByName("mask1"), nullptr);
  log.clear();
  tap({120, 120});
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(scene->getChildByName("mask1"), nullptr);
  EXPECT_EQ(log, (Names{"mask:began", "target:began", "mask:ended", "target:ended"}));
}

TEST_F(InputTest, FixedPrioritiesAroundTheSceneGraph) {
  auto b = box("node", {0, 0, 100, 100}, scene.get());
  button(b, false);
  auto fixed = [&](const std::string& name, int prio) {
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this, name](const Touch&, const InputEvent&) { log.push_back(name); return true; };
    events().addEventListenerWithFixedPriority(l, prio);
    return l;
  };
  fixed("p5", 5);
  fixed("n1", -1);
  fixed("p1", 1);
  fixed("n9", -9);
  tap({10, 10});
  EXPECT_EQ(log, (Names{"n9", "n1", "node:began", "p1", "p5", "node:ended"}));
  // a swallowing claim stops everything after it
  log.clear();
  auto stopper = fixed("stop", -5);
  stopper->setSwallowTouches(true);
  tap({10, 10});
  EXPECT_EQ(log, (Names{"n9", "stop"}));
}

TEST_F(InputTest, GlobalZAndDrawOrderDecideWhoIsOnTop) {
  auto a = box("a", {0, 0, 100, 100}, scene.get(), 5);
  auto b = box("b", {0, 0, 100, 100}, scene.get(), 1);
  auto front = box("front", {0, 0, 100, 100}, b.get());
  front->setGlobalZOrder(3);  // drawn above a although its parent is below
  button(a, false);
  button(b, false);
  button(front, false);
  tap({50, 50});
  EXPECT_EQ(log, (Names{"front:began", "a:began", "b:began", "front:ended", "a:ended", "b:ended"}));
}

TEST_F(InputTest, ListenersChangedInsideCallbacks) {
  auto n = box("n", {0, 0, 100, 100}, scene.get());
  auto l = EventListenerTouchOneByOne::create();
  int began = 0;
  std::shared_ptr<EventListenerTouchOneByOne> added;
  l->onTouchBegan = [&](const Touch&, const InputEvent&) {
    ++began;
    events().removeEventListener(l.get());  // removes itself
    added = EventListenerTouchOneByOne::create();
    added->onTouchBegan = [&](const Touch&, const InputEvent&) { log.push_back("added"); return false; };
    events().addEventListenerWithFixedPriority(added, 1);  // joins from the next touch on
    return true;
  };
  l->onTouchEnded = [&](const Touch&, const InputEvent&) { log.push_back("removed-but-ended"); };
  events().addEventListenerWithSceneGraphPriority(l, n.get());
  tap({1, 1});
  EXPECT_EQ(began, 1);
  EXPECT_EQ(log, Names{});  // no end for a removed listener, no begin for one added mid-touch
  tap({1, 1});
  EXPECT_EQ(began, 1);
  EXPECT_EQ(log, (Names{"added"}));
}

TEST_F(InputTest, OffStageNodesAndStrayPhases) {
  auto n = Node::create();
  n->setName("n");
  n->setContentSize({100, 100});
  button(n);
  tap({1, 1});
  EXPECT_TRUE(log.empty());  // not on the running scene
  scene->addChild(n);
  touch(InputEvent::Type::TouchMoved, {1, 1});  // phases of an unknown touch are dropped
  touch(InputEvent::Type::TouchEnded, {1, 1});
  EXPECT_TRUE(log.empty());
  touch(InputEvent::Type::TouchBegan, {1, 1}, 3);
  touch(InputEvent::Type::TouchBegan, {2, 2}, 3);  // again without an end: the first is cancelled
  touch(InputEvent::Type::TouchEnded, {2, 2}, 3);
  EXPECT_EQ(log, (Names{"n:began", "n:cancelled", "n:began", "n:ended"}));
  log.clear();
  touch(InputEvent::Type::TouchBegan, {1, 1});
  director()->replaceScene(Scene::create());
  run(0.01f);  // a scene change cancels open touches
  EXPECT_EQ(log, (Names{"n:began", "n:cancelled"}));
}

TEST_F(InputTest, KeyboardListenersFixedAndOnNodes) {
  Names keys;
  auto k1 = EventListenerKeyboard::create();
  k1->onKeyReleased = [&](KeyCode k, const InputEvent&) { keys.push_back(k == KeyCode::Digit0 ? "fixed:0" : "fixed:?"); };
  events().addEventListenerWithFixedPriority(k1, 1);
  auto n = box("n", {0, 0, 1, 1}, scene.get());
  auto k2 = EventListenerKeyboard::create();
  k2->onKeyPressed = [&](KeyCode, const InputEvent&) { keys.push_back("node:pressed"); };
  k2->onTextInput = [&](const std::string& s, const InputEvent&) { keys.push_back("text:" + s); };
  events().addEventListenerWithSceneGraphPriority(k2, n.get());
  director()->dispatch(InputEvent::keyEvent(InputEvent::Type::KeyPressed, KeyCode::Digit0));
  director()->dispatch(InputEvent::keyEvent(InputEvent::Type::KeyReleased, KeyCode::Digit0));
  director()->dispatch(InputEvent::textInput("喵"));
  director()->dispatch(InputEvent::textInput("a\xFF\xE6"));
  EXPECT_EQ(keys, (Names{"node:pressed", "fixed:0", "text:喵", "text:a\uFFFD\uFFFD"}));
}

TEST_F(InputTest, ThrowingCallbacksReachTheHandlerAndTheLoopGoesOn) {
  auto n = box("hero", {0, 0, 100, 100}, scene.get());
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [](const Touch&, const InputEvent&) -> bool { throw std::runtime_error("touch failed"); };
  events().addEventListenerWithSceneGraphPriority(l, n.get());
  auto after = box("below", {0, 0, 100, 100}, scene.get(), -1);
  button(after);
  int ticks = 0;
  n->schedule([&](float) {
    ++ticks;
    throw std::runtime_error("timer failed");
  }, 0.1f, "tick");
  int laterCalls = 0;
  n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([] { throw std::logic_error("call failed"); }),
                                CallFunc::create([&] { ++laterCalls; })));
  int hooks = 0;
  director()->addFrameHook([&] {
    if (++hooks == 1) throw std::runtime_error("hook failed");
  });
  tap({5, 5});
  run(0.1f, 3);
  EXPECT_EQ(ticks, 3);        // the timer stays scheduled
  EXPECT_EQ(laterCalls, 1);   // the sequence went on after the failing call
  EXPECT_EQ(hooks, 3);
  EXPECT_EQ(log, (Names{"below:began", "below:ended"}));  // the touch went on to the next listener
  ASSERT_EQ(errors.size(), 6u);
  auto traceOf = [&](const std::string& msg) {
    for (size_t i = 0; i < errors.size(); ++i)
      if (errors[i] == msg) return traces[i].substr(0, traces[i].find('\n'));
    return std::string("<missing>");
  };
  EXPECT_EQ(traceOf("touch failed"), "touch began on node 'hero'");
  EXPECT_EQ(traceOf("timer failed"), "timer 'tick' > on node 'hero'");
  EXPECT_EQ(traceOf("call failed"), "action on node 'hero' > call-function");
  EXPECT_EQ(traceOf("hook failed"), "frame hook");
}

}  // namespace
}  // namespace tw::test

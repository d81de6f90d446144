/*
 * Builds a scene whose nodes edit that same scene from their touch listeners, timers, actions and
 * exit handlers, then drives it with random touches, clock steps and draws. Every choice comes
 * from one generator with a fixed seed, so an extra or reordered draw changes everything that
 * follows it. Edits can nest, because removing a node can run an exit handler that makes the next
 * edit. The tree is checked at intervals between rounds, never in the middle of an edit.
 */
#include <random>

#include "support.h"

namespace tw::test {
namespace {

// Random touches, steps and tree edits from inside every kind of callback: nothing may crash,
// leak or touch freed memory (run under the sanitizers), and the tree stays consistent.
class StressTest : public SceneTest {
 protected:
  std::mt19937 rng{12345};
  int began = 0, ended = 0;
  // Gives 0 to n - 1, so n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // The raw pointers hold only until the next edit, so callers take a new list each time.
  std::vector<Node*> allNodes() {
    std::vector<Node*> out;
    auto walk = [&](auto&& self, Node* n) -> void {
      out.push_back(n);
      for (auto& c : n->getChildren()) self(self, c.get());
    };
    walk(walk, scene.get());
    return out;
  }

  void mutate() {
    auto nodes = allNodes();
    // The list always contains the scene itself, so pick() never gets 0 here.
    Node* n = nodes[static_cast<size_t>(pick(static_cast<int>(nodes.size())))];
    switch (pick(6)) {
      case 0: if (n != scene.get()) n->removeFromParent(); break;
      case 1: n->addChild(makeNode(), pick(5) - 2); break;
      case 2: if (n != scene.get()) n->setVisible(!n->isVisible()); break;
      case 3: n->setLocalZOrder(pick(7) - 3); break;
      case 4: n->setGlobalZOrder(static_cast<float>(pick(3))); break;
      default: if (n->getParent()) n->getParent()->removeAllChildren(); break;
    }
  }

  std::shared_ptr<Node> makeNode() {
    auto n = Node::create();
    n->setContentSize({static_cast<float>(200 + pick(600)), static_cast<float>(200 + pick(400))});
    n->setPosition(static_cast<float>(pick(400)), static_cast<float>(pick(300)));
    Node* raw = n.get();
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(pick(2) == 0);
    // The edit comes before the hit test, so the test may run on a node that this very call has
    // just taken out of the tree.
    l->onTouchBegan = [this, raw](const Touch& t, const InputEvent&) {
      ++began;
      if (pick(4) == 0) mutate();
      Vec2 p = raw->convertTouchToNodeSpace(t);
      return p.x >= 0 && p.y >= 0 && p.x <= raw->getContentSize().width && p.y <= raw->getContentSize().height;
    };
    l->onTouchMoved = [this](const Touch&, const InputEvent&) { if (pick(6) == 0) mutate(); };
    l->onTouchEnded = [this, raw](const Touch&, const InputEvent&) {
      ++ended;
      // The second draw happens only if the first fails: 1/3 remove themselves, 2/9 edit
      // elsewhere, 4/9 do nothing.
      if (pick(3) == 0) raw->removeFromParent();
      else if (pick(3) == 0) mutate();
    };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, raw);
    // Half of the nodes get a timer, with an interval of 0, 0.05, 0.1 or 0.15 s.
    if (pick(2) == 0)
      n->schedule([this](float) { if (pick(5) == 0) mutate(); }, 0.05f * static_cast<float>(pick(4)), "t");
    if (pick(2) == 0)
      n->runAction(Sequence::create(MoveBy::create(0.1f, {1, 1}), CallFunc::create([this] { if (pick(2) == 0) mutate(); }),
                                    pick(2) ? ActionPtr(RemoveSelf::create()) : ActionPtr(DelayTime::create(0.1f))));
    n->registerEventHandler([this](NodeEvent e) { if (e == NodeEvent::Exit && pick(8) == 0) mutate(); });
    return n;
  }
};

TEST_F(StressTest, RandomInputAndTreeEditsStayConsistent) {
  for (int i = 0; i < 20; ++i) scene->addChild(makeNode());
  using T = InputEvent::Type;
  for (int round = 0; round < 20000; ++round) {
    int what = pick(10);
    if (what < 6) {
      int r = pick(20);
      // Of 20 values, 7 begin, 5 move, 6 end and 2 cancel a touch. Nothing pairs them up, so an
      // end may come without a begin.
      T t = r < 7 ? T::TouchBegan : r < 12 ? T::TouchMoved : r < 18 ? T::TouchEnded : T::TouchCancelled;
      touch(t, {static_cast<float>(pick(1334)), static_cast<float>(pick(750))}, pick(3));
    } else if (what < 9) {
      run(0.01f * static_cast<float>(pick(20)));
    } else {
      drawOrder();
      // Edits can empty the scene, so it is refilled to keep touches hitting something.
      if (scene->getChildrenCount() < 5)
        for (int i = 0; i < 10; ++i) scene->addChild(makeNode());
    }
    if (round % 2000 == 0) {
      for (Node* n : allNodes()) {
        for (auto& c : n->getChildren()) ASSERT_EQ(c->getParent(), n);
        EXPECT_TRUE(n->isRunning());
      }
    }
  }
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  EXPECT_GT(began, 1000);  // the run exercised the paths it is meant to
  EXPECT_GT(ended, 100);
}

}  // namespace
}  // namespace tw::test

#include "support.h"

namespace tw::test {
namespace {

using NodeTest = SceneTest;

TEST_F(NodeTest, TransformsAnchorScaleRotationAndConversions) {
  auto parent = Node::create();
  parent->setPosition(100, 50);
  parent->setScale(2);
  auto child = Node::create();
  child->setContentSize({40, 20});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(10, 10);
  parent->addChild(child);
  scene->addChild(parent);

  // the child's centre (its anchor) sits at its position in the parent
  Vec2 centre = child->convertToWorldSpace({20, 10});
  EXPECT_NEAR(centre.x, 120, 1e-4);
  EXPECT_NEAR(centre.y, 70, 1e-4);
  Vec2 local = child->convertToNodeSpace({120, 70});
  EXPECT_NEAR(local.x, 20, 1e-4);
  EXPECT_NEAR(local.y, 10, 1e-4);
  EXPECT_EQ(child->getBoundingBox(), (Rect{-10, 0, 40, 20}));

  // negative scale mirrors about the anchor; the box stays put
  child->setScaleX(-1);
  EXPECT_NEAR(child->convertToWorldSpace({0, 10}).x, 160, 1e-4);
  EXPECT_EQ(child->getBoundingBox(), (Rect{-10, 0, 40, 20}));

  // rotation is clockwise in degrees
  child->setScaleX(1);
  child->setRotation(90);
  Vec2 right = child->convertToWorldSpace({40, 10});  // the right edge's middle
  EXPECT_NEAR(right.x, 120, 1e-3);
  EXPECT_NEAR(right.y, 30, 1e-3);

  // a touch in node space
  Touch t;
  t.location = {120, 70};
  Vec2 tl = child->convertTouchToNodeSpace(t);
  EXPECT_NEAR(tl.x, 20, 1e-3);
  EXPECT_NEAR(tl.y, 10, 1e-3);

  // layers and scenes keep their origin at the position whatever the anchor
  auto layer = Layer::create();
  layer->setPosition(5, 5);
  EXPECT_EQ(layer->convertToWorldSpace({0, 0}), (Vec2{5, 5}));
}

TEST_F(NodeTest, NameAndTagLookupDirectAndRecursive) {
  auto a = Node::create();
  auto b = Node::create();
  auto deep = Node::create();
  scene->addChild(a, 0, "a");
  scene->addChild(b, 0, 5);
  a->addChild(deep, 0, "deep");
  deep->setTag(9);
  EXPECT_EQ(scene->getChildByName("a"), a.get());
  EXPECT_EQ(scene->getChildByTag(5), b.get());
  EXPECT_EQ(scene->getChildByName("deep"), nullptr);  // not a direct child
  EXPECT_EQ(scene->findChildByName("deep"), deep.get());
  EXPECT_EQ(scene->findChildByTag(9), deep.get());
  EXPECT_EQ(scene->findChildByName("none"), nullptr);
  scene->removeChildByName("a");
  EXPECT_EQ(scene->findChildByName("deep"), nullptr);
  EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, BadTreeChangesAreRefused) {
  auto a = Node::create();
  auto b = Node::create();
  scene->addChild(a);
  a->addChild(b);
  b->addChild(a);  // a cycle
  a->addChild(a);
  scene->addChild(b);  // already has a parent
  a->addChild(nullptr);
  EXPECT_EQ(b->getParent(), a.get());
  EXPECT_EQ(a->getParent(), scene.get());
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(NodeTest, OpacityAndColourCascade) {
  struct Case { bool cascadeRoot, cascadeMid; uint8_t want; } cases[] = {
      {false, false, 200}, {true, false, 200}, {false, true, 100}, {true, true, 50},
  };
  for (auto& c : cases) {
    auto root = Node::create();
    auto mid = Node::create();
    auto leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    mid->setOpacity(128);
    leaf->setOpacity(200);
    root->setCascadeOpacityEnabled(c.cascadeRoot);
    mid->setCascadeOpacityEnabled(c.cascadeMid);
    EXPECT_NEAR(leaf->getDisplayedOpacity(), c.want, 1) << c.cascadeRoot << c.cascadeMid;
  }
  auto p = Node::create();
  auto k = Node::create();
  p->addChild(k);
  p->setColor({255, 0, 128});
  k->setColor({128, 255, 255});
  EXPECT_EQ(k->getDisplayedColor(), (Color3B{128, 255, 255}));
  p->setCascadeColorEnabled(true);
  EXPECT_EQ(k->getDisplayedColor(), (Color3B{128, 0, 128}));
  // a fade of the cascading parent fades the whole subtree
  p->setCascadeOpacityEnabled(true);
  scene->addChild(p);
  p->runAction(FadeOut::create(0.5f));
  run(0.5f);
  EXPECT_EQ(k->getDisplayedOpacity(), 0);
}

TEST_F(NodeTest, LifecycleEventsInOrder) {
  std::vector<std::string> log;
  auto watch = [&](const std::shared_ptr<Node>& n) {
    n->registerEventHandler([&log, raw = n.get()](NodeEvent e) { log.push_back(raw->getName() + ":" + nodeEventName(e)); });
  };
  auto parent = Node::create();
  parent->setName("p");
  auto child = Node::create();
  child->setName("c");
  watch(parent);
  watch(child);
  parent->addChild(child);
  EXPECT_TRUE(log.empty());  // not on stage yet
  scene->addChild(parent);
  EXPECT_EQ(log, (std::vector<std::string>{"c:enter", "p:enter", "p:enterTransitionFinish", "c:enterTransitionFinish"}));
  EXPECT_TRUE(child->isRunning());
  log.clear();
  parent->removeFromParent();
  EXPECT_EQ(log, (std::vector<std::string>{"c:exitTransitionStart", "p:exitTransitionStart", "c:exit", "p:exit", "p:cleanup", "c:cleanup"}));
  EXPECT_FALSE(child->isRunning());

  // a replaced scene exits and is cleaned up at the end of the step, not at once
  auto next = Scene::create();
  next->setName("next");
  watch(next);
  scene->setName("old");
  watch(scene);
  log.clear();
  director()->replaceScene(next);
  EXPECT_EQ(director()->getRunningScene(), scene.get());
  run(0.01f);
  EXPECT_EQ(director()->getRunningScene(), next.get());
  EXPECT_EQ(log, (std::vector<std::string>{"old:exitTransitionStart", "old:exit", "old:cleanup", "next:enter", "next:enterTransitionFinish"}));
}

TEST_F(NodeTest, SceneStackPushPopPausesTheSceneBelow) {
  int ticks = 0;
  auto n = Node::create();
  scene->addChild(n);
  n->schedule([&](float) { ++ticks; }, 0.1f, "tick");
  auto top = Scene::create();
  director()->pushScene(top);
  run(0.1f);  // the push happens at the end of this step
  EXPECT_EQ(ticks, 1);
  run(0.1f, 5);
  EXPECT_EQ(ticks, 1);  // paused below the pushed scene
  director()->popScene();
  run(0.1f);
  EXPECT_EQ(director()->getRunningScene(), scene.get());
  run(0.1f, 2);
  EXPECT_EQ(ticks, 3);
  director()->popScene();  // nothing below: ignored
  run(0.1f);
  EXPECT_EQ(director()->getRunningScene(), scene.get());
}

TEST_F(NodeTest, RemovalFromInsideCallbacks) {
  // a timer removing its own node
  auto self = Node::create();
  std::weak_ptr<Node> selfWeak = self;
  int selfCalls = 0;
  scene->addChild(self);
  self->schedule([&, raw = self.get()](float) {
    ++selfCalls;
    raw->removeFromParent();
    raw->setName("still usable until the callback returns");
  }, 0.1f, "t");
  self.reset();
  run(0.1f, 3);
  EXPECT_EQ(selfCalls, 1);
  EXPECT_TRUE(selfWeak.expired());

  // an action removing its node's parent; the rest of the sequence does not run
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child);
  scene->addChild(parent);
  std::weak_ptr<Node> parentWeak = parent, childWeak = child;
  bool after = false;
  child->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([p = parent.get()] { p->removeFromParent(); }),
                                    CallFunc::create([&] { after = true; })));
  parent.reset();
  child.reset();
  run(0.2f);
  EXPECT_TRUE(parentWeak.expired());
  EXPECT_TRUE(childWeak.expired());
  EXPECT_FALSE(after);

  // RemoveSelf, and an enter handler removing its own node
  auto gone = Node::create();
  gone->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
  scene->addChild(gone);
  run(0.2f);
  EXPECT_EQ(gone->getParent(), nullptr);
  auto quitter = Node::create();
  quitter->registerEventHandler([q = quitter.get()](NodeEvent e) {
    if (e == NodeEvent::Enter) q->removeFromParent();
  });
  scene->addChild(quitter);
  EXPECT_EQ(quitter->getParent(), nullptr);
  EXPECT_FALSE(quitter->isRunning());

  // an exit handler removing a sibling while the parent removes all its children
  auto box = Node::create();
  auto first = Node::create();
  auto second = Node::create();
  box->addChild(first);
  box->addChild(second);
  scene->addChild(box);
  first->registerEventHandler([s = second.get()](NodeEvent e) {
    if (e == NodeEvent::Exit) s->removeFromParent();
  });
  box->removeAllChildren();
  EXPECT_EQ(box->getChildrenCount(), 0u);
  EXPECT_EQ(second->getParent(), nullptr);
  EXPECT_TRUE(errors.empty());
}

TEST_F(NodeTest, AChildRemovedByAnEarlierSiblingsEnterHandlerIsNeverEntered) {
  // Entering a parent enters its children in order; the first one's enter handler takes the
  // later ones off (one kept for later, one cleaned up). Neither may be entered, nor may the
  // kept one's timer tick.
  for (const bool cleanup : {false, true}) {
    SCOPED_TRACE(cleanup ? "removed with cleanup" : "removed and kept");
    auto box = Node::create();
    auto first = Node::create();
    auto second = Node::create();
    auto third = Node::create();
    box->addChild(first);
    box->addChild(second);
    box->addChild(third);
    std::vector<std::string> entered;
    second->registerEventHandler([&](NodeEvent e) {
      if (e == NodeEvent::Enter) entered.push_back("second");
    });
    third->registerEventHandler([&](NodeEvent e) {
      if (e == NodeEvent::Enter) entered.push_back("third");
    });
    first->registerEventHandler([&, s = second.get()](NodeEvent e) {
      if (e == NodeEvent::Enter) s->removeFromParent(cleanup);
    });
    int ticks = 0;
    second->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    scene->addChild(box);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_FALSE(second->isRunning());
    EXPECT_TRUE(third->isRunning());
    EXPECT_EQ(entered, std::vector<std::string>{"third"});
    run(0.1f, 3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(second->isScheduled("tick"), !cleanup);  // kept (paused) unless cleaned up
    // Added again later, the kept one runs as any other node.
    if (!cleanup) {
      scene->addChild(second);
      run(0.1f);
      EXPECT_EQ(ticks, 1);
    }
    box->removeFromParent();
    second->removeFromParent();
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(NodeTest, CleanupStopsTimersActionsAndListeners) {
  auto n = Node::create();
  scene->addChild(n);
  int ticks = 0;
  n->schedule([&](float) { ++ticks; }, 0.1f, "t");
  n->runAction(MoveBy::create(1, {10, 0}));
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [](const Touch&, const InputEvent&) { return true; };
  director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
  // removal without cleanup keeps them (paused while off stage)
  n->removeFromParent(false);
  run(0.1f);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(n->isScheduled("t"));
  EXPECT_TRUE(l->isRegistered());
  scene->addChild(n);
  run(0.1f);
  EXPECT_EQ(ticks, 1);
  n->removeFromParent();
  EXPECT_FALSE(n->isScheduled("t"));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(l->isRegistered());
}

}  // namespace
}  // namespace tw::test

#include "support.h"

namespace tw::test {
namespace {

using DrawOrderTest = SceneTest;
using Names = std::vector<std::string>;

// Wraps its children in a group framed by begin/end commands, as a clipping node does.
struct Grouping : Drawn {
  void visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) override {
    if (!isVisible()) return;
    uint32_t flags = 0;
    AffineTransform world = computeWorld(parentWorld, parentFlags, flags);
    q.pushGroup(getGlobalZOrder());
    q.emplace<RecordCommand>(0.f, getName() + "-begin");
    visitChildren(q, world, flags, true);
    draw(q, world, flags);
    visitChildren(q, world, flags, false);
    q.emplace<RecordCommand>(0.f, getName() + "-end");
    q.popGroup();
  }
};

TEST_F(DrawOrderTest, LocalZThenArrivalChildrenAroundTheParent) {
  auto p = Drawn::make("p");
  scene->addChild(p);
  for (auto [name, z] : std::vector<std::pair<std::string, int>>{{"a0", 0}, {"m1", -1}, {"b0", 0}, {"c5", 5}, {"m2", -2}, {"d0", 0}})
    p->addChild(Drawn::make(name), z);
  EXPECT_EQ(drawOrder(), (Names{"m2", "m1", "p", "a0", "b0", "d0", "c5"}));
  // re-ordering to an equal z puts the node after the others of that z
  p->getChildByName("a0")->setLocalZOrder(1);
  p->getChildByName("a0")->setLocalZOrder(0);
  EXPECT_EQ(drawOrder(), (Names{"m2", "m1", "p", "b0", "d0", "a0", "c5"}));
  // hidden nodes and their subtrees are skipped
  p->getChildByName("m1")->addChild(Drawn::make("under-m1"));
  p->getChildByName("m1")->setVisible(false);
  EXPECT_EQ(drawOrder(), (Names{"m2", "p", "b0", "d0", "a0", "c5"}));
}

TEST_F(DrawOrderTest, GlobalZAboveTheTreeAndGroupsSortInside) {
  auto low = Drawn::make("low");
  auto hand = Drawn::make("hand");
  hand->setGlobalZOrder(10);
  low->addChild(hand);  // deep in the tree, drawn above everything else
  scene->addChild(low);
  scene->addChild(Drawn::make("top"), 100);
  auto under = Drawn::make("under");
  under->setGlobalZOrder(-1);
  scene->addChild(under, 200);
  EXPECT_EQ(drawOrder(), (Names{"under", "low", "top", "hand"}));

  auto clip = std::make_shared<Grouping>();
  clip->setName("clip");
  auto inner = Drawn::make("inner-high");
  inner->setGlobalZOrder(5);
  clip->addChild(inner);
  clip->addChild(Drawn::make("inner"));
  scene->addChild(clip, 50);
  // the group keeps its place in the scene's order; inside, its own commands sort by z
  EXPECT_EQ(drawOrder(), (Names{"under", "low", "clip-begin", "clip", "inner", "clip-end", "inner-high", "top", "hand"}));
}

TEST_F(DrawOrderTest, QueueArenaGrowsAndClears) {
  RenderQueue q;
  RecordingBackend gfx;
  for (int i = 0; i < 5000; ++i) q.emplace<RecordCommand>(static_cast<float>(i % 3) - 1, std::to_string(i));
  q.popGroup();  // an unmatched pop is harmless
  EXPECT_EQ(q.commandCount(), 5000u);
  q.execute(gfx);
  ASSERT_EQ(gfx.log.size(), 5000u);
  EXPECT_EQ(gfx.log[0], "0");      // z -1 first, in arrival order
  EXPECT_EQ(gfx.log[1], "3");
  EXPECT_EQ(gfx.log.back(), "4997");  // the last one at z 1
  EXPECT_EQ(q.commandCount(), 0u);
  q.emplace<RecordCommand>(0.f, "again");
  gfx.log.clear();
  q.execute(gfx);
  EXPECT_EQ(gfx.log, (Names{"again"}));
}

TEST_F(DrawOrderTest, VisitFlagsTellWhatChanged) {
  struct Probe : Node {
    std::vector<uint32_t> seen;
    void draw(RenderQueue&, const AffineTransform&, uint32_t flags) override { seen.push_back(flags); }
  };
  auto parent = Node::create();
  auto probe = std::make_shared<Probe>();
  parent->addChild(probe);
  scene->addChild(parent);
  drawOrder();
  drawOrder();
  parent->setPosition(3, 3);  // a parent's move reaches the child's draw
  drawOrder();
  probe->setContentSize({2, 2});
  drawOrder();
  ASSERT_EQ(probe->seen.size(), 4u);
  EXPECT_NE(probe->seen[0] & kFlagTransformDirty, 0u);
  EXPECT_EQ(probe->seen[1], 0u);
  EXPECT_EQ(probe->seen[2], kFlagTransformDirty);
  EXPECT_NE(probe->seen[3] & kFlagContentSizeDirty, 0u);
}

}  // namespace
}  // namespace tw::test

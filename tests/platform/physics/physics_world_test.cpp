// The physics world on fixed steps: gravity in points, the edge box holding fast boxes, a body
// that is not dynamic following its node, the distance joint keeping its length, the debug
// drawing and the removal of bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/render/draw_node.h"
#include "platform/scene/node.h"

namespace {

float dist(tw::Vec2 a, tw::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(PhysicsWorldTest, GravityIsInPointsAndStepsAreFixed) {
  tw::PhysicsWorld w(32);
  w.setGravity(tw::Vec2{0, -98});
  EXPECT_NEAR(w.getGravity().y, -98, 1e-3);
  auto n = tw::Node::create();
  n->setPosition(100, 500);
  auto* b = w.addBox(n.get(), tw::Size{10, 10});
  ASSERT_TRUE(b);
  w.step(tw::PhysicsWorld::kStep / 2);  // less than one step: nothing moves yet
  EXPECT_EQ(n->getPosition().y, 500);
  for (int i = 0; i < 60; ++i) w.step(1.f / 60);
  // one second of fall: about g / 2 points, at a speed of about g
  EXPECT_NEAR(b->getVelocity().y, -98, 2);
  EXPECT_NEAR(n->getPosition().y, 500 - 49, 2);
  b->setGravityEnable(false);
  EXPECT_FALSE(b->isGravityEnabled());
  const float v = b->getVelocity().y;
  for (int i = 0; i < 30; ++i) w.step(1.f / 60);
  EXPECT_NEAR(b->getVelocity().y, v, 1e-3);
}

TEST(PhysicsWorldTest, EdgeBoxHoldsFastBouncingBoxes) {
  tw::PhysicsWorld w(32);
  auto edge = tw::Node::create();
  edge->setPosition(200, 150);
  ASSERT_TRUE(w.addEdgeBox(edge.get(), tw::Size{400, 300}, tw::PhysicsMaterial{1, 1, 0}, 3));
  std::vector<std::shared_ptr<tw::Node>> nodes;
  const tw::Vec2 speeds[] = {{500, 0}, {-500, 300}, {0, -500}, {450, 450}};
  for (const auto v : speeds) {
    auto n = tw::Node::create();
    n->setPosition(200, 150);
    auto* b = w.addBox(n.get(), tw::Size{20, 20}, tw::PhysicsMaterial{0.1f, 1, 0});
    b->setVelocity(v);
    nodes.push_back(n);
  }
  for (int i = 0; i < 60 * 20; ++i) w.step(1.f / 60);
  for (const auto& n : nodes) {
    const tw::Vec2 p = n->getPosition();
    EXPECT_TRUE(p.x > 0 && p.x < 400 && p.y > 0 && p.y < 300) << p.x << "," << p.y;
  }
  EXPECT_EQ(w.bodies().size(), 5u);
}

TEST(PhysicsWorldTest, BodyThatIsNotDynamicFollowsItsNode) {
  tw::PhysicsWorld w(32);
  w.setGravity(tw::Vec2{0, -98});
  auto n = tw::Node::create();
  n->setPosition(50, 50);
  auto* b = w.addBox(n.get(), tw::Size{10, 10});
  b->setDynamic(false);
  EXPECT_FALSE(b->isDynamic());
  n->setPosition(300, 200);
  for (int i = 0; i < 10; ++i) w.step(1.f / 60);
  EXPECT_NEAR(b->getPosition().x, 300, 1e-3);
  EXPECT_NEAR(b->getPosition().y, 200, 1e-3);
  EXPECT_EQ(n->getPosition().y, 200);
  b->setDynamic(true);
  for (int i = 0; i < 60; ++i) w.step(1.f / 60);
  EXPECT_LT(n->getPosition().y, 200);  // falls again from where it was put
  EXPECT_NEAR(n->getPosition().x, 300, 1e-3);
}

TEST(PhysicsWorldTest, DistanceJointKeepsItsLengthAndIsDrawn) {
  tw::PhysicsWorld w(32);
  w.setGravity(tw::Vec2{0, -98});
  auto a = tw::Node::create(), b = tw::Node::create();
  a->setPosition(300, 400);
  b->setPosition(300, 280);
  auto* ba = w.addBox(a.get(), tw::Size{40, 40});
  auto* bb = w.addBox(b.get(), tw::Size{40, 40});
  EXPECT_FALSE(w.addDistanceJoint(ba, ba, {}, {}));
  EXPECT_FALSE(w.addDistanceJoint(ba, nullptr, {}, {}));
  ASSERT_TRUE(w.addDistanceJoint(ba, bb, tw::Vec2{0, 0}, tw::Vec2{0, 20}));
  EXPECT_EQ(w.jointCount(), 1u);
  bb->setVelocity(tw::Vec2{200, 0});
  for (int i = 0; i < 120; ++i) w.step(1.f / 60);
  const float theta = -bb->getRotation() * 3.14159265f / 180.f;  // counter-clockwise
  const tw::Vec2 anchorB{b->getPosition().x - 20 * std::sin(theta), b->getPosition().y + 20 * std::cos(theta)};
  EXPECT_NEAR(dist(a->getPosition(), anchorB), 100, 3);  // 120 apart less the 20 above the centre
  EXPECT_LT(a->getPosition().y, 400);                    // both fell together

  auto dn = tw::DrawNode::create();
  w.debugDraw(*dn);
  const size_t drawn = dn->vertexCount();
  EXPECT_GT(drawn, 0u);
  w.removeBody(bb);
  EXPECT_EQ(w.jointCount(), 0u);
  w.debugDraw(*dn);  // redrawn from scratch, not added to
  EXPECT_LT(dn->vertexCount(), drawn);
}

}  // namespace

// A 2D rigid-body world for scenes, in design points: bodies are boxes or an edge box attached
// to nodes, a body's place is its node's place (the node's centre, in its parent's space, which
// should be the scene). Dynamic bodies move their nodes after each step; a node of a body that
// is not dynamic moves its body. Steps are fixed (1/60 s) and taken from the time passed in, so
// a run on the manual clock is the same run every time. One points-to-metres scale converts
// every length, speed and acceleration. The solver behind it is an implementation detail of
// this file's source.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/base/types.h"

namespace tw {

class Node;
class DrawNode;

/// Density (mass per square metre), restitution (bounce, 0..1), friction.
struct PhysicsMaterial {
  float density = 0.f;
  float restitution = 0.5f;
  float friction = 0.5f;
};

class PhysicsWorld;

class PhysicsBody {
 public:
  /// Dynamic bodies move under forces and contacts; the others stay where their node puts them.
  void setDynamic(bool dynamic);
  bool isDynamic() const;
  void setGravityEnable(bool enable);
  bool isGravityEnabled() const;
  void setVelocity(Vec2 pointsPerSecond);
  Vec2 getVelocity() const;
  /// The body's centre in points.
  Vec2 getPosition() const;
  /// Rotation in degrees, clockwise (as a node's).
  float getRotation() const;
  Node* getNode() const { return node_; }
  bool isEdge() const { return edge_; }

 private:
  friend class PhysicsWorld;
  friend void* physicsHandle(const PhysicsBody& b);
  PhysicsWorld* world_ = nullptr;
  void* body_ = nullptr;
  Node* node_ = nullptr;
  bool edge_ = false;
};

class PhysicsWorld {
 public:
  /// `pointsPerMetre`: how many design points make one metre of the solver.
  explicit PhysicsWorld(float pointsPerMetre = 32.f);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  float pointsPerMetre() const { return ptm_; }
  /// Gravity in points per second squared.
  void setGravity(Vec2 gravity);
  Vec2 getGravity() const;

  /// Four edges of a `size` rectangle centred on the node, `border` points thick; never moves.
  PhysicsBody* addEdgeBox(Node* node, Size size, const PhysicsMaterial& material, float border = 1.f);
  /// A box of `size` centred on the node.
  PhysicsBody* addBox(Node* node, Size size, const PhysicsMaterial& material = PhysicsMaterial{},
                      bool dynamic = true);
  void removeBody(PhysicsBody* body);
  /// A distance joint between points given in each body's own space (points from its centre),
  /// its length the current distance between them. False when a body is missing or is the other.
  bool addDistanceJoint(PhysicsBody* a, PhysicsBody* b, Vec2 anchorA, Vec2 anchorB);

  /// Advances by `dt` seconds in whole fixed steps (the rest is kept for the next call), then
  /// puts every dynamic body's node at its body.
  void step(float dt);
  /// Replaces the draw node's shapes with every body's outline, every joint and every contact
  /// point, in the world's space.
  void debugDraw(DrawNode& node) const;

  const std::vector<std::unique_ptr<PhysicsBody>>& bodies() const { return bodies_; }
  size_t jointCount() const;
  size_t contactCount() const;

  static constexpr float kStep = 1.f / 60.f;

 private:
  friend class PhysicsBody;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  float ptm_;
  float pending_ = 0.f;
  std::vector<std::unique_ptr<PhysicsBody>> bodies_;
};

}  // namespace tw

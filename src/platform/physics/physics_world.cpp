/*
 * Keeps a Box2D world in metres and radians behind an interface in design points and clockwise
 * degrees, so lengths are scaled by ptm_ and angles change sign wherever they cross. Bodies are
 * built at their node's position, owned by bodies_, and reach their solver body through an untyped
 * pointer. step() copies nodes onto the bodies that are not dynamic before each solver step, then
 * writes dynamic bodies back to their nodes once at the end. Nodes are held as plain pointers and
 * followed in step(), so a node must outlive its body's stay in the world.
 */
#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/render/draw_node.h"
#include "platform/scene/node.h"

namespace tw {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;


// Draws the solver's debug shapes into a draw node, converting metres back to points.
class DebugDrawer : public b2Draw {
 public:
  DebugDrawer(DrawNode& node, float ptm) : node_(node), ptm_(ptm) {
    // Centres of mass are not requested, and those are what the solver would pass to
    // DrawTransform, so that override can stay empty.
    SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
  }
  void DrawPolygon(const b2Vec2* v, int32 n, const b2Color& c) override { outline(v, n, c); }
  void DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& c) override {
    std::vector<Vec2> pts(static_cast<size_t>(n));
    for (int32 i = 0; i < n; ++i) pts[static_cast<size_t>(i)] = pt(v[i]);
    node_.drawPolygon(pts.data(), pts.size(), Color4F{c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 0.5f}, 1.f, col(c));
  }
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& c) override {
    node_.drawCircle(pt(center), radius * ptm_, 24, col(c));
  }
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2&, const b2Color& c) override {
    node_.drawSolidCircle(pt(center), radius * ptm_, 24, Color4F{c.r, c.g, c.b, 0.5f});
  }
  void DrawSegment(const b2Vec2& a, const b2Vec2& b, const b2Color& c) override { node_.drawLine(pt(a), pt(b), col(c)); }
  void DrawTransform(const b2Transform&) override {}
  void DrawPoint(const b2Vec2& p, float size, const b2Color& c) override { node_.drawDot(pt(p), size * 0.5f, col(c)); }

 private:
  void outline(const b2Vec2* v, int32 n, const b2Color& c) {
    // The modulo closes the outline: with n = 4 the last line runs from v[3] back to v[0].
    for (int32 i = 0; i < n; ++i) node_.drawLine(pt(v[i]), pt(v[(i + 1) % n]), col(c));
  }
  Vec2 pt(const b2Vec2& v) const { return Vec2{v.x * ptm_, v.y * ptm_}; }
  static Color4F col(const b2Color& c) { return Color4F{c.r, c.g, c.b, 1.f}; }
  DrawNode& node_;
  float ptm_;
};

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl() : world(b2Vec2(0.f, 0.f)) {}
  b2World world;
};

// Stands in tw rather than in the unnamed namespace because the header's friend declaration names
// this very function; that friendship is what lets raw() reach the private body_.
void* physicsHandle(const PhysicsBody& b) { return b.body_; }
namespace {
b2Body* raw(const PhysicsBody* b) { return static_cast<b2Body*>(physicsHandle(*b)); }
}  // namespace

// The scale is a divisor throughout, so zero, a negative value or NaN falls back to 32. At 32, a
// box 64 points wide is 2 metres wide in the solver.
PhysicsWorld::PhysicsWorld(float pointsPerMetre)
    : impl_(std::make_unique<Impl>()), ptm_(pointsPerMetre > 0 ? pointsPerMetre : 32.f) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec2 g) { impl_->world.SetGravity(b2Vec2(g.x / ptm_, g.y / ptm_)); }

Vec2 PhysicsWorld::getGravity() const {
  const b2Vec2 g = impl_->world.GetGravity();
  return Vec2{g.x * ptm_, g.y * ptm_};
}

PhysicsBody* PhysicsWorld::addEdgeBox(Node* node, Size size, const PhysicsMaterial& m, float border) {
  if (!node) return nullptr;
  b2BodyDef def;
  def.type = b2_staticBody;
  const Vec2 p = node->getPosition();
  def.position.Set(p.x / ptm_, p.y / ptm_);
  b2Body* body = impl_->world.CreateBody(&def);
  const float hw = size.width / 2 / ptm_, hh = size.height / 2 / ptm_;
  const b2Vec2 c[4] = {b2Vec2(-hw, -hh), b2Vec2(hw, -hh), b2Vec2(hw, hh), b2Vec2(-hw, hh)};
  for (int i = 0; i < 4; ++i) {
    b2EdgeShape edge;
    // Two-sided edges collide from both faces, so the frame holds bodies in as well as out. The
    // modulo joins the fourth corner to the first.
    edge.SetTwoSided(c[i], c[(i + 1) % 4]);
    // The radius is half the thickness: a border of 1 point at 32 points per metre gives 0.015625
    // m. A negative border counts as 0.
    edge.m_radius = std::max(border, 0.f) / 2 / ptm_;
    b2FixtureDef fd;
    fd.shape = &edge;
    fd.density = m.density;
    fd.restitution = m.restitution;
    fd.friction = m.friction;
    body->CreateFixture(&fd);
  }
  auto b = std::make_unique<PhysicsBody>();
  b->world_ = this;
  b->body_ = body;
  b->node_ = node;
  b->edge_ = true;
  // The vector owns the body through a unique_ptr, so the address handed out stays valid when the
  // vector grows, until removeBody() or the world's end.
  bodies_.push_back(std::move(b));
  return bodies_.back().get();
}

PhysicsBody* PhysicsWorld::addBox(Node* node, Size size, const PhysicsMaterial& m, bool dynamic) {
  // A box without area has no valid polygon, so callers get nullptr and must be ready for it.
  if (!node || size.width <= 0 || size.height <= 0) return nullptr;
  b2BodyDef def;
  def.type = dynamic ? b2_dynamicBody : b2_staticBody;
  const Vec2 p = node->getPosition();
  def.position.Set(p.x / ptm_, p.y / ptm_);
  // Nodes turn clockwise in degrees, the solver counter-clockwise in radians: a node at 90 gives
  // about -1.571.
  def.angle = -node->getRotation() * kPi / 180.f;
  def.bullet = true;  // fast boxes must not pass through the thin edges
  b2Body* body = impl_->world.CreateBody(&def);
  b2PolygonShape shape;
  shape.SetAsBox(size.width / 2 / ptm_, size.height / 2 / ptm_);
  b2FixtureDef fd;
  fd.shape = &shape;
  // A dynamic body without mass would be given one unit by the solver: keep a small density.
  fd.density = m.density > 0 ? m.density : 1e-3f;
  fd.restitution = m.restitution;
  fd.friction = m.friction;
  body->CreateFixture(&fd);
  auto b = std::make_unique<PhysicsBody>();
  b->world_ = this;
  b->body_ = body;
  b->node_ = node;
  bodies_.push_back(std::move(b));
  return bodies_.back().get();
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
  // Only addresses are compared, so a null pointer, or one this world does not own, is never
  // followed and the call does nothing.
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == body; });
  if (it == bodies_.end()) return;
  // The solver's body must go before the erase, because raw() reads its handle from the object the
  // erase deletes.
  impl_->world.DestroyBody(raw(body));  // its joints go with it
  bodies_.erase(it);
}

bool PhysicsWorld::addDistanceJoint(PhysicsBody* a, PhysicsBody* b, Vec2 anchorA, Vec2 anchorB) {
  if (!a || !b || a == b || a->world_ != this || b->world_ != this) return false;
  b2Body* ba = raw(a);
  b2Body* bb = raw(b);
  // GetWorldPoint applies the body's rotation as well as its position, so the anchors turn with
  // their bodies.
  const b2Vec2 wa = ba->GetWorldPoint(b2Vec2(anchorA.x / ptm_, anchorA.y / ptm_));
  const b2Vec2 wb = bb->GetWorldPoint(b2Vec2(anchorB.x / ptm_, anchorB.y / ptm_));
  b2DistanceJointDef jd;
  jd.Initialize(ba, bb, wa, wb);
  // Equal limits make the joint a stiff rod: it can neither shorten nor stretch from the distance
  // at creation.
  jd.minLength = jd.length;
  jd.maxLength = jd.length;
  impl_->world.CreateJoint(&jd);
  return true;
}

void PhysicsWorld::step(float dt) {
  // Written as a negation so that NaN is refused along with zero and negative times; it would
  // otherwise stay in pending_ for good.
  if (!(dt > 0)) return;
  pending_ += std::min(dt, 0.25f);  // a long stall does not run away
  // For example, dt = 0.04 with nothing pending runs two steps and keeps about 0.0067 s for the
  // next call.
  while (pending_ >= kStep) {
    for (auto& b : bodies_) {  // nodes place the bodies that are not dynamic
      b2Body* body = raw(b.get());
      if (body->GetType() == b2_dynamicBody || !b->node_) continue;
      const Vec2 p = b->node_->getPosition();
      // This teleports the body: the solver sees a new place but no velocity, so a moved node does
      // not sweep other bodies along.
      body->SetTransform(b2Vec2(p.x / ptm_, p.y / ptm_), -b->node_->getRotation() * kPi / 180.f);
    }
    impl_->world.Step(kStep, kVelocityIterations, kPositionIterations);
    pending_ -= kStep;
  }
  // Runs even when no whole step was due, so a position set by hand on a dynamic body's node is
  // overwritten here.
  for (auto& b : bodies_) {
    b2Body* body = raw(b.get());
    if (body->GetType() != b2_dynamicBody || !b->node_) continue;
    const b2Vec2 p = body->GetPosition();
    b->node_->setPosition(p.x * ptm_, p.y * ptm_);
    b->node_->setRotation(-body->GetAngle() * 180.f / kPi);
  }
}

void PhysicsWorld::debugDraw(DrawNode& node) const {
  node.clear();
  DebugDrawer drawer(node, ptm_);
  auto& w = const_cast<b2World&>(impl_->world);
  // The drawer lives on this stack frame, so the solver's pointer to it is cleared again right
  // after drawing.
  w.SetDebugDraw(&drawer);
  w.DebugDraw();
  w.SetDebugDraw(nullptr);
  for (const b2Contact* c = w.GetContactList(); c; c = c->GetNext()) {
    // The contact list also holds pairs whose bounding boxes merely overlap; only touching ones
    // have points to draw or count.
    if (!c->IsTouching()) continue;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    for (int i = 0; i < c->GetManifold()->pointCount; ++i)
      node.drawDot(Vec2{wm.points[i].x * ptm_, wm.points[i].y * ptm_}, 3.f, Color4F{1, 1, 0, 1});
  }
}

size_t PhysicsWorld::jointCount() const { return static_cast<size_t>(impl_->world.GetJointCount()); }

size_t PhysicsWorld::contactCount() const {
  size_t n = 0;
  for (const b2Contact* c = impl_->world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching() ? 1 : 0;
  return n;
}

void PhysicsBody::setDynamic(bool dynamic) {
  b2Body* b = raw(this);
  if (edge_) return;
  if (!dynamic && node_) {  // it stays where its body is until its node moves it
    const b2Vec2 p = b->GetPosition();
    node_->setPosition(p.x * world_->ptm_, p.y * world_->ptm_);
  }
  b->SetType(dynamic ? b2_dynamicBody : b2_staticBody);
  b->SetAwake(true);
}
bool PhysicsBody::isDynamic() const { return raw(this)->GetType() == b2_dynamicBody; }
void PhysicsBody::setGravityEnable(bool enable) { raw(this)->SetGravityScale(enable ? 1.f : 0.f); }
bool PhysicsBody::isGravityEnabled() const { return raw(this)->GetGravityScale() != 0.f; }
// A static body ignores velocity in the solver, so make the body dynamic first. Waking it matters
// because a sleeping body is not moved.
void PhysicsBody::setVelocity(Vec2 v) {
  raw(this)->SetLinearVelocity(b2Vec2(v.x / world_->ptm_, v.y / world_->ptm_));
  raw(this)->SetAwake(true);
}
Vec2 PhysicsBody::getVelocity() const {
  const b2Vec2 v = raw(this)->GetLinearVelocity();
  return Vec2{v.x * world_->ptm_, v.y * world_->ptm_};
}
Vec2 PhysicsBody::getPosition() const {
  const b2Vec2 p = raw(this)->GetPosition();
  return Vec2{p.x * world_->ptm_, p.y * world_->ptm_};
}
float PhysicsBody::getRotation() const { return -raw(this)->GetAngle() * 180.f / kPi; }

}  // namespace tw

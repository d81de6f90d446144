/*
 * Builds four independent demos, each made by a create() that constructs the object and then runs
 * its build(). Three are black layers that swallow touches; the fourth is a scene that steps a
 * physics world every frame. In the touch-driven ones, the listeners pass the finger's position to
 * small private methods that move, create or remove nodes. The raw pointers kept in members do not
 * own anything: the nodes belong to their parents, so a pointer has to be cleared or erased when
 * its node is removed.
 */
#include "devtools/quillfen/quillfen_demos.h"

#include <cmath>

#include "core/utils.h"
#include "platform/base/log.h"
#include "platform/render/clipping_node.h"
#include "platform/render/draw_node.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/button.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Angle in degrees, counter-clockwise from the x axis, within -180..180; a zero vector gives 0.
// Node rotation runs clockwise, which is why callers negate it.
float degreesOf(tw::Vec2 v) { return std::atan2(v.y, v.x) * 180.f / kPi; }

void blackFullScreen(tw::ColorLayer& l) {
  l.setColor(tw::Color3B{0, 0, 0});
  l.setOpacity(255);
  l.setContentSize(tw::Director::getInstance()->getWinSize());
}

std::shared_ptr<tw::EventListenerTouchOneByOne> swallowingListener() {
  auto l = tw::EventListenerTouchOneByOne::create();
  l->setSwallowTouches(true);
  return l;
}

}  // namespace

// ---- BezierLayer ----

std::shared_ptr<BezierLayer> BezierLayer::create() {
  auto l = std::make_shared<BezierLayer>();
  l->build();
  return l;
}

void BezierLayer::build() {
  blackFullScreen(*this);
  auto a = tw::Sprite::create("quillfen/arrow.png");
  a->setPosition(kStart);
  a->setScale(0.1f);
  arrow_ = a.get();
  addChild(a);
  auto l = swallowingListener();
  l->onTouchBegan = [this](const tw::Touch& t, const tw::InputEvent&) {
    aim(t.location);
    return true;
  };
  l->onTouchMoved = [this](const tw::Touch& t, const tw::InputEvent&) { aim(t.location); };
  l->onTouchEnded = [this](const tw::Touch& t, const tw::InputEvent&) { launch(t.location); };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
}

void BezierLayer::aim(tw::Vec2 p) { arrow_->setRotation(-degreesOf(p - kStart)); }

// Released at (300, 200), the arrow has the control points (100, 100) and (200, 200) and lands at
// (300, 100). theta is about 26.6, so the copy starts at rotation -26.6 and turns by 53.1 to end
// at 26.6: it leaves pointing up and lands pointing down by the same angle.
void BezierLayer::launch(tw::Vec2 e) {
  aim(e);
  const float theta = degreesOf(e - kStart);
  auto copy = tw::Sprite::create("quillfen/arrow.png");
  copy->setPosition(arrow_->getPosition());
  copy->setScale(arrow_->getScaleX());
  copy->setRotation(arrow_->getRotation());
  const tw::Vec2 a = kStart;
  const tw::BezierConfig c{a, tw::Vec2{a.x + (e.x - a.x) / 2, a.y + (e.y - a.y)}, tw::Vec2{a.x + (e.x - a.x), a.y}};
  auto curve = tw::DrawNode::create();
  curve->drawCubicBezier(a, c.controlPoint1, c.controlPoint2, c.endPosition, 1000, tw::Color4F{0, 0, 1, 1});
  // Added before the copy, so the arrow is drawn over its curve.
  addChild(curve);
  addChild(copy);
  tw::Sprite* copyRaw = copy.get();
  tw::DrawNode* curveRaw = curve.get();
  flights_.push_back(copyRaw);
  curves_.push_back(curveRaw);
  copy->runAction(tw::Sequence::create(
      tw::Spawn::create(tw::BezierTo::create(1.f, c), tw::RotateBy::create(1.f, 2 * theta)),
      tw::DelayTime::create(1.f), tw::CallFunc::create([this, copyRaw, curveRaw] {
        // Both pointers leave the lists before their nodes go: the curve is removed here, the copy
        // by the RemoveSelf that follows. In the other order flights() and curves() could hand out
        // dangling pointers.
        std::erase(flights_, copyRaw);
        std::erase(curves_, curveRaw);
        curveRaw->removeFromParent();
      }),
      tw::RemoveSelf::create()));
}

void BezierLayer::exit() { removeFromParent(); }

// ---- FillPolygonLayer ----

std::shared_ptr<FillPolygonLayer> FillPolygonLayer::create() {
  auto l = std::make_shared<FillPolygonLayer>();
  l->build();
  return l;
}

void FillPolygonLayer::build() {
  blackFullScreen(*this);
  // Each entry is width, height and the filled cells as offsets from the top left corner of that
  // box. An entry's position plus one is the number written into the grid. The five shapes cover
  // 17 of the 25 cells, so gaps remain.
  graphics = {{3, 3, {{0, 0}, {1, 1}, {2, 2}}},
              {1, 3, {{0, 0}, {0, 1}, {0, 2}}},
              {2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
              {3, 1, {{0, 0}, {1, 0}, {2, 0}}},
              {3, 2, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}}};
  left_grids = Grid{};
  tw::log(printGrids(left_grids));
  // The search runs inside create(), so setting ONLY_FIND_ONE_RESULT afterwards does not affect
  // it.
  fillPolygon(left_grids, 1);
  tw::log(printResult());
  auto l = swallowingListener();
  l->onTouchBegan = [](const tw::Touch&, const tw::InputEvent&) { return true; };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
}

// Each level tries every position of shape k and recurses with k + 1; a k past the last shape
// means that all are placed, and the grid is stored. Shape 1 first takes (1, 1), (2, 2), (3, 3);
// shape 2 then clashes at (1, 1) and fits one row lower, on (1, 2) to (1, 4).
void FillPolygonLayer::fillPolygon(const Grid& grid, int k) {
  // Once a result exists, this makes the calls still to come from the open loops return at once.
  if (ONLY_FIND_ONE_RESULT && is_find_result) return;
  if (k >= 1 && k <= static_cast<int>(graphics.size())) {
    const Shape& s = graphics[static_cast<size_t>(k - 1)];
    if (s.width > grid.width || s.height > grid.height) return;
    // The bounds keep the whole box on the grid: a shape 3 wide on 5 columns starts at column 1, 2
    // or 3.
    for (int x0 = 1; x0 <= grid.width - s.width + 1; ++x0) {
      for (int y0 = 1; y0 <= grid.height - s.height + 1; ++y0) {
        // A fresh copy for each position means nothing has to be undone: cells written before a
        // clash are thrown away with it.
        Grid copy = grid;
        bool placed = true;
        for (const auto& [dx, dy] : s.points) {
          int& cell = copy.at(x0 + dx, y0 + dy);
          if (cell != 0) {
            placed = false;
            break;
          }
          cell = k;
        }
        if (placed) fillPolygon(copy, k + 1);
      }
    }
    return;
  }
  result.push_back(grid);
  is_find_result = true;
}

std::string FillPolygonLayer::printGrids(const Grid& grid) {
  std::string s = "\n";
  for (int y = 1; y <= grid.height; ++y) {
    for (int x = 1; x <= grid.width; ++x) s += std::to_string(grid.at(x, y));
    s += "\n";
  }
  return s;
}

std::string FillPolygonLayer::printResult() const {
  std::string s;
  for (size_t n = 0; n < result.size(); ++n) s += "--- result " + std::to_string(n + 1) + " ---" + printGrids(result[n]);
  return s;
}

// ---- HeartStoneArrowLayer ----

std::shared_ptr<HeartStoneArrowLayer> HeartStoneArrowLayer::create() {
  auto l = std::make_shared<HeartStoneArrowLayer>();
  l->build();
  return l;
}

void HeartStoneArrowLayer::build() {
  blackFullScreen(*this);
  const tw::Size win = tw::Director::getInstance()->getWinSize();
  // Measured once from a temporary sprite, because stripWidth(), buildArrow() and aim() all depend
  // on the body's size.
  bodySize_ = tw::Sprite::create("quillfen/arrow_body.png")->getContentSize();
  auto close = tw::ui::Button::create("ui/common/btn_close_common.png");
  close->setPosition(tw::Vec2{win.width - 100, win.height - 100});
  close->addTouchEventListener([this](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) exit();
  });
  close_ = close.get();
  addChild(close, 10);
  auto l = swallowingListener();
  l->onTouchBegan = [this](const tw::Touch& t, const tw::InputEvent&) {
    // An arrow may still be up from another finger; without this its nodes would stay on the layer
    // with no pointer left to remove them.
    removeArrow();
    buildArrow(t.location);
    aim(t.location);
    return true;
  };
  l->onTouchMoved = [this](const tw::Touch& t, const tw::InputEvent&) {
    // The arrow can be gone while this finger still moves, since the release of any claimed touch
    // removes it.
    if (!arrow_head_) return;
    arrow_head_->setPosition(t.location);
    aim(t.location);
  };
  l->onTouchEnded = [this](const tw::Touch&, const tw::InputEvent&) { removeArrow(); };
  l->onTouchCancelled = l->onTouchEnded;
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
}

// Builds the arrow at p with its body at full strip length; aim() has to follow to turn it and to
// cut the visible part to the finger's distance. args is read here, so changes to it show from the
// next touch on.
void HeartStoneArrowLayer::buildArrow(tw::Vec2 p) {
  const float bw = bodySize_.width, bh = bodySize_.height;
  const float S = stripWidth();
  auto strip = tw::Node::create();
  strip->setContentSize(tw::Size{S, bh});
  for (int i = 1; i <= args.count; ++i) {
    auto seg = tw::Sprite::create("quillfen/arrow_body.png");
    seg->setAnchorPoint(tw::Vec2{1, 0.5f});
    const float x0 = static_cast<float>(i) * (bw + args.delta);
    seg->setPosition(x0, bh / 2);
    // The first run covers only the rest of the strip, at the same speed as a full pass, so the
    // gaps stay even. With a 50-point body and the default args, S is 1000; segment 3 starts at
    // 300 and needs 60 * 700 / 1000 = 42 s. The last segment starts at S and needs 0 s.
    const float first = S > 0 ? args.total_time * (S - x0) / S : 0.f;
    const float total = args.total_time;
    seg->runAction(tw::Sequence::create(
        tw::MoveTo::create(first, tw::Vec2{S, bh / 2}), tw::CallFunc::create([S, bh, total](tw::Node* n) {
          // The endless loop is started from a callback because a sequence cannot hold an action
          // that never ends. With its anchor on the right edge, a segment put back at x = 0 lies
          // wholly left of the stencil and slides into view.
          n->runAction(tw::RepeatForever::create(tw::Sequence::create(
              tw::CallFunc::create([bh](tw::Node* m) { m->setPosition(0, bh / 2); }),
              tw::MoveTo::create(total, tw::Vec2{S, bh / 2}))));
        })));
    strip->addChild(seg);
  }
  auto stencil = tw::Sprite::create("quillfen/arrow_body.png");
  // Anchored at its left edge, the stencil grows only towards the finger when aim() scales it.
  stencil->setAnchorPoint(tw::Vec2{0, 0});
  stencil->setPosition(0, 0);
  auto clip = tw::ClippingNode::create(stencil);
  clip->setContentSize(tw::Size{S, bh});
  // The pivot is the middle of the left edge, so the body turns about the point first touched.
  clip->setAnchorPoint(tw::Vec2{0, 0.5f});
  clip->setPosition(p);
  strip_ = strip.get();
  clip->addChild(strip);
  stencil_ = stencil.get();
  clippingNode_ = clip.get();
  addChild(clip);
  auto head = tw::Sprite::create("quillfen/arrow_head.png");
  head->setAnchorPoint(tw::Vec2{0, 0.5f});
  head->setPosition(p);
  arrow_head_ = head.get();
  addChild(head);
}

// Measures from the clipping node, which stays at the touch-down point, not from the head, which
// follows the finger. A finger 300 points away with a 50-point body gives a stencil scale of 6; at
// touch-down the distance is 0 and no body shows.
void HeartStoneArrowLayer::aim(tw::Vec2 q) {
  if (!clippingNode_ || !arrow_head_) return;
  const tw::Vec2 c = clippingNode_->getPosition();
  const tw::Vec2 d = q - c;
  const float rot = -degreesOf(d);
  arrow_head_->setRotation(rot);
  clippingNode_->setRotation(rot);
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  stencil_->setScaleX(bodySize_.width > 0 ? len / bodySize_.width : 0.f);
}

// Can be called with no arrow up. stencil_ and strip_ live inside the clipping node and go with
// it, so they are cleared too; aim() and the move handler rely on the null values.
void HeartStoneArrowLayer::removeArrow() {
  if (clippingNode_) clippingNode_->removeFromParent();
  if (arrow_head_) arrow_head_->removeFromParent();
  clippingNode_ = nullptr;
  arrow_head_ = nullptr;
  stencil_ = nullptr;
  strip_ = nullptr;
}

void HeartStoneArrowLayer::exit() {
  removeArrow();
  removeFromParent();
}

// ---- PhysicsWorldScene ----

std::shared_ptr<PhysicsWorldScene> PhysicsWorldScene::create() {
  auto s = std::make_shared<PhysicsWorldScene>();
  s->build();
  return s;
}

PhysicsWorldScene::~PhysicsWorldScene() = default;

void PhysicsWorldScene::build() {
  const tw::Size win = tw::Director::getInstance()->getWinSize();
  world_ = std::make_unique<tw::PhysicsWorld>(kPointsPerMetre);
  world_->setGravity(tw::Vec2{0, -98});
  const tw::PhysicsMaterial edgeMaterial{1.f, 1.f, 0.f};
  auto edge = tw::Node::create();
  edge->setPosition(win.width / 2, win.height / 2);
  edge_ = edge.get();
  addChild(edge);
  world_->addEdgeBox(edge_, win, edgeMaterial, 3.f);

  const tw::PhysicsMaterial boxMaterial{0.1f, 1.f, 0.f};
  auto fixed = tw::Sprite::create("icon/role/role_2.png");
  fixed->setPosition(win.width / 2, win.height / 2);
  static_ = fixed.get();
  addChild(fixed);
  world_->addBox(static_, fixed->getContentSize(), boxMaterial, false);

  for (int i = 0; i < 5; ++i) {
    auto s = tw::Sprite::create("icon/role/role_1.png");
    // Braces evaluate their items from left to right, so the draws come in a fixed order: velocity
    // x and y, then position x and y.
    const tw::Vec2 v{static_cast<float>(standardRandom(-500, 500)), static_cast<float>(standardRandom(-500, 500))};
    tw::Vec2 p{static_cast<float>(standardRandom(0, static_cast<long long>(win.width))),
               static_cast<float>(standardRandom(0, static_cast<long long>(win.height)))};
    // A box drawn across the edge would start half outside the walls and could leave the
    // world: it starts just inside them instead.
    const tw::Size sz = s->getContentSize();
    // Needs a window at least 4 points larger than the sprite each way, or the lower bound would
    // pass the upper one. For a 100-point box in a 1000-point window, x stays within 52..948.
    p.x = std::clamp(p.x, sz.width / 2 + 2, win.width - sz.width / 2 - 2);
    p.y = std::clamp(p.y, sz.height / 2 + 2, win.height - sz.height / 2 - 2);
    s->setPosition(p);
    sprites.push_back(s.get());
    addChild(s);
    auto* body = world_->addBox(s.get(), sz, boxMaterial, true);
    body->setGravityEnable(false);
    body->setVelocity(v);
  }

  auto debug = tw::DrawNode::create();
  debug_ = debug.get();
  addChild(debug, 9999);

  auto touch = tw::Layer::create();
  addChild(touch, 99999);
  auto l = tw::EventListenerTouchOneByOne::create();
  // Touches are passed on, so other nodes' listeners can still get them.
  l->setSwallowTouches(false);
  l->onTouchBegan = [this](const tw::Touch& t, const tw::InputEvent&) { return began(t.location); };
  l->onTouchMoved = [this](const tw::Touch& t, const tw::InputEvent&) { moved(t.location); };
  l->onTouchEnded = [this](const tw::Touch& t, const tw::InputEvent&) { ended(t.location); };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, touch.get());

  scheduleUpdate([this](float dt) {
    // Step first, then draw, so the outlines show the positions of this frame. The call after the
    // scheduling gives a drawing before the first update.
    world_->step(dt);
    world_->debugDraw(*debug_);
  });
  world_->debugDraw(*debug_);
}

// Linear search through the world's bodies; null when none belongs to the node, which callers
// check.
tw::PhysicsBody* PhysicsWorldScene::bodyOf(const tw::Node* node) const {
  for (const auto& b : world_->bodies())
    if (b->getNode() == node) return b.get();
  return nullptr;
}

// Picks the first box in creation order whose bounds hold the point, even if another is drawn
// above it. Only the five free boxes are searched, so the fixed box and dropped pairs cannot be
// dragged. The touch is claimed even on a miss, because ended() needs it to drop a pair.
bool PhysicsWorldScene::began(tw::Vec2 p) {
  for (tw::Sprite* s : sprites) {
    if (s->getBoundingBox().containsPoint(p)) {
      // Made non-dynamic for the drag, so that gravity and collisions do not pull it from the
      // finger; ended() turns this back on.
      if (auto* b = bodyOf(s)) b->setDynamic(false);
      dragging_sprite = s;
      break;
    }
  }
  return true;
}

void PhysicsWorldScene::moved(tw::Vec2 p) {
  if (dragging_sprite) dragging_sprite->setPosition(p);
}

void PhysicsWorldScene::ended(tw::Vec2 p) {
  if (dragging_sprite) {
    if (auto* b = bodyOf(dragging_sprite)) b->setDynamic(true);
    dragging_sprite = nullptr;
    // Letting go of a box must not also drop a pair.
    return;
  }
  dropPair(p);
}

// Places the second box 120 points below the first and joins the two bodies, which must both exist
// before the joint. Unlike the five free boxes, these keep gravity switched on.
void PhysicsWorldScene::dropPair(tw::Vec2 p) {
  auto a = tw::Sprite::create("icon/role/role_5.png");
  auto b = tw::Sprite::create("icon/role/role_9.png");
  a->setPosition(p);
  b->setPosition(p.x, p.y - 120);
  addChild(a);
  addChild(b);
  auto* ba = world_->addBox(a.get(), a->getContentSize());
  auto* bb = world_->addBox(b.get(), b->getContentSize());
  world_->addDistanceJoint(ba, bb, tw::Vec2{0, 0}, tw::Vec2{0, b->getContentSize().width / 2});
  pairs_.emplace_back(a.get(), b.get());
}

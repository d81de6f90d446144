/*
 * Turns a widget, a point or a plain rectangle into a hole in world coordinates and darkens what
 * lies around it. Each create runs initData first, because the drawing reads the bounds it stores,
 * and makes clippingNode before any listener is tied to that node. MaskLayer and BlackLayer share
 * drawDarkening and end in callBack, but only MaskLayer removes itself afterwards. FieldMaskLayer
 * builds its own round stencil and registers no listener.
 */
#include "ui/tutorial/mask_layer.h"

#include "platform/render/clipping_node.h"
#include "platform/render/draw_node.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"

namespace {

constexpr const char* kShadeImage = "common/mask_shade.png";
constexpr uint8_t kDarkening = 150;

// The clip is inverted, so the colour layer shows where the stencil draws nothing. An empty
// stencil therefore darkens the whole window.
std::shared_ptr<tw::ClippingNode> invertedClip(std::shared_ptr<tw::DrawNode> stencil, uint8_t opacity) {
  auto clip = tw::ClippingNode::create(std::move(stencil));
  clip->setInverted(true);
  clip->setAlphaThreshold(0.5f);
  const tw::Size win = tw::Director::getInstance()->getWinSize();
  clip->addChild(tw::ColorLayer::create(tw::Color4B{0, 0, 0, opacity}, win.width, win.height));
  return clip;
}

}  // namespace

std::shared_ptr<tw::Node> makeTutorialHand() {
  auto hand = tw::Node::create();
  hand->setName("tutorial_hand");
  hand->setAnchorPoint({0.5f, 0.5f});
  hand->setContentSize(tw::Size{60, 80});
  auto shape = tw::DrawNode::create();
  // A finger pointing down-left at the node's origin, with a palm behind it.
  const tw::Color4F skin{1.f, 0.92f, 0.78f, 1.f}, edge{0.35f, 0.2f, 0.1f, 1.f};
  const tw::Vec2 finger[] = {{0, 0}, {14, -4}, {40, 30}, {28, 40}};
  shape->drawPolygon(finger, 4, skin, 2, edge);
  const tw::Vec2 palm[] = {{26, 26}, {52, 30}, {62, 60}, {44, 76}, {22, 64}, {18, 40}};
  shape->drawPolygon(palm, 6, skin, 2, edge);
  shape->setGlobalZOrder(10);
  hand->addChild(shape);
  hand->setGlobalZOrder(10);
  // The two moves cancel out, so each 0.8 s round ends where it began and the hand does not drift
  // from its place.
  hand->runAction(tw::RepeatForever::create(tw::Sequence::create(tw::MoveBy::create(0.4f, {-10, -10}),
                                                                 tw::MoveBy::create(0.4f, {10, 10}))));
  return hand;
}

void HoleOverlay::setEndCallBack(std::function<void(std::any)> cb, std::any value) {
  // An empty callback changes nothing: the earlier callback and its value both stay, and the new
  // value is dropped.
  if (!cb) return;
  callback = std::move(cb);
  node = std::move(value);
}

void HoleOverlay::callBack() {
  if (!callback) return;
  auto cb = callback;  // the callback may replace this overlay's callback or remove it
  cb(node);
}

// Later sources win: rectWidget replaces what widget and point gave, and x, y, width and height
// count only when neither node is set. For a widget of 100 by 60 with point (400, 300), the corner
// is (350, 270) and the far corner (450, 330). If height is 1, the point itself is the corner, and
// the hole runs to (500, 360).
void HoleOverlay::initData(const MaskArgs& a) {
  widget = a.widget;
  posWidget = a.point;
  rectWidget = a.rectWidget;
  alpha = a.opacity;
  jsonAddress = a.layoutPath;
  tw::Vec2 corner;
  tw::Size size;
  if (a.widget) {
    size = a.widget->getContentSize();
    if (a.point) {
      const bool pointIsCorner = a.height && *a.height == 1;
      corner = pointIsCorner ? *a.point : *a.point - tw::Vec2{size.width / 2, size.height / 2};
    } else {
      corner = a.widget->convertToWorldSpace({0, 0});
    }
  }
  if (a.rectWidget) {
    corner = a.rectWidget->convertToWorldSpace({0, 0});
    size = a.rectWidget->getContentSize();
  }
  if (!a.widget && !a.rectWidget) {
    corner = {a.x.value_or(0), a.y.value_or(0)};
    size = tw::Size{a.width.value_or(0), a.height.value_or(0)};
  }
  rectWidth = size.width;
  rectHeight = size.height;
  rectPosX = corner.x + size.width / 2;
  rectPosY = corner.y + size.height / 2;
  xMin = corner.x;
  yMin = corner.y;
  xMax = corner.x + size.width;
  yMax = corner.y + size.height;
}

void HoleOverlay::drawDarkening(uint8_t opacity, bool withShade) {
  if (!jsonAddress.empty()) {
    layout = tw::ui::loadLayout(jsonAddress);
    if (layout) addChild(layout);
  }
  // The shade is stretched to cover the hole exactly: a 50-point-wide image over a 200-point hole
  // gets an x scale of 4. A hole without area gets no shade.
  if (withShade && rectWidth > 0 && rectHeight > 0) {
    auto shade = tw::Sprite::create(kShadeImage);
    const tw::Size s = shade->getContentSize();
    shade->setAnchorPoint({0, 0});
    if (s.width > 0 && s.height > 0) shade->setScale(rectWidth / s.width, rectHeight / s.height);
    shade->setPosition(xMin, yMin);
    shade->setName("mask_shade");
    addChild(shade);
  }
  auto stencil = tw::DrawNode::create();
  // Without an area nothing is drawn into the stencil, which leaves the screen dark with no hole.
  if (rectWidth > 0 && rectHeight > 0) stencil->drawSolidRect({xMin, yMin}, {xMax, yMax}, tw::Color4F{1, 1, 1, 1});
  clippingNode = invertedClip(stencil, opacity);
  addChild(clippingNode);
}

// ---- MaskLayer

std::shared_ptr<MaskLayer> MaskLayer::create(tw::Node* w) {
  MaskArgs a;
  a.widget = w;
  return create(a);
}

std::shared_ptr<MaskLayer> MaskLayer::create(const MaskArgs& args) {
  auto m = std::make_shared<MaskLayer>();
  m->setLocalZOrder(100);
  m->initData(args);
  m->drawDarkening(kDarkening, true);
  m->armatureHand = makeTutorialHand();
  m->armatureHand->setPosition(m->xMin, m->yMin);
  m->addChild(m->armatureHand);

  auto l = tw::EventListenerTouchOneByOne::create();
  MaskLayer* self = m.get();  // the listener goes with the overlay's subtree
  l->onTouchBegan = [self, lp = l.get()](const tw::Touch& t, const tw::InputEvent&) {
    const bool inside = self->inHole(t.location);
    self->isBeganFalse = !inside;
    // Swallowing is decided afresh for each touch: one that begins outside stops here, one that
    // begins in the hole goes on to what lies beneath. Returning true in both cases brings the end
    // or cancel event, which clears isBeganFalse.
    lp->setSwallowTouches(!inside);
    return true;
  };
  l->onTouchEnded = [self](const tw::Touch& t, const tw::InputEvent&) {
    const bool beganOutside = self->isBeganFalse;
    self->isBeganFalse = false;
    // Both ends of the touch must lie in the hole. A finger that lands outside and slides in does
    // not end the overlay.
    if (!self->inHole(t.location) || beganOutside) return;
    // The callback may remove the overlay itself, so this reference keeps it valid for the
    // removeFromParent call below.
    auto keep = self->shared_from_this();
    self->callBack();
    self->removeFromParent();
  };
  l->onTouchCancelled = [self](const tw::Touch&, const tw::InputEvent&) { self->isBeganFalse = false; };
  m->listener_ = l;
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, m->clippingNode.get());
  return m;
}

void MaskLayer::setHandPosition(float x, float y) {
  if (armatureHand) armatureHand->setPosition(x, y);
}
void MaskLayer::setHandPositionX(float x) {
  if (armatureHand) armatureHand->setPositionX(x);
}
void MaskLayer::setHandPositionY(float y) {
  if (armatureHand) armatureHand->setPositionY(y);
}

// ---- BlackLayer

std::shared_ptr<BlackLayer> BlackLayer::create(const MaskArgs& args) {
  auto b = std::make_shared<BlackLayer>();
  b->setLocalZOrder(10000);
  b->initData(args);
  b->drawDarkening(kDarkening, true);
  auto l = tw::EventListenerTouchOneByOne::create();
  BlackLayer* self = b.get();
  l->setSwallowTouches(false);
  l->onTouchBegan = [](const tw::Touch&, const tw::InputEvent&) { return true; };
  l->onTouchEnded = [self](const tw::Touch&, const tw::InputEvent&) {
    auto keep = self->shared_from_this();
    // The overlay stays up after the call, so each further tap calls back again until something
    // else removes it.
    self->callBack();
  };
  b->listener_ = l;
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, b->clippingNode.get());
  return b;
}

// ---- FieldMaskLayer

std::shared_ptr<FieldMaskLayer> FieldMaskLayer::create(const MaskArgs& args) {
  auto f = std::make_shared<FieldMaskLayer>();
  f->setLocalZOrder(100);
  f->initData(args);
  if (!f->jsonAddress.empty()) {
    f->layout = tw::ui::loadLayout(f->jsonAddress);
    if (f->layout) f->addChild(f->layout);
  }
  auto stencil = tw::DrawNode::create();
  // Only the centre of the given rectangle shapes this hole; x 300, y 200, width 100 and height 50
  // put the circle at (350, 225). The stored bounds remain those of the rectangle, so inHole does
  // not test the circle. The dot's alpha, 128/255 or about 0.502, lies just above the clip's 0.5
  // threshold.
  stencil->drawDot({f->rectPosX, f->rectPosY}, kRadius, tw::Color4F{1, 1, 1, 128.f / 255.f});
  f->clippingNode = invertedClip(stencil, 255);
  f->addChild(f->clippingNode);
  return f;
}

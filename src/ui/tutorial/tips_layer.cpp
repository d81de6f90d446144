/*
 * Puts up a guide tip: fills the bubble, places an arrow and listens for the touch that ends it.
 * argsFromStep turns a step record into TipsArgs, create copies these into fields and looks up the
 * widgets, and only then may initData run, since it uses both. initData ends with setMaskLayer,
 * whose listener leads to finish. The target is held as a raw pointer and read again on touches
 * and in finish, so it must outlive the tip.
 */
#include "ui/tutorial/tips_layer.h"

#include "platform/render/draw_node.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"

namespace {

// Anything but a number, such as an empty string or null, counts as 0.
float numberOrZero(const nlohmann::json& v) { return v.is_number() ? v.get<float>() : 0.f; }

}  // namespace

std::shared_ptr<tw::Node> makeGuideArrow(int kind) {
  const std::string base = kind == 2 ? "anim/500003" : "anim/500002";
  // The drawn arrow below serves both when the file is absent and when the skeleton cannot be
  // created from it.
  if (tw::Files::instance().exists(base + ".json")) {
    if (auto s = tw::SkeletonAnimation::createWithFiles(base + ".json", base + ".atlas", 1)) {
      s->setAnimation(0, "idle", true);
      return s;
    }
  }
  // No animation shipped: a drawn arrow pointing down at its origin, bobbing.
  auto arrow = tw::Node::create();
  auto shape = tw::DrawNode::create();
  const tw::Vec2 pts[] = {{0, 0}, {-40, 50}, {-16, 50}, {-16, 110}, {16, 110}, {16, 50}, {40, 50}};
  shape->drawPolygon(pts, 7, tw::Color4F{1.f, 0.8f, 0.1f, 1.f}, 3, tw::Color4F{0.6f, 0.25f, 0.f, 1.f});
  arrow->addChild(shape);
  // The shape bobs inside its parent node, so the position, scale and rotation that the caller
  // gives the arrow are left alone.
  shape->runAction(tw::RepeatForever::create(
      tw::Sequence::create(tw::MoveBy::create(0.35f, {0, 16}), tw::MoveBy::create(0.35f, {0, -16}))));
  return arrow;
}

// The step must be a JSON object, because value() throws on other types. A field read through text
// or num falls back to its default when it is missing or of the wrong type.
TipsArgs TipsLayer::argsFromStep(const nlohmann::json& step) {
  TipsArgs a;
  auto text = [&](const char* k) {
    auto it = step.find(k);
    return it != step.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto num = [&](const char* k, float def) {
    auto it = step.find(k);
    return it != step.end() && it->is_number() ? it->get<float>() : def;
  };
  a.text = text("desc");
  a.picture = text("dialogPathImage");
  a.upOrDown = step.value("upOrdown", nlohmann::json(false));
  a.scale = num("scale", 0.5f);
  a.offsetX = num("offsetX", 0);
  // A step without this field lifts the arrow by 100, whereas a TipsArgs filled by hand starts at
  // 0.
  a.offsetY = num("offsetY", 100);
  a.rotate = num("rotate", 0);
  a.animType = static_cast<int>(num("animType", 1));
  // The dialog offsets stay JSON here since a step may hold text in them; create turns them into
  // numbers.
  a.dialogOffsetX = step.value("dialogOffsetX", nlohmann::json(0));
  a.dialogOffsetY = step.value("dialogOffsetY", nlohmann::json(0));
  return a;
}

std::shared_ptr<TipsLayer> TipsLayer::create(const TipsArgs& a) {
  auto t = std::make_shared<TipsLayer>();
  t->data = a.text;
  t->dialogPathImage = a.picture;
  t->isUp = a.upOrDown;
  t->pos = a.point;
  t->node = a.target;
  t->scale = a.scale;
  t->_offsetX = a.offsetX;
  t->_offsetY = a.offsetY;
  t->rotate = a.rotate;
  t->isUseClilckSign = a.clickSign;
  t->callback = a.continuation;
  t->_animType = a.animType;
  t->isCommonClick = a.commonClick;
  t->dialogOffsetX = numberOrZero(a.dialogOffsetX);
  t->dialogOffsetY = numberOrZero(a.dialogOffsetY);

  t->setContentSize(tw::Director::getInstance()->getWinSize());
  t->setTouchEnabled(false);
  t->layout = tw::ui::loadLayout("ui/tutorial_tips_layer.json");
  if (!t->layout) t->layout = tw::ui::Layout::create();
  t->layout->setTouchEnabled(false);
  t->addChild(t->layout);
  tw::Node* root = t->layout.get();
  t->textContainer = tw::ui::require<tw::ui::Widget>(root, "ttr_tips_img_bg");
  t->text = tw::ui::require<tw::ui::Text>(t->textContainer, "ttr_tips_lbl_txt");
  t->Img_text = tw::ui::require<tw::ui::Widget>(t->textContainer, "ttr_tips_img_txt");
  t->img_npc = tw::ui::require<tw::ui::Widget>(root, "img_npc");
  t->pnl_posUp = tw::ui::require<tw::ui::Widget>(root, "pnl_posUp");
  t->pnl_posDown = tw::ui::require<tw::ui::Widget>(root, "pnl_posDown");
  t->initData();
  return t;
}

void TipsLayer::initData() {
  // A picture wins over text when both are given. With neither, the bubble is hidden further down,
  // but the arrow and the touch area are still set up.
  if (!dialogPathImage.empty()) {
    text->setVisible(false);
    Img_text->setVisible(true);
    Img_text->addChild(tw::Sprite::create(dialogPathImage));
  } else if (!data.empty()) {
    text->setVisible(true);
    static_cast<tw::ui::Text*>(text)->setString(data);
    Img_text->setVisible(false);
  }
  textContainer->setPosition(textContainer->getPosition() + tw::Vec2{dialogOffsetX, dialogOffsetY});

  if (_animType == 1 || _animType == 2) {
    arrow = makeGuideArrow(_animType);
    arrow->setScale(scale);
    // With pos (300, 200) and offsets 0 and 100, the arrow's origin lands at (300, 300).
    arrow->setPosition(pos.x + _offsetX, pos.y + _offsetY);
    arrow->setRotation(rotate);
    // Kind 1 goes into the target's parent, the space pos is given in. Kind 2, or a target without
    // a parent, puts the arrow in the tip itself.
    tw::Node* holder = _animType == 1 && node && node->getParent() ? node->getParent() : this;
    holder->addChild(arrow, kArrowZ, std::string("arrow"));
  }

  if (data.empty() && dialogPathImage.empty()) {
    textContainer->setVisible(false);
    img_npc->setVisible(false);
  } else {
    textContainer->setScale(0.85f);
    textContainer->runAction(tw::ScaleTo::create(0.15f, 1.f));
  }
  setMaskLayer();
}

// Only the size comes from the target's box; the corner is pos. With pos (300, 200) and a box of
// 80 by 60, x from 300 to 380 and y from 200 to 260 are inside, edges included. Without a target
// no point is inside.
bool TipsLayer::inArea(tw::Vec2 p) const {
  if (!node) return false;
  const tw::Rect box = node->getBoundingBox();
  return p.x >= pos.x && p.x <= pos.x + box.size.width && p.y >= pos.y && p.y <= pos.y + box.size.height;
}

void TipsLayer::setMaskLayer() {
  auto l = tw::EventListenerTouchOneByOne::create();
  if (isCommonClick) {
    clippingNode = tw::ColorLayer::create(tw::Color4B{0, 0, 0, 0});
    clippingNode->setOpacity(0);
  } else {
    clippingNode = tw::Node::create();
  }
  addChild(clippingNode, kTouchZ, std::string(isCommonClick ? "touchLayer" : "maskNode"));
  TipsLayer* self = this;
  l->onTouchBegan = [self, lp = l.get()](const tw::Touch& t, const tw::InputEvent&) {
    if (self->isCommonClick) {
      // In tap-anywhere mode the touch is kept from the nodes beneath, wherever it lands.
      lp->setSwallowTouches(true);
      self->isBeganFalse = false;
      return true;
    }
    tw::Node* parent = self->node ? self->node->getParent() : nullptr;
    const tw::Vec2 p = parent ? parent->convertToNodeSpace(t.location) : t.location;
    const bool inside = self->inArea(p);
    // A touch on the target passes through so that the target can react as well, while one beside
    // it is swallowed. The flag remembers this for the end of the touch.
    lp->setSwallowTouches(!inside);
    self->isBeganFalse = !inside;
    return true;
  };
  l->onTouchEnded = [self](const tw::Touch& t, const tw::InputEvent&) {
    if (self->isBeganFalse) {
      self->isBeganFalse = false;
      return;
    }
    if (!self->isCommonClick) {
      tw::Node* parent = self->node ? self->node->getParent() : nullptr;
      const tw::Vec2 p = parent ? parent->convertToNodeSpace(t.location) : t.location;
      // A touch that starts on the target but is let go beside it leaves the tip up.
      if (!self->inArea(p)) return;
    }
    self->finish();
  };
  l->onTouchCancelled = [self](const tw::Touch&, const tw::InputEvent&) { self->isBeganFalse = false; };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, clippingNode.get());
}

void TipsLayer::finish() {
  // Keeps the tip alive to the last line, even if the continuation removes it.
  auto keep = shared_from_this();
  if (arrow) {
    // The arrow may hang under the target's parent, where removing the tip alone would leave it
    // behind.
    arrow->removeFromParent();
    arrow.reset();
  }
  if (callback) {
    auto cb = callback;
    cb(node);
  }
  removeFromParent();
}

void TipsLayer::setTouchRemove() {
  auto remover = [this](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) removeFromParent();
  };
  // create turned touch off for the layout, so it has to be turned on here before the listener can
  // get events.
  layout->setTouchEnabled(true);
  layout->addTouchEventListener(remover);
  textContainer->setTouchEnabled(true);
  textContainer->addTouchEventListener(remover);
}

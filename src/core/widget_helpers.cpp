/*
 * Builds small scene nodes: a battle text with a font fallback, a label outline made of copies,
 * and a layer that catches taps over a widget. The battle text is left for the caller to add to a
 * parent, while the outline copies and the tap layer are attached here.
 */
#include "core/widget_helpers.h"

#include "platform/render/label.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/scene/node.h"

std::shared_ptr<tw::Node> createBattleInfoText(const std::string& text,
                                               const std::string& fontName) {
  std::shared_ptr<tw::Node> node;
  // A bitmap font that fails to load leaves node null, so the plain label below serves both that
  // case and an empty font name.
  if (!fontName.empty()) node = tw::BitmapLabel::create(text, "ui/fonts/" + fontName + ".fnt");
  if (!node) {
    auto label = tw::Label::create(text, "ui/fonts/cusong.ttf", 28);
    label->setTextColor(tw::Color4B(230, 0, 0, 255));
    label->enableOutline(tw::Color4B(255, 255, 255, 255), 1);
    node = label;
  }
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition({0, 200});
  return node;
}

void strokeTTFLabel(tw::Label* label, const tw::Color3B& color, float width) {
  if (!label) return;
  const tw::Size size = label->getContentSize();
  const tw::Vec2 centre(size.width / 2, size.height / 2);
  const tw::Vec2 offsets[] = {{0, width}, {0, -width}, {-width, 0}, {width, 0}};
  for (const auto& off : offsets) {
    // Each copy takes the text as it is now and does not follow later changes of the label;
    // another call adds four more.
    auto copy = tw::Label::createWithStyle(label->getString(), label->getStyle());
    copy->disableOutline();
    copy->setTextColor(tw::Color4B(color.r, color.g, color.b, 255));
    copy->setAnchorPoint({0.5f, 0.5f});
    copy->setPosition(centre + off);
    label->addChild(copy, -1);
  }
}

std::shared_ptr<tw::Node> createClickWithWidget(tw::Node* widget, tw::Node* parent,
                                                std::function<void()> callback) {
  auto layer = tw::Layer::create();
  if (!parent) return layer;
  parent->addChild(layer);
  auto listener = tw::EventListenerTouchOneByOne::create();
  // The widget is held weakly: a tap after it is gone claims nothing.
  std::weak_ptr<tw::Node> target =
      widget ? std::weak_ptr<tw::Node>(widget->shared_from_this()) : std::weak_ptr<tw::Node>();
  listener->onTouchBegan = [target, callback = std::move(callback)](const tw::Touch& touch,
                                                                    const tw::InputEvent&) {
    // The locked pointer keeps the widget alive while the callback runs, even if the callback
    // removes it from the scene.
    auto w = target.lock();
    if (!w) return false;
    // The bounding box is in the space of the widget's parent, so the touch is converted to that
    // space first.
    const tw::Vec2 p = w->getParent() ? w->getParent()->convertToNodeSpace(touch.location)
                                      : touch.location;
    if (!w->getBoundingBox().containsPoint(p)) return false;
    if (callback) callback();
    return true;
  };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(
      listener, layer.get());
  return layer;
}

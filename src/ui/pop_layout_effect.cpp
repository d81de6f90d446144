/*
 * Wraps a content widget in a centred full-screen node whose dim layer lies beneath the content,
 * and switches touches between the two. While the dim layer is touch-enabled, it takes the taps
 * that miss the content; finishPopIn turns that off, so those taps reach the wrapper's own
 * listener and onTouch. With the effect on, finishPopIn runs as the last step of the content's
 * action sequence; with it off, create calls it directly.
 */
#include "ui/pop_layout_effect.h"

#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "ui/ui_kit.h"

std::shared_ptr<PopLayoutEffect> PopLayoutEffect::create(std::shared_ptr<tw::ui::Widget> content,
                                                         std::function<void()> callBack, bool isShowPopEffect,
                                                         float delay, bool touchEdgeOff) {
  auto w = std::make_shared<PopLayoutEffect>();
  w->visibleSize = tw::Director::getInstance()->getVisibleSize();
  const tw::Vec2 centre{w->visibleSize.width / 2, w->visibleSize.height / 2};
  w->setContentSize(w->visibleSize);
  w->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  w->setPosition(centre);
  w->setTouchEnabled(true);

  w->callBack = std::move(callBack);
  w->delay = delay > 0 ? delay : 0;
  w->touchEdgeOff = touchEdgeOff;
  w->isShowPopEffect = isShowPopEffect;
  w->setVisible(true);

  w->bgLayer = tw::ui::Layout::create();
  w->bgLayer->setName("bgLayer");
  w->bgLayer->setContentSize(w->visibleSize);
  w->bgLayer->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  w->bgLayer->setPosition(centre);
  w->bgLayer->setBackgroundColor(tw::Color3B{0, 0, 0});
  w->bgLayer->setBackgroundColorOpacity(175);
  w->bgLayer->setTouchEnabled(true);
  w->addChild(w->bgLayer);

  // A null content becomes an empty layout, so the steps below and the action always have a widget
  // to work on.
  if (!content) content = tw::ui::Layout::create();
  w->popLayer = content;
  content->setVisible(false);
  content->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  content->setPosition(centre);
  w->addChild(content);

  // The listener and the action end up owned by the wrapper and its content. A shared pointer
  // captured there would keep the wrapper alive through itself.
  std::weak_ptr<PopLayoutEffect> weak = w;
  w->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (auto self = weak.lock()) self->onTouch(type);
  });

  if (w->isShowPopEffect) {
    content->runAction(tw::Sequence::create(tw::DelayTime::create(w->delay), tw::Show::create(),
                                            tw::ScaleTo::create(0.15f, 1.2f), tw::ScaleTo::create(0.05f, 1.f),
                                            tw::CallFunc::create([weak] {
                                              if (auto self = weak.lock()) self->finishPopIn();
                                            })));
  } else {
    content->setVisible(true);
    w->finishPopIn();
  }
  return w;
}

void PopLayoutEffect::finishPopIn() {
  setTouchEnabled(true);
  bgLayer->setTouchEnabled(false);
  open_ = true;
}

void PopLayoutEffect::removeTouchEvent() { bgLayer->setTouchEnabled(true); }

void PopLayoutEffect::onTouch(tw::ui::TouchEventType type) {
  if (type == tw::ui::TouchEventType::Began) {
    uikit::playSound(uikit::kBackSound);
  } else if (type == tw::ui::TouchEventType::Ended) {
    // callBack may itself detach the wrapper and drop its last owner; this reference keeps the
    // members valid until the removal below is done.
    auto keep = shared_from_this();
    if (callBack) callBack();
    if (touchEdgeOff) removeFromParent();
  }
}

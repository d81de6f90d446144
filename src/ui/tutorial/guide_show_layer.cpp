/*
 * Shows one picture inside a loaded layout and closes the page a moment after a touch ends. The
 * order in create matters: initData reads path and makes touchLayer, and registerBgLayer then ties
 * the listener to that layer. The delayed steps queued by touches share ended_, so only the first
 * of them finishes the page.
 */
#include "ui/tutorial/guide_show_layer.h"

#include "platform/render/sprite.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"

std::shared_ptr<GuideShowLayer> GuideShowLayer::create(std::function<void(GuideShowLayer*)> cb, int nameType,
                                                       const std::string& path) {
  auto g = std::make_shared<GuideShowLayer>();
  g->callback = std::move(cb);
  g->nameType = nameType;
  g->path = path;
  g->initData();
  g->registerBgLayer();
  return g;
}

void GuideShowLayer::initData() {
  auto layout = tw::ui::loadLayout("ui/ShowGuideLayer.json");
  if (!layout) layout = tw::ui::Layout::create();
  addChild(layout);
  pnl = tw::ui::require<tw::ui::Widget>(layout.get(), "pnl");
  img_cat = tw::ui::require<tw::ui::Widget>(pnl, "img_cat");
  touchLayer = tw::Layer::create();
  touchLayer->setContentSize(tw::Size{1334, 750});
  touchLayer->setPosition(0, 0);
  pnl->addChild(touchLayer);
  // Any earlier child of this name goes first, so the new picture does not lie over an old one.
  img_cat->removeChildByName("guide_image");
  sprite = tw::Sprite::create(path);
  sprite->setName("guide_image");
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(42, 42);
  img_cat->addChild(sprite);
}

void GuideShowLayer::registerBgLayer() {
  listener = tw::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(false);
  listener->onTouchBegan = [](const tw::Touch&, const tw::InputEvent&) { return true; };
  GuideShowLayer* self = this;
  listener->onTouchEnded = [self](const tw::Touch&, const tw::InputEvent&) {
    self->runAction(tw::Sequence::create(tw::DelayTime::create(0.3f), tw::CallFunc::create([self] {
      // Two quick taps queue two delayed steps; the second finds ended_ set and does nothing.
      if (self->ended_) return;
      self->ended_ = true;
      // Holds the page while the callback runs, since the callback may drop the last other
      // reference to it.
      auto keep = std::static_pointer_cast<GuideShowLayer>(self->shared_from_this());
      auto& dispatcher = tw::Director::getInstance()->getEventDispatcher();
      if (self->listener) dispatcher.removeEventListener(self->listener.get());
      self->listener.reset();
      if (self->callback) {
        auto cb = self->callback;
        cb(self);
      }
      self->removeFromParent();
    })));
  };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, touchLayer.get());
}

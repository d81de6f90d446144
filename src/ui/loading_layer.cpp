/*
 * Spins a wheel over the scene that was running at create(). That scene is held weakly, so show()
 * does nothing if there was none or it has gone.
 */
#include "ui/loading_layer.h"

#include "platform/scene/action.h"
#include "platform/scene/scene.h"
#include "platform/ui/layout_loader.h"
#include "ui/ui_kit.h"

std::shared_ptr<LoadingLayer> LoadingLayer::create() {
  auto l = std::make_shared<LoadingLayer>();
  tw::ui::LayoutRef ref(kLayout);
  l->wheel = ref.require("wheel");
  l->addChild(ref.root());
  if (tw::Scene* s = uikit::runningScene()) l->scene_ = s->shared_from_this();
  return l;
}

void LoadingLayer::show() {
  auto s = scene_.lock();
  if (!s) return;
  // Keeps repeated show() calls from stacking turns.
  wheel->stopAllActions();
  wheel->runAction(tw::RepeatForever::create(tw::RotateBy::create(kTurnSeconds, 360)));
  if (getParent() != s.get()) {
    removeFromParent();
    s->addChild(shared_from_this(), kZOrder);
  }
}

void LoadingLayer::hide() {
  // Removal may drop the last other reference to this layer.
  auto keep = shared_from_this();
  wheel->stopAllActions();
  removeFromParent();
}

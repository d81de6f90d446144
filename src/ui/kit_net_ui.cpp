#include "ui/kit_net_ui.h"

#include <string>
#include <utility>
#include <vector>

#include "core/global_vars.h"
#include "data/notice.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "ui/common_dialogs.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/ui_kit.h"

void KitNetUi::toast(const std::string& text, const std::string& mode) {
  KindlyReminderLayer::show(text, KindlyReminderLayer::modeFromName(mode));
}

std::shared_ptr<tw::Node> KitNetUi::createNetworkMask() {
  tw::ui::LayoutRef ref(kMaskLayout);
  auto mask = ref.root();
  mask->setName(kMaskName);
  mask->setTouchEnabled(true);  // nothing beneath is pressed while a request is out
  const tw::Size vs = tw::Director::getInstance()->getVisibleSize();
  auto* lower = ref.require<tw::ui::ImageView>("loading_2");
  auto* upper = ref.require<tw::ui::ImageView>("loading_1");
  lower->setPosition(vs.width / 2, vs.height / 2 - 18);
  upper->setPosition(vs.width / 2, vs.height / 2);
  upper->runAction(tw::RepeatForever::create(tw::RotateBy::create(2.f, -360.f)));
  return mask;
}

namespace {
// The masks laid and not yet taken off. A scene replaced while its request was out keeps the
// mask it was given; the reply must still find it, or the scene stays blocked if it is shown
// again.
std::vector<std::weak_ptr<tw::Node>>& laidMasks() {
  static std::vector<std::weak_ptr<tw::Node>> masks;
  return masks;
}
}  // namespace

void KitNetUi::addNetworkMask() {
  if (tw::Scene* scene = uikit::runningScene()) {
    auto mask = createNetworkMask();
    scene->addChild(mask, UI_ZORDER * 10);
    laidMasks().push_back(mask);
  }
}

void KitNetUi::removeNetworkMask() {
  auto& masks = laidMasks();
  std::erase_if(masks, [](const std::weak_ptr<tw::Node>& m) {
    auto node = m.lock();
    return !node || !node->getParent();
  });
  // The running scene's own mask first, as before; else the oldest one left on another scene.
  tw::Scene* scene = uikit::runningScene();
  tw::Node* mask = scene ? scene->getChildByName(kMaskName) : nullptr;
  if (!mask && !masks.empty()) mask = masks.front().lock().get();
  if (!mask) return;
  std::erase_if(masks, [mask](const std::weak_ptr<tw::Node>& m) { return m.lock().get() == mask; });
  mask->removeFromParent();
}

namespace {

// One unanswered retry question. The dialog that asks it belongs to the scene it was raised
// on; when that scene leaves (replaced or covered) before the player answers, the question
// is asked again on the scene that runs next, so a dropped screen never takes a request with
// it. Only the dialog node holds the question (through its buttons); the question holds the
// dialog weakly, and nothing here holds a scene.
struct RetryQuestion : std::enable_shared_from_this<RetryQuestion> {
  std::string text;
  std::function<void()> onRetry, onCancel;
  bool answered = false;
  std::weak_ptr<tw::Node> dialog;

  void answer(bool retry) {
    if (answered) return;
    answered = true;
    auto self = shared_from_this();  // the callbacks may remove the dialog that holds us
    auto fn = retry ? std::move(onRetry) : std::move(onCancel);
    onRetry = nullptr;
    onCancel = nullptr;
    if (fn) fn();
  }

  void raise() {
    tw::Scene* scene = uikit::runningScene();
    if (!scene) {
      // No screen to ask on: the request counts as dropped, as if cancelled.
      answer(false);
      return;
    }
    std::weak_ptr<RetryQuestion> weak = weak_from_this();
    auto self = shared_from_this();
    auto node = CommonErrorDialogLayer::create(
        text, [self] { self->answer(true); }, "重连", "取消", [self] { self->answer(false); });
    node->registerEventHandler([weak](tw::NodeEvent e) {
      if (e != tw::NodeEvent::Exit) return;
      auto q = weak.lock();
      if (!q || q->answered) return;
      // The scene is being left: ask again once the next one runs.
      tw::Director::getInstance()->post([q] { q->moveOn(); });
    });
    dialog = node;
    scene->addChild(node, UI_ZORDER * 11);
  }

  void moveOn() {
    if (answered) return;
    if (auto old = dialog.lock()) {
      if (old->isRunning()) return;  // it came back on screen with its scene
      // A scene covered by another keeps its children: the old dialog leaves it.
      old->unregisterEventHandler();
      if (old->getParent()) old->removeFromParent();
    }
    raise();
  }
};

}  // namespace

void KitNetUi::retryDialog(const std::string& text, std::function<void()> onRetry, std::function<void()> onCancel) {
  auto question = std::make_shared<RetryQuestion>();
  question->text = text;
  question->onRetry = std::move(onRetry);
  question->onCancel = std::move(onCancel);
  question->raise();
}

void installKitNetUi() {
  setNetUi(std::make_shared<KitNetUi>());
  // Buttons play their click sound through the kit's sound path.
  tw::ui::setClickSoundHook([](const std::string& file) { uikit::playSound(file); });
  GameNotice::setToastSink([](const std::string& text) { KindlyReminderLayer::show(text); });
}

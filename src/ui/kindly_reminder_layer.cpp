/*
 * Shows a short message over the running scene and takes it away again. show() has build() lay an
 * invisible touch panel beneath the plate and label, then adds the toast to the scene and starts
 * its rise and fade. The end of that animation and a touch both lead to removeOnce(), with islock
 * deciding between them: in Hold mode it is set from the start and blocks the animation's call
 * until a touch clears it, and otherwise it is set by the first removal.
 */
#include "ui/kindly_reminder_layer.h"

#include <algorithm>
#include <string>

#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/node.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text.h"
#include "ui/ui_kit.h"

KindlyReminderLayer::Mode KindlyReminderLayer::modeFromName(const std::string& name) {
  if (name.empty()) return Mode::Normal;
  if (name == "1") return Mode::Hold;
  return Mode::Small;
}

std::shared_ptr<KindlyReminderLayer> KindlyReminderLayer::show(const std::string& text, Mode mode) {
  tw::Scene* scene = uikit::runningScene();
  if (!scene) return nullptr;
  auto toast = std::make_shared<KindlyReminderLayer>();
  // build() calls shared_from_this(), so the toast must already be held by a shared_ptr.
  toast->build(text, mode);
  scene->addChild(toast, kZOrder);

  // Starts 30 lower, so the upward move of 30 ends at the original position.
  toast->setPosition(toast->getPositionX(), toast->getPositionY() - 30);
  // The action belongs to the toast, so a strong capture would make the toast hold itself.
  std::weak_ptr<KindlyReminderLayer> weak = toast;
  toast->runAction(tw::Sequence::create(tw::MoveBy::create(0.3f, tw::Vec2{0, 30}), tw::FadeOut::create(0.5f),
                                        tw::CallFunc::create([weak] {
                                          if (auto t = weak.lock()) t->removeOnce();
                                        })));
  return toast;
}

void KindlyReminderLayer::build(const std::string& text, Mode mode) {
  visibleSize = tw::Director::getInstance()->getVisibleSize();
  // The fade runs on the toast itself; cascading here and on the plate carries it down to the
  // label.
  setCascadeOpacityEnabled(true);

  touchPanel_ = tw::ui::Layout::create();
  touchPanel_->setContentSize(visibleSize);
  touchPanel_->setBackgroundColor(tw::Color3B{0, 0, 0});
  touchPanel_->setBackgroundColorOpacity(0);
  touchPanel_->setTouchEnabled(true);
  touchPanel_->setName("touchPanel");
  std::weak_ptr<KindlyReminderLayer> weak =
      std::static_pointer_cast<KindlyReminderLayer>(shared_from_this());
  touchPanel_->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType) {
    auto self = weak.lock();
    if (!self) return;
    // The event type is not checked, so the press already unlocks a held toast without waiting for
    // the release.
    if (self->mode_ == Mode::Hold) self->islock = false;
    self->scheduleOnce([weak](float) {
      if (auto t = weak.lock()) t->removeOnce();
    }, 0.1f, "toastTouchEnd" + std::to_string(++self->touchTimers_));
  });
  addChild(touchPanel_);

  plate_ = tw::ui::ImageView::create(kPlateImage);
  plate_->setScale9Enabled(true);
  plate_->setCapInsets(tw::ui::CapInsets{95, 26, 1, 1});
  plate_->setCascadeOpacityEnabled(true);
  plate_->setName("plate");
  plate_->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  addChild(plate_);

  mode_ = mode;
  if (mode == Mode::Small) {
    label_ = tw::ui::Text::create("", "", 13);
  } else {
    label_ = tw::ui::Text::create("", uikit::fontOrDefault(uikit::kGameFont), 20);
  }
  if (mode == Mode::Hold) islock = true;
  label_->setName("text");
  label_->setString(text.empty() ? std::string("温馨提示") : text);
  label_->setAnchorPoint(tw::Vec2{0.5f, 0.5f});

  float imageHeight = plate_->getImageSize().height;
  if (imageHeight <= 0) imageHeight = 52;  // image not shipped: the placeholder's height
  // Leaves 40 on each side of the text, with a minimum: a text 100 wide gives 180, raised to 190,
  // and one 200 wide gives 280.
  const float width = std::max(190.f, label_->getAutoRenderSize().width + 80.f);
  plate_->ignoreContentAdaptWithSize(false);
  plate_->setContentSize(tw::Size{width, imageHeight});
  label_->setPosition(width / 2, imageHeight / 2);
  plate_->addChild(label_, 100);
}

void KindlyReminderLayer::removeOnce() {
  if (islock) return;
  // Set before removal, so a touch timer or animation call that comes later does nothing.
  islock = true;
  removeFromParent();
}

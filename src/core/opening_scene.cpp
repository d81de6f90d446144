#include "core/opening_scene.h"

#include "hub/main_scene.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/button.h"
#include "ui/ui_kit.h"

std::shared_ptr<tw::Scene> OpeningScene::create() {
  auto opening = std::make_shared<OpeningScene>();
  opening->setName("OpeningScene");
  opening->registerEventHandler([](tw::NodeEvent e) {
    if (e == tw::NodeEvent::EnterTransitionFinish) tw::Audio::instance().playBackgroundMusic(kMusic, false);
    else if (e == tw::NodeEvent::Exit) tw::Audio::instance().stopBackgroundMusic();
  });
  auto hub = MainScene::create(true);
  tw::Director::getInstance()->replaceScene(hub);
  return hub;
}

void OpeningScene::initUI() {
  const tw::Size visible{1334, 750};
  animation = tw::SkeletonAnimation::createWithFiles(kAnimation, kAnimationAtlas);
  if (animation) {
    animation->setName(kArmature);
    animation->setPosition({visible.width / 2, visible.height / 2});
    addChild(animation);
    const auto& animations = animation->data().animations();
    if (!animations.empty()) animation->setAnimation(0, animations.begin()->first, false);
    animation->setCompleteListener([this](int, const std::string&, int) { leave(); });
  }
  auto skip = tw::ui::Button::create(kSkipImage, kSkipImage, kSkipImage);
  skip->setName("opening_skip");
  skip->setTitleText("跳过");
  skip->setTitleFontName(uikit::fontOrDefault(uikit::kGameFont));
  skip->setTitleFontSize(26);
  skip->setPressedActionEnabled(true);
  skip->setClickSound(uikit::kButtonSound);
  skip->setAnchorPoint({1, 0});
  skip->setPosition({visible.width - 30, 30});
  skip->setTouchEnabled(true);
  skip->addTouchEventListener([this](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) leave();
  });
  skipButton = skip.get();
  addChild(skip, 10);
}

void OpeningScene::leave() {
  if (left) return;
  left = true;
  if (skipButton) skipButton->setEnabled(false);
  tw::Director::getInstance()->replaceScene(MainScene::create(true));
}

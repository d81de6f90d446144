/*
 * Shows "Loading..." as ten separate letters that hop in a wave, and can free cached textures.
 * create() names the letters "1" to "10", and onEnterTransitionDidFinish() finds them by those
 * names to start them moving.
 */
#include "ui/loading_scene.h"

#include "platform/render/texture.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/text.h"
#include "ui/ui_kit.h"

std::shared_ptr<LoadingScene> LoadingScene::create(std::function<void()> callback) {
  auto s = std::make_shared<LoadingScene>();
  s->createSceneCallback = std::move(callback);
  const tw::Size vis = tw::Director::getInstance()->getVisibleSize();
  const char* letters[] = {"L", "o", "a", "d", "i", "n", "g", ".", ".", "."};
  for (int i = 1; i <= 10; ++i) {
    auto t = tw::ui::Text::create(letters[i - 1], uikit::fontOrDefault(uikit::kGameFont), 26);
    // The first letter sits 164 from the right edge and the tenth 20.
    t->setPosition(vis.width - 180 + 16.f * static_cast<float>(i), 40);
    t->setName(std::to_string(i));
    s->addChild(t);
  }
  return s;
}

void LoadingScene::onEnterTransitionDidFinish() {
  tw::Scene::onEnterTransitionDidFinish();
  for (int i = 1; i <= 10; ++i) {
    tw::Node* letter = getChildByName(std::to_string(i));
    if (!letter) continue;
    // Entering the scene again restarts the wave instead of adding a second one.
    letter->stopAllActions();
    // Letter i waits i wave steps before hopping. The endless hop is started from a callback
    // because a sequence needs actions that finish.
    letter->runAction(tw::Sequence::create(
        {tw::DelayTime::create(kWaveStep * static_cast<float>(i)),
         tw::CallFunc::create([](tw::Node* n) {
           n->runAction(tw::RepeatForever::create(tw::JumpBy::create(kJumpSeconds, tw::Vec2{0, 0}, kJumpHeight, 1)));
         })}));
  }
}

void LoadingScene::purge() {
  tw::TextureCache& cache = tw::TextureCache::getInstance();
  cache.removeUnusedTextures();
  // The cache keys images by their path under the search folders: the animations' are "anim/...".
  cache.removeTexturesWithPrefix("anim/");
}

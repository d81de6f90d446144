// The loading scene on the manual clock: the ten letters and their places, the wave that
// starts only once the scene has been entered, and the texture purge.
#include <memory>
#include <string>

#include "kit_test_support.h"
#include "platform/render/texture.h"
#include "platform/ui/text.h"
#include "ui/loading_scene.h"

namespace kittest {
namespace {

class LoadingSceneTest : public KitTest {};

TEST_F(LoadingSceneTest, LettersJumpInAWaveOnlyAfterTheSceneIsEntered) {
  int called = 0;
  auto s = LoadingScene::create([&] { ++called; });
  const float w = director()->getVisibleSize().width;
  std::string word;
  for (int i = 1; i <= 10; ++i) {
    auto* t = dynamic_cast<tw::ui::Text*>(s->getChildByName(std::to_string(i)));
    ASSERT_NE(t, nullptr) << i;
    word += t->getString();
    EXPECT_FLOAT_EQ(t->getPositionX(), w - 180 + 16.f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(t->getPositionY(), 40);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0u) << "no wave before the scene is entered";
  }
  EXPECT_EQ(word, "Loading...");
  director()->replaceScene(s);
  step(0.01f);
  auto* first = s->getChildByName("1");
  auto* last = s->getChildByName("10");
  step(0.01f, 29);  // 0.30 s: the first letter (waits 0.05 s) at the top of its jump
  EXPECT_NEAR(first->getPositionY(), 50, 0.6);
  EXPECT_FLOAT_EQ(last->getPositionY(), 40) << "the last waits 0.5 s";
  step(0.01f, 25);  // 0.55 s: the first has landed
  EXPECT_NEAR(first->getPositionY(), 40, 2.0) << "back near the ground (the next jump may have begun)";
  step(0.01f, 25);  // 0.80 s: the last (started at 0.5 s) at its top, the first again in the air
  EXPECT_NEAR(last->getPositionY(), 50, 0.6);
  EXPECT_GT(first->getPositionY(), 41);
  EXPECT_EQ(called, 0) << "the scene never calls its callback";
}

TEST_F(LoadingSceneTest, PurgeDropsUnusedAndAnimationTextures) {
  tw::TextureCache& cache = tw::TextureCache::getInstance();
  cache.setMissingImageHandler([](const std::string&) {});
  auto held = cache.addImage("ui/sample/icon.png");
  // Keyed as the cache keys a real animation's picture: its path under the search folders.
  auto anim = cache.addImage("anim/baozha.png");
  ASSERT_NE(cache.getTextureForKey("anim/baozha.png"), nullptr);
  cache.addImage("ui/sample/bar.png");
  LoadingScene::purge();
  EXPECT_NE(cache.getTextureForKey("ui/sample/icon.png"), nullptr) << "held and not an animation";
  EXPECT_EQ(cache.getTextureForKey("anim/baozha.png"), nullptr) << "held, but an animation";
  EXPECT_EQ(cache.getTextureForKey("ui/sample/bar.png"), nullptr) << "nobody holds it";
  cache.setMissingImageHandler(nullptr);
  cache.resetMissingReports();
}

}  // namespace
}  // namespace kittest

// Skeleton and tint helpers on the engine's skeleton runtime and GL programs (headless).
#include <fstream>

#include "core/skeleton_helpers.h"
#include "core/tint_helpers.h"
#include "core/utils.h"
#include "login_test_support.h"
#include "platform/render/render_commands.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_cache.h"

namespace logintest {
namespace {

// Checks the skeleton, frame animation, shake and tint helpers on the engine's own runtime. The
// fixture adds its temporary folder to the search path and fills it with small files made from the
// shipped sample, so tests can name them by relative path next to the shipped ones. Animation
// tests attach nodes to a running scene and move time by stepping the director, since nothing
// advances without a step. The tint test goes further and reads drawn pixels back after each
// change.
class SkeletonTintTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    tw::Files::instance().addSearchPath(tmp.string(), true);
    std::filesystem::create_directories(tmp / "frame_anim");
    json data = decodeJsonFromFile(resDir() + "/anim/sample/sample.json");
    // The frame animation helper is given a file name but no animation name, so the data needs an
    // entry called "animation"; a copy of attack serves as one.
    data["animations"]["animation"] = data["animations"]["attack"];
    std::ofstream(tmp / "frame_anim" / "boom.json") << data.dump();
    std::ofstream(tmp / "frame_anim" / "boom.atlas") << "sword = sword.png\n";
    std::filesystem::copy_file(resDir() + "/anim/sample/sword.png", tmp / "frame_anim" / "sword.png");
    // The spaces and blank lines are there to be trimmed. The entry has the same key as the main
    // atlas, with another image.
    std::ofstream(tmp / "skin.atlas") << "  \n sword = sword_gold.png \n\n";
  }
};

TEST_F(SkeletonTintTest, SkinAtlasesGoInFrontOfTheMainAtlas) {
  const std::string atlas = "anim/sample/sample.atlas";
  const std::string main = tw::Files::instance().readText(atlas);
  struct Case {
    const char* what;
    std::vector<std::string> skins;
    std::string separator;
    std::string expected;
  };
  // Each skin atlas that is found adds its trimmed text and then the separator, and the main atlas
  // follows unchanged. A missing one adds neither, so "nope.atlas" between two skins leaves no
  // extra line feeds.
  const Case cases[] = {
      {"no skin", {}, "\n", main},
      {"missing skin atlas adds nothing", {"nope.atlas"}, "\n", main},
      {"empty name adds nothing", {""}, "\n", main},
      {"trimmed skin, one line feed", {"skin.atlas"}, "\n", "sword = sword_gold.png\n" + main},
      {"two skins, two line feeds", {"skin.atlas", "nope.atlas", "skin.atlas"}, "\n\n",
       "sword = sword_gold.png\n\nsword = sword_gold.png\n\n" + main},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(combinedAtlasText(c.skins, atlas, c.separator), c.expected);
  }
  // A missing skin atlas does not stop the skeleton from being made, unlike missing data, which
  // gives null below.
  auto plain = SpineUtil_createSkeletonAnimation("anim/sample/sample.json", atlas, 1, "nope.atlas");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->getSkin(), "normal");
  auto listed = SpineUtil_createSkeletonAnimationWithSkins("anim/sample/sample.json", atlas, 1, {});
  ASSERT_TRUE(listed);
  // The variant taking a list ends on another skin than the single one: "default" here, "normal"
  // above.
  EXPECT_EQ(listed->getSkin(), "default");
  EXPECT_EQ(SpineUtil_createSkeletonAnimation("anim/missing.json", atlas, 1), nullptr);

  EXPECT_TRUE(SpineCache_addAnimation("hero", "anim/sample/sample.json", atlas, 1, "skin.atlas"));
  EXPECT_TRUE(SpineCache_isAnimationExist("hero"));
  EXPECT_TRUE(SpineCache_getAnimation("hero"));
  SpineCache_removeAnimation("hero");
  EXPECT_FALSE(SpineCache_isAnimationExist("hero"));
  EXPECT_TRUE(SpineCache_addAnimationList("a", "anim/sample/sample.json", atlas, 1, {"skin.atlas"}));
  // "a" is still held at this point, so the zero below shows that destroying the instance empties
  // the engine's shared cache too.
  SpineCache_destroyInstance();
  EXPECT_EQ(tw::SkeletonCache::getInstance().size(), 0u);
}

// A figure's map poses come from the file of the same name under "map/" beside its data file
// when one is shipped; any other name stays as given (a figure with one file for everything).
TEST_F(SkeletonTintTest, MapPosesComeFromTheirOwnFileWhenShipped) {
  std::filesystem::create_directories(tmp / "figs" / "map");
  std::ofstream(tmp / "figs" / "both.json") << "{}";
  std::ofstream(tmp / "figs" / "map" / "both.json") << "{}";
  std::ofstream(tmp / "figs" / "alone.json") << "{}";
  struct Case {
    const char* data;
    const char* expected;
  };
  // The first three names cover a map file present, only the plain file present, and neither. A
  // bare folder and an empty name must come back unchanged. The anim/ names run against the
  // shipped files.
  for (const Case& c : {Case{"figs/both.json", "figs/map/both.json"}, Case{"figs/alone.json", "figs/alone.json"},
                        Case{"figs/absent.json", "figs/absent.json"}, Case{"figs/", "figs/"}, Case{"", ""},
                        Case{"anim/hero_bow.json", "anim/map/hero_bow.json"},
                        Case{"anim/monster_wolf.json", "anim/map/monster_wolf.json"},
                        Case{"anim/xiaoming.json", "anim/xiaoming.json"}}) {
    EXPECT_EQ(mapPoseDataFile(c.data), c.expected) << c.data;
  }
  // The shipped hero's two files share one atlas: the battle's strikes in one, the map's
  // poses in the other.
  auto battle = SpineUtil_createSkeletonAnimation("anim/hero_bow.json", "anim/hero_bow.atlas", 1);
  auto poses = SpineUtil_createSkeletonAnimation(mapPoseDataFile("anim/hero_bow.json"), "anim/hero_bow.atlas", 1);
  ASSERT_TRUE(battle && poses);
  EXPECT_EQ(battle->data().atlas().size(), poses->data().atlas().size());
  for (const char* a : {"stay", "beaten", "attack", "z_gongji_2"}) EXPECT_TRUE(battle->hasAnimation(a)) << a;
  for (const char* a : {"z_daiji", "f_zou", "f_gongji", "z_beida"}) {
    EXPECT_TRUE(poses->hasAnimation(a)) << a;
    // Being absent from the battle file proves that the poses came from the map file. Had the name
    // come back unchanged, both skeletons would hold the same animations.
    EXPECT_FALSE(battle->hasAnimation(a)) << a;
  }
}

TEST_F(SkeletonTintTest, FrameAnimationPlaysOnceAboveTheEarlierOnesAndGoes) {
  auto scene = tw::Scene::create();
  director()->runWithScene(scene);
  // An unknown name or a null parent gives null and leaves the scene without a child.
  EXPECT_EQ(CreateAndPlaySpineFrameAnimation("none", scene.get()), nullptr);
  EXPECT_EQ(CreateAndPlaySpineFrameAnimation("boom", nullptr), nullptr);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  int ended = 0;
  auto first = CreateAndPlaySpineFrameAnimation("boom", scene.get(), false, true, [&] { ++ended; });
  auto second = CreateAndPlaySpineFrameAnimation("boom", scene.get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->getLocalZOrder(), first->getLocalZOrder() + 1);
  EXPECT_EQ(first->getScaleX(), -1);
  EXPECT_EQ(first->getPosition().y, 100);
  EXPECT_EQ(scene->getChildrenCount(), 2u);
  // Taken while the animation is still current, as the loop below runs past its end. The extra 0.2
  // seconds leave room for the end callback and the removal.
  const float duration = first->getCurrent(0)->animation->duration;
  for (float t = 0; t < duration + 0.2f; t += 1.f / 60) director()->step(1.f / 60);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // The shared pointer keeps the node alive after it has left the scene, so its state can still be
  // read.
  EXPECT_FALSE(first->isVisible());
}

TEST_F(SkeletonTintTest, ShockSequenceEndsWhereItBegan) {
  auto scene = tw::Scene::create();
  director()->runWithScene(scene);
  // The offsets are random, so several runs are made, each with a fresh node. The start is away
  // from the origin, so ending at (0, 0) would not pass as a return.
  for (int run = 0; run < 5; ++run) {
    auto node = tw::Node::create();
    node->setPosition(tw::Vec2{10, 20});
    scene->addChild(node);
    node->runAction(getRandomShockSequence(0.05f, 6));
    float furthest = 0;
    // 15 steps of 0.02 seconds cover 0.3 seconds, by which time the sequence must be over for the
    // end position to count.
    for (int i = 0; i < 15; ++i) {
      director()->step(0.02f);
      const tw::Vec2 p = node->getPosition();
      // The larger of the two axis offsets is kept, so the limit of 6 holds for each axis and not
      // for the diagonal distance.
      furthest = std::max({furthest, std::abs(p.x - 10), std::abs(p.y - 20)});
    }
    EXPECT_NEAR(node->getPosition().x, 10, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 20, 1e-3);
    // Without this a sequence that never moves the node would pass.
    EXPECT_GT(furthest, 0);
    EXPECT_LE(furthest, 6 + 1e-3);
  }
}

TEST_F(SkeletonTintTest, OverlayColourIsWrittenIntoTheFragment) {
  const std::string fsh = "mix(c.rgb, vec3(blendr, blendg, blendb), blenda)";
  // Channels are divided by 255. With -1 the numbers are written short, as 1.0; with 3 they get
  // three decimals, so 128 / 255 = 0.50196 becomes 0.502.
  EXPECT_EQ(overlayFragmentText(fsh, 255, 0, 0, 255, -1), "mix(c.rgb, vec3(1.0, 0.0, 0.0), 1.0)");
  EXPECT_EQ(overlayFragmentText(fsh, 128, 0, 0, 255, 3),
            "mix(c.rgb, vec3(0.502, 0.000, 0.000), 1.000)");
  EXPECT_EQ(overlayFragmentText(fsh, 51, 0, 0, 0, -1), "mix(c.rgb, vec3(0.2, 0.0, 0.0), 0.0)");
}

// The programs really compile on the headless GL and change the pixels: grey gives equal
// channels, black gives black, overlay red full strength gives red, original restores.
TEST_F(SkeletonTintTest, SpriteTintsDrawOnTheRealRenderer) {
  tw::releaseRenderCaches();  // nothing cached by earlier tests stands in for these images
  static std::unique_ptr<tw::GLBackend> backend = std::make_unique<tw::GLBackend>(64, 64);
  auto scene = tw::Scene::create();
  director()->runWithScene(scene);
  auto sprite = tw::Sprite::create(resDir() + "/ui/sample/button_n.png");
  // Scales the sprite to 64 * 30 = 1920 units each way whatever the image's own size, so that it
  // covers the pixel read below.
  sprite->setScale(64.f / sprite->getContentSize().width * 30, 64.f / sprite->getContentSize().height * 30);
  sprite->setPosition(tw::Vec2{667, 375});
  scene->addChild(sprite);
  auto centre = [&] {
    tw::RenderQueue q;
    director()->render(q, *backend);
    const auto px = backend->readPixels();
    // Four bytes per pixel in rows of 64: pixel (32, 32) starts at (2048 + 32) * 4 = 8320.
    const size_t at = (32 * 64 + 32) * 4;
    return std::array<int, 3>{px[at], px[at + 1], px[at + 2]};
  };
  const auto normal = centre();
  // On a grey image the grey check below would pass without any tint.
  ASSERT_FALSE(normal[0] == normal[1] && normal[1] == normal[2]) << "sample image is grey";
  greySprite(sprite.get());
  auto grey = centre();
  EXPECT_NEAR(grey[0], grey[1], 2);
  EXPECT_NEAR(grey[1], grey[2], 2);
  blackSprite(sprite.get());
  EXPECT_EQ(centre(), (std::array<int, 3>{0, 0, 0}));
  overlaySprite(sprite.get(), 255, 0, 0, 255);
  EXPECT_EQ(centre(), (std::array<int, 3>{255, 0, 0}));
  originalSprite(sprite.get());
  EXPECT_EQ(centre(), normal);

  auto skeleton = SpineUtil_createSkeletonAnimation("anim/sample/sample.json", "anim/sample/sample.atlas", 1);
  ASSERT_TRUE(skeleton);
  // The skeleton is not drawn here; the check is that applying and removing the tint leaves no
  // shader error.
  overlaySpine(skeleton.get(), 128, 0, 0, 255);
  originalSpine(skeleton.get());
  EXPECT_TRUE(tw::ShaderCache::getInstance().lastError().empty()) << tw::ShaderCache::getInstance().lastError();
  tw::ShaderCache::getInstance().clear();
}

}  // namespace
}  // namespace logintest

// Skeletons and frame animations drawn by the real renderer, headless.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/render/texture.h"
#include "platform/scene/director.h"
#include "platform/scene/render_queue.h"
#include "platform/skeleton/frame_animation.h"
#include "platform/skeleton/frame_armature.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"

using namespace tw;

namespace {

// One GL context and backend serve the whole suite, while each test gets a reset director and a
// new scene. Tests step the clock, render with frame() and then look at single pixels or count
// them in a box.
class SkeletonDrawTest : public ::testing::Test {
 protected:
  // The context comes first because the backend needs a current one. If it can't be made, the
  // assertion returns before the backend is built.
  static void SetUpTestSuite() {
    std::string err;
    ctx_ = GLContext::create(ContextOptions{}, &err);
    ASSERT_NE(ctx_, nullptr) << err;
    gl_ = std::make_unique<GLBackend>(1334, 750);
  }
  // The order matters: whatever holds GL objects lets go of them first, and the context goes last,
  // since GL objects can only be deleted while it lives.
  static void TearDownTestSuite() {
    Director::getInstance()->reset();
    SkeletonAnimation::releaseSharedTextures();
    gl_.reset();
    releaseRenderCaches();
    ctx_.reset();
  }
  void SetUp() override {
    Director::getInstance()->reset();
    // As bytes this colour is about (38, 43, 56), the background values that the pixel checks
    // expect.
    Director::getInstance()->setClearColor(Color4F{0.15f, 0.17f, 0.22f, 1});
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
  }
  void TearDown() override { Director::getInstance()->reset(); }
  // Renders the current state without advancing the clock.
  std::vector<uint8_t> frame() {
    RenderQueue q;
    Director::getInstance()->render(q, *gl_);
    return gl_->readPixels();
  }
  // Takes scene coordinates with y pointing up and flips them, as row 0 of the pixels is the top:
  // y = 0 reads row 749, y = 366 reads row 383. The point must lie inside the 1334 x 750 frame, as
  // nothing is clamped.
  static Color4B at(const std::vector<uint8_t>& px, float x, float y) {
    const int ix = static_cast<int>(x), iy = 749 - static_cast<int>(y);
    const uint8_t* p = &px[static_cast<size_t>((iy * 1334 + ix) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
  // Counts the pixels whose red, green and blue each lie within tol of c. Alpha is ignored, and
  // the maximum edges of the box are left out, so a 12 x 60 box looks at 720 pixels.
  static int count(const std::vector<uint8_t>& px, Rect box, Color4B c, int tol) {
    int n = 0;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y)
      for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
        const Color4B p = at(px, static_cast<float>(x), static_cast<float>(y));
        n += std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol;
      }
    return n;
  }
  static void steps(int n, float dt) {
    for (int i = 0; i < n; ++i) Director::getInstance()->step(dt);
  }
  static std::unique_ptr<GLContext> ctx_;
  static std::unique_ptr<GLBackend> gl_;
  std::shared_ptr<Scene> scene_;
};
std::unique_ptr<GLContext> SkeletonDrawTest::ctx_;
std::unique_ptr<GLBackend> SkeletonDrawTest::gl_;

// Three figures stand side by side at x = 400, 700 and 1000, far enough apart for one rendered
// frame to serve all the pixel checks.
TEST_F(SkeletonDrawTest, PlaceholdersImagesSkinAtlasMirroringAndTint) {
  // The weapon's skin atlas goes in front of the main atlas, so its sword replaces the main one.
  const std::string atlas = Files::instance().readText("anim/sample/sample_gold.atlas") + "\n" +
                            Files::instance().readText("anim/sample/sample.atlas");
  auto hero = SkeletonAnimation::createWithAtlasText("anim/sample/sample.json", atlas, "anim/sample/");
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(hero->setSkin("normal"));
  hero->setAnimation(0, "stay", true);
  hero->setPosition(400, 200);
  scene_->addChild(hero);

  auto silver = SkeletonAnimation::createWithFiles("anim/sample/sample.json", "anim/sample/sample.atlas");
  ASSERT_NE(silver, nullptr);
  silver->setSkin("normal");
  silver->setPosition(700, 200);
  scene_->addChild(silver);

  auto mirrored = SkeletonAnimation::createWithFiles("anim/sample/sample.json", "");  // no images at all
  ASSERT_NE(mirrored, nullptr);
  mirrored->setSkin("normal");
  mirrored->setScaleX(-1);
  mirrored->setPosition(1000, 200);
  mirrored->setTint(Tint::Grey);
  scene_->addChild(mirrored);
  steps(10, 1.f / 60);

  auto px = frame();
  std::string err;
  EXPECT_TRUE(gl_->saveScreenshot(std::string(TW_BINARY_DIR) + "/skeleton_placeholders.png", &err)) << err;

  EXPECT_EQ(hero->lastPlaceholderCount(), 3u);      // shadow, body, head; the sword has its image
  EXPECT_EQ(mirrored->lastPlaceholderCount(), 4u);  // the sword too
  // The sword hangs at the hand, 55 right of the body and 130 up (bone 100 + attachment 30).
  const Rect goldSword(400 + 55 - 6, 200 + 100, 12, 60), silverSword(700 + 55 - 6, 200 + 100, 12, 60);
  // Each box has 720 pixels. Asking for more than 300 leaves room for the shape of the image and
  // its soft edges.
  EXPECT_GT(count(px, goldSword, {240, 200, 40, 255}, 20), 300);
  EXPECT_GT(count(px, silverSword, {200, 200, 215, 255}, 20), 300);
  // Silver and gold differ by far more than the tolerance in blue (215 against 40), so no silver
  // pixel can count as gold.
  EXPECT_EQ(count(px, silverSword, {240, 200, 40, 255}, 20), 0);
  // Mirrored: the sword placeholder is left of the body, and the grey look has no hue.
  const Color4B left = at(px, 1000 - 55 + 4, 200 + 100 + 30 + 36);
  EXPECT_NEAR(left.r, left.g, 3);
  EXPECT_NEAR(left.g, left.b, 3);
  // Bare background has a red of 38, so more than 70 means the figure itself was hit.
  EXPECT_GT(left.r, 70);  // something is drawn there
  const Color4B right = at(px, 1000 + 55, 200 + 100 + 30 + 36);
  EXPECT_NEAR(right.r, 38, 1);  // background: nothing right of a mirrored body
  EXPECT_NEAR(right.g, 43, 1);
  EXPECT_NEAR(right.b, 56, 1);

  // Off screen nothing is submitted; a hidden figure draws nothing.
  hero->setPosition(3000, 200);
  // The placeholder count belongs to the last draw, so a frame has to be rendered before it is
  // read again.
  frame();
  EXPECT_EQ(hero->lastPlaceholderCount(), 0u);
}

// Three frames at 10 per second last 0.1 s each, so two steps of 0.05 s show one frame and the
// whole animation takes 0.3 s.
TEST_F(SkeletonDrawTest, FrameAnimationShowsFramesAtItsRateAndEndsOnce) {
  std::vector<std::string> frames = {"anim/sample/sword.png", "anim/sample/sword_gold.png", "anim/sample/sword.png"};
  for (bool loop : {false, true}) {
    auto a = FrameAnimation::create(frames, 10, loop);
    scene_->addChild(a);
    int ends = 0;
    // The callback is stored in the animation, so capturing the shared pointer there would make
    // the node own itself and never be freed.
    FrameAnimation* raw = a.get();
    a->setEndCallback([&ends, raw] {
      ++ends;
      raw->removeFromParent();  // the usual: gone when done, from inside the callback
    });
    struct Expect { int step; size_t frame; };
    const Expect timeline[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};  // steps of 0.05 s
    int done = 0;
    for (const Expect& e : timeline) {
      // The step numbers in the table are totals, so only the difference from the previous entry
      // is run.
      steps(e.step - done, 0.05f);
      done = e.step;
      EXPECT_EQ(a->currentFrame(), e.frame) << "loop " << loop << " step " << e.step;
    }
    // The cache hands out the same texture for the same path, so comparing pointers shows which
    // image is on display.
    EXPECT_EQ(a->getTexture(), TextureCache::getInstance().addImage(frames[a->currentFrame()]));
    // This sixth step completes the 0.3 s: without looping the callback fires and detaches the
    // node, with looping the animation wraps to frame 0.
    steps(1, 0.05f);  // 0.3 s: the last frame has had its time
    EXPECT_EQ(ends, loop ? 0 : 1);
    EXPECT_EQ(a->getParent() == nullptr, !loop);
    if (loop) {
      EXPECT_EQ(a->currentFrame(), 0u);
      // One second is ten frame times, more than three whole loops in a single step.
      steps(1, 1.0f);  // a long step skips frames, never stalls
      EXPECT_TRUE(a->isPlaying());
      a->removeFromParent();
    }
    // Another second of steps shows that the end callback does not fire a second time.
    steps(20, 0.05f);
    EXPECT_EQ(ends, loop ? 0 : 1);
  }
  // No frames: nothing plays, nothing breaks.
  auto none = FrameAnimation::create({}, 10, false);
  scene_->addChild(none);
  steps(5, 0.1f);
  EXPECT_FALSE(none->isPlaying());
}

TEST_F(SkeletonDrawTest, ArmatureFilesRegisterArmaturesThatPlayTheirFrames) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run side by side out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("tw_armature_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string res = std::string(TW_SOURCE_DIR) + "/res/anim/sample/";
  // A folder left over from an earlier process with the same id may already hold these files, and
  // without this option copy_file would throw.
  fs::copy_file(res + "sword.png", dir / "a.png", fs::copy_options::overwrite_existing);
  fs::copy_file(res + "sword_gold.png", dir / "b.png", fs::copy_options::overwrite_existing);
  // The stream is a temporary, so it is flushed and closed at the end of its statement, before the
  // path is handed to a loader.
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  const std::string good = write("fx.ExportJson", R"({"format": "tw-armature", "version": 1, "armatures": {
      "fx": {"animations": [{"name": "burst", "fps": 10, "frames": ["a.png", "b.png"]},
                            {"name": "glow", "fps": 5, "loop": true, "frames": ["b.png"]}]}}})");
  ArmatureDataManager& store = ArmatureDataManager::getInstance();
  // The store is shared by the whole process, so it is emptied before the test and again at its
  // end.
  store.clear();
  EXPECT_EQ(Armature::create("fx"), nullptr) << "nothing before its file is registered";
  ASSERT_TRUE(store.addArmatureFileInfo(good));
  EXPECT_TRUE(store.addArmatureFileInfo(good)) << "a second registration is a no-op";
  ASSERT_TRUE(store.hasArmature("fx"));
  // Frame names in the file are relative, and the store keeps them joined to the folder of that
  // file.
  EXPECT_EQ(store.getArmatureData("fx")->animations[0].frames[1], (dir / "b.png").string());

  auto arm = Armature::create("fx");
  ASSERT_TRUE(arm);
  scene_->addChild(arm);
  std::vector<std::string> ended;
  arm->setMovementEndCallback([&](const std::string& n) { ended.push_back(n); });
  EXPECT_FALSE(arm->playWithIndex(2)) << "no third animation";
  ASSERT_TRUE(arm->playWithIndex(0));
  EXPECT_EQ(arm->currentAnimation(), "burst");
  EXPECT_EQ(arm->frames()->getTexture(), TextureCache::getInstance().addImage((dir / "a.png").string()));
  // At 0.15 s the second frame is showing (0.1 to 0.2 s). Two more steps reach 0.25 s, past the
  // end of both frames.
  steps(3, 0.05f);
  EXPECT_EQ(arm->frames()->currentFrame(), 1u);
  steps(2, 0.05f);
  EXPECT_EQ(ended, std::vector<std::string>{"burst"});
  EXPECT_FALSE(arm->isPlaying());
  ASSERT_TRUE(arm->play("glow"));
  // Two seconds are ten rounds of the single 0.2 s frame, and none of them may call the end
  // callback.
  steps(20, 0.1f);
  EXPECT_TRUE(arm->isPlaying()) << "a looping animation goes on";
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_FALSE(arm->play("none"));

  // Files that are no armature file are refused with their name; nothing is registered.
  struct Bad { const char* what; const char* text; };
  // Wherever an entry names an armature it is called "a", so one look-up after each load covers
  // the whole table.
  const Bad bad[] = {
      {"not JSON", "{"},
      {"another format", R"({"format": "x", "armatures": {"a": {"animations": [{"name": "n", "frames": ["a.png"]}]}}})"},
      {"no armatures", R"({"format": "tw-armature", "armatures": {}})"},
      {"no animations", R"({"format": "tw-armature", "armatures": {"a": {"animations": []}}})"},
      {"no frames", R"({"format": "tw-armature", "armatures": {"a": {"animations": [{"name": "n", "frames": []}]}}})"},
      {"a frame outside the folder", R"({"format": "tw-armature", "armatures": {"a": {"animations": [{"name": "n", "frames": ["../a.png"]}]}}})"},
      {"an absolute frame", R"({"format": "tw-armature", "armatures": {"a": {"animations": [{"name": "n", "frames": ["/etc/a.png"]}]}}})"},
      {"a bad rate", R"({"format": "tw-armature", "armatures": {"a": {"animations": [{"name": "n", "fps": -1, "frames": ["a.png"]}]}}})"},
      {"a frame not a name", R"({"format": "tw-armature", "armatures": {"a": {"animations": [{"name": "n", "frames": [3]}]}}})"},
  };
  for (const Bad& b : bad) {
    // The loop variable is a reference into the array, so the pointer difference is the index of
    // the entry and gives each file its own name to look for in the message.
    const std::string file = write(std::string("bad_") + std::to_string(&b - bad) + ".ExportJson", b.text);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.addArmatureFileInfo(file)) << b.what;
    EXPECT_NE(testing::internal::GetCapturedStderr().find(file), std::string::npos) << b.what;
    EXPECT_FALSE(store.hasArmature("a")) << b.what;
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.addArmatureFileInfo((dir / "none.ExportJson").string()));
  testing::internal::GetCapturedStderr();
  arm->removeFromParent();
  store.clear();
  fs::remove_all(dir);
}

}  // namespace

// The tutorial's pictures on the map scene, on the shipped resources: the entry tip shows its
// card and its labelled button as real pictures (no placeholder), the button under the card and
// on the screen, and its tap moves the guide on; every picture step shows its shipped picture
// inside the guide page's frame. With TW_SHOTS set the pages are written as PNG files
// (map_entry_tip.png, guide_step_N.png) to be looked at: their words are drawn in the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../support/input_script.h"
#include "../ui/kit_loopback.h"
#include "map/scene/map_scene.h"
#include "map_scene_support.h"
#include "platform/render/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/render_queue.h"
#include "platform/ui/ui.h"
#include "ui/guide_model.h"
#include "ui/tutorial/guide_show_layer.h"

namespace {

class TutorialPicturesTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    TASK_ID = "10100";
    setGuideSwitch(true);
    // Pictures resolve through the search path, as the client installs it at start-up.
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
  }
  void TearDown() override {
    tw::setPathResolver(nullptr);
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::TearDown();
  }
  GuideModel& guide() { return *GameData::getInstance().getGuide(); }
  /// The cached picture of `path`: a real file, not the placeholder of a missing one.
  static bool shipped(const std::string& path) {
    auto t = tw::TextureCache::getInstance().getTextureForKey(path);
    return t && !t->isPlaceholder();
  }
  /// The widget's box on the screen.
  static tw::Rect box(tw::Node* n) {
    const tw::Size s = n->getContentSize();
    const tw::Vec2 a = n->convertToWorldSpace(tw::Vec2{0, 0});
    const tw::Vec2 b = n->convertToWorldSpace(tw::Vec2{s.width, s.height});
    return tw::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
  }
  void shot(const std::string& name) {
    const char* dir = std::getenv("TW_SHOTS");
    if (!dir) return;
    tw::RenderQueue q;
    director()->render(q, gl());
    std::string err;
    tw::Files::instance().makeDirs(dir);
    EXPECT_TRUE(gl().saveScreenshot(std::string(dir) + "/" + name + ".png", &err)) << err;
  }
};

TEST_F(TutorialPicturesTest, TheEntryTipShowsItsCardAndLabelledButtonAndItsTapMovesOn) {
  guide().guideId = 3;  // "Enter_Tips"
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  auto* tip = scene->getChildByName("guideEnterTips");
  ASSERT_NE(tip, nullptr);
  auto* button = tw::ui::find<tw::ui::Widget>(tip, "btn_guidehint");
  ASSERT_NE(button, nullptr);
  tw::ui::ImageView* card = nullptr;
  for (const auto& c : tip->getChildren())
    if (auto* iv = dynamic_cast<tw::ui::ImageView*>(c.get())) card = iv;
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(shipped("ui/tutorial/pic_guidehint.png"));
  EXPECT_TRUE(shipped("ui/tutorial/btn_guidehint_n.png"));

  const tw::Rect c = box(card), b = box(button);
  const tw::Size win = director()->getVisibleSize();
  EXPECT_GT(c.size.width, 0);
  EXPECT_LE(b.origin.y + b.size.height, c.origin.y + 1) << "the button covers the card's words";
  EXPECT_GE(b.origin.y, 0);
  EXPECT_GE(c.origin.x, 0);
  EXPECT_LE(c.origin.x + c.size.width, win.width);
  EXPECT_LE(c.origin.y + c.size.height, win.height);
  step(1.f / 60, 2);
  shot("map_entry_tip");

  ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript("tap @btn_guidehint\nwait 0.1", 600, [this] { client->wait(0); }));
  EXPECT_EQ(guide().guideId, 4);
  EXPECT_EQ(scene->getChildByName("guideEnterTips"), nullptr);
}

TEST_F(TutorialPicturesTest, EveryPictureStepShowsItsShippedPictureInsideThePage) {
  guide().guideId = 36;  // the last step lays nothing on the map
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  int steps = 0;
  const auto list = guide().guideList;
  for (const auto& [id, row] : list) {
    const std::string picture = row.value("imagePath", std::string());
    if (picture.empty()) continue;
    const std::string key = std::to_string(id);
    SCOPED_TRACE(key);
    ++steps;
    guide().guideId = id;
    scene->showTask();
    auto* page = dynamic_cast<GuideShowLayer*>(scene->getChildByName("guidShowLayer"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->sprite, nullptr);
    EXPECT_TRUE(page->sprite->getTexture() && !page->sprite->getTexture()->isPlaceholder()) << picture;
    // The picture fills the frame's inside (the frame less its 42-point margin).
    const tw::Size frame = page->img_cat->getContentSize();
    const tw::Size pic = page->sprite->getContentSize();
    EXPECT_LE(pic.width, frame.width - 42 * 2 + 0.5f);
    EXPECT_LE(pic.height, frame.height - 42 * 2 + 0.5f);
    EXPECT_GE(pic.width * pic.height, 0.8f * (frame.width - 84) * (frame.height - 84)) << "a small picture in a big frame";
    step(1.f / 60, 2);
    shot("guide_step_" + key);
    page->removeFromParent();
    step(1.f / 60);
  }
  EXPECT_EQ(steps, 6);
}

}  // namespace

// The map scene on the shipped pictures while its maze scrolls and zooms: the renderer's cheaper
// ways (the frame cache, texel-exact nearest sampling, the program without the colour product,
// quads shrunk to their pictures' ink) draw every frame the same to the bit as a
// renderer doing neither.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ui/kit_test_support.h"
#include "core/utils.h"
#include "devtools/map_preview.h"
#include "map/map_manager.h"
#include "map/scene/map_scene.h"
#include "platform/render/resources.h"

namespace kittest {
namespace {

class MapSceneMovingPixelsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    std::string error;
    ASSERT_TRUE(mappreview::startRun(resDir(), std::string(TW_SOURCE_DIR) + "/tools/localserver/world/Login.json", &error))
        << error;
    plain = std::make_unique<tw::GLBackend>(1334, 750);
    // Softpipe filters in floating point and rounds batched blends apart: neither the sampling
    // nor the frame cache is exact there, so this comparison holds on llvmpipe only.
    if (!plain->exactNearestEnabled())
      GTEST_SKIP() << "this rasteriser filters in floating point: texel-exact sampling stays off";
    plain->setFrameCacheEnabled(false);
    plain->setExactNearestEnabled(false);
    plain->setTexelCopyEnabled(false);
    plain->setInkTrimEnabled(false);
  }
  void TearDown() override {
    plain.reset();
    director()->reset();
    MapManager::getInstance().purge();
    setFixedClockSeed(std::nullopt);
    tw::setPathResolver(nullptr);
    KitTest::TearDown();
  }
  std::vector<uint8_t> frameOn(tw::GLBackend& b) {
    tw::RenderQueue q;
    director()->render(q, b);
    stats = b.stats();
    return b.readPixels();
  }
  std::unique_ptr<tw::GLBackend> plain;
  tw::FrameStats stats;
};

TEST_F(MapSceneMovingPixelsTest, ScrollAndZoomFramesMatchThePlainRenderer) {
  auto s = MapScene::create(0);
  director()->replaceScene(s);
  mappreview::revealAll(*s);
  step(1 / 60.f, 30);
  ASSERT_TRUE(s->mazeLayer);
  const tw::Vec2 origin = s->mazeLayer->getPosition();
  const float scale = s->mazeLayer->getScale();
  struct Move {
    float dx, dy, zoom;
    bool aligned;  // every maze piece falls on whole pixels
  };
  // A glide's whole-point steps back and forth, parts of a point, and zoom steps.
  const Move moves[] = {{0, 0, 1, true},     {2, 1, 1, true},      {4, 2, 1, true},   {30, 15, 1, true},
                        {-8, -4, 1, true},   {0.5f, 0, 1, false},  {3.25f, 1.5f, 1, false},
                        {0, 0, 1.01f, false}, {0, 0, 1.15f, false}, {0, 0, 1, true}};
  gl().setFrameCacheEnabled(true);
  gl().setExactNearestEnabled(true);
  gl().setTexelCopyEnabled(true);
  gl().setInkTrimEnabled(true);
  for (const Move& m : moves) {
    SCOPED_TRACE("move " + std::to_string(m.dx) + ", " + std::to_string(m.dy) + " zoom " + std::to_string(m.zoom));
    s->mazeLayer->setPosition(tw::Vec2{origin.x + m.dx, origin.y + m.dy});
    s->mazeLayer->setScale(scale * m.zoom);
    const auto want = frameOn(*plain);
    EXPECT_EQ(stats.nearestDraws, 0u);
    EXPECT_EQ(stats.texelCopyDraws + stats.trimmedQuads, 0u);
    const auto got = frameOn(gl());
    EXPECT_GT(stats.texelCopyDraws, 0u);
    EXPECT_GT(stats.trimmedQuads, 0u);
    if (m.aligned) {
      EXPECT_GT(stats.nearestDraws, 10u);
    }
    EXPECT_TRUE(want == got) << "the frame differs from the plain renderer's";
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kittest

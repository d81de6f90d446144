// The map scene on the shipped pictures while its maze scrolls and zooms: the renderer's cheaper
// ways (the frame cache, texel-exact nearest sampling, the program without the colour product,
// quads shrunk to their pictures' ink) and the blocks leaving out what the blocks drawn over them
// hide draw every frame the same to the bit as a renderer doing none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ui/kit_test_support.h"
#include "core/utils.h"
#include "devtools/map_preview.h"
#include "map/map_manager.h"
#include "map/scene/block_sprite.h"
#include "map/scene/map_scene.h"
#include "map/scene/small_map_layer_new.h"
#include "platform/render/render_commands.h"
#include "platform/render/resources.h"

namespace kittest {
namespace {

class MapSceneMovingPixelsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    resolvePathsAsAtStartUp();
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
    plain->setBgraTargetsEnabled(false);  // its target in the byte order pictures are read in
  }
  void TearDown() override {
    BlockSprite::setSkipHiddenParts(true);
    plain.reset();
    director()->reset();
    MapManager::getInstance().purge();
    setFixedClockSeed(std::nullopt);
    KitTest::TearDown();
  }
  std::vector<uint8_t> frameOn(tw::GLBackend& b) {
    tw::RenderQueue q;
    director()->render(q, b);
    stats = b.stats();
    return b.readPixels();
  }
  // The frame drawn the plain way (whole outlines, no cache, linear filter) and the fast way:
  // "" when they are the same, else how far apart.
  std::string framesApart(MapScene& s, size_t* skipping = nullptr) {
    BlockSprite::setSkipHiddenParts(false);
    const auto want = frameOn(*plain);
    BlockSprite::setSkipHiddenParts(true);
    const auto got = frameOn(gl());
    if (skipping) *skipping = skippingBlocks(s);
    if (want == got) return "";
    if (want.size() != got.size()) return "frames of other sizes";
    size_t n = 0;
    int worst = 0;
    for (size_t i = 0; i < want.size(); ++i)
      if (want[i] != got[i]) {
        ++n;
        worst = std::max(worst, std::abs(int(want[i]) - int(got[i])));
      }
    return std::to_string(n) + " bytes differ, by up to " + std::to_string(worst);
  }
  // How many blocks on the screen (so drawn) left out a part in the last frame.
  static size_t skippingBlocks(MapScene& s) {
    size_t n = 0;
    for (BlockSprite* b : blocksOnScreen(s)) n += b->lastActiveCovers() > 0;
    return n;
  }
  // The blocks whose boxes lie on the screen.
  static std::vector<BlockSprite*> blocksOnScreen(MapScene& s) {
    std::vector<BlockSprite*> out;
    for (const auto& c : s.mazeLayer->getChildren())
      if (auto* b = dynamic_cast<BlockSprite*>(c.get()))
        if (b->isVisible() && tw::Rect(0, 0, 1334, 750).intersectsRect(tw::worldBox(b->getNodeToWorldTransform(),
                                                                                     b->getContentSize().width,
                                                                                     b->getContentSize().height)))
          out.push_back(b);
    return out;
  }
  // The shared renderer with every cheaper way on, and a renderer that draws the moving maze in
  // full, into a red-green-blue-alpha target, to compare its frames with.
  std::unique_ptr<tw::GLBackend> fastAndFull() {
    gl().setFrameCacheEnabled(true);
    gl().setExactNearestEnabled(true);
    gl().setTexelCopyEnabled(true);
    gl().setInkTrimEnabled(true);
    auto full = std::make_unique<tw::GLBackend>(1334, 750);
    full->setMovedPartReuseEnabled(false);
    full->setBgraTargetsEnabled(false);
    return full;
  }
  // The map scene with every cell revealed, its reveal's animations played.
  std::shared_ptr<MapScene> revealedScene() {
    auto s = MapScene::create(0);
    director()->replaceScene(s);
    mappreview::revealAll(*s);
    step(1 / 60.f, 30);
    return s;
  }
  std::unique_ptr<tw::GLBackend> plain;
  tw::FrameStats stats;
};

TEST_F(MapSceneMovingPixelsTest, ScrollAndZoomFramesMatchThePlainRenderer) {
  auto s = revealedScene();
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
    BlockSprite::setSkipHiddenParts(false);
    const auto want = frameOn(*plain);
    EXPECT_EQ(stats.nearestDraws, 0u);
    EXPECT_EQ(stats.texelCopyDraws + stats.trimmedQuads, 0u);
    BlockSprite::setSkipHiddenParts(true);
    const auto got = frameOn(gl());
    EXPECT_GT(stats.texelCopyDraws, 0u);
    EXPECT_GT(stats.trimmedQuads, 0u);
    if (m.aligned) {
      EXPECT_GT(stats.nearestDraws, 10u);
    }
    if (m.aligned) {
      EXPECT_GT(skippingBlocks(*s), 20u);
    } else {
      EXPECT_EQ(skippingBlocks(*s), 0u);
    }
    EXPECT_TRUE(want == got) << "the frame differs from the plain renderer's";
  }
  EXPECT_TRUE(errors.empty());
}

// From the entry through a reveal in mid-game, still, scrolled and zoomed, and with blocks that
// must not hide what lies under them (faded, tinted, hidden, turned, scaled, moved by part of a
// point, taken away): the same frames with the hidden parts left out as with whole outlines.
TEST_F(MapSceneMovingPixelsTest, LeavingOutHiddenPartsKeepsEveryFrame) {
  auto s = MapScene::create(0);
  director()->replaceScene(s);
  step(1 / 60.f, 30);
  ASSERT_TRUE(s->mazeLayer);
  const tw::Vec2 origin = s->mazeLayer->getPosition();
  const float scale = s->mazeLayer->getScale();
  gl().setFrameCacheEnabled(true);
  gl().setExactNearestEnabled(true);
  // Whole-point steps (the blocks sample single texels: parts are left out), parts of a point and
  // zoom steps (the blocks are filtered: they draw whole).
  bool movedBlocks = false;  // some blocks moved by parts of a point: whole steps for them
  auto moveThrough = [&](const char* phase, bool expectSkipping) {
    struct Move {
      float dx, dy, zoom;
      bool aligned;
    };
    const Move moves[] = {{0, 0, 1, true},          {2, 1, 1, true},         {-6, 4, 1, true},
                          {0.1234f, 0.777f, 1, false}, {5.3f, -2.91f, 1, false}, {1.5f, 0.25f, 1, false},
                          {0, 0, 1.07f, false},      {0, 0, 0.93f, false},     {0, 0, 1, true}};
    for (const Move& m : moves) {
      SCOPED_TRACE(std::string(phase) + ": move " + std::to_string(m.dx) + ", " + std::to_string(m.dy) + " zoom " +
                   std::to_string(m.zoom));
      s->mazeLayer->setPosition(tw::Vec2{origin.x + m.dx, origin.y + m.dy});
      s->mazeLayer->setScale(scale * m.zoom);
      size_t skipping = 0;
      EXPECT_EQ(framesApart(*s, &skipping), "");
      if (!m.aligned && !movedBlocks) {
        EXPECT_EQ(skipping, 0u);
      } else if (m.aligned && expectSkipping) {
        EXPECT_GT(skipping, 20u);
      }
    }
  };
  moveThrough("entry", false);
  // A reveal in mid-game: a band of cells around the start comes out of the fog.
  ASSERT_TRUE(MAPRANDOM);
  int revealed = 0;
  for (int x = 1; x <= TILE_MAP_WIDTH && revealed < 400; ++x)
    for (int y = 1; y <= TILE_MAP_HEIGHT && revealed < 400; ++y) {
      MapCell& cell = MAPRANDOM->at(x, y);
      if (cell.islock && (x + y) % 3 != 0) {
        s->refreshOneFieldMask(cell, x, y);
        ++revealed;
      }
    }
  moveThrough("part revealed", true);
  mappreview::revealAll(*s);
  size_t skipping = 0;
  EXPECT_EQ(framesApart(*s, &skipping), "");
  EXPECT_GT(skipping, 20u);
  moveThrough("all revealed", true);
  // Blocks changed in every way that makes them no cover.
  std::vector<BlockSprite*> blocks = blocksOnScreen(*s);
  ASSERT_GT(blocks.size(), 40u);
  for (size_t i = 0; i < blocks.size(); i += 5) {
    BlockSprite* b = blocks[i];
    switch ((i / 5) % 7) {
      case 0: b->setOpacity(200); break;
      case 1: b->setColor(tw::Color3B{255, 250, 255}); break;
      case 2: b->setVisible(false); break;
      case 3: b->setRotation(3); break;
      case 4: b->setScale(0.97f); break;
      case 5: b->setPosition(b->getPosition() + tw::Vec2{0.5f, -0.25f}); break;
      default: b->removeFromParent(); break;
    }
  }
  movedBlocks = true;
  moveThrough("changed blocks", true);
  // A cover fading in over frames.
  for (BlockSprite* b : blocksOnScreen(*s)) b->setOpacity(254);
  EXPECT_EQ(framesApart(*s, &skipping), "");
  EXPECT_EQ(skipping, 0u);
  for (BlockSprite* b : blocksOnScreen(*s)) b->setOpacity(255);
  EXPECT_EQ(framesApart(*s, &skipping), "");
  EXPECT_GT(skipping, 20u);
  EXPECT_TRUE(errors.empty());
}

// A glide by whole points, frame after frame, in every direction: the renderer copies the maze's
// pixels it can from the last frame, moved, and draws the rest (the newly shown strips, soft
// edges over the ground, filtered draws); every frame is the same to the bit as the frame drawn
// in full. A part-point step, a zoom, a changed ground and changed blocks come between.
TEST_F(MapSceneMovingPixelsTest, AGlideCopiesTheMovedPixelsExactly) {
  const auto full = fastAndFull();
  ASSERT_TRUE(gl().movedPartReuseEnabled());
  // Copies: a whole-point step from a frame that was itself a whole-point step from the one
  // before, the maze's pixels copied, and a frame standing still for one frame after it (where a
  // glide turns), and the step after that; Draws: drawn in full (a part-point step, a zoom, the
  // first step after either: the picture is kept while the maze moves); Either:
  // a long jump, where blocks coming into view change how the blocks beside them are cut, so it
  // may draw in full, and the step after it.
  enum Expect { Copies, Draws, Either };
  struct Step {
    float dx, dy, zoom;
    Expect expect;
  };
  const Step glide[] = {{0, 0, 1, Draws},         {2, 1, 1, Draws},          {4, 2, 1, Copies},   {6, 3, 1, Copies},
                        {5, 3, 1, Copies},        {5, 7, 1, Copies},         {-20, 7, 1, Copies}, {-20, -5, 1, Copies},
                        {-19.5f, -5, 1, Draws},   {-18.5f, -5, 1, Draws},    {-20, -5, 1, Draws}, {-18, -4, 1, Draws},
                        {-17, -4, 1, Copies},     {-17, -4, 1, Copies},      {-16, -4, 1, Copies},
                        {-17, -4, 1.03f, Draws},   {-17, -4, 1, Draws}, {40, 30, 1, Either},
                        {41, 29, 1, Either},      {43, 30, 1, Copies}};
  // Every whole-point step copies, also where blocks at the screen's edge are cut anew as their
  // covers come into view (those draws are drawn again over their boxes). `still`: the
  // display's tiles over the ground are copied at the steps that copy the maze, but for the
  // step that moves a part of the display and the one that moves it back (or, with the changes,
  // hides the ground and shows it again).
  size_t largest = 0;  // the most pixels one step copied
  int glides = 0;
  auto glideThrough = [&](MapScene& s, const char* phase, bool changes, bool still = false) {
    const tw::Vec2 origin = s.mazeLayer->getPosition();
    const float scale = s.mazeLayer->getScale();
    size_t moved = 0;
    tw::Node* part = still && !changes && !s.uiLayer->getChildren().empty() ? s.uiLayer->getChildren().front().get() : nullptr;
    for (size_t i = 0; i < std::size(glide); ++i) {
      const Step& m = glide[i];
      SCOPED_TRACE(std::string(phase) + ": step " + std::to_string(i));
      s.mazeLayer->setPosition(tw::Vec2{origin.x + m.dx, origin.y + m.dy});
      s.mazeLayer->setScale(scale * m.zoom);
      if (changes && i == 4) s.gameLayer->setVisible(false);  // the ground under the maze changes
      if (changes && i == 5) s.gameLayer->setVisible(true);
      if (changes && i == 6)
        for (BlockSprite* b : blocksOnScreen(s)) b->setOpacity(250);  // no block is opaque
      if (changes && i == 7)
        for (BlockSprite* b : blocksOnScreen(s)) b->setOpacity(255);
      // The display changes over the moving maze: a part of it moves aside and back.
      if (part && i == 4) part->setPosition(part->getPosition() + tw::Vec2{3, 2});
      if (part && i == 5) part->setPosition(part->getPosition() - tw::Vec2{3, 2});
      const auto want = frameOn(*full);
      EXPECT_EQ(stats.movedPixels, 0u);
      const auto got = frameOn(gl());
      // With the changes, step 6 fades every block and step 7 makes them opaque again: neither
      // frame's blocks are the last frame's, so both are drawn in full.
      Expect expect = changes && (i == 6 || i == 7) ? Draws : m.expect;
      // After the first glide, its first step is a jump by whole points from the last one's end
      // (copied where the blocks' draws are the same moved), and the next step may copy after it.
      if (glides > 0 && i < 2) expect = Either;
      if (expect == Copies) {
        EXPECT_GT(stats.movedPixels, 100000u);
      } else if (expect == Draws) {
        EXPECT_EQ(stats.movedPixels, 0u);
      }
      moved += stats.movedPixels;
      largest = std::max(largest, stats.movedPixels);
      // Steps 4 and 5 change the display (or, with the changes, the ground under everything).
      if (expect == Draws || (still && (i == 4 || i == 5))) {
        EXPECT_EQ(stats.stillPixels, 0u);
      } else if (still && expect == Copies) {
        EXPECT_GT(stats.stillPixels, 50000u);
      }
      EXPECT_TRUE(want == got) << "the frame differs from the one drawn in full";
    }
    s.mazeLayer->setPosition(origin);
    s.mazeLayer->setScale(scale);
    ++glides;
    return moved;
  };
  auto s = MapScene::create(0);
  director()->replaceScene(s);
  step(1 / 60.f, 30);
  ASSERT_TRUE(s->mazeLayer);
  EXPECT_GT(glideThrough(*s, "entry", false, true), 0u);
  EXPECT_GT(glideThrough(*s, "entry, changes", true, true), 0u);
  mappreview::revealAll(*s);
  step(1 / 60.f, 2);
  EXPECT_GT(glideThrough(*s, "all revealed", false), 0u);
  EXPECT_GT(glideThrough(*s, "all revealed, changes", true), 0u);
  s->miniMap->handleTouchBegan(tw::Vec2{1334 - 20, 750 - 20});
  step(1 / 60.f, 30);
  largest = 0;
  EXPECT_GT(glideThrough(*s, "the minimap open", false), 500000u);
  // Over a maze that fills the screen a step copies all but the strips coming into view and the
  // tiles under the squad (which is filtered): the blocks over the screen's edges move too.
  EXPECT_GT(largest, 950000u);
  EXPECT_TRUE(errors.empty());
}

// A glide back and forth over the revealed maze at a glide's pace, 2 by 1 points a frame: blocks
// are cut anew in each frame (a cut's corners are computed from the new place, a rounding step
// off the exact move), and still every frame but the first two copies all but the strips coming
// into view and the squad's tiles, and is the same to the bit as the frame drawn in full.
TEST_F(MapSceneMovingPixelsTest, ARevealedGlideCopiesAllButTheEdges) {
  const auto full = fastAndFull();
  auto s = revealedScene();
  ASSERT_TRUE(s->mazeLayer);
  const tw::Vec2 origin = s->mazeLayer->getPosition();
  size_t least = SIZE_MAX;
  for (int n = 0; n < 34; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const int phase = n % 32 < 16 ? n % 16 : 15 - n % 16;
    s->mazeLayer->setPosition(tw::Vec2{origin.x + 2.f * static_cast<float>(phase), origin.y + static_cast<float>(phase)});
    const auto want = frameOn(*full);
    const auto got = frameOn(gl());
    if (n >= 2) least = std::min(least, stats.movedPixels);
    EXPECT_TRUE(want == got) << "the frame differs from the one drawn in full";
  }
  EXPECT_GT(least, 900000u);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kittest

// A moving layer's pixels copied from the last frame: large triangles that reach over the
// screen's edge and past the viewport's, glided by whole pixels over a ground that stays, draw
// every frame the same to the bit as a renderer drawing them in full, with the viewport reaching
// past the screen and without.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gl_test_support.h"
#include "platform/render/draw_node.h"
#include "platform/render/moving_layer.h"

namespace tw::test {
namespace {

class MovingPartTest : public TwoBackendTest {
 protected:
  void SetUp() override {
    TwoBackendTest::SetUp();
    if (!reference->exactNearestEnabled())
      GTEST_SKIP() << "this rasteriser filters in floating point: a moving part is drawn in full";
    reference->setMovedPartReuseEnabled(false);
    gl().setFrameCacheEnabled(true);
  }
  void TearDown() override {
    gl().setWideViewportEnabled(true);
    TwoBackendTest::TearDown();
  }
};

TEST_F(MovingPartTest, TrianglesOverTheEdgesMoveExactly) {
  auto root = Node::create();
  auto back = Sprite::createWithTexture(noiseTexture(64, 40, 5, true));
  back->setAnchorPoint(Vec2{0, 0});
  back->setScale(21.f, 19.f);
  root->addChild(back);
  auto layer = MovingLayer::create();
  root->addChild(layer);
  // A diamond over every edge of the screen (its corners within the viewport, cut off the
  // screen's corners), triangles over single edges, one wholly on the screen, a thin one
  // reaching far past the viewport's left edge (cut there) and a translucent one over the
  // bottom edge (blended, so drawn again, once); their sloping edges cross pixels at every
  // fraction.
  struct Tri {
    Vec2 a, b, c;
    Color4F colour;
  };
  const Tri tris[] = {
      {{667, -450}, {1600, 375}, {667, 1200}, Color4F{0.8f, 0.2f, 0.1f, 1}},
      {{667, -450}, {667, 1200}, {-266, 375}, Color4F{0.7f, 0.3f, 0.1f, 1}},
      {{-40, 300}, {500, 777}, {260, -61}, Color4F{0.1f, 0.7f, 0.3f, 1}},
      {{1000, -45}, {1393, 420}, {1211, 810}, Color4F{0.2f, 0.3f, 0.9f, 1}},
      {{300.3f, 380.7f}, {911.1f, 433.9f}, {620.5f, 744.2f}, Color4F{0.9f, 0.9f, 0.2f, 1}},
      {{-2000, 200}, {150.5f, 260.25f}, {-2000, 331}, Color4F{0.6f, 0.1f, 0.7f, 1}},
      {{-30, -20}, {1400, 90}, {60, 240}, Color4F{0.9f, 0.9f, 0.9f, 0.5f}},  // translucent, over three edges
  };
  for (const Tri& t : tris) {  // one colour a draw
    auto shape = DrawNode::create();
    const Vec2 p[3] = {t.a, t.b, t.c};
    shape->drawPolygon(p, 3, t.colour);
    layer->addChild(shape);
  }
  // A step copies once the step before it moved by whole pixels too (after a part-pixel step
  // the next whole one draws in full, and keeps the picture for the one after).
  struct Step {
    float dx, dy;
    bool copies;
  };
  const Step glide[] = {{0, 0, false},   {2, 1, false},   {4, 2, true},          {6, 3, true},     {5, 3, true},
                        {5, 7, true},    {-20, 7, true},  {-20, -5, true},       {-19.5f, -5, false}, {-17, -4, false},
                        {-15, -3, false}, {31, 40, true}, {-40, 30, true}};
  size_t wideLeast = 0;
  for (const bool wide : {true, false}) {
    gl().setWideViewportEnabled(wide);
    reference->setWideViewportEnabled(wide);
    size_t least = SIZE_MAX, most = 0;
    for (size_t i = 0; i < std::size(glide); ++i) {
      SCOPED_TRACE(std::string(wide ? "wide viewport" : "screen-sized viewport") + ", step " + std::to_string(i));
      layer->setPosition(Vec2{glide[i].dx, glide[i].dy});
      const auto want = draw(*reference, *root);
      const auto got = draw(gl(), *root);
      if (wide) {
        EXPECT_EQ(stats.movedPixels > 0, glide[i].copies);
      }
      if (glide[i].copies) least = std::min(least, stats.movedPixels), most = std::max(most, stats.movedPixels);
      EXPECT_TRUE(want == got) << "the frame differs from the one drawn in full";
    }
    // Through the wide viewport only the strips coming into view, the screen's corners (where
    // the ground shows) and the tiles of the triangle cut at the viewport's edge are drawn
    // again; through the screen-sized one, every triangle over the screen's edge is.
    if (wide) {
      wideLeast = least;
      EXPECT_GT(least, 700000u);
    } else {
      EXPECT_LT(most, wideLeast / 2);
    }
  }
}

}  // namespace
}  // namespace tw::test

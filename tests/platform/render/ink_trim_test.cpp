// Quads shrunk to their texture's ink (the texels with alpha above 0): a normal-blend draw of
// texels with alpha 0 leaves the pixels as they were, so the frames are the same to the bit as
// with whole quads, at every placing, while fewer pixels are filled.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gl_test_support.h"
#include "platform/render/gl.h"
#include "platform/render/sprite.h"

namespace tw::test {
namespace {

// Noise whose alpha is 0 outside [x0, x1) x [y0, y1) (the colour there is noise too, so a
// transparent texel that leaked into a pixel would show).
std::vector<uint8_t> inked(int w, int h, int x0, int y0, int x1, int y1, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(gen() & 0xFF);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t& a = px[static_cast<size_t>((y * w + x) * 4 + 3)];
      if (x < x0 || x >= x1 || y < y0 || y >= y1) a = 0;
      else if (a == 0) a = 1;
    }
  return px;
}

TexturePtr backdropTexture() {
  std::mt19937 gen(7);
  std::vector<uint8_t> px(64 * 40 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : gen() & 0xFF);
  return Texture::fromRGBA(px.data(), 64, 40);
}

TEST(InkRect, FoundAtUpload) {
  struct Case {
    const char* name;
    int w, h, x0, y0, x1, y1;
    Texture::TexelRect want;
  };
  const Case cases[] = {
      {"a border all round", 30, 20, 4, 3, 25, 17, {4, 3, 25, 17}},
      {"ink to every edge", 30, 20, 0, 0, 30, 20, {0, 0, 30, 20}},
      {"one texel", 30, 20, 29, 19, 30, 20, {29, 19, 30, 20}},
      {"one column", 30, 20, 0, 5, 1, 6, {0, 5, 1, 6}},
      {"one pixel texture", 1, 1, 0, 0, 1, 1, {0, 0, 1, 1}},
      {"no ink", 30, 20, 0, 0, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto px = inked(c.w, c.h, c.x0, c.y0, c.x1, c.y1, 1);
    EXPECT_EQ(Texture::findInk(px.data(), c.w, c.h), c.want);
  }
  // Scattered ink: the bounds of every texel with alpha above 0.
  std::vector<uint8_t> px(40 * 30 * 4, 0);
  const std::pair<int, int> scattered[] = {{7, 20}, {33, 2}, {12, 25}, {20, 11}};
  for (const auto& [x, y] : scattered) px[static_cast<size_t>((y * 40 + x) * 4 + 3)] = 9;
  EXPECT_EQ(Texture::findInk(px.data(), 40, 30), (Texture::TexelRect{7, 2, 34, 26}));
}

class InkTrimTest : public TwoBackendTest {
 protected:
  void SetUp() override {
    TwoBackendTest::SetUp();
    // Quads are shrunk only where they sample texel-exact, which stays off where the rasteriser
    // filters in floating point (softpipe).
    if (!reference->exactNearestEnabled())
      GTEST_SKIP() << "this rasteriser filters in floating point: texel-exact sampling stays off";
    reference->setInkTrimEnabled(false);
    reference->setExactNearestEnabled(gl().exactNearestEnabled());
    gl().setInkTrimEnabled(true);
  }
};

struct Case {
  const char* name;
  Vec2 at;
  float scale = 1, rotation = 0;
  bool flipX = false, flipY = false;
  Rect region{};  // a part of the texture; empty: the whole texture
  uint8_t opacity = 255;
  bool trimmed = true;
};

TEST_F(InkTrimTest, ShrunkQuadsGiveTheWholeQuadsPixels) {
  const TexturePtr backdrop = backdropTexture();
  // 61 x 47 texels, ink in [9, 50) x [6, 39).
  const auto px = inked(61, 47, 9, 6, 50, 39, 11);
  const TexturePtr bordered = Texture::fromRGBA(px.data(), 61, 47);
  ASSERT_EQ(bordered->inkRect(), (Texture::TexelRect{9, 6, 50, 39}));
  // Shrunk where the draw samples texel-exact (scale 1, whole pixels, unturned); any other
  // placing keeps the whole quad, unless nothing of the ink is in reach.
  const Case cases[] = {
      {"whole pixels", {300, 200}},
      {"translucent", {301, 207}, 1, 0, false, false, {}, 128},
      {"mirrored", {640, 100}, 1, 0, true},
      {"mirrored both ways", {20, 400}, 1, 0, true, true},
      {"half off the screen", {1300, 720}},
      {"a region across the ink's edge", {512, 333}, 1, 0, false, false, Rect{3, 2, 30, 20}},
      {"a region inside the ink", {512, 333}, 1, 0, false, false, Rect{12, 10, 30, 20}, 255, false},
      {"part pixels", {300.37f, 200.81f}, 1, 0, false, false, {}, 255, false},
      {"half a pixel over, translucent", {301.5f, 207}, 1, 0, false, false, {}, 128, false},
      {"doubled", {300, 200}, 2, 0, false, false, {}, 255, false},
      {"scaled a little", {100.2f, 50.7f}, 3.7f, 0, false, false, {}, 255, false},
      {"shrunk", {300.1f, 200}, 0.55f, 0, false, false, {}, 255, false},
      {"turned", {600, 300}, 2.3f, 33, false, false, {}, 255, false},
      {"turned a quarter", {600, 300}, 1, 90, false, false, {}, 255, false},
      {"a region of transparent texels", {512, 333}, 1, 0, false, false, Rect{51, 40, 10, 7}},
      {"a region of transparent texels, scaled and turned", {512.3f, 333}, 3.1f, 20, false, false,
       Rect{51, 40, 10, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = spriteOverBackdrop(backdrop, bordered, c);
    const auto want = draw(*reference, *root);
    EXPECT_EQ(stats.trimmedQuads, 0u);
    const auto got = draw(gl(), *root);
    EXPECT_EQ(stats.trimmedQuads, c.trimmed ? 1u : 0u);
    EXPECT_TRUE(want == got) << "pixels differ from the whole quad's";
  }
}

TEST_F(InkTrimTest, ALayerScrolledAndZoomedKeepsItsPixels) {
  // Many bordered pieces (one texture, so one batch) over a scaled backdrop, moved by whole and
  // part pixels and scaled, as a map layer is while it scrolls and zooms: shrunk at whole steps.
  const TexturePtr backdrop = backdropTexture();
  const auto px = inked(48, 36, 5, 7, 44, 30, 5);
  const TexturePtr piece = Texture::fromRGBA(px.data(), 48, 36);
  auto root = Node::create();
  auto back = Sprite::createWithTexture(backdrop);
  back->setAnchorPoint(Vec2{0, 0});
  back->setScale(21.f, 19.f);
  root->addChild(back);
  auto layer = Node::create();
  root->addChild(layer);
  for (int i = 0; i < 60; ++i) {
    auto s = Sprite::createWithTexture(piece);
    s->setPosition(Vec2{static_cast<float>(37 * i % 1300), static_cast<float>(53 * i % 720)});
    s->setFlippedX(i % 3 == 0);
    s->setOpacity(i % 4 == 0 ? 200 : 255);
    layer->addChild(s);
  }
  struct Step {
    float shift, scale;
  };
  for (const Step st : {Step{0, 1}, {1, 1}, {17, 1}, {-5, 1}, {0.5f, 1}, {2.25f, 1}, {0, 1.01f}, {3, 1.07f},
                        {-1.5f, 1.15f}, {0, 0.93f}}) {
    SCOPED_TRACE("shift " + std::to_string(st.shift) + ", scale " + std::to_string(st.scale));
    layer->setPosition(Vec2{2 * st.shift, st.shift});
    layer->setScale(st.scale);
    const auto want = draw(*reference, *root);
    const auto got = draw(gl(), *root);
    const bool whole = st.scale == 1 && st.shift == std::round(st.shift);
    if (whole) {
      EXPECT_GE(stats.trimmedQuads, 40u);
    } else {
      EXPECT_EQ(stats.trimmedQuads, 0u);
    }
    EXPECT_TRUE(want == got) << "pixels differ from the whole quads'";
  }
}

TEST_F(InkTrimTest, PixelsChangedInPlaceWidenTheInkAgain) {
  // Ink uploaded into the transparent border afterwards (as glyph pages get theirs) is drawn:
  // touching the texture makes the whole of it count again.
  auto px = inked(32, 32, 12, 12, 20, 20, 3);
  const TexturePtr t = Texture::fromRGBA(px.data(), 32, 32);
  ASSERT_EQ(t->inkRect(), (Texture::TexelRect{12, 12, 20, 20}));
  const std::vector<uint8_t> red(4 * 4 * 4, 255);
  glBindTexture(GL_TEXTURE_2D, t->id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
  t->touch();
  EXPECT_EQ(t->inkRect(), (Texture::TexelRect{0, 0, 32, 32}));
  auto root = Node::create();
  auto s = Sprite::createWithTexture(t);
  s->setAnchorPoint(Vec2{0, 0});
  s->setPosition(Vec2{100, 100});
  root->addChild(s);
  const auto got = draw(gl(), *root);
  EXPECT_TRUE(got == draw(*reference, *root));
  // The texture's top-left texel is the pixel at design (100, 131), row 750 - 1 - 131 from the top.
  const size_t at = (static_cast<size_t>(750 - 1 - 131) * 1334 + 100) * 4;
  EXPECT_EQ(got[at], 255);
  EXPECT_EQ(got[at + 1], 255);
}

}  // namespace
}  // namespace tw::test

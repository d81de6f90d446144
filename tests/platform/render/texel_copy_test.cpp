// The program without the colour product: batches in the normal look whose vertices are all
// white and opaque take the texel alone, with the same pixels as the multiplying program;
// every other batch keeps the product.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gl_test_support.h"
#include "platform/render/shader.h"

namespace tw::test {
namespace {

// A quad of `t` placed at `at`, scaled and turned about its bottom-left corner, texture
// coordinates `uv` (u0, v0, u1, v1), every vertex the colour `c`.
void quad(GLBackend& b, const Texture* t, const ShaderProgram* p, BlendMode blend, Vec2 at, float w, float h,
          float turn, const float uv[4], Color4B c) {
  const float cs = std::cos(turn), sn = std::sin(turn);
  auto put = [&](float x, float y, float u, float v) {
    return Vertex{at.x + x * cs - y * sn, at.y + x * sn + y * cs, c.r, c.g, c.b, c.a, u, v};
  };
  const Vertex v[4] = {put(0, 0, uv[0], uv[3]), put(w, 0, uv[2], uv[3]), put(0, h, uv[0], uv[1]),
                       put(w, h, uv[2], uv[1])};
  b.drawQuad(t, p, blend, v);
}

class TexelCopyTest : public TwoBackendTest {
 protected:
  void SetUp() override {
    TwoBackendTest::SetUp();
    reference->setTexelCopyEnabled(false);
    reference->setExactNearestEnabled(gl().exactNearestEnabled());
    gl().setTexelCopyEnabled(true);
  }
  // The same frame on the reference (index 0) and the shared backend (1): a scaled, tinted
  // backdrop (always with the product), then what `draw` puts over it.
  struct Frames {
    std::vector<uint8_t> pixels[2];
    FrameStats stats[2];
  };
  template <class Draw>
  Frames overBackdrop(const Texture* backdrop, Draw&& draw) {
    static const float whole[4] = {0, 0, 1, 1};
    Frames out;
    GLBackend* backends[2] = {reference.get(), &gl()};
    for (int i = 0; i < 2; ++i) {
      GLBackend& b = *backends[i];
      b.beginFrame(Color4F{0.2f, 0.3f, 0.4f, 1});
      quad(b, backdrop, nullptr, BlendMode::Normal, {0, 0}, 1334, 750, 0, whole, Color4B{250, 240, 255, 255});
      draw(b);
      b.endFrame();
      out.stats[i] = b.stats();
      out.pixels[i] = b.readPixels();
    }
    return out;
  }
};

struct Case {
  const char* name;
  bool opaqueTexture;
  BlendMode blend;
  Vec2 at;
  float scale, turn;
  Color4B color;
  bool copies;  // whether the case's batch goes without the product
};

TEST_F(TexelCopyTest, WhiteOpaqueVerticesGiveTheMultiplyingProgramsPixels) {
  const TexturePtr backdrop = noiseTexture(64, 40, 7, true);
  const TexturePtr opaque = noiseTexture(57, 43, 11, true);
  const TexturePtr translucent = noiseTexture(57, 43, 13, false);
  const Color4B white{255, 255, 255, 255}, faded{255, 255, 255, 128}, tinted{255, 200, 255, 255};
  const Case cases[] = {
      {"translucent, whole pixels", false, BlendMode::Normal, {300, 200}, 1, 0, white, true},
      {"translucent, part pixels", false, BlendMode::Normal, {300.3f, 200.6f}, 1, 0, white, true},
      {"translucent, scaled", false, BlendMode::Normal, {100, 50}, 3.7f, 0, white, true},
      {"translucent, shrunk", false, BlendMode::Normal, {100.2f, 50}, 0.6f, 0, white, true},
      {"translucent, turned", false, BlendMode::Normal, {600, 300}, 2.1f, 0.4f, white, true},
      {"opaque, whole pixels", true, BlendMode::Normal, {40, 700}, 1, 0, white, true},
      {"opaque, scaled and turned", true, BlendMode::Normal, {600, 100}, 4.3f, -0.7f, white, true},
      {"additive", false, BlendMode::Additive, {500.5f, 400}, 2.5f, 0.2f, white, true},
      {"drawn opaque", true, BlendMode::Opaque, {800.25f, 300}, 1.8f, 0, white, true},
      {"half off the screen", false, BlendMode::Normal, {1300, 720}, 2, 0, white, true},
      {"faded", false, BlendMode::Normal, {300.3f, 200.6f}, 1.5f, 0, faded, false},
      {"tinted", true, BlendMode::Normal, {300, 200}, 1, 0, tinted, false},
  };
  const float whole[4] = {0, 0, 1, 1}, part[4] = {0.1f, 0.2f, 0.85f, 0.7f}, mirrored[4] = {1, 0, 0, 1};
  for (const Case& c : cases) {
    for (const float* uv : {whole, part, mirrored}) {
      SCOPED_TRACE(std::string(c.name) + (uv == whole ? ", whole texture" : uv == part ? ", a part" : ", mirrored"));
      const Texture* t = c.opaqueTexture ? opaque.get() : translucent.get();
      const auto [pixels, stats] = overBackdrop(backdrop.get(), [&](GLBackend& b) {
        quad(b, t, nullptr, c.blend, c.at, 57 * c.scale, 43 * c.scale, c.turn, uv, c.color);
      });
      EXPECT_EQ(stats[0].texelCopyDraws, 0u);
      EXPECT_EQ(stats[1].texelCopyDraws, c.copies ? 1u : 0u);
      EXPECT_EQ(stats[0].drawCalls, stats[1].drawCalls);
      EXPECT_TRUE(pixels[0] == pixels[1]) << "pixels differ from the multiplying program's";
    }
  }
}

TEST_F(TexelCopyTest, UntexturedDrawsTakeTheVertexColourAlone) {
  const TexturePtr backdrop = noiseTexture(64, 40, 7, true);
  const float whole[4] = {0, 0, 1, 1};
  struct Untextured {
    const char* name;
    BlendMode blend;
    Color4B colour;
    float turn;
  };
  const Untextured cases[] = {
      {"opaque", BlendMode::Normal, {10, 200, 30, 255}, 0},
      {"translucent", BlendMode::Normal, {250, 20, 130, 77}, 0.3f},
      {"white", BlendMode::Normal, {255, 255, 255, 255}, 0},
      {"faint", BlendMode::Normal, {1, 254, 128, 1}, 0},
      {"additive", BlendMode::Additive, {90, 40, 200, 150}, 0},
      {"drawn opaque", BlendMode::Opaque, {90, 40, 200, 150}, 1.f},
  };
  for (const Untextured& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [pixels, stats] = overBackdrop(backdrop.get(), [&](GLBackend& b) {
      quad(b, nullptr, nullptr, c.blend, {300.5f, 100.25f}, 400, 300, c.turn, whole, c.colour);
    });
    EXPECT_EQ(stats[0].colourOnlyDraws, 0u);
    EXPECT_EQ(stats[1].colourOnlyDraws, 1u);
    EXPECT_TRUE(pixels[0] == pixels[1]) << "pixels differ from the multiplying program's";
  }
}

TEST_F(TexelCopyTest, OneColouredVertexKeepsTheProductForTheWholeBatch) {
  // Three quads of one texture make one batch; the middle one is tinted, so the batch keeps the
  // product; alone, the white ones go without it. A program of the caller's own is never replaced.
  const TexturePtr t = noiseTexture(20, 20, 3, false);
  const float uv[4] = {0, 0, 1, 1};
  const Color4B white{255, 255, 255, 255};
  auto frame = [&](Color4B middle, const ShaderProgram* p) {
    gl().beginFrame(Color4F{0, 0, 0, 1});
    quad(gl(), t.get(), p, BlendMode::Normal, {10, 10}, 20, 20, 0, uv, white);
    quad(gl(), t.get(), p, BlendMode::Normal, {40, 10}, 20, 20, 0, uv, middle);
    quad(gl(), t.get(), p, BlendMode::Normal, {70, 10}, 20, 20, 0, uv, white);
    gl().endFrame();
    return gl().stats();
  };
  FrameStats s = frame(Color4B{255, 255, 254, 255}, nullptr);
  EXPECT_EQ(s.drawCalls, 1u);
  EXPECT_EQ(s.texelCopyDraws, 0u);
  s = frame(white, nullptr);
  EXPECT_EQ(s.drawCalls, 1u);
  EXPECT_EQ(s.texelCopyDraws, 1u);
  const auto grey = ShaderCache::getInstance().tint(Tint::Grey);
  ASSERT_TRUE(grey);
  s = frame(white, grey.get());
  EXPECT_EQ(s.texelCopyDraws, 0u);
}

}  // namespace
}  // namespace tw::test

// Texel-exact sampling: a draw whose pixel centres all fall on texel centres samples the nearest
// texel, and its pixels are the same to the bit as with linear filtering; every other draw
// keeps the linear filter.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gl_test_support.h"
#include "platform/render/render_commands.h"
#include "platform/render/sprite.h"

namespace tw::test {
namespace {

class ExactSamplingTest : public TwoBackendTest {
 protected:
  void SetUp() override {
    TwoBackendTest::SetUp();
    if (!reference->exactNearestEnabled())
      GTEST_SKIP() << "this rasteriser filters in floating point: texel-exact sampling stays off";
    reference->setExactNearestEnabled(false);
    gl().setExactNearestEnabled(true);
  }
};

struct Case {
  const char* name;
  Vec2 at;
  float scale = 1, rotation = 0;
  bool flipX = false, flipY = false;
  Rect region{};  // a part of the atlas; empty: the whole texture
  uint8_t opacity = 255;
  bool nearest;
};

TEST_F(ExactSamplingTest, TexelAlignedDrawsSampleNearestWithTheSamePixels) {
  // A scaled, translucent backdrop (always linear), then the case's sprite over it.
  const TexturePtr backdrop = noiseTexture(64, 40, 7, true);
  const TexturePtr atlas = noiseTexture(57, 43, 11, false);
  const Case cases[] = {
      {"whole pixels", {300, 200}, 1, 0, false, false, {}, 255, true},
      {"whole pixels, translucent", {301, 207}, 1, 0, false, false, {}, 128, true},
      {"an atlas region", {512, 333}, 1, 0, false, false, Rect{9, 5, 31, 27}, 255, true},
      {"mirrored", {640, 100}, 1, 0, true, false, {}, 255, true},
      {"mirrored both ways", {20, 400}, 1, 0, true, true, {}, 255, true},
      {"half off the screen", {1320, 740}, 1, 0, false, false, {}, 255, true},
      {"half a pixel over", {300.5f, 200}, 1, 0, false, false, {}, 255, false},
      {"a quarter pixel up", {300, 200.25f}, 1, 0, false, false, {}, 255, false},
      {"doubled", {300, 200}, 2, 0, false, false, {}, 255, false},
      {"shrunk", {300, 200}, 0.75f, 0, false, false, {}, 255, false},
      {"turned a quarter", {300, 200}, 1, 90, false, false, {}, 255, false},
      {"turned a little", {300, 200}, 1, 10, false, false, {}, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = spriteOverBackdrop(backdrop, atlas, c);
    const auto want = draw(*reference, *root);
    EXPECT_EQ(stats.nearestDraws, 0u);
    const auto got = draw(gl(), *root);
    EXPECT_EQ(stats.nearestDraws, c.nearest ? 1u : 0u);
    EXPECT_TRUE(want == got) << "pixels differ from the linear filter's";
  }
}

TEST_F(ExactSamplingTest, TexelAlignedAtEveryWholeShiftOfAScroll) {
  // A moving layer of many aligned pieces over a scaled backdrop, shifted a pixel at a time
  // and by parts of one: whole shifts sample nearest, the rest linear, always the same pixels.
  const TexturePtr backdrop = noiseTexture(64, 40, 3, true);
  const TexturePtr piece = noiseTexture(48, 30, 5, false);
  auto root = Node::create();
  auto back = Sprite::createWithTexture(backdrop);
  back->setAnchorPoint(Vec2{0, 0});
  back->setScale(21.f, 19.f);
  root->addChild(back);
  auto layer = Node::create();
  root->addChild(layer);
  for (int i = 0; i < 40; ++i) {
    auto s = Sprite::createWithTexture(piece);
    s->setAnchorPoint(Vec2{0, 0});
    s->setPosition(Vec2{static_cast<float>(37 * i % 1300), static_cast<float>(53 * i % 720)});
    s->setFlippedX(i % 3 == 0);
    layer->addChild(s);
  }
  for (const float shift : {0.f, 1.f, 2.f, 3.f, 17.f, -5.f, 0.5f, 2.25f, -3.75f}) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    layer->setPosition(Vec2{2 * shift, shift});
    const auto want = draw(*reference, *root);
    const auto got = draw(gl(), *root);
    const bool whole = shift == static_cast<float>(static_cast<int>(shift));
    EXPECT_EQ(stats.nearestDraws > 0, whole);
    EXPECT_TRUE(want == got) << "pixels differ from the linear filter's";
  }
}

// A mesh of the texture's texels as a sprite maps them (v runs down while y runs up), its
// corners wherever the pieces of a cut picture put them: the first one need not lie on a whole
// pixel for the draw to sample single texels.
class TexelMesh : public Node {
 public:
  TexelMesh(const TexturePtr& t, const std::vector<Vec2>& corners) : texture_(t) {
    const float w = static_cast<float>(t->pixelWidth()), h = static_cast<float>(t->pixelHeight());
    for (const Vec2& p : corners) {
      Vertex v{};
      v.x = p.x;
      v.y = p.y;
      v.r = v.g = v.b = v.a = 255;
      v.u = p.x / w;
      v.v = (h - p.y) / h;
      vertices_.push_back(v);
    }
    for (size_t i = 1; i + 1 < corners.size(); ++i)
      indices_.insert(indices_.end(), {uint16_t{0}, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
  }
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t) override {
    auto* cmd = q.emplace<MeshCommand>(getGlobalZOrder());
    cmd->texture = texture_.get();
    cmd->vertices = &vertices_;
    cmd->indices = &indices_;
    cmd->world = world;
  }

 private:
  TexturePtr texture_;
  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
};

TEST_F(ExactSamplingTest, MeshesSampleNearestWhereverTheirFirstCornerLies) {
  const TexturePtr backdrop = noiseTexture(64, 40, 9, true);
  const TexturePtr picture = noiseTexture(57, 43, 13, false);
  struct MeshCase {
    const char* name;
    std::vector<Vec2> corners;  // texel units of the picture, convex, counter-clockwise
    Vec2 at;
    bool nearest;
  };
  const std::vector<Vec2> whole{{0, 0}, {57, 0}, {57, 43}, {0, 43}};
  const std::vector<Vec2> cut{{3.4173f, 2.8119f}, {51.25f, 4.0371f}, {55.9f, 40.113f}, {7.777f, 38.5f}};
  const MeshCase cases[] = {
      {"corners on whole texels", whole, {300, 200}, true},
      {"the first corner between texels", cut, {300, 200}, true},
      {"the same, moved by whole pixels", cut, {-17, 611}, true},
      {"the same, moved by half a pixel", cut, {300.5f, 200}, false},
      {"the same, moved a quarter pixel up", cut, {300, 200.25f}, false},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = Node::create();
    auto back = Sprite::createWithTexture(backdrop);
    back->setAnchorPoint(Vec2{0, 0});
    back->setScale(21.f, 19.f);
    root->addChild(back);
    auto mesh = std::make_shared<TexelMesh>(picture, c.corners);
    mesh->setPosition(c.at);
    root->addChild(mesh);
    const auto want = draw(*reference, *root);
    EXPECT_EQ(stats.nearestDraws, 0u);
    const auto got = draw(gl(), *root);
    EXPECT_EQ(stats.nearestDraws, c.nearest ? 1u : 0u);
    EXPECT_TRUE(want == got) << "pixels differ from the linear filter's";
  }
}

}  // namespace
}  // namespace tw::test

// The frame cache: frames drawn with it are the same to the pixel as frames drawn in full, and
// the kept picture is used while a frame's leading commands stay the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl_test_support.h"
#include "platform/render/clipping_node.h"
#include "platform/render/draw_node.h"
#include "platform/render/sprite.h"

namespace tw::test {
namespace {

class FrameCacheTest : public GLTest {
 public:
  static constexpr int kRounding = 2;
  static TexturePtr tex(Color4B c, int w, int h) { return solid(c, w, h); }

 protected:
  void SetUp() override {
    GLTest::SetUp();
    reference = std::make_unique<GLBackend>(1334, 750);
    reference->setFrameCacheEnabled(false);
    gl().setFrameCacheEnabled(true);
  }
  void TearDown() override { reference.reset(); }

  static std::vector<uint8_t> draw(GLBackend& b, Node& root, const Color4F& clear) {
    RenderQueue q;
    b.beginFrame(clear);
    root.visit(q, AffineTransform::identity(), 0);
    q.execute(b);
    b.endFrame();
    return b.readPixels();
  }
  // One frame on both backends; true when the cached one drew the same pixels.
  ::testing::AssertionResult frameMatches(Node& root, const Color4F& clear = Color4F{0, 0, 0, 1}) {
    auto want = draw(*reference, root, clear);
    auto got = draw(gl(), root, clear);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    if (want == got) return ::testing::AssertionSuccess();
    // llvmpipe draws the same pixels to the bit. Other rasterisers (softpipe) may round a
    // blended pixel one or two steps apart when its draw is batched with other commands, which
    // a frame drawn from the kept picture on is; a wrong or stale picture is far off.
    size_t at = want.size();
    int worst = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      const int d = std::abs(static_cast<int>(want[i]) - static_cast<int>(got[i]));
      if (d > worst) {
        worst = d;
        at = i;
      }
    }
    if (worst <= kRounding) return ::testing::AssertionSuccess();
    const size_t px = at / 4;
    return ::testing::AssertionFailure() << "pixel at x " << px % 1334 << ", row " << px / 1334
                                         << " from the top is " << worst << " steps off";
  }

  std::unique_ptr<GLBackend> reference;
};

// A map-like tree: an opaque background, a field of blended tiles, a stencil clip and a
// scissor clip in the middle, and a few sprites on top.
struct Tree {
  std::shared_ptr<Node> root = Node::create();
  std::shared_ptr<Sprite> background, middle, top, inside, clipped;
  TexturePtr backgroundTexture;
  std::vector<std::shared_ptr<Sprite>> tiles;

  Tree() {
    backgroundTexture = FrameCacheTest::tex(Color4B{30, 60, 90, 255}, 32, 32);
    background = Sprite::createWithTexture(backgroundTexture);
    background->setAnchorPoint(Vec2{0, 0});
    background->setScale(1334.f / 32, 750.f / 32);
    root->addChild(background, -10);
    auto tile = FrameCacheTest::tex(Color4B{200, 150, 40, 160}, 24, 12);
    for (int i = 0; i < 60; ++i) {
      auto s = Sprite::createWithTexture(tile);
      s->setPosition(40.f + 21.f * i, 100.f + 7.f * (i % 9));
      s->setRotation(static_cast<float>(i * 7));
      root->addChild(s, 0);
      tiles.push_back(s);
    }
    auto stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2{300, 300}, Vec2{500, 420}, Color4F{1, 1, 1, 1});
    auto clip = ClippingNode::create(stencil);
    clip->setRotation(10);  // a rotated clip needs the stencil
    inside = Sprite::createWithTexture(FrameCacheTest::tex(Color4B{0, 200, 0, 200}, 64, 64));
    inside->setPosition(400, 360);
    inside->setScale(3);
    clip->addChild(inside);
    root->addChild(clip, 1);
    middle = Sprite::createWithTexture(FrameCacheTest::tex(Color4B{250, 250, 250, 120}, 40, 40));
    middle->setPosition(700, 400);
    root->addChild(middle, 2);
    auto rectStencil = DrawNode::create();
    rectStencil->drawSolidRect(Vec2{900, 200}, Vec2{1100, 300}, Color4F{1, 1, 1, 1});
    auto scissor = ClippingNode::create(rectStencil);  // unrotated: a scissor rectangle
    clipped = Sprite::createWithTexture(FrameCacheTest::tex(Color4B{200, 0, 200, 255}, 64, 64));
    clipped->setPosition(1000, 250);
    clipped->setScale(4);
    scissor->addChild(clipped);
    root->addChild(scissor, 3);
    top = Sprite::createWithTexture(FrameCacheTest::tex(Color4B{255, 0, 0, 180}, 50, 30));
    top->setPosition(1200, 600);
    root->addChild(top, 10);
  }
};

TEST_F(FrameCacheTest, FramesMatchFullDrawsThroughChangesAtEveryDepth) {
  Tree t;
  // Still frames: the third keeps a picture, the fourth shows it.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(frameMatches(*t.root)) << "still frame " << i;
  EXPECT_GT(gl().cachedCommands(), 60u);

  struct Step {
    const char* what;
    std::function<void(Tree&)> change;
  };
  const Step steps[] = {
      {"top sprite recoloured", [](Tree& t) { t.top->setColor(Color3B{0, 255, 0}); }},
      {"middle sprite moved", [](Tree& t) { t.middle->setPosition(710, 390); }},
      {"a sprite inside the stencil clip moved", [](Tree& t) { t.inside->setPosition(380, 350); }},
      {"a sprite inside the scissor recoloured", [](Tree& t) { t.clipped->setColor(Color3B{0, 255, 255}); }},
      {"a tile in the field moved", [](Tree& t) { t.tiles[30]->setPositionX(t.tiles[30]->getPositionX() + 3); }},
      {"background faded", [](Tree& t) { t.background->setOpacity(200); }},
      {"a tile hidden", [](Tree& t) { t.tiles[5]->setVisible(false); }},
      {"top sprite removed", [](Tree& t) { t.top->removeFromParent(); }},
      {"a sprite added at the bottom",
       [](Tree& t) {
         auto s = Sprite::createWithTexture(FrameCacheTest::tex(Color4B{10, 10, 10, 255}, 8, 8));
         s->setPosition(20, 20);
         t.root->addChild(s, -5);
       }},
  };
  for (const Step& s : steps) {
    s.change(t);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(frameMatches(*t.root)) << s.what << ", frame " << i;
  }
}

TEST_F(FrameCacheTest, APictureIsUsedBelowWhatChangesAndNotAboveIt) {
  Tree t;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frameMatches(*t.root));
  // The top sprite moves every frame: the picture stands for everything under it.
  size_t shown = 0;
  for (int i = 0; i < 6; ++i) {
    t.top->setPositionX(1200.f + static_cast<float>(i));
    ASSERT_TRUE(frameMatches(*t.root)) << "frame " << i;
    shown = gl().cachedCommands();
  }
  EXPECT_GT(shown, 60u);
  // Something at the bottom changing every other frame: the picture is dropped and taken
  // again only where the frames stayed the same twice running; every frame still matches.
  for (int i = 0; i < 8; ++i) {
    if (i % 2 == 0) t.background->setColor(i % 4 == 0 ? Color3B{255, 200, 200} : Color3B::WHITE);
    ASSERT_TRUE(frameMatches(*t.root)) << "alternating frame " << i;
  }
}

TEST_F(FrameCacheTest, PixelsChangedInPlaceAndANewClearColourAreDrawnAnew) {
  Tree t;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(frameMatches(*t.root));
  // New pixels uploaded into the background's texture: the same draws, another picture.
  std::vector<uint8_t> px(32 * 32 * 4, 255);
  glBindTexture(GL_TEXTURE_2D, t.backgroundTexture->id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  t.backgroundTexture->touch();
  ASSERT_TRUE(frameMatches(*t.root));
  EXPECT_EQ(gl().cachedCommands(), 0u);
  // Another clear colour under a half-transparent background.
  t.background->setOpacity(100);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frameMatches(*t.root, Color4F{0, 0, 0, 1}));
  ASSERT_TRUE(frameMatches(*t.root, Color4F{0.5f, 0.1f, 0.1f, 1}));
  EXPECT_EQ(gl().cachedCommands(), 0u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frameMatches(*t.root, Color4F{0.5f, 0.1f, 0.1f, 1}));
  EXPECT_GT(gl().cachedCommands(), 0u);
}

TEST_F(FrameCacheTest, TheClearWaitsUntilSomethingNeedsTheFramebuffer) {
  // A frame shown from a picture of the whole frame's start needs no clear; frames that begin
  // with a scissor or a stencil clip, or draw nothing, still show the clear colour around it.
  Tree t;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(frameMatches(*t.root));
  EXPECT_GT(gl().cachedCommands(), 0u);
  EXPECT_FALSE(gl().stats().cleared);
  const Color4F clear{0.6f, 0.2f, 0.3f, 1};
  auto content = [] {
    return Sprite::createWithTexture(FrameCacheTest::tex(Color4B{20, 200, 90, 255}, 64, 64));
  };
  auto rect = DrawNode::create();
  rect->drawSolidRect(Vec2{100, 100}, Vec2{300, 200}, Color4F{1, 1, 1, 1});
  auto scissorFirst = Node::create();
  auto scissor = ClippingNode::create(rect);
  auto a = content();
  a->setPosition(200, 150);
  a->setScale(5);
  scissor->addChild(a);
  scissorFirst->addChild(scissor);
  auto turned = DrawNode::create();
  turned->drawSolidRect(Vec2{500, 300}, Vec2{700, 400}, Color4F{1, 1, 1, 1});
  auto stencilFirst = Node::create();
  auto clip = ClippingNode::create(turned);
  clip->setRotation(12);
  auto b = content();
  b->setPosition(600, 350);
  b->setScale(5);
  clip->addChild(b);
  stencilFirst->addChild(clip);
  auto nothing = Node::create();
  for (Node* root : {scissorFirst.get(), stencilFirst.get(), nothing.get()}) {
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(frameMatches(*root, clear)) << "frame " << i;
      EXPECT_EQ(gl().stats().cleared, gl().cachedCommands() == 0);
    }
  }
  const auto px = gl().readPixels();
  EXPECT_EQ(px[0], 153);
  EXPECT_EQ(px[1], 51);
  // The copy to the window after a frame that drew nothing copies the cleared frame.
  gl().beginFrame(clear);
  gl().endFrame();
  gl().presentToWindow(1334, 750);
  EXPECT_TRUE(gl().stats().cleared);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameCacheTest, OffItDrawsEveryFrameInFull) {
  Tree t;
  gl().setFrameCacheEnabled(false);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(frameMatches(*t.root));
    EXPECT_EQ(gl().cachedCommands(), 0u);
  }
  gl().setFrameCacheEnabled(true);
}

}  // namespace
}  // namespace tw::test

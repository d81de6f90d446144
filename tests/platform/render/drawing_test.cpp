// Pixel checks of frames drawn by the real GL renderer (headless) and read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "gl_test_support.h"
#include "platform/render/clipping_node.h"
#include "platform/render/draw_node.h"
#include "platform/render/render_commands.h"
#include "platform/render/resources.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"

namespace tw::test {
namespace {

// Draws small node trees through the real renderer and compares single pixels of the frame that
// comes back. Each test builds a tree under a fresh root and passes it to render(), which returns
// the pixels; counts of quads, draws and triangles are read from lastStats, which describes the
// latest render() only. Pixel coordinates match node coordinates, with y growing upwards, so a
// probe can be worked out from positions and sizes. Without a clear colour the background reads as
// opaque black, and tests that expect black content clear to another colour. Tests that make a
// texture from raw bytes call gl() first.
const Color4B kBlack{0, 0, 0, 255};
const Color4B kWhite{255, 255, 255, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};

class DrawingTest : public GLTest {};

// The channels are the floats times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153, and 0.5 gives
// 127.5, hence the tolerance of 1. Probing near both ends of the frame shows that the clear
// reaches across it, and the wanted 128 shows that alpha is stored.
TEST_F(DrawingTest, FrameClearsToColourWithAlphaInOwnFramebuffer) {
  auto root = Node::create();
  Pixels p = render(*root, Color4F{0.2f, 0.4f, 0.6f, 0.5f});
  EXPECT_TRUE(colorNear(p.at(10, 10), Color4B{51, 102, 153, 128}, 1));
  EXPECT_TRUE(colorNear(p.at(1333, 749), Color4B{51, 102, 153, 128}, 1));
}

TEST_F(DrawingTest, SpriteCoversItsBoxAtItsPositionWithAnchorAndFlip) {
  // Left half red, right half blue: flipping swaps the halves on screen.
  std::vector<uint8_t> px(20 * 10 * 4);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // Rows are packed without padding, four bytes to a pixel in the order red, green, blue,
      // alpha.
      uint8_t* p = &px[static_cast<size_t>((y * 20 + x) * 4)];
      p[0] = x < 10 ? 255 : 0;
      p[2] = x < 10 ? 0 : 255;
      p[1] = 0;
      p[3] = 255;
    }
  // Called for its effect alone and ahead of the texture creation; the returned renderer is not
  // used here.
  gl();
  auto tex = Texture::fromRGBA(px.data(), 20, 10);
  auto root = Node::create();
  auto s = Sprite::createWithTexture(tex);
  s->setPosition(200, 100);  // anchor at the centre: covers x 190..210, y 95..105
  s->setScale(4);            // now x 160..240, y 80..120
  root->addChild(s);
  Pixels p = render(*root);
  EXPECT_TRUE(colorNear(p.at(170, 100), kRed));
  EXPECT_TRUE(colorNear(p.at(230, 100), kBlue));
  // x 200 is the seam between the halves, where either colour or a mix may appear, so the check
  // only asks for something other than background. Height 118 is inside the scaled box, which ends
  // at 120, and 125 below is outside it.
  EXPECT_FALSE(colorNear(p.at(200, 118), kBlack));
  EXPECT_TRUE(colorNear(p.at(150, 100), kBlack));
  EXPECT_TRUE(colorNear(p.at(200, 125), kBlack));
  // The same sprite is drawn again, so this also covers a change made after a first frame. The box
  // must stay where it was while its halves swap.
  s->setFlippedX(true);
  p = render(*root);
  EXPECT_TRUE(colorNear(p.at(170, 100), kBlue));
  EXPECT_TRUE(colorNear(p.at(230, 100), kRed));
}

TEST_F(DrawingTest, OpacityAndColourCascadeDarkenChildren) {
  struct Case {
    bool cascade;
    uint8_t parentOpacity;
    Color3B parentColor;
    Color4B want;
  };
  // White at opacity 128 over the black clear gives 255 * 128 / 255 = 128 per channel. A red
  // parent multiplies the white child down to red, and opacity 0 leaves just the background.
  const Case cases[] = {
      {true, 128, Color3B::WHITE, Color4B{128, 128, 128, 255}},
      {false, 128, Color3B::WHITE, kWhite},  // cascade off leaves the child alone
      {true, 255, Color3B{255, 0, 0}, kRed},
      {true, 0, Color3B::WHITE, kBlack},
  };
  for (const auto& c : cases) {
    auto root = Node::create();
    auto parent = Node::create();
    // Both switches sit on the parent, because it is the parent that decides whether its opacity
    // and colour reach the child.
    parent->setCascadeOpacityEnabled(c.cascade);
    parent->setCascadeColorEnabled(c.cascade);
    parent->setOpacity(c.parentOpacity);
    parent->setColor(c.parentColor);
    auto s = Sprite::createWithTexture(solid(kWhite, 32, 32));
    s->setPosition(100, 100);
    parent->addChild(s);
    root->addChild(parent);
    Pixels p = render(*root);
    // The unary plus turns the uint8_t into an int, so the message prints a number and not a
    // character.
    EXPECT_TRUE(colorNear(p.at(100, 100), c.want)) << "cascade " << c.cascade << " opacity " << +c.parentOpacity;
  }
}

TEST_F(DrawingTest, TintProgramsGiveTheirLooks) {
  const Color4B src{200, 100, 50, 255};
  struct Case {
    Tint tint;
    Color4B overlay;
    Color4B want;
  };
  // Grey agrees with the usual luma weights: 0.299 * 200 + 0.587 * 100 + 0.114 * 50 is about 124.
  // Bright is one and a half times the source, with 300 clamped to 255. Overlay mixes by the
  // overlay's alpha: black at 128 halves 200, 100, 50 to 100, 50, 25, and a full alpha replaces
  // the colour.
  const Case cases[] = {
      {Tint::Normal, {}, src},
      {Tint::Grey, {}, Color4B{124, 124, 124, 255}},
      {Tint::Bright, {}, Color4B{255, 150, 75, 255}},
      {Tint::Black, {}, kBlack},
      {Tint::Overlay, Color4B{0, 255, 0, 255}, Color4B{0, 255, 0, 255}},
      {Tint::Overlay, Color4B{0, 0, 0, 128}, Color4B{100, 50, 25, 255}},
  };
  for (const auto& c : cases) {
    auto root = Node::create();
    auto s = Sprite::createWithTexture(solid(src));
    s->setPosition(50, 50);
    s->setTint(c.tint, c.overlay);
    root->addChild(s);
    // The white clear lets the Black tint be told from a sprite that was not drawn at all.
    Pixels p = render(*root, Color4F{1, 1, 1, 1});
    EXPECT_TRUE(colorNear(p.at(50, 50), c.want)) << "tint " << static_cast<int>(c.tint);
  }
}

TEST_F(DrawingTest, BlendModesMixWithWhatIsBeneath) {
  struct Case {
    BlendMode blend;
    Color4B sprite, want;
  };
  // Over opaque blue, half-transparent red keeps 255 * 128 / 255 = 128 of red and 127 of blue. The
  // wanted alpha stays 255, so source alpha must be added unscaled; weighting it by itself would
  // give about 191. Additive scales red by its alpha too but leaves the blue beneath at 255.
  const Case cases[] = {
      {BlendMode::Normal, Color4B{255, 0, 0, 128}, Color4B{128, 0, 127, 255}},  // straight alpha
      {BlendMode::Normal, Color4B{255, 0, 0, 0}, kBlue},
      {BlendMode::Additive, Color4B{255, 0, 0, 255}, Color4B{255, 0, 255, 255}},
      {BlendMode::Additive, Color4B{255, 0, 0, 128}, Color4B{128, 0, 255, 255}},
      {BlendMode::Opaque, Color4B{255, 0, 0, 128}, Color4B{255, 0, 0, 128}},  // replaces, alpha too
  };
  for (const auto& c : cases) {
    auto root = Node::create();
    auto s = Sprite::createWithTexture(solid(c.sprite));
    s->setBlendMode(c.blend);
    s->setPosition(50, 50);
    root->addChild(s);
    EXPECT_TRUE(colorNear(render(*root, Color4F{0, 0, 1, 1}).at(50, 50), c.want)) << static_cast<int>(c.blend);
  }
}

TEST_F(DrawingTest, ShaderFilesOfTheClientGiveTheSameLooks) {
  auto& cache = ShaderCache::getInstance();
  auto grey = cache.fromFiles("shader/default_vert.vsh", "shader/grey.fsh");
  // ASSERT and not EXPECT: with a null program the sprite would fall back to its tint's program,
  // and the pixel checks below would then fail for a misleading reason.
  ASSERT_NE(grey, nullptr) << cache.lastError();
  std::string overlay;
  ASSERT_TRUE(readResourceText("shader/overlay.fsh", overlay));
  // Fills the placeholders in the shader text with numbers before it is compiled. Only the first
  // occurrence of each token is replaced, and a token that is absent makes replace() throw, which
  // fails the test. Naming std::pair in the first entry fixes the element type for the remaining
  // braces.
  for (auto [token, value] : {std::pair{"blendr", "1.0"}, {"blendg", "0.0"}, {"blendb", "0.0"}, {"blenda", "1.0"}})
    overlay.replace(overlay.find(token), std::string(token).size(), value);
  auto red = cache.fromSource("overlay red", ShaderCache::defaultVertexSource(), overlay);
  ASSERT_NE(red, nullptr) << cache.lastError();
  auto root = Node::create();
  auto a = Sprite::createWithTexture(solid(Color4B{200, 100, 50, 255}));
  a->setPosition(50, 50);
  a->setProgram(grey);
  auto b = Sprite::createWithTexture(solid(Color4B{200, 100, 50, 255}));
  b->setPosition(90, 50);
  b->setProgram(red);
  root->addChild(a);
  root->addChild(b);
  Pixels p = render(*root);
  // The same source colour and result as the Grey row of the tint test, so file and built-in
  // program must agree. The overlay beside it has full strength, so nothing of the source colour
  // remains.
  EXPECT_TRUE(colorNear(p.at(50, 50), Color4B{124, 124, 124, 255}));
  EXPECT_TRUE(colorNear(p.at(90, 50), kRed));
}

// Covers two ways to fail, source that does not compile and a file that cannot be found. Both
// return null, and lastError() has to name the culprit; it is read straight after each call so
// that the second message is not mistaken for the first.
TEST_F(DrawingTest, BrokenShaderReportsItsLogAndSpriteKeepsDrawing) {
  auto& cache = ShaderCache::getInstance();
  auto bad = cache.fromSource("broken", ShaderCache::defaultVertexSource(), "void main() { nonsense; }");
  EXPECT_EQ(bad, nullptr);
  EXPECT_NE(cache.lastError().find("broken"), std::string::npos);
  EXPECT_EQ(cache.fromFiles("shader/default_vert.vsh", "shader/no_such.fsh"), nullptr);
  EXPECT_NE(cache.lastError().find("no_such.fsh"), std::string::npos);
  auto root = Node::create();
  auto s = Sprite::createWithTexture(solid(kRed));
  s->setPosition(50, 50);
  s->setProgram(bad);  // null: back to the tint's program
  root->addChild(s);
  EXPECT_TRUE(colorNear(render(*root).at(50, 50), kRed));
}

// Makes a filled circle for use as a stencil, in the coordinates of the clipping node that
// receives it. The alpha matters only to the threshold test, which passes its own; other callers
// take the opaque default.
std::shared_ptr<Node> holeStencil(Vec2 centre, float radius, float alpha = 1) {
  auto d = DrawNode::create();
  d->drawDot(centre, radius, Color4F{1, 1, 1, alpha});
  return d;
}

// The circle spans x 250 to 350 at its middle row, so 340 is just inside and 360 just outside. A
// layer created without a size covers the frame, which is why the far probe at (10, 700) turns red
// when inverted.
TEST_F(DrawingTest, ClippingShowsContentInsideOrOutsideTheStencil) {
  for (bool inverted : {false, true}) {
    auto root = Node::create();
    auto clip = ClippingNode::create(holeStencil(Vec2{300, 300}, 50));
    clip->setInverted(inverted);
    clip->addChild(ColorLayer::create(kRed));
    root->addChild(clip);
    Pixels p = render(*root, Color4F{1, 1, 1, 1});
    Color4B inside = inverted ? kWhite : kRed, outside = inverted ? kRed : kWhite;
    EXPECT_TRUE(colorNear(p.at(300, 300), inside)) << "inverted " << inverted;
    EXPECT_TRUE(colorNear(p.at(340, 300), inside)) << "inverted " << inverted;
    EXPECT_TRUE(colorNear(p.at(360, 300), outside)) << "inverted " << inverted;
    EXPECT_TRUE(colorNear(p.at(10, 700), outside)) << "inverted " << inverted;
    // Each clip level opened during the frame must be closed again, or later drawing would still
    // be clipped.
    EXPECT_EQ(gl().clipDepth(), 0);
  }
}

// At y 300 the circles cover x 200 to 400 and 300 to 500, so they share 300 to 400. Red at 220 or
// 480 would mean that one level had replaced the other instead of narrowing it. The blue sprite
// lies outside both circles and so appears only if clipping has ended.
TEST_F(DrawingTest, NestedClippingIntersectsAndContentAfterItIsUnclipped) {
  auto root = Node::create();
  auto outer = ClippingNode::create(holeStencil(Vec2{300, 300}, 100));
  auto inner = ClippingNode::create(holeStencil(Vec2{400, 300}, 100));
  inner->addChild(ColorLayer::create(kRed));
  outer->addChild(inner);
  root->addChild(outer);
  auto after = Sprite::createWithTexture(solid(kBlue, 40, 40));
  after->setPosition(700, 300);
  root->addChild(after);
  Pixels p = render(*root, Color4F{1, 1, 1, 1});
  EXPECT_TRUE(colorNear(p.at(350, 300), kRed));    // in both circles
  EXPECT_TRUE(colorNear(p.at(220, 300), kWhite));  // outer only
  EXPECT_TRUE(colorNear(p.at(480, 300), kWhite));  // inner only
  EXPECT_TRUE(colorNear(p.at(700, 300), kBlue));   // after the clipping node: not clipped
}

TEST_F(DrawingTest, DeepOrStencilLessClippingStillDrawsAndUnwinds) {
  // Ten nested levels (the stencil has eight bits): the innermost content still shows where
  // every circle covers it, and the backend ends the frame with no level open.
  auto root = Node::create();
  // A plain pointer is enough because the tree keeps the nodes alive: each clip is added to its
  // parent before the local shared pointer goes out of scope.
  Node* parent = root.get();
  for (int i = 0; i < 10; ++i) {
    auto clip = ClippingNode::create(holeStencil(Vec2{300, 300}, 100.f - static_cast<float>(i) * 5));
    parent->addChild(clip);
    parent = clip.get();
  }
  parent->addChild(ColorLayer::create(kRed));
  auto open = ClippingNode::create();  // no stencil: its children are not clipped
  open->addChild(ColorLayer::create(kBlue, 100, 100));
  root->addChild(open);
  Pixels p = render(*root, Color4F{1, 1, 1, 1});
  EXPECT_TRUE(colorNear(p.at(300, 300), kRed));
  // This point is 90 from the centre. The radii shrink by 5 from 100 to 55, so the fourth circle,
  // with radius 85, already excludes it, well before the stencil bits run out.
  EXPECT_TRUE(colorNear(p.at(300, 390), kWhite));
  EXPECT_TRUE(colorNear(p.at(50, 50), kBlue));
  EXPECT_EQ(gl().clipDepth(), 0);
}

TEST_F(DrawingTest, AlphaThresholdDecidesWhichStencilPixelsCount) {
  struct Case {
    float stencilAlpha, threshold;
    bool window;  // the circle counts as the hole
  };
  // 128 / 255 is about 0.502 and just passes a threshold of 0.5, while 0.3 does not. A threshold
  // of 1 accepts 0.3 as well, so it switches the alpha test off and does not demand full opacity.
  // At threshold 0 even an alpha of 0.01 counts.
  const Case cases[] = {{128 / 255.f, 0.5f, true}, {0.3f, 0.5f, false}, {0.3f, 1.f, true}, {0.01f, 0.f, true}};
  for (const auto& c : cases) {
    auto root = Node::create();
    auto clip = ClippingNode::create(holeStencil(Vec2{300, 300}, 60, c.stencilAlpha));
    // Inverted, a circle that counts leaves a white hole in the black layer. One that is rejected
    // leaves no hole, so the centre turns black like the rest.
    clip->setInverted(true);
    clip->setAlphaThreshold(c.threshold);
    clip->addChild(ColorLayer::create(kBlack));
    root->addChild(clip);
    Pixels p = render(*root, Color4F{1, 1, 1, 1});
    EXPECT_TRUE(colorNear(p.at(300, 300), c.window ? kWhite : kBlack))
        << "alpha " << c.stencilAlpha << " threshold " << c.threshold;
    EXPECT_TRUE(colorNear(p.at(500, 300), kBlack));
  }
}

TEST_F(DrawingTest, SpriteStencilClipsToItsOpaquePixels) {
  // A sprite stencil whose right half is transparent: with a threshold only the left counts.
  std::vector<uint8_t> px(40 * 40 * 4, 255);
  // Clears only the alpha byte, at offset 3, from column 20 on. The colour stays white, so alpha
  // alone tells the halves apart.
  for (int y = 0; y < 40; ++y)
    for (int x = 20; x < 40; ++x) px[static_cast<size_t>((y * 40 + x) * 4 + 3)] = 0;
  gl();
  auto stencil = Sprite::createWithTexture(Texture::fromRGBA(px.data(), 40, 40));
  stencil->setPosition(200, 200);
  auto clip = ClippingNode::create(stencil);
  clip->setAlphaThreshold(0.05f);
  clip->addChild(ColorLayer::create(kRed));
  auto root = Node::create();
  root->addChild(clip);
  Pixels p = render(*root, Color4F{1, 1, 1, 1});
  // The stencil covers x 180 to 220 and its opaque half ends at 200, so 190 shows the layer and
  // 210 does not, though both lie within the sprite's box.
  EXPECT_TRUE(colorNear(p.at(190, 200), kRed));
  EXPECT_TRUE(colorNear(p.at(210, 200), kWhite));
  EXPECT_TRUE(colorNear(p.at(100, 200), kWhite));
}

// The squares overlap between x 90 and 120, and 105 is probed there. By local order blue would
// win, since its branch has order 5 against 0. The local order of 100 inside that branch must not
// outrank a global order of 10 either. Once the global order is back at 0, the tree order decides
// and blue is on top.
TEST_F(DrawingTest, GlobalZOrderDrawsOnTopWhateverTheTreeOrder) {
  auto root = Node::create();
  auto top = Sprite::createWithTexture(solid(kRed, 40, 40));
  top->setPosition(100, 100);
  top->setGlobalZOrder(10);
  auto deep = Node::create();
  auto later = Sprite::createWithTexture(solid(kBlue, 40, 40));
  later->setPosition(110, 100);
  deep->addChild(later, 100);
  root->addChild(top);
  root->addChild(deep, 5);
  Pixels p = render(*root);
  EXPECT_TRUE(colorNear(p.at(105, 100), kRed));
  top->setGlobalZOrder(0);
  p = render(*root);
  EXPECT_TRUE(colorNear(p.at(105, 100), kBlue));
}

TEST_F(DrawingTest, CullingSkipsOffScreenSpritesAndBatchingMergesDraws) {
  auto root = Node::create();
  auto tex = solid(kWhite, 10, 10);
  // 10 on screen, 90 far outside it (also in negative space and beyond the right edge).
  std::vector<std::shared_ptr<Sprite>> sprites;
  // The first ten stand at x 20 to 290 in one row. The others alternate between x -500 and 2000,
  // with y from 1000 upwards. They are kept in a vector so that their textures can be changed
  // later.
  for (int i = 0; i < 100; ++i) {
    auto s = Sprite::createWithTexture(tex);
    sprites.push_back(s);
    if (i < 10) s->setPosition(20.f + 30.f * static_cast<float>(i), 20);
    else s->setPosition(i % 2 ? -500.f : 2000.f, 100.f * static_cast<float>(i));
    root->addChild(s);
  }
  render(*root);
  EXPECT_EQ(lastStats.quads, 10u);
  EXPECT_EQ(lastStats.drawCalls, 1u);  // one texture, one program, one blend: one batch
  // Alternating textures break the batch at every change.
  auto other = solid(kRed, 10, 10);
  // Only odd sprites change, so the draw order runs white, red, white, red: ten runs of one sprite
  // each and thus ten draw calls, although just two textures are in use.
  for (size_t i = 0; i < 10; ++i)
    if (i % 2) sprites[i]->setTexture(other);
  render(*root);
  EXPECT_EQ(lastStats.drawCalls, 10u);
}

TEST_F(DrawingTest, ColorLayerGradientAndScale9Plate) {
  auto root = Node::create();
  auto g = ColorLayer::create(Color4B{20, 40, 80, 255}, 200, 200);
  g->setGradient(kRed, kBlue);  // top red, bottom blue, whatever the layer's own colour
  root->addChild(g);
  // A 30x30 plate image: 10 px black frame, white centre; stretched to 300x100 the frame
  // stays 10 points wide.
  std::vector<uint8_t> px(30 * 30 * 4);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      bool frame = x < 10 || x >= 20 || y < 10 || y >= 20;
      uint8_t v = frame ? 0 : 255;
      uint8_t* p = &px[static_cast<size_t>((y * 30 + x) * 4)];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  gl();
  // The rectangle marks the middle 10 by 10 part of the image that may stretch. The corners keep
  // their size, and the edges grow only along their length.
  auto plate = Scale9Sprite::createWithRegion(TextureRegion::whole(Texture::fromRGBA(px.data(), 30, 30)),
                                              Rect{10, 10, 10, 10});
  plate->setPreferredSize(Size{300, 100});
  plate->setAnchorPoint(Vec2{0, 0});
  plate->setPosition(400, 300);
  root->addChild(plate);
  Pixels p = render(*root, Color4F{0, 1, 0, 1});
  // Near the top about 98 percent of the red is left, roughly 249. Were the layer's own colour
  // multiplied in, red could not exceed 20.
  EXPECT_GT(p.at(100, 195).r, 240);
  EXPECT_GT(p.at(100, 5).b, 240);
  EXPECT_TRUE(colorNear(p.at(100, 100), Color4B{128, 0, 127, 255}, 4));
  EXPECT_TRUE(colorNear(p.at(405, 350), kBlack));   // left frame
  // The plate covers x 400 to 700 and y 300 to 400. Plain stretching would widen the left frame to
  // 100 points and make this probe black; with fixed corners the frame ends at 410. The green
  // clear keeps background and frame apart.
  EXPECT_TRUE(colorNear(p.at(430, 350), kWhite));   // inside it
  EXPECT_TRUE(colorNear(p.at(695, 350), kBlack));   // right frame
  EXPECT_TRUE(colorNear(p.at(550, 395), kBlack));   // top frame
  EXPECT_TRUE(colorNear(p.at(550, 385), kWhite));
  EXPECT_TRUE(colorNear(p.at(550, 350), kWhite));   // stretched centre
  EXPECT_TRUE(colorNear(p.at(710, 350), Color4B{0, 255, 0, 255}));
}

TEST_F(DrawingTest, DrawNodeFillsPolygonsAndDrawsCurvesThroughTheirEnds) {
  auto root = Node::create();
  auto d = DrawNode::create();
  const Vec2 square[4] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  d->drawPolygon(square, 4, Color4F{1, 0, 0, 1}, 4, Color4F{0, 0, 1, 1});
  d->drawCubicBezier(Vec2{300, 100}, Vec2{300, 300}, Vec2{500, 300}, Vec2{500, 100}, 100, Color4F{1, 1, 1, 1});
  d->drawSegment(Vec2{600, 100}, Vec2{700, 100}, 5, Color4F{0, 1, 0, 1});
  root->addChild(d);
  Pixels p = render(*root);
  EXPECT_TRUE(colorNear(p.at(150, 150), kRed));
  EXPECT_TRUE(colorNear(p.at(100, 150), kBlue));  // on the border
  EXPECT_TRUE(colorNear(p.at(150, 250), kBlack));
  // The cubic's midpoint (t = 0.5) is (400, 250).
  int lit = 0;
  // The curve is thin and may fall on a neighbouring row, so a few rows around 250 are searched
  // for one lit pixel. The midpoint follows from the weights 1, 3, 3, 1 over 8: y = (100 + 900 +
  // 900 + 100) / 8 = 250.
  for (int y = 247; y <= 252; ++y) lit += p.at(400, static_cast<float>(y)).r > 100;
  EXPECT_GE(lit, 1);
  EXPECT_TRUE(colorNear(p.at(400, 200), kBlack));
  EXPECT_TRUE(colorNear(p.at(650, 103), Color4B{0, 255, 0, 255}));
  EXPECT_TRUE(colorNear(p.at(650, 110), kBlack));
}

// A node drawing a mesh the way skeletons do: triangles in node space, moved at execution.
class MeshNode : public Node {
 public:
  // The queued command points at this vector and the next, so the node must stay alive and both
  // must stay unchanged until the queue has been executed.
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  // Only queues the mesh. The vertices stay in node space and the world transform travels with the
  // command. With no texture set, the vertex colours show, and the displayed opacity goes into the
  // tint's alpha.
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t) override {
    auto* cmd = q.emplace<MeshCommand>(getGlobalZOrder());
    cmd->vertices = &vertices;
    cmd->indices = &indices;
    cmd->world = world;
    cmd->tint = Color4B{255, 255, 255, getDisplayedOpacity()};
  }
};

TEST_F(DrawingTest, MeshCommandDrawsTransformedTrianglesAndDropsBadOnes) {
  auto mesh = std::make_shared<MeshNode>();
  // Two squares of two triangles each; between them a triangle naming vertex 9 (not there).
  mesh->vertices = {{0, 0, 255, 0, 0, 255, 0.5f, 0.5f},   {50, 0, 255, 0, 0, 255, 0.5f, 0.5f},
                    {0, 50, 255, 0, 0, 255, 0.5f, 0.5f},  {50, 50, 255, 0, 0, 255, 0.5f, 0.5f},
                    {100, 0, 0, 0, 255, 255, 0.5f, 0.5f}, {150, 0, 0, 0, 255, 255, 0.5f, 0.5f},
                    {100, 50, 0, 0, 255, 255, 0.5f, 0.5f}, {150, 50, 0, 0, 255, 255, 0.5f, 0.5f}};
  // Sixteen indices make five triangles and one left over. The third triangle names vertex 9 of a
  // list of eight and is dropped whole, which leaves the four counted below. At (200, 300) the
  // squares cover x 200 to 250 and 300 to 350, so a probe at 275 would catch a triangle drawn
  // across the gap.
  mesh->indices = {0, 1, 2, 2, 1, 3, 0, 9, 3, 4, 5, 6, 6, 5, 7, 1};  // a stray last index too
  mesh->setPosition(200, 300);
  auto root = Node::create();
  root->addChild(mesh);
  Pixels p = render(*root);
  EXPECT_EQ(lastStats.triangles, 4u);
  EXPECT_TRUE(colorNear(p.at(225, 325), kRed));
  EXPECT_TRUE(colorNear(p.at(325, 325), kBlue));
  EXPECT_TRUE(colorNear(p.at(275, 325), kBlack));
}

TEST_F(DrawingTest, ConcavePolygonsFillOnlyTheirInside) {
  // An L (the notch is the upper right square) in both windings, and an arrow head.
  const std::vector<Vec2> l = {{100, 100}, {300, 100}, {300, 200}, {200, 200}, {200, 300}, {100, 300}};
  // The second point is a notch cut up to y 200. A simple fan from the first point would begin
  // with the triangle (500,100), (600,200), (700,100) and colour the probe at (600, 150), which
  // has to stay black.
  const std::vector<Vec2> chevron = {{500, 100}, {600, 200}, {700, 100}, {600, 300}};
  for (bool reversed : {false, true}) {
    auto shape = l, arrow = chevron;
    if (reversed) {
      std::reverse(shape.begin(), shape.end());
      std::reverse(arrow.begin(), arrow.end());
    }
    auto d = DrawNode::create();
    d->drawPolygon(shape.data(), shape.size(), Color4F{1, 0, 0, 1});
    d->drawPolygon(arrow.data(), arrow.size(), Color4F{0, 0, 1, 1});
    auto root = Node::create();
    root->addChild(d);
    Pixels p = render(*root);
    EXPECT_TRUE(colorNear(p.at(150, 150), kRed)) << reversed;
    EXPECT_TRUE(colorNear(p.at(250, 150), kRed)) << reversed;
    EXPECT_TRUE(colorNear(p.at(150, 250), kRed)) << reversed;
    EXPECT_TRUE(colorNear(p.at(250, 250), kBlack)) << reversed;  // the notch
    EXPECT_TRUE(colorNear(p.at(600, 250), kBlue)) << reversed;
    EXPECT_TRUE(colorNear(p.at(600, 150), kBlack)) << reversed;  // under the arrow's notch
    // At y 160 the left arm runs from x 530 on its outer edge to 560 on the notch's edge, so 540
    // lies within it.
    EXPECT_TRUE(colorNear(p.at(540, 160), kBlue)) << reversed;
  }
}

// Fractional positions, rotations and translucent overlaps make the result sensitive to rounding
// and draw order. The bytes are compared without tolerance, and the second frame starts from
// whatever state the first left behind, so state leaking between frames would show.
TEST_F(DrawingTest, IdenticalFramesAreBitIdentical) {
  auto root = Node::create();
  for (int i = 0; i < 20; ++i) {
    auto s = Sprite::createWithTexture(solid(Color4B{static_cast<uint8_t>(i * 12), 90, 200, 180}, 33, 17));
    s->setPosition(37.3f * static_cast<float>(i), 11.7f * static_cast<float>(i));
    s->setRotation(static_cast<float>(i) * 13.f);
    root->addChild(s);
  }
  auto d = DrawNode::create();
  d->drawDot(Vec2{600, 400}, 77.7f, Color4F{0.3f, 0.7f, 0.1f, 0.6f});
  root->addChild(d);
  Pixels a = render(*root), b = render(*root);
  EXPECT_TRUE(a.rgba == b.rgba);
}

}  // namespace
}  // namespace tw::test

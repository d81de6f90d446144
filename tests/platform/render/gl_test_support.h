// Shared fixture of the render tests: one headless GL context and backend (1334 x 750 pixels,
// so one design point is one pixel), helpers to draw a node tree and read pixels back.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/node.h"
#include "platform/scene/render_queue.h"

namespace tw::test {

struct Pixels {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  /// The pixel under design point (x, y) (origin bottom-left).
  Color4B at(float x, float y) const {
    int px = static_cast<int>(x), py = height - 1 - static_cast<int>(y);
    const uint8_t* p = &rgba[static_cast<size_t>((py * width + px) * 4)];
    return Color4B{p[0], p[1], p[2], p[3]};
  }
};

inline ::testing::AssertionResult colorNear(const Color4B& got, const Color4B& want, int tol = 3) {
  auto d = [](uint8_t a, uint8_t b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)); };
  if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << +got.r << "," << +got.g << "," << +got.b << "," << +got.a
                                       << ") want (" << +want.r << "," << +want.g << "," << +want.b << ","
                                       << +want.a << ") within " << tol;
}

class GLTest : public ::testing::Test {
 public:
  static GLBackend& gl() {
    auto& s = state();
    if (!s.ctx) {
      std::string err;
      s.ctx = GLContext::create(ContextOptions{}, &err);
      if (!s.ctx) throw std::runtime_error("no headless GL context: " + err);
      s.backend = std::make_unique<GLBackend>(1334, 750);
    }
    return *s.backend;
  }
  /// Ends the shared context (a test that makes its own must call this first).
  static void dropContext() {
    auto& s = state();
    s.backend.reset();
    releaseRenderCaches();
    s.ctx.reset();
  }

 protected:
  void SetUp() override { gl(); }

  /// Draws `root` (visited from the identity transform) onto `clear` and reads the frame.
  Pixels render(Node& root, const Color4F& clear = Color4F{0, 0, 0, 1}) {
    GLBackend& b = gl();
    RenderQueue q;
    b.beginFrame(clear);
    root.visit(q, AffineTransform::identity(), 0);
    q.execute(b);
    b.endFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    lastStats = b.stats();
    Pixels p;
    p.rgba = b.readPixels();
    p.width = b.pixelWidth();
    p.height = b.pixelHeight();
    return p;
  }
  static TexturePtr solid(Color4B c, int w = 16, int h = 16) {
    gl();
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = c.r;
      px[i + 1] = c.g;
      px[i + 2] = c.b;
      px[i + 3] = c.a;
    }
    return Texture::fromRGBA(px.data(), w, h);
  }
  FrameStats lastStats;

 private:
  struct State {
    std::unique_ptr<GLContext> ctx;
    std::unique_ptr<GLBackend> backend;
  };
  static State& state() {
    static State s;
    return s;
  }
};

/// Pixels that differ from each neighbour in every channel (alpha too, unless `opaque`), so a
/// sample that leans the least towards a neighbour shows.
inline TexturePtr noiseTexture(int w, int h, unsigned seed, bool opaque) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(gen() & 0xFF);
  if (opaque)
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return Texture::fromRGBA(px.data(), w, h);
}

/// A tree of `backdrop` scaled over most of the screen (so it is filtered) and a sprite of `t`
/// placed as the case says: its `at`, `scale`, `rotation`, `flipX`, `flipY`, `region` (empty: the
/// whole texture) and `opacity`.
template <class Placing>
std::shared_ptr<Node> spriteOverBackdrop(const TexturePtr& backdrop, const TexturePtr& t, const Placing& c) {
  auto root = Node::create();
  auto back = Sprite::createWithTexture(backdrop);
  back->setAnchorPoint(Vec2{0, 0});
  back->setScale(21.f, 19.f);
  root->addChild(back);
  auto s = Sprite::createWithTexture(t);
  if (c.region.size.width > 0) s->setTextureRect(c.region);
  s->setAnchorPoint(Vec2{0, 0});
  s->setPosition(c.at);
  s->setScale(c.scale);
  s->setRotation(c.rotation);
  s->setFlippedX(c.flipX);
  s->setFlippedY(c.flipY);
  s->setOpacity(c.opacity);
  root->addChild(s);
  return root;
}

/// A second backend beside the shared one, both with the frame cache off: a test turns one of
/// the renderer's ways on in one and off in the other, draws the same tree on both and compares.
class TwoBackendTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    reference = std::make_unique<GLBackend>(1334, 750);
    reference->setFrameCacheEnabled(false);
    gl().setFrameCacheEnabled(false);
  }
  void TearDown() override {
    reference.reset();
    gl().setFrameCacheEnabled(true);
  }
  /// Draws `root` on `b` over a blue-grey clear and reads the frame back (`stats` keeps its counts).
  std::vector<uint8_t> draw(GLBackend& b, Node& root) {
    RenderQueue q;
    b.beginFrame(Color4F{0.2f, 0.3f, 0.4f, 1});
    root.visit(q, AffineTransform::identity(), 0);
    q.execute(b);
    b.endFrame();
    stats = b.stats();
    return b.readPixels();
  }
  std::unique_ptr<GLBackend> reference;
  FrameStats stats;
};

}  // namespace tw::test

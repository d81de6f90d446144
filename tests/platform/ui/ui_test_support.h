// Shared fixture of the widget tests: one headless GL context for the whole run (so images
// load and frames can be read back), a fresh director and running scene per test, touches
// dispatched through the director and the manual clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"

namespace tw::test {

class UiTest : public ::testing::Test {
 public:
  static GLBackend& gl() {
    static std::unique_ptr<GLContext> ctx;
    static std::unique_ptr<GLBackend> backend;
    if (!ctx) {
      std::string err;
      ctx = GLContext::create(ContextOptions{}, &err);
      if (!ctx) throw std::runtime_error("no headless GL context: " + err);
      backend = std::make_unique<GLBackend>(1334, 750);
    }
    return *backend;
  }

 protected:
  void SetUp() override {
    gl();
    director()->reset();
    setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
    scene = Scene::create();
    director()->runWithScene(scene);
  }
  void TearDown() override {
    director()->reset();
    setErrorHandler(nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
  static Director* director() { return Director::getInstance(); }
  void step(float dt, int n = 1) {
    for (int i = 0; i < n; ++i) director()->step(dt);
  }
  void touch(InputEvent::Type t, Vec2 p, int id = 0) { director()->dispatch(InputEvent::touch(t, id, p)); }
  void press(Vec2 p, int id = 0) { touch(InputEvent::Type::TouchBegan, p, id); }
  void move(Vec2 p, int id = 0) { touch(InputEvent::Type::TouchMoved, p, id); }
  void release(Vec2 p, int id = 0) { touch(InputEvent::Type::TouchEnded, p, id); }
  void tap(Vec2 p, int id = 0) {
    press(p, id);
    release(p, id);
  }
  // A finger dragged from a to b in `steps` moves, one frame of 1/60 s between moves.
  void drag(Vec2 a, Vec2 b, int steps = 10, bool lift = true) {
    press(a);
    for (int i = 1; i <= steps; ++i) {
      step(1.f / 60);
      move(Vec2::lerp(a, b, static_cast<float>(i) / static_cast<float>(steps)));
    }
    if (lift) release(b);
  }
  void key(KeyCode k) { director()->dispatch(InputEvent::keyEvent(InputEvent::Type::KeyPressed, k)); }
  void text(const std::string& s) { director()->dispatch(InputEvent::textInput(s)); }

  // Draws the running scene and reads the frame back (RGBA, top row first).
  std::vector<uint8_t> renderFrame(const Color4F& clear = Color4F{0, 0, 0, 1}) {
    GLBackend& b = gl();
    RenderQueue q;
    director()->setClearColor(clear);
    director()->render(q, b);
    return b.readPixels();
  }
  // The pixel under design point (x, y) of a frame from renderFrame.
  static Color4B pixel(const std::vector<uint8_t>& f, float x, float y) {
    const int px = static_cast<int>(x), py = 750 - 1 - static_cast<int>(y);
    const uint8_t* p = &f[static_cast<size_t>((py * 1334 + px) * 4)];
    return Color4B{p[0], p[1], p[2], p[3]};
  }

  std::shared_ptr<Scene> scene;
  std::vector<std::string> errors;
};

}  // namespace tw::test

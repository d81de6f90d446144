// Shared fixture of the scene tests: a fresh director per test, collected errors, a recording
// backend and a node that records its draw command.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/scene/scene.h"

namespace tw::test {

struct RecordingBackend : GraphicsBackend {
  std::vector<std::string> log;
  int frames = 0;
  void beginFrame(const Color4F&) override { log.push_back("begin"); }
  void endFrame() override { log.push_back("end"); ++frames; }
  Size designSize() const override { return {1334, 750}; }
};

struct RecordCommand : RenderCommand {
  std::string what;
  explicit RecordCommand(std::string w) : what(std::move(w)) {}
  void execute(GraphicsBackend& gfx) override { static_cast<RecordingBackend&>(gfx).log.push_back(what); }
};

// Draws one command named after the node, at its global z, with its displayed opacity.
struct Drawn : Node {
  static std::shared_ptr<Drawn> make(const std::string& name) {
    auto n = std::make_shared<Drawn>();
    n->setName(name);
    return n;
  }
  void draw(RenderQueue& q, const AffineTransform&, uint32_t) override { q.emplace<RecordCommand>(getGlobalZOrder(), getName()); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director()->reset();
    setErrorHandler([this](const std::string& m, const std::string& t) {
      errors.push_back(m);
      traces.push_back(t);
    });
    scene = Scene::create();
    director()->runWithScene(scene);
  }
  void TearDown() override {
    director()->reset();
    setErrorHandler(nullptr);
  }
  static Director* director() { return Director::getInstance(); }
  // Steps the director n times by dt.
  void run(float dt, int n = 1) {
    for (int i = 0; i < n; ++i) director()->step(dt);
  }
  void touch(InputEvent::Type t, Vec2 p, int id = 0) { director()->dispatch(InputEvent::touch(t, id, p)); }
  void tap(Vec2 p, int id = 0) {
    touch(InputEvent::Type::TouchBegan, p, id);
    touch(InputEvent::Type::TouchEnded, p, id);
  }
  std::vector<std::string> drawOrder() {
    RecordingBackend gfx;
    RenderQueue q;
    director()->render(q, gfx);
    return {gfx.log.begin() + 1, gfx.log.end() - 1};
  }

  std::shared_ptr<Scene> scene;
  std::vector<std::string> errors, traces;
};

}  // namespace tw::test

// Fixture of the UI kit tests: one headless GL context for the run, the real resources on
// the search path (res and res/ui, as at start-up), a fresh director and running scene per
// test, touches through the director, the manual clock, and every interface sound recorded.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/headless_gl.h"
#include "platform/base/error.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/render/resources.h"
#include "platform/scene/scene.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

namespace kittest {

using testsupport::resDir;

class KitTest : public ::testing::Test {
 public:
  static tw::GLBackend& gl() { return testsupport::headlessGl(); }

 protected:
  void SetUp() override {
    tw::Files::instance().setSearchPaths({resDir() + "/ui", resDir()});
    gl();
    director()->reset();
    tw::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
    uikit::setSoundHook([this](const std::string& f) { sounds.push_back(f); });
    scene = tw::Scene::create();
    director()->runWithScene(scene);
  }
  void TearDown() override {
    if (resolving_) tw::setPathResolver(nullptr);
    resolving_ = false;
    director()->reset();
    uikit::setSoundHook(nullptr);
    tw::setErrorHandler(nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
  /// Pictures resolve through the search path, as the client installs it at start-up (undone
  /// when the test ends).
  void resolvePathsAsAtStartUp() {
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    resolving_ = true;
  }
  static tw::Director* director() { return tw::Director::getInstance(); }
  void step(float dt, int n = 1) {
    for (int i = 0; i < n; ++i) director()->step(dt);
  }
  void touch(tw::InputEvent::Type t, tw::Vec2 p, int id = 0) {
    director()->dispatch(tw::InputEvent::touch(t, id, p));
  }
  void press(tw::Vec2 p) { touch(tw::InputEvent::Type::TouchBegan, p); }
  void move(tw::Vec2 p) { touch(tw::InputEvent::Type::TouchMoved, p); }
  void release(tw::Vec2 p) { touch(tw::InputEvent::Type::TouchEnded, p); }
  void tap(tw::Vec2 p) {
    press(p);
    release(p);
  }
  void text(const std::string& s) { director()->dispatch(tw::InputEvent::textInput(s)); }
  /// Taps the centre of a widget (in world space).
  void tapOn(tw::Node* n) { tap(centreOf(n)); }
  static tw::Vec2 centreOf(tw::Node* n) {
    const tw::Size s = n->getContentSize();
    return n->convertToWorldSpace(tw::Vec2{s.width / 2, s.height / 2});
  }
  /// Number of direct children of the running scene named `name`.
  size_t countOnScene(const std::string& name) const {
    size_t n = 0;
    for (const auto& c : scene->getChildren()) n += c->getName() == name ? 1 : 0;
    return n;
  }
  std::vector<uint8_t> renderFrame() {
    tw::GLBackend& b = gl();
    tw::RenderQueue q;
    director()->setClearColor(tw::Color4F{0, 0, 0, 1});
    director()->render(q, b);
    return b.readPixels();
  }
  /// The text of the Text widget `name` under root, "<none>" when there is none.
  static std::string textOf(tw::Node* root, const std::string& name) {
    auto* t = tw::ui::find<tw::ui::Text>(root, name);
    return t ? t->getString() : "<none>";
  }
  /// Whether a node `name` under root exists and is visible itself.
  static bool shown(tw::Node* root, const std::string& name) {
    auto* n = tw::ui::find(root, name);
    return n && n->isVisible();
  }
  /// With TW_SHOTS set: renders the running scene and writes TW_SHOTS/name.
  void shot(const std::string& name) {
    const char* dir = std::getenv("TW_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    step(0.05f);
    renderFrame();
    std::string why;
    EXPECT_TRUE(gl().saveScreenshot(std::string(dir) + "/" + name, &why)) << why;
  }

  std::shared_ptr<tw::Scene> scene;
  std::vector<std::string> errors;
  std::vector<std::string> sounds;

 private:
  bool resolving_ = false;
};

}  // namespace kittest

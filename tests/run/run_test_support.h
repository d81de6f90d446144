// Fixture of the run-end tests: the map scene fixture (real resources, the login fixture's data
// root, the tutorial map, the manual clock) with the local server on loopback, a holder scene
// running, and helpers to pump replies frame by frame and read the requests' own fields.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../map/map_scene_support.h"
#include "../ui/kit_loopback.h"
#include "platform/render/gl_backend.h"
#include "platform/render/resources.h"
#include "platform/scene/render_queue.h"
#include "platform/ui/ui.h"

namespace runtest {

using nlohmann::json;

inline json worldReply(const std::string& name) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/" + name + ".json");
  return json::parse(in);
}

class RunServerTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    // The server's start sets the globals to the client's defaults, the guide's switch among
    // them: these tests play without the guide, as the map tests do; its own tests turn it on.
    setGuideSwitch(false);
    // Images resolve through the search path, as the client installs it at start-up.
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    holder = tw::Scene::create();
    holder->setName("Holder");
    director()->runWithScene(holder);
    step(1.f / 60);
  }
  void TearDown() override {
    tw::setPathResolver(nullptr);
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::TearDown();
  }
  /// Frames of 1/60 s, pumping the client, until `done` holds (at most `limit` frames).
  bool frames(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      client->wait(2);
      step(1.f / 60);
    }
    return done();
  }
  /// Lets every request in flight come back.
  void settle() {
    frames([] { return !IS_COMMUNICATION_SERVER; });
    step(1.f / 60);
  }
  /// The requests of that name, each as its own fields (the channel's id and token aside).
  std::vector<json> bodies(const std::string& name) const {
    std::vector<json> out;
    for (const auto& r : server->requests(name)) {
      json b = r.body;
      b.erase("id");
      b.erase("token");
      out.push_back(b);
    }
    return out;
  }
  std::string running() {
    auto* s = director()->getRunningScene();
    return s ? s->getName() : "";
  }
  /// Renders the running scene on a black clear colour; writes it as TW_SHOTS/name.png when
  /// TW_SHOTS names a folder; true when it drew more than one colour.
  bool shot(const std::string& name) {
    tw::RenderQueue q;
    director()->setClearColor(tw::Color4F{0, 0, 0, 1});
    director()->render(q, gl());
    const std::vector<uint8_t> px = gl().readPixels();
    if (const char* dir = std::getenv("TW_SHOTS")) {
      std::string err;
      tw::Files::instance().makeDirs(dir);
      EXPECT_TRUE(gl().saveScreenshot(std::string(dir) + "/" + name + ".png", &err)) << err;
    }
    for (std::size_t i = 4; i < px.size(); i += 4)
      if (px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2]) return true;
    return false;
  }
  static std::string textOf(tw::Node* root, const std::string& name) {
    auto* t = tw::ui::find<tw::ui::Text>(root, name);
    return t ? t->getString() : "<none>";
  }
  std::shared_ptr<tw::Scene> holder;
};

}  // namespace runtest

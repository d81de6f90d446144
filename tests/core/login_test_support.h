// Fixture of the title screen and login road tests: a local server on free loopback ports
// (cipher on), the real resources on the search path, a temporary writable folder and device
// storage, one headless GL context, a fresh director stepped with the manual clock, and a
// NetUi that records toasts and retry dialogs. Every layout lookup must find its widget.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/headless_gl.h"
#include "core/begin_scene.h"
#include "core/error_handler.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "data/game_data.h"
#include "localserver/local_server.h"
#include "net_fixture.h"
#include "platform/base/error.h"
#include "platform/net/http.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/scene/scene.h"
#include "platform/sys/files.h"
#include "platform/sys/storage.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

namespace logintest {

using json = nlohmann::json;
using tw::localserver::Channel;
using tw::localserver::Failure;
using tw::localserver::LocalServer;

using testsupport::resDir;

// Device id that the login environment reports. The road tests expect it as the loginName of
// "LoginAuth", with "_9527" added for the quick-start account.
inline const char* const kDevice = "devtest42";

// Drives the title screen by hand: a test calls startServer, then startTitle, then reachStart, and
// moves on with runUntil or settle, which deliver replies and step frames. The server pointer is
// null until startServer, and requestNames needs it set. Script errors gather in errors and fail
// the test at TearDown, so a test that provokes them has to check and clear them itself.
class LoginTest : public ::testing::Test {
 public:
  static void ensureGl() { testsupport::headlessGl(); }

 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps parallel runs apart and the counter keeps the tests of one process
    // apart.
    tmp = std::filesystem::temp_directory_path() /
          ("tw-login-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(tmp);
    std::filesystem::create_directories(tmp);
    tw::Files::instance().setWritablePath(tmp.string());
    tw::Files::instance().setSearchPaths({resDir() + "/ui", resDir()});
    ensureGl();
    director()->reset();
    // This hook and the next capture the fixture, so TearDown has to unset both before it is
    // destroyed.
    tw::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
    uikit::setSoundHook([this](const std::string& f) { sounds.push_back(f); });
    storage = std::make_unique<tw::Storage>((tmp / "storage.db").string());
    // The second lambda reads target at call time, so a test can change the platform after SetUp.
    setLoginEnv({storage.get(), [] { return std::string(kDevice); },
                 [this] { return target; }});
    ui = std::make_shared<coretest::RecordingUi>();
    setNetUi(ui);
    client = std::make_unique<tw::HttpClient>();
    setNetHttpClient(client.get());
    setNetDiagnostics(false);
    resetNetState();
    GameData::getInstance().clear();
    NOTICE_DATA.reset();
    collector = std::make_unique<tw::ui::LookupCollector>();
  }

  void TearDown() override {
    if (collector) {
      // front() is evaluated only when the expectation fails, so it is not called on an empty
      // list.
      EXPECT_TRUE(collector->reports().empty()) << collector->reports().front();
      collector.reset();
    }
    // Scenes go first, while the server, client and storage they were running with still exist.
    director()->reset();
    stopServer();
    setNetHttpClient(nullptr);
    setNetUi(nullptr);
    setNetDiagnostics(true);
    resetNetState();
    uikit::setSoundHook(nullptr);
    tw::setErrorHandler(nullptr);
    // The environment holds a raw pointer to the storage, so it is cleared before storage.reset().
    setLoginEnv({});
    GameData::getInstance().clear();
    storage.reset();
    std::error_code ec;
    // With an error code this overload reports failure instead of throwing, so a leftover folder
    // does not fail the test.
    std::filesystem::remove_all(tmp, ec);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }

  /// Starts the server (default world unless `world` is given) and the globals of a setting.
  void startServer(bool published, const std::string& world = "") {
    tw::localserver::Options opt;
    opt.worldDir = world;
    opt.cipher = true;
    opt.key = coretest::kKey;
    server = std::make_unique<LocalServer>(opt);
    ASSERT_TRUE(server->start()) << server->error();
    initGlobalVars(json{{"target", published ? "linux" : "windows"},
                        {"httpEncrypt", true},
                        {"httpEncryptKey", coretest::kKey},
                        {"defaultLoginName", "10000001"},
                        {"defaultToken", "wxyz"}});
    // Set after initGlobalVars, so nothing it assigns can replace the ports of this server.
    // GAME_SERVER_URL is not set here: the login road fills it in.
    LOADBALANCE_URL = server->baseUrl(Channel::LoadBalance);
    LOGIN_SERVER_URL = server->baseUrl(Channel::Login);
    LOG_SERVER_URL = server->baseUrl(Channel::Log);
    PUBLISH_GAME_SERVER_URL = server->baseUrl(Channel::Game);
  }

  void stopServer() {
    // TearDown calls this again after tests that stopped their server themselves.
    if (!server) return;
    // A new client takes over before the server stops, so the next case of a loop starts without
    // requests left from this one.
    client = std::make_unique<tw::HttpClient>();
    setNetHttpClient(client.get());
    server->stop();
    server.reset();
  }

  /// Steps the director by 1/60 s and delivers replies until `done` holds.
  bool runUntil(const std::function<bool()>& done, int maxMs = 8000) {
    // The limit counts real time, while each pass gives the scenes a fixed 1/60 s. A condition
    // that already holds returns true without a step.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      client->wait(2);
      director()->step(1.f / 60);
    }
    return true;
  }
  /// Steps until every request has been answered and `frames` more frames have run.
  void settle(int frames = 10) {
    // The result is ignored: after a timeout the extra frames still run. Requests sent during
    // those frames are not waited for.
    runUntil([&] { return client->pending() == 0; });
    for (int i = 0; i < frames; ++i) director()->step(1.f / 60);
  }

  // The returned pointer keeps the title scene alive for the test after the director has moved to
  // another scene.
  std::shared_ptr<BeginScene> startTitle() {
    auto scene = BeginScene::create();
    director()->runWithScene(scene);
    return scene;
  }
  std::string runningName() const {
    auto* s = director()->getRunningScene();
    return s ? s->getName() : "";
  }
  tw::ui::Button* startButton(BeginScene& s) const {
    return tw::ui::find<tw::ui::Button>(s.root(), "begin_scene_btn_begin");
  }
  bool startShown(BeginScene& s) const {
    auto* b = startButton(s);
    // A visible but disabled button does not count as shown.
    return b && b->isVisible() && b->isEnabled();
  }
  /// The road up to the start button: version, notice (confirmed), zone list.
  bool reachStart(BeginScene& s) {
    // Either the notice or the start button ends the wait, so a road without a notice passes too.
    // False means one of the two waits ran out.
    if (!runUntil([&] { return s.getChildByName("SystemNotice") != nullptr || startShown(s); }))
      return false;
    if (auto* notice = s.getChildByName("SystemNotice")) tapOn(tw::ui::Widget::find(notice, "Button_confirm"));
    return runUntil([&] { return startShown(s); });
  }

  std::vector<std::string> requestNames(bool withSwitches = false) const {
    std::vector<std::string> names;
    for (const auto& r : server->requests()) {
      // The music and sound switches are left out so that the road compares as one ordered list.
      // The trailing space in "SetSound " is part of the request name.
      if (!withSwitches && (r.name == "SetMusic" || r.name == "SetSound ")) continue;
      names.push_back(r.name);
    }
    return names;
  }

  static tw::Director* director() { return tw::Director::getInstance(); }
  void touch(tw::InputEvent::Type t, tw::Vec2 p) {
    director()->dispatch(tw::InputEvent::touch(t, 0, p));
  }
  void tapOn(tw::Node* n) {
    ASSERT_NE(n, nullptr);
    const tw::Size s = n->getContentSize();
    // Taps the centre: a node of 200 by 80 is touched at its local point (100, 40), converted to
    // world coordinates.
    const tw::Vec2 p = n->convertToWorldSpace(tw::Vec2{s.width / 2, s.height / 2});
    touch(tw::InputEvent::Type::TouchBegan, p);
    touch(tw::InputEvent::Type::TouchEnded, p);
  }

  std::filesystem::path tmp;
  std::string target = "linux";
  std::unique_ptr<tw::Storage> storage;
  std::unique_ptr<LocalServer> server;
  std::shared_ptr<coretest::RecordingUi> ui;
  std::unique_ptr<tw::HttpClient> client;
  std::unique_ptr<tw::ui::LookupCollector> collector;
  std::vector<std::string> errors, sounds;
};

}  // namespace logintest

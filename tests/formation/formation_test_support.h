// Fixture of the formation tests: the real resources, one headless GL context, the local
// server on loopback with the kit's net UI, and a hub reached by a "Login" against that server
// (quick-start account, so the hub rather than the tutorial run); the formation screens are
// pushed over it through their factories and driven by input scripts on the manual clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../data/data_test_util.h"
#include "../support/input_script.h"
#include "../ui/kit_loopback.h"
#include "../ui/kit_test_support.h"
#include "core/begin_scene.h"
#include "core/enter_game.h"
#include "core/global_vars.h"
#include "core/random.h"
#include "core/utils.h"
#include "data/cart_models.h"
#include "data/game_data.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "formation/formation_scene.h"
#include "map/map_manager.h"
#include "platform/render/application.h"
#include "platform/scene/director.h"
#include "platform/sys/storage.h"
#include "platform/ui/grid_list.h"

namespace formationtest {

using json = nlohmann::json;

class FormationTest : public kittest::WithLoopbackServer<kittest::KitTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<kittest::KitTest>::SetUp();
    GameData::getInstance().clear();
    storage = std::make_unique<tw::Storage>(tmp.path() + "/storage.db");
    storage->setBool("advance", true);
    setLoginEnv({storage.get(), [] { return std::string("formation-device"); }, [] { return std::string("windows"); }});
    startServer();
    bool entered = false;
    gameServerRequest(json::object(), "Login", [&entered](const json& reply, bool ok) {
      ASSERT_TRUE(ok);
      enterGame(reply);
      entered = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return entered; }));
    step(1.f / 60, 2);
    ASSERT_TRUE(director()->getRunningScene());
    ASSERT_EQ(director()->getRunningScene()->getName(), "MainScene");
    settle();
    server->clearRequests();
  }
  void TearDown() override {
    director()->reset();
    MapManager::getInstance().purge();
    GameData::getInstance().clear();
    ADVANCE = false;
    setLoginEnv({});
    kittest::WithLoopbackServer<kittest::KitTest>::TearDown();
  }

 public:
  GameData& data() { return GameData::getInstance(); }
  PlayerModel& player() { return *data().getPlayer(); }
  json& drivers() { return data().getCartFighters()->drivers; }
  json& heroes() { return data().getRoles()->roles; }

 protected:

  /// Lets replies of requests already sent arrive (the sound switches of the login).
  void settle() {
    for (int i = 0; i < 30; ++i) {
      client->wait(5);
      step(1.f / 60);
    }
  }
  /// Pushes the scene over the hub and draws a frame.
  FormationScene* push(const std::shared_ptr<FormationScene>& s) {
    director()->pushScene(s);
    step(1.f / 60, 2);
    return s.get();
  }
  /// The tutorial map loaded into the run on fixed clock and seeds, the squad at the origin.
  void loadTutorialMap() {
    setFixedClockSeed(1767229200);
    TASK_ID = "10100";
    ROLEPOSITION = TilePos{0, 0};
    seedStandardRandom(7);
    random_init("20261231");
    auto& run = MapManager::getInstance();
    run.purge();
    ASSERT_TRUE(run.loadMap("10100", "10100", json::object())) << run.lastError();
  }
  std::string running() const {
    auto* s = director()->getRunningScene();
    return s ? s->getName() : "";
  }
  /// Plays an input script frame by frame (1/60 s), pumping the client.
  void play(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 1200, [this] { client->wait(0); }));
  }
  /// Frames of 1/60 s until `done` holds, pumping the client.
  bool framesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      client->wait(2);
      step(1.f / 60);
    }
    return done();
  }
  static std::string pt(tw::Vec2 p) {
    return std::to_string(static_cast<int>(std::lround(p.x))) + " " + std::to_string(static_cast<int>(std::lround(p.y)));
  }
  static tw::Vec2 headOf(FormationScene* s, long long id) { return centreOf(s->roleHeadItems.at(std::to_string(id))); }
  static tw::Vec2 cardOf(FormationScene* s, int n) { return s->roleAnimLayers[static_cast<std::size_t>(n - 1)]->getRoleAniLayerPosition(); }
  static std::vector<std::string> cards(FormationScene* s) {
    std::vector<std::string> out;
    for (auto* c : s->roleAnimLayers) out.push_back(c->roleId);
    return out;
  }
  static bool marked(FormationScene* s, long long id) { return s->roleData.at(std::to_string(id))->value("isUp", false); }

  datatest::TempDir tmp;
  std::unique_ptr<tw::Storage> storage;
};

}  // namespace formationtest

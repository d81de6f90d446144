// Fixture of the hub tests: the kit fixture (real resources, headless GL, director, recorded
// sounds) with the local server's hub world on loopback (cipher off), the data root built
// from that world's login reply, the world map's manual clock, and helpers that find the
// world map's widgets and tap them through the director.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "../support/local_time.h"
#include "../ui/kit_loopback.h"
#include "../ui/kit_test_support.h"
#include "core/global_vars.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "hub/risk_layer.h"
#include "hub/world_map_rules.h"
#include "map/map_manager.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/ui.h"
#include "ui/common_dialogs.h"
#include "ui/guide_model.h"
#include "ui/screen_hooks.h"

namespace hubtest {

using json = nlohmann::json;

inline std::string hubWorld() { return std::string(TW_SOURCE_DIR) + "/tools/localserver/world_hub"; }

inline json hubLogin() {
  std::ifstream in(hubWorld() + "/Login.json");
  return json::parse(in);
}

using testsupport::todayAt;

class HubTest : public kittest::WithLoopbackServer<kittest::KitTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<kittest::KitTest>::SetUp();
    tw::localserver::Options o;
    o.worldDir = hubWorld();
    server = std::make_unique<tw::localserver::LocalServer>(o);
    ASSERT_TRUE(server->start()) << server->error();
    initGlobalVars(json{{"target", "windows"}, {"httpEncrypt", false}});
    GAME_SERVER_URL = server->baseUrl(tw::localserver::Channel::Game);
    USER_ID = 4711;
    TOKEN = "tok";
    GuideModel::setAdvanceReader([] { return false; });
    GuideModel::setStepSender([this](long long id) { savedSteps.push_back(id); });
    ASSERT_TRUE(GameData::getInstance().init(hubLogin()));
    clock = todayAt(10, 30, 0);
    worldmap::setClock([this] { return clock; });
    IS_FIRST_SUCCESSFUL_COMPLETE_TASK = false;
    TASK_ID = "10100";
    collector = std::make_unique<tw::ui::LookupCollector>();
  }
  void TearDown() override {
    if (collector) {
      EXPECT_TRUE(collector->reports().empty()) << collector->reports().front();
      collector.reset();
    }
    director()->reset();
    laterScreens() = LaterScreens{};
    worldmap::setClock({});
    GuideModel::setAdvanceReader({});
    GuideModel::setStepSender({});
    MapManager::getInstance().purge();
    GameData::getInstance().clear();
    setGuideSwitch(true);
    IS_FIRST_SUCCESSFUL_COMPLETE_TASK = false;
    kittest::WithLoopbackServer<kittest::KitTest>::TearDown();
  }

  PlayerModel& player() { return *GameData::getInstance().getPlayer(); }

  /// A world map on the running scene, its first requests answered.
  RiskLayer* openMap() {
    auto map = RiskLayer::create();
    scene->addChild(map);
    settle();
    return map.get();
  }
  /// Steps frames (1/60 s) while pumping the client, until no request is in flight.
  void settle(int frames = 3) {
    pumpUntil([&] { return client->pending() == 0; });
    step(1.f / 60, frames);
    pumpUntil([&] { return client->pending() == 0; });
    step(1.f / 60, frames);
  }
  /// The names of the game requests the server has heard, in order.
  std::vector<std::string> requestNames() const {
    std::vector<std::string> names;
    for (const auto& r : server->requests()) names.push_back(r.name);
    return names;
  }
  /// The body of the last request of that name, without the channel's own fields.
  json lastBody(const std::string& name, bool strip = true) const {
    json body;
    for (const auto& r : server->requests())
      if (r.name == name) body = r.body;
    if (strip && body.is_object()) {
      body.erase("id");
      body.erase("token");
    }
    return body;
  }
  template <class T>
  T* childOf(tw::Node* parent) const {
    for (const auto& c : parent->getChildren())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  tw::ui::Button* pointButton(RiskLayer& map, int p) { return map.points[p - 1].button; }
  tw::Node* giftOf(RiskLayer& map, const std::string& hero) {
    auto* h = map.hero(hero);
    return h && h->node ? h->node->getChildByName("feeling_reward") : nullptr;
  }

  std::time_t clock = 0;
  std::vector<long long> savedSteps;
  std::unique_ptr<tw::ui::LookupCollector> collector;
};

}  // namespace hubtest

// Shared pieces of the battle scene's tests: the shipped resources, the real renderer headless
// on the manual clock, and a shown director that also writes the battle record (so a battle
// played on the scene can be compared with the headless run of the same seed).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/headless_gl.h"
#include "battle/model/battle_directors.h"
#include "battle/scene/battle_scene.h"
#include "battle_support.h"
#include "tee_director.h"
#include "core/global_vars.h"
#include "core/random.h"
#include "data/roles_model.h"
#include "platform/render/resources.h"
#include "platform/scene/director.h"

namespace scenetest {

using nlohmann::json;
using HpEvent = ::HpEvent;

using battletest::TeeDirector;

/// The hub world's squad as its login holds it: its first four heroes in slots 1 to 4 of a new
/// left side; null when one of them can't be made.
inline std::shared_ptr<Team> hubSquad() {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world_hub/Login.json", std::ios::binary);
  const json login = json::parse(in);
  auto left = Team::create("left");
  int slot = 1;
  for (const auto& [id, record] : login["roles"].items()) {
    if (slot > 4) break;
    if (!Fighter::createFromRole(RolesModel::completeRoleData(id, record), *left, slot++, json::object()))
      return nullptr;
  }
  return left;
}


class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    battletest::useShippedResources();
    // The fixtures' own skill pictures, after the shipped files.
    tw::Files::instance().addSearchPath(std::string(TW_SOURCE_DIR) + "/tests/battle/fixtures/art");
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    testsupport::headlessGl();
    dir()->reset();
    TIMESCALE = 1;
    AI_MODE = false;
    dir()->setTimeScale(1);
    BattleDirector::numberSpacing().clear();
    BattleScene::setDirectorFactory([this] {
      auto d = std::make_shared<TeeDirector>();
      tees.push_back(d);
      return d;
    });
  }
  void TearDown() override {
    BattleScene::setDirectorFactory({});
    tw::setPathResolver(nullptr);
    dir()->reset();
    dir()->setTimeScale(1);
    BATTLE = nullptr;
    BATTLE_DIRECTOR = nullptr;
    tees.clear();
  }
  static tw::Director* dir() { return tw::Director::getInstance(); }
  void run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) dir()->step(1.f / 60);
  }
  bool runUntil(const std::function<bool()>& done, int limit = 60 * 60 * 20) {
    for (int i = 0; i < limit && !done(); ++i) dir()->step(1.f / 60);
    return done();
  }
  /// A scene of a fixture's teams, the generator seeded first (as the battle factory does).
  std::shared_ptr<BattleScene> sceneOf(const std::string& fixture, int seed, const std::string& music = "",
                                       const std::string& background = "") {
    auto [l, r] = battletest::fixtureTeams(battletest::readFixture(fixture));
    random_init(seed);
    return BattleScene::create(l, r, music, background);
  }
  std::vector<std::shared_ptr<TeeDirector>> tees;
};

}  // namespace scenetest

// Shared pieces of the battle scene's tests: the shipped resources, the real renderer headless
// on the manual clock, and a shown director that also writes the battle record (so a battle
// played on the scene can be compared with the headless run of the same seed).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/headless_gl.h"
#include "battle/model/battle_directors.h"
#include "battle/scene/battle_scene.h"
#include "battle_support.h"
#include "core/global_vars.h"
#include "core/random.h"
#include "platform/scene/director.h"

namespace scenetest {

using nlohmann::json;
using HpEvent = ::HpEvent;

/// The shown director, writing every call the battle makes on it into a battle record too.
struct TeeDirector : BattleDirector {
  RecordingBattleDirector rec;
  int wins = 0, failures = 0;
  void setCurActiveSide(const std::string& s) override {
    rec.setCurActiveSide(s);
    BattleDirector::setCurActiveSide(s);
  }
  void setCurStage(const std::string& s) override {
    rec.setCurStage(s);
    BattleDirector::setCurStage(s);
  }
  void recordHitEvent(Fighter& f, const std::string& a, std::optional<int> slot) override {
    rec.recordHitEvent(f, a, slot);
    BattleDirector::recordHitEvent(f, a, slot);
  }
  void newSuperHitEvent(Fighter& f, const std::string& a, const std::string& n) override {
    rec.newSuperHitEvent(f, a, n);
    BattleDirector::newSuperHitEvent(f, a, n);
  }
  void recordHitTargets(const std::vector<Fighter*>& t, std::optional<int> i) override {
    rec.recordHitTargets(t, i);
    BattleDirector::recordHitTargets(t, i);
  }
  void showSkillName(const std::string& n, const std::string& s, int slot, const std::string& i) override {
    rec.showSkillName(n, s, slot, i);
    BattleDirector::showSkillName(n, s, slot, i);
  }
  void newExtraEventGroup() override {
    rec.newExtraEventGroup();
    BattleDirector::newExtraEventGroup();
  }
  std::shared_ptr<HpEvent> newHpEvent(HpEvent e) override {
    auto shared = rec.newHpEvent(e);
    fileHpEvent(shared ? shared : std::make_shared<HpEvent>(e));
    return shared;
  }
  void newApEvent(const std::string& s, int p, double c) override {
    rec.newApEvent(s, p, c);
    BattleDirector::newApEvent(s, p, c);
  }
  void newBuffEvent(const std::string& s, int p, const std::string& n, std::optional<double> a, bool l,
                    int z) override {
    rec.newBuffEvent(s, p, n, a, l, z);
    BattleDirector::newBuffEvent(s, p, n, a, l, z);
  }
  void newClearBuffEvent(const std::string& s, int p, const std::string& n) override {
    rec.newClearBuffEvent(s, p, n);
    BattleDirector::newClearBuffEvent(s, p, n);
  }
  void newTextEvent(int p, const std::string& s, const std::string& t, const std::string& f) override {
    rec.newTextEvent(p, s, t, f);
    BattleDirector::newTextEvent(p, s, t, f);
  }
  void executeHitEvent() override {
    rec.executeHitEvent();
    BattleDirector::executeHitEvent();
  }
  void executeBuffEventsBeforePropose() override {
    rec.executeBuffEventsBeforePropose();
    BattleDirector::executeBuffEventsBeforePropose();
  }
  void excutePropose() override {
    rec.excutePropose();
    BattleDirector::excutePropose();
  }
  void passTurn() override {
    rec.passTurn();
    BattleDirector::passTurn();
  }
  // The headless run has no turn-order bar: its heads are not part of the record.
  void showProgress() override { BattleDirector::showProgress(); }
  void swapPosition(const std::string& s, int a, int b) override {
    rec.swapPosition(s, a, b);
    BattleDirector::swapPosition(s, a, b);
  }
  void setPropursal(int p, const json& j, bool d) override {
    rec.setPropursal(p, j, d);
    BattleDirector::setPropursal(p, j, d);
  }

 protected:
  void ownWinResult() override {
    ++wins;
    rec.showWinResult();
  }
  void ownFailedResult() override {
    ++failures;
    rec.showFailedResult();
  }
};


class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    battletest::useShippedResources();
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

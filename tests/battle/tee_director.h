// A shown battle director that also writes every call the battle makes on it into a battle
// record, so a battle played through the director or the scene can be compared with the
// headless run of the same seed.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "battle/model/battle_directors.h"
#include "battle/scene/battle_director.h"

namespace battletest {

using nlohmann::json;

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

}  // namespace battletest

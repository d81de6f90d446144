// A fake squad battle and a presenter that writes every event as one line, for the buff and
// fighter-state tests; fighters made by hand on two teams; buff records by type name over the
// shipped buff type table.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/conf/conf_catalogue.h"
#include "map/model/battle_context.h"
#include "map/model/buff_library.h"
#include "map/model/fighter.h"
#include "map/model/stage.h"
#include "map/model/team.h"
#include "squad_test_support.h"

namespace battletest {

using nlohmann::json;

inline std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

class RecordingPresenter : public BattlePresenter {
 public:
  std::vector<std::string> log;
  std::vector<std::shared_ptr<HpEvent>> hpEvents;

  void newApEvent(const std::string& side, int position, double change) override {
    log.push_back("ap " + side + " " + std::to_string(position) + " " + num(change));
  }
  void newBuffEvent(const std::string& side, int position, const std::string& name, std::optional<double> amount,
                    bool loop, int offset) override {
    log.push_back("buff " + side + " " + std::to_string(position) + " " + name + " " +
                  (amount ? num(*amount) : std::string("none")) + (loop ? " loop " : " once ") + std::to_string(offset));
  }
  void newClearBuffEvent(const std::string& side, int position, const std::string& name) override {
    log.push_back("clear " + side + " " + std::to_string(position) + " " + name);
  }
  void newTextEvent(int position, const std::string& side, const std::string& text, const std::string& style) override {
    log.push_back("text " + side + " " + std::to_string(position) + " " + text + " " + style);
  }
  std::shared_ptr<HpEvent> newHpEvent(HpEvent e) override {
    log.push_back("hp " + e.side + " " + std::to_string(e.position) + " " + e.kind + " " + num(e.change) + "/" +
                  num(e.maximum) + " '" + e.text + "'" + (e.killed ? " killed" : "") + (e.part ? " part" : "") +
                  (e.critical ? " critical" : "") + (e.directHit ? " direct" : ""));
    hpEvents.push_back(std::make_shared<HpEvent>(std::move(e)));
    return hpEvents.back();
  }
  void newHitEvent(Fighter& f, const std::string& animation) override { log.push_back("hit " + f.name + " " + animation); }
  void setHitTargets(const std::vector<Fighter*>& targets) override {
    std::string line = "targets";
    for (Fighter* t : targets) line += " " + (t ? t->name : std::string("-"));
    log.push_back(line);
  }
  void newExtraEventGroup() override { log.push_back("group"); }
};

class FakeBattle : public BattleContext {
 public:
  struct Blow {
    std::string attacker, target, kind;
    double atkFactor = 0;
  };
  std::vector<Blow> blows;
  /// (fighter name, stage) of every stage run, triggers ("t") and buffs ("b").
  std::vector<std::string> stages;
  /// Called when a fighter's triggers of a stage run.
  std::function<void(Fighter&, int)> onTriggers;

  double oneHit(Fighter& attacker, Fighter& target, const json& hit, const std::string& kind) override {
    blows.push_back({attacker.name, target.name, kind, hit.value("atkFactor", 0.0)});
    return 0;
  }
  /// The battle's buff walk, without the counting down of a turn.
  void processBuffForOneStage(Fighter& f, int stage) override {
    stages.push_back("b " + f.name + " " + std::to_string(stage));
    if (f.hp <= 0 && !f.checkBuffExisting(BuffType::Revive)) return;
    std::size_t i = 0;
    while (i < f.buffList->size()) {
      json& b = (*f.buffList)[i];
      if (b.value("effectStg", -1) != stage) {
        ++i;
        continue;
      }
      const BuffResult r = processBuffImpl(b, f, this, static_cast<int>(i) + 1);
      if (!r.listChanged) ++i;
    }
  }
  bool processTriggers(Fighter& f, Fighter*, int stage) override {
    stages.push_back("t " + f.name + " " + std::to_string(stage));
    if (onTriggers) onTriggers(f, stage);
    return false;
  }
};

/// The id of the shipped buff type row of that name (0 when none).
inline int typeIdOf(const std::string& name) {
  BuffTypeConf& table = BuffTypeConf::shared();
  if (!table.isLoaded()) table.load();
  for (const auto& [id, row] : table.dictionary()->items())
    if (row.value("name", "") == name) return std::stoi(id);
  return 0;
}

/// A buff record of a type name.
inline json buff(const std::string& name, double value, double counter = 1, int stage = Stage.beforePropose,
                 double priority = 1) {
  return newBuff(priority, counter, value, stage, typeIdOf(name));
}

/// Two teams in a fake battle with a recording presenter registered; fighters made by hand.
class BattleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    BuffTypeConf& table = BuffTypeConf::shared();
    while (table.isLoaded()) table.unload();
    ASSERT_TRUE(table.load());
    battle.leftTeam = left;
    battle.rightTeam = right;
    battle.curActiveSide = right;
    battle.curPassiveSide = left;
  }

  /// A fighter placed on the team at the position (hp full from hpMax).
  FighterPtr fighter(const std::shared_ptr<Team>& team, int position, const std::string& name, const json& attrs) {
    auto f = std::make_shared<Fighter>();
    f->name = name;
    f->spineName = "anim/" + name;
    f->teamSide = team->side;
    f->originAttrs = BasicAttribute::create(attrs);
    f->hitRateTime = Fighter::waitFor(f->originAttrs.speed);
    team->addFighter(f, position);
    return f;
  }

  squadtest::ConfFolder conf;
  std::shared_ptr<Team> left = Team::create("left");
  std::shared_ptr<Team> right = Team::create("right");
  FakeBattle battle;
  RecordingPresenter presenter;
  ScopedBattle scope{&battle, &presenter};
};

}  // namespace battletest

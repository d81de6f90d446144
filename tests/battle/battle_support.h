// Shared pieces of the squad battle tests: the shipped resources on the search path with the
// buff type table loaded, fighters made by hand or from records, teams from the JSON fixture
// format of tests/battle/fixtures/, skill records, and a recording director that also counts
// the hand-overs of each turn.
//
// Fixture format: {"left": SIDE, "right": SIDE}, SIDE an object slot -> FIGHTER, FIGHTER one of
//   {"hero": hero record}                       Fighter::createFromRole (no team buffs)
//   {"monster": id, "level": n}                 Fighter::createFromMonsterId
//   {"name", "attrs", "skills", "gridStyle", "part", "lv", "role", "weaponType"}  made by hand
//     (a "part" has no skeleton name: the body part of a multi-slot monster; the skeleton is
//     "anim/" + name, shipped for the scene's fixtures in tests/battle/fixtures/art/)
// and, on any of them, "buffs": [{"type": name, "counter", "value", "stage": stage name,
// "priority"}] added after placing (addBuff), "hp" to set after placing.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/model/battle.h"
#include "battle/model/battle_directors.h"
#include "core/random.h"
#include "data/conf/abstract_conf.h"
#include "data/conf/conf_catalogue.h"
#include "map/model/buff_library.h"
#include "map/model/stage.h"
#include "map/model/team.h"
#include "platform/sys/files.h"

namespace battletest {

using nlohmann::json;

inline std::string resDir() {
  if (const char* res = std::getenv("TW_RES_DIR")) return res;
  return std::string(TW_SOURCE_DIR) + "/res";
}

inline std::string fixturePath(const std::string& name) {
  return std::string(TW_SOURCE_DIR) + "/tests/battle/fixtures/" + name;
}

inline json readFixture(const std::string& name) {
  std::ifstream in(fixturePath(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return json::parse(in);
}

/// The shipped resources searched, the buff type table loaded afresh.
inline void useShippedResources() {
  tw::Files::instance().setSearchPaths({resDir() + "/ui", resDir()});
  tw::Files::instance().purgeCache();
  AbstractConf::purgeCache();
  BuffTypeConf& table = BuffTypeConf::shared();
  while (table.isLoaded()) table.unload();
  table.load();
}

/// The id of the shipped buff type row of that name (0 when none).
inline int typeIdOf(const std::string& name) {
  BuffTypeConf& table = BuffTypeConf::shared();
  if (!table.isLoaded()) table.load();
  for (const auto& [id, row] : table.dictionary()->items())
    if (row.value("name", "") == name) return std::stoi(id);
  return 0;
}

/// A buff record of a type name at a stage number.
inline json buff(const std::string& name, double value, double counter, int stage, double priority = 1) {
  return newBuff(priority, counter, value, stage, typeIdOf(name));
}

/// A skill record: one hit entry, the given target type and factor.
inline json skill(long long id, int target, double factor, double flat = 10, int hitTimes = 1,
                  const std::string& skillType = "d", const std::string& atkType = "p",
                  const std::string& animation = "attack", int chargeLv = 0) {
  return {{"id", id},
          {"name", "skill" + std::to_string(id)},
          {"icon", "skill/" + std::to_string(id) + ".png"},
          {"spineAnim", animation},
          {"skillClass", 4},
          {"hitTimes", hitTimes},
          {"atkType", atkType},
          {"skillType", skillType},
          {"chargeLv", chargeLv},
          {"chargeTrigger", json::array()},
          {"skillCondArray", json::array()},
          {"hits", {{{"target", target}, {"atkFactor", factor}, {"dmgValue", flat}, {"triggers", json::array()}}}}};
}

/// A fighter made by hand and placed on the team at the slot.
inline FighterPtr handFighter(Team& team, int slot, const std::string& name, const json& attrs,
                              std::vector<json> skills = {}, int gridStyle = 1, bool part = false) {
  auto f = std::make_shared<Fighter>();
  f->name = name;
  f->spineName = part ? "" : "anim/" + name;
  f->teamSide = team.side;
  f->originAttrs = BasicAttribute::create(attrs);
  f->hitRateTime = Fighter::waitFor(f->originAttrs.speed);
  f->gridStyle = gridStyle;
  team.addFighter(f, slot);
  f->skills.assign(std::make_move_iterator(skills.begin()), std::make_move_iterator(skills.end()));
  return f;
}

/// Stage number of a stage name (beforePropose when unknown).
inline int stageOf(const json& name) {
  if (name.is_number()) return name.get<int>();
  return stageNumber(name.is_string() ? name.get<std::string>() : "").value_or(Stage.beforePropose);
}

/// One fighter of a fixture side.
inline FighterPtr fixtureFighter(Team& team, int slot, const json& entry) {
  FighterPtr f;
  if (entry.contains("hero")) {
    f = Fighter::createFromRole(entry["hero"], team, slot, json::object());
  } else if (entry.contains("monster")) {
    f = Fighter::createFromMonsterId(entry["monster"], team, slot, entry.value("level", json(1)));
  } else {
    std::vector<json> skills;
    for (const json& s : entry.value("skills", json::array())) skills.push_back(s);
    f = handFighter(team, slot, entry.value("name", "f" + std::to_string(slot)), entry.value("attrs", json::object()),
                    skills, entry.value("gridStyle", 1), entry.value("part", false));
    if (entry.contains("lv")) f->lv = entry["lv"].get<int>();
    if (entry.contains("role")) f->role = entry["role"].get<std::string>();
    if (entry.contains("weaponType")) f->weaponType = entry["weaponType"].get<std::string>();
  }
  if (!f) return f;
  if (entry.contains("hp")) f->hp = entry["hp"].get<double>();
  for (const json& b : entry.value("buffs", json::array()))
    f->addBuff(buff(b.at("type").get<std::string>(), b.value("value", 0.0), b.value("counter", -1.0),
                    stageOf(b.value("stage", json("beforePropose"))), b.value("priority", 1.0)));
  return f;
}

/// The two teams of a fixture.
inline std::pair<TeamPtr, TeamPtr> fixtureTeams(const json& fixture) {
  auto left = Team::create("left");
  auto right = Team::create("right");
  for (auto [team, key] : {std::pair{left, "left"}, std::pair{right, "right"}}) {
    const json side = fixture.value(key, json::object());
    for (const auto& [slot, entry] : side.items()) fixtureFighter(*team, std::stoi(slot), entry);
  }
  return {left, right};
}

/// A recording director that also keeps each turn's hand-overs (excutePropose and passTurn)
/// and the results called.
class CountingDirector : public RecordingBattleDirector {
 public:
  int handOvers = 0;
  int wins = 0;
  int failures = 0;
  std::vector<std::string> stages;
  void excutePropose() override {
    ++handOvers;
    RecordingBattleDirector::excutePropose();
  }
  void passTurn() override {
    ++handOvers;
    RecordingBattleDirector::passTurn();
  }
  void setCurStage(const std::string& s) override {
    stages.push_back(s);
    RecordingBattleDirector::setCurStage(s);
  }

 protected:
  void ownWinResult() override {
    ++wins;
    RecordingBattleDirector::ownWinResult();
  }
  void ownFailedResult() override {
    ++failures;
    RecordingBattleDirector::ownFailedResult();
  }
};

/// Lines of a record that start with a prefix.
inline std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
    at = end + 1;
  }
  return out;
}

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override { useShippedResources(); }
  TeamPtr left = Team::create("left");
  TeamPtr right = Team::create("right");
};

}  // namespace battletest

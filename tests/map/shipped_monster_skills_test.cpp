// The shipped monsters' map skills through their own rows: each monster of the levels is made
// from conf/Monster1.json (its triggers from conf/MonsterSkillSmall-NEW.json), its trigger of a
// stage is reached as often as its counter asks, and the processor its row names runs and
// changes the recording map world: so every processor happens with the numbers the levels ship.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/utils.h"
#include "fake_map_world.h"
#include "core/random.h"
#include "map/map_manager.h"
#include "map/model/battle_new.h"
#include "map/model/fighter.h"
#include "map/model/stage.h"
#include "map/model/team.h"
#include "map/model/triggers.h"

using nlohmann::json;

namespace {

class ShippedMonsterSkillsTest : public maptest::FakeWorldTest {
 protected:
  ShippedMonsterSkillsTest() : FakeWorldTest(GridPos{10, 10}) {}
};

struct Case {
  long long monster;
  int stage;
  int reaches;       // the trigger's counter: it fires on this reach
  const char* name;  // the processor
  json skillInfo;    // what hit the monster (after-skill-hit)
  std::function<void(maptest::FakeMapWorld&, const MapMonsterInfo&, const TriggerResult&)> check;
};

bool anyAction(const maptest::FakeMapWorld& w, const std::string& start) {
  for (const auto& a : w.actions())
    if (a.rfind(start, 0) == 0) return true;
  return false;
}

TEST_F(ShippedMonsterSkillsTest, EveryLevelMonsterRunsItsProcessorWithTheShippedNumbers) {
  using W = maptest::FakeMapWorld;
  const json fire = {{"skillType", SKILL_FIRE}}, ice = {{"skillType", SKILL_ICE}},
             bolt = {{"skillType", SKILL_ELECTRIC}};
  const Case cases[] = {
      {100004, Stage.delay, 3, "PutCrossBoom", nullptr,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) {
         ASSERT_EQ(w.taunt_info.size(), 1u);
         EXPECT_EQ(w.taunt_info[0].point->partType, MAP_POINT_TYPE_FIRECRACKER);
         EXPECT_EQ(w.taunt_info[0].team->ExploreDamage, 40);
       }},
      {100005, Stage.delay, 3, "PutTrap", nullptr,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) {
         ASSERT_EQ(w.taunt_info.size(), 1u);
         EXPECT_EQ(w.taunt_info[0].point->partType, MAP_POINT_TYPE_NORMALMINE);
       }},
      {100006, Stage.death, 1, "SummonUnit", nullptr,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) { EXPECT_TRUE(anyAction(w, "createMonsterPoint")) << w.actions().size(); }},
      {100007, Stage.delay, 2, "FireWalker", nullptr,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) { EXPECT_FALSE(w.fireArray.empty()); }},
      {100007, Stage.beforeAction, 1, "FireDmg", nullptr, nullptr},
      {100007, Stage.afterSkillHit, 1, "FireResist", fire,
       [](W&, const MapMonsterInfo&, const TriggerResult& r) { EXPECT_EQ(r.value, json(0)); }},
      {100008, Stage.delay, 4, "SummonTemporaryUnit", nullptr,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) { EXPECT_EQ(w.monster_info.size(), 3u); }},
      {100008, Stage.beforeAction, 1, "AddSummonerValue", nullptr,
       [](W&, const MapMonsterInfo&, const TriggerResult& r) { EXPECT_FALSE(r.tookEffect); }},
      {100009, Stage.beforeAction, 1, "ElectricDmg", nullptr, nullptr},
      {100010, Stage.delay, 3, "AddAroundValue", nullptr,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) {
         EXPECT_EQ(w.monster_info.back().team->hpMax, 20 + 200);  // the neighbour below
       }},
      {100011, Stage.delay, 4, "SwitchBody", nullptr,
       [](W&, const MapMonsterInfo& m, const TriggerResult&) {
         EXPECT_TRUE(m.team->isSwitch);
         EXPECT_EQ(m.team->hpMax, 3200);  // the other form, 100012
       }},
      {100013, Stage.delay, 2, "TransferWalk", nullptr,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) { EXPECT_TRUE(anyAction(w, "move right (8,8) type 4")); }},
      {100013, Stage.afterSkillHit, 1, "CannotFrozen", ice,
       [](W&, const MapMonsterInfo& m, const TriggerResult&) { EXPECT_TRUE(m.team->isCannotFrozen); }},
      {100014, Stage.beforeAction, 1, "FollowUpMove", nullptr, nullptr},
      {100015, Stage.beforeAction, 5, "LockNightField", nullptr,
       [](W&, const MapMonsterInfo& m, const TriggerResult&) { EXPECT_TRUE(m.point->isLockNightField.value_or(false)); }},
      {100015, Stage.afterSkillHit, 1, "CannotParalysis", bolt,
       [](W&, const MapMonsterInfo& m, const TriggerResult&) { EXPECT_TRUE(m.team->isCannotParalysis); }},
      {100016, Stage.afterSkillHit, 1, "ReboundElementSkill", fire,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) { EXPECT_TRUE(anyAction(w, "damage")) << w.actions().size(); }},
      {100016, Stage.beforeAction, 1, "IceDmg", nullptr, nullptr},
      {100017, Stage.delay, 3, "IceWalker", nullptr,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) { EXPECT_EQ(w.grid->at(8, 8).background.value, TILE_FLOOR_ICE); }},
      {100017, Stage.afterSkillHit, 1, "IceDmgResist", ice,
       [](W&, const MapMonsterInfo&, const TriggerResult& r) { EXPECT_EQ(r.value, json(0)); }},
      {100018, Stage.beforeAction, 1, "CannotMove", nullptr,
       [](W&, const MapMonsterInfo&, const TriggerResult& r) { EXPECT_TRUE(r.tookEffect); }},
      {100018, Stage.afterSkillHit, 1, "ElementDmgResist", fire,
       [](W&, const MapMonsterInfo&, const TriggerResult& r) { EXPECT_EQ(r.value, json(0)); }},
      {100019, Stage.afterSkillHit, 1, "CannotBeControl", ice,
       [](W&, const MapMonsterInfo& m, const TriggerResult&) {
         EXPECT_TRUE(m.team->isCannotFrozen);
         EXPECT_TRUE(m.team->isCannotParalysis);
       }},
      {100002, Stage.afterSkillHit, 1, "ElectricDmgResist", bolt,
       [](W&, const MapMonsterInfo&, const TriggerResult& r) { EXPECT_EQ(r.value, json(0)); }},
      {100020, Stage.death, 1, "NormalDmg", nullptr,
       [](W& w, const MapMonsterInfo&, const TriggerResult&) { EXPECT_TRUE(anyAction(w, "damage")) << w.actions().size(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.monster) + " " + c.name);
    // A fresh world each case: the monster at (8, 8), two steps from the squad's row and column,
    // a plain monster below it (what a drummer strengthens).
    registration.reset();
    world.reset();  // first: the old world lets MAPRANDOM go when it ends
    world = std::make_unique<maptest::FakeMapWorld>(GridPos{10, 10});
    registration = std::make_unique<MapWorldRegistration>(*world);
    seedStandardRandom(5);
    MapMonsterInfo m = world->addMonster({8, 8}, 20, 20, "1001");
    ASSERT_NE(Fighter::createFromMonsterId(c.monster, *m.team, 1), nullptr);
    m.team->hp = m.team->hpMax = m.team->hpBase = 20;
    if (c.monster == 100011) m.point->partMonsterTeam = "1014";
    world->addMonster({8, 9});
    std::optional<TriggerResult> r;
    for (int reach = 1; reach <= c.reaches; ++reach) {
      r = processTriggers(m, c.skillInfo, c.stage);
      if (reach < c.reaches) {
        EXPECT_FALSE(r.has_value()) << "reach " << reach;
      }
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->name, c.name);
    if (c.check) c.check(*world, m, *r);
  }
}

// The bosses of the levels grow: the squad of the login fixture (4700 hit points, attack 488,
// defence 85, as the run's head-up display shows it) beats the tutorial's boss for a few dozen
// hit points, the first two levels' bosses for more and more, and falls to the third's.
TEST_F(ShippedMonsterSkillsTest, TheLevelBossesGrowUntilAnUnimprovedSquadFalls) {
  struct Boss {
    const char* team;
    double maxCost;  // hit points the squad may lose at most
    bool squadFalls;
  };
  const Boss bosses[] = {{"1002", 200, false}, {"1101", 1500, false}, {"1102", 3500, false}, {"1103", 0, true}};
  auto& run = MapManager::getInstance();
  for (const Boss& b : bosses) {
    SCOPED_TRACE(b.team);
    auto point = std::make_shared<MapPoint>();
    point->partType = MAP_POINT_TYPE_BOSS;
    point->partMonsterTeam = b.team;
    point->x = point->y = 8;
    const auto info = run.getBattleInfo(*point);
    ASSERT_TRUE(info.right);
    ASSERT_FALSE(info.right->fighters.empty()) << "the team names a monster that exists";
    auto squad = Team::create("left");
    squad->hp = squad->hpMax = 4700;
    squad->pAtk = 488;
    squad->def = 85;
    run.setCurrentBattlePoint(point);
    random_init("20261231");
    BattleNEW fight(3, [](const std::string&, std::function<void(const json&, bool)> done) { done(json::object(), true); });
    ASSERT_TRUE(fight.battle(squad, info.right, DIRECTION.RIGHT_DOWN, [](bool) {}));
    if (b.squadFalls) {
      EXPECT_LE(squad->hp, 0);
      EXPECT_GT(info.right->hp, 0);
    } else {
      EXPECT_LE(info.right->hp, 0);
      EXPECT_GE(squad->hp, 4700 - b.maxCost);
    }
  }
  run.setCurrentBattlePoint(nullptr);
}

}  // namespace

// Triggers: counting by stage, the first trigger of a stage, the squad's reach, the facing that
// shapes the area around the monster, the after-skill-hit values, the failures, and a shipped
// monster whose delay trigger fires every third round through the recording map world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "fake_map_world.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "map/model/triggers.h"

using nlohmann::json;
using maptest::FakeMapWorld;

namespace {

// The id of a passive skill row by its name in the shipped table.
json passiveId(const std::string& name) {
  PassiveSkillConf t;
  if (!t.load()) return nullptr;
  // The table is keyed by ids as text, while a trigger row carries them as numbers. The first row
  // with the name wins; a failed load or an unknown name gives a null id.
  for (const auto& [id, row] : t.dictionary()->items())
    if (jf::textAt(row, "name") == name) return json(std::stoll(id));
  return nullptr;
}

// Release scope ids of the shipped table, by selector name.
json scopeId(const std::string& name) {
  TargetTypeConf t;
  if (!t.load()) return nullptr;
  for (const auto& [id, row] : t.dictionary()->items())
    if (jf::textAt(row, "name") == name) return json(std::stoll(id));
  return nullptr;
}

// Builds a row with one buff and a counter at zero. The buff gets the id of its skill but no name;
// that is filled in when the trigger is processed.
json trigger(int stage, int counter, const std::string& skill, const std::string& scope = "targetCenter",
             int targetNum = 1, int buffTarget = 2, json buffFields = json::object()) {
  json buff = std::move(buffFields);
  buff["buffType"] = passiveId(skill);
  return {{"stage", stage},         {"counter", counter},   {"curCounter", 0},
          {"buffTarget", buffTarget}, {"releaseScope", scopeId(scope)}, {"targetNum", targetNum},
          {"buffs", json::array({buff})}};
}

class TriggersTest : public maptest::FakeWorldTest {
 protected:
  // A monster at the cell whose first fighter holds the triggers.
  // (A copy: the entry shares its point and team with the world's list.)
  MapMonsterInfo monster(GridPos cell, std::vector<json> triggers) {
    MapMonsterInfo m = world->addMonster(cell);
    auto f = std::make_shared<Fighter>();
    f->triggers = std::move(triggers);
    // The fighter goes straight into position 1, the one processTriggers reads, without passing
    // through addFighter.
    m.team->fighters[1] = f;
    return m;
  }
  // A reference into the shared fighter, so the tests see counters as processTriggers leaves them
  // and can alter a row in place.
  json& triggerOf(const MapMonsterInfo& m, std::size_t i) { return m.team->fighters[1]->triggers[i]; }
};

}  // namespace

// Reaches 1 and 2 raise curCounter to 1 and 2 and answer with an empty optional; reach 3 fires and
// sets it back to 0, which gives reach % 3 throughout.
TEST_F(TriggersTest, CounterThreeFiresOnEveryThirdReach) {
  MapMonsterInfo m = monster({6, 6}, {trigger(Stage.delay, 3, "CannotMove")});
  for (int reach = 1; reach <= 9; ++reach) {
    SCOPED_TRACE(reach);
    const auto r = processTriggers(m, nullptr, Stage.delay);
    if (reach % 3 == 0) {
      ASSERT_TRUE(r.has_value());
      EXPECT_TRUE(r->tookEffect);
      EXPECT_EQ(r->name, "CannotMove");
      EXPECT_TRUE(r->value.is_null());
      EXPECT_EQ(triggerOf(m, 0)["curCounter"], 0);
    } else {
      EXPECT_FALSE(r.has_value());
      EXPECT_EQ(triggerOf(m, 0)["curCounter"], reach % 3);
    }
  }
  // Other stages find no trigger.
  for (int stage : {Stage.beforeAction, Stage.death, Stage.afterAction, Stage.afterSkillHit})
    EXPECT_FALSE(processTriggers(m, nullptr, stage).has_value());
  EXPECT_EQ(triggerOf(m, 0)["buffs"][0]["name"], "CannotMove");  // the name is written in
}

TEST_F(TriggersTest, CountersOfOneZeroAndBelow) {
  json every = trigger(Stage.delay, 1, "CannotMove"), never = trigger(Stage.delay, 0, "CannotMove"),
       below = trigger(Stage.delay, -2, "CannotMove");
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(countTrigger(every));
    EXPECT_FALSE(countTrigger(never));
    EXPECT_FALSE(countTrigger(below));
  }
  EXPECT_EQ(every["curCounter"], 0);
}

TEST_F(TriggersTest, OnlyTheFirstTriggerOfAStageCounts) {
  MapMonsterInfo m = monster({6, 6}, {trigger(Stage.death, 1, "CannotMove"), trigger(Stage.delay, 2, "CannotMove"),
                                       trigger(Stage.delay, 1, "LockNightField")});
  // Four calls let the trigger with counter 2 fire twice. If the later trigger of the same stage
  // were counted as well, its counter of 1 would fire at once and set the night field lock, which
  // is expected to stay unset.
  for (int i = 0; i < 4; ++i) processTriggers(m, nullptr, Stage.delay);
  EXPECT_EQ(triggerOf(m, 2)["curCounter"], 0);
  EXPECT_FALSE(m.point->isLockNightField.has_value());
  EXPECT_EQ(triggerOf(m, 0)["curCounter"], 0);  // the death trigger was not reached either
}

TEST_F(TriggersTest, NothingRunsWithoutATeamFighterOrTrigger) {
  // The cases go one level deeper each time: no team, a team without a fighter in position 1, then
  // a fighter without triggers. Each has to give an empty optional.
  MapMonsterInfo none{std::make_shared<MapPoint>(), nullptr, nullptr};
  EXPECT_FALSE(processTriggers(none, nullptr, Stage.delay).has_value());
  MapMonsterInfo empty = world->addMonster({7, 7});
  EXPECT_FALSE(processTriggers(empty, nullptr, Stage.delay).has_value());  // no fighter in position 1
  MapMonsterInfo bare = monster({8, 8}, {});
  for (int stage : {1, 2, 3, 5, 6}) EXPECT_FALSE(processTriggers(bare, nullptr, stage).has_value());
  // A passive skill id the table lacks: counted, fires, takes no effect.
  MapMonsterInfo odd = monster({9, 9}, {trigger(Stage.delay, 1, "CannotMove")});
  triggerOf(odd, 0)["buffs"][0]["buffType"] = 1;
  EXPECT_FALSE(processTriggers(odd, nullptr, Stage.delay).has_value());
  EXPECT_TRUE(world->actions().empty());
}

TEST_F(TriggersTest, BeyondTheSquadsReachItCountsButDoesNothing) {
  // ROLEPOSITION holds tile coordinates, one lower than grid cells. The far monster is 6 + 6 = 12
  // steps away, the near one 3 + 3 = 6, which is still within reach.
  ROLEPOSITION = {4, 4};  // grid cell (5, 5)
  MapMonsterInfo far = monster({11, 11}, {trigger(Stage.delay, 2, "LockNightField")});
  MapMonsterInfo near = monster({8, 8}, {trigger(Stage.delay, 2, "LockNightField")});
  EXPECT_FALSE(processTriggers(far, nullptr, Stage.delay).has_value());
  EXPECT_EQ(triggerOf(far, 0)["curCounter"], 1);
  // Firing out of reach is told apart from not firing: the optional is filled, with the skill's
  // name but tookEffect false, and the counter starts again from 0.
  const auto r = processTriggers(far, nullptr, Stage.delay);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->tookEffect);
  EXPECT_EQ(r->name, "LockNightField");
  EXPECT_TRUE(r->value.is_null());
  EXPECT_FALSE(triggerTookEffect(r));
  EXPECT_FALSE(far.point->isLockNightField.has_value());
  EXPECT_EQ(triggerOf(far, 0)["curCounter"], 0);

  processTriggers(near, nullptr, Stage.delay);
  EXPECT_TRUE(triggerTookEffect(processTriggers(near, nullptr, Stage.delay)));  // distance 6
  EXPECT_EQ(near.point->isLockNightField, true);
}

TEST_F(TriggersTest, NoWorldRegisteredRunsNothing) {
  MapMonsterInfo m = monster({6, 6}, {trigger(Stage.delay, 1, "LockNightField")});
  // The monster is placed while the world is still registered. Afterwards the trigger still counts
  // and fires, but like one out of reach it takes no effect.
  registration.reset();
  const auto r = processTriggers(m, nullptr, Stage.delay);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->tookEffect);
  EXPECT_FALSE(m.point->isLockNightField.has_value());
}

TEST_F(TriggersTest, TheFacingShapesAnAreaCentredOnTheMonster) {
  struct Case {
    const char* what;
    int buffTarget;
    std::optional<int> hero, own;
    std::vector<std::string> hits;  // tile cells hit by the monster's blast, in order
    bool marksCell;
  };
  // The monster stands on grid (10, 10): tile (9, 9); the squad within reach.
  ROLEPOSITION = toTile(GridPos{12, 12});
  // Hero and monster face different ways in the first rows, so the cells show whose facing was
  // used: buffTarget 1 takes the hero's, 2 the monster's. Facing 3 from tile (9, 9) gives x + 1
  // and x + 2, so (10, 9) and (11, 9). The cells come in rising coordinate order, which for
  // LEFT_UP puts the farther one, (7, 9), before (8, 9).
  const Case cases[] = {
      {"hero facing RIGHT_DOWN", 1, 3, 1, {"t(10,9)", "t(11,9)"}, false},
      {"hero facing LEFT_UP", 1, 1, 3, {"t(7,9)", "t(8,9)"}, false},
      {"hero facing RIGHT_UP", 1, 2, std::nullopt, {"t(9,7)", "t(9,8)"}, false},
      {"hero not moved yet: LEFT_DOWN", 1, std::nullopt, 1, {"t(9,10)", "t(9,11)"}, false},
      {"monster facing LEFT_UP", 2, 3, 1, {"t(7,9)", "t(8,9)"}, true},
      {"monster not moved yet: LEFT_DOWN", 2, 3, std::nullopt, {"t(9,10)", "t(9,11)"}, true},
      {"no facing: the row is the monster's cell", 5, 3, 3, {"t(9,9)"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The world is reused, so the recorded calls, the facings, the cell's flag and the monster
    // list of the previous case are cleared. A monster with no facing entry counts as not moved
    // yet.
    world->calls.clear();
    world->heroFacing = c.hero;
    world->monsterFacing.clear();
    if (c.own) world->monsterFacing[{10, 10}] = *c.own;
    world->grid->at(10, 10).isBeUseSkill.reset();
    world->monster_info.clear();
    MapMonsterInfo m = monster({10, 10}, {trigger(Stage.death, 1, "NormalDmg", "towardRow_2", 99, c.buffTarget,
                                                   {{"value", 7}})});
    const auto r = processTriggers(m, nullptr, Stage.death);
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->tookEffect);  // the blast answers nothing
    std::vector<std::string> hits;
    // The prefix "damage 12 " is ten characters long, so the cell's text runs from index 10 to the
    // next space.
    for (const auto& call : world->actions())
      if (call.rfind("damage 12 ", 0) == 0) hits.push_back(call.substr(10, call.find(' ', 10) - 10));
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(world->grid->at(10, 10).isBeUseSkill.value_or(false), c.marksCell);
  }
}

TEST_F(TriggersTest, AfterSkillHitGivesZeroOrNoValue) {
  MapMonsterInfo m = monster({6, 6}, {trigger(Stage.afterSkillHit, 1, "ElectricDmgResist")});
  struct Case {
    json info;
    json value;
  };
  // A value of 0 and a null value are different answers: the two electric types give 0, while fire
  // or no info gives null, though the trigger took effect in all four.
  const Case cases[] = {
      {{{"skillType", SKILL_ELECTRIC}}, 0},
      {{{"skillType", SKILL_CONDUCTIVE_ELECTRIC}}, 0},
      {{{"skillType", SKILL_FIRE}}, nullptr},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info.dump());
    // The skill type of the hit is written into the buff, so the one from the previous case is
    // removed first; the case without info could otherwise be judged by it.
    triggerOf(m, 0)["buffs"][0].erase("skillType");
    const auto r = processTriggers(m, c.info, Stage.afterSkillHit);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->tookEffect);
    EXPECT_EQ(r->name, "ElectricDmgResist");
    EXPECT_EQ(r->value, c.value);
    if (c.info.is_object()) {
      EXPECT_EQ(triggerOf(m, 0)["buffs"][0]["skillType"], c.info["skillType"]);
    }
  }
}

TEST_F(TriggersTest, SquadFightersCountButReachNoCell) {
  Fighter f;
  json t = trigger(Stage.beforePropose, 2, "CannotMove");
  // push_back copies the row, so the later calls on t start from 0 and leave the fighter's own
  // counter alone.
  f.triggers.push_back(t);
  EXPECT_FALSE(processTriggers(f, nullptr, Stage.beforePropose).has_value());
  EXPECT_EQ(f.triggers[0]["curCounter"], 0);
  EXPECT_FALSE(processTrigger(f, nullptr, t, true).has_value());
  EXPECT_EQ(t["curCounter"], 1);
  EXPECT_FALSE(processTrigger(f, nullptr, t, true).has_value());  // fires, reaches nothing
  EXPECT_EQ(t["curCounter"], 0);
  // A map actor without a point is the same.
  MapMonsterInfo pointless{nullptr, Team::create("right"), nullptr};
  // Counter 1 fires on the first call, so the empty answer comes from the missing point and not
  // from counting.
  json u = trigger(Stage.delay, 1, "CannotMove");
  EXPECT_FALSE(processTrigger(pointless, nullptr, u).has_value());
  EXPECT_TRUE(world->actions().empty());
}

// The shipped slime (its team's first monster) carries a delay trigger of counter 3.
TEST_F(TriggersTest, ShippedMonsterFiresItsDelayTriggerEveryThirdRound) {
  MapMonsterInfo m = world->addMonster({8, 8});
  ASSERT_NE(Fighter::createFromMonsterId(100001, *m.team, 1), nullptr);
  const auto& triggers = m.team->fighters[1]->triggers;
  ASSERT_FALSE(triggers.empty());
  ASSERT_EQ(triggers[0]["stage"], Stage.delay);
  ASSERT_EQ(triggers[0]["counter"], 3);
  seedStandardRandom(4);
  for (int turn = 1; turn <= 9; ++turn) {
    SCOPED_TRACE(turn);
    world->calls.clear();
    const auto r = processTriggers(m, nullptr, Stage.delay);
    if (turn % 3 != 0) {
      EXPECT_FALSE(r.has_value());
      EXPECT_TRUE(world->actions().empty());
      continue;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->tookEffect);
    EXPECT_EQ(r->name, "IceWalker");
    const auto calls = world->actions();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "draw background t(7,7)");
    // The direction is left out of the comparison, which checks just the start of the call.
    EXPECT_EQ(calls[1].rfind("move right (8,8) type 1 from t(7,7) dir ", 0), 0u) << calls[1];
    EXPECT_EQ(world->grid->at(8, 8).background.value, TILE_FLOOR_ICE);
  }
  // Seven steps from the squad it still counts, but nothing happens and the answer is false.
  world->grid->at(8, 8).background.value = 1;
  ROLEPOSITION = toTile(GridPos{8 + 4, 8 + 3});
  // Round 9 fired and left the counter at 0, so rounds 10 and 11 count to 1 and 2 and round 12
  // fires. The squad is one step beyond the distance of 6 that still takes effect.
  for (int turn = 10; turn <= 12; ++turn) {
    world->calls.clear();
    const auto r = processTriggers(m, nullptr, Stage.delay);
    EXPECT_TRUE(world->actions().empty());
    if (turn == 12) {
      ASSERT_TRUE(r.has_value());
      EXPECT_FALSE(r->tookEffect);
    } else {
      EXPECT_FALSE(r.has_value());
      EXPECT_EQ(m.team->fighters[1]->triggers[0]["curCounter"], turn - 9);
    }
  }
  EXPECT_EQ(world->grid->at(8, 8).background.value, 1);
}

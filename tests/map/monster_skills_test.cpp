// Monster skills on the map, run in map mode through the card model against a recording map
// world on a small open grid: what each processor lays, changes, moves and hits, what it asks
// the world to draw, and how it answers, also when a monster has no free direction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/utils.h"
#include "fake_map_world.h"
#include "map/model/card_model.h"
#include "map/model/monster_skills.h"
#include "map/model/target_selectors.h"

using nlohmann::json;
using maptest::FakeMapWorld;
using Results = CardPassiveSkill::Results;

namespace {

// Each test places monsters in a recording world, runs one processor by name and then checks three
// things: the answer, the changed point and team records, and the ordered text of the calls made
// to the world. The call log keeps growing through a test, so a test that runs several skills
// clears world->calls before each part whose log it compares.
class MonsterSkillsTest : public maptest::FakeWorldTest {
 protected:
  MonsterSkillsTest() : FakeWorldTest(GridPos{10, 10}) {}
  void SetUp() override {
    FakeWorldTest::SetUp();
    // A fixed seed makes the random directions repeat from run to run. Tests that need one
    // particular direction seed again themselves.
    seedStandardRandom(11);
  }
  // Goes through the card model's dispatch by name rather than calling a processor directly. The
  // skill is taken by value, so writing the name into it leaves the caller's object alone and
  // replaces a name given there.
  Results run(const std::string& name, const MapMonsterInfo& actor, const CellList& targets, json skill = json::object(),
              int direction = 0) {
    skill["name"] = name;
    return data().getCard()->cardPassiveSkill->processors(actor, targets, skill, direction);
  }
  // The returned record shares its point and team objects with the world's own record. A test can
  // therefore change a monster through its copy before a run, and read the processor's changes
  // through the same copy afterwards, even when the copy is const.
  MapMonsterInfo monster(GridPos cell, double hp = 20, double hpMax = 20, std::string team = "1001") {
    return world->addMonster(cell, hp, hpMax, std::move(team));
  }
  // Walls on every neighbour of a cell.
  void wallIn(GridPos c) {
    // Directions run from 1 to 4, one step each, so blocking these four cells leaves the monster
    // nowhere to go. Diagonal cells stay open.
    for (int d = 1; d <= 4; ++d) {
      const GridPos n = stepFrom(c, d);
      world->blocked.insert({n.x, n.y});
    }
  }
};

// An answer is a list of JSON values. An empty list differs from a list holding false, so the
// tests tell "answered no" from "gave no answer".
const Results kTrue{json(true)};
const Results kFalse{json(false)};
const Results kNothing{};

}  // namespace

TEST_F(MonsterSkillsTest, PutCrossBoomLaysBombs) {
  const MapMonsterInfo actor = monster({8, 8});
  // No parameters and no counter: blast range 25, countdown 3, damage 25.
  EXPECT_EQ(run("PutCrossBoom", actor, {{8, 9}, {70, 3}}, {{"eventType", MAP_POINT_TYPE_FIRECRACKER}, {"eventTile", 2015}}),
            kTrue);
  ASSERT_EQ(world->taunt_info.size(), 1u);  // the cell off the grid is passed over
  const MapMonsterInfo& bomb = world->taunt_info[0];
  const MapPoint& p = *bomb.point;
  // The grid cell and the taunt list hold the same point object, so a later change through one is
  // seen through the other.
  EXPECT_EQ(world->grid->at(8, 9).point, bomb.point);
  EXPECT_EQ(world->grid->at(8, 9).event.value, 2015);
  EXPECT_EQ(p.partType, MAP_POINT_TYPE_FIRECRACKER);
  EXPECT_EQ(p.bombScope, 25);
  // The countdown of a bomb sits on its team record, checked below as 3, while the point's own
  // countdown stays unset. A temporary summoned monster has it the other way, on the point.
  EXPECT_FALSE(p.countToDisapear.has_value());
  EXPECT_EQ(p.side, "right");
  EXPECT_EQ(p.isEnable, true);
  EXPECT_EQ(p.pointVariety, 4);  // from the point type's row
  EXPECT_EQ(p.EventTile, 2015);
  EXPECT_EQ(bomb.team->side, "trap");
  EXPECT_EQ(bomb.team->countToDisapear, 3);
  EXPECT_EQ(bomb.team->ExploreDamage, 25);
  EXPECT_EQ(bomb.team->tauntScope, 25);
  EXPECT_EQ(bomb.team->element, "fire");
  EXPECT_FALSE(bomb.team->isCanMove);
  // Being listed in taunt_info does not make a bomb a taunt: the flag stays false.
  EXPECT_FALSE(bomb.team->isTaunt);
  // Log entries written t(x,y) are tile positions, which count from 0, while grid cells count from
  // 1. Cell (8,9) is therefore logged as t(7,8).
  EXPECT_EQ(world->actions(), std::vector<std::string>{"draw event t(7,8)"});
  // With parameters.
  run("PutCrossBoom", actor, {{9, 8}},
      {{"eventType", MAP_POINT_TYPE_NORMALCRACKER}, {"eventTile", 2015}, {"const", {2}}, {"counter", 5}, {"value", 40}});
  // New bombs are added at the end of the list, so the one from this run is at index 1.
  const MapMonsterInfo& second = world->taunt_info[1];
  EXPECT_EQ(second.point->bombScope, 2);
  EXPECT_EQ(second.team->tauntScope, 2);
  EXPECT_EQ(second.team->countToDisapear, 5);
  EXPECT_EQ(second.team->ExploreDamage, 40);
  // The element follows the event type: the firecracker above gave "fire", this type gives "none".
  EXPECT_EQ(second.team->element, "none");
}

TEST_F(MonsterSkillsTest, PutTrapThrowsHiddenMines) {
  const MapMonsterInfo actor = monster({8, 8});
  // Two targets at different distances show that each mine is thrown from the actor's cell and is
  // finished, drawn and then hidden, before the next one is thrown. Hiding has to follow drawing,
  // as it acts on the event just drawn.
  EXPECT_EQ(run("PutTrap", actor, {{8, 11}, {6, 8}},
                {{"eventType", MAP_POINT_TYPE_ICEMINE}, {"eventTile", 2001}, {"counter", 4}, {"value", 12}}),
            kTrue);
  EXPECT_EQ(world->actions(), (std::vector<std::string>{"throw (8,8) (8,11)", "draw event t(7,10)", "hide t(7,10)",
                                                        "throw (8,8) (6,8)", "draw event t(5,7)", "hide t(5,7)"}));
  ASSERT_EQ(world->taunt_info.size(), 2u);
  const MapMonsterInfo& mine = world->taunt_info[0];
  // A mine keeps a link to the point of the monster that threw it and takes the side "right",
  // unlike the bombs above, whose team is on the side "trap".
  EXPECT_EQ(mine.source_point, actor.point);
  EXPECT_EQ(mine.team->side, "right");
  EXPECT_EQ(mine.team->element, "ice");
  EXPECT_EQ(mine.team->countToDisapear, 4);
  EXPECT_EQ(mine.team->ExploreDamage, 12);
  // With no "const" parameter the range falls back to 25, as for the bombs, but here it is read
  // from the team's bombScope.
  EXPECT_EQ(mine.team->bombScope, 25);
  EXPECT_EQ(mine.point->pointVariety, 1);
}

TEST_F(MonsterSkillsTest, SummonUnitSplitsOntoEveryTarget) {
  MapMonsterInfo actor = monster({8, 8});
  // Set before the run so that the check on itemValue below can show the new monsters inherit it
  // from the one that splits.
  actor.point->itemValue = 3;
  EXPECT_EQ(run("SummonUnit", actor, {{8, 9}, {9, 8}}, {{"value", 1004}, {"const", {2}}}), kTrue);
  // The old body disappears once, then each target gets its own appear effect followed by its
  // monster. Two targets give 1 + 2 * 2 = 5 calls.
  EXPECT_EQ(world->actions(),
            (std::vector<std::string>{"effect anim/fenlie.json anim/fenlie.atlas disappear (8,8)",
                                      "effect anim/fenlie.json anim/fenlie.atlas appear (8,9)",
                                      "createMonsterPoint (8,9) register",
                                      "effect anim/fenlie.json anim/fenlie.atlas appear (9,8)",
                                      "createMonsterPoint (9,8) register"}));
  const MapPoint& p = *world->grid->at(8, 9).point;
  EXPECT_EQ(p.partType, MAP_POINT_TYPE_MONSTER);
  EXPECT_EQ(p.partMonsterTeam, "1004");
  // The level comes from the first entry of "const", here 2.
  EXPECT_EQ(p.lv, 2);
  EXPECT_EQ(p.pointVariety, 2);
  EXPECT_EQ(p.itemValue, 3);
  EXPECT_EQ(world->grid->at(9, 8).event.value, TILE_MONSTER);
}

TEST_F(MonsterSkillsTest, SummonTemporaryUnitPlacesOneMonster) {
  const MapMonsterInfo actor = monster({8, 8});
  // The team is given as text here and as a number in SummonUnit; both forms end up as the text
  // "1004" on the point.
  EXPECT_EQ(run("SummonTemporaryUnit", actor, {{8, 9}, {9, 8}, {7, 8}}, {{"value", "1004"}, {"counter", 6}, {"const", {3}}}),
            kTrue);
  // Of three targets only the first gets a monster, and that monster is then handed to
  // monstersMove. The two cells after it must stay without a point.
  EXPECT_EQ(world->actions(),
            (std::vector<std::string>{"effect anim/xuli.json anim/xuli.atlas animation (8,8) +50",
                                      "createMonsterPoint (8,9) register",
                                      "effect anim/chongsheng.json anim/chongsheng.atlas appear (8,9)",
                                      "monstersMove (8,9)"}));
  EXPECT_EQ(world->grid->at(8, 9).point->countToDisapear, 6);
  EXPECT_EQ(world->grid->at(8, 9).point->partMonsterTeam, "1004");
  EXPECT_FALSE(world->grid->at(9, 8).hasPoint());
  EXPECT_FALSE(world->grid->at(7, 8).hasPoint());
  // With no target there is nowhere to place a monster, so the answer is false rather than empty.
  EXPECT_EQ(run("SummonTemporaryUnit", actor, {}, {{"value", "1004"}}), kFalse);
}

TEST_F(MonsterSkillsTest, AddAroundAndSummonerValues) {
  const MapMonsterInfo actor = monster({8, 8});
  const MapMonsterInfo friendOne = monster({8, 9}, 15, 20);
  const MapMonsterInfo off = monster({9, 8}, 15, 20);
  off.point->isEnable = false;
  EXPECT_EQ(run("AddAroundValue", actor, {{8, 9}, {9, 8}, {7, 8}}, {{"value", 5}}), kTrue);
  // The value raises both figures: hp 15 + 5 = 20 and hpMax 20 + 5 = 25.
  EXPECT_EQ(friendOne.team->hp, 20);
  EXPECT_EQ(friendOne.team->hpMax, 25);
  EXPECT_EQ(off.team->hp, 15);  // a disabled point is passed over, and so is an empty cell
  EXPECT_EQ(world->actions(), (std::vector<std::string>{"effect anim/fenlie.json anim/fenlie.atlas disappear (8,9)",
                                                        "hp (8,9) 20"}));

  // A summoner at 15 of 20 with three living monsters of team 1004: hpMax 20 + 30, hp 45.
  world->calls.clear();
  const MapMonsterInfo summoner = monster({12, 12}, 15, 20, "1002");
  for (GridPos c : {GridPos{13, 12}, {12, 13}, {14, 14}}) monster(c, 5, 5, "1004");
  // The answer is false although the summoner's figures do change, so a caller can't read it as
  // "nothing happened".
  EXPECT_EQ(run("AddSummonerValue", summoner, {{12, 12}}, {{"value", 10}, {"const", {1004}}}), kFalse);
  EXPECT_EQ(summoner.team->hpMax, 50);
  EXPECT_EQ(summoner.team->hp, 45);
  EXPECT_EQ(world->actions(), std::vector<std::string>{"hp (12,12) 45"});
  // Counted afresh, not added up: again with one monster fewer.
  world->monster_info.pop_back();
  run("AddSummonerValue", summoner, {{12, 12}}, {{"value", 10}, {"const", {1004}}});
  // The sum starts again from the summoner's base of 20, not from the 50 of the last run: 20 + 2 *
  // 10 = 40. Hit points drop by the same 10, from 45 to 35. The removed monster was taken out of
  // monster_info alone, so that list is what gets counted.
  EXPECT_EQ(summoner.team->hpMax, 40);
  EXPECT_EQ(summoner.team->hp, 35);
}

TEST_F(MonsterSkillsTest, SwitchBodyTwiceComesBack) {
  const MapMonsterInfo m = monster({8, 8}, 7, 300, "1001");
  EXPECT_EQ(run("SwitchBody", m, {{8, 8}}, {{"value", 1004}}), kTrue);
  EXPECT_TRUE(m.team->isSwitch);
  EXPECT_EQ(m.team->hp, 500);  // team 1004's first monster, the goblin, at full hit points
  EXPECT_EQ(m.team->hpMax, 500);
  auto calls = world->actions();
  // An assertion that stops the test, because the lines below index into the list.
  ASSERT_EQ(calls.size(), 3u);
  // Compared by prefix because the rest of the entry depends on the direction drawn at random.
  EXPECT_EQ(calls[0].rfind("figure (8,8) anim/monster_goblin.json anim/monster_goblin.atlas ", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1], "hp (8,8) 500");
  // The figure entry ends in its direction, a single digit from 1 to 4. The move that follows must
  // carry the same digit, so that the new body faces the way it walks.
  const std::string d = calls[0].substr(calls[0].size() - 1);
  EXPECT_EQ(calls[2], "move right (8,8) type 1 from t(7,7) dir " + d + " time 0.2");
  world->calls.clear();
  // A wounded second body shows that switching back does not carry hit points over: the result is
  // 300, neither this 100 nor the 7 from before the first switch.
  m.team->hp = 100;
  EXPECT_EQ(run("SwitchBody", m, {{8, 8}}, {{"value", 1004}}), kTrue);
  EXPECT_FALSE(m.team->isSwitch);
  EXPECT_EQ(m.team->hp, 300);  // its own team's slime
  ASSERT_FALSE(world->actions().empty()) << "no figure: team 1001 names no monster that exists";
  EXPECT_EQ(world->actions()[0].rfind("figure (8,8) anim/monster_slime.json", 0), 0u);
}

TEST_F(MonsterSkillsTest, TransferWalkTriesTheFarthestCellFirst) {
  const MapMonsterInfo m = monster({8, 8});
  // Find seeds whose first draw of 1..4 is each direction.
  for (int want = 1; want <= 4; ++want) {
    std::uint32_t seed = 1;
    // Tries seeds one after another until the first draw is the wanted direction.
    for (;; ++seed) {
      seedStandardRandom(seed);
      if (standardRandom(1, 4) == want) break;
    }
    SCOPED_TRACE(want);
    world->calls.clear();
    // The search has already used up the first draw of this seed, so seeding again is needed for
    // the processor to get that same draw.
    seedStandardRandom(seed);
    // Only the first target is used: no move is logged for (9,9).
    EXPECT_EQ(run("TransferWalk", m, {{8, 8}, {9, 9}}, {{"value", 3}}), kTrue);
    // Index 0 is a filler so that directions 1 to 4 index the table directly. In each entry the
    // first tile is the start and the rest are the candidates, farthest first: with value 3 and
    // direction 1, x goes from 7 to 4, then 5, then 6.
    const char* expected[] = {"",
                              "move right (8,8) type 4 from t(7,7) t(4,7) t(5,7) t(6,7) time 0.2",
                              "move right (8,8) type 4 from t(7,7) t(7,4) t(7,5) t(7,6) time 0.2",
                              "move right (8,8) type 4 from t(7,7) t(10,7) t(9,7) t(8,7) time 0.2",
                              "move right (8,8) type 4 from t(7,7) t(7,10) t(7,9) t(7,8) time 0.2"};
    EXPECT_EQ(world->actions(), std::vector<std::string>{expected[want]});
  }
  // Cells off the grid are never offered: from (2, 2) toward LEFT_UP only x = 1 remains.
  std::uint32_t seed = 1;
  for (;; ++seed) {
    seedStandardRandom(seed);
    if (standardRandom(1, 4) == 1) break;
  }
  world->calls.clear();
  seedStandardRandom(seed);
  // The walk starts from the target cell, not from the actor, which still stands on (8,8). Three
  // steps from x = 2 would reach 1, 0 and -1, and only 1 is on the grid.
  run("TransferWalk", m, {{2, 2}}, {{"value", 3}});
  EXPECT_EQ(world->actions(), std::vector<std::string>{"move right (2,2) type 4 from t(1,1) t(0,1) time 0.2"});
  // No target gives an empty answer here, where SummonTemporaryUnit gives false.
  EXPECT_EQ(run("TransferWalk", m, {}, {{"value", 3}}), kNothing);
}

TEST_F(MonsterSkillsTest, WalkersLeaveIceAndFire) {
  const MapMonsterInfo m = monster({8, 8});
  EXPECT_EQ(run("IceWalker", m, {{8, 8}}, {{"value", 9}}), kTrue);
  EXPECT_EQ(world->grid->at(8, 8).background.value, 9);
  auto calls = world->actions();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "draw background t(7,7)");
  // The direction at the end is random, so only the part before it is compared.
  EXPECT_EQ(calls[1].rfind("move right (8,8) type 1 from t(7,7) dir ", 0), 0u);
  // A value that is no floor code changes no floor; the monster still walks.
  world->calls.clear();
  // Puts the floor back to 1, since the first run left it at 9 and a later unwanted change has to
  // be visible.
  world->grid->at(8, 8).background.value = 1;
  EXPECT_EQ(run("IceWalker", m, {{8, 8}}, {{"value", "abc"}}), kTrue);
  EXPECT_EQ(run("IceWalker", m, {{8, 8}}, {{"value", 6001}}), kTrue);
  EXPECT_EQ(world->grid->at(8, 8).background.value, 1);
  // Two runs with one move each. A floor change would have added a draw entry and made the count
  // larger.
  EXPECT_EQ(world->actions().size(), 2u);

  world->calls.clear();
  EXPECT_EQ(run("FireWalker", m, {{8, 8}}, {{"value", 3}, {"defaultValue", 9}, {"name", "FireWalker"}}), kTrue);
  ASSERT_EQ(world->fireArray.size(), 1u);
  const MapFireRecord& fire = world->fireArray[0];
  EXPECT_EQ(fire.pos, (TilePos{7, 7}));
  EXPECT_EQ(fire.burnCount, 4);
  // The fire record starts from the skill's own data but overwrites two entries: defaultValue 9
  // becomes 1 and the name becomes "Flame". The value 3 passes through unchanged.
  EXPECT_EQ(fire.skill_data["defaultValue"], 1);
  EXPECT_EQ(fire.skill_data["name"], "Flame");
  EXPECT_EQ(fire.skill_data["value"], 3);
  calls = world->actions();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "burn t(7,7)");
  EXPECT_EQ(calls[1].rfind("move right (8,8) type 1 from t(7,7) dir ", 0), 0u);
}

TEST_F(MonsterSkillsTest, NoFreeDirectionAnswersFalse) {
  const MapMonsterInfo walled = monster({8, 8}, 20, 300);
  // An open monster as second target shows that the refusal ends the whole call, not just the turn
  // of the walled one.
  const MapMonsterInfo open = monster({12, 8}, 20, 300);
  wallIn({8, 8});
  EXPECT_TRUE(freeDirections(*world, {8, 8}).empty());
  EXPECT_EQ(freeDirections(*world, {12, 8}), (std::vector<int>{1, 2, 3, 4}));
  // From the corner, directions 1 and 2 would lead to x = 0 or y = 0, which are off the grid, so 3
  // and 4 remain.
  EXPECT_EQ(freeDirections(*world, {1, 1}), (std::vector<int>{3, 4}));  // the grid's edge
  for (const char* name : {"SwitchBody", "IceWalker", "FireWalker"}) {
    SCOPED_TRACE(name);
    world->calls.clear();
    // The walled monster first: the answer is false at once and the open one is not handled.
    EXPECT_EQ(run(name, walled, {{8, 8}, {12, 8}}, {{"value", 9}}), kFalse);
    EXPECT_TRUE(world->actions().empty());
  }
  // The direction is looked for before anything is changed, so a refused skill leaves no half-done
  // work: no switched body, no new floor, no fire.
  EXPECT_FALSE(walled.team->isSwitch);
  EXPECT_FALSE(open.team->isSwitch);
  EXPECT_EQ(world->grid->at(8, 8).background.value, 1);
  EXPECT_TRUE(world->fireArray.empty());
}

TEST_F(MonsterSkillsTest, FollowUpMoveLandsBesideTheSquad) {
  // The squad on (10, 10).
  struct Case {
    GridPos monster;
    const char* move;  // "" for none
  };
  // Each move is one diagonal step ending on a cell next to the squad. It happens when the monster
  // is two cells away on one axis and one on the other: from (8,11) the step goes to (9,10),
  // logged as t(8,9). On the same row or column there is no such step, and from (9,9) it would
  // land on the squad itself.
  const Case cases[] = {
      {{8, 11}, "move right (8,11) type 4 from t(7,10) t(8,9) time 0.2"},
      {{8, 9}, "move right (8,9) type 4 from t(7,8) t(8,9) time 0.2"},
      {{12, 9}, "move right (12,9) type 4 from t(11,8) t(10,9) time 0.2"},
      {{11, 12}, "move right (11,12) type 4 from t(10,11) t(9,10) time 0.2"},
      {{9, 8}, "move right (9,8) type 4 from t(8,7) t(9,8) time 0.2"},
      {{10, 12}, ""},
      {{9, 9}, ""},
      {{13, 10}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(maptest::cellText(c.monster));
    world->calls.clear();
    // The answer is empty whether or not the monster moves, so the log is the one place where the
    // cases differ.
    EXPECT_EQ(run("FollowUpMove", monster(c.monster), {c.monster}), kNothing);
    if (*c.move) {
      EXPECT_EQ(world->actions(), std::vector<std::string>{c.move});
    } else {
      EXPECT_TRUE(world->actions().empty());
    }
  }
}

TEST_F(MonsterSkillsTest, HitsOnCellsAndTheSquad) {
  MapMonsterInfo m = monster({8, 8});
  EXPECT_EQ(run("NormalDmg", m, {{8, 9}}, {{"value", 30}}), kNothing);
  // The skill's value 30 becomes defaultValue, and the other entries are fixed. The keys are in
  // alphabetical order because that is how nlohmann's default object type writes them.
  const std::string record =
      R"({"defaultValue":30,"energyCost":0,"max_power":100,"name":"Lightning","power":100,"side":"trap"})";
  EXPECT_EQ(world->actions(), std::vector<std::string>{"damage 12 t(7,8) " + record + " noRound"});
  // A fallen monster blows up first.
  world->calls.clear();
  // Zero hit points bring in the explosion, drawn once on the monster's own cell. The two targets
  // then add a damage entry each, which makes three calls.
  m.team->hp = 0;
  run("NormalDmg", m, {{8, 9}, {9, 8}}, {{"value", 30}});
  const auto calls = world->actions();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "effect anim/baozhanormal.json anim/baozhanormal.atlas animation (8,8)");

  struct Rebound {
    int kind;
    const char* name;
  };
  for (const Rebound& r : {Rebound{SKILL_FIRE, "Flame"}, Rebound{SKILL_ICE, "Frozen"}, Rebound{SKILL_ELECTRIC, "Lightning"},
                           Rebound{SKILL_BURN, ""}}) {
    world->calls.clear();
    EXPECT_EQ(run("ReboundElementSkill", m, {{8, 8}}, {{"value", 4}, {"skillType", r.kind}}), kNothing);
    // The order of the keys here doesn't matter, as dump() writes them sorted.
    const json rec = {{"energyCost", 0}, {"max_power", 100}, {"power", 100}, {"side", "right"},
                      {"defaultValue", 4},  {"name", r.name}};
    // The blow lands on t(9,9), the squad's cell (10,10), and not on the target cell (8,8) that
    // was passed in. The damage kind is the skillType of the blow being returned.
    EXPECT_EQ(world->actions(),
              std::vector<std::string>{"damage " + std::to_string(r.kind) + " t(9,9) " + rec.dump() + " noRound"});
  }
  world->calls.clear();
  // Run this way, these three neither answer nor ask the world for anything.
  for (const char* n : {"IceDmg", "FireDmg", "ElectricDmg"}) EXPECT_EQ(run(n, m, {{8, 9}}, {{"value", 3}}), kNothing);
  EXPECT_TRUE(world->actions().empty());
}

TEST_F(MonsterSkillsTest, ResistsAndImmunities) {
  const MapMonsterInfo m = monster({8, 8});
  // Both answers begin with true, so a caller has to read the second value: 0 when the skill
  // resists this kind of damage, null when it doesn't apply.
  const Results zero{json(true), json(0)}, none{json(true), json(nullptr)};
  struct Case {
    const char* name;
    int kind;
    Results answer;
  };
  const Case cases[] = {
      {"IceDmgResist", SKILL_ICE, zero},
      {"IceDmgResist", SKILL_FIRE, none},
      {"ElectricDmgResist", SKILL_ELECTRIC, zero},
      {"ElectricDmgResist", SKILL_CONDUCTIVE_ELECTRIC, zero},
      {"ElectricDmgResist", SKILL_FIRE, none},
      {"ElementDmgResist", SKILL_BURN, zero},
      {"ElementDmgResist", SKILL_BOMB, zero},
      {"ElementDmgResist", SKILL_TRANSFER, none},
      {"FireResist", SKILL_FIRE, zero},
      {"FireResist", SKILL_BURN, zero},
      {"FireResist", SKILL_BOMB, zero},
      {"FireResist", SKILL_ICE, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
    EXPECT_EQ(run(c.name, m, {{8, 8}}, {{"skillType", c.kind}}), c.answer);
  }

  struct Immunity {
    const char* name;
    int kind;
    bool frozen, paralysis;
    Results answer;
  };
  // The flags change only for a matching kind, and CannotBeControl sets both of them for ice or
  // electric alike. CannotFrozen answers true even for a kind it doesn't cover, while the other
  // two give an empty answer in every case.
  const Immunity immunities[] = {
      {"CannotFrozen", SKILL_ICE, true, false, kTrue},
      {"CannotFrozen", SKILL_ELECTRIC, false, false, kTrue},
      {"CannotParalysis", SKILL_CONDUCTIVE_ELECTRIC, false, true, kNothing},
      {"CannotParalysis", SKILL_ICE, false, false, kNothing},
      {"CannotBeControl", SKILL_ICE, true, true, kNothing},
      {"CannotBeControl", SKILL_ELECTRIC, true, true, kNothing},
      {"CannotBeControl", SKILL_FIRE, false, false, kNothing},
  };
  for (const auto& c : immunities) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
    // The flags stay on the team between runs, and a skill that doesn't match leaves them as they
    // are. Without this reset, the rows expecting false would see the values of an earlier row.
    m.team->isCannotFrozen = m.team->isCannotParalysis = false;
    EXPECT_EQ(run(c.name, m, {{8, 8}, {3, 3}}, {{"skillType", c.kind}}), c.answer);  // (3, 3): no monster
    EXPECT_EQ(m.team->isCannotFrozen, c.frozen);
    EXPECT_EQ(m.team->isCannotParalysis, c.paralysis);
  }
}

TEST_F(MonsterSkillsTest, StillnessAndNightField) {
  const MapMonsterInfo m = monster({8, 8});
  EXPECT_EQ(run("CannotMove", m, {}), kTrue);
  EXPECT_EQ(run("LockNightField", m, {{8, 8}, {9, 9}}), kTrue);
  EXPECT_EQ(m.point->isLockNightField, true);
  // A target without a monster is passed over, and no point is created for it.
  EXPECT_FALSE(world->grid->at(9, 9).hasPoint());
  EXPECT_TRUE(world->actions().empty());
  // A name with no processor answers nothing.
  EXPECT_EQ(run("NoSuchSkill", m, {{8, 8}}), kNothing);
  // Without a grid nothing is laid or summoned.
  MAPRANDOM.reset();
  // Only the temporary summon reports that nothing was placed. The other two answer true even
  // without a grid, so their answer is no proof that something was laid; the lists below are
  // checked for that.
  EXPECT_EQ(run("SummonTemporaryUnit", m, {{8, 9}}, {{"value", 1004}}), kFalse);
  EXPECT_EQ(run("SummonUnit", m, {{8, 9}}, {{"value", 1004}}), kTrue);
  EXPECT_EQ(run("PutCrossBoom", m, {{8, 9}}, {{"eventType", 45}}), kTrue);
  EXPECT_TRUE(world->taunt_info.empty());
  EXPECT_EQ(world->monster_info.size(), 1u);
}

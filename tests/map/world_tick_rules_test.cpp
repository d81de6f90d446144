// The world tick's rules through a recording hand: burning floors, bombs and their blasts
// (a range of 0, fog and walls, mines thrown by monsters, flame protection), firecrackers lit
// during the tick, the pressure plate's 3-2-1, traps of every kind with their beams and path
// steps, a sender's range, arrows, dead monsters and the defeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/utils.h"
#include "map/model/world_tick_rules.h"
#include "world_tick_support.h"

using nlohmann::json;
using Lines = std::vector<std::string>;

namespace {

// Floors: 1 plain, 2 grass (burns into 1), 6 boards (burn into 7, a burnt floor).
const json kFloors = {{"1", {{"activeElement", ""}, {"activeEffect", ""}}},
                      {"2", {{"activeElement", 2}, {"activeEffect", 1}}},
                      {"6", {{"activeElement", 2}, {"activeEffect", 7}}},
                      {"7", {{"activeElement", ""}, {"activeEffect", ""}}}};
const json kEvents = {{"2015", {{"activeElement", 2}, {"activeEffect", 2018}}},
                      {"2018", {{"activeElement", ""}, {"activeEffect", ""}}}};

class WorldTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = std::make_shared<MapGrid>();
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y) {
        grid->at(x, y).background.value = 1;
        grid->at(x, y).islock = false;
      }
    env.grid = grid.get();
    env.squad = {0, 0};
    env.floorTable = &kFloors;
    env.eventTable = &kEvents;
    hooks = std::make_unique<ticktest::RecordingTick>(env, temp);
  }
  MapPointPtr put(GridPos g, int type, int tile = 0) {
    auto p = std::make_shared<MapPoint>();
    p->partType = type;
    p->EventTile = tile;
    p->isEnable = true;
    p->x = g.x;
    p->y = g.y;
    grid->at(g).point = p;
    grid->at(g).event.value = tile;
    return p;
  }
  MapMonsterInfo bomb(GridPos g, int count, double damage, std::string element, std::string side,
                      std::optional<int> scope = std::nullopt) {
    auto p = put(g, MAP_POINT_TYPE_FIRECRACKER, 2044);
    p->bombScope = scope;
    auto t = Team::create("bomb");
    t->countToDisapear = count;
    t->ExploreDamage = damage;
    t->element = std::move(element);
    t->side = std::move(side);
    return {p, t, nullptr};
  }
  WorldTickLists lists() {
    WorldTickLists l;
    l.fireArray = &fire;
    l.taunt_info = &taunt;
    l.temp_taunt_info = &temp;
    l.traps = &traps;
    l.trapCountdownPoint = &labels;
    l.autoDispearNodes = &arrows;
    l.monster_info = &monsters;
    return l;
  }
  std::shared_ptr<MapGrid> grid;
  WorldTickEnv env;
  std::vector<MapFireRecord> fire;
  std::vector<MapMonsterInfo> taunt, temp, monsters;
  std::vector<TrapRecord> traps;
  std::vector<TrapLabel> labels;
  std::vector<ThrowingArrow> arrows;
  std::unique_ptr<ticktest::RecordingTick> hooks;
};

TEST_F(WorldTickTest, ABombOfRangeZeroHitsItsOwnCellOnce) {
  env.squad = {9, 9};  // the squad stands on the bomb's cell (10,10)
  taunt.push_back(bomb({10, 10}, 1, 30, "none", "trap", 0));
  tickBombs(env, taunt, temp, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"count g(10,10) 0", "explode g(10,10) none", "useSkill 8 k4 (9,9)",
                                  "useSkill 8 k1 (9,9) noanim", "empty g(10,10)"}));
  EXPECT_TRUE(taunt.empty());
}

TEST_F(WorldTickTest, ABlastStopsAtFogAndWallsAndPassesOverCellsWithoutFloor) {
  // Bomb at grid (20,20) = tile (19,19), range 3. North (0,-1): tile (19,18) free, (19,17) fogged.
  // South (0,+1): (19,20) wall. West (-1,0): (18,19) no floor, (17,19) free, (16,19) free.
  // East (+1,0): three free cells, the last of them grass that a flame burns.
  grid->atTile({19, 17}).islock = true;
  grid->atTile({19, 20}).foreground.value = TILE_WALL_START;
  grid->atTile({18, 19}).background.value = 0;
  grid->atTile({22, 19}).background.value = 2;
  taunt.push_back(bomb({20, 20}, 1, 30, "fire", "trap", 3));
  tickBombs(env, taunt, temp, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"count g(20,20) 0", "explode g(20,20) fire", "useSkill 8 k4 (19,18)",
                                  "useSkill 8 k4 (17,19)", "useSkill 8 k4 (16,19)", "useSkill 8 k4 (20,19)",
                                  "useSkill 8 k4 (21,19)", "useSkill 8 k3 (22,19)", "useSkill 8 k4 (22,19)",
                                  "empty g(20,20)"}));
  EXPECT_EQ(grid->atTile({22, 19}).background.value, 1);
}

TEST_F(WorldTickTest, AMineThrownByAMonsterHurtsOnlyTheSquad) {
  // An electric mine of side "right": a monster and a firecracker in its blast take nothing.
  put({12, 10}, MAP_POINT_TYPE_MONSTER, TILE_MONSTER);
  put({10, 12}, MAP_POINT_TYPE_TAUNT_FIRECRACKER, 2015);
  env.squad = {8, 9};  // grid (9,10)
  taunt.push_back(bomb({10, 10}, 1, 12, "electric", "right", 2));
  tickBombs(env, taunt, temp, *hooks);
  EXPECT_EQ(hooks->take(),
            (Lines{"count g(10,10) 0", "explode g(10,10) electric", "useSkill 8 k4 (9,8)", "useSkill 8 k4 (9,7)",
                   "useSkill 8 k4 (9,10)", "useSkill 8 k4 (9,11)", "useSkill 8 k1 (8,9)", "useSkill 8 k4 (7,9)",
                   "useSkill 8 k4 (10,9)", "useSkill 8 k4 (11,9)", "empty g(10,10)"}));
  // The same bomb laid by the squad's side hits the monster and lights the firecracker.
  SetUp();
  put({12, 10}, MAP_POINT_TYPE_MONSTER, TILE_MONSTER);
  put({10, 12}, MAP_POINT_TYPE_TAUNT_FIRECRACKER, 2015);
  env.enhanceSummon = true;
  taunt.push_back(bomb({10, 10}, 1, 12, "fire", "trap", 2));
  tickBombs(env, taunt, temp, *hooks);
  const Lines l = hooks->take();
  EXPECT_NE(std::find(l.begin(), l.end(), "useSkill 8 k2 (9,11)"), l.end());
  const auto mark = std::find(l.begin(), l.end(), "mark (11,9)");
  ASSERT_NE(mark, l.end());
  EXPECT_EQ(*(mark + 1), "useSkill 8 k1 (11,9)");
  EXPECT_EQ(*(mark + 2), "power 8 3");
}

TEST_F(WorldTickTest, FlameProtectionKeepsOffBurnsAndFlameBlastsOnly) {
  env.squad = {9, 10};  // grid (10,11): next to the bomb and on a burning cell
  env.fireResistCard = true;
  env.fireResistPassive = [] { return true; };
  fire.push_back({{9, 10}, 2, {{"name", "Flame"}, {"defaultValue", 1}}});
  burnCells(env, fire, *hooks);
  EXPECT_EQ(hooks->take(), Lines{});
  taunt.push_back(bomb({10, 10}, 1, 10, "fire", "trap", 1));
  tickBombs(env, taunt, temp, *hooks);
  for (const std::string& line : hooks->take()) EXPECT_EQ(line.find("(9,10)"), std::string::npos) << line;
  taunt.push_back(bomb({10, 10}, 1, 10, "ice", "trap", 1));
  tickBombs(env, taunt, temp, *hooks);
  const Lines l = hooks->take();
  EXPECT_NE(std::find(l.begin(), l.end(), "useSkill 8 k1 (9,10)"), l.end());
  // Without protection the burning cell burns the squad.
  env.fireResistPassive = [] { return false; };
  burnCells(env, fire, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"useSkill 7 k1 (9,10)", "burnEnds (9,10)"}));
}

TEST_F(WorldTickTest, FireBurnsTwoRoundsSpreadsToFlammableNeighboursAndBurnsOut) {
  // A fire skill turned grass (10,10) into boards 6 and set it burning for 2 rounds; boards
  // around it burn on, a monster on boards is burnt, plain floor is left alone.
  grid->atTile({10, 10}).background.value = 6;
  grid->atTile({10, 11}).background.value = 6;
  grid->atTile({11, 10}).background.value = 6;
  put({12, 11}, MAP_POINT_TYPE_MONSTER, TILE_MONSTER);  // tile (11,10)
  fire.push_back({{10, 10}, DEFAULT_BURNCOUNT, {{"name", "Flame"}, {"defaultValue", 1}}});
  burnCells(env, fire, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"useSkill 7 k3 (10,11)", "useSkill 7 k3 (11,10)", "mark (11,10)",
                                  "useSkill 7 k1 (11,10)"}));
  ASSERT_EQ(fire.size(), 1u);
  EXPECT_EQ(fire[0].burnCount, 1);
  // The neighbours burnt into 7 do not spread again; the burning cell burns out into 7.
  burnCells(env, fire, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"burnEnds (10,10) -> 7"}));
  EXPECT_TRUE(fire.empty());
  EXPECT_EQ(grid->atTile({10, 10}).background.value, 7);
}

TEST_F(WorldTickTest, AFirecrackerLitDuringTheTickStartsCountingInTheNext) {
  grid->atTile({10, 11}).background.value = 2;
  put({11, 12}, MAP_POINT_TYPE_TAUNT_FIRECRACKER, 2015);  // on the grass next to the fire
  fire.push_back({{10, 10}, 1, {{"name", "Flame"}, {"defaultValue", 1}}});
  runWorldTick(env, lists(), *hooks);
  ASSERT_EQ(taunt.size(), 1u);
  EXPECT_EQ(taunt[0].team->countToDisapear, 3);  // not counted in the tick that lit it
  EXPECT_EQ(grid->atTile({10, 11}).point->EventTile, 2018);
  hooks->take();
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(taunt[0].team->countToDisapear, 2);
}

TEST_F(WorldTickTest, ThePlatesLabelReadsThreeTwoOneAndItsEightTrapsStrikeOnce) {
  env.squad = {20, 20};
  const MapPointPtr plate = put({10, 10}, MAP_POINT_TYPE_STEPON_ICE_FLOOR, 2133);
  plate->itemValue = 7;
  labels.push_back({{10, 10}, 3});
  traps = pressurePlateTraps(*plate);
  ASSERT_EQ(traps.size(), 8u);
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(hooks->take(), Lines{"label g(10,10) 2"});
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(hooks->take(), Lines{"label g(10,10) 1"});
  runWorldTick(env, lists(), *hooks);
  const Lines third = hooks->take();
  ASSERT_EQ(third.size(), 1u + 8u * 2u);
  EXPECT_EQ(third[0], "label g(10,10) removed");
  EXPECT_EQ(third[1], "sound sound/ui/iceSkill1.wav");
  // From the last trap to the first: x offset outside, y inside, so (+1,+1) strikes first.
  EXPECT_EQ(third[2], "damageOnPoint 1 (10,10) Frozen -> k4");
  EXPECT_TRUE(traps.empty());
  EXPECT_TRUE(labels.empty());
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(hooks->take(), Lines{});
  // Cells off the map get no trap.
  MapPoint corner;
  corner.partType = MAP_POINT_TYPE_STEPON_FIRE_FLOOR;
  corner.x = 1;
  corner.y = 1;
  EXPECT_EQ(pressurePlateTraps(corner).size(), 3u);
}

TEST_F(WorldTickTest, JetsStrikeEveryRoundAlongTheirBeams) {
  env.squad = {13, 9};  // grid (14,10): three cells east of the jet at (11,10)
  const MapPointPtr jet = put({11, 10}, MAP_POINT_TYPE_FLAME_JET, 2122);
  jet->activeItem = DIRECTION.RIGHT_DOWN;  // (+1, 0)
  jet->itemValue = 9;
  grid->at(13, 10).foreground.value = TILE_WALL_START;  // a fire trap passes walls
  traps.push_back(*makeTrapFor(jet));
  EXPECT_EQ(traps[0].range, 4);
  EXPECT_EQ(traps[0].damage, 9);
  tickTraps(env, traps, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"sound sound/ui/fireSkill1.wav", "damageOnPoint 2 (11,9) Flame -> k4",
                                  "damageOnPoint 2 (12,9) Flame -> k4", "damageOnPoint 2 (13,9) Flame -> k1",
                                  "damageOnPoint 2 (14,9) Flame -> k4"}));
  tickTraps(env, traps, *hooks);
  EXPECT_EQ(hooks->take().size(), 5u);  // again the next round

  // A blower stops at its first refusal (the wall); a laser never stops early.
  traps.clear();
  const MapPointPtr blower = put({11, 20}, MAP_POINT_TYPE_BLOWER_JET, 2130);
  blower->activeItem = DIRECTION.RIGHT_DOWN;
  blower->itemValue = 2;
  grid->at(13, 20).foreground.value = TILE_WALL_START;
  traps.push_back(*makeTrapFor(blower));
  EXPECT_EQ(traps[0].max_shift, 2);
  EXPECT_EQ(traps[0].damage, 0);
  tickTraps(env, traps, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"damageOnPoint 11 (11,19) Blow -> k4", "damageOnPoint 11 (12,19) Blow -> refused"}));
  const json blow = trapStrikeSkill(traps[0], *grid, {11, 19});
  EXPECT_EQ(blow["direction"], DIRECTION.RIGHT_DOWN);
  EXPECT_EQ(blow["max_shift"], 2);
  EXPECT_EQ(blow["side"], "trap");
  traps.clear();
  const MapPointPtr laser = put({48, 30}, MAP_POINT_TYPE_LASER_JET, 2124);
  laser->activeItem = DIRECTION.RIGHT_DOWN;
  traps.push_back(*makeTrapFor(laser));
  tickTraps(env, traps, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"damageOnPoint 10 (48,29) Laser -> k4", "damageOnPoint 10 (49,29) Laser -> k4",
                                  "damageOnPoint 10 (50,29) Laser -> refused", "damageOnPoint 10 (51,29) Laser -> refused"}));
}

TEST_F(WorldTickTest, ABladeStepsEveryRoundAndStrikesOnTheSquadsCell) {
  const MapPointPtr blade = put({10, 10}, MAP_POINT_TYPE_ROTATE_CUT, 2020);
  blade->itemValue = 30;
  blade->path = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (GridPos c : {GridPos{11, 11}, GridPos{10, 12}, GridPos{9, 11}}) {
    auto road = std::make_shared<MapPoint>(*blade);
    road->partType = MAP_POINT_TYPE_MOVEROAD;
    road->EventTile = 0;
    road->x = c.x;
    road->y = c.y;
    grid->at(c).point = road;
  }
  traps.push_back(*makeTrapFor(blade));
  EXPECT_EQ(blade->curPathIndex, 1);
  env.squad = {9, 11};  // grid (10,12): the blade's second stop
  grid->at(10, 10).islock = true;
  tickTraps(env, traps, *hooks);
  EXPECT_EQ(hooks->take(), Lines{"trap g(10,10) -> g(11,11) fading"});
  EXPECT_EQ(grid->at(11, 11).point->curPathIndex, 2);
  tickTraps(env, traps, *hooks);
  // On the squad's cell, a path cell holding the blade's copy: the blade's "Lightning", which
  // hurts (an empty name runs no damage at all).
  EXPECT_EQ(hooks->take(), (Lines{"trap g(11,11) -> g(10,12)", "damageOnPoint 12 (9,11) Lightning -> k1"}));
  // A path cell the blade does not stand on is no blade's.
  EXPECT_EQ(trapStrikeSkill(traps[0], *grid, {10, 10})["name"], "");
  tickTraps(env, traps, *hooks);
  tickTraps(env, traps, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"trap g(10,12) -> g(9,11)", "trap g(9,11) -> g(10,10)"}));
  EXPECT_EQ(traps[0].cell, (GridPos{10, 10}));
  EXPECT_EQ(blade->curPathIndex, 1);  // wrapped after the last step
  // On the blade's own cell the name is "Lightning".
  EXPECT_EQ(trapStrikeSkill(traps[0], *grid, {9, 9})["name"], "Lightning");
}

TEST_F(WorldTickTest, ASenderThatFoundAReceiverAtTwoNeverLooksFartherThanTwo) {
  const MapPointPtr sender = put({10, 10}, MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND, 2137);
  sender->activeItem = DIRECTION.LEFT_DOWN;  // (0, +1)
  sender->itemValue = 4;
  sender->path = {{1, 0}, {1, 0}, {-1, 0}, {-1, 0}};
  for (int x = 11; x <= 12; ++x) {
    auto road = std::make_shared<MapPoint>(*sender);
    road->partType = MAP_POINT_TYPE_MOVEROAD;
    road->x = x;
    road->y = 10;
    grid->at(x, 10).point = road;
  }
  put({11, 12}, MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_RECIEVE, 2138);  // two below the first stop
  put({12, 15}, MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_RECIEVE, 2138);  // five below the second
  traps.push_back(*makeTrapFor(sender));
  EXPECT_EQ(traps[0].range, 5);
  tickTraps(env, traps, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"trap g(10,10) -> g(11,10)", "sound sound/ui/thunderSkill.wav",
                                  "damageOnPoint 3 (10,10) Lightning -> k4",
                                  "damageOnPoint 3 (10,11) Lightning -> k4"}));
  EXPECT_EQ(traps[0].range, 2);
  // At (12,10) the receiver five cells away is out of its range now: no strike.
  tickTraps(env, traps, *hooks);
  EXPECT_EQ(hooks->take(), Lines{"trap g(11,10) -> g(12,10)"});
  EXPECT_EQ(traps[0].range, 2);
}

TEST_F(WorldTickTest, EveryTrapKindIsMadeAsTheTableSays) {
  struct Case {
    int type, skill, range, maxRounds;
    bool directed, moving;
  };
  const std::vector<Case> cases = {
      {MAP_POINT_TYPE_FLAME_JET, SKILL_FIRE, 4, 1, true, false},
      {MAP_POINT_TYPE_LASER_JET, SKILL_LASER, 4, 1, true, false},
      {MAP_POINT_TYPE_ELECTRIC_JET, SKILL_ELECTRIC, 4, 1, true, false},
      {MAP_POINT_TYPE_BLOWER_JET, SKILL_BLOW, 4, 1, true, false},
      {MAP_POINT_TYPE_ROTATE_CUT, SKILL_NORMAL_DMG, 1, 0, false, true},
      {MAP_POINT_TYPE_ICEBALL_CIRCLEMOVE, SKILL_ICE, 1, 0, false, true},
      {MAP_POINT_TYPE_ELECTRIC_CIRCLEMOVE, SKILL_ELECTRIC, 1, 0, false, true},
      {MAP_POINT_TYPE_FIRE_CIRCLEMOVE, SKILL_FIRE, 1, 0, false, true},
      {MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND, SKILL_ELECTRIC, 5, 0, true, true},
      {MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND, SKILL_ELECTRIC, 5, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto p = std::make_shared<MapPoint>();
    p->partType = c.type;
    p->activeItem = "3";
    p->itemValue = "6";
    p->path = {{1, 0}};
    const auto t = makeTrapFor(p);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->skill_type, c.skill);
    EXPECT_EQ(t->range, c.range);
    EXPECT_EQ(t->max_rounds, c.maxRounds);
    EXPECT_EQ(t->reamin_rounds, 0);
    EXPECT_FALSE(t->sustained.has_value());
    EXPECT_EQ(t->direction.has_value(), c.directed);
    EXPECT_EQ(!t->path.empty(), c.moving);
    EXPECT_EQ(p->curPathIndex.has_value(), c.moving);
  }
  auto chest = std::make_shared<MapPoint>();
  chest->partType = MAP_POINT_TYPE_QUALITYBOX1;
  EXPECT_FALSE(makeTrapFor(chest));
}

TEST_F(WorldTickTest, ArrowsGoAtTheSecondTickAndTheDeadAndTheDefeatAreHandled) {
  arrows.push_back({1, 2, nullptr});
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(hooks->take(), Lines{});
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(hooks->take(), Lines{"arrow 1 removed"});
  EXPECT_TRUE(arrows.empty());

  const MapPointPtr a = put({5, 5}, MAP_POINT_TYPE_MONSTER), b = put({6, 6}, MAP_POINT_TYPE_MONSTER);
  auto dead = Team::create("right"), alive = Team::create("right");
  dead->hp = 0;
  alive->hp = 3;
  monsters = {{a, dead, nullptr}, {b, alive, nullptr}};
  env.squadHp = 0;
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"dies g(5,5)", "taskFailed"}));
  env.showFail = true;
  monsters.clear();
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(hooks->take(), Lines{});
}

TEST_F(WorldTickTest, ABombThatHasNoDamageVanishesAndOthersAreCarried) {
  taunt.push_back(bomb({10, 10}, 1, 0, "none", "trap"));
  taunt.push_back(bomb({20, 20}, 3, 10, "fire", "trap"));
  tickBombs(env, taunt, temp, *hooks);
  EXPECT_EQ(hooks->take(), (Lines{"count g(10,10) 0", "empty g(10,10)", "count g(20,20) 2"}));
  ASSERT_EQ(taunt.size(), 1u);
  EXPECT_EQ(taunt[0].team->countToDisapear, 2);
  // A blast without bombScope reaches BOMB_FIELD (3) cells.
  EXPECT_EQ(blastSkill("ice", 5), (json{{"name", "Frozen"}, {"defaultValue", 5}}));
  EXPECT_EQ(blastSkill("electric", 5)["name"], "Lightning");
  EXPECT_EQ(blastSkill("whatever", 5)["name"], "none");
}

}  // namespace

namespace {

// A fire skill of the squad on a flammable floor: kind 3 turns the floor and sets it burning
// for two rounds, without a charge spent; the next two ticks spread it and burn it out.
TEST(FloorSkillsTest, AFireSkillOnAFlammableFloorBurnsTwoRoundsAndSpreads) {
  const json floors = {{"1", {{"activeElement", ""}}},
                       {"2", {{"activeElement", 2}, {"activeEffect", 6}}},
                       {"6", {{"activeElement", 2}, {"activeEffect", 7}}},
                       {"7", {{"activeElement", ""}}}};
  auto grid = std::make_shared<MapGrid>();
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 50; ++y) {
      grid->at(x, y).background.value = 1;
      grid->at(x, y).islock = false;
    }
  for (TilePos t : {TilePos{10, 10}, TilePos{10, 11}, TilePos{11, 10}}) grid->atTile(t).background.value = 2;
  SkillLandingEnv le;
  le.grid = grid.get();
  le.squad = {0, 0};
  le.floorTable = &floors;
  const json card = {{"name", "Flame"}, {"defaultValue", 12}, {"power", 100}, {"energyCost", 100}, {"side", "left"}};
  const SkillLanding l = landSkill(le, SKILL_FIRE, "left", {10, 10});
  ASSERT_EQ(l.kind, SKILL_TARGET_FLOOR_TILE);
  EXPECT_FALSE(spendsCharge(SKILL_FIRE, *l.kind, false));
  EXPECT_FALSE(l.forceNoRound);
  const FloorSkillEffect e = floorSkillEffect(&floors, grid->atTile({10, 10}), {10, 10}, SKILL_FIRE, card);
  ASSERT_EQ(e.newFloor, 6);
  ASSERT_TRUE(e.burning);
  EXPECT_EQ(e.burning->burnCount, 2);
  EXPECT_EQ(e.burning->skill_data["defaultValue"], 1);
  EXPECT_EQ(e.burning->skill_data["name"], "Flame");
  EXPECT_FALSE(e.spreads);
  grid->atTile({10, 10}).background.value = *e.newFloor;

  WorldTickEnv env;
  env.grid = grid.get();
  env.squad = {0, 0};
  env.floorTable = &floors;
  std::vector<MapFireRecord> fire{*e.burning};
  std::vector<MapMonsterInfo> temp;
  ticktest::RecordingTick hooks(env, temp);
  WorldTickLists lists;
  lists.fireArray = &fire;
  lists.temp_taunt_info = &temp;
  runWorldTick(env, lists, hooks);
  EXPECT_EQ(hooks.take(), (Lines{"useSkill 7 k3 (10,11)", "useSkill 7 k3 (11,10)"}));
  EXPECT_EQ(grid->atTile({10, 11}).background.value, 6);
  runWorldTick(env, lists, hooks);
  // Burnt neighbours make no burning cells of their own (boards burn on into 7 here); the
  // first cell burns out into 7.
  EXPECT_EQ(hooks.take(), (Lines{"useSkill 7 k3 (10,11)", "useSkill 7 k3 (11,10)", "burnEnds (10,10) -> 7"}));
  runWorldTick(env, lists, hooks);
  EXPECT_EQ(hooks.take(), Lines{});
  // An electric floor hit spreads from the cell, counting 1 when a monster stands there.
  auto p = std::make_shared<MapPoint>();
  p->partType = MAP_POINT_TYPE_MONSTER;
  p->isEnable = false;
  grid->atTile({20, 20}).point = p;
  const FloorSkillEffect el = floorSkillEffect(&floors, grid->atTile({20, 20}), {20, 20}, SKILL_ELECTRIC, card);
  EXPECT_TRUE(el.spreads);
  EXPECT_EQ(el.spreadCount, 1);
  EXPECT_EQ(floorSkillEffect(&floors, grid->atTile({21, 20}), {21, 20}, SKILL_ELECTRIC, card).spreadCount, 0);
}

TEST(FloorSkillsTest, AnEventTileHitLightsAFirecracker) {
  const json events = {{"2015", {{"activeElement", 2}, {"activeEffect", 2018}}}, {"2002", {{"activeElement", ""}}}};
  MapPoint cracker;
  cracker.partType = MAP_POINT_TYPE_TAUNT_FIRECRACKER;
  cracker.EventTile = 2015;
  const EventTileEffect e = applyEventTileEffect(&events, cracker);
  EXPECT_EQ(e.newTile, 2018);
  EXPECT_EQ(cracker.EventTile, 2018);
  ASSERT_TRUE(e.litBomb);
  EXPECT_EQ(e.litBomb->countToDisapear, 3);
  // Lit already: nothing more.
  const EventTileEffect again = applyEventTileEffect(&events, cracker);
  EXPECT_FALSE(again.newTile);
  EXPECT_FALSE(again.litBomb);
  MapPoint chest;
  chest.partType = MAP_POINT_TYPE_QUALITYBOX1;
  chest.EventTile = 2002;
  EXPECT_FALSE(applyEventTileEffect(&events, chest).newTile);
}

}  // namespace

namespace {

TEST(ThrowingTrajectoryTest, PicturesByMineKindAndTheLineFromThrowerToTarget) {
  EXPECT_FALSE(throwingTrajectory({5, 5}, {8, 5}, MAP_POINT_TYPE_FIRECRACKER, 100));
  const auto ice = throwingTrajectory({5, 5}, {8, 5}, MAP_POINT_TYPE_ICEMINE, 100);
  ASSERT_TRUE(ice);
  EXPECT_EQ(ice->arrowImage, "ui/common/throwing_trajectory_arrow_ice.png");
  EXPECT_EQ(ice->lineImage, "ui/common/throwing_trajectory_line_ice.png");
  EXPECT_EQ(throwingTrajectory({5, 5}, {8, 5}, MAP_POINT_TYPE_ELECTRICMINE, 100)->lineImage,
            "ui/common/throwing_trajectory_line_electric.png");
  const auto plain = throwingTrajectory({5, 5}, {8, 5}, MAP_POINT_TYPE_NORMALMINE, 100);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->arrowImage, "ui/common/throwing_trajectory_arrow.png");
  // Three cells toward larger x: 330 right and 210 down on screen, raised by the floor.
  const tw::Vec2 from = tileToPosition(4, 3);
  EXPECT_DOUBLE_EQ(plain->startX, from.x);
  EXPECT_DOUBLE_EQ(plain->startY, from.y + TILE_FLOOR_THICKNESS);
  EXPECT_DOUBLE_EQ(plain->endX - plain->startX, 330);
  EXPECT_DOUBLE_EQ(plain->endY - plain->startY, -210);
  EXPECT_NEAR(plain->rotation, std::atan2(210.0, 330.0) * 180 / 3.14159265358979, 1e-9);
  EXPECT_NEAR(plain->scaleX, std::hypot(330.0, 210.0) / 100, 1e-9);
  EXPECT_EQ(plain->orderCell, (TilePos{7, 4}));
}

}  // namespace

namespace {

TEST_F(WorldTickTest, AFirecrackerLitByATrapIsCarriedIntoTheNextTick) {
  // A flame jet at (10,10) firing (0,+1) over a firecracker two cells on: the strike comes after
  // the bombs' step, and the lit firecracker still counts from the next tick on.
  const MapPointPtr jet = put({10, 10}, MAP_POINT_TYPE_FLAME_JET, 2022);
  jet->activeItem = DIRECTION.LEFT_DOWN;
  jet->itemValue = 5;
  traps.push_back(*makeTrapFor(jet));
  const MapPointPtr cracker = put({10, 12}, MAP_POINT_TYPE_TAUNT_FIRECRACKER, 2015);
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(cracker->EventTile, 2018);
  ASSERT_EQ(taunt.size(), 1u);
  EXPECT_EQ(taunt[0].point, cracker);
  EXPECT_EQ(taunt[0].team->countToDisapear, 3);
  hooks->take();
  runWorldTick(env, lists(), *hooks);
  ASSERT_EQ(taunt.size(), 1u);
  EXPECT_EQ(taunt[0].team->countToDisapear, 2);
}

}  // namespace

namespace {

TEST_F(WorldTickTest, AMonsterWhoseKillReportIsUnderWayIsLeftToTheReport) {
  // A skill's kill is being reported (its point is marked) when another hit's round runs the
  // tick: the reply's own steps run its death triggers and remove it, so the tick passes it
  // over; once the report was refused (the mark gone) the tick removes it like any other.
  const MapPointPtr a = put({5, 5}, MAP_POINT_TYPE_MONSTER);
  auto dead = Team::create("right");
  dead->hp = 0;
  a->isTellServerBattleFinish = true;
  monsters = {{a, dead, nullptr}};
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(hooks->take(), Lines{});
  a->isTellServerBattleFinish.reset();
  runWorldTick(env, lists(), *hooks);
  EXPECT_EQ(hooks->take(), Lines{"dies g(5,5)"});
}

}  // namespace

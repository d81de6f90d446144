// The electric spread: monsters joined by electric floors and by standing next to each other,
// the boss limit on the path's count, points that are no unit, and the walk on its own stack
// against a plain recursive walk over many random grids and over a map-wide electric floor.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/electric_spread.h"
#include "map/model/map_skill_rules.h"

using nlohmann::json;
using Kind = ElectricSpreadEvent::Kind;

namespace {

// Floor 1 plain, 4 electric; event tile 2023 reacts to electricity, 2002 does not.
const json kFloors = {{"1", {{"activeElement", ""}}}, {"4", {{"activeElement", 3}}}};
const json kEvents = {{"2023", {{"activeElement", 3}}}, {"2002", {{"activeElement", ""}}}};

class ElectricSpreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = std::make_shared<MapGrid>();
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y) grid->at(x, y).background.value = 1;
    env.grid = grid.get();
    env.floorTable = &kFloors;
    env.eventTable = &kEvents;
  }
  void electric(TilePos t) { grid->atTile(t).background.value = 4; }
  void put(TilePos t, int type, int tile = 0, bool enabled = true) {
    auto p = std::make_shared<MapPoint>();
    p->partType = type;
    p->EventTile = tile;
    p->isEnable = enabled;
    p->x = t.x + 1;
    p->y = t.y + 1;
    grid->atTile(t).point = p;
  }
  std::vector<TilePos> hits(const ElectricSpreadResult& r) {
    std::vector<TilePos> out;
    for (const auto& e : r.events)
      if (e.kind == Kind::unitHit) out.push_back(e.cell);
    return out;
  }
  std::shared_ptr<MapGrid> grid;
  ElectricSpreadEnv env;
};

TEST_F(ElectricSpreadTest, MonstersJoinedByElectricFloorsTakeTheHitInWalkOrder) {
  // The first target at (10,10); an electric strip to the south with two monsters on it, and
  // one more monster off the strip beside its end.
  for (int y = 11; y <= 15; ++y) electric({10, y});
  put({10, 12}, MAP_POINT_TYPE_MONSTER);
  put({10, 15}, MAP_POINT_TYPE_MONSTER);
  put({11, 15}, MAP_POINT_TYPE_MONSTER);  // plain floor, next to a hit monster: conducts
  put({12, 12}, MAP_POINT_TYPE_MONSTER);  // plain floor, joined to nothing: not reached
  const auto r = electricSpread(env, {10, 10}, 1);
  EXPECT_EQ(r.events, (std::vector<ElectricSpreadEvent>{{Kind::unitHit, {10, 12}, 1},
                                                         {Kind::unitHit, {10, 15}, 2},
                                                         {Kind::unitHit, {11, 15}, 3}}));
  EXPECT_EQ(r.marked, (std::vector<TilePos>{{10, 10}, {10, 11}, {10, 12}, {10, 13}, {10, 14}, {10, 15}, {11, 15}}));
  // The grid's own marks are left alone.
  EXPECT_FALSE(grid->atTile({10, 11}).isElectric.has_value());
}

TEST_F(ElectricSpreadTest, MonstersStandingNextToEachOtherConductOnAnyFloor) {
  for (int x = 21; x <= 25; ++x) put({x, 20}, MAP_POINT_TYPE_MONSTER);
  put({27, 20}, MAP_POINT_TYPE_MONSTER);  // a gap of plain floor: the spread stops before it
  put({22, 21}, MAP_POINT_TYPE_MONSTER, 0, false);  // hidden: no unit
  const auto r = electricSpread(env, {20, 20}, 1);
  EXPECT_EQ(hits(r), (std::vector<TilePos>{{21, 20}, {22, 20}, {23, 20}, {24, 20}, {25, 20}}));
  // Plain monsters conduct at any count.
  EXPECT_EQ(r.events.back().count, 5);
  EXPECT_EQ(r.marked.size(), 6u);
}

TEST_F(ElectricSpreadTest, ABossConductsOnlyWhileAtMostThreeUnitsWereHitOnItsPath) {
  // Path of plain monsters: start (5,5) count 1, then (6,5) 1 -> 2, (7,5) 2 -> 3, boss at (8,5)
  // with 3: hit. A second line where the boss comes after one more monster: passed over.
  put({6, 5}, MAP_POINT_TYPE_MONSTER);
  put({7, 5}, MAP_POINT_TYPE_MONSTER);
  put({8, 5}, MAP_POINT_TYPE_BOSS);
  put({6, 30}, MAP_POINT_TYPE_MONSTER);
  put({7, 30}, MAP_POINT_TYPE_MONSTER);
  put({8, 30}, MAP_POINT_TYPE_MONSTER);
  put({9, 30}, MAP_POINT_TYPE_BOSS);
  put({10, 30}, MAP_POINT_TYPE_MONSTER);
  const auto a = electricSpread(env, {5, 5}, 1);
  EXPECT_EQ(hits(a), (std::vector<TilePos>{{6, 5}, {7, 5}, {8, 5}}));
  EXPECT_EQ(a.events.back().count, 3);
  const auto b = electricSpread(env, {5, 30}, 1);
  EXPECT_EQ(hits(b), (std::vector<TilePos>{{6, 30}, {7, 30}, {8, 30}}));
  // On plain floor the boss beyond the limit is passed over and stays unmarked; what lies
  // behind it is not reached.
  for (const TilePos& m : b.marked) EXPECT_FALSE(m == (TilePos{9, 30}));
}

TEST_F(ElectricSpreadTest, TheCountBelongsToOnePath) {
  // Two branches from the start: the hits deep in the first branch do not come back to the
  // start. Start (30,30), count 1. Branch (0,+1): three monsters south (counts 1, 2, 3).
  // Branch (0,-1): the start's own count grew to 2 with its first neighbour, so the two
  // monsters north take 2 and 3, and the boss behind them sees 4.
  put({30, 31}, MAP_POINT_TYPE_MONSTER);
  put({30, 32}, MAP_POINT_TYPE_MONSTER);
  put({30, 33}, MAP_POINT_TYPE_MONSTER);
  put({30, 29}, MAP_POINT_TYPE_MONSTER);
  put({30, 28}, MAP_POINT_TYPE_MONSTER);
  put({30, 27}, MAP_POINT_TYPE_BOSS);
  const auto r = electricSpread(env, {30, 30}, 1);
  // The start's own count grows with its first neighbour's hit: the north branch starts at 2.
  ASSERT_EQ(r.events.size(), 5u);
  EXPECT_EQ(r.events[3].cell, (TilePos{30, 29}));
  EXPECT_EQ(r.events[3].count, 2);
  EXPECT_EQ(r.events[4].cell, (TilePos{30, 28}));
  EXPECT_EQ(r.events[4].count, 3);
  // The boss at (30,27) sees 4 on its path: passed over.
  EXPECT_EQ(hits(r).size(), 5u);
}

TEST_F(ElectricSpreadTest, PointsThatAreNoUnitGoToTheirEventTileOnlyWhenItReactsToElectricity) {
  for (int y = 11; y <= 16; ++y) electric({10, y});
  put({10, 11}, MAP_POINT_TYPE_QUALITYBOX1, 2002);  // a chest: passed over, keeps its drawing
  put({10, 12}, MAP_POINT_TYPE_SWITCH, 2023);       // reacts: kind 2
  put({10, 13}, MAP_POINT_TYPE_BLESS, 0);           // no event tile: passed over
  put({10, 14}, MAP_POINT_TYPE_BOSS);               // beyond the limit below: passed over
  put({10, 15}, MAP_POINT_TYPE_MONSTER);            // the spread goes on through all of them
  const auto r = electricSpread(env, {10, 10}, 4);
  EXPECT_EQ(r.events, (std::vector<ElectricSpreadEvent>{{Kind::eventTile, {10, 12}, 4},
                                                         {Kind::unitHit, {10, 15}, 4}}));
  // Every cell of the strip is marked, the passed-over points too.
  EXPECT_EQ(r.marked.size(), 7u);
}

TEST_F(ElectricSpreadTest, AResistantMonsterStillCarriesTheSpread) {
  // The resistance makes the hit 0 at the scene; the spread itself walks on past the monster,
  // which is not paralysed by an amount of 0.
  put({11, 10}, MAP_POINT_TYPE_MONSTER);
  put({12, 10}, MAP_POINT_TYPE_MONSTER);
  const auto r = electricSpread(env, {10, 10}, 1);
  EXPECT_EQ(hits(r), (std::vector<TilePos>{{11, 10}, {12, 10}}));
  Team resistant("right");
  StatusRules rules;
  EXPECT_EQ(applyMonsterStatus(SKILL_CONDUCTIVE_ELECTRIC, 0, resistant, rules), StatusChange{});
  EXPECT_EQ(resistant.paralysisRemainRound, 0);
}

// The walk as a plain recursion, for comparison.
void recursive(const ElectricSpreadEnv& env, std::vector<bool>& marked, ElectricSpreadResult& out, TilePos p, int n) {
  static const int order[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  for (const auto& o : order) {
    const TilePos nb{p.x + o[0], p.y + o[1]};
    if (!MapGrid::inBounds(nb) || marked[static_cast<std::size_t>(nb.x * 50 + nb.y)]) continue;
    const MapCell& c = env.grid->atTile(nb);
    if (!isFloorCode(c.background.value)) continue;
    const MapPointPtr pt = enabledPointOf(c);
    const bool unit = pt && (pt->partType == MAP_POINT_TYPE_MONSTER ||
                             (pt->partType == MAP_POINT_TYPE_BOSS && n <= env.conductLimit));
    const bool floor = floorReactsTo(env.floorTable, c, SKILL_ELECTRIC);
    if (!floor && !unit) continue;
    marked[static_cast<std::size_t>(nb.x * 50 + nb.y)] = true;
    out.marked.push_back(nb);
    if (unit) {
      out.events.push_back({Kind::unitHit, nb, n});
      n += 1;
    } else if (pt && eventTileReactsTo(env.eventTable, *pt, SKILL_ELECTRIC)) {
      out.events.push_back({Kind::eventTile, nb, n});
    }
    recursive(env, marked, out, nb, n);
  }
}

TEST_F(ElectricSpreadTest, TheStackWalkMatchesTheRecursionCellForCellAndCountForCount) {
  std::mt19937 gen(7);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    SetUp();
    for (int x = 0; x < 50; ++x)
      for (int y = 0; y < 50; ++y) {
        const unsigned r = gen() % 100;
        if (r < 35) electric({x, y});
        else if (r < 40) grid->atTile({x, y}).background.value = 0;
        const unsigned q = gen() % 100;
        if (q < 20) put({x, y}, MAP_POINT_TYPE_MONSTER);
        else if (q < 23) put({x, y}, MAP_POINT_TYPE_BOSS);
        else if (q < 26) put({x, y}, MAP_POINT_TYPE_SWITCH, 2023);
        else if (q < 28) put({x, y}, MAP_POINT_TYPE_QUALITYBOX1, 2002);
        else if (q < 30) put({x, y}, MAP_POINT_TYPE_MONSTER, 0, false);
      }
    const TilePos start{static_cast<int>(gen() % 50), static_cast<int>(gen() % 50)};
    const int count = static_cast<int>(gen() % 2);
    ElectricSpreadResult expected;
    std::vector<bool> marked(2500, false);
    marked[static_cast<std::size_t>(start.x * 50 + start.y)] = true;
    expected.marked.push_back(start);
    recursive(env, marked, expected, start, count);
    const auto got = electricSpread(env, start, count);
    EXPECT_EQ(got.marked, expected.marked);
    EXPECT_EQ(got.events, expected.events);
  }
}

TEST_F(ElectricSpreadTest, AMapWideElectricFloorWithAMonsterOnEveryOtherCell) {
  for (int x = 0; x < 50; ++x)
    for (int y = 0; y < 50; ++y) {
      electric({x, y});
      if ((x + y) % 2 == 1) put({x, y}, MAP_POINT_TYPE_MONSTER);
    }
  const auto r = electricSpread(env, {0, 0}, 1);
  EXPECT_EQ(r.marked.size(), 2500u);
  EXPECT_EQ(hits(r).size(), 1250u);
  // The walk runs a chain of well over a thousand cells on its own stack.
  EXPECT_GT(r.depth, 1000u);
}

}  // namespace

// The step decisions on a small hand-made grid: walkability by side and move type, trigger
// lookups, tap quadrants, the random step's order from a seed, jumps near the squad, slides on
// ice and the boss's exit.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "core/global_vars.h"
#include "map/model/map_step_rules.h"

namespace {

using nlohmann::json;

struct Grid {
  MapGrid grid;
  json floors = {{"1", {{"isWalk", true}}}, {"2", {{"isWalk", false}}}, {"9", {{"isWalk", true}}}};
  TilePos squad{5, 5};
  Grid() {
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y) {
        grid.at(x, y).background.value = 1;
        grid.at(x, y).islock = false;
      }
  }
  StepRulesEnv env() const { return StepRulesEnv{&grid, squad, &floors}; }
  MapPointPtr point(GridPos g, int type, int variety, std::optional<bool> enabled = true, int tile = 2001) {
    auto p = std::make_shared<MapPoint>();
    p->partType = type;
    p->pointVariety = variety;
    p->isEnable = enabled;
    p->x = g.x;
    p->y = g.y;
    grid.at(g).point = p;
    grid.at(g).event.value = tile;
    return p;
  }
};

TEST(StepRules, GridIsCanGoTable) {
  Grid g;
  g.grid.at(10, 1).background.value = 0;
  g.grid.at(10, 2).islock = true;
  g.grid.at(10, 3).foreground.value = 5001;
  g.grid.at(10, 4).background.value = 2;   // isWalk false
  g.grid.at(10, 5).foreground.value = 6001;
  g.grid.at(10, 6).event.value = 4002;     // loot
  g.grid.at(10, 7).event.value = 3004;     // monster tile
  g.grid.at(10, 8).event.value = 2005;     // event tile, no point
  g.point({10, 9}, MAP_POINT_TYPE_LOOT_CARD, MAP_POINT_VARIETY_STEP_ON);
  g.point({10, 10}, MAP_POINT_TYPE_MOVEROAD, MAP_POINT_VARIETY_TRIGGER_BY_ROUND);
  g.point({10, 11}, MAP_POINT_TYPE_SHOP, MAP_POINT_VARIETY_ADJACENT_AND_CLICK);
  g.grid.at(10, 12).background.value = 77;  // no floor row
  g.point({10, 13}, MAP_POINT_TYPE_SPRING, MAP_POINT_VARIETY_STEP_ON, true, 0);  // a point without an event tile
  struct Case {
    GridPos cell;
    bool leftStep, leftJump, right;
  } cases[] = {
      {{0, 5}, false, false, false},  {{51, 5}, false, false, false}, {{10, 1}, false, false, false},
      {{10, 2}, false, false, false}, {{10, 3}, false, false, false}, {{10, 4}, false, false, false},
      {{10, 5}, false, false, false}, {{10, 6}, true, true, false},   {{10, 7}, true, false, false},
      {{10, 8}, true, false, false},  {{10, 9}, true, true, false},   {{10, 10}, true, true, false},
      {{10, 11}, true, false, false}, {{10, 12}, false, false, false}, {{10, 13}, true, true, false},
      {{6, 6}, true, true, false},    {{20, 20}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y);
    EXPECT_EQ(gridIsCanGo(g.env(), c.cell, "left", MOVE_TYPE_DIRECTED), c.leftStep);
    EXPECT_EQ(gridIsCanGo(g.env(), c.cell, "left", MOVE_TYPE_JUMP), c.leftJump);
    EXPECT_EQ(gridIsCanGo(g.env(), c.cell, "right", MOVE_TYPE_RANDOM), c.right);
  }
  // Monster tiles 3004..3007 refuse the squad's jump; 3002 (an exit tile) does not.
  for (int tile : {3004, 3005, 3006, 3007}) {
    g.grid.at(30, 30).event.value = tile;
    EXPECT_FALSE(gridIsCanGo(g.env(), {30, 30}, "left", MOVE_TYPE_JUMP)) << tile;
  }
  g.grid.at(30, 30).event.value = 3002;
  EXPECT_TRUE(gridIsCanGo(g.env(), {30, 30}, "left", MOVE_TYPE_JUMP));
  // Without a floor table every floor value is walkable.
  StepRulesEnv plain{&g.grid, g.squad, nullptr};
  EXPECT_TRUE(gridIsCanGo(plain, {10, 12}, "left"));
}

TEST(StepRules, TriggerLookups) {
  Grid g;
  const GridPos target{20, 20};
  struct Case {
    int type, variety;
    std::optional<bool> enabled;
    bool onTarget;
    bool stepOn, adjacent;
  } cases[] = {
      {MAP_POINT_TYPE_LOOT_CARD, 1, true, false, true, false},
      {MAP_POINT_TYPE_MOVEROAD, 1, true, false, false, false},
      {MAP_POINT_TYPE_MONSTER, 2, true, false, false, true},
      {MAP_POINT_TYPE_SHOP, 3, true, false, false, false},
      {MAP_POINT_TYPE_SHOP, 3, true, true, false, true},
      {MAP_POINT_TYPE_SPRING, 4, true, true, false, true},
      {MAP_POINT_TYPE_SPRING, 4, true, false, false, false},
      {MAP_POINT_TYPE_MOVEROAD, 4, true, true, false, false},
      {MAP_POINT_TYPE_MONSTER, 2, false, false, false, false},
      {MAP_POINT_TYPE_MONSTER, 2, std::nullopt, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.variety << "/" << c.onTarget);
    const GridPos at = c.onTarget ? target : GridPos{21, 20};
    g.grid.at(at).point.reset();
    g.point(at, c.type, c.variety, c.enabled);
    EXPECT_EQ(getTriggerEvents(g.grid, toTile(at), TRIGGER_MODE_STEP_ON, target).size(), c.stepOn ? 1u : 0u);
    EXPECT_EQ(getTriggerEvents(g.grid, toTile(at), TRIGGER_MODE_ADJACENT, target).size(), c.adjacent ? 1u : 0u);
    g.grid.at(at).point.reset();
  }
  auto on = g.point({3, 3}, MAP_POINT_TYPE_SHOP, 3, true);
  auto off = g.point({3, 4}, MAP_POINT_TYPE_SHOP, 3, false);
  g.point({3, 5}, MAP_POINT_TYPE_SHOP, 3, std::nullopt);
  EXPECT_EQ(getPointByStepIndex(g.grid, {2, 2}).first, std::vector<MapPointPtr>{on});
  EXPECT_TRUE(getPointByStepIndex(g.grid, {2, 2}).second.empty());
  EXPECT_EQ(getPointByStepIndex(g.grid, {2, 3}).second, std::vector<MapPointPtr>{off});
  EXPECT_TRUE(getPointByStepIndex(g.grid, {2, 4}).first.empty());
  EXPECT_TRUE(getPointByStepIndex(g.grid, {2, 4}).second.empty());
}

TEST(StepRules, TapQuadrants) {
  struct Case {
    double x, y;
    std::optional<int> dir;
  } cases[] = {{1000, 600, 2}, {100, 600, 1}, {100, 100, 4}, {1000, 100, 3},
               {667, 600, std::nullopt}, {1000, 375, std::nullopt}, {667, 375, std::nullopt}, {667.5, 375.5, 2}};
  for (const Case& c : cases) EXPECT_EQ(tapDirection(c.x, c.y, 1334, 750), c.dir) << c.x << "," << c.y;
}

TEST(StepRules, DirectedStepsAndMonstersNextToTheSquad) {
  const TilePos squad{5, 5};
  for (int d = 1; d <= 4; ++d) {
    auto c = moveCandidates({"left", MOVE_TYPE_DIRECTED, {5, 6}, d, {}}, squad, nullptr, {});
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(std::pair(c[0].dx, c[0].dy), directionOffset(d));
  }
  // A monster next to the squad stays, whatever the direction; one two cells off steps.
  auto adj = moveCandidates({"right", MOVE_TYPE_DIRECTED, {5, 6}, 1, {}}, squad, nullptr, {});
  EXPECT_EQ(adj, (std::vector<MoveCandidate>{{0, 0, true}}));
  auto far = moveCandidates({"right", MOVE_TYPE_DIRECTED, {5, 7}, 1, {}}, squad, nullptr, {});
  EXPECT_EQ(far, (std::vector<MoveCandidate>{{-1, 0, false}}));
  EXPECT_TRUE(moveCandidates({"left", MOVE_TYPE_DIRECTED, {5, 6}, 9, {}}, squad, nullptr, {}).empty());
}

TEST(StepRules, RandomStepOrderFromASeed) {
  std::mt19937 gen(42);
  RollFn roll = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  const TilePos squad{0, 0};
  auto first = moveCandidates({"right", MOVE_TYPE_RANDOM, {20, 20}, 0, {}}, squad, nullptr, roll);
  gen.seed(42);
  auto again = moveCandidates({"right", MOVE_TYPE_RANDOM, {20, 20}, 0, {}}, squad, nullptr, roll);
  EXPECT_EQ(first, again);
  ASSERT_EQ(first.size(), 5u);
  for (std::size_t i = 1; i < first.size(); ++i) EXPECT_GE(first[i - 1].roll, first[i].roll);

  // Equal rolls keep the candidate order: (0,1), (0,-1), (1,0), (-1,0), stay.
  RollFn flat = [](int, int) { return 50; };
  auto tied = moveCandidates({"right", MOVE_TYPE_RANDOM, {20, 20}, 0, {}}, squad, nullptr, flat);
  EXPECT_EQ(tied, (std::vector<MoveCandidate>{{0, 1, false, 50}, {0, -1, false, 50}, {1, 0, false, 50},
                                               {-1, 0, false, 50}, {0, 0, true, 50}}));
  // Next to the squad, or on a cell a skill hit, the stay rolls 200 and comes first; the hit
  // mark is spent by that step.
  auto near = moveCandidates({"right", MOVE_TYPE_RANDOM, {1, 0}, 0, {}}, squad, nullptr, flat);
  EXPECT_TRUE(near.front().stay);
  EXPECT_EQ(near.front().roll, 200);
  MapCell hit;
  hit.isBeUseSkill = true;
  auto marked = moveCandidates({"right", MOVE_TYPE_RANDOM, {20, 20}, 0, {}}, squad, &hit, flat);
  EXPECT_TRUE(marked.front().stay);
  EXPECT_FALSE(hit.isBeUseSkill.has_value());
  auto after = moveCandidates({"right", MOVE_TYPE_RANDOM, {20, 20}, 0, {}}, squad, &hit, flat);
  EXPECT_FALSE(after.front().stay);
  // A directed step ignores the mark.
  hit.isBeUseSkill = true;
  moveCandidates({"right", MOVE_TYPE_DIRECTED, {20, 20}, 1, {}}, squad, &hit, flat);
  EXPECT_TRUE(hit.isBeUseSkill.value_or(false));
}

TEST(StepRules, JumpRefusalNearTheSquad) {
  const TilePos s{10, 10};
  const std::vector<TilePos> to{{15, 15}};
  // Refused: next to the squad or two cells off in a straight line.
  for (TilePos m : {TilePos{11, 10}, TilePos{9, 10}, TilePos{10, 11}, TilePos{10, 9}, TilePos{12, 10},
                    TilePos{8, 10}, TilePos{10, 12}, TilePos{10, 8}}) {
    auto c = moveCandidates({"right", MOVE_TYPE_JUMP, m, 0, to}, s, nullptr, {});
    EXPECT_EQ(c, (std::vector<MoveCandidate>{{0, 0, true}})) << m.x << "," << m.y;
  }
  // Not refused: the diagonal, three off, and the cells the off-by-one reading would refuse.
  for (TilePos m : {TilePos{11, 11}, TilePos{13, 10}, TilePos{11, 13}, TilePos{11, 9}, TilePos{9, 11}}) {
    auto c = moveCandidates({"right", MOVE_TYPE_JUMP, m, 0, to}, s, nullptr, {});
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FALSE(c[0].stay) << m.x << "," << m.y;
  }
  // The squad's own jump from its cell; targets in order, a target on the cell itself a stay.
  auto own = moveCandidates({"left", MOVE_TYPE_JUMP, s, 0, {{12, 10}, {10, 10}, {14, 10}}}, s, nullptr, {});
  EXPECT_EQ(own, (std::vector<MoveCandidate>{{2, 0, false}, {0, 0, true}, {4, 0, false}}));
  // chooseMoveTarget: the first enterable candidate, none at a stay.
  auto canGo = [](GridPos g) { return g.x != 13; };
  EXPECT_EQ(chooseMoveTarget(own, s, canGo), std::nullopt);  // refused, then a stay
  auto tail = moveCandidates({"left", MOVE_TYPE_JUMP, s, 0, {{12, 10}, {14, 10}}}, s, nullptr, {});
  EXPECT_EQ(chooseMoveTarget(tail, s, canGo), (GridPos{15, 11}));
  EXPECT_EQ(chooseMoveTarget(tail, s, [](GridPos) { return false; }), std::nullopt);
}

TEST(StepRules, IceSlides) {
  Grid g;
  for (int x = 11; x <= 13; ++x) g.grid.at(x, 6).background.value = TILE_FLOOR_ICE;
  StepRulesEnv env = g.env();
  auto canGo = [&](GridPos c) { return gridIsCanGo(env, c, "left"); };
  // Entering the first of three ice cells (0-based x 10..12, y 5) from the left.
  const TilePos first{10, 5};
  EXPECT_EQ(iceSlideDirection(g.grid, first, TilePos{9, 5}, false), 3);
  EXPECT_EQ(iceSlideDirection(g.grid, first, TilePos{9, 5}, true), std::nullopt);
  EXPECT_EQ(iceSlideDirection(g.grid, first, TilePos{7, 5}, false), std::nullopt);  // after a teleport
  EXPECT_EQ(iceSlideDirection(g.grid, TilePos{9, 5}, TilePos{8, 5}, false), std::nullopt);  // no ice
  EXPECT_EQ(iceSlidePath(g.grid, first, 3, false, canGo), (std::vector<TilePos>{{11, 5}, {12, 5}, {13, 5}}));
  EXPECT_TRUE(iceSlidePath(g.grid, first, 3, true, canGo).empty());
  // The cell after the ice refused: the squad stays on the last ice cell.
  g.grid.at(14, 6).foreground.value = 5001;
  EXPECT_EQ(iceSlidePath(g.grid, first, 3, false, canGo), (std::vector<TilePos>{{11, 5}, {12, 5}}));
  // An event on the way ends the slide there.
  auto stops = [](TilePos t) { return t == TilePos{11, 5}; };
  EXPECT_EQ(iceSlidePath(g.grid, first, 3, false, canGo, stops), (std::vector<TilePos>{{11, 5}}));
}

TEST(StepRules, FacingsAndFightDirections) {
  EXPECT_EQ(facingOf(0, -1), (Facing{-1, "f_zou", "f_daiji", DIRECTION.RIGHT_UP, true}));
  EXPECT_EQ(facingOf(-1, 0), (Facing{1, "f_zou", "f_daiji", DIRECTION.LEFT_UP, true}));
  EXPECT_EQ(facingOf(0, 1), (Facing{1, "z_zou", "z_daiji", DIRECTION.LEFT_DOWN, false}));
  EXPECT_EQ(facingOf(1, 0), (Facing{-1, "z_zou", "z_daiji", DIRECTION.RIGHT_DOWN, false}));
  EXPECT_EQ(facingOf(1, 1), std::nullopt);
  EXPECT_EQ(facingOf(1, -1), std::nullopt);
  EXPECT_EQ(facingOf(3, 0)->direction, DIRECTION.RIGHT_DOWN);
  EXPECT_EQ(fightDirection({5, 5}, {5, 6}), DIRECTION.LEFT_DOWN);
  EXPECT_EQ(fightDirection({5, 5}, {6, 5}), DIRECTION.RIGHT_DOWN);
  EXPECT_EQ(fightDirection({5, 5}, {4, 5}), DIRECTION.LEFT_UP);
  EXPECT_EQ(fightDirection({5, 5}, {5, 4}), DIRECTION.RIGHT_UP);
  EXPECT_EQ(fightDirection({5, 5}, {6, 6}), std::nullopt);
  EXPECT_EQ(idlePoseOf(DIRECTION.RIGHT_UP), (std::pair<int, std::string>{-1, "f_daiji"}));
  EXPECT_EQ(arrivalNeighbours({0, 3}), (std::vector<TilePos>{{1, 3}, {0, 2}, {0, 4}}));
}

TEST(StepRules, FogOpensWithinSight) {
  MapGrid grid;
  auto opened = revealAround(grid, {2, 2}, 3);
  // The diamond of 3 steps around (2,2), cut by the map's edge.
  int expected = 0;
  for (int x = 1; x <= 5; ++x)
    for (int y = 1; y <= 5; ++y)
      if (std::abs(x - 2) + std::abs(y - 2) <= 3) ++expected;
  EXPECT_EQ(static_cast<int>(opened.size()), expected);
  EXPECT_FALSE(grid.at(5, 2).islock);
  EXPECT_TRUE(grid.at(5, 3).islock);
  EXPECT_TRUE(revealAround(grid, {2, 2}, 3).empty()) << "opened once";
}

TEST(StepRules, EveryBossLeavesAnExit) {
  Grid g;
  const GridPos boss{20, 20};
  g.point(boss, MAP_POINT_TYPE_BOSS, 2, true, 3005);
  g.point({20, 21}, MAP_POINT_TYPE_SHOP, 3);       // (0,+1) holds a point
  g.grid.at(20, 19).foreground.value = 5001;       // (0,-1) a wall
  StepRulesEnv env = g.env();
  auto canGo = [&](GridPos c) { return gridIsCanGo(env, c, "left"); };
  auto exit = leaveBossExit(g.grid, boss, canGo);
  ASSERT_TRUE(exit);
  EXPECT_EQ((GridPos{exit->x, exit->y}), (GridPos{21, 20}));
  EXPECT_EQ(g.grid.at(21, 20).event.value, TILE_EXIT);
  EXPECT_EQ(g.grid.at(21, 20).point, exit);
  EXPECT_EQ(exit->partType, MAP_POINT_TYPE_EXIT);
  EXPECT_TRUE(exit->partIsExit);
  EXPECT_EQ(exit->pointVariety, MAP_POINT_VARIETY_ADJACENT_AND_CLICK);
  // It is found by the adjacency lookup once the squad heads for it.
  EXPECT_EQ(getTriggerEvents(g.grid, toTile({21, 20}), TRIGGER_MODE_ADJACENT, {21, 20}).size(), 1u);
  // Surrounded: no exit.
  EXPECT_EQ(leaveBossExit(g.grid, boss, [](GridPos) { return false; }), nullptr);
}

}  // namespace

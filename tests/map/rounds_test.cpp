// Round decisions and the monsters' turn: phases and badges, countdowns, the boss labels, where
// the two boss refreshes place their monsters (never on the squad's cell, and a hidden monster
// that finds no cell is the only one dropped), and which monsters skip their step.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "core/global_vars.h"
#include "map/model/map_rounds.h"
#include "map/model/map_step_rules.h"
#include "map/model/monster_moves.h"
#include "map/model/stage.h"

namespace {

using nlohmann::json;

MapPointPtr pointAt(GridPos g, int type = MAP_POINT_TYPE_MONSTER) {
  auto p = std::make_shared<MapPoint>();
  p->partType = type;
  p->x = g.x;
  p->y = g.y;
  p->isEnable = true;
  return p;
}

MapMonsterInfo monsterAt(GridPos g) { return {pointAt(g), Team::create("right"), nullptr}; }

TEST(Rounds, PhasesAndWeather) {
  struct Case {
    int round, phase;
    bool night;
  } cases[] = {{1, 1, false}, {5, 5, false}, {6, 6, true}, {10, 10, true}, {11, 1, false}, {20, 10, true}, {219, 9, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(roundPhase(c.round), c.phase) << c.round;
    EXPECT_EQ(isNightPhase(roundPhase(c.round)), c.night) << c.round;
  }
  EXPECT_EQ(weatherMarkFor(6), WEATHER_MOON);
  EXPECT_EQ(weatherMarkFor(5), WEATHER_SUN);
  EXPECT_EQ(weatherSlotFor(10), "img_weather10");
}

TEST(Rounds, BadgesByPhase) {
  struct Case {
    int phase;
    bool dayFirst;
    std::optional<std::string> icon;
    bool pulse;
  } cases[] = {
      {1, true, ICON_ATK, false},          {1, false, ICON_DEF, false},
      {6, true, ICON_DEF, false},          {6, false, ICON_ATK, false},
      {5, true, ICON_ATK_STRONG, true},    {5, false, ICON_DEF_STRONG, true},
      {10, false, ICON_ATK_STRONG, true},  {10, true, ICON_DEF_STRONG, true},
      {3, true, std::nullopt, false},      {8, false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    Team t("right");
    t.isDayFirst = c.dayFirst;
    const BadgeChange b = badgeAfterRound(c.phase, t, false, 2);
    EXPECT_EQ(b.icon, c.icon) << c.phase << c.dayFirst;
    EXPECT_EQ(b.pulse, c.pulse) << c.phase;
    EXPECT_FALSE(b.nightField);
  }
  // The night field within 4 steps: always the first striker, by day and by night.
  for (int phase : {1, 3, 5, 6, 8, 10}) {
    Team t("right");
    const BadgeChange b = badgeAfterRound(phase, t, true, 4);
    EXPECT_TRUE(b.nightField);
    EXPECT_EQ(*b.icon, (phase == 5 || phase == 10) ? ICON_ATK_STRONG : ICON_ATK) << phase;
    EXPECT_EQ(t.isDayFirst, !isNightPhase(phase));
  }
  Team t5("right");
  EXPECT_FALSE(badgeAfterRound(3, t5, true, 5).nightField);
}

TEST(Rounds, StatusCountdowns) {
  Team s("left");
  s.freezeRemainRound = 3;
  s.paralysisRemainRound = 3;
  // Bounded: a countdown that never ends fails here instead of hanging the suite.
  int stuck = 0;
  for (; stuck < 100 && (s.freezeRemainRound > 0 || s.paralysisRemainRound > 0); ++stuck) countDownSquadStatus(s);
  EXPECT_EQ(stuck, 6);
  Team f("left");
  f.freezeRemainRound = 1;
  EXPECT_EQ(countDownSquadStatus(f), (SquadStatusChange{true, false}));
  Team sw("left");
  sw.isSwitch = true;
  sw.switch_info["reamin_rounds"] = 2;
  EXPECT_FALSE(countDownSwitch(sw));
  EXPECT_TRUE(countDownSwitch(sw));
  EXPECT_FALSE(countDownSwitch(sw));
}

TEST(Rounds, BossLabels) {
  struct Case {
    int round;
    std::string mapinfo;
    std::optional<std::string> boss;
  } cases[] = {{1, "219步后出现", "小混混"},   {219, "1步后出现", "小混混"}, {220, "50步后出现", "你爸爸"},
               {269, "1步后出现", "你爸爸"},   {270, "你爸爸已经出现", std::nullopt},
               {300, "你爸爸已经出现", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(bossLabelsFor(c.round), (BossLabels{c.mapinfo, c.boss})) << c.round;
}

TEST(Rounds, SecondRefreshNeverOnTheSquadsCell) {
  const TilePos s{10, 10};
  // The first enterable diagonal, in order.
  auto onlyAt = [](std::set<std::pair<int, int>> ok) {
    return [ok](GridPos g) { return ok.count({g.x, g.y}) > 0; };
  };
  EXPECT_EQ(secondRefreshCell(s, onlyAt({{12, 12}, {10, 12}})), (GridPos{12, 12}));
  EXPECT_EQ(secondRefreshCell(s, onlyAt({{10, 12}, {12, 10}})), (GridPos{10, 12}));
  EXPECT_EQ(secondRefreshCell(s, onlyAt({{10, 10}, {12, 10}})), (GridPos{12, 10}));
  // No diagonal: the nearest cell ring by ring, never the squad's (grid 11,11).
  EXPECT_EQ(secondRefreshCell(s, onlyAt({{11, 11}, {11, 12}, {13, 13}})), (GridPos{11, 12}));
  EXPECT_EQ(secondRefreshCell(s, onlyAt({{11, 11}, {14, 11}, {11, 13}})), (GridPos{11, 13}));
  EXPECT_EQ(secondRefreshCell(s, onlyAt({{11, 11}})), std::nullopt);
  // At the map's corner the rings stay on the map.
  EXPECT_EQ(secondRefreshCell({0, 0}, onlyAt({{1, 1}, {1, 2}})), (GridPos{1, 2}));

  auto boss = pointAt({30, 30}, MAP_POINT_TYPE_BOSS);
  boss->partMonsterTeam = "1002";
  boss->isTellServerBattleFinish = true;
  auto p = secondRefreshPoint(boss, {12, 12});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->partType, MAP_POINT_TYPE_MONSTER);
  EXPECT_EQ(p->partMonsterTeam, "1040002");
  EXPECT_EQ(p->isNeedEnhance, 10);
  EXPECT_EQ((GridPos{p->x, p->y}), (GridPos{12, 12}));
  EXPECT_FALSE(p->isTellServerBattleFinish.has_value());
  EXPECT_EQ(boss->partType, MAP_POINT_TYPE_BOSS);  // the boss point itself stays
  EXPECT_EQ(secondRefreshPoint(nullptr, {12, 12}), nullptr);

  // On the grid: stored on the chosen cell; none without a boss point or without a cell.
  MapGrid grid;
  auto placed = placeSecondRefresh(grid, boss, s, onlyAt({{11, 12}}));
  ASSERT_TRUE(placed);
  EXPECT_EQ(grid.at(11, 12).point, placed);
  EXPECT_FALSE(grid.at(11, 11).point);
  EXPECT_EQ(placeSecondRefresh(grid, nullptr, s, onlyAt({{12, 12}})), nullptr);
  EXPECT_FALSE(grid.at(12, 12).point);
  EXPECT_EQ(placeSecondRefresh(grid, boss, s, [](GridPos) { return false; }), nullptr);
}

TEST(Rounds, FirstRefreshDropsOnlyTheMonsterWithoutACell) {
  MapGrid grid;
  const TilePos squad{9, 9};  // grid 10,10
  std::vector<MapMonsterInfo> disabled, enabled;
  auto place = [&](GridPos g, int enhance) {
    auto m = monsterAt(g);
    m.point->isEnable = false;
    m.point->isNeedEnhance = enhance;
    grid.at(g).point = m.point;
    grid.at(g).event.value = TILE_MONSTER;
    disabled.push_back(m);
    return m;
  };
  auto onSquad = place({10, 10}, 2);
  auto other = place({20, 20}, 2);
  auto late = place({30, 30}, 10);
  // Every cell two off holds a point: the monster on the squad's cell finds none.
  for (GridPos g : {GridPos{12, 10}, GridPos{8, 10}, GridPos{10, 8}, GridPos{10, 12}})
    grid.at(g).point = pointAt(g, MAP_POINT_TYPE_SHOP);
  auto done = applyFirstRefresh(grid, disabled, enabled, squad);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_TRUE(done[0].dropped);
  EXPECT_FALSE(grid.at(10, 10).point);
  EXPECT_EQ(grid.at(10, 10).event.value, TILE_UNUSED);
  EXPECT_FALSE(done[1].dropped);
  EXPECT_EQ(enabled.size(), 1u);
  EXPECT_EQ(enabled[0].point, other.point);
  EXPECT_TRUE(other.point->isEnable.value_or(false));
  ASSERT_EQ(disabled.size(), 1u);
  EXPECT_EQ(disabled[0].point, late.point);

  // With a free cell two off it moves there, records and all.
  MapGrid g2;
  std::vector<MapMonsterInfo> d2, e2;
  auto m = monsterAt({10, 10});
  m.point->isEnable = false;
  m.point->isNeedEnhance = 2;
  g2.at(10, 10).point = m.point;
  g2.at(10, 10).event.value = TILE_MONSTER;
  g2.at(12, 10).point = pointAt({12, 10}, MAP_POINT_TYPE_SHOP);
  d2.push_back(m);
  auto moved = applyFirstRefresh(g2, d2, e2, squad);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].to, (GridPos{8, 10}));
  EXPECT_EQ(g2.at(8, 10).point, m.point);
  EXPECT_EQ(g2.at(8, 10).event.value, TILE_MONSTER);
  EXPECT_EQ(g2.at(10, 10).event.value, TILE_UNUSED);
  EXPECT_EQ((GridPos{m.point->x, m.point->y}), (GridPos{8, 10}));
  EXPECT_EQ(firstRefreshCell(g2, {1, 1}), (GridPos{3, 1}));
}

struct TurnLog {
  std::vector<std::tuple<GridPos, int, int>> moves;
  std::vector<GridPos> vanished;
  std::map<std::pair<int, int>, int> fires;  // cell x,y -> stage that fires
  MonsterTurnOps ops() {
    MonsterTurnOps o;
    o.move = [this](const MapMonsterInfo& m, int type, int dir) { moves.emplace_back(GridPos{m.point->x, m.point->y}, type, dir); };
    o.vanish = [this](const MapMonsterInfo& m) { vanished.push_back({m.point->x, m.point->y}); };
    o.runTriggers = [this](const MapMonsterInfo& m, int stage) {
      auto it = fires.find({m.point->x, m.point->y});
      return it != fires.end() && it->second == stage;
    };
    return o;
  }
};

TEST(MonsterTurns, SkipsAndSteps) {
  MonsterTurnState st;
  st.squad = TilePos{9, 9};  // grid 10,10
  std::vector<MapMonsterInfo> ms;
  auto add = [&](GridPos g) {
    ms.push_back(monsterAt(g));
    return ms.back();
  };
  auto walker = add({12, 10});
  auto far = add({20, 20});  // 20 steps away
  auto frozen = add({10, 13});
  frozen.team->freezeRemainRound = 2;
  auto paralysed = add({8, 10});
  paralysed.team->paralysisRemainRound = 1;
  auto disabled = add({9, 12});
  disabled.point->isEnable = false;
  auto dying = add({11, 12});
  dying.team->countToDisapear = 1;
  auto fought = add({10, 11});
  auto delayed = add({13, 10});
  auto before = add({7, 10});
  st.isInBattle = true;
  st.currentBattlePoint = fought.point;
  TurnLog log;
  log.fires[{13, 10}] = Stage.delay;
  log.fires[{7, 10}] = Stage.beforeAction;
  auto out = monstersTurn(ms, {}, st, log.ops());
  ASSERT_EQ(out.size(), ms.size());
  // Last entry first.
  EXPECT_EQ(out.front().first.point, before.point);
  std::map<MapPoint*, MonsterTurn> by;
  for (auto& [m, r] : out) by[m.point.get()] = r;
  EXPECT_EQ(by[walker.point.get()], MonsterTurn::randomStep);
  EXPECT_EQ(by[far.point.get()], MonsterTurn::tooFar);
  EXPECT_EQ(by[frozen.point.get()], MonsterTurn::idle);
  EXPECT_EQ(by[paralysed.point.get()], MonsterTurn::idle);
  EXPECT_EQ(by[disabled.point.get()], MonsterTurn::idle);
  EXPECT_EQ(by[dying.point.get()], MonsterTurn::vanished);
  EXPECT_EQ(by[fought.point.get()], MonsterTurn::inFight);
  EXPECT_EQ(by[delayed.point.get()], MonsterTurn::triggered);
  EXPECT_EQ(by[before.point.get()], MonsterTurn::triggered);
  EXPECT_EQ(log.moves, (std::vector<std::tuple<GridPos, int, int>>{{GridPos{12, 10}, MOVE_TYPE_RANDOM, 0}}));
  EXPECT_EQ(log.vanished, (std::vector<GridPos>{GridPos{11, 12}}));
  // Every lifetime ran down, the idle ones' too.
  EXPECT_EQ(frozen.team->countToDisapear, 998);
  EXPECT_EQ(far.team->countToDisapear, 998);
  // Only the monster on the cell takes a turn when one is given; none on an empty cell.
  TurnLog one;
  EXPECT_EQ(monstersTurn(ms, {}, st, one.ops(), GridPos{12, 10}).size(), 1u);
  EXPECT_TRUE(monstersTurn(ms, {}, st, one.ops(), GridPos{40, 40}).empty());
}

TEST(MonsterTurns, Taunts) {
  MonsterTurnState st;
  st.squad = TilePos{9, 9};
  auto puppet = [](GridPos g, bool taunt, std::optional<int> scope) {
    MapMonsterInfo t{pointAt(g, MAP_POINT_TYPE_SUMMON_MONSTER), Team::create("taunt"), nullptr};
    t.team->isTaunt = taunt;
    t.team->tauntScope = scope;
    return t;
  };
  auto m = monsterAt({12, 12});
  // A bomb pulls nothing; the first taunting record within reach pulls.
  std::vector<MapMonsterInfo> taunts{puppet({12, 14}, false, 3), puppet({14, 12}, true, 3), puppet({12, 14}, true, 3)};
  TurnLog log;
  std::vector<TauntFacing> faced;
  auto ops = log.ops();
  ops.face = [&](const MapMonsterInfo&, const TauntFacing& f) { faced.push_back(f); };
  auto out = monstersTurn({m}, taunts, st, ops);
  EXPECT_EQ(out[0].second, MonsterTurn::tauntStep);
  EXPECT_EQ(log.moves, (std::vector<std::tuple<GridPos, int, int>>{{GridPos{12, 12}, MOVE_TYPE_DIRECTED, 3}}));
  EXPECT_EQ(faced, (std::vector<TauntFacing>{{-1, "z_daiji", DIRECTION.RIGHT_DOWN}}));
  // Out of reach (scope 1), nothing pulls: a random step.
  EXPECT_EQ(pullingTaunt({puppet({14, 12}, true, 1)}, {12, 12}, 3), nullptr);
  // Without a scope the vision counts.
  EXPECT_NE(pullingTaunt({puppet({14, 12}, true, std::nullopt)}, {12, 12}, 3), nullptr);
  // Next to the puppet it stays and its before-action triggers do not run.
  TurnLog adj;
  adj.fires[{12, 12}] = Stage.beforeAction;
  auto stay = monstersTurn({m}, {puppet({12, 13}, true, 3)}, st, adj.ops());
  EXPECT_EQ(stay[0].second, MonsterTurn::tauntStay);
  EXPECT_TRUE(adj.moves.empty());
  // Directions along the longer axis, y at equal distances.
  EXPECT_EQ(tauntDirection({12, 12}, {14, 14}), 4);
  EXPECT_EQ(tauntDirection({12, 12}, {10, 11}), 1);
  EXPECT_EQ(tauntDirection({12, 12}, {12, 10}), 2);
  EXPECT_EQ(tauntFacing({12, 12}, {12, 10})->direction, DIRECTION.RIGHT_UP);
  EXPECT_EQ(tauntFacing({12, 12}, {10, 12})->direction, DIRECTION.LEFT_UP);
  EXPECT_EQ(tauntFacing({12, 12}, {12, 14})->direction, DIRECTION.LEFT_DOWN);
}

}  // namespace

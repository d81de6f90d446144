// Target selectors: every map shape's candidates in order for every facing, the filter for a
// count of 99 and for other counts, targetCenter, the random picks of the built-in generator,
// the release scope rows, and the four-slot selectors with the seeded draws they take.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/random.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "fake_map_world.h"
#include "map/model/battle_context.h"
#include "map/model/target_selectors.h"
#include "map/model/team.h"
#include "platform/sys/mersenne.h"

using nlohmann::json;
using maptest::FakeMapWorld;

namespace {

constexpr GridPos P{10, 10};
constexpr int kDirections[] = {1, 2, 3, 4};

std::string cells(const CellList& list) {
  std::string s;
  for (const GridPos& c : list) s += maptest::cellText(c);
  return s;
}

// The offset of a cell from P on the facing's axis (negative toward the UP facings' side).
int along(GridPos c, int d) { return (d == 1 || d == 3) ? c.x - P.x : c.y - P.y; }
int across(GridPos c, int d) { return (d == 1 || d == 3) ? c.y - P.y : c.x - P.x; }

class SelectorsTest : public ::testing::Test {
 protected:
  void SetUp() override { datatest::useRealResources(); }
};

}  // namespace

TEST_F(SelectorsTest, ShapesInOrderForEveryFacing) {
  struct Shape {
    std::string name;
    std::size_t count;
    int reach;     // largest |dx| + |dy| (diamonds) or max(|dx|, |dy|) (squares)
    bool half;     // only the facing's side and the line across it
    bool square;
  };
  const Shape shapes[] = {
      {"towardRandom_1", 3, 1, true, false},   {"towardRandom_2", 8, 2, true, false},
      {"towardRandom_3", 15, 3, true, false},  {"towardRandom_4", 24, 4, true, false},
      {"sideRandom_1", 4, 1, false, false},    {"sideRandom_2", 12, 2, false, false},
      {"sideRandom_3", 24, 3, false, false},   {"sideRandom_4", 40, 4, false, false},
      {"side3x3", 8, 1, false, true},          {"side5x5", 24, 2, false, true},
  };
  for (const Shape& s : shapes) {
    for (int d : kDirections) {
      SCOPED_TRACE(s.name + " facing " + std::to_string(d));
      const CellList c = mapSelectorCandidates(s.name, P, d);
      ASSERT_EQ(c.size(), s.count);
      std::set<std::pair<int, int>> seen;
      for (const GridPos& g : c) {
        EXPECT_FALSE(g == P);
        EXPECT_TRUE(seen.insert({g.x, g.y}).second) << "twice: " << maptest::cellText(g);
        const int dx = std::abs(g.x - P.x), dy = std::abs(g.y - P.y);
        EXPECT_LE(s.square ? std::max(dx, dy) : dx + dy, s.reach);
        if (s.half) {
          EXPECT_TRUE(d <= 2 ? along(g, d) <= 0 : along(g, d) >= 0);
        }
      }
      // Generated along (or dx) first, then across (or dy), both rising.
      for (std::size_t i = 1; i < c.size(); ++i) {
        const int a0 = s.half ? along(c[i - 1], d) : c[i - 1].x, a1 = s.half ? along(c[i], d) : c[i].x;
        const int b0 = s.half ? across(c[i - 1], d) : c[i - 1].y, b1 = s.half ? across(c[i], d) : c[i].y;
        EXPECT_TRUE(a0 < a1 || (a0 == a1 && b0 < b1));
      }
    }
  }
  // The exact orders the shapes start with.
  EXPECT_EQ(cells(mapSelectorCandidates("towardRandom_1", P, 3)), "(10,9)(10,11)(11,10)");
  EXPECT_EQ(cells(mapSelectorCandidates("towardRandom_1", P, 1)), "(9,10)(10,9)(10,11)");
  EXPECT_EQ(cells(mapSelectorCandidates("towardRandom_1", P, 2)), "(10,9)(9,10)(11,10)");
  EXPECT_EQ(cells(mapSelectorCandidates("towardRandom_1", P, 4)), "(9,10)(11,10)(10,11)");
  EXPECT_EQ(cells(mapSelectorCandidates("sideRandom_1", P, 0)), "(9,10)(10,9)(10,11)(11,10)");
  EXPECT_EQ(cells(mapSelectorCandidates("side3x3", P, 0)), "(9,9)(9,10)(9,11)(10,9)(10,11)(11,9)(11,10)(11,11)");
  // Rows: n cells straight from P in the facing, nearest last for the UP facings.
  EXPECT_EQ(cells(mapSelectorCandidates("towardRow_2", P, 1)), "(8,10)(9,10)");
  EXPECT_EQ(cells(mapSelectorCandidates("towardRow_3", P, 2)), "(10,7)(10,8)(10,9)");
  EXPECT_EQ(cells(mapSelectorCandidates("towardRow_1", P, 3)), "(11,10)");
  EXPECT_EQ(cells(mapSelectorCandidates("towardRow_4", P, 4)), "(10,11)(10,12)(10,13)(10,14)");
  // No facing: a half diamond has no cells, a row is P itself.
  EXPECT_TRUE(mapSelectorCandidates("towardRandom_2", P, 0).empty());
  EXPECT_EQ(cells(mapSelectorCandidates("towardRow_2", P, 7)), "(10,10)");
  EXPECT_TRUE(mapSelectorCandidates("nothing", P, 1).empty());
}

TEST_F(SelectorsTest, FilterFor99AndOtherCounts) {
  FakeMapWorld world({10, 9});  // the squad on (10, 9)
  auto& g = *world.grid;
  world.addMonster({9, 10});                      // unit tile and a point
  g.at(11, 10).event.value = TILE_LOOT_CARD;      // loot
  g.at(10, 11).foreground.value = TILE_WALL_START;  // wall
  g.at(9, 9).foreground.value = TILE_FURNITURE_START;
  g.at(11, 11).event.value = TILE_EVENT_START;    // event tile
  g.at(9, 11).islock = true;                      // fog
  g.at(11, 9).background.value = TILE_UNUSED;     // no floor
  auto point = std::make_shared<MapPoint>();
  point->partType = MAP_POINT_TYPE_QUALITYBOX1;
  g.at(10, 12).point = point;                     // a point with no tile
  auto typeless = std::make_shared<MapPoint>();
  g.at(10, 8).point = typeless;                   // a record without partType is no point

  const CellList shape = mapSelectorCandidates("side5x5", P, 0);
  // 99: floor and no fog only, the squad, monster, loot, wall and point cells included.
  const CellList all = filterMapCells(shape, 99);
  EXPECT_EQ(all.size(), 22u);
  auto has = [](const CellList& l, GridPos p) { return std::find(l.begin(), l.end(), p) != l.end(); };
  for (GridPos p : {GridPos{10, 9}, {9, 10}, {11, 10}, {10, 11}, {9, 9}, {11, 11}, {10, 12}, {10, 8}})
    EXPECT_TRUE(has(all, p)) << maptest::cellText(p);
  EXPECT_FALSE(has(all, {9, 11}));
  EXPECT_FALSE(has(all, {11, 9}));
  // Any other count drops every occupied cell too.
  for (int count : {1, 3, 98, 100}) {
    const CellList some = filterMapCells(shape, count);
    EXPECT_EQ(some.size(), 15u) << count;
    for (GridPos p : {GridPos{10, 9}, {9, 10}, {11, 10}, {10, 11}, {9, 9}, {11, 11}, {10, 12}, {9, 11}, {11, 9}})
      EXPECT_FALSE(has(some, p)) << maptest::cellText(p);
    EXPECT_TRUE(has(some, {10, 8}));
  }
  // Off the map: a shape at the corner keeps only the cells on it.
  EXPECT_EQ(cells(filterMapCells(mapSelectorCandidates("sideRandom_1", {1, 1}, 0), 99)), "(1,2)(2,1)");
  // The filter keeps the shape's order.
  const CellList row = filterMapCells(mapSelectorCandidates("towardRow_2", P, 1), 2);
  EXPECT_EQ(cells(row), "(8,10)");  // (9, 10) holds the monster
}

TEST_F(SelectorsTest, TargetCenterAndRowsThroughTheTable) {
  FakeMapWorld world({3, 3});
  world.grid->at(10, 10).islock = true;
  const auto& t = TargetType();
  EXPECT_EQ(t.size(), 15u);
  for (int count : {0, 1, 99})
    EXPECT_EQ(cells(t.at("targetCenter")(P, 0, count)), "(10,10)") << count;  // fogged, unfiltered
  EXPECT_EQ(cells(t.at("targetCenter")({60, -2}, 1, 3)), "(60,-2)");          // off the map
  world.grid->at(9, 11).foreground.value = TILE_WALL_START;
  EXPECT_EQ(cells(t.at("towardRow_3")({10, 11}, 1, 3)), "(7,11)(8,11)");
  EXPECT_EQ(cells(t.at("towardRow_3")({10, 11}, 1, 99)), "(7,11)(8,11)(9,11)");
}

TEST_F(SelectorsTest, RandomPicksDrawFromTheBuiltInGenerator) {
  FakeMapWorld world({1, 1});
  const auto& pick = TargetType().at("sideRandom_2");
  const CellList candidates = filterMapCells(mapSelectorCandidates("sideRandom_2", P, 0), 5);
  ASSERT_EQ(candidates.size(), 12u);
  for (std::uint32_t seed : {1u, 7u, 12345u}) {
    // Each pick draws an index from 1 to the candidates left, takes it out and appends it.
    seedStandardRandom(seed);
    CellList left = candidates, expected;
    for (int i = 0; i < 5; ++i) {
      const auto k = static_cast<std::size_t>(standardRandom(1, static_cast<long long>(left.size())) - 1);
      expected.push_back(left[k]);
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
    }
    seedStandardRandom(seed);
    EXPECT_EQ(cells(pick(P, 0, 5)), cells(expected)) << seed;
  }
  // 99 returns every filtered cell in some order; more than the candidates stops early.
  seedStandardRandom(9);
  const CellList all = pick(P, 0, 99);
  EXPECT_EQ(all.size(), 12u);
  std::set<std::pair<int, int>> a, b;
  for (auto c : all) a.insert({c.x, c.y});
  for (auto c : filterMapCells(mapSelectorCandidates("sideRandom_2", P, 0), 99)) b.insert({c.x, c.y});
  EXPECT_EQ(a, b);
  EXPECT_TRUE(TargetType().at("towardRandom_3")(P, 0, 3).empty());  // no facing, no cells
}

TEST_F(SelectorsTest, ReleaseScopeRowsNameTheSelectors) {
  auto table = TargetTypeConf::create();
  ASSERT_TRUE(table->load());
  int named = 0;
  std::set<std::string> names;
  for (const auto& [id, row] : table->dictionary()->items()) {
    const std::string name = jf::textAt(row, "name");
    EXPECT_EQ(getTargetTypeName(json(id)), name);
    if (getTargetSelector(json(id))) {
      ++named;
      names.insert(name);
    }
  }
  EXPECT_EQ(names.size(), 15u);  // every map selector has a row
  EXPECT_GE(named, 15);
  EXPECT_EQ(getTargetSelector(json("1")), nullptr);  // a squad-battle scope names no map selector
  EXPECT_EQ(getTargetTypeName(json(999999)), "");
  EXPECT_EQ(getTargetSelector(json(999999)), nullptr);
}

// ---- Four-slot selectors ----

namespace {

FighterPtr fighter(double hp = 10, double weight = 10) {
  auto f = std::make_shared<Fighter>();
  f->hp = hp;
  f->randomTargetWeight = weight;
  return f;
}

// The id of the "Invisible" buff type in the shipped table, or "" when it has none.
std::string invisibleTypeId() {
  BuffTypeConf t;
  if (!t.load()) return {};
  for (const auto& [id, row] : t.dictionary()->items())
    if (jf::textAt(row, "name") == "Invisible") return id;
  return {};
}

// How many draws of the seeded generator `fn` takes.
template <class F>
int drawsTaken(F&& fn) {
  auto& g = tw::MersenneRandom::getInstance();
  random_init("20261231");
  fn();
  const double next = g.getRandomDouble();
  random_init("20261231");
  for (int k = 0; k < 8; ++k) {
    if (g.getRandomDouble() == next) return k;
  }
  return -1;
}

}  // namespace

TEST_F(SelectorsTest, RandomRowsAndCountsTakeTheirDraws) {
  auto a = fighter(), b = fighter(), c = fighter(), d = fighter();
  struct Case {
    const char* what;
    SlotList slots;
    bool back;
    std::vector<FighterPtr> possible;
    int draws;
  };
  auto one = fighter(10, 1);
  const Case cases[] = {
      {"one front fighter of weight 10", {{1, a}}, false, {a}, 1},
      {"one front fighter of weight 1", {{2, one}}, false, {one}, 0},
      {"two front fighters", {{1, a}, {2, b}, {3, c}}, false, {a, b}, 1},
      {"a fighter in both front slots", {{1, a}, {2, a}}, false, {a}, 1},
      {"front falls back to the back row", {{1, fighter(0)}, {3, c}}, false, {c}, 1},
      {"back falls back to the front row", {{1, a}, {3, fighter(0)}}, true, {a}, 1},
      {"back row first", {{1, a}, {3, c}, {4, d}}, true, {c, d}, 1},
      {"nobody", {{1, fighter(0)}, {4, fighter(-3)}}, false, {}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    FighterList got;
    EXPECT_EQ(drawsTaken([&] { got = k.back ? randomBack(k.slots) : randomFront(k.slots); }), k.draws);
    if (k.possible.empty()) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_NE(std::find(k.possible.begin(), k.possible.end(), got[0]), k.possible.end());
    }
  }
  // Counts: every pick a dice of the candidates left, the last single one without a draw.
  const SlotList three{{1, a}, {2, b}, {3, a}, {4, c}};
  FighterList got;
  EXPECT_EQ(drawsTaken([&] { got = randomFightersByCount(three, 3); }), 2);
  EXPECT_EQ(std::set<FighterPtr>(got.begin(), got.end()), (std::set<FighterPtr>{a, b, c}));
  EXPECT_EQ(drawsTaken([&] { got = randomFightersByCount(three, 1); }), 1);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(drawsTaken([&] { got = randomFightersByCount({{2, d}}, 4); }), 0);
  EXPECT_EQ(got, FighterList{d});
  EXPECT_EQ(drawsTaken([&] { got = randomFightersByCount({{2, fighter(0)}}, 4); }), 0);
  EXPECT_TRUE(got.empty());
  // The picks follow the dice: with the same seed the same fighters in the same order.
  random_init("77");
  const FighterList first = randomFightersByCount(three, 3);
  random_init("77");
  EXPECT_EQ(randomFightersByCount(three, 3), first);
}

TEST_F(SelectorsTest, FixedSlotSelectors) {
  auto a = fighter(), b = fighter(), c = fighter(), d = fighter();
  auto dead = fighter(0);
  // All by count: the acting side (without the excluded slot), then the passive side, no draw.
  const SlotList active{{1, a}, {2, b}, {3, dead}};
  const SlotList passive{{1, c}, {2, c}, {4, d}};
  FighterList got;
  EXPECT_EQ(drawsTaken([&] { got = randomAllFightersByCount(active, passive, 3, 1); }), 0);
  EXPECT_EQ(got, (FighterList{b, c, d}));
  EXPECT_EQ(randomAllFightersByCount(active, passive, 9), (FighterList{a, b, c, d}));
  EXPECT_EQ(randomAllFightersByCount(active, passive, 0), FighterList{});
  // The same over the running battle's sides.
  struct Battle : BattleContext {
    double oneHit(Fighter&, Fighter&, const json&, const std::string&) override { return 0; }
    void processBuffForOneStage(Fighter&, int) override {}
  } battle;
  EXPECT_EQ(randomAllFightersByCount(3, 1), FighterList{});  // no battle
  battle.curActiveSide = Team::create("left");
  battle.curActiveSide->targetsPool = active;
  battle.curPassiveSide = Team::create("right");
  battle.curPassiveSide->targetsPool = passive;
  {
    ScopedBattle running(&battle, nullptr);
    EXPECT_EQ(randomAllFightersByCount(3, 1), (FighterList{b, c, d}));
  }

  EXPECT_EQ(frontAll({{1, a}, {2, a}, {3, c}}), FighterList{a});
  EXPECT_EQ(frontAll({{1, dead}, {3, c}, {4, d}}), (FighterList{c, d}));
  EXPECT_EQ(backAll({{1, a}, {2, b}, {4, dead}}), (FighterList{a, b}));
  EXPECT_EQ(backAll({}), FighterList{});

  struct Case {
    int position;
    SlotList slots;
    std::optional<FighterList> front, back, col;
  };
  const Case cases[] = {
      {1, {{1, a}, {2, b}, {3, c}, {4, d}}, FighterList{a}, FighterList{c}, FighterList{a, c}},
      {2, {{1, a}, {2, b}, {3, c}, {4, d}}, FighterList{b}, FighterList{d}, FighterList{b, d}},
      {3, {{1, dead}, {2, b}, {4, d}}, FighterList{b}, FighterList{d}, FighterList{b, d}},
      {4, {{1, a}, {3, c}}, FighterList{a}, FighterList{c}, FighterList{a, c}},
      {3, {{1, dead}}, std::nullopt, std::nullopt, std::nullopt},
      {0, {{1, a}}, std::nullopt, std::nullopt, std::nullopt},
      {5, {{1, a}}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.position);
    EXPECT_EQ(frontSingle(k.position, k.slots), k.front);
    EXPECT_EQ(backSingle(k.position, k.slots), k.back);
    EXPECT_EQ(column(k.position, k.slots), k.col);
  }
}

TEST_F(SelectorsTest, InvisibleFightersAreNotPicked) {
  const std::string invisible = invisibleTypeId();
  ASSERT_FALSE(invisible.empty()) << "the buff type table has no Invisible row";
  auto a = fighter(), b = fighter(), c = fighter(), d = fighter();
  b->buffList->push_back({{"buffType", jf::isNum(json(invisible)) ? json(std::stoll(invisible)) : json(invisible)}});
  EXPECT_TRUE(hasInvisibleBuff(*b));
  EXPECT_FALSE(hasInvisibleBuff(*a));
  const SlotList slots{{1, a}, {2, b}, {3, c}, {4, d}};
  EXPECT_EQ(frontSingle(2, slots), FighterList{a});
  EXPECT_EQ(randomFront({{2, b}, {3, c}}), FighterList{c});
  EXPECT_EQ(randomAllFightersByCount(slots, {}, 4), (FighterList{a, c, d}));
  // The "all" and column selectors take invisible fighters too.
  EXPECT_EQ(frontAll(slots), (FighterList{a, b}));
  EXPECT_EQ(column(4, slots), (FighterList{b, d}));
}

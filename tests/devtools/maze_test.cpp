// The maze prototype: the model's carve, smoothing, entrance and exit and path search with
// fixed seeds and small fixtures, and the maze layer's taps and walk on the manual clock over
// the shipped tiled map. MazeShots writes its picture:
//   TW_SHOTS=out build/tests/test_devtools --gtest_filter='MazeShots*'
#include <algorithm>
#include <cstdlib>

#include "core/global_vars.h"
#include "core/random.h"
#include "demo_support.h"
#include "devtools/maze/maze_layer.h"
#include "devtools/maze/maze_model.h"
#include "platform/render/sprite.h"
#include "platform/tilemap/tiled_map.h"

namespace demotest {
namespace {

/// A model of `size` whose grid is all wall but the listed cells, which get `code`.
std::shared_ptr<MazeModel> fixture(int size, const std::vector<MazePoint>& open, int code = TILE_FLOOR) {
  auto m = MazeModel::create(size);
  m->initData();
  for (auto& col : m->grid())
    for (auto& c : col) c.value = TILE_WALL;
  for (const auto p : open) m->grid()[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)].value = code;
  return m;
}

/// Every cell of the rectangle (x0..x1, y0..y1).
std::vector<MazePoint> rect(int x0, int y0, int x1, int y1) {
  std::vector<MazePoint> v;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) v.push_back({x, y});
  return v;
}

int valueAt(const MazeModel& m, MazePoint p) { return m.grid()[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)].value; }

TEST(MazeModelTest, CarvedCellsAreEvenWithinTwoToEighteen) {
  for (const char* seed : {"1", "2", "42", "maze", "20270101", "7777"}) {
    SCOPED_TRACE(seed);
    random_init(seed);
    auto m = MazeModel::create(20);
    const MazeGrid g = m->initData();
    int open = 0, starts = 0;
    for (int x = 1; x <= 20; ++x)
      for (int y = 1; y <= 20; ++y) {
        const auto& c = g[static_cast<size_t>(x)][static_cast<size_t>(y)];
        EXPECT_TRUE(c.islock);
        if (c.value == TILE_WALL) continue;
        ++open;
        EXPECT_TRUE(x >= 2 && x <= 18 && y >= 2 && y <= 18) << x << "," << y;
        if (c.value == TILE_FLOOR1) {
          ++starts;
          EXPECT_TRUE(x % 2 == 0 && y % 2 == 0) << x << "," << y;
        }
      }
    EXPECT_LE(starts, 1);
    EXPECT_GT(open, 1);
    random_init(seed);
    auto again = MazeModel::create(20);
    again->initData();
    EXPECT_EQ(again->gridText(), m->gridText());  // the same seed is the same maze
    const std::string text = m->gridText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21);
  }
}

TEST(MazeModelTest, SmoothingFillsEnclosedFloorsAndOpensLoneWalls) {
  struct Case {
    const char* what;
    std::vector<MazePoint> floors, starts;
    MazePoint cell;
    int before, after;
  };
  const Case cases[] = {
      {"floor in eight walls", {{4, 4}}, {}, {4, 4}, TILE_FLOOR, TILE_WALL},
      {"floor in seven walls", {{3, 3}, {3, 4}}, {}, {3, 3}, TILE_FLOOR, TILE_WALL},
      {"its neighbour, then in eight", {{3, 3}, {3, 4}}, {}, {3, 4}, TILE_FLOOR, TILE_WALL},
      {"floor in five walls stays", rect(3, 3, 4, 4), {}, {3, 3}, TILE_FLOOR, TILE_FLOOR},
      {"wall with no wall around", {}, {{3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 5}, {5, 3}, {5, 4}, {5, 5}}, {4, 4}, TILE_WALL,
       TILE_FLOOR},
      {"start cell in eight walls keeps its code", {}, {{4, 4}}, {4, 4}, TILE_FLOOR1, TILE_FLOOR1},
      {"wall on the inner edge next to the ring stays", {}, {{2, 3}, {3, 2}, {3, 3}}, {2, 2}, TILE_WALL, TILE_WALL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = fixture(7, c.floors);
    for (const auto p : c.starts) m->grid()[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)].value = TILE_FLOOR1;
    ASSERT_EQ(valueAt(*m, c.cell), c.before);
    m->Youhua1();
    EXPECT_EQ(valueAt(*m, c.cell), c.after);
  }
}

TEST(MazeModelTest, EntranceAndExitLieOnFloorInOppositeAreas) {
  for (const char* seed : {"1", "3", "maze", "99"}) {
    SCOPED_TRACE(seed);
    random_init(seed);
    auto m = MazeModel::create(20);
    m->initData();
    const auto ends = m->initEntrace();
    ASSERT_TRUE(ends);
    const auto [in, out] = *ends;
    EXPECT_EQ(valueAt(*m, in), TILE_ENTRANCE);
    EXPECT_EQ(valueAt(*m, out), TILE_EXIT);
    EXPECT_EQ(m->heroCell, (MazePoint{in.x - 1, in.y - 1}));
    EXPECT_TRUE((in.x < 10) == (out.x >= 10)) << in.x << " " << out.x;
    EXPECT_TRUE(in.y < 10 ? out.y >= 9 : out.y <= 9) << in.y << " " << out.y;
  }
}

TEST(MazeModelTest, EntranceAndExitDrawsGiveUpAndMarkNothing) {
  struct Case {
    const char* what;
    std::vector<MazePoint> floors;
  };
  const Case cases[] = {{"no floor at all", {}},
                        // floor only near the top-left corner: an entrance, but no exit area floor
                        {"no floor in the exit area", rect(2, 2, 4, 4)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    random_init("5");
    auto m = fixture(20, c.floors);
    const std::string before = m->gridText();
    EXPECT_FALSE(m->initEntrace());
    EXPECT_EQ(m->heroCell, (MazePoint{1, 1}));
    for (int x = 1; x <= 20; ++x)
      for (int y = 1; y <= 20; ++y) {
        const int v = valueAt(*m, {x, y});
        EXPECT_TRUE(v == TILE_WALL || v == TILE_FLOOR);
      }
    EXPECT_EQ(m->gridText(), before);
  }
}

TEST(MazeModelTest, SearchFindsTheFirstShortestPathOrNone) {
  auto m = fixture(7, rect(2, 2, 5, 5));
  struct Case {
    const char* what;
    MazePoint from, hero;
    MazePath path;
  };
  const Case cases[] = {
      {"x - 1 tried before y - 1", {3, 3}, {2, 2}, {{3, 3}, {2, 3}, {2, 2}}},
      {"x + 1 tried before y + 1", {2, 2}, {3, 3}, {{2, 2}, {3, 2}, {3, 3}}},
      {"a straight line", {2, 5}, {5, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {"on the hero", {4, 4}, {4, 4}, {{4, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MazeModel::runToTile(m->grid(), 7, c.from, c.hero), c.path);
  }
  // A walled-in cell: the queue runs dry and there is no path.
  auto walled = fixture(9, rect(2, 2, 4, 7));
  walled->grid()[6][6].value = TILE_FLOOR;
  EXPECT_TRUE(MazeModel::runToTile(walled->grid(), 9, {6, 6}, {2, 2}).empty());
  EXPECT_TRUE(MazeModel::runToTile(walled->grid(), 9, {0, 6}, {2, 2}).empty());  // outside the grid
  // Around a wall: the shortest way, never through it.
  auto around = fixture(7, rect(2, 2, 5, 5));
  around->grid()[3][2].value = TILE_WALL;
  around->grid()[3][3].value = TILE_WALL;
  around->grid()[3][4].value = TILE_WALL;
  const auto path = MazeModel::runToTile(around->grid(), 7, {2, 2}, {4, 2});
  EXPECT_EQ(path.size(), 9u);
}

class MazeLayerTest : public DemoTest {
 protected:
  /// The layer over a 20-cell fixture: open floor over 2..6 x 2..6, a wall at (4, 2), a lone
  /// floor cell at (10, 10) walled in; the hero on (2, 2).
  std::shared_ptr<MazeLayer> open() {
    auto m = fixture(20, rect(2, 2, 6, 6));
    m->grid()[4][2].value = TILE_WALL;
    m->grid()[10][10].value = TILE_FLOOR;
    auto l = MazeLayer::createWithModel(m);
    EXPECT_TRUE(l);
    l->initEntrace(MazePoint{2, 2});
    scene->addChild(l);
    step(1.f / 60);
    return l;
  }
  /// A point inside a grid cell (1-based) on the screen.
  static tw::Vec2 pointOf(const MazeLayer& l, MazePoint cell) {
    return l.tileToPosition(MazePoint{cell.x - 1, cell.y - 1}) + tw::Vec2{12, 12};
  }
};

TEST_F(MazeLayerTest, ViewDrawsTheWallsWhereTapsFindThem) {
  auto l = open();
  EXPECT_EQ(l->getChildByTag(MazeLayer::kMapTag), l->tiledMap());
  EXPECT_EQ(l->heroMarker()->getPosition(), (tw::Vec2{667, 375}));
  EXPECT_EQ(valueAt(l->model(), {2, 2}), TILE_ENTRANCE);
  EXPECT_EQ(l->heroCell(), (MazePoint{1, 1}));
  EXPECT_EQ(l->mapLayer()->getTileGIDAt(3, 1), static_cast<uint32_t>(TILE_WALL));  // cell (4, 2)
  EXPECT_EQ(l->mapLayer()->getTileGIDAt(2, 1), static_cast<uint32_t>(TILE_FLOOR));
  for (MazePoint c : {MazePoint{0, 0}, MazePoint{5, 3}, MazePoint{19, 19}})
    EXPECT_EQ(l->PositionToTile(l->tileToPosition(c) + tw::Vec2{1, 1}), c);
  // The hero's cell sits under the marker, and a drawn wall where the conversion puts it.
  EXPECT_EQ(l->PositionToTile(tw::Vec2{667, 375}), l->heroCell());
  l->heroMarker()->setVisible(false);
  const auto frame = renderFrame();
  const auto wall = pixelAt(frame, pointOf(*l, {4, 2}));
  const auto floor = pixelAt(frame, pointOf(*l, {3, 2}));
  auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]) > 4) return false;
    return true;
  };
  EXPECT_TRUE(near(wall, {70, 60, 60})) << wall[0] << "," << wall[1] << "," << wall[2];
  EXPECT_TRUE(near(floor, {200, 190, 160})) << floor[0] << "," << floor[1] << "," << floor[2];
}

TEST_F(MazeLayerTest, TapNextToTheHeroWalksOneStep) {
  auto l = open();
  const tw::Vec2 start = l->tiledMap()->getPosition();
  press(pointOf(*l, {2, 3}));
  release(pointOf(*l, {2, 3}));
  EXPECT_TRUE(l->walking());
  step(0.1f);
  EXPECT_NEAR(l->tiledMap()->getPosition().y, start.y + 12.5f, 1e-3);
  step(0.1f);
  EXPECT_NEAR(l->tiledMap()->getPosition().y, start.y + 25, 1e-3);  // half a tile up in 0.2 s
  EXPECT_EQ(l->tiledMap()->getPosition().x, start.x);
  EXPECT_EQ(l->heroCell(), (MazePoint{1, 1}));  // not yet
  tap(pointOf(*l, {3, 3}));                      // refused while walking
  EXPECT_EQ(l->lastPath().size(), 2u);
  step(0.19f);
  EXPECT_EQ(l->heroCell(), (MazePoint{1, 1}));
  step(0.02f);
  EXPECT_EQ(l->heroCell(), (MazePoint{1, 2}));
  EXPECT_FALSE(l->walking());
  EXPECT_EQ(l->PositionToTile(tw::Vec2{667, 375}), l->heroCell());  // the map moved under the hero
}

TEST_F(MazeLayerTest, OfTwoShortestPathsTheFirstFoundIsWalked) {
  auto l = open();
  tap(pointOf(*l, {3, 3}));
  EXPECT_EQ(l->lastPath(), (MazePath{{3, 3}, {2, 3}, {2, 2}}));
  step(0.41f);
  EXPECT_EQ(l->heroCell(), (MazePoint{1, 2}));  // down first, then right
  step(0.4f);
  EXPECT_EQ(l->heroCell(), (MazePoint{2, 2}));
  EXPECT_FALSE(l->walking());
  // Past the wall at (4, 2): from (3, 3) to (5, 2) in three steps, none through the wall.
  tap(pointOf(*l, {5, 2}));
  EXPECT_EQ(l->lastPath(), (MazePath{{5, 2}, {5, 3}, {4, 3}, {3, 3}}));
  step(0.4f, 3);
  step(0.01f);
  EXPECT_EQ(l->heroCell(), (MazePoint{4, 1}));
  EXPECT_FALSE(l->walking());
}

TEST_F(MazeLayerTest, RefusedAndIdleTaps) {
  auto l = open();
  const tw::Vec2 start = l->tiledMap()->getPosition();
  struct Case {
    const char* what;
    tw::Vec2 point;
  };
  // A walled-in floor cell: taken, no walk; a wall: taken, no walk; outside the grid and the
  // hero's own cell: not taken.
  const Case cases[] = {{"walled in", pointOf(*l, {10, 10})},
                        {"wall", pointOf(*l, {4, 2})},
                        {"left of the grid", l->tileToPosition({-1, 3}) + tw::Vec2{12, 12}},
                        {"below the grid", pointOf(*l, {3, 22})},
                        {"hero", pointOf(*l, {2, 2})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tap(c.point);
    step(0.5f);
    EXPECT_FALSE(l->walking());
    EXPECT_TRUE(l->lastPath().empty());
    EXPECT_EQ(l->tiledMap()->getPosition(), start);
    EXPECT_EQ(l->heroCell(), (MazePoint{1, 1}));
  }
  // A touch taken on a wall drags the map.
  press(pointOf(*l, {4, 2}));
  move(pointOf(*l, {4, 2}) + tw::Vec2{30, -20});
  release(pointOf(*l, {4, 2}) + tw::Vec2{30, -20});
  EXPECT_EQ(l->tiledMap()->getPosition(), start + tw::Vec2(30, -20));
}

using MazeShots = MazeLayerTest;

TEST_F(MazeShots, GeneratedMaze) {
  random_init("maze");
  auto l = MazeLayer::create(20);
  ASSERT_TRUE(l);
  scene->addChild(l);
  ASSERT_TRUE(l->heroMarker());
  const MazePoint hero{l->heroCell().x + 1, l->heroCell().y + 1};
  EXPECT_EQ(valueAt(l->model(), hero), TILE_ENTRANCE);
  EXPECT_EQ(l->PositionToTile(tw::Vec2{667, 375}), l->heroCell());
  int walls = 0;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) walls += l->mapLayer()->getTileGIDAt(x, y) == static_cast<uint32_t>(TILE_WALL);
  EXPECT_GT(walls, 200);
  shot("maze.png");
}

}  // namespace
}  // namespace demotest

// The drawing and physics demos played through their touches on the manual clock: the shape
// search's one grid and its full count, the Bezier flights, the aiming arrow's stretch, and
// the physics world's drag, jointed pair and bouncing boxes. DemoShots writes their pictures:
//   TW_SHOTS=out build/tests/test_devtools --gtest_filter='DemoShots*'
#include <cmath>

#include "core/utils.h"
#include "demo_support.h"
#include "devtools/quillfen/quillfen_demos.h"
#include "platform/render/clipping_node.h"
#include "platform/render/draw_node.h"

namespace demotest {
namespace {

using Grid = FillPolygonLayer::Grid;

// Plays each demo by sending touches, stepping the clock by hand and reading back positions,
// rotations, child counts and search results. The tests share the fixture's scene, so a loop over
// cases clears its layer or arrow before the next one; the physics tests replace the scene
// instead. Expected grids are written as five rows of five, the first row being y = 1, and are
// shifted here to the grid's 1-based cells: rows[0][3] lands in at(4, 1).
Grid gridOf(const std::vector<std::vector<int>>& rows) {
  Grid g;
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 5; ++x) g.at(x, y) = rows[static_cast<size_t>(y - 1)][static_cast<size_t>(x - 1)];
  return g;
}

// Digits are shape numbers and 0 is an empty cell. The five shapes cover 3 + 3 + 4 + 3 + 4 = 17 of
// the 25 cells, which leaves 8 zeros.
const Grid kFirst = gridOf({{1, 4, 4, 4, 0}, {2, 1, 5, 5, 0}, {2, 0, 1, 5, 5}, {2, 3, 3, 0, 0}, {0, 3, 3, 0, 0}});

using ShapeSearchTest = DemoTest;

TEST_F(ShapeSearchTest, FirstResultSwitchGivesOneGridWithoutItEveryPlacement) {
  auto layer = FillPolygonLayer::create();
  scene->addChild(layer);
  ASSERT_EQ(layer->result.size(), 1u);
  EXPECT_EQ(layer->result[0], kFirst);
  EXPECT_TRUE(layer->is_find_result);
  EXPECT_EQ(layer->left_grids, Grid{});  // the search works on copies
  EXPECT_EQ(FillPolygonLayer::printGrids(kFirst), "\n14440\n21550\n20155\n23300\n03300\n");
  EXPECT_EQ(layer->printResult().rfind("--- result 1 ---\n", 0), 0u);

  // The first search left one grid and a raised flag behind. Both are reset by hand, so that the
  // count below belongs to the second search alone.
  layer->ONLY_FIND_ONE_RESULT = false;
  layer->result.clear();
  layer->is_find_result = false;
  layer->fillPolygon(Grid{}, 1);
  ASSERT_EQ(layer->result.size(), 688u);
  EXPECT_EQ(layer->result.front(), kFirst);
  for (const auto& g : layer->result) {  // each shape exactly once, with its own cell count
    // Slot 0 collects the empty cells, slots 1 to 5 the shapes.
    int counts[6] = {};
    for (int c : g.cells) ++counts[c];
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(counts[2], 3);
    EXPECT_EQ(counts[3], 4);
    EXPECT_EQ(counts[4], 3);
    EXPECT_EQ(counts[5], 4);
  }
  // A shape larger than the grid places nothing.
  layer->result.clear();
  // The shape lists a single cell, yet its size of 6 exceeds the grid's 5, so the size alone must
  // rule it out. The search starts at 6, the place of the shape just pushed after the five.
  layer->graphics.push_back({6, 1, {{0, 0}}});
  layer->fillPolygon(Grid{}, 6);
  EXPECT_TRUE(layer->result.empty());
  // The layer takes every touch and does nothing with it.
  tap(tw::Vec2{300, 300});
  EXPECT_EQ(layer->getParent(), scene.get());
}

using BezierTest = DemoTest;

TEST_F(BezierTest, LevelFlightsGoStraightRightAndTurnFullyLeft) {
  struct Case {
    const char* what;
    tw::Vec2 release;
    float startRotation, endRotation;
  };
  // The arrow stands at (100, 100) and upward angles are negative. A release at (200, 200) lies 45
  // degrees up, so the copy starts at -45, lands at (200, 100) and ends at 45. The level flight to
  // the left turns from -180 to 180 although its path is a straight line.
  const Case cases[] = {{"level to the right", {600, 100}, 0, 0},
                        {"level to the left", {20, 100}, -180, 180},
                        {"up and right", {200, 200}, -45, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = BezierLayer::create();
    scene->addChild(layer);
    press(tw::Vec2{100, 300});
    EXPECT_NEAR(layer->arrow()->getRotation(), -90, 1e-3);  // turned toward the finger
    release(c.release);
    ASSERT_EQ(layer->flights().size(), 1u);
    auto* copy = layer->flights()[0];
    EXPECT_NEAR(copy->getRotation(), c.startRotation, 1e-3);
    EXPECT_FLOAT_EQ(copy->getScaleX(), 0.1f);
    ASSERT_EQ(layer->curves().size(), 1u);
    EXPECT_GT(layer->curves()[0]->vertexCount(), 1000u);
    bool straight = true;
    // The flight lasts one second and its height is sampled ten times. Every flight is back at
    // height 100 for the last sample, so only the earlier ones can tell a curve from a line.
    for (int i = 0; i < 10; ++i) {
      step(0.1f);
      straight = straight && std::fabs(copy->getPosition().y - 100) < 1e-3;
    }
    EXPECT_EQ(straight, c.release.y == 100) << "flight height left the launch line";
    EXPECT_NEAR(copy->getPosition().x, c.release.x, 1e-2);
    EXPECT_NEAR(copy->getPosition().y, 100, 1e-2);
    EXPECT_NEAR(copy->getRotation(), c.endRotation, 1e-2);
    // This makes 1.5 s since the release; the 0.6 s below brings it to 2.1 s, past the flight and
    // the second of rest.
    step(0.5f);
    EXPECT_EQ(layer->flights().size(), 1u);  // lies there another second
    step(0.6f);
    EXPECT_TRUE(layer->flights().empty());
    EXPECT_TRUE(layer->curves().empty());
    EXPECT_EQ(layer->getChildren().size(), 1u);  // only the arrow
    // Takes the layer off the scene, so the next case does not share it with an old one.
    layer->exit();
    EXPECT_EQ(layer->getParent(), nullptr);
  }
}

TEST_F(BezierTest, SeveralCopiesFlyAtOnce) {
  auto layer = BezierLayer::create();
  scene->addChild(layer);
  tap(tw::Vec2{500, 300});
  step(0.5f);
  tap(tw::Vec2{800, 50});
  EXPECT_EQ(layer->flights().size(), 2u);
  // The first copy is now 0.5 + 1.6 = 2.1 s old and gone, while the second is 1.6 s old and still
  // lying there.
  step(1.6f);
  EXPECT_EQ(layer->flights().size(), 1u);
  step(1.f);
  EXPECT_TRUE(layer->flights().empty());
}

using AimingArrowTest = DemoTest;

TEST_F(AimingArrowTest, BodyStretchesToTheFingerAndTheStripEndsIt) {
  auto layer = HeartStoneArrowLayer::create();
  scene->addChild(layer);
  const float bw = layer->bodySize().width;
  ASSERT_GT(bw, 0);
  // Ten segments, each as wide as the body plus 50: a body 30 wide would make a strip of 800.
  EXPECT_FLOAT_EQ(layer->stripWidth(), (bw + 50) * 10);
  struct Case {
    const char* what;
    tw::Vec2 from, to;
    float rotation;
  };
  const Case cases[] = {{"straight up", {300, 100}, {300, 600}, -90},
                        {"straight down", {300, 600}, {300, 200}, 90},
                        {"longer than the strip", {100, 300}, {1300, 300}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    press(c.from);
    ASSERT_TRUE(layer->clippingNode());
    EXPECT_EQ(layer->clippingNode()->getPosition(), c.from);
    move(c.to);
    const float len = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
    EXPECT_EQ(layer->arrowHead()->getPosition(), c.to);
    EXPECT_NEAR(layer->arrowHead()->getRotation(), c.rotation, 1e-3);
    EXPECT_NEAR(layer->clippingNode()->getRotation(), c.rotation, 1e-3);
    // The stencil is scaled to the full finger distance, 500 in the first case, even where that is
    // longer than the strip.
    EXPECT_NEAR(layer->stencil()->getScaleX() * bw, len, 1e-2);
    // What shows is the stencil's length cut at the strip's end.
    EXPECT_NEAR(std::min(layer->stencil()->getScaleX() * bw, layer->strip()->getContentSize().width),
                std::min(len, layer->stripWidth()), 1e-2);
    release(c.to);
    EXPECT_EQ(layer->clippingNode(), nullptr);
    EXPECT_EQ(layer->arrowHead(), nullptr);
    EXPECT_EQ(layer->getChildren().size(), 1u);  // the close button
  }
}

TEST_F(AimingArrowTest, SegmentsScrollAtOneSpeedAndWrap) {
  auto layer = HeartStoneArrowLayer::create();
  scene->addChild(layer);
  press(tw::Vec2{200, 300});
  auto* strip = layer->strip();
  const float S = layer->stripWidth(), bw = layer->bodySize().width;
  const auto& segs = strip->getChildren();
  ASSERT_EQ(segs.size(), 10u);
  // 360 frames are 6 s, so a whole pass takes 60 s. The first segment starts at bw + 50; the last
  // starts at S, wraps to 0 and therefore ends near S / 10.
  step(1.f / 60, 360);  // a tenth of a pass: each segment moved S / 10
  EXPECT_NEAR(segs[0]->getPosition().x, (bw + 50) + S / 10, 3);
  EXPECT_NEAR(segs[9]->getPosition().x, S / 10, 3);  // the last one started at the end and wrapped
  release(tw::Vec2{200, 300});
}

TEST_F(AimingArrowTest, CloseButtonRemovesTheLayer) {
  auto layer = HeartStoneArrowLayer::create();
  scene->addChild(layer);
  EXPECT_EQ(layer->closeButton()->getPosition(), (tw::Vec2{1234, 650}));
  tap(tw::Vec2{1234, 650});
  EXPECT_EQ(layer->getParent(), nullptr);
}

class PhysicsDemoTest : public DemoTest {
 protected:
  // The seed has to be set before the scene is created, so that its random draws repeat for the
  // same seed. The step afterwards lets the director take up the new scene.
  std::shared_ptr<PhysicsWorldScene> open(uint32_t seed) {
    seedStandardRandom(seed);
    auto s = PhysicsWorldScene::create();
    director()->replaceScene(s);
    step(1.f / 60);
    return s;
  }
  // The static box is not among the sprites and needs its own check.
  static bool onAnyBox(const PhysicsWorldScene& s, tw::Vec2 p) {
    for (auto* b : s.sprites)
      if (b->getBoundingBox().containsPoint(p)) return true;
    return s.staticBox()->getBoundingBox().containsPoint(p);
  }
};

TEST_F(PhysicsDemoTest, FiveBoxesStayInsideTheEdgeBox) {
  for (uint32_t seed : {1u, 7u, 2027u, 99991u}) {
    SCOPED_TRACE(seed);
    auto s = open(seed);
    ASSERT_EQ(s->sprites.size(), 5u);
    EXPECT_EQ(s->staticBox()->getPosition(), (tw::Vec2{667, 375}));
    EXPECT_FALSE(s->bodyOf(s->staticBox())->isDynamic());
    for (auto* b : s->sprites) {
      EXPECT_FALSE(s->bodyOf(b)->isGravityEnabled());
      EXPECT_TRUE(s->bodyOf(b)->isDynamic());
    }
    // 3600 frames make one minute of simulated time, in the same small steps as ordinary play.
    for (int i = 0; i < 60 * 60; ++i) director()->step(1.f / 60);
    for (auto* b : s->sprites) {
      const tw::Vec2 p = b->getPosition();
      EXPECT_TRUE(p.x > 0 && p.x < 1334 && p.y > 0 && p.y < 750) << p.x << "," << p.y;
    }
    EXPECT_EQ(s->staticBox()->getPosition(), (tw::Vec2{667, 375}));
  }
}

TEST_F(PhysicsDemoTest, DraggedBoxFollowsTheFingerAndDropsWithoutAPair) {
  auto s = open(5);
  auto* box = s->sprites[2];
  // The first box in creation order under the finger is taken.
  const tw::Vec2 start = box->getPosition();
  press(start);
  ASSERT_NE(s->dragging_sprite, nullptr);
  // Boxes may overlap, so the one taken at this point need not be sprites[2]; the test goes on
  // with whichever was picked.
  box = s->dragging_sprite;
  // While held, the box is moved by the finger and not by the simulation; the release below makes
  // it dynamic again.
  EXPECT_FALSE(s->bodyOf(box)->isDynamic());
  // Ten equal moves end exactly on (300, 200). The step after each one gives the body its frame to
  // follow the sprite.
  for (int i = 1; i <= 10; ++i) {
    move(tw::Vec2{start.x + (300 - start.x) * i / 10.f, start.y + (200 - start.y) * i / 10.f});
    step(1.f / 60);
  }
  EXPECT_EQ(box->getPosition(), (tw::Vec2{300, 200}));
  EXPECT_NEAR(s->bodyOf(box)->getPosition().x, 300, 1e-2);
  release(tw::Vec2{300, 200});
  EXPECT_EQ(s->dragging_sprite, nullptr);
  EXPECT_TRUE(s->bodyOf(box)->isDynamic());
  // A release that ends a drag must not count as the plain tap that drops a pair.
  EXPECT_TRUE(s->pairs().empty());
  EXPECT_EQ(s->world().jointCount(), 0u);
}

TEST_F(PhysicsDemoTest, TouchUpWithoutADragDropsAJointedPair) {
  auto s = open(11);
  tw::Vec2 p{0, 0};
  // A touch on a box would start a drag, and where the boxes lie depends on the seed, so the first
  // uncovered candidate is used. No candidate has x = 0, which lets p.x = 0 mean that none was
  // found.
  for (tw::Vec2 c : {tw::Vec2{200, 600}, tw::Vec2{1100, 600}, tw::Vec2{400, 650}, tw::Vec2{900, 650}})
    if (!onAnyBox(*s, c)) {
      p = c;
      break;
    }
  ASSERT_NE(p.x, 0) << "every candidate lies on a box";
  tap(p);
  ASSERT_EQ(s->pairs().size(), 1u);
  auto [a, b] = s->pairs()[0];
  EXPECT_EQ(a->getPosition(), p);
  EXPECT_EQ(b->getPosition(), (tw::Vec2{p.x, p.y - 120}));
  EXPECT_EQ(s->world().jointCount(), 1u);
  EXPECT_TRUE(s->bodyOf(a)->isGravityEnabled());
  EXPECT_EQ(s->sprites.size(), 5u);  // not a free box
  step(1.f / 60, 30);
  // Each box is compared with its own starting height, the lower one having begun 120 further
  // down.
  EXPECT_LT(a->getPosition().y, p.y);  // both fall
  EXPECT_LT(b->getPosition().y, p.y - 120);
}

TEST(DemoPicturesTest, EveryPictureTheDemosAndTheMazeNameShips) {
  // A name may be found under either root, and the loop goes on after a miss, so one run reports
  // every missing picture.
  tw::Files::instance().setSearchPaths({testsupport::resDir() + "/ui", testsupport::resDir()});
  for (const char* f : {"quillfen/arrow.png", "quillfen/arrow_body.png", "quillfen/arrow_head.png",
                        "ui/common/btn_close_common.png", "icon/role/role_1.png", "icon/role/role_2.png",
                        "icon/role/role_5.png", "icon/role/role_9.png", "icon/player/common_player_head_11.png",
                        "map/tilemap/iso-test.tmx", "map/tilemap/maze_tiles.png"})
    EXPECT_TRUE(tw::Files::instance().exists(f)) << f;
}

using DemoShots = PhysicsDemoTest;

TEST_F(DemoShots, EachDemo) {
  auto bezier = BezierLayer::create();
  scene->addChild(bezier);
  press(tw::Vec2{700, 500});
  release(tw::Vec2{700, 500});
  // Half of the one-second flight, so the picture catches the copy in the air.
  step(0.5f);
  shot("demo_bezier.png");
  bezier->exit();
  auto fill = FillPolygonLayer::create();
  scene->addChild(fill);
  shot("demo_fill_polygon.png");
  fill->removeFromParent();
  auto aim = HeartStoneArrowLayer::create();
  scene->addChild(aim);
  // The finger stays down until the release further below, because letting go removes the arrow
  // and would leave nothing to draw.
  drag(tw::Vec2{300, 200}, tw::Vec2{900, 550});
  step(1.f);
  shot("demo_aiming_arrow.png");
  const auto frame = renderFrame();
  EXPECT_NE(pixelAt(frame, tw::Vec2{1234, 650}), (std::array<int, 3>{0, 0, 0}));  // the close button
  release(tw::Vec2{900, 550});
  auto s = open(3);
  for (tw::Vec2 c : {tw::Vec2{600, 650}, tw::Vec2{300, 600}, tw::Vec2{1000, 650}})
    if (!onAnyBox(*s, c)) {
      tap(c);
      break;
    }
  EXPECT_EQ(s->pairs().size(), 1u);
  // 40 frames are two thirds of a second, which shows the pair while it falls.
  step(1.f / 60, 40);
  shot("demo_physics.png");
  EXPECT_FALSE(s->sprites.empty());
}

}  // namespace
}  // namespace demotest

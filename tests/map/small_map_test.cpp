// The minimap over a grid made in the test: the icon of each kind of cell (a table), the icons
// of a minimap built when cells are already revealed, redraws and scrolling, and opening and
// closing through the director's touches on the manual clock, with the map's own listener
// below it seeing every tap while smallOpen is set.
#include <memory>
#include <string>
#include <vector>

#include "../ui/kit_test_support.h"
#include "core/global_vars.h"
#include "map/model/map_cell.h"
#include "map/scene/small_map_layer_new.h"
#include "platform/render/resources.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"

namespace kittest {
namespace {

using tw::Vec2;

class SmallMapTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    resolvePathsAsAtStartUp();
    savedRole_ = ROLEPOSITION;
    // Floor everywhere, all under fog; the squad on tile (10, 10).
    MAPRANDOM = std::make_shared<MapGrid>();
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y) MAPRANDOM->at(x, y).background.value = 1;
    ROLEPOSITION = TilePos{10, 10};
  }
  void TearDown() override {
    MAPRANDOM.reset();
    ROLEPOSITION = savedRole_;
    KitTest::TearDown();
  }
  std::shared_ptr<SmallMapLayerNew> addMiniMap() {
    auto m = SmallMapLayerNew::create();
    scene->addChild(m);
    return m;
  }
  static std::string iconOf(const SmallMapLayerNew& m, int x, int y) {
    auto* icon = m.iconAt(x, y);
    return icon ? icon->getTextureFile() : "(none)";
  }
  TilePos savedRole_;
};

TEST_F(SmallMapTest, EachKindOfCellShowsItsIconAfterARedraw) {
  struct Case {
    const char* what;
    int background, foreground, event;
    bool squad;
    const char* icon;
  };
  const std::vector<Case> cases = {
      {"monster", 1, 0, TILE_MONSTER, false, SmallMapLayerNew::kIconFight},
      {"boss", 1, 0, TILE_BOSS, false, SmallMapLayerNew::kIconFight},
      {"monster over the squad", 1, 0, TILE_MONSTER, true, SmallMapLayerNew::kIconFight},
      {"first event tile", 1, 0, TILE_EVENT_START, false, SmallMapLayerNew::kIconEvent},
      {"last event tile", 1, 0, TILE_EVENT_END, false, SmallMapLayerNew::kIconEvent},
      {"squad on an event tile", 1, 0, 2002, true, SmallMapLayerNew::kIconEvent},
      {"squad", 1, 0, 0, true, SmallMapLayerNew::kIconLeader},
      {"squad beside a wall", 1, 5001, 0, true, SmallMapLayerNew::kIconLeader},
      {"wall", 1, 5001, 0, false, SmallMapLayerNew::kIconWall},
      {"furniture", 1, 6001, 0, false, SmallMapLayerNew::kIconWall},
      {"floor", 1, 0, 0, false, SmallMapLayerNew::kIconGround},
      {"last floor code", TILE_FLOOR_END, 0, 0, false, SmallMapLayerNew::kIconGround},
      {"door", TILE_DOOR_START, 0, 0, false, SmallMapLayerNew::kIconGround},
      {"void", 0, 0, 0, false, SmallMapLayerNew::kIconWall},
      {"code outside the floors", 1500, 0, 0, false, SmallMapLayerNew::kIconWall},
      {"loot card", 1, 0, TILE_LOOT_CARD, false, SmallMapLayerNew::kIconGround},
      {"exit", 1, 0, TILE_EXIT, false, SmallMapLayerNew::kIconGround},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GridPos at{20, 30};
    auto& cell = MAPRANDOM->at(at);
    cell.background.value = c.background;
    cell.foreground.value = c.foreground;
    cell.event.value = c.event;
    ROLEPOSITION = c.squad ? toTile(at) : TilePos{10, 10};
    EXPECT_EQ(SmallMapLayerNew::iconImageFor(at.x, at.y), c.icon);
    auto m = addMiniMap();
    EXPECT_EQ(iconOf(*m, at.x, at.y), SmallMapLayerNew::kIconCover) << "under fog when made";
    m->_setCatLocation(toTile(at), false);
    EXPECT_EQ(iconOf(*m, at.x, at.y), c.icon) << "the fog is not consulted";
    m->removeFromParent();
  }
}

TEST_F(SmallMapTest, LayoutOfTheClosedViewAndTheCells) {
  auto m = addMiniMap();
  auto* view = m->getScrollView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(m->smallOpen);
  EXPECT_EQ(view->getContentSize().width, 154);
  EXPECT_EQ(view->getContentSize().height, 154);
  EXPECT_EQ(view->getPosition(), (Vec2{1334 - 77, 750 - 77}));
  EXPECT_EQ(view->getInnerContainerSize().width, 1000);
  EXPECT_EQ(view->getInnerContainerSize().height, 1000);
  EXPECT_EQ(view->getLocalZOrder(), SmallMapLayerNew::kScrollZ);
  EXPECT_EQ(view->getDirection(), tw::ui::ScrollDirection::Both);
  EXPECT_FALSE(view->isBounceEnabled());
  EXPECT_EQ(view->getBackgroundImage(), SmallMapLayerNew::kBackground);
  EXPECT_TRUE(view->isBackgroundImageScale9Enabled());
  // Cell (1, 1) at the top left, x to the right, y downwards, 20 points each.
  auto centre = [&](int x, int y) {
    auto* icon = m->iconAt(x, y);
    return view->getInnerContainer()->convertToNodeSpace(icon->convertToWorldSpace(Vec2{10, 10}));
  };
  for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {50, 1}, {1, 50}, {50, 50}, {7, 33}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    const Vec2 c = centre(x, y);
    EXPECT_NEAR(c.x, 10 + 20 * (x - 1), 0.01);
    EXPECT_NEAR(c.y, 990 - 20 * (y - 1), 0.01);
  }
  EXPECT_EQ(m->iconAt(0, 1), nullptr);
  EXPECT_EQ(m->iconAt(51, 1), nullptr);
}

// A scene built again during a run makes a new minimap over cells that are already revealed:
// they show what they hold at once, instead of staying blank.
TEST_F(SmallMapTest, AMinimapBuiltAfterRevealsShowsEveryRevealedCell) {
  auto reveal = [](int x, int y, int event, int foreground = 0) {
    auto& c = MAPRANDOM->at(x, y);
    c.islock = false;
    c.event.value = event;
    c.foreground.value = foreground;
  };
  reveal(11, 11, 0);              // the squad's cell (tile 10, 10)
  reveal(12, 11, TILE_MONSTER);   // a monster beside it
  reveal(11, 12, 2002);           // a chest
  reveal(10, 11, 0, 5001);        // a wall
  reveal(11, 10, 0);              // plain floor
  MAPRANDOM->at(30, 30).event.value = TILE_MONSTER;  // a monster still under fog
  auto m = addMiniMap();
  EXPECT_EQ(iconOf(*m, 11, 11), SmallMapLayerNew::kIconLeader);
  EXPECT_EQ(iconOf(*m, 12, 11), SmallMapLayerNew::kIconFight);
  EXPECT_EQ(iconOf(*m, 11, 12), SmallMapLayerNew::kIconEvent);
  EXPECT_EQ(iconOf(*m, 10, 11), SmallMapLayerNew::kIconWall);
  EXPECT_EQ(iconOf(*m, 11, 10), SmallMapLayerNew::kIconGround);
  EXPECT_EQ(iconOf(*m, 30, 30), SmallMapLayerNew::kIconCover);
  int icons = 0;
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 50; ++y) icons += m->iconAt(x, y) ? 1 : 0;
  EXPECT_EQ(icons, 2500);
}

TEST_F(SmallMapTest, AMoveRedrawsBothCellsAndOffMapCellsAreIgnored) {
  auto m = addMiniMap();
  // A monster walks inside the fog from (30, 30) to (31, 30): the records move, then both
  // cells are redrawn.
  MAPRANDOM->at(31, 30).event.value = TILE_MONSTER;
  m->_setCatLocation(TilePos{30, 29}, false);
  m->_setCatLocation(TilePos{29, 29}, false);
  EXPECT_EQ(iconOf(*m, 31, 30), SmallMapLayerNew::kIconFight);
  EXPECT_EQ(iconOf(*m, 30, 30), SmallMapLayerNew::kIconGround);
  // A monster killed keeps its icon until a redraw passes its cell.
  MAPRANDOM->at(31, 30).event.value = TILE_UNUSED;
  EXPECT_EQ(iconOf(*m, 31, 30), SmallMapLayerNew::kIconFight);
  for (TilePos off : {TilePos{-1, 0}, TilePos{0, -1}, TilePos{50, 3}, TilePos{3, 50}, TilePos{-100, 9999}}) {
    m->_setCatLocation(off, true);  // nothing happens, not even the scroll
  }
  EXPECT_FALSE(m->getScrollView()->isAutoScrolling());
}

TEST_F(SmallMapTest, ScrollingGlidesToTheSquadInFiftyMilliseconds) {
  ROLEPOSITION = TilePos{25, 40};
  auto m = addMiniMap();
  m->_setCatLocation(ROLEPOSITION, true);
  EXPECT_TRUE(m->getScrollView()->isAutoScrolling());
  step(0.05f);
  EXPECT_FALSE(m->getScrollView()->isAutoScrolling());
  EXPECT_NEAR(m->getScrollView()->getScrolledPercentHorizontal(), 25.0 / 50 * 100, 0.5);
  EXPECT_NEAR(m->getScrollView()->getScrolledPercentVertical(), 40.0 / 50 * 100, 0.5);
}

// The map's own tap handling sits under the minimap; it records whether the minimap was open
// (smallOpen) when each tap began, as the map's refusal reads it.
class MiniMapTapsTest : public SmallMapTest {
 protected:
  void SetUp() override {
    SmallMapTest::SetUp();
    mini = addMiniMap();
    below = tw::Node::create();
    scene->addChild(below, -1);
    auto l = tw::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](const tw::Touch&, const tw::InputEvent&) {
      seenOpen.push_back(mini->smallOpen);
      return true;
    };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, below.get());
  }
  std::shared_ptr<SmallMapLayerNew> mini;
  std::shared_ptr<tw::Node> below;
  std::vector<bool> seenOpen;
};

TEST_F(MiniMapTapsTest, ACornerTapOpensAndATapOutsideClosesAfterTheRelease) {
  auto* view = mini->getScrollView();
  tap({1300, 720});  // the corner square
  EXPECT_TRUE(mini->smallOpen);
  EXPECT_EQ(view->getContentSize().width, 700);
  EXPECT_EQ(view->getContentSize().height, 700);
  step(0.075f);
  EXPECT_NE(view->getPosition(), (Vec2{667, 375}));
  step(0.075f);
  EXPECT_NEAR(view->getPosition().x, 667, 0.01);
  EXPECT_NEAR(view->getPosition().y, 375, 0.01);

  tap({667, 375});       // inside the large square: left to the scroll view
  tap({317.5f, 25.5f});  // its lower left corner, still inside
  EXPECT_TRUE(mini->smallOpen);

  tap({100, 100});  // outside: closes
  EXPECT_EQ(view->getContentSize().width, 154);
  EXPECT_TRUE(mini->smallOpen) << "cleared only after 0.2 s";
  step(0.15f);
  EXPECT_NEAR(view->getPosition().x, 1334 - 77, 0.01);
  EXPECT_NEAR(view->getPosition().y, 750 - 77, 0.01);
  EXPECT_TRUE(mini->smallOpen);
  tap({200, 200});   // within the 0.2 s the map still refuses
  tap({1300, 720});  // and the corner closes again rather than opening
  EXPECT_EQ(view->getContentSize().width, 154);
  step(0.04f);
  EXPECT_TRUE(mini->smallOpen);
  step(0.02f);
  EXPECT_FALSE(mini->smallOpen) << "0.2 s after the first close";
  EXPECT_EQ(mini->delayTime, 0u);

  tap({400, 300});  // closed, not the corner: not taken, the map moves
  EXPECT_FALSE(mini->smallOpen);
  // Every tap the map saw (the scroll view keeps the ones on itself) found the minimap open,
  // except the last one.
  ASSERT_FALSE(seenOpen.empty());
  EXPECT_FALSE(seenOpen.back());
  seenOpen.pop_back();
  for (bool open : seenOpen) EXPECT_TRUE(open);
  EXPECT_GE(seenOpen.size(), 2u);  // at least the close and the tap during the release
}

TEST_F(MiniMapTapsTest, TheEdgesOfTheCornerAndOfTheLargeSquare) {
  struct Case {
    Vec2 p;
    bool opens;
  };
  for (const Case& c : {Case{{1180, 596}, true}, Case{{1334, 750}, true}, Case{{1179, 700}, false},
                        Case{{1300, 595}, false}, Case{{10, 740}, false}}) {
    SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
    EXPECT_EQ(mini->handleTouchBegan(c.p), c.opens);
    EXPECT_EQ(mini->smallOpen, c.opens);
    if (c.opens) {
      EXPECT_FALSE(mini->handleTouchBegan({1017, 725})) << "the large square's top right corner";
      EXPECT_TRUE(mini->handleTouchBegan({1018, 725})) << "just outside it";
      step(0.2f);
      EXPECT_FALSE(mini->smallOpen);
    }
  }
}

// Opened again after the release, the minimap closes and releases as the first time.
TEST_F(MiniMapTapsTest, OpensAgainAfterTheRelease) {
  for (int round = 0; round < 2; ++round) {
    tap({1300, 720});
    EXPECT_TRUE(mini->smallOpen);
    step(0.15f);
    tap({50, 50});
    step(0.19f);
    EXPECT_TRUE(mini->smallOpen);
    step(0.02f);
    EXPECT_FALSE(mini->smallOpen);
  }
}

TEST_F(MiniMapTapsTest, NoTimerOutlivesTheMinimap) {
  tap({1300, 720});
  tap({50, 50});
  ASSERT_NE(mini->delayTime, 0u);
  mini->removeFromParent();
  step(0.5f);
  EXPECT_TRUE(mini->smallOpen) << "the removed minimap's timer never fired";
  const auto before = seenOpen.size();
  tap({1300, 720});
  EXPECT_EQ(seenOpen.size(), before + 1);
  EXPECT_TRUE(mini->smallOpen);
}

}  // namespace
}  // namespace kittest

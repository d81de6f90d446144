/*
 * Fills a scroll view with one icon node per grid cell and lays a clear touch layer over it.
 * create() builds the view first and then hooks up the touch listener, whose callback reads the
 * size and view pointer set by that first step. After that, single cells are redrawn through
 * _setCatLocation, while touches run through handleTouchBegan into open() or close(), which share
 * smallOpen. Grid cells count from 1, while TilePos and ROLEPOSITION count from 0.
 */
#include "map/scene/small_map_layer_new.h"

#include <algorithm>
#include <array>

#include "map/model/map_cell.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"

namespace {
constexpr const char* kReleaseTimer = "small_map_release";
}

// The pointers do not own the icons, which hang in the node tree under the scroll view; a slot is
// null until initSmallMap fills it.
struct SmallMapLayerNew::Icons {
  // Index (x - 1) * 50 + (y - 1) of a grid cell.
  std::array<tw::ui::ImageView*, static_cast<std::size_t>(TILE_MAP_WIDTH * TILE_MAP_HEIGHT)> at{};
};

SmallMapLayerNew::SmallMapLayerNew() : icons_(std::make_unique<Icons>()) {}
// Defaulted here because unique_ptr needs the full Icons type to delete it, and the header only
// declares that type.
SmallMapLayerNew::~SmallMapLayerNew() = default;

std::shared_ptr<SmallMapLayerNew> SmallMapLayerNew::create() {
  auto layer = std::make_shared<SmallMapLayerNew>();
  layer->initSmallMap();
  layer->closeLayer();
  return layer;
}

// The first match wins, so a monster on the squad's own cell shows the fight icon, and the squad's
// icon hides a foreground on its cell.
std::string SmallMapLayerNew::iconImageFor(int x, int y) {
  const MapCell* cell = MAPRANDOM ? MAPRANDOM->find(GridPos{x, y}) : nullptr;
  if (!cell) return kIconCover;
  const int event = cell->event.value;
  if (event == TILE_MONSTER || event == TILE_BOSS) return kIconFight;
  if (event >= TILE_EVENT_START && event <= TILE_EVENT_END) return kIconEvent;
  // ROLEPOSITION is 0-based: a squad at (4, 9) is drawn on grid cell (5, 10).
  if (x == ROLEPOSITION.x + 1 && y == ROLEPOSITION.y + 1) return kIconLeader;
  if (cell->foreground.value != TILE_UNUSED) return kIconWall;
  const int floor = cell->background.value;
  if ((floor >= TILE_FLOOR_START && floor <= TILE_FLOOR_END) ||
      (floor >= TILE_DOOR_START && floor <= TILE_DOOR_END)) {
    return kIconGround;
  }
  return kIconWall;
}

void SmallMapLayerNew::initSmallMap() {
  auto* director = tw::Director::getInstance();
  visibleSize = director->getVisibleSize();
  origin = director->getVisibleOrigin();
  line = TILE_MAP_HEIGHT;
  column = TILE_MAP_WIDTH;

  auto view = tw::ui::ScrollView::create();
  view->setTouchEnabled(true);
  view->setDirection(tw::ui::ScrollDirection::Both);
  view->setBounceEnabled(false);
  const float w = std::min(kClosedSize, kClosedSize * static_cast<float>(line) / TILE_MAP_HEIGHT);
  const float h = std::min(kClosedSize, kClosedSize * static_cast<float>(column) / TILE_MAP_WIDTH);
  view->setContentSize(tw::Size{w, h});
  view->setBackgroundImage(kBackground);
  view->setBackgroundImageScale9Enabled(true);
  view->setBackgroundImageCapInsets(tw::ui::CapInsets{77, 77, 1, 1});
  view->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  // The anchor is the middle, so the centre sits 77 points in from the top and right edges;
  // handleTouchBegan and close() rely on this same corner square.
  view->setPosition(tw::Vec2{visibleSize.width - kClosedSize / 2, visibleSize.height - kClosedSize / 2});
  const float inner = kCellSize * TILE_MAP_WIDTH;
  view->setInnerContainerSize(tw::Size{inner, kCellSize * TILE_MAP_HEIGHT});
  scrollview = view.get();
  addChild(view, kScrollZ);

  // Every cell gets an icon. A cell under fog shows the cover; a cell already clear of fog (a
  // scene built again during a run) shows what it holds, so nothing revealed is lost.
  for (int x = 1; x <= TILE_MAP_WIDTH; ++x) {
    for (int y = 1; y <= TILE_MAP_HEIGHT; ++y) {
      auto cellNode = tw::Node::create();
      cellNode->setContentSize(tw::Size{kCellSize, kCellSize});
      cellNode->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
      // Grid y runs down while scene y runs up, hence the subtraction: cell (1, 1) is centred at
      // (10, 990) and cell (50, 50) at (990, 10). inner comes from the width, so this relies on a
      // square grid.
      cellNode->setPosition(tw::Vec2{kCellSize / 2 + kCellSize * static_cast<float>(x - 1),
                                     inner - kCellSize / 2 - kCellSize * static_cast<float>(y - 1)});
      const MapCell* cell = MAPRANDOM ? MAPRANDOM->find(GridPos{x, y}) : nullptr;
      const bool fogged = !cell || cell->islock;
      auto icon = tw::ui::ImageView::create(fogged ? std::string(kIconCover) : iconImageFor(x, y));
      icon->setPosition(tw::Vec2{kCellSize / 2, kCellSize / 2});
      icons_->at[static_cast<std::size_t>((x - 1) * TILE_MAP_HEIGHT + (y - 1))] = icon.get();
      cellNode->addChild(icon);
      view->addContentChild(cellNode);
    }
  }
}

tw::ui::ImageView* SmallMapLayerNew::iconAt(int x, int y) const {
  if (!MapGrid::inBounds(GridPos{x, y})) return nullptr;
  return icons_->at[static_cast<std::size_t>((x - 1) * TILE_MAP_HEIGHT + (y - 1))];
}

// Redraws just this one cell from the current globals. When the squad moves, the cell it left
// keeps the leader icon until it gets a call of its own, made after ROLEPOSITION has changed.
void SmallMapLayerNew::_setCatLocation(TilePos cell, bool scroll) {
  const int x = cell.x + 1;
  const int y = cell.y + 1;
  if (!MapGrid::inBounds(GridPos{x, y})) return;
  if (auto* icon = iconAt(x, y)) icon->loadTexture(iconImageFor(x, y));
  if (scroll && scrollview) {
    scrollview->scrollToPercentBothDirection(
        tw::Vec2{static_cast<float>(ROLEPOSITION.x) / TILE_MAP_WIDTH * 100.f,
                 static_cast<float>(ROLEPOSITION.y) / TILE_MAP_HEIGHT * 100.f},
        kScrollSeconds, true);
  }
}

// Closes nothing; it installs the touch listener on a transparent child, and a touch taken there
// still goes on to other listeners.
void SmallMapLayerNew::closeLayer() {
  auto catcher = tw::ColorLayer::create(tw::Color4B{0, 0, 0, 0});
  catcher->setName("small_map_touch");
  auto listener = tw::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(false);
  listener->onTouchBegan = [this](const tw::Touch& t, const tw::InputEvent&) {
    return handleTouchBegan(t.location);
  };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, catcher.get());
  addChild(catcher, kTouchZ);
}

bool SmallMapLayerNew::handleTouchBegan(tw::Vec2 p) {
  const float w = visibleSize.width;
  const float h = visibleSize.height;
  const bool inLarge = p.x >= w / 2 - kOpenSize / 2 && p.x <= w / 2 + kOpenSize / 2 &&
                       p.y >= h / 2 - kOpenSize / 2 && p.y <= h / 2 + kOpenSize / 2;
  // During the release smallOpen is still true, so a tap on the corner lands here and cannot
  // reopen the view yet.
  if (smallOpen && !inLarge) {
    close();
    return true;
  }
  const bool inCorner = p.x >= w - kClosedSize && p.x <= w && p.y >= h - kClosedSize && p.y <= h;
  if (!smallOpen && inCorner) {
    open();
    return true;
  }
  return false;
}

void SmallMapLayerNew::open() {
  smallOpen = true;
  scrollview->stopAllActions();
  scrollview->runAction(tw::MoveTo::create(kMoveSeconds, tw::Vec2{visibleSize.width / 2, visibleSize.height / 2}));
  scrollview->setContentSize(tw::Size{kOpenSize, kOpenSize});
}

void SmallMapLayerNew::close() {
  // A tap outside during the release closes again; the first close's timer still clears the
  // flag 0.2 s after that first close.
  if (delayTime == 0) {
    // The 0.15 s glide is over before this timer fires. open() is reached only once smallOpen is
    // false, so no release timer is left pending to clear the flag of a newly opened view.
    delayTime = scheduleOnce(
        [this](float) {
          delayTime = 0;
          smallOpen = false;
        },
        kReleaseDelay, kReleaseTimer);
  }
  scrollview->stopAllActions();
  scrollview->runAction(tw::MoveTo::create(
      kMoveSeconds, tw::Vec2{visibleSize.width - kClosedSize / 2, visibleSize.height - kClosedSize / 2}));
  scrollview->setContentSize(tw::Size{kClosedSize, kClosedSize});
}

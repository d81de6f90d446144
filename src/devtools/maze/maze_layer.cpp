/*
 * Draws a MazeModel onto a tiled map and turns taps into walks. A tap goes from window point to
 * map cell, then to a path from the model, then to a sequence of actions that slides the map while
 * the hero marker stays put. The model's grid counts cells from 1 and the map from 0, so one is
 * added or taken at each crossing. walking_ holds off new taps until the sequence has run to its
 * end.
 */
#include "devtools/maze/maze_layer.h"

#include <cmath>

#include "core/global_vars.h"
#include "platform/base/log.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/tilemap/tiled_map.h"

std::shared_ptr<MazeLayer> MazeLayer::create(int size) {
  auto model = MazeModel::create(size);
  model->initData();
  const auto ends = model->initEntrace();
  auto layer = createWithModel(model);
  // When the model found no entrance the layer is still returned, without a hero marker and with
  // heroCell at its default.
  if (layer && ends) layer->initEntrace(ends->first);
  return layer;
}

std::shared_ptr<MazeLayer> MazeLayer::createWithModel(std::shared_ptr<MazeModel> model) {
  if (!model) return nullptr;
  auto layer = std::make_shared<MazeLayer>();
  if (!layer->build(std::move(model))) return nullptr;
  return layer;
}

bool MazeLayer::build(std::shared_ptr<MazeModel> model) {
  model_ = std::move(model);
  const tw::Size win = tw::Director::getInstance()->getWinSize();
  h2_ = win.height / 2;
  std::string why;
  auto map = tw::TiledMap::create(kMapFile, &why);
  if (!map) {
    tw::log("maze: " + why);
    return false;
  }
  map->setAnchorPoint(tw::Vec2{0, 0});
  map->setScale(0.5f);
  map->setPosition(0, -h2_);
  map_ = map.get();
  addChild(map, 0, kMapTag);
  layer1_ = map_->getLayer("Layer1");
  if (!layer1_) {
    tw::log("maze: the map has no layer \"Layer1\"");
    return false;
  }
  // Index 0 of the grid is unused, so grid cell (1, 1) lands on tile (0, 0). Tiles under cells
  // that are not wall keep what the map file gave them.
  const auto& g = model_->grid();
  for (size_t x = 1; x < g.size(); ++x)
    for (size_t y = 1; y < g[x].size(); ++y)
      if (g[x][y].value == TILE_WALL) layer1_->setTileGID(TILE_WALL, static_cast<int>(x) - 1, static_cast<int>(y) - 1);

  auto l = tw::EventListenerTouchOneByOne::create();
  l->setSwallowTouches(true);
  l->onTouchBegan = [this](const tw::Touch& t, const tw::InputEvent&) { return began(t.location); };
  l->onTouchMoved = [this](const tw::Touch& t, const tw::InputEvent&) {
    if (auto* m = getChildByTag(kMapTag)) m->setPosition(m->getPosition() + t.getDelta());
  };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
  return true;
}

void MazeLayer::initEntrace(MazePoint cell) {
  const tw::Size win = tw::Director::getInstance()->getWinSize();
  if (!hero_) {
    auto s = tw::Sprite::create("icon/player/common_player_head_11.png");
    s->setScale(0.5f);
    hero_ = s.get();
    addChild(s, 10000);
  }
  hero_->setPosition(win.width / 2, win.height / 2);
  // In create the map still stands at (0, -h2_), so p is the cell's offset inside the map. The
  // quarter tile is half a tile at scale 0.5 and brings the tile's centre, not its corner, under
  // the marker.
  const tw::Vec2 p = tileToPosition(MazePoint{cell.x - 1, cell.y - 1});
  const tw::Size t = map_->getTileSize();
  map_->setPosition(win.width / 2 - p.x - t.width * 0.25f, win.height / 2 - p.y - h2_ - t.height * 0.25f);
  auto& g = model_->grid();
  if (cell.x >= 1 && cell.y >= 1 && static_cast<size_t>(cell.x) < g.size() &&
      static_cast<size_t>(cell.y) < g[static_cast<size_t>(cell.x)].size())
    g[static_cast<size_t>(cell.x)][static_cast<size_t>(cell.y)].value = TILE_ENTRANCE;
  model_->heroCell = MazePoint{cell.x - 1, cell.y - 1};
}

tw::Vec2 MazeLayer::tileToPosition(MazePoint c) const {
  const tw::Vec2 m = map_->getPosition();
  const tw::Size t = map_->getTileSize();
  const float n = static_cast<float>(model_->size());
  return tw::Vec2{std::floor(static_cast<float>(c.x) * 0.5f * t.width + m.x),
                  std::floor(n * t.height * 0.5f - static_cast<float>(c.y) * 0.5f * t.height + h2_ + m.y)};
}

// Inverse of tileToPosition: floor for x but ceil for y, because rows count downwards while y
// grows upwards. With 64-point tiles, size 20 and the map at (0, -h2_), cell (3, 4) gives (96,
// 512), and the point (110, 530) inside it gives floor(3.44) = 3 and ceil(3.44) = 4.
MazePoint MazeLayer::PositionToTile(tw::Vec2 p) const {
  const tw::Vec2 m = map_->getPosition();
  const tw::Size t = map_->getTileSize();
  const float n = static_cast<float>(model_->size());
  return MazePoint{static_cast<int>(std::floor((p.x - m.x) / t.width / 0.5f)),
                   static_cast<int>(std::ceil((n * t.height * 0.5f - (p.y - (h2_ + m.y))) / t.height / 0.5f))};
}

// Returning true claims the touch, so the finger's later moves drag the map; false leaves the
// touch to others.
bool MazeLayer::began(tw::Vec2 p) {
  if (walking_) return false;
  const MazePoint c = PositionToTile(p);
  const int size = model_->size();
  if (c.x < 0 || c.y < 0 || c.x >= size || c.y >= size) return false;
  if (c == model_->heroCell) return false;
  if (static_cast<int>(layer1_->getTileGIDAt(c.x, c.y)) == TILE_WALL) return true;
  const MazePoint hero{model_->heroCell.x + 1, model_->heroCell.y + 1};
  MazePath path = MazeModel::runToTile(model_->grid(), size, MazePoint{c.x + 1, c.y + 1}, hero);
  if (path.empty()) {  // walled in: nothing to walk, the finger may still drag the map
    tw::log("maze: no way to that cell");
    return true;
  }
  runAct(path);
  return true;
}

void MazeLayer::runAct(const MazePath& path) {
  lastPath_ = path;
  map_->stopAllActions();
  if (path.size() < 2) return;
  walking_ = true;
  const tw::Size t = map_->getTileSize();
  std::vector<tw::ActionPtr> steps;
  // path runs from the tapped cell to the hero: walk it backwards.
  for (size_t i = path.size() - 1; i-- > 0;) {
    // i starts at size - 2, so path[i] is the cell to enter and path[i + 1] the one being left.
    const float dx = static_cast<float>(path[i].x - path[i + 1].x);
    const float dy = static_cast<float>(path[i].y - path[i + 1].y);
    const MazePoint next{path[i].x - 1, path[i].y - 1};
    // The map moves against the hero: a step to the next column shifts it half a tile width left,
    // a step to the next row half a tile height up.
    steps.push_back(tw::MoveBy::create(kStepMove, tw::Vec2{-dx * t.width * 0.5f, dy * t.height * 0.5f}));
    steps.push_back(tw::DelayTime::create(kStepRest));
    steps.push_back(tw::CallFunc::create([this, next] { model_->heroCell = next; }));
  }
  // Has to come last, since began refuses taps until it runs. A path of 3 cells makes 2 steps, so
  // that is after 0.8 s.
  steps.push_back(tw::CallFunc::create([this] { walking_ = false; }));
  map_->runAction(tw::Sequence::create(std::move(steps)));
}

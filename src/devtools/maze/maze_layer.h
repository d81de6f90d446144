// Debug view of the maze prototype: the walls of a maze model's grid drawn onto the tiled map
// "map/tilemap/iso-test.tmx" (layer "Layer1", scale 0.5); a tap on a floor cell walks the hero
// there along the shortest path, the map scrolling under the hero marker in the middle of the
// window, 0.2 s of movement and 0.2 s of rest a cell. Taps during a walk, outside the grid or on
// the hero's cell are not taken; a tap on a wall only lets the finger drag the map.
#pragma once
#include <memory>

#include "devtools/maze/maze_model.h"
#include "platform/scene/node.h"

namespace tw {
class TiledMap;
class TiledMapLayer;
class Sprite;
}  // namespace tw

class MazeLayer : public tw::Layer {
 public:
  static constexpr int kMapTag = 1;
  static constexpr const char* kMapFile = "map/tilemap/iso-test.tmx";
  static constexpr float kStepMove = 0.2f, kStepRest = 0.2f;

  /// A new maze of `size` (its model generated, its entrance and exit placed, the hero on the
  /// entrance); nullptr when the map file cannot be read.
  static std::shared_ptr<MazeLayer> create(int size = 20);
  /// The view over a given model's grid (the hero marker only once initEntrace places it).
  static std::shared_ptr<MazeLayer> createWithModel(std::shared_ptr<MazeModel> model);

  /// Puts the hero marker in the middle of the window over grid cell `cell` (1-based), moves
  /// the map under it and marks the cell TILE_ENTRANCE.
  void initEntrace(MazePoint cell);
  /// Screen point of a 0-based map cell, and back.
  tw::Vec2 tileToPosition(MazePoint cell) const;
  MazePoint PositionToTile(tw::Vec2 p) const;

  tw::TiledMap* tiledMap() const { return map_; }
  tw::TiledMapLayer* mapLayer() const { return layer1_; }
  MazeModel& model() const { return *model_; }
  tw::Sprite* heroMarker() const { return hero_; }
  /// The hero's 0-based map cell.
  MazePoint heroCell() const { return model_->heroCell; }
  bool walking() const { return walking_; }
  /// The last path walked, tapped cell first (grid cells).
  const MazePath& lastPath() const { return lastPath_; }

 private:
  bool build(std::shared_ptr<MazeModel> model);
  bool began(tw::Vec2 p);
  void runAct(const MazePath& path);
  std::shared_ptr<MazeModel> model_;
  tw::TiledMap* map_ = nullptr;
  tw::TiledMapLayer* layer1_ = nullptr;
  tw::Sprite* hero_ = nullptr;
  float h2_ = 0;
  bool walking_ = false;
  MazePath lastPath_;
};

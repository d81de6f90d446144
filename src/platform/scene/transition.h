// Scene transitions: a scene that stands in between the running scene and the next one for a
// given time, then replaces itself with the next one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/node.h"

namespace tw {

/// Turns off tiles: the screen is covered by a grid of tiles that switch off one by one in a
/// shuffled (but fixed) order over the duration; when the last is off, the next scene replaces
/// the transition. What a tile draws comes from the tile maker (a node of the tile's size,
/// placed at the tile's corner); without one the tiles are plain nodes.
class TransitionTurnOffTiles : public Scene {
 public:
  using TileMaker = std::function<std::shared_ptr<Node>(const Rect& tile)>;
  static constexpr int kColumns = 12, kRows = 7;
  static std::shared_ptr<TransitionTurnOffTiles> create(float duration, std::shared_ptr<Scene> next,
                                                        TileMaker makeTile = {});
  Scene* nextScene() const { return next_.get(); }
  /// The tiles still on.
  int tilesOn() const;
  const std::vector<std::shared_ptr<Node>>& tiles() const { return tiles_; }
  void onEnter() override;

 private:
  void advance(float dt);
  float duration_ = 0, elapsed_ = 0;
  size_t off_ = 0;
  bool done_ = false;
  std::shared_ptr<Scene> next_;
  std::vector<std::shared_ptr<Node>> tiles_;
  std::vector<size_t> order_;
};

}  // namespace tw

// How the map scene's callbacks hold the scene: weakly, and acting only while it still runs
// (a reply or an action that ends after the scene left does nothing).
#pragma once

#include <memory>

#include "map/scene/map_scene.h"

namespace mapscene {

inline std::weak_ptr<MapScene> weakOf(MapScene& scene) {
  return std::static_pointer_cast<MapScene>(scene.shared_from_this());
}

/// The scene when it is still the running one.
inline std::shared_ptr<MapScene> stillRunning(const std::weak_ptr<MapScene>& weak) {
  auto s = weak.lock();
  if (!s || MapScene::running() != s.get()) return nullptr;
  return s;
}

}  // namespace mapscene

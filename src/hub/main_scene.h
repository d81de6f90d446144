// The village hub: the bottom tab bar and, in its upper panel, the world map. Every tab lays a
// fresh world map into the panel (after emptying it). When the scene is fully on screen it
// frees the map run's textures and starts the village music.
#pragma once

#include <memory>
#include <optional>

#include "platform/scene/node.h"

class BottomWidget;

class MainScene : public tw::Scene {
 public:
  static constexpr const char* kMusic = "music/village_loop.mp3";
  /// The flag some callers pass is not looked at.
  static std::shared_ptr<MainScene> create(std::optional<bool> flag = std::nullopt);
  void addBottomLayer();
  /// The tab callback: an emptied upper panel and a fresh world map named "RiskLayer" in it.
  void onTab(const std::string& tab);
  void onEnterTransitionDidFinish() override;

  std::shared_ptr<BottomWidget> bottom;
};

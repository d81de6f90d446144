// The village hub: the bottom tab bar and, in its upper panel, the world map. Every tab lays a
// fresh world map into the panel (after emptying it). When the scene is fully on screen it
// frees the map run's textures and starts the village music. Entering it ends the map run.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hub/emails_layer.h"
#include "hub/friends_layer.h"
#include "platform/scene/node.h"
#include "platform/ui/layout.h"

class BottomWidget;
class RiskLayer;
namespace tw::ui {
class Widget;
}

/// The hub is also the opener of the friends pop-up (FriendsParent: the pending-requests flag,
/// and the friends button's dot of its world map) and of the older mail list (NewEmailHost:
/// the new-mail flag, shown on its world map's older-mail button); both pop-ups lie over it.
class MainScene : public tw::Scene, public FriendsParent, public NewEmailHost {
 public:
  static constexpr const char* kMusic = "music/village_loop.mp3";
  /// The flag some callers pass is not looked at.
  static std::shared_ptr<MainScene> create(std::optional<bool> flag = std::nullopt);
  void addBottomLayer();
  /// The tab callback: an emptied upper panel and a fresh world map named "RiskLayer" in it.
  void onTab(const std::string& tab);
  /// Ends the map run the player came back from (MapManager::exit).
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  /// The older mail list's dot on the world map.
  void setEmailsPoint(bool show) override;
  /// The world map in the bar's upper panel (null before the first).
  RiskLayer* worldMap() const;

  std::shared_ptr<BottomWidget> bottom;
};

/// The placeholder tab layers (no screen creates them): the world map's layout with the village
/// picture anchored at its lower-left corner at (0, 1334 x (MAX_MAP - 1)), MAX_MAP 1.
class PlaceholderTabLayer : public tw::ui::Layout {
 public:
  static constexpr int MAX_MAP = 1;
  static constexpr const char* kPicture = "ui/worldmap/risk1.png";
  void build();
  tw::Node* picture = nullptr;
};
class OtherLayer : public PlaceholderTabLayer {
 public:
  static std::shared_ptr<OtherLayer> create();
};
class RoundLayer : public PlaceholderTabLayer {
 public:
  static std::shared_ptr<RoundLayer> create();
};
class MoreLayer : public PlaceholderTabLayer {
 public:
  static std::shared_ptr<MoreLayer> create();
};

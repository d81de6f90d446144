// Widgets of the earlier map run, in which a level was a path of sections walked step by step
// and the squad's place was a distance along the path: a straight minimap of the current
// section, a circular minimap of a looping path, and the world scene that zooms the world map
// onto the level's region before the level's map scene is loaded. The map scene does not use
// them; they read the section that the earlier run keeps here (see earlierSection).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_point.h"
#include "platform/scene/node.h"

namespace tw {
class Sprite;
namespace ui {
class Widget;
}
}  // namespace tw

/// One point of an earlier section: the map point (its `partType` and `isEnable`) and the
/// step it stands on, counted from 1.
struct EarlierMapPart {
  MapPointPtr point;
  int partStepIndex = 1;
};

/// The section that the earlier minimaps read.
struct EarlierSectionData {
  std::vector<EarlierMapPart> mapPart;
  int sectionStepNumber = 0;
  int loopCount = 0;
  /// From {mapPart: [{partType, partStepIndex, isEnable}], sectionStepNumber, loopCount};
  /// missing or malformed fields read as 0 / false, a part without a type as no point.
  static std::shared_ptr<EarlierSectionData> fromJson(const nlohmann::json& section);
};

namespace earliermap {
/// Sets the section of the earlier run (null clears it).
void setSection(std::shared_ptr<EarlierSectionData> section);
/// The section set, or else one built from the map run manager's current section: its points,
/// each on step 1, with no steps and no loops (the generated map has no path).
std::shared_ptr<EarlierSectionData> currentSection();
}  // namespace earliermap

/// The straight minimap: the section's path as a bar with a marker per monster, boss and
/// collection point, and the squad's pointer.
class LineMiniMapLayer : public tw::Node {
 public:
  static constexpr float WIDTH = 430, HEIGHT = 120;
  static constexpr float POINT_START = 69, POINT_END = 414, POINT_HEIGHT = 73;
  static constexpr const char* kBackground = "map/mini/map_linesmallmap_bg.png";
  static constexpr const char* kPointer = "map/mini/map_linesmallmap_point.png";
  static constexpr const char* kMonster = "map/mini/map_linesmallmap_monster.png";
  static constexpr const char* kBoss = "map/mini/map_linesmallmap_boss.png";
  static constexpr const char* kCollection = "map/mini/map_linesmallmap_collection.png";

  static std::shared_ptr<LineMiniMapLayer> create();
  /// The panel point of path position p (a section without length keeps every point at the
  /// bar's left end).
  tw::Vec2 getRealPositionByMapPosition(double p) const;
  void changeArrowPosition(double p);
  /// Shows the markers of the points that still act and hides the others.
  using tw::Node::update;
  void update();

  std::shared_ptr<tw::Node> dotLayer;
  tw::Sprite* arrowImage = nullptr;
  double mapLength = 0;
  /// Each marker with the point it stands for.
  std::vector<std::pair<tw::Sprite*, MapPointPtr>> markers;
};

/// The circular minimap: a looping path as a circle of radius 52, position 0 at the top and
/// positions running clockwise, with the exits and the squad's pointer.
class MiniMapLayer : public tw::Node {
 public:
  static constexpr float WIDTH = 150, HEIGHT = 150, RADIUS = 52;
  static constexpr int ARROW_DIRECTION_RIGHT = 1, ARROW_DIRECTION_LEFT = 2;
  static constexpr double LOOP_LENGTH = 2250;
  static constexpr const char* kRing = "map/mini/minimap_circle.png";
  static constexpr const char* kRegion = "map/mini/minimap_l_milin.png";
  static constexpr const char* kArrow = "map/mini/minimap_arrow.png";
  static constexpr const char* kExit = "map/mini/minimap_dot_exit.png";

  static std::shared_ptr<MiniMapLayer> create(std::function<void()> callback = {});
  /// The panel point of path position p and its angle in radians (p wraps at mapLength; a
  /// path without length keeps every point at the top).
  std::pair<tw::Vec2, double> getRealPositionByMapPosition(double p) const;
  void changeArrowPosition(double p);
  /// 1 right, 2 left: a change of direction mirrors the pointer.
  void changeArrowDirection(int direction);

  std::shared_ptr<tw::Node> dotLayer;
  tw::Sprite* arrowImage = nullptr;
  double mapLength = 0;
  int arrowDirection = ARROW_DIRECTION_RIGHT;
  std::function<void()> callback;
  std::vector<tw::Sprite*> exits;
  tw::ui::Widget* touchArea = nullptr;
};

/// The world zoom: the world map (1136 by 640 points) zooms onto the region of the level, then
/// the map run manager loads its current scene, which replaces this one.
class MapWorldScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "ui/map_ui_world.json";
  static constexpr const char* kMusic = "music/worldmap.mp3";
  static constexpr float WORLD_WIDTH = 1136, WORLD_HEIGHT = 640;
  /// The region image widgets by id 1 to 7.
  static const char* regionName(int destId);

  static std::shared_ptr<MapWorldScene> create(int destId);
  void onEnterTransitionDidFinish() override;
  /// The clamped offset of the zoom for the region image at `regionPos` (in the layout) on a
  /// screen of `visible` size.
  static tw::Vec2 zoomOffset(tw::Vec2 regionPos, tw::Size visible);

  std::shared_ptr<tw::ui::Widget> worldLayer;
  int destId = 0;
  tw::ui::Widget* destImage = nullptr;
  tw::ui::Widget* nameImage = nullptr;
  /// Set once the zoom has asked the manager for the map scene; `mapOpened` is its answer.
  bool zoomDone = false, mapOpened = false;

 private:
  bool started_ = false;
};

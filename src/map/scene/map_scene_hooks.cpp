#include "map/scene/map_scene_hooks.h"

#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "map/scene/small_map_layer_new.h"
#include "map/map_manager.h"
#include "platform/scene/node.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/layout.h"

void MapSceneHooks_buildDisplay(MapScene& scene) {
  // The minimap lies over the display: it is added to the scene after uiLayer.
  scene.miniMap = SmallMapLayerNew::create();
  if (scene.miniMap) {
    scene.miniMap->setPosition(0, 0);
    scene.addChild(scene.miniMap, 0);
    scene.miniMap->_setCatLocation(ROLEPOSITION, true);
  }
  scene.newUILayer = MapUILayer::create(&scene);
  if (scene.newUILayer && scene.uiLayer) {
    scene.uiLayer->addChild(scene.newUILayer);
    if (scene.manager && scene.manager->leftTeam) scene.newUILayer->refreshTeamData(*scene.manager->leftTeam);
    scene.newUILayer->placeWeatherMark(scene.round);
  }
}

void MapSceneHooks_revealOnMinimap(MapScene& scene, TilePos cell) {
  if (scene.miniMap) scene.miniMap->_setCatLocation(cell, false);
}

// The mission model answers nothing on the map yet: no mission under way, no publish mark.
int MapSceneHooks_npcMark(MapScene& scene, const MapPoint& point) {
  if (auto mark = MapSceneHooks_feederMark(scene, point)) return *mark;
  return TILE_UNUSED;
}

std::optional<int> MapSceneHooks_feederMark(MapScene&, const MapPoint&) { return std::nullopt; }

void MapSceneHooks_immunityMark(MapScene&, tw::Node* node) {
  if (!node || node->getChildByName("mianyi")) return;
  auto mark = tw::SkeletonAnimation::createWithFiles("anim/mianyiAll.json", "anim/mianyiAll.atlas", 1.f);
  if (!mark) return;
  mark->setAnimation(0, "animation", true);
  mark->setPosition(node->getContentSize().width / 2, node->getContentSize().height / 2);
  node->addChild(mark, 2, "mianyi");
}

void MapSceneHooks_judgeAndShowTaskSuccess(MapScene& scene) { scene.judgeAndShowTaskSuccess(); }

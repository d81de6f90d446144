#include "map/scene/map_scene_hooks.h"

#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "map/scene/small_map_layer_new.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "map/map_manager.h"
#include "run/task_system_model.h"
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

// A side-mission character: the mark of its held mission, else the publish mark when the
// level's map file offers its mission on the map (isAtiveTask), else none.
int MapSceneHooks_npcMark(MapScene& scene, const MapPoint& point) {
  if (auto mark = MapSceneHooks_feederMark(scene, point)) return *mark;
  auto tasks = GameData::getInstance().getTask();
  if (!tasks) return TILE_UNUSED;
  const nlohmann::json offered = tasks->getTaskByMapId(TASK_ID);
  const std::string key = ConfId(point.itemValue).key();
  const auto& side = offered["feederMission"];
  if (!key.empty() && side.contains(key) && jf::flagAt(side[key], "isAtiveTask")) return TILE_FEEDER_NPCPUBLISHTASK;
  return TILE_UNUSED;
}

// The held side mission handed back at this point: in progress or finished.
std::optional<int> MapSceneHooks_feederMark(MapScene&, const MapPoint& point) {
  auto tasks = GameData::getInstance().getTask();
  if (!tasks) return std::nullopt;
  const nlohmann::json* held = tasks->getFeederTaskInfoByPoint(point);
  if (!held) return std::nullopt;
  const std::string state = jf::textAt(*held, "state", TASK_STATUS_NOT_FINISH);
  if (state == TASK_STATUS_FINISH) return TILE_FEEDER_NPCFINISHTASK;
  if (state == TASK_STATUS_NOT_FINISH) return TILE_FEEDER_NPCNOTFINISHTASK;
  return std::nullopt;
}

void MapSceneHooks_immunityMark(MapScene&, tw::Node* node) {
  if (!node || node->getChildByName("mianyi")) return;
  auto mark = tw::SkeletonAnimation::createWithFiles("anim/mianyiAll.json", "anim/mianyiAll.atlas", 1.f);
  if (!mark) return;
  mark->setAnimation(0, "animation", true);
  mark->setPosition(node->getContentSize().width / 2, node->getContentSize().height / 2);
  node->addChild(mark, 2, "mianyi");
}

void MapSceneHooks_judgeAndShowTaskSuccess(MapScene& scene) { scene.judgeAndShowTaskSuccess(); }

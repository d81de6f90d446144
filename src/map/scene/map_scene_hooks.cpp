#include "map/scene/map_scene_hooks.h"

#include "map/scene/map_scene.h"
#include "platform/scene/node.h"
#include "platform/skeleton/skeleton_animation.h"

void MapSceneHooks_buildDisplay(MapScene&) {}

void MapSceneHooks_revealOnMinimap(MapScene&, TilePos) {}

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

void MapSceneHooks_judgeAndShowTaskSuccess(MapScene&) {}

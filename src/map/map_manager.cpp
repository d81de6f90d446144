#include "map/map_manager.h"

#include "platform/scene/director.h"
#include "platform/ui/ui.h"

MapManager& MapManager::getInstance() {
  static MapManager manager;
  return manager;
}

void MapManager::loadMap(const std::string& taskId, const std::string& mapId,
                         const nlohmann::json& reply) {
  taskId_ = taskId;
  mapId_ = mapId;
  reply_ = reply;
}

void MapManager::enterMap() { tw::Director::getInstance()->replaceScene(createMapScene(taskId_)); }

std::shared_ptr<tw::Scene> MapManager::createMapScene(const std::string& taskId) {
  auto scene = tw::Scene::create();
  scene->setName("MapScene");
  auto bg = tw::ui::Layout::create();
  bg->setContentSize(tw::Size{1334, 750});
  bg->setBackgroundColor(tw::Color3B{40, 62, 44});
  bg->setBackgroundColorOpacity(255);
  bg->setBackgroundColorEnabled(true);
  scene->addChild(bg);
  auto where = tw::ui::Text::create("地图 · 任务 " + taskId + " · 第一次出征", "", 44);
  where->setName("lbl_where");
  where->setPosition(tw::Vec2{667, 400});
  scene->addChild(where);
  auto hint = tw::ui::Text::create("新手关卡已开始", "", 28);
  hint->setName("lbl_hint");
  hint->setPosition(tw::Vec2{667, 320});
  scene->addChild(hint);
  return scene;
}

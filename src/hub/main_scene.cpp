#include "hub/main_scene.h"

#include <string>

#include "data/game_data.h"
#include "data/player_model.h"
#include "platform/ui/ui.h"

std::shared_ptr<MainScene> MainScene::create() {
  auto scene = std::make_shared<MainScene>();
  scene->setName("MainScene");
  auto bg = tw::ui::Layout::create();
  bg->setContentSize(tw::Size{1334, 750});
  bg->setBackgroundColor(tw::Color3B{70, 52, 36});
  bg->setBackgroundColorOpacity(255);
  bg->setBackgroundColorEnabled(true);
  scene->addChild(bg);
  std::string who = "主城";
  if (auto player = GameData::getInstance().getPlayer()) {
    who += " · " + player->name + " · 等级 " + std::to_string(player->lv);
  }
  auto where = tw::ui::Text::create(who, "", 44);
  where->setName("lbl_where");
  where->setPosition(tw::Vec2{667, 400});
  scene->addChild(where);
  return scene;
}

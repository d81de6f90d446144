#include "devtools/game_scene.h"

#include "core/begin_scene.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"

std::shared_ptr<GameScene> GameScene::create() {
  auto scene = std::make_shared<GameScene>();
  scene->setName("GameScene");
  auto bg = tw::ui::Layout::create();
  bg->setContentSize(tw::Size{1334, 750});
  bg->setBackgroundColor(tw::Color3B{30, 30, 36});
  bg->setBackgroundColorOpacity(255);
  bg->setBackgroundColorEnabled(true);
  scene->addChild(bg);
  auto title = tw::ui::Text::create("调试菜单", "", 40);
  title->setPosition(tw::Vec2{667, 560});
  scene->addChild(title);
  auto begin = tw::ui::Button::create("ui/sample/button_n.png", "ui/sample/button_p.png");
  begin->setName("btn_begin_scene");
  begin->setScale9Enabled(true);
  begin->ignoreContentAdaptWithSize(false);
  begin->setContentSize(tw::Size{320, 96});
  begin->setTitleText("登录界面");
  begin->setTitleFontSize(32);
  begin->setPosition(tw::Vec2{667, 375});
  begin->addClickEventListener(
      [](tw::ui::Widget*) { tw::Director::getInstance()->replaceScene(BeginScene::create()); });
  scene->addChild(begin);
  return scene;
}

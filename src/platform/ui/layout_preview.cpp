#include "platform/ui/layout_preview.h"

#include "platform/scene/director.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"

namespace tw::ui {

std::shared_ptr<tw::Scene> makeLayoutPreviewScene(const std::string& layoutPath) {
  auto scene = tw::Scene::create();
  std::string error;
  auto root = loadLayout(layoutPath, &error);
  if (root) {
    root->setName(root->getName().empty() ? "layout_preview_root" : root->getName());
    scene->addChild(root);
    return scene;
  }
  const Size win = Director::getInstance()->getVisibleSize();
  auto text = Text::create(error, "", 24);
  text->setTextAreaSize(Size{win.width - 80, 0});
  text->setTextHorizontalAlignment(HAlign::Center);
  text->setTextColor(Color4B{255, 120, 120, 255});
  text->setPosition(win.width / 2, win.height / 2);
  text->setName("layout_preview_error");
  scene->addChild(text);
  return scene;
}

}  // namespace tw::ui

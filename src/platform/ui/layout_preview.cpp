/*
 * Turns a layout file into a scene holding its root widget, throws the loader's message on
 * failure, and names a root that has none.
 */
#include "platform/ui/layout_preview.h"

#include <stdexcept>

#include "platform/ui/layout_loader.h"

namespace tw::ui {

std::shared_ptr<tw::Scene> makeLayoutPreviewScene(const std::string& layoutPath) {
  std::string error;
  auto root = loadLayout(layoutPath, &error);
  if (!root) throw std::runtime_error(error);
  auto scene = tw::Scene::create();
  root->setName(root->getName().empty() ? "layout_preview_root" : root->getName());
  scene->addChild(root);
  return scene;
}

}  // namespace tw::ui

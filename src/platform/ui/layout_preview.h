#pragma once
// A scene that shows one layout file as it loads (for `tarnwick --layout FILE`); a file that
// cannot be loaded shows the reason instead.
#include <memory>
#include <string>

#include "platform/scene/node.h"

namespace tw::ui {

std::shared_ptr<tw::Scene> makeLayoutPreviewScene(const std::string& layoutPath);

}  // namespace tw::ui

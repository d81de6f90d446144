#pragma once
// A scene that shows one layout file as it loads (for `tarnwick --layout FILE`).
#include <memory>
#include <string>

#include "platform/scene/node.h"

namespace tw::ui {

/// Throws std::runtime_error with the reason when the file is missing or is no layout, so
/// the run that asked for it ends with an error instead of showing an empty preview.
std::shared_ptr<tw::Scene> makeLayoutPreviewScene(const std::string& layoutPath);

}  // namespace tw::ui

// The colosseum's result layers, added over the battle scene once the server has taken a
// colosseum fight's result. Least forms: a title and a way back to the hub.
#pragma once

#include <memory>

#include "platform/scene/node.h"

namespace tw::ui {
class Button;
}

namespace colosseum {

class WinLayer : public tw::Layer {
 public:
  static std::shared_ptr<WinLayer> create();
  tw::ui::Button* backButton = nullptr;
};

class FailLayer : public tw::Layer {
 public:
  static std::shared_ptr<FailLayer> create();
  tw::ui::Button* backButton = nullptr;
};

}  // namespace colosseum

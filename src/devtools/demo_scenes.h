// The developer demos' scenes that their squad battles return to: the player-list demo scene
// (`demo::Test`, from which the developer demo battles are started) and the roguelike demo's
// win and defeat screens. Least forms: a title and a way back to the hub.
#pragma once

#include <memory>

#include "platform/scene/node.h"

namespace tw::ui {
class Button;
}

namespace demo {

/// The player-list demo scene.
class Test : public tw::Scene {
 public:
  static std::shared_ptr<Test> create();
  tw::ui::Button* backButton = nullptr;
};

}  // namespace demo

class RLBattleWinScene : public tw::Scene {
 public:
  static std::shared_ptr<RLBattleWinScene> create();
  tw::ui::Button* backButton = nullptr;
};

class RLBattleFailedScene : public tw::Scene {
 public:
  static std::shared_ptr<RLBattleFailedScene> create();
  tw::ui::Button* backButton = nullptr;
};

// The developer demos' scenes that their squad battles return to: the player-list demo scene
// (`demo::Test`, from which the developer demo battles are started; a least form: a title and a
// way back to the hub) and the roguelike demo's win and defeat screens.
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

// The roguelike demo's result scenes, which the battle factory opens.
#include "devtools/roguelike/rl_result_scenes.h"

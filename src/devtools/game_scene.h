// The debug menu of the development setting, in its least form: a scene named "GameScene"
// whose button "btn_begin_scene" opens the title screen.
#pragma once

#include <memory>

#include "platform/scene/node.h"

class GameScene : public tw::Scene {
 public:
  static std::shared_ptr<GameScene> create();
};

// The hub scene as the login road reaches it: the least form, a scene named "MainScene" whose
// text "lbl_where" says the player is in the hub (with the player's name and level).
#pragma once

#include <memory>

#include "platform/scene/node.h"

class MainScene : public tw::Scene {
 public:
  static std::shared_ptr<MainScene> create();
};

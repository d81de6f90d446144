// The fight-skills mode's result layers, added over the battle scene: the win layer with the
// "BattleWin" reply (null when the server's reply is missing), the failure layer with nothing.
// Least forms: a title, what they were given and a way back to the hub.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Button;
}

namespace fightskills {

class FightSkillsWinLayer : public tw::Layer {
 public:
  static std::shared_ptr<FightSkillsWinLayer> create(const nlohmann::json& reply = nullptr);
  nlohmann::json reply;
  tw::ui::Button* backButton = nullptr;
};

class FailLayer : public tw::Layer {
 public:
  static std::shared_ptr<FailLayer> create();
  tw::ui::Button* backButton = nullptr;
};

}  // namespace fightskills

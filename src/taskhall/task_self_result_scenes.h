// The hot-spring trial's result screens, which replace the battle scene when a trial fight
// ends: the win screen with the "TaskSelfComplete" reply (null when the server's reply is
// missing), the failure screen with nothing. Least forms: a title, what they were given and a
// way back to a new task hall.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Button;
}

class BattleEndWinTaskSelfScene : public tw::Scene {
 public:
  static std::shared_ptr<BattleEndWinTaskSelfScene> create(const nlohmann::json& reply = nullptr);
  nlohmann::json reply;
  tw::ui::Button* backButton = nullptr;
};

class BattleEndFailedTaskSelfScene : public tw::Scene {
 public:
  static std::shared_ptr<BattleEndFailedTaskSelfScene> create();
  tw::ui::Button* backButton = nullptr;
};

// The arena's result layers, added over the battle scene when an arena fight or a replay ends.
// Least forms: a title, what they were given and a way back to the hub.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Button;
}

namespace arena {

/// An arena win: whether the new rank is the rank the player chose to attack, the new rank
/// (null when the server's reply is missing) and whether it is a replay (which hides the rank
/// panels: the lines of the rank are not shown).
class WinLayer : public tw::Layer {
 public:
  static std::shared_ptr<WinLayer> create(bool isChosenRank = false, const nlohmann::json& rank = nullptr,
                                          bool isReplay = false);
  bool isChosenRank = false;
  nlohmann::json rank;
  bool isReplay = false;
  tw::ui::Button* backButton = nullptr;
};

/// An arena loss (or a replayed loss).
class FailLayer : public tw::Layer {
 public:
  static std::shared_ptr<FailLayer> create();
  tw::ui::Button* backButton = nullptr;
};

/// What every back control of the arena's result layers does: a new hub in place of the
/// running scene.
void backToHub();

}  // namespace arena

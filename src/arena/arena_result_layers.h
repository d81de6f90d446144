// The arena's result layers, added over the battle scene when an arena fight, a revenge or a
// replay ends: the win layer shows the new rank, the climb, the best rank and for a new best
// rank the one-time reward (in its replay form only the victory frame); the fail layer the
// defeat frame. Both lead back to a new arena scene.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

class PopLayoutEffect;
namespace tw::ui {
class Button;
class Widget;
}  // namespace tw::ui

namespace arena {

class WinLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/pvp_end_layer_win.json";
  /// Whether the new rank is the rank the player chose to attack, the new rank (null when the
  /// server's reply is missing) and whether it is a replay (which shows only the victory frame).
  static std::shared_ptr<WinLayer> create(bool isChosenRank = false, const nlohmann::json& rank = nullptr,
                                          bool isReplay = false);
  tw::ui::Widget* widget(const std::string& name) const;
  /// The replay form: the fight's attacker and defender and which of them won.
  void showReplay(const std::string& attacker, const std::string& defender, bool attackerWon);
  bool isChosenRank = false;
  nlohmann::json rank;
  bool isReplay = false;
  long long highestRank = 0, curRank = 0, beforeRank = 0;
  tw::ui::Button* backButton = nullptr;

 private:
  void fill();
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
};

/// An arena loss (or a replayed loss).
class FailLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/pvp_end_layer_fail.json";
  static std::shared_ptr<FailLayer> create();
  tw::ui::Widget* widget(const std::string& name) const;
  tw::ui::Button* backButton = nullptr;

 private:
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
};

/// A new arena scene in place of the running scene (every result layer's way out).
void backToArena();
/// A new hub in place of the running scene (the colosseum's and fight skills' least layers).
void backToHub();

}  // namespace arena

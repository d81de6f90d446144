// The scenes that end a map run started from the world map, and the revive offer: the
// level-cleared scene (ui/battle_win.json), the level-failed scene (ui/battle_fail.json) and
// the offer of a bought revive (ui/battle_revive.json in the pop-up wrapper). Both scenes lead
// back to the hub; the failed scene re-enters the game through enterGame while the guide runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "map/model/map_point.h"
#include "platform/scene/node.h"

namespace tw::ui {
class Button;
class Text;
class Widget;
}  // namespace tw::ui
class PopLayoutEffect;

/// What the level-cleared scene shows and adds, from a "pass.PassComplete" reply: absent
/// counts are 0, and the cards count (`killed` − 1) never goes below 0.
struct WinFigures {
  long long cards = 0;        ///< killed − 1, at least 0
  long long cardPoints = 0;   ///< cards × 5
  long long rewardPoint = 0;
  long long hideDoor = 0;
  nlohmann::json paiming = 0;
  bool isNew = false;
  bool hasFirstPoint = false;
  long long firstPoint = 0;
  long long total() const { return cardPoints + rewardPoint; }
  long long techPoints() const { return cardPoints + firstPoint + rewardPoint; }
  static WinFigures of(const nlohmann::json& reply);
};

class BattleEndWinScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "ui/battle_win.json";
  /// Builds the scene and makes the clear count: the run's current battle point is spent and
  /// counted for the missions of TASK_ID, the squad's buffs run down a round, the knowledge
  /// points are added, the first-clear flag is set for a first clear above 0, and TASK_ID is
  /// recorded as cleared (the highest cleared level never goes down).
  static std::shared_ptr<BattleEndWinScene> create(int steps, const MapPointPtr& bossPoint,
                                                   const nlohmann::json& reply);
  /// The boss's name and skeleton name by its team id: the first monster of the team
  /// ("" when the tables lack them).
  static std::pair<std::string, std::string> bossOf(const std::string& teamId);
  void onEnterTransitionDidFinish() override;

  std::shared_ptr<tw::ui::Widget> layout;
  WinFigures figures;
  std::shared_ptr<tw::Node> bossFigure;  ///< the boss's looping skeleton, when it has one
};

class BattleEndFailedScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "ui/battle_fail.json";
  /// `points`: the knowledge points lost (null: none); shown negated in red, with one line of
  /// the failure words picked by the seeded generator.
  static std::shared_ptr<BattleEndFailedScene> create(const nlohmann::json& points = nullptr);
  /// The `name` of every row of the failure words, in table order.
  static std::vector<std::string> failureWords();
  void onEnterTransitionDidFinish() override;
  /// Back: enterGame with PLAYER_DATA while the guide runs, else the hub.
  void back();

  std::shared_ptr<tw::ui::Widget> layout;
};

/// The revive offer over the map scene: while it is open IS_SHOWFAIL stays set.
class BattleFailLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/battle_revive.json";
  /// `callback` runs after a revive has been bought.
  static std::shared_ptr<BattleFailLayer> create(std::function<void()> callback = {});
  /// Number of revive price rows (N).
  static int priceRows();
  /// The price of the revive after `bought` revives (row bought + 1, else row N), 0 without rows.
  static long long priceFor(int bought);
  /// Sends "pass.RevivePrice"; an accepted reply revives the squad and closes the offer.
  void revive();
  /// Gives up: IS_SHOWFAIL cleared, a level-failed scene without lost points.
  void giveUp();

  std::shared_ptr<tw::ui::Widget> layout;
  std::shared_ptr<PopLayoutEffect> popup;
  tw::ui::Button* reviveButton = nullptr;
  long long price = 0;

 private:
  std::function<void()> callback_;
};

// The daily sign-in calendar over the world map: one cell per day of the cycle with that
// day's reward (DailySignRewardConf, half `danshuang` of its 2N rows), the days signed marked,
// and today's reward claimed once with "dailySign.DailySign". The cycle lives on the server;
// an accepted claim is mirrored into the player model's `dailySignReward`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hub/hub_popup.h"

namespace tw::ui {
class ScrollView;
class Widget;
}  // namespace tw::ui

class SignLayer : public HubPopup {
 public:
  static constexpr const char* kLayout = "ui/sign.json";
  static constexpr int kPerRow = 7;

  static std::shared_ptr<SignLayer> create(std::function<void()> onClose = {});
  /// The reward row {item, num} of day `day` (1..N) for half `half`, null when the table has none.
  static nlohmann::json rewardOf(int day, int half);
  /// Days in a cycle: half the table's rows.
  static int cycleDays();

  /// A tap on the claimable day's icon: sends the claim; an accepted one shows the result,
  /// marks the day, advances the model and credits the reward.
  void claim();
  /// Runs the on-close action and removes the screen.
  void exit();

  /// The cell of day i (1..N), null outside.
  tw::ui::Widget* cellOf(int day) const;
  /// Whether day i's icon takes taps.
  bool isClaimable(int day) const;
  tw::ui::ScrollView* scroll() const { return scroll_; }
  tw::ui::Widget* resultPanel() const { return result_; }

 private:
  void build();
  void markSigned(int day);

  std::function<void()> onClose_;
  tw::ui::ScrollView* scroll_ = nullptr;
  tw::ui::Widget* result_ = nullptr;
  std::vector<tw::ui::Widget*> cells_;
  int half_ = 1;
  bool signedToday_ = false;
  int daysSigned_ = 0;
  bool busy_ = false;
};

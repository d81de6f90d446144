// The player card (level, name, id, flag, experience, music and sound switches, gift-code
// exchange, quit) and the level-up pop-ups shown one step at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

class PopLayoutEffect;
namespace tw::ui {
class ListView;
class TextField;
}  // namespace tw::ui

class PlayerInfo : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/main_scene_UI_player_info.json";
  static constexpr float kRewardMargin = 40;
  static std::shared_ptr<PlayerInfo> create();
  /// Sends "SetMusic"; once accepted sets the music volume (0.8 or 0) and the player's
  /// musicOn, then runs `done`. A refusal changes nothing.
  static void setMusic(bool on, std::function<void()> done = {});
  /// The same for "SetSound " (effects volume and soundOn).
  static void setSound(bool on, std::function<void()> done = {});
  /// Sends the typed gift code; credits and lists what an accepted reply grants.
  void exchangeNum();
  /// Quits the game: the channel SDK's exit when it is in use, else the main loop ends.
  void exit();
  /// Where exit goes (tests); null restores the default.
  static void setExitHook(std::function<void()> hook);

  tw::ui::Widget* card() const { return root_.get(); }
  nlohmann::json giftData;

 private:
  void build();
  void onControl(const std::string& name);
  void showGift(const nlohmann::json& gift);
  void clearRewards();
  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::TextField* code_ = nullptr;
  tw::ui::ListView* rewards_ = nullptr;
};

class PlayerLevelUpLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/main_scene_UI_player_lvup.json";
  static constexpr int kZOrder = 5000;
  /// Shows one pop-up per step of `levels` (records of addExp), in order, on the running
  /// scene; `onClose` runs after the last. Fewer than two records show nothing.
  static void show(const nlohmann::json& levels, std::function<void()> onClose = {});
  /// One pop-up for the step from `before` to `after`; `callback` runs once when it closes.
  static std::shared_ptr<PlayerLevelUpLayer> create(const nlohmann::json& before, const nlohmann::json& after,
                                                    std::function<void()> callback = {});
  nlohmann::json beforePlayerLvInfo, afterPlayerLvInfo;
  std::function<void()> callback;

 private:
  void close();
  bool closed_ = false;
};

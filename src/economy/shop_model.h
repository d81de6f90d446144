// The shop record the data root keeps for the logged-in player: a fixed table of goods flags,
// a six-hour countdown that can drive a progress bar and a time label (it runs only while the
// build switch ISUSE_SHOP is on), and the map wild shop's two requests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

namespace tw::ui {
class ProgressTimer;
class Text;
}  // namespace tw::ui

class ShopModel : public std::enable_shared_from_this<ShopModel> {
 public:
  using json = nlohmann::json;
  using Listener = std::function<void()>;
  static constexpr long long kCycleSeconds = 21600;

  /// A model with the nine goods flags, and startListen() called without arguments.
  static std::shared_ptr<ShopModel> create();
  ShopModel();
  ~ShopModel();
  ShopModel(const ShopModel&) = delete;
  ShopModel& operator=(const ShopModel&) = delete;

  /// Stores each argument given (an absent one keeps the stored value), then starts the
  /// one-second countdown when ISUSE_SHOP is on and no timer has been started yet.
  void startListen(std::optional<Listener> listener = std::nullopt,
                   const std::shared_ptr<tw::ui::ProgressTimer>& progressBar = nullptr,
                   const std::shared_ptr<tw::ui::Text>& label = nullptr);
  /// Stops the countdown (the handle stays held, so a later startListen does not restart it).
  void stopListen();
  /// Forgets the progress bar and the label (the countdown goes on).
  void clearProgressBar();
  /// One second of the countdown (the timer calls it).
  void tick();

  /// "pass.GetWildShop" with `shoplevel` and `version`; an accepted reply is copied, each good
  /// in it gets `buytimes` 0 (a list: its records up to the first gap; an object: every record
  /// it holds, as the map's shop reply keys them), and the copy goes to the callback.
  void getWildShopGoodsList(const json& shopLevel, std::function<void(const json&)> callback,
                            const json& version = nullptr);
  /// "pass.WildShopPay" with `shoplevel`, `goodsId` and `version`; an accepted reply goes to
  /// the callback.
  void buyGoodsFromWildShop(const json& shopLevel, std::function<void(const json&)> callback,
                            const json& goodsId = nullptr, const json& version = nullptr);

  /// Item id text -> {isBuy}.
  json goods;
  std::optional<Listener> listen;
  long long secendDown = kCycleSeconds;
  long long AllSecendDown = kCycleSeconds;
  std::weak_ptr<tw::ui::ProgressTimer> ProgressBar;
  std::weak_ptr<tw::ui::Text> lbl_progress;
  /// The repeating timer, once started (0: none).
  std::uint64_t ShopScheduler = 0;
};

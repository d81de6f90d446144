// The energy purchase `BuyPhysicalLayout`: premium currency for `ENERGY_UNIT` energy a
// purchase; the day's count is the record's own `buyEnergyCount` (reset on a new date), the
// limit and the prices come from the energy table. When the day's purchases are used up a
// used-up pop-up leads to the VIP privilege pages instead.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/layout.h"

class PopLayoutEffect;

namespace energyrules {
/// Rows of prices in the energy table.
inline constexpr long long BUYENERGYCOUNT = 16;
/// The purchases a day of a level: `buyTimes` of row `vip` + 1 (row "16" from level 15 up).
long long limitOf(long long vip);
/// The price of the next purchase after `count` today: row count + 1 (row "16" past it).
std::optional<long long> priceAfter(long long count);
}  // namespace energyrules

class BuyPhysicalLayout : public tw::ui::Layout {
 public:
  static constexpr const char* kBuyLayout = "shop_sec_dh_power.json";
  static constexpr const char* kUsedUpLayout = "shop_sec_no_dh_power.json";
  static std::shared_ptr<BuyPhysicalLayout> create(std::function<void()> callBack = {});

  PopLayoutEffect* popup() const { return popup_.get(); }
  /// True when the used-up pop-up is the one shown.
  bool usedUp() const { return usedUp_; }
  /// True while an energy purchase is out, from this dialog or any other: a second one sent
  /// meanwhile would be priced on the day's count before the first.
  static bool requestOut() {
    auto out = purchaseOut_.lock();
    return out && *out;
  }

 private:
  void initUI();
  void showBuyPhyscial();
  void buyCountIsOverLayout(long long count, long long limit);
  void confirmExchangeEnergy(long long price);
  void closePopup();

  std::function<void()> callBack;
  std::shared_ptr<PopLayoutEffect> popup_;
  bool usedUp_ = false;
  // Alive while the purchase's reply handler is held: answered, or dropped with the client.
  static inline std::weak_ptr<bool> purchaseOut_;
};

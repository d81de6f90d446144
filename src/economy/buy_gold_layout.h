// The coin purchase `BuyGoldLayout`: premium currency for `COIN_COUNT` coins a purchase, the
// server's multiplier shown on a badge, the day's count from the server ("GetBuyCoinCount"),
// the price of the next purchase from the coin table, the daily limit from the VIP level.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

class PopLayoutEffect;
namespace tw::ui {
class Button;
class Text;
}  // namespace tw::ui

namespace coinrules {
/// The day's purchases the level allows: `buyCoin` of the level's row; a stored level above
/// the top is lowered to the top in the record first.
long long getAllTimesCanBuy();
/// The price of the day's purchase number `k` (row k's `premium`), none when the row is absent.
std::optional<long long> priceOf(long long k);
/// The multiplier of a "BuyCoin" reply: a whole number of 2 or more multiplies, anything else
/// counts as 1 (and a malformed reply is no multiplier).
long long multiplierOf(const nlohmann::json& reply);
/// The coins of one purchase: `coinCount` × the multiplier (at most the coin cap).
long long coinsOf(long long coinCount, const nlohmann::json& reply);
/// The badge image of a multiplier: "shop/shop_cri_" + c + ".png" for a whole c from 2 to 99,
/// "" otherwise.
std::string badgeImage(const nlohmann::json& reply);
}  // namespace coinrules

class BuyGoldLayout : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/shop_sec_fortune_cat.json";
  static constexpr int kBadgeZ = 1000;
  static std::shared_ptr<BuyGoldLayout> create(std::function<void()> callBack = {});

  PopLayoutEffect* popup() const { return popup_.get(); }
  tw::ui::Widget* layoutRoot() const { return root_; }
  tw::ui::Button* buyButton() const { return btn_buy; }
  /// The success badge now on screen (null when none).
  tw::ui::Widget* badge() const { return imgGetCountClone.get(); }
  /// The price shown (none before an accepted count has drawn one).
  std::optional<long long> shownPrice() const { return price_; }
  long long coinCount() const { return coinCount_; }

 private:
  void initUI();
  void getCurBuyCount();
  void setUiByData(long long n);
  void isCanBuyCoin();
  void showBuySuccessLayer(const nlohmann::json& reply, long long price);
  void closePopup();

  std::function<void()> callBack;
  long long coinCount_ = 0;
  std::optional<long long> price_;
  bool buying_ = false;
  std::shared_ptr<PopLayoutEffect> popup_;
  tw::ui::Widget* root_ = nullptr;
  tw::ui::Widget* pnl_bg = nullptr;
  tw::ui::Text* btl_have_count = nullptr;
  tw::ui::Text* btl_all_count = nullptr;
  tw::ui::Text* lbl_premium_count = nullptr;
  tw::ui::Text* byl_exchange_count = nullptr;
  tw::ui::Widget* img_getcount_count = nullptr;
  tw::ui::Widget* img_icon_bg = nullptr;
  tw::ui::Button* btn_buy = nullptr;
  tw::ui::Button* btn_vip_special = nullptr;
  tw::ui::Widget* img_desc_bg = nullptr;
  tw::Vec2 badgeAt_;  // the template's position in this node's space
  std::shared_ptr<tw::ui::Widget> imgGetCountClone;
};

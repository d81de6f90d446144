// The premium packages: the package entries (each package row joined with its promotion,
// whose end time and purchase count decide whether its bonus holds), their display order, the
// countdown arithmetic, the package cell `PremiumItem` and the packages dialog
// `BuyPremiumLayout` (pages of four, the countdown against the server's clock, the purchase
// "pay.pay", the VIP strip, the mask while purchases are switched off).
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/vip_privilege.h"
#include "platform/ui/layout.h"

class PopLayoutEffect;

namespace premiumrules {

/// One package as the dialog shows and sells it.
struct Entry {
  nlohmann::json row;               ///< the package's BuyPremiumConf row
  nlohmann::json preferentialInfo;  ///< its promotion's row ({} when the table has none)
  bool overLimit = true;            ///< the promotion's end has passed, or it has none
  bool overBuyCountLimit = true;    ///< its bonus purchases are used up, or it has no end
  std::string specialTip;           ///< the tag image's file name ("" for none)
  /// The promotion holds (its bonus is given and its text shown).
  bool holds() const { return !overLimit && !overBuyCountLimit; }
  std::string endTime() const;
  std::string preferentialId() const;
  long long premium() const;
  long long freePremium() const;
  long long frequency() const;
};

/// The end of a promotion in seconds since the epoch: the first six runs of digits of the text
/// are the year, month, day, hour, minute and second, read in the device's time zone (missing
/// runs count as 0). A text without digits is an end long past.
std::time_t endTimeOf(const std::string& text);
/// Whether the promotion's purchases are used up: the record's count for the id (0 when
/// absent) is not below `frequency`.
bool isOverBuyCount(const nlohmann::json& record, const std::string& preferentialId, long long frequency);
/// The entries of every package row, with the device's clock `deviceNow` (seconds).
std::vector<Entry> buildEntries(const nlohmann::json& packages, const nlohmann::json& promotions,
                                const nlohmann::json& record, double deviceNow);
/// Display order: the groups "shop_hot_sale.png", "shop_xianshi.png", "shop_tehui.png" and
/// the rest, each by `premium`, largest first (ties keep the table's order).
void sortEntries(std::vector<Entry>& entries);
/// Seconds from the server time (milliseconds, taken to the second) to the promotion's end;
/// 0 for a promotion without end.
long long keepSeconds(const Entry& e, double serverMs);
struct TimeLeft {
  long long days = 0, hours = 0, minutes = 0, seconds = 0;
};
/// Splits r seconds into days, hours and minutes (floored) and seconds (rounded up).
TimeLeft splitTimeLeft(double r);
/// "2天3时4分5秒".
std::string timeText(const TimeLeft& t);
/// The premium a purchase of the entry gives now: premium, plus the bonus while it holds.
long long purchaseAmount(const Entry& e);

}  // namespace premiumrules

class PremiumItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "shop_sec_bug_yk.json";
  using Callback = std::function<void(PremiumItem* cell)>;
  static std::shared_ptr<PremiumItem> create(Callback fn);
  void setPremiumItemData(const std::string& name, const std::string& activity, const std::string& icon,
                          const std::string& desc, const nlohmann::json& price, const std::string& tip,
                          const nlohmann::json& unused, bool holds);
  void setPremiumTime(long long days, long long hours, long long minutes, long long seconds);
  void showSoldOut();
  void hideSoldOut();
  /// The package entry (set by the dialog; shared with the dialog's list).
  std::shared_ptr<premiumrules::Entry> data;
  tw::ui::Widget* layoutRoot() const { return root_.get(); }

 private:
  std::shared_ptr<tw::ui::Widget> root_;
  Callback fn_;
};

class BuyPremiumLayout : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "shop_sec_buy_jade.json";
  static constexpr int kPerPage = 4;
  static constexpr float kCellGap = 10;
  static constexpr const char* kTimerKey = "premiumMinReduce";
  static std::shared_ptr<BuyPremiumLayout> create(bool isShowPopEffect = true);

  /// The level rule over the record's `curVipPremium`.
  static long long getCurVipLV();
  static bool isTopVipLv(long long level) { return viprules::isTopVipLv(level); }

  PopLayoutEffect* popup() const { return popup_.get(); }
  tw::ui::PageView* pages() const { return pgv_item; }
  const std::vector<PremiumItem*>& cells() const { return tablePemiumItem; }
  const std::vector<std::shared_ptr<premiumrules::Entry>>& entries() const { return premiumDataSorted; }
  tw::ui::Widget* mask() const { return pnl_mask; }
  tw::ui::Widget* leftArrow() const { return btn_left; }
  tw::ui::Widget* rightArrow() const { return btn_right; }
  const VipStrip& strip() const { return strip_; }
  bool countdownRunning() const;
  bool requestOut() const { return busy_; }

  /// Buys the cell's package (a release on the cell).
  void buyPremium(PremiumItem* cell);
  /// Stops the countdown timer.
  void stopTime();

 private:
  void initUI();
  void initLayoutByData();
  void setVipHadBuyPremium();
  void requestServerTime();
  void setTime(double serverMs);
  void setEveryItemTime();
  void closePopup();
  void onPageTurned();

  bool isShowPopEffect = true;
  bool closed_ = false, busy_ = false;
  int fill_ = 0;  // counts the fills: a server time of an older fill starts nothing
  double t0_ = 0;
  std::vector<long long> keep_;
  std::shared_ptr<PopLayoutEffect> popup_;
  tw::ui::Widget* root_ = nullptr;
  tw::ui::PageView* pgv_item = nullptr;
  tw::ui::Widget* pnl_mask = nullptr;
  tw::ui::Widget* btn_left = nullptr;
  tw::ui::Widget* btn_right = nullptr;
  VipStrip strip_;
  std::vector<PremiumItem*> tablePemiumItem;
  std::vector<std::shared_ptr<premiumrules::Entry>> premiumDataSorted;
};

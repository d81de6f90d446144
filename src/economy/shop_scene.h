// The mystery shop scene with its two tabs: the mystery shop (goods for coins, a paid refresh
// for premium currency, an automatic reload at the reset hours of ResetTimeConf, at most once
// a visit) and the collection hall (goods for coins or premium currency while the hall is
// open, with its time left). Entered by replacing the running scene with it; its back button
// returns to the hub.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/scene.h"
#include "ui/guide_model.h"

class MysteryItem;
class PopLayoutEffect;
class MaskLayer;
namespace tw::ui {
class PageView;
class Text;
class Widget;
}  // namespace tw::ui

class ShopScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "ui/shop_sec_scene.json";
  static constexpr long long premiumUnitCount = 50;
  static constexpr float kAutoFlushInterval = 0.2f;

  static std::shared_ptr<ShopScene> create();
  ~ShopScene() override;

  /// Price of the next paid refresh with n done today: ceil((n + 1) / 2) x 50.
  static long long refreshPrice(long long n);
  /// The question of the paid refresh with n done today.
  static std::string refreshQuestion(long long n);
  /// The automatic refresh rule at hour h, minute m, second s over the reset hours: the text
  /// to show (empty: keep the text) and whether the goods reload now.
  struct FlushStep {
    std::string text;
    bool reload = false;
  };
  static FlushStep autoFlushRule(const std::vector<long long>& resetHours, long long h, long long m, long long s);
  /// The collection hall's time left at device time `now`: "HH:MM:SS", "00:00:00" when over.
  static std::string collectorTimeText(double now, double tdoa, double appearTimeMs);

  // Tabs and buttons (what the taps do).
  void selectMystery();
  void selectCollector();
  void back();
  void flushMysteryItem();
  /// Opens the detail pop-up of a goods cell.
  void showItemDetail(MysteryItem* cell);
  /// The detail's buy button for the record shown.
  void buyItem(const nlohmann::json& record, std::weak_ptr<MysteryItem> cell);
  /// Guide step 25.
  void showTask_25();

  int shopType = 1;
  std::map<std::string, long long> itemIdToPirceCoin;
  std::map<std::string, std::pair<long long, long long>> idToPirceCoinOrPre;
  bool isClockOpened = false;
  double TDOA = 0;
  std::uint64_t setAutoFlushMysteryTime = 0;
  std::uint64_t openCPDTUpdate = 0;

  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  tw::ui::PageView* pages() const { return pages_; }
  /// The goods cells shown, in list order.
  const std::vector<std::shared_ptr<MysteryItem>>& cells() const { return cells_; }
  PopLayoutEffect* detail() const { return detail_.get(); }
  PopLayoutEffect* question() const { return question_.get(); }
  tw::ui::Widget* widget(const std::string& name) const;
  /// Automatic reloads this visit (0 or 1).
  int autoReloads() const { return autoReloads_; }
  bool requestOut() const { return busy_; }

 private:
  void build();
  void onExit() override;
  void requestMystery(bool refresh, long long price);
  void requestCollector();
  void setMysteryLayout(const nlohmann::json& goods);
  void setCollectorLayout(const nlohmann::json& goods);
  void layPages(const nlohmann::json& goods, bool collector);
  void setAutoFlushMystery();
  void setAutoFlushTime(long long whole);
  void stopAutoFlush();
  void openTheClock();
  void closeTheClock();
  void showCollectorTime();
  void closeDetail();
  void closeQuestion();
  void placeCounters();
  std::vector<long long> resetHours() const;

  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::Widget *bg_ = nullptr, *mysteryTab_ = nullptr, *cpdtTab_ = nullptr, *flushBg_ = nullptr;
  tw::ui::Widget *mysteryLight_ = nullptr, *cpdtLight_ = nullptr;
  tw::ui::Text *desc_ = nullptr, *desc0_ = nullptr, *desc1_ = nullptr;
  tw::ui::PageView* pages_ = nullptr;
  std::vector<std::shared_ptr<MysteryItem>> cells_;
  std::shared_ptr<PopLayoutEffect> detail_, question_;
  GuideHooks hooks;
  long long autoBase_ = 0, autoStart_ = 0;
  int autoReloads_ = 0;
  unsigned goodsRequest_ = 0, clockRequest_ = 0;
  bool busy_ = false;
  bool left_ = false;
};

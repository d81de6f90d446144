// Top-bar counters of the player's coins, energy and premium currency. Each follows the
// player model's update listeners from create until it leaves the running scene (one
// registration at most), pulses its label when the shown value changes, and opens its
// purchase screen from its add button. The energy counter shows a detail panel with the
// recovery times while a finger rests on it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/layout.h"

class PlayerModel;
class BuyEnergyConf;
namespace tw::ui {
class Button;
class Text;
}  // namespace tw::ui

/// What the three counters share.
class CurrencyWidgetBase : public tw::ui::Layout {
 public:
  ~CurrencyWidgetBase() override;
  /// The loaded layout's root ("Panel_21").
  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  tw::ui::Text* countLabel() const { return count; }
  tw::ui::Button* addButton() const { return addButton_; }
  /// True while the counter's listener is registered with the player model.
  bool isListening() const { return registered_; }

 protected:
  void build(const std::string& file, const std::string& countName, const std::string& buttonName);
  /// Labels from the model now, and the listener registered if it is not.
  void refresh();
  void unregister();
  virtual long long modelValue(const PlayerModel& p) const = 0;
  /// Writes the labels from the model (the energy counter also writes its limit).
  virtual void writeLabels(const PlayerModel& p);
  /// The listener: rewrites and pulses what changed.
  virtual void onModelChanged();
  virtual void onRootTouch(tw::ui::TouchEventType type);
  virtual void openPurchase() = 0;
  static void pulse(tw::Node* n);

  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::Text* count = nullptr;
  tw::ui::Button* addButton_ = nullptr;
  std::function<void()> callBack;
  std::weak_ptr<PlayerModel> listenedPlayer_;
  bool registered_ = false;
};

class CoinWidget : public CurrencyWidgetBase {
 public:
  static constexpr const char* kLayout = "ui/add_gold.json";
  static std::shared_ptr<CoinWidget> create(std::function<void()> callBack = {});
  void updateCoinWidgetCount() { refresh(); }
  void showAddGoldLayer();

 protected:
  long long modelValue(const PlayerModel& p) const override;
  void onModelChanged() override;
  void openPurchase() override { showAddGoldLayer(); }
  tw::ui::Layout* pnl_bg = nullptr;
};

class PremiumWidget : public CurrencyWidgetBase {
 public:
  static constexpr const char* kLayout = "ui/add_premium.json";
  static std::shared_ptr<PremiumWidget> create();
  void updatePremiumWidgetCount() { refresh(); }
  /// Writes the count once without registering anything.
  void initUIByData();
  void showAddPremiumLayer();

 protected:
  long long modelValue(const PlayerModel& p) const override;
  void onModelChanged() override;
  void openPurchase() override { showAddPremiumLayer(); }
  tw::ui::Layout* pnl_bg = nullptr;
};

class EnergyWidget : public CurrencyWidgetBase {
 public:
  static constexpr const char* kLayout = "ui/add_physical.json";
  static constexpr const char* kDetailLayout = "ui/add_physical_detail.json";
  static constexpr tw::Color3B kOverLimitColor{78, 206, 65};
  static std::shared_ptr<EnergyWidget> create(std::function<void()> callBack = {});
  ~EnergyWidget() override;
  void updateEnergyWidgetCount() { refresh(); }
  /// Writes the value, "/" and the limit into the count label once, registering nothing.
  void initUIByData();
  void showAddPhysicalLayer();
  void showEnergyDetail();
  void removeEnergyDetail();
  /// Seconds as "%02d:%02d:%02d" (hours not capped); zero or less gives "00:00:00".
  static std::string remainTimeToStringHHMMSS(double seconds);
  tw::ui::Text* limitLabel() const { return btl_limit; }
  /// The detail panel while it is shown, else null.
  tw::ui::Widget* energyDetail() const { return energyDetailLayout.get(); }

 protected:
  long long modelValue(const PlayerModel& p) const override;
  void writeLabels(const PlayerModel& p) override;
  void onModelChanged() override;
  void onRootTouch(tw::ui::TouchEventType type) override;
  void openPurchase() override { showAddPhysicalLayer(); }

 private:
  void refreshDetail();
  void colourCount(const PlayerModel& p);
  tw::ui::Text* btl_limit = nullptr;
  std::shared_ptr<tw::ui::Widget> energyDetailLayout;
  tw::ui::Widget* img_bg = nullptr;
  tw::ui::Text *lbl_cur_time = nullptr, *lbl_have_buy_count = nullptr, *lbl_next_recover = nullptr,
               *lbl_recover_all = nullptr, *lbl_time_cell = nullptr;
  std::shared_ptr<BuyEnergyConf> energyConf_;
};

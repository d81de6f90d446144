// The arena's two purchases, added to the arena scene by its fight button: a new set of the
// day's fights (100 premium, "BuyArenaFightCount") and the end of the cooldown (50 premium,
// "ResetArenaCooling"). The server decides; an accepted price comes off `premium`, to 0 at worst.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/layout.h"

class PopLayoutEffect;

class ArenaPurchaseLayer : public tw::ui::Layout {
 public:
  tw::ui::Widget* widget(const std::string& name) const;
  void close();
  /// True while the purchase request is out (the buy button ignores taps then).
  bool out_ = false;

 protected:
  void build(const char* layout);
  virtual void buy() = 0;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
};

class BuyPvpTimesLayer : public ArenaPurchaseLayer {
 public:
  static constexpr const char* kLayout = "ui/pvp_buyPvpTimes_layer.json";
  static constexpr long long kPrice = 100;
  static std::shared_ptr<BuyPvpTimesLayer> create();

 protected:
  void buy() override;
};

class BuyWaitTimeLayer : public ArenaPurchaseLayer {
 public:
  static constexpr const char* kLayout = "ui/pvp_buyWaitTime_layer.json";
  static constexpr long long kPrice = 50;
  static std::shared_ptr<BuyWaitTimeLayer> create();

 protected:
  void buy() override;
};

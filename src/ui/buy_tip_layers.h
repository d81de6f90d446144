// Purchase prompts: a pop-up telling the player that coins, energy or premium currency is
// short, with a purchase button that opens the shop's purchase screen in the prompt's layer
// and a cancel button (a tap on the background or outside closes it too).
#pragma once

#include <memory>

#include "platform/ui/layout.h"

class PopLayoutEffect;

class BuyTipLayerBase : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "shop_buy_gold.json";
  static constexpr const char* kPremiumIcon = "common/shop_icon_jade.png";
  /// Removes the pop-up (the prompt's own layer stays in its parent).
  void closePrompt();
  PopLayoutEffect* popup() const { return popup_.get(); }

 protected:
  enum class Kind { Gold, Physical, Premium };
  void build(Kind kind);
  void onPurchase();
  Kind kind_ = Kind::Gold;
  std::shared_ptr<PopLayoutEffect> popup_;
};

class BuyGoldTipLayer : public BuyTipLayerBase {
 public:
  static std::shared_ptr<BuyGoldTipLayer> create();
};

class BuyPhysicalTipLayer : public BuyTipLayerBase {
 public:
  static std::shared_ptr<BuyPhysicalTipLayer> create();
};

class BuyPremiumTipLayer : public BuyTipLayerBase {
 public:
  static std::shared_ptr<BuyPremiumTipLayer> create();
};

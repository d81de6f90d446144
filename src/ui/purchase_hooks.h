// The purchase screens of the shop (coins, energy, premium currency) as the kit opens them.
// The shop installs its factories here; until then opening one prints a notice and shows
// nothing.
#pragma once

#include <functional>
#include <memory>

namespace tw {
class Node;
}

struct PurchaseScreens {
  /// `BuyGoldLayout` (given the callback run after a purchase; may be empty).
  std::function<std::shared_ptr<tw::Node>(std::function<void()> callBack)> buyGold;
  /// `BuyPhysicalLayout` (same).
  std::function<std::shared_ptr<tw::Node>(std::function<void()> callBack)> buyPhysical;
  /// `BuyPremiumLayout` (no argument).
  std::function<std::shared_ptr<tw::Node>()> buyPremium;
};

/// The installed factories (each may be empty).
PurchaseScreens& purchaseScreens();
/// A screen from the installed factory, or null (with a notice) when none is installed.
std::shared_ptr<tw::Node> makeBuyGoldLayout(std::function<void()> callBack);
std::shared_ptr<tw::Node> makeBuyPhysicalLayout(std::function<void()> callBack);
std::shared_ptr<tw::Node> makeBuyPremiumLayout();

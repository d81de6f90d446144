/*
 * Registers factories for the purchase dialogs, so that code elsewhere can open them without
 * knowing their classes. Each factory creates its dialog on demand, passes the caller's close
 * function on where there is one, and returns the dialog as a plain node.
 */
#include "economy/buy_screens.h"

#include "economy/buy_gold_layout.h"
#include "economy/buy_lucky_coin.h"
#include "economy/buy_physical_layout.h"
#include "economy/premium_packages.h"
#include "platform/scene/node.h"
#include "ui/purchase_hooks.h"
#include "ui/screen_hooks.h"

void installBuyScreens() {
  auto& purchases = purchaseScreens();
  purchases.buyGold = [](std::function<void()> callBack) -> std::shared_ptr<tw::Node> {
    return BuyGoldLayout::create(std::move(callBack));
  };
  purchases.buyPhysical = [](std::function<void()> callBack) -> std::shared_ptr<tw::Node> {
    return BuyPhysicalLayout::create(std::move(callBack));
  };
  purchases.buyPremium = []() -> std::shared_ptr<tw::Node> { return BuyPremiumLayout::create(true); };
  auto& later = laterScreens();
  // This entry and the next return null for a type other than LUCKY_COIN.
  later.buy = [](int kind, LaterScreens::Close close) -> std::shared_ptr<tw::Node> {
    return BuyLayer::create(kind, std::move(close));
  };
  later.buyPrompt = [](int buyType, long long missing, LaterScreens::Close close) -> std::shared_ptr<tw::Node> {
    return BuyPromptLayer::create(buyType, missing, std::move(close));
  };
}

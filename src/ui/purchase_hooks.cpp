/*
 * Keeps one shared set of purchase factories; each make function looks up its own at call time, so
 * installing one takes effect from the next call.
 */
#include "ui/purchase_hooks.h"

#include <cstdio>

#include "platform/scene/node.h"

PurchaseScreens& purchaseScreens() {
  // Built on first use, so factories can be installed even during static initialization.
  static PurchaseScreens screens;
  return screens;
}

namespace {
std::shared_ptr<tw::Node> missing(const char* name) {
  std::printf("%s is not available\n", name);
  return nullptr;
}
}  // namespace

std::shared_ptr<tw::Node> makeBuyGoldLayout(std::function<void()> callBack) {
  auto& f = purchaseScreens().buyGold;
  return f ? f(std::move(callBack)) : missing("BuyGoldLayout");
}

std::shared_ptr<tw::Node> makeBuyPhysicalLayout(std::function<void()> callBack) {
  auto& f = purchaseScreens().buyPhysical;
  return f ? f(std::move(callBack)) : missing("BuyPhysicalLayout");
}

std::shared_ptr<tw::Node> makeBuyPremiumLayout() {
  auto& f = purchaseScreens().buyPremium;
  return f ? f() : missing("BuyPremiumLayout");
}

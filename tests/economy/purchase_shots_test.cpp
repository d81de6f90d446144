// Pictures of the purchase dialogs on the shipped res/ (with TW_SHOTS=DIR they are written as
// PNG files; without it each dialog is still built and drawn once).
#include <gtest/gtest.h>

#include "economy/buy_gold_layout.h"
#include "economy/buy_lucky_coin.h"
#include "economy/buy_physical_layout.h"
#include "economy/premium_packages.h"
#include "economy/vip_privilege.h"
#include "purchase_test_support.h"

namespace purchasetest {
namespace {

class PurchaseShots : public PurchaseTest {
 protected:
  void show(std::shared_ptr<tw::Node> n, const std::string& file) {
    host->addChild(n);
    ASSERT_TRUE(settle());
    popIn();
    renderFrame();
    shot(file);
    n->removeFromParent();
    ASSERT_TRUE(settle());
  }
};

TEST_F(PurchaseShots, EveryDialog) {
  now = localTime(2026, 1, 1, 10, 0, 0);  // the local worlds' day: the promotions still run
  markToday();
  server->setReply("GetBuyCoinCount", 2);
  server->setReply("GetServerTimeStamp", json(now * 1000));
  player->buyEnergyCount = 1;
  show(BuyPremiumLayout::create(false), "shop_premium.png");
  show(VipPrivilegeLayout::create(), "shop_vip_pages.png");
  show(BuyGoldLayout::create(), "shop_coins.png");
  show(BuyPhysicalLayout::create(), "shop_energy.png");
  player->buyEnergyCount = 50;
  show(BuyPhysicalLayout::create(), "shop_energy_used_up.png");
  show(BuyLayer::create(LUCKY_COIN), "shop_lucky_coins.png");
  show(BuyPromptLayer::create(LUCKY_COIN, 7), "shop_lucky_prompt.png");
  BUYPRE = false;
  show(BuyPremiumLayout::create(false), "shop_premium_off.png");
}

}  // namespace
}  // namespace purchasetest

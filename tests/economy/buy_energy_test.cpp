// The energy purchase against the local server: the daily reset before the choice of pop-up,
// the record's own count, the purchase and the used-up pop-up, the price rows, the tip.
#include <gtest/gtest.h>

#include "data/constants.h"
#include "economy/buy_physical_layout.h"
#include "economy/vip_privilege.h"
#include "purchase_test_support.h"
#include "ui/buy_tip_layers.h"
#include "ui/currency_widgets.h"
#include "ui/pop_layout_effect.h"

namespace purchasetest {
namespace {

class EnergyTest : public PurchaseTest {
 protected:
  // Unlike the coin dialog, this one draws its count and price from the player's record, so they
  // can be read without settle(). The record must therefore be set before the call.
  std::shared_ptr<BuyPhysicalLayout> open(std::function<void()> fn = {}) {
    auto d = BuyPhysicalLayout::create(std::move(fn));
    host->addChild(d);
    popIn();
    return d;
  }
  // Null once the pop-up has closed, even while the dialog node lives on, so look widgets up only
  // while it is open.
  tw::ui::Widget* content(BuyPhysicalLayout& d) { return d.popup() ? d.popup()->getPopLayer() : nullptr; }
  /// The server's player holds what the client's record was set to, on the device clock's day.
  void mirror() {
    // The clock is set in milliseconds and now is in seconds; the cast makes the product 64 bits
    // wide.
    server->setClock(static_cast<long long>(now) * 1000);
    // Starts from the server's whole player so that fields not named below keep their values. Call
    // it after the record is set and before a purchase, as later changes to the record are not
    // carried over.
    json held = server->player();
    held["vip"] = player->vip;
    held["buyEnergyCount"] = player->buyEnergyCount;
    held["onceDate"] = player->onceDate;
    held["premium"] = player->premium;
    held["energy"] = player->energy;
    server->setPlayer(held);
  }
};

class EnergyRules : public TablesTest {};

// The limit is the VIP level plus 3 up to level 15, and 16 reads as 15. priceAfter takes the
// purchases already made, so 0 gives the first price; from 15 on it stays at 160.
TEST_F(EnergyRules, LimitsAndPrices) {
  EXPECT_EQ(energyrules::limitOf(0), 3);
  EXPECT_EQ(energyrules::limitOf(14), 17);
  EXPECT_EQ(energyrules::limitOf(15), 18);
  EXPECT_EQ(energyrules::limitOf(16), 18);
  EXPECT_EQ(energyrules::priceAfter(0), 20);
  EXPECT_EQ(energyrules::priceAfter(15), 160);
  EXPECT_EQ(energyrules::priceAfter(17), 160);
}

// With the old count, 4 of 4 would pick the used-up pop-up. The stored date differs from the
// device clock's, so the count falls to 0 first, leaving 4 at the first price of 20.
TEST_F(EnergyTest, ANewDateResetsTheCountBeforeThePopUpIsChosen) {
  player->vip = 1;  // four a day
  player->buyEnergyCount = 4;
  player->onceDate = json{{"year", 2026}, {"month", 12}, {"day", 31}};
  auto d = open();
  EXPECT_FALSE(d->usedUp());
  EXPECT_EQ(player->buyEnergyCount, 0);
  EXPECT_EQ(textOf(content(*d), "lbl_buy_count"), "4");
  EXPECT_EQ(textOf(content(*d), "lbl_buy_total_count"), "/4");
  EXPECT_EQ(textOf(content(*d), "lbl_jade_count"), "20");
}

TEST_F(EnergyTest, TheLastPurchaseOfTheDayThenTheUsedUpPopUp) {
  player->vip = 1;
  player->buyEnergyCount = 3;
  player->premium = 300;
  player->energy = 45;
  // The server charges from its own player, so without this its balances could not match the 260
  // premium and the count of 4 checked below.
  mirror();
  long long energySeen = -1, countSeen = -1;
  auto d = open([&] {
    energySeen = player->energy;
    countSeen = player->buyEnergyCount;
  });
  EXPECT_EQ(textOf(content(*d), "lbl_buy_count"), "1");
  EXPECT_EQ(textOf(content(*d), "lbl_jade_count"), "40");  // row 4
  tapOn(w(content(*d), "btn_sale"));
  // The pop-up closes at the tap, before the reply; the dialog node stays behind to take the
  // answer.
  EXPECT_EQ(d->popup(), nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestsOf("BuyEnergy"), 1u);
  EXPECT_EQ(energySeen, 45);  // the opener's function sees the record before the credit
  EXPECT_EQ(countSeen, 3);
  EXPECT_EQ(player->energy, 45 + ENERGY_UNIT);
  EXPECT_EQ(player->buyEnergyCount, 4);
  EXPECT_EQ(player->premium, 260);
  // What the dialog shows is what the server took, and the day's last purchase is its last.
  EXPECT_EQ(server->player()["premium"], 260);
  EXPECT_EQ(server->player()["energy"], 45 + ENERGY_UNIT);
  EXPECT_EQ(server->player()["buyEnergyCount"], 4);

  auto again = open();
  ASSERT_TRUE(again->usedUp());
  EXPECT_EQ(textOf(content(*again), "lbl_buy_count"), "0");
  EXPECT_EQ(textOf(content(*again), "lbl_buy_total_count"), "/4");
  // The button has the same name in both pop-ups, but here it leads to the VIP page and sends no
  // purchase.
  tapOn(w(content(*again), "btn_sale"));
  EXPECT_EQ(again->popup(), nullptr);
  EXPECT_NE(findOf<VipPrivilegeLayout>(again.get()), nullptr);
  EXPECT_EQ(requestsOf("BuyEnergy"), 1u);

  auto closing = open();
  tapOn(w(content(*closing), "btn_close"));
  EXPECT_EQ(closing->getParent(), nullptr);
}

// Opening lowers the count from 16 to 15, so 18 - 15 = 3 are shown as left. The price is 160 for
// either count, which is why the server, still holding 16, also ends at 1000 - 160 = 840.
TEST_F(EnergyTest, ACountOfSixteenPaysRowSixteenAgain) {
  player->vip = 16;  // the limit of row 16: 18 a day
  player->buyEnergyCount = 16;
  player->premium = 1000;
  mirror();
  auto d = open();
  EXPECT_EQ(player->buyEnergyCount, 15);
  EXPECT_EQ(textOf(content(*d), "lbl_jade_count"), "160");
  EXPECT_EQ(textOf(content(*d), "lbl_buy_count"), "3");
  EXPECT_EQ(textOf(content(*d), "lbl_buy_total_count"), "/18");
  tapOn(w(content(*d), "btn_sale"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->premium, 840);
  EXPECT_EQ(player->buyEnergyCount, 16);
  EXPECT_EQ(server->player()["premium"], 840);
}

TEST_F(EnergyTest, APriceAboveThePremiumHeldOpensTheTip) {
  player->buyEnergyCount = 0;
  // One below the first price of 20. No mirror() is needed, since nothing reaches the server.
  player->premium = 19;
  auto d = open();
  tapOn(w(content(*d), "btn_sale"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestsOf("BuyEnergy"), 0u);
  EXPECT_EQ(d->popup(), nullptr);
  EXPECT_NE(findOf<BuyPremiumTipLayer>(d.get()), nullptr);
  EXPECT_EQ(player->premium, 19);
}

TEST_F(EnergyTest, ARefusalChangesNothingAndTheBackgroundCloses) {
  server->refuse("BuyEnergy", 4, "体力购买失败");
  player->buyEnergyCount = 0;
  // Taken before the tap, so the checks compare against the untouched record. The opener's
  // function must stay silent too, as it reports accepted purchases only.
  const long long energy = player->energy, premium = player->premium;
  int calls = 0;
  auto d = open([&] { ++calls; });
  tapOn(w(content(*d), "btn_sale"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(toast(), "体力购买失败");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(player->energy, energy);
  EXPECT_EQ(player->premium, premium);
  EXPECT_EQ(player->buyEnergyCount, 0);
  step(1.f, 2);  // the toast goes
  auto e = open();
  tap({3, 3});
  EXPECT_EQ(e->popup(), nullptr);
}

// Relies on the fixture's own record being below its daily limit, so that the ordinary pop-up is
// chosen.
TEST_F(EnergyTest, TheCounterOpensTheDialog) {
  auto counter = EnergyWidget::create();
  counter->setPosition(700, 600);
  scene->addChild(counter);
  tapOn(w(counter.get(), "btn_add_power"));
  auto* d = findOf<BuyPhysicalLayout>(scene.get());
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->usedUp());
}

}  // namespace
}  // namespace purchasetest

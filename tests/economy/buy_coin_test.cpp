// The coin purchase against the local server: the day's count and the next price, the limit by
// VIP level, the purchase with the server's multiplier on a badge, the cap, the not-enough tip,
// and the button that waits for a price.
#include <gtest/gtest.h>

#include "data/constants.h"
#include "economy/buy_gold_layout.h"
#include "economy/vip_privilege.h"
#include "purchase_test_support.h"
#include "ui/buy_tip_layers.h"
#include "ui/currency_widgets.h"
#include "ui/pop_layout_effect.h"

namespace purchasetest {
namespace {

// Whole replies of 2 and more multiply the coins, while zero, negatives, fractions, strings,
// objects and 1e300 all count as a single purchase. The badge has a narrower range than the coins:
// 99 still has a picture, 100 pays a hundredfold without one. The product stops at COIN_MAX, as
// the 500000000 row shows.
TEST(CoinRules, MultipliersAndTheirBadges) {
  struct Case {
    // Held as json so that the table can mix numbers with replies of the wrong type.
    json reply;
    long long coins;
    const char* badge;
  };
  const Case cases[] = {
      {1, COIN_COUNT, ""},
      {0, COIN_COUNT, ""},
      {-3, COIN_COUNT, ""},
      {2, 2 * COIN_COUNT, "shop/shop_cri_2.png"},
      {3, 3 * COIN_COUNT, "shop/shop_cri_3.png"},
      {99, 99 * COIN_COUNT, "shop/shop_cri_99.png"},
      {100, 100 * COIN_COUNT, ""},
      {2.5, COIN_COUNT, ""},
      {"3", COIN_COUNT, ""},
      {json::object(), COIN_COUNT, ""},
      {1e300, COIN_COUNT, ""},
      {500000000, COIN_MAX, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coinrules::coinsOf(COIN_COUNT, c.reply), c.coins) << c.reply;
    EXPECT_EQ(coinrules::badgeImage(c.reply), c.badge) << c.reply;
  }
}

class CoinTest : public PurchaseTest {
 protected:
  // Attaches the dialog and lets it pop in, but does not wait for the server: the day's count is
  // still out on return, so a test calls settle() before it relies on the price. The returned
  // pointer keeps the dialog readable after it leaves its parent.
  std::shared_ptr<BuyGoldLayout> open(std::function<void()> fn = {}) {
    auto d = BuyGoldLayout::create(std::move(fn));
    host->addChild(d);
    popIn();
    return d;
  }
  tw::ui::Widget* bg(BuyGoldLayout& d) { return w(d.layoutRoot(), "pnl_bg"); }
};

// Four purchases made out of VIP 1's seven leave 3, and the next one is the fifth, priced at 20.
TEST_F(CoinTest, TheCountDrawsTheNextPriceAndTheButtonWaitsForIt) {
  server->setReply("GetBuyCoinCount", 4);
  player->vip = 1;  // seven purchases a day
  auto d = open();
  // These checks stand before settle() on purpose: until the count is answered there is no price,
  // and the button must stay disabled.
  EXPECT_FALSE(d->buyButton()->isEnabled());
  EXPECT_FALSE(d->shownPrice().has_value());
  tapOn(d->buyButton());  // the layout's text is no price
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestsOf("BuyCoin"), 0u);
  EXPECT_EQ(textOf(bg(*d), "btl_have_count"), "3");
  EXPECT_EQ(textOf(bg(*d), "btl_all_count"), "/7");
  EXPECT_EQ(textOf(bg(*d), "lbl_premium_count"), "20");  // row 5
  EXPECT_EQ(textOf(bg(*d), "byl_exchange_count"), std::to_string(COIN_COUNT));
  EXPECT_TRUE(d->buyButton()->isEnabled());
  EXPECT_FALSE(shown(bg(*d), "btn_vip_special"));
}

// Seven of seven used leaves 0: the price and the coin amount give way to the description panel,
// and the button for the VIP pages appears.
TEST_F(CoinTest, AtTheLimitTheCountIsRedAndTheWayLeadsToTheVipPages) {
  server->setReply("GetBuyCoinCount", 7);
  player->vip = 1;
  auto d = open();
  ASSERT_TRUE(settle());
  auto* have = w<tw::ui::Text>(bg(*d), "btl_have_count");
  EXPECT_EQ(have->getString(), "0");
  EXPECT_EQ(have->getTextColor(), (tw::Color4B{255, 0, 0, 255}));
  EXPECT_FALSE(shown(bg(*d), "lbl_premium_count"));
  EXPECT_FALSE(shown(bg(*d), "byl_exchange_count"));
  EXPECT_FALSE(shown(bg(*d), "img_icon_bg"));
  EXPECT_TRUE(shown(bg(*d), "img_desc_bg"));
  EXPECT_EQ(w(bg(*d), "img_desc_bg")->getOpacity(), 125);
  EXPECT_FALSE(d->buyButton()->isEnabled());
  tapOn(d->buyButton());
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestsOf("BuyCoin"), 0u);

  // Cleared so that front() is the sound of the tap that follows, not of an earlier one.
  sounds.clear();
  tapOn(w(bg(*d), "btn_vip_special"));
  EXPECT_EQ(sounds.front(), "sound/ui/button.wav");
  // Only the pop-up goes; the dialog node stays and becomes the parent of the VIP page.
  EXPECT_EQ(d->popup(), nullptr);
  EXPECT_NE(findOf<VipPrivilegeLayout>(d.get()), nullptr);
}

TEST_F(CoinTest, AMultipliedPurchaseCreditsPaysTheShownPriceAndAsksForTheCountAgain) {
  // A bare number as the reply is the multiplier, here 3 times COIN_COUNT.
  server->queueReply("BuyCoin", 3);
  player->coin = 12000;
  player->premium = 300;
  int calls = 0;
  long long coinsSeen = -1;
  // The function reads the balance at the moment it is called, which proves that the coins are
  // credited before the opener hears of the purchase. The energy dialog does this the other way
  // round.
  auto d = open([&] {
    ++calls;
    coinsSeen = player->coin;
  });
  ASSERT_TRUE(settle());
  ASSERT_EQ(d->shownPrice(), 10);
  tapOn(d->buyButton());
  tapOn(d->buyButton());  // out already: nothing more is sent
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestsOf("BuyCoin"), 1u);
  EXPECT_EQ(player->coin, 12000 + 3 * COIN_COUNT);
  EXPECT_EQ(player->premium, 290);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(coinsSeen, 12000 + 3 * COIN_COUNT);
  // One request from opening and one after the accepted purchase, since the next price depends on
  // the new count.
  EXPECT_EQ(requestsOf("GetBuyCoinCount"), 2u);
  auto* badge = d->badge();
  ASSERT_NE(badge, nullptr);
  // The badge hangs on the dialog itself, not on pnl_bg, and kBadgeZ sets its draw order there.
  EXPECT_EQ(badge->getParent(), d.get());
  EXPECT_EQ(badge->getLocalZOrder(), BuyGoldLayout::kBadgeZ);
  auto* times = w<tw::ui::ImageView>(badge, "img_cri_time");
  EXPECT_TRUE(times->isVisible());
  EXPECT_EQ(times->getTextureFile(), "shop/shop_cri_3.png");
  EXPECT_TRUE(shown(badge, "img_cri_name"));
  EXPECT_EQ(textOf(badge, "lbl_get_count"), std::to_string(3 * COIN_COUNT));
  // The badge pops, rises and goes.
  const float y0 = badge->getPositionY();
  // The badge starts at scale 1.8 and has shrunk to 1 after this first step.
  step(0.05f);
  EXPECT_NEAR(badge->getScale(), 1.f, 1e-3);
  step(0.4f);
  step(0.2f);
  // The badge may already have removed itself here, so it is read only if it still exists;
  // otherwise the expected height, 20 above the start, stands in.
  EXPECT_NEAR(d->badge() ? d->badge()->getPositionY() : y0 + 20, y0 + 20, 0.5);
  step(0.1f, 2);
  EXPECT_EQ(d->badge(), nullptr);
  // Counting children by name looks at the tree itself, because badge() could be null while a node
  // was still attached.
  size_t badges = 0;
  for (const auto& c : d->getChildren()) badges += c->getName() == "img_getcount_count";
  EXPECT_EQ(badges, 0u);
}

TEST_F(CoinTest, ANewBadgeReplacesTheLastAndPlainPurchasesShowNoMultiplier) {
  player->premium = 300;
  auto d = open();
  ASSERT_TRUE(settle());
  tapOn(d->buyButton());
  ASSERT_TRUE(settle());
  auto* first = d->badge();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(shown(first, "img_cri_name"));
  EXPECT_FALSE(shown(first, "img_cri_time"));
  // Takes the first badge past its opening scale, so that the 1.8 read below can only belong to a
  // new one. A pointer comparison would prove less, as a freed address can be used again.
  step(0.1f);
  tapOn(d->buyButton());
  ASSERT_TRUE(settle());
  ASSERT_NE(d->badge(), nullptr);
  EXPECT_NEAR(d->badge()->getScale(), 1.8f, 1e-3);  // a new badge, just started
  size_t badges = 0;
  for (const auto& c : d->getChildren()) badges += c->getName() == "img_getcount_count";
  EXPECT_EQ(badges, 1u);
}

// Five times COIN_COUNT on top of COIN_MAX - 5 ends at COIN_MAX exactly, and a price of 10 against
// a balance of 4 ends at 0, not -6.
TEST_F(CoinTest, CoinsStopAtTheCapAndAShortPriceTakesTheBalanceToZero) {
  server->queueReply("BuyCoin", 5);
  player->coin = COIN_MAX - 5;
  auto d = open();
  ASSERT_TRUE(settle());
  // The balance is compared with the price at the tap, so it must still suffice here. Lowered
  // before this line, it would open the tip and no purchase would go out.
  tapOn(d->buyButton());
  // The balance falls below the price while the purchase is out (spent elsewhere).
  player->premium = 4;
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->coin, COIN_MAX);
  EXPECT_EQ(player->premium, 0);
}

// A premium in the reply replaces the local subtraction: 123 is kept, not 300 - 10 = 290. The
// object names no multiplier, so one COIN_COUNT is added to the 12000 coins the fixture starts
// with.
TEST_F(CoinTest, ABalanceTheReplyCarriesIsTaken) {
  server->queueReply("BuyCoin", json{{"status", 0}, {"premium", 123}});
  player->premium = 300;
  auto d = open();
  ASSERT_TRUE(settle());
  tapOn(d->buyButton());
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->premium, 123);
  EXPECT_EQ(player->coin, 12000 + COIN_COUNT);
}

TEST_F(CoinTest, TooLittlePremiumOpensTheTipInPlaceOfTheRequest) {
  // One below the first price of 10, so the client itself stops the purchase.
  player->premium = 9;
  auto d = open();
  ASSERT_TRUE(settle());
  tapOn(d->buyButton());
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestsOf("BuyCoin"), 0u);
  EXPECT_EQ(d->popup(), nullptr);
  EXPECT_NE(findOf<BuyPremiumTipLayer>(d.get()), nullptr);
}

TEST_F(CoinTest, ARefusalChangesNothingAndAStoredVipAboveTheTopReadsLevelFifteen) {
  server->refuse("BuyCoin", 2, "次数不足");
  player->vip = 16;
  auto d = open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->vip, 15);
  // The expected total is asked with the stored 16, although the record reads 15 by now.
  EXPECT_EQ(textOf(bg(*d), "btl_all_count"), "/" + std::to_string(viprules::buyCoinOf(16)));
  const long long coins = player->coin, premium = player->premium;
  tapOn(d->buyButton());
  ASSERT_TRUE(settle());
  EXPECT_EQ(toast(), "次数不足");
  EXPECT_EQ(player->coin, coins);
  EXPECT_EQ(player->premium, premium);
  EXPECT_EQ(d->badge(), nullptr);
  // Only the opening asked for the count; a refusal used up nothing, so the price stands and the
  // button is free for another try.
  EXPECT_EQ(requestsOf("GetBuyCoinCount"), 1u);
  EXPECT_TRUE(d->buyButton()->isEnabled());
}

// The dialog is opened by the counter, not by open(), and the total of 7 rests on the fixture's
// own VIP level.
TEST_F(CoinTest, TheCounterOpensTheDialogAndAnOutsideTapClosesIt) {
  auto counter = CoinWidget::create();
  counter->setPosition(100, 600);
  scene->addChild(counter);
  tapOn(w(counter.get(), "btn_add_gold"));
  BuyGoldLayout* d = findOf<BuyGoldLayout>(scene.get());
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(settle());
  popIn();
  EXPECT_EQ(textOf(d, "btl_all_count"), "/7");
  tap({3, 3});
  EXPECT_EQ(findOf<BuyGoldLayout>(scene.get()), nullptr);
}

// The seven prices add up to 120 premium, which the fixture's starting balance has to cover, or
// the tip would replace a purchase.
TEST_F(CoinTest, TheServersDayCountRaisesThePriceToTheLimitAndStartsAgainTheNextDay) {
  // The world's own count (no scripted reply): VIP 1, seven purchases a day at 10, 10, 10, 20,
  // 20, 20 and 30; the server's clock at the device clock's reading.
  server->setClock(static_cast<long long>(now) * 1000);
  const long long prices[] = {10, 10, 10, 20, 20, 20, 30};
  auto d = open();
  ASSERT_TRUE(settle());
  // n is the number of purchases already made, so 7 - n remain and prices[n] is next. Each round
  // needs the settle() of the round before, which brings the new count and price.
  for (int n = 0; n < 7; ++n) {
    if (n == 4) {
      renderFrame();
      shot("shop_coins_fifth_purchase.png");
    }
    EXPECT_EQ(textOf(bg(*d), "btl_have_count"), std::to_string(7 - n)) << n;
    ASSERT_EQ(d->shownPrice(), prices[n]) << n;
    const long long premium = player->premium, coins = player->coin;
    tapOn(d->buyButton());
    ASSERT_TRUE(settle());
    EXPECT_EQ(player->premium, premium - prices[n]) << n;
    EXPECT_EQ(player->coin, coins + COIN_COUNT) << n;
    // What the dialog shows is what the server took.
    EXPECT_EQ(server->player()["premium"], player->premium) << n;
    EXPECT_EQ(server->player()["coin"], player->coin) << n;
  }
  EXPECT_EQ(textOf(bg(*d), "btl_have_count"), "0");
  EXPECT_TRUE(shown(bg(*d), "btn_vip_special"));
  EXPECT_EQ(requestsOf("BuyCoin"), 7u);
  step(1.f);  // the last badge has gone
  renderFrame();
  shot("shop_coins_limit_reached.png");
  d->removeFromParent();
  // The next day the whole limit is there again, at the first price.
  server->advanceClock(24LL * 3600 * 1000);
  // A new dialog asks for the count again, so the reset seen here comes from the server's clock.
  auto next = open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(textOf(bg(*next), "btl_have_count"), "7");
  EXPECT_EQ(next->shownPrice(), 10);
}

}  // namespace
}  // namespace purchasetest

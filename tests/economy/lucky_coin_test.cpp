// The lucky-coin dialogs through the real scene: the stepper and its prices, the prompt for a
// missing count, the custom purchase that replaces the prompt, the inert confirm buttons, and
// the openers' registry.
#include <gtest/gtest.h>

#include "economy/buy_lucky_coin.h"
#include "purchase_test_support.h"

namespace purchasetest {
namespace {

class LuckyCoinTest : public PurchaseTest {};

// One premium a coin means the price label repeats the count: twelve taps up give 12 and 12, one
// tap down gives 11 and 11.
TEST_F(LuckyCoinTest, TheStepperCountsFromZeroAndPricesOnePremiumACoin) {
  int calls = 0;
  auto d = BuyLayer::create(LUCKY_COIN, [&] { ++calls; });
  ASSERT_NE(d, nullptr);
  host->addChild(d);
  EXPECT_TRUE(d->isVisible());
  auto* total = w(d.get(), "Panel_total_and_price");
  EXPECT_EQ(textOf(d.get(), "Label_name"), "幸运币");
  EXPECT_EQ(textOf(w(d.get(), "Panel_ratio"), "Label_currency_num"), "1");
  EXPECT_EQ(w<tw::ui::ImageView>(w(d.get(), "Panel_goods"), "Image_icon")->getTextureFile(), "item/50004.png");
  EXPECT_EQ(w<tw::ui::ImageView>(total, "Image_currency_icon")->getTextureFile(), "item/50002.png");
  // Emptied here so that the check further down covers only the taps on the stepper.
  sounds.clear();
  // Taking away at 0 leaves the count at 0; it doesn't go negative.
  tapOn(w(total, "Button_sub"));
  EXPECT_EQ(textOf(total, "Label_num"), "0");
  EXPECT_EQ(textOf(total, "Label_price"), "0");
  for (int i = 0; i < 12; ++i) tapOn(w(total, "Button_add"));
  EXPECT_EQ(textOf(total, "Label_num"), "12");
  EXPECT_EQ(textOf(total, "Label_price"), "12");
  tapOn(w(total, "Button_sub"));
  EXPECT_EQ(d->buyNum(), 11);
  EXPECT_EQ(textOf(total, "Label_price"), "11");
  EXPECT_TRUE(sounds.empty());  // the dialogs play no sound
  // The confirm button has no purchase to send.
  tapOn(w(d.get(), "Button_confirm"));
  // Waiting first gives a request sent by the tap time to reach the server, so the empty list
  // means something.
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(d->getParent(), host.get());
  EXPECT_EQ(calls, 0);
  // Cancel runs the callback once and takes the dialog off its host; the test's own pointer keeps
  // it alive for the parent check.
  tapOn(w(d.get(), "Button_cancel"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(LuckyCoinTest, APromptForSevenAndItsCustomPurchase) {
  int calls = 0;
  auto prompt = BuyPromptLayer::create(LUCKY_COIN, 7, [&] { ++calls; });
  ASSERT_NE(prompt, nullptr);
  host->addChild(prompt, 7);
  // Labels are looked up under their own parent, because Button_fixed_buy has a Label_price too.
  auto* content = w(prompt.get(), "Panel_content");
  EXPECT_EQ(textOf(prompt.get(), "Label_title"), "幸运币不足");
  EXPECT_EQ(textOf(content, "Label_goods_num"), "7");
  EXPECT_EQ(textOf(content, "Label_price"), "7");
  EXPECT_EQ(w<tw::ui::Text>(content, "Label_price")->getTextColor(), (tw::Color4B{242, 131, 131, 255}));
  EXPECT_EQ(w<tw::ui::Text>(content, "Label_goods_num")->getTextColor(), (tw::Color4B{242, 131, 131, 255}));
  EXPECT_EQ(textOf(w(prompt.get(), "Button_fixed_buy"), "Label_price"), "7");
  tapOn(w(prompt.get(), "Button_fixed_buy"));
  EXPECT_EQ(prompt->getParent(), host.get());

  // The prompt goes without running its callback and passes it on to the new dialog, so calls
  // stays 0 until that one is cancelled. The new count starts at 0, not at the missing 7.
  tapOn(w(prompt.get(), "Button_custom_buy"));
  EXPECT_EQ(prompt->getParent(), nullptr);
  EXPECT_EQ(calls, 0);
  // A plain pointer to a dialog the test doesn't own, so after the cancel the host is searched
  // again instead of using it.
  auto* buy = findOf<BuyLayer>(host.get());
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->getParent(), host.get());
  EXPECT_EQ(buy->buyNum(), 0);
  EXPECT_EQ(buy->buyType(), LUCKY_COIN);
  tapOn(w(buy, "Button_cancel"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(findOf<BuyLayer>(host.get()), nullptr);

  auto closing = BuyPromptLayer::create(LUCKY_COIN, 3, [&] { ++calls; });
  host->addChild(closing);
  tapOn(w(closing.get(), "Button_close"));
  // The counter is shared with the first prompt: 1 from the cancel above plus 1 from this close.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(closing->getParent(), nullptr);
}

TEST_F(LuckyCoinTest, TheRegistryMakesBothDialogsAndOnlyForLuckyCoins) {
  auto buy = makeBuyLayer(1, {});
  EXPECT_NE(dynamic_cast<BuyLayer*>(buy.get()), nullptr);
  auto prompt = makeBuyPromptLayer(1, 4, {});
  // Must stop the test on failure, as the static_cast below relies on the type.
  ASSERT_NE(dynamic_cast<BuyPromptLayer*>(prompt.get()), nullptr);
  EXPECT_EQ(static_cast<BuyPromptLayer*>(prompt.get())->buyNum(), 4);
  // Types 2 and 0 lie on either side of the accepted 1, and both give null instead of a dialog.
  EXPECT_EQ(BuyLayer::create(2, {}), nullptr);
  EXPECT_EQ(BuyPromptLayer::create(0, 4, {}), nullptr);
}

}  // namespace
}  // namespace purchasetest

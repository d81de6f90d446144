// Premium packages: the entries' promotion rules and order over small tables, and the packages
// dialog on the shipped tables against the local server: pages of four, the countdown from
// the server's time (one timer, stopped on every way out), purchases and the refill, the mask
// while purchases are off.
#include <gtest/gtest.h>

#include <limits>

#include "core/net_wrappers.h"
#include "data/json_fields.h"
#include "economy/premium_packages.h"
#include "economy/vip_privilege.h"
#include "purchase_test_support.h"
#include "ui/buy_tip_layers.h"
#include "ui/pop_layout_effect.h"

namespace purchasetest {
namespace {

using premiumrules::Entry;

TEST(PremiumRules, EndTimesAreReadFromTheirDigitRunsInTheDeviceZone) {
  EXPECT_EQ(static_cast<double>(premiumrules::endTimeOf("2027-01-01 10:00:00")), localTime(2027, 1, 1, 10, 0, 0));
  EXPECT_EQ(static_cast<double>(premiumrules::endTimeOf("2027年3月4日 5:06:07 extra 99")),
            localTime(2027, 3, 4, 5, 6, 7));
  // Missing runs count as 0 (day 0 is the last day of the month before).
  EXPECT_EQ(static_cast<double>(premiumrules::endTimeOf("2027-02-01")), localTime(2027, 2, 1, 0, 0, 0));
  EXPECT_EQ(premiumrules::endTimeOf("soon"), std::numeric_limits<std::time_t>::min());
  EXPECT_EQ(premiumrules::endTimeOf(""), std::numeric_limits<std::time_t>::min());
}

TEST(PremiumRules, PromotionsHoldUntilTheirEndAndForTheirNumberOfPurchases) {
  const double now = localTime(2027, 1, 1, 10, 0, 0);
  const json packages = {
      {"1", {{"id", 1}, {"premium", 60}, {"preferential", 1}, {"specialTip", "shop_hot_sale.png"}}},
      {"2", {{"id", 2}, {"premium", 300}, {"preferential", 2}, {"specialTip", "shop_xianshi.png"}}},
      {"3", {{"id", 3}, {"premium", 680}, {"preferential", 3}, {"specialTip", "shop_tehui.png"}}},
      {"4", {{"id", 4}, {"premium", 980}, {"preferential", 4}, {"specialTip", "shop_hot_sale.png"}}},
      {"5", {{"id", 5}, {"premium", 120}, {"preferential", 5}, {"specialTip", "shop_xianshi.png"}}},
      {"6", {{"id", 6}, {"premium", 30}, {"preferential", 6}, {"specialTip", "shop_tehui.png"}}},
      {"7", {{"id", 7}, {"premium", 1980}, {"preferential", 7}, {"specialTip", "shop_hot_sale.png"}}},
  };
  const json promotions = {
      {"1", {{"id", 1}, {"name", "a"}, {"endTime", "2027-01-01 10:00:00"}, {"frequency", 3}, {"freePremium", 6}}},
      {"2", {{"id", 2}, {"name", "b"}, {"endTime", "2027-01-01 09:59:59"}, {"frequency", 3}, {"freePremium", 30}}},
      {"3", {{"id", 3}, {"name", "无"}, {"frequency", 3}, {"freePremium", 68}}},
      {"4", {{"id", 4}, {"name", "d"}, {"endTime", "2099-1-1"}, {"frequency", 3}, {"freePremium", 98}}},
      {"5", {{"id", 5}, {"name", "e"}, {"endTime", "2099-1-1"}, {"frequency", 0}, {"freePremium", 12}}},
      {"6", {{"id", 6}, {"name", "f"}, {"endTime", "never"}, {"frequency", 5}, {"freePremium", 3}}},
      {"7", {{"id", 7}, {"name", "g"}, {"endTime", "2099-1-1"}, {"frequency", 3}, {"freePremium", 198}}},
  };
  const json record = {{"1", 2}, {"4", 3}};
  const auto entries = premiumrules::buildEntries(packages, promotions, record, now + 0.9);
  ASSERT_EQ(entries.size(), 7u);
  struct Want {
    bool holds;
    const char* tip;
    long long amount;
  };
  const Want want[] = {
      {true, "shop_hot_sale.png", 66},   // ends this very second, two of three purchases made
      {false, "", 300},                  // ended a second ago
      {false, "shop_tehui.png", 680},    // no end: never a bonus, the tag stays
      {false, "", 980},                  // its three purchases are made
      {false, "", 120},                  // frequency 0: always used up
      {false, "", 30},                   // an end without digits is long past
      {true, "shop_hot_sale.png", 2178},
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(entries[i].holds(), want[i].holds);
    EXPECT_EQ(entries[i].specialTip, want[i].tip);
    EXPECT_EQ(premiumrules::purchaseAmount(entries[i]), want[i].amount);
  }
  auto sorted = entries;
  premiumrules::sortEntries(sorted);
  std::vector<long long> order;
  for (const auto& e : sorted) order.push_back(jf::wholeAt(e.row, "id"));
  EXPECT_EQ(order, (std::vector<long long>{7, 1, 3, 4, 2, 5, 6}));
}

TEST(PremiumRules, TimeLeftSplitsIntoDaysHoursMinutesAndSeconds) {
  EXPECT_EQ(premiumrules::timeText(premiumrules::splitTimeLeft(2 * 86400 + 3 * 3600 + 4 * 60 + 5)), "2天3时4分5秒");
  EXPECT_EQ(premiumrules::timeText(premiumrules::splitTimeLeft(0.5)), "0天0时0分1秒");
  EXPECT_EQ(premiumrules::timeText(premiumrules::splitTimeLeft(86400)), "1天0时0分0秒");
  Entry e;
  e.preferentialInfo = {{"endTime", "2027-01-01 10:00:00"}};
  EXPECT_EQ(premiumrules::keepSeconds(e, (localTime(2027, 1, 1, 9, 0, 0) + 0.999) * 1000), 3600);
  e.preferentialInfo = json::object();
  EXPECT_EQ(premiumrules::keepSeconds(e, 0), 0);
}

class PremiumTest : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    now = localTime(2026, 1, 1, 10, 0, 0);  // the world's day, a week before promotion 3 ends
    markToday();
  }
  std::shared_ptr<BuyPremiumLayout> open(bool pop = false) {
    auto d = BuyPremiumLayout::create(pop);
    host->addChild(d);
    return d;
  }
  static PremiumItem* cellOf(BuyPremiumLayout& d, long long id) {
    for (auto* c : d.cells())
      if (c->data && jf::wholeAt(c->data->row, "id") == id) return c;
    return nullptr;
  }
  static std::vector<long long> order(BuyPremiumLayout& d) {
    std::vector<long long> ids;
    for (const auto& e : d.entries()) ids.push_back(jf::wholeAt(e->row, "id"));
    return ids;
  }
  /// Shows the page of a cell, so that a tap reaches it.
  void showPageOf(BuyPremiumLayout& d, PremiumItem* cell) {
    for (size_t i = 0; i < d.pages()->getPageCount(); ++i)
      if (cell->getParent() == d.pages()->getPage(i)) d.pages()->setCurrentPageIndex(i);
  }
  const double end3 = localTime(2026, 1, 8, 12, 0, 0);  // the shipped promotion 3's end
};

TEST_F(PremiumTest, NinePackagesFillThreePagesOfFourFourAndOneInTagOrder) {
  auto d = open();
  // The record's promotion 1 is used up and the shipped promotion 8 has ended, so their
  // packages lost their tags.
  EXPECT_EQ(order(*d), (std::vector<long long>{2, 4, 3, 5, 7, 6, 8, 1, 9}));
  ASSERT_EQ(d->pages()->getPageCount(), 3u);
  const size_t per[] = {4, 4, 1};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d->pages()->getPage(i)->getChildrenCount(), per[i]) << "page " << i;
  auto* last = d->cells().back();
  EXPECT_EQ(last->getParent(), d->pages()->getPage(2));
  EXPECT_EQ(last->getPositionX(), 0);
  EXPECT_EQ(d->cells()[1]->getPositionX(), last->getContentSize().width + 10);
  EXPECT_EQ(d->cells()[3]->getPositionX(), 3 * (last->getContentSize().width + 10));
  // The cell of a holding promotion: tag, promotion text, price; one over: neither.
  auto* held = cellOf(*d, 2);
  EXPECT_TRUE(shown(held, "img_type"));
  EXPECT_EQ(w<tw::ui::ImageView>(held, "img_type")->getTextureFile(), "shop/shop_hot_sale.png");
  EXPECT_TRUE(shown(held, "lbl_activity"));
  EXPECT_TRUE(shown(held, "img_time_bg"));
  EXPECT_EQ(textOf(held, "lbl_price"), "￥30");
  EXPECT_EQ(textOf(held, "lbl_name"), "一袋猫玉");
  auto* over = cellOf(*d, 1);
  EXPECT_FALSE(shown(over, "img_type"));
  EXPECT_FALSE(shown(over, "lbl_activity"));
  EXPECT_FALSE(shown(over, "img_time_bg"));
  EXPECT_FALSE(shown(over, "img_bg"));
  auto* ended = cellOf(*d, 8);
  EXPECT_FALSE(shown(ended, "img_type"));
  EXPECT_FALSE(shown(ended, "lbl_activity"));
  EXPECT_FALSE(shown(ended, "img_time_bg"));

  // The arrows walk the pages; the ends hide them.
  EXPECT_FALSE(d->leftArrow()->isVisible());
  EXPECT_TRUE(d->rightArrow()->isVisible());
  ASSERT_TRUE(settle());  // the network mask lies over the screen while the server time is out
  tapOn(d->rightArrow());
  step(0.5f);
  EXPECT_EQ(d->pages()->getCurrentPageIndex(), 1u);
  EXPECT_TRUE(d->leftArrow()->isVisible());
  tapOn(d->rightArrow());
  step(0.5f);
  EXPECT_EQ(d->pages()->getCurrentPageIndex(), 2u);
  EXPECT_FALSE(d->rightArrow()->isVisible());
  tapOn(d->leftArrow());
  step(0.5f);
  EXPECT_EQ(d->pages()->getCurrentPageIndex(), 1u);
  EXPECT_TRUE(d->rightArrow()->isVisible());
}

// As played: a device clock a year away from the world's, the record's offset to the server as
// the login sets it, the local server's own clock. The time-limited offer counts down the
// week to its end, and the offer that ended before the world's day shows the ended look.
TEST_F(PremiumTest, TheShippedOffersEndDaysAfterTheWorldsClock) {
  now = localTime(2027, 1, 1, 10, 0, 0);
  player->TDOA = datatest::loginFixture()["loginServerTime"].get<double>() / 1000 - now;
  auto d = open();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(d->countdownRunning());
  auto* limited = cellOf(*d, 3);
  ASSERT_NE(limited, nullptr);
  EXPECT_TRUE(limited->data->holds());
  EXPECT_TRUE(shown(limited, "img_type"));
  const std::string left = textOf(limited, "lbl_time");
  EXPECT_EQ(left.rfind("7天", 0), 0u) << left;
  auto* ended = cellOf(*d, 8);
  ASSERT_NE(ended, nullptr);
  EXPECT_FALSE(ended->data->holds());
  EXPECT_FALSE(shown(ended, "img_type"));
  EXPECT_FALSE(shown(ended, "img_time_bg"));
}

TEST_F(PremiumTest, CountdownRunsFromTheServerTimeAndStopsOnEveryWayOut) {
  const long long left = 2 * 86400 + 3 * 3600 + 4 * 60 + 5;
  server->setReply("GetServerTimeStamp", json((end3 - static_cast<double>(left)) * 1000 + 250));
  auto d = open();
  EXPECT_FALSE(d->countdownRunning());
  ASSERT_TRUE(settle());
  EXPECT_TRUE(d->countdownRunning());
  auto* cell = cellOf(*d, 3);
  EXPECT_EQ(textOf(cell, "lbl_time"), "2天3时4分5秒");
  EXPECT_TRUE(shown(cell, "lbl_time"));
  now += 1;
  step(0.5f);
  EXPECT_EQ(textOf(cell, "lbl_time"), "2天3时4分4秒");
  // A package without an end shows no countdown.
  EXPECT_EQ(textOf(cellOf(*d, 6), "lbl_time"), "");

  tapOn(w(d.get(), "btn_close"));
  EXPECT_FALSE(d->countdownRunning());
  EXPECT_EQ(d->popup(), nullptr);

  // An outside tap, and btn_bg, stop it too.
  auto e = open();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(e->countdownRunning());
  tap({3, 3});
  EXPECT_FALSE(e->countdownRunning());
  auto f = open();
  ASSERT_TRUE(settle());
  tapOn(w(f.get(), "btn_bg"));
  EXPECT_FALSE(f->countdownRunning());
  auto* pages = findOf<VipPrivilegeLayout>(f.get());
  ASSERT_NE(pages, nullptr);
  pages->closePopup();

  // A server time that arrives after the dialog has gone starts nothing (while it is out,
  // the network mask takes the taps; the opener may still remove the dialog).
  auto g = open();
  g->removeFromParent();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(g->countdownRunning());
}

TEST_F(PremiumTest, PurchaseAddsPremiumAndBonusCountsThePromotionAndRefills) {
  player->premiumPreferentialRecord = json{{"3", 2}};
  player->premium = 300;
  player->curVipPremium = 250;
  auto d = open();
  ASSERT_TRUE(settle());
  const size_t timeRequests = requestsOf("GetServerTimeStamp");
  auto* cell = cellOf(*d, 3);
  ASSERT_TRUE(cell->data->holds());
  showPageOf(*d, cell);
  sounds.clear();
  tapOn(cell);
  tapOn(cell);  // the purchase is out: a second tap sends nothing
  EXPECT_EQ(sounds.front(), "sound/ui/button.wav");
  EXPECT_TRUE(d->requestOut());
  ASSERT_TRUE(settle());
  ASSERT_EQ(requestsOf("pay.pay"), 1u);
  EXPECT_EQ(server->requests("pay.pay")[0].body["premiumNum"], 3);
  EXPECT_EQ(player->premium, 300 + 680 + 100);
  EXPECT_EQ(player->curVipPremium, 250 + 680);
  EXPECT_EQ(player->premiumPreferentialRecord["3"], 3);
  // The refill: the level recomputed (930 reaches row "4", level 3), the package without
  // tag or promotion text in the last group, the server time asked again.
  EXPECT_EQ(player->vip, 3);
  EXPECT_EQ(d->strip().lbl_success->getString(), "vip4");
  EXPECT_EQ(requestsOf("GetServerTimeStamp"), timeRequests + 1);
  auto* again = cellOf(*d, 3);
  EXPECT_FALSE(again->data->holds());
  EXPECT_FALSE(shown(again, "img_type"));
  EXPECT_FALSE(shown(again, "lbl_activity"));
  EXPECT_EQ(order(*d), (std::vector<long long>{2, 1, 4, 5, 7, 6, 3, 8, 9}));
  EXPECT_TRUE(d->countdownRunning());

  // A package without an end: no bonus, its tag kept; frequency 0 leaves the record alone.
  auto* plain = cellOf(*d, 6);
  showPageOf(*d, plain);
  tapOn(plain);
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->premium, 1080 + 3280);
  EXPECT_FALSE(player->premiumPreferentialRecord.contains("6"));
}

// The server books the purchase as the dialog credits it: the premium with the promotion's
// bonus while its purchases last, the VIP sum and level, the promotion's count.
TEST_F(PremiumTest, TheServerBooksWhatThePurchaseShows) {
  player->premiumPreferentialRecord = json{{"3", 2}};
  player->premium = 300;
  player->curVipPremium = 250;
  json held = server->player();
  held["premiumPreferentialRecord"] = json{{"3", 2}};
  held["premium"] = 300;
  held["curVipPremium"] = 250;
  server->setPlayer(held);
  auto d = open();
  ASSERT_TRUE(settle());
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    auto* cell = cellOf(*d, 3);
    showPageOf(*d, cell);
    tapOn(cell);
    ASSERT_TRUE(settle());
    const json after = server->player();
    EXPECT_EQ(after["premium"], player->premium);
    EXPECT_EQ(after["curVipPremium"], player->curVipPremium);
    EXPECT_EQ(after["vip"], player->vip);
    EXPECT_EQ(after["premiumPreferentialRecord"]["3"], player->premiumPreferentialRecord["3"]);
  }
  EXPECT_EQ(player->premium, 300 + 680 + 100 + 680);
}

TEST_F(PremiumTest, APromotionRunningOutWhileOpenShowsEndedAndGivesNoBonus) {
  now = end3 - 1;
  server->setReply("GetServerTimeStamp", json((end3 - 1) * 1000));
  auto d = open();
  ASSERT_TRUE(settle());
  auto* cell = cellOf(*d, 3);
  ASSERT_TRUE(cell->data->holds());
  EXPECT_EQ(textOf(cell, "lbl_time"), "0天0时0分1秒");
  now = end3 + 0.5;
  step(0.5f);
  EXPECT_FALSE(cell->data->holds());
  EXPECT_FALSE(shown(cell, "lbl_activity"));
  EXPECT_FALSE(shown(cell, "img_time_bg"));
  EXPECT_FALSE(shown(cell, "img_type"));
  const long long before = player->premium;
  showPageOf(*d, cell);
  tapOn(cell);
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->premium, before + 680);
}

TEST_F(PremiumTest, AnEndPassedByTheServersClockOnlyGivesNoBonus) {
  now = end3 - 100;
  server->setReply("GetServerTimeStamp", json((end3 + 5) * 1000));
  auto d = open();
  ASSERT_TRUE(settle());
  auto* cell = cellOf(*d, 3);
  EXPECT_FALSE(cell->data->holds());
  EXPECT_TRUE(shown(cell, "lbl_activity"));  // the display is left as the device's clock decided
  EXPECT_EQ(textOf(cell, "lbl_time"), "");
  const long long before = player->premium;
  showPageOf(*d, cell);
  tapOn(cell);
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->premium, before + 680);
}

TEST_F(PremiumTest, WithPurchasesOffTheMaskAnswersEveryTouchWithAToast) {
  BUYPRE = false;
  auto d = open();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(d->mask()->isVisible());
  const long long before = player->premium;
  for (int i = 0; i < 3; ++i) {
    tapOn(cellOf(*d, 2));
    EXPECT_EQ(toast(), "充值功能尚未开启！");
    step(1.f, 2);
  }
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestsOf("pay.pay"), 0u);
  EXPECT_EQ(player->premium, before);
}

TEST_F(PremiumTest, ARefusedPurchaseChangesNothing) {
  server->refuse("pay.pay", 3, "支付失败");
  auto d = open();
  ASSERT_TRUE(settle());
  const long long before = player->premium, vipSum = player->curVipPremium;
  tapOn(cellOf(*d, 2));
  ASSERT_TRUE(settle());
  EXPECT_EQ(toast(), "支付失败");
  EXPECT_EQ(player->premium, before);
  EXPECT_EQ(player->curVipPremium, vipSum);
  EXPECT_FALSE(player->premiumPreferentialRecord.contains("2"));
  EXPECT_TRUE(cellOf(*d, 2)->data->holds());
  EXPECT_FALSE(d->requestOut());
}

TEST_F(PremiumTest, TheCountersAndTheTipOpenTheDialogWithThePopIn) {
  auto tip = BuyPremiumTipLayer::create();
  host->addChild(tip);
  popIn();
  tapOn(w(tip.get(), "btn_sale"));
  auto* d = findOf<BuyPremiumLayout>(tip.get());
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->popup(), nullptr);
  EXPECT_FALSE(d->popup()->isOpen());
  popIn();
  EXPECT_TRUE(d->popup()->isOpen());
  ASSERT_TRUE(settle());
}

// The world's clock: its login's server time, advanced as the server runs.
TEST_F(PremiumTest, TheLocalServerAnswersItsWorldsClockInMilliseconds) {
  json got;
  bool ok = false;
  netRequest_GetServerTimeStamp([&](const json& reply, bool accepted) {
    got = reply;
    ok = accepted;
  });
  ASSERT_TRUE(settle());
  ASSERT_TRUE(ok);
  ASSERT_TRUE(got.is_number_integer()) << got;
  const double login = datatest::loginFixture()["loginServerTime"].get<double>();
  EXPECT_GE(got.get<double>(), login);
  EXPECT_NEAR(got.get<double>(), login, 60000.0);
}

}  // namespace
}  // namespace purchasetest

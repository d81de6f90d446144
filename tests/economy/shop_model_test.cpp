// The shop model on the director's manual clock: no countdown while ISUSE_SHOP is off; with it
// on, the label and bar follow each second and the cycle wraps; the wild shop requests.
#include "economy/shop_model.h"

#include "platform/ui/progress.h"
#include "platform/ui/text.h"
#include "shop_test_support.h"

namespace shoptest {
namespace {

using ShopModelTest = ShopTest;

TEST_F(ShopModelTest, NineGoodsFlagsAndNoTimerWhileTheSwitchIsOff) {
  ISUSE_SHOP = false;
  const std::size_t timers = director()->getScheduler().timerCount();
  auto m = ShopModel::create();
  EXPECT_EQ(m->goods.size(), 9u);
  for (const char* id : {"40001", "40099", "42001", "42002", "42003", "42010", "42018", "44002", "45002"})
    EXPECT_EQ(m->goods[id], (json{{"isBuy", false}})) << id;
  auto label = tw::ui::Text::create();
  m->startListen(std::nullopt, nullptr, label);
  EXPECT_EQ(m->ShopScheduler, 0u);
  EXPECT_EQ(director()->getScheduler().timerCount(), timers);
  m->stopListen();
  step(2.f);
  EXPECT_EQ(m->secendDown, 21600);
  EXPECT_EQ(label->getString(), "");
  // The data root's own model is made the same way.
  ASSERT_TRUE(GameData::getInstance().getShop());
  EXPECT_EQ(GameData::getInstance().getShop()->ShopScheduler, 0u);
}

TEST_F(ShopModelTest, CountdownOnTheManualClock) {
  ISUSE_SHOP = true;
  auto m = ShopModel::create();
  ASSERT_NE(m->ShopScheduler, 0u);
  auto label = tw::ui::Text::create();
  auto bar = tw::ui::ProgressTimer::create();
  m->startListen(std::nullopt, bar, label);
  step(1.f);
  EXPECT_EQ(m->secendDown, 21599);
  EXPECT_EQ(label->getString(), "05:59:59");
  EXPECT_NEAR(bar->getPercentage(), 21599.0 / 21600 * 100, 1e-3);

  // The last second of the cycle shows 00:00:00, the next one starts again.
  m->secendDown = 2;
  step(1.f);
  EXPECT_EQ(label->getString(), "00:00:01");
  step(1.f);
  EXPECT_EQ(label->getString(), "00:00:00");
  EXPECT_EQ(m->secendDown, 21600);
  step(1.f);
  EXPECT_EQ(label->getString(), "05:59:59");

  // Without its widgets the countdown goes on alone.
  m->clearProgressBar();
  step(1.f);
  EXPECT_EQ(m->secendDown, 21598);
  EXPECT_EQ(label->getString(), "05:59:59");

  // Stopped, it stays stopped: a later start keeps the handle and starts nothing.
  m->stopListen();
  step(3.f);
  EXPECT_EQ(m->secendDown, 21598);
  m->startListen(std::nullopt, nullptr, label);
  step(2.f);
  EXPECT_EQ(m->secendDown, 21598);

  // A label that is gone, and a model that is gone, are touched by no tick.
  auto other = ShopModel::create();
  {
    auto temp = tw::ui::Text::create();
    other->startListen(std::nullopt, nullptr, temp);
  }
  step(1.f);
  EXPECT_EQ(other->secendDown, 21599);
  other.reset();
  step(2.f);
}

TEST_F(ShopModelTest, WildShopRequests) {
  auto m = ShopModel::create();
  json got;
  m->getWildShopGoodsList(3, [&](const json& r) { got = r; }, 2);
  ASSERT_TRUE(pumpUntil([&] { return !got.is_null(); }));
  ASSERT_EQ(sent("pass.GetWildShop"), 1u);
  EXPECT_EQ(server->requests("pass.GetWildShop")[0].body["shoplevel"], 3);
  EXPECT_EQ(server->requests("pass.GetWildShop")[0].body["version"], 2);
  EXPECT_EQ(got["goods1"]["buytimes"], 0);
  EXPECT_EQ(got["goods4"]["id"], 4);

  // A list reply: its records up to the first gap get the count.
  server->queueReply("pass.GetWildShop", json::array({{{"id", 1}}, {{"id", 2}}, nullptr, {{"id", 3}}}));
  got = nullptr;
  m->getWildShopGoodsList(1, [&](const json& r) { got = r; });
  ASSERT_TRUE(pumpUntil([&] { return !got.is_null(); }));
  EXPECT_EQ(got[1]["buytimes"], 0);
  EXPECT_FALSE(got[3].contains("buytimes"));

  server->refuse("pass.WildShopPay", 2, "no");
  bool called = false;
  m->buyGoodsFromWildShop(3, [&](const json&) { called = true; }, "sid1", 2);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(called);
  m->buyGoodsFromWildShop(3, [&](const json& r) { called = r.contains("bought1"); }, "sid1", 2);
  ASSERT_TRUE(pumpUntil([&] { return called; }));
  EXPECT_EQ(server->requests("pass.WildShopPay").back().body["goodsId"], "sid1");
  dropToasts();
}

}  // namespace
}  // namespace shoptest

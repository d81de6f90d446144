// The mystery shop scene over the local server's default world and the shipped res/: its
// rules (refresh prices, the automatic refresh rule, the hall's time left), the automatic
// reload on a fake clock (once a visit), purchases and the paid refresh by money type with
// the not-enough tips, the collection tab only while the hall is open, its clock, replies
// that come after the tab or the scene was left, guide step 25 and the way back to the hub.
#include "economy/shop_scene.h"

#include "data/depot/depot_models.h"
#include "economy/mystery_item.h"
#include "hub/main_scene.h"
#include "platform/scene/director.h"
#include "platform/ui/page_view.h"
#include "run/task_system_model.h"
#include "shop_test_support.h"
#include "ui/buy_tip_layers.h"
#include "ui/guide_model.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/tutorial/mask_layer.h"

namespace shoptest {
namespace {

template <class T>
T* childOf(tw::Node* root) {
  if (!root) return nullptr;
  for (const auto& c : root->getChildren())
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

class ShopSceneTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    player->coin = 5000;
    player->premium = 300;
    player->collectorAppearTime = (now - 600) * 1000;  // the hall opened 10 minutes ago
  }
  /// Sets the server's clock to a local time of the device.
  void serverTimeAt(int h, int m, int s) {
    server->setReply("GetServerTimeStamp", json(localTime(2027, 1, 1, h, m, s) * 1000.0));
  }
  std::shared_ptr<ShopScene> enter() {
    auto s = ShopScene::create();
    director()->replaceScene(s);
    step(0.05f);
    return s;
  }
  /// Waits for the scene's opening replies and lets the merchant arrive.
  void settleScene(ShopScene* s) {
    ASSERT_TRUE(pumpUntil([&] { return client->pending() == 0 && !s->cells().empty(); }));
    step(0.1f, 7);
  }
  std::string toastOn(tw::Node* s) const {
    for (const auto& c : s->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) return t->label()->getString();
    return "";
  }
  void tapIn(tw::Node* root, const std::string& name) {
    auto* w = tw::ui::find(root, name);
    ASSERT_TRUE(w) << name;
    tapOn(w);
  }
  void buyThroughDetail(ShopScene* s, std::size_t cell) {
    ASSERT_LT(cell, s->cells().size());
    tapOn(s->cells()[cell]->panel());
    ASSERT_TRUE(s->detail());
    popIn();
    tapIn(s->detail()->getPopLayer(), "btn_sale");
    EXPECT_FALSE(s->detail());
  }
  void refreshThroughQuestion(ShopScene* s) {
    tapIn(s->layoutRoot(), "btn_flush");
    ASSERT_TRUE(s->question());
    popIn();
    tapIn(s->question()->getPopLayer(), "btn_sale");
    EXPECT_FALSE(s->question());
  }
};

TEST_F(ShopSceneTest, Rules) {
  const long long prices[] = {50, 50, 100, 100, 150, 150};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(ShopScene::refreshPrice(n), prices[n]) << n;
  EXPECT_EQ(ShopScene::refreshQuestion(2), "是否花费100猫玉进行刷新?  本日已刷新（2）次");

  const std::vector<long long> hours{0, 6, 12, 18};
  const struct {
    long long h, m, s;
    const char* text;
    bool reload;
  } rules[] = {
      {13, 20, 0, "下次自动刷新时间今日18:00", false}, {19, 0, 0, "下次自动刷新时间明日0:00", false},
      {5, 59, 59, "下次自动刷新时间今日6:00", false},  {0, 0, 0, "下次自动刷新时间今日6:00", true},
      {12, 0, 0, "下次自动刷新时间今日18:00", true},   {18, 0, 0, "下次自动刷新时间明日0:00", true},
      {18, 30, 0, "下次自动刷新时间明日0:00", false},  {0, 0, 1, "下次自动刷新时间今日6:00", false},
      {23, 59, 59, "下次自动刷新时间明日0:00", false},
  };
  for (const auto& r : rules) {
    const auto step = ShopScene::autoFlushRule(hours, r.h, r.m, r.s);
    EXPECT_EQ(step.text, r.text) << r.h << ":" << r.m << ":" << r.s;
    EXPECT_EQ(step.reload, r.reload) << r.h << ":" << r.m << ":" << r.s;
  }

  const double t = 1798797600.0;
  const struct {
    double appearMs;
    const char* text;
  } halls[] = {
      {(t - 3600 + 3661) * 1000, "01:01:01"}, {(t - 3600) * 1000, "00:00:00"}, {(t - 9000) * 1000, "00:00:00"},
      {(t - 3600 + 360000) * 1000, "100:00:00"}, {(t - 0.5) * 1000, "01:00:00"},
  };
  for (const auto& h : halls) EXPECT_EQ(ShopScene::collectorTimeText(t, 0, h.appearMs), h.text) << h.appearMs;
  EXPECT_EQ(ShopScene::collectorTimeText(t, 60, (t - 3600 + 3661) * 1000), "01:00:01");  // TDOA counts
}

TEST_F(ShopSceneTest, NextRefreshTextOnAFakeClock) {
  serverTimeAt(13, 20, 0);
  auto s = enter();
  settleScene(s.get());
  EXPECT_EQ(textOf(s->layoutRoot(), "lbl_desc"), "下次自动刷新时间今日18:00");
  ASSERT_EQ(sent("GetServerTimeStamp"), 1u);
  EXPECT_EQ(sent("GetMallCommodities"), 1u);
  EXPECT_EQ(server->requests("GetMallCommodities")[0].body["refresh"], false);

  serverTimeAt(19, 0, 0);
  auto later = enter();
  settleScene(later.get());
  EXPECT_EQ(textOf(later->layoutRoot(), "lbl_desc"), "下次自动刷新时间明日0:00");
  EXPECT_EQ(later->autoReloads(), 0);
}

TEST_F(ShopSceneTest, ResetHourReloadsOnceAVisit) {
  serverTimeAt(17, 59, 59);
  auto s = enter();
  ASSERT_TRUE(pumpUntil([&] { return client->pending() == 0 && s->setAutoFlushMysteryTime != 0; }));
  EXPECT_EQ(textOf(s->layoutRoot(), "lbl_desc"), "下次自动刷新时间今日18:00");
  EXPECT_EQ(sent("GetMallCommodities"), 1u);
  // The first tick reads the server's next second: 18:00:00.
  step(ShopScene::kAutoFlushInterval);
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("GetMallCommodities"), 2u);
  EXPECT_EQ(s->autoReloads(), 1);
  EXPECT_EQ(s->setAutoFlushMysteryTime, 0u);
  EXPECT_EQ(textOf(s->layoutRoot(), "lbl_desc"), "下次自动刷新时间明日0:00");
  // The clock is over for this visit: the device clock running on to the next reset hour
  // reloads nothing.
  for (int i = 0; i < 20; ++i) {
    now += 3600;
    step(ShopScene::kAutoFlushInterval);
  }
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("GetMallCommodities"), 2u);
  EXPECT_EQ(s->autoReloads(), 1);

  // A malformed server time starts no clock (and breaks nothing).
  server->setReply("GetServerTimeStamp", json{{"status", 0}});
  auto odd = enter();
  settleScene(odd.get());
  EXPECT_EQ(odd->setAutoFlushMysteryTime, 0u);
}

TEST_F(ShopSceneTest, MysteryPurchaseAndPaidRefresh) {
  tw::ui::LookupCollector lookups;
  serverTimeAt(10, 0, 0);
  auto s = enter();
  settleScene(s.get());
  ASSERT_EQ(s->cells().size(), 6u);
  ASSERT_EQ(s->pages()->getPageCount(), 1u);
  // Cell 1: 10001 x2 at 100 coins each; cell 4 (20002) came bought.
  MysteryItem* first = s->cells()[0].get();
  EXPECT_EQ(first->priceLabel()->getString(), "200");
  EXPECT_TRUE(first->coinIcon()->isVisible());
  EXPECT_FALSE(first->premiumIcon()->isVisible());
  EXPECT_EQ(first->nameLabel()->getString(), "铁矿石");
  EXPECT_TRUE(s->cells()[3]->soldOutMark()->isVisible());
  const tw::Size cs = first->getContentSize();
  EXPECT_EQ(first->getPosition(), (tw::Vec2{0, cs.height}));
  EXPECT_EQ(s->cells()[2]->getPosition(), (tw::Vec2{2 * (cs.width + 3), cs.height}));
  EXPECT_EQ(s->cells()[4]->getPosition(), (tw::Vec2{cs.width + 3, 0}));

  // A sold-out good says so and opens nothing.
  sounds.clear();
  tapOn(s->cells()[3]->soldOutMark());
  EXPECT_EQ(toastOn(s.get()), "真可惜，该物品已经卖完了");
  EXPECT_FALSE(s->detail());
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"});
  dropToasts();

  const long long held = DepotManager::getCountById(10001);
  tapOn(first->panel());
  ASSERT_TRUE(s->detail());
  auto* detail = s->detail()->getPopLayer();
  EXPECT_EQ(textOf(detail, "lbl_name"), "铁矿石");
  EXPECT_EQ(textOf(detail, "lbl_rare"), "品质-1");
  EXPECT_EQ(textOf(detail, "lbl_gold_num"), "200");
  EXPECT_EQ(textOf(detail, "lbl_have_count"), "拥有" + std::to_string(held) + "个");
  EXPECT_TRUE(shown(detail, "img_gold_icon"));
  EXPECT_FALSE(shown(detail, "img_premium_icon"));
  popIn();
  tapIn(detail, "btn_sale");
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("BuyMallCommodity"), 1u);
  EXPECT_EQ(server->requests("BuyMallCommodity")[0].body["itemIndex"], 0);
  EXPECT_EQ(player->coin, 4800);
  EXPECT_EQ(DepotManager::getCountById(10001), held + 2);
  EXPECT_TRUE(first->soldOutMark()->isVisible());

  // Too few coins: the not-enough-coins tip, nothing sent.
  player->coin = 10;
  buyThroughDetail(s.get(), 1);
  EXPECT_TRUE(childOf<BuyGoldTipLayer>(s.get()));
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("BuyMallCommodity"), 1u);
  childOf<BuyGoldTipLayer>(s.get())->removeFromParent();

  // The paid refresh. The daily reset runs first: yesterday's three refreshes count no more.
  player->refreshCommodityCount = 3;
  player->onceDate = json{{"day", 31}, {"month", 12}, {"year", 2026}};
  tapIn(s->layoutRoot(), "btn_flush");
  ASSERT_TRUE(s->question());
  EXPECT_EQ(player->refreshCommodityCount, 0);
  EXPECT_EQ(textOf(s->question()->getPopLayer(), "lbl_ask_flush"), "是否花费50猫玉进行刷新?  本日已刷新（0）次");
  popIn();
  tapIn(s->question()->getPopLayer(), "btn_sale");
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("GetMallCommodities"), 2u);
  EXPECT_EQ(server->requests("GetMallCommodities")[1].body["refresh"], true);
  EXPECT_EQ(player->refreshCommodityCount, 1);
  EXPECT_EQ(player->premium, 250);
  EXPECT_EQ(s->cells()[0]->nameLabel()->getString(), "龙鳞");
  refreshThroughQuestion(s.get());
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->premium, 200);
  tapIn(s->layoutRoot(), "btn_flush");
  EXPECT_EQ(textOf(s->question()->getPopLayer(), "lbl_ask_flush"), "是否花费100猫玉进行刷新?  本日已刷新（2）次");
  popIn();
  tapIn(s->question()->getPopLayer(), "btn_cancle");
  EXPECT_FALSE(s->question());
  tapIn(s->layoutRoot(), "btn_flush");
  popIn();
  tapIn(s->question()->getPopLayer(), "pnl_bg");  // the question's background closes it too
  EXPECT_FALSE(s->question());

  // A refused refresh changes nothing; too little premium shows the premium tip.
  server->refuse("GetMallCommodities", 2, "刷新失败");
  refreshThroughQuestion(s.get());
  ASSERT_TRUE(settle());
  dropToasts();
  EXPECT_EQ(player->premium, 200);
  EXPECT_EQ(player->refreshCommodityCount, 2);
  player->premium = 99;
  const std::size_t lists = sent("GetMallCommodities");
  refreshThroughQuestion(s.get());
  EXPECT_TRUE(childOf<BuyPremiumTipLayer>(s.get()));
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("GetMallCommodities"), lists);
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

TEST_F(ShopSceneTest, CollectionHallByMoneyType) {
  serverTimeAt(10, 0, 0);
  auto s = enter();
  settleScene(s.get());
  auto* cpdt = tw::ui::find(s->layoutRoot(), "img_cpdt_gray");
  ASSERT_TRUE(cpdt->isVisible());
  const std::size_t times = sent("GetServerTimeStamp");
  tapOn(cpdt);
  ASSERT_TRUE(pumpUntil([&] { return client->pending() == 0 && s->openCPDTUpdate != 0; }));
  EXPECT_EQ(s->shopType, 2);
  EXPECT_EQ(sent("GetServerTimeStamp"), times + 1);
  EXPECT_EQ(sent("GetMallCollector"), 1u);
  EXPECT_FALSE(shown(s->layoutRoot(), "img_flush_bg"));
  EXPECT_FALSE(shown(s->layoutRoot(), "lbl_desc"));
  EXPECT_TRUE(shown(s->layoutRoot(), "lbl_desc_0"));
  EXPECT_EQ(textOf(s->layoutRoot(), "lbl_desc_1"), "00:50:00");
  EXPECT_EQ(GameData::getInstance().itemMinReduce, s->openCPDTUpdate);  // the data root holds the handle
  now += 1;
  step(1.f);
  EXPECT_EQ(textOf(s->layoutRoot(), "lbl_desc_1"), "00:49:59");
  EXPECT_TRUE(shown(s->layoutRoot(), "img_cpdt_light"));
  EXPECT_FALSE(shown(s->layoutRoot(), "img_mystery_light"));

  // Eight goods: two pages. Good 1 is 10001 x2 of money type 1 at 30: 60 coins.
  ASSERT_EQ(s->cells().size(), 8u);
  EXPECT_EQ(s->pages()->getPageCount(), 2u);
  MysteryItem* first = s->cells()[0].get();
  EXPECT_EQ(first->priceLabel()->getString(), "60");
  EXPECT_TRUE(first->coinIcon()->isVisible());
  MysteryItem* jade = s->cells()[1].get();  // 20001 x1, money type 2 at 30
  EXPECT_EQ(jade->priceLabel()->getString(), "30");
  EXPECT_TRUE(jade->premiumIcon()->isVisible());
  EXPECT_FALSE(jade->coinIcon()->isVisible());

  player->coin = 60;
  buyThroughDetail(s.get(), 0);
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("BuyMallCollector"), 1u);
  EXPECT_EQ(server->requests("BuyMallCollector")[0].body["itemIndex"], 0);
  EXPECT_EQ(player->coin, 0);
  EXPECT_TRUE(first->soldOutMark()->isVisible());

  // Premium goods: the detail shows the premium icon; too little premium, the premium tip.
  player->premium = 29;
  tapOn(jade->panel());
  ASSERT_TRUE(s->detail());
  EXPECT_TRUE(shown(s->detail()->getPopLayer(), "img_premium_icon"));
  EXPECT_FALSE(shown(s->detail()->getPopLayer(), "img_gold_icon"));
  popIn();
  tapIn(s->detail()->getPopLayer(), "btn_sale");
  EXPECT_TRUE(childOf<BuyPremiumTipLayer>(s.get()));
  childOf<BuyPremiumTipLayer>(s.get())->removeFromParent();
  player->premium = 30;
  buyThroughDetail(s.get(), 1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->premium, 0);
  EXPECT_EQ(server->requests("BuyMallCollector")[1].body["itemIndex"], 1);
  // A coin good with too few coins: the coins tip.
  buyThroughDetail(s.get(), 3);
  EXPECT_TRUE(childOf<BuyGoldTipLayer>(s.get()));
  childOf<BuyGoldTipLayer>(s.get())->removeFromParent();

  // Back to the mystery tab: the clock closes, the refresh plate and the text come back.
  tapIn(s->layoutRoot(), "img_mystery_gray");
  ASSERT_TRUE(settle());
  EXPECT_EQ(s->openCPDTUpdate, 0u);
  EXPECT_EQ(GameData::getInstance().itemMinReduce, 0u);
  EXPECT_FALSE(s->isClockOpened);
  EXPECT_TRUE(shown(s->layoutRoot(), "lbl_desc"));
  EXPECT_FALSE(shown(s->layoutRoot(), "lbl_desc_0"));
  EXPECT_TRUE(shown(s->layoutRoot(), "img_flush_bg"));
  EXPECT_EQ(s->cells().size(), 6u);
  now += 5;
  step(1.f, 2);
  EXPECT_EQ(textOf(s->layoutRoot(), "lbl_desc_1"), "00:49:59");  // no tick since

  // The hall's clock reply after the tab was left starts nothing.
  s->selectCollector();
  s->selectMystery();
  ASSERT_TRUE(settle());
  EXPECT_EQ(s->openCPDTUpdate, 0u);
  EXPECT_EQ(s->shopType, 1);
  EXPECT_EQ(s->cells().size(), 6u);  // the hall's goods came too late to be shown
}

TEST_F(ShopSceneTest, CollectionTabOnlyWhileTheHallIsOpen) {
  player->collectorAppearTime = (now - 3601) * 1000;
  auto s = enter();
  settleScene(s.get());
  EXPECT_FALSE(shown(s->layoutRoot(), "img_cpdt_gray"));
  // The mystery tab reloads its goods but does not bring back the tab of a closed hall.
  tapIn(s->layoutRoot(), "img_mystery_gray");
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("GetMallCommodities"), 2u);
  EXPECT_FALSE(shown(s->layoutRoot(), "img_cpdt_gray"));
  EXPECT_FALSE(tw::ui::find(s->layoutRoot(), "img_cpdt_gray")->isTouchEnabled());

  // Open (the hall opened a second ago, say by a mission's reward): the tab is back.
  player->collectorAppearTime = (now - 1) * 1000;
  s->selectMystery();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(shown(s->layoutRoot(), "img_cpdt_gray"));
  // The hall closes while its tab is shown: its clock reads 00:00:00.
  tapIn(s->layoutRoot(), "img_cpdt_gray");
  ASSERT_TRUE(pumpUntil([&] { return client->pending() == 0 && s->openCPDTUpdate != 0; }));
  EXPECT_EQ(textOf(s->layoutRoot(), "lbl_desc_1"), "00:59:59");
  now += 3600;
  step(1.f);
  EXPECT_EQ(textOf(s->layoutRoot(), "lbl_desc_1"), "00:00:00");
}

TEST_F(ShopSceneTest, SceneLeftBeforeItsReplies) {
  serverTimeAt(17, 59, 59);
  const long long coins = player->coin;
  {
    auto s = ShopScene::create();
    director()->replaceScene(s);
    step(0.05f);
    director()->replaceScene(tw::Scene::create());
    step(0.05f);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(s->cells().empty());
    EXPECT_EQ(s->setAutoFlushMysteryTime, 0u);
  }
  step(1.f, 3);
  EXPECT_EQ(sent("GetMallCommodities"), 1u);

  // A purchase accepted after the scene went away changes nothing.
  serverTimeAt(10, 0, 0);
  auto s = enter();
  settleScene(s.get());
  buyThroughDetail(s.get(), 0);
  director()->replaceScene(tw::Scene::create());
  step(0.05f);
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("BuyMallCommodity"), 1u);
  EXPECT_EQ(player->coin, coins);
}

TEST_F(ShopSceneTest, GuideStepTwentyFive) {
  setGuideSwitch(true);
  installGuideSaveSender();
  for (int n = 1; n <= 24; ++n) player->guideStepRecords["task_" + std::to_string(n)] = true;
  ASSERT_EQ(player->DoWhichGuideAction(), 25);
  // Not yet: the emergency mission 10118 is not done.
  auto before = enter();
  settleScene(before.get());
  EXPECT_FALSE(childOf<MaskLayer>(before.get()));

  GameData::getInstance().getTask()->completeEmergencyList = json{{"10118", true}};
  auto s = enter();
  settleScene(s.get());
  auto* mask = childOf<MaskLayer>(s.get());
  ASSERT_TRUE(mask);
  tapIn(s->layoutRoot(), "img_cpdt_gray");  // in the hole: the tab opens the hall
  EXPECT_FALSE(childOf<MaskLayer>(s.get()));
  ASSERT_TRUE(settle());
  EXPECT_EQ(s->shopType, 2);
  // The merchant's line; read, it saves step 25.
  for (int i = 0; i < 10 && sent("SaveGuideStep") == 0; ++i) {
    step(0.5f, 4);
    tap(tw::Vec2{667, 200});
    ASSERT_TRUE(settle());
  }
  ASSERT_EQ(sent("SaveGuideStep"), 1u);
  EXPECT_TRUE(player->getGuideStatusByStepName("task_25"));
  setGuideSwitch(false);
}

TEST_F(ShopSceneTest, BackLeadsToTheHub) {
  auto s = enter();
  settleScene(s.get());
  sounds.clear();
  tapIn(s->layoutRoot(), "btn_back");
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/back.wav"});
  step(0.05f);
  EXPECT_TRUE(dynamic_cast<MainScene*>(director()->getRunningScene()));
  ASSERT_TRUE(settle());
  step(0.5f);
}

}  // namespace
}  // namespace shoptest

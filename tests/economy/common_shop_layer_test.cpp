// The exchange shops over the local server's default world and the shipped res/: texts and
// prices by type, the boss shop's purchase and paid refresh changing coins, counters, depot
// and sold-out marks, refusals and short coins changing nothing, replies that come after the
// shop closed, the balance charged to 0 at worst, and type 1 without goods.
#include "economy/common_shop_layer.h"

#include "data/depot/depot_models.h"
#include "economy/shop_scene.h"
#include "platform/scene/director.h"
#include "shop_test_support.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"

namespace shoptest {
namespace {

class ExchangeShopTest : public ShopTest {
 protected:
  std::shared_ptr<CommonShopLayer> open(int type) {
    auto l = CommonShopLayer::create(type);
    scene->addChild(l);
    popIn();
    return l;
  }
  void tapIn(tw::Node* root, const std::string& name) {
    auto* w = tw::ui::find(root, name);
    ASSERT_TRUE(w) << name;
    tapOn(w);
  }
  /// The server's player holds what the test gives the client's.
  void serverHolds(const char* key, long long value) {
    json p = server->player();
    p[key] = value;
    server->setPlayer(p);
  }
  void tapPlate(CommonShopLayer* l, int n) { tapIn(l->cell(n), "img_item_bg"); }
  static bool soldShown(CommonShopLayer* l, int n) {
    return shown(l->cell(n), "pnl_black") && tw::ui::find(l->cell(n), "img_title")->isVisible();
  }
  /// Buys cell n through the detail pop-up's buy button.
  void buyThroughDetail(CommonShopLayer* l, int n) {
    tapPlate(l, n);
    ASSERT_TRUE(l->detail());
    popIn();
    tapIn(l->detail()->getPopLayer(), "btn_sale");
    EXPECT_FALSE(l->detail());
  }
  /// Confirms the refresh question.
  void refreshThroughQuestion(CommonShopLayer* l) {
    tapIn(l->layoutRoot(), "btn_flush");
    ASSERT_TRUE(l->question());
    popIn();
    tapIn(l->question()->getPopLayer(), "btn_sale");
    EXPECT_FALSE(l->question());
  }
};

TEST_F(ExchangeShopTest, PricesAndTexts) {
  const long long prices[] = {10, 10, 50, 50, 100, 100, 150, 150};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(CommonShopLayer::refreshPrice(k), prices[k - 1]) << k;
  EXPECT_EQ(CommonShopLayer::refreshQuestion(CommonShopLayer::TYPE_PVP, 0), "是否花费10竞技币进行刷新?  本日已刷新（0）次");
  EXPECT_EQ(CommonShopLayer::refreshQuestion(CommonShopLayer::TYPE_BOSS, 2), "是否花费50凶兽币进行刷新?  本日已刷新（2）次");
  EXPECT_EQ(CommonShopLayer::renewalText(localTime(2027, 1, 1, 20, 59, 59)), "下次自动刷新时间为今日21:00");
  EXPECT_EQ(CommonShopLayer::renewalText(localTime(2027, 1, 1, 21, 0, 0)), "下次自动刷新时间为明日21:00");
  EXPECT_EQ(CommonShopLayer::renewalText(localTime(2027, 1, 1, 0, 0, 0)), "下次自动刷新时间为今日21:00");
  const struct {
    int type;
    const char *image, *shop, *coin;
  } rows[] = {{1, "pvp/pvp_daibi.png", "商店", "金币"},
              {2, "pvp/pvp_daibi.png", "竞技场", "竞技币"},
              {3, "pvp/pvp_daibi.png", "斗技场", "斗技币"},
              {4, "colosseum/colosseum_daibi.png", "斗兽场", "斗兽币"},
              {5, "pvp/pvp_daibi.png", "凶兽场", "凶兽币"}};
  player->arenaCoin = 2, player->battleCoin = 3, player->colosseumCoin = 4, player->bossCoin = 5, player->coin = 1;
  for (const auto& r : rows) {
    EXPECT_EQ(CommonShopLayer::coinPhotoAddress(r.type), r.image);
    EXPECT_EQ(CommonShopLayer::typeName(r.type), r.shop);
    EXPECT_EQ(CommonShopLayer::typeName1(r.type), r.coin);
    EXPECT_EQ(CommonShopLayer::typeCoin(r.type), r.type);
    EXPECT_EQ(CommonShopLayer::typeRefreshCount(r.type) == nullptr, r.type == 1);
  }
  // The shop's own opening text follows the device clock.
  now = localTime(2027, 1, 1, 20, 59, 0);
  auto before = open(CommonShopLayer::TYPE_PVP);
  EXPECT_EQ(textOf(before->layoutRoot(), "lbl_desc"), "下次自动刷新时间为今日21:00");
  EXPECT_EQ(textOf(before->layoutRoot(), "lbl_title"), "竞技场兑换商店");
  EXPECT_EQ(textOf(before->layoutRoot(), "lbl_des"), "(可从竞技场每日结算获取)");
  EXPECT_EQ(textOf(before->layoutRoot(), "lbl_num"), "2");
  now = localTime(2027, 1, 1, 21, 0, 0);
  auto after = open(CommonShopLayer::TYPE_PVP);
  EXPECT_EQ(textOf(after->layoutRoot(), "lbl_desc"), "下次自动刷新时间为明日21:00");
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("GetMallArenas"), 2u);
  EXPECT_EQ(server->requests("GetMallArenas")[0].body["refresh"], false);
}

TEST_F(ExchangeShopTest, BossShopPurchaseAndRefresh) {
  tw::ui::LookupCollector lookups;
  player->bossCoin = 500;
  player->refreshMallBossCount = 0;
  serverHolds("bossCoin", 500);
  auto l = open(CommonShopLayer::TYPE_BOSS);
  ASSERT_TRUE(pumpUntil([&] { return l->itemCell(6) != nullptr; }));
  // The world's first list: 10001 x2, 10002, 20001 x3, 20002 (bought), 10003, 40001; the boss
  // table prices 10001 at 40, 10002 at 60, 20001 at 60.
  EXPECT_EQ(textOf(l->cell(1), "lbl_count"), "80");
  EXPECT_EQ(textOf(l->cell(2), "lbl_count"), "60");
  EXPECT_EQ(textOf(l->cell(3), "lbl_count"), "180");
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(soldShown(l.get(), n), n == 4) << n;
  EXPECT_EQ(l->record(1)["needCoin"], 80);
  EXPECT_EQ(l->record(1)["buyCount"], 2);
  EXPECT_EQ(l->record(1)["curOrderedId"], 1);
  EXPECT_EQ(l->records().size(), 6u);
  EXPECT_EQ(l->itemCell(1)->nameLabel()->getString(), "铁矿石");

  // The detail of cell 1, then the purchase.
  const long long held = DepotManager::getCountById(10001);
  sounds.clear();
  tapPlate(l.get(), 1);
  ASSERT_TRUE(l->detail());
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"});
  auto* detail = l->detail()->getPopLayer();
  EXPECT_EQ(textOf(detail, "lbl_name"), "铁矿石");
  EXPECT_EQ(textOf(detail, "lbl_rare"), "RARE-1");
  EXPECT_EQ(textOf(detail, "lbl_detail"), "铁矿石，锻造用材料");
  EXPECT_EQ(textOf(detail, "lbl_have_count"), "拥有" + std::to_string(held) + "个");
  EXPECT_EQ(textOf(detail, "lbl_gold_num"), "80");
  EXPECT_TRUE(shown(detail, "img_gold_icon"));
  popIn();
  tapIn(detail, "btn_sale");
  EXPECT_FALSE(l->detail());
  EXPECT_TRUE(l->requestOut());
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("BuyMallBoss"), 1u);
  EXPECT_EQ(server->requests("BuyMallBoss")[0].body["itemIndex"], 0);
  EXPECT_EQ(player->bossCoin, 420);
  EXPECT_EQ(textOf(l->layoutRoot(), "lbl_num"), "420");
  EXPECT_EQ(DepotManager::getCountById(10001), held + 2);
  EXPECT_TRUE(soldShown(l.get(), 1));

  // The paid refresh: the question, then the new goods; the counter and 10 coins.
  tapIn(l->layoutRoot(), "btn_flush");
  ASSERT_TRUE(l->question());
  EXPECT_EQ(textOf(l->question()->getPopLayer(), "lbl_ask_flush"), "是否花费10凶兽币进行刷新?  本日已刷新（0）次");
  EXPECT_FALSE(shown(l->question()->getPopLayer(), "img_flush"));
  EXPECT_TRUE(shown(l->question()->getPopLayer(), "img_flush_btn"));
  popIn();
  tapIn(l->question()->getPopLayer(), "btn_sale");
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("GetMallBoss"), 2u);
  EXPECT_EQ(server->requests("GetMallBoss")[1].body["refresh"], true);
  EXPECT_EQ(player->refreshMallBossCount, 1);
  EXPECT_EQ(player->bossCoin, 410);
  EXPECT_EQ(textOf(l->layoutRoot(), "lbl_num"), "410");
  EXPECT_EQ(l->itemCell(1)->nameLabel()->getString(), "龙鳞");
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(soldShown(l.get(), n)) << n;

  // The second refresh costs 10 again, the third 50.
  refreshThroughQuestion(l.get());
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->bossCoin, 400);
  tapIn(l->layoutRoot(), "btn_flush");
  EXPECT_EQ(textOf(l->question()->getPopLayer(), "lbl_ask_flush"), "是否花费50凶兽币进行刷新?  本日已刷新（2）次");
  popIn();
  tapIn(l->question()->getPopLayer(), "btn_sale");
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->bossCoin, 350);
  EXPECT_EQ(player->refreshMallBossCount, 3);

  // The question's cancel closes it and sends nothing.
  const std::size_t lists = sent("GetMallBoss");
  tapIn(l->layoutRoot(), "btn_flush");
  popIn();
  sounds.clear();
  tapIn(l->question()->getPopLayer(), "btn_cancle");
  EXPECT_FALSE(l->question());
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"});
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("GetMallBoss"), lists);

  // Back removes the shop.
  sounds.clear();
  tapIn(l->layoutRoot(), "btn_back");
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/back.wav"});
  EXPECT_EQ(l->getParent(), nullptr);
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

// Yesterday's three refreshes: today's question asks the first refresh's price and counts 0,
// and the refresh takes that price; on the same day the count then stands.
TEST_F(ExchangeShopTest, ANewDaysQuestionCountsFromNoRefresh) {
  player->arenaCoin = 100;
  player->refreshMallArenaCount = 3;
  player->onceDate = json{{"day", 31}, {"month", 12}, {"year", 2026}};
  auto l = open(CommonShopLayer::TYPE_PVP);
  ASSERT_TRUE(pumpUntil([&] { return l->itemCell(6) != nullptr; }));
  tapIn(l->layoutRoot(), "btn_flush");
  ASSERT_TRUE(l->question());
  EXPECT_EQ(textOf(l->question()->getPopLayer(), "lbl_ask_flush"), "是否花费10竞技币进行刷新?  本日已刷新（0）次");
  popIn();
  tapIn(l->question()->getPopLayer(), "btn_sale");
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->arenaCoin, 90);
  EXPECT_EQ(player->refreshMallArenaCount, 1);
  tapIn(l->layoutRoot(), "btn_flush");
  ASSERT_TRUE(l->question());
  EXPECT_EQ(textOf(l->question()->getPopLayer(), "lbl_ask_flush"), "是否花费10竞技币进行刷新?  本日已刷新（1）次");
}

// A good opens its detail from anywhere on its cell (its picture too, not only the price
// plate), and the refresh question's buy button shows the coin it spends: the shop's own.
TEST_F(ExchangeShopTest, TheWholeCellOpensItsDetailAndTheRefreshSpendsTheShopsCoin) {
  for (int type : {CommonShopLayer::TYPE_PVP, CommonShopLayer::TYPE_COLOSSEUM}) {
    SCOPED_TRACE(type);
    auto l = open(type);
    ASSERT_TRUE(pumpUntil([&] { return l->itemCell(6) != nullptr; }));
    popIn();
    tapOn(l->itemCell(2));
    ASSERT_TRUE(l->detail());
    EXPECT_EQ(textOf(l->detail()->getPopLayer(), "lbl_gold_num"), std::to_string(l->record(2)["needCoin"].get<long long>()));
    popIn();
    tapIn(l->detail()->getPopLayer(), "btn_sale");
    EXPECT_FALSE(l->detail());
    settle();
    dropToasts();
    tapPlate(l.get(), 3);
    EXPECT_TRUE(l->detail());
    popIn();
    tapIn(l->detail()->getPopLayer(), "btn_sale");
    EXPECT_FALSE(l->detail());
    settle();
    dropToasts();

    tapIn(l->layoutRoot(), "btn_flush");
    ASSERT_TRUE(l->question());
    popIn();
    auto* coin = tw::ui::find<tw::ui::ImageView>(l->question()->getPopLayer(), "img_flush_btn");
    ASSERT_TRUE(coin && coin->isVisible());
    EXPECT_EQ(coin->getTextureFile(), CommonShopLayer::coinPhotoAddress(type));
    tapIn(l->question()->getPopLayer(), "btn_cancle");
    EXPECT_FALSE(l->question());
    l->close();
  }
}

TEST_F(ExchangeShopTest, RefusalsAndShortCoinsChangeNothing) {
  player->bossCoin = 500;
  player->refreshMallBossCount = 0;
  serverHolds("bossCoin", 500);
  auto l = open(CommonShopLayer::TYPE_BOSS);
  ASSERT_TRUE(pumpUntil([&] { return l->itemCell(6) != nullptr; }));
  const long long held = DepotManager::getCountById(10002);

  server->refuse("BuyMallBoss", 3, "已售罄");
  buyThroughDetail(l.get(), 2);
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "已售罄"; }));
  ASSERT_TRUE(settle());
  dropToasts();
  server->refuse("GetMallBoss", 3, "刷新失败");
  refreshThroughQuestion(l.get());
  ASSERT_TRUE(settle());
  dropToasts();
  EXPECT_EQ(player->bossCoin, 500);
  EXPECT_EQ(player->refreshMallBossCount, 0);
  EXPECT_EQ(DepotManager::getCountById(10002), held);
  EXPECT_FALSE(soldShown(l.get(), 2));
  EXPECT_EQ(l->itemCell(1)->nameLabel()->getString(), "铁矿石");

  // Too few coins: a toast and nothing sent.
  player->bossCoin = 5;
  const std::size_t buys = sent("BuyMallBoss"), lists = sent("GetMallBoss");
  buyThroughDetail(l.get(), 2);
  EXPECT_EQ(toastText(), "凶兽币不足");
  dropToasts();
  refreshThroughQuestion(l.get());
  EXPECT_EQ(toastText(), "凶兽币不足");
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("BuyMallBoss"), buys);
  EXPECT_EQ(sent("GetMallBoss"), lists);
  EXPECT_EQ(player->bossCoin, 5);
  dropToasts();

  // A good no price row names costs 0 and sells with any balance.
  server->queueReply("GetMallBoss", json::array({{{"id", 20042}, {"count", 1}, {"bought", false}}}));
  server->queueReply("BuyMallBoss", json{{"status", 0}});  // a scripted offer's purchase is scripted too
  player->bossCoin = 10;
  refreshThroughQuestion(l.get());
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->bossCoin, 0);
  EXPECT_EQ(textOf(l->cell(1), "lbl_count"), "0");
  EXPECT_FALSE(shown(l->cell(2), "img_item_bg"));  // a shorter list leaves the other cells empty
  buyThroughDetail(l.get(), 1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("BuyMallBoss"), buys + 1);
  EXPECT_TRUE(soldShown(l.get(), 1));
  EXPECT_EQ(DepotManager::getCountById(20042), 1);
}

TEST_F(ExchangeShopTest, ShopClosedBeforeItsRepliesAndShortBalance) {
  player->bossCoin = 500;
  serverHolds("bossCoin", 500);
  // The goods reply arrives after the shop closed: nothing is drawn (nor crashes).
  {
    auto early = CommonShopLayer::create(CommonShopLayer::TYPE_BOSS);
    scene->addChild(early);
    early->close();
  }
  ASSERT_TRUE(settle());

  auto l = open(CommonShopLayer::TYPE_BOSS);
  ASSERT_TRUE(pumpUntil([&] { return l->itemCell(6) != nullptr; }));
  const long long held = DepotManager::getCountById(10001);
  // A purchase out while the shop closes (its opener goes away; the network mask keeps the
  // player's own taps off meanwhile): its acceptance changes nothing.
  buyThroughDetail(l.get(), 1);
  l->close();
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("BuyMallBoss"), 1u);
  EXPECT_EQ(player->bossCoin, 500);
  EXPECT_EQ(DepotManager::getCountById(10001), held);

  // The balance fell short meanwhile: the accepted price still comes off, to 0 at worst,
  // and the item is credited.
  auto again = open(CommonShopLayer::TYPE_BOSS);
  ASSERT_TRUE(pumpUntil([&] { return again->itemCell(6) != nullptr; }));
  // Cell 1 was sold to the purchase above, which the server took; a bought cell's buy button
  // still sends, and this acceptance is scripted.
  server->queueReply("BuyMallBoss", json{{"status", 0}});
  buyThroughDetail(again.get(), 1);
  player->bossCoin = 30;
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->bossCoin, 0);
  EXPECT_EQ(DepotManager::getCountById(10001), held + 2);
  // A second purchase while one is out sends nothing more.
  player->bossCoin = 500;
  again->buyCollectorItem(2);
  again->buyCollectorItem(3);
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("BuyMallBoss"), 3u);
  EXPECT_EQ(player->bossCoin, 440);
  EXPECT_TRUE(soldShown(again.get(), 2));
  EXPECT_FALSE(soldShown(again.get(), 3));

  // A tap outside the shop closes it too.
  tap(tw::Vec2{5, 5});
  EXPECT_EQ(again->getParent(), nullptr);
}

TEST_F(ExchangeShopTest, MalformedGoodsReplies) {
  player->bossCoin = 100;
  player->refreshMallBossCount = 0;
  // An accepted reply without a list of goods draws nothing and takes nothing.
  server->queueReply("GetMallBoss", json{{"status", 0}, {"goods", "none"}});
  auto l = open(CommonShopLayer::TYPE_BOSS);
  ASSERT_TRUE(settle());
  EXPECT_EQ(l->itemCell(1), nullptr);
  EXPECT_FALSE(shown(l->cell(1), "img_item_bg"));
  // Records without an id are left out; a count beyond reason is cut, the price stays a number.
  server->queueReply("GetMallBoss", json::array({json{{"count", 2}}, json("x"),
                                                 json{{"id", "10001"}, {"count", 5e12}, {"bought", "yes"}}}));
  refreshThroughQuestion(l.get());
  ASSERT_TRUE(settle());
  EXPECT_EQ(player->bossCoin, 90);
  ASSERT_NE(l->itemCell(1), nullptr);
  EXPECT_EQ(l->itemCell(2), nullptr);
  EXPECT_EQ(textOf(l->cell(1), "lbl_count"), std::to_string(40LL * 1000000000));
  EXPECT_EQ(l->record(1)["buyCount"], 1000000000);
  dropToasts();
}

TEST_F(ExchangeShopTest, TypeOneHasNoGoods) {
  player->coin = 777;
  auto l = open(CommonShopLayer::TYPE_COMMODITIES);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(textOf(l->layoutRoot(), "lbl_title"), "商店兑换商店");
  EXPECT_EQ(textOf(l->layoutRoot(), "lbl_num"), "777");
  EXPECT_FALSE(shown(l->layoutRoot(), "img_flush_bg"));
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(shown(l->cell(n), "img_item_bg")) << n;
  l->showCollectionItemDetail(1);
  l->refreshItems();
  l->buyCollectorItem(1);
  EXPECT_FALSE(l->detail());
  EXPECT_FALSE(l->question());
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(ExchangeShopTest, MerchantEntersThenTheBubbleThenItsText) {
  auto l = open(CommonShopLayer::TYPE_PVP);
  auto* npc = tw::ui::find(l->layoutRoot(), "img_npc");
  auto* bubble = tw::ui::find(l->layoutRoot(), "img_dialogbg");
  auto* text = tw::ui::find(l->layoutRoot(), "lbl_desc");
  // open() stepped 0.3 s: the merchant is still on its way.
  EXPECT_FALSE(bubble->isVisible());
  EXPECT_FALSE(text->isVisible());
  EXPECT_LT(npc->getOpacity(), 255);
  step(0.15f);
  EXPECT_EQ(npc->getOpacity(), 255);
  EXPECT_TRUE(bubble->isVisible());
  EXPECT_FALSE(text->isVisible());
  step(0.25f);
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(bubble->getOpacity(), 255);
  ASSERT_TRUE(settle());
}

}  // namespace
}  // namespace shoptest

// Pictures of the shops for review, written when TW_SHOTS names a folder:
//   TW_SHOTS=out build/tests/test_economy --gtest_filter='ShopShots*'
// an exchange shop (the boss shop), both tabs of the mystery shop scene and a goods detail.
#include "economy/common_shop_layer.h"
#include "economy/mystery_item.h"
#include "economy/shop_scene.h"
#include "platform/scene/director.h"
#include "shop_test_support.h"
#include "ui/pop_layout_effect.h"

namespace shoptest {
namespace {

class ShopShots : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    player->bossCoin = 500;
    player->collectorAppearTime = (now - 600) * 1000;
    server->setReply("GetServerTimeStamp", json(localTime(2027, 1, 1, 13, 20, 0) * 1000.0));
  }
};

TEST_F(ShopShots, ExchangeShopMysteryTabsAndDetail) {
  tw::ui::LookupCollector lookups;
  auto shop = CommonShopLayer::create(CommonShopLayer::TYPE_BOSS);
  scene->addChild(shop);
  ASSERT_TRUE(pumpUntil([&] { return client->pending() == 0 && shop->itemCell(6) != nullptr; }));
  step(0.1f, 8);
  EXPECT_TRUE(tw::ui::find(shop->layoutRoot(), "lbl_desc")->isVisible());
  shot("exchange_shop.png");
  tapOn(tw::ui::find(shop->layoutRoot(), "btn_flush"));
  ASSERT_TRUE(shop->question());
  step(0.1f, 3);
  shot("exchange_shop_refresh.png");
  shop->close();

  auto s = ShopScene::create();
  director()->replaceScene(s);
  step(0.05f);
  ASSERT_TRUE(pumpUntil([&] { return client->pending() == 0 && !s->cells().empty(); }));
  step(0.1f, 8);
  EXPECT_EQ(textOf(s->layoutRoot(), "lbl_desc"), "下次自动刷新时间今日18:00");
  shot("mystery_shop.png");

  tapOn(s->cells()[0]->panel());
  ASSERT_TRUE(s->detail());
  step(0.1f, 3);
  shot("shop_detail.png");
  tap(tw::Vec2{5, 5});  // outside: the pop-up closes
  EXPECT_FALSE(s->detail());

  tapOn(tw::ui::find(s->layoutRoot(), "img_cpdt_gray"));
  ASSERT_TRUE(pumpUntil([&] { return client->pending() == 0 && s->openCPDTUpdate != 0; }));
  step(0.1f, 3);
  EXPECT_EQ(s->cells().size(), 8u);
  shot("collection_hall.png");
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

}  // namespace
}  // namespace shoptest

// A purchase or refresh whose reply is still out takes no second press: each control is pressed
// twice against the local server, which holds the first request unanswered, with the network
// mask taken off the screen so that the second press reaches the control itself. The coin
// purchase, the energy purchase (a second dialog from the counter as well), the mystery
// shop's purchase, the collection hall's purchase and the mystery shop's paid refresh.
#include <functional>
#include <string>

#include "economy/buy_gold_layout.h"
#include "economy/buy_physical_layout.h"
#include "economy/shop_scene.h"
#include "economy/mystery_item.h"
#include "platform/scene/director.h"
#include "purchase_test_support.h"
#include "../support/net_mask.h"
#include "ui/currency_widgets.h"
#include "ui/kit_net_ui.h"
#include "ui/pop_layout_effect.h"

namespace purchasetest {
namespace {

using tw::localserver::Failure;

class InFlightTest : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    player->coin = 5000;
    player->premium = 300;
    player->buyEnergyCount = 0;
    player->collectorAppearTime = (now - 600) * 1000;  // the collection hall is open
  }
  /// Taps the widget `name` under root when it is there (a guarded control may not open).
  void tapIfThere(tw::Node* root, const std::string& name) {
    if (auto* w = root ? tw::ui::find(root, name) : nullptr) {
      popIn();
      tapOn(w);
    }
  }
  std::shared_ptr<ShopScene> enterShop() {
    shop = ShopScene::create();
    director()->replaceScene(shop);
    step(0.05f);
    pumpUntil([&] { return client->pending() == 0 && !shop->cells().empty(); });
    step(0.1f, 7);
    return shop;
  }
  void buyFirstGood() {
    if (shop->cells().empty()) return;
    tapOn(shop->cells()[0]->panel());
    if (shop->detail()) tapIfThere(shop->detail()->getPopLayer(), "btn_sale");
  }

  std::shared_ptr<ShopScene> shop;
  std::shared_ptr<tw::Node> counter, dialog;
};

TEST_F(InFlightTest, ASecondPressWhileTheReplyIsOutSendsNothing) {
  struct Case {
    const char* name;
    const char* request;
    std::function<void()> open;   // the screen, its opening replies in
    std::function<void()> press;  // one press of the control
  };
  const Case cases[] = {
      {"coin purchase", "BuyCoin",
       [this] {
         dialog = BuyGoldLayout::create();
         host->addChild(dialog);
         settle();
         popIn();
       },
       [this] { tapIfThere(dialog.get(), "btn_buy"); }},
      {"energy purchase, a second dialog from the counter", "BuyEnergy",
       [this] {
         counter = EnergyWidget::create();
         counter->setPosition(700, 600);
         scene->addChild(counter);
       },
       [this] {
         tapIfThere(counter.get(), "btn_add_power");
         BuyPhysicalLayout* d = nullptr;
         for (const auto& c : scene->getChildren())
           if (auto* b = dynamic_cast<BuyPhysicalLayout*>(c.get()); b && b->popup()) d = b;
         if (d) tapIfThere(d->popup()->getPopLayer(), "btn_sale");
       }},
      {"mystery shop purchase", "BuyMallCommodity", [this] { enterShop(); },
       [this] { buyFirstGood(); }},
      {"collection hall purchase", "BuyMallCollector",
       [this] {
         enterShop();
         tapOn(tw::ui::find(shop->layoutRoot(), "img_cpdt_gray"));
         pumpUntil([this] { return client->pending() == 0 && shop->openCPDTUpdate != 0; });
         step(0.1f, 3);
       },
       [this] { buyFirstGood(); }},
      {"mystery shop paid refresh", "GetMallCommodities",
       [this] { enterShop(); },
       [this] {
         tapIfThere(shop->layoutRoot(), "btn_flush");
         if (shop->question()) tapIfThere(shop->question()->getPopLayer(), "btn_sale");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ASSERT_EQ(client->pending(), 0u) << "the screen's opening replies are in";
    const std::size_t before = requestsOf(c.request);
    server->fail(c.request, Failure::NoReply, 2);
    c.press();
    ASSERT_EQ(client->pending(), 1u) << "the first press sends";
    ASSERT_NE(director()->getRunningScene(), nullptr);
    testsupport::putNetworkMaskAside();
    c.press();
    ASSERT_EQ(client->pending(), 1u) << "the second press sends nothing";
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(c.request) >= before + 1; }));
    // The held request goes with the client; the next case starts afresh.
    server->clearScripts();
    client = std::make_unique<tw::HttpClient>();
    setNetHttpClient(client.get());
    resetNetState();
    director()->replaceScene(scene);
    step(0.05f);
    for (auto* n : {counter.get(), dialog.get()})
      if (n) n->removeFromParent();
    counter.reset();
    dialog.reset();
    shop.reset();
  }
}

}  // namespace
}  // namespace purchasetest

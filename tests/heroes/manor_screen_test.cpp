// The manor screen over the login fixture and the local server's default world (shipped res/
// and tables): farmers moved on and off, the food balance and its colours, storehouse
// expansion, recruiting through the pop-up, the farmer counts sent once on closing, refusals
// that change nothing, and the pictures.
#include <gtest/gtest.h>

#include "data/player_model.h"
#include "heroes/farm_layer.h"
#include "manor_test_support.h"
#include "ui/pop_layout_effect.h"
#include "../support/net_mask.h"

namespace manortest {
namespace {

class ManorTest : public ScreenTest {
 protected:
  FarmLayer* open() {
    layer = FarmLayer::create();
    scene->addChild(layer);
    popIn();
    return layer.get();
  }
  void tapRow(int k, const std::string& button) { tapNamed(layer->row(k), button); }
  std::string rowText(int k, const std::string& name) { return textOf(layer->row(k), name); }
  FarmPopLayer* recruitPopup() const {
    for (const auto& c : layer->getChildren())
      if (auto* p = dynamic_cast<FarmPopLayer*>(c.get())) return p;
    return nullptr;
  }
  std::shared_ptr<FarmLayer> layer;
};

constexpr tw::Color4B kRed{204, 0, 0, 255};
constexpr tw::Color4B kBrown{114, 49, 14, 255};

TEST_F(ManorTest, OpeningShowsTheRecordAndTheButtonsMoveFarmers) {
  tw::ui::LookupCollector lookups;
  open();
  const char* const storehouses[] = {"120/500", "80/300", "40/300", "10/300", "0/200", "30/200"};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(rowText(k, "lb_farmer_num"), k == 1 ? "2" : k == 2 ? "1" : "0") << k;
    EXPECT_EQ(rowText(k, "lb_storehouse"), storehouses[k - 1]) << k;
  }
  EXPECT_EQ(rowText(1, "lb_yield"), "1");  // 2 gatherers - 1 farmer eating 1
  EXPECT_EQ(rowText(2, "lb_yield"), "1");
  EXPECT_EQ(textOf(layer->layoutRoot(), "lb_famer_num"), "3");
  EXPECT_EQ(textOf(layer->layoutRoot(), "lbl_progress"), "00:02");  // polling off: the layout's text

  // Moving one farmer from resource 1 to resource 4 (foodConsume 2) lowers the balance by 3.
  sounds.clear();
  tapRow(1, "btn_reduce");
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/clickBotton1.wav"});
  tapRow(4, "btn_add");
  EXPECT_EQ(rowText(1, "lb_farmer_num"), "1");
  EXPECT_EQ(rowText(4, "lb_farmer_num"), "1");
  EXPECT_EQ(rowText(4, "lb_yield"), "1");
  EXPECT_EQ(rowText(1, "lb_yield"), "-2");
  EXPECT_EQ(colourOf(layer->row(1), "lb_yield"), kRed);
  EXPECT_EQ(textOf(layer->layoutRoot(), "lb_famer_num"), "3");
  EXPECT_EQ(farm()->farmerNum(4), 1);

  // Every idle farmer assigned: a further add changes nothing; a resource at 0: reduce neither.
  for (int i = 0; i < 3; ++i) tapRow(6, "btn_add");
  EXPECT_EQ(farm()->unusedFarmerNum(), 0);
  tapRow(5, "btn_add");
  tapRow(5, "btn_reduce");
  EXPECT_EQ(farm()->farmerNum(5), 0);
  EXPECT_EQ(farm()->farmerNum(6), 3);
  EXPECT_EQ(farm()->unusedFarmerNum(), 0);
  EXPECT_EQ(farm()->totalFarmerNum(), 6);
  EXPECT_EQ(rowText(5, "lb_farmer_num"), "0");
  EXPECT_EQ(textOf(layer->layoutRoot(), "lb_famer_num"), "0");
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();

  // Closing and opening again (polling off) shows the assignments of the shared record.
  tapNamed(layer->layoutRoot(), "btn_exit");
  ASSERT_TRUE(settle());
  EXPECT_EQ(layer->getParent(), nullptr);
  open();
  EXPECT_EQ(rowText(6, "lb_farmer_num"), "3");
  EXPECT_EQ((*GameData::getInstance().playerData())["resourceFarm"]["resource"]["resource6"]["farmerNum"], 3);
}

TEST_F(ManorTest, FoodBalanceAndItsColour) {
  struct Case {
    const char* name;
    long long farmers[6];
    double consume3;
    const char* shown;
    tw::Color4B colour;
  };
  const Case cases[] = {
      {"fixture", {2, 1, 0, 0, 0, 0}, 1, "1", kBrown},
      {"exactly 0", {2, 2, 0, 0, 0, 0}, 1, "0", kBrown},
      {"one short", {1, 2, 0, 0, 0, 0}, 1, "-1", kRed},
      {"two eaters of 2", {5, 0, 0, 2, 0, 0}, 1, "1", kBrown},
      {"half a ration", {1, 0, 1, 0, 0, 0}, 0.5, "0.5", kBrown},
      {"nobody", {0, 0, 0, 0, 0, 0}, 1, "0", kBrown},
  };
  for (const auto& c : cases) {
    for (int k = 1; k <= 6; ++k) farm()->resource(k)["farmerNum"] = c.farmers[k - 1];
    farm()->resource(3)["foodConsume"] = c.consume3;
    auto screen = FarmLayer::create();
    EXPECT_EQ(textOf(screen->row(1), "lb_yield"), c.shown) << c.name;
    EXPECT_EQ(colourOf(screen->row(1), "lb_yield"), c.colour) << c.name;
    EXPECT_EQ(colourOf(screen->row(2), "lb_yield"), kBrown) << c.name;
    screen->close();
  }
}

TEST_F(ManorTest, StorehouseExpansion) {
  open();
  // Resource 4: the reply's `resource2` is resource 2's stock, its `maxStorage` resource 4's.
  tapRow(4, "btn_dilatation");
  tapRow(4, "btn_dilatation");  // a tap while the request is out sends nothing
  ASSERT_TRUE(settle());
  ASSERT_EQ(server->requests("manor.ResourceDepotUp").size(), 1u);
  EXPECT_EQ(server->requests("manor.ResourceDepotUp")[0].body["resource"], 4);
  EXPECT_EQ(rowText(2, "lb_storehouse"), "60/300");
  EXPECT_EQ(rowText(4, "lb_storehouse"), "10/400");
  EXPECT_EQ(farm()->storage(2), 60);
  EXPECT_EQ(farm()->maxStorage(4), 400);

  // Resource 2 itself: both of its values.
  server->queueReply("manor.ResourceDepotUp", {{"status", 0}, {"resource2", 20}, {"maxStorage", 900}});
  tapRow(2, "btn_dilatation");
  ASSERT_TRUE(settle());
  EXPECT_EQ(rowText(2, "lb_storehouse"), "20/900");

  // A refusal, a reply without `resource2`, and a reply given up change nothing.
  const json before = farm()->resourceFarm;
  server->refuse("manor.ResourceDepotUp", 3, "金币不足");
  tapRow(3, "btn_dilatation");
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "金币不足"; }));
  ASSERT_TRUE(settle());
  dropToasts();
  server->queueReply("manor.ResourceDepotUp", {{"status", 0}, {"maxStorage", 1000}});
  tapRow(3, "btn_dilatation");
  ASSERT_TRUE(settle());
  server->fail("manor.ResourceDepotUp", tw::localserver::Failure::Http500, 1);
  tapRow(3, "btn_dilatation");
  ASSERT_TRUE(pumpUntil([&] { return retryDialog() != nullptr; }));
  tapOn(tw::ui::find(retryDialog(), "Button_cancel"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(farm()->resourceFarm, before);
  EXPECT_EQ(rowText(3, "lb_storehouse"), "40/300");
}

TEST_F(ManorTest, AnExpansionTheServersWoodDoesNotLeaveIsRefused) {
  // The world's expansion leaves 60 wood: the server's player holds 50, so it is refused and
  // nothing changes on either side; with the wood held it is kept on both.
  open();
  json held = server->player();
  held["resourceFarm"]["resource"]["resource2"]["storage"] = 50;
  server->setPlayer(held);
  const json before = farm()->resourceFarm;
  tapRow(3, "btn_dilatation");
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "木块不足"; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(farm()->resourceFarm, before);
  EXPECT_EQ(rowText(3, "lb_storehouse"), "40/300");
  EXPECT_EQ(server->player()["resourceFarm"]["resource"]["resource3"]["maxStorage"], 300);
  dropToasts();
  held["resourceFarm"]["resource"]["resource2"]["storage"] = 80;
  server->setPlayer(held);
  tapRow(3, "btn_dilatation");
  ASSERT_TRUE(settle());
  EXPECT_EQ(rowText(3, "lb_storehouse"), "40/400");
  EXPECT_EQ(farm()->storage(2), 60);
  EXPECT_EQ(server->player()["resourceFarm"]["resource"]["resource2"]["storage"], 60);
  EXPECT_EQ(server->player()["resourceFarm"]["resource"]["resource3"]["maxStorage"], 400);
}

TEST_F(ManorTest, ARecruitReplyWithTheNewCountsIsMirrored) {
  // The reply carries the player's coins and the manor record under the login reply's keys.
  open();
  server->queueReply("manor.GetFarmer", {{"status", 0},
                                         {"coin", 11500},
                                         {"resourceFarm", {{"unusedFarmerNum", 9}, {"totalFarmerNum", 12}, {"callTime", 1}}}});
  tapNamed(layer->layoutRoot(), "btn_get_farmer");
  popIn();
  tapNamed(recruitPopup()->layoutRoot(), "btn_recruit");
  ASSERT_TRUE(pumpUntil([&] { return recruitPopup() == nullptr; }));
  EXPECT_EQ(GameData::getInstance().getPlayer()->coin, 11500);
  EXPECT_EQ(farm()->unusedFarmerNum(), 9);
  EXPECT_EQ(farm()->totalFarmerNum(), 12);
  EXPECT_EQ(farm()->callTime(), 1);
  EXPECT_EQ(textOf(layer->layoutRoot(), "lb_famer_num"), "9");
}

TEST_F(ManorTest, RecruitingThroughThePopup) {
  open();
  struct Step {
    const char* cost;  // shown in the pop-up
    long long idle, total, callTime;  // after the recruit
  };
  const Step steps[] = {{"500", 8, 11, 1}, {"1000", 13, 16, 2}};
  for (const auto& s : steps) {
    tapNamed(layer->layoutRoot(), "btn_get_farmer");
    popIn();
    auto* pop = recruitPopup();
    ASSERT_TRUE(pop);
    EXPECT_EQ(textOf(pop->layoutRoot(), "lb_need_num"), s.cost);
    tapNamed(pop->layoutRoot(), "btn_recruit");
    testsupport::putNetworkMaskAside();
    tapNamed(pop->layoutRoot(), "btn_recruit");  // ignored while the request is out
    ASSERT_TRUE(pumpUntil([&] { return recruitPopup() == nullptr; }));
    EXPECT_EQ(farm()->unusedFarmerNum(), s.idle);
    EXPECT_EQ(farm()->totalFarmerNum(), s.total);
    EXPECT_EQ(farm()->callTime(), s.callTime);
    EXPECT_EQ(textOf(layer->layoutRoot(), "lb_famer_num"), std::to_string(s.idle));
  }
  EXPECT_EQ(server->requests("manor.GetFarmer").size(), 2u);

  // The next pop-up shows the row two further on; its exit, its panel and an outside tap
  // close it without a request.
  for (const char* how : {"btn_getFarmer_exit", "pnl_getfarm", "outside"}) {
    tapNamed(layer->layoutRoot(), "btn_get_farmer");
    popIn();
    auto* pop = recruitPopup();
    ASSERT_TRUE(pop) << how;
    EXPECT_EQ(textOf(pop->layoutRoot(), "lb_need_num"), "1500");
    if (std::string(how) == "outside") {
      tap({20, 20});
    } else if (std::string(how) == "pnl_getfarm") {
      tap(pop->layoutRoot()->convertToWorldSpace({20, 20}));
    } else {
      tapNamed(pop->layoutRoot(), how);
    }
    EXPECT_EQ(recruitPopup(), nullptr) << how;
  }
  EXPECT_NE(layer->getParent(), nullptr);  // the outside tap closed the pop-up only

  // The server took the costs the pop-ups showed.
  EXPECT_EQ(server->player()["coin"], 12000 - 500 - 1000);
  // A recruit the server's coins do not pay (1499 for 1500) is refused: the pop-up closes and
  // nothing changes on either side.
  json held = server->player();
  held["coin"] = 1499;
  server->setPlayer(held);
  tapNamed(layer->layoutRoot(), "btn_get_farmer");
  popIn();
  tapNamed(recruitPopup()->layoutRoot(), "btn_recruit");
  ASSERT_TRUE(pumpUntil([&] { return recruitPopup() == nullptr; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(toastText(), "金币不足");
  EXPECT_EQ(farm()->unusedFarmerNum(), 13);
  EXPECT_EQ(farm()->callTime(), 2);
  EXPECT_EQ(server->player()["coin"], 1499);
  EXPECT_EQ(server->player()["resourceFarm"]["callTime"], 2);
  EXPECT_EQ(server->requests("manor.GetFarmer").size(), 3u);
  dropToasts();

  // A table without the next row: no pop-up, a message instead.
  farm()->resourceFarm["callTime"] = 99;
  tapNamed(layer->layoutRoot(), "btn_get_farmer");
  EXPECT_EQ(recruitPopup(), nullptr);
  EXPECT_FALSE(toastText().empty());
}

TEST_F(ManorTest, ClosingAfterAChangeSendsTheCountsOnce) {
  // Without a change nothing is sent.
  open();
  tapRow(3, "btn_add");
  tapRow(3, "btn_reduce");  // back where it was
  tapNamed(layer->layoutRoot(), "btn_exit");
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server->requests("manor.GetResource").empty());

  // A change: one "manor.GetResource" with the six counts; the stocks of the reply are taken.
  open();
  tapRow(1, "btn_reduce");
  tapRow(5, "btn_add");
  tapRow(5, "btn_add");
  tap({10, 10});  // outside the layout: closes like the exit button
  ASSERT_TRUE(settle());
  EXPECT_EQ(layer->getParent(), nullptr);
  const auto sent = server->requests("manor.GetResource");
  ASSERT_EQ(sent.size(), 1u);
  const long long counts[] = {1, 1, 0, 0, 2, 0};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(sent[0].body["resource" + std::to_string(k)], counts[k - 1]) << k;
  EXPECT_EQ(farm()->storage(1), 124);  // the default world's answer
  EXPECT_EQ(farm()->storage(2), 83);
}

TEST_F(ManorTest, MalformedRepliesChangeNothing) {
  open();
  const json before = farm()->resourceFarm;
  const json replies[] = {
      json::array(),
      {{"status", 0}, {"resource2", "x"}, {"maxStorage", "y"}},
      {{"status", 0}, {"resource2", nullptr}},
  };
  for (const json& reply : replies) {
    server->queueReply("manor.ResourceDepotUp", reply);
    tapRow(4, "btn_dilatation");
    ASSERT_TRUE(settle()) << reply.dump();
    EXPECT_EQ(farm()->resourceFarm, before) << reply.dump();
  }
  EXPECT_EQ(rowText(4, "lb_storehouse"), "10/300");
  // A record of the wrong shape shows zeros and takes taps without harm.
  farm()->resourceFarm["resource"] = 5;
  farm()->resourceFarm["unusedFarmerNum"] = "many";
  auto odd = FarmLayer::create();
  EXPECT_EQ(textOf(odd->row(3), "lb_storehouse"), "0/0");
  EXPECT_EQ(textOf(odd->row(1), "lb_yield"), "0");
  odd->addFarmer(3);
  odd->reduceFarmer(3);
  EXPECT_EQ(farm()->farmerNum(3), 0);
  odd->close();
}

class ManorShots : public ManorTest {};

TEST_F(ManorShots, Manor) {
  open();
  tapRow(1, "btn_reduce");
  tapRow(4, "btn_add");  // the food balance in red
  shot("manor.png");
  tapNamed(layer->layoutRoot(), "btn_get_farmer");
  popIn();
  ASSERT_TRUE(recruitPopup());
  shot("manor_recruit.png");
}

}  // namespace
}  // namespace manortest

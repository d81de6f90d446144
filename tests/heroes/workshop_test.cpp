// The workshop: its rules in tables (mastery, attribute values, the random-attribute texts,
// needs x count) over the shipped tables, and the screen over the login fixture and the local
// server: tabs and lists, collapsed and expanded items, the count stepper, production (which
// carries the count), the level-up panel, refusals that change nothing, and the pictures.
#include <gtest/gtest.h>

#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "heroes/workshop_layer.h"
#include "manor_test_support.h"
#include "platform/ui/ui.h"
#include "../support/net_mask.h"

namespace manortest {
namespace {

class WorkshopRules : public datatest::GameDataTest {};

TEST_F(WorkshopRules, MasteryStepsAtMostOneLevel) {
  // ForgeMastery ships the needs 100 (level 2), 120 (level 3), 200, 300 (level 5, the top).
  struct Case {
    long long lv, exp;
    bool gained;
    long long lvAfter, expAfter;
    const char* shownAfter;
  };
  const Case cases[] = {
      {1, 150, true, 2, 50, "50/120"},
      {1, 100, true, 2, 0, "0/120"},
      {1, 99, false, 1, 99, "99/100"},
      {1, 1000, true, 2, 900, "900/120"},
      {4, 300, true, 5, 0, "已达最高等级"},
      {5, 999, false, 5, 999, "已达最高等级"},
  };
  for (const auto& c : cases) {
    json tab = {{"lv", c.lv}, {"exp", c.exp}, {"unLocked", json::array()}};
    EXPECT_EQ(WorkShopModel::masteryStep(tab), c.gained) << c.lv << "/" << c.exp;
    EXPECT_EQ(tab["lv"], c.lvAfter) << c.lv << "/" << c.exp;
    EXPECT_EQ(tab["exp"], c.expAfter) << c.lv << "/" << c.exp;
    const auto m = WorkShopModel::mastery(tab);
    EXPECT_EQ(m.numText, c.shownAfter) << c.lv << "/" << c.exp;
    EXPECT_EQ(m.levelText, "熟练度:" + std::to_string(c.lvAfter));
  }
  EXPECT_FLOAT_EQ(WorkShopModel::mastery({{"lv", 1}, {"exp", 60}}).percent, 60.f);
  EXPECT_FLOAT_EQ(WorkShopModel::mastery({{"lv", 5}, {"exp", 0}}).percent, 100.f);
  EXPECT_FLOAT_EQ(WorkShopModel::mastery({{"lv", 1}, {"exp", 400}}).percent, 100.f);
}

TEST_F(WorkshopRules, AttributeValuesAndRandomTexts) {
  EXPECT_EQ(WorkShopModel::attributeValue({{"basicProperty", 10}, {"numDevelop", 2}}, 3), 16);
  EXPECT_EQ(WorkShopModel::attributeValue({{"basicProperty", 10}}, 3), 10);
  EXPECT_EQ(WorkShopModel::attributeValue({{"basicProperty", "4"}, {"numDevelop", 0.5}}, 3), 5.5);
  const std::pair<long long, const char*> texts[] = {
      {0, "随机2~3个属性"}, {1, nullptr}, {2, "随机1~2个属性"}, {3, "随机1~3个属性"}, {4, "随机2~3个属性"}, {7, nullptr}};
  for (const auto& [q, want] : texts) {
    const auto got = WorkShopModel::randomAttributeText(q);
    if (want) {
      EXPECT_EQ(got.value_or("<hidden>"), want) << q;
    } else {
      EXPECT_FALSE(got.has_value()) << q;
    }
  }
}

TEST_F(WorkshopRules, NeedsTimesCountFromTheDepotAndTheManor) {
  WorkShopConf table;
  ASSERT_TRUE(table.load());
  const json project = *table.get("1001");
  struct Case {
    long long count;
    const char* texts[3];
  };
  const Case cases[] = {{1, {"小鱼干:4/2", "木块:80/5", "铁皮:30/3"}}, {4, {"小鱼干:4/8", "木块:80/20", "铁皮:30/12"}}};
  for (const auto& c : cases) {
    const auto needs = WorkShopModel::needs(project, c.count);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(needs[static_cast<std::size_t>(i)].shown);
      EXPECT_EQ(needs[static_cast<std::size_t>(i)].text, c.texts[i]) << c.count << " slot " << i;
    }
  }
  // A slot with neither a material nor a resource is hidden; a missing item row shows no
  // name and the empty picture.
  json odd = project;
  odd["forgeMaterials"][0]["materials"][0] = json::object();
  odd["forgeMaterials"][0]["resource"][0] = json::object();
  odd["forgeMaterials"][0]["materials"][1] = {{"name", 47999}, {"num", 1}};
  const auto needs = WorkShopModel::needs(odd, 1);
  EXPECT_FALSE(needs[0].shown);
  EXPECT_EQ(needs[1].text, ":0/1");
  EXPECT_EQ(needs[1].icon, "common/none.png");
  // No forge materials at all: nothing shown, nothing deducted.
  const auto none = WorkShopModel::needs({{"id", 1}}, 3);
  for (const auto& n : none) EXPECT_FALSE(n.shown);
}

class WorkshopTest : public ScreenTest {
 protected:
  WorkShopLayer* open() {
    layer = WorkShopLayer::create();
    scene->addChild(layer);
    popIn();
    return layer.get();
  }
  tw::ui::Widget* itemWidget(int t, std::size_t i) { return layer->item(t, i)->widget.get(); }
  void tapItem(int t, std::size_t i, const std::string& name) { tapNamed(itemWidget(t, i), name); }
  std::string panelText(const std::string& name) { return textOf(tw::ui::find(layer->layoutRoot(), "panel_skilled"), name); }
  float barPercent() { return tw::ui::find<tw::ui::LoadingBar>(layer->layoutRoot(), "ProgressBar_24")->getPercent(); }
  tw::ui::Widget* alert() { return tw::ui::find(layer->layoutRoot(), "panel_alert_lv_up"); }
  std::shared_ptr<WorkShopLayer> layer;
};

TEST_F(WorkshopTest, TabsListsAndMastery) {
  tw::ui::LookupCollector lookups;
  open();
  EXPECT_EQ(textOf(layer->layoutRoot(), "lb_main_title_lv"), "1");
  EXPECT_EQ(layer->currentTab(), 1);
  // Tab 1 lists 1001 and 1002 at consecutive places; 1999 has no row and leaves no gap.
  ASSERT_EQ(layer->itemCount(1), 2u);
  ASSERT_EQ(layer->list(1)->getItemCount(), 2u);
  EXPECT_EQ(textOf(itemWidget(1, 0), "lb_name"), "新手大剑");
  EXPECT_EQ(textOf(itemWidget(1, 0), "lb_lv"), "Lv:1");
  EXPECT_EQ(textOf(itemWidget(1, 1), "lb_name"), "精钢大剑");
  EXPECT_EQ(textOf(itemWidget(1, 1), "lb_lv"), "Lv:3");
  EXPECT_EQ(layer->list(1)->getItem(1), itemWidget(1, 1));
  EXPECT_EQ(panelText("lb_num"), "60/100");
  EXPECT_EQ(panelText("lb_skilled"), "熟练度:1");
  EXPECT_FLOAT_EQ(barPercent(), 60.f);

  struct Case {
    const char* button;
    int tab;
    const char* num;
    const char* skilled;
    float percent;
  };
  const Case cases[] = {
      {"btn_offHand", 2, "30/120", "熟练度:2", 25.f},
      {"btn_cloth", 3, "已达最高等级", "熟练度:5", 100.f},
      {"btn_other", 5, nullptr, nullptr, 0.f},  // no mastery: no panel, not the previous tab's
      {"btn_toy", 4, "0/100", "熟练度:1", 0.f},
      {"btn_weapon", 1, "60/100", "熟练度:1", 60.f},
  };
  for (const auto& c : cases) {
    sounds.clear();
    press(centreOf(tw::ui::find(layer->layoutRoot(), c.button)));  // tabs act on the press
    EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/clickBotton1.wav"}) << c.button;
    EXPECT_EQ(layer->currentTab(), c.tab) << c.button;
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(layer->list(t)->isVisible(), t == c.tab) << c.button << " " << t;
    EXPECT_EQ(shown(layer->layoutRoot(), "panel_skilled"), c.num != nullptr) << c.button;
    if (c.num) {
      EXPECT_EQ(panelText("lb_num"), c.num) << c.button;
      EXPECT_EQ(panelText("lb_skilled"), c.skilled) << c.button;
      EXPECT_FLOAT_EQ(barPercent(), c.percent) << c.button;
    }
    release(centreOf(tw::ui::find(layer->layoutRoot(), c.button)));
    EXPECT_EQ(layer->itemCount(c.tab), 1u + (c.tab == 1 ? 1u : 0u)) << c.button;
  }
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

TEST_F(WorkshopTest, ExpandedItemsAndTheCountStepper) {
  tw::ui::LookupCollector lookups;
  open();
  tapItem(1, 1, "btn_open");
  ASSERT_TRUE(layer->item(1, 1)->open);
  auto* open1 = itemWidget(1, 1);
  EXPECT_EQ(layer->list(1)->getItem(1), open1);  // in place of the collapsed one
  EXPECT_EQ(textOf(open1, "lb_name"), "精钢大剑");
  EXPECT_EQ(textOf(open1, "lb_lv_num"), "3");
  // 30002: 10 + 2 x 3 = 16 strength, 5 + 1 x 3 defence, 1 speed; no fourth attribute.
  EXPECT_EQ(textOf(open1, "lb_attr_1"), "力量:");
  EXPECT_EQ(textOf(open1, "lb_attr_1_num"), "16");
  EXPECT_EQ(textOf(open1, "lb_attr_2_num"), "8");
  EXPECT_EQ(textOf(open1, "lb_attr_3"), "速度:");
  EXPECT_EQ(textOf(open1, "lb_attr_3_num"), "1");
  EXPECT_FALSE(tw::ui::find(open1, "lb_attr_4")->isVisible());
  EXPECT_FALSE(tw::ui::find(open1, "lb_attr_4_num")->isVisible());
  EXPECT_EQ(textOf(open1, "lb_attr_random"), "随机1~2个属性");
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(open1, "img_goods_icon")->getTextureFile(), "equip/30002.png");

  tapItem(1, 0, "btn_open");
  auto* open0 = itemWidget(1, 0);
  EXPECT_EQ(textOf(open0, "lb_make_num"), "1");
  EXPECT_EQ(textOf(open0, "lb_need_goods1"), "小鱼干:4/2");
  EXPECT_EQ(textOf(open0, "lb_attr_random"), "随机2~3个属性");
  // The count never goes below 1; three raises give 4 and four times every need.
  tapItem(1, 0, "btn_less");
  EXPECT_EQ(textOf(open0, "lb_make_num"), "1");
  for (int i = 0; i < 3; ++i) tapItem(1, 0, "btn_more");
  EXPECT_EQ(textOf(open0, "lb_make_num"), "4");
  EXPECT_EQ(textOf(open0, "lb_need_goods1"), "小鱼干:4/8");
  EXPECT_EQ(textOf(open0, "lb_need_goods2"), "木块:80/20");
  EXPECT_EQ(textOf(open0, "lb_need_goods3"), "铁皮:30/12");
  tapItem(1, 0, "btn_less");
  EXPECT_EQ(textOf(open0, "lb_make_num"), "3");

  // Collapsing loses the count.
  tapItem(1, 0, "btn_open");
  EXPECT_FALSE(layer->item(1, 0)->open);
  EXPECT_EQ(textOf(itemWidget(1, 0), "lb_lv"), "Lv:1");
  tapItem(1, 0, "btn_open");
  EXPECT_EQ(textOf(itemWidget(1, 0), "lb_make_num"), "1");

  // Tab 5: no picture of its own, no attributes, no random line, no need caption.
  press(centreOf(tw::ui::find(layer->layoutRoot(), "btn_other")));
  release(centreOf(tw::ui::find(layer->layoutRoot(), "btn_other")));
  tapItem(5, 0, "btn_open");
  auto* other = itemWidget(5, 0);
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(other, "img_goods_icon")->getTextureFile(), "common/none.png");
  EXPECT_EQ(textOf(other, "lb_need"), "");
  for (const char* n : {"lb_attr_1", "lb_attr_1_num", "lb_attr_2", "lb_attr_random"})
    EXPECT_FALSE(tw::ui::find(other, n)->isVisible()) << n;
  EXPECT_EQ(textOf(other, "lb_need_goods1"), "零食:120/10");
  EXPECT_FALSE(tw::ui::find(other, "img_need_goods2")->isVisible());
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

TEST_F(WorkshopTest, ProductionOfThreeSendsTheCountAndTakesWhatItSent) {
  auto depot = GameData::getInstance().getNormalItem();
  depot->list["47001"] = 10;
  json held = server->player();  // the server holds the same ten
  held["backpack"]["47001"] = 10;
  server->setPlayer(held);
  open();
  tapItem(1, 0, "btn_open");
  tapItem(1, 0, "btn_more");
  tapItem(1, 0, "btn_more");
  tapItem(1, 0, "btu_do_it");
  testsupport::putNetworkMaskAside();
  tapItem(1, 0, "btu_do_it");  // ignored while the request is out
  ASSERT_TRUE(settle());
  const auto sent = server->requests("workShop.Production");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body["goodsId"], 1001);
  EXPECT_EQ(sent[0].body["location"], 1);
  EXPECT_EQ(sent[0].body["count"], 3);
  EXPECT_EQ(depot->getCountById(47001), 4);  // 10 - 2 x 3
  EXPECT_EQ(farm()->storage(2), 65);         // 80 - 5 x 3
  EXPECT_EQ(farm()->storage(6), 21);         // 30 - 3 x 3
  EXPECT_EQ(textOf(itemWidget(1, 0), "lb_need_goods1"), "小鱼干:4/6");
  EXPECT_EQ(textOf(itemWidget(1, 0), "lb_need_goods2"), "木块:65/15");
  EXPECT_EQ(shop()->tab(1)["lv"], 1);  // 60 < 100: no level
  EXPECT_EQ(panelText("lb_num"), "60/100");

  // The accepted production says what it made and where it went.
  EXPECT_EQ(toastText(), "制造成功：新手大剑 × 3，已放入装备仓库");
  dropToasts();

  // What the player cannot pay is not sent: the button names the first short need, for a
  // material and for a manor stock alike, and comes back once the count fits.
  auto* make = tw::ui::find<tw::ui::Button>(itemWidget(1, 0), "btu_do_it");
  struct Short {
    long long fish, iron;
    const char* title;
  };
  for (const Short& c : {Short{5, 21, "缺小鱼干"}, Short{10, 8, "缺铁皮"}, Short{6, 9, WorkShopLayer::kMakeTitle}}) {
    SCOPED_TRACE(c.title);
    depot->list["47001"] = c.fish;
    farm()->resource(6)["storage"] = c.iron;
    tapItem(1, 0, "btn_more");  // redraws the needs at 4 ...
    tapItem(1, 0, "btn_less");  // ... and back at 3
    EXPECT_EQ(make->getTitleText(), c.title);
    EXPECT_EQ(make->isEnabled(), std::string(c.title) == WorkShopLayer::kMakeTitle);
  }
  depot->list["47001"] = 5;  // 6 needed
  tapItem(1, 0, "btn_more");
  tapItem(1, 0, "btn_less");
  make->setEnabled(true);  // even a tap that reaches it sends nothing
  tapItem(1, 0, "btu_do_it");
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("workShop.Production").size(), 1u);
  EXPECT_EQ(depot->getCountById(47001), 5);
  depot->list["47001"] = 10;
  farm()->resource(6)["storage"] = 30;
  held = server->player();  // the server holds the same again
  held["backpack"]["47001"] = 10;
  server->setPlayer(held);
  tapItem(1, 0, "btn_less");
  tapItem(1, 0, "btn_less");
  tapItem(1, 0, "btu_do_it");
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("workShop.Production").size(), 2u);
  EXPECT_EQ(depot->getCountById(47001), 8);
  dropToasts();

  // A production when the mastery's experience has reached the next need: one level.
  shop()->tab(1)["exp"] = 150;
  tapItem(1, 0, "btu_do_it");
  ASSERT_TRUE(settle());
  EXPECT_EQ(shop()->tab(1)["lv"], 2);
  EXPECT_EQ(shop()->tab(1)["exp"], 50);
  EXPECT_EQ(panelText("lb_num"), "50/120");
  EXPECT_EQ(panelText("lb_skilled"), "熟练度:2");
}

TEST_F(WorkshopTest, ReplyStocksMasteryAndRecordAreTaken) {
  open();
  tapItem(1, 0, "btn_open");
  server->queueReply("workShop.Production", {{"status", 0},
                                             {"resource2", 500},
                                             {"backpack", {{"47001", 7}}},
                                             {"weapon", {{"lv", 3}, {"exp", 5}}}});
  tapItem(1, 0, "btu_do_it");
  ASSERT_TRUE(settle());
  EXPECT_EQ(farm()->storage(2), 500);
  EXPECT_EQ(GameData::getInstance().getNormalItem()->getCountById(47001), 7);
  EXPECT_EQ(shop()->tab(1)["lv"], 3);
  EXPECT_EQ(shop()->tab(1)["exp"], 5);
  EXPECT_EQ(panelText("lb_num"), "5/200");
  EXPECT_EQ(textOf(itemWidget(1, 0), "lb_need_goods1"), "小鱼干:7/2");
  dropToasts();
  // A level-up reply with the workshop record: its level and lists are taken.
  press(centreOf(tw::ui::find(layer->layoutRoot(), "btn_lv_up")));
  server->queueReply("workShop.WorkShopLvUp",
                     {{"status", 0},
                      {"workShop", {{"lv", 2}, {"weapon", {{"unLocked", {1001, 1002, 1003}}}}}},
                      {"resourceFarm", {{"resource", {{"resource2", {{"storage", 400}}}}}}}});
  tapNamed(alert(), "btn_lv_up_sure");
  ASSERT_TRUE(settle());
  EXPECT_EQ(shop()->lv(), 2);
  EXPECT_EQ(farm()->storage(2), 400) << "the wood the server took, as the reply counts it";
  EXPECT_EQ(layer->itemCount(1), 3u);
  EXPECT_EQ(shop()->tab(1)["lv"], 3);  // the rest of the tab record stays
}

TEST_F(WorkshopTest, AReplyWithTheNewCountsIsMirroredNotTakenTwice) {
  // The reply carries the player's new values under the login reply's own keys.
  auto depot = GameData::getInstance().getNormalItem();
  depot->list["47001"] = 10;
  open();
  tapItem(1, 0, "btn_open");
  server->queueReply("workShop.Production",
                     {{"status", 0},
                      {"backpack", {{"47001", 9}}},
                      {"resourceFarm", {{"resource", {{"resource2", {{"storage", 200}}}, {"resource6", {{"storage", 40}}}}}}}});
  tapItem(1, 0, "btu_do_it");
  ASSERT_TRUE(settle());
  EXPECT_EQ(depot->getCountById(47001), 9);
  EXPECT_EQ(farm()->storage(2), 200);
  EXPECT_EQ(farm()->storage(6), 40);
  EXPECT_EQ(textOf(itemWidget(1, 0), "lb_need_goods1"), "小鱼干:9/2");
  dropToasts();
  // A reply carrying only some counts: the others are taken by the client.
  server->queueReply("workShop.Production", {{"status", 0}, {"backpack", {{"47001", 6}}}});
  tapItem(1, 0, "btu_do_it");
  ASSERT_TRUE(settle());
  EXPECT_EQ(depot->getCountById(47001), 6);
  EXPECT_EQ(farm()->storage(2), 195);
  EXPECT_EQ(farm()->storage(6), 37);
}

TEST_F(WorkshopTest, RefusalsChangeNothing) {
  auto depot = GameData::getInstance().getNormalItem();
  open();
  tapItem(1, 0, "btn_open");
  const json farmBefore = farm()->resourceFarm;
  const json shopBefore = shop()->workShop;
  const json depotBefore = depot->list;
  server->refuse("workShop.Production", 5, "材料不足");
  tapItem(1, 0, "btu_do_it");
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "材料不足"; }));
  ASSERT_TRUE(settle());
  dropToasts();
  press(centreOf(tw::ui::find(layer->layoutRoot(), "btn_lv_up")));
  server->refuse("workShop.WorkShopLvUp", 5, "木材不足");
  tapNamed(alert(), "btn_lv_up_sure");
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "木材不足"; }));
  ASSERT_TRUE(settle());
  dropToasts();
  press(centreOf(tw::ui::find(alert(), "btn_lv_up_cannel")));
  release(centreOf(tw::ui::find(alert(), "btn_lv_up_cannel")));
  server->fail("workShop.Production", tw::localserver::Failure::Http500, 1);
  tapItem(1, 0, "btu_do_it");
  ASSERT_TRUE(pumpUntil([&] { return retryDialog() != nullptr; }));
  tapOn(tw::ui::find(retryDialog(), "Button_cancel"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(farm()->resourceFarm, farmBefore);
  EXPECT_EQ(shop()->workShop, shopBefore);
  EXPECT_EQ(depot->list, depotBefore);
  EXPECT_EQ(textOf(layer->layoutRoot(), "lb_main_title_lv"), "1");
  EXPECT_TRUE(layer->item(1, 0)->open);
}

TEST_F(WorkshopTest, ALevelUpTheWoodDoesNotPayIsRefusedByTheServer) {
  // The world's player holds 80 wood; level 2 costs 100. The client sends without comparing.
  open();
  press(centreOf(tw::ui::find(layer->layoutRoot(), "btn_lv_up")));
  EXPECT_EQ(textOf(alert(), "lb_lvup_num"), "100");
  tapNamed(alert(), "btn_lv_up_sure");
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "木块不足"; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(shop()->lv(), 1);
  EXPECT_EQ(textOf(layer->layoutRoot(), "lb_main_title_lv"), "1");
  EXPECT_EQ(farm()->storage(2), 80);
  EXPECT_EQ(server->player()["workShop"]["lv"], 1);
  EXPECT_EQ(server->player()["resourceFarm"]["resource"]["resource2"]["storage"], 80);
  dropToasts();
  // With the wood, the level is taken and so is the wood, on both sides.
  farm()->resource(2)["storage"] = 130;
  json held = server->player();
  held["resourceFarm"]["resource"]["resource2"]["storage"] = 130;
  server->setPlayer(held);
  tapNamed(alert(), "btn_lv_up_sure");
  ASSERT_TRUE(settle());
  EXPECT_EQ(shop()->lv(), 2);
  EXPECT_EQ(farm()->storage(2), 30);
  EXPECT_EQ(server->player()["resourceFarm"]["resource"]["resource2"]["storage"], 30);
}

TEST_F(WorkshopTest, LevelUpRebuildsEveryTabAndStopsAtTheTop) {
  farm()->resource(2)["storage"] = 400;  // wood for both level-ups (100 and 300), on both sides
  json held = server->player();
  held["resourceFarm"]["resource"]["resource2"]["storage"] = 400;
  server->setPlayer(held);
  open();
  press(centreOf(tw::ui::find(layer->layoutRoot(), "btn_toy")));
  tapItem(4, 0, "btn_open");
  ASSERT_FALSE(alert()->isVisible());
  press(centreOf(tw::ui::find(layer->layoutRoot(), "btn_lv_up")));  // on the press
  ASSERT_TRUE(alert()->isVisible());
  // The cost names the manor's stock as the manor does, with its icon.
  EXPECT_EQ(textOf(alert(), "lb_lvup_name"), "木块");
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(alert(), "Image_icon")->getTextureFile(), "icon/resource/51002.png");
  EXPECT_EQ(textOf(alert(), "lb_lvup_num"), "100");
  EXPECT_EQ(textOf(alert(), "lb_next_name"), "精钢大剑");
  EXPECT_EQ(textOf(alert(), "lb_next_lv"), "3");
  release(centreOf(tw::ui::find(layer->layoutRoot(), "btn_lv_up")));
  tapNamed(alert(), "btn_lv_up_sure");
  testsupport::putNetworkMaskAside();
  tapNamed(alert(), "btn_lv_up_sure");  // ignored while the request is out
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("workShop.WorkShopLvUp").size(), 1u);
  EXPECT_EQ(shop()->lv(), 2);
  EXPECT_EQ(textOf(layer->layoutRoot(), "lb_main_title_lv"), "2");
  EXPECT_EQ(layer->currentTab(), 4);
  EXPECT_TRUE(layer->list(4)->isVisible());
  const std::size_t counts[] = {2, 1, 1, 1, 1};
  for (int t = 1; t <= 5; ++t) {
    ASSERT_EQ(layer->itemCount(t), counts[t - 1]) << t;
    EXPECT_EQ(layer->list(t)->getItemCount(), counts[t - 1]) << t;
    EXPECT_FALSE(layer->item(t, 0)->open) << t;
  }
  EXPECT_EQ(textOf(itemWidget(2, 0), "lb_name"), "木盾");
  // The confirmation stays open and shows the next level.
  EXPECT_TRUE(alert()->isVisible());
  EXPECT_EQ(textOf(alert(), "lb_lvup_num"), "300");
  EXPECT_EQ(textOf(alert(), "lb_next_name"), "锻铁大剑");
  tapNamed(alert(), "btn_lv_up_sure");
  ASSERT_TRUE(settle());
  EXPECT_EQ(shop()->lv(), 3);
  // At the top: no next project, and the confirm button does nothing.
  EXPECT_EQ(textOf(alert(), "lb_next_name"), "");
  EXPECT_EQ(textOf(alert(), "lb_next_lv"), "");
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(alert(), "Image_icon_next")->getTextureFile(), "common/none.png");
  EXPECT_FALSE(tw::ui::find(alert(), "btn_lv_up_sure")->isEnabled());
  // ... and no cost beside it: the panel says the workshop is at the top.
  EXPECT_EQ(textOf(alert(), "lb_lvup_name"), WorkShopModel::kTopLevelText);
  EXPECT_EQ(textOf(alert(), "lb_lvup_num"), "");
  EXPECT_FALSE(shown(alert(), "Image_icon"));
  EXPECT_FALSE(shown(alert(), "lb_lvup_cost"));
  tapNamed(alert(), "btn_lv_up_sure");
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("workShop.WorkShopLvUp").size(), 2u);
  press(centreOf(tw::ui::find(alert(), "btn_lv_up_cannel")));
  EXPECT_FALSE(alert()->isVisible());

  // Closing: the exit button removes the screen; the record keeps the level.
  release(centreOf(tw::ui::find(alert(), "btn_lv_up_cannel")));
  sounds.clear();
  tapNamed(layer->layoutRoot(), "btn_close");
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/back.wav"});
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_EQ((*GameData::getInstance().playerData())["workShop"]["lv"], 3);
}

TEST_F(WorkshopTest, MalformedAcceptedRepliesTakeNothingOfTheWrongKind) {
  auto depot = GameData::getInstance().getNormalItem();
  open();
  tapItem(1, 0, "btn_open");
  const json weapon = shop()->tab(1);
  const json replies[] = {
      json::array(),
      {{"status", 0}, {"workShop", 5}},
      {{"status", 0}, {"workShop", {{"weapon", 5}, {"lv", "x"}, {"cloth", {{"unLocked", 3}}}}}},
      {{"status", 0}, {"weapon", {1, 2}}, {"offHand", nullptr}},
      {{"status", 0}, {"resource2", "many"}, {"backpack", {1}}},
      {{"status", 0}, {"backpack", {{"47001", -3}, {"47002", "x"}}}},
  };
  long long stock = farm()->storage(2);
  for (const json& reply : replies) {
    depot->list["47001"] = 100;
    server->queueReply("workShop.Production", reply);
    tapItem(1, 0, "btu_do_it");
    ASSERT_TRUE(settle()) << reply.dump();
    dropToasts();
    stock -= 5;  // what the client sent is taken, whatever else the reply holds
    EXPECT_EQ(farm()->storage(2), stock) << reply.dump();
    EXPECT_EQ(depot->getCountById(47001), 98) << reply.dump();
    EXPECT_EQ(shop()->tab(1), weapon) << reply.dump();
    EXPECT_EQ(shop()->lv(), 1) << reply.dump();
    for (int t = 1; t <= 5; ++t) EXPECT_TRUE(shop()->workShop[WorkShopModel::tabKey(t)].is_object()) << reply.dump();
    EXPECT_EQ(shop()->tab(3)["unLocked"], json({3001})) << reply.dump();
  }
  EXPECT_EQ(depot->getCountById(47002), 1);
  EXPECT_EQ(layer->itemCount(1), 2u);
}

class WorkshopShots : public WorkshopTest {};

TEST_F(WorkshopShots, CollapsedExpandedAndLevelUp) {
  open();
  shot("workshop.png");
  tapItem(1, 1, "btn_open");
  tapItem(1, 0, "btn_open");
  tapItem(1, 0, "btn_more");
  shot("workshop_expanded.png");
  press(centreOf(tw::ui::find(layer->layoutRoot(), "btn_lv_up")));
  shot("workshop_level_up.png");
}

}  // namespace
}  // namespace manortest

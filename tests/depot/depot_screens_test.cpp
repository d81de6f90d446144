// The depot's screens through the real scene over the hub world: the world map's depot button,
// the material tab, a stack sale (partial, the rest, a refusal), the equipment sale paying the
// price shown, tabs and the selection across rebuilds, the saved return, the bag button.
#include "depot_test_support.h"

#include "../support/net_mask.h"

#include "data/player_model.h"
#include "hub/main_scene.h"
#include "hub/risk_layer.h"

namespace depottest {
namespace {

class DepotScreens : public DepotTest {
 protected:
  DepotScene* enterDepot() {
    auto s = DepotScene::create();
    director()->replaceScene(s);
    popIn();
    return s.get();
  }
  ItemSaleLayer* openStackSale(ItemLayer* panel, const json& id) {
    tapCell(panel, id);
    auto* detail = dynamic_cast<StackDetailLayout*>(panel->detail());
    EXPECT_TRUE(detail);
    if (!detail) return nullptr;
    tapOn(tw::ui::find(detail->content(), "btn_sale"));
    popIn();
    return detail->sale();
  }
};

TEST_F(DepotScreens, FromTheWorldMapAStackSaleSellsPartThenTheRestAndARefusalChangesNothing) {
  RiskLayer* map = openMap();
  tapIn(map, "Button_depot");
  popIn();
  auto* depot = dynamic_cast<DepotScene*>(running());
  ASSERT_TRUE(depot);
  ItemLayer* panel = depot->itemLayer();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->tab(), ItemLayer::TAB_MATERIAL);
  EXPECT_EQ(panel->selectedId(), -1);
  EXPECT_FALSE(panel->detail());
  // Materials by id, highest first.
  ASSERT_GE(panel->cells().size(), 3u);
  EXPECT_EQ(panel->cells()[0]->data["id"], 10003);
  EXPECT_EQ(panel->cells()[2]->data["id"], 10001);

  const long long coins = player().coin;
  ItemSaleLayer* sale = openStackSale(panel, 10003);
  ASSERT_TRUE(sale);
  EXPECT_EQ(textOf(sale->content(), "lbl_count_have"), "/ 5");
  EXPECT_EQ(textOf(sale->content(), "lbl_count_sale"), "1");
  EXPECT_EQ(textOf(sale->content(), "lbl_count"), "7");
  tapIn(sale->content(), "btn_up");
  tapIn(sale->content(), "btn_up");
  EXPECT_EQ(textOf(sale->content(), "lbl_count"), "21");
  tapIn(sale->content(), "btn_sale");
  testsupport::putNetworkMaskAside();   // the second tap reaches the button itself
  tapIn(sale->content(), "btn_sale");  // ignored while the first is out
  settle();
  ASSERT_EQ(server->requests("SellMaterial").size(), 1u);
  EXPECT_EQ(lastBody("SellMaterial"), (json{{"item", {{"id", 10003}, {"count", 3}}}}));
  EXPECT_EQ(player().coin, coins + 21);
  EXPECT_EQ(DepotManager::getCountById(10003), 2);
  EXPECT_EQ(textOf(sale->content(), "lbl_count_have"), "/ 2");
  EXPECT_EQ(textOf(sale->content(), "lbl_count_sale"), "1");
  // The detail stays on the item with its new count.
  ASSERT_TRUE(panel->detail());
  EXPECT_EQ(panel->detail()->record()["count"], 2);
  EXPECT_EQ(panel->cellOf(10003)->data["count"], 2);

  // A refusal: no piece, no coin, the pop-up as it was.
  server->setReply("SellMaterial", json{{"status", 1}, {"message", "不能出售"}});
  tapIn(sale->content(), "btn_max");
  tapIn(sale->content(), "btn_sale");
  settle();
  EXPECT_EQ(DepotManager::getCountById(10003), 2);
  EXPECT_EQ(player().coin, coins + 21);
  EXPECT_EQ(textOf(sale->content(), "lbl_count_sale"), "2");
  EXPECT_TRUE(panel->detail());

  server->setReply("SellMaterial", json{{"status", 0}});
  step(1.f, 3);  // the toast runs out
  tapIn(sale->content(), "btn_sale");
  settle();
  EXPECT_EQ(lastBody("SellMaterial"), (json{{"item", {{"id", 10003}, {"count", 2}}}}));
  EXPECT_EQ(player().coin, coins + 35);
  EXPECT_EQ(DepotManager::getCountById(10003), 0);
  EXPECT_FALSE(panel->detail());
  EXPECT_EQ(panel->selectedId(), -1);
  EXPECT_FALSE(panel->selectedCell());
  EXPECT_FALSE(panel->cellOf(10003));
  EXPECT_FALSE(findKind<ItemSaleLayer>(running()));
}

TEST_F(DepotScreens, TheStackStepperStaysWithinTheCountHeld) {
  auto* depot = enterDepot();
  ItemSaleLayer* sale = openStackSale(depot->itemLayer(), 10003);
  ASSERT_TRUE(sale);
  const struct {
    const char* button;
    const char* chosen;
    const char* price;
  } steps[] = {{"btn_down", "1", "7"}, {"btn_up", "2", "14"}, {"btn_max", "5", "35"},
               {"btn_up", "5", "35"},  {"btn_down", "4", "28"}, {"btn_min", "1", "7"}};
  // The price and its coin show in the picture, not only in the label's text.
  EXPECT_TRUE(seenInPicture(tw::ui::find(sale->content(), "lbl_count")));
  EXPECT_TRUE(seenInPicture(tw::ui::find(sale->content(), "img_price_coin")));
  shot("depot_sale.png");
  for (const auto& s : steps) {
    tapIn(sale->content(), s.button);
    EXPECT_EQ(textOf(sale->content(), "lbl_count_sale"), s.chosen) << s.button;
    EXPECT_EQ(textOf(sale->content(), "lbl_count"), s.price) << s.button;
  }
  // 'btn_up' tapped from 1 climbs one at a time up to the count held, and no further.
  tapIn(sale->content(), "btn_min");
  for (int n = 2; n <= 6; ++n) {
    tapIn(sale->content(), "btn_up");
    const int chosen = n > 5 ? 5 : n;
    EXPECT_EQ(textOf(sale->content(), "lbl_count_sale"), std::to_string(chosen)) << n;
    EXPECT_EQ(textOf(sale->content(), "lbl_count"), std::to_string(chosen * 7)) << n;
  }
  // A count that is no longer held is not sent: the depot lost pieces elsewhere.
  tapIn(sale->content(), "btn_max");
  DepotManager::del(10003, 3);
  tapIn(sale->content(), "btn_sale");
  settle();
  EXPECT_TRUE(server->requests("SellMaterial").empty());
}

TEST_F(DepotScreens, TheNetworkMaskTakesEveryTapWhileASaleIsOut) {
  auto* depot = enterDepot();
  ItemSaleLayer* sale = openStackSale(depot->itemLayer(), 10003);
  ASSERT_TRUE(sale);
  tapIn(sale->content(), "btn_sale");
  ASSERT_EQ(testsupport::networkMasks().size(), 1u) << "the sale's request lays the mask";
  // A tap on another control of the pop-up lands on the mask: the count stays.
  tapIn(sale->content(), "btn_up");
  tapIn(depot->content(), "btn_back");
  EXPECT_EQ(textOf(sale->content(), "lbl_count_sale"), "1");
  EXPECT_EQ(running(), depot);
  settle();
  EXPECT_TRUE(testsupport::networkMasks().empty()) << "the answer takes the mask away";
  tapIn(sale->content(), "btn_up");
  EXPECT_EQ(textOf(sale->content(), "lbl_count_sale"), "2");
}

TEST_F(DepotScreens, TabsKeepOrDropTheSelectionAndTheEmptyGridHasTwentyCells) {
  auto* depot = enterDepot();
  ItemLayer* panel = depot->itemLayer();
  EXPECT_EQ(panel->grid()->getItemCount(), 20u);
  tapCell(panel, 10002);
  ASSERT_TRUE(panel->detail());
  EXPECT_EQ(panel->selectedId(), 10002);
  // The same tab again keeps the detail and the highlight.
  panel->showLayout("img_material_gary");
  EXPECT_TRUE(panel->detail());
  EXPECT_EQ(panel->selectedId(), 10002);
  panel->layerManager();
  EXPECT_EQ(panel->selectedCell(), panel->cellOf(10002));
  // The prop tab: detail closed, selection dropped; the tab image is selected.
  tapOn(panel->tabImage(2));
  EXPECT_EQ(panel->tab(), ItemLayer::TAB_PROP);
  EXPECT_FALSE(panel->detail());
  EXPECT_EQ(panel->selectedId(), -1);
  EXPECT_FALSE(panel->tabImage(2)->isTouchEnabled());
  EXPECT_TRUE(panel->tabImage(1)->isTouchEnabled());
  // Props then baptize stones.
  ASSERT_EQ(panel->cells().size(), 3u);
  EXPECT_EQ(panel->cells().back()->data["id"], 21001);

  // An empty depot shows 20 cells; a tab no list stands for shows none.
  GameData::getInstance().getMaterial()->list = json::object();
  panel->initUIByData(ItemLayer::TAB_MATERIAL);
  EXPECT_EQ(panel->grid()->getItemCount(), 20u);
  EXPECT_TRUE(panel->cells().empty());
  panel->initUIByData(9);
  EXPECT_EQ(panel->grid()->getItemCount(), 0u);
  const std::pair<std::size_t, std::size_t> counts[] = {{0, 20}, {1, 20}, {20, 20}, {21, 24}, {24, 24}, {25, 28}, {200, 200}};
  for (const auto& [n, cells] : counts) EXPECT_EQ(ItemLayer::cellCount(n), cells) << n;
}

TEST_F(DepotScreens, WeaponPricesAreDividedOnceAndTheEquipmentSalePaysThePriceShown) {
  auto* depot = enterDepot();
  auto panel = ItemLayer::createMain(ItemLayer::TAB_WEAPON);
  depot->addChild(panel, 3000);
  popIn();
  MaterialItemLayer* cell = panel->cellOf(5003);
  ASSERT_TRUE(cell);
  const long long price = cell->data["value"];
  EXPECT_EQ(price, (150 + 5) / 10);
  for (int i = 0; i < 5; ++i) panel->layerManager();
  EXPECT_EQ(panel->cellOf(5003)->data["value"], price);
  // Worn pieces are listed with their caption, fresh each rebuild, wearer ids as numbers.
  ASSERT_TRUE(panel->cellOf(5001));
  EXPECT_EQ(panel->cellOf(5001)->data["roleId"], 1);
  EXPECT_FALSE(panel->cellOf(5003)->data.contains("roleId"));

  tapCell(panel.get(), 5003);
  auto* detail = dynamic_cast<WeaponDetailLayout*>(panel->detail());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->record()["id"], 5003) << detail->record().dump();
  EXPECT_EQ(frameText(detail->content(), "lbl_value"), std::to_string(price));
  EXPECT_EQ(textOf(detail->content(), "lbl_btn_name"), "出售");
  EXPECT_EQ(textOf(detail->content(), "lbl_armor_type"), "武器");
  EXPECT_EQ(textOf(detail->content(), "lbl_pin"), "大剑") << "its weapon kind";
  tapIn(detail->content(), "btn_sale");
  popIn();
  auto* sale = findKind<ItemSaleLayer>(panel.get());
  ASSERT_TRUE(sale);
  const long long coins = player().coin;
  tapIn(sale->content(), "btn_sale");
  settle();
  EXPECT_EQ(lastBody("SellWeapon"), (json{{"item", {{"id", 5003}, {"count", 1}}}}));
  EXPECT_EQ(player().coin, coins + price);
  EXPECT_FALSE(panel->cellOf(5003));
  EXPECT_FALSE(panel->detail());

  // A worn weapon shows its mark and no button.
  EXPECT_FALSE(findKind<ItemSaleLayer>(panel.get()));
  popIn();
  tapCell(panel.get(), 5001);
  EXPECT_EQ(panel->selectedId(), 5001);
  detail = dynamic_cast<WeaponDetailLayout*>(panel->detail());
  ASSERT_TRUE(detail);
  EXPECT_FALSE(shown(detail->content(), "btn_sale"));
}

TEST_F(DepotScreens, AWeaponTheServerNoLongerHoldsIsRefusedAndStaysListed) {
  // The server's player sold 5003 already (its own record); the client still lists it.
  json held = server->player();
  held["equipment"]["weapon"].erase("5003");
  server->setPlayer(held);
  auto* depot = enterDepot();
  auto panel = ItemLayer::createMain(ItemLayer::TAB_WEAPON);
  depot->addChild(panel, 3000);
  popIn();
  tapCell(panel.get(), 5003);
  ASSERT_TRUE(panel->detail());
  tapIn(panel->detail()->content(), "btn_sale");
  popIn();
  auto* sale = findKind<ItemSaleLayer>(panel.get());
  ASSERT_TRUE(sale);
  const long long coins = player().coin;
  tapIn(sale->content(), "btn_sale");
  settle();
  EXPECT_EQ(lastBody("SellWeapon"), (json{{"item", {{"id", 5003}, {"count", 1}}}}));
  EXPECT_EQ(toasts(), (std::vector<std::string>{"物品不存在"}));
  EXPECT_EQ(player().coin, coins);
  EXPECT_TRUE(panel->cellOf(5003));
  EXPECT_EQ(findKind<ItemSaleLayer>(panel.get()), sale) << "the pop-up stays";
  EXPECT_EQ(server->player()["coin"], held["coin"]);
}

TEST_F(DepotScreens, KindsWithoutASaleRequestShowTheirSaleButtonDisabled) {
  const std::pair<int, bool> kinds[] = {{ITEM_TYPE_MATERIAL, true}, {ITEM_TYPE_PROP, true},
                                        {ITEM_TYPE_WEAPON, true},   {ITEM_TYPE_AMULETS, true},
                                        {ITEM_TYPE_OTHERS, false},  {ITEM_TYPE_AMULETSTONES, false},
                                        {ITEM_TYPE_HEAVYHELMETS, false}, {ITEM_TYPE_LIGHTTROUSER, false}};
  for (const auto& [kind, sells] : kinds) EXPECT_EQ(!depotkit::saleRequest(kind).empty(), sells) << kind;
  auto* depot = enterDepot();
  auto panel = ItemLayer::createMain(ItemLayer::TAB_VALUABLE);
  depot->addChild(panel, 3000);
  popIn();
  ASSERT_FALSE(panel->cells().empty());
  tapOn(panel->cells()[0]->frame());
  auto* detail = dynamic_cast<OthersValuableLayout*>(panel->detail());
  ASSERT_TRUE(detail);
  EXPECT_EQ(textOf(detail->content(), "lbl_res"), "使用");
  auto* button = tw::ui::find(detail->content(), "btn_sale");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isVisible());
  EXPECT_FALSE(button->isTouchEnabled());
  tapOn(button);
  popIn();
  EXPECT_FALSE(findKind<ItemSaleLayer>(panel.get()));
}

TEST_F(DepotScreens, TheSavedReturnRebuildsTheDepotOnItsTabWithTheCurrentCount) {
  auto* depot = enterDepot();
  tapCell(depot->itemLayer(), 10002);
  ASSERT_TRUE(player().isBackPreviousScene());
  DepotManager::del(10002, 3);  // used up in the task since the tap
  director()->replaceScene(MainScene::create());
  popIn();
  player().backPreviousScene();
  popIn();
  auto* again = dynamic_cast<DepotScene*>(running());
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->itemLayer()->detail());
  EXPECT_EQ(again->itemLayer()->detail()->record()["count"], 5);
  EXPECT_EQ(textOf(again->itemLayer()->detail()->content(), "lbl_name"), "兽皮");

  // A prop's panel saves its own return: the depot comes back on the prop tab.
  tapOn(again->itemLayer()->tabImage(2));
  tapCell(again->itemLayer(), 20001);
  player().backPreviousScene();
  popIn();
  auto* third = dynamic_cast<DepotScene*>(running());
  ASSERT_TRUE(third);
  EXPECT_EQ(third->itemLayer()->tab(), ItemLayer::TAB_PROP);
  EXPECT_FALSE(third->itemLayer()->tabImage(2)->isTouchEnabled());

  // The back button, above the open panel, clears the return and goes to the hub at once.
  EXPECT_TRUE(player().isBackPreviousScene());
  tapIn(third->content(), "btn_back");
  popIn();
  EXPECT_FALSE(player().isBackPreviousScene());
  EXPECT_TRUE(dynamic_cast<MainScene*>(running()));
}

namespace {
tw::Rect worldBox(const tw::Node* n) {
  const tw::Size s = n->getContentSize();
  const tw::Vec2 a = n->convertToWorldSpace({0, 0});
  const tw::Vec2 b = n->convertToWorldSpace({s.width, s.height});
  return tw::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
tw::Vec2 middle(const tw::Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }
}  // namespace

TEST_F(DepotScreens, CellsSitOnTheirLatticesAndTheFormulaPopUpIsCentredWithItsCloseButtonOnItsBox) {
  auto* depot = enterDepot();
  ItemLayer* panel = depot->itemLayer();
  step(0.1f, 2);
  // Every item cell's frame is centred on its lattice, and the top row lies inside the grid's view.
  ASSERT_FALSE(panel->cells().empty());
  const tw::Rect view = worldBox(panel->grid());
  for (const auto& cell : panel->cells()) {
    const tw::Rect frame = worldBox(cell->frame());
    const tw::Rect lattice = worldBox(cell->getParent());
    EXPECT_NEAR(middle(frame).x, middle(lattice).x, 0.5f) << cell->getName();
    EXPECT_NEAR(middle(frame).y, middle(lattice).y, 0.5f) << cell->getName();
    EXPECT_LE(frame.origin.y + frame.size.height, view.origin.y + view.size.height + 0.5f) << cell->getName();
  }

  // The compose formula of a prop: its box centred on the screen, the close button on the box's corner.
  tapOn(panel->tabImage(2));
  tapCell(panel, 20001);
  auto* detail = dynamic_cast<StackDetailLayout*>(panel->detail());
  ASSERT_TRUE(detail);
  tapOn(tw::ui::find(detail->content(), "btn_source"));
  popIn();
  ASSERT_TRUE(detail->formula());
  const tw::Rect box = worldBox(tw::ui::find(detail->formula(), "img_source"));
  const tw::Size visible = director()->getVisibleSize();
  EXPECT_NEAR(middle(box).x, visible.width / 2, 40.0f);
  EXPECT_NEAR(middle(box).y, visible.height / 2, 60.0f);
  const tw::Vec2 close = middle(worldBox(tw::ui::find(detail->formula(), "btn_close")));
  EXPECT_NEAR(close.x, box.origin.x + box.size.width, 40.0f);
  EXPECT_NEAR(close.y, box.origin.y + box.size.height, 40.0f);
}

TEST_F(DepotScreens, AWeaponDetailKeepsItsAttributeValuesWhenItsPriceIsHiddenOrRewritten) {
  auto depot = DepotScene::create();
  director()->replaceScene(depot);
  popIn();
  auto bag = BagWidget::create(BagWidget::SCENE_WEAPON);
  depot->addChild(bag, 5000);
  step(0.05f);
  tapOn(bag->button());
  ItemLayer* panel = bag->panel();
  ASSERT_TRUE(panel);
  ASSERT_GE(panel->cells().size(), 2u);
  // The first weapon, then another shown in the same detail: the price is written (and hidden,
  // since the weapon scene's button equips) on the price label, never on an attribute row.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}}) {
    const json record = panel->cells()[i]->data;
    tapCell(panel, record["id"]);
    auto* detail = dynamic_cast<EquipDetailLayout*>(panel->detail());
    ASSERT_TRUE(detail) << i;
    EXPECT_FALSE(detail->price()->isVisible()) << i;
    EXPECT_EQ(detail->price()->getString(), record["value"].dump()) << i;
    int values = 0;
    for (const auto& row : detail->list()->getItems()) {
      auto* value = tw::ui::find<tw::ui::Text>(row.get(), "lbl_value");
      if (!value) continue;
      ++values;
      EXPECT_TRUE(value->isVisible()) << i;
      EXPECT_FALSE(value->getString().empty()) << i;
    }
    EXPECT_GE(values, 1) << i;
  }
}

TEST_F(DepotScreens, OneTapOnBackLeavesTheDepotAndATapOutsideThePanelRemovesAllOfIt) {
  // 返回 over the open panel: the first tap leaves for the hub.
  auto* depot = enterDepot();
  ASSERT_TRUE(depot->itemLayer());
  tapOn(tw::ui::find(depot->content(), "btn_back"));
  popIn();
  EXPECT_TRUE(dynamic_cast<MainScene*>(running()));

  // A tap beside the panel (below its box, clear of the bag button) closes the whole panel:
  // no bag button is left behind; the back button and the coin counter stay.
  depot = enterDepot();
  ItemLayer* panel = depot->itemLayer();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(tw::ui::find(panel, "bag_widget"));
  tap({400, 20});
  step(0.05f);
  EXPECT_FALSE(depot->itemLayer());
  EXPECT_FALSE(tw::ui::find(depot, "bag_widget"));
  EXPECT_TRUE(shown(depot->content(), "btn_back"));
  tapOn(tw::ui::find(depot->content(), "btn_back"));
  popIn();
  EXPECT_TRUE(dynamic_cast<MainScene*>(running()));
}

TEST_F(DepotScreens, TheBagButtonOpensAndClosesItsFixedPanel) {
  auto bag = BagWidget::create(BagWidget::SCENE_WEAPON);
  scene->addChild(bag, 100);
  EXPECT_EQ(bag->picture(), BagWidget::kClosed);
  bag->setPosition({-300, 0});  // its button clear of the panel's own
  step(0.05f);
  tapOn(bag->button());
  ASSERT_TRUE(bag->isOpen());
  ASSERT_TRUE(bag->panel());
  EXPECT_EQ(bag->panel()->tab(), ItemLayer::TAB_WEAPON);
  EXPECT_FALSE(bag->panel()->tabImage(2)->isVisible());
  EXPECT_EQ(textOf(bag->panel()->content(), "lbl_material"), "武器");
  EXPECT_EQ(bag->picture(), BagWidget::kOpen);
  tapOn(bag->button());
  step(0.05f);
  EXPECT_FALSE(bag->isOpen());
  EXPECT_FALSE(bag->panel());
  EXPECT_EQ(bag->picture(), BagWidget::kClosed);
  // The panel's own close button closes through the callback.
  tapOn(bag->button());
  ASSERT_TRUE(bag->panel());
  tapOn(tw::ui::find(bag->panel()->content(), "btn_close"));
  step(0.05f);
  EXPECT_FALSE(bag->isOpen());
  EXPECT_EQ(bag->picture(), BagWidget::kClosed);
}

}  // namespace
}  // namespace depottest

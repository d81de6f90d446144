// The two goods cells alone: the price by money type (and the premium price of a good with
// none), the sold-out mark and its toast, the tap handing the cell to its callback, and the
// hall cell's time text.
#include "economy/collection_hall_item.h"
#include "economy/mystery_item.h"
#include "shop_test_support.h"
#include "ui/material_item_layer.h"

namespace shoptest {
namespace {

class GoodsCellsTest : public ShopTest {
 protected:
  std::string toast() const {
    for (const auto& c : scene->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) return t->label()->getString();
    return "";
  }
};

TEST_F(GoodsCellsTest, MysteryItemPriceByMoneyType) {
  tw::ui::LookupCollector lookups;
  const struct {
    json money;
    long long premiumPrice;
    bool premiumShown;
    const char* price;
  } cases[] = {
      {2, 0, true, "90"},       // premium currency: price x count
      {1, 7, false, "90"},      // coins, whatever the premium price
      {nullptr, 0, false, "90"},  // none: coins
      {nullptr, 7, true, "21"},   // none, with a premium price: premium price x count
      {5, 7, true, "21"},
  };
  for (const auto& c : cases) {
    auto cell = MysteryItem::create({});
    cell->setMysteryItemData(3, "兽皮", false, c.premiumPrice, 30, "item/10002.png", c.money, 10002, 2);
    EXPECT_EQ(cell->priceLabel()->getString(), c.price) << c.money.dump() << " " << c.premiumPrice;
    EXPECT_EQ(cell->premiumIcon()->isVisible(), c.premiumShown) << c.money.dump();
    EXPECT_EQ(cell->coinIcon()->isVisible(), !c.premiumShown) << c.money.dump();
    EXPECT_EQ(cell->nameLabel()->getString(), "兽皮");
    EXPECT_FALSE(cell->soldOutMark()->isVisible());
  }
  EXPECT_EQ(MysteryItem::create({})->getName(), "mysteryItem");
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

TEST_F(GoodsCellsTest, TapsOfBothCells) {
  MysteryItem* tappedMystery = nullptr;
  auto m = MysteryItem::create([&](MysteryItem* c) { tappedMystery = c; });
  m->setPosition(100, 100);
  scene->addChild(m);
  m->setMysteryItemData(1, "铁矿石", false, 0, 10, "item/10001.png", 1, 10001, 1);
  tapOn(m->panel());
  EXPECT_EQ(tappedMystery, m.get());
  m->showSoldOut();
  tappedMystery = nullptr;
  sounds.clear();
  tapOn(m->soldOutMark());
  EXPECT_EQ(tappedMystery, nullptr);
  EXPECT_EQ(toast(), "真可惜，该物品已经卖完了");
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"});
  dropToasts();
  m->hideSoldOut();
  EXPECT_FALSE(m->soldOutMark()->isVisible());
  EXPECT_FALSE(m->soldOutMark()->isTouchEnabled());
  m->removeFromParent();

  CollectionHallItem* tappedHall = nullptr;
  auto h = CollectionHallItem::create([&](CollectionHallItem* c) { tappedHall = c; });
  h->setPosition(100, 100);
  scene->addChild(h);
  EXPECT_FALSE(h->timeLabel()->isVisible());
  h->setCollectionTime(1, 2, 3);
  EXPECT_EQ(h->timeLabel()->getString(), "1时2分3秒");
  EXPECT_TRUE(h->timeLabel()->isVisible());
  h->setMysteryItemData(2, "魔晶", false, 15, "item/10003.png", 2);
  EXPECT_EQ(h->priceLabel()->getString(), "30");
  EXPECT_TRUE(h->premiumIcon()->isVisible());
  EXPECT_FALSE(h->coinIcon()->isVisible());
  h->setMysteryItemData(2, "魔晶", false, 15, "item/10003.png", 9);  // other types leave the icons
  EXPECT_TRUE(h->premiumIcon()->isVisible());
  h->setMysteryItemData(2, "魔晶", false, 15, "item/10003.png", 1);
  EXPECT_TRUE(h->coinIcon()->isVisible());
  EXPECT_FALSE(h->premiumIcon()->isVisible());
  tapOn(h->panel());
  EXPECT_EQ(tappedHall, h.get());
  h->setMysteryItemData(2, "魔晶", true, 15, "item/10003.png", 1);
  tappedHall = nullptr;
  tapOn(h->soldOutMark());
  EXPECT_EQ(tappedHall, nullptr);
  EXPECT_EQ(toast(), "真可惜，该物品已经卖完了");
  dropToasts();
}

}  // namespace
}  // namespace shoptest

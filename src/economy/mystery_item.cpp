/*
 * Builds one goods cell from a layout and fills it from a record's values. create() calls build()
 * only once the shared pointer exists, because build() needs shared_from_this(). build() looks the
 * widgets up and keeps them, and setMysteryItemData() then writes name, price, icon and sold-out
 * state into them. showSoldOut() and hideSoldOut() change the mark alone, for a good that sells
 * out after it was filled.
 */
#include "economy/mystery_item.h"

#include "data/json_fields.h"
#include "data/notice.h"
#include "economy/common_shop_layer.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "ui/material_item_layer.h"

std::shared_ptr<MysteryItem> MysteryItem::create(Callback callback) {
  auto c = std::make_shared<MysteryItem>();
  c->setName("mysteryItem");
  c->callback_ = std::move(callback);
  c->build();
  return c;
}

void MysteryItem::build() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  setContentSize(root_->getContentSize());
  addChild(root_);
  bg_ = ref.require("pnl_bg");
  name_ = tw::ui::require<tw::ui::Text>(bg_, "lbl_name");
  auto* plate = tw::ui::require(bg_, "img_bg");
  premium_ = tw::ui::require(plate, "img_premium");
  coin_ = tw::ui::require(plate, "img_coin");
  count_ = tw::ui::require<tw::ui::Text>(plate, "lbl_count");
  soldOut_ = ref.require("img_sold_out");
  item_ = MaterialItemLayer::create();
  const tw::Size s = bg_->getContentSize();
  item_->setPosition(s.width / 4 + 5, s.height / 4 - 20);
  bg_->addChild(item_);
  setTouchEnabled(true);
  setSwallowTouches(false);
  // The handler lives in a widget that this cell owns, so a strong reference here would keep the
  // cell alive for good.
  std::weak_ptr<MysteryItem> weak = std::static_pointer_cast<MysteryItem>(shared_from_this());
  shopkit::onRelease(bg_, [weak] {
    if (auto c = weak.lock(); c && c->callback_) c->callback_(c.get());
  }, shopkit::kButtonSound);
  shopkit::onRelease(soldOut_, [] { GameNotice::toast(kSoldOutText); }, shopkit::kButtonSound);
}

void MysteryItem::setMysteryItemData(long long count, const std::string& name, bool soldOut, long long premiumPrice,
                                     long long price, const std::string& icon, const nlohmann::json& moneyType,
                                     const nlohmann::json& itemId, const nlohmann::json& rarity,
                                     std::optional<double> iconScale) {
  (void)itemId;
  name_->setString(name);
  soldOut_->setVisible(soldOut);
  // Touch follows visibility, so a hidden mark does not answer taps with the toast.
  soldOut_->setTouchEnabled(soldOut);
  const long long money = jf::isNum(moneyType) ? jf::whole(moneyType) : 0;
  // With count 3, price 10 and premiumPrice 4, type 2 shows the premium icon and 30, type 1 the
  // coin and 30, and a type that is no number counts as 0 and shows the premium icon and 12.
  const bool premium = money == 2 || (money != 1 && premiumPrice != 0);
  premium_->setVisible(premium);
  coin_->setVisible(!premium);
  count_->setString(std::to_string((money != 1 && money != 2 && premium ? premiumPrice : price) * count));
  item_->setData(rarity, icon, std::nullopt, count, iconScale.value_or(1));
}

void MysteryItem::showSoldOut() {
  soldOut_->setVisible(true);
  soldOut_->setTouchEnabled(true);
}

void MysteryItem::hideSoldOut() {
  soldOut_->setVisible(false);
  soldOut_->setTouchEnabled(false);
}

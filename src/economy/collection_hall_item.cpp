/*
 * Builds one goods cell from its layout, fills in the good's name, total price, icon and sold-out
 * mark, and passes a tap on the cell to the callback given at creation. create runs build, which
 * finds the widgets the setters write to, so no setter may be called before it. The sold-out mark
 * has a tap handler of its own, so its visibility and its touch flag are switched together.
 */
#include "economy/collection_hall_item.h"

#include "data/json_fields.h"
#include "data/notice.h"
#include "economy/common_shop_layer.h"
#include "economy/mystery_item.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "ui/material_item_layer.h"

std::shared_ptr<CollectionHallItem> CollectionHallItem::create(Callback callback) {
  auto c = std::make_shared<CollectionHallItem>();
  c->setName("collectionHallItem");
  c->callback_ = std::move(callback);
  // build calls shared_from_this, so it has to run once make_shared owns the cell; in a
  // constructor that call would fail.
  c->build();
  return c;
}

void CollectionHallItem::build() {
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
  timeBg_ = tw::ui::require(bg_, "img_time_bg");
  time_ = tw::ui::require<tw::ui::Text>(timeBg_, "lbl_time");
  time_->setVisible(false);
  soldOut_ = ref.require("img_sold_out");
  item_ = MaterialItemLayer::create();
  const tw::Size s = bg_->getContentSize();
  item_->setPosition(s.width / 4 + 5, s.height / 2 - 30);
  bg_->addChild(item_);
  // Weak, because the handler sits on a widget the cell itself holds: an owning pointer there
  // would keep the cell alive for good.
  std::weak_ptr<CollectionHallItem> weak = std::static_pointer_cast<CollectionHallItem>(shared_from_this());
  shopkit::onRelease(bg_, [weak] {
    if (auto c = weak.lock(); c && c->callback_) c->callback_(c.get());
  }, shopkit::kButtonSound);
  shopkit::onRelease(soldOut_, [] { GameNotice::toast(kSoldOutText); }, shopkit::kButtonSound);
}

void CollectionHallItem::setCollectionTime(long long hours, long long minutes, long long seconds) {
  time_->setString(std::to_string(hours) + "时" + std::to_string(minutes) + "分" + std::to_string(seconds) + "秒");
  time_->setVisible(true);
  timeBg_->setVisible(true);
}

void CollectionHallItem::setMysteryItemData(long long count, const std::string& name, bool soldOut, long long price,
                                            const std::string& icon, const nlohmann::json& moneyType) {
  name_->setString(name);
  soldOut_->setVisible(soldOut);
  soldOut_->setTouchEnabled(soldOut);
  // The label shows the price of the whole lot, not of one piece: price 20 and count 5 give 100.
  count_->setString(std::to_string(price * count));
  item_->setData(1, icon, std::nullopt, count);
  const long long money = jf::isNum(moneyType) ? jf::whole(moneyType) : 0;
  if (money == 1) {
    coin_->setVisible(true);
    premium_->setVisible(false);
  } else if (money == 2) {
    coin_->setVisible(false);
    premium_->setVisible(true);
  }
}

void CollectionHallItem::showSoldOut() {
  soldOut_->setVisible(true);
  soldOut_->setTouchEnabled(true);
}

void CollectionHallItem::hideSoldOut() {
  soldOut_->setVisible(false);
  soldOut_->setTouchEnabled(false);
}

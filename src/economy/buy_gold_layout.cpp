/*
 * Sells a fixed number of coins for premium currency, one request at a time. Creation builds the
 * pop-up with its buy button off and asks the server for the day's count; that reply fills in the
 * limit, the price and the button. A press checks the balance and sends the purchase. Once
 * accepted, the coins are added, the price is taken, a badge plays and the count is asked for
 * again, so the next price follows the server's number. Reply handlers hold the dialog weakly, and
 * a purchase accepted after it has gone still reaches the player record.
 */
#include "economy/buy_gold_layout.h"

#include <algorithm>
#include <cmath>

#include "core/net_wrappers.h"
#include "data/constants.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "economy/buy_common.h"
#include "economy/vip_privilege.h"
#include "platform/scene/action.h"
#include "platform/ui/ui.h"
#include "ui/buy_tip_layers.h"
#include "ui/pop_layout_effect.h"

using nlohmann::json;

namespace coinrules {

long long getAllTimesCanBuy() {
  long long vip = 0;
  if (auto p = buyui::player()) {
    if (p->vip > viprules::TOP_VIP_LV) p->vip = viprules::TOP_VIP_LV;
    vip = std::max(0LL, p->vip);
  }
  // The argument is the level plus one: level 3 asks for 4. Level 0, which also stands in for a
  // missing player or a negative level, asks for 1.
  return viprules::buyCoinOf(vip + 1);
}

std::optional<long long> priceOf(long long k) {
  const auto rows = buyui::rowsOf<BuyCoinConf>();
  const json& row = buyui::rowAt(*rows, std::to_string(k));
  // A missing row arrives as an empty object. Returning none instead of 0 lets the dialog show
  // "--" and keep its button off, so nothing is offered for free.
  if (row.empty() || !jf::isNum(jf::get(row, "premium"))) return std::nullopt;
  return jf::wholeAt(row, "premium");
}

namespace {
// The number test comes first because get<double> throws on a string or an object. The upper bound
// keeps the cast to long long in range. So 3 gives 3, while 1, 2.5 and "3" give none.
std::optional<long long> wholeMultiplier(const json& reply) {
  if (!reply.is_number()) return std::nullopt;
  const double c = reply.get<double>();
  if (!std::isfinite(c) || c != std::floor(c) || c < 2 || c > 1e9) return std::nullopt;
  return static_cast<long long>(c);
}
}  // namespace

long long multiplierOf(const json& reply) { return wholeMultiplier(reply).value_or(1); }

long long coinsOf(long long coinCount, const json& reply) {
  const long long c = multiplierOf(reply);
  // Nothing to multiply; this also keeps a zero count out of the division below.
  if (c < 2 || coinCount <= 0) return coinCount;
  // A product above the cap is the cap: the record stops there anyway.
  return c > COIN_MAX / coinCount ? COIN_MAX : coinCount * c;
}

std::string badgeImage(const json& reply) {
  const auto c = wholeMultiplier(reply);
  // A multiplier such as 250 still multiplies the coins but has no picture; showBuySuccessLayer
  // then hides the image.
  if (!c || *c > 99) return "";
  return "shop/shop_cri_" + std::to_string(*c) + ".png";
}

}  // namespace coinrules

// The order matters: shared_from_this in initUI needs the shared_ptr to exist, and the count's
// reply writes to labels that initUI looks up and prints coinCount_.
std::shared_ptr<BuyGoldLayout> BuyGoldLayout::create(std::function<void()> callBack) {
  auto l = std::make_shared<BuyGoldLayout>();
  l->callBack = std::move(callBack);
  l->coinCount_ = COIN_COUNT;
  l->initUI();
  l->getCurBuyCount();
  return l;
}

void BuyGoldLayout::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  root_ = root.get();
  pnl_bg = ref.require("pnl_bg");
  using tw::ui::require;
  btl_have_count = require<tw::ui::Text>(pnl_bg, "btl_have_count");
  btl_all_count = require<tw::ui::Text>(pnl_bg, "btl_all_count");
  lbl_premium_count = require<tw::ui::Text>(pnl_bg, "lbl_premium_count");
  byl_exchange_count = require<tw::ui::Text>(pnl_bg, "byl_exchange_count");
  img_getcount_count = require(pnl_bg, "img_getcount_count");
  require(img_getcount_count, "pnl_get_count_bg");
  img_icon_bg = require(pnl_bg, "img_icon_bg");
  btn_buy = require<tw::ui::Button>(pnl_bg, "btn_buy");
  btn_vip_special = require<tw::ui::Button>(pnl_bg, "btn_vip_special");
  img_desc_bg = require(pnl_bg, "img_desc_bg");
  // No price is known until the day's count has come: the button waits for it.
  btn_buy->setEnabled(false);

  // The handlers live in widgets below this dialog, so a strong pointer in them would form an
  // ownership cycle and the dialog would never be freed.
  std::weak_ptr<BuyGoldLayout> weak = std::static_pointer_cast<BuyGoldLayout>(shared_from_this());
  buyui::onTouch(btn_buy, {buyui::kButtonSound}, [weak] {
    if (auto s = weak.lock()) s->isCanBuyCoin();
  });
  buyui::onTouch(btn_vip_special, {buyui::kButtonSound}, [weak] {
    auto s = weak.lock();
    if (!s) return;
    s->closePopup();
    s->addChild(VipPrivilegeLayout::create());
  });

  popup_ = PopLayoutEffect::create(root, [weak] {
    if (auto s = weak.lock()) s->removeFromParent();
  });
  addChild(popup_);
  // The template's position is in its parent's space, but the clone is added straight to this
  // dialog, so the point goes through world space into this node's space.
  if (auto* parent = img_getcount_count->getParent())
    badgeAt_ = convertToNodeSpace(parent->convertToWorldSpace(img_getcount_count->getPosition()));
}

// Also runs after each accepted purchase made while the dialog lives. The button stays off until a
// valid count arrives, so the next purchase cannot go out at the old price.
void BuyGoldLayout::getCurBuyCount() {
  std::weak_ptr<BuyGoldLayout> weak = std::static_pointer_cast<BuyGoldLayout>(shared_from_this());
  netRequest_GetBuyCoinCount([weak](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s || !ok) return;
    // The count is a whole number of at least 0; anything else draws nothing.
    if (!reply.is_number() || reply.get<double>() < 0 || reply.get<double>() != std::floor(reply.get<double>()))
      return;
    s->setUiByData(reply.get<long long>());
  });
}

// `n` is the number of purchases already made today. With a limit of 5 and n = 3 the labels read
// "2" and "/5" and the price is that of purchase 4; at n = 5 a red "0" shows and the VIP button
// replaces the price.
void BuyGoldLayout::setUiByData(long long n) {
  const long long limit = coinrules::getAllTimesCanBuy();
  btl_all_count->setString("/" + std::to_string(limit));
  btl_have_count->setString(std::to_string(std::max(0LL, limit - n)));
  const bool atLimit = n >= limit;
  btl_have_count->setTextColor(atLimit ? tw::Color4B{255, 0, 0, 255} : tw::Color4B{255, 255, 255, 255});
  price_ = coinrules::priceOf(n + 1);
  lbl_premium_count->setString(price_ ? std::to_string(*price_) : "--");
  byl_exchange_count->setString(std::to_string(coinCount_));
  if (!atLimit) {
    lbl_premium_count->setVisible(true);
    byl_exchange_count->setVisible(true);
    img_icon_bg->setVisible(true);
    btn_vip_special->setVisible(false);
    img_desc_bg->setVisible(false);
  } else {
    lbl_premium_count->setVisible(false);
    byl_exchange_count->setVisible(false);
    img_icon_bg->setVisible(false);
    btn_vip_special->setVisible(true);
    img_desc_bg->setVisible(true);
    img_desc_bg->setOpacity(125);
  }
  // Purchases stop at the limit, and with no price row to pay.
  btn_buy->setEnabled(!atLimit && price_.has_value());
}

void BuyGoldLayout::isCanBuyCoin() {
  if (buying_ || !btn_buy->isEnabled() || !price_) return;
  auto p = buyui::player();
  if (!p) return;
  const long long price = *price_;
  if (price > p->premium) {
    // Closing the pop-up can lead to this dialog's removal, so a strong reference keeps it alive
    // until the return.
    auto keep = shared_from_this();
    addChild(BuyPremiumTipLayer::create());
    closePopup();
    return;
  }
  buying_ = true;
  btn_buy->setEnabled(false);
  std::weak_ptr<BuyGoldLayout> weak = std::static_pointer_cast<BuyGoldLayout>(shared_from_this());
  // The price is captured by value: what is paid is what was shown at the press, whatever price_
  // holds when the reply comes.
  netRequest_BuyCoin([weak, price](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s) {
      // The dialog has gone; the accepted purchase still counts.
      if (auto pl = buyui::player(); pl && ok) {
        // coinCount_ went with the dialog; COIN_COUNT is the value create() gave it.
        pl->addCoin(coinrules::coinsOf(COIN_COUNT, reply));
        buyui::payPremiumAfterAccept(*pl, price, reply);
      }
      return;
    }
    s->buying_ = false;
    if (!ok) {
      // A refusal leaves the day's count unchanged, so the shown price still holds and can be
      // tried again.
      s->btn_buy->setEnabled(s->price_.has_value());
      return;
    }
    s->showBuySuccessLayer(reply, price);
    s->getCurBuyCount();
    // Runs after the coins and the price are booked, so the callback can read the new balances.
    if (s->callBack) s->callBack();
  });
}

// Books the purchase as well as showing it: the player record changes here, so call this exactly
// once for an accepted reply.
void BuyGoldLayout::showBuySuccessLayer(const json& reply, long long price) {
  // A badge from the previous purchase may still be moving; it is taken down first so that two
  // never overlap.
  if (imgGetCountClone) {
    imgGetCountClone->stopAllActions();
    imgGetCountClone->removeFromParent();
    imgGetCountClone.reset();
  }
  auto badge = img_getcount_count->clone();
  badge->setPosition(badgeAt_ + tw::Vec2{0, 20});
  badge->setVisible(true);
  addChild(badge, kBadgeZ);
  imgGetCountClone = badge;

  const long long c = coinrules::multiplierOf(reply);
  const long long coins = coinrules::coinsOf(coinCount_, reply);
  if (auto p = buyui::player()) {
    p->addCoin(coins);
    buyui::payPremiumAfterAccept(*p, price, reply);
  }
  auto* inner = tw::ui::require(badge.get(), "pnl_get_count_bg");
  tw::ui::require<tw::ui::Text>(inner, "lbl_get_count")->setString(std::to_string(coins));
  auto* name = tw::ui::require(inner, "img_cri_name");
  auto* times = tw::ui::require<tw::ui::ImageView>(inner, "img_cri_time");
  if (c <= 1) {
    name->setVisible(false);
    times->setVisible(false);
  } else {
    const std::string image = coinrules::badgeImage(reply);
    name->setVisible(true);
    times->setVisible(!image.empty());
    if (!image.empty()) times->loadTexture(image);
  }

  std::weak_ptr<BuyGoldLayout> weak = std::static_pointer_cast<BuyGoldLayout>(shared_from_this());
  tw::ui::Widget* raw = badge.get();
  // The badge shrinks from 1.8 to full size, holds for 0.4 s, then rises from 20 to 40 points
  // above the template's place, about 0.65 s in all.
  badge->setScale(1.8f);
  badge->runAction(tw::Sequence::create(tw::ScaleTo::create(0.05f, 1.f), tw::DelayTime::create(0.4f),
                                        tw::MoveTo::create(0.2f, badgeAt_ + tw::Vec2{0, 40}),
                                        tw::CallFunc::create([weak, raw] {
                                          auto s = weak.lock();
                                          // Clears the member only if it still points to this
                                          // badge, not to a newer one. `raw` is compared and never
                                          // dereferenced.
                                          if (s && s->imgGetCountClone.get() == raw) s->imgGetCountClone.reset();
                                        }),
                                        tw::RemoveSelf::create()));
}

// popup_ is emptied before the removal, so a nested or repeated call returns at once; `keep` holds
// the dialog in case the removal releases it.
void BuyGoldLayout::closePopup() {
  if (!popup_) return;
  auto keep = shared_from_this();
  auto p = std::move(popup_);
  popup_.reset();
  p->removeFromParent();
}

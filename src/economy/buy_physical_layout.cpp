/*
 * Sells energy for premium currency, or shows that the day's purchases are used up. The player
 * record decides which pop-up is built: its date is refreshed, then its count is compared with the
 * limit of the VIP level. A sale closes the pop-up as soon as the request is sent, so the reply
 * handler works without the dialog and books energy, count and price in the record itself. A flag
 * shared by all these dialogs keeps a second purchase from going out meanwhile.
 */
#include "economy/buy_physical_layout.h"

#include <algorithm>

#include "core/net_wrappers.h"
#include "data/constants.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "economy/buy_common.h"
#include "economy/vip_privilege.h"
#include "platform/ui/ui.h"
#include "ui/buy_tip_layers.h"
#include "ui/pop_layout_effect.h"

using nlohmann::json;

namespace energyrules {

// Levels at or above the top share the last row, so a level beyond it still finds one; a negative
// level reads row 1.
long long limitOf(long long vip) {
  const long long row = viprules::isTopVipLv(vip) ? viprules::TOP_VIP_LV + 1 : std::max(0LL, vip) + 1;
  return jf::wholeAt(buyui::rowAt(*buyui::rowsOf<BuyEnergyConf>(), std::to_string(row)), "buyTimes");
}

std::optional<long long> priceAfter(long long count) {
  // A count of 0 reads row 1, 4 reads row 5, and 20 is held at row 16.
  const long long row = std::clamp(count + 1, 1LL, BUYENERGYCOUNT);
  const json& r = buyui::rowAt(*buyui::rowsOf<BuyEnergyConf>(), std::to_string(row));
  if (r.empty() || !jf::isNum(jf::get(r, "price"))) return std::nullopt;
  return jf::wholeAt(r, "price");
}

}  // namespace energyrules

std::shared_ptr<BuyPhysicalLayout> BuyPhysicalLayout::create(std::function<void()> callBack) {
  auto l = std::make_shared<BuyPhysicalLayout>();
  l->callBack = std::move(callBack);
  l->initUI();
  return l;
}

void BuyPhysicalLayout::initUI() {
  auto p = buyui::player();
  if (!p) return;
  // Must come before the count is read, or purchases of an earlier date would count against
  // today's limit.
  p->refreshOnceDate();
  const long long count = p->buyEnergyCount;
  const long long limit = energyrules::limitOf(p->vip);
  if (count < limit) {
    showBuyPhyscial();
  } else {
    buyCountIsOverLayout(count, limit);
  }
}

void BuyPhysicalLayout::showBuyPhyscial() {
  auto p = buyui::player();
  tw::ui::LayoutRef ref(kBuyLayout);
  p->refreshOnceDate();
  const long long limit = energyrules::limitOf(p->vip);
  if (p->buyEnergyCount == energyrules::BUYENERGYCOUNT) p->buyEnergyCount = energyrules::BUYENERGYCOUNT - 1;
  const long long count = p->buyEnergyCount;
  const auto price = energyrules::priceAfter(count);

  auto* bg = ref.require("pnl_bg");
  tw::ui::require(bg, "img_top");
  auto* jade = tw::ui::require(bg, "img_jade");
  tw::ui::require<tw::ui::Text>(jade, "lbl_jade_count")->setString(price ? std::to_string(*price) : "--");
  auto* sale = ref.require<tw::ui::Button>("btn_sale");
  ref.require<tw::ui::Text>("lbl_buy_count")->setString(std::to_string(std::max(0LL, limit - count)));
  ref.require<tw::ui::Text>("lbl_buy_total_count")->setString("/" + std::to_string(limit));

  std::weak_ptr<BuyPhysicalLayout> weak = std::static_pointer_cast<BuyPhysicalLayout>(shared_from_this());
  buyui::onTouch(bg, {buyui::kButtonSound}, [weak] {
    if (auto s = weak.lock()) s->closePopup();
  });
  sale->setEnabled(price.has_value());
  buyui::onTouch(sale, {buyui::kButtonSound}, [weak, price] {
    auto s = weak.lock();
    auto pl = buyui::player();
    // While another purchase is unanswered the press is ignored and the pop-up stays open.
    if (!s || !pl || !price || requestOut()) return;
    auto keep = s;
    if (*price <= pl->premium) {
      s->confirmExchangeEnergy(*price);
    } else {
      // The tip hangs on this dialog, not on the pop-up, so it survives the closePopup below.
      s->addChild(BuyPremiumTipLayer::create());
    }
    s->closePopup();
  });
  popup_ = PopLayoutEffect::create(ref.root());
  addChild(popup_);
  usedUp_ = false;
}

// The reply handler holds the only strong reference to the flag once this returns. An answer sets
// it to false, and a handler destroyed unanswered lets it expire, so either way requestOut() turns
// false and sales are not blocked for good.
void BuyPhysicalLayout::confirmExchangeEnergy(long long price) {
  auto out = std::make_shared<bool>(true);
  purchaseOut_ = out;
  // Copied out because the dialog may be gone when the reply comes; the handler captures no
  // pointer to it.
  auto fn = callBack;
  netRequest_BuyEnergy([fn, price, out](const json& reply, bool ok) {
    *out = false;
    if (!ok) return;
    // Runs ahead of the bookings below, so energy and premium still hold their old values here,
    // and it runs even with no player.
    if (fn) fn();
    auto p = buyui::player();
    if (!p) return;
    p->addEnergy(ENERGY_UNIT);
    p->addCurBuyEnergyCount(1);
    buyui::payPremiumAfterAccept(*p, price, reply);
    p->refreshOnceDate();
  });
}

void BuyPhysicalLayout::buyCountIsOverLayout(long long, long long limit) {
  tw::ui::LayoutRef ref(kUsedUpLayout);
  auto* bg = ref.require("pnl_bg");
  ref.require<tw::ui::Text>("lbl_buy_count")->setString("0");
  ref.require<tw::ui::Text>("lbl_buy_total_count")->setString("/" + std::to_string(limit));
  std::weak_ptr<BuyPhysicalLayout> weak = std::static_pointer_cast<BuyPhysicalLayout>(shared_from_this());
  buyui::onTouch(bg, {buyui::kButtonSound}, [weak] {
    if (auto s = weak.lock()) s->closePopup();
  });
  buyui::onTouch(ref.require("btn_sale"), {buyui::kButtonSound}, [weak] {
    auto s = weak.lock();
    if (!s) return;
    s->addChild(VipPrivilegeLayout::create());
    s->closePopup();
  });
  buyui::onTouch(ref.require("btn_close"), {buyui::kButtonSound}, [weak] {
    auto s = weak.lock();
    if (!s) return;
    auto keep = s;
    // Takes the whole dialog away, while a press on the background drops only the pop-up.
    s->removeFromParent();
  });
  popup_ = PopLayoutEffect::create(ref.root());
  addChild(popup_);
  usedUp_ = true;
}

// popup_ is emptied before the removal, so a second call does nothing and popup() already reads
// null.
void BuyPhysicalLayout::closePopup() {
  if (!popup_) return;
  auto keep = shared_from_this();
  auto p = std::move(popup_);
  popup_.reset();
  p->removeFromParent();
}

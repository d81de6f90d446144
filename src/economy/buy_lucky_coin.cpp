/*
 * Shows what a number of lucky coins costs in premium currency, in two dialogs that share one set
 * of arguments and one price calculation. Each create() first loads the arguments for the type and
 * gives null when there are none, then builds the layout hidden, fills it and makes it visible.
 * The stepper dialog starts at 0 and redraws after every step, while the prompt starts from the
 * number missing. The prompt can replace itself with the stepper, handing over its type and its
 * close function.
 */
#include "economy/buy_lucky_coin.h"

#include <algorithm>
#include <limits>

#include "data/constants.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "economy/buy_common.h"
#include "platform/ui/ui.h"

using nlohmann::json;

namespace {
// Counts stay below what a price can hold.
constexpr long long kMaxCount = std::numeric_limits<long long>::max() / 4;

// Passes an empty sound list, so presses in these dialogs are silent.
void onRelease(tw::ui::Widget* w, std::function<void()> fn) { buyui::onTouch(w, {}, std::move(fn)); }

// Takes the panel itself, because it hangs under Panel_content in one layout and directly under
// the root in the other.
void fillRatio(tw::ui::Widget* ratio, const BuyDeltaArgs& a) {
  tw::ui::require<tw::ui::Text>(ratio, "Label_text_1");
  tw::ui::require<tw::ui::Text>(ratio, "Label_text_2");
  tw::ui::require<tw::ui::Text>(ratio, "Label_goods_num");
  tw::ui::require<tw::ui::Text>(ratio, "Label_currency_num")->setString(std::to_string(a.buy_ratio));
  tw::ui::require<tw::ui::ImageView>(ratio, "Image_currency_icon")->loadTexture(jf::textAt(a.currency_info, "icon"));
  tw::ui::require<tw::ui::ImageView>(ratio, "Image_goods_icon")->loadTexture(jf::textAt(a.goods_info, "icon"));
}

// Stops at the largest long long instead of overflowing. A ratio of 1 and 7 coins cost 7; a ratio
// of 5 at kMaxCount, a quarter of the range, would overflow and gives the maximum. The r > 0 test
// also guards the division.
long long priceOf(const BuyDeltaArgs& a, long long n) {
  const long long r = std::max(0LL, a.buy_ratio);
  return r > 0 && n > std::numeric_limits<long long>::max() / r ? std::numeric_limits<long long>::max() : r * n;
}
}  // namespace

// `out` is left untouched when the type is refused. The rows are copied into it, because rowAt
// returns references into a table that this function holds only until it returns.
bool BuyDeltaArgs::of(int type, BuyDeltaArgs& out) {
  if (type != LUCKY_COIN) return false;
  const auto rows = buyui::rowsOf<GeneralResourceConf>();
  out.buy_ratio = 1;
  out.currency_info = buyui::rowAt(*rows, std::string(CASH_ID));
  out.goods_info = buyui::rowAt(*rows, std::string(LUCKY_COIN_ID));
  return true;
}

// ---------------------------------------------------------------- BuyLayer

std::shared_ptr<BuyLayer> BuyLayer::create(int type, std::function<void()> callback) {
  BuyDeltaArgs args;
  // Tested before anything is built, so a refused type costs nothing; callers must expect null.
  if (!BuyDeltaArgs::of(type, args)) return nullptr;
  auto l = std::make_shared<BuyLayer>();
  l->buy_type = type;
  l->callback = std::move(callback);
  l->delta_args = std::move(args);
  l->initUI();
  l->updateUI();
  return l;
}

void BuyLayer::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  setContentSize(root_->getContentSize());
  addChild(root_);
  // Stays hidden until updateUI has replaced the layout's placeholder texts and icons.
  setVisible(false);
  auto* total = ref.require("Panel_total_and_price");
  Label_num = tw::ui::require<tw::ui::Text>(total, "Label_num");
  Label_price = tw::ui::require<tw::ui::Text>(total, "Label_price");
  std::weak_ptr<BuyLayer> weak = std::static_pointer_cast<BuyLayer>(shared_from_this());
  onRelease(tw::ui::require(total, "Button_sub"), [weak] {
    auto s = weak.lock();
    if (!s) return;
    // At 0 the minus button leaves the count at 0, so neither the count nor the price goes
    // negative.
    s->buy_num = std::max(0LL, s->buy_num - 1);
    s->updateUI();
  });
  onRelease(tw::ui::require(total, "Button_add"), [weak] {
    auto s = weak.lock();
    if (!s) return;
    // buy_num never exceeds kMaxCount, so the addition cannot overflow before the cap is applied.
    s->buy_num = std::min(kMaxCount, s->buy_num + 1);
    s->updateUI();
  });
  // No request exchanges premium currency for lucky coins: the confirm button does nothing.
  onRelease(ref.require("Button_confirm"), [] {});
  onRelease(ref.require("Button_cancel"), [weak] {
    if (auto s = weak.lock()) s->exit();
  });
}

// Runs once at creation and after every step. Only the count and the total differ between steps:
// three presses on plus from 0 show "3" and, at a ratio of 1, a price of 3.
void BuyLayer::updateUI() {
  auto* content = tw::ui::require(root_.get(), "Panel_content");
  auto* goods = tw::ui::require(content, "Panel_goods");
  tw::ui::require<tw::ui::ImageView>(goods, "Image_icon")->loadTexture(jf::textAt(delta_args.goods_info, "icon"));
  tw::ui::require<tw::ui::Text>(goods, "Label_name")->setString(jf::textAt(delta_args.goods_info, "name"));
  fillRatio(tw::ui::require(content, "Panel_ratio"), delta_args);
  auto* total = tw::ui::require(content, "Panel_total_and_price");
  tw::ui::require<tw::ui::ImageView>(total, "Image_currency_icon")
      ->loadTexture(jf::textAt(delta_args.currency_info, "icon"));
  Label_num->setString(std::to_string(buy_num));
  Label_price->setString(std::to_string(priceOf(delta_args, buy_num)));
  setVisible(true);
}

// The callback runs while the dialog is still in the tree. `keep` is needed because the callback
// or the removal may drop the last other reference.
void BuyLayer::exit() {
  auto keep = shared_from_this();
  if (callback) callback();
  removeFromParent();
}

// ---------------------------------------------------------------- BuyPromptLayer

std::shared_ptr<BuyPromptLayer> BuyPromptLayer::create(int type, long long missing, std::function<void()> callback) {
  BuyDeltaArgs args;
  if (!BuyDeltaArgs::of(type, args)) return nullptr;
  auto l = std::make_shared<BuyPromptLayer>();
  l->buy_type = type;
  // A negative number becomes 0 and a huge one the cap, so -5 gives 0 and 12 stays 12.
  l->buy_num = std::clamp(missing, 0LL, kMaxCount);
  l->callback = std::move(callback);
  l->delta_args = std::move(args);
  l->initUI();
  l->updateUI();
  return l;
}

void BuyPromptLayer::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  setContentSize(root_->getContentSize());
  addChild(root_);
  setVisible(false);
  std::weak_ptr<BuyPromptLayer> weak = std::static_pointer_cast<BuyPromptLayer>(shared_from_this());
  onRelease(ref.require("Button_close"), [weak] {
    if (auto s = weak.lock()) s->exit();
  });
  onRelease(ref.require("Button_custom_buy"), [weak] {
    if (auto s = weak.lock()) s->customBuy();
  });
  // No request exchanges premium currency for lucky coins: the fixed purchase does nothing.
  onRelease(ref.require("Button_fixed_buy"), [] {});
}

void BuyPromptLayer::updateUI() {
  const tw::Color4B red{242, 131, 131, 255};
  const std::string price = std::to_string(priceOf(delta_args, buy_num));
  // The title is the goods' name followed by the words for "not enough".
  tw::ui::require<tw::ui::Text>(root_.get(), "Label_title")
      ->setString(jf::textAt(delta_args.goods_info, "name") + "不足");
  auto* content = tw::ui::require(root_.get(), "Panel_content");
  auto* goodsNum = tw::ui::require<tw::ui::Text>(content, "Label_goods_num");
  goodsNum->setString(std::to_string(buy_num));
  goodsNum->setTextColor(red);
  auto* priceLabel = tw::ui::require<tw::ui::Text>(content, "Label_price");
  priceLabel->setString(price);
  priceLabel->setTextColor(red);
  tw::ui::require<tw::ui::ImageView>(content, "Image_goods_icon")->loadTexture(jf::textAt(delta_args.goods_info, "icon"));
  tw::ui::require<tw::ui::ImageView>(content, "Image_currency_icon")
      ->loadTexture(jf::textAt(delta_args.currency_info, "icon"));
  fillRatio(tw::ui::require(root_.get(), "Panel_ratio"), delta_args);
  auto* fixed = tw::ui::require(root_.get(), "Button_fixed_buy");
  // The same text as the content's price, since the fixed purchase covers exactly the missing
  // number: 12 missing at a ratio of 1 shows 12 in both places.
  tw::ui::require<tw::ui::Text>(fixed, "Label_price")->setString(price);
  tw::ui::require<tw::ui::ImageView>(fixed, "Image_currency_icon")
      ->loadTexture(jf::textAt(delta_args.currency_info, "icon"));
  setVisible(true);
}

void BuyPromptLayer::exit() {
  auto keep = shared_from_this();
  if (callback) callback();
  removeFromParent();
}

// The parent is read before the removal, which would clear it. The callback is handed on rather
// than called, so it runs when the new dialog exits. The new dialog takes this prompt's z-order,
// but its count starts at 0, not at the number missing.
void BuyPromptLayer::customBuy() {
  auto keep = shared_from_this();
  tw::Node* parent = getParent();
  auto buy = BuyLayer::create(buy_type, callback);
  if (parent && buy) parent->addChild(buy, getLocalZOrder());
  removeFromParent();
}

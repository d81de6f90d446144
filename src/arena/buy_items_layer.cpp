/*
 * Runs the honour-coin shop: twelve item panels on two pages, a detail popup for buying and a
 * question popup for paid refreshes. The offer is requested once the layer is built, and setOffer
 * turns the reply into the records in shown_, which the prices, the popups and the purchases then
 * read. Buying and refreshing share busy_, so one request runs at a time, and coins leave the
 * local balance only after an accepted reply. After closed_ is set, late replies are dropped.
 * Handlers hold the layer weakly, so it may go away while they are still registered.
 */
#include "arena/buy_items_layer.h"

#include <algorithm>
#include <cstdio>

#include "arena/arena_records_rules.h"
#include "arena/arena_teams.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_wrappers.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "economy/common_shop_layer.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;
constexpr const char* kSlideSound = "sound/ui/slide_2.wav";
// Marks the arrows' swinging action, so bob can stop an earlier one without touching other actions
// on the node.
constexpr int kBobTag = 7301;

std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }
long long balance() {
  auto p = player();
  return p ? p->arenaCoin : 0;
}

// Takes an accepted price from the honour coins: the price, or what the client's copy holds
// when it is short (the server has taken the price already).
void spend(long long price) {
  auto p = player();
  if (!p || price <= 0) return;
  // With a price of 100 and 80 coins held locally, 80 are taken, so the balance ends at 0 and not
  // below.
  p->useArenaCoin(std::min(price, p->arenaCoin));
}

// Moves by dx for half a second and back for half a second, so the node returns to its starting
// place each cycle.
void bob(tw::Node* n, float dx) {
  if (!n) return;
  n->stopAllActionsByTag(kBobTag);
  auto a = tw::RepeatForever::create(tw::Sequence::create(tw::MoveBy::create(0.5f, {dx, 0}), tw::MoveBy::create(0.5f, {-dx, 0})));
  a->setTag(kBobTag);
  n->runAction(a);
}

}  // namespace

std::shared_ptr<BuyItemsLayer> BuyItemsLayer::create() {
  auto l = std::make_shared<BuyItemsLayer>();
  l->setName("BuyItemsLayer");
  // Called after make_shared and not from a constructor, because build uses shared_from_this,
  // which needs an owning pointer to exist.
  l->build();
  return l;
}

void BuyItemsLayer::build() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  // Half of the width beyond the design size: on a view 100 units wider than DESIGN_WIDTH the back
  // button moves 50 to the left.
  const float shift = (tw::Director::getInstance()->getVisibleSize().width - float(DESIGN_WIDTH)) / 2;
  auto* bgPanel = ref.require("pnl_bg");
  auto* back = tw::ui::require(bgPanel, "btn_back");
  back->setPositionX(back->getPositionX() - shift);

  auto* title = tw::ui::require(bgPanel, "img_titleBg");
  tw::ui::require<tw::ui::ImageView>(title, "img_coin")->loadTexture(kCoinImage);
  tw::ui::require<tw::ui::Text>(title, "lbl_des")->setString("(可从竞技场每日结算获取)");
  auto* bg = ref.require("img_bg");
  tw::ui::require<tw::ui::Text>(bg, "lbl_desc")->setString(arena::honourRenewalText(arena::nowSeconds()));
  showBalance();

  // The layer owns the widgets that keep these handlers; a shared pointer in them would form a
  // cycle and the layer would never be freed.
  std::weak_ptr<BuyItemsLayer> weak = std::static_pointer_cast<BuyItemsLayer>(shared_from_this());
  auto* pages = ref.require<tw::ui::PageView>("pgv_item");
  for (int n = 1; n <= kItems; ++n) {
    auto* page = tw::ui::require(pages, n <= 6 ? "pnl_page1" : "pnl_page2");
    auto* p = tw::ui::require(page, "pnl_" + std::to_string(n));
    panels_.push_back(p);
    auto* box = tw::ui::require(tw::ui::require(p, "pnl_bg"), "img_bg");
    tw::ui::require<tw::ui::ImageView>(box, "img_premium")->loadTexture(kCoinImage);
    tw::ui::require(p, "img_sold")->setVisible(false);
    shopkit::onRelease(p, [weak, n] {
      if (auto s = weak.lock()) s->showDetail(n);
    }, shopkit::kButtonSound);
    // The sold mark takes taps of its own and answers with a message in place of the detail popup.
    shopkit::onRelease(tw::ui::require(p, "img_sold"), [] { GameNotice::toast(kSoldOut); }, shopkit::kButtonSound);
  }
  // Both lists get their full size before the offer is requested, since setOffer and the accessors
  // index them without looking at their length.
  cells_.resize(kItems);
  shown_.assign(kItems, json());

  shopkit::onRelease(tw::ui::require(tw::ui::require(bgPanel, "img_flush_bg"), "btn_flush"), [weak] {
    if (auto s = weak.lock()) s->askRefresh();
  }, shopkit::kButtonSound);
  shopkit::onRelease(back, [weak] {
    if (auto s = weak.lock()) s->close();
  }, shopkit::kBackSound);
  shopkit::onRelease(tw::ui::require(bgPanel, "btn_left"), [weak] {
    if (auto s = weak.lock()) s->turnTo(1, true);
  }, shopkit::kButtonSound);
  shopkit::onRelease(tw::ui::require(bgPanel, "btn_right"), [weak] {
    if (auto s = weak.lock()) s->turnTo(2, true);
  }, shopkit::kButtonSound);
  pages->addPageEventListener([weak](tw::ui::PageView*, size_t index) {
    auto s = weak.lock();
    if (!s) return;
    const int now = static_cast<int>(index) + 1;
    // After an arrow tap turnTo has already set page_ to the target, so `now` equals page_ and
    // only byArrow_ lets the sound play. A swipe is noticed by the page number changing; an event
    // for the same page without an arrow stays silent.
    if (s->byArrow_ || now != s->page_) uikit::playSound(kSlideSound);
    s->byArrow_ = false;
    s->page_ = now;
    s->setArrows();
  });
  setArrows();
  auto* left = tw::ui::require(bgPanel, "btn_left");
  left->setPositionX(left->getPositionX() - 4);
  bob(left, -10);
  bob(tw::ui::require(bgPanel, "btn_right"), 10);

  popup_ = PopLayoutEffect::create(root_, [weak] {
    if (auto s = weak.lock()) s->close();
  });
  addChild(popup_);
  requestOffer(false);
  shopkit::setUIAction(tw::ui::require(bg, "img_npc"), tw::ui::require(bg, "img_dialogbg"), tw::ui::require(bg, "lbl_desc"));
}

void BuyItemsLayer::showBalance() {
  tw::ui::require<tw::ui::Text>(tw::ui::require(root_.get(), "img_titleBg"), "lbl_num")->setString(std::to_string(balance()));
}

tw::ui::Widget* BuyItemsLayer::itemPanel(int n) const {
  return n >= 1 && n <= kItems ? panels_[static_cast<std::size_t>(n - 1)] : nullptr;
}

MaterialItemLayer* BuyItemsLayer::itemCell(int n) const {
  return n >= 1 && n <= kItems ? cells_[static_cast<std::size_t>(n - 1)].get() : nullptr;
}

const json& BuyItemsLayer::shown(int n) const {
  // Gives numbers outside 1..kItems a null value that outlives the call, so the returned reference
  // stays valid.
  static const json none;
  return n >= 1 && n <= kItems ? shown_[static_cast<std::size_t>(n - 1)] : none;
}

// The price of the whole stack: 5 pieces at 20 coins each cost 100. An empty position costs 0.
long long BuyItemsLayer::price(int n) const {
  const json& s = shown(n);
  return s.is_object() ? jf::wholeAt(s, "count", 1) * jf::wholeAt(s, "unitPrice") : 0;
}

void BuyItemsLayer::setArrows() {
  tw::ui::require(root_.get(), "btn_left")->setVisible(page_ == 2);
  tw::ui::require(root_.get(), "btn_right")->setVisible(page_ == 1);
}

void BuyItemsLayer::turnTo(int page, bool byArrow) {
  if (page < 1 || page > 2) return;
  byArrow_ = byArrow;
  page_ = page;
  setArrows();
  tw::ui::require<tw::ui::PageView>(root_.get(), "pgv_item")->scrollToPage(static_cast<size_t>(page - 1));
}

void BuyItemsLayer::requestOffer(bool refresh) {
  if (busy_ || closed_) return;
  busy_ = true;
  std::weak_ptr<BuyItemsLayer> weak = std::static_pointer_cast<BuyItemsLayer>(shared_from_this());
  netRequest_GetMallArenas(refresh, [weak, refresh](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s || s->closed_) return;
    // Released before the reply is judged, so a failed request does not block the next attempt.
    s->busy_ = false;
    if (!ok) return;
    auto offer = shopkit::goodsList(reply);
    if (!offer) {
      std::fprintf(stderr, "honour shop: an offer reply without a list of items\n");
      return;
    }
    if (refresh) {
      // A reply without a usable list has returned by now, so it is neither counted nor charged.
      // For the third refresh of a day the count goes from 2 to 3 and the cost is that of 2, which
      // is 50.
      auto p = player();
      if (p) {
        ++p->refreshMallArenaCount;
        // The cost the question asked: the rule over the count before this refresh.
        spend(arena::honourRefreshCost(p->refreshMallArenaCount - 1));
      }
      s->showBalance();
    }
    s->setOffer(*offer);
  });
}

void BuyItemsLayer::setOffer(const json& offer) {
  for (int n = 1; n <= kItems; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    auto* p = panels_[i];
    auto* bgp = tw::ui::require(p, "pnl_bg");
    // The old icon is taken out first; otherwise a refresh would stack the new one on top of it.
    if (cells_[i]) cells_[i]->removeFromParent();
    cells_[i].reset();
    // Positions beyond the end of a short list, or holding something other than an object, are
    // hidden and their record cleared, so they can be neither opened nor bought.
    const bool has = offer.is_array() && i < offer.size() && offer[i].is_object();
    p->setVisible(has);
    if (!has) {
      shown_[i] = json();
      continue;
    }
    const json& entry = offer[i];
    json item = shopkit::itemRecord(entry["id"]);
    item["itemId"] = entry["id"];
    item["count"] = jf::wholeAt(entry, "count", 1);
    item["bought"] = jf::flagAt(entry, "bought");
    // The price depends on the position as well as the item, so `n` has to be the 1-based
    // position: the same id may cost one amount at 4 and another at 5.
    item["unitPrice"] = arena::honourUnitPrice(n, entry["id"]);
    // Has to be stored before the texts are set, because price(n) below reads it back from shown_.
    shown_[i] = item;
    tw::ui::require<tw::ui::Text>(bgp, "lbl_name")->setString(jf::textAt(item, "name"));
    tw::ui::require<tw::ui::Text>(tw::ui::require(bgp, "img_bg"), "lbl_count")->setString(std::to_string(price(n)));
    tw::ui::require(p, "img_sold")->setVisible(jf::flagAt(item, "bought"));
    auto cell = MaterialItemLayer::create();
    cell->setData(jf::get(item, "rareRank"), jf::textAt(item, "icon"), std::nullopt, jf::wholeAt(item, "count", 1));
    cell->setPosition(67, 50);
    bgp->addChild(cell);
    cells_[i] = cell;
  }
}

// Opens nothing for an empty or sold position, or while another detail popup is up.
void BuyItemsLayer::showDetail(int n) {
  const json& item = shown(n);
  if (closed_ || detail_ || !item.is_object() || jf::flagAt(item, "bought")) return;
  tw::ui::LayoutRef ref(shopkit::kDetailLayout);
  auto* bg = ref.require("img_bg");
  shopkit::fillDetail(ref.root().get(), item, item["itemId"], kCoinImage, price(n));
  std::weak_ptr<BuyItemsLayer> weak = std::static_pointer_cast<BuyItemsLayer>(shared_from_this());
  shopkit::onRelease(tw::ui::require(bg, "btn_sale"), [weak, n] {
    auto s = weak.lock();
    if (!s) return;
    s->closeDetail();
    s->buy(n);
  }, shopkit::kButtonSound);
  detail_ = PopLayoutEffect::create(ref.root(), [weak] {
    if (auto s = weak.lock()) s->detail_.reset();
  });
  addChild(detail_);
}

void BuyItemsLayer::closeDetail() {
  if (!detail_) return;
  // Moving the pointer to a local empties the member before the popup is removed and keeps the
  // popup alive until removeFromParent returns.
  auto d = std::move(detail_);
  detail_.reset();
  d->removeFromParent();
}

void BuyItemsLayer::buy(int n) {
  const json item = shown(n);
  if (closed_ || busy_ || !item.is_object() || jf::flagAt(item, "bought")) return;
  // Worked out before the request and captured with the item, so the reply books exactly what was
  // asked for.
  const long long cost = price(n);
  if (balance() < cost) {
    GameNotice::toast(kShort);
    return;
  }
  busy_ = true;
  std::weak_ptr<BuyItemsLayer> weak = std::static_pointer_cast<BuyItemsLayer>(shared_from_this());
  // The purchase names the position counted from 0 and that it is this shop's: the arena's
  // exchange shop sends the same request for its own six cells at its own table's prices.
  gameServerRequest(json{{"itemIndex", n - 1}, {"honour", true}}, "BuyMallArena", [weak, n, item, cost](const json&, bool ok) {
    auto s = weak.lock();
    if (!s || s->closed_) return;
    s->busy_ = false;
    if (!ok) return;
    DepotManager::add(item["itemId"], jf::wholeAt(item, "count", 1));
    spend(cost);
    s->showBalance();
    auto& shownItem = s->shown_[static_cast<std::size_t>(n - 1)];
    // This mark is what makes showDetail and buy refuse the position from now on; the image below
    // only shows it.
    if (shownItem.is_object()) shownItem["bought"] = true;
    tw::ui::require(s->itemPanel(n), "img_sold")->setVisible(true);
  });
}

void BuyItemsLayer::askRefresh() {
  auto p = player();
  if (closed_ || question_ || !p) return;
  const long long done = p->refreshMallArenaCount;
  // Fixed when the question opens, so the balance is tested against the amount the player was
  // shown. The balance itself is read on confirming, as it may have changed meanwhile.
  const long long cost = arena::honourRefreshCost(done);
  tw::ui::LayoutRef ref(shopkit::kQuestionLayout);
  ref.require("img_flush")->setVisible(false);
  ref.require("img_flush_btn")->setVisible(true);
  auto* ask = ref.require<tw::ui::Text>("lbl_ask_flush");
  ask->setVisible(true);
  ask->setString(arena::honourRefreshQuestion(done));
  std::weak_ptr<BuyItemsLayer> weak = std::static_pointer_cast<BuyItemsLayer>(shared_from_this());
  shopkit::onRelease(ref.require("btn_sale"), [weak, cost] {
    auto s = weak.lock();
    if (!s) return;
    s->closeQuestion();
    if (balance() >= cost)
      s->requestOffer(true);
    else
      GameNotice::toast(kShort);
  }, shopkit::kButtonSound);
  shopkit::onRelease(ref.require("btn_cancle"), [weak] {
    if (auto s = weak.lock()) s->closeQuestion();
  }, shopkit::kButtonSound);
  question_ = PopLayoutEffect::create(ref.root(), [weak] {
    if (auto s = weak.lock()) s->question_.reset();
  });
  addChild(question_);
}

void BuyItemsLayer::closeQuestion() {
  if (!question_) return;
  auto q = std::move(question_);
  question_.reset();
  q->removeFromParent();
}

void BuyItemsLayer::close() {
  // Removal from the parent may drop the last other owner; this reference keeps the layer alive
  // until the function ends.
  auto keep = shared_from_this();
  closed_ = true;
  removeFromParent();
}

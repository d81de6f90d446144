/*
 * Shows two lists of goods behind tabs and sells from them. build() reads the price tables and
 * asks for the first list; a goods reply becomes pages of cells, and the record attached to a cell
 * feeds the detail pop-up and then the purchase. Replies come later than the taps that caused
 * them, so their handlers hold the scene weakly and check left_, shopType and a request ticket
 * before changing the page. busy_ keeps a purchase and a paid refresh from overlapping. The reload
 * clock and the hall countdown are scheduler timers, so leaving the scene has to cancel them.
 */
#include "economy/shop_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "economy/common_shop_layer.h"
#include "economy/mystery_item.h"
#include "economy/time_common.h"
#include "hub/hub_rewards.h"
#include "hub/main_scene.h"
#include "platform/scene/director.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "run/task_system_model.h"
#include "ui/buy_tip_layers.h"
#include "ui/currency_widgets.h"
#include "ui/item_icon_lookup.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/tutorial/drama_dialogue.h"
#include "ui/tutorial/mask_layer.h"

using json = nlohmann::json;

namespace {

// Gives ids one text form, so the price maps can be filled from tables and searched with ids from
// replies: the number 101 and the string "101" both become 101. Strings must be handled before
// dump(), which would add quotes to them and make the lookup miss.
std::string idText(const json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer() || id.is_number_unsigned()) return id.dump();
  if (id.is_number()) return formatNumber(id.get<double>());
  return id.dump();
}

// May be null, so callers test the result before using it.
std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }

tw::Scheduler& scheduler() { return tw::Director::getInstance()->getScheduler(); }

}  // namespace

// ---- rules ----

long long ShopScene::refreshPrice(long long n) { return (n + 2) / 2 * premiumUnitCount; }

// Price and count come from the same n, so the text agrees with what flushMysteryItem charges.
// Integer division makes the price rise at every second refresh: n = 0 and n = 1 give 50, n = 2
// and n = 3 give 100.
std::string ShopScene::refreshQuestion(long long n) {
  return "是否花费" + std::to_string(refreshPrice(n)) + "猫玉进行刷新?  本日已刷新（" + std::to_string(n) + "）次";
}

// Needs the hours in ascending order, because the first hour later than h is taken as the next
// reset and back() as the last of the day. With hours 9, 12 and 18, a time of 10:30 names today
// 18's predecessor, 12:00, while 20:00 names tomorrow 9:00.
ShopScene::FlushStep ShopScene::autoFlushRule(const std::vector<long long>& hours, long long h, long long m,
                                              long long s) {
  FlushStep out;
  // Without reset hours the step stays empty: the caller keeps its text and nothing reloads.
  if (hours.empty()) return out;
  for (long long r : hours) {
    // True during the first second of a reset hour. The loop goes on so that the same step also
    // names the following reset: at 12:00:00 with hours 9, 12 and 18 it returns reload together
    // with today 18:00.
    if (h == r && m == 0 && s == 0) {
      out.reload = true;
      continue;
    }
    if (h < r) {
      out.text = "下次自动刷新时间今日" + std::to_string(r) + ":00";
      return out;
    }
    // Past the last hour there is nothing left today. The test is strict, so a time within the
    // last hour itself, such as 18:30 with 18 as the last entry, leaves the loop and gets its text
    // below.
    if (hours.back() < h) {
      out.text = "下次自动刷新时间明日" + std::to_string(hours.front()) + ":00";
      return out;
    }
  }
  // From the last reset hour on (its own first second included) the next reset is tomorrow's
  // first one.
  out.text = "下次自动刷新时间明日" + std::to_string(hours.front()) + ":00";
  return out;
}

// Adds tdoa to the device time, takes off the appearance time (milliseconds turned into seconds)
// and subtracts the whole seconds elapsed from COLECTOR_TIME. 3725 seconds left give 01:02:05;
// hours are not wrapped at 24.
std::string ShopScene::collectorTimeText(double now, double tdoa, double appearTimeMs) {
  const double elapsed = std::trunc(now + tdoa - appearTimeMs / 1000.0);
  const double left = double(COLECTOR_TIME) - elapsed;
  // Written as a negated comparison so that NaN, for which each ordered comparison is false, also
  // ends up as zero time.
  if (!(left > 0) || !std::isfinite(left)) return "00:00:00";
  // The cap keeps the conversion to long long within its range.
  const auto whole = static_cast<long long>(std::min(left, 1e15));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", whole / 3600, (whole / 60) % 60, whole % 60);
  return buf;
}

// ---- the scene ----

std::shared_ptr<ShopScene> ShopScene::create() {
  auto s = std::make_shared<ShopScene>();
  s->setName("ShopScene");
  // build() calls shared_from_this(), which works once a shared_ptr owns the scene; it therefore
  // cannot move into the constructor.
  s->build();
  return s;
}

ShopScene::~ShopScene() { stopAutoFlush(); }

tw::ui::Widget* ShopScene::widget(const std::string& name) const { return tw::ui::require(root_.get(), name); }

// Reads rows 1 to 4 in id order and does not sort them, so the table itself has to list the hours
// in ascending order for autoFlushRule. Absent rows are skipped, and a table that fails to load
// gives an empty list, which turns the reload rule off.
std::vector<long long> ShopScene::resetHours() const {
  std::vector<long long> out;
  ResetTimeConf table;
  if (!table.load()) return out;
  for (const char* id : {"1", "2", "3", "4"}) {
    if (!table.has(id)) continue;
    out.push_back(jf::wholeAt(*table.get(id), "resetTime"));
  }
  return out;
}

void ShopScene::build() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  // Centres the design-width layout on a screen of another width. With 100 units to spare the root
  // moves right by 50 and the back button left by 50 within it, so the button keeps its distance
  // from the screen edge.
  const float shift = (visible.width - float(DESIGN_WIDTH)) / 2;
  root_->setPositionX(root_->getPositionX() + shift);
  auto* backButton = ref.require("btn_back");
  backButton->setPositionX(backButton->getPositionX() - shift);

  bg_ = ref.require("img_bg");
  auto* titleBg = tw::ui::require(bg_, "pnl_title_bg");
  mysteryTab_ = tw::ui::require(titleBg, "img_mystery_gray");
  cpdtTab_ = tw::ui::require(titleBg, "img_cpdt_gray");
  mysteryLight_ = tw::ui::require(mysteryTab_, "img_mystery_light");
  cpdtLight_ = tw::ui::require(cpdtTab_, "img_cpdt_light");
  auto* npc = tw::ui::require(bg_, "img_npc");
  auto* bubble = tw::ui::require(bg_, "img_dialogbg");
  desc_ = tw::ui::require<tw::ui::Text>(bubble, "lbl_desc");
  desc0_ = tw::ui::require<tw::ui::Text>(bubble, "lbl_desc_0");
  desc1_ = tw::ui::require<tw::ui::Text>(desc0_, "lbl_desc_1");
  pages_ = tw::ui::require<tw::ui::PageView>(bg_, "pgv_item");
  pages_->setPositionX(pages_->getPositionX() + 10);
  pages_->setClippingEnabled(true);
  pages_->setTouchEnabled(true);
  flushBg_ = tw::ui::require(bg_, "img_flush_bg");

  // Prices are not taken from the goods replies: layPages looks them up here by the product's
  // idText. The mystery shop needs a price alone, the hall a price and a money type.
  MallCoinConf coinTable;
  if (coinTable.load() && coinTable.dictionary())
    for (const auto& [key, row] : coinTable.dictionary()->items()) {
      (void)key;
      itemIdToPirceCoin[idText(jf::get(row, "product"))] = jf::wholeAt(row, "price");
    }
  CollectorMallConf hallTable;
  if (hallTable.load() && hallTable.dictionary())
    for (const auto& [key, row] : hallTable.dictionary()->items()) {
      (void)key;
      idToPirceCoinOrPre[idText(jf::get(row, "product"))] = {jf::wholeAt(row, "price"), jf::wholeAt(row, "moneyType")};
    }

  shopkit::setUIAction(npc, bubble, desc_);
  auto p = player();
  cpdtTab_->setVisible(p && p->isCollectorUseAbled());

  // The callbacks below are stored in widgets that the scene itself owns. Capturing a shared_ptr
  // would form a cycle and keep the scene alive, so they capture a weak one and lock it when
  // tapped.
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  mysteryTab_->setTouchEnabled(true);
  cpdtTab_->setTouchEnabled(true);
  mysteryLight_->setVisible(true);
  cpdtLight_->setVisible(false);
  shopType = 1;
  shopkit::onRelease(mysteryTab_, [weak] {
    if (auto s = weak.lock()) s->selectMystery();
  }, shopkit::kButtonSound);
  shopkit::onRelease(cpdtTab_, [weak] {
    if (auto s = weak.lock()) s->selectCollector();
  }, shopkit::kButtonSound);
  shopkit::onRelease(backButton, [weak] {
    if (auto s = weak.lock()) s->back();
  }, shopkit::kBackSound);
  shopkit::onRelease(tw::ui::require(flushBg_, "btn_flush"), [weak] {
    if (auto s = weak.lock()) s->flushMysteryItem();
  }, shopkit::kButtonSound);

  // The goods are asked for before the reload clock, because requestMystery stops that clock.
  requestMystery(false, 0);
  placeCounters();
  // The one place that asks for the reload clock; returning to the mystery tab later does not ask
  // for it again.
  setAutoFlushMystery();
  hooks.add(25, [weak] {
    if (auto s = weak.lock()) s->showTask_25();
  });
  if (p) hooks.runFor(*p);
}

// Uses the layout's placeholder images as position marks: each is hidden and a live counter is
// added to its parent, moved left by its own offset and down by 20.
void ShopScene::placeCounters() {
  struct Place {
    const char* name;
    std::shared_ptr<tw::ui::Widget> counter;
    float left;
  };
  Place places[] = {{"img_gold_bg", CoinWidget::create(), 0},
                    {"img_jade_bg", PremiumWidget::create(), 120},
                    {"img_power_bg", EnergyWidget::create(), 90}};
  for (auto& pl : places) {
    auto* spot = tw::ui::require(bg_, pl.name);
    spot->setVisible(false);
    auto* parent = spot->getParent();
    if (!parent) continue;
    // The counter's own size is its layout's, so that the anchor sits at its bottom centre.
    if (auto* c = dynamic_cast<CurrencyWidgetBase*>(pl.counter.get()); c && c->layoutRoot())
      c->setContentSize(c->layoutRoot()->getContentSize());
    pl.counter->setAnchorPoint(tw::Vec2{0.5f, 0.f});
    pl.counter->setPosition(spot->getPositionX() - pl.left, spot->getPositionY() - 20);
    parent->addChild(pl.counter);
  }
}

// ---- goods ----

void ShopScene::requestMystery(bool refresh, long long price) {
  if (left_) return;
  stopAutoFlush();  // any new request of the mystery goods ends the automatic reload clock
  // Both tabs draw tickets from this one counter, so a request from either tab makes earlier
  // replies out of date.
  const unsigned ticket = ++goodsRequest_;
  if (refresh) busy_ = true;
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  netRequest_GetMallCommodities(refresh, [weak, ticket, refresh, price](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s || s->left_) return;
    // Cleared before the result is examined, so a failed refresh does not leave further purchases
    // and refreshes blocked.
    if (refresh) s->busy_ = false;
    if (!ok) return;
    auto goods = shopkit::goodsList(reply);
    if (!goods) {
      std::fprintf(stderr, "mystery shop: a goods reply without a list of goods\n");
      return;
    }
    // The count and the charge come before the ticket test on purpose of order: an accepted
    // refresh is paid for even when the player has changed tabs meanwhile. The price is the one
    // shown in the question, not one recomputed from the new count.
    if (refresh) {
      if (auto p = player()) {
        ++p->refreshCommodityCount;
        shopkit::charge("premium", price);
      }
    }
    // A tab chosen since the request shows its own goods.
    if (ticket != s->goodsRequest_ || s->shopType != 1) return;
    s->setMysteryLayout(*goods);
  });
}

// Mirrors requestMystery for the hall, without a paid form. A reply is laid out only if it belongs
// to the latest request and the hall's tab is still chosen.
void ShopScene::requestCollector() {
  if (left_) return;
  stopAutoFlush();
  const unsigned ticket = ++goodsRequest_;
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  netRequest_GetMallCollector([weak, ticket](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s || s->left_ || !ok || ticket != s->goodsRequest_ || s->shopType != 2) return;
    auto goods = shopkit::goodsList(reply);
    if (!goods) {
      std::fprintf(stderr, "collection hall: a goods reply without a list of goods\n");
      return;
    }
    s->setCollectorLayout(*goods);
  });
}

void ShopScene::setMysteryLayout(const json& goods) {
  flushBg_->setVisible(true);
  layPages(goods, false);
}

// Goes back to the first page after the rebuild, since the new list may have fewer pages than the
// one shown before.
void ShopScene::setCollectorLayout(const json& goods) {
  layPages(goods, true);
  pages_->setCurrentPageIndex(0);
}

// Replaces all pages and cells. Goods are laid six to a page in two rows of three, and the record
// built for each one is stored in its cell for showItemDetail and buyItem.
void ShopScene::layPages(const json& goods, bool collector) {
  pages_->removeAllPages();
  cells_.clear();
  const tw::Size pageSize = pages_->getContentSize();
  std::shared_ptr<tw::ui::Layout> page;
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  for (std::size_t k = 0; k < goods.size(); ++k) {
    const json& good = goods[k];
    // Place on the page, 1 to 6: the eighth good (k = 7) gets 2 and stands in the second place of
    // page two. Place 1 opens a new page, so page is set before a cell is added to it.
    const int i = static_cast<int>(k % 6) + 1;
    if (i == 1) {
      page = tw::ui::Layout::create();
      page->setContentSize(pageSize);
      pages_->addPage(page);
    }
    auto cell = MysteryItem::create([weak](MysteryItem* c) {
      if (auto s = weak.lock()) s->showItemDetail(c);
    });
    const tw::Size cs = cell->getContentSize();
    // Places 1 to 3 form the upper row, one cell height up; 4 to 6 form the lower row at 0. Place
    // 5 has x = (5 - 4) * (width + 3), the middle column.
    if (i <= 3) {
      cell->setPosition(float(i - 1) * (cs.width + 3), cs.height);
    } else {
      cell->setPosition(float(i - 4) * (cs.width + 3), 0);
    }
    const json id = good["id"];
    json rec = shopkit::itemRecord(id);
    const long long count = jf::wholeAt(good, "count", 1);
    rec["buyCount"] = count;
    rec["bought"] = jf::flagAt(good, "bought");
    // Position in the whole list, counted from 1 across pages. buyItem turns it back into the
    // zero-based index that the purchase requests take, so it must follow the order of the reply.
    rec["arrayId"] = static_cast<long long>(k) + 1;
    rec["goodId"] = id;
    const std::string key = idText(id);
    // An id absent from the price table gets price 0, and in the hall money type 1. The moneyType
    // key is written in the hall branch; its presence is what later sends the purchase to the
    // hall's request.
    if (!collector) {
      const auto it = itemIdToPirceCoin.find(key);
      rec["price"] = it == itemIdToPirceCoin.end() ? 0 : it->second;
      cell->setMysteryItemData(count, jf::textAt(rec, "name"), rec["bought"].get<bool>(), 0,
                               rec["price"].get<long long>(), jf::textAt(rec, "icon"), nullptr, id,
                               jf::get(rec, "rareRank"));
    } else {
      const auto it = idToPirceCoinOrPre.find(key);
      rec["price"] = it == idToPirceCoinOrPre.end() ? 0 : it->second.first;
      rec["moneyType"] = it == idToPirceCoinOrPre.end() ? 1 : it->second.second;
      const IconAndScale look = getIconAndScale(id);
      cell->setMysteryItemData(count, jf::textAt(rec, "name"), rec["bought"].get<bool>(), 0,
                               rec["price"].get<long long>(), look.icon, rec["moneyType"], id, look.quality,
                               look.scale);
    }
    cell->data = rec;
    page->addChild(cell);
    cells_.push_back(cell);
  }
}

// ---- tabs and buttons ----

void ShopScene::selectMystery() {
  // shopType is set before the request because the reply handler compares against it.
  if (left_) return;
  shopType = 1;
  mysteryLight_->setVisible(true);
  cpdtLight_->setVisible(false);
  requestMystery(false, 0);
  // Also covers a hall clock whose time reply is still pending, and brings the shop's own text
  // back.
  closeTheClock();
  flushBg_->setVisible(true);
  // The hall's tab comes back only while the hall is open.
  auto p = player();
  const bool hallOpen = p && p->isCollectorUseAbled();
  cpdtTab_->setVisible(hallOpen);
  cpdtTab_->setTouchEnabled(hallOpen);
  // The chosen tab takes no touches, so tapping it again does not send the same request twice; the
  // other tab's method turns it on again.
  mysteryTab_->setTouchEnabled(false);
}

void ShopScene::selectCollector() {
  if (left_) return;
  shopType = 2;
  mysteryLight_->setVisible(false);
  cpdtLight_->setVisible(true);
  // A clock already open or being opened is kept, as a second opening would outdate the pending
  // time reply.
  if (!isClockOpened) openTheClock();
  requestCollector();
  flushBg_->setVisible(false);
  mysteryTab_->setVisible(true);
  mysteryTab_->setTouchEnabled(true);
  cpdtTab_->setTouchEnabled(false);
}

void ShopScene::back() {
  if (left_) return;
  stopAutoFlush();
  closeTheClock();
  left_ = true;
  // replaceScene may drop the director's reference to this scene; the local one keeps the object
  // alive until the method returns.
  auto keep = shared_from_this();
  tw::Director::getInstance()->replaceScene(MainScene::create());
}

void ShopScene::onExit() {
  // However the scene is left, its clocks end with it and later replies change nothing.
  stopAutoFlush();
  if (openCPDTUpdate) {
    scheduler().unschedule(openCPDTUpdate);
    // The handle is mirrored in GameData. It is cleared there only while it is still this scene's,
    // so a timer stored later by another owner is not lost.
    if (GameData::getInstance().itemMinReduce == openCPDTUpdate) GameData::getInstance().itemMinReduce = 0;
  }
  openCPDTUpdate = 0;
  left_ = true;
  tw::Scene::onExit();
}

// Opens the question for a paid refresh; the request itself is sent from its confirm button. An
// open question or an outstanding paid request makes the tap do nothing.
void ShopScene::flushMysteryItem() {
  auto p = player();
  if (left_ || !p || question_ || busy_) return;
  // Runs before the count is read, so that a change it makes to the count is reflected in the
  // price.
  p->refreshOnceDate();
  const long long n = p->refreshCommodityCount;
  const long long price = refreshPrice(n);
  tw::ui::LayoutRef ref(shopkit::kQuestionLayout);
  ref.require("img_flush")->setVisible(false);
  ref.require("img_flush_btn")->setVisible(true);
  auto* ask = ref.require<tw::ui::Text>("lbl_ask_flush");
  ask->setVisible(true);
  ask->setString(refreshQuestion(n));
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  shopkit::onRelease(ref.require("btn_sale"), [weak, price] {
    auto s = weak.lock();
    if (!s) return;
    // The question closes whatever the balance turns out to be; the player is fetched again
    // because the balance may have changed while the question was open.
    s->closeQuestion();
    auto pl = player();
    if (pl && pl->premium >= price) {
      s->requestMystery(true, price);
    } else {
      s->addChild(BuyPremiumTipLayer::create(), UI_ZORDER);
    }
  }, shopkit::kButtonSound);
  auto close = [weak] {
    if (auto s = weak.lock()) s->closeQuestion();
  };
  shopkit::onRelease(ref.require("btn_cancle"), close, shopkit::kButtonSound);
  shopkit::onRelease(ref.require("pnl_bg"), close, nullptr);
  // The callback drops the scene's reference when the pop-up reports its end. While question_ is
  // set, flushMysteryItem refuses to open another.
  question_ = PopLayoutEffect::create(ref.root(), [weak] {
    if (auto s = weak.lock()) s->question_.reset();
  });
  addChild(question_, UI_ZORDER);
}

// question_ is emptied before the removal, so a callback fired by it finds nothing left to close.
// The local pointer keeps the pop-up alive until removeFromParent returns.
void ShopScene::closeQuestion() {
  if (!question_) return;
  auto q = std::move(question_);
  question_.reset();
  q->removeFromParent();
}

// ---- detail and purchase ----

void ShopScene::showItemDetail(MysteryItem* cell) {
  // One detail at a time, and only for a cell whose data layPages has filled in.
  if (left_ || !cell || detail_ || !cell->data.is_object()) return;
  // A copy, so the pop-up and the purchase keep the good that was tapped even if the pages are
  // laid out again.
  const json rec = cell->data;
  // Mystery goods have no money type and fall back to 1, which shows the coin icon; 2 shows the
  // premium icon.
  const long long money = jf::wholeAt(rec, "moneyType", 1);
  tw::ui::LayoutRef ref(shopkit::kDetailLayout);
  auto* bg = ref.require("img_bg");
  const IconAndScale look = getIconAndScale(rec["goodId"]);
  auto item = MaterialItemLayer::create();
  item->setTouchEnabled(true);
  item->setData(jf::get(rec, "rareRank"), look.icon, std::nullopt, jf::wholeAt(rec, "count", 1), look.scale);
  item->setPosition(-30, -30);
  tw::ui::require(bg, "pnl_material_bg")->addChild(item);
  tw::ui::require<tw::ui::Text>(bg, "lbl_name")->setString(jf::textAt(rec, "name"));
  tw::ui::require<tw::ui::Text>(bg, "lbl_have_count")->setString(shopkit::heldText(rec["goodId"]));
  tw::ui::require<tw::ui::Text>(bg, "lbl_rare")->setString("品质-" + jf::textAt(rec, "rareRank"));
  tw::ui::require<tw::ui::Text>(tw::ui::require(bg, "img_scv_bg"), "lbl_detail")->setString(jf::textAt(rec, "desc"));
  tw::ui::require<tw::ui::Text>(bg, "lbl_type")->setString(jf::textAt(rec, "type"));
  tw::ui::require(bg, "img_premium_icon")->setVisible(money == 2);
  tw::ui::require(bg, "img_gold_icon")->setVisible(money != 2);
  // Price of the whole lot, as in buyItem: a count of 3 at 200 each shows 600.
  tw::ui::require<tw::ui::Text>(bg, "lbl_gold_num")
      ->setString(std::to_string(jf::wholeAt(rec, "buyCount") * jf::wholeAt(rec, "price")));
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  // The pages may be rebuilt before the purchase is answered; the weak pointer lets the old cell
  // go.
  std::weak_ptr<MysteryItem> weakCell = std::static_pointer_cast<MysteryItem>(cell->shared_from_this());
  shopkit::onRelease(tw::ui::require(bg, "btn_sale"), [weak, rec, weakCell] {
    auto s = weak.lock();
    if (!s) return;
    s->closeDetail();
    s->buyItem(rec, weakCell);
  }, shopkit::kButtonSound);
  detail_ = PopLayoutEffect::create(ref.root(), [weak] {
    if (auto s = weak.lock()) s->detail_.reset();
  });
  addChild(detail_, UI_ZORDER);
}

void ShopScene::closeDetail() {
  if (!detail_) return;
  auto d = std::move(detail_);
  detail_.reset();
  d->removeFromParent();
}

// Checks the balance locally, sends the request and changes balance, rewards and cell once the
// reply is accepted. A balance equal to the cost is enough; a smaller one opens the tip for the
// currency that is short.
void ShopScene::buyItem(const json& rec, std::weak_ptr<MysteryItem> cell) {
  auto p = player();
  if (left_ || !p || busy_) return;
  // A good of the hall carries its money type; the mystery shop's are paid in coins.
  const bool hall = rec.contains("moneyType");
  const bool premium = hall && jf::wholeAt(rec, "moneyType", 1) == 2;
  const long long cost = jf::wholeAt(rec, "buyCount") * jf::wholeAt(rec, "price");
  const bool affordable = premium ? p->premium >= cost : p->coin >= cost;
  if (!affordable) {
    if (premium) {
      addChild(BuyPremiumTipLayer::create(), UI_ZORDER);
    } else {
      addChild(BuyGoldTipLayer::create(), UI_ZORDER);
    }
    return;
  }
  // Set after the balance check, so the early return above leaves it clear; the reply handler
  // releases it on success and failure alike.
  busy_ = true;
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  auto done = [weak, rec, cell, premium, cost](const json&, bool ok) {
    auto s = weak.lock();
    if (!s || s->left_) return;
    s->busy_ = false;
    if (!ok) return;
    addHubReward(rec["goodId"], rec["buyCount"]);
    shopkit::charge(premium ? "premium" : "coin", cost);
    // The cell may be gone by now; the reward and the charge stand without it.
    if (auto c = cell.lock()) {
      c->showSoldOut();
      c->data["bought"] = true;
    }
  };
  // Back to counting from zero: arrayId 1 is index 0.
  const long long index = jf::wholeAt(rec, "arrayId") - 1;
  if (hall) {
    netRequest_BuyMallCollector(index, done);
  } else {
    netRequest_BuyMallCommodity(index, done);
  }
}

// ---- automatic refresh clock ----

void ShopScene::setAutoFlushMystery() {
  // Starts the reload clock once the server time arrives. Without a usable reply there is no
  // clock, and the label keeps its text.
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  netRequest_GetServerTimeStamp([weak](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s || s->left_ || !ok) return;
    // The reply is the server time in milliseconds: a bare number (or one under `time`).
    json t = reply;
    if (reply.is_object()) t = jf::get(reply, "time");
    // The type is tested first because get<double>() throws on a value that is not a number. The
    // bound keeps the later conversion to long long in range.
    if (!t.is_number() || !std::isfinite(t.get<double>()) || std::fabs(t.get<double>()) > 1e18) {
      std::fprintf(stderr, "mystery shop: the server time reply holds no time\n");
      return;
    }
    // Milliseconds to whole seconds, rounded down: 5999 becomes 5.
    s->setAutoFlushTime(static_cast<long long>(std::floor(t.get<double>() / 1000.0)));
  });
}

// Remembers the server time and the device time of its arrival. Later times are the server's plus
// the device seconds passed, so a wrongly set device clock does not matter and late ticks do not
// add up to a drift.
void ShopScene::setAutoFlushTime(long long whole) {
  autoBase_ = whole;
  autoStart_ = static_cast<long long>(std::floor(GameNotice::now()));
  const std::vector<long long> hours = resetHours();
  // Captures this directly, which relies on its callers: the timer locks the weak pointer first,
  // and the call at the end runs inside a living scene. The hour comes from local time, so the
  // reset hours are compared in the device's time zone.
  auto apply = [this, hours](long long at) {
    const std::vector<long long> hms = TimeCommon::timesToIntegerHHMMSS(double(at));
    const FlushStep step = autoFlushRule(hours, hms[0], hms[1], hms[2]);
    // The timer fires several times within the matching second; the counter lets the first of
    // these reload and the rest pass.
    if (step.reload && autoReloads_ == 0) {
      ++autoReloads_;
      if (shopType == 1) {
        requestMystery(false, 0);
      } else {
        stopAutoFlush();
      }
    }
    // Skips writing a text that is already shown, as this runs at each tick.
    if (!step.text.empty() && desc_->getString() != step.text) desc_->setString(step.text);
  };
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  setAutoFlushMysteryTime = scheduler().schedule(
      [weak, apply](float) {
        auto s = weak.lock();
        if (!s || s->left_ || !s->setAutoFlushMysteryTime) return;
        // Counts one second ahead of the device difference: with a base of 5000 and 3 seconds
        // passed, the rule sees 5004.
        apply(s->autoBase_ + 1 + (static_cast<long long>(std::floor(GameNotice::now())) - s->autoStart_));
      },
      this, kAutoFlushInterval);
  // Runs after the timer is stored, so that a reload in this first step finds the handle and can
  // stop it.
  apply(autoBase_);
}

// Zero means no timer, which makes repeated calls harmless and tells a late tick to do nothing.
void ShopScene::stopAutoFlush() {
  if (setAutoFlushMysteryTime) scheduler().unschedule(setAutoFlushMysteryTime);
  setAutoFlushMysteryTime = 0;
}

// ---- collection hall clock ----

void ShopScene::openTheClock() {
  // Marks the clock as open at once, before the reply, so that closeTheClock can call off an
  // opening still under way.
  isClockOpened = true;
  auto p = player();
  TDOA = p ? p->TDOA : 0;
  desc_->setVisible(false);
  desc0_->setVisible(true);
  const unsigned ticket = ++clockRequest_;
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  // The reply serves as a starting signal: neither its value nor its result is read, and the time
  // shown comes from the device clock and TDOA.
  netRequest_GetServerTimeStamp([weak, ticket](const json&, bool) {
    auto s = weak.lock();
    // A reply for a clock closed (or asked for again) since changes nothing.
    if (!s || s->left_ || !s->isClockOpened || ticket != s->clockRequest_ || s->openCPDTUpdate) return;
    // Shown at once, as the timer's first tick comes a second later.
    s->showCollectorTime();
    std::weak_ptr<ShopScene> w = s;
    s->openCPDTUpdate = scheduler().schedule(
        [w](float) {
          if (auto sc = w.lock(); sc && !sc->left_) sc->showCollectorTime();
        },
        s.get(), 1.0f);
    GameData::getInstance().itemMinReduce = s->openCPDTUpdate;
  });
}

// Works the time out afresh from the clock instead of counting down, so a missed tick causes no
// error.
void ShopScene::showCollectorTime() {
  auto p = player();
  desc1_->setString(collectorTimeText(GameNotice::now(), TDOA, p ? p->collectorAppearTime : 0));
}

// Handles a running clock, one still waiting for its reply and none at all; in each case the
// shop's text replaces the hall's. Zeroing the handle matters, since the opening reply refuses to
// start a timer while one is recorded.
void ShopScene::closeTheClock() {
  if (openCPDTUpdate) {
    scheduler().unschedule(openCPDTUpdate);
    if (GameData::getInstance().itemMinReduce == openCPDTUpdate) GameData::getInstance().itemMinReduce = 0;
    openCPDTUpdate = 0;
    isClockOpened = false;
  } else if (isClockOpened) {
    // Asked for but its reply not in yet: the reply will find the clock closed.
    isClockOpened = false;
  }
  desc_->setVisible(true);
  desc0_->setVisible(false);
}

// ---- guide ----

void ShopScene::showTask_25() {
  // Acts when guide step 25 is due and task 10118 is recorded as exactly true; a number 1 would
  // not match. The hall's tab is masked first, and the dialogue follows when the mask ends.
  auto p = player();
  auto tasks = GameData::getInstance().getTask();
  if (!p || !tasks || !GuideHooks::shouldAct(*p, 25)) return;
  const json& done = tasks->completeEmergencyList;
  if (!done.is_object() || !done.contains("10118") || done["10118"] != true) return;
  auto mask = MaskLayer::create(cpdtTab_);
  std::weak_ptr<ShopScene> weak = std::static_pointer_cast<ShopScene>(shared_from_this());
  mask->setEndCallBack([weak](std::any) {
    auto s = weak.lock();
    if (!s || s->left_) return;
    auto dialogue = DramaDialogue::create();
    dialogue->addColorLayer(nullptr, 150.0f);
    dialogue->addDialogueText("left", "神秘商人", "", "做村长任务和秘境任务会有几率开启藏品大厅");
    s->addChild(dialogue->layout, UI_ZORDER + 1);
    // The step is saved at the end of the dialogue, not when the mask goes, so leaving in between
    // does not record it.
    dialogue->setEndCallBack([](std::any) {
      if (auto pl = GameData::getInstance().getPlayer()) pl->saveGuideTask(25);
    });
    dialogue->nextDialogue();
  });
  addChild(mask, UI_ZORDER);
}

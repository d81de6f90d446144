/*
 * Runs a six-cell exchange shop whose goods are paid for with one game mode's own coin, and holds
 * helpers that other shop screens can share. A goods reply goes through goodsList into
 * updateItems, which keeps one record per cell; the detail pop-up and the purchase read that
 * record, not the reply. Purchases and paid refreshes touch the player's balance only after the
 * server has accepted them. One busy_ flag covers both kinds of request, and closed_ makes late
 * replies do nothing. Type 1 sells nothing, so no request may be sent for it.
 */
#include "economy/common_shop_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/global_vars.h"
#include "core/utils.h"
#include "core/net_wrappers.h"
#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "economy/time_common.h"
#include "hub/hub_rewards.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "ui/item_icon_lookup.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using json = nlohmann::json;

namespace {

// The picture and the two texts by which one shop type differs from the next; the rows of kTypes
// stand in the order of the TYPE_ constants.
struct TypeRow {
  const char* coinImage;
  const char* shopName;
  const char* coinName;
};
// Index 0 and 1 both stand for type 1.
const TypeRow kTypes[] = {
    {"pvp/pvp_daibi.png", "商店", "金币"},          {"pvp/pvp_daibi.png", "商店", "金币"},
    {"pvp/pvp_daibi.png", "竞技场", "竞技币"},      {"pvp/pvp_daibi.png", "斗技场", "斗技币"},
    {"colosseum/colosseum_daibi.png", "斗兽场", "斗兽币"}, {"pvp/pvp_daibi.png", "凶兽场", "凶兽币"},
};
// A type outside 1..5 falls back to row 1, so the index stays inside the table: 4 reads row 4,
// while 0 and 9 both read row 1.
const TypeRow& rowOf(int type) { return kTypes[type >= 1 && type <= 5 ? type : 1]; }

// Gives ids one text form, so that an id sent as the number 101 and one stored as the text "101"
// compare equal. unitPrice matches rows by it and updateItems keys records_ with it.
std::string idText(const json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer() || id.is_number_unsigned()) return id.dump();
  if (id.is_number()) return formatNumber(id.get<double>());
  return id.dump();
}

// Unit price of an item in a price table (row `product` = item id), 0 when no row names it.
template <class Table>
long long unitPrice(const json& itemId) {
  // A table object is made and loaded on each call, and the rows are searched one by one up to the
  // first match, so this suits a handful of goods, not a long list. A table that fails to load
  // gives price 0, the same as an item without a row.
  Table table;
  if (!table.load() || !table.dictionary()) return 0;
  const std::string id = idText(itemId);
  long long price = 0;
  for (const auto& [key, row] : table.dictionary()->items()) {
    (void)key;
    if (idText(jf::get(row, "product")) == id) {
      price = jf::wholeAt(row, "price");
      break;
    }
  }
  return price;
}

// Each selling type has a price table of its own, so the same item may cost a different amount in
// each shop. Type 1 has no table and gets 0.
long long priceFor(int type, const json& itemId) {
  switch (type) {
    case CommonShopLayer::TYPE_PVP: return unitPrice<MallArenaConf>(itemId);
    case CommonShopLayer::TYPE_FIGHTSKILL: return unitPrice<MallBattleConf>(itemId);
    case CommonShopLayer::TYPE_COLOSSEUM: return unitPrice<MallColosseumConf>(itemId);
    case CommonShopLayer::TYPE_BOSS: return unitPrice<MallBossConf>(itemId);
    default: return 0;
  }
}

// For a type without a shop request the callback is dropped uncalled. requestGoods sets busy_
// before it comes here and clears it only in the reply, so type 1 must be ruled out earlier: build
// does it with `sells`, refreshItems through the missing counter.
void sendGoods(int type, bool refresh, NetCallback cb) {
  switch (type) {
    case CommonShopLayer::TYPE_PVP: netRequest_GetMallArenas(refresh, std::move(cb)); break;
    case CommonShopLayer::TYPE_FIGHTSKILL: netRequest_GetMallBattle(refresh, std::move(cb)); break;
    case CommonShopLayer::TYPE_COLOSSEUM: netRequest_GetMallColosseums(refresh, std::move(cb)); break;
    case CommonShopLayer::TYPE_BOSS: netRequest_GetMallBoss(refresh, std::move(cb)); break;
    default: break;
  }
}

// The callback is dropped for type 1 here too, which is why buyCollectorItem turns that type away
// before it sets busy_. `index` counts from 0.
void sendPurchase(int type, long long index, NetCallback cb) {
  switch (type) {
    case CommonShopLayer::TYPE_PVP: netRequest_BuyMallArena(index, std::move(cb)); break;
    case CommonShopLayer::TYPE_FIGHTSKILL: netRequest_BuyMallBattle(index, std::move(cb)); break;
    case CommonShopLayer::TYPE_COLOSSEUM: netRequest_BuyMallColosseum(index, std::move(cb)); break;
    case CommonShopLayer::TYPE_BOSS: netRequest_BuyMallBoss(index, std::move(cb)); break;
    default: break;
  }
}

}  // namespace

// ---- shared helpers ----

namespace shopkit {

void setUIAction(tw::Node* npc, tw::Node* bubble, tw::Node* text) {
  if (!npc || !bubble || !text) return;
  bubble->setVisible(false);
  text->setVisible(false);
  // With cascading on, whatever hangs under the two nodes fades along with them instead of
  // standing at full strength while its parent is transparent.
  npc->setCascadeOpacityEnabled(true);
  bubble->setCascadeOpacityEnabled(true);
  npc->setOpacity(0);
  bubble->setOpacity(0);
  // The resting places are read before the shift because they are the targets of the two moves. A
  // merchant resting at x 200 starts at 150 and slides back to 200; a bubble resting at y 80
  // starts at 65.
  const tw::Vec2 npcAt = npc->getPosition(), bubbleAt = bubble->getPosition();
  bubble->setPosition(bubbleAt.x, bubbleAt.y - 15);
  npc->setPosition(npcAt.x - 50, npcAt.y);
  // The bubble and the text are reached only when later steps of the animation run. They may be
  // gone by then, so the steps hold weak pointers and skip what no longer exists.
  std::weak_ptr<tw::Node> weakBubble = bubble->shared_from_this();
  std::weak_ptr<tw::Node> weakText = text->shared_from_this();
  npc->runAction(tw::Sequence::create(
      tw::Spawn::create(tw::FadeIn::create(0.4f), tw::MoveTo::create(0.4f, npcAt)),
      tw::CallFunc::create([weakBubble, weakText, bubbleAt] {
        auto b = weakBubble.lock();
        if (!b) return;
        b->setVisible(true);
        b->runAction(tw::Sequence::create(tw::Spawn::create(tw::FadeIn::create(0.2f), tw::MoveTo::create(0.2f, bubbleAt)),
                                          tw::CallFunc::create([weakText] {
                                            if (auto t = weakText.lock()) t->setVisible(true);
                                          })));
      })));
}

void fillDetail(tw::ui::Widget* root, const json& rec, const json& heldId, const std::string& coinImage,
                long long price) {
  auto* bg = tw::ui::require(root, "img_bg");
  tw::ui::require<tw::ui::Text>(bg, "lbl_name")->setString(jf::textAt(rec, "name"));
  tw::ui::require<tw::ui::Text>(bg, "lbl_type")->setString(jf::textAt(rec, "type"));
  tw::ui::require<tw::ui::Text>(bg, "lbl_rare")->setString("RARE-" + jf::textAt(rec, "rareRank"));
  tw::ui::require<tw::ui::Text>(tw::ui::require(root, "img_scv_bg"), "lbl_detail")->setString(jf::textAt(rec, "desc"));
  auto cell = MaterialItemLayer::create();
  cell->setData(jf::get(rec, "rareRank"), jf::textAt(rec, "icon"), std::nullopt, jf::wholeAt(rec, "count", 1));
  cell->setPosition(-20, -30);
  tw::ui::require(bg, "pnl_material_bg")->addChild(cell);
  tw::ui::require<tw::ui::Text>(bg, "lbl_have_count")->setString(heldText(heldId));
  // One icon stands beside the price: the gold icon takes on the picture of the shop's coin, and
  // the premium icon is hidden.
  auto* gold = tw::ui::require<tw::ui::ImageView>(bg, "img_gold_icon");
  gold->setVisible(true);
  gold->loadTexture(coinImage);
  tw::ui::require(bg, "img_premium_icon")->setVisible(false);
  tw::ui::require<tw::ui::Text>(bg, "lbl_gold_num")->setString(std::to_string(price));
}

// Both ways out return a fresh object, so updateItems can add needCoin, buyCount and the rest
// without writing into the shared item table.
json itemRecord(const json& itemId) {
  if (auto row = ConfManager::getItemById(itemId); row && row->is_object()) return *row;
  const IconAndScale look = getIconAndScale(itemId);
  return json{{"id", itemId}, {"name", look.name.value_or(idText(itemId))}, {"icon", look.icon},
              {"rareRank", look.quality}, {"desc", look.desc}};
}

// More of one item than a single good can sensibly hold: a reply's count is cut to it, so
// that price x count stays a number.
constexpr long long kMaxGoodCount = 1000000000;

// Accepts a bare list as well as an object with a `goods` list. An empty list is a valid result
// and differs from null: updateItems then clears the cells, whereas null makes requestGoods leave
// the shop as it was.
std::optional<json> goodsList(const json& reply) {
  const json* list = reply.is_array() ? &reply : nullptr;
  if (!list && reply.is_object()) {
    auto it = reply.find("goods");
    if (it != reply.end() && it->is_array()) list = &*it;
  }
  if (!list) return std::nullopt;
  json out = json::array();
  for (const json& g : *list) {
    if (!g.is_object()) continue;
    const json id = jf::get(g, "id");
    // An id must be a number or a text that is not empty, since it is the key for price, item row
    // and record. In [{"id": 7}, {"count": 2}] the first good stays and the second is left out.
    if (!(id.is_number() || (id.is_string() && !id.get<std::string>().empty()))) continue;
    out.push_back(json{{"id", id},
                       {"count", std::clamp<long long>(jf::wholeAt(g, "count", 1), 0, kMaxGoodCount)},
                       {"bought", jf::flagAt(g, "bought")}});
  }
  return out;
}

// Any `money` other than "premium" is charged as coin. The amount is cut to the balance, so a
// price of 100 against 60 coins takes 60; zero and negative amounts do nothing, which keeps a
// charge from ever adding money.
void charge(const std::string& money, long long amount) {
  auto player = GameData::getInstance().getPlayer();
  if (!player || amount <= 0) return;
  if (money == "premium") {
    player->usePremium(std::min(amount, player->premium));
  } else {
    player->useCoin(std::min(amount, player->coin));
  }
}

void chargeShopCoin(int shopType, long long amount) {
  auto player = GameData::getInstance().getPlayer();
  if (!player || amount <= 0) return;
  // The limit comes from typeCoin, so the balance that is checked and the one that is charged are
  // picked by the same type.
  player->useCoinByType(shopType, std::min(amount, CommonShopLayer::typeCoin(shopType)));
}

std::string heldText(const json& itemId) {
  return "拥有" + std::to_string(DepotManager::getCountById(itemId)) + "个";
}

}  // namespace shopkit

// ---- the class-level tables ----

std::string CommonShopLayer::coinPhotoAddress(int type) { return rowOf(type).coinImage; }
std::string CommonShopLayer::typeName(int type) { return rowOf(type).shopName; }
std::string CommonShopLayer::typeName1(int type) { return rowOf(type).coinName; }

long long CommonShopLayer::typeCoin(int type) {
  auto p = GameData::getInstance().getPlayer();
  if (!p) return 0;
  switch (type) {
    case TYPE_PVP: return p->arenaCoin;
    case TYPE_FIGHTSKILL: return p->battleCoin;
    case TYPE_COLOSSEUM: return p->colosseumCoin;
    case TYPE_BOSS: return p->bossCoin;
    // Type 1 has no coin of its own and reads the player's ordinary coin.
    default: return p->coin;
  }
}

// Points straight into the player model, so that requestGoods can count up through it. Fetch it
// anew for each use instead of keeping it: it is good only as long as that player object lives.
long long* CommonShopLayer::typeRefreshCount(int type) {
  auto p = GameData::getInstance().getPlayer();
  if (!p) return nullptr;
  switch (type) {
    case TYPE_PVP: return &p->refreshMallArenaCount;
    case TYPE_FIGHTSKILL: return &p->refreshMallBattleCount;
    case TYPE_COLOSSEUM: return &p->refreshMallColosseumCount;
    case TYPE_BOSS: return &p->refreshMallBossCount;
    default: return nullptr;
  }
}

long long CommonShopLayer::refreshPrice(long long k) {
  if (k <= 2) return 10;
  // The whole-number division comes first and makes the price rise on every second refresh: k 3
  // and 4 give 50, k 5 and 6 give 100, k 7 gives 150. Multiplying first would make k 4 cost 75.
  return (k - 1) / 2 * 50;
}

std::string CommonShopLayer::renewalText(double now) {
  const long long hour = TimeCommon::timesToIntegerHHMMSS(now)[0];
  return hour < 21 ? "下次自动刷新时间为今日21:00" : "下次自动刷新时间为明日21:00";
}

std::string CommonShopLayer::refreshQuestion(int type, long long n) {
  // The question is about the next refresh, hence n + 1: with 2 done today it names the price of
  // the third, 50, and the count 2.
  return "是否花费" + std::to_string(refreshPrice(n + 1)) + typeName1(type) + "进行刷新?  本日已刷新（" +
         std::to_string(n) + "）次";
}

// ---- the layer ----

std::shared_ptr<CommonShopLayer> CommonShopLayer::create(int type) {
  auto l = std::make_shared<CommonShopLayer>();
  l->setName("CommonShopLayer");
  // The type is brought into 1..5 once, here, before build reads it for pictures, texts and
  // requests.
  l->type_ = type >= 1 && type <= 5 ? type : TYPE_COMMODITIES;
  l->build();
  return l;
}

void CommonShopLayer::build() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  // Half of the width the screen has beyond the design. The back button moves left by that much:
  // on a view 100 points wider than the design it moves 50.
  const float shift = (visible.width - float(DESIGN_WIDTH)) / 2;
  auto* back = ref.require("btn_back");
  back->setPositionX(back->getPositionX() - shift);

  auto* bg = ref.require("img_bg");
  auto* shop = ref.require("img_shop");
  auto* titleBg = ref.require("img_titleBg");
  const std::string coinImage = coinPhotoAddress(type_);
  tw::ui::require<tw::ui::ImageView>(titleBg, "img_coin")->loadTexture(coinImage);
  tw::ui::require<tw::ui::Text>(shop, "lbl_title")->setString(typeName(type_) + "兑换商店");
  tw::ui::require<tw::ui::Text>(titleBg, "lbl_des")->setString("(可从" + typeName(type_) + "每日结算获取)");
  coinLabel_ = tw::ui::require<tw::ui::Text>(titleBg, "lbl_num");
  tw::ui::require<tw::ui::Text>(bg, "lbl_desc")->setString(renewalText(GameNotice::now()));

  // The handlers below are held by widgets the layer owns, and replies can outlive the layer, so
  // they capture it weakly and do nothing once it is gone.
  std::weak_ptr<CommonShopLayer> weak = std::static_pointer_cast<CommonShopLayer>(shared_from_this());
  auto* items = tw::ui::require(shop, "pnl_items");
  const bool sells = type_ != TYPE_COMMODITIES;
  for (int n = 1; n <= kCells; ++n) {
    auto* c = tw::ui::require(items, "pnl_item_" + std::to_string(n));
    cells_.push_back(c);
    auto* plate = tw::ui::require<tw::ui::ImageView>(c, "img_item_bg");
    tw::ui::require<tw::ui::ImageView>(plate, "img_coin")->loadTexture(coinImage);
    tw::ui::require(c, "pnl_black")->setVisible(false);
    tw::ui::require(c, "img_title")->setVisible(false);
    // Until goods arrive (and always in type 1, which has none) a plate shows no price and
    // takes no taps.
    plate->setVisible(false);
    // The whole cell takes the tap, its picture as well as its price plate.
    plate->setTouchEnabled(false);
    // The handler keeps the cell number, not the good, and the record is looked up at the tap. It
    // therefore stays right when updateItems puts other goods into the cells.
    shopkit::onRelease(c, [weak, n] {
      if (auto s = weak.lock()) s->showCollectionItemDetail(n);
    }, shopkit::kButtonSound);
  }
  // updateItems indexes cells_, items_ and cellRecords_ without a check, so all three must have
  // kCells entries before the request for goods goes out below.
  items_.resize(kCells);
  cellRecords_.assign(kCells, json());

  auto* flushBg = tw::ui::require(shop, "img_flush_bg");
  flushBg->setVisible(sells);  // type 1 has nothing to refresh
  shopkit::onRelease(tw::ui::require(flushBg, "btn_flush"), [weak] {
    if (auto s = weak.lock()) s->refreshItems();
  }, shopkit::kButtonSound);
  shopkit::onRelease(back, [weak] {
    if (auto s = weak.lock()) s->close();
  }, shopkit::kBackSound);

  showCoin();
  popup_ = PopLayoutEffect::create(root_, [weak] {
    // A tap outside the shop closes it like the back button.
    if (auto s = weak.lock()) s->close();
  });
  addChild(popup_);
  if (sells) requestGoods(false, 0);
  shopkit::setUIAction(tw::ui::require(bg, "img_npc"), tw::ui::require(bg, "img_dialogbg"),
                       tw::ui::require(bg, "lbl_desc"));
}

// Reads the balance from the player model each time, so it must be called after every charge for
// the label to follow.
void CommonShopLayer::showCoin() { coinLabel_->setString(std::to_string(typeCoin(type_))); }

tw::ui::Widget* CommonShopLayer::cell(int n) const {
  return n >= 1 && n <= kCells ? cells_[static_cast<std::size_t>(n - 1)] : nullptr;
}

const json& CommonShopLayer::record(int n) const {
  // A shared null record stands in for a number outside 1..6, so a reference can be returned in
  // any case. Callers test is_object, which turns away a bad number and an empty cell alike.
  static const json none;
  return n >= 1 && n <= kCells ? cellRecords_[static_cast<std::size_t>(n - 1)] : none;
}

MaterialItemLayer* CommonShopLayer::itemCell(int n) const {
  return n >= 1 && n <= kCells ? items_[static_cast<std::size_t>(n - 1)].get() : nullptr;
}

void CommonShopLayer::requestGoods(bool refresh, long long price) {
  // One request at a time: a call while another is out, be it for goods or a purchase, is dropped
  // and not queued.
  if (busy_ || closed_) return;
  busy_ = true;
  std::weak_ptr<CommonShopLayer> weak = std::static_pointer_cast<CommonShopLayer>(shared_from_this());
  sendGoods(type_, refresh, [weak, refresh, price](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s || s->closed_) return;
    // Cleared before `ok` is looked at, so that a failed request leaves the shop usable for
    // another try.
    s->busy_ = false;
    if (!ok) return;
    auto goods = shopkit::goodsList(reply);
    if (!goods) {
      std::fprintf(stderr, "exchange shop: a goods reply without a list of goods\n");
      return;
    }
    if (refresh) {
      // The counter and the price the question asked, taken once the server accepted.
      if (long long* count = typeRefreshCount(s->type_)) ++*count;
      shopkit::chargeShopCoin(s->type_, price);
      s->showCoin();
    }
    // Reached by the first load and by a paid refresh alike; only the refresh counts and charges
    // before it.
    s->updateItems(*goods);
  });
}

// Rebuilds all six cells from scratch. Goods past the sixth are not shown, and cells past the end
// of the list are emptied. Each good must have an `id`, as goodsList ensures, because it is read
// below without a check.
void CommonShopLayer::updateItems(const json& goods) {
  records_ = json::object();
  for (int n = 1; n <= kCells; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    auto* c = cells_[i];
    auto* holder = tw::ui::require(c, "pnl_item");
    // The old item picture is taken out of the holder before its pointer is dropped; otherwise the
    // parent would still hold it and the new picture would be drawn over it.
    if (items_[i]) items_[i]->removeFromParent();
    items_[i].reset();
    auto* plate = tw::ui::require(c, "img_item_bg");
    const bool has = goods.is_array() && i < goods.size();
    plate->setVisible(has);
    if (!has) {
      // A null record is what marks a cell as empty: the detail pop-up and the purchase both
      // refuse it.
      cellRecords_[i] = json();
      tw::ui::require(c, "pnl_black")->setVisible(false);
      tw::ui::require(c, "img_title")->setVisible(false);
      continue;
    }
    const json& good = goods[i];
    const json id = good["id"];
    const long long count = jf::wholeAt(good, "count", 1);
    // The cost is for the whole lot: a unit price of 30 and a count of 5 give 150. An item its
    // price table does not name comes out at 0.
    const long long cost = priceFor(type_, id) * count;
    json rec = shopkit::itemRecord(id);
    auto item = MaterialItemLayer::create();
    item->setData(jf::get(rec, "rare"), jf::textAt(rec, "icon"), jf::textAt(rec, "name"), count);
    item->setPosition(-45, -70);
    holder->addChild(item);
    items_[i] = item;
    tw::ui::require<tw::ui::Text>(plate, "lbl_count")->setString(std::to_string(cost));
    const bool bought = jf::flagAt(good, "bought");
    tw::ui::require(c, "pnl_black")->setVisible(bought);
    tw::ui::require(c, "img_title")->setVisible(bought);
    // The record carries what the later steps need. needCoin is the full cost to compare and
    // charge, buyCount the number of pieces to hand out, curOrderedId the cell number from 1, and
    // goodId the id as the reply gave it.
    rec["needCoin"] = cost;
    rec["buyCount"] = count;
    rec["curOrderedId"] = n;
    rec["goodId"] = id;
    cellRecords_[i] = rec;
    // Keyed by item, not by cell: when two cells hold the same item, the later one replaces the
    // earlier here, while cellRecords_ keeps both.
    records_[idText(id)] = rec;
  }
}

void CommonShopLayer::showCollectionItemDetail(int n) {
  const json& rec = record(n);
  // An open detail pop-up blocks a second one, so detail_ refers to the only one there is.
  if (closed_ || !rec.is_object() || detail_) return;
  tw::ui::LayoutRef ref(shopkit::kDetailLayout);
  auto* bg = ref.require("img_bg");
  shopkit::fillDetail(ref.root().get(), rec, rec["goodId"], coinPhotoAddress(type_), jf::wholeAt(rec, "needCoin"));
  std::weak_ptr<CommonShopLayer> weak = std::static_pointer_cast<CommonShopLayer>(shared_from_this());
  shopkit::onRelease(tw::ui::require(bg, "btn_sale"), [weak, n] {
    auto s = weak.lock();
    if (!s) return;
    // The pop-up goes away first, so it is gone whether the purchase is sent or ends in a toast.
    s->closeDetail();
    s->buyCollectorItem(n);
  }, shopkit::kButtonSound);
  // When the pop-up reports its end through this callback, detail_ is emptied; left set, it would
  // keep every later tap from opening a detail.
  detail_ = PopLayoutEffect::create(ref.root(), [weak] {
    if (auto s = weak.lock()) s->detail_.reset();
  });
  addChild(detail_);
}

void CommonShopLayer::closeDetail() {
  if (!detail_) return;
  // The local pointer keeps the pop-up alive through its own removal, while detail_ is already
  // empty for anything that runs meanwhile.
  auto d = std::move(detail_);
  detail_.reset();
  d->removeFromParent();
}

void CommonShopLayer::buyCollectorItem(int n) {
  // A copy, unlike in the detail pop-up: the reply handler takes it along, so it credits the good
  // that was ordered even if the cell's record has been replaced since.
  const json rec = record(n);
  if (closed_ || busy_ || !rec.is_object() || type_ == TYPE_COMMODITIES) return;
  const long long cost = jf::wholeAt(rec, "needCoin");
  // The balance is checked before sending, so a purchase the player cannot pay for costs no
  // request. A balance equal to the cost is enough.
  if (typeCoin(type_) < cost) {
    GameNotice::toast(typeName1(type_) + "不足");
    return;
  }
  busy_ = true;
  std::weak_ptr<CommonShopLayer> weak = std::static_pointer_cast<CommonShopLayer>(shared_from_this());
  // Cells count from 1 and the request from 0: cell 3 is sent as index 2.
  sendPurchase(type_, n - 1, [weak, n, rec, cost](const json&, bool ok) {
    auto s = weak.lock();
    if (!s || s->closed_) return;
    s->busy_ = false;
    if (!ok) return;
    // The goods are added and the coin taken only after the server's ok; on a failure neither
    // changes, and the player can try again.
    addHubReward(rec["goodId"], rec["buyCount"]);
    shopkit::chargeShopCoin(s->type_, cost);
    s->showCoin();
    auto* c = s->cell(n);
    tw::ui::require(c, "pnl_black")->setVisible(true);
    tw::ui::require(c, "img_title")->setVisible(true);
  });
}

void CommonShopLayer::refreshItems() {
  // The day's count as of today: yesterday's refreshes do not raise today's price.
  if (auto p = GameData::getInstance().getPlayer()) p->refreshOnceDate();
  long long* counter = typeRefreshCount(type_);
  // A null counter means type 1 or no player, and either way there is nothing to refresh. An open
  // question blocks a second one.
  if (closed_ || !counter || question_) return;
  const long long n = *counter;
  // Worked out once and carried through the button to the charge, so the player pays the price the
  // question named: with n = 2 that is refreshPrice(3) = 50.
  const long long price = refreshPrice(n + 1);
  tw::ui::LayoutRef ref(shopkit::kQuestionLayout);
  ref.require("img_flush")->setVisible(false);
  // The buy button spends this shop's own coin, and shows it.
  auto* coinOnButton = ref.require<tw::ui::ImageView>("img_flush_btn");
  coinOnButton->setVisible(true);
  coinOnButton->loadTexture(coinPhotoAddress(type_));
  auto* ask = ref.require<tw::ui::Text>("lbl_ask_flush");
  ask->setVisible(true);
  ask->setString(refreshQuestion(type_, n));
  std::weak_ptr<CommonShopLayer> weak = std::static_pointer_cast<CommonShopLayer>(shared_from_this());
  shopkit::onRelease(ref.require("btn_sale"), [weak, price] {
    auto s = weak.lock();
    if (!s) return;
    s->closeQuestion();
    // The balance is read when the button is released, not when the question opens, as it may have
    // changed in between.
    if (typeCoin(s->type_) >= price) {
      s->requestGoods(true, price);
    } else {
      GameNotice::toast(typeName1(s->type_) + "不足");
    }
  }, shopkit::kButtonSound);
  shopkit::onRelease(ref.require("btn_cancle"), [weak] {
    if (auto s = weak.lock()) s->closeQuestion();
  }, shopkit::kButtonSound);
  question_ = PopLayoutEffect::create(ref.root(), [weak] {
    if (auto s = weak.lock()) s->question_.reset();
  });
  addChild(question_);
}

void CommonShopLayer::closeQuestion() {
  if (!question_) return;
  // Same order as in closeDetail: question_ is empty before the removal starts, and the local
  // pointer holds the pop-up until it is done.
  auto q = std::move(question_);
  question_.reset();
  q->removeFromParent();
}

void CommonShopLayer::close() {
  // The parent may hold the last reference, so without this one removeFromParent could destroy the
  // layer while close is still running.
  auto keep = shared_from_this();
  // Set before the removal, so that anything set off by it already finds the shop closed and
  // starts no new request.
  closed_ = true;
  removeFromParent();
}

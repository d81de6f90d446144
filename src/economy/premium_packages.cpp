/*
 * Joins package rows with their promotions, decides which bonuses hold, and shows the result as
 * pages of cells with a running countdown. Each Entry is shared by its cell and the dialog, so a
 * promotion that ends during the countdown also changes what a later purchase credits. A fill
 * builds the cells first and then asks for the server's time; the reply sets the seconds left per
 * cell and starts the timer. A purchase that succeeds updates the player's record and fills the
 * dialog again, which starts a new countdown.
 */
#include "economy/premium_packages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "economy/buy_common.h"
#include "platform/ui/ui.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using nlohmann::json;

namespace premiumrules {

namespace {
// Reads a field that may be stored as text or as a number and gives text in both cases, so ids of
// either kind can serve as keys. Any other kind of value gives "", which callers take as none.
std::string text(const json& row, const char* key) {
  const json v = jf::get(row, key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return ConfId(v).key();
  return "";
}
}  // namespace

std::string Entry::endTime() const { return text(preferentialInfo, "endTime"); }
// Falls back to the package's own link when the promotion row has no id. buildEntries() reads the
// purchase count under this id and buyPremium() writes it under the same one, so both must keep
// using this method.
std::string Entry::preferentialId() const {
  const std::string id = text(preferentialInfo, "id");
  return id.empty() ? text(row, "preferential") : id;
}
long long Entry::premium() const { return jf::wholeAt(row, "premium"); }
long long Entry::freePremium() const { return jf::wholeAt(preferentialInfo, "freePremium"); }
long long Entry::frequency() const { return jf::wholeAt(preferentialInfo, "frequency"); }

// Collects runs of digits and ignores whatever separates them. "2024-5-1 12:30" gives 2024, 5, 1,
// 12, 30 and 0, which become tm_year 124, tm_mon 4 and tm_mday 1.
std::time_t endTimeOf(const std::string& s) {
  long long parts[6] = {0, 0, 0, 0, 0, 0};
  int found = 0;
  for (std::size_t i = 0; i < s.size() && found < 6;) {
    // The cast matters for text with non-ASCII separators: std::isdigit is undefined for a
    // negative char.
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    long long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      // The value stops growing but the index still moves on, so a long run is consumed as one
      // part and cannot overflow.
      if (v < 100000000) v = v * 10 + (s[i] - '0');  // runs this long are no date anyway
      ++i;
    }
    parts[found++] = v;
  }
  if (found == 0) return std::numeric_limits<std::time_t>::min();
  std::tm tm{};
  // The cap of 100000 keeps every cast inside int. Values past a field's normal range are left to
  // mktime, which carries them over, so a 32nd of January becomes the 1st of February.
  tm.tm_year = static_cast<int>(std::min(parts[0], 100000LL) - 1900);
  tm.tm_mon = static_cast<int>(std::min(parts[1], 100000LL) - 1);
  tm.tm_mday = static_cast<int>(std::min(parts[2], 100000LL));
  tm.tm_hour = static_cast<int>(std::min(parts[3], 100000LL));
  tm.tm_min = static_cast<int>(std::min(parts[4], 100000LL));
  tm.tm_sec = static_cast<int>(std::min(parts[5], 100000LL));
  // A negative flag lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // A date the clock cannot hold counts as long past.
  return t == static_cast<std::time_t>(-1) ? std::numeric_limits<std::time_t>::min() : t;
}

// With frequency 2, counts 0 and 1 still leave a bonus and count 2 does not. A frequency of 0 is
// used up from the start.
bool isOverBuyCount(const json& record, const std::string& id, long long frequency) {
  const long long count = jf::wholeAt(record, id.c_str());
  return !(count < frequency);
}

// Makes one entry per package row that is an object; a table that is no object gives an empty
// list. The limit flags set here decide holds(), and through it the texts shown and the amount
// credited.
std::vector<Entry> buildEntries(const json& packages, const json& promotions, const json& record, double deviceNow) {
  std::vector<Entry> out;
  if (!packages.is_object()) return out;
  for (const auto& [id, row] : packages.items()) {
    if (!row.is_object()) continue;
    Entry e;
    e.row = row;
    e.preferentialInfo = buyui::rowAt(promotions, text(row, "preferential"));
    e.specialTip = text(row, "specialTip");
    const std::string end = e.endTime();
    if (!end.empty()) {
      // Flooring the clock keeps the promotion alive through its whole last second: with an end of
      // 100, a clock of 100.9 is still in time and 101 is over.
      e.overLimit = !(std::floor(deviceNow) <= static_cast<double>(endTimeOf(end)));
      // Dropping the tag removes the picture from the cell and also moves the entry to the last
      // group in sortEntries().
      if (e.overLimit) e.specialTip.clear();
      e.overBuyCountLimit = isOverBuyCount(record, e.preferentialId(), e.frequency());
      if (e.overBuyCountLimit) e.specialTip.clear();
    } else {
      // Without an end time there is no bonus, but the package keeps its tag and is sorted by it.
      e.overLimit = true;
      e.overBuyCountLimit = true;
    }
    out.push_back(std::move(e));
  }
  // Rows in the order of their ids as numbers, so that ties keep one order.
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    // The JSON object walks its keys as text, which would put "10" before "9".
    return jf::wholeAt(a.row, "id") < jf::wholeAt(b.row, "id");
  });
  return out;
}

// Must run after buildEntries(), whose id order decides between entries with the same group and
// premium. The sort has to stay stable for that.
void sortEntries(std::vector<Entry>& entries) {
  // The tag groups in display order, by the picture each tag shows on its cell.
  static const char* const kGroups[] = {"shop/shop_hot_sale.png", "shop/shop_xianshi.png", "shop/shop_tehui.png"};
  auto group = [](const Entry& e) {
    if (e.specialTip.empty()) return 3;
    // The whole path is compared, so a tag with any other file name falls into group 3 together
    // with the untagged entries.
    const std::string picture = "shop/" + e.specialTip;
    for (int g = 0; g < 3; ++g)
      if (picture == kGroups[g]) return g;
    return 3;
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    // The group outweighs the amount: a hot-sale package of 60 comes before an untagged one of
    // 600.
    if (group(a) != group(b)) return group(a) < group(b);
    return a.premium() > b.premium();
  });
}

long long keepSeconds(const Entry& e, double serverMs) {
  const std::string end = e.endTime();
  if (end.empty()) return 0;
  const std::time_t endAt = endTimeOf(end);
  // Subtracting the server time from the smallest time_t could leave the range of long long. Half
  // the minimum is still far below 0 and leaves room for further arithmetic.
  if (endAt == std::numeric_limits<std::time_t>::min()) return std::numeric_limits<long long>::min() / 2;
  const double server = std::floor(serverMs / 1000.0);
  return static_cast<long long>(static_cast<double>(endAt) - server);
}

// Each step takes off the larger units first. For 93784.5 that is 1 day, then 2 hours of the
// remaining 7384.5, 3 minutes of 184.5, and 4.5 rounded up to 5 seconds. Rounding up means that a
// positive rest never shows as all zeros.
TimeLeft splitTimeLeft(double r) {
  TimeLeft t;
  t.days = static_cast<long long>(std::floor(r / 86400));
  t.hours = static_cast<long long>(std::floor((r - t.days * 86400.0) / 3600));
  t.minutes = static_cast<long long>(std::floor((r - t.days * 86400.0 - t.hours * 3600.0) / 60));
  t.seconds = static_cast<long long>(std::ceil(r - t.days * 86400.0 - t.hours * 3600.0 - t.minutes * 60.0));
  return t;
}

std::string timeText(const TimeLeft& t) {
  return std::to_string(t.days) + "天" + std::to_string(t.hours) + "时" + std::to_string(t.minutes) + "分" +
         std::to_string(t.seconds) + "秒";
}

// With premium 300 and a bonus of 30 this gives 330 while the promotion holds and 300 afterwards.
long long purchaseAmount(const Entry& e) { return e.premium() + (e.holds() ? e.freePremium() : 0); }

}  // namespace premiumrules

// ---------------------------------------------------------------- the cell

std::shared_ptr<PremiumItem> PremiumItem::create(Callback fn) {
  auto c = std::make_shared<PremiumItem>();
  c->fn_ = std::move(fn);
  tw::ui::LayoutRef ref(kLayout);
  c->root_ = ref.root();
  c->root_->setName("premiumItem");
  c->setContentSize(c->root_->getContentSize());
  c->addChild(c->root_);
  // The tag, the time background and the sold-out picture start hidden; the setters below show
  // them when the data calls for it.
  ref.require("img_type")->setVisible(false);
  ref.require("img_time_bg")->setVisible(false);
  ref.require("img_bg")->setVisible(false);
  std::weak_ptr<PremiumItem> weak = c;
  buyui::onTouch(c->root_.get(), {buyui::kButtonSound}, [weak] {
    auto self = weak.lock();
    if (self && self->fn_) self->fn_(self.get());
  });
  return c;
}

// Can be called again on a filled cell, as setEveryItemTime() does when a promotion runs out. That
// is why each mark is set both ways, shown or hidden, and not only shown.
void PremiumItem::setPremiumItemData(const std::string& name, const std::string& activity, const std::string&,
                                     const std::string& desc, const json& price, const std::string& tip,
                                     const json&, bool holds) {
  auto* type = tw::ui::require<tw::ui::ImageView>(root_.get(), "img_type");
  if (!tip.empty()) {
    type->loadTexture("shop/" + tip);
    type->setVisible(true);
  } else {
    type->setVisible(false);
  }
  auto* act = tw::ui::require<tw::ui::Text>(root_.get(), "lbl_activity");
  if (!activity.empty() && activity != "无") act->setString(activity);
  act->setVisible(holds);
  tw::ui::require(root_.get(), "img_time_bg")->setVisible(holds);
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_name")->setString(name);
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_desc")->setString(desc);
  // A text price is shown exactly as the table has it; a number is turned into text through its
  // ConfId key.
  const std::string priceText = price.is_string() ? price.get<std::string>() : ConfId(price).key();
  tw::ui::require<tw::ui::Text>(root_.get(), "lbl_price")->setString("￥" + priceText);
}

void PremiumItem::setPremiumTime(long long days, long long hours, long long minutes, long long seconds) {
  auto* t = tw::ui::require<tw::ui::Text>(root_.get(), "lbl_time");
  t->setString(premiumrules::timeText({days, hours, minutes, seconds}));
  t->setVisible(true);
}

void PremiumItem::showSoldOut() { tw::ui::require(root_.get(), "img_bg")->setVisible(true); }
void PremiumItem::hideSoldOut() { tw::ui::require(root_.get(), "img_bg")->setVisible(false); }

// ---------------------------------------------------------------- the dialog

std::shared_ptr<BuyPremiumLayout> BuyPremiumLayout::create(bool isShowPopEffect) {
  auto l = std::make_shared<BuyPremiumLayout>();
  l->isShowPopEffect = isShowPopEffect;
  l->initUI();
  l->initLayoutByData();
  return l;
}

long long BuyPremiumLayout::getCurVipLV() {
  auto p = buyui::player();
  return viprules::levelOf(p ? p->curVipPremium : 0);
}

// Must run before initLayoutByData(), which uses the widgets looked up here. The handlers hold
// weak references, since the widgets belong to this dialog and would otherwise keep it alive.
void BuyPremiumLayout::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  root_ = root.get();
  root->setTouchEnabled(true);
  auto* bg = ref.require("pnl_bg");
  auto* left = tw::ui::require(bg, "img_bg_left");
  btn_left = tw::ui::require<tw::ui::Button>(left, "btn_left");
  btn_right = tw::ui::require<tw::ui::Button>(left, "btn_right");
  pgv_item = tw::ui::require<tw::ui::PageView>(bg, "pgv_item");
  pnl_mask = tw::ui::require(bg, "pnl_mask");
  strip_.find(bg, tw::ui::require(bg, "pnl_item_bg"), root_);

  std::weak_ptr<BuyPremiumLayout> weak = std::static_pointer_cast<BuyPremiumLayout>(shared_from_this());
  buyui::swingArrows(btn_left, btn_right);
  btn_left->setVisible(false);
  buyui::onTouch(btn_left, {buyui::kButtonSound, buyui::kSlideSound}, [weak] {
    auto s = weak.lock();
    if (!s || s->pgv_item->getPageCount() == 0) return;
    const size_t i = s->pgv_item->getCurrentPageIndex();
    if (i == 0) return;
    // The index is still that of the page being left, so 1 means the scroll ends on the first
    // page.
    if (i == 1) s->btn_left->setVisible(false);
    s->btn_right->setVisible(true);
    s->pgv_item->scrollToPage(i - 1);
  });
  buyui::onTouch(btn_right, {buyui::kButtonSound, buyui::kSlideSound}, [weak] {
    auto s = weak.lock();
    if (!s) return;
    const size_t c = s->pgv_item->getPageCount();
    const size_t i = s->pgv_item->getCurrentPageIndex();
    // Adding to i avoids c - 1, which would wrap around for an empty view because both are
    // unsigned.
    if (i + 1 >= c) return;
    // With three pages, leaving index 1 gives 1 + 2 == 3: the target is the last page and the
    // arrow goes.
    s->btn_right->setVisible(!(i + 2 == c));
    s->btn_left->setVisible(true);
    s->pgv_item->scrollToPage(i + 1);
  });
  pgv_item->addPageEventListener([weak](tw::ui::PageView*, size_t) {
    if (auto s = weak.lock()) s->onPageTurned();
  });
  buyui::onTouch(ref.require("btn_close"), {buyui::kBackSound}, [weak] {
    auto s = weak.lock();
    if (!s) return;
    s->stopTime();
    s->closePopup();
  });
  buyui::onTouch(tw::ui::require(bg, "btn_bg"), {buyui::kButtonSound}, [weak] {
    auto s = weak.lock();
    if (!s) return;
    s->stopTime();
    auto keep = s;
    // The privilege page is added to this layout and not to the popup, so removing the popup does
    // not take the page with it.
    s->addChild(VipPrivilegeLayout::create());
    s->closePopup();
  });
  buyui::onTouch(pnl_mask, {buyui::kButtonSound}, [] { KindlyReminderLayer::show("充值功能尚未开启！"); });
  pnl_mask->setVisible(!BUYPRE);

  // The callback stops the timer and sets closed_ for a popup that closes without going through
  // closePopup().
  popup_ = PopLayoutEffect::create(
      root,
      [weak] {
        if (auto s = weak.lock()) {
          s->stopTime();
          s->closed_ = true;
        }
      },
      isShowPopEffect);
  addChild(popup_);
}

// Sets both arrows from the page now shown, counted from 1, so that swipes keep them right as
// well. On page 2 of 3 both are visible.
void BuyPremiumLayout::onPageTurned() {
  uikit::playSound(buyui::kSlideSound);
  const size_t c = pgv_item->getPageCount();
  const size_t n = pgv_item->getCurrentPageIndex() + 1;
  btn_left->setVisible(n >= 2);
  btn_right->setVisible(c >= n + 1);
}

void BuyPremiumLayout::initLayoutByData() {
  // Makes any server time still on its way for the previous fill stale before the cells it was
  // meant for are dropped.
  ++fill_;
  pgv_item->removeAllPages();
  // These are plain pointers to cells owned by the pages just removed, so the list must be emptied
  // before anything walks it again.
  tablePemiumItem.clear();
  premiumDataSorted.clear();
  keep_.clear();
  auto p = buyui::player();
  const json record = p ? p->premiumPreferentialRecord : json::object();
  // The ends are the server's times: the device clock moved by the record's offset to it.
  auto entries = premiumrules::buildEntries(*buyui::rowsOf<BuyPremiumConf>(), *buyui::rowsOf<PreferentialConf>(),
                                            record, GameNotice::now() + (p ? p->TDOA : 0.0));
  premiumrules::sortEntries(entries);

  std::weak_ptr<BuyPremiumLayout> weak = std::static_pointer_cast<BuyPremiumLayout>(shared_from_this());
  std::shared_ptr<tw::ui::Layout> page;
  const tw::Size pageSize = pgv_item->getContentSize();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entry 5 gets slot 1 on the second page, one cell width plus one gap from the left.
    const int k = static_cast<int>(i % kPerPage);
    if (k == 0) {
      page = tw::ui::Layout::create();
      page->setContentSize(pageSize);
      pgv_item->addPage(page);
    }
    // The cell and premiumDataSorted hold the same object, so a change of overLimit is seen by
    // both.
    auto entry = std::make_shared<premiumrules::Entry>(std::move(entries[i]));
    auto cell = PremiumItem::create([weak](PremiumItem* c) {
      if (auto s = weak.lock()) s->buyPremium(c);
    });
    const float w = cell->getContentSize().width;
    cell->setPosition(static_cast<float>(k) * w + static_cast<float>(k) * kCellGap, 0);
    cell->data = entry;
    const json& row = entry->row;
    cell->setPremiumItemData(jf::textAt(row, "name"), jf::textAt(entry->preferentialInfo, "name"),
                             jf::textAt(row, "icon"), jf::textAt(row, "desc"), jf::get(row, "price", json(0)),
                             entry->specialTip, json(), entry->holds());
    page->addChild(cell);
    tablePemiumItem.push_back(cell.get());
    premiumDataSorted.push_back(entry);
  }
  if (pgv_item->getPageCount() <= 1) btn_right->setVisible(false);
  btn_left->setVisible(false);
  pnl_mask->setVisible(!BUYPRE);
  setVipHadBuyPremium();
  // Comes last because setTime() records the seconds left for the cells that exist when the reply
  // arrives.
  requestServerTime();
}

// Writes the computed level back to the player, replaces it with TOP_VIP_LV once the top is
// reached, and draws the strip from the stored value.
void BuyPremiumLayout::setVipHadBuyPremium() {
  auto p = buyui::player();
  if (!p) return;
  p->vip = getCurVipLV();
  const bool top = isTopVipLv(p->vip);
  if (top) p->vip = viprules::TOP_VIP_LV;
  strip_.draw(p->vip, p->curVipPremium, true);
}

void BuyPremiumLayout::requestServerTime() {
  std::weak_ptr<BuyPremiumLayout> weak = std::static_pointer_cast<BuyPremiumLayout>(shared_from_this());
  const int fill = fill_;
  netRequest_GetServerTimeStamp([weak, fill](const json& reply, bool ok) {
    auto s = weak.lock();
    // The reply may arrive after the dialog was closed, refilled or taken off its parent; a timer
    // started then would serve no shown cells.
    if (!s || !ok || s->closed_ || fill != s->fill_ || !s->getParent()) return;
    if (!reply.is_number()) return;  // a reply that is no time starts no countdown
    s->setTime(reply.get<double>());
  });
}

// Takes the time left from the server once and afterwards measures only how far the device clock
// has moved since t0_. A device clock that is hours off therefore does not distort the countdown,
// as long as it runs evenly.
void BuyPremiumLayout::setTime(double serverMs) {
  t0_ = std::floor(GameNotice::now());
  keep_.clear();
  for (auto* cell : tablePemiumItem) {
    const long long keep = cell->data ? premiumrules::keepSeconds(*cell->data, serverMs) : 0;
    // Every cell gets a value, even one without data, because keep_ and tablePemiumItem are
    // matched by index.
    keep_.push_back(keep);
    // A promotion already over by the server's clock gives no bonus from now on.
    if (keep <= 0 && cell->data && !cell->data->endTime().empty()) cell->data->overLimit = true;
  }
  // Draws at once, so the cells do not wait for the first timer step. The half-second step then
  // keeps the shown seconds close to the clock.
  setEveryItemTime();
  std::weak_ptr<BuyPremiumLayout> weak = std::static_pointer_cast<BuyPremiumLayout>(shared_from_this());
  schedule(
      [weak](float) {
        if (auto s = weak.lock()) s->setEveryItemTime();
      },
      0.5f, kTimerKey);
}

void BuyPremiumLayout::setEveryItemTime() {
  const double elapsed = GameNotice::now() - t0_;
  for (std::size_t i = 0; i < tablePemiumItem.size() && i < keep_.size(); ++i) {
    PremiumItem* cell = tablePemiumItem[i];
    auto& e = cell->data;
    // Zero or less means that the promotion has no end or was over when the server's time came in;
    // such cells show no countdown.
    if (!e || keep_[i] <= 0) continue;
    const double r = static_cast<double>(keep_[i]) - elapsed;
    if (r <= 0) {
      // The promotion ran out while the dialog is open: it gives no bonus and shows as ended.
      if (!e->overLimit) {
        // The flag makes the redraw happen once, on the first step past the end, and takes the
        // bonus out of purchaseAmount() for later purchases.
        e->overLimit = true;
        e->specialTip.clear();
        cell->setPremiumItemData(jf::textAt(e->row, "name"), jf::textAt(e->preferentialInfo, "name"),
                                 jf::textAt(e->row, "icon"), jf::textAt(e->row, "desc"),
                                 jf::get(e->row, "price", json(0)), e->specialTip, json(), false);
      }
      continue;
    }
    const auto t = premiumrules::splitTimeLeft(r);
    cell->setPremiumTime(t.days, t.hours, t.minutes, t.seconds);
  }
}

bool BuyPremiumLayout::countdownRunning() const { return isScheduled(kTimerKey); }

void BuyPremiumLayout::stopTime() { unschedule(kTimerKey); }

void BuyPremiumLayout::closePopup() {
  closed_ = true;
  if (!popup_) return;
  // Removing the popup may release the last outside reference to this dialog, so one is held until
  // the method ends. popup_ is emptied first, which makes a nested call return early.
  auto keep = shared_from_this();
  auto p = std::move(popup_);
  popup_.reset();
  p->removeFromParent();
}

void BuyPremiumLayout::buyPremium(PremiumItem* cell) {
  // One request runs at a time; busy_ is cleared on failure too, so the player can try again.
  if (busy_ || closed_ || !cell || !cell->data || !BUYPRE) return;
  auto entry = cell->data;
  // Fixed when the request is sent: a promotion that runs out before the reply does not change the
  // amount credited. The entry is captured as well, because a refill may drop the cell.
  const long long amount = premiumrules::purchaseAmount(*entry);
  busy_ = true;
  std::weak_ptr<BuyPremiumLayout> weak = std::static_pointer_cast<BuyPremiumLayout>(shared_from_this());
  netRequest_BuyPremium(jf::get(entry->row, "id", json(0)), [weak, entry, amount](const json&, bool ok) {
    auto s = weak.lock();
    if (s) s->busy_ = false;
    if (!ok) return;
    // The purchase counts whether or not the dialog is still open.
    if (s) s->stopTime();
    if (auto p = buyui::player()) {
      p->addPremium(amount);
      // VIP progress counts the package's premium without the bonus: a 300 package with 30 extra
      // adds 330 to the balance and 300 here.
      p->addCurVipPremium(entry->premium());
      if (entry->frequency() > 0) {
        const std::string id = entry->preferentialId();
        // Indexing by a text key throws on a JSON value such as an array, so anything that is no
        // object is replaced first.
        if (!p->premiumPreferentialRecord.is_object()) p->premiumPreferentialRecord = json::object();
        p->premiumPreferentialRecord[id] = jf::wholeAt(p->premiumPreferentialRecord, id.c_str()) + 1;
      }
    }
    if (!s || s->closed_) return;
    s->setVipHadBuyPremium();
    // Builds the entries again with the raised count, so a bonus just used up disappears, and
    // requests a new server time for the stopped countdown.
    s->initLayoutByData();
  });
}

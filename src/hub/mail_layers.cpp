/*
 * Shows the mail list and, above it, the detail of one mail. Both layers work from json: the list
 * shares its mail object with the opener and edits it in place, while the detail gets a copy and
 * reports back through its close callback whether the mail was deleted or claimed. Server replies
 * and button presses reach the layers through weak pointers, so a late one finds nothing to act on
 * once a layer is gone.
 */
#include "hub/mail_layers.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "core/net_wrappers.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "hub/hub_rewards.h"
#include "platform/ui/ui.h"

namespace {

using json = nlohmann::json;

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end. For 1970-01-01 this gives year 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 first to round down.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The day number follows the device's time zone. tm_year counts from 1900 and tm_mon from 0, hence
// the two offsets.
long long localDay(double seconds) {
  const std::time_t t = static_cast<std::time_t>(std::floor(seconds));
  std::tm tm{};
  localtime_r(&t, &tm);
  return daysFromCivil(tm.tm_year + 1900LL, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

void setText(tw::ui::Text* t, const std::string& s) {
  if (t) t->setString(s);
}

}  // namespace

// ---- list ----

std::shared_ptr<MailBoxLayer> MailBoxLayer::create(std::shared_ptr<json> mails, std::function<void()> onClose) {
  // Must already be owned by a shared_ptr when build runs, as build calls shared_from_this. A
  // value that is not an object is replaced inside the shared json, so the caller sees the empty
  // object too.
  auto layer = std::make_shared<MailBoxLayer>();
  layer->mails_ = mails ? std::move(mails) : std::make_shared<json>(json::object());
  if (!layer->mails_->is_object()) *layer->mails_ = json::object();
  layer->onClose_ = std::move(onClose);
  layer->build();
  return layer;
}

MailBoxLayer::Age MailBoxLayer::calTime(long long sendMs) { return calTime(sendMs, GameNotice::now()); }

MailBoxLayer::Age MailBoxLayer::calTime(long long sendMs, double nowSeconds) {
  // Calendar days rather than seconds / 86400, so a day that a clock change made 23 or 25
  // hours long still counts as one.
  const long long days = localDay(nowSeconds) - localDay(static_cast<double>(sendMs) / 1000.0);
  // A mail sent at 23:50 and viewed at 00:10 is one day old. A send time ahead of the clock gives
  // a negative count and reads as just sent. Six days are still grey, seven are red.
  if (days <= 0) return {"刚刚", kGrey};
  return {std::to_string(days) + "天前", days < 7 ? kGrey : kRed};
}

void MailBoxLayer::build() {
  loadPopupLayout(kLayout);
  auto* panel = widget("Panel_mails");
  list_ = widget<tw::ui::ListView>("ListView_mail", panel);
  widget<tw::ui::Text>("Label_tips")->setTextColor(tw::Color4B(kRed, 255));
  auto* tmpl = widget("Panel_mail_item_clone");
  tmpl->setVisible(false);
  for (const auto& [key, mail] : mails_->items()) {
    (void)mail;
    auto row = tmpl->clone();
    // The template was hidden above, so each clone is switched visible itself.
    row->setVisible(true);
    list_->pushBackCustomItem(row);
    // rowKeys_ runs parallel to the list items: index i names the mail of row i, which rowOf and
    // detailClosed rely on.
    rowKeys_.push_back(key);
    fillRow(row.get(), key);
    const std::string k = key;
    // The row belongs to this layer, so a strong capture would form a cycle and the layer would
    // never be freed.
    std::weak_ptr<MailBoxLayer> weak = std::static_pointer_cast<MailBoxLayer>(shared_from_this());
    onRelease(widget("Panel_touch", row.get()), [weak, k] {
      if (auto self = weak.lock()) self->openMail(k);
    });
  }
  std::weak_ptr<MailBoxLayer> weak = std::static_pointer_cast<MailBoxLayer>(shared_from_this());
  onRelease(widget("Button_close"), [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  show();
}

// Sets every part that depends on the mail's state outright, so it serves both a new row and a
// redraw after reading or claiming.
void MailBoxLayer::fillRow(tw::ui::Widget* row, const std::string& key) {
  const json& mail = (*mails_)[key];
  const bool unread = jf::flagAt(mail, "isNew");
  widget<tw::ui::ImageView>("Image_icon", row)->loadTexture(unread ? kUnreadIcon : kReadIcon);
  setText(widget<tw::ui::Text>("Label_title", row), jf::textAt(mail, "title"));
  setText(widget<tw::ui::Text>("Label_name", widget("Panel_sender", row)), jf::textAt(mail, "sendPeople"));
  widget("Image_rewards_icon", row)->setVisible(!jf::flagAt(mail, "isGetGoods"));
  // The key is the send time in milliseconds as text, which calTime divides by 1000.
  const Age age = calTime(std::strtoll(key.c_str(), nullptr, 10));
  auto* time = widget<tw::ui::Text>("Label_time", row);
  time->setString(age.text);
  time->setTextColor(tw::Color4B(age.colour, 255));
  widget("Image_mask", row)->setVisible(!unread);
}

tw::ui::Widget* MailBoxLayer::rowOf(const std::string& key) const {
  for (std::size_t i = 0; i < rowKeys_.size(); ++i)
    if (rowKeys_[i] == key) return list_->getItem(i);
  return nullptr;
}

void MailBoxLayer::openMail(const std::string& key) {
  // opening_ blocks further presses while the read request is under way, so one mail cannot open
  // twice.
  if (opening_ || !mails_->contains(key)) return;
  auto open = [this, key] {
    const json& mail = (*mails_)[key];
    // The detail works on this copy; its results come back through detailClosed. Goods that are
    // not an array become an empty list.
    json detail = {{"timestamp", key},
                   {"title", jf::textAt(mail, "title")},
                   {"content", jf::textAt(mail, "content")},
                   {"rewards", mail.contains("goods") && mail["goods"].is_array() ? mail["goods"] : json::array()},
                   {"sender", jf::textAt(mail, "sendPeople")},
                   {"isReceiveRewards", jf::flagAt(mail, "isGetGoods")}};
    std::weak_ptr<MailBoxLayer> weak = std::static_pointer_cast<MailBoxLayer>(shared_from_this());
    auto d = MailDetailLayer::create(detail, [weak, key](bool deleted, bool claimed) {
      if (auto self = weak.lock()) self->detailClosed(key, deleted, claimed);
    });
    addChild(d, 10);
  };
  // A mail already read opens at once, without a request.
  if (!jf::flagAt((*mails_)[key], "isNew")) {
    open();
    return;
  }
  opening_ = true;
  std::weak_ptr<MailBoxLayer> weak = std::static_pointer_cast<MailBoxLayer>(shared_from_this());
  netRequest_GetEmailGoods(key, false, [weak, key, open](const json&, bool ok) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the result is checked, so a refused request leaves the mail unread but lets
    // the player try again.
    self->opening_ = false;
    if (!ok || !self->mails_->contains(key)) return;
    (*self->mails_)[key]["isNew"] = false;
    if (auto* row = self->rowOf(key)) self->fillRow(row, key);
    // `open` captures a plain `this`, which is valid here because `self` holds the layer.
    open();
  });
}

// Deletion takes precedence over a claim. The list item and its key go at the same index: removing
// the second of three moves the third to index 1 in both. Erasing from the shared object also
// keeps the mail out of the opener's unread check.
void MailBoxLayer::detailClosed(const std::string& key, bool deleted, bool claimed) {
  if (deleted) {
    for (std::size_t i = 0; i < rowKeys_.size(); ++i) {
      if (rowKeys_[i] != key) continue;
      list_->removeItem(i);
      rowKeys_.erase(rowKeys_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    mails_->erase(key);
    return;
  }
  if (claimed && mails_->contains(key)) {
    (*mails_)[key]["isGetGoods"] = true;
    if (auto* row = rowOf(key)) fillRow(row, key);
  }
}

// The close action runs while the layer is still in place; `keep` holds it alive through the
// removal.
void MailBoxLayer::exit() {
  auto keep = shared_from_this();
  if (onClose_) onClose_();
  removeSelf();
}

// ---- detail ----

std::shared_ptr<MailDetailLayer> MailDetailLayer::create(const json& detail, std::function<void(bool, bool)> onClose) {
  auto layer = std::make_shared<MailDetailLayer>();
  layer->detail_ = detail;
  layer->isReceiveRewards = jf::flagAt(detail, "isReceiveRewards");
  layer->onClose_ = std::move(onClose);
  layer->build();
  return layer;
}

void MailDetailLayer::build() {
  loadPopupLayout(kLayout);
  setText(widget<tw::ui::Text>("Label_value", widget("Panel_title")), jf::textAt(detail_, "title"));
  setText(widget<tw::ui::Text>("Label_value", widget("Panel_content")), jf::textAt(detail_, "content"));
  auto* sender = widget("Panel_sender");
  // Looked up only so that a missing widget is reported; its text stays as the layout has it.
  widget<tw::ui::Text>("Label_text", sender);
  setText(widget<tw::ui::Text>("Label_value", sender), jf::textAt(detail_, "sender"));
  auto* panel = widget("Panel_rewards");
  rewards_ = widget<tw::ui::ListView>("ListView_reward", panel);
  tips_ = widget("Label_tips", panel);
  confirm_ = widget<tw::ui::Button>("Button_confirm");
  auto* tmpl = widget("Panel_reward_item_clone");
  tmpl->setVisible(false);
  if (isReceiveRewards) {
    showClaimed();
  } else {
    const json rewards = jf::get(detail_, "rewards", json::array());
    if (rewards.is_array()) {
      for (const auto& goods : rewards) {
        auto cell = tmpl->clone();
        cell->setVisible(true);
        const auto look = hubpopup::itemLook(jf::get(goods, "item", json(0)));
        widget<tw::ui::ImageView>("Image_icon", cell.get())->loadTexture(look.icon);
        setText(widget<tw::ui::Text>("Label_name", cell.get()), look.name);
        setText(widget<tw::ui::Text>("Label_number", cell.get()), "x" + std::to_string(jf::wholeAt(goods, "num")));
        rewards_->pushBackCustomItem(cell);
      }
    }
    // The counterpart of showClaimed: the list is shown and the button offers to claim.
    tips_->setVisible(false);
    rewards_->setVisible(true);
    setText(widget<tw::ui::Text>("Label_text", confirm_), "领取");
  }
  std::weak_ptr<MailDetailLayer> weak = std::static_pointer_cast<MailDetailLayer>(shared_from_this());
  onRelease(confirm_, [weak] {
    if (auto self = weak.lock()) self->confirm();
  });
  onRelease(widget("Button_close"), [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  show();
}

// The label must change together with isReceiveRewards, since confirm picks its action by that
// flag and not by the text.
void MailDetailLayer::showClaimed() {
  tips_->setVisible(true);
  rewards_->setVisible(false);
  setText(widget<tw::ui::Text>("Label_text", confirm_), "删除");
}

// One button, two actions: it claims first and, once claimed, deletes. busy_ admits one request at
// a time and is cleared on refusal too, so the press can be repeated.
void MailDetailLayer::confirm() {
  if (busy_) return;
  busy_ = true;
  const json key = jf::get(detail_, "timestamp", json(""));
  std::weak_ptr<MailDetailLayer> weak = std::static_pointer_cast<MailDetailLayer>(shared_from_this());
  if (!isReceiveRewards) {
    netRequest_GetEmailGoods(key, true, [weak](const json&, bool ok) {
      auto self = weak.lock();
      if (!self) return;
      self->busy_ = false;
      if (!ok) return;
      // Set only after the server accepts, so the rewards are credited once and the next press
      // goes to deletion.
      self->isReceiveRewards = true;
      const json rewards = jf::get(self->detail_, "rewards", json::array());
      if (rewards.is_array())
        for (const auto& goods : rewards) addHubReward(jf::get(goods, "item", json(0)), jf::get(goods, "num", json(0)));
      self->showClaimed();
    });
    return;
  }
  netRequest_DelEmail(key, [weak](const json&, bool ok) {
    auto self = weak.lock();
    if (!self) return;
    self->busy_ = false;
    if (!ok) return;
    // Set before exit, which passes it to the close callback.
    self->isDeleted = true;
    self->exit();
  });
}

// Closing after a claim without deleting reports (false, true), and the list then marks the goods
// as taken. The callback runs before the removal.
void MailDetailLayer::exit() {
  auto keep = shared_from_this();
  if (onClose_) onClose_(isDeleted, isReceiveRewards);
  removeSelf();
}

/*
 * Runs the friends screen: the friend list with its energy gifts, the search and suggestions for
 * new friends, and the incoming requests. Loads store the server's reply in a member (friendList,
 * recommended, requests, searchResult), the lists are sorted by name, and a rebuild method redraws
 * all cells from that member. Actions send a request and touch cells, counters and energy only
 * after it succeeds. Replies can arrive after a rebuild or after the screen is closed, so
 * callbacks hold both the layer and its cells weakly. The parent, when it is a FriendsParent,
 * carries the new-request flag and dot that this screen reads and updates.
 */
#include "hub/friends_layer.h"

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "hub/social_rules.h"
#include "hub/social_widgets.h"
#include "platform/scene/director.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"
#include "ui/currency_widgets.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;
using tw::ui::Widget;

// Index i belongs to tab number i + 1.
const char* const kTabWidgets[3] = {"friends_img_tab_myFriends", "friends_img_tab_addFriend", "friends_img_tab_message"};
constexpr const char* kTabLight = "common/tab_light_1.png";
constexpr const char* kTabGray = "common/tab_gray_1.png";

// Accepts null, so the result of a lookup that found nothing can be passed straight in.
void show(Widget* w, bool on) {
  if (w) w->setVisible(on);
}

// Gives 0 when no player is loaded.
long long playerId() {
  auto p = GameData::getInstance().getPlayer();
  return p ? p->id : 0;
}

// The record handed to the friend cards: a head name that is not a plain resource name is
// dropped, so the card keeps its default head as the cells do.
json cardRecord(const json& brief) {
  json r = brief;
  if (r.is_object() && r.contains("icon") && !social::isSafeResourceName(social::fieldText(r, "icon"))) r["icon"] = "";
  return r;
}

}  // namespace

// Returns a function that yields the layer while it lives and null afterwards, so its callers must
// test the result. Listeners and replies copy it in place of a strong pointer: a listener holding
// one would form a cycle through the widgets the layer owns. The const casts are there because
// weak_from_this() in a const method points to a const node.
std::function<std::shared_ptr<FriendsLayer>()> FriendsLayer::self() const {
  std::weak_ptr<const tw::Node> weak = weak_from_this();
  return [weak] { return std::const_pointer_cast<FriendsLayer>(std::static_pointer_cast<const FriendsLayer>(weak.lock())); };
}

// Null while the layer has no parent or has one of another kind. During build() there is none yet,
// so the host is not asked for there.
FriendsParent* FriendsLayer::parentHost() const { return dynamic_cast<FriendsParent*>(getParent()); }

std::shared_ptr<FriendsLayer> FriendsLayer::create() {
  auto layer = std::make_shared<FriendsLayer>();
  layer->build();
  return layer;
}

void FriendsLayer::build() {
  tw::ui::LayoutRef ref(kLayout);
  auto content = ref.root();
  root = content.get();
  friends_btn_back = ref.require("friends_btn_back");
  for (int i = 0; i < 3; ++i) tabs[i] = ref.require(kTabWidgets[i]);
  friends_img_noticeBg = ref.require("friends_img_noticeBg");
  friends_lbl_notice = ref.require<tw::ui::Text>("friends_lbl_notice");
  friends_img_energyBg = ref.require("friends_img_energyBg");
  friends_pnl_myFriends = ref.require("friends_pnl_myFriends");
  friends_lbl_friendNum = ref.require<tw::ui::Text>("friends_lbl_friendNum");
  friends_lbl_energyNum = ref.require<tw::ui::Text>("friends_lbl_energyNum");
  friends_btn_allGet = ref.require("friends_btn_allGet");
  friends_btn_allGive = ref.require("friends_btn_allGive");
  friends_lsv_myFriends = ref.require<tw::ui::ListView>("friends_lsv_myFriends");
  friends_img_noFirends = ref.require("friends_img_noFirends");
  friends_pnl_addFriends = ref.require("friends_pnl_addFriends");
  friend_lbl_inputName = ref.require<tw::ui::TextField>("friend_lbl_inputName");
  friends_btn_addFriend = ref.require("friends_btn_addFriend");
  friends_pnl_addFriend = ref.require("friends_pnl_addFriend");
  friends_img_lbl_recommend = ref.require("friends_img_lbl_recommend");
  friends_lsv_recFriends = ref.require<tw::ui::ListView>("friends_lsv_recFriends");
  friends_btn_serchFriend = ref.require("friends_btn_serchFriend");
  friends_img_messagesBg = ref.require("friends_img_messagesBg");
  friends_lsv_mesFriends = ref.require<tw::ui::ListView>("friends_lsv_mesFriends");
  friends_img_noMes = ref.require("friends_img_noMes");
  // Kept from the untouched layout, because the search cell is reused and search() must be able to
  // put this head back.
  if (auto* head = tw::ui::find<tw::ui::ImageView>(friends_btn_serchFriend, "friends_img_head"))
    searchHead_ = head->getTextureFile();
  friendModel_ = ref.require("friends_btn_friendMode")->clone();
  recModel_ = ref.require("friends_btn_recFriendMode")->clone();
  mesModel_ = ref.require("friends_btn_mesFriendMode")->clone();
  // Set once on the patterns, so the cells cloned from them show even where the layout hides the
  // pattern.
  for (auto* m : {friendModel_.get(), recModel_.get(), mesModel_.get()}) m->setVisible(true);

  popup_ = PopLayoutEffect::create(content);
  addChild(popup_);

  const float visibleWidth = tw::Director::getInstance()->getVisibleSize().width;
  const tw::Vec2 p = friends_btn_back->getPosition();
  // Moves the button left by half of the extra screen width: 100 units more than DESIGN_WIDTH
  // shift it by 50.
  friends_btn_back->setPosition({p.x - (visibleWidth - DESIGN_WIDTH) / 2, p.y});

  // The hint is the field's placeholder while the add-friend tab shows; the field's text
  // stays the player's own input.
  friend_lbl_inputName->setPlaceHolder("");
  friend_lbl_inputName->setString("");

  auto widget = EnergyWidget::create();
  energy = widget.get();
  const tw::Size bgSize = friends_img_energyBg->getContentSize();
  tw::Size size = widget->getContentSize();
  // Falls back to the first child's size when the widget itself reports no width; otherwise the
  // centring below would start the widget at the middle of the background.
  if (size.width <= 0 && !widget->getChildren().empty()) size = widget->getChildren().front()->getContentSize();
  widget->setPosition({bgSize.width / 2 - size.width / 2, bgSize.height / 2 - size.height / 2});
  friends_img_energyBg->addChild(widget);

  auto me = self();
  social::onRelease(friends_btn_back, uikit::kBackSound, [me] {
    if (auto l = me()) l->back();
  });
  for (int i = 0; i < 3; ++i)
    social::onRelease(tabs[i], uikit::kButtonSound, [me, i] {
      if (auto l = me()) l->selectTab(i + 1);
    });
  social::onRelease(friends_btn_allGet, uikit::kButtonSound, [me] {
    if (auto l = me()) l->collectAll();
  });
  social::onRelease(friends_btn_allGive, uikit::kButtonSound, [me] {
    if (auto l = me()) l->giveAll();
  });
  social::onRelease(friends_btn_addFriend, uikit::kBackSound, [me] {
    if (auto l = me()) l->search();
  });
  friend_lbl_inputName->addTouchEventListener([me](Widget*, tw::ui::TouchEventType type) {
    if (type != tw::ui::TouchEventType::Began) return;
    if (auto l = me()) l->friend_lbl_inputName->setString("");
  });
  social::onRelease(tw::ui::find(friends_btn_serchFriend, "friends_btn_add"), uikit::kButtonSound, [me] {
    if (auto l = me()) l->addSearched();
  });
  // Reads searchResult at the time of the tap and captures no record, since this one cell is
  // reused for every search.
  social::onRelease(tw::ui::find(friends_btn_serchFriend, "friends_pnl_serchFriendMode"), uikit::kButtonSound, [me] {
    auto l = me();
    if (!l || !l->searchResult.is_object()) return;
    l->addChild(FriendPopLayer::create(cardRecord(l->searchResult)));
  });

  // Starts the first load. Its reply also leads on to the requests through upDataMes().
  upDataMyFriends();
}

// ---- cells

void FriendsLayer::fillCell(Widget* cell, const json& brief, bool briefTimeForm) {
  // Works for all the cell patterns: a label the pattern lacks is skipped. An empty or unsuitable
  // head name leaves the present picture in place, which is right for a fresh clone, while the
  // reused search cell has to be reset by its caller.
  auto* head = tw::ui::find<tw::ui::ImageView>(cell, "friends_img_head");
  const std::string icon = social::fieldText(brief, "icon");
  if (head && !icon.empty() && social::isSafeResourceName(icon)) head->loadTexture(icon);
  if (auto* t = tw::ui::find<tw::ui::Text>(cell, "friends_lbl_lvBg")) t->setString(social::fieldText(brief, "lv"));
  if (auto* t = tw::ui::find<tw::ui::Text>(cell, "friends_lbl_name")) t->setString(social::fieldText(brief, "name"));
  if (auto* t = tw::ui::find<tw::ui::Text>(cell, "friends_lbl_fc")) t->setString(social::fieldText(brief, "combatPoint"));
  if (auto* t = tw::ui::find<tw::ui::Text>(cell, "friends_lbl_time")) {
    // A record without a time stamp counts as 0, so the elapsed time is reckoned from there.
    const json stamp = brief.is_object() ? brief.value("lastOperationTimeStamp", json(0)) : json(0);
    t->setString(social::lastLoginText(social::elapsedSeconds(social::nowMs(), stamp), briefTimeForm));
  }
}

// Redraws the tab from friendList alone, so upDataMyFriends() has to store the sorted list there
// first. briefList gives the rows, and listMap, keyed by friend name, gives the gift record of
// each.
void FriendsLayer::rebuildFriends() {
  friends_lsv_myFriends->removeAllItems();
  const json list = friendList.value("briefList", json::array());
  const json listMap = friendList.value("listMap", json::object());
  // Taken once for the whole list, so that all rows are judged against the same day.
  const social::LocalDate today = social::localDateOf(social::nowMs());
  auto me = self();
  for (const auto& brief : list) {
    auto cell = friendModel_->clone();
    Widget* c = cell.get();
    // The list may be rebuilt before a gift reply arrives, so the callback must not assume the
    // cell still exists.
    std::weak_ptr<Widget> weakCell = cell;
    fillCell(c, brief, false);
    const std::string name = social::fieldText(brief, "name");
    // A friend without an entry gets an empty record, and giftMarks() decides from that which
    // buttons and marks show.
    const json entry = listMap.is_object() && listMap.contains(name) ? listMap.at(name) : json::object();
    const social::GiftMarks marks = social::giftMarks(entry, today);
    show(tw::ui::find(c, "friends_btn_get"), marks.collectButton);
    show(tw::ui::find(c, "friends_img_geted"), marks.collectedMark);
    show(tw::ui::find(c, "friends_btn_give"), marks.giveButton);
    show(tw::ui::find(c, "friends_img_gived"), marks.givenMark);
    // The record is copied into the listener, because friendList is replaced by the next load.
    social::onRelease(tw::ui::find(c, "friends_btn_get"), uikit::kButtonSound, [me, weakCell, brief] {
      if (auto l = me()) l->collect(weakCell, brief);
    });
    social::onRelease(tw::ui::find(c, "friends_btn_give"), uikit::kButtonSound, [me, weakCell, brief] {
      if (auto l = me()) l->give(weakCell, brief);
    });
    social::onRelease(tw::ui::find(c, "friends_pnl_myFriendMode"), uikit::kButtonSound, [me, brief] {
      if (auto l = me()) l->addChild(DelFriendPopLayer::create(cardRecord(brief)));
    });
    friends_lsv_myFriends->pushBackCustomItem(cell);
  }
  // Anything that is not an array counts as no friends; 12 friends show as "12/" and FRIEND_MAX.
  const std::size_t n = list.is_array() ? list.size() : 0;
  friends_lbl_friendNum->setString(std::to_string(n) + "/" + std::to_string(FRIEND_MAX));
  // A reload can finish while another tab is open, for example after a request is accepted, so the
  // empty-list picture is tied to the current tab.
  show(friends_img_noFirends, n == 0 && curTab_ == kMyFriends);
}

void FriendsLayer::rebuildRecommended() {
  // Also called with an empty array when the tab opens, which simply clears the old cells.
  friends_lsv_recFriends->removeAllItems();
  auto me = self();
  for (const auto& brief : recommended) {
    auto cell = recModel_->clone();
    fillCell(cell.get(), brief, false);
    social::onRelease(tw::ui::find(cell.get(), "friends_btn_add"), uikit::kButtonSound, [me, brief] {
      if (auto l = me()) l->addRecommended(brief);
    });
    social::onRelease(tw::ui::find(cell.get(), "friends_pnl_recFriendMode"), uikit::kButtonSound, [me, brief] {
      if (auto l = me()) l->addChild(FriendPopLayer::create(cardRecord(brief)));
    });
    friends_lsv_recFriends->pushBackCustomItem(cell);
  }
}

void FriendsLayer::rebuildRequests() {
  friends_lsv_mesFriends->removeAllItems();
  auto me = self();
  // Cells are added in the order of requests, so a cell's list index is also its index in that
  // array. afterRequestAnswered() relies on this when it erases both.
  for (const auto& brief : requests) {
    auto cell = mesModel_->clone();
    Widget* c = cell.get();
    std::weak_ptr<Widget> weakCell = cell;
    fillCell(c, brief, true);
    social::onRelease(tw::ui::find(c, "friends_btn_agr"), uikit::kButtonSound, [me, weakCell, brief] {
      if (auto l = me()) l->answerRequest(weakCell, brief, true);
    });
    social::onRelease(tw::ui::find(c, "friends_btn_ref"), uikit::kButtonSound, [me, weakCell, brief] {
      if (auto l = me()) l->answerRequest(weakCell, brief, false);
    });
    social::onRelease(tw::ui::find(c, "friends_pnl_mesFriendMode"), uikit::kButtonSound, [me, brief] {
      if (auto l = me()) l->addChild(FriendPopLayer::create(cardRecord(brief)));
    });
    friends_lsv_mesFriends->pushBackCustomItem(cell);
  }
}

// ---- loads

void FriendsLayer::upDataMyFriends() {
  // Every reload goes through here: it stores the reply, redraws the friends, resets the gift
  // counter and then checks the requests.
  auto me = self();
  netRequest_GetFriendList(playerId(), [me](const json& reply, bool ok) {
    auto l = me();
    if (!l || !ok || !reply.is_object()) return;
    l->friendList = reply;
    json list = reply.value("briefList", json::array());
    social::sortByNamePinyin(list);
    // The sorted copy is written back because rebuildFriends() reads friendList, not the reply.
    l->friendList["briefList"] = list;
    l->rebuildFriends();
    // Assigned from the server's count, not adjusted, so it corrects whatever the local
    // subtractions left. With 4 gifts received today, kDailyGifts - 4 remain.
    l->giftsLeft = kDailyGifts - static_cast<int>(social::fieldNumber(reply, "todayReceivedEnergyGift"));
    l->friends_lbl_energyNum->setString(std::to_string(l->giftsLeft));
    l->upDataMes();
  });
}

void FriendsLayer::upDataMes() {
  // Asks the server only when the host says there are new requests. Without a host or without the
  // flag it shows the empty picture and hides the notice, with no request sent.
  FriendsParent* host = parentHost();
  if (!host || !host->isHaveNewFriendRequest) {
    show(friends_img_noMes, true);
    show(friends_img_noticeBg, false);
    return;
  }
  auto me = self();
  netRequest_GetFriendRequestList([me](const json& reply, bool ok) {
    auto l = me();
    if (!l || !ok) return;
    l->requests = reply.is_array() ? reply : json::array();
    social::sortByNamePinyin(l->requests);
    l->rebuildRequests();
    show(l->friends_img_noMes, false);
    // back() later copies the visibility of this notice to the host's dot.
    show(l->friends_img_noticeBg, true);
    show(l->friends_lbl_notice, false);
  });
}

// ---- tabs

void FriendsLayer::selectTab(int tab) {
  // A tap on the open tab is ignored, so it does not reload; switching to another tab and back
  // does.
  if (tab == curTab_ || tab < 1 || tab > 3) return;
  // Set before any request goes out, because late replies compare curTab_ to decide what may be
  // shown.
  curTab_ = tab;
  for (int i = 0; i < 3; ++i) {
    auto* img = dynamic_cast<tw::ui::ImageView*>(tabs[i]);
    const bool on = i + 1 == tab;
    if (img) img->loadTexture(on ? kTabLight : kTabGray);
    if (auto* title = tw::ui::find(tabs[i], "friends_lbl_tabTitle"))
      title->setColor(on ? tw::Color3B{255, 255, 255} : tw::Color3B{140, 140, 140});
  }
  auto me = self();
  switch (tab) {
    case kMyFriends:
      show(friends_pnl_myFriends, true);
      show(friends_lsv_myFriends, true);
      show(friends_pnl_addFriends, false);
      show(friends_pnl_addFriend, false);
      show(friends_img_messagesBg, false);
      show(friends_btn_serchFriend, false);
      upDataMyFriends();
      break;
    case kAddFriend:
      show(friends_pnl_addFriends, true);
      show(friends_pnl_addFriend, true);
      show(friends_img_lbl_recommend, true);
      show(friends_lsv_recFriends, true);
      show(friends_pnl_myFriends, false);
      show(friends_lsv_myFriends, false);
      show(friends_img_messagesBg, false);
      // Hides an earlier search result; coming back to this tab starts from the suggestions again.
      show(friends_btn_serchFriend, false);
      show(friends_img_noFirends, false);
      friend_lbl_inputName->setString("");
      friend_lbl_inputName->setPlaceHolder(kSearchHint);
      // Cleared and redrawn before the request, so the suggestions of the last visit do not stand
      // there while the new ones load.
      recommended = json::array();
      rebuildRecommended();
      netRequest_RecommendFriends([me](const json& reply, bool ok) {
        auto l = me();
        if (!l || !ok) return;
        l->recommended = reply.is_array() ? reply : json::array();
        social::sortByNamePinyin(l->recommended);
        l->rebuildRecommended();
      });
      break;
    case kRequests:
      show(friends_pnl_myFriends, false);
      show(friends_lsv_myFriends, false);
      show(friends_pnl_addFriends, false);
      show(friends_pnl_addFriend, false);
      show(friends_btn_serchFriend, false);
      show(friends_img_noFirends, false);
      netRequest_GetFriendRequestList([me](const json& reply, bool ok) {
        auto l = me();
        if (!l || !ok) return;
        l->requests = reply.is_array() ? reply : json::array();
        social::sortByNamePinyin(l->requests);
        l->rebuildRequests();
        // The panel appears with the reply, and only if the player is still on this tab; otherwise
        // it would cover the one chosen meanwhile.
        show(l->friends_img_messagesBg, l->curTab_ == kRequests);
      });
      break;
  }
}

// ---- my friends

void FriendsLayer::collect(std::weak_ptr<Widget> cell, const json& brief) {
  // Takes one friend's gift. The buttons change only after the server agrees, so a refused request
  // leaves the gift collectable.
  auto me = self();
  netRequest_ReceiveGiftEnergy(social::fieldText(brief, "name"), [me, cell](const json&, bool ok) {
    auto l = me();
    if (!l || !ok) return;
    // The energy counts even when the list was rebuilt meanwhile; the marks only on a live cell.
    if (auto c = cell.lock()) {
      show(tw::ui::find(c.get(), "friends_btn_get"), false);
      show(tw::ui::find(c.get(), "friends_img_geted"), true);
    }
    if (auto p = GameData::getInstance().getPlayer()) p->addEnergy(kEnergyPerGift);
    l->giftsLeft -= 1;
    l->friends_lbl_energyNum->setString(std::to_string(l->giftsLeft));
  });
}

void FriendsLayer::give(std::weak_ptr<Widget> cell, const json& brief) {
  auto me = self();
  netRequest_GiftEnergy(social::fieldText(brief, "name"), [me, cell](const json&, bool ok) {
    // Giving changes nothing but the marks, so a cell that is gone leaves nothing to do.
    auto c = cell.lock();
    if (!me() || !ok || !c) return;
    show(tw::ui::find(c.get(), "friends_btn_give"), false);
    show(tw::ui::find(c.get(), "friends_img_gived"), true);
  });
}

void FriendsLayer::collectAll() {
  auto me = self();
  netRequest_GetAllGiftEnergy([me](const json& reply, bool ok) {
    auto l = me();
    if (!l || !ok) return;
    long long n = 0;
    // The reply is the number of gifts taken: 3 adds 3 x kEnergyPerGift energy and lowers the
    // counter by 3. A reply of another kind counts as 0.
    if (reply.is_number()) n = static_cast<long long>(reply.get<double>());
    // Brings the rows' marks up to date. Its reply sets giftsLeft afresh; the subtraction below
    // covers the time until it arrives.
    l->upDataMyFriends();
    if (auto p = GameData::getInstance().getPlayer()) p->addEnergy(kEnergyPerGift * n);
    l->giftsLeft -= static_cast<int>(n);
    l->friends_lbl_energyNum->setString(std::to_string(l->giftsLeft));
  });
}

void FriendsLayer::giveAll() {
  auto me = self();
  netRequest_GiftEveryFriendEnergy([me](const json&, bool ok) {
    auto l = me();
    // Reloads the list to refresh the marks of all friends, as the reply itself is not read.
    if (l && ok) l->upDataMyFriends();
  });
}

// ---- adding

void FriendsLayer::countCheck(std::function<void()> action) {
  // Gate for the steps that add a friend. It fetches the list anew, since friendList may be out of
  // date, and runs the action only below FRIEND_MAX; a list of exactly that size is already
  // refused with a message. A failed request or a closed screen drops the action.
  auto me = self();
  netRequest_GetFriendList(playerId(), [me, action = std::move(action)](const json& reply, bool ok) {
    if (!me() || !ok) return;
    const json list = reply.is_object() ? reply.value("briefList", json::array()) : json::array();
    if (list.is_array() && static_cast<long long>(list.size()) >= FRIEND_MAX) {
      KindlyReminderLayer::show(kFullText);
      return;
    }
    action();
  });
}

void FriendsLayer::addRecommended(const json& brief) {
  auto me = self();
  // Two requests in a row: the count first, then the add. Each callback tests the layer again, as
  // it may close between them.
  countCheck([me, brief] {
    netRequest_AddFriend(social::fieldText(brief, "name"), [me, brief](const json&, bool ok) {
      auto l = me();
      if (!l || !ok) return;
      KindlyReminderLayer::show(kSentText);
      json rest = json::array();
      bool taken = false;
      for (const auto& r : l->recommended) {
        // Compares whole records, because the positions may have changed since the cell was built.
        // Only the first match goes: taking B out of A, B, B leaves A, B.
        if (!taken && r == brief) {
          taken = true;
          continue;
        }
        rest.push_back(r);
      }
      l->recommended = std::move(rest);
      l->rebuildRecommended();
    });
  });
}

void FriendsLayer::addSearched() {
  if (!searchResult.is_object()) return;
  auto me = self();
  // Copied now, because another search may replace searchResult while the count is being checked.
  const std::string name = social::fieldText(searchResult, "name");
  countCheck([me, name] {
    netRequest_AddFriend(name, [me](const json&, bool ok) {
      if (me() && ok) KindlyReminderLayer::show(kSentText);
    });
  });
}

void FriendsLayer::search() {
  const std::string name = friend_lbl_inputName->getString();
  if (name.empty()) return;  // an untouched or emptied field asks for nobody
  auto me = self();
  netRequest_SearchFriend(name, [me](const json& reply, bool ok) {
    auto l = me();
    if (!l || !ok || !reply.is_object()) return;
    l->searchResult = reply;
    // The fixed cell shows this player's head or the default one, never the last result's.
    if (auto* head = tw::ui::find<tw::ui::ImageView>(l->friends_btn_serchFriend, "friends_img_head"))
      head->loadTexture(l->searchHead_);
    // The suggestions give way to the result and stay hidden until the tab is opened anew.
    show(l->friends_img_lbl_recommend, false);
    show(l->friends_lsv_recFriends, false);
    l->fillCell(l->friends_btn_serchFriend, reply, true);
    show(l->friends_btn_serchFriend, true);
  });
}

// ---- requests

void FriendsLayer::answerRequest(std::weak_ptr<Widget> cell, const json& brief, bool agree) {
  auto me = self();
  const std::string name = social::fieldText(brief, "name");
  // Accepting adds a friend, so it passes through countCheck(); refusing does not and is sent at
  // once.
  if (agree) {
    countCheck([me, cell, name] {
      netRequest_AcceptFriendRequest(name, [me, cell](const json&, bool ok) {
        if (auto l = me(); l && ok) l->afterRequestAnswered(cell, true);
      });
    });
  } else {
    netRequest_RejectFriendRequest(name, [me, cell](const json&, bool ok) {
      if (auto l = me(); l && ok) l->afterRequestAnswered(cell, false);
    });
  }
}

void FriendsLayer::afterRequestAnswered(const std::weak_ptr<Widget>& cell, bool reload) {
  auto c = cell.lock();
  // Looked up when the reply arrives, because rows move: with A, B, C listed and A answered, B
  // stands at 0. A cell that is gone gives -1 and nothing is removed.
  const long index = c ? friends_lsv_mesFriends->getIndex(c.get()) : -1;
  if (index >= 0) {
    // Data and row are removed together to keep their indices equal.
    if (static_cast<std::size_t>(index) < requests.size()) requests.erase(static_cast<std::size_t>(index));
    friends_lsv_mesFriends->removeItem(static_cast<std::size_t>(index));
  }
  if (friends_lsv_mesFriends->getItemCount() == 0) {
    show(friends_img_noticeBg, false);
    show(friends_img_noMes, true);
    if (FriendsParent* host = parentHost()) {
      // Cleared before the reload below, since upDataMes() reads this flag to decide whether to
      // ask for requests again.
      host->isHaveNewFriendRequest = false;
      show(host->imgFriendPoint, false);
    }
  }
  // Only an accepted request changes the friend list.
  if (reload) upDataMyFriends();
}

void FriendsLayer::back() {
  // Keeps the layer alive through its own removal.
  auto keep = shared_from_this();
  // Comes before the removal, since the host is found through the parent. The dot stays on while
  // the notice shows, that is, while requests are still waiting.
  if (FriendsParent* host = parentHost()) show(host->imgFriendPoint, friends_img_noticeBg->isVisible());
  removeFromParent();
}

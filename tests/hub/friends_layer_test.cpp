// The friends pop-up over the hub, opened by a hub opener with the two parent fields, against
// the local server on loopback: list order, counts, gifts, the friend limit, the request
// badge, removal through the delete card, the search and refusals.
#include <string>
#include <vector>

#include "core/global_vars.h"
#include "hub/friends_layer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text_field.h"
#include "social_test_support.h"
#include "ui/currency_widgets.h"
#include "ui/friend_cards.h"

namespace socialtest {
namespace {

// Feeds prepared answers to the friends pop-up and checks what it draws, what it sends and what it
// writes back to its opener. The helpers build the replies: brief records for players, and a map
// from friend name to gift dates. A reply given with setReply stays until it is replaced, while a
// queued reply or a refusal is used up by one request. Replies for the first load must be in place
// before openFriends(), which creates the layer and waits for its requests.
json brief(const std::string& name, std::int64_t stampMs, const std::string& icon = "") {
  return {{"name", name}, {"icon", icon}, {"lv", 10}, {"combatPoint", 1000}, {"lastOperationTimeStamp", stampMs}};
}

// Gift dates are compared as local calendar days, so an instant is cut down to year, month and day
// in the form the reply uses.
json dateOf(std::int64_t ms) {
  const auto d = social::localDateOf(ms);
  return {{"year", d.year}, {"month", d.month}, {"day", d.day}};
}

class FriendsTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    openHub();
  }
  // The opener's flag is set before the layer is created, because the layer takes from it whether
  // requests are waiting. Without the flag no badge is shown, even if the server holds requests.
  std::shared_ptr<FriendsLayer> openFriends(bool pendingRequests = false) {
    opener->isHaveNewFriendRequest = pendingRequests;
    auto layer = FriendsLayer::create();
    opener->addChild(layer);
    EXPECT_TRUE(open());
    return layer;
  }
  // Names are read from the rows on screen, from top to bottom, so a comparison checks both the
  // content and the order.
  static std::vector<std::string> names(tw::ui::ListView* list) {
    std::vector<std::string> out;
    for (const auto& item : list->getItems()) out.push_back(label(item.get(), "friends_lbl_name"));
    return out;
  }
  // The row is looked up again at each use. After a row is removed, the same index means the next
  // player.
  static tw::ui::Widget* in(tw::ui::ListView* list, std::size_t i, const char* name) {
    return tw::ui::find(list->getItem(i), name);
  }
  // todayGifts is the number of gifts already received today. The pop-up shows what is left of
  // ten: 3 received gives "7", and none gives "10".
  json friendReply(const json& list, int todayGifts = 0, const json& listMap = json::object()) {
    return {{"briefList", list}, {"listMap", listMap}, {"todayReceivedEnergyGift", todayGifts}};
  }
  // Refused requests count too. Tests that care about one step remember the number before it and
  // compare the difference.
  std::size_t sent(const char* name) { return server->requests(name).size(); }
};

TEST_F(FriendsTest, ListsSortedByPinyinWithEqualKeysInReplyOrder) {
  const std::int64_t t = now;
  // 阿狸 and 阿里 have the same pinyin, so they keep the order of the reply, with 阿狸 first. The same
  // goes for 豆豆 and 斗斗 in the request list.
  server->setReply("GetFriendList", friendReply(json::array({brief("陈皮", t), brief("阿狸", t), brief("白泽", t), brief("阿里", t)}), 3));
  server->setReply("RecommendFriends", json::array({brief("二丫", t), brief("大黄", t), brief("阿里", t)}));
  server->setReply("GetFriendRequestList", json::array({brief("豆豆", t), brief("甘草", t), brief("斗斗", t)}));
  tw::ui::LookupCollector lookups;
  auto layer = openFriends(true);
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  EXPECT_EQ(server->requests("GetFriendList").at(0).body.value("playerId", 0), 115);
  EXPECT_EQ(names(layer->friends_lsv_myFriends), (std::vector<std::string>{"阿狸", "阿里", "白泽", "陈皮"}));
  EXPECT_EQ(layer->friends_lbl_friendNum->getString(), "4/" + std::to_string(FRIEND_MAX));
  EXPECT_EQ(layer->friends_lbl_energyNum->getString(), "7");
  EXPECT_FALSE(layer->friends_img_noFirends->isVisible());
  EXPECT_EQ(names(layer->friends_lsv_mesFriends), (std::vector<std::string>{"豆豆", "斗斗", "甘草"}));
  shot("friends_my_friends");

  // The recommendations are read after this switch and settle(), whereas the waiting requests were
  // already listed when the pop-up opened.
  layer->selectTab(FriendsLayer::kAddFriend);
  ASSERT_TRUE(settle());
  EXPECT_EQ(names(layer->friends_lsv_recFriends), (std::vector<std::string>{"阿里", "大黄", "二丫"}));
  EXPECT_TRUE(layer->friends_pnl_addFriends->isVisible());
  EXPECT_FALSE(layer->friends_lsv_myFriends->isVisible());
  shot("friends_add_friend");

  tapOn(layer->tabs[2]);
  ASSERT_TRUE(settle());
  EXPECT_EQ(layer->curTab(), FriendsLayer::kRequests);
  EXPECT_TRUE(layer->friends_img_messagesBg->isVisible());
  EXPECT_FALSE(layer->friends_pnl_addFriend->isVisible());
  EXPECT_EQ(dynamic_cast<tw::ui::ImageView*>(layer->tabs[2])->getTextureFile(), "common/tab_light_1.png");
  EXPECT_EQ(dynamic_cast<tw::ui::ImageView*>(layer->tabs[0])->getTextureFile(), "common/tab_gray_1.png");
  shot("friends_requests");
  const std::size_t before = sent("GetFriendRequestList");
  tapOn(layer->tabs[2]);
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("GetFriendRequestList"), before) << "the selected tab does nothing";
}

TEST_F(FriendsTest, EmptyListShowsTheLimitAndTheNoFriendsPicture) {
  server->setReply("GetFriendList", friendReply(json::array()));
  auto layer = openFriends();
  EXPECT_EQ(layer->friends_lbl_friendNum->getString(), "0/" + std::to_string(FRIEND_MAX));
  EXPECT_TRUE(layer->friends_img_noFirends->isVisible());
  // The server's own request list is not emptied here. The picture for no messages shows because
  // the opener's flag was false.
  EXPECT_TRUE(layer->friends_img_noMes->isVisible()) << "no pending flag: no request badge";
  EXPECT_FALSE(layer->friends_img_noticeBg->isVisible());
}

TEST_F(FriendsTest, LastLoginTextsInFriendAndRequestCells) {
  // The clock is cut to whole seconds, so the offsets below fall exactly on the limits they test
  // and no milliseconds are left over.
  const std::int64_t nowSec = now / 1000 * 1000;
  server->setReply("GetFriendList", friendReply(json::array({brief("a", nowSec - 59'000), brief("b", nowSec - 3'600'000),
                                                              brief("c", nowSec + 90'000)})));
  server->setReply("GetFriendRequestList", json::array({brief("d", nowSec - 3'600'000), brief("e", nowSec - 2'592'000'000LL)}));
  auto layer = openFriends(true);
  // 59,000 ms is still under a minute, and 3,600,000 ms is exactly one hour. A stamp 90 seconds
  // ahead of the local clock counts as just now and not as a negative time.
  EXPECT_EQ(label(layer->friends_lsv_myFriends->getItem(0), "friends_lbl_time"), "1分钟内登录");
  EXPECT_EQ(label(layer->friends_lsv_myFriends->getItem(1), "friends_lbl_time"), "1小时前登录");
  EXPECT_EQ(label(layer->friends_lsv_myFriends->getItem(2), "friends_lbl_time"), "1分钟内登录") << "clock behind";
  // Request cells word the time differently from friend cells: the same hour reads 一小时前 here and
  // 1小时前 there. 2,592,000,000 ms is 30 days, which gives one month.
  EXPECT_EQ(label(layer->friends_lsv_mesFriends->getItem(0), "friends_lbl_time"), "一小时前登录");
  EXPECT_EQ(label(layer->friends_lsv_mesFriends->getItem(1), "friends_lbl_time"), "一个月前登录");
}

TEST_F(FriendsTest, CollectGiveAndCollectAll) {
  const json today = dateOf(now), earlier = dateOf(now - 3 * 86'400'000LL);
  // receiveGiftDate is the day a gift came, receiveDate the day one was collected and giftDate the
  // day one was given. 阿狸's gift came today and was last collected earlier, so it can be taken.
  // 白泽's came on an earlier day, so neither button nor taken mark shows, but today's giftDate
  // shows the given mark.
  const json map = {{"阿狸", {{"receiveGiftDate", today}, {"receiveDate", earlier}, {"giftDate", earlier}}},
                    {"白泽", {{"receiveGiftDate", earlier}, {"receiveDate", earlier}, {"giftDate", today}}}};
  server->setReply("GetFriendList", friendReply(json::array({brief("阿狸", now), brief("白泽", now)}), 3, map));
  auto layer = openFriends();
  auto* list = layer->friends_lsv_myFriends;
  EXPECT_TRUE(in(list, 0, "friends_btn_get")->isVisible());
  EXPECT_FALSE(in(list, 0, "friends_img_geted")->isVisible());
  EXPECT_FALSE(in(list, 1, "friends_btn_get")->isVisible()) << "a gift of an earlier day";
  EXPECT_FALSE(in(list, 1, "friends_img_geted")->isVisible());
  EXPECT_FALSE(in(list, 1, "friends_btn_give")->isVisible());
  EXPECT_TRUE(in(list, 1, "friends_img_gived")->isVisible());
  EXPECT_EQ(layer->friends_lbl_energyNum->getString(), "7");

  const long long energy = player()->energy;
  tapOn(in(list, 0, "friends_btn_get"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("ReceiveGiftEnergy").at(0).body.value("senderName", ""), "阿狸");
  // One gift takes one from the label, 7 to 6, and adds 2 energy to the player.
  EXPECT_EQ(layer->friends_lbl_energyNum->getString(), "6");
  EXPECT_EQ(player()->energy, energy + 2);
  EXPECT_FALSE(in(list, 0, "friends_btn_get")->isVisible());
  EXPECT_TRUE(in(list, 0, "friends_img_geted")->isVisible());

  tapOn(in(list, 0, "friends_btn_give"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("GiftEnergy").at(0).body.value("giftName", ""), "阿狸");
  EXPECT_FALSE(in(list, 0, "friends_btn_give")->isVisible());
  EXPECT_TRUE(in(list, 0, "friends_img_gived")->isVisible());

  // Collect all: the label drops by n at once (the reload, refused here, would set it again).
  server->queueReply("GetAllGiftEnergy", json(4));
  server->refuse("GetFriendList", 1, "稍后再试");
  tapOn(layer->friends_btn_allGet);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("GetAllGiftEnergy"), 1u);
  clearToasts();
  EXPECT_EQ(player()->energy, energy + 2 + 8);
  EXPECT_EQ(layer->friends_lbl_energyNum->getString(), "2");
  // With the reload answered, the server's count sets the label.
  server->queueReply("GetAllGiftEnergy", json(1));
  tapOn(layer->friends_btn_allGet);
  ASSERT_TRUE(settle());
  EXPECT_EQ(player()->energy, energy + 2 + 8 + 2);
  EXPECT_EQ(layer->friends_lbl_energyNum->getString(), "7");

  // Giving to everyone is one request for the whole list, followed by one reload that brings the
  // new gift dates.
  const std::size_t loads = sent("GetFriendList");
  tapOn(layer->friends_btn_allGive);
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("GiftEveryFriendEnergy"), 1u);
  EXPECT_EQ(sent("GetFriendList"), loads + 1);
}

TEST_F(FriendsTest, AtTheLimitNeitherAddNorAgreeIsSentWhileRefuseNeedsNoCheck) {
  // The list holds exactly FRIEND_MAX names, the smallest number at which adding has to be turned
  // down.
  json full = json::array();
  for (int i = 0; i < FRIEND_MAX; ++i) full.push_back(brief("友" + std::to_string(i), now));
  server->setReply("GetFriendList", friendReply(full));
  server->setReply("RecommendFriends", json::array({brief("大黄", now)}));
  server->setReply("GetFriendRequestList", json::array({brief("甘草", now), brief("豆豆", now)}));
  auto layer = openFriends(true);
  layer->selectTab(FriendsLayer::kAddFriend);
  ASSERT_TRUE(settle());
  const std::size_t loads = sent("GetFriendList");
  // Add does not rely on the list on screen: it loads the friends again and counts them. Only
  // below the limit would AddFriend follow, so here the toast appears and the player stays in the
  // list.
  tapOn(in(layer->friends_lsv_recFriends, 0, "friends_btn_add"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("GetFriendList"), loads + 1) << "the count check";
  EXPECT_EQ(sent("AddFriend"), 0u);
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back(), FriendsLayer::kFullText);
  EXPECT_EQ(layer->friends_lsv_recFriends->getItemCount(), 1u);
  clearToasts();

  layer->selectTab(FriendsLayer::kRequests);
  ASSERT_TRUE(settle());
  // Agreeing passes through the same count check, because it also makes the list longer. The
  // request stays for later.
  tapOn(in(layer->friends_lsv_mesFriends, 0, "friends_btn_agr"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("AcceptFriendRequest"), 0u);
  EXPECT_EQ(layer->friends_lsv_mesFriends->getItemCount(), 2u);
  clearToasts();
  const std::size_t loads2 = sent("GetFriendList");
  tapOn(in(layer->friends_lsv_mesFriends, 0, "friends_btn_ref"));
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("RejectFriendRequest"), 1u);
  // The rows are sorted, so row 0 is 豆豆 although the reply named 甘草 first.
  EXPECT_EQ(server->requests("RejectFriendRequest").at(0).body.value("rejectName", ""), "豆豆");
  EXPECT_EQ(sent("GetFriendList"), loads2) << "no count check and no reload for a refuse";
  // The remaining cell still acts on the player it shows.
  server->setReply("GetFriendList", friendReply(json::array()));
  // 甘草 moved up from row 1 to row 0. The name sent must come from the cell's player, not from its
  // old place, and the emptied friend list now lets the count check pass.
  tapOn(in(layer->friends_lsv_mesFriends, 0, "friends_btn_agr"));
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("AcceptFriendRequest"), 1u);
  EXPECT_EQ(server->requests("AcceptFriendRequest").at(0).body.value("acceptName", ""), "甘草");
}

TEST_F(FriendsTest, AddBelowTheLimitSendsAndTakesThePlayerOut) {
  server->setReply("GetFriendList", friendReply(json::array({brief("阿狸", now)})));
  server->setReply("RecommendFriends", json::array({brief("大黄", now), brief("二丫", now), brief("饼干", now)}));
  auto layer = openFriends();
  layer->selectTab(FriendsLayer::kAddFriend);
  ASSERT_TRUE(settle());
  ASSERT_EQ(names(layer->friends_lsv_recFriends), (std::vector<std::string>{"饼干", "大黄", "二丫"}));
  // Sorted, row 1 is 大黄, while index 1 of the reply is 二丫. The name sent shows that the button
  // belongs to the row on screen.
  tapOn(in(layer->friends_lsv_recFriends, 1, "friends_btn_add"));
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("AddFriend"), 1u);
  EXPECT_EQ(server->requests("AddFriend").at(0).body.value("targetName", ""), "大黄");
  EXPECT_EQ(toasts().back(), FriendsLayer::kSentText);
  EXPECT_EQ(names(layer->friends_lsv_recFriends), (std::vector<std::string>{"饼干", "二丫"}));
}

TEST_F(FriendsTest, LastAnsweredRequestHidesTheBadgeAndTheParentsDot) {
  server->setReply("GetFriendList", friendReply(json::array()));
  server->setReply("GetFriendRequestList", json::array({brief("甘草", now), brief("豆豆", now)}));
  auto layer = openFriends(true);
  // The badge appears without a number: its label stays hidden.
  EXPECT_TRUE(layer->friends_img_noticeBg->isVisible());
  EXPECT_FALSE(layer->friends_lbl_notice->isVisible());
  EXPECT_FALSE(layer->friends_img_noMes->isVisible());
  layer->selectTab(FriendsLayer::kRequests);
  ASSERT_TRUE(settle());
  tapOn(in(layer->friends_lsv_mesFriends, 0, "friends_btn_ref"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(layer->friends_img_noticeBg->isVisible()) << "one request left";
  EXPECT_TRUE(opener->isHaveNewFriendRequest);
  // Row 0 is now 甘草, the last request. Counting from here leaves out the load made when the pop-up
  // opened.
  const std::size_t loads = sent("GetFriendList");
  tapOn(in(layer->friends_lsv_mesFriends, 0, "friends_btn_agr"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(layer->friends_lsv_mesFriends->getItemCount(), 0u);
  EXPECT_FALSE(layer->friends_img_noticeBg->isVisible());
  EXPECT_TRUE(layer->friends_img_noMes->isVisible());
  // Answering the last request also clears the opener's flag. Otherwise the back button would
  // bring the dot up again, as the next test shows for a request still waiting.
  EXPECT_FALSE(opener->isHaveNewFriendRequest);
  EXPECT_FALSE(opener->friendDot->isVisible());
  EXPECT_EQ(sent("GetFriendList"), loads + 2) << "count check and the reload after an agree";
  sounds.clear();
  tapOn(layer->friends_btn_back);
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_FALSE(opener->friendDot->isVisible());
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.front(), uikit::kBackSound);
}

TEST_F(FriendsTest, BackShowsTheDotWhileRequestsWait) {
  server->setReply("GetFriendList", friendReply(json::array()));
  server->setReply("GetFriendRequestList", json::array({brief("甘草", now)}));
  // The dot is hidden first, so that seeing it afterwards can only be the work of the back button.
  opener->friendDot->setVisible(false);
  auto layer = openFriends(true);
  tapOn(layer->friends_btn_back);
  EXPECT_TRUE(opener->friendDot->isVisible());
}

TEST_F(FriendsTest, RemovalThroughTheDeleteCardReloadsTheList) {
  server->setReply("GetFriendList", friendReply(json::array({brief("阿狸", now), brief("白泽", now)})));
  auto layer = openFriends();
  // A tap on the row itself, away from its buttons, opens the card as a child of the pop-up, where
  // the loop below finds it by type.
  tapOn(in(layer->friends_lsv_myFriends, 0, "friends_pnl_myFriendMode"));
  DelFriendPopLayer* card = nullptr;
  for (const auto& c : layer->getChildren())
    if (auto* d = dynamic_cast<DelFriendPopLayer*>(c.get())) card = d;
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->friends_lbl_name->getString(), "阿狸");
  step(0.5f, 2);
  // The shorter list has to be in place before the deletion, because the removal triggers a reload
  // that reads it.
  server->setReply("GetFriendList", friendReply(json::array({brief("白泽", now)})));
  // Two buttons with nearly the same name are tapped in turn: friend_btn_del first, then
  // friends_btn_del. The request is checked after both.
  tapOn(card->friend_btn_del);
  tapOn(card->friends_btn_del);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("RemoveFriend").at(0).body.value("removeName", ""), "阿狸");
  EXPECT_EQ(names(layer->friends_lsv_myFriends), (std::vector<std::string>{"白泽"}));
  EXPECT_EQ(layer->friends_lbl_friendNum->getString(), "1/" + std::to_string(FRIEND_MAX));
}

TEST_F(FriendsTest, SearchSendsOnlyTypedTextAndKeepsUnsafeHeadsDefault) {
  server->setReply("GetFriendList", friendReply(json::array()));
  // Sorted, 大黄 with the absolute path is row 0 and 二丫 with the relative name is row 1. The second
  // one proves that a head from the reply is used at all.
  server->setReply("RecommendFriends", json::array({brief("大黄", now, "/etc/passwd"), brief("二丫", now, "role/icon_3.png")}));
  auto layer = openFriends();
  layer->selectTab(FriendsLayer::kAddFriend);
  ASSERT_TRUE(settle());
  EXPECT_EQ(layer->friend_lbl_inputName->getPlaceHolder(), FriendsLayer::kSearchHint);
  // The hint is the field's placeholder and not its text, so an untouched field reads as empty and
  // the search button has nothing to send.
  EXPECT_EQ(layer->friend_lbl_inputName->getString(), "");
  auto head = [](tw::Node* cell) { return tw::ui::find<tw::ui::ImageView>(cell, "friends_img_head")->getTextureFile(); };
  EXPECT_EQ(head(layer->friends_lsv_recFriends->getItem(0)), "ui/sample/icon.png") << "an absolute path is not loaded";
  EXPECT_EQ(head(layer->friends_lsv_recFriends->getItem(1)), "role/icon_3.png");
  tapOn(layer->friends_btn_addFriend);
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("SearchFriend"), 0u) << "an untouched search sends nothing";

  server->setReply("SearchFriend", brief("饭团", now - 7'200'000, "../../secret.png"));
  // The leading blank is deliberate: the name must reach the server exactly as typed.
  layer->friend_lbl_inputName->setString(" 饭团");
  tapOn(layer->friends_btn_addFriend);
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("SearchFriend"), 1u);
  EXPECT_EQ(server->requests("SearchFriend").at(0).body.value("targetName", ""), " 饭团") << "untrimmed";
  EXPECT_TRUE(layer->friends_btn_serchFriend->isVisible());
  EXPECT_FALSE(layer->friends_lsv_recFriends->isVisible());
  EXPECT_EQ(label(layer->friends_btn_serchFriend, "friends_lbl_name"), "饭团");
  // The stamp is two hours old, yet the text is the one for one hour: this wording names a step
  // and does not count the hours.
  EXPECT_EQ(label(layer->friends_btn_serchFriend, "friends_lbl_time"), "一小时前登录");
  EXPECT_EQ(head(layer->friends_btn_serchFriend), "ui/sample/icon.png");
  shot("friends_search_result");

  tapOn(tw::ui::find(layer->friends_btn_serchFriend, "friends_btn_add"));
  ASSERT_TRUE(settle());
  ASSERT_EQ(sent("AddFriend"), 1u);
  EXPECT_EQ(server->requests("AddFriend").at(0).body.value("targetName", ""), "饭团");
  // A recommended player leaves the list once the request is sent, but the search result remains
  // in view.
  EXPECT_TRUE(layer->friends_btn_serchFriend->isVisible()) << "the result stays";
}

TEST_F(FriendsTest, CardsAndTheSearchCellKeepTheDefaultHeadForUnsafeNames) {
  server->setReply("GetFriendList", friendReply(json::array({brief("阿狸", now, "/etc/passwd")})));
  server->setReply("RecommendFriends", json::array({brief("大黄", now, "../../secret.png")}));
  auto layer = openFriends();
  // Returns the head of the first card found among the children. The delete card is found as a
  // FriendPopLayer too, so one lookup serves both kinds.
  auto card = [&]() -> tw::ui::ImageView* {
    for (const auto& c : layer->getChildren())
      if (auto* f = dynamic_cast<FriendPopLayer*>(c.get())) return f->friends_img_head;
    return nullptr;
  };
  // A card made with an empty icon shows what the default picture is. The name is copied into a
  // string, so it outlives the temporary card.
  const std::string cardDefault = FriendPopLayer::create(brief("x", now))->friends_img_head->getTextureFile();
  tapOn(in(layer->friends_lsv_myFriends, 0, "friends_pnl_myFriendMode"));
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->getTextureFile(), cardDefault) << "the delete card loads no absolute path";
  auto closeCards = [&] {
    // The cards are collected first and removed afterwards, because removing a child changes the
    // list that the loop is walking through.
    std::vector<tw::Node*> cards;
    for (const auto& n : layer->getChildren())
      if (dynamic_cast<FriendPopLayer*>(n.get())) cards.push_back(n.get());
    for (auto* n : cards) n->removeFromParent();
  };
  // card() returns the first match, so a delete card left open would be checked in place of the
  // info card opened next.
  closeCards();
  layer->selectTab(FriendsLayer::kAddFriend);
  ASSERT_TRUE(settle());
  tapOn(in(layer->friends_lsv_recFriends, 0, "friends_pnl_recFriendMode"));
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->getTextureFile(), cardDefault) << "the info card loads no parent path";
  closeCards();

  auto head = [&] {
    return tw::ui::find<tw::ui::ImageView>(layer->friends_btn_serchFriend, "friends_img_head")->getTextureFile();
  };
  // The default is read before any search has filled the cell. The first result then loads a real
  // picture, and the second must put the default back: a cell that merely skipped the bad name
  // would still show icon_4.
  const std::string searchDefault = head();
  server->setReply("SearchFriend", brief("饭团", now, "role/icon_4.png"));
  layer->friend_lbl_inputName->setString("饭团");
  tapOn(layer->friends_btn_addFriend);
  ASSERT_TRUE(settle());
  EXPECT_EQ(head(), "role/icon_4.png");
  server->setReply("SearchFriend", brief("米粒", now, "/tmp/x.png"));
  layer->friend_lbl_inputName->setString("米粒");
  tapOn(layer->friends_btn_addFriend);
  ASSERT_TRUE(settle());
  EXPECT_EQ(label(layer->friends_btn_serchFriend, "friends_lbl_name"), "米粒");
  EXPECT_EQ(head(), searchDefault) << "not the last result's head";
  tapOn(layer->friend_lbl_inputName);
  EXPECT_EQ(layer->friend_lbl_inputName->getString(), "") << "a touch on the field empties it";
}

TEST_F(FriendsTest, RefusalsChangeNothingOnScreen) {
  const json today = dateOf(now);
  // Empty date objects stand for a day that never was, so the gift of today can be collected and
  // one can be given.
  const json map = {{"阿狸", {{"receiveGiftDate", today}, {"receiveDate", json::object()}, {"giftDate", json::object()}}}};
  server->setReply("GetFriendList", friendReply(json::array({brief("阿狸", now)}), 0, map));
  server->setReply("RecommendFriends", json::array({brief("大黄", now)}));
  auto layer = openFriends();
  auto* list = layer->friends_lsv_myFriends;
  const long long energy = player()->energy;
  // Each of the four requests gets one refusal, and each is sent once below.
  for (const char* r : {"ReceiveGiftEnergy", "GiftEnergy", "GetAllGiftEnergy", "AddFriend"}) server->refuse(r, 3, "不行");
  tapOn(in(list, 0, "friends_btn_get"));
  tapOn(in(list, 0, "friends_btn_give"));
  tapOn(layer->friends_btn_allGet);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(in(list, 0, "friends_btn_get")->isVisible());
  EXPECT_FALSE(in(list, 0, "friends_img_geted")->isVisible());
  EXPECT_TRUE(in(list, 0, "friends_btn_give")->isVisible());
  // No gift was received, so the label stays at 10 - 0 = 10: nothing is taken off before the
  // server agrees.
  EXPECT_EQ(layer->friends_lbl_energyNum->getString(), "10");
  EXPECT_EQ(player()->energy, energy);
  EXPECT_EQ(toasts().back(), "不行");
  clearToasts();
  layer->selectTab(FriendsLayer::kAddFriend);
  ASSERT_TRUE(settle());
  tapOn(in(layer->friends_lsv_recFriends, 0, "friends_btn_add"));
  ASSERT_TRUE(settle());
  // One friend is below the limit, so the count check passes and the request goes out. Its refusal
  // leaves the player in the list.
  EXPECT_EQ(sent("AddFriend"), 1u);
  EXPECT_EQ(layer->friends_lsv_recFriends->getItemCount(), 1u);
}

TEST_F(FriendsTest, ShippedWorldAnswersFillTheScreen) {
  // No replies are set, so the local server answers from its own data: three friends, two requests
  // and three gifts received.
  auto layer = openFriends(true);
  EXPECT_EQ(names(layer->friends_lsv_myFriends), (std::vector<std::string>{"阿狸", "白泽", "陈皮"}));
  EXPECT_EQ(layer->friends_lbl_energyNum->getString(), "7");
  EXPECT_EQ(layer->friends_lsv_mesFriends->getItemCount(), 2u);
  EXPECT_TRUE(layer->friends_img_noticeBg->isVisible());
  // The energy counter sits inside its background.
  tw::Node* e = layer->energy;
  // Both origins are turned into world coordinates so that they can be compared. Only x is
  // checked: the counter may start from 1 unit left to 20 units right of the background's origin.
  const tw::Vec2 at = e->convertToWorldSpace({0, 0});
  const tw::Vec2 bg = layer->friends_img_energyBg->convertToWorldSpace({0, 0});
  EXPECT_GE(at.x, bg.x - 1);
  EXPECT_LE(at.x, bg.x + 20);
}

}  // namespace
}  // namespace socialtest

// The friend cards over the local server on loopback: what the card shows, how it closes,
// the confirmation panel, and an accepted and a refused "RemoveFriend".
#include <chrono>
#include <functional>
#include <string>

#include "core/global_vars.h"
#include "core/net_request.h"
#include "kit_loopback.h"
#include "kit_test_support.h"
#include "localserver/local_server.h"
#include "platform/net/http.h"
#include "platform/ui/image_view.h"
#include "ui/friend_cards.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/kit_net_ui.h"

namespace kittest {
namespace {

using nlohmann::json;

// Shows friend cards built from one fixed record and follows a removal from the first button to
// the server's reply. FriendsScreen is both the cards' parent node and their list host, and it
// only counts how often a card asks for the list to be reloaded. Removal takes two taps:
// friend_btn_del opens the confirmation panel and friends_btn_del sends the request. The reply
// then decides whether the card reloads the list and leaves, or stays with its panel open.
struct FriendsScreen : tw::Node, FriendsListHost {
  int reloads = 0;
  void upDataMyFriends() override { ++reloads; }
};

class FriendCardTest : public WithLoopbackServer<KitTest> {
 protected:
  void SetUp() override {
    WithLoopbackServer::SetUp();
    startServer();
    screen = std::make_shared<FriendsScreen>();
    scene->addChild(screen);
  }
  void TearDown() override { WithLoopbackServer::TearDown(); }
  // The name holds markup on purpose: it must reach both the label and the removal request
  // unchanged.
  const json record = {{"icon", "ui/sample/icon.png"}, {"lv", 27}, {"name", "<b>阿狸</b>"}, {"combatPoint", 15300},
                       {"rank", 4}};
  std::shared_ptr<FriendsScreen> screen;
};

TEST_F(FriendCardTest, BothCardsShowTheRecordAndCloseOnTheCloseButtonOrTheBackground) {
  // Runs all four pairs of card kind and way of closing; the trace text tells which one failed.
  for (bool removable : {false, true}) {
    for (bool viaBackground : {false, true}) {
      SCOPED_TRACE(std::string(removable ? "remove card" : "player card") + (viaBackground ? ", background" : ", close"));
      tw::ui::LookupCollector lookups;
      // Held through the base type, so both kinds of card go through the same checks.
      std::shared_ptr<FriendPopLayer> card =
          removable ? DelFriendPopLayer::create(record) : FriendPopLayer::create(record);
      ASSERT_TRUE(lookups.reports().empty()) << lookups.reports().front();
      screen->addChild(card);
      EXPECT_EQ(card->friends_lbl_name->getString(), "<b>阿狸</b>") << "server text shown as it is";
      EXPECT_EQ(card->friends_lbl_lvBg->getString(), "27");
      EXPECT_EQ(card->lbl_total_force_count->getString(), "15300");
      // This label stays empty even though the record has a rank of 4.
      EXPECT_EQ(card->lbl_last_rank_count->getString(), "");
      EXPECT_EQ(card->friends_img_head->getTextureFile(), "ui/sample/icon.png");
      step(0.5f, 2);
      // Forgets earlier sounds, so front() below is the first one caused by the closing tap.
      sounds.clear();
      if (viaBackground)
        tap({30, 30});
      else
        tapOn(card->friend_btn_close);
      EXPECT_EQ(card->getParent(), nullptr);
      ASSERT_FALSE(sounds.empty());
      EXPECT_EQ(sounds.front(), uikit::kButtonSound);
    }
  }
}

TEST_F(FriendCardTest, RemoveAsksFirstAndCancelKeepsTheFriend) {
  auto card = DelFriendPopLayer::create(record);
  screen->addChild(card);
  step(0.5f, 2);
  EXPECT_FALSE(card->friends_pnl_sure_del->isVisible());
  // The second round shows that a cancelled panel can be opened and cancelled again on the same
  // card.
  for (int round = 0; round < 2; ++round) {
    tapOn(card->friend_btn_del);
    EXPECT_TRUE(card->friends_pnl_sure_del->isVisible());
    tapOn(card->friends_btn_cancel);
    EXPECT_FALSE(card->friends_pnl_sure_del->isVisible());
    EXPECT_EQ(card->getParent(), screen.get());
  }
  EXPECT_TRUE(server->requests("RemoveFriend").empty());
}

TEST_F(FriendCardTest, AcceptedRemovalReloadsTheListAndClosesRefusedKeepsItOpen) {
  for (bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "accepted" : "refused");
    // The server is shared by both passes; without this the refused pass would already hold one
    // request and never wait for its own.
    server->clearRequests();
    if (accepted)
      server->setReply("RemoveFriend", json::object());
    else
      server->refuse("RemoveFriend", 1, "不是好友");
    screen->reloads = 0;
    auto card = DelFriendPopLayer::create(record);
    screen->addChild(card);
    step(0.5f, 2);
    tapOn(card->friend_btn_del);
    tapOn(card->friends_btn_del);
    ASSERT_TRUE(pumpUntil([&] { return server->requests("RemoveFriend").size() == 1; }));
    EXPECT_EQ(server->requests("RemoveFriend").at(0).body.value("removeName", ""), "<b>阿狸</b>");
    if (accepted) {
      // The card leaves only after the reply is handled, so waiting for this makes the reload
      // count ready to read.
      ASSERT_TRUE(pumpUntil([&] { return card->getParent() == nullptr; }));
      EXPECT_EQ(screen->reloads, 1);
      EXPECT_FALSE(card->friends_pnl_sure_del->isVisible());
    } else {
      // The toast carrying the server's message marks the point where the refusal has been
      // handled; before that, an open card would prove nothing.
      ASSERT_TRUE(pumpUntil([&] { return toastText() == "不是好友"; }));
      EXPECT_EQ(card->getParent(), screen.get());
      EXPECT_TRUE(card->friends_pnl_sure_del->isVisible());
      EXPECT_EQ(screen->reloads, 0);
      // A refused card does not leave by itself, so it is taken off the screen by hand.
      card->removeFromParent();
    }
  }
}

}  // namespace
}  // namespace kittest

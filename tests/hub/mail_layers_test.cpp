// The mailbox over the local server's mail (shipped res/ and world): an unread mail turns read
// when opened, "领取" credits coins and an item's depot, "删除" removes the row, and the world
// map's dot follows the changed mail object when the list closes; refusals and missing replies
// change nothing; the age text over a table of dates.
#include <cstdlib>
#include <ctime>

#include "../support/local_time.h"
#include "data/depot/depot_models.h"
#include "hub/mail_layers.h"
#include "popup_test_support.h"

namespace popuptest {
namespace {

const std::string kGifted = "1797760800000";   // 2026-12-20 10:00 UTC: coins and an item, unread
const std::string kClaimed = "1798538400000";  // 2026-12-29: claimed and read
const std::string kGreeting = "1798624800000"; // 2026-12-30: no attachments, unread

class MailTest : public HubPopupTest {
 protected:
  MailBoxLayer* openList() {
    hubpopups::openMailBox(host);
    EXPECT_TRUE(pumpUntil([&] { return popup<MailBoxLayer>() != nullptr; }));
    step(0.05f);
    return popup<MailBoxLayer>();
  }
  MailDetailLayer* detail(MailBoxLayer* list) {
    for (const auto& c : list->getChildren())
      if (auto* d = dynamic_cast<MailDetailLayer*>(c.get())) return d;
    return nullptr;
  }
  void tapRow(MailBoxLayer* list, const std::string& key) {
    auto* row = list->rowOf(key);
    ASSERT_TRUE(row) << key;
    tapOn(tw::ui::find(row, "Panel_touch"));
  }
  std::string imageOf(tw::Node* root, const char* name) {
    auto* i = tw::ui::find<tw::ui::ImageView>(root, name);
    return i ? i->getTextureFile() : "<none>";
  }
};

TEST_F(MailTest, ReadClaimDeleteAndTheDotAfterClosing) {
  tw::ui::LookupCollector lookups;
  auto* list = openList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->list()->getItems().size(), 3u);
  auto* row = list->rowOf(kGifted);
  EXPECT_EQ(textOf(row, "Label_title"), "开服奖励");
  EXPECT_EQ(textOf(tw::ui::find(row, "Panel_sender"), "Label_name"), "村长");
  EXPECT_EQ(imageOf(row, "Image_icon"), MailBoxLayer::kUnreadIcon);
  EXPECT_FALSE(tw::ui::find(row, "Image_mask")->isVisible());
  EXPECT_TRUE(tw::ui::find(row, "Image_rewards_icon")->isVisible());
  EXPECT_FALSE(tw::ui::find(list->rowOf(kClaimed), "Image_rewards_icon")->isVisible());
  EXPECT_TRUE(tw::ui::find(list->rowOf(kClaimed), "Image_mask")->isVisible());
  shot("mailbox.png");

  // Opening an unread mail: the server marks it read first, then the detail opens.
  tapRow(list, kGifted);
  ASSERT_TRUE(pumpUntil([&] { return detail(list) != nullptr; }));
  auto reads = server->requests("email.GetEmailGoods");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].body.value("emailTimes", ""), kGifted);
  EXPECT_EQ(reads[0].body.value("getGoods", true), false);
  EXPECT_EQ(list->mails()[kGifted]["isNew"], false);
  EXPECT_EQ(imageOf(row, "Image_icon"), MailBoxLayer::kReadIcon);
  EXPECT_TRUE(tw::ui::find(row, "Image_mask")->isVisible());

  auto* d = detail(list);
  auto* box = d->layoutRoot();
  EXPECT_EQ(textOf(tw::ui::find(box, "Panel_title"), "Label_value"), "开服奖励");
  EXPECT_EQ(textOf(tw::ui::find(box, "Panel_sender"), "Label_value"), "村长");
  auto* rewards = tw::ui::find<tw::ui::ListView>(box, "ListView_reward");
  ASSERT_EQ(rewards->getItems().size(), 2u);
  EXPECT_EQ(textOf(rewards->getItem(0), "Label_name"), "冒险币");
  EXPECT_EQ(textOf(rewards->getItem(0), "Label_number"), "x500");
  EXPECT_EQ(textOf(rewards->getItem(1), "Label_number"), "x2");
  EXPECT_FALSE(tw::ui::find(box, "Label_tips")->isVisible());
  auto* confirm = tw::ui::find(box, "Button_confirm");
  EXPECT_EQ(textOf(confirm, "Label_text"), "领取");
  shot("mail_detail.png");

  // 领取: coins to the player, the item to its depot (outside a run).
  const long long token = player->token;
  const long long held = DepotManager::getCountById(47001);
  tapOn(confirm);
  ASSERT_TRUE(pumpUntil([&] { return server->requests("email.GetEmailGoods").size() == 2; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("email.GetEmailGoods")[1].body.value("getGoods", false), true);
  EXPECT_EQ(player->token, token + 500);
  EXPECT_EQ(DepotManager::getCountById(47001), held + 2);
  EXPECT_TRUE(d->isReceiveRewards);
  EXPECT_TRUE(tw::ui::find(box, "Label_tips")->isVisible());
  EXPECT_FALSE(rewards->isVisible());
  EXPECT_EQ(textOf(confirm, "Label_text"), "删除");

  // 删除 in the same visit: the detail closes and the row leaves the list and the object.
  tapOn(confirm);
  ASSERT_TRUE(pumpUntil([&] { return detail(list) == nullptr; }));
  EXPECT_EQ(server->requests("email.DelEmail").at(0).body.value("emailTimes", ""), kGifted);
  EXPECT_EQ(list->list()->getItems().size(), 2u);
  EXPECT_EQ(list->rowOf(kGifted), nullptr);
  EXPECT_FALSE(list->mails().contains(kGifted));

  // A read mail opens at once; claimed attachments show the tip and "删除".
  tapRow(list, kClaimed);
  ASSERT_TRUE(detail(list));
  EXPECT_EQ(server->requests("email.GetEmailGoods").size(), 2u);
  EXPECT_EQ(textOf(tw::ui::find(detail(list)->layoutRoot(), "Button_confirm"), "Label_text"), "删除");
  tapOn(tw::ui::find(detail(list)->layoutRoot(), "Button_close"));
  EXPECT_EQ(detail(list), nullptr);
  EXPECT_EQ(list->list()->getItems().size(), 2u);

  // Closing the list with one unread mail left: the dot stays; after reading it, it goes.
  tapOn(tw::ui::find(list->layoutRoot(), "Button_close"));
  EXPECT_EQ(popup<MailBoxLayer>(), nullptr);
  EXPECT_EQ(host->mailDots, std::vector<bool>{true});
  EXPECT_EQ(host->currencyUpdates, 1);

  // The server's mail now: the greeting alone.
  json mails = *server->fixtureReply("email.SeeEmail");
  mails["email"].erase(kGifted);
  mails["email"].erase(kClaimed);
  server->setReply("email.SeeEmail", mails);
  list = openList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->list()->getItems().size(), 1u);
  tapRow(list, kGreeting);
  ASSERT_TRUE(pumpUntil([&] { return detail(list) != nullptr; }));
  // No attachments: an empty list and "领取"; claiming credits nothing and turns it into "删除".
  auto* greet = detail(list)->layoutRoot();
  EXPECT_TRUE(tw::ui::find<tw::ui::ListView>(greet, "ListView_reward")->getItems().empty());
  const long long before = player->token;
  tapOn(tw::ui::find(greet, "Button_confirm"));
  ASSERT_TRUE(pumpUntil([&] { return textOf(tw::ui::find(greet, "Button_confirm"), "Label_text") == "删除"; }));
  EXPECT_EQ(player->token, before);
  tapOn(tw::ui::find(greet, "Button_close"));
  EXPECT_EQ(list->mails()[kGreeting]["isGetGoods"], true);
  tapOn(tw::ui::find(list->layoutRoot(), "Button_close"));
  EXPECT_EQ(host->mailDots, (std::vector<bool>{true, false}));
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

TEST_F(MailTest, RefusalsAndMissingRepliesChangeNothing) {
  // The mail list itself refused, then missing: no list opens, the dot is not touched.
  server->refuse("email.SeeEmail", 1, "服务器繁忙");
  hubpopups::openMailBox(host);
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "服务器繁忙"; }));
  ASSERT_TRUE(settle());
  dropToasts();
  server->fail("email.SeeEmail", tw::localserver::Failure::Http500, 1);
  hubpopups::openMailBox(host);
  cancelRetry();
  EXPECT_EQ(popup<MailBoxLayer>(), nullptr);
  EXPECT_TRUE(host->mailDots.empty());

  auto* list = openList();
  ASSERT_TRUE(list);
  // Opening refused: a toast; the mail stays unread and no detail opens.
  server->refuse("email.GetEmailGoods", 1, "邮件不存在");
  tapRow(list, kGifted);
  ASSERT_TRUE(pumpUntil([&] { return !toastText().empty(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(toastText(), "邮件不存在");
  EXPECT_EQ(detail(list), nullptr);
  EXPECT_EQ(list->mails()[kGifted]["isNew"], true);
  dropToasts();
  // Opening without a reply: the retry dialog; cancelled, nothing opens.
  server->fail("email.GetEmailGoods", tw::localserver::Failure::Http500, 1);
  tapRow(list, kGifted);
  cancelRetry();
  EXPECT_EQ(detail(list), nullptr);
  EXPECT_EQ(list->mails()[kGifted]["isNew"], true);

  tapRow(list, kGifted);
  ASSERT_TRUE(pumpUntil([&] { return detail(list) != nullptr; }));
  auto* box = detail(list)->layoutRoot();
  auto* confirm = tw::ui::find(box, "Button_confirm");
  const long long token = player->token;
  const long long held = DepotManager::getCountById(47001);
  // Claim refused, then missing: nothing credited, still "领取".
  server->refuse("email.GetEmailGoods", 1, "领取失败");
  tapOn(confirm);
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "领取失败"; }));
  ASSERT_TRUE(settle());
  dropToasts();
  server->fail("email.GetEmailGoods", tw::localserver::Failure::Http500, 1);
  tapOn(confirm);
  cancelRetry();
  EXPECT_EQ(player->token, token);
  EXPECT_EQ(DepotManager::getCountById(47001), held);
  EXPECT_FALSE(detail(list)->isReceiveRewards);
  EXPECT_EQ(textOf(confirm, "Label_text"), "领取");
  // Claimed, then the delete refused and missing: the mail stays.
  tapOn(confirm);
  ASSERT_TRUE(pumpUntil([&] { return textOf(confirm, "Label_text") == "删除"; }));
  server->refuse("email.DelEmail", 1, "删除失败");
  tapOn(confirm);
  ASSERT_TRUE(pumpUntil([&] { return toastText() == "删除失败"; }));
  ASSERT_TRUE(settle());
  dropToasts();
  server->fail("email.DelEmail", tw::localserver::Failure::Http500, 1);
  tapOn(confirm);
  cancelRetry();
  ASSERT_TRUE(detail(list));
  EXPECT_FALSE(detail(list)->isDeleted);
  EXPECT_TRUE(list->mails().contains(kGifted));
  EXPECT_EQ(list->list()->getItems().size(), 3u);
}

// The server gives a mail's goods once: when they were claimed elsewhere after the list came
// (the server's mail says so, the list does not), the claim is refused with the server's words
// and nothing is credited; the detail still offers "领取".
TEST_F(MailTest, GoodsTheServerGaveAlreadyAreRefusedAndNothingIsCredited) {
  auto* list = openList();
  ASSERT_TRUE(list);
  tapRow(list, kGifted);
  ASSERT_TRUE(pumpUntil([&] { return detail(list) != nullptr; }));
  json held = server->player();
  held["email"][kGifted]["isGetGoods"] = true;
  server->setPlayer(held);
  auto* confirm = tw::ui::find(detail(list)->layoutRoot(), "Button_confirm");
  const long long token = player->token;
  const long long items = DepotManager::getCountById(47001);
  tapOn(confirm);
  ASSERT_TRUE(pumpUntil([&] { return !toastText().empty(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(toastText(), "附件已领取");
  EXPECT_EQ(player->token, token);
  EXPECT_EQ(DepotManager::getCountById(47001), items);
  EXPECT_FALSE(detail(list)->isReceiveRewards);
  EXPECT_EQ(textOf(confirm, "Label_text"), "领取");
  EXPECT_EQ(server->player()["token"], held["token"]);
}

TEST_F(MailTest, OddMailRecordsShowAndOpenWithoutHarm) {
  // Entries of the wrong shape: no title, attachments not a list, a bare number for a mail.
  auto mails = std::make_shared<json>(json{{kGreeting, {{"isNew", false}, {"goods", "none"}}},
                                           {"bogus", 5},
                                           {kClaimed, {{"title", 7}, {"goods", {{{"item", "x"}}}}, {"isNew", false}}}});
  auto list = MailBoxLayer::create(mails);
  host->node->addChild(list);
  ASSERT_EQ(list->list()->getItems().size(), 3u);
  tapRow(list.get(), kGreeting);
  ASSERT_TRUE(detail(list.get()));
  EXPECT_TRUE(tw::ui::find<tw::ui::ListView>(detail(list.get())->layoutRoot(), "ListView_reward")->getItems().empty());
  tapOn(tw::ui::find(detail(list.get())->layoutRoot(), "Button_close"));
  tapRow(list.get(), kClaimed);
  ASSERT_TRUE(detail(list.get()));
  auto* cells = tw::ui::find<tw::ui::ListView>(detail(list.get())->layoutRoot(), "ListView_reward");
  ASSERT_EQ(cells->getItems().size(), 1u);
  EXPECT_EQ(textOf(cells->getItem(0), "Label_number"), "x0");
  tapOn(tw::ui::find(detail(list.get())->layoutRoot(), "Button_close"));
  tapRow(list.get(), "bogus");
  ASSERT_TRUE(detail(list.get()));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server->requests("email.GetEmailGoods").empty());
}

TEST(MailAgeTest, CalendarDaysInLocalTime) {
  // Times built from local dates, so the table holds in any time zone.
  auto local = [](int y, int mo, int d, int h, int mi) { return testsupport::localSeconds(y, mo, d, h, mi); };
  const double now = local(2027, 1, 1, 0, 1);
  struct Case {
    const char* name;
    double sent;
    double at;
    const char* text;
    tw::Color3B colour;
  };
  const std::vector<Case> cases = {
      {"yesterday 23:59", local(2026, 12, 31, 23, 59), now, "1天前", MailBoxLayer::kGrey},
      {"today", local(2027, 1, 1, 0, 0), now, "刚刚", MailBoxLayer::kGrey},
      {"6 days", local(2026, 12, 26, 12, 0), now, "6天前", MailBoxLayer::kGrey},
      {"7 days", local(2026, 12, 25, 0, 0), now, "7天前", MailBoxLayer::kRed},
      {"40 days", local(2026, 11, 22, 8, 0), now, "40天前", MailBoxLayer::kRed},
      {"later than the clock", local(2027, 1, 3, 9, 0), now, "刚刚", MailBoxLayer::kGrey},
      {"across a leap day", local(2028, 2, 28, 22, 0), local(2028, 3, 1, 1, 0), "2天前", MailBoxLayer::kGrey},
  };
  for (const auto& c : cases) {
    const auto age = MailBoxLayer::calTime(static_cast<long long>(c.sent) * 1000, c.at);
    EXPECT_EQ(age.text, c.text) << c.name;
    EXPECT_EQ(age.colour, c.colour) << c.name;
  }
}

TEST(MailAgeTest, ADayMadeShortByTheClockChangeStillCounts) {
  // Central European time, summer time from the last Sunday of March (no zone files needed).
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  auto local = [](int d, int h) { return testsupport::localSeconds(2027, 3, d, h); };
  // Sent on the 28th (the 23-hour day), read on the 29th: one day, though midnight to
  // midnight is 82800 seconds.
  const auto age = MailBoxLayer::calTime(static_cast<long long>(local(28, 10)) * 1000, local(29, 10));
  const auto two = MailBoxLayer::calTime(static_cast<long long>(local(27, 23)) * 1000, local(29, 0));
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_EQ(age.text, "1天前");
  EXPECT_EQ(two.text, "2天前");
}

}  // namespace
}  // namespace popuptest

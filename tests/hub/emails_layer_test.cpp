// The older mail list and detail over the hub, opened by a hub opener with the new-mail flag
// and dot, against the local server: order, days left, the row's first attachment, reading,
// seven attachments in two rows, the body height, claiming and the closing flags.
#include <string>
#include <vector>

#include "data/depot/depot_models.h"
#include "hub/emails_layer.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/list_view.h"
#include "platform/ui/scroll_view.h"
#include "social_test_support.h"
#include "ui/guide_model.h"
#include "ui/material_item_layer.h"
#include "ui/tutorial/mask_layer.h"

namespace socialtest {
namespace {

// Drives the mail list and the detail and compares the places where a mail's state lives: the
// shared json array, the server's player, and the local player with the depot. A row tap sends a
// read request and opens the detail on its answer, while other tests build the detail directly
// from the array and an index. Taps that send a request are followed by settle(), so the checks
// see the answer. The second fixture logs in with guide records, to reach the step that masks the
// claim button.
class EmailsTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    openHub();
  }
  // The layer gets the same shared pointer that the fixture keeps, so flags it writes can be read
  // through mails. The server's player must be filled first, because a claim is judged by the
  // server's own copy of the mail.
  std::shared_ptr<EmailsLayer> openList(json list, std::function<void()> onClose = {}) {
    mails = std::make_shared<json>(std::move(list));
    // The server's player holds the mails the list shows.
    json held = server->player();
    held["emails"] = *mails;
    server->setPlayer(held);
    tw::ui::LookupCollector lookups;
    auto layer = EmailsLayer::create(mails, std::move(onClose));
    EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
    opener->addChild(layer);
    EXPECT_TRUE(open());
    return layer;
  }
  // An open detail is a direct child of the list. Null means none is open, which the tests also
  // use to check that one was closed or never came.
  static EmailDetailLayer* detailOf(EmailsLayer& l) {
    for (const auto& c : l.getChildren())
      if (auto* d = dynamic_cast<EmailDetailLayer*>(c.get())) return d;
    return nullptr;
  }
  static std::string rowIcon(tw::ui::Widget* row) {
    auto* cell = dynamic_cast<MaterialItemLayer*>(tw::ui::find(row, "emails_pnl_item")->getChildByName("emails_item_cell"));
    return cell ? cell->icon()->getTextureFile() : "<none>";
  }
  // Keys in extra replace the defaults or add to them. The default life is 7 * 86,400,000 =
  // 604,800,000 ms, seven days, and without currency keys or items in extra the mail has no
  // attachment.
  json mail(const std::string& id, bool read, std::int64_t born, json extra = json::object()) {
    json m = {{"id", id},       {"title", "标题" + id}, {"sender", "村长"},   {"content", "你好"},
              {"read", read},   {"getAccessories", false}, {"bornTimeStamp", born},
              {"surviveTimeMillis", 7LL * 86400000}, {"items", json::object()}};
    for (auto& [k, v] : extra.items()) m[k] = v;
    return m;
  }
  std::shared_ptr<json> mails;
};

TEST_F(EmailsTest, RowsInOrderWithDaysLeftAndFirstAttachment) {
  auto layer = openList(json::array({
      mail("read", true, localMs(2026, 12, 30)),
      mail("old", false, localMs(2026, 12, 25), {{"coin", 0}, {"premium", 50}, {"items", {{"47001", 2}}}}),
      mail("new", false, localMs(2026, 12, 29, 8), {{"items", {{"47002", 1}}}}),
      mail("half", false, localMs(2026, 12, 31, 9), {{"surviveTimeMillis", 43200000}}),
  }));
  // Unread mails come first, the newest on top, and read ones follow: "read" is born on 30
  // December, later than "new" on the 29th, yet it is last.
  std::vector<std::string> titles;
  for (const auto& row : layer->emails_ltv->getItems()) titles.push_back(label(row.get(), "emails_lbl_title"));
  EXPECT_EQ(titles, (std::vector<std::string>{"标题half", "标题new", "标题old", "标题read"}));
  EXPECT_EQ((*mails)[1]["ltvCount"], 2);
  // "half" lives 43,200,000 ms, twelve hours in all, so it shows less than a day. "old" is born on
  // 25 December and its seven days end on 1 January.
  EXPECT_EQ(label(layer->emails_ltv->getItem(0), "emails_lbl_deadline"), "<1天");
  EXPECT_EQ(label(layer->emails_ltv->getItem(2), "emails_lbl_deadline"), "1天");
  EXPECT_EQ(label(layer->emails_ltv->getItem(2), "emails_lbl_time"), "2026-12-25");
  // The mail "old" has coin 0, premium 50 and an item. The zero coin is passed over, so the
  // premium picture is shown and not the coin's.
  EXPECT_EQ(rowIcon(layer->emails_ltv->getItem(2)), "common/shop_icon_jade.png") << "a currency comes first";
  EXPECT_NE(rowIcon(layer->emails_ltv->getItem(1)), EmailsLayer::kUnreadIcon) << "only an item: the item";
  EXPECT_EQ(rowIcon(layer->emails_ltv->getItem(0)), EmailsLayer::kUnreadIcon);
  EXPECT_EQ(rowIcon(layer->emails_ltv->getItem(3)), EmailsLayer::kReadIcon);
  EXPECT_EQ(dynamic_cast<tw::ui::Button*>(layer->emails_ltv->getItem(3))->getNormalFile(), EmailsLayer::kReadTexture);
  EXPECT_NE(dynamic_cast<tw::ui::Button*>(layer->emails_ltv->getItem(0))->getNormalFile(), EmailsLayer::kReadTexture);
  EXPECT_FALSE(layer->img_role->isVisible());
  shot("emails_list");
}

TEST_F(EmailsTest, EmptyListShowsTheRole) {
  auto layer = openList(json::array());
  EXPECT_TRUE(layer->img_role->isVisible());
  EXPECT_EQ(layer->emails_ltv->getItemCount(), 0u);
}

TEST_F(EmailsTest, SelectingReadsOnTheServerThenOpensTheDetail) {
  auto layer = openList(json::array({mail("plain", false, localMs(2026, 12, 31, 10)),
                                     mail("gift", false, localMs(2026, 12, 30), {{"coin", 10}})}));
  // The refusal answers one request only: the same tap further down goes through, and both
  // requests are counted.
  server->refuse("ReadEmail", 4, "邮件不存在");
  tapOn(layer->emails_ltv->getItem(0));
  ASSERT_TRUE(settle());
  EXPECT_EQ(detailOf(*layer), nullptr) << "a refused read opens nothing";
  EXPECT_FALSE((*mails)[0]["read"].get<bool>());
  clearToasts();
  tapOn(layer->emails_ltv->getItem(0));
  ASSERT_TRUE(settle());
  ASSERT_EQ(server->requests("ReadEmail").size(), 2u);
  EXPECT_EQ(server->requests("ReadEmail").at(1).body.value("emailId", ""), "plain");
  EXPECT_EQ(server->requests("ReadEmail").at(1).body.value("playerId", 0), 115);
  auto* detail = detailOf(*layer);
  ASSERT_NE(detail, nullptr);
  // A mail without attachments becomes read in the shared array as soon as the server agrees, and
  // its row changes picture without the list being built again by the test.
  EXPECT_TRUE((*mails)[0]["read"].get<bool>());
  EXPECT_EQ(rowIcon(layer->emails_ltv->getItem(0)), EmailsLayer::kReadIcon);
  EXPECT_FALSE(detail->emails_btn_get->isVisible());
  EXPECT_FALSE(detail->emails_pnl_appendix->isVisible());
  EXPECT_TRUE(detail->emails_btn_close->isVisible());
  EXPECT_EQ(detail->emails_lbl_name->getString(), "队长：");
  EXPECT_EQ((*mails)[0]["reader"], "队长：");
  step(0.5f, 2);
  tapOn(detail->emails_btn_close);
  EXPECT_EQ(detailOf(*layer), nullptr);

  // This mail carries 10 coins. Its detail opens in the same way, but the read flag waits for the
  // claim.
  tapOn(layer->emails_ltv->getItem(1));
  ASSERT_TRUE(settle());
  ASSERT_NE(detailOf(*layer), nullptr);
  EXPECT_FALSE((*mails)[1]["read"].get<bool>()) << "attachments keep a mail unread until claimed";
}

TEST_F(EmailsTest, SevenAttachmentsFillTwoRowsAndAClaimCreditsEach) {
  json m = mail("all", false, localMs(2026, 12, 30),
                {{"coin", 100}, {"premium", 20}, {"arenaCoin", 3}, {"battleCoin", 4}, {"bossCoin", 5},
                 {"colosseumCoin", 6}, {"energy", 7}, {"items", {{"47001", 2}, {"47002", 1}}}});
  auto layer = openList(json::array({m}));
  // p points at the live player, while before is a copy by value, so the differences after the
  // claim can be measured.
  auto p = player();
  const auto before = *p;
  const long long have1 = DepotManager::getCountById(47001), have2 = DepotManager::getCountById(47002);
  auto detail = EmailDetailLayer::create(mails, 0);
  layer->addChild(detail);
  step(0.5f, 2);
  // Seven currencies and two item ids make nine cells. A row takes five, which leaves four for the
  // second.
  ASSERT_EQ(detail->cells.size(), 9u);
  EXPECT_EQ(detail->rows[0]->getChildren().size(), 5u);
  // Cell index 6 is the second of the lower row, so k is 2 in the position below: x = 72 + 104 -
  // 48 = 128 and y = 78 - 20 - 77 = -19.
  EXPECT_EQ(detail->rows[1]->getChildren().size(), 4u);
  // Centred (the picture's centre is at 48, 77 of a cell) at x = 72 + 104 (k - 1).
  EXPECT_EQ(detail->cells[6]->getPosition(), (tw::Vec2{72 + 104 - 48, 0.6f * 130 - 20 - 77}));
  EXPECT_EQ(detail->rowsGrowthApplied, 130) << "two rows grow by one row height";
  EXPECT_EQ(detail->emails_srv_details->getInnerContainerSize().height, 460 + 130);
  shot("emails_detail");

  // The attachment pop-up.
  tapOn(detail->cells[1]);
  tw::Node* pop = detail->getChildByName("emails_item_pop");
  ASSERT_NE(pop, nullptr);
  // The tapped cell has index 1, the premium, because the coin comes before it. A currency shows
  // its name and count but no description.
  EXPECT_EQ(label(pop, "lbl_name"), "猫玉");
  EXPECT_EQ(label(pop, "lbl_count"), "20");
  EXPECT_FALSE(tw::ui::find(pop, "lbl_desc")->isVisible());
  step(0.5f, 2);
  tap({20, 20});
  EXPECT_EQ(detail->getChildByName("emails_item_pop"), nullptr);

  // The reply names 47001 with 5 where the mail says 2, and leaves out 47002. A count in the reply
  // wins for its id, and an id it leaves out falls back to the mail's count. The currencies are
  // credited from the mail.
  server->queueReply("GetEmailAccessories", json::array({{{"id", 47001}, {"count", 5}}}));
  tapOn(detail->emails_btn_get);
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("GetEmailAccessories").at(0).body.value("emailId", ""), "all");
  EXPECT_EQ(p->coin, before.coin + 100);
  EXPECT_EQ(p->premium, before.premium + 20);
  EXPECT_EQ(p->arenaCoin, before.arenaCoin + 3);
  EXPECT_EQ(p->battleCoin, before.battleCoin + 4);
  EXPECT_EQ(p->bossCoin, before.bossCoin + 5);
  EXPECT_EQ(p->colosseumCoin, before.colosseumCoin + 6);
  EXPECT_EQ(p->energy, before.energy + 7);
  EXPECT_EQ(DepotManager::getCountById(47001), have1 + 5) << "the reply's count";
  EXPECT_EQ(DepotManager::getCountById(47002), have2 + 1) << "the mail's count";
  // The claim sets both flags in the shared array, takes the detail away and redraws the row as
  // read.
  EXPECT_TRUE((*mails)[0]["getAccessories"].get<bool>());
  EXPECT_TRUE((*mails)[0]["read"].get<bool>());
  EXPECT_EQ(detail->getParent(), nullptr);
  EXPECT_EQ(dynamic_cast<tw::ui::Button*>(layer->emails_ltv->getItem(0))->getNormalFile(), EmailsLayer::kReadTexture);

  // A detail opened on a claimed mail still lists the nine cells, but shows the taken picture in
  // place of the claim button.
  auto again = EmailDetailLayer::create(mails, 0);
  EXPECT_FALSE(again->emails_btn_get->isVisible());
  EXPECT_TRUE(again->emails_img_geted->isVisible());
  EXPECT_EQ(again->cells.size(), 9u);
}

TEST_F(EmailsTest, RefusedClaimCreditsNothingAndStaysOpen) {
  auto layer = openList(json::array({mail("c", false, localMs(2026, 12, 30), {{"coin", 100}})}));
  const long long coin = player()->coin;
  auto detail = EmailDetailLayer::create(mails, 0);
  layer->addChild(detail);
  step(0.5f, 2);
  server->refuse("GetEmailAccessories", 5, "已领取");
  tapOn(detail->emails_btn_get);
  ASSERT_TRUE(settle());
  EXPECT_EQ(player()->coin, coin);
  EXPECT_EQ(detail->getParent(), layer.get());
  EXPECT_FALSE((*mails)[0]["getAccessories"].get<bool>());
}

// The server gives a listed mail's attachments once: claimed elsewhere after the list came, the
// claim is refused with the server's words, nothing is credited and the detail stays open.
TEST_F(EmailsTest, AttachmentsTheServerGaveAlreadyAreRefused) {
  auto layer = openList(json::array({mail("c", false, localMs(2026, 12, 30), {{"coin", 100}, {"items", {{"47001", 1}}}})}));
  // held is a copy, so the change reaches the server only through setPlayer. The array behind the
  // list keeps the old flag, and the claim button can still be tapped.
  json held = server->player();
  held["emails"][0]["getAccessories"] = true;
  server->setPlayer(held);
  const long long coin = player()->coin, items = DepotManager::getCountById(47001);
  auto detail = EmailDetailLayer::create(mails, 0);
  layer->addChild(detail);
  step(0.5f, 2);
  tapOn(detail->emails_btn_get);
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("GetEmailAccessories").size(), 1u);
  EXPECT_EQ(toasts(), std::vector<std::string>{"附件已领取"});
  EXPECT_EQ(player()->coin, coin);
  EXPECT_EQ(DepotManager::getCountById(47001), items);
  EXPECT_EQ(detail->getParent(), layer.get());
  EXPECT_FALSE((*mails)[0]["getAccessories"].get<bool>());
  EXPECT_EQ(server->player()["coin"], held["coin"]);
}

TEST_F(EmailsTest, ClaimWithAnItemIdTooLongForANumberStillCompletes) {
  // Thirty digits do not fit a signed 64-bit number, which has 19 at most. Neither building the
  // cells nor the claim may stop at this id, or the valid item beside it would be lost.
  const std::string huge = "123456789012345678901234567890";
  auto layer = openList(json::array({mail("odd", false, localMs(2026, 12, 30), {{"items", {{huge, 1}, {"47001", 1}}}})}));
  const long long have = DepotManager::getCountById(47001);
  auto detail = EmailDetailLayer::create(mails, 0);
  layer->addChild(detail);
  step(0.5f, 2);
  // The empty reply gives no counts, so 47001 is credited with the mail's own 1.
  server->queueReply("GetEmailAccessories", json::array());
  tapOn(detail->emails_btn_get);
  ASSERT_TRUE(settle());
  EXPECT_TRUE((*mails)[0]["getAccessories"].get<bool>());
  EXPECT_EQ(DepotManager::getCountById(47001), have + 1);
  EXPECT_EQ(detail->getParent(), nullptr);
}

TEST_F(EmailsTest, LongBodyGrowsTheLabelAndTheScroll) {
  std::string body;
  for (int i = 0; i < 40; ++i) body += "长长的正文";  // 600 bytes and 7 blanks: 7 lines of 90 bytes
  auto layer = openList(json::array({mail("long", true, localMs(2026, 12, 30), {{"content", body}})}));
  // The detail is never added to a parent: create() alone must have measured the text and applied
  // the growth.
  auto detail = EmailDetailLayer::create(mails, 0);
  // The layout's body line holds 30 characters (90 bytes): three lines beyond four.
  EXPECT_EQ(detail->emails_lbl_detail->getContentSize().height, (3 + 5) * 24);
  // Seven lines of 24 are 168, and less the 96 of the four lines already there that is a growth of
  // 72. The label itself is one line taller, 8 * 24 = 192.
  EXPECT_EQ(detail->bodyGrowthApplied, (3 + 4) * 24 - 96);
  EXPECT_EQ(detail->emails_srv_details->getInnerContainerSize().height, 460 + 72);
}

TEST_F(EmailsTest, ClosingSetsTheOpenersDotFromTheServerFlags) {
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "accepted");
    // Both passes share one opener, and the accepted pass comes first and sets the flag. Without
    // this reset the refused pass would find it still set.
    opener->pointCalls.clear();
    opener->isHaveNewEmail = false;
    // Of the four flags only the third is true, so the dot can only have come from that place in
    // the reply.
    if (refused)
      server->refuse("GetMainSceneFlags", 1, "忙");
    else
      server->queueReply("GetMainSceneFlags", json::array({false, false, true, false}));
    int closed = 0;
    auto layer = openList(json::array({mail("a", true, localMs(2026, 12, 30))}), [&] { ++closed; });
    sounds.clear();
    tapOn(layer->emails_btn_close);
    // The layer leaves and runs its callback before the answer is there. The opener's dot is set
    // later, when the reply arrives.
    EXPECT_EQ(layer->getParent(), nullptr) << "closed at once";
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sounds.front(), "sound/ui/clickBotton1.wav");
    if (refused) {
      EXPECT_TRUE(opener->pointCalls.empty());
      EXPECT_FALSE(opener->isHaveNewEmail);
    } else {
      EXPECT_EQ(opener->pointCalls, (std::vector<bool>{true}));
      EXPECT_TRUE(opener->isHaveNewEmail);
      EXPECT_TRUE(opener->mailDot->isVisible());
    }
    clearToasts();
  }
}

class EmailsGuideTest : public SocialTest {
 protected:
  // The hub is not opened here. Each test opens it after loginReply is complete, since one of them
  // still adds a mission record.
  void SetUp() override {
    SocialTest::SetUp();
    json steps = json::object();
    // With tasks 1 to 15 recorded as done, the next guide action is 16.
    for (int n = 1; n <= 15; ++n) steps["task_" + std::to_string(n)] = true;
    loginReply["guideStepRecords"] = steps;
    setGuideSwitch(true);
    ADVANCE = false;
    installGuideSaveSender();
  }
  void TearDown() override {
    setGuideSwitch(true);
    SocialTest::TearDown();
  }
  // Counts masks that are direct children of the scene; one placed deeper would not be seen.
  size_t masks() const {
    size_t n = 0;
    for (const auto& c : scene->getChildren()) n += dynamic_cast<MaskLayer*>(c.get()) ? 1 : 0;
    return n;
  }
  json mails = json::array({{{"id", "m"}, {"title", "t"}, {"read", false}, {"coin", 5}, {"bornTimeStamp", 0}}});
};

TEST_F(EmailsGuideTest, StepSixteenMasksTheClaimButtonAndSavesTheStep) {
  openHub();
  ASSERT_EQ(player()->DoWhichGuideAction(), 16);
  auto list = EmailsLayer::create(std::make_shared<json>(mails));
  opener->addChild(list);
  EXPECT_EQ(masks(), 0u) << "level 10108 does not count as completed: no dialogue, no mask";
  auto detail = EmailDetailLayer::create(list->mails, 0);
  list->addChild(detail);
  // Building the detail, not the list, brings the mask. The tap on the claim button below must
  // still get through it, and the claim then saves step 16.
  EXPECT_EQ(masks(), 1u);
  step(0.5f, 2);
  tapOn(detail->emails_btn_get);
  ASSERT_TRUE(settle());
  ASSERT_FALSE(server->requests("SaveGuideStep").empty());
  EXPECT_TRUE(player()->isGuideTaskComplete(16));
}

TEST_F(EmailsGuideTest, ListDialogueWhenTheLevelCountsAsCompleted) {
  // The record has to be in the login reply before openHub(), which logs in with it.
  loginReply["mission"]["10108"] = {{"isCompleted", true}};
  openHub();
  const size_t before = scene->getChildren().size();
  auto list = EmailsLayer::create(std::make_shared<json>(mails));
  opener->addChild(list);
  EXPECT_EQ(scene->getChildren().size(), before + 1) << "the story dialogue";
}

}  // namespace
}  // namespace socialtest

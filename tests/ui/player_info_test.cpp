// The player card over the login fixture and a loopback server: what it shows, the music and
// sound switches (accepted and refused), the gift-code exchange crediting and listing its
// grant, and the level-up pop-ups shown one step at a time.
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/global_vars.h"
#include "core/net_request.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "kit_loopback.h"
#include "kit_test_support.h"
#include "localserver/local_server.h"
#include "platform/audio/audio.h"
#include "platform/net/http.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/kit_net_ui.h"
#include "ui/material_item_layer.h"
#include "ui/player_info.h"

namespace kittest {
namespace {

using json = nlohmann::json;

// Drives a real PlayerInfo card against a local server whose replies each test scripts, then
// compares three things: the widgets on the card, the PlayerModel held by GameData and the
// requests the server recorded. SetUp loads the login JSON into GameData before any card is made,
// and the tests keep the model it yields to read coins and switch flags directly. A tap sends a
// request whose reply arrives later, so the tests pump until a visible effect appears before
// checking the rest. Toasts stay on the scene for a while, which is why the clock is stepped on
// between stages.
class PlayerInfoTest : public WithLoopbackServer<KitTest> {
 protected:
  void SetUp() override {
    WithLoopbackServer::SetUp();
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/Login.json");
    ASSERT_TRUE(GameData::getInstance().init(json::parse(in)));
    player = GameData::getInstance().getPlayer();
    startServer(115);
    // The tests read recorded requests under these same strings, so the trailing space in
    // "SetSound " has to match here and in the switch cases.
    server->setReply("SetMusic", json{{"status", 0}});
    server->setReply("SetSound ", json{{"status", 0}});
  }
  // The exit hook is static and may hold a lambda over a test's local variables, so it is dropped
  // before anything else. The model reference is released before GameData is cleared.
  void TearDown() override {
    PlayerInfo::setExitHook(nullptr);
    player.reset();
    GameData::getInstance().clear();
    WithLoopbackServer::TearDown();
  }
  // True once the client has no request waiting for its reply.
  bool settle() { return pumpUntil([&] { return client->pending() == 0; }); }
  std::shared_ptr<PlayerInfo> openCard() {
    auto card = PlayerInfo::create();
    scene->addChild(card);
    step(0.25f);
    return card;
  }
  tw::ui::Widget* w(PlayerInfo& card, const char* name) { return tw::ui::find(card.card(), name); }
  // The name must belong to a Text under the card, because the lookup result is dereferenced
  // directly.
  std::string label(PlayerInfo& card, const char* name) {
    return tw::ui::find<tw::ui::Text>(card.card(), name)->getString();
  }
  // Collects texts in the order of the scene's children. Only direct children of the scene are
  // searched, and a toast that has not yet left is still counted.
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (const auto& c : scene->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) out.push_back(t->label()->getString());
    return out;
  }

  std::shared_ptr<PlayerModel> player;
};

TEST_F(PlayerInfoTest, CardShowsThePlayer) {
  // Must exist before the card is built, so that lookups failing during creation are collected.
  // The front() in the next check runs only when the check fails, so an empty list is never read.
  tw::ui::LookupCollector lookups;
  auto card = openCard();
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  EXPECT_EQ(label(*card, "lbl_lv_count"), "3");
  EXPECT_EQ(label(*card, "lbl_name"), "喵队长");
  EXPECT_EQ(label(*card, "lbl_id"), "id:115");
  EXPECT_EQ(label(*card, "lbl_experience_count"), "20/150");
  EXPECT_FLOAT_EQ(w(*card, "img_flag")->getScale(), 0.85f);
  EXPECT_FALSE(w(*card, "lbl_change_name")->isVisible());
  EXPECT_FALSE(w(*card, "btn_chang_flag")->isVisible());
  // The login data has music on and effects off; the switch cases below start from this same
  // state.
  EXPECT_TRUE(w(*card, "pnl_bg_music_open")->isVisible());
  EXPECT_FALSE(w(*card, "pnl_bg_music_close")->isVisible());
  EXPECT_FALSE(w(*card, "pnl_bg_effect_open")->isVisible());
  EXPECT_TRUE(w(*card, "pnl_bg_effect_close")->isVisible());

  // A bare part of the card counts as outside: the card's wrapper closes.
  tap(w(*card, "img_bg")->convertToWorldSpace(tw::Vec2{600, 250}));
  // The test's own shared pointer keeps the wrapper alive, so its children can still be counted
  // after the close.
  EXPECT_EQ(card->getChildrenCount(), 0u);
}

TEST_F(PlayerInfoTest, SwitchesFlipOnlyWhenTheServerAccepts) {
  // One tap: control is the panel pressed, wanted the value the request must carry, and shownAfter
  // the panel visible once the reply is handled.
  struct Case {
    const char* name;
    const char* control;
    const char* request;
    const char* field;
    bool wanted;
    bool refused;
    const char* shownAfter;
  };
  // The order matters, because the rows share one card and each starts where the last one ended.
  // Music goes on, off, on. The refused sound row leaves the "close" panel showing, so the last
  // row can press that panel again.
  const std::vector<Case> cases = {
      {"music off", "pnl_bg_music_open", "SetMusic", "musicOn", false, false, "pnl_bg_music_close"},
      {"music on", "pnl_bg_music_close", "SetMusic", "musicOn", true, false, "pnl_bg_music_open"},
      {"sound on, refused", "pnl_bg_effect_close", "SetSound ", "soundOn", true, true, "pnl_bg_effect_close"},
      {"sound on", "pnl_bg_effect_close", "SetSound ", "soundOn", true, false, "pnl_bg_effect_open"},
  };
  auto card = openCard();
  for (const auto& c : cases) {
    // The next row sends the same request and expects it to be accepted without a new reply being
    // set, so this refusal must not outlast one request.
    if (c.refused) server->refuse(c.request, 1, "不行");
    // Requests pile up over the rows: "music on" starts with one SetMusic already recorded and
    // waits for the second.
    const size_t before = server->requests(c.request).size();
    const float volumeBefore = std::string(c.field) == "musicOn" ? tw::Audio::instance().musicVolume()
                                                                  : tw::Audio::instance().effectsVolume();
    sounds.clear();
    tapOn(w(*card, c.control));
    EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"}) << c.name;
    // Two waits are needed: the server having the request does not mean the client has handled the
    // reply, which is what changes the panels, flag and volume.
    ASSERT_TRUE(pumpUntil([&] { return server->requests(c.request).size() > before; })) << c.name;
    ASSERT_TRUE(settle()) << c.name;
    // The fallback is the opposite of the wanted value, so a request without the field fails
    // instead of passing by chance.
    EXPECT_EQ(server->requests(c.request).back().body.value(c.field, !c.wanted), c.wanted) << c.name;
    EXPECT_TRUE(w(*card, c.shownAfter)->isVisible()) << c.name;
    const bool flag = std::string(c.field) == "musicOn" ? player->musicOn : player->soundOn;
    const float volume = std::string(c.field) == "musicOn" ? tw::Audio::instance().musicVolume()
                                                          : tw::Audio::instance().effectsVolume();
    // A refusal must leave both the flag and the volume as they were; an accepted switch sets the
    // volume to 0.8 when on and 0 when off.
    if (c.refused) {
      EXPECT_EQ(flag, !c.wanted) << c.name;
      EXPECT_FLOAT_EQ(volume, volumeBefore) << c.name;
    } else {
      EXPECT_EQ(flag, c.wanted) << c.name;
      EXPECT_FLOAT_EQ(volume, c.wanted ? 0.8f : 0.f) << c.name;
    }
    step(1.f);  // a refusal's toast covers the screen until it goes
  }
}

TEST_F(PlayerInfoTest, GiftCodeCreditsAndListsTheGrant) {
  auto card = openCard();
  auto* exchange = w(*card, "pnl_exchange");
  tapOn(w(*card, "btn_exchangeNum"));
  EXPECT_TRUE(exchange->isVisible());
  auto* field = tw::ui::find<tw::ui::TextField>(exchange, "lbl_num");

  // Refused: the server's message, then the card's own toast; the field is emptied.
  server->refuse("UseGiftPacket", 1, "兑换码已使用");
  field->setString("BAD-CODE");
  tapOn(tw::ui::find(exchange, "btn_sure"));
  // Waits for both toasts, since checking after the first could miss the card's own message.
  ASSERT_TRUE(pumpUntil([&] { return toasts().size() >= 2; }));
  EXPECT_EQ(toasts(), (std::vector<std::string>{"兑换码已使用", "输入有误，请重新输入正确的兑换码！"}));
  EXPECT_EQ(field->getString(), "");
  EXPECT_TRUE(tw::ui::find(exchange, "img_bg")->isVisible());
  EXPECT_EQ(server->requests("UseGiftPacket").back().body.value("giftPacketCode", ""), "BAD-CODE");
  step(1.f);  // the toasts go

  // The login data brings its own stock, so the grant is measured as a difference from these
  // values.
  const long long coins = player->coin;
  const long long normalBefore = GameData::getInstance().getNormalItem()->getCountById(47001);
  server->setReply("UseGiftPacket",
                   json{{"status", 0}, {"coin", 100}, {"premium", 0}, {"energy", 0}, {"items", {{"47001", 2}, {"99999", 1}}}});
  field->setString("GOOD");
  tapOn(tw::ui::find(exchange, "btn_sure"));
  auto* list = tw::ui::find<tw::ui::ListView>(exchange, "ltv_items");
  ASSERT_TRUE(pumpUntil([&] { return list->getItemCount() > 0; }));
  EXPECT_EQ(player->coin, coins + 100);
  // Three rows for a reply naming five amounts, two of them zero. This is an ASSERT because
  // getItem(0) below needs a filled list.
  ASSERT_EQ(list->getItemCount(), 3u);
  // Borrowed from the list, so it must not be used after btn_get empties the list.
  auto* first = dynamic_cast<MaterialItemLayer*>(list->getItem(0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->icon()->getTextureFile(), "common/shop_icon_money.png");
  EXPECT_EQ(first->countLabel()->getString(), "100");
  EXPECT_EQ(first->getContentSize(), (tw::Size{86, 134}));
  EXPECT_FALSE(first->nameLabel()->isVisible());
  EXPECT_FLOAT_EQ(list->getItemsMargin(), 40);
  EXPECT_FALSE(tw::ui::find(exchange, "img_bg")->isVisible());
  EXPECT_TRUE(tw::ui::find(exchange, "pnl_reward")->isVisible());
  EXPECT_EQ(card->giftData.value("coin", 0), 100);
  // 47001 lands in the normal items; 99999 belongs to no depot and is told, not dropped.
  EXPECT_EQ(GameData::getInstance().getNormalItem()->getCountById(47001), normalBefore + 2);
  EXPECT_EQ(toasts().back(), "以下物品未能放入仓库：99999");
  step(1.f);  // the toast goes

  // Taking the reward also resets the panel: the rows and the code are cleared and the entry
  // background returns in place of the reward.
  tapOn(tw::ui::find(exchange, "btn_get"));
  EXPECT_FALSE(exchange->isVisible());
  EXPECT_EQ(list->getItemCount(), 0u);
  EXPECT_EQ(field->getString(), "");
  EXPECT_TRUE(tw::ui::find(exchange, "img_bg")->isVisible());
}

TEST_F(PlayerInfoTest, CloseAndQuit) {
  int quits = 0;
  // The hook captures a local by reference and is valid only within this test; TearDown removes
  // it.
  PlayerInfo::setExitHook([&] { ++quits; });
  auto card = openCard();
  tapOn(w(*card, "btn_exit"));
  EXPECT_EQ(quits, 1);
  tapOn(w(*card, "btn_close"));
  EXPECT_EQ(card->getParent(), nullptr);
}

TEST_F(PlayerInfoTest, LevelUpPopUpsFollowEachOther) {
  // Each pop-up compares a row with the one before it, so three rows give two pop-ups, for levels
  // 6 and 7. The first pop-up takes its old maximum, 58, from row 5 and its new one, 60, from row
  // 6. Row 5 is never shown itself and needs no before and after energy.
  const json levels = json::array({{{"id", 5}, {"energyMax", 58}, {"levelMax", 10}, {"desc", "a"}},
                                   {{"id", 6}, {"energyMax", 60}, {"levelMax", 12}, {"desc", "b"}, {"beforeEnergy", 3}, {"afterEnergy", 20}},
                                   {{"id", 7}, {"energyMax", 62}, {"levelMax", 14}, {"desc", "c"}, {"beforeEnergy", 20}, {"afterEnergy", 40}}});
  // Layers without children are skipped, so one that has been emptied but is still on the scene
  // counts as closed.
  auto open = [&] {
    std::vector<PlayerLevelUpLayer*> out;
    for (const auto& c : scene->getChildren())
      if (auto* l = dynamic_cast<PlayerLevelUpLayer*>(c.get()); l && l->getChildrenCount() > 0) out.push_back(l);
    return out;
  };
  int closed = 0;
  // A single row has no earlier level to compare with, so nothing opens. Both calls raise the same
  // counter, so the final count of 1 also proves that this callback never ran.
  PlayerLevelUpLayer::show(json::array({levels[0]}), [&] { ++closed; });
  EXPECT_TRUE(open().empty());

  tw::ui::LookupCollector lookups;
  PlayerLevelUpLayer::show(levels, [&] { ++closed; });
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  ASSERT_EQ(open().size(), 1u);
  auto* first = open().front();
  EXPECT_EQ(first->getLocalZOrder(), 5000);
  auto text = [](tw::Node* n, const char* name) { return tw::ui::find<tw::ui::Text>(n, name)->getString(); };
  EXPECT_EQ(text(first, "lb_lv"), "6");
  EXPECT_EQ(text(first, "lb_beforeEnergy"), "3");
  EXPECT_EQ(text(first, "lb_afterEnergy"), "20");
  EXPECT_EQ(text(first, "lb_beforeEnergyMax"), "58");
  EXPECT_EQ(text(first, "lb_afterEnergyMax"), "60");
  EXPECT_EQ(text(first, "lb_roleLvMax"), "12");
  EXPECT_EQ(text(first, "lb_desp"), "b");
  step(0.25f);
  tapOn(tw::ui::find(first, "btn_ok"));  // the first step closes by its button
  ASSERT_EQ(open().size(), 1u);
  // The layer is fetched again because the tap closed the first one.
  EXPECT_EQ(text(open().front(), "lb_lv"), "7");
  EXPECT_EQ(closed, 0);
  step(0.25f);
  tap({20, 20});  // the last step closes by an outside tap
  EXPECT_TRUE(open().empty());
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace kittest

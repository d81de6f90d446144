// The arena against the local server's hub world on loopback, through the real scenes on the
// shipped resources and the manual clock: the way from the world map through the PvP menu to a
// fight and back, the cooldown and its one countdown, the purchases, the cards, the teams and
// the result layers with the one-time reward of a new best rank.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>

#include "../hub/hub_support.h"
#include "../support/input_script.h"
#include "../support/net_mask.h"
#include "arena/arena_purchases.h"
#include "arena/arena_result_layers.h"
#include "arena/arena_teams.h"
#include "arena/pvp_menu_scene.h"
#include "arena/pvp_scene.h"
#include "battle/scene/battle_scene.h"
#include "core/enter_game.h"
#include "core/net_request.h"
#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "economy/common_shop_layer.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/pop_layout_effect.h"
#include "data/game_data.h"
#include "data/roles_model.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text.h"
#include "ui/small_layers.h"
#include "ui/skill_tips.h"
#include "ui/least_form.h"
#include "ui/kit_net_ui.h"

namespace {

using nlohmann::json;

class ArenaTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    hubtest::HubTest::SetUp();
    now = 1767229200.0;
    // The device clock goes with the manual clock.
    arena::setClock([this] { return now + director()->getScheduler().now(); });
    player().lastArenaFightTime = 0;
    player().arenaFightCount = 0;
  }
  void TearDown() override {
    arena::setClock({});
    auto& gd = GameData::getInstance();
    if (gd.fiveMinReduce) director()->getScheduler().unschedule(gd.fiveMinReduce);
    gd.fiveMinReduce = 0;
    hubtest::HubTest::TearDown();
  }
  void play(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 3000, [this] { client->wait(2); }));
  }
  template <class T>
  T* runningAs() const {
    return dynamic_cast<T*>(director()->getRunningScene());
  }
  /// An arena scene running, its enemy list answered.
  PvpScene* openArena() {
    director()->replaceScene(PvpScene::create());
    step(1.f / 60);
    settle();
    return runningAs<PvpScene>();
  }
  long long count(const std::string& name) const {
    long long n = 0;
    for (const auto& r : server->requests()) n += r.name == name;
    return n;
  }
  /// The last fight `seconds` before the device clock's present.
  void lastFightAgo(long long seconds) { player().lastArenaFightTime = (arena::nowSeconds() - double(seconds)) * 1000; }
  double now = 0;
};

TEST_F(ArenaTest, WorldMapToArenaFightAndBackToAFreshArena) {
  player().arenaUnlocked = false;
  director()->replaceScene(scene);
  openMap();
  play("tap @Button_arena\nwaitfor @btn_jjc 10\nwait 0.2\ntap @btn_jjc\nwait 0.2\n");
  settle();
  auto* arenaScene = runningAs<PvpScene>();
  ASSERT_NE(arenaScene, nullptr) << director()->getRunningScene()->getName();
  EXPECT_TRUE(player().arenaUnlocked);
  EXPECT_EQ(player().highestRank, 1200) << "the best rank is the first visit's reply";
  EXPECT_EQ(lastBody("GetArenaEnemys"), (json{{"playerId", player().id}}));
  auto* myRank = tw::ui::find<tw::ui::TextBMFont>(arenaScene, "pvp_lbl_myRank");
  ASSERT_NE(myRank, nullptr);
  EXPECT_EQ(myRank->getString(), "1200");
  EXPECT_EQ(myRank->getFntFile(), "fonts/num_blue_30.fnt");
  EXPECT_EQ(player().curRank.value_or(0), 1200);
  EXPECT_FALSE(arenaScene->card(3)->isVisible() && textOf(arenaScene->card(3), "pvp_lbl_layerName").empty());

  tapOn(arenaScene->card(2));
  step(1.f / 60);
  ASSERT_TRUE(shown(arenaScene, "pvp_btn_fight"));
  step(0.3f);
  shot("arena_teams.png");
  tapOn(tw::ui::find(arenaScene, "pvp_btn_fight"));
  settle();
  EXPECT_EQ(lastBody("StartArenaFight"), (json{{"enemyName", "赤羽"}}));
  EXPECT_EQ(player().arenaFightCount, 1);
  EXPECT_NEAR(player().lastArenaFightTime, arena::nowSeconds() * 1000, 1000.0);
  step(1.f / 60, 2);
  auto* battle = runningAs<BattleScene>();
  ASSERT_NE(battle, nullptr);
  ASSERT_TRUE(battle->battle);
  EXPECT_EQ(battle->battle->rightTeam->fighters.count(2), 1u);
  EXPECT_EQ(battle->battle->rightTeam->fighters.count(4), 1u);
  EXPECT_TRUE(battle->battle->rightTeam->minion) << "the brief's attendant";
  for (int i = 0; i < 20000 && count("ArenaFightComplete") == 0; ++i) {
    step(0.05f);
    client->wait(0);
  }
  ASSERT_EQ(count("ArenaFightComplete"), 1);
  const json body = lastBody("ArenaFightComplete");
  EXPECT_EQ(body["identifyingCode"], 424242);
  EXPECT_EQ(body["win"], true);
  EXPECT_EQ(body["revengeRecordId"], 0);
  settle();
  step(1.f / 60, 5);
  arena::WinLayer* win = nullptr;
  for (const auto& c : director()->getRunningScene()->getChildren())
    if (auto* w = dynamic_cast<arena::WinLayer*>(c.get())) win = w;
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->curRank, 1100);
  EXPECT_EQ(player().highestRank, 1100);
  step(0.5f, 6);  // the pop-in after its delay
  tapOn(win->backButton);
  step(1.f / 60, 2);
  settle();
  auto* fresh = runningAs<PvpScene>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->curChooseFighter.has_value()) << "a new arena starts without a choice";
  EXPECT_EQ(count("GetArenaEnemys"), 2);
}

// The rules the arena's help button opens name the day's limit the arena keeps.
TEST_F(ArenaTest, TheRulesNameTheDaysLimit) {
  auto* a = openArena();
  ASSERT_NE(a, nullptr);
  RuleLayer::loadRuleTexts();
  play("tap @pvp_btn_help\nwait 0.5\n");
  auto* rules = dynamic_cast<RuleLayer*>(a->getChildByName("RuleLayer"));
  if (!rules)
    for (const auto& c : a->getChildren())
      if (auto* r = dynamic_cast<RuleLayer*>(c.get())) rules = r;
  ASSERT_NE(rules, nullptr);
  ASSERT_NE(rules->label, nullptr);
  const char* numerals[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
  ASSERT_LE(PVPFIGHT_TIMES_MAX, 10);
  const std::string limit = std::string("每天可挑战") + numerals[PVPFIGHT_TIMES_MAX] + "次";
  EXPECT_NE(rules->label->getString().find(limit), std::string::npos) << rules->label->getString();
}

TEST_F(ArenaTest, CooldownCasesOnTheManualClock) {
  struct Case {
    const char* name;
    long long agoSeconds;
    bool runs;
    const char* afterFirstTick;
  };
  const Case cases[] = {
      {"100 s ago: 200 left, 3:19 after a tick", 100, true, "3:19"},
      {"exactly the cooldown ago: 0 left, ends at the first tick", PVPFIGHT_TIME, true, nullptr},
      {"longer ago: no cooldown", PVPFIGHT_TIME + 1, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lastFightAgo(c.agoSeconds);
    auto* a = openArena();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->isFiveMinAgo, !c.runs);
    EXPECT_EQ(GameData::getInstance().fiveMinReduce != 0, c.runs);
    if (!c.runs) continue;
    EXPECT_EQ(player().theTime, PVPFIGHT_TIME - c.agoSeconds);
    step(1.0f);
    if (c.afterFirstTick) {
      EXPECT_EQ(textOf(a, "pvp_lbl_time"), c.afterFirstTick);
      // Leaving and coming back keeps the one countdown.
      const auto handle = GameData::getInstance().fiveMinReduce;
      auto* again = openArena();
      EXPECT_EQ(GameData::getInstance().fiveMinReduce, handle);
      EXPECT_FALSE(again->isFiveMinAgo);
      step(1.0f, 198);
      EXPECT_FALSE(again->isFiveMinAgo);
      step(1.0f);
      EXPECT_TRUE(again->isFiveMinAgo) << "the cooldown ends on time";
    } else {
      EXPECT_TRUE(a->isFiveMinAgo);
    }
    EXPECT_EQ(GameData::getInstance().fiveMinReduce, 0u);
    EXPECT_FALSE(player().timeLock);
    EXPECT_EQ(player().theTime, 300);
  }
}

TEST_F(ArenaTest, UsedUpAndWaitingLooksOpenTheRightPurchase) {
  struct Case {
    const char* name;
    long long fights;
    long long agoSeconds;
    std::string layer;
  };
  const Case cases[] = {
      {"day's fights used up", PVPFIGHT_TIMES_MAX, 1000, "BuyPvpTimesLayer"},
      {"cooldown running", 1, 35, "BuyWaitTimeLayer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().arenaFightCount = c.fights;
    lastFightAgo(c.agoSeconds);
    auto* a = openArena();
    ASSERT_NE(a, nullptr);
    for (long long i = 1; i <= PVPFIGHT_TIMES_MAX; ++i)
      EXPECT_EQ(shown(a, "pvp_num1_" + std::to_string(i) + "_g"), i <= c.fights);
    tapOn(a->card(1));
    step(1.f / 60);
    ASSERT_TRUE(shown(a, "pvp_btn_fight"));
    EXPECT_TRUE(shown(a, "pvp_img_time"));
    if (c.fights == PVPFIGHT_TIMES_MAX) {
      EXPECT_EQ(textOf(a, "pvp_lbl_time"), "次数用完");
    }
    tapOn(tw::ui::find(a, "pvp_btn_fight"));
    step(1.f / 60);
    EXPECT_NE(a->getChildByName(c.layer), nullptr);
    EXPECT_EQ(count("StartArenaFight"), 0);
  }
}

// Logging in again shows the arena's day as the server counted it: the fight started before
// the new login takes its mark and its cooldown runs in a fresh arena; on the server's next day
// every mark is free again.
TEST_F(ArenaTest, ALaterLoginShowsTheServersFightsAndCooldown) {
  server->setClock(1767229200000LL);  // the hub login's own time, so both clocks agree
  {
    // The login's day is the local date of its time, in whatever time zone the machine keeps.
    const std::time_t t = 1767229200;
    std::tm local{};
    localtime_r(&t, &local);
    json held = server->player();
    held["onceDate"] = {{"year", local.tm_year + 1900}, {"month", local.tm_mon + 1}, {"day", local.tm_mday}};
    server->setPlayer(held);
  }
  auto* a = openArena();
  ASSERT_NE(a, nullptr);
  tapOn(a->card(2));
  step(1.f / 60);
  tapOn(tw::ui::find(a, "pvp_btn_fight"));
  settle();
  ASSERT_EQ(count("StartArenaFight"), 1);
  auto logInAgain = [&] {
    bool entered = false;
    gameServerRequest(json{{"type", 1}, {"reset", false}}, "Login", [&](const json& reply, bool ok) {
      if (ok) enterGame(reply);
      entered = ok;
    });
    pumpUntil([&] { return entered; });
    step(1.f / 60);
    settle();
    ASSERT_TRUE(entered);
  };
  ASSERT_NO_FATAL_FAILURE(logInAgain());
  auto* b = openArena();
  ASSERT_NE(b, nullptr);
  // The login's two fights of its own day and the one just started.
  EXPECT_EQ(player().arenaFightCount, 3);
  for (long long i = 1; i <= PVPFIGHT_TIMES_MAX; ++i)
    EXPECT_EQ(shown(b, "pvp_num1_" + std::to_string(i) + "_g"), i <= 3) << i;
  EXPECT_FALSE(b->isFiveMinAgo) << "the cooldown of the fight started before the login";
  EXPECT_NE(GameData::getInstance().fiveMinReduce, 0u);
  tapOn(b->card(1));
  step(1.f / 60);
  EXPECT_TRUE(shown(b, "pvp_img_time"));

  server->advanceClock(86400000LL);
  now += 86400;
  ASSERT_NO_FATAL_FAILURE(logInAgain());
  auto* c = openArena();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(player().arenaFightCount, 0);
  for (long long i = 1; i <= PVPFIGHT_TIMES_MAX; ++i) EXPECT_FALSE(shown(c, "pvp_num1_" + std::to_string(i) + "_g")) << i;
  EXPECT_TRUE(c->isFiveMinAgo);
}

// The arena's exchange shop, opened from the arena, buys at its own table's price in the arena
// coins the server holds: with fewer on the server than the client's copy shows, the server's
// refusal is shown and nothing changes; with as many, the price is taken on both sides.
TEST_F(ArenaTest, TheExchangeShopMeetsTheServersArenaCoins) {
  player().arenaCoin = 1000;  // the server's player holds the world's 50
  auto* a = openArena();
  ASSERT_NE(a, nullptr);
  tapOn(tw::ui::find(a, "pvp_btn_shop"));
  settle();
  step(0.1f, 3);
  auto* shop = dynamic_cast<CommonShopLayer*>(a->getChildByName("CommonShopLayer"));
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return shop->itemCell(3) != nullptr; }));
  EXPECT_EQ(textOf(shop->cell(3), "lbl_count"), "120") << "20001 x3 at 40";
  const long long held = DepotManager::getCountById(20001);
  auto buyCell3 = [&] {
    tapOn(tw::ui::find(shop->cell(3), "img_item_bg"));
    step(0.1f, 3);
    ASSERT_TRUE(shop->detail());
    tapOn(tw::ui::find(shop->detail()->getPopLayer(), "btn_sale"));
    settle();
  };
  ASSERT_NO_FATAL_FAILURE(buyCell3());
  EXPECT_EQ(lastBody("BuyMallArena"), (json{{"itemIndex", 2}}));
  std::string toast;
  for (const auto& c : director()->getRunningScene()->getChildren())
    if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) toast = t->label()->getString();
  EXPECT_EQ(toast, "竞技币不足");
  EXPECT_EQ(player().arenaCoin, 1000);
  EXPECT_EQ(server->player()["arenaCoin"], 50);
  EXPECT_EQ(DepotManager::getCountById(20001), held);
  EXPECT_FALSE(shown(shop->cell(3), "pnl_black"));
  step(1.f, 2);  // the toast goes

  json p = server->player();
  p["arenaCoin"] = 1000;
  server->setPlayer(p);
  ASSERT_NO_FATAL_FAILURE(buyCell3());
  EXPECT_EQ(player().arenaCoin, 880);
  EXPECT_EQ(server->player()["arenaCoin"], 880);
  EXPECT_EQ(DepotManager::getCountById(20001), held + 3);
  EXPECT_TRUE(shown(shop->cell(3), "pnl_black"));
}

TEST_F(ArenaTest, PurchasesAcceptedRefusedAndCancelled) {
  struct Case {
    const char* name;
    bool timesPurchase;
    bool refused;
    long long premium;
    long long premiumAfter;
  };
  const Case cases[] = {
      {"fight count accepted", true, false, 500, 400},
      {"fight count accepted on a short copy", true, false, 30, 0},
      {"cooldown accepted", false, false, 500, 450},
      {"cooldown refused", false, true, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.refused) {
      server->refuse(c.timesPurchase ? "BuyArenaFightCount" : "ResetArenaCooling", 1, "余额不足");
    }
    player().premium = c.premium;
    player().arenaFightCount = c.timesPurchase ? PVPFIGHT_TIMES_MAX : 1;
    lastFightAgo(35);
    auto* a = openArena();
    tapOn(a->card(1));
    step(1.f / 60);
    tapOn(tw::ui::find(a, "pvp_btn_fight"));
    step(0.5f, 2);
    tw::Node* pop = a->getChildByName(c.timesPurchase ? "BuyPvpTimesLayer" : "BuyWaitTimeLayer");
    ASSERT_NE(pop, nullptr);
    auto* popLayer = static_cast<ArenaPurchaseLayer*>(pop);
    EXPECT_EQ(textOf(popLayer->widget("img_bg"), "lbl_jades"), std::to_string(c.premium));
    tapOn(popLayer->widget("reset_btn_reset"));
    settle();
    EXPECT_EQ(player().premium, c.premiumAfter);
    if (c.refused) {
      EXPECT_NE(a->getChildByName("BuyWaitTimeLayer"), nullptr) << "a refusal leaves the pop-up open";
      EXPECT_TRUE(shown(a, "pvp_img_time"));
      EXPECT_EQ(player().arenaFightCount, 1);
      continue;
    }
    EXPECT_EQ(a->getChildByName(c.timesPurchase ? "BuyPvpTimesLayer" : "BuyWaitTimeLayer"), nullptr);
    EXPECT_FALSE(shown(a, "pvp_img_time")) << "the ready look";
    EXPECT_TRUE(shown(a, "pvp_btn_fight"));
    if (c.timesPurchase) {
      EXPECT_EQ(player().arenaFightCount, 0);
      for (long long i = 1; i <= PVPFIGHT_TIMES_MAX; ++i) EXPECT_TRUE(shown(a, "pvp_num1_" + std::to_string(i)));
    }
    step(1.0f);
    EXPECT_EQ(GameData::getInstance().fiveMinReduce, 0u) << "the countdown ends at its next tick";
    EXPECT_TRUE(a->isFiveMinAgo);
    EXPECT_TRUE(openArena()->isFiveMinAgo) << "re-entering shows no cooldown";
  }
  // Cancel sends nothing.
  const long long sent = count("ResetArenaCooling");
  player().arenaFightCount = 1;
  lastFightAgo(35);
  auto* a = openArena();
  a->addChild(BuyWaitTimeLayer::create());
  step(0.5f, 2);
  auto* pop = static_cast<ArenaPurchaseLayer*>(a->getChildByName("BuyWaitTimeLayer"));
  tapOn(pop->widget("reset_btn_cancel"));
  step(1.f / 60);
  EXPECT_EQ(a->getChildByName("BuyWaitTimeLayer"), nullptr);
  EXPECT_EQ(count("ResetArenaCooling"), sent);
}

// A second tap on the fight button or on a purchase's buy button while its request is out
// sends nothing more: the reply is held back and the network mask taken away, so the second
// tap reaches the control itself. (One case a test: the held request ends with its server.)
struct SecondTapCase {
  const char* request;
  long long fights;
  long long agoSeconds;
  const char* layer;  // the purchase pop-up whose buy button is tapped ("" for the fight button)
};

class ArenaSecondTapTest : public ArenaTest, public testing::WithParamInterface<SecondTapCase> {};

TEST_P(ArenaSecondTapTest, SendsNothingMoreWhileTheRequestIsOut) {
  const SecondTapCase& c = GetParam();
  player().arenaFightCount = c.fights;
  player().premium = 500;
  lastFightAgo(c.agoSeconds);
  auto* a = openArena();
  ASSERT_NE(a, nullptr);
  tapOn(a->card(1));
  step(1.f / 60);
  tw::Node* control = tw::ui::find(a, "pvp_btn_fight");
  if (*c.layer) {
    tapOn(control);
    step(0.5f, 2);
    auto* pop = static_cast<ArenaPurchaseLayer*>(a->getChildByName(c.layer));
    ASSERT_NE(pop, nullptr);
    control = pop->widget("reset_btn_reset");
  }
  ASSERT_TRUE(control && control->isVisible());
  server->fail(c.request, tw::localserver::Failure::NoReply);
  tapOn(control);
  for (int i = 0; i < 400 && count(c.request) == 0; ++i) client->wait(5);
  ASSERT_EQ(count(c.request), 1);
  // The mask out of the way: the next taps land on the control.
  testsupport::putNetworkMaskAside();
  ASSERT_TRUE(testsupport::networkMasks().empty());
  tapOn(control);
  step(1.f / 60);
  tapOn(control);
  for (int i = 0; i < 20; ++i) client->wait(5);
  step(1.f / 60);
  EXPECT_EQ(count(c.request), 1) << "one request while it is out";
  EXPECT_EQ(runningAs<PvpScene>(), a);
}

INSTANTIATE_TEST_SUITE_P(Controls, ArenaSecondTapTest,
                         testing::Values(SecondTapCase{"StartArenaFight", 0, 1000, ""},
                                         SecondTapCase{"BuyArenaFightCount", PVPFIGHT_TIMES_MAX, 1000, "BuyPvpTimesLayer"},
                                         SecondTapCase{"ResetArenaCooling", 1, 35, "BuyWaitTimeLayer"}));

// No control of the arena covers a fighter's place: the box a standing hero takes (100 by 120
// points up from its panel, the enemy's tap area) is clear of every button, on both sides, and
// a tap in the middle of each enemy hero opens its skill tip.
TEST_F(ArenaTest, NoControlCoversAFightersPlace) {
  auto* a = openArena();
  ASSERT_NE(a, nullptr);
  tapOn(a->card(2));
  step(0.3f);
  struct Box {
    float x0, y0, x1, y1;
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  auto boxOf = [](tw::Node* n) {
    const tw::Size sz = n->getContentSize();
    const tw::Vec2 lo = n->convertToWorldSpace({0, 0}), hi = n->convertToWorldSpace({sz.width, sz.height});
    return Box{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
  };
  std::vector<std::pair<std::string, Box>> buttons;
  std::function<void(tw::Node*)> walk = [&](tw::Node* n) {
    if (!n->isVisible()) return;
    if (auto* b = dynamic_cast<tw::ui::Button*>(n)) buttons.emplace_back(b->getName(), boxOf(b));
    for (const auto& c : n->getChildren()) walk(c.get());
  };
  walk(a);
  ASSERT_GE(buttons.size(), 8u);
  for (int slot = 1; slot <= 8; ++slot) {
    SCOPED_TRACE("panel " + std::to_string(slot));
    auto* panel = tw::ui::find(a, "pvp_pnl_player" + std::to_string(slot));
    ASSERT_NE(panel, nullptr);
    const tw::Vec2 at = panel->convertToWorldSpace({0, 0});
    const Box place{at.x - 50, at.y, at.x + 50, at.y + 120};
    for (const auto& [name, box] : buttons) EXPECT_FALSE(place.meets(box)) << name;
  }
  for (int k = 1; k <= 3; ++k) {  // nor an enemy card
    SCOPED_TRACE("card " + std::to_string(k));
    const Box card = boxOf(a->card(k));
    for (const auto& [name, box] : buttons)
      if (name != a->card(k)->getName()) {
        EXPECT_FALSE(card.meets(box)) << name;
      }
  }
  int tips = 0;
  for (int slot = 5; slot <= 8; ++slot) {
    auto* touch = tw::ui::find(tw::ui::find(a, "pvp_pnl_player" + std::to_string(slot)), "pvp_touch_hero");
    if (!touch) continue;
    const std::size_t before = a->getChildren().size();
    tapOn(touch);
    step(1.f / 60);
    EXPECT_GT(a->getChildren().size(), before) << "slot " << slot << ": the tap reaches the hero";
    // The tip shows the hero by its name and level.
    auto* tip = dynamic_cast<TipRoleSkills*>(a->getChildren().back().get());
    ASSERT_NE(tip, nullptr);
    const json hero = a->chooseFighterData["roles"][std::to_string(slot - 4)];
    EXPECT_EQ(textOf(tip, "lb_lv"), uikit::leastFormText(hero["lv"]));
    EXPECT_FALSE(textOf(tip, "lb_name").empty());
    ++tips;
    a->removeChild(a->getChildren().back().get());
  }
  EXPECT_GE(tips, 2) << "赤羽's brief has heroes in slots 2 and 4";
}

// An enemy hero's skill tip shows, for each skill in its slots, the skill's name, its level and
// its description, read from its class's skill table (赤羽's spearman chooses three skills).
TEST_F(ArenaTest, EnemySkillTipShowsEachSkillsNameLevelAndDescription) {
  auto* a = openArena();
  ASSERT_NE(a, nullptr);
  tapOn(a->card(2));
  step(0.3f);
  const json hero = a->chooseFighterData["roles"]["2"];
  ASSERT_TRUE(hero.is_object());
  const json slots = hero.value("selectedWeaponSkills", json::object());
  const json levels = hero.value("acquiredSkills", json::object());
  std::vector<std::string> chosen;
  for (const auto& [slot, id] : slots.items())
    if (id.is_number() && id.get<long long>() > 0) chosen.push_back(std::to_string(id.get<long long>()));
  ASSERT_EQ(chosen.size(), 3u) << "the hub world's 赤羽 gives its spearman three skills";
  auto* touch = tw::ui::find(tw::ui::find(a, "pvp_pnl_player6"), "pvp_touch_hero");
  ASSERT_NE(touch, nullptr);
  tapOn(touch);
  step(1.f / 60);
  auto* tip = dynamic_cast<TipRoleSkills*>(a->getChildren().back().get());
  ASSERT_NE(tip, nullptr);
  ASSERT_EQ(tip->grid()->getItemCount(), chosen.size());
  step(0.3f);  // the pop-up's opening
  shot("arena_enemy_skill_tip.png");
  std::vector<std::vector<std::string>> cells;  // the visible texts of each cell
  for (std::size_t i = 0; i < tip->grid()->getItemCount(); ++i) {
    std::vector<std::string> texts;
    std::function<void(tw::Node*)> walk = [&](tw::Node* n) {
      if (!n->isVisible()) return;
      if (auto* t = dynamic_cast<tw::ui::Text*>(n)) texts.push_back(t->getString());
      for (const auto& c : n->getChildren()) walk(c.get());
    };
    walk(tip->grid()->getItem(i));
    cells.push_back(texts);
  }
  auto table = WeaponsSkillConf::create(hero["id"]);
  ASSERT_TRUE(table->load());
  for (const auto& id : chosen) {
    SCOPED_TRACE("skill " + id);
    ASSERT_TRUE(table->has(ConfId(std::stoll(id))));
    const json& row = *table->get(ConfId(std::stoll(id)));
    const std::string name = row["name"].get<std::string>(), desc = row["playerDesc"].get<std::string>();
    const std::string lv = std::to_string(levels[id].get<long long>());
    ASSERT_FALSE(desc.empty());
    bool found = false;
    for (const auto& texts : cells) {
      const auto has = [&](auto pred) { return std::any_of(texts.begin(), texts.end(), pred); };
      if (!has([&](const std::string& t) { return t == name; })) continue;
      found = true;
      EXPECT_TRUE(has([&](const std::string& t) { return t == desc; })) << "its description";
      EXPECT_TRUE(has([&](const std::string& t) { return t == lv || t == "Lv." + lv; })) << "its level " << lv;
    }
    EXPECT_TRUE(found) << "a cell names " << name;
  }
  table->unload();
}

TEST_F(ArenaTest, CardsMoveOnlyWhenTheirRaisedStateChanges) {
  auto* a = openArena();
  const float y1 = a->card(1)->getPositionY(), y2 = a->card(2)->getPositionY();
  a->refresh();  // nothing chosen yet: nothing sinks
  settle();
  EXPECT_FLOAT_EQ(a->card(1)->getPositionY(), y1);
  a->chooseFighter(1);
  a->chooseFighter(1);  // the chosen card again: nothing changes
  EXPECT_FLOAT_EQ(a->card(1)->getPositionY(), y1 + PvpScene::kRise);
  a->chooseFighter(2);
  EXPECT_FLOAT_EQ(a->card(1)->getPositionY(), y1);
  EXPECT_FLOAT_EQ(a->card(2)->getPositionY(), y2 + PvpScene::kRise);
  a->refresh();
  settle();
  a->refresh();  // a second refresh does not sink it again
  settle();
  EXPECT_FLOAT_EQ(a->card(2)->getPositionY(), y2);
  EXPECT_FALSE(shown(a, "pvp_btn_fight")) << "hidden until the next choice";
  // Head images: a path under icon/ loads, one with ".." keeps the layout's picture.
  auto* head1 = tw::ui::find<tw::ui::ImageView>(a->card(1), "pvp_img_player");
  auto* head3 = tw::ui::find<tw::ui::ImageView>(a->card(3), "pvp_img_player");
  EXPECT_EQ(head1->getTextureFile(), "icon/monster_100005.png");
  EXPECT_EQ(head3->getTextureFile(), "ui/pvp/pvp_head.png");
  EXPECT_FALSE(arena::isSafeHeadImage("/etc/passwd"));
  EXPECT_FALSE(arena::isSafeHeadImage("icon/../../x.png"));
  EXPECT_TRUE(arena::isSafeHeadImage("icon/head.png"));
}

TEST_F(ArenaTest, TeamsFromFormationsAndBriefs) {
  struct Case {
    const char* name;
    json position;
    std::vector<int> slots;
    bool minion;
  };
  const Case cases[] = {
      {"slots 1 and 3", {{"1", 1}, {"2", 0}, {"3", 3}}, {1, 3}, false},
      {"attendant in 5", {{"1", 1}, {"5", 1}}, {1}, true},
      {"5 repeats 4: no attendant", {{"1", 1}, {"4", 2}, {"5", 2}}, {1, 4}, false},
      {"attendant not owned", {{"1", 1}, {"5", 99}}, {1}, false},
      {"hero not owned skipped", {{"1", 1}, {"2", 77}}, {1}, false},
      {"not an object", json::array(), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto team = arena::initPvpBattleLeftInfo(c.position);
    std::vector<int> got;
    for (const auto& [pos, f] : team->fighters) got.push_back(pos);
    EXPECT_EQ(got, c.slots);
    EXPECT_EQ(team->minion != nullptr, c.minion);
    for (const auto& [pos, f] : team->fighters) EXPECT_EQ(f->ap, 0);
  }
  // The enemy's brief: heroes under "2" and "4"; a hero without a row is skipped.
  json brief = {{"roles", {{"2", {{"id", 5}, {"lv", 1}}}, {"4", {{"id", 6}, {"lv", 1}}}, {"1", {{"id", 9999}}}}}};
  auto enemy = arena::buildEnemyTeam(brief);
  std::vector<int> got;
  for (const auto& [pos, f] : enemy->fighters) got.push_back(pos);
  EXPECT_EQ(got, (std::vector<int>{2, 4}));
  EXPECT_EQ(enemy->side, "right");
  // Weapon skins by star level, outside the list none.
  const json names = {"skin_a", "skin_b"};
  EXPECT_EQ(arena::skinAt(names, 2), "skin_b");
  EXPECT_EQ(arena::skinAt(names, 3), "");
  EXPECT_EQ(arena::skinAt(names, 0), "");
  EXPECT_EQ(arena::skinAt(json(), 1), "");
  // The worn weapon's row: from the hero's record, or else from the weapons depot's piece marked
  // as worn by the hero; nothing for a hero who wears none.
  {
    auto roles = GameData::getInstance().getRoles();
    auto weapons = GameData::getInstance().getWeapons();
    ASSERT_TRUE(roles && weapons);
    std::string key;
    for (const auto& [k, piece] : weapons->list.items())
      if (piece.value("equipmentId", json()) == 30001) key = k;
    ASSERT_FALSE(key.empty()) << "the hub world holds a 30001";
    ASSERT_TRUE(roles->getAllRoles().contains("3"));
    roles->getAllRoles()["3"].erase("weapon");
    EXPECT_FALSE(roles->getWeaponWearedById(3)) << "wears nothing";
    weapons->list[key]["isUsedById"] = 3;
    auto row = roles->getWeaponWearedById(3);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["id"], 30001);
    EXPECT_EQ((*row)["spineName"], (json{"weapon_1_30001", "weapon_1_30001", "weapon_1_30001"}));
    weapons->list[key].erase("isUsedById");
  }
  // The combat power sums slots 1 to 4 only.
  auto* a = openArena();
  a->curArenaAtkPosition = {{"1", 1}, {"3", 3}, {"5", 1}};
  a->updateCurFc();
  auto roles = GameData::getInstance().getRoles();
  EXPECT_EQ(textOf(a, "pvp_lbl_myFc"), std::to_string(roles->getRoleFcbyRoleId(1) + roles->getRoleFcbyRoleId(3)));
}

// The win layer's two panels, the climb, the best rank and the notice, case by case.
TEST_F(ArenaTest, WinLayerPanelsAndNotice) {
  struct Case {
    const char* name;
    long long best, before;
    json rank;
    bool chosen, revenge, replay;
    bool newBestPanel, normalPanel, notice;
    const char* climb;  // the shown panel's end_lbl_2, or nullptr when the change panel is hidden
    long long bestAfter;
  };
  const Case cases[] = {
      {"a new best rank", 1200, 1150, 1100, false, false, false, true, false, true, "50)", 1100},
      {"a new best rank, the chosen enemy's", 1200, 1150, 1100, true, false, false, true, false, false, "50)", 1100},
      {"a climb short of the best", 1000, 1150, 1100, false, false, false, false, true, true, "50)", 1000},
      {"no climb", 1000, 1100, 1100, true, false, false, false, true, false, nullptr, 1000},
      {"a revenge win", 1000, 1150, 1100, false, true, false, false, true, false, "50)", 1000},
      {"a replay", 1000, 1150, 1100, false, true, true, false, false, false, nullptr, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().highestRank = c.best;
    player().curRank = c.before;
    player().isRevenge = c.revenge;
    auto layer = arena::WinLayer::create(c.chosen, c.rank, c.replay);
    director()->getRunningScene()->addChild(layer);
    auto* nor = layer->widget("end_pnl_nor");
    auto* nor1 = layer->widget("end_pnl_nor1");
    ASSERT_TRUE(nor && nor1);
    EXPECT_EQ(nor->isVisible(), c.newBestPanel);
    EXPECT_EQ(nor1->isVisible(), c.normalPanel);
    EXPECT_EQ(player().highestRank, c.bestAfter);
    if (c.replay) {
      EXPECT_TRUE(player().isRevenge) << "a replay leaves the flag";
    } else {
      EXPECT_FALSE(player().isRevenge);
      EXPECT_EQ(shown(layer.get(), "end_img_icon2"), c.newBestPanel);
      auto* panel = c.newBestPanel ? nor : nor1;
      auto* rankNum = tw::ui::find<tw::ui::TextBMFont>(panel, "end_lbl_rankNum");
      ASSERT_NE(rankNum, nullptr);
      EXPECT_EQ(rankNum->getString(), "1100");
      EXPECT_EQ(rankNum->getFntFile(), "fonts/num_blue_30.fnt");
      EXPECT_EQ(shown(panel, "end_pnl_notice"), c.notice);
      EXPECT_EQ(shown(c.newBestPanel ? nor1 : nor, "end_pnl_notice"), c.notice) << "both notices alike";
      auto* change = tw::ui::find(panel, "end_pnl_rankChange");
      ASSERT_NE(change, nullptr);
      EXPECT_EQ(change->isVisible(), c.climb != nullptr);
      if (c.climb) {
        EXPECT_EQ(textOf(change, "end_lbl_2"), c.climb);
      }
      if (c.newBestPanel) {
        EXPECT_EQ(textOf(nor, "end_lbl_preNum"), std::to_string(arena::countReward(1100, c.best)));
      } else {
        auto* highest = tw::ui::find<tw::ui::TextBMFont>(nor1, "end_lbl_highest");
        ASSERT_NE(highest, nullptr);
        EXPECT_EQ(highest->getString(), std::to_string(c.best));
        EXPECT_EQ(shown(nor1, "end_lbl_rankChange"), c.climb == nullptr);
      }
    }
    if (c.newBestPanel && !c.chosen) {
      step(2.5f);
      shot("arena_win_new_best.png");
    }
    layer->removeFromParent();
  }
}

TEST(ArenaReward, CountRewardOverBrackets) {
  const json rows = {{"1", {{"rankMin", 1}, {"rankMax", 10}, {"perRankReward", 100}}},
                     {"2", {{"rankMin", 11}, {"rankMax", 100}, {"perRankReward", 10}}}};
  struct Case {
    long long newRank, oldBest, reward;
  };
  for (const Case& c : {Case{5, 50, 990}, Case{3, 8, 500}, Case{11, 100, 890}, Case{5, 101, 0}, Case{50, 50, 0}}) {
    SCOPED_TRACE(std::to_string(c.oldBest) + " -> " + std::to_string(c.newRank));
    EXPECT_EQ(arena::countReward(c.newRank, c.oldBest, rows), c.reward);
  }
  // Twenty-one rows, none past the last.
  json full = json::object();
  for (int i = 1; i <= 21; ++i) full[std::to_string(i)] = {{"rankMin", i * 10 - 9}, {"rankMax", i * 10}, {"perRankReward", 1}};
  full["22"] = {{"rankMin", 211}, {"rankMax", 100000}, {"perRankReward", 1000}};
  EXPECT_EQ(arena::countReward(1, 5000, full), 0) << "past row 21 no bracket holds the best rank";
  EXPECT_EQ(arena::countReward(1, 210, full), 209);
  EXPECT_EQ(arena::fightTimeText(245), "4:05");
  EXPECT_EQ(arena::fightTimeText(600), "10:00");
}

}  // namespace

// The arena's record screen, rank lists and honour-coin shop: their rules in tables, and the
// screens through the real scenes on the shipped resources against the local server's hub
// world on loopback, on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "../hub/hub_support.h"
#include "../support/input_script.h"
#include "arena/arena_records_rules.h"
#include "arena/arena_result_layers.h"
#include "arena/arena_teams.h"
#include "arena/buy_items_layer.h"
#include "arena/fight_record_scene.h"
#include "arena/pvp_scene.h"
#include "arena/ranklist_scene.h"
#include "battle/model/battle.h"
#include "battle/scene/battle_scene.h"
#include "core/net_wrappers.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "platform/render/resources.h"
#include "platform/sys/files.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"

namespace {

using nlohmann::json;

// ---- rules ----

TEST(ArenaRecordRules, AgeTexts) {
  // Seconds, whereas the record times passed below are milliseconds. The cases sit in pairs on
  // both sides of a unit's border: 3599 s is 59 whole minutes and 3600 s is the first hour. A
  // month counts as 30 days (2592000 s) and a year as twelve of those, 360 days (31104000 s). A
  // negative age is a record from the future and reads as under a minute.
  const double now = 1767229200;
  const struct {
    long long ago;
    const char* text;
  } cases[] = {{59, "1分钟内"},        {60, "1分钟前"},          {3599, "59分钟前"},   {3600, "1小时前"},
               {86399, "23小时前"},    {86400, "1天前"},         {2591999, "29天前"},  {2592000, "1个月前"},
               {31103999, "11个月前"}, {31104000, "1年前"},      {-500, "1分钟内"},    {0, "1分钟内"}};
  for (const auto& c : cases) EXPECT_EQ(arena::recordAgeText(now, (now - double(c.ago)) * 1000), c.text) << c.ago;
  // Times no clock can hold read as the far future or the far past.
  EXPECT_EQ(arena::recordAgeText(now, 1e300), "1分钟内");
  // The text stops at one year: the epoch lies about 56 such years before now and still reads as
  // one year ago.
  EXPECT_EQ(arena::recordAgeText(now, -1e300), "1年前");
  // The time arrives as JSON, so text in place of a number has to be handled too.
  EXPECT_EQ(arena::recordAgeText(now, "soon"), "1年前") << "no number: the epoch";
  // Milliseconds are cut to whole seconds before the difference.
  EXPECT_EQ(arena::recordAgeText(now + 0.9, (now - 60) * 1000 + 999), "1分钟前");
}

// The reply mixes five records with one string. Both functions drop the string, which leaves five,
// but the defence list is sorted by falling id while the attack list keeps the reply's order.
TEST(ArenaRecordRules, DefenceOrderAndAttackOrder) {
  const json reply = json::parse(R"([{"id":5,"n":"a"},{"id":9},{"id":7},{"id":7,"n":"b"},"junk",{"id":1}])");
  const json def = arena::sortDefenceRecords(reply);
  ASSERT_EQ(def.size(), 5u);
  std::vector<long long> ids;
  for (const json& r : def) ids.push_back(r["id"].get<long long>());
  EXPECT_EQ(ids, (std::vector<long long>{9, 7, 7, 5, 1}));
  // Of the two records with id 7 the one without "n" came first in the reply, so a sort that is
  // not stable could swap them and fail here.
  EXPECT_FALSE(def[1].contains("n")) << "equal ids keep their reply order";
  EXPECT_EQ(def[2]["n"], "b");
  const json atk = arena::attackRecords(reply);
  ASSERT_EQ(atk.size(), 5u);
  EXPECT_EQ(atk[0]["id"], 5);
  // An object instead of an array gives an empty list, not a list of one.
  EXPECT_EQ(arena::sortDefenceRecords(json{{"id", 1}}).size(), 0u) << "a reply that is no list";
}

// A record tells the attacker's result, so the same atkWin means opposite pictures on the two
// tabs. The cases also fix what a missing key means: no atkWin counts as a lost attack, and no
// gotReward counts as a reward already received.
TEST(ArenaRecordRules, RowLooks) {
  // The two ranks differ by 100. The lost defences carry no rankChange, and the 100 they expect is
  // this gap, 1200 - 1100.
  const json me = {{"name", "我"}, {"rank", 1200}}, other = {{"name", "敌"}, {"rank", 1100}};
  const struct {
    const char* name;
    json record;
    bool attackTab;
    const char* image;
    bool rank, down, reward, got, revenge;
    const char* rankText;
    const char* opponent;
  } cases[] = {
      {"attack won", {{"atkWin", true}, {"rankChange", 50}, {"atkPlayer", me}, {"defPlayer", other}}, true,
       arena::kWinImage, true, false, false, false, false, "50", "敌"},
      {"attack lost", {{"atkWin", false}, {"atkPlayer", me}, {"defPlayer", other}}, true, arena::kLossImage, false, false,
       false, false, false, "", "敌"},
      {"attack without atkWin", {{"atkPlayer", me}, {"defPlayer", other}}, true, arena::kLossImage, false, false, false,
       false, false, "", "敌"},
      {"defence held, reward open", {{"atkWin", false}, {"gotReward", false}, {"atkPlayer", other}, {"defPlayer", me}},
       false, arena::kWinImage, false, false, true, false, false, "", "敌"},
      {"defence held, collected", {{"atkWin", false}, {"gotReward", true}, {"atkPlayer", other}, {"defPlayer", me}},
       false, arena::kWinImage, false, false, false, true, false, "", "敌"},
      {"defence held, no gotReward", {{"atkWin", false}, {"atkPlayer", other}, {"defPlayer", me}}, false,
       arena::kWinImage, false, false, false, true, false, "", "敌"},
      {"defence lost", {{"atkWin", true}, {"atkPlayer", other}, {"defPlayer", me}}, false, arena::kLossImage, true, true,
       false, false, true, "100", "敌"},
      {"defence lost, revenged", {{"atkWin", true}, {"revenged", true}, {"atkPlayer", other}, {"defPlayer", me}}, false,
       arena::kLossImage, true, true, false, false, false, "100", "敌"},
      {"defence without atkWin", {{"atkPlayer", other}, {"defPlayer", me}, {"gotReward", false}}, false,
       arena::kWinImage, false, false, true, false, false, "", "敌"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto look = arena::recordRowLook(c.record, c.attackTab);
    EXPECT_EQ(look.resultImage, c.image);
    EXPECT_EQ(look.rankShown, c.rank);
    EXPECT_EQ(look.rankDown, c.down);
    EXPECT_EQ(look.rewardShown, c.reward);
    EXPECT_EQ(look.gotShown, c.got);
    EXPECT_EQ(look.revengeShown, c.revenge);
    // The text is compared just for rows that show the rank; a hidden rank may hold any text.
    if (c.rank) {
      EXPECT_EQ(look.rankText, c.rankText);
    }
    EXPECT_EQ(look.opponent["name"], c.opponent);
  }
}

// A smaller rank is better, so 5 after 12 is a rise. Ranks may come as numbers or as text, in
// either field, and must compare by value: 7 and "7" are equal. A last rank of -1 hides both the
// icon and the label.
TEST(ArenaRecordRules, RankChangesAndBadges) {
  const struct {
    json rank, last;
    bool icon;
    const char* image;
    bool label;
    const char* labelText;  // nullptr: the layout's own text
  } cases[] = {{5, 12, true, arena::kUpImage, true, nullptr},
               {12, 5, true, arena::kDownImage, true, nullptr},
               {7, 7, false, "", true, "(与昨天一样)"},
               {7, "7", false, "", true, "(与昨天一样)"},
               {"5", "12", true, arena::kUpImage, true, nullptr},
               {7, -1, false, "", false, nullptr},
               {7, "-1", false, "", false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank.dump() + "/" + c.last.dump());
    const auto look = arena::rankChangeLook(c.rank, c.last);
    EXPECT_EQ(look.iconShown, c.icon);
    // With the icon hidden its picture does not matter and is not compared.
    if (c.icon) {
      EXPECT_EQ(look.icon, c.image);
    }
    EXPECT_EQ(look.labelShown, c.label);
    // An empty optional means the caller leaves the layout's own label text alone, which differs
    // from setting an empty text.
    EXPECT_EQ(look.labelText.has_value(), c.labelText != nullptr);
    // Both sides are tested first, so a mismatch fails on the line above instead of dereferencing
    // an empty optional here.
    if (c.labelText && look.labelText) {
      EXPECT_EQ(*look.labelText, c.labelText);
    }
  }
  EXPECT_EQ(arena::rankBadge(1), "ui/ranking/ranking_gold.png");
  EXPECT_EQ(arena::rankBadge(2), "ui/ranking/ranking_silver.png");
  EXPECT_EQ(arena::rankBadge(3), "ui/ranking/ranking_tong.png");
  // Ranks outside 1 to 3 have no badge, and 0 must not be taken for the first place.
  EXPECT_EQ(arena::rankBadge(4), "");
  EXPECT_EQ(arena::rankBadge(0), "");
}

TEST(ArenaRecordRules, HonourShopCostsAndPrices) {
  // Indexed by the refreshes already made that day: the first two cost 10, the next two 50, then
  // two at 100, and the seventh 150.
  const long long costs[] = {10, 10, 50, 50, 100, 100, 150};
  for (long long k = 0; k < 7; ++k) EXPECT_EQ(arena::honourRefreshCost(k), costs[k]) << "refresh " << k + 1;
  // The question names the price of the coming refresh beside the number already made: after 2
  // refreshes the third costs 50.
  EXPECT_EQ(arena::honourRefreshQuestion(2), "是否花费50荣誉币进行刷新?  本日已刷新（2）次");
  EXPECT_EQ(arena::honourRefreshQuestion(0), "是否花费10荣誉币进行刷新?  本日已刷新（0）次");
  EXPECT_EQ(arena::honourRenewalText(double(hubtest::todayAt(20, 59, 59))), "下次自动刷新时间为今日21:00");
  // The renewal moment itself already belongs to the next day; one second earlier still reads as
  // today.
  EXPECT_EQ(arena::honourRenewalText(double(hubtest::todayAt(21, 0, 0))), "下次自动刷新时间为明日21:00");
  EXPECT_EQ(arena::honourRenewalText(double(hubtest::todayAt(0, 0, 0))), "下次自动刷新时间为今日21:00");
  // Positions 1 to 4 read the fixed table, 5 to 12 the exchange table (item 20031: 80 and 90).
  tw::Files::instance().setSearchPaths({testsupport::resDir() + "/ui", testsupport::resDir()});
  EXPECT_EQ(arena::honourUnitPrice(4, 20031), 80);
  EXPECT_EQ(arena::honourUnitPrice(5, 20031), 90);
  // An item id given as text finds the same row as a number would.
  EXPECT_EQ(arena::honourUnitPrice(1, "20001"), 20);
  EXPECT_EQ(arena::honourUnitPrice(12, 40001), 200);
  EXPECT_EQ(arena::honourUnitPrice(4, 40001), 0) << "no row in the fixed table";
  // Position 13 is past the last position of the exchange table's range and costs 0, even for an
  // item id.
  EXPECT_EQ(arena::honourUnitPrice(13, 10001), 0);
}

// ---- screens ----

class ArenaRecordsTest : public hubtest::HubTest {
 protected:
  // Puts the arena's clock and the server's clock on the same instant, so that the ages of the
  // records come out the same on each run. Zero for the last fight and the fight count starts each
  // test without a cooldown or used-up fights.
  void SetUp() override {
    hubtest::HubTest::SetUp();
    now = 1767229200.0;
    // The scheduler's time is added to the base, so stepping the test also moves the arena's
    // clock. The lambda holds this fixture, which is why TearDown has to replace it.
    arena::setClock([this] { return now + director()->getScheduler().now(); });
    // The same instant as the base above, in milliseconds instead of seconds.
    server->setClock(1767229200000LL);  // the records' times are the server's clock less their ages
    player().lastArenaFightTime = 0;
    player().arenaFightCount = 0;
    installRankLists();
    // Pictures resolve through the search path, as in the game ("common/..." under ui/).
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
  }
  // Undoes what SetUp placed outside the fixture before the base class takes its own world down.
  void TearDown() override {
    tw::setPathResolver(nullptr);
    arena::setClock({});
    auto& gd = GameData::getInstance();
    // The cooldown's schedule id lives in the GameData singleton, which outlasts the test. The
    // entry is taken off the scheduler and the id cleared, or the next test would begin with a
    // stale id.
    if (gd.fiveMinReduce) director()->getScheduler().unschedule(gd.fiveMinReduce);
    gd.fiveMinReduce = 0;
    hubtest::HubTest::TearDown();
  }
  // Runs an input script and lets the client wait for network traffic as it goes. A fatal failure
  // inside ends this helper but not the test that called it, so callers still check the scene they
  // expect.
  void play(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 3000, [this] { client->wait(2); }));
  }
  // Null when the running scene is of another type, which lets a test check where a tap has led.
  template <class T>
  T* runningAs() const {
    return dynamic_cast<T*>(director()->getRunningScene());
  }
  // Searches the scene's direct children and returns the first match, or null. A layer nested
  // deeper is not found.
  template <class T>
  T* layerOnRunning() const {
    for (const auto& c : director()->getRunningScene()->getChildren())
      if (auto* l = dynamic_cast<T*>(c.get())) return l;
    return nullptr;
  }
  static std::string imageOf(tw::Node* root, const std::string& name) {
    auto* i = tw::ui::find<tw::ui::ImageView>(root, name);
    return i ? i->getTextureFile() : "<none>";
  }
  // Counts over the server's whole request log. A test that wants the requests of one step takes
  // the count before it and compares afterwards.
  long long count(const std::string& name) const {
    long long n = 0;
    for (const auto& r : server->requests()) n += r.name == name;
    return n;
  }
  /// Text of the first toast on the running scene, "" when none.
  std::string runningToast() const {
    for (const auto& c : director()->getRunningScene()->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) return t->label()->getString();
    return "";
  }
  /// "tap X Y" at a widget's centre, for input scripts.
  static std::string tapLine(tw::Node* n) {
    const tw::Vec2 p = centreOf(n);
    return "tap " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + "\n";
  }
  // Reaches the records screen by the arena's own button instead of creating the scene directly,
  // so the request and the scene change are exercised too. Returns null when another scene is
  // running at the end.
  FightRecordScene* openRecords() {
    director()->replaceScene(PvpScene::create());
    step(1.f / 60);
    settle();
    play("tap @pvp_btn_fightRecord\nwaitfor @FR_ltv_rcord 10\nwait 0.1\n");
    settle();
    return runningAs<FightRecordScene>();
  }
  /// The records opened from the arena, on their defence tab.
  FightRecordScene* openDefenceRecords() {
    // The records open on the attack tab, so the defence list needs this further tap and its own
    // reply.
    auto* rec = openRecords();
    if (!rec) return nullptr;
    tapOn(tw::ui::find(rec, "FR_img_def_record"));
    settle();
    return rec;
  }
  /// The same, reached by an input script's taps from a fresh arena.
  FightRecordScene* playIntoDefenceRecords() {
    // Does the whole way in one script, with short waits between the taps in place of the direct
    // tapOn call.
    director()->replaceScene(PvpScene::create());
    step(1.f / 60);
    settle();
    play("tap @pvp_btn_fightRecord\nwaitfor @FR_ltv_rcord 10\nwait 0.2\ntap @FR_img_def_record\nwait 0.3\n");
    settle();
    return runningAs<FightRecordScene>();
  }
  /// Runs the running battle to its end (accelerated) and lets its result layer come.
  BattleScene* fightToTheEnd() {
    // Returns null when no battle is running. Otherwise it hands back the battle even if the frame
    // limit below ran out, so a caller that relies on the result checks finished() or the outcome
    // itself.
    auto* battle = runningAs<BattleScene>();
    if (!battle || !battle->battle) return nullptr;
    battle->toggleAccelerate();
    // The limit is 72000 frames of 1/60 s, twenty minutes of stepped time, so a battle that never
    // ends fails the test instead of hanging it.
    for (int i = 0; i < 60 * 60 * 20 && !battle->battle->finished(); ++i) {
      step(1.f / 60);
      client->wait(0);
    }
    settle();
    // Two more seconds of stepped time, between two rounds of settling, let the result layer
    // appear.
    step(0.5f, 4);
    settle();
    return battle;
  }
  double now = 0;
};

// Walks both tabs over one set of server records, then switches tabs faster than the replies come.
// The last part checks that the rows, and the record a replay starts from, belong to the tab that
// is selected at the end.
TEST_F(ArenaRecordsTest, TabsRowsAndAStaleReply) {
  auto* rec = openRecords();
  ASSERT_NE(rec, nullptr) << director()->getRunningScene()->getName();
  EXPECT_EQ(count("GetArenaAtkRecords"), 1);
  EXPECT_TRUE(rec->isAttack);
  // Asserted and not just expected, because the rows are read by index right below.
  ASSERT_EQ(rec->list()->getItemCount(), 2u) << "attack rows in reply order";
  auto* won = rec->row(0);
  // The player is the attacker on this tab, so the other side of the record is the one worth
  // showing.
  EXPECT_EQ(textOf(won, "FR_lbl_name"), "青木") << "attack rows show the defender";
  EXPECT_EQ(textOf(won, "FR_lbl_lv"), "5");
  EXPECT_EQ(textOf(won, "FR_lbl_time"), "1小时前");
  EXPECT_EQ(imageOf(won, "FR_img_head"), "icon/monster_100005.png");
  EXPECT_EQ(imageOf(won, "FR_img_winOrLose"), arena::kWinImage);
  EXPECT_TRUE(shown(won, "FR_pnl_newRank"));
  EXPECT_EQ(textOf(won, "FR_lbl_newRank"), "50");
  // Revenge and rewards belong to defences, so an attack row offers just the replay.
  EXPECT_FALSE(shown(won, "FR_btn_revenge"));
  EXPECT_FALSE(shown(won, "FR_btn_getAward"));
  EXPECT_TRUE(shown(won, "FR_btn_record"));
  EXPECT_EQ(textOf(rec->row(1), "FR_lbl_time"), "1天前");
  EXPECT_FALSE(shown(rec->row(1), "FR_pnl_newRank"));
  EXPECT_EQ(imageOf(rec, "FR_img_attack_record"), "common/tab_light_1.png");

  // The defence tab: ids 5, 9, 7, 11, 3 come sorted 11, 9, 7, 5, 3.
  tapOn(tw::ui::find(rec, "FR_img_def_record"));
  EXPECT_EQ(rec->list()->getItemCount(), 2u) << "the list stays until the reply";
  settle();
  EXPECT_FALSE(rec->isAttack);
  EXPECT_EQ(imageOf(rec, "FR_img_attack_record"), "common/tab_gray_1.png");
  EXPECT_EQ(imageOf(rec, "FR_img_def_record"), "common/tab_light_1.png");
  ASSERT_EQ(rec->list()->getItemCount(), 5u);
  // The scene's own list is checked as well as the rows, since the two must share one order for a
  // row's button to act on its record.
  std::vector<long long> ids;
  for (const json& r : rec->defList) ids.push_back(r["id"].get<long long>());
  EXPECT_EQ(ids, (std::vector<long long>{11, 9, 7, 5, 3}));
  // Row 1 is the record with id 9, a lost defence: it shows the fall in rank and offers revenge.
  auto* beaten = rec->row(1);
  EXPECT_EQ(textOf(beaten, "FR_lbl_name"), "赤羽") << "defence rows show the attacker";
  EXPECT_EQ(imageOf(beaten, "FR_img_rankChange"), arena::kDownImage);
  EXPECT_EQ(textOf(beaten, "FR_lbl_newRank"), "100");
  EXPECT_TRUE(shown(beaten, "FR_btn_revenge"));
  // Row 0, id 11, is a held defence with its reward still open, so the button shows and the
  // received mark does not.
  EXPECT_TRUE(shown(rec->row(0), "FR_btn_getAward"));
  EXPECT_FALSE(shown(rec->row(0), "FR_img_geted"));
  EXPECT_TRUE(shown(rec->row(2), "FR_img_geted")) << "a held defence without gotReward";
  EXPECT_FALSE(shown(rec->row(2), "FR_btn_getAward"));
  EXPECT_FALSE(shown(rec->row(4), "FR_btn_revenge")) << "already revenged";
  // A head image outside "icon/" (or climbing out of it) keeps the layout's image.
  EXPECT_EQ(imageOf(rec->row(2), "FR_img_head"), "ui/pvp/pvp_head.png");
  shot("fight_records_defence.png");

  // A records reply that arrives after a tab switch changes nothing.
  tapOn(tw::ui::find(rec, "FR_img_attack_record"));
  // None of these taps waits for a reply, so answers for both tabs are outstanding when the attack
  // tab is chosen last.
  tapOn(tw::ui::find(rec, "FR_img_def_record"));
  tapOn(tw::ui::find(rec, "FR_img_attack_record"));
  settle();
  EXPECT_TRUE(rec->isAttack);
  // Five rows here would mean that the defence reply had filled the attack tab.
  ASSERT_EQ(rec->list()->getItemCount(), 2u);
  EXPECT_EQ(textOf(rec->row(0), "FR_lbl_name"), "青木");
  // A replay from the attack tab after that fights the attack record.
  tapOn(tw::ui::find(rec->row(0), "FR_btn_record"));
  // The scene change takes effect as frames run, so the battle is looked up after two of them.
  step(1.f / 60, 2);
  auto* battle = runningAs<BattleScene>();
  ASSERT_NE(battle, nullptr);
  // The attack record (the player against 青木's slots 1 and 3), not a defence record.
  EXPECT_EQ(battle->battle->leftTeam->fighters.count(2), 1u);
  // Fighters are keyed by slot. The defender of this record fills slots 1 and 3, so slot 2 must be
  // empty.
  EXPECT_EQ(battle->battle->rightTeam->fighters.count(1), 1u);
  EXPECT_EQ(battle->battle->rightTeam->fighters.count(2), 0u);
  EXPECT_EQ(count("StartArenaFight"), 0) << "a replay sends nothing";
}

// The attacker stands on the left in both replays, but the viewer is the attacker on one tab and
// the defender on the other. The result layer has to follow the viewer, not the left side.
TEST_F(ArenaRecordsTest, ReplaysEndOnTheViewersLayer) {
  for (bool attackTab : {true, false}) {
    SCOPED_TRACE(attackTab ? "attack" : "defence");
    auto* rec = openRecords();
    ASSERT_NE(rec, nullptr);
    if (!attackTab) {
      tapOn(tw::ui::find(rec, "FR_img_def_record"));
      settle();
    }
    // The defence row's attacker has a hero id 0 in a slot.
    const std::size_t index = attackTab ? 1 : 2;
    // The row must exist before the list is indexed: the attack tab uses the second of its two
    // rows, the defence tab the third of five.
    ASSERT_GT(rec->list()->getItemCount(), index);
    // A copy, taken before the tap, because the replay replaces the scene that holds the lists.
    const json record = (attackTab ? rec->atkList : rec->defList)[index];
    tapOn(tw::ui::find(rec->row(index), "FR_btn_record"));
    step(1.f / 60, 2);
    auto* battle = runningAs<BattleScene>();
    ASSERT_NE(battle, nullptr);
    // The attacker is on the left, from the record's briefs; a hero id 0 is skipped.
    for (const auto& [key, hero] : record["atkPlayer"]["roles"].items())
      EXPECT_EQ(battle->battle->leftTeam->fighters.count(std::stoi(key)), hero["id"] != 0 ? 1u : 0u) << key;
    for (const auto& [key, hero] : record["defPlayer"]["roles"].items())
      EXPECT_EQ(battle->battle->rightTeam->fighters.count(std::stoi(key)), hero["id"] != 0 ? 1u : 0u) << key;
    ASSERT_TRUE(fightToTheEnd());
    // Win is the left team's victory, whoever is watching.
    const bool leftWon = battle->battle->outcome() == BattleOutcome::Win;
    auto* win = layerOnRunning<arena::WinLayer>();
    auto* fail = layerOnRunning<arena::FailLayer>();
    // On the attack tab a left win is the viewer's win. On the defence tab the same left win is
    // the viewer's loss, so the comparison turns round.
    EXPECT_EQ(win != nullptr, leftWon == attackTab) << "the layer of the viewer's side";
    EXPECT_EQ(fail != nullptr, leftWon != attackTab);
    if (win) {
      EXPECT_TRUE(win->isReplay);
    }
    // A replay reports no result to the server; a report would count an old fight again.
    EXPECT_EQ(count("ArenaFightComplete"), 0);
  }
}

// Every arena record of every shipped world replays, from its stored seed and teams, to the
// outcome it stores: the attacker (always on the left) wins exactly when `atkWin` says so.
TEST_F(ArenaRecordsTest, EveryStoredRecordReplaysToItsStoredOutcome) {
  namespace fs = std::filesystem;
  // The worlds are read from the source tree, so a world added there is covered without a change
  // to this test.
  const fs::path root = fs::path(TW_SOURCE_DIR) / "tools" / "localserver";
  int replayed = 0;
  std::vector<fs::path> worlds;
  for (const auto& e : fs::directory_iterator(root))
    if (e.is_directory() && e.path().filename().string().rfind("world", 0) == 0) worlds.push_back(e.path());
  // Directory iteration has no fixed order; sorting makes the worlds run in the same order each
  // time.
  std::sort(worlds.begin(), worlds.end());
  for (const fs::path& world : worlds)
    for (const char* file : {"GetArenaAtkRecords.json", "GetArenaDefRecords.json"}) {
      // A world need not have both files.
      if (!fs::exists(world / file)) continue;
      auto text = tw::Files::instance().tryRead((world / file).string());
      ASSERT_TRUE(text) << (world / file);
      const json records = json::parse(*text);
      ASSERT_TRUE(records.is_array()) << (world / file);
      for (const json& record : records) {
        SCOPED_TRACE(world.filename().string() + "/" + file + " record " + record["id"].dump());
        // Defence records are served as attack records too. The attacker is on the left either
        // way, so the battle is the same, and the single record is sure to be row 0 of the tab
        // that opens first.
        server->setReply("GetArenaAtkRecords", json::array({record}));
        auto* rec = openRecords();
        ASSERT_NE(rec, nullptr);
        ASSERT_EQ(rec->list()->getItemCount(), 1u);
        tapOn(tw::ui::find(rec->row(0), "FR_btn_record"));
        step(1.f / 60, 2);
        auto* battle = fightToTheEnd();
        ASSERT_NE(battle, nullptr);
        // fightToTheEnd also returns when its frame limit runs out, and an unfinished battle has
        // no outcome worth comparing.
        ASSERT_TRUE(battle->battle->finished());
        // A record without atkWin counts as lost by the attacker, as the row rules have it.
        EXPECT_EQ(battle->battle->outcome() == BattleOutcome::Win, record.value("atkWin", false));
        ++replayed;
      }
    }
  // Without a lower bound the test would pass having replayed nothing, for example after the
  // folder had moved.
  EXPECT_GE(replayed, 7);  // the default world's two attack and five defence records at least
}

// Follows one revenge from the defence row through the battle and its report back to the arena.
// The number of requests, the fight count and the revenge flag are checked at the points where
// they change.
TEST_F(ArenaRecordsTest, RevengeThroughTheArenaAndBack) {
  // Hero id 0 marks slot 2 as empty, while slots 1 and 3 hold heroes.
  player().arenaAtkPosition = json{{"1", 1}, {"2", 0}, {"3", 3}};
  auto* rec = playIntoDefenceRecords();
  ASSERT_NE(rec, nullptr);
  ASSERT_FALSE(rec->isAttack);
  ASSERT_GE(rec->list()->getItemCount(), 2u);
  auto* revenge = tw::ui::find(rec->row(1), "FR_btn_revenge");
  ASSERT_TRUE(revenge && revenge->isVisible());
  // Read before the tap, so that the later check measures this fight's own increase.
  const long long fights = player().arenaFightCount;
  // A second tap while the request is out sends nothing more.
  play(tapLine(revenge) + tapLine(revenge));
  settle();
  // Two taps, one request: the second one fell while the first was unanswered.
  EXPECT_EQ(count("StartArenaFight"), 1);
  EXPECT_EQ(lastBody("StartArenaFight"), (json{{"enemyName", "赤羽"}}));
  EXPECT_TRUE(player().isRevenge);
  EXPECT_EQ(player().arenaFightCount, fights + 1);
  // The stored time is in milliseconds. The clock moves on with the steps since the request, hence
  // the tolerance of one second.
  EXPECT_NEAR(player().lastArenaFightTime, arena::nowSeconds() * 1000, 1000.0);
  step(1.f / 60, 2);
  auto* battle = runningAs<BattleScene>();
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->battle->leftTeam->fighters.count(1), 1u);
  EXPECT_EQ(battle->battle->leftTeam->fighters.count(2), 0u) << "slot id 0 is skipped";
  EXPECT_EQ(battle->battle->leftTeam->fighters.count(3), 1u);
  EXPECT_FALSE(battle->battle->leftTeam->minion) << "no attendant on a revenge";
  EXPECT_EQ(battle->battle->rightTeam->fighters.count(2), 1u) << "the reply's brief";
  ASSERT_TRUE(fightToTheEnd());
  ASSERT_EQ(count("ArenaFightComplete"), 1);
  // The report names the avenged record by its id, 9, and not by its row, 1.
  EXPECT_EQ(lastBody("ArenaFightComplete")["revengeRecordId"], 9) << "the record's id";
  EXPECT_EQ(lastBody("ArenaFightComplete")["identifyingCode"], 424242);
  // Either side may win this fight. The back button is taken from whichever result layer came, so
  // the test does not depend on the outcome.
  tw::ui::Button* back = nullptr;
  if (auto* w = layerOnRunning<arena::WinLayer>()) back = w->backButton;
  if (auto* f = layerOnRunning<arena::FailLayer>()) back = f->backButton;
  ASSERT_NE(back, nullptr);
  // The flag is already cleared while the layer is showing, so that a later ordinary fight is not
  // taken for a revenge.
  EXPECT_FALSE(player().isRevenge) << "the result layer takes the flag";
  step(0.5f, 6);
  play(tapLine(back) + "wait 0.2\n");
  settle();
  EXPECT_NE(runningAs<PvpScene>(), nullptr) << "the arena comes back";
}

// A revenge on the day's last fight takes the count past the limit: the arena it leads back to
// keeps the used-up look (every mark grey, "次数用完"), its fight button opens the fight-count
// purchase and sends nothing, and no cooldown or fight comes after.
TEST_F(ArenaRecordsTest, ARevengeOnTheDaysLastFightKeepsTheLimit) {
  player().arenaAtkPosition = json{{"1", 1}, {"2", 0}, {"3", 3}};
  // The count starts at the limit, and the revenge is accepted all the same and raises it to one
  // above.
  player().arenaFightCount = PVPFIGHT_TIMES_MAX;
  auto* rec = playIntoDefenceRecords();
  ASSERT_NE(rec, nullptr);
  ASSERT_GE(rec->list()->getItemCount(), 2u);
  play(tapLine(tw::ui::find(rec->row(1), "FR_btn_revenge")));
  settle();
  ASSERT_EQ(count("StartArenaFight"), 1);
  // One past the limit is the value that matters here: a check for equality with the limit would
  // miss it in the arena.
  EXPECT_EQ(player().arenaFightCount, PVPFIGHT_TIMES_MAX + 1);
  step(1.f / 60, 2);
  ASSERT_TRUE(fightToTheEnd());
  tw::ui::Button* back = nullptr;
  if (auto* w = layerOnRunning<arena::WinLayer>()) back = w->backButton;
  if (auto* f = layerOnRunning<arena::FailLayer>()) back = f->backButton;
  ASSERT_NE(back, nullptr);
  step(0.5f, 6);
  play(tapLine(back) + "wait 0.2\n");
  settle();
  auto* arenaScene = runningAs<PvpScene>();
  ASSERT_NE(arenaScene, nullptr);
  // The marks are numbered from 1. For each number the grey picture must show and the coloured one
  // must be hidden, so a count above the limit may not leave a mark lit.
  for (long long i = 1; i <= PVPFIGHT_TIMES_MAX; ++i) {
    EXPECT_TRUE(shown(arenaScene, "pvp_num1_" + std::to_string(i) + "_g")) << i;
    EXPECT_FALSE(shown(arenaScene, "pvp_num1_" + std::to_string(i))) << i;
  }
  // An opponent's card has to be chosen before the fight button is there to be tapped.
  play(tapLine(arenaScene->card(1)) + "wait 0.1\n");
  ASSERT_TRUE(shown(arenaScene, "pvp_btn_fight"));
  EXPECT_TRUE(shown(arenaScene, "pvp_img_time")) << "the waiting look";
  EXPECT_EQ(textOf(arenaScene, "pvp_lbl_time"), "次数用完");
  // An id of 0 means that no cooldown is scheduled.
  EXPECT_EQ(GameData::getInstance().fiveMinReduce, 0u) << "no cooldown past the limit";
  play(tapLine(tw::ui::find(arenaScene, "pvp_btn_fight")) + "wait 0.3\n");
  settle();
  // The total is still the revenge's single request, so the fight button sent none.
  EXPECT_EQ(count("StartArenaFight"), 1) << "the revenge's only";
  EXPECT_NE(arenaScene->getChildByName("BuyPvpTimesLayer"), nullptr);
  // The purchase opens as a layer on the arena, and the scene itself stays.
  EXPECT_EQ(runningAs<PvpScene>(), arenaScene);
}

TEST_F(ArenaRecordsTest, RevengeRefusedAndBack) {
  auto* rec = openDefenceRecords();
  ASSERT_NE(rec, nullptr);
  // Set before the tap, so that the next StartArenaFight is the one refused.
  server->refuse("StartArenaFight", 3, "对手正在战斗中");
  const long long fights = player().arenaFightCount;
  tapOn(tw::ui::find(rec->row(1), "FR_btn_revenge"));
  settle();
  EXPECT_EQ(runningAs<FightRecordScene>(), rec) << "the screen stays";
  // The flag, the fight count and the fight time must stay as they were after a refusal; otherwise
  // the player would lose a fight that never took place.
  EXPECT_FALSE(player().isRevenge);
  EXPECT_EQ(player().arenaFightCount, fights);
  EXPECT_EQ(player().lastArenaFightTime, 0);
  // Without one hero in the attack formation nothing is sent.
  step(1.f, 2);  // the refusal's toast goes
  // A formation whose one slot holds id 0 has no hero in it.
  player().arenaAtkPosition = json{{"1", 0}};
  tapOn(tw::ui::find(rec->row(1), "FR_btn_revenge"));
  settle();
  // Still the one request that was refused; the second tap was stopped on the client.
  EXPECT_EQ(count("StartArenaFight"), 1);
  EXPECT_EQ(runningToast(), FightRecordScene::kNoTeam);
  step(1.f, 2);
  // The help button only clicks.
  sounds.clear();
  tapOn(tw::ui::find(rec, "FR_btn_help"));
  step(1.f / 60, 2);
  // The whole list is compared, so a second sound would fail the test as well as a wrong one.
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"});
  EXPECT_EQ(runningAs<FightRecordScene>(), rec);
  sounds.clear();
  tapOn(tw::ui::find(rec, "FR_btn_back"));
  step(1.f / 60, 2);
  EXPECT_NE(runningAs<PvpScene>(), nullptr);
  // The vector must not be empty before front() is read. Just the first sound is compared, since
  // the arena may play others as it opens.
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.front(), "sound/ui/back.wav");
}

// Collects two rewards about a second apart. The second must restart the fading tip, not let it
// run out on the first one's time, and both must still be marked as received once the list is
// fetched again.
TEST_F(ArenaRecordsTest, DefenceRewardsAndTheRestartedTip) {
  auto* rec = openDefenceRecords();
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->list()->getItemCount(), 5u);
  // A known start: each reward here adds 1000, so the balance goes from 12000 to 13000 and then to
  // 14000.
  player().coin = 12000;
  tapOn(tw::ui::find(rec->row(0), "FR_btn_getAward"));
  settle();
  EXPECT_EQ(lastBody("GetArenaDefSucReward"), (json{{"recordId", 11}}));
  EXPECT_EQ(player().coin, 13000);
  EXPECT_FALSE(shown(rec->row(0), "FR_btn_getAward"));
  EXPECT_TRUE(shown(rec->row(0), "FR_img_geted"));
  for (const char* n : {"img_tip", "lbl_tip", "img_gold", "lbl_num"}) EXPECT_TRUE(shown(rec, n)) << n;
  step(0.25f, 4);  // a second into the fade
  // The tip has to be visibly faded before the second reward, or the restart could not be told
  // from a tip that had not begun to fade.
  EXPECT_LT(rec->widget("img_tip")->getOpacity(), 200);
  // Row 3 is the record with id 5, the other held defence with an open reward.
  tapOn(tw::ui::find(rec->row(3), "FR_btn_getAward"));
  settle();
  EXPECT_EQ(lastBody("GetArenaDefSucReward"), (json{{"recordId", 5}}));
  EXPECT_EQ(player().coin, 14000);
  for (const char* n : {"img_tip", "lbl_tip", "img_gold", "lbl_num"}) {
    EXPECT_TRUE(shown(rec, n)) << n;
    EXPECT_GT(rec->widget(n)->getOpacity(), 220) << n << ": the tip starts again";
  }
  step(0.25f, 6);  // 1.5 s: the first fade would have ended
  EXPECT_TRUE(shown(rec, "img_tip"));
  // About 2.5 s after the second reward the tip has run its full time and its four parts are
  // hidden together.
  step(0.25f, 4);
  for (const char* n : {"img_tip", "lbl_tip", "img_gold", "lbl_num"}) EXPECT_FALSE(shown(rec, n)) << n;

  // The list fetched again shows both rewards as the server paid them: received, no button.
  tapOn(tw::ui::find(rec, "FR_img_def_record"));
  settle();
  // The order by id is the same after the fetch, so the two rewarded records are in rows 0 and 3
  // again.
  for (int i : {0, 3}) {
    EXPECT_FALSE(shown(rec->row(i), "FR_btn_getAward")) << i;
    EXPECT_TRUE(shown(rec->row(i), "FR_img_geted")) << i;
  }
}

// A reward the server paid since the list came (from another screen) is refused when the row's
// button is tapped: the server's message, and neither the coins nor the row change.
TEST_F(ArenaRecordsTest, ARewardAlreadyPaidIsRefusedAndChangesNothing) {
  auto* rec = openDefenceRecords();
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->list()->getItemCount(), 5u);
  ASSERT_TRUE(shown(rec->row(0), "FR_btn_getAward"));
  bool paid = false;
  // Goes to the server around the screen, so the row still offers a reward that the server has
  // already paid.
  netRequest_GetArenaDefSucReward(11, [&](const json&, bool ok) { paid = ok; });
  settle();
  ASSERT_TRUE(paid);
  // Set after the first payment, so the comparison below sees just what the refused tap did.
  player().coin = 12000;
  tapOn(tw::ui::find(rec->row(0), "FR_btn_getAward"));
  settle();
  EXPECT_EQ(lastBody("GetArenaDefSucReward"), (json{{"recordId", 11}}));
  EXPECT_EQ(runningToast(), "奖励已领取");
  EXPECT_EQ(player().coin, 12000);
  // The row keeps its button because a refusal does not tell the screen to mark it as received.
  EXPECT_TRUE(shown(rec->row(0), "FR_btn_getAward"));
  EXPECT_FALSE(shown(rec, "img_tip"));
}

// Opens the rank list over the arena and checks three things: the player's own header, the rows
// with badges for the first three, and that the arena beneath gets no taps while the list is open.
TEST_F(ArenaRecordsTest, ArenaRankListLayerFromTheArena) {
  director()->replaceScene(PvpScene::create());
  step(1.f / 60);
  settle();
  play("tap @pvp_btn_leaderboard\nwait 0.2\n");
  settle();
  auto* layer = layerOnRunning<RankListLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->kind(), 1);
  EXPECT_EQ(count("GetArenaRank"), 1);
  EXPECT_FALSE(shown(layer, "ranking_pnl_1"));
  EXPECT_TRUE(shown(layer, "ranking_pnl_2"));
  EXPECT_EQ(textOf(layer, "ranking_lbl_pvp"), "竞技场排行");
  EXPECT_EQ(imageOf(layer, "ranking_img_icon_1"), "ranking/ranking_1.png");
  EXPECT_EQ(imageOf(layer, "ranking_img_text"), "ranking/ranking_yingxiongbang_name.png");
  auto* header = tw::ui::find(layer, "ranking_pnl_hero");
  ASSERT_TRUE(header && header->isVisible());
  // The header holds the player's own rank, 1200, which is far below the five rows listed.
  EXPECT_EQ(textOf(header, "ranking_lbl_num"), "第1200名");
  EXPECT_EQ(imageOf(header, "ranking_img_icon"), arena::kUpImage) << "1250 then, 1200 now";
  EXPECT_FALSE(shown(layer, "ranking_pnl_fc"));
  auto* list = layer->panel().list();
  ASSERT_EQ(list->getItemCount(), 5u);
  // Indexed by row, so it is read just for the first three rows; ranks 4 and 5 have no badge.
  const char* badges[] = {"ui/ranking/ranking_gold.png", "ui/ranking/ranking_silver.png", "ui/ranking/ranking_tong.png"};
  for (std::size_t i = 0; i < 5; ++i) {
    auto* row = list->getItem(i);
    EXPECT_EQ(textOf(row, "ranking_lbl_num"), std::to_string(i + 1));
    EXPECT_EQ(shown(row, "ranking_icon"), i < 3) << i;
    if (i < 3) {
      EXPECT_EQ(imageOf(row, "ranking_icon"), badges[i]);
    }
    EXPECT_FALSE(shown(row, "ranking_img_fc"));
  }
  EXPECT_EQ(textOf(list->getItem(0), "ranking_lbl_name"), "苍狼");
  EXPECT_EQ(textOf(list->getItem(0), "ranking_lbl_lv"), "20");
  EXPECT_EQ(imageOf(list->getItem(0), "ranking_img_player"), "icon/monster_100005.png");
  EXPECT_EQ(imageOf(list->getItem(1), "ranking_img_player"), "ui/pvp/pvp_head.png");
  // The list covers the arena: a tap on the arena's refresh under it does nothing.
  const long long enemies = count("GetArenaEnemys");
  // The button is found in the arena scene itself and tapped at its place on the screen, where the
  // list lies over it.
  tapOn(tw::ui::find(runningAs<PvpScene>(), "pvp_btn_refresh"));
  settle();
  EXPECT_EQ(count("GetArenaEnemys"), enemies);
  play("tap @ranking_btn_back\nwait 0.1\n");
  EXPECT_EQ(layerOnRunning<RankListLayer>(), nullptr);
  EXPECT_NE(runningAs<PvpScene>(), nullptr);
}

// These two kinds have a title but no request of their own, so the layer must come up complete
// with an empty list.
TEST_F(ArenaRecordsTest, BossAndTrialListsSendNothing) {
  const struct {
    int kind;
    const char* title;
    const char* header;
  } cases[] = {{2, "猎杀BOSS总数量排行", "ranking_pnl_hunt"}, {3, "温泉试炼排行", nullptr}};
  for (const auto& c : cases) {
    auto node = makeRankListLayer(c.kind);
    auto* layer = dynamic_cast<RankListLayer*>(node.get());
    ASSERT_NE(layer, nullptr) << c.kind;
    scene->addChild(node);
    settle();
    EXPECT_EQ(textOf(layer, "ranking_lbl_pvp"), c.title);
    // A null header in the case means that all three must be hidden; the null test comes first so
    // that the string comparison is not reached with it.
    for (const char* h : {"ranking_pnl_hero", "ranking_pnl_hunt", "ranking_pnl_fc"})
      EXPECT_EQ(shown(layer, h), c.header && std::string(h) == c.header) << c.kind << " " << h;
    EXPECT_EQ(layer->panel().list()->getItemCount(), 0u);
    tapOn(tw::ui::find(layer, "ranking_btn_back"));
    // The test still holds the layer after it has left the scene, so its missing parent can be
    // checked.
    EXPECT_EQ(node->getParent(), nullptr);
  }
  EXPECT_EQ(count("GetArenaRank") + count("GetCombatPointRank"), 0);
}

// Covers the scene version of the rank lists, which starts on a choice of lists. Back leads from a
// list to the choice, and from the choice to the arena.
TEST_F(ArenaRecordsTest, RanklistSceneChoiceListsAndBack) {
  auto s = RanklistScene::create(nullptr);
  director()->replaceScene(s);
  step(1.f / 60, 2);
  EXPECT_TRUE(s->onChoice());
  EXPECT_FALSE(shown(s.get(), "ranking_pnl_2"));
  // The boss-hunt entry: press feedback, nothing opened.
  auto* hunt = s->widget("ranking_img_hunting");
  sounds.clear();
  // Press and release are sent apart, so that the enlarged picture between them can be seen.
  press(centreOf(hunt));
  EXPECT_FLOAT_EQ(hunt->getScaleX(), 1.1f);
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/back.wav"});
  release(centreOf(hunt));
  EXPECT_FLOAT_EQ(hunt->getScaleX(), 1.f);
  EXPECT_TRUE(s->onChoice());

  // The combat-point list: its header at once, then the reply.
  tapOn(s->widget("ranking_img_fc"));
  // Checked before settling: the header shows while the request is still out.
  EXPECT_TRUE(shown(s.get(), "ranking_pnl_fc"));
  EXPECT_EQ(textOf(s->widget("img_bg1"), "ranking_lbl_num"), "第-名") << "the layout's text until the reply";
  settle();
  EXPECT_EQ(textOf(s.get(), "ranking_lbl_pvp"), "最高战斗力排行");
  EXPECT_EQ(textOf(s->widget("img_bg1"), "ranking_lbl_num"), "第8名");
  EXPECT_EQ(textOf(s->widget("img_bg2"), "ranking_lbl_fc"), "1530");
  auto* list = s->panel().list();
  ASSERT_EQ(list->getItemCount(), 4u);
  EXPECT_TRUE(shown(list->getItem(0), "ranking_img_fc"));
  EXPECT_EQ(textOf(list->getItem(0), "ranking_lbl_fc"), "9800");
  EXPECT_FALSE(shown(list->getItem(3), "ranking_icon"));
  shot("ranklist_scene_fc.png");

  // Back to the choice; the arena list, refused: an empty list, no header.
  tapOn(s->widget("ranking_btn_back"));
  EXPECT_TRUE(s->onChoice());
  server->refuse("GetArenaRank", 4, "排行榜维护中");
  tapOn(s->widget("ranking_img_hero"));
  settle();
  EXPECT_FALSE(s->onChoice());
  // This is the same list that held four combat-point rows, so the refused request must also have
  // cleared those.
  EXPECT_EQ(list->getItemCount(), 0u);
  EXPECT_FALSE(shown(s.get(), "ranking_pnl_hero"));
  step(1.f, 2);  // the refusal's toast goes
  tapOn(s->widget("ranking_btn_back"));
  EXPECT_TRUE(s->onChoice());
  // The second back is given on the choice itself and leaves the scene.
  tapOn(s->widget("ranking_btn_back"));
  step(1.f / 60, 2);
  settle();
  EXPECT_NE(runningAs<PvpScene>(), nullptr);
}

// Feeds replies straight to the panel, so the header's cases need no server data of their own.
TEST_F(ArenaRecordsTest, ArenaHeaderCasesOverFixtureReplies) {
  auto s = RanklistScene::create(nullptr);
  director()->replaceScene(s);
  step(1.f / 60, 2);
  tapOn(s->widget("ranking_img_hero"));
  settle();
  // Read from a header whose rank has changed, 1250 to 1200, so the label still has the layout's
  // text.
  const std::string layoutText = textOf(s->widget("ranking_pnl_hero"), "ranking_lbl_change");
  const struct {
    json rank, last;
    bool icon, label;
    std::string text;
  } cases[] = {{5, 12, true, true, layoutText}, {7, 7, false, true, "(与昨天一样)"},
               {12, 5, true, true, layoutText}, {7, -1, false, false, ""}};
  for (const auto& c : cases) {
    s->panel().showArena(json{{"rank", c.rank}, {"lastResultRank", c.last}, {"rankArr", json::array()}});
    auto* header = s->widget("ranking_pnl_hero");
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(shown(header, "ranking_img_icon"), c.icon) << c.last;
    EXPECT_EQ(shown(header, "ranking_lbl_change"), c.label) << c.last;
    // The text of a hidden label is not compared.
    if (c.label) {
      EXPECT_EQ(textOf(header, "ranking_lbl_change"), c.text) << c.last;
    }
    EXPECT_EQ(s->panel().list()->getItemCount(), 0u);
  }
  // Two entries: gold and silver, no bronze.
  s->panel().fillRows(json::parse(R"([{"name":"a","icon":"","lv":1},{"name":"b","icon":"/etc/x.png","lv":2}])"),
                      arena::RankListPanel::heroType);
  ASSERT_EQ(s->panel().list()->getItemCount(), 2u);
  EXPECT_EQ(imageOf(s->panel().list()->getItem(1), "ranking_icon"), "ui/ranking/ranking_silver.png");
  // An absolute path is no picture from the icon folder, so the row keeps the layout's head.
  EXPECT_EQ(imageOf(s->panel().list()->getItem(1), "ranking_img_player"), "ui/pvp/pvp_head.png");
}

// ---- the honour shop ----

class HonourShopTest : public ArenaRecordsTest {
 protected:
  /// The player's arena coins, on the client and on the server alike (the server takes what it
  /// holds: a test that buys with coins only the client's copy has meets the server's refusal).
  void coins(long long n) {
    // Both copies are set, since the client checks its own balance before asking and the server
    // checks the one it holds.
    player().arenaCoin = n;
    json p = server->player();
    p["arenaCoin"] = n;
    server->setPlayer(p);
  }
  // Cell 12 is the last position, so once it is there the offer can be read in full. The extra
  // second lets the pop-in animations finish before anything is tapped.
  std::shared_ptr<BuyItemsLayer> open() {
    auto l = BuyItemsLayer::create();
    scene->addChild(l);
    EXPECT_TRUE(pumpUntil([&] { return l->itemCell(12) != nullptr; }));
    settle();
    step(0.5f, 2);  // the pop-ins
    return l;
  }
  // Panels 1 to 6 are on the first page and 7 to 12 on the second. The page is turned first if
  // needed, with 0.6 s for the slide, because a tap goes to the panel's place on the screen.
  void tapPanel(BuyItemsLayer* l, int n) {
    if (n > 6 && l->page() == 1) {
      tapOn(tw::ui::find(l->layoutRoot(), "btn_right"));
      step(0.1f, 6);
    }
    if (n <= 6 && l->page() == 2) {
      tapOn(tw::ui::find(l->layoutRoot(), "btn_left"));
      step(0.1f, 6);
    }
    tapOn(tw::ui::find(l->itemPanel(n), "pnl_bg"));
    step(0.3f);
  }
  // Returns after the reply has been handled. A failed assertion ends this helper but not the
  // calling test.
  void buyAt(BuyItemsLayer* l, int n) {
    tapPanel(l, n);
    ASSERT_TRUE(l->detail()) << n;
    tapOn(tw::ui::find(l->detail()->getPopLayer(), "btn_sale"));
    settle();
  }
  // Two seconds clear the toast, so that the next check of a toast's text cannot read the old one.
  void dropToasts() { step(1.f, 2); }
};

// One shop is used throughout, and the balance is reset before the later cases. The purchases
// cover enough coins, exactly enough, too few, a balance that drops while the request is out, and
// a refusal.
TEST_F(HonourShopTest, OfferPricesAndPurchases) {
  coins(1000);
  auto l = open();
  EXPECT_EQ(lastBody("GetMallArenas"), (json{{"refresh", false}}));
  EXPECT_EQ(textOf(l->layoutRoot(), "lbl_num"), "1000");
  EXPECT_EQ(textOf(l->layoutRoot(), "lbl_des"), "(可从竞技场每日结算获取)");
  EXPECT_EQ(imageOf(l->layoutRoot(), "img_coin"), "pvp/pvp_daibi.png");
  // 20001 x3 at the fixed table's 20 shows 60.
  EXPECT_EQ(textOf(l->itemPanel(3), "lbl_count"), "60");
  EXPECT_EQ(textOf(l->itemPanel(1), "lbl_count"), "60") << "10001 x2 at 30";
  EXPECT_EQ(textOf(l->itemPanel(5), "lbl_count"), "50") << "10003 at the exchange table's 50";
  // Position 4 is the one already sold in this offer.
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(shown(l->itemPanel(n), "img_sold"), n == 4) << n;
  EXPECT_EQ(textOf(l->itemPanel(1), "lbl_name"), "铁矿石");

  // Position 3: the detail, then the purchase with itemIndex 2 and 60 spent.
  const long long held = DepotManager::getCountById(20001);
  // Opens the detail alone, so its texts can be checked before the purchase.
  tapPanel(l.get(), 3);
  ASSERT_TRUE(l->detail());
  auto* d = l->detail()->getPopLayer();
  EXPECT_EQ(textOf(d, "lbl_gold_num"), "60");
  EXPECT_EQ(textOf(d, "lbl_have_count"), "拥有" + std::to_string(held) + "个");
  EXPECT_EQ(imageOf(d, "img_gold_icon"), "pvp/pvp_daibi.png");
  tapOn(tw::ui::find(d, "btn_sale"));
  // The detail closes with the tap and does not wait for the reply, which is still out on the next
  // line.
  EXPECT_FALSE(l->detail());
  EXPECT_TRUE(l->requestOut());
  settle();
  // The request counts positions from 0, so position 3 is sent as 2.
  EXPECT_EQ(lastBody("BuyMallArena"), (json{{"itemIndex", 2}, {"honour", true}}));
  EXPECT_EQ(player().arenaCoin, 940);
  EXPECT_EQ(server->player()["arenaCoin"], 940) << "the server takes the honour shop's price too";
  EXPECT_EQ(textOf(l->layoutRoot(), "lbl_num"), "940");
  // The offer is a stack of three, and 60 was the price of the whole stack.
  EXPECT_EQ(DepotManager::getCountById(20001), held + 3);
  EXPECT_TRUE(shown(l->itemPanel(3), "img_sold"));
  EXPECT_EQ(l->shown(3)["bought"], true);

  // A sold item's mark takes the tap.
  tapOn(tw::ui::find(l->itemPanel(4), "img_sold"));
  step(0.1f);
  EXPECT_EQ(toastText(), BuyItemsLayer::kSoldOut);
  EXPECT_FALSE(l->detail());
  dropToasts();

  // An exact balance buys; one short sends nothing.
  coins(60);
  // Position 1 costs 2 * 30 = 60, the whole balance, so the check must allow equality.
  buyAt(l.get(), 1);
  EXPECT_EQ(lastBody("BuyMallArena"), (json{{"itemIndex", 0}, {"honour", true}}));
  EXPECT_EQ(player().arenaCoin, 0);
  // One coin less than the 50 that position 5 costs.
  coins(49);
  const long long buys = count("BuyMallArena");
  buyAt(l.get(), 5);
  EXPECT_EQ(toastText(), "荣誉币不足");
  EXPECT_EQ(count("BuyMallArena"), buys);
  EXPECT_EQ(player().arenaCoin, 49);
  dropToasts();

  // An accepted purchase when the client's copy fell short meanwhile: down to 0, not below,
  // and not left untouched.
  coins(500);
  tapPanel(l.get(), 5);
  ASSERT_TRUE(l->detail());
  tapOn(tw::ui::find(l->detail()->getPopLayer(), "btn_sale"));
  ASSERT_TRUE(l->requestOut());
  // Lowered after the request has gone out with 500 coins. The price of 50 would take 20 to -30,
  // and the balance stops at 0.
  player().arenaCoin = 20;
  settle();
  EXPECT_EQ(lastBody("BuyMallArena"), (json{{"itemIndex", 4}, {"honour", true}}));
  EXPECT_EQ(player().arenaCoin, 0);

  // A refused purchase changes nothing.
  coins(500);
  server->refuse("BuyMallArena", 7, "已售罄");
  buyAt(l.get(), 6);
  // Coins and the sold mark change on acceptance, so a refusal leaves both alone.
  EXPECT_EQ(player().arenaCoin, 500);
  EXPECT_FALSE(shown(l->itemPanel(6), "img_sold"));
}

// Follows the refresh through its question, its price and the new offer. Positions 4 and 5 are
// bought because the price table changes between them.
TEST_F(HonourShopTest, RefreshCostsQuestionAndPositionsFourAndFive) {
  coins(300);
  // Two refreshes already made put the next one at 50.
  player().refreshMallArenaCount = 2;
  auto l = open();
  tapOn(tw::ui::find(l->layoutRoot(), "btn_flush"));
  step(0.3f);
  ASSERT_TRUE(l->question());
  auto* q = l->question()->getPopLayer();
  EXPECT_EQ(textOf(q, "lbl_ask_flush"), "是否花费50荣誉币进行刷新?  本日已刷新（2）次");
  EXPECT_FALSE(shown(q, "img_flush"));
  EXPECT_TRUE(shown(q, "img_flush_btn"));
  tapOn(tw::ui::find(q, "btn_sale"));
  EXPECT_FALSE(l->question());
  settle();
  EXPECT_EQ(lastBody("GetMallArenas"), (json{{"refresh", true}}));
  EXPECT_EQ(player().refreshMallArenaCount, 3);
  // 300 - 50. The count is raised by the same reply.
  EXPECT_EQ(player().arenaCoin, 250);
  EXPECT_EQ(textOf(l->layoutRoot(), "lbl_num"), "250");
  tapOn(tw::ui::find(l->layoutRoot(), "btn_flush"));
  step(0.3f);
  ASSERT_TRUE(l->question());
  // The fourth refresh still costs 50, since prices rise after every second one.
  EXPECT_EQ(textOf(l->question()->getPopLayer(), "lbl_ask_flush"), "是否花费50荣誉币进行刷新?  本日已刷新（3）次");
  tapOn(tw::ui::find(l->question()->getPopLayer(), "btn_cancle"));
  EXPECT_FALSE(l->question());

  // The new offer: 20031 x2 at position 4 (fixed table, 80) and 20032 at 5 (exchange, 120).
  EXPECT_EQ(textOf(l->itemPanel(4), "lbl_count"), "160");
  EXPECT_EQ(textOf(l->itemPanel(5), "lbl_count"), "120");
  coins(1000);
  buyAt(l.get(), 4);
  EXPECT_EQ(lastBody("BuyMallArena"), (json{{"itemIndex", 3}, {"honour", true}}));
  // 2 * 80 = 160 from 1000 leaves 840, and the 120 of position 5 then leaves 720.
  EXPECT_EQ(player().arenaCoin, 840);
  buyAt(l.get(), 5);
  EXPECT_EQ(lastBody("BuyMallArena"), (json{{"itemIndex", 4}, {"honour", true}}));
  EXPECT_EQ(player().arenaCoin, 720);

  // Too few coins for the refresh: the toast, nothing sent.
  coins(49);
  // Taken after the refresh above, so the comparison covers this attempt alone.
  const long long asked = count("GetMallArenas");
  tapOn(tw::ui::find(l->layoutRoot(), "btn_flush"));
  step(0.3f);
  // The question opens even with 49 coins; the balance is checked when it is confirmed.
  tapOn(tw::ui::find(l->question()->getPopLayer(), "btn_sale"));
  settle();
  EXPECT_EQ(toastText(), "荣誉币不足");
  EXPECT_EQ(count("GetMallArenas"), asked);
  EXPECT_EQ(player().refreshMallArenaCount, 3);
  dropToasts();

  // An accepted refresh when the client's copy fell short meanwhile: down to 0.
  coins(50);
  tapOn(tw::ui::find(l->layoutRoot(), "btn_flush"));
  step(0.3f);
  tapOn(tw::ui::find(l->question()->getPopLayer(), "btn_sale"));
  ASSERT_TRUE(l->requestOut());
  // The request left with exactly 50. By the reply the client holds 30, and the balance goes to 0
  // instead of -20.
  player().arenaCoin = 30;
  settle();
  EXPECT_EQ(player().arenaCoin, 0);
  // The refresh was accepted, so it counts although the coins had run short.
  EXPECT_EQ(player().refreshMallArenaCount, 4);
}

TEST_F(HonourShopTest, PagesRenewalTextAndBack) {
  // A base, to which the scheduler's time is added. Starting a minute before the renewal leaves
  // room for the steps below to stay on this side of 21:00.
  now = double(hubtest::todayAt(20, 59, 0));
  auto before = open();
  step(1.f, 2);
  EXPECT_EQ(textOf(before->layoutRoot(), "lbl_desc"), "下次自动刷新时间为今日21:00");
  EXPECT_TRUE(shown(before->layoutRoot(), "lbl_desc")) << "after the merchant's entry";
  EXPECT_EQ(before->page(), 1);
  EXPECT_FALSE(shown(before->layoutRoot(), "btn_left"));
  EXPECT_TRUE(shown(before->layoutRoot(), "btn_right"));
  sounds.clear();
  tapOn(tw::ui::find(before->layoutRoot(), "btn_right"));
  EXPECT_EQ(before->page(), 2);
  step(0.1f, 6);
  EXPECT_TRUE(shown(before->layoutRoot(), "btn_left"));
  EXPECT_FALSE(shown(before->layoutRoot(), "btn_right"));
  // Searched for anywhere in the list, as the tap may log other sounds as well.
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound/ui/slide_2.wav"), sounds.end());
  // A panel of page 2 opens its detail.
  tapPanel(before.get(), 9);
  // Panel 9 is on the page already open, so tapPanel turns no page here.
  EXPECT_TRUE(before->detail());
  shot("buy_items_layer_detail.png");
  tapOn(tw::ui::find(before->layoutRoot(), "btn_back"));  // outside the detail: closes it
  step(0.3f);
  // With the detail closed, the same button now closes the shop.
  tapOn(tw::ui::find(before->layoutRoot(), "btn_back"));
  step(0.1f);
  EXPECT_EQ(before->getParent(), nullptr);

  // A new layer is opened for the new time, so its text is built from the clock after the renewal.
  now = double(hubtest::todayAt(21, 0, 0));
  auto after = open();
  EXPECT_EQ(textOf(after->layoutRoot(), "lbl_desc"), "下次自动刷新时间为明日21:00");
}

// Screenshots of the screens nothing opens yet (written with TW_SHOTS=DIR).
class ArenaShots : public HonourShopTest {};

TEST_F(ArenaShots, RanklistSceneAndHonourShop) {
  // Just the client's copy is set, which is enough because nothing is bought here.
  player().arenaCoin = 480;
  auto s = RanklistScene::create(nullptr);
  director()->replaceScene(s);
  step(1.f / 60, 2);
  shot("ranklist_scene.png");
  tapOn(s->widget("ranking_img_hero"));
  settle();
  shot("ranklist_scene_arena.png");
  // open() adds the shop to the fixture's scene, so that scene has to be running again for the
  // picture.
  director()->replaceScene(scene);
  step(1.f / 60, 2);
  auto l = open();
  step(1.f, 2);
  EXPECT_TRUE(l->itemCell(1));
  shot("buy_items_layer.png");
}

}  // namespace

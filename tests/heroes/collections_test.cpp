// The collection screens on the shipped resources against the local server's hub world: the
// collection book (opponents in rows of six, cell skeletons from the cache paused out of
// sight, card sets and their claim), the hero collection (the arrow walk, the favour entry of a
// hero leaving affinity level 1) and the affinity page (traits, help, gifts, the floating
// gains on the manual clock, refusals), each opened from the world map's buttons.
#include <algorithm>
#include <string>
#include <vector>

#include "../hub/hub_support.h"
#include "../support/net_mask.h"
#include "core/skeleton_helpers.h"
#include "data/depot/depot_models.h"
#include "heroes/experience_layer.h"
#include "heroes/progress_models.h"
#include "heroes/role_collect_layer.h"
#include "heroes/role_gift_layer.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "data/notice.h"
#include "run/map_event_screens.h"
#include "ui/kindly_reminder_layer.h"

namespace {

using nlohmann::json;

// Each test sets up the player model first and then opens a screen through openBook or
// openCollection, since the screens read the model when they open. Taps go through the world map's
// real buttons, and requests are answered by the local server once the test lets them settle.
class CollectionsTest : public hubtest::HubTest {
 protected:
  // The base world has to exist first. The two install calls come before any map is opened,
  // because its buttons lead to these screens, and the toast sink turns notices into layers that
  // toastText can read.
  void SetUp() override {
    hubtest::HubTest::SetUp();
    installExperienceLayer();
    installRoleCollectLayer();
    GameNotice::setToastSink([](const std::string& text) { KindlyReminderLayer::show(text); });
  }
  // The sink is removed before the base class takes the world down, so no late notice tries to
  // show a layer in it.
  void TearDown() override {
    GameNotice::setToastSink({});
    hubtest::HubTest::TearDown();
  }
  // The lookup goes through Panel_ui first, so a node of the same name elsewhere under the root is
  // not picked up.
  tw::ui::Widget* mapButton(RiskLayer* map, const std::string& name) {
    return tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(map->root(), "Panel_ui"), name);
  }
  // Opens a map, taps its button and runs a frame. The result is null when no book appeared, so
  // tests assert on it. map is overwritten on each call and refers to the latest one.
  ExperienceLayer* openBook() {
    map = openMap();
    tapOn(mapButton(map, "Button_collect"));
    step(1.f / 60);
    return childOf<ExperienceLayer>(map);
  }
  RoleCollectLayer* openCollection() {
    map = openMap();
    tapOn(mapButton(map, "Button_feeling"));
    step(1.f / 60);
    return childOf<RoleCollectLayer>(map);
  }
  /// Taps a control and lets its request come back.
  void tapAndSettle(tw::Node* n) {
    tapOn(n);
    settle();
  }
  static std::string text(tw::Node* root, const std::string& name) {
    auto* t = tw::ui::find<tw::ui::Text>(root, name);
    return t ? t->getString() : "<none>";
  }
  // The text colour's remaining channel is dropped, because the layer's colour constants hold red,
  // green and blue.
  static tw::Color3B colourOf(tw::ui::Text* t) {
    const auto c = t->getTextColor();
    return {c.r, c.g, c.b};
  }
  // Counts the requests of that name the server has logged so far; a test that does not clear the
  // log sees the total of all its steps.
  std::size_t sent(const std::string& name) const { return server->requests(name).size(); }

  RiskLayer* map = nullptr;
};

// ---------------------------------------------------------------- collection book

TEST_F(CollectionsTest, BookListsEveryMonsterInRowsOfSixWithMetOnesAnimated) {
  auto* book = openBook();
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(book->opponents->isVisible());
  EXPECT_FALSE(book->cards->isVisible());
  ASSERT_EQ(book->monsters.size(), 23u);  // every row of the monster table, by id
  // Ids are compared as numbers, since as text a longer id could sort before a shorter one.
  EXPECT_TRUE(std::is_sorted(book->monsters.begin(), book->monsters.end(),
                             [](const auto& a, const auto& b) { return std::stoll(a.id) < std::stoll(b.id); }));
  // The hub world met teams 1001, 1002, 1005-1008 and 1040002: their first monsters only
  // (team 1001's second and third members do not count, 1040002's second neither).
  std::vector<std::string> met;
  for (const auto& m : book->monsters)
    if (m.known) met.push_back(m.id);
  EXPECT_EQ(met, (std::vector<std::string>{"100001", "100002", "100003", "100004", "100005", "100006", "100007"}));
  for (const auto& m : book->monsters) {
    SCOPED_TRACE(m.id);
    // Composes the name of the template panel a cell should come from. Monster 100003 is met and a
    // boss, so its cell must have the size of Panel_known_boss_item_clone.
    const std::string kind = std::string(m.known ? "known" : "unknown") + (m.boss ? "_boss" : "_monster");
    EXPECT_EQ(m.boss, m.id == "100003" || m.id == "100021" || m.id == "100022" || m.id == "100023");
    EXPECT_EQ(m.cell->getContentSize(), book->widget("Panel_" + kind + "_item_clone")->getContentSize());
    // A blank cell carries no name, a met one its name and no portrait picture any more.
    EXPECT_EQ(tw::ui::find(m.cell, "Label_name") != nullptr, m.known);
    if (m.known) {
      EXPECT_EQ(tw::ui::find(m.cell, "Image_portrait"), nullptr);
    }
  }
  EXPECT_EQ(text(book->monsters[0].cell, "Label_name"), "史莱姆");
  // Rows of six: the seventh cell starts the second row under the first.
  const auto at = [&](std::size_t k) { return book->monsters[k].cell->getPosition(); };
  // Index 5 is the sixth cell and still shares the first row's height; index 6 returns to the
  // first column, 185 lower.
  EXPECT_EQ(at(5).y, at(0).y);
  EXPECT_GT(at(5).x, at(4).x);
  EXPECT_EQ(at(6).x, at(0).x);
  EXPECT_EQ(at(0).y - at(6).y, 185);
  // One looping skeleton per met cell, made from the skeleton cache.
  ASSERT_EQ(book->cellSkeletons().size(), 7u);
  // Finding the files in the cache shows that the cells' skeletons were loaded through it.
  EXPECT_TRUE(SpineCache_isAnimationExist("anim/monster_slime"));
  EXPECT_TRUE(SpineCache_isAnimationExist("anim/monster_troll_king"));
  for (const auto& s : book->cellSkeletons()) EXPECT_FALSE(s.paused);
}

TEST_F(CollectionsTest, BookSkeletonsPauseOutOfSight) {
  // Met monsters in the first and in the last row.
  player().monsterPokedex = json::object();
  // The pokedex records teams and not monsters, so the team table is searched for teams led by the
  // first and the last monster. Several teams may share a leader; the book still shows one
  // skeleton per monster, hence the exact count of 2 below.
  MonsterTeam1Conf teams;
  ASSERT_TRUE(teams.load());
  for (const auto& [id, row] : teams.dictionary()->items()) {
    const std::string first = collection::idOf(row.value("monster1", json()));
    if (first == "100001" || first == "100023") player().monsterPokedex[id] = 1;
  }
  auto* book = openBook();
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->cellSkeletons().size(), 2u);
  const auto& skeletons = book->cellSkeletons();
  EXPECT_FALSE(skeletons[0].paused);  // the slime in the first row
  EXPECT_TRUE(skeletons[1].paused);   // the frost troll in the fourth row, below the view
  book->opponents->jumpToBottom();
  // Called directly after the jump, so the paused flags follow the new scroll position without
  // waiting for a frame.
  book->refreshSkeletons();
  EXPECT_TRUE(book->cellSkeletons()[0].paused);
  EXPECT_FALSE(book->cellSkeletons()[1].paused);
  // On the cards tab no monster is in sight.
  tapOn(book->tabCard);
  // No refresh is called by hand here: the tap on the tab has to pause both skeletons itself.
  EXPECT_TRUE(book->cellSkeletons()[0].paused);
  EXPECT_TRUE(book->cellSkeletons()[1].paused);
}

TEST_F(CollectionsTest, BookTabsSwitchTheViewsAndTheirPictures) {
  auto* book = openBook();
  ASSERT_NE(book, nullptr);
  // Clears what opening the book played, so that the comparison below sees the tab's single click.
  sounds.clear();
  tapOn(book->tabCard);
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/clickBotton1.wav"});
  EXPECT_FALSE(book->opponents->isVisible());
  EXPECT_TRUE(book->cards->isVisible());
  // The two tabs change pictures as a pair; one left on "on" would show two active tabs at once.
  EXPECT_EQ(book->tabOpponent->getTextureFile(), ExperienceLayer::kOpponentOff);
  EXPECT_EQ(book->tabCard->getTextureFile(), ExperienceLayer::kCardOn);
  tapOn(book->tabOpponent);
  EXPECT_TRUE(book->opponents->isVisible());
  EXPECT_FALSE(book->cards->isVisible());
  EXPECT_EQ(book->tabOpponent->getTextureFile(), ExperienceLayer::kOpponentOn);
  EXPECT_EQ(book->tabCard->getTextureFile(), ExperienceLayer::kCardOff);
}

TEST_F(CollectionsTest, CardSetsShowTheirCardsAndOnlyACompleteUnclaimedSetIsClaimable) {
  // claimed is the player's list before the book opens, and set1 to set3 say whether each claim
  // button must be active. Sets 2 and 3 stay off in every row, and set 1 is off once its id is in
  // the list, as a number or as text.
  struct Case {
    const char* what;
    json claimed;
    bool set1, set2, set3;
  } cases[] = {
      {"nothing claimed", json::array(), true, false, false},
      {"set 1 claimed", {1}, false, false, false},
      {"set 1 claimed as text", {"1"}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to come before openBook, because the book takes the claimed sets from the player model
    // when it opens.
    player().cardSuitReward = c.claimed;
    auto* book = openBook();
    ASSERT_NE(book, nullptr);
    tapOn(book->tabCard);
    ASSERT_EQ(book->sets.size(), 3u);
    const bool want[3] = {c.set1, c.set2, c.set3};
    for (int i = 0; i < 3; ++i) {
      auto& s = book->sets[static_cast<std::size_t>(i)];
      // Both properties are checked since they differ: enabled decides whether a tap is taken,
      // bright how the button looks.
      EXPECT_EQ(s.claimButton->isEnabled(), want[i]) << s.id;
      EXPECT_EQ(s.claimButton->isBright(), want[i]) << s.id;
    }
    // Set 2 holds seven of its eight cards: the eighth (card 21) is grey, the others not.
    auto& two = book->sets[1];
    EXPECT_EQ(text(two.cell, "Label_name"), "冰霜之套");
    for (int i = 1; i <= 8; ++i) {
      // The places are numbered 1 to 8 whatever cards the set asks for, so place 8 here shows card
      // 21.
      auto* place = tw::ui::find(two.cell, "Panel_required_card_" + std::to_string(i));
      auto* icon = tw::ui::find<tw::ui::ImageView>(place, "Image_icon");
      auto* bg = tw::ui::find<tw::ui::ImageView>(place, "Image_background");
      EXPECT_EQ(icon->getTint() == tw::Tint::Grey, i == 8) << i;
      EXPECT_EQ(bg->getTint() == tw::Tint::Grey, i == 8) << i;
    }
    EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(tw::ui::find(two.cell, "Panel_required_card_8"), "Image_icon")
                  ->getTextureFile(),
              "ui/card/card_21.png");
    // A tap on a disabled claim sends nothing.
    tapAndSettle(book->sets[2].claimButton);
    // The request log is not cleared between the rows, so this zero covers every tap made so far.
    EXPECT_EQ(sent("cards.CardSuitReward"), 0u);
    book->exit();
  }
}

TEST_F(CollectionsTest, AnAcceptedClaimCreditsEveryEntryAndItsItemOutlivesTheNextRun) {
  auto* book = openBook();
  ASSERT_NE(book, nullptr);
  tapOn(book->tabCard);
  // The balances are taken before the tap, so the checks below measure differences and do not
  // depend on the starting amounts of the world.
  const long long token = player().token, coin = player().coin, premium = player().premium, luck = player().luckCoin;
  // The default of 0.0 makes a gift that has no entry yet count as none held.
  const double gifts = player().gift.value("48001", 0.0);
  const double points = GameData::getInstance().getTech()->tech_point;
  const long long held = DepotManager::getCountById(47001);
  auto& set = book->sets[0];
  ASSERT_EQ(set.id, "1");
  sounds.clear();
  tapOn(set.claimButton);
  tapOn(set.claimButton);  // a second tap while the claim is out sends nothing more
  settle();
  // The sounds were cleared just before the taps, so an empty list means that claiming plays no
  // click, unlike the tabs.
  EXPECT_TRUE(sounds.empty());
  ASSERT_EQ(sent("cards.CardSuitReward"), 1u);
  EXPECT_EQ(lastBody("cards.CardSuitReward"), (json{{"rewardId", "1"}}));
  // Disabled at once, the set counted as claimed, the table's reward lines shown.
  EXPECT_FALSE(set.claimButton->isEnabled());
  EXPECT_FALSE(set.claimButton->isBright());
  // The request carries the id as text, but the player's list receives the number 1.
  EXPECT_EQ(player().cardSuitReward, (json{1}));
  auto* drop = childOf<DropMutipleItemLayer>(book);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->cells.size(), 6u);
  // Every entry of the reply credited: the map-run coins (token, not the shops' coin), the
  // premium currency, lucky coins, the gift, the knowledge points, and the item in its depot.
  EXPECT_EQ(player().token, token + 500);
  EXPECT_EQ(player().coin, coin);
  EXPECT_EQ(player().premium, premium + 20);
  EXPECT_EQ(player().luckCoin, luck + 3);
  EXPECT_DOUBLE_EQ(player().gift.value("48001", 0.0), gifts + 2);
  EXPECT_DOUBLE_EQ(GameData::getInstance().getTech()->tech_point, points + 30);
  EXPECT_EQ(DepotManager::getCountById(47001), held + 1);
  // The item must go to the depot and not among the spoils of a map run.
  EXPECT_FALSE(MapManager::getInstance().getSpoils().contains("47001"));
  // Starting a run after the claim shows that loading a map does not wipe the credited item.
  ASSERT_TRUE(MapManager::getInstance().loadMap("10100", "10100", json::object()))
      << MapManager::getInstance().lastError();
  EXPECT_EQ(DepotManager::getCountById(47001), held + 1);
  // Ends the run begun for this check, so that no map state is left when the world map is used
  // again below.
  MapManager::getInstance().purge();
  // The book's close has the world map show the new balances.
  drop->exit();
  tapOn(book->widget("Button_close"));
  EXPECT_EQ(childOf<ExperienceLayer>(map), nullptr);
  // The labels are compared with the old balances plus the rewards, so a map that did not refresh
  // on the book's close fails here.
  EXPECT_EQ(map->tokenLabel->getString(), std::to_string(token + 500));
  EXPECT_EQ(map->cashLabel->getString(), std::to_string(premium + 20));
  EXPECT_EQ(map->luckyLabel->getString(), std::to_string(luck + 3));
  // Reopened, the book reads the player model again: the set stays claimed.
  tapOn(mapButton(map, "Button_collect"));
  step(1.f / 60);
  auto* again = childOf<ExperienceLayer>(map);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->sets[0].claimButton->isEnabled());
}

TEST_F(CollectionsTest, ARefusedClaimChangesNothing) {
  auto* book = openBook();
  ASSERT_NE(book, nullptr);
  tapOn(book->tabCard);
  server->refuse("cards.CardSuitReward", 3, "奖励已领取");
  const long long token = player().token, premium = player().premium;
  tapAndSettle(book->sets[0].claimButton);
  // One more frame after the reply gives the toast time to appear before its text is read.
  step(1.f / 60);
  EXPECT_EQ(toastText(), "奖励已领取");
  // With the button active again and requestOut cleared the player can try once more; either one
  // left over would block the set until the book is reopened.
  EXPECT_TRUE(book->sets[0].claimButton->isEnabled());
  EXPECT_FALSE(book->requestOut);
  EXPECT_EQ(childOf<DropMutipleItemLayer>(book), nullptr);
  EXPECT_EQ(player().cardSuitReward, json::array());
  EXPECT_EQ(player().token, token);
  EXPECT_EQ(player().premium, premium);
}

TEST_F(CollectionsTest, ASetsRewardButtonListsItsRewards) {
  auto* book = openBook();
  ASSERT_NE(book, nullptr);
  tapOn(book->tabCard);
  sounds.clear();
  tapOn(tw::ui::find(book->sets[0].cell, "Button_gift"));
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/clickBotton1.wav"});
  auto* dialog = childOf<CommonItemDialogLayer>(book);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title_info, "利爪之套");
  ASSERT_EQ(dialog->item_info.size(), 6u);
  // The first line is the map-run currency with 500, the same amount that an accepted claim adds
  // to the token balance.
  EXPECT_EQ(dialog->item_info[0], (json{{"icon", "item/50001.png"}, {"name", "冒险币"}, {"number", 500}}));
  EXPECT_EQ(dialog->item_info[3]["name"], "小鱼饼干");
  // Looking at the rewards must not claim them.
  EXPECT_EQ(sent("cards.CardSuitReward"), 0u);
}

// ---------------------------------------------------------------- hero collection

TEST_F(CollectionsTest, CollectionShowsMetHeroesAndBlanks) {
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  // The table is loaded separately to get the expected number of cells: one for every hero, met or
  // not.
  RoleInitAttrsConf heroes;
  ASSERT_TRUE(heroes.load());
  EXPECT_EQ(collect->cells.size(), heroes.dictionary()->size());
  std::vector<std::string> met;
  // Joins hero id and walk place. The index counts met heroes alone, so hero 5 stands at place 4
  // because hero 4 has not been met.
  for (const auto& r : collect->met) met.push_back(collection::idOf(r["id"]) + "@" + r["index"].dump());
  EXPECT_EQ(met, (std::vector<std::string>{"1@1", "2@2", "3@3", "5@4"}));
  EXPECT_EQ(collect->met[0]["feeling"], 30);
  EXPECT_EQ(collect->met[0]["name"], "大剑喵");
  auto* one = collect->cells[0].cell;
  EXPECT_EQ(text(one, "Label_name"), "大剑喵");
  // Hero 1 has 30 points, which is still affinity level 1.
  EXPECT_EQ(collect->cells[0].feeling->getTextureFile(), "flag/feeling_1.png");
  EXPECT_EQ(collect->cells[3].feeling, nullptr);  // hero 4 not met: a blank cell
  EXPECT_EQ(collect->cellSkeletons().size(), 4u);
  tapOn(collect->widget("Button_close"));
  EXPECT_EQ(childOf<RoleCollectLayer>(map), nullptr);
}

TEST_F(CollectionsTest, NoMetHeroOpensNoPage) {
  player().rolePokedex = json::object();
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  EXPECT_TRUE(collect->met.empty());
  for (const auto& c : collect->cells) EXPECT_EQ(c.feeling, nullptr);
  // With no met heroes there is no place 1, and openPlace answers null instead of an empty page.
  EXPECT_EQ(collect->openPlace(1), nullptr);
  tapOn(collect->cells[0].cell);
  EXPECT_EQ(childOf<RoleGiftLayer>(collect), nullptr);
}

TEST_F(CollectionsTest, ArrowsWrapOverThreeMetHeroes) {
  // Ids with gaps between them tell a walk over met heroes from one over hero ids: right from 1
  // must lead to 4, not 2.
  player().rolePokedex = {{"1", {{"good", 0}}}, {"4", {{"good", 0}}}, {"7", {{"good", 0}}}};
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  auto pageId = [&] {
    auto* p = childOf<RoleGiftLayer>(collect);
    return p ? collection::idOf(p->record["id"]) : std::string("none");
  };
  // Counts the affinity pages among the collection's children, so that a step that adds a page
  // without removing the previous one is noticed.
  auto pages = [&] {
    int n = 0;
    for (const auto& c : collect->getChildren()) n += dynamic_cast<RoleGiftLayer*>(c.get()) != nullptr;
    return n;
  };
  tapOn(tw::ui::find(collect->cells[0].cell, "Panel_touch"));
  EXPECT_EQ(pageId(), "1");
  // The moves build on each other from hero 1 at place 1: left wraps to place 3 (hero 7), left
  // again gives hero 4, then right gives 7, wraps to 1 and ends at 4.
  struct Move {
    const char* button;
    const char* to;
  } moves[] = {{"Button_left", "7"}, {"Button_left", "4"}, {"Button_right", "7"}, {"Button_right", "1"},
               {"Button_right", "4"}};
  for (const auto& m : moves) {
    // The page is looked up again for each move, since the step before may have put another page
    // in its place.
    tapOn(childOf<RoleGiftLayer>(collect)->widget(m.button));
    EXPECT_EQ(pageId(), m.to) << m.button;
    EXPECT_EQ(pages(), 1);
  }
  // The cell's gift button opens the page too.
  tapOn(childOf<RoleGiftLayer>(collect)->widget("Button_close"));
  EXPECT_EQ(pages(), 0);
  // Cells cover unmet heroes too, so hero 7 sits at index 6 although it is third in the walk.
  tapOn(tw::ui::find(collect->cells[6].cell, "Button_gift"));
  EXPECT_EQ(pageId(), "7");
}

// The favour entry depends on the level when the page opened and the level when it closes. The
// rows cover one and two levels gained, flags that were already taken, a start above level 1 and a
// gain that stays within level 1. The reply is scripted so that a single gift can bring any number
// of points.
TEST_F(CollectionsTest, LeavingAffinityLevelOneEntersTheFavourRewards) {
  struct Case {
    const char* what;
    double before, after;
    json roleGift;
    json want;
    const char* flag;
  } cases[] = {
      {"level 1 to 2", 90, 120, json::object(), {{"3", {{"1", false}, {"2", false}}}}, "flag/feeling_2.png"},
      {"level 1 to 3", 90, 320, json::object(), {{"3", {{"1", false}, {"2", false}}}}, "flag/feeling_3.png"},
      {"flags taken reset", 90, 120, {{"3", {{"1", true}, {"2", true}}}}, {{"3", {{"1", false}, {"2", false}}}},
       "flag/feeling_2.png"},
      {"already level 2", 150, 350, json::object(), json::object(), "flag/feeling_3.png"},
      {"staying at 1", 20, 60, json::object(), json::object(), "flag/feeling_1.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player().rolePokedex = {{"3", {{"good", c.before}}}};
    player().roleGift = c.roleGift;
    player().gift = {{"48001", 5}};
    auto* collect = openCollection();
    ASSERT_NE(collect, nullptr);
    tapOn(tw::ui::find(collect->cells[2].cell, "Panel_touch"));
    auto* page = childOf<RoleGiftLayer>(collect);
    ASSERT_NE(page, nullptr);
    // The scripted reply sets the new total directly and curGood is the difference, so 90 to 320
    // is a gain of 230 from one gift.
    server->queueReply("role.RoleGood", {{"status", 0}, {"good", c.after}, {"curGood", c.after - c.before},
                                         {"moreGoods", 0}});
    // Gifts are sorted highest first, so the last cell is 48001, the one gift the player holds in
    // this test.
    tapAndSettle(tw::ui::find(page->gifts.back().cell, "Button_give"));
    EXPECT_EQ(player().rolePokedex["3"]["good"], c.after);
    EXPECT_EQ(player().roleGift, c.roleGift);  // nothing changes until the page closes
    tapOn(page->widget("Button_close"));
    EXPECT_EQ(player().roleGift, c.want);
    EXPECT_EQ(collect->cells[2].feeling->getTextureFile(), c.flag);
    // Hero 3 is the only met hero here, so it is met[0]; the collection's own copy must take over
    // the new points when the page closes.
    EXPECT_EQ(collect->met[0]["feeling"], c.after);
    collect->exit();
    // Removes whatever replies are still queued, so they cannot answer the next row's gift.
    server->clearScripts();
  }
}

TEST_F(CollectionsTest, AnArrowStepAlsoCountsAsLeavingThePage) {
  // Hero 1 stands 5 points short of level 2, which costs 100, and the scripted gift brings it to
  // 110.
  player().rolePokedex = {{"1", {{"good", 95}}}, {"2", {{"good", 0}}}};
  player().roleGift = json::object();
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  collect->openPlace(1);
  auto* page = childOf<RoleGiftLayer>(collect);
  server->queueReply("role.RoleGood", {{"status", 0}, {"good", 110}, {"curGood", 15}, {"moreGoods", 0}});
  tapAndSettle(tw::ui::find(page->gifts.back().cell, "Button_give"));
  EXPECT_EQ(player().rolePokedex["1"]["good"], 110);
  tapOn(page->widget("Button_right"));
  EXPECT_EQ(collection::idOf(childOf<RoleGiftLayer>(collect)->record["id"]), "2");
  // The entry belongs to hero 1, the page that was left, and hero 2, whose page is now open, gets
  // none.
  EXPECT_EQ(player().roleGift, (json{{"1", {{"1", false}, {"2", false}}}}));
}

// ---------------------------------------------------------------- affinity page

TEST_F(CollectionsTest, PageShowsTheHeroTraitsAffinityAndGifts) {
  // 48003 is held zero times while 48002 and 48004 have no entry at all; both cases must show a
  // count of 0.
  player().gift = {{"48001", 2}, {"48003", 0}};
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  auto page = collect->openPlace(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(text(page->widget("Panel_name"), "Label_text"), "大剑喵");
  EXPECT_EQ(text(page->layoutRoot(), "Label_description"), "擅长使用大剑的喵人");
  // The label shows the points within the current level and the cost of the next one.
  EXPECT_EQ(page->feelingValue->getString(), "30/100");
  EXPECT_EQ(page->feelingFlag->getTextureFile(), "flag/feeling_1.png");
  EXPECT_EQ(page->feelingIcon->getTextureFile(), "ui/collect/feeling_icon_1.png");
  EXPECT_NE(page->widget("Panel_role")->getChildByName("Skeleton_portrait"), nullptr);
  EXPECT_EQ(tw::ui::find(page->widget("Panel_role"), "Image_portrait"), nullptr);
  sounds.clear();
  // Gifts: level highest first, then id highest first; counts blue when held, red otherwise.
  std::vector<std::string> order;
  for (const auto& g : page->gifts) order.push_back(g.id + "=" + g.count->getString());
  EXPECT_EQ(order, (std::vector<std::string>{"48004=0", "48003=0", "48002=0", "48001=2"}));
  EXPECT_EQ(colourOf(page->gifts[3].count), RoleGiftLayer::kHeldColour);
  EXPECT_EQ(colourOf(page->gifts[1].count), RoleGiftLayer::kNoneColour);
  // Hero 1 has two traits: two names, two empty places that take no tap.
  EXPECT_EQ(page->traits[0].name->getString(), "勇敢");
  EXPECT_EQ(page->traits[1].name->getString(), "贪吃");
  EXPECT_EQ(page->traits[2].name->getString(), "");
  EXPECT_EQ(page->traits[3].name->getString(), "");
  auto icon = [&](int i) { return tw::ui::find(page->traits[i].place, "Image_icon"); };
  // Packs the visibility of the trait descriptions into one string of 0s and 1s, so every check
  // covers all places and a second open description cannot go unseen.
  auto shown = [&] {
    std::string s;
    for (const auto& t : page->traits) s += t.description->isVisible() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "0000");
  tapOn(icon(0));
  EXPECT_EQ(shown(), "1000");
  EXPECT_EQ(text(page->traits[0].description, "Label_text"), "面对强敌也毫不退缩。");
  tapOn(icon(1));
  EXPECT_EQ(shown(), "0100");  // opening one closes the other
  tapOn(icon(1));
  EXPECT_EQ(shown(), "0000");
  tapOn(icon(0));
  tapOn(page->traits[0].description);  // a shown description hides itself when tapped
  EXPECT_EQ(shown(), "0000");
  // Called directly, because the empty fourth place takes no tap; with no trait behind it nothing
  // may open.
  page->toggleTrait(3);
  EXPECT_EQ(shown(), "0000");
  // Help.
  tapOn(page->widget("Button_help"));
  auto* help = childOf<CommonTextDialogLayer>(page.get());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->title_info, "好感度说明");
  EXPECT_TRUE(sounds.empty());  // the page's controls play no sound
}

TEST_F(CollectionsTest, AGiftFloatsItsGainAndTheSurpriseAFewTenthsLater) {
  player().gift = {{"48001", 2}};
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  auto page = collect->openPlace(1);
  // A reference and not a copy, so the count read after the reply is the one the page has updated.
  auto& cell = page->gifts[3];
  ASSERT_EQ(cell.id, "48001");
  auto* feeling = page->widget("Panel_feeling", page->widget("Panel_role"));
  tapOn(tw::ui::find(cell.cell, "Button_give"));
  testsupport::putNetworkMaskAside();               // the second tap reaches the button itself
  tapOn(tw::ui::find(cell.cell, "Button_give"));  // ignored while the gift is out
  // Waits until no request is pending and then runs a single frame, so the timed steps below begin
  // close to the start of the floating text.
  pumpUntil([&] { return client->pending() == 0; });
  step(1.f / 60);
  ASSERT_EQ(sent("role.RoleGood"), 1u);
  EXPECT_EQ(lastBody("role.RoleGood"), (json{{"roleId", 1}, {"giftId", "48001"}}));
  // The world answers good = 30 + 10 + 5, curGood 10, moreGoods 5.
  EXPECT_EQ(player().rolePokedex["1"]["good"], 45);
  EXPECT_EQ(page->feelingValue->getString(), "45/100");
  EXPECT_EQ(player().gift["48001"], 1);
  EXPECT_EQ(cell.count->getString(), "1");
  auto* gain = tw::ui::find<tw::ui::Text>(feeling, "Label_float_gain");
  ASSERT_NE(gain, nullptr);
  // The first float shows curGood alone; the 5 of moreGoods is left to the surprise that follows,
  // although the label above already reads the full 45.
  EXPECT_EQ(gain->getString(), "+10");
  EXPECT_EQ(colourOf(gain), RoleGiftLayer::kFloatColour);
  EXPECT_EQ(gain->getFontSize(), 40);
  EXPECT_EQ(tw::ui::find(feeling, "Label_float_surprise"), nullptr);
  // The clock is moved in uneven steps around the delay: no surprise after 0.25 s, but one after
  // 0.31 s.
  step(0.25f);
  EXPECT_EQ(tw::ui::find(feeling, "Label_float_surprise"), nullptr);
  step(0.06f);
  auto* surprise = tw::ui::find<tw::ui::Text>(feeling, "Label_float_surprise");
  ASSERT_NE(surprise, nullptr);
  EXPECT_EQ(surprise->getString(), "惊喜！+5");
  // The height is kept as a number and the label is looked up anew later, since it removes itself
  // once its float ends.
  const float startY = surprise->getPositionY();
  step(0.25f);
  EXPECT_EQ(tw::ui::find(feeling, "Label_float_gain"), nullptr);  // risen, faded and removed
  step(0.1f);
  ASSERT_NE(tw::ui::find(feeling, "Label_float_surprise"), nullptr);
  EXPECT_GT(tw::ui::find(feeling, "Label_float_surprise")->getPositionY(), startY);
  // About 0.65 s after it was first seen the surprise has gone as well, so no label stays behind
  // on the panel.
  step(0.3f);
  EXPECT_EQ(tw::ui::find(feeling, "Label_float_surprise"), nullptr);
  // The record keeps what the collection read until the page closes.
  EXPECT_EQ(page->record["feeling"], 30);
}

TEST_F(CollectionsTest, NoSurpriseWithoutBonusAndGiftsNotHeldAreNotSent) {
  player().gift = {{"48001", 1}};
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  auto page = collect->openPlace(1);
  // The scripted reply has a gain but a moreGoods of 0, which must suppress the second float
  // altogether and not show a "+0".
  server->queueReply("role.RoleGood", {{"status", 0}, {"good", 40}, {"curGood", 10}, {"moreGoods", 0}});
  auto* feeling = page->widget("Panel_feeling", page->widget("Panel_role"));
  tapAndSettle(tw::ui::find(page->gifts[3].cell, "Button_give"));
  EXPECT_NE(tw::ui::find(feeling, "Label_float_gain"), nullptr);
  // Well past the roughly 0.3 s at which a surprise would have appeared.
  step(0.4f);
  EXPECT_EQ(tw::ui::find(feeling, "Label_float_surprise"), nullptr);
  EXPECT_EQ(page->gifts[3].count->getString(), "0");
  // The last gift was given away, so the count's colour has to change along with its number.
  EXPECT_EQ(colourOf(page->gifts[3].count), RoleGiftLayer::kNoneColour);
  // None left: a toast, and nothing is sent.
  for (std::size_t i : {std::size_t{3}, std::size_t{0}}) {
    tapAndSettle(tw::ui::find(page->gifts[i].cell, "Button_give"));
    step(1.f / 60);
    EXPECT_EQ(toastText(), RoleGiftLayer::kNoGift) << page->gifts[i].id;
    // Toasts are removed between the rounds, so the second text cannot be read from the first
    // toast. The loop walks a copy of the child list because removing a child changes the
    // original, and the shared pointers keep the nodes alive meanwhile.
    for (const auto& c : std::vector<std::shared_ptr<tw::Node>>(scene->getChildren()))
      if (dynamic_cast<KindlyReminderLayer*>(c.get())) c->removeFromParent();
  }
  // Still the one accepted gift: the two taps on gifts not held added nothing.
  EXPECT_EQ(sent("role.RoleGood"), 1u);
}

TEST_F(CollectionsTest, ARefusedGiftChangesNothing) {
  player().gift = {{"48001", 2}};
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  auto page = collect->openPlace(1);
  server->refuse("role.RoleGood", 2, "赠送失败");
  tapAndSettle(tw::ui::find(page->gifts[3].cell, "Button_give"));
  step(1.f / 60);
  EXPECT_EQ(toastText(), "赠送失败");
  EXPECT_EQ(player().gift["48001"], 2);
  EXPECT_EQ(player().rolePokedex["1"]["good"], 30);
  EXPECT_EQ(page->feelingValue->getString(), "30/100");
  EXPECT_EQ(page->gifts[3].count->getString(), "2");
  // A refusal must clear this flag too, as a gift is ignored while another one is out.
  EXPECT_FALSE(page->requestOut);
  EXPECT_EQ(tw::ui::find(page->widget("Panel_role"), "Label_float_gain"), nullptr);
}

}  // namespace

namespace {

// The gift is sent and the page closed before the reply is handled. The reply must then update the
// player model without touching the page that is gone.
TEST_F(CollectionsTest, AGiftAcceptedAfterThePageClosedStillReachesThePlayerModel) {
  player().gift = {{"48001", 2}};
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  auto page = collect->openPlace(1);
  tapOn(tw::ui::find(page->gifts[3].cell, "Button_give"));
  // Watches the page without keeping it alive.
  std::weak_ptr<RoleGiftLayer> gone = page;
  page->exit();
  // Drops the test's own reference; after exit this is what allows the page to be destroyed.
  page.reset();
  settle();
  step(1.f / 60);
  // An expired pointer shows that the request's callback did not hold on to the page.
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(player().rolePokedex["1"]["good"], 45);  // the world's 30 + 10 + 5
  EXPECT_EQ(player().gift["48001"], 1);
}

TEST_F(CollectionsTest, AClaimAcceptedAfterTheBookClosedIsStillCredited) {
  auto* book = openBook();
  ASSERT_NE(book, nullptr);
  tapOn(book->tabCard);
  const long long token = player().token;
  const long long held = DepotManager::getCountById(47001);
  tapOn(book->sets[0].claimButton);
  // The book closes while the claim is still out, so the credit cannot depend on the layer that
  // sent it.
  book->exit();
  settle();
  step(1.f / 60);
  EXPECT_EQ(childOf<ExperienceLayer>(map), nullptr);
  EXPECT_EQ(player().cardSuitReward, (json{1}));
  // The reply's entries are credited in full, the currency as well as the depot item.
  EXPECT_EQ(player().token, token + 500);
  EXPECT_EQ(DepotManager::getCountById(47001), held + 1);
}

TEST_F(CollectionsTest, MalformedRepliesCreditNothingAndBreakNothing) {
  auto* book = openBook();
  ASSERT_NE(book, nullptr);
  tapOn(book->tabCard);
  const long long token = player().token, premium = player().premium;
  // An accepted claim whose reply is no list: the claim stands, nothing is credited.
  server->queueReply("cards.CardSuitReward", {{"status", 0}, {"item", 50001}});
  tapAndSettle(book->sets[0].claimButton);
  // A status of 0 settles the claim by itself: the set counts as claimed even though item is a
  // bare number and credits nothing.
  EXPECT_FALSE(book->sets[0].claimButton->isEnabled());
  EXPECT_EQ(player().cardSuitReward, (json{1}));
  EXPECT_EQ(player().token, token);
  EXPECT_EQ(player().premium, premium);
  book->exit();
  // A gift reply without its points changes neither the affinity nor the count.
  player().gift = {{"48001", 2}};
  auto* collect = openCollection();
  ASSERT_NE(collect, nullptr);
  auto page = collect->openPlace(1);
  // good is text here and curGood is absent. The reply is accepted by its status, but without
  // usable points the gift must not be taken from the player.
  server->queueReply("role.RoleGood", {{"status", 0}, {"good", "lots"}});
  tapAndSettle(tw::ui::find(page->gifts[3].cell, "Button_give"));
  EXPECT_EQ(player().rolePokedex["1"]["good"], 30);
  EXPECT_EQ(player().gift["48001"], 2);
  // The flag is cleared after an unusable reply as well, otherwise the page would ignore every
  // further gift.
  EXPECT_FALSE(page->requestOut);
}

}  // namespace

// The roguelike demo's screens over the logged-in hub, on the manual clock: the board (its
// neighbours, steps, the count, the preview, the formation before a fight, the boss and its
// 2-second attack, the fight's end), the older formation screen through touch phases in its
// modes (drops, swaps, the 50-point rule, full pads, colosseum health, commits accepted and
// refused, a cancelled touch, more heads than one page), the rewards and the skill editor.
#include <gtest/gtest.h>

#include "../formation/formation_test_support.h"
#include "core/utils.h"
#include "data/json_fields.h"
#include "devtools/roguelike/lformation_scene.h"
#include "devtools/roguelike/rl_data.h"
#include "devtools/roguelike/rl_map_scene.h"
#include "devtools/roguelike/rl_result_scenes.h"
#include "devtools/roguelike/roguelike.h"
#include "platform/render/texture.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress.h"
#include "platform/ui/text.h"
#include "ui/kindly_reminder_layer.h"

namespace formationtest {
namespace {

using Pads = std::vector<std::string>;

// Drives the screens with simulated touches at real node positions, advances the clock frame by
// frame, then checks both what the nodes show and what RLData holds. RLData is a singleton shared
// by the scenes and outliving them, so tests prepare a situation by writing into it directly and
// SetUp purges it before each test. Scene helpers look up the running scene afresh, while the
// static readers turn a formation scene into plain values that can be compared. Frame counts
// matter: a short step catches a move or commit half done, and a longer one lets it finish.
class RoguelikeSceneTest : public FormationTest {
 public:
  using kittest::KitTest::move;
  using kittest::KitTest::press;
  using kittest::KitTest::release;
  using kittest::KitTest::tap;
  using kittest::KitTest::tapOn;

 protected:
  // The fixed seed is set before purge, so the new game is made under the same clock seed in each
  // test. Without the purge, a round, roster or formation written by an earlier test would still
  // be there.
  void SetUp() override {
    FormationTest::SetUp();
    setFixedClockSeed(1767229200);
    RLData::getInstance().purge();
  }
  // The seed is global state, so it is cleared here; otherwise it would still be in force for
  // tests of other fixtures.
  void TearDown() override {
    setFixedClockSeed(std::nullopt);
    FormationTest::TearDown();
  }
  RLData& rl() { return RLData::getInstance(); }
  /// Pushes the scene over the hub and draws a frame.
  LFormationScene* push(const std::shared_ptr<LFormationScene>& s) {
    // The director keeps the scene alive once it is pushed, which is why a raw pointer can be
    // returned. The pointer must not be used after the scene is popped or replaced.
    director()->pushScene(s);
    step(1.f / 60, 2);
    return s.get();
  }
  // Gives null when another kind of scene is running, so the result doubles as a check of which
  // screen is showing. Call it again after a scene change instead of keeping the old pointer.
  RLMapScene* board() { return dynamic_cast<RLMapScene*>(director()->getRunningScene()); }
  LFormationScene* older() { return dynamic_cast<LFormationScene*>(director()->getRunningScene()); }
  // The ASSERT here leaves this helper alone, not the test that called it. Callers therefore wrap
  // the call in ASSERT_NO_FATAL_FAILURE, or they would go on to dereference a null board.
  void openBoard() {
    openRoguelikeDemo();
    step(1.f / 60, 2);
    ASSERT_TRUE(board());
  }
  // Runs a single frame after the tap, so a step to the cell is still under way on return and a
  // test can look at the state in between. A cell missing from the board throws from at().
  void tapCell(int a, int c) {
    tapOn(board()->layer->cells.at({a, c}).bg);
    step(1.f / 60);
  }
  // A cell counts when it is both highlighted and touchable, so a highlight that takes no tap, or
  // the reverse, shows up as a difference. The order is that of the cells container, which the
  // comparisons rely on.
  static std::vector<std::pair<int, int>> reachable(RLMapScene* s) {
    std::vector<std::pair<int, int>> out;
    for (const auto& [pos, v] : s->layer->cells)
      if (v.highlight->isVisible() && v.bg->isTouchEnabled()) out.push_back(pos);
    return out;
  }
  // Index 0 is pad 1, and an empty pad reads "0".
  static Pads pads(LFormationScene* s) {
    Pads out;
    for (auto* p : s->roleAnimLayers) out.push_back(p->roleId);
    return out;
  }
  // Takes the pad number counted from 1. The centre is measured on the figure layer's parent, so
  // it is the place of the pad itself, whether or not a hero stands there.
  static tw::Vec2 padOf(LFormationScene* s, int n) {
    auto* holder = s->roleAnimLayers[static_cast<std::size_t>(n - 1)]->getParent();
    return centreOf(holder);
  }
  static tw::Vec2 headAt(LFormationScene* s, long long id) { return centreOf(s->roleHeadItems.at(std::to_string(id))); }
  // A hero without the isUp field counts as not in the squad.
  static bool up(LFormationScene* s, long long id) { return s->roleData.at(std::to_string(id))->value("isUp", false); }
  /// A roster of the given role ids, joined as the demo joins them.
  json roster(std::initializer_list<long long> ids) {
    json r = json::object();
    for (long long id : ids) rl().role_join(r, id);
    return r;
  }
  void cancel(tw::Vec2 p) { touch(tw::InputEvent::Type::TouchCancelled, p); }
  // Looks through the direct children of the running scene and returns the first reminder's text,
  // or an empty string when none is showing.
  std::string toast() const {
    for (const auto& c : director()->getRunningScene()->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) return t->label()->getString();
    return "";
  }
};

// ---- board ----

TEST_F(RoguelikeSceneTest, NeighboursFollowTheHexagonalColumns) {
  using Cells = std::vector<std::pair<int, int>>;
  // Vectors are compared, so the order is part of the expectation: cells of the same column first,
  // then the column to the left, then the one to the right, as (3,2) shows below.
  EXPECT_EQ(RLData::neighbours(1, 1), (Cells{{2, 1}, {2, 2}}));
  EXPECT_EQ(RLData::neighbours(4, 1).size(), 3u);
  EXPECT_EQ(RLData::neighbours(4, 2).size(), 6u);
  EXPECT_EQ(RLData::neighbours(7, 1), (Cells{{6, 1}, {6, 2}}));
  EXPECT_EQ(RLData::neighbours(3, 2), (Cells{{3, 1}, {3, 3}, {2, 1}, {2, 2}, {4, 2}, {4, 3}}));
  // Column 8 lies past the last column, and asking for it gives an empty list instead of failing.
  EXPECT_TRUE(RLData::neighbours(8, 1).empty());
  // Columns are 120 points apart: from column 1 to 4, x goes from 300 to 660. Rows run downwards
  // by 120 as well: in column 4, y falls from 500 in row 1 to 140 in row 4, and the single start
  // cell sits midway at 320.
  EXPECT_EQ(RLMapLayer::cellPosition(1, 1), (tw::Vec2{300, 320}));
  EXPECT_EQ(RLMapLayer::cellPosition(4, 1), (tw::Vec2{660, 500}));
  EXPECT_EQ(RLMapLayer::cellPosition(4, 4), (tw::Vec2{660, 140}));
}

// Follows one step through its two stages: the squad's cell changes with the tap, the count only
// when the marker has arrived.
TEST_F(RoguelikeSceneTest, TheBoardStepsToNeighboursAndCountsDown) {
  ASSERT_NO_FATAL_FAILURE(openBoard());
  auto* s = board();
  EXPECT_EQ(reachable(s), (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}}));
  // The start cell, where the squad stands, is the one cell without an event icon.
  for (const auto& [pos, v] : s->layer->cells) EXPECT_EQ(v.eventIcon->isVisible(), pos != std::make_pair(1, 1));
  EXPECT_EQ(s->layer->countdown->getString(), "5000回合后BOSS到达");
  EXPECT_FALSE(s->layer->boss->isVisible());
  // A cell that is not a neighbour takes no tap.
  const json before = rl().map;
  // Twelve frames are longer than a real step takes in this test, so a move wrongly started by
  // this tap would have changed the map by the time it is compared.
  tapOn(s->layer->cells.at({3, 2}).bg);
  step(1.f / 60, 12);
  EXPECT_EQ(rl().map, before);
  // An emptied cell: a step, one move fewer, the new neighbours.
  (*rl().cellAt(2, 1))["type"] = 0;
  // The cell's type was changed in the data behind the layer's back, so the layer has to be
  // refreshed before the tap.
  s->layer->update();
  tapCell(2, 1);
  EXPECT_EQ(rl().map["role"], json::array({2, 1})) << "the squad's cell is set at once";
  EXPECT_EQ(rl().map["round"], 5000) << "the count drops once the marker is there";
  // Together with the frame inside tapCell this makes nine frames, or 0.15 seconds, enough for the
  // marker to arrive and the count to go from 5000 to 4999.
  step(1.f / 60, 8);
  EXPECT_EQ(rl().map["round"], 4999);
  EXPECT_EQ(s->layer->countdown->getString(), "4999回合后BOSS到达");
  EXPECT_EQ(s->layer->marker->getPosition(), RLMapLayer::cellPosition(2, 1));
  // The cell just left is among them, so the squad may walk back.
  EXPECT_EQ(reachable(s).size(), 4u) << "(1,1), (2,2), (3,1), (3,2)";
}

// Backs out at two depths, first from the preview and then from the formation screen behind it,
// and compares the whole map with a copy taken before the first tap.
TEST_F(RoguelikeSceneTest, AClosedPreviewOrABackedOutFormationChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(openBoard());
  const json before = rl().map;
  tapCell(2, 2);
  auto* preview = dynamic_cast<RLEnermyInfoLayer*>(board()->getChildByName("RLEnermyInfoLayer"));
  ASSERT_TRUE(preview);
  tap({1300, 20});  // outside the panel
  step(1.f / 60, 2);
  EXPECT_FALSE(board()->getChildByName("RLEnermyInfoLayer"));
  EXPECT_EQ(rl().map, before);
  tapCell(2, 2);
  // The first preview has been removed from the board, so the pointer must be fetched again for
  // the new one.
  preview = dynamic_cast<RLEnermyInfoLayer*>(board()->getChildByName("RLEnermyInfoLayer"));
  ASSERT_TRUE(preview);
  tapOn(preview->goText);
  step(1.f / 60, 2);
  ASSERT_TRUE(older());
  EXPECT_EQ(older()->sceneType, LFormationScene::TYPE_ROGUELIKE);
  tapOn(older()->backBtn);
  step(1.f / 60, 2);
  ASSERT_TRUE(board());
  EXPECT_EQ(rl().map, before);
  // Going back commits nothing, so the stored squad stays as empty as it was at the start.
  EXPECT_TRUE(rl().formation.empty());
}

// Runs the full chain of a normal cell: preview, formation, commit, marker step, battle, rewards
// and board. The battle itself is not played; the test puts the win scene in its place.
TEST_F(RoguelikeSceneTest, AConfirmedSquadEmptiesTheCellFightsAndWinsRewards) {
  ASSERT_NO_FATAL_FAILURE(openBoard());
  tapCell(2, 2);
  auto* preview = dynamic_cast<RLEnermyInfoLayer*>(board()->getChildByName("RLEnermyInfoLayer"));
  ASSERT_TRUE(preview);
  tapOn(preview->goText);
  step(1.f / 60, 2);
  auto* f = older();
  ASSERT_TRUE(f);
  // The starting heroes can differ, so the first key of the roster is used. Keys are strings,
  // while the formation stores whole numbers, hence the conversion.
  const long long hero = jf::whole(json(rl().roles.begin().key()));
  tapOn(f->roleHeadItems.at(std::to_string(hero)));
  // Twenty frames let the tapped hero's figure land; the pads are all free, so it lands on pad 1.
  step(1.f / 60, 20);
  EXPECT_EQ(pads(f)[0], std::to_string(hero));
  tapOn(f->startBtn);
  step(1.f / 60);
  EXPECT_EQ(rl().formation, (json{{"1", hero}}));
  EXPECT_EQ(jf::wholeAt(*rl().cellAt(2, 2), "type"), 0) << "the cell is emptied before the battle";
  // The squad and the cell were written one frame after the start tap, but the round and the
  // battle wait for the marker's step, which these frames play out.
  step(1.f / 60, 8);
  step(1.f / 60, 2);
  EXPECT_EQ(rl().map["role"], json::array({2, 2}));
  EXPECT_EQ(rl().map["round"], 4999);
  EXPECT_EQ(running(), "BattleScene");
  // The factory leads a win to the rewards: two of them, then the board again.
  director()->replaceScene(RLBattleWinScene::create());
  step(1.f / 60, 2);
  auto* win = dynamic_cast<RLBattleWinScene*>(director()->getRunningScene());
  ASSERT_TRUE(win);
  ASSERT_EQ(win->rewards.size(), 4u);
  // Both taps fall in the same frame, before anything has been redrawn, so the card must be marked
  // as taken by the first tap itself.
  tapOn(win->okTexts[0]);
  tapOn(win->okTexts[0]);
  step(1.f / 60);
  EXPECT_EQ(win->okCount, 1) << "a card is taken once only";
  EXPECT_FALSE(win->okTexts[0]->isVisible());
  // Card index 2 is the second reward taken, which brings the count to two and leaves the screen
  // with two of the four cards untouched.
  tapOn(win->okTexts[2]);
  step(1.f / 60, 2);
  ASSERT_TRUE(board());
  // The squad's place and the emptied cell have outlasted the battle, since they are kept in
  // RLData and not in the board scene.
  EXPECT_EQ(board()->layer->marker->getPosition(), RLMapLayer::cellPosition(2, 2));
  EXPECT_FALSE(board()->layer->cells.at({2, 2}).eventIcon->isVisible());
}

TEST_F(RoguelikeSceneTest, ALostBattleStartsAFreshGameFromTheHub) {
  ASSERT_NO_FATAL_FAILURE(openBoard());
  // The round and the squad are given values that a fresh game does not have, so the checks after
  // the defeat prove that they were reset.
  rl().map["round"] = 12;
  rl().formation = {{"1", 1}};
  director()->replaceScene(RLBattleFailedScene::create());
  step(1.f / 60, 2);
  tap({100, 600});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");
  EXPECT_EQ(rl().map["round"], 5000);
  EXPECT_TRUE(rl().formation.empty());
  EXPECT_EQ(rl().roles.size(), 2u);
}

// Plays two moves with the count already run out. The first shows the boss advancing without
// reaching the squad, the second leads to the fight and on to the end of the game.
TEST_F(RoguelikeSceneTest, TheBossAttacksForTwoSecondsAndIsFoughtWhenItArrives) {
  ASSERT_NO_FATAL_FAILURE(openBoard());
  // At 0 the countdown gives way to the boss, who starts off the left edge. Every further move
  // takes the round below zero.
  rl().map["round"] = 0;
  (*rl().cellAt(2, 1))["type"] = 0;
  board()->layer->update();
  EXPECT_FALSE(board()->layer->countdown->isVisible());
  EXPECT_TRUE(board()->layer->boss->isVisible());
  EXPECT_EQ(board()->layer->boss->getPosition(), (tw::Vec2{-140, 160}));
  // Cleared so that the attack sound found below must come from this move.
  sounds.clear();
  tapCell(2, 1);
  step(1.f / 60, 8);
  // About 1.15 seconds have passed since the tap, so the marker has arrived but the two-second
  // attack is still running and the round has not changed.
  step(1.f / 60, 60);
  EXPECT_EQ(rl().map["round"], 0) << "the move waits for the boss's attack";
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound/fight/attack.wav"), sounds.end());
  tapCell(1, 1);  // taps wait for the move to finish
  EXPECT_EQ(rl().map["role"], json::array({2, 1}));
  // These frames bring the total to about 2.2 seconds, past the step and the attack. Only then is
  // the round lowered and the boss moved.
  step(1.f / 60, 60);
  step(1.f / 60, 2);
  EXPECT_EQ(rl().map["round"], -1);
  // From -140 to -20 is 120 points, one column's width for one round below zero.
  EXPECT_EQ(board()->layer->boss->getPosition(), (tw::Vec2{-20, 160}));
  ASSERT_TRUE(board()) << "-1 has not reached column 2";
  // One more move: the boss reaches the squad in column 2; the squad is set, then the fight.
  (*rl().cellAt(2, 2))["type"] = 0;
  board()->layer->update();
  tapCell(2, 2);
  step(1.f / 60, 8);
  // 125 frames are slightly more than the two seconds of the attack; two more let the formation
  // scene take over.
  step(1.f / 60, 125);
  step(1.f / 60, 2);
  auto* f = older();
  ASSERT_TRUE(f) << "the formation before the boss's fight";
  // Which hero fights does not matter here, but the squad must not be empty or the start button
  // would not lead to a battle.
  tapOn(f->roleHeadItems.begin()->second);
  step(1.f / 60, 20);
  tapOn(f->startBtn);
  step(1.f / 60, 3);
  EXPECT_EQ(running(), "BattleScene");
  // This flag outlives the battle scene, and the win scene then ends the game instead of offering
  // rewards.
  EXPECT_TRUE(rl().bossFight);
  director()->replaceScene(RLBattleWinScene::create());
  step(1.f / 60, 3);
  EXPECT_EQ(running(), "RLGameOverScene") << "beating the boss finishes the game";
  tap({667, 375});
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");
  EXPECT_EQ(rl().map["round"], 5000);
}

TEST_F(RoguelikeSceneTest, BackLeavesTheDemoWithAFreshGame) {
  ASSERT_NO_FATAL_FAILURE(openBoard());
  // Any count other than 5000 would do; it shows that leaving resets the game and does not merely
  // close the board.
  rl().map["round"] = 7;
  tapOn(board()->backText);
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");
  EXPECT_EQ(rl().map["round"], 5000);
}

// ---- older formation ----

TEST_F(RoguelikeSceneTest, TouchPhasesArrangeTheSquad) {
  struct Case {
    const char* what;
    json start;                                      ///< pads at opening
    // The test is passed in as RoguelikeSceneTest because the gestures are called through that
    // reference. C++ allows this only for public members, which is why the fixture re-exports
    // press, move, release and tap publicly.
    std::function<void(RoguelikeSceneTest&, LFormationScene*)> act;
    // Hero ids on pads 1 to 4 in order, with "0" for an empty pad.
    Pads after;
    // Heroes whose isUp flag must be set or clear afterwards; this catches a pad and its head in
    // the list disagreeing.
    std::vector<long long> marked, unmarked;
  };
  auto padPt = [](LFormationScene* s, int n) { return padOf(s, n); };
  const std::vector<Case> cases = {
      {"tap on a filled pad takes the hero off", {{"1", 1}, {"2", 2}},
       [&](RoguelikeSceneTest& t, LFormationScene* s) { t.tap(padPt(s, 1)); }, {"0", "2", "0", "0"}, {2}, {1}},
      {"a press that moves and ends on its pad keeps the hero", {{"1", 1}},
       [&](RoguelikeSceneTest& t, LFormationScene* s) {
         // Compare with the tap above: the same pad is pressed and released, but the 5-point move
         // in between makes it a drag that ends where it began, so hero 1 stays.
         t.press(padPt(s, 1));
         t.move(padPt(s, 1) + tw::Vec2{5, 5});
         t.release(padPt(s, 1) + tw::Vec2{5, 5});
       }, {"1", "0", "0", "0"}, {1}, {}},
      {"a figure dragged off the pads leaves", {{"2", 2}},
       [&](RoguelikeSceneTest& t, LFormationScene* s) {
         t.press(padPt(s, 2));
         t.move({667, 700});
         t.release({667, 700});
       }, {"0", "0", "0", "0"}, {}, {2}},
      {"a figure dropped on a filled pad swaps", {{"1", 1}, {"3", 3}},
       [&](RoguelikeSceneTest& t, LFormationScene* s) {
         // The pads exchange heroes: 1 and 3 on pads 1 and 3 become 3 and 1, and both remain
         // marked.
         t.press(padPt(s, 1));
         t.move(padPt(s, 3));
         t.release(padPt(s, 3));
       }, {"3", "0", "1", "0"}, {1, 3}, {}},
      {"a figure dropped on an empty pad moves", {{"1", 1}},
       [&](RoguelikeSceneTest& t, LFormationScene* s) {
         t.press(padPt(s, 1));
         t.move(padPt(s, 4));
         t.release(padPt(s, 4));
       }, {"0", "0", "0", "1"}, {1}, {}},
      {"a head dropped on an empty pad stands there", {},
       [&](RoguelikeSceneTest& t, LFormationScene* s) {
         // The first move goes 60 points left, past the 50-point rule, so the head turns into a
         // dragged figure. The second carries that figure to the pad.
         t.press(headAt(s, 2));
         t.move(headAt(s, 2) - tw::Vec2{60, 0});
         t.move(padPt(s, 2));
         t.release(padPt(s, 2));
       }, {"0", "2", "0", "0"}, {2}, {}},
      {"a head dropped on a filled pad replaces its hero", {{"3", 1}},
       [&](RoguelikeSceneTest& t, LFormationScene* s) {
         // Unlike a figure dragged from another pad, a head has no pad to give in exchange, so
         // hero 1 leaves the squad and loses its mark.
         t.press(headAt(s, 2));
         t.move(headAt(s, 2) - tw::Vec2{60, 0});
         t.move(padPt(s, 3));
         t.release(padPt(s, 3));
       }, {"0", "0", "2", "0"}, {2}, {1}},
      {"a head released off the pads changes nothing", {{"1", 1}},
       [&](RoguelikeSceneTest& t, LFormationScene* s) {
         t.press(headAt(s, 2));
         t.move(headAt(s, 2) - tw::Vec2{60, 0});
         t.move({667, 700});
         t.release({667, 700});
       }, {"1", "0", "0", "0"}, {1}, {2}},
      {"a head dragged less than 50 points left still places the hero", {},
       [&](RoguelikeSceneTest& t, LFormationScene* s) {
         // At 30 points left no figure shows and the list keeps its vertical direction. At 51 the
         // figure appears and the list turns horizontal for as long as the drag lasts; the release
         // sets it back.
         t.press(headAt(s, 3));
         t.move(headAt(s, 3) + tw::Vec2{-30, 0});
         EXPECT_FALSE(s->dragFigure && s->dragFigure->isVisible()) << "hidden until 50 points left";
         EXPECT_EQ(s->headGrid->getDirection(), tw::ui::ScrollDirection::Vertical);
         t.move(headAt(s, 3) + tw::Vec2{-51, 0});
         EXPECT_TRUE(s->dragFigure && s->dragFigure->isVisible());
         EXPECT_EQ(s->headGrid->getDirection(), tw::ui::ScrollDirection::Horizontal);
         t.release(padPt(s, 1));
         EXPECT_EQ(s->headGrid->getDirection(), tw::ui::ScrollDirection::Vertical);
       }, {"3", "0", "0", "0"}, {3}, {}},
      {"a tapped head flies to the lowest free pad", {{"1", 1}},
       [&](RoguelikeSceneTest& t, LFormationScene* s) { t.tapOn(s->roleHeadItems.at("3")); }, {"1", "3", "0", "0"}, {1, 3}, {}},
      {"a head already in the squad is not taken again", {{"1", 1}},
       [&](RoguelikeSceneTest& t, LFormationScene* s) { t.tapOn(s->roleHeadItems.at("1")); }, {"1", "0", "0", "0"}, {1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own scene and roster, so marks and pads from one case cannot reach the
    // next.
    auto* s = push(LFormationScene::createRoguelike(roster({1, 2, 3, 5, 6}), c.start));
    c.act(*this, s);
    // Gives flying or dropped figures time to settle; the check for an empty drag layer depends on
    // it.
    step(1.f / 60, 20);
    EXPECT_EQ(pads(s), c.after);
    for (long long id : c.marked) EXPECT_TRUE(up(s, id)) << id;
    for (long long id : c.unmarked) EXPECT_FALSE(up(s, id)) << id;
    EXPECT_EQ(s->dragLayer->getChildren().size(), 0u) << "no figure left behind";
    for (auto* p : s->roleAnimLayers) EXPECT_FALSE(p->baseLightImage->isVisible());
    director()->popScene();
    step(1.f / 60, 2);
  }
}

TEST_F(RoguelikeSceneTest, FullPadsFlashAndACancelledTouchPutsTheHeroBack) {
  // All four pads are taken and hero 6 is left over, so tapping its head has nowhere to place it.
  auto* s = push(LFormationScene::createRoguelike(roster({1, 2, 3, 5, 6}), {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}}));
  tapOn(s->roleHeadItems.at("6"));
  step(1.f / 60);
  EXPECT_EQ(s->flashCount, 1);
  for (auto* p : s->roleAnimLayers) EXPECT_TRUE(p->baseLightImage->isVisible());
  step(1.f / 60, 8);
  for (auto* p : s->roleAnimLayers) EXPECT_FALSE(p->baseLightImage->isVisible());
  EXPECT_EQ(pads(s), (Pads{"1", "2", "3", "5"}));
  // A lifted figure, then a cancel: back on its pad, the dragged figure gone.
  press(padOf(s, 2));
  move(padOf(s, 2) + tw::Vec2{200, 0});
  // Lifting empties the pad at once, before it is known where the figure will end. The cancel must
  // therefore restore the pad, the formation entry and the mark together.
  EXPECT_EQ(pads(s)[1], "0");
  cancel(padOf(s, 2) + tw::Vec2{200, 0});
  step(1.f / 60);
  EXPECT_EQ(pads(s), (Pads{"1", "2", "3", "5"}));
  EXPECT_EQ(s->formationData["2"], 2);
  EXPECT_TRUE(up(s, 2));
  EXPECT_EQ(s->dragLayer->getChildren().size(), 0u);
  EXPECT_EQ(s->headGrid->getDirection(), tw::ui::ScrollDirection::Vertical);
}

TEST_F(RoguelikeSceneTest, AHeroLeavingTheSquadHasItsFigureTexturesPurged) {
  auto* s = push(LFormationScene::createRoguelike(roster({1, 5}), {{"1", 5}}));
  auto& cache = tw::TextureCache::getInstance();
  // Loaded explicitly, and checked just below, so that its absence at the end proves a purge and
  // not merely that it was never cached.
  cache.addImage("anim/hero_spear.png");  // the figure's sheet
  ASSERT_NE(cache.getCachedTextureInfo().find("hero_spear"), std::string::npos);
  tap(padOf(s, 1));
  step(1.f / 60);
  EXPECT_EQ(pads(s)[0], "0");
  EXPECT_EQ(cache.getCachedTextureInfo().find("hero_spear"), std::string::npos);
}

TEST_F(RoguelikeSceneTest, ColosseumHealthEmptiesFallenPadsAndFillsTheBars) {
  // Set before the scene is created, since the scene works out its health figures on opening. With
  // 101 the half is 50.5, so the expected 50 shows a whole number being kept, and the bar stands
  // at 50/101, about 49.5 percent.
  heroes()["5"]["hpMax"] = 101;
  player().colosseumPosition = {{"1", 1}, {"2", 2}};
  auto* s = push(LFormationScene::createColosseum());
  EXPECT_EQ(pads(s), (Pads{"1", "0", "0", "0"})) << "a hero at 0 health leaves its pad";
  EXPECT_TRUE(s->roleHeadItems.at("2")->zhenwangImage->isVisible());
  EXPECT_EQ(s->roleData.at("5")->at("hp"), 50);
  EXPECT_FLOAT_EQ(s->roleHeadItems.at("5")->hpProgress->getPercent(), 100.f * 50 / 101);
  // The hero is still listed with its fallen image, but a tap must leave the three free pads
  // empty.
  tapOn(s->roleHeadItems.at("2"));
  step(1.f / 60, 20);
  EXPECT_EQ(pads(s), (Pads{"1", "0", "0", "0"})) << "a fallen hero is not tapped onto a pad";
}

// Takes the arena attack commit through an empty squad, a refusal and an acceptance in turn on one
// scene, then the roguelike commit, which stays local.
TEST_F(RoguelikeSceneTest, CommitsWriteOnlyWhenAcceptedAndOnlyOnce) {
  std::vector<json> calls;
  auto record = [&](const json& f) { calls.push_back(f); };
  // Empty pads: the toast, nothing sent.
  auto* s = push(LFormationScene::createPVPAttack(record));
  // Only pads 1 to 4 make a squad, so an entry for pad 5 alone still counts as empty.
  s->formationData = {{"5", 3}};
  tapOn(s->startBtn);
  step(1.f / 60);
  EXPECT_EQ(toast(), LFormationScene::kEmptyToast);
  EXPECT_TRUE(server->requests().empty());
  step(1.f / 60, 80);  // until the toast has gone
  // A refusal: model, scene and callback untouched; taps while the request is out do nothing.
  server->refuse("ChangeArenaAtkPosition", 3, "队伍不合法");
  const json atk = player().arenaAtkPosition;
  // Differs from the stored squad's copy taken above, so an early write to the model would be
  // noticed when the refusal arrives.
  s->formationData = {{"1", 5}, {"3", 1}};
  tapOn(s->startBtn);
  // The second tap comes while the first request is still out, and exactly one request may reach
  // the server.
  tapOn(s->startBtn);
  ASSERT_TRUE(framesUntil([&] { return !s->committing; }));
  ASSERT_EQ(server->requests("ChangeArenaAtkPosition").size(), 1u);
  // The list has five places filled by pad number, with 0 for the missing ones: hero 5 on pad 1
  // and hero 1 on pad 3 give 5, 0, 1, 0, 0.
  EXPECT_EQ(server->requests("ChangeArenaAtkPosition")[0].body["teamInfo"], json::array({5, 0, 1, 0, 0}));
  EXPECT_EQ(player().arenaAtkPosition, atk);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(running(), "LFormationScene");
  // Accepted: written, popped, reported.
  step(1.f / 60, 80);
  // The refusal left the scene and its squad in place, so the same squad can be sent again without
  // rebuilding it; this time the server accepts.
  tapOn(s->startBtn);
  ASSERT_TRUE(framesUntil([&] { return running() == "MainScene"; }));
  EXPECT_EQ(player().arenaAtkPosition, (json{{"1", 5}, {"3", 1}}));
  ASSERT_EQ(calls.size(), 1u);
  // The roguelike commit writes pads 1-4 only, empty ones removed, and sends nothing.
  server->clearRequests();
  calls.clear();
  // The old squad uses pads 2 and 4. Neither may survive the commit, which shows that the
  // formation is replaced and not merged.
  rl().formation = {{"2", 1}, {"4", 2}};
  auto* r = push(LFormationScene::createRoguelike(rl().roles, rl().formation, record));
  const long long a = jf::whole(json(rl().roles.begin().key()));
  // Of these three entries only pad 1 is kept: pad 2 holds 0 and pad 5 is outside the range.
  r->formationData = {{"1", a}, {"2", 0}, {"5", 7}};
  tapOn(r->startBtn);
  step(1.f / 60, 2);
  EXPECT_EQ(rl().formation, (json{{"1", a}}));
  EXPECT_EQ(running(), "MainScene");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(RoguelikeSceneTest, MoreThanTwentyHeadsShareOneScrollingGrid) {
  json roster = json::object();
  for (int id = 1; id <= 25; ++id)
    roster[std::to_string(id)] = {{"id", id}, {"hpMax", 100}, {"lv", id}, {"characterIcon", "role/portrait_1.png"},
                                  {"spineName", "hero_bigsword"}};
  auto* s = push(LFormationScene::createFightSkillsMatch(roster));
  EXPECT_EQ(s->headGrid->getItemCount(), 25u);
  EXPECT_EQ(s->roleHeadItems.size(), 25u);
  int grids = 0;
  // Walks the whole node tree, since a second grid could be nested anywhere. The std::function is
  // needed so that the lambda can call itself by name.
  std::function<void(tw::Node*)> count = [&](tw::Node* n) {
    if (dynamic_cast<tw::ui::GridList*>(n)) ++grids;
    for (const auto& c : n->getChildren()) count(c.get());
  };
  count(s);
  EXPECT_EQ(grids, 1);
  EXPECT_FALSE(s->editBtn->isVisible()) << "fight-skill mode hides the edit button";
}

// ---- rewards and skill editor ----

TEST_F(RoguelikeSceneTest, TheSkillEditorMovesSkillsBetweenFittingSlots) {
  // A reference into the shared roster, not a copy: the editor writes to the same hero, so the
  // checks below see its changes. The roster must not be replaced while it is in use.
  json& hero = rl().roles[rl().roles.begin().key()];
  const long long id = jf::wholeAt(hero, "id");
  const json rows = RLData::skillRows(id);
  std::vector<long long> ordinary, ultimate;
  // Skills are picked by kind from the hero's own rows, so the test holds for whichever hero comes
  // first.
  for (const auto& [k, row] : rows.items()) {
    if (RLData::isOrdinary(row)) ordinary.push_back(jf::whole(json(k)));
    if (RLData::isUltimate(row)) ultimate.push_back(jf::whole(json(k)));
  }
  ASSERT_GE(ordinary.size(), 2u);
  ASSERT_GE(ultimate.size(), 2u);
  hero["acquiredSkills"] = {{std::to_string(ordinary[0]), 1}, {std::to_string(ordinary[1]), 1},
                            {std::to_string(ultimate[0]), 1}, {std::to_string(ultimate[1]), 0}};
  // Slots 1 and 2 hold ordinary skills and slot 4 an ultimate; slot 3 has no entry at all, which
  // must work like an empty slot.
  hero["selectedWeaponSkills"] = {{"1", ordinary[0]}, {"2", ordinary[1]}, {"4", ultimate[0]}};
  auto host = tw::Scene::create();
  director()->pushScene(host);
  auto layer = RLRoleLayer::create(id, {});
  ASSERT_TRUE(layer);
  host->addChild(layer, 10);
  step(1.f / 60, 2);
  EXPECT_EQ(layer->list->getItemCount(), 4u) << "取消 and three skills: the level-0 one is unlisted";
  // Turns a skill id into its row in the list. Row 0 is 取消, so the skill at index 0 of listIds is
  // row 1.
  auto row = [&](long long skill) {
    return static_cast<std::size_t>(std::find(layer->listIds.begin(), layer->listIds.end(), skill) - layer->listIds.begin()) + 1;
  };
  struct Case {
    const char* what;
    int slot;
    std::size_t row;  ///< 0: 取消
    // The cases run on one hero without a reset, so each expected result builds on the one before,
    // and their order must be kept.
    json after;
  };
  // The rule traced here has two halves: a chosen skill first leaves the slot it was in, then
  // enters the edited slot if its kind fits. An ultimate for slot 2 thus ends up nowhere, and slot
  // 2 keeps its skill.
  const std::vector<Case> cases = {
      {"an ultimate chosen for slot 2 leaves slot 4 and slot 2 as it was", 2, row(ultimate[0]),
       {{"1", ordinary[0]}, {"2", ordinary[1]}, {"4", 0}}},
      {"an ordinary skill moves from slot 1 to slot 3", 3, row(ordinary[0]), {{"1", 0}, {"2", ordinary[1]}, {"3", ordinary[0]}, {"4", 0}}},
      {"an ultimate goes into slot 4", 4, row(ultimate[0]), {{"1", 0}, {"2", ordinary[1]}, {"3", ordinary[0]}, {"4", ultimate[0]}}},
      {"an ordinary skill chosen for slot 4 only leaves its old slot", 4, row(ordinary[1]),
       {{"1", 0}, {"2", 0}, {"3", ordinary[0]}, {"4", ultimate[0]}}},
      {"取消 empties the edited slot", 3, 0, {{"1", 0}, {"2", 0}, {"3", 0}, {"4", ultimate[0]}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tapOn(layer->frames[c.slot - 1]);
    EXPECT_TRUE(layer->highlights[c.slot - 1]->isVisible());
    // Slot 1's frame serves as the other slot, except when slot 1 itself is being edited, where
    // slot 2's is used.
    tapOn(layer->frames[c.slot == 1 ? 1 : 0]);  // another slot while editing: nothing
    EXPECT_EQ(layer->isEditSkillPos, c.slot);
    tapOn(layer->list->getItem(c.row));
    step(1.f / 60);
    EXPECT_EQ(hero["selectedWeaponSkills"], c.after);
    // Choosing a row ends the editing even when the skill did not fit the slot.
    EXPECT_FALSE(layer->isEditSkill);
    for (auto* h : layer->highlights) EXPECT_FALSE(h->isVisible());
  }
  // A row with no slot being edited changes nothing; the close button removes the editor.
  const json kept = hero["selectedWeaponSkills"];
  tapOn(layer->list->getItem(1));
  EXPECT_EQ(hero["selectedWeaponSkills"], kept);
  tapOn(layer->closeBtn);
  step(1.f / 60);
  EXPECT_FALSE(layer->getParent());
}

TEST_F(RoguelikeSceneTest, TheEditSkillStatusOpensTheEditorFromAHead) {
  auto* s = push(LFormationScene::createRoguelike(rl().roles, {}));
  tapOn(s->editBtn);
  EXPECT_EQ(s->pnlStatus, LFormationScene::PNLSTATUS_EDIT_SKILL);
  EXPECT_EQ(s->editCaption->getString(), "完成编辑");
  EXPECT_TRUE(s->editPanel->isVisible());
  // The same tap would place a hero in the normal status; here it opens the editor, and the pads
  // must stay empty.
  tapOn(s->roleHeadItems.begin()->second);
  step(1.f / 60);
  EXPECT_TRUE(s->getChildByName("RLRoleLayer"));
  EXPECT_EQ(pads(s), (Pads{"0", "0", "0", "0"})) << "no hero placed in edit-skill status";
}

TEST_F(RoguelikeSceneTest, RewardsApplyToTheRoster) {
  auto win = RLBattleWinScene::create();
  director()->pushScene(win);
  step(1.f / 60);
  // Force the kinds: a new cat, a skill and two levels.
  const long long owned = jf::whole(json(rl().roles.begin().key()));
  // A known level, so that the two-level reward gives exactly 12.
  rl().roles[std::to_string(owned)]["lv"] = 10;
  const long long fresh = *rl().random_newRole(rl().roles);
  const auto skill = rl().random_newSkillByRole(rl().roles, owned, 0);
  ASSERT_TRUE(skill);
  // Each reward is a kind, a role id and a value: kind 1 brings a new role, kind 2 teaches the
  // skill in the third field, and kind 3 adds that many levels.
  win->rewards = {{1, fresh, 0}, {2, owned, *skill}, {3, owned, 2}};
  // Keeps the buttons in step with the replaced rewards, as both are indexed by the same card
  // number.
  win->okTexts.resize(3);
  win->take(0);
  ASSERT_TRUE(rl().roles.contains(std::to_string(fresh)));
  EXPECT_EQ(rl().roles[std::to_string(fresh)]["lv"], 41);
  EXPECT_EQ(rl().roles[std::to_string(fresh)]["acquiredSkills"].size(), 2u);
  // Taking card 0 again must not count, or the screen would close after a single reward.
  win->take(0);
  EXPECT_EQ(win->okCount, 1);
  // The second counted reward, which also leads back to the board.
  win->take(2);
  EXPECT_EQ(rl().roles[std::to_string(owned)]["lv"], 12);
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "RLMapScene");
}

// Builds a roster with roles 1 to 8 and all their skills outside skillClass 2, so neither a new
// role nor a new skill is left. Levels are not offered on their own then, and the list is empty.
TEST_F(RoguelikeSceneTest, WithNothingLeftToWinTheRewardsLeadStraightBackToTheBoard) {
  rl().roles = json::object();
  for (long long id = 1; id <= 8; ++id) {
    rl().role_join(rl().roles, id);
    json all = json::object();
    const json rows = RLData::skillRows(id);
    for (const auto& [k, row] : rows.items())
      if (jf::wholeAt(row, "skillClass") != 2) all[k] = 1;
    rl().roles[std::to_string(id)]["acquiredSkills"] = all;
  }
  EXPECT_TRUE(rl().possibleRewards().empty());
  auto win = RLBattleWinScene::create();
  EXPECT_TRUE(win->rewards.empty());
  // With no card to tap, the scene has to move on by itself, and three frames without a touch must
  // be enough.
  director()->replaceScene(win);
  step(1.f / 60, 3);
  EXPECT_EQ(running(), "RLMapScene");
}

}  // namespace
}  // namespace formationtest

// The map scene's turns end to end on the tutorial map from fixed seeds, against the local
// server on loopback: taps played as input scripts through ScriptPlayer, the squad's step, the
// monsters' turn and the round, the bump fight with its kill report, the boss's exit and the
// confirm, the failure with and without a revive, and the result scenes leading to the hub.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/kit_loopback.h"
#include "../support/input_script.h"
#include "heroes/progress_models.h"
#include "hub/main_scene.h"
#include "run/task_system_model.h"
#include "map/map_entry.h"
#include "data/game_data.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "map/model/map_rounds.h"
#include "map/model/map_step_rules.h"
#include "map/scene/map_ui_layer.h"
#include "platform/render/sprite.h"
#include "platform/ui/text.h"
#include "map/scene/map_scene.h"
#include "map_scene_support.h"
#include "platform/render/application.h"
#include "run/card_main_layer.h"
#include "run/run_end_screens.h"
#include "ui/common_dialogs.h"
#include "ui/guide_model.h"

namespace {

using scenetest::json;

// Joins the map scene fixture with the loopback server, so one test can tap, run frames and then
// read what reached the server. A test opens the scene, often places the squad with standNextTo,
// drives it with play or frames and checks the scene's flags and passRequests. The request client
// moves on only when it is pumped, so waiting for a reply always goes through play or frames.
class MapTurnsTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  // The base setup runs first because the server and the guide switch build on it. A test that
  // needs a particular TASK_ID sets it later in its own body.
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    setGuideSwitch(false);  // these turns play without the guide
  }

  /// Plays an input script frame by frame (1/60 s), pumping the client, until it has ended and
  /// `until` holds (at most 30 s of frames).
  void play(const std::string& text, const std::function<bool()>& until = {}) {
    // The callback hands the script player's waits to the client, so requests and replies travel
    // while the script's frames run.
    testsupport::playInputScriptUntil(text, [this](int ms) { client->wait(ms); }, until);
  }
  /// Frames until `done` holds, pumping the client.
  bool frames(const std::function<bool()>& done, int limit = 1800) {
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // default limit of 1800 frames at 1/60 s is 30 s of scene time. A condition that is always
    // false runs exactly `limit` frames, which some tests use to let a fixed time pass.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      client->wait(2);
      step(1.f / 60);
    }
    // Tested once more so that a condition fulfilled by the very last frame still counts.
    return done();
  }

  /// The screen point of a tap toward a direction (a quadrant of the window).
  static std::string tapToward(int direction) {
    // The points lie on both sides of the lines x = 667 and y = 375, with y growing upwards. The
    // text carries no line break, so a caller adds "\n" before a further command.
    switch (direction) {
      case 1: return "tap 300 600";   // left and above
      case 2: return "tap 1000 600";  // right and above
      case 3: return "tap 1000 150";  // right and below
      default: return "tap 300 150";  // left and below
    }
  }

  /// Stands the squad on a cell next to `target` (1-based) in a line, one it may enter; the
  /// direction from it to the target.
  int standNextTo(MapScene& scene, GridPos target) {
    // The mask around the target is refreshed before the loop asks gridIsCanGo about the
    // neighbouring cells.
    scene.refreshFieldMask(target.x, target.y);
    for (int d = 1; d <= 4; ++d) {
      const auto off = directionOffset(d);
      // The offset is subtracted so that a step in direction d ends on the target. With an offset
      // of (1, 0) and a target of (12, 12) the squad stands on (11, 12), and adding the offset
      // gives (12, 12) again.
      const GridPos from{target.x - off.first, target.y - off.second};
      if (!MapGrid::inBounds(from) || grid().at(from).hasPoint()) continue;
      if (!scene.gridIsCanGo(from, "left", 1)) continue;
      // ROLEPOSITION counts tiles from 0 while GridPos counts cells from 1, so cell (11, 12) is
      // stored as tile (10, 11).
      ROLEPOSITION = toTile(from);
      tw::Vec2 at = tileToPosition(ROLEPOSITION);
      at.y += TILE_FLOOR_THICKNESS;
      // The node is moved by hand along with ROLEPOSITION, because the squad is placed here
      // without a step. Both must name the same cell, and no round is counted for the move.
      scene.MainRole->setPosition(at);
      return d;
    }
    // No neighbour could be entered: the squad has not been moved, and 0 is no direction, so
    // callers must check for it before they build a tap.
    return 0;
  }

  // The requests whose names start with "pass.", each as its name, a space and its body, in the
  // order the server lists them. Comparing the whole list also shows that no further report went
  // out.
  std::vector<std::string> passRequests() const {
    std::vector<std::string> out;
    for (const auto& r : server->requests())
      if (r.name.rfind("pass.", 0) == 0) {
        // A copy, so that erasing fields leaves the server's record as it was. A body that held
        // only these fields becomes "{}", which gives texts such as "pass.PassFail {}".
        json body = r.body;  // the channel's own fields aside
        body.erase("id");
        body.erase("token");
        out.push_back(r.name + " " + body.dump());
      }
    return out;
  }
};

// Checks three kinds of tap in one run: on a centre line (no step, round stays 1), toward an open
// cell (one cell, round 2) and with a frozen squad (no step, round 3).
TEST_F(MapTurnsTest, TapsStepOnlyTowardAQuadrantAndEachStepIsARound) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  const TilePos start = ROLEPOSITION;
  // Centre lines do nothing.
  play("tap 667 600\ntap 300 375\nwait 0.5");
  EXPECT_EQ(ROLEPOSITION, start);
  EXPECT_EQ(scene->round, 1);
  // The first direction the squad may go.
  int dir = 0;
  // A direction counts only if its cell can be entered and triggers no events, so the step below
  // is a plain one that ends in the expected round and cell. The loop stops at the first match.
  for (int d = 1; d <= 4 && !dir; ++d) {
    const auto off = directionOffset(d);
    // The 1 turns the tile into a cell before the offset is added: from tile (3, 4) with offset
    // (0, 1) the cell asked about is (4, 6).
    const GridPos g{start.x + 1 + off.first, start.y + 1 + off.second};
    if (scene->gridIsCanGo(g, "left", 1) && scene->getTriggerEvents(toTile(g), 1).empty()) dir = d;
  }
  ASSERT_NE(dir, 0);
  // Half a second is 30 frames, time for the step and the monsters' turn to end before the flags
  // are read.
  play(tapToward(dir) + "\nwait 0.5");
  const auto off = directionOffset(dir);
  EXPECT_EQ(ROLEPOSITION, (TilePos{start.x + off.first, start.y + off.second}));
  EXPECT_EQ(scene->round, 2);
  EXPECT_FALSE(scene->isInAnimAct);
  EXPECT_FALSE(scene->isCalc);
  EXPECT_TRUE(scene->moveMonstersTable.empty());
  ASSERT_FALSE(scene->playerMoveHistory.empty());
  // After a single step the front of the history is the cell the squad has just left.
  EXPECT_EQ(scene->playerMoveHistory.front(), start);
  // A frozen squad passes a round in place on a tap.
  run().leftTeam->freezeRemainRound = 1;
  // Taken after the first step, as the frozen squad has to stay on the cell it reached, not on the
  // start.
  const TilePos here = ROLEPOSITION;
  play(tapToward(dir) + "\nwait 0.5");
  EXPECT_EQ(ROLEPOSITION, here);
  EXPECT_EQ(scene->round, 3);
  EXPECT_EQ(run().leftTeam->freezeRemainRound, 0);
}

// Follows a won level to its end: the bump, the kill report, the exit beside the boss, the
// confirm, the win scene with its points and the way back to the hub.
TEST_F(MapTurnsTest, BumpingTheBossKillsItLeavesAnExitAndTheConfirmOpensTheWinSceneThenTheHub) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->BossPoint);
  const GridPos boss{scene->BossPoint->x, scene->BossPoint->y};
  const int dir = standNextTo(*scene, boss);
  ASSERT_NE(dir, 0);
  // The boss must have a team before the tap, since the wait below takes the team's absence as the
  // sign of its death and would otherwise hold from the start.
  ASSERT_TRUE(scene->getMonsterTeamData(boss));
  // Read before the fight, because the kill report is compared with it after the boss has gone.
  const std::string teamId = scene->BossPoint->partMonsterTeam;
  auto& squad = *run().leftTeam;
  // Figures this high on attack, defence and hp decide the fight for the squad whatever the boss's
  // own figures are in this level.
  squad.pAtk = 1e7;
  squad.def = 1e7;
  squad.hp = squad.hpMax = 1e7;
  // Both halves are needed: isInBattle is also false before the bump has begun, so only the
  // missing team tells that the fight has taken place.
  play(tapToward(dir), [&] { return !scene->isInBattle && !scene->getMonsterTeamData(boss); });
  EXPECT_EQ(scene->round, 1);  // a bump is no step
  // The exit on a neighbour of the boss's cell.
  MapPointPtr exit;
  // Walks the 3 by 3 block around the boss's cell, the cell itself included. Bounds are tested
  // before the grid is read, as the boss may stand at the edge.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const GridPos c{boss.x + dx, boss.y + dy};
      if (MapGrid::inBounds(c) && grid().at(c).hasPoint() && grid().at(c).point->partType == MAP_POINT_TYPE_EXIT)
        exit = grid().at(c).point;
    }
  ASSERT_TRUE(exit);
  // The exit's event is raised directly, so no walk to it adds rounds or brings other monsters
  // into play.
  scene->handleMapPointEvent(exit);
  CommonAlertDialogLayer* dialog = nullptr;
  for (const auto& c : scene->getChildren())
    if (auto* d = dynamic_cast<CommonAlertDialogLayer*>(c.get())) dialog = d;
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->confirm_callback);
  dialog->confirm_callback();
  TASK_ID = "10100";  // the level of the loaded map (the server's setup resets the globals)
  // Read before any frame runs after the confirm, so the whole gain falls between this value and
  // the check below.
  const long long techBefore = GameData::getInstance().getTech()->tech_point;
  // Cleared first, so that finding it true later proves that this completion set it.
  IS_FIRST_SUCCESSFUL_COMPLETE_TASK = false;
  ASSERT_TRUE(frames([&] { return dynamic_cast<BattleEndWinScene*>(director()->getRunningScene()) != nullptr; }));
  // The fixture reply: killed 3, rewardPoint 120, firstPoint 50.
  auto* win = director()->getRunningScene();
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(win, "lbl_card_num")->getString(), "2");
  // The label shows 10 more than the reply's rewardPoint: 120 + 10 = 130. The first-time 50 stands
  // in its own label, and the tech points rise by all three together, 180.
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(win, "lbl_rewardPoint")->getString(), "x130");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(win, "lbl_firstPoint")->getString(), "(首次通关 +50)");
  EXPECT_EQ(GameData::getInstance().getTech()->tech_point, techBefore + 10 + 50 + 120);
  EXPECT_TRUE(IS_FIRST_SUCCESSFUL_COMPLETE_TASK);
  const json* mission = GameData::getInstance().getTask()->getTaskInfo("10101");
  ASSERT_NE(mission, nullptr);
  EXPECT_EQ((*mission)["state"], "2") << "the boss's team counted for the level's kill mission";
  // The order matters as well: the kill is reported before the completion, and nothing else with
  // the "pass." prefix is sent.
  EXPECT_EQ(passRequests(), (std::vector<std::string>{"pass.FightComplete " + json{{"teamId", teamId}}.dump(),
                                                      "pass.PassComplete " + json{{"step", 0}}.dump()}));
  play("wait 0.2\ntap @btn_close\nwait 0.5",
       [&] { return dynamic_cast<MainScene*>(director()->getRunningScene()) != nullptr; });
}

// Visits the exit three times with a cancel, then once with a refused report and once with an
// accepted one. Each bump must bring the dialog up again.
TEST_F(MapTurnsTest, TheExitAsksAtEveryBumpAndARefusedReportLetsTheSquadReportAgain) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->BossPoint);
  const GridPos boss{scene->BossPoint->x, scene->BossPoint->y};
  const int toBoss = standNextTo(*scene, boss);
  ASSERT_NE(toBoss, 0);
  auto& squad = *run().leftTeam;
  squad.pAtk = 1e7;
  squad.def = 1e7;
  squad.hp = squad.hpMax = 1e7;
  play(tapToward(toBoss), [&] { return !scene->isInBattle && !scene->getMonsterTeamData(boss); });
  MapPointPtr exit;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const GridPos c{boss.x + dx, boss.y + dy};
      if (MapGrid::inBounds(c) && grid().at(c).hasPoint() && grid().at(c).point->partType == MAP_POINT_TYPE_EXIT)
        exit = grid().at(c).point;
    }
  ASSERT_TRUE(exit);
  // The position is copied, as each later bump places the squad anew beside this cell.
  const GridPos exitAt{exit->x, exit->y};
  // Looks through the scene's children at every call instead of keeping a pointer, since a dialog
  // leaves the scene when it is closed. Null means that none is open.
  auto dialog = [&]() -> CommonAlertDialogLayer* {
    for (const auto& c : scene->getChildren())
      if (auto* d = dynamic_cast<CommonAlertDialogLayer*>(c.get())) return d;
    return nullptr;
  };
  // A step is over only when the squad's animation, the round's calculation and the monsters'
  // moves have all ended. Tapping earlier could fall into the running step.
  auto settled = [&] { return !scene->isInAnimAct && !scene->isCalc && scene->moveMonstersTable.empty(); };
  // Bump the exit from the cell beside it, as the player does.
  auto bumpExit = [&] {
    const int dir = standNextTo(*scene, exitAt);
    // A fatal assertion in a lambda leaves only the lambda. The callers therefore wrap bumpExit in
    // ASSERT_NO_FATAL_FAILURE, so that the test stops too.
    ASSERT_NE(dir, 0);
    play(tapToward(dir) + "\nwait 0.3", settled);
  };
  for (int visit = 1; visit <= 3; ++visit) {
    SCOPED_TRACE("bump " + std::to_string(visit));
    ASSERT_NO_FATAL_FAILURE(bumpExit());
    // Taken after the bump, so it is the cell beside the exit, and the cancel must leave the squad
    // there.
    const TilePos before = ROLEPOSITION;
    ASSERT_NE(dialog(), nullptr) << "the exit did not ask";
    EXPECT_NE(ROLEPOSITION, toTile(exitAt)) << "the squad walked onto the exit";
    // 取 消 only closes the dialog; the squad steps off and comes back.
    play("tap @Button_cancel\nwait 0.3", settled);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ROLEPOSITION, before);
    // The one request is the boss's kill report from the start of the test.
    EXPECT_TRUE(passRequests().size() == 1u) << "nothing reported by a cancel";
    // A step away (any way the squad may go) before the next bump.
    for (int d = 1; d <= 4; ++d) {
      const auto off = directionOffset(d);
      const GridPos g{ROLEPOSITION.x + 1 + off.first, ROLEPOSITION.y + 1 + off.second};
      // The exit's own cell, blocked cells and cells that trigger events are passed over, so the
      // step away has no side effect. If no direction is left the squad stays, and the next bump
      // still places it afresh.
      if (g == exitAt || !scene->gridIsCanGo(g, "left", 1) || !scene->getTriggerEvents(toTile(g), 1).empty()) continue;
      play(tapToward(d) + "\nwait 0.3", settled);
      break;
    }
  }
  // A refused report: its toast, then the exit asks again and the report goes once more.
  server->refuse("pass.PassComplete", 7, "结算失败");
  ASSERT_NO_FATAL_FAILURE(bumpExit());
  ASSERT_NE(dialog(), nullptr);
  // IS_COMMUNICATION_SERVER turning false marks the exchange as finished, so the refusal has been
  // handled when the running scene is checked.
  play("tap @Button_confirm\nwait 0.5", [&] { return !IS_COMMUNICATION_SERVER; });
  ASSERT_EQ(dynamic_cast<MapScene*>(director()->getRunningScene()), scene) << "a refused report leaves the run going";
  ASSERT_EQ(passRequests().back().rfind("pass.PassComplete ", 0), 0u);
  // Counted after the refusal, so that exactly one more report can be demanded of the second
  // confirm.
  const auto reports = passRequests().size();
  play("wait 3", settled);  // the toast goes
  ASSERT_NO_FATAL_FAILURE(bumpExit());
  ASSERT_NE(dialog(), nullptr) << "the exit did not ask after a refused report";
  TASK_ID = "10100";
  play("tap @Button_confirm\nwait 0.5");
  ASSERT_TRUE(frames([&] { return dynamic_cast<BattleEndWinScene*>(director()->getRunningScene()) != nullptr; }));
  EXPECT_EQ(passRequests().size(), reports + 1);
  EXPECT_EQ(passRequests().back().rfind("pass.PassComplete ", 0), 0u);
}

// Loses a fight on purpose and follows the failure report to the failure scene and from there to
// the hub.
TEST_F(MapTurnsTest, ASquadWithoutDefenceLosesTheFightAndTheFailureSceneLeadsToTheHub) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  const GridPos boss{scene->BossPoint->x, scene->BossPoint->y};
  const int dir = standNextTo(*scene, boss);
  ASSERT_NE(dir, 0);
  auto& squad = *run().leftTeam;
  squad.def = 0;
  // Card and tech bonuses are cleared with the base defence, as either could still shield the
  // squad. The attack of 1 keeps it from winning first.
  squad.defCardAdd = squad.defTechAdd = 0;
  squad.pAtk = 1;
  // The map scene may be gone once this holds, so from here on the test reaches the scenes through
  // the director and no longer uses `scene`.
  play(tapToward(dir), [&] { return dynamic_cast<BattleEndFailedScene*>(director()->getRunningScene()) != nullptr; });
  EXPECT_EQ(passRequests(), (std::vector<std::string>{"pass.PassFail {}"}));
  auto* failed = dynamic_cast<BattleEndFailedScene*>(director()->getRunningScene());
  ASSERT_NE(failed, nullptr) << "the squad did not fall (a boss without a fighter falls at once)";
  ASSERT_NE(tw::ui::find<tw::ui::Text>(failed, "Label_value"), nullptr);
  ASSERT_NE(tw::ui::find<tw::ui::Text>(failed, "Label_text"), nullptr);
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(failed, "Label_value")->getString(), "-15") << "the reply's points, negated";
  const auto words = BattleEndFailedScene::failureWords();
  // The text may be any of failureWords, so the test asks for membership and not for one fixed
  // sentence.
  EXPECT_NE(std::find(words.begin(), words.end(), tw::ui::find<tw::ui::Text>(failed, "Label_text")->getString()), words.end());
  IS_GUIDE = false;  // after the guide the back button leads to the hub
  play("wait 0.2\ntap @Button_back\nwait 0.5",
       [&] { return dynamic_cast<MainScene*>(director()->getRunningScene()) != nullptr; });
}

// Same lost fight as above, but the reply grants a revive: the run goes on in the same scene, the
// card is used up and the hp is full.
TEST_F(MapTurnsTest, ARevivedSquadGoesOnWithFullHpAndTheCardGoneAndInputComesBack) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  const GridPos boss{scene->BossPoint->x, scene->BossPoint->y};
  const int dir = standNextTo(*scene, boss);
  ASSERT_NE(dir, 0);
  auto& squad = *run().leftTeam;
  squad.def = 0;
  squad.defCardAdd = squad.defTechAdd = 0;
  squad.pAtk = 1;
  auto card = CardData::create();
  // The sid is also the key in equip_cards, and it is what the check for the used card looks up
  // afterwards.
  card->sid = "revive-1";
  card->passive_skill = json{{"name", "Revive"}};
  squad.equip_cards[card->sid] = card;
  // Queued before the tap, because the defeat sends its report while the script is running.
  server->queueReply("pass.PassFail", json{{"status", 0}, {"revive", true}, {"point", 15}});
  const TilePos here = ROLEPOSITION;
  // isPlayerDead is false before the fight too, so the count of reports is what shows that the
  // defeat has come and been handled.
  play(tapToward(dir), [&] { return !scene->isPlayerDead && server->requests("pass.PassFail").size() == 1; });
  EXPECT_EQ(director()->getRunningScene(), scene);
  EXPECT_EQ(squad.hp, squad.hpMax);
  EXPECT_EQ(squad.equip_cards.count("revive-1"), 0u);
  EXPECT_FALSE(scene->isInBattle);
  EXPECT_FALSE(scene->isInAnimAct);
  // Input comes back: the squad's tap is taken again.
  EXPECT_TRUE(scene->tapBegan());
  EXPECT_EQ(ROLEPOSITION, here);
  EXPECT_EQ(passRequests(), (std::vector<std::string>{"pass.PassFail {}"}));
}

}  // namespace

namespace {

// The squad wins, but the server turns the kill report down. The fight's flags and the list of
// attacked nodes must still be cleared, or the squad could take no further tap.
TEST_F(MapTurnsTest, ARefusedKillReportEndsTheFightStateAndTheSquadMayTapAgain) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  const GridPos boss{scene->BossPoint->x, scene->BossPoint->y};
  const int dir = standNextTo(*scene, boss);
  ASSERT_NE(dir, 0);
  auto& squad = *run().leftTeam;
  squad.pAtk = 1e7;
  squad.def = 1e7;
  squad.hp = squad.hpMax = 1e7;
  server->refuse("pass.FightComplete", 1, "refused");
  // The request count keeps the wait from ending before the fight, when isInBattle is false as
  // well.
  play(tapToward(dir), [&] { return server->requests("pass.FightComplete").size() == 1 && !scene->isInBattle; });
  ASSERT_TRUE(frames([&] { return !scene->isInBattle; }));
  EXPECT_FALSE(scene->mainRoleBeAttack);
  EXPECT_TRUE(scene->beAttackNodes.empty());
  EXPECT_TRUE(scene->tapBegan());
  EXPECT_EQ(director()->getRunningScene(), scene);
}

// Calls taskFailed directly, without a fight, to check that one defeat gives one report and that a
// refusal opens the way for the next.
TEST_F(MapTurnsTest, ARefusedFailureReportEndsTheStepAndTheNextDefeatReportsAgain) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  server->refuse("pass.PassFail", 1, "refused");
  // Nothing restores the hp after the refusal, so the round added further down finds the squad
  // dead again and reports a second time.
  run().leftTeam->hp = 0;
  scene->taskFailed();
  scene->taskFailed();  // a second defeat while the first is under way sends nothing
  // The count must stay at 1 although taskFailed ran twice, and isPlayerDead going back to false
  // shows that the refusal has been handled.
  ASSERT_TRUE(frames([&] { return server->requests("pass.PassFail").size() == 1 && !scene->isPlayerDead; }));
  EXPECT_FALSE(scene->isInAnimAct);
  EXPECT_FALSE(scene->isInBattle);
  EXPECT_TRUE(scene->tapBegan());
  // The next round's defeat reports anew, and the accepted reply opens the failure page.
  scene->addOneRound(1, false);
  ASSERT_TRUE(frames([&] { return dynamic_cast<BattleEndFailedScene*>(director()->getRunningScene()) != nullptr; }));
  EXPECT_EQ(server->requests("pass.PassFail").size(), 2u);
}

// Leaves the map with a failure and a success report both under way. Their handlers must not touch
// the scene that is gone or replace the new one.
TEST_F(MapTurnsTest, RepliesArrivingAfterTheSceneHasGoneChangeNothing) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  run().leftTeam->hp = 0;
  scene->taskFailed();
  scene->judgeAndShowTaskSuccess();
  auto other = tw::Scene::create();
  director()->replaceScene(other);
  // This frame comes before the client is pumped by the test again, so the scenes can change
  // before the replies are waited for.
  step(1.f / 60);
  // Two requests at the server mean that both reports went out, which has to be certain before
  // silence afterwards proves anything.
  ASSERT_TRUE(frames([&] { return server->requests().size() >= 2; }));
  frames([] { return false; }, 30);  // the replies arrive and are handed over
  EXPECT_EQ(director()->getRunningScene(), other.get());
}

}  // namespace

namespace {

// Sets the round counter just below the two rounds of interest instead of playing hundreds of
// steps: 218 + 1 = 219 for the labels, 269 + 1 = 270 for the new monster.
TEST_F(MapTurnsTest, RoundsShowTheBossLabelsAndRound270PlacesTheEnhancedMonsterBesideTheSquad) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->newUILayer && scene->newUILayer->lbl_mapinfo && scene->newUILayer->lbl_bossinfo);
  scene->round = 218;
  scene->addOneRound(1, false);
  EXPECT_EQ(scene->newUILayer->lbl_mapinfo->getString(), bossLabelsFor(219).mapinfo);
  EXPECT_EQ(scene->newUILayer->lbl_bossinfo->getString(), "小混混");
  EXPECT_TRUE(scene->nightLayer->isVisible());  // phase 9
  scene->round = 269;
  // Counted before the round, so that exactly one added entry can be demanded, and the last entry
  // is then the new monster.
  const std::size_t before = scene->monster_info.size();
  scene->addOneRound(1, false);
  EXPECT_EQ(scene->newUILayer->lbl_mapinfo->getString(), "你爸爸已经出现");
  ASSERT_EQ(scene->monster_info.size(), before + 1);
  const MapPointPtr placed = scene->monster_info.back().point;
  EXPECT_EQ(placed->partMonsterTeam, "1040002");
  // The point holds a cell counted from 1, so it is converted before being compared with
  // ROLEPOSITION. At most 1 apart on each axis, and not equal, means one of the eight cells around
  // the squad.
  const TilePos at = toTile(GridPos{placed->x, placed->y});
  EXPECT_NE(at, ROLEPOSITION);
  EXPECT_LE(std::abs(at.x - ROLEPOSITION.x), 1);
  EXPECT_LE(std::abs(at.y - ROLEPOSITION.y), 1);
  EXPECT_NE(scene->cellNode(at, MapLayerName::event), nullptr);
}

// Runs the monsters' turn alone and checks that the monster list, the grid and the event nodes
// still agree on where each monster stands.
TEST_F(MapTurnsTest, AMonsterNearTheSquadWalksWithItsRecordsAndNode) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  // The monster nearest the squad, brought within reach: the squad stands three cells off.
  ASSERT_FALSE(scene->monster_info.empty() && !scene->BossPoint);
  const GridPos boss{scene->BossPoint->x, scene->BossPoint->y};
  // Beside the squad the boss has no reason to walk, so its cell must be the same after the turn.
  ASSERT_NE(standNextTo(*scene, boss), 0);
  // A monster one cell off the boss's free side stands next to the squad: it never steps.
  const std::size_t monsters = scene->monster_info.size();
  // Called without a step of the squad, so only the monsters can have changed anything.
  scene->monstersMove();
  ASSERT_TRUE(frames([&] { return scene->moveMonstersTable.empty(); }));
  EXPECT_EQ(scene->monster_info.size(), monsters);
  for (const auto& m : scene->monster_info) {
    const GridPos g{m.point->x, m.point->y};
    // The grid cell must hold the very same point object as the list, not merely an equal one, so
    // a move has to update the point, the cell and the node together.
    EXPECT_EQ(grid().at(g).point, m.point);
    EXPECT_NE(scene->cellNode(toTile(g), MapLayerName::event), nullptr) << g.x << "," << g.y;
    if (m.point == scene->BossPoint) {
      EXPECT_EQ(g, boss);
    }
  }
  EXPECT_FALSE(scene->isCalc);
}

}  // namespace

namespace {

// Checks that the director's time scale reaches the squad's step and the round that follows it.
TEST_F(MapTurnsTest, TheGameSpeedCarriesTheStepAlong) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  int dir = 0;
  for (int d = 1; d <= 4 && !dir; ++d) {
    const auto off = directionOffset(d);
    const GridPos g{ROLEPOSITION.x + 1 + off.first, ROLEPOSITION.y + 1 + off.second};
    if (scene->gridIsCanGo(g, "left", 1) && scene->getTriggerEvents(toTile(g), 1).empty()) dir = d;
  }
  ASSERT_NE(dir, 0);
  director()->setTimeScale(10);  // the debug key "4"
  play(tapToward(dir));
  // At normal speed three frames would be only 0.05 s of game time, so a finished step here shows
  // that the scale was applied.
  step(1.f / 60, 3);  // 0.05 s of frames: 0.5 s of game time
  director()->setTimeScale(1);
  EXPECT_EQ(scene->round, 2);
  EXPECT_FALSE(scene->isInAnimAct);
}

}  // namespace

namespace {

// Starts a level through startTaskRun as the hub would, instead of using the map loaded by the
// setup.
TEST_F(MapTurnsTest, ALevelIsEnteredThroughTheRunStateLikeTheTutorial) {
  // Drops the run made by the setup, so that whatever scene opens comes from startTaskRun.
  run().purge();
  bool opened = false;
  bool heard = false;
  // Two flags, because the callback may also bring a failure: `heard` ends the wait, `opened`
  // holds the result.
  startTaskRun("10101", [&](bool ok) {
    heard = true;
    opened = ok;
  });
  ASSERT_TRUE(frames([&] { return heard; }));
  ASSERT_TRUE(opened) << run().lastError();
  // One more frame lets the director take up the new scene before it is asked for.
  step(1.f / 60);
  auto* scene = dynamic_cast<MapScene*>(director()->getRunningScene());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(TASK_ID, "10101");
  std::vector<std::string> names;
  for (const auto& r : server->requests()) names.push_back(r.name);
  // The whole list is compared, so CancelTask must come before StartTask and nothing else may be
  // sent.
  EXPECT_EQ(names, (std::vector<std::string>{"CancelTask", "StartTask"}));
  // The default json() is null, so a body without taskId fails the comparison instead of throwing.
  EXPECT_EQ(server->requests("StartTask").front().body.value("taskId", json()), json("10101"));
  EXPECT_NE(scene->MainRole, nullptr);
}

// Compares three views of the squad's hp: the team's own figures, the map's label and the bag's
// label.
TEST_F(MapTurnsTest, AnEquippedStrongCardCountsInTheHpShownFromTheEntryAndTheBagAgrees) {
  run().purge();
  bool heard = false, opened = false;
  startTaskRun("10100", [&](bool ok) {
    heard = true;
    opened = ok;
  });
  ASSERT_TRUE(frames([&] { return heard; }));
  ASSERT_TRUE(opened) << run().lastError();
  step(1.f / 60);
  auto* scene = dynamic_cast<MapScene*>(director()->getRunningScene());
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->newUILayer);
  const Team& squad = *run().leftTeam;
  // The world's start: fighters of 4700 hp and the "Strong" card e4 (card row 14) equipped.
  ASSERT_TRUE(squad.equip_cards.count("e4"));
  EXPECT_EQ(squad.equip_cards.at("e4")->passiveName(), "Strong");
  // The sum is 5 above the fighters' 4700.
  EXPECT_EQ(squad.hpMax + squad.hpMaxCardAdd, 4705);
  const std::string shown = scene->newUILayer->lbl_hp->getString();
  // Only the maximum takes the card into account; the current hp on the left stays at 4700.
  EXPECT_EQ(shown, "4700/" + std::to_string(static_cast<long long>(squad.getHpMax())));
  EXPECT_EQ(shown.substr(0, 5), "4700/");
  // The bag opened and closed shows and leaves the same figures.
  auto bag = scene->newUILayer->card_main_layer;
  ASSERT_TRUE(bag);
  play("tap @btn_bag\nwait 0.3", [&] { return bag->isVisible(); });
  EXPECT_EQ(bag->lbl_hp->getString(), shown);
  // The wait covers the bag's closing as well as any exchange with the server, so the label is
  // read after both have settled.
  play("tap @Button_close\nwait 0.3", [&] { return !bag->isVisible() && !IS_COMMUNICATION_SERVER; });
  EXPECT_EQ(scene->newUILayer->lbl_hp->getString(), shown);
}

// The server accepts the start but the level does not open, and the cards must be the ones held
// before.
TEST_F(MapTurnsTest, ALevelWhoseMapCannotBeMadeKeepsThePreviousStartCards) {
  auto cards = GameData::getInstance().getCard();
  ASSERT_TRUE(cards);
  cards->setStartCards(json{{"bagCards", {{"k1", {{"id", 1}, {"position", 1}}}}}, {"equipmentCards", json::object()}});
  // Taken as copies, so later changes to the card model cannot change what they are compared with.
  const json depot = cards->depot_cards, equip = cards->equip_cards;
  // `opened` starts as true, so a false at the end can only have been written by the callback.
  bool heard = false, opened = true;
  startTaskRun("99900", [&](bool ok) {
    heard = true;
    opened = ok;
  });
  ASSERT_TRUE(frames([&] { return heard; }));
  EXPECT_FALSE(opened);
  EXPECT_EQ(server->requests("StartTask").size(), 1u) << "the server's start came back";
  EXPECT_EQ(cards->depot_cards, depot);
  EXPECT_EQ(cards->equip_cards, equip);
}

}  // namespace

namespace {

// Plays the same map twice, first without and then with the boots, and compares how many cells and
// rounds one tap costs.
TEST_F(MapTurnsTest, TheSquadSlidesOverIceEachCellARoundUnlessItWearsIceBoots) {
  for (const bool boots : {false, true}) {
    SCOPED_TRACE(boots ? "IceBoot" : "no boots");
    if (boots) {
      director()->reset();
      run().purge();
      // Both generators are seeded again before loadMap, so the second pass does not depend on the
      // random numbers used up by the first.
      seedStandardRandom(7);
      random_init("20261231");
      ROLEPOSITION = TilePos{0, 0};
      ASSERT_TRUE(run().loadMap("10100", "10100", json::object()));
    }
    MapScene* scene = open();
    ASSERT_NE(scene, nullptr);
    if (boots) {
      auto card = CardData::create();
      card->sid = "boots-1";
      card->passive_skill = json{{"name", "IceBoot"}};
      run().leftTeam->equip_cards[card->sid] = card;
      ASSERT_TRUE(run().leftTeam->getAvaliablePassiveSkillCard("IceBoot"));
    }
    // A direction with four free cells in a row; the first two become ice.
    const TilePos start = ROLEPOSITION;
    int dir = 0;
    for (int d = 1; d <= 4 && !dir; ++d) {
      const auto off = directionOffset(d);
      bool free = true;
      // Four cells are required although the slide ends on the third. The fourth shows that the
      // squad stops because of the floor and not because its way is blocked.
      for (int i = 1; i <= 4 && free; ++i) {
        const GridPos g{start.x + 1 + off.first * i, start.y + 1 + off.second * i};
        scene->refreshFieldMask(g.x, g.y);
        free = MapGrid::inBounds(g) && scene->gridIsCanGo(g, "left", 1) && !grid().at(g).hasPoint();
        // The neighbours of each cell must be empty too, so that nothing beside the path
        // interrupts the slide.
        for (const TilePos nb : arrivalNeighbours(toTile(g)))
          if (grid().atTile(nb).hasPoint()) free = false;
      }
      if (free) dir = d;
    }
    ASSERT_NE(dir, 0);
    const auto off = directionOffset(dir);
    for (int i = 1; i <= 2; ++i) grid().at(start.x + 1 + off.first * i, start.y + 1 + off.second * i).background.value = TILE_FLOOR_ICE;
    play(tapToward(dir), [&] { return !scene->isInAnimAct && scene->moveMonstersTable.empty(); });
    // Without boots the squad enters ice cell 1, slides to ice cell 2 and on to plain cell 3, one
    // round each, which ends in round 4. With boots it stops on cell 1 in round 2.
    const int cells = boots ? 1 : 3;
    EXPECT_EQ(ROLEPOSITION, (TilePos{start.x + off.first * cells, start.y + off.second * cells}));
    EXPECT_EQ(scene->round, 1 + cells);
  }
}

}  // namespace

namespace {

// A refused tap must cost nothing: no move, no round and no monsters' turn.
TEST_F(MapTurnsTest, ATapTowardACellTheSquadMayNotEnterChangesNothing) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  const TilePos start = ROLEPOSITION;
  // A wall on the first neighbour on the map.
  int refused = 0;
  for (int d = 1; d <= 4 && !refused; ++d) {
    const auto off = directionOffset(d);
    const GridPos g{start.x + 1 + off.first, start.y + 1 + off.second};
    // Cells off the map or with a point are passed over, since a tap toward a point is a bump and
    // would not test the wall.
    if (!MapGrid::inBounds(g) || grid().at(g).hasPoint()) continue;
    grid().at(g).foreground.value = TILE_WALL_START;
    refused = d;
  }
  ASSERT_NE(refused, 0);
  // Makes sure that the wall really closes the cell, or the unchanged position below would prove
  // nothing.
  ASSERT_FALSE(scene->gridIsCanGo(GridPos{start.x + 1 + directionOffset(refused).first,
                                          start.y + 1 + directionOffset(refused).second},
                                  "left", 1));
  // The coordinates are copied, as the points are shared and would show a move in both lists.
  std::vector<GridPos> monsters;
  for (const auto& m : scene->monster_info) monsters.push_back(GridPos{m.point->x, m.point->y});
  play(tapToward(refused) + "\nwait 0.5");
  EXPECT_EQ(ROLEPOSITION, start);
  EXPECT_EQ(scene->round, 1);
  std::vector<GridPos> after;
  for (const auto& m : scene->monster_info) after.push_back(GridPos{m.point->x, m.point->y});
  EXPECT_EQ(after, monsters);
}

// Raises the boss's event under three conditions that must each stop it before the fight begins.
TEST_F(MapTurnsTest, ABumpStopsBeforeTheFightForAFrozenSideOrAMonsterAboutToVanish) {
  struct Case {
    const char* name;
    std::function<void(Team& squad, Team& monster)> set;
  };
  const std::vector<Case> cases = {
      {"squad frozen", [](Team& s, Team&) { s.freezeRemainRound = 2; }},
      {"monster frozen", [](Team&, Team& m) { m.freezeRemainRound = 2; }},
      {"monster about to vanish", [](Team&, Team& m) { m.countToDisapear = 1; }},
  };
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  const GridPos boss{scene->BossPoint->x, scene->BossPoint->y};
  ASSERT_NE(standNextTo(*scene, boss), 0);
  const TeamPtr monster = scene->getMonsterTeamData(boss);
  ASSERT_TRUE(monster);
  auto& squad = *run().leftTeam;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both teams are copied whole and put back after each case, so a freeze or countdown from one
    // case cannot be what stops the next.
    Team savedSquad = squad, savedMonster = *monster;
    c.set(squad, *monster);
    scene->handleMapPointEvent(scene->BossPoint);
    // There is no event to wait for, so ten frames pass in which a fight would have had time to
    // start.
    frames([] { return false; }, 10);
    EXPECT_FALSE(scene->isInBattle);
    EXPECT_FALSE(scene->mainRoleBeAttack);
    EXPECT_TRUE(scene->getMonsterTeamData(boss));
    EXPECT_TRUE(server->requests("pass.FightComplete").empty());
    squad = savedSquad;
    *monster = savedMonster;
  }
}

}  // namespace

namespace {

// The squad is already dead when it steps, so the step's own round raises the failure. Once the
// refusal or the revive has been handled, the step must be closed and taps accepted.
TEST_F(MapTurnsTest, AStepWhoseRoundLeavesTheSquadDeadEndsOnceTheFailureIsHandled) {
  for (const bool revive : {false, true}) {
    SCOPED_TRACE(revive ? "revived" : "refused failure report");
    if (revive) {
      director()->reset();
      run().purge();
      seedStandardRandom(7);
      random_init("20261231");
      ROLEPOSITION = TilePos{0, 0};
      ASSERT_TRUE(run().loadMap("10100", "10100", json::object()));
      // Clears the first pass's requests, as the wait below counts on exactly one PassFail.
      server->clearRequests();
    }
    MapScene* scene = open();
    ASSERT_NE(scene, nullptr);
    int dir = 0;
    for (int d = 1; d <= 4 && !dir; ++d) {
      const auto off = directionOffset(d);
      const GridPos g{ROLEPOSITION.x + 1 + off.first, ROLEPOSITION.y + 1 + off.second};
      if (scene->gridIsCanGo(g, "left", 1) && scene->getTriggerEvents(toTile(g), 1).empty()) dir = d;
    }
    ASSERT_NE(dir, 0);
    auto& squad = *run().leftTeam;
    if (revive) {
      auto card = CardData::create();
      card->sid = "revive-2";
      card->passive_skill = json{{"name", "Revive"}};
      squad.depot_cards[card->sid] = card;  // carried, not equipped
      server->queueReply("pass.PassFail", json{{"status", 0}, {"revive", true}, {"point", 15}});
    } else {
      server->refuse("pass.PassFail", 1, "refused");
    }
    // Set before the tap, so the squad still walks to the next cell and the round that follows
    // finds it dead.
    squad.hp = 0;
    play(tapToward(dir), [&] { return server->requests("pass.PassFail").size() == 1 && !scene->isPlayerDead; });
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_FALSE(scene->isInAnimAct);
    // The flag must be down again, as a step still held would never finish.
    EXPECT_FALSE(scene->stepHeldByFailure);
    EXPECT_TRUE(scene->tapBegan());
    if (revive) {
      EXPECT_EQ(squad.hp, squad.hpMax);
      EXPECT_EQ(squad.depot_cards.count("revive-2"), 0u);
    }
    // The fog around the cell the squad reached is open.
    EXPECT_FALSE(grid().atTile(ROLEPOSITION).islock);
  }
}

// The reply cannot be read at all, unlike the refused report above, yet the fight's state has to
// be cleared in the same way.
TEST_F(MapTurnsTest, AnUndecodableKillReplyEndsTheFightStateToo) {
  MapScene* scene = open();
  ASSERT_NE(scene, nullptr);
  const GridPos boss{scene->BossPoint->x, scene->BossPoint->y};
  const int dir = standNextTo(*scene, boss);
  ASSERT_NE(dir, 0);
  auto& squad = *run().leftTeam;
  squad.pAtk = 1e7;
  squad.def = 1e7;
  squad.hp = squad.hpMax = 1e7;
  server->fail("pass.FightComplete", tw::localserver::Failure::Garbage);
  play(tapToward(dir), [&] { return server->requests("pass.FightComplete").size() == 1 && !scene->isInBattle; });
  EXPECT_FALSE(scene->mainRoleBeAttack);
  EXPECT_TRUE(scene->tapBegan());
  // The request layer reports the bad reply; nothing else went wrong.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("bad reply"), std::string::npos);
  errors.clear();
}

}  // namespace

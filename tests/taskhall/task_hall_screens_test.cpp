// The task hall's screens on the local server's hub world over the shipped res/: the hall's
// entries, the lists and cards, the detail's start road through the formation screen into the
// map run or the boss battle, the sweep, the difficulty picker, the chapter chooser, the item
// cell's tap-to-task mode; and the hall's rules in tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <filesystem>

#include "../hub/hub_support.h"
#include "../support/net_mask.h"
#include "battle/scene/battle_scene.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "data/depot/depot_models.h"
#include "formation/formation_scene.h"
#include "map/scene/map_scene.h"
#include "platform/render/resources.h"
#include "platform/scene/transition.h"
#include "platform/sys/files.h"
#include "platform/sys/json_util.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/list_view.h"
#include "run/task_hall_link.h"
#include "run/task_system_model.h"
#include "taskhall/task_hall_install.h"
#include "taskhall/task_hall_rules.h"
#include "taskhall/task_hall_screens.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/tutorial/mask_layer.h"

namespace {

using nlohmann::json;

// Fixture that runs the hall's screens against the hub world's local server. Its helpers mirror
// the player's road: openHall puts up a new hall, openMainDetail taps on to a task's detail, and
// startFromFormation and startThroughFormation press both start buttons. Client state (player(),
// model()) and the server's own player are separate, so a test that needs both to agree has to set
// each of them.
class TaskHallScreens : public hubtest::HubTest {
 protected:
  // The path resolver is in place before the base class sets up its world, and the hall is
  // installed after it. ADVANCE is a global that a test may leave true, so it is cleared here as
  // well as in TearDown.
  void SetUp() override {
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    hubtest::HubTest::SetUp();
    setGuideSwitch(false);  // guide step 9999: no hook lays a mask
    ADVANCE = false;
    installTaskHall();
  }
  // Undoes the process-wide hooks before the base class takes its world down. The guide save
  // sender matters most: a test may install a lambda that captures a local by reference, and a
  // failed ASSERT leaves the test before it removes that lambda itself.
  void TearDown() override {
    setTaskHallTasks(nullptr);
    setTaskHallFactories({}, {});
    MaterialItemLayer::setTaskUnlockedLookup({});
    PlayerModel::setGuideSaveSender({});
    ADVANCE = false;
    hubtest::HubTest::TearDown();
    tw::setPathResolver(nullptr);
  }
  tw::Scene* running() { return director()->getRunningScene(); }
  // Called between a tap that opens a layer and the look-up or tap on that layer, so that its
  // opening has played.
  void popIn() { step(0.1f, 4); }
  // Dereferences the data root's task model without a null check, so it is for use after
  // installTaskHall has run in SetUp.
  TaskSystemModel& model() { return *GameData::getInstance().getTask(); }

  // Replaces the running scene, then steps once because the change takes effect on the next frame.
  // A helper that returns a value cannot use ASSERT, so it records the failure with EXPECT and
  // returns null; callers have to check the pointer.
  TaskMainScene* openHall() {
    director()->replaceScene(createTaskMainScene());
    step(0.02f);
    auto* hall = dynamic_cast<TaskMainScene*>(running());
    EXPECT_TRUE(hall);
    return hall;
  }
  // Looks only at the running scene's direct children and keeps the last match, so with two layers
  // of one type the later child answers. Returns null when there is no scene or no match, which
  // tests also use to show that a layer did not open.
  template <class T>
  T* top() {
    auto* s = running();
    if (!s) return nullptr;
    T* found = nullptr;
    for (const auto& c : s->getChildren())
      if (auto* t = dynamic_cast<T*>(c.get())) found = t;
    return found;
  }
  // Texts of the reminders now on the running scene, in child order; a reminder without a label is
  // left out. Tests compare the whole vector, so a reminder left from an earlier step would fail
  // them: call clearToasts in between.
  std::vector<std::string> toasts() {
    std::vector<std::string> out;
    if (!running()) return out;
    for (const auto& c : running()->getChildren())
      if (auto* k = dynamic_cast<KindlyReminderLayer*>(c.get()))
        if (k->label()) out.push_back(k->label()->getString());
    return out;
  }
  // Removes nothing itself: it lets four long steps pass so that the reminders run out on their
  // own.
  void clearToasts() { step(1.f, 4); }
  // The ASSERT leaves only this helper, not the calling test, so after a missing widget the test
  // carries on without the tap.
  void tapIn(tw::Node* root, const std::string& name) {
    auto* w = tw::ui::find(root, name);
    ASSERT_TRUE(w) << name;
    tapOn(w);
  }
  // Counts over the server's request log, which runs on until clearRequests. Clear the log just
  // before the action under test when the exact number matters.
  size_t count(const std::string& name) const {
    size_t n = 0;
    for (const auto& r : server->requests()) n += r.name == name ? 1 : 0;
    return n;
  }
  /// Hall -> main list -> the card of `taskId` -> the detail.
  TaskDetailLayer* openMainDetail(const std::string& taskId) {
    // Each stage returns null as soon as something is missing, so one broken step gives one
    // readable failure instead of a crash in the next. The task needs a card in the list, so it
    // has to be open in the client's model.
    auto* hall = openHall();
    if (!hall) return nullptr;
    tapOn(hall->entry("task_menu_main"));
    popIn();
    auto* list = dynamic_cast<TaskChoose*>(running()->getChildByName("layerTaskChoose"));
    EXPECT_TRUE(list);
    if (!list) return nullptr;
    auto* card = list->cardOf(taskId);
    EXPECT_TRUE(card) << taskId;
    if (!card) return nullptr;
    tapOn(card);
    popIn();
    return top<TaskDetailLayer>();
  }
  /// The detail's start, then the formation screen's start button, until the start's reply;
  /// the formation (null when none came).
  FormationScene* startFromFormation(TaskDetailLayer* detail) {
    // The detail checks coins, energy and attempts before it brings the formation up, so a refused
    // start ends here with null and no formation scene.
    tapOn(detail->startButton());
    step(0.02f);
    auto* formation = dynamic_cast<FormationScene*>(running());
    if (!formation) return nullptr;
    // Bounty, boss and solo formations start empty: the player places hero 1 first.
    if (formation->formationData.empty()) formation->formationData = {{"1", 1}};
    // Settles just once and steps no further, so a caller can still catch what follows the reply,
    // such as the boss battle's transition while it is running.
    tapOn(formation->btnStart);
    settle();
    return formation;
  }
  /// The detail's start through the formation screen's start button, to the end of the road.
  void startThroughFormation(TaskDetailLayer* detail) {
    // The second settle and the two long steps carry the run past the reply and the scene change.
    // A start the server refuses comes through here as well, with the formation still the running
    // scene afterwards.
    ASSERT_TRUE(startFromFormation(detail));
    settle();
    step(0.5f, 2);
  }
};

// ---------------------------------------------------------------- rules

TEST(TaskHallRules, EntriesGreyByGuideStepAndAdvance) {
  using taskhall::entryGreyed;
  // One guide step with the ADVANCE switch, and the entries expected grey, listed in the order of
  // entryNames().
  struct Case {
    long long step;
    bool advance;
    std::vector<std::string> greyed;
  };
  // The rows bracket the opening steps: limit 21, elite 29, hour 35, collection 37, boss 39. At
  // step 30, for example, limit and elite are open and the other three are grey. task_menu_self
  // stays grey at every step listed, even 9999, and opens only with the advance switch, which
  // overrides the step altogether.
  const Case cases[] = {
      {30, false, {"task_menu_hour", "task_menu_boss", "task_menu_collection", "task_menu_self"}},
      {9999, false, {"task_menu_self"}},
      {1, false, {"task_menu_elite", "task_menu_hour", "task_menu_boss", "task_menu_collection", "task_menu_limit",
                  "task_menu_self"}},
      {1, true, {}},
      // Each entry opens at its own step and is greyed one step before it.
      {20, false, {"task_menu_elite", "task_menu_hour", "task_menu_boss", "task_menu_collection", "task_menu_limit",
                   "task_menu_self"}},
      {21, false, {"task_menu_elite", "task_menu_hour", "task_menu_boss", "task_menu_collection", "task_menu_self"}},
      {28, false, {"task_menu_elite", "task_menu_hour", "task_menu_boss", "task_menu_collection", "task_menu_self"}},
      {29, false, {"task_menu_hour", "task_menu_boss", "task_menu_collection", "task_menu_self"}},
      {34, false, {"task_menu_hour", "task_menu_boss", "task_menu_collection", "task_menu_self"}},
      {35, false, {"task_menu_boss", "task_menu_collection", "task_menu_self"}},
      {36, false, {"task_menu_boss", "task_menu_collection", "task_menu_self"}},
      {37, false, {"task_menu_boss", "task_menu_self"}},
      {38, false, {"task_menu_boss", "task_menu_self"}},
      {39, false, {"task_menu_self"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& e : taskhall::entryNames())
      if (entryGreyed(e, c.step, c.advance)) got.push_back(e);
    EXPECT_EQ(got, c.greyed) << "step " << c.step << " advance " << c.advance;
  }
}

TEST(TaskHallRules, AttemptsAndTheChecksBeforeAStartOrASweep) {
  taskhall::AttemptCounters c;
  c.used = [](const json& key) { return tw::idText(key) == "20001" ? 5LL : tw::idText(key) == "7" ? 1LL : 0LL; };
  c.hourFlag = [](const json& index) { return tw::idText(index) == "8" ? 1 : 0; };
  const json elite = {{"id", 20001}, {"count", 3}, {"energy", 6}, {"preEnergy", 2}};
  const json hour = {{"id", 1}, {"count", 1}, {"_index", 8}, {"energy", 8}, {"preEnergy", 2}};
  const json solo = {{"id", 1}, {"baseId", 7}, {"count", 2}};
  const json main = {{"id", 10101}, {"energy", 4}, {"preEnergy", 2}};
  const json paid = {{"id", 10101}, {"requireCoin", 100}, {"energy", 4}, {"preEnergy", 2}};
  EXPECT_EQ(taskhall::attemptsLeft(2, elite, c), 0);  // 3 - 5, never below 0
  // A bounty is counted by its slot's flag, not by its id: one attempt minus the flag of _index 8
  // leaves 0. Looked up by id 1 it would still show one.
  EXPECT_EQ(taskhall::attemptsLeft(3, hour, c), 0);
  EXPECT_EQ(taskhall::attemptsLeft(5, solo, c), 1);   // the counter of baseId, not id
  EXPECT_EQ(taskhall::attemptsLeft(1, main, c), -1);  // no limit

  // The purse holds coins, energy and sweep tickets in that order. An empty string means the start
  // or sweep may go ahead; otherwise the string is the text shown to the player.
  struct Case {
    const char* name;
    int type;
    json record;
    taskhall::Purse purse;
    long long left;
    std::string start, sweep;
  };
  // The energy needed is energy plus preEnergy, here 4 + 2 = 6, so 6 passes and 5 is refused. A
  // record without requireCoin passes with no coins at all. For attempts, -1 means no limit and
  // passes while 0 refuses. Tickets matter to the sweep alone, so the last row starts but does not
  // sweep.
  const Case cases[] = {
      {"main without a coin cost, no coins", 1, main, {0, 6, 1}, -1, "", ""},
      {"exactly the energy", 1, paid, {100, 6, 1}, -1, "", ""},
      {"too few coins", 1, paid, {99, 60, 1}, -1, "金币不足", "金币不足"},
      {"too little energy", 1, paid, {500, 5, 1}, -1, "体力不足", "体力不足"},
      {"no attempt left", 2, elite, {500, 60, 1}, 0, "今天的任务次数已使用完毕", "今天的任务次数已使用完毕"},
      {"no ticket", 2, elite, {500, 60, 0}, 1, "", "扫荡劵不足"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(taskhall::startRefusal(k.type, k.record, k.purse, k.left), k.start) << k.name;
    EXPECT_EQ(taskhall::sweepRefusal(k.type, k.record, k.purse, k.left), k.sweep) << k.name;
  }
  EXPECT_EQ(taskhall::startRequest(2), "TaskEliteStart");
  EXPECT_EQ(taskhall::startRequest(4), "TaskBossStart");
  EXPECT_EQ(taskhall::startRequest(1), "StartTask");
  EXPECT_EQ(taskhall::sweepRequest(2), "TaskEliteSweep");
  EXPECT_EQ(taskhall::sweepRequest(1), "TaskSweep");
}

TEST(TaskHallRules, DifficultyRecordsAndDropOrder) {
  // The chosen difficulty's row is laid over the bounty's record. _index is not in the row and has
  // to survive, because the slot's attempt flag is looked up by it later.
  const json task = {{"id", 1}, {"energy", 8}, {"_index", 8}, {"nested", {{"a", 1}}}};
  const json d = taskhall::difficultyRecord(task, {{"id", 3}, {"energy", 12}, {"nested", {{"b", 2}}}});
  EXPECT_EQ(d["id"], 3);
  EXPECT_EQ(d["energy"], 12);
  EXPECT_EQ(d["_index"], 8);
  EXPECT_EQ(d["nested"], json({{"b", 2}}));  // a row's value replaces the task's whole
  EXPECT_EQ(task["energy"], 8);              // the task itself is untouched

  // Fixes the order of the drops: equipment first, then the pseudo drops, then the random ones. A
  // JSON object keeps its keys sorted, so randomBaptizeStone comes before randomMaterial in the
  // record; the expected list has the material first, so the kinds need an order of their own
  // instead of the object's. rewardEquip holds bare ids where the others hold objects with an id.
  const json record = {{"rewardEquip", {30001}},
                       {"pseudoDrop", {{{"pseudoMaterial", {{{"id", 10001}}}}, {"pseudoProp", {{{"id", 20011}}}}}}},
                       {"randomDrop", {{{"randomBaptizeStone", {{{"id", 50001}}}}, {"randomMaterial", {{{"id", 10002}}}}}}}};
  std::vector<std::string> got;
  for (const auto& e : taskhall::dropEntries(record)) got.push_back(tw::idText(e["id"]) + ":" + e["kind"].get<std::string>());
  EXPECT_EQ(got, (std::vector<std::string>{"30001:equip", "10001:material", "20011:prop", "10002:material",
                                           "50001:stone"}));
  // Groups of the wrong shape, a string or a list of numbers, give no drops and no exception.
  EXPECT_TRUE(taskhall::dropEntries(json{{"pseudoDrop", "x"}, {"randomDrop", json::array({1})}}).empty());
}

// ---------------------------------------------------------------- the hall

TEST_F(TaskHallScreens, HallGreysByGuideAndAdvanceAndBackReturnsToTheHub) {
  // The guide is off in this fixture, so the step reads 9999 and only task_menu_self is grey. A
  // grey entry is one whose touch is disabled.
  auto* hall = openHall();
  ASSERT_TRUE(hall);
  for (const auto& e : taskhall::entryNames()) {
    ASSERT_TRUE(hall->entry(e)) << e;
    EXPECT_EQ(hall->entry(e)->isTouchEnabled(), e != "task_menu_self") << e;
  }
  // The hall is opened anew after the switch is set, so the check reads entries that were built
  // with it on.
  ADVANCE = true;
  hall = openHall();
  for (const auto& e : taskhall::entryNames()) EXPECT_TRUE(hall->entry(e)->isTouchEnabled()) << e;
  // The hot-spring entry opens its screen through the later screens' hook (a toast until then).
  tapOn(hall->entry("task_menu_self"));
  step(0.02f);
  EXPECT_EQ(running(), hall);
  tapIn(hall, "btn_back");
  step(0.02f);
  EXPECT_EQ(running()->getName(), "MainScene");
}

TEST_F(TaskHallScreens, GuideStepsGreyTheEntriesAndStep28UngreysElitesUnderAMaskThatSaves) {
  // Turns the guide on again, which SetUp had switched off, so that the step follows from
  // guideStepRecords.
  setGuideSwitch(true);
  std::vector<std::string> saved;
  // Records the saved step's name and reports success at once, without the server. It holds a
  // reference to the local vector, so it has to be taken out before that vector is gone.
  PlayerModel::setGuideSaveSender([&saved](const std::string& name, std::function<void(bool)> done) {
    saved.push_back(name);
    done(true);
  });
  auto& p = player();
  p.guideStepRecords = {{"task_29", true}};  // the next step is 30
  auto* hall = openHall();
  std::vector<std::string> open;
  for (const auto& e : taskhall::entryNames())
    if (hall->entry(e)->isTouchEnabled()) open.push_back(e);
  EXPECT_EQ(open, (std::vector<std::string>{"task_menu_main", "task_menu_elite", "task_menu_limit"}));

  // Each entry opens at its own step, not one step later; one step before it is still grey.
  struct Own {
    int step;
    const char* entry;
  };
  for (const Own& c : {Own{21, "task_menu_limit"}, Own{29, "task_menu_elite"}, Own{35, "task_menu_hour"},
                       Own{37, "task_menu_collection"}, Own{39, "task_menu_boss"}}) {
    SCOPED_TRACE(c.entry);
    // The step before, or the one before that where the step before has a hook that un-greys
    // the entry itself (20, 28, 36, 38: their own tests).
    const bool hook = c.step - 1 == 20 || c.step - 1 == 28 || c.step - 1 == 36 || c.step - 1 == 38;
    // For example, the limit entry opens at 21 and 20 has a hook, so it is checked grey at 19; the
    // hour entry opens at 35 and 34 has none, so it is checked at 34.
    const int before = hook ? c.step - 2 : c.step - 1;
    for (int step : {before, c.step}) {
      // The step is one past the last recorded one: a record of task_34 makes the next step 35.
      // The ASSERT below confirms this before the entry is judged.
      p.guideStepRecords = {{"task_" + std::to_string(step - 1), true}};
      hall = openHall();
      ASSERT_EQ(p.DoWhichGuideAction(), step);
      EXPECT_EQ(hall->entry(c.entry)->isTouchEnabled(), step == c.step) << "step " << step;
    }
  }

  p.guideStepRecords = {{"task_27", true}};  // step 28
  hall = openHall();
  // Step 28 starts with the elite entry grey like any step before 29; the guide's own pulse
  // enables it and lays the mask, which is why the same entry is checked twice.
  EXPECT_FALSE(hall->entry("task_menu_elite")->isTouchEnabled());
  step(0.3f);  // the first half of the pulse
  EXPECT_TRUE(hall->entry("task_menu_elite")->isTouchEnabled());
  auto* mask = top<MaskLayer>();
  ASSERT_TRUE(mask);
  // Lets the pulse finish. Nothing may be saved by the animation alone: the step counts as done
  // only once the player taps the entry.
  step(0.3f);
  EXPECT_TRUE(saved.empty());
  tapOn(hall->entry("task_menu_elite"));
  settle();
  EXPECT_EQ(saved, std::vector<std::string>{"task_28"});
  PlayerModel::setGuideSaveSender({});
  EXPECT_FALSE(top<MaskLayer>());
  EXPECT_TRUE(top<TaskChoose>());  // the tap went through the hole to the entry
}

// ---------------------------------------------------------------- the start road

TEST_F(TaskHallScreens, MainStartGoesThroughTheFormationIntoTheMapAndNeverPilesScenesUp) {
  // Three rounds in a row, because scenes left on the stack or a run left in the map manager would
  // show from the second one on. Energy 40 is plenty: each start takes 2 and the check asks for 6.
  auto& p = player();
  p.energy = 40;
  for (int round = 0; round < 3; ++round) {
    const long long coins = p.coin, energy = p.energy;
    // A refused CancelTask must not stop the start: it is what the server answers when there is no
    // old task to cancel, and StartTask still has to follow it.
    if (round == 1) server->refuse("CancelTask", 1, "没有任务");
    server->clearRequests();
    auto* detail = openMainDetail("10101");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->taskType(), TASK_TYPE_MAIN);
    EXPECT_EQ(textOf(detail->content(), "lb_main_require"), "100");
    EXPECT_EQ(textOf(detail->content(), "lb_main_energy"), "6");
    startThroughFormation(detail);
    const auto names = requestNames();
    ASSERT_GE(names.size(), 3u);
    // Only the last two requests are compared, since requests made on the way to the detail may
    // stand before them. The order counts: the old task is cancelled before the new one starts.
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"CancelTask", "StartTask"}))
        << "round " << round;
    EXPECT_EQ(lastBody("StartTask")["taskId"], json(10101));  // a number
    EXPECT_TRUE(dynamic_cast<MapScene*>(running())) << "round " << round;
    // Depth 1 shows that the map took the place of both the formation and the hall beneath it.
    // Were the map pushed on top, the depth would grow with each round.
    EXPECT_EQ(director()->sceneStackDepth(), 1u) << "round " << round;
    EXPECT_EQ(p.coin, coins - 100);
    EXPECT_EQ(p.energy, energy - 2);  // only preEnergy at the start
    EXPECT_EQ(tw::idText(model().current["id"]), "10101");
    // Leaves the map for an empty scene and steps, so that the map scene is no longer running when
    // the manager's run is purged for the next round.
    director()->replaceScene(tw::Scene::create());
    step(0.02f);
    MapManager::getInstance().purge();
  }
}

TEST_F(TaskHallScreens, TheStartRefusesBeforeTheFormationAndACancelReenablesTheSweep) {
  auto& p = player();
  // Walks the checks one at a time at their edges: energy 5 against 6, then 99 coins against 100,
  // then exactly enough of both. Only the last opens the formation.
  p.energy = 5;  // 10101 needs 6
  auto* detail = openMainDetail("10101");
  ASSERT_TRUE(detail);
  server->clearRequests();
  tapOn(detail->startButton());
  step(0.02f);
  EXPECT_EQ(toasts(), std::vector<std::string>{"体力不足"});
  EXPECT_FALSE(dynamic_cast<FormationScene*>(running()));
  clearToasts();
  p.energy = 6;
  p.coin = 99;
  tapOn(detail->startButton());
  step(0.02f);
  EXPECT_EQ(toasts(), std::vector<std::string>{"金币不足"});
  clearToasts();
  p.coin = 100;
  tapOn(detail->startButton());
  step(0.02f);
  auto* formation = dynamic_cast<FormationScene*>(running());
  ASSERT_TRUE(formation);
  // The formation is pushed over the hall, so the detail lives on beneath it and its pointer stays
  // usable. Its sweep button is locked meanwhile and has to come back when the player returns
  // without starting.
  EXPECT_FALSE(detail->sweepButton()->isTouchEnabled());
  tapOn(formation->btnBack);
  step(0.02f);
  EXPECT_TRUE(detail->sweepButton()->isTouchEnabled());
  // Opening the formation and going back costs nothing and tells the server nothing; requests
  // begin with the formation's own start button.
  EXPECT_EQ(count("CancelTask") + count("StartTask"), 0u);
  EXPECT_EQ(p.coin, 100);
}

TEST_F(TaskHallScreens, ASecondTapOnStartBeforeTheFormationOpensPushesOneFormation) {
  // Covers both sides of the detail's guard against a double tap: it has to hold until the
  // formation is up, and it has to let go once the player comes back, or the last tap here would
  // open nothing.
  auto& p = player();
  p.energy = 40;
  auto* detail = openMainDetail("10101");
  ASSERT_TRUE(detail);
  ASSERT_EQ(director()->sceneStackDepth(), 1u);
  // Both taps land on 开始 before the next frame brings the formation up.
  tapOn(detail->startButton());
  tapOn(detail->startButton());
  step(0.02f);
  ASSERT_TRUE(dynamic_cast<FormationScene*>(running()));
  EXPECT_EQ(director()->sceneStackDepth(), 2u) << "one formation over the hall";
  // Its back button leads back to the detail, whose start works again.
  tapOn(dynamic_cast<FormationScene*>(running())->btnBack);
  step(0.02f);
  EXPECT_TRUE(dynamic_cast<TaskMainScene*>(running()));
  EXPECT_EQ(director()->sceneStackDepth(), 1u);
  tapOn(detail->startButton());
  step(0.02f);
  EXPECT_TRUE(dynamic_cast<FormationScene*>(running()));
  EXPECT_EQ(director()->sceneStackDepth(), 2u);
}

TEST_F(TaskHallScreens, ARefusedStartPaysNothingAndLeavesTheFormationUp) {
  auto& p = player();
  p.energy = 40;
  const long long coins = p.coin;
  auto* detail = openMainDetail("10101");
  ASSERT_TRUE(detail);
  // The detail's own checks pass here, so the refusal comes with the reply. Coins and energy may
  // therefore be taken only once the start has been accepted.
  server->refuse("StartTask", 1, "任务未开放");
  startThroughFormation(detail);
  EXPECT_TRUE(dynamic_cast<FormationScene*>(running()));
  EXPECT_EQ(p.coin, coins);
  EXPECT_EQ(p.energy, 40);
}

// The server decides from its own player: here it holds fewer coins and no sweep ticket, while
// the screen still shows enough of both. The start and the sweep are sent, refused with the
// server's words, and change nothing on either side.
TEST_F(TaskHallScreens, TheServersRefusalOfAStartOrASweepChangesNothing) {
  auto& p = player();
  p.energy = 40;
  // player() gives the server's record as JSON; the change takes effect when it is handed back
  // with setPlayer. Prop 20001 is the sweep ticket.
  json held = server->player();
  held["coin"] = 50;
  held["props"]["20001"] = 0;
  server->setPlayer(held);
  const long long coins = p.coin, tickets = DepotManager::getCountById(json(20001));
  ASSERT_GT(tickets, 0);
  auto* detail = openMainDetail("10101");
  ASSERT_TRUE(detail);
  server->clearRequests();
  tapOn(detail->sweepButton());
  settle();
  popIn();
  EXPECT_EQ(count("TaskSweep"), 1u);
  EXPECT_EQ(toasts(), std::vector<std::string>{"扫荡劵不足"});
  EXPECT_FALSE(top<TaskSweepLayer>());
  EXPECT_EQ(DepotManager::getCountById(json(20001)), tickets);
  EXPECT_EQ(textOf(detail->content(), "task_detail_sweep_count"), "( 扫荡劵$:" + std::to_string(tickets) + ")");
  EXPECT_EQ(p.coin, coins);
  EXPECT_EQ(p.energy, 40);
  clearToasts();

  tapOn(detail->startButton());
  step(0.02f);
  auto* formation = dynamic_cast<FormationScene*>(running());
  ASSERT_TRUE(formation);
  tapOn(formation->btnStart);
  settle();
  settle();
  EXPECT_EQ(count("StartTask"), 1u);
  EXPECT_EQ(running(), formation);
  EXPECT_EQ(toasts(), std::vector<std::string>{"金币不足"});
  EXPECT_EQ(p.coin, coins);
  EXPECT_EQ(p.energy, 40);
  const json after = server->player();
  EXPECT_EQ(after["coin"], 50);
  EXPECT_EQ(after["props"]["20001"], 0);
  // The 40 set above belongs to the client alone. The server's energy was not touched by the test,
  // and the refused start took nothing from it.
  EXPECT_EQ(after["energy"], 45);
}

TEST_F(TaskHallScreens, ABossStartOpensItsBattleThroughTheTilesAndCountsThePlay) {
  auto& p = player();
  p.energy = 40;
  // With no plays counted, the boss card offers its full 3 attempts; a count left in the player
  // would lower the number checked below.
  p.allTaskCounter = json::object();
  auto* hall = openHall();
  ASSERT_TRUE(hall);
  tapOn(hall->entry("task_menu_boss"));
  settle();
  popIn();
  auto* list = top<TaskChoose>();
  ASSERT_TRUE(list);
  EXPECT_TRUE(tw::ui::find(list->content(), "pnl_other")->isVisible());  // rank and shop
  ASSERT_TRUE(list->cardOf("1"));
  tapOn(list->cardOf("1"));
  popIn();
  auto* detail = top<TaskDetailLayer>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->taskType(), TASK_TYPE_BOSS);
  EXPECT_EQ(textOf(detail->content(), "lb_boss_count"), "3");
  ASSERT_TRUE(startFromFormation(detail));
  step(0.02f);
  EXPECT_EQ(lastBody("TaskBossStart")["taskId"], json(1)) << ::testing::PrintToString(toasts()) << ::testing::PrintToString(requestNames());
  // While the transition plays, the transition itself is the running scene, so the battle cannot
  // be found yet. After 0.2 some tiles are still on and some already off, which shows that the
  // effect really runs; the two steps after that end it and bring the battle up.
  auto* tiles = dynamic_cast<tw::TransitionTurnOffTiles*>(running());
  ASSERT_TRUE(tiles);
  EXPECT_EQ(director()->sceneStackDepth(), 1u);
  EXPECT_GT(tiles->tilesOn(), 0);
  step(0.2f);
  const int half = tiles->tilesOn();
  EXPECT_GT(half, 0);
  EXPECT_LT(half, tw::TransitionTurnOffTiles::kColumns * tw::TransitionTurnOffTiles::kRows);
  step(0.25f, 2);
  EXPECT_TRUE(dynamic_cast<BattleScene*>(running()));
  // The play counts where the detail reads it: the next detail shows one attempt fewer.
  EXPECT_EQ(p.getTaskUsedCount(json(1)), 1);
}

TEST_F(TaskHallScreens, BountyListAndPickerCountThePlayedSlot) {
  struct Case {
    json reply;
    std::vector<std::string> cards;
    std::vector<std::string> toasts;
  };
  // The first two numbers of the reply are the bounty ids of the two slots, and 0 is an empty
  // slot. Two empty slots give an empty list without a word, while an empty reply means closed and
  // shows the toast. Keep the row with a card last: the picker part below goes on with the list
  // that it leaves open.
  const Case cases[] = {
      {json::array({0, 0, 7}), {}, {}},
      {json::array(), {}, {"未开放！"}},
      {json::array({1, 0, 7}), {"1"}, {}},
  };
  for (const auto& c : cases) {
    // Queued before the tap, because tapping the entry is what asks for the bounties.
    server->queueReply("TaskHourGet", c.reply);
    auto* hall = openHall();
    tapOn(hall->entry("task_menu_hour"));
    settle();
    popIn();
    auto* list = top<TaskChoose>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->shownKeys(), c.cards) << c.reply.dump();
    EXPECT_EQ(toasts(), c.toasts) << c.reply.dump();
    if (!c.cards.empty()) {
      EXPECT_EQ(list->records()["1"]["_index"], 8);
    }
    clearToasts();
  }
  // The picker of that card: difficulty 2 waits for 10101 to be cleared (the hub player has
  // cleared it), difficulty 3 for 10105 (not cleared): two buttons, images 1 and 2.
  auto* list = top<TaskChoose>();
  ASSERT_TRUE(list);
  auto& p = player();
  p.taskHourCompleteFlag = json::object();
  p.energy = 40;
  ASSERT_TRUE(list->cardOf("1"));
  tapOn(list->cardOf("1"));
  popIn();
  auto* picker = top<TaskDifficultyLayer>();
  ASSERT_TRUE(picker);
  EXPECT_EQ(textOf(picker->content(), "lb_count"), "1");
  // The label adds both parts of the cost: the bounty's energy 8 and preEnergy 2 make 10. The
  // second difficulty replaces the energy by 10 and keeps the 2, so its detail shows 12.
  EXPECT_EQ(textOf(picker->content(), "lb_energy"), "10");
  ASSERT_EQ(picker->difficulties().size(), 2u);
  EXPECT_EQ(picker->difficulties()[1]["energy"], 10);
  auto* second = tw::ui::find(picker->content(), "btn_item_2");
  ASSERT_TRUE(second);
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(second, "Image_3")->getTextureFile(), "ui/common/difficulty_2.png");
  tapOn(second);
  popIn();
  auto* detail = top<TaskDetailLayer>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->taskType(), TASK_TYPE_HOUR);
  EXPECT_EQ(textOf(detail->content(), "lb_hour_energy"), "12");
  EXPECT_EQ(detail->attemptsLeft(), 1);
  startThroughFormation(detail);
  // The id sent is the chosen difficulty's, 2, not the card's 1. The slot stays 8 all the same,
  // and the flag and the accepted task below are checked by that slot.
  EXPECT_EQ(lastBody("TaskHourStart")["taskId"], json(2));
  EXPECT_TRUE(dynamic_cast<MapScene*>(running()));
  // The played slot's flag is set: attempts left drop for a played run too.
  EXPECT_EQ(p.getTaskHourCompleteFlag(json(8)), 1);
  EXPECT_EQ(model().current["_index"], 8);
}

// The server counts the day's bounty, boss and solo attempts from its own player: here they are
// used up on the server while the screen still shows one left. The start is sent, refused with
// the server's words, and the formation stays up with nothing paid or counted on either side.
TEST_F(TaskHallScreens, TheServersDayLimitOfABountyBossOrSoloStartChangesNothing) {
  struct Case {
    const char* entry;
    const char* card;
    const char* request;
    const char* used;  // the server's count that is used up, a JSON pointer into its player
    json value;
    long long left;  // the attempts the screen shows
  };
  // A bounty is used up through the flag of its slot, 8, while boss and solo tasks are counted
  // under their id. The last number is what the client still shows, as its own counters are
  // emptied for each case.
  const Case cases[] = {
      {"task_menu_hour", "1", "TaskHourStart", "/taskHourCompleteFlag/8", true, 1},
      {"task_menu_boss", "1", "TaskBossStart", "/allTaskCounter/1", 3, 3},
      {"task_menu_limit", "1", "TaskLimitStart", "/allTaskCounter/1", 2, 2},
  };
  auto& p = player();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    p.energy = 40;
    p.allTaskCounter = json::object();
    p.taskHourCompleteFlag = json::object();
    // The server's player of the server's own day, its attempts of the task used up.
    const std::time_t t = static_cast<std::time_t>(server->clockMs() / 1000);
    // localtime_r takes seconds, hence the division of the server's milliseconds. It counts years
    // from 1900 and months from 0, so both are shifted before they go into onceDate.
    std::tm local{};
    localtime_r(&t, &local);
    json held = server->player();
    held["onceDate"] = {{"year", local.tm_year + 1900}, {"month", local.tm_mon + 1}, {"day", local.tm_mday}};
    held["energy"] = 40;
    held["energyTimestamp"] = server->clockMs();  // no energy comes back meanwhile
    held["allTaskCounter"] = json::object();
    held["taskHourCompleteFlag"] = json::object();
    // Has to come after the two resets above, which would wipe it. They also make the parents
    // objects, so the pointer's last part, such as 8, is taken as a key; under a null parent a
    // number would build an array.
    held[json::json_pointer(c.used)] = c.value;
    server->setPlayer(held);
    auto* hall = openHall();
    ASSERT_TRUE(hall);
    // The solo entry sits at the right end of the hall's row.
    hall->list()->jumpToPercentHorizontal(100);
    step(0.02f);
    tapOn(hall->entry(c.entry));
    settle();
    popIn();
    auto* list = top<TaskChoose>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->cardOf(c.card));
    tapOn(list->cardOf(c.card));
    popIn();
    // Bounty and solo tasks open the difficulty picker first: the first difficulty.
    if (auto* picker = top<TaskDifficultyLayer>()) {
      tapIn(picker->content(), "btn_item_1");
      popIn();
    }
    auto* detail = top<TaskDetailLayer>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->attemptsLeft(), c.left);
    server->clearRequests();
    auto* formation = startFromFormation(detail);
    ASSERT_TRUE(formation);
    settle();
    EXPECT_EQ(count(c.request), 1u);
    EXPECT_EQ(running(), formation);
    EXPECT_EQ(toasts(), std::vector<std::string>{"今天的任务次数已使用完毕"});
    EXPECT_EQ(p.energy, 40);
    EXPECT_TRUE(p.allTaskCounter.empty());
    EXPECT_TRUE(p.taskHourCompleteFlag.empty());
    const json after = server->player();
    EXPECT_EQ(after["energy"], 40);
    // Reads with a null default, so a count that has vanished fails the comparison instead of
    // throwing.
    EXPECT_EQ(after.value(json::json_pointer(c.used), json()), c.value);
    clearToasts();
    // The refused start leaves the formation on top of the hall; going back to the root keeps the
    // next case from building on a deeper stack.
    director()->popToRootScene();
    step(0.02f);
  }
}

namespace {
// The world box of everything visible under a node (its bar, its "+" button, its texts).
tw::Rect drawnBox(tw::Node* n) {
  // Starts inside out, so the first sized node sets all four edges. If nothing visible has a size,
  // the result keeps a negative width and height.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  // Recursive, hence a std::function. An invisible node hides its whole subtree, while a visible
  // one without a size adds nothing itself but its children are still measured.
  std::function<void(tw::Node*)> walk = [&](tw::Node* m) {
    if (!m->isVisible()) return;
    const tw::Size sz = m->getContentSize();
    if (sz.width > 0 && sz.height > 0) {
      const tw::Vec2 a = m->convertToWorldSpace({0, 0}), b = m->convertToWorldSpace({sz.width, sz.height});
      x0 = std::min({x0, a.x, b.x});
      y0 = std::min({y0, a.y, b.y});
      x1 = std::max({x1, a.x, b.x});
      y1 = std::max({y1, a.y, b.y});
    }
    for (const auto& c : m->getChildren()) walk(c.get());
  };
  walk(n);
  return tw::Rect{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

TEST_F(TaskHallScreens, TheDetailsCurrencyCountersDoNotOverlapEachOthersAddButtons) {
  auto* detail = openMainDetail("10101");
  ASSERT_TRUE(detail);
  step(0.1f);
  std::vector<tw::Rect> boxes;
  for (const char* holder : {"pnl_coin", "pnl_jade", "pnl_energy"}) {
    auto* h = tw::ui::find(detail->content(), holder);
    ASSERT_TRUE(h && !h->getChildren().empty()) << holder;
    boxes.push_back(drawnBox(h->getChildren().front().get()));
  }
  // Compares each counter with its right-hand neighbour, so the holders above have to be listed
  // from left to right. Edges that just touch are allowed.
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i)
    EXPECT_LE(boxes[i].origin.x + boxes[i].size.width, boxes[i + 1].origin.x) << "counter " << i << " runs into the next";
}

TEST_F(TaskHallScreens, TheEmergencyMarkAndTheCardsMonsterReadInThePicture) {
  auto* hall = openHall();
  ASSERT_TRUE(hall);
  tapOn(hall->entry("task_menu_main"));
  popIn();
  auto* list = dynamic_cast<TaskChoose*>(running()->getChildByName("layerTaskChoose"));
  ASSERT_TRUE(list);
  // The shown emergency marks and monster pictures of the main list's cards.
  std::vector<tw::Node*> marks, monsters;
  // Skips hidden subtrees, so a card's emergency mark is collected only if it is really shown; a
  // hidden one has no pixels to judge.
  std::function<void(tw::Node*)> walk = [&](tw::Node* n) {
    if (!n->isVisible()) return;
    if (n->getName() == "task_list_img_emer") marks.push_back(n);
    if (n->getName() == "img_monster") monsters.push_back(n);
    for (const auto& c : n->getChildren()) walk(c.get());
  };
  walk(list);
  ASSERT_FALSE(marks.empty()) << "the hub world's chapter holds an emergency task";
  ASSERT_FALSE(monsters.empty());
  step(0.1f);
  const std::vector<uint8_t> px = renderFrame();
  // Pixels of a colour within the node's middle half (the frame's rows run top-down).
  auto count = [&](tw::Node* n, const std::function<bool(const uint8_t*)>& is) {
    const tw::Rect r = drawnBox(n);
    int hits = 0;
    // The outer quarters are left out so that a frame around the picture does not count: a box 40
    // high starting at 100 is read from 110 to 129. The frame is 1334 by 750 with four bytes a
    // pixel, and world y grows upwards, so y 0 is row 749. Within this test count means pixels,
    // not requests.
    for (int y = int(r.origin.y + r.size.height / 4); y < int(r.origin.y + r.size.height * 3 / 4); ++y)
      for (int x = int(r.origin.x + r.size.width / 4); x < int(r.origin.x + r.size.width * 3 / 4); ++x)
        if (x >= 0 && x < 1334 && y >= 0 && y < 750) hits += is(&px[(size_t(749 - y) * 1334 + size_t(x)) * 4]) ? 1 : 0;
    return hits;
  };
  const auto white = [](const uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
  // Green has to be bright and also lead red and blue by more than 40, so white and grey pixels do
  // not pass.
  const auto green = [](const uint8_t* p) { return p[1] > 150 && p[1] > p[0] + 40 && p[1] > p[2] + 40; };
  for (auto* m : marks) EXPECT_GT(count(m, white), 20) << "the mark carries its word in white";
  for (auto* m : monsters) EXPECT_GT(count(m, green), 200) << "the card shows its monster, not an empty frame";
}

// ---------------------------------------------------------------- the sweep

TEST_F(TaskHallScreens, EliteSweepsThreeTimesThenTheFourthIsRefusedUnsent) {
  auto& p = player();
  p.allTaskCounter = json::object();
  p.energy = 40;
  // Extra tickets, so that three sweeps cannot run short of them and the fourth is stopped by the
  // attempts alone.
  DepotManager::add(json(20001), 5);
  const long long tickets = DepotManager::getCountById(json(20001));
  json login = hubtest::hubLogin();
  login["maxTaskId"] = 10101;
  login["subTaskCompleted"] = json::array({20001});
  // Clearing 10101 opens elite task 20001, and its sub-task entry brings up the sweep panel.
  // Loaded before the hall opens, so the lists are built from this state.
  model().loadHallState(login);
  // The server's player has cleared the elite task with its sub-task too, so it sweeps.
  json held = server->player();
  held["taskCompleted"] = json::array({10101, 20001});
  held["subTaskCompleted"] = json::array({20001});
  held["energy"] = 40;
  held["allTaskCounter"] = json::object();  // no attempt used today, as on the client
  server->setPlayer(held);
  auto* hall = openHall();
  tapOn(hall->entry("task_menu_elite"));
  popIn();
  auto* list = top<TaskChoose>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->cardOf("20001"));
  tapOn(list->cardOf("20001"));
  popIn();
  auto* detail = top<TaskDetailLayer>();
  ASSERT_TRUE(detail);
  ASSERT_TRUE(tw::ui::find(detail->content(), "task_detail_layer_sweep")->isVisible());
  EXPECT_EQ(textOf(detail->content(), "lb_elite_count"), "3");
  const long long coins = p.coin, energy = p.energy, exp = p.exp, lv = p.lv;
  // Only the first sweep comes from the detail's button. Each pass ends by tapping sweep again on
  // the result, which starts the next one, so the tap of the third pass is the fourth sweep. That
  // one is refused on the client, and the server still counts 3.
  for (int n = 1; n <= 3; ++n) {
    if (n == 1) tapOn(detail->sweepButton());
    settle();
    popIn();
    auto* result = top<TaskSweepLayer>();
    ASSERT_TRUE(result) << n;
    EXPECT_EQ(textOf(result->content(), "label_exp"), "8");
    EXPECT_EQ(textOf(result->content(), "label_coin"), "500");
    EXPECT_EQ(result->grid()->getItemCount(), 2u);
    EXPECT_EQ(textOf(detail->content(), "lb_elite_count"), std::to_string(3 - n));
    tapIn(result->content(), "btn_sweep");  // sweep again
    step(0.02f);
  }
  settle();
  EXPECT_EQ(count("TaskEliteSweep"), 3u);
  EXPECT_EQ(toasts(), std::vector<std::string>{"今天的任务次数已使用完毕"});
  EXPECT_EQ(DepotManager::getCountById(json(20001)), tickets - 3);
  EXPECT_EQ(p.coin, coins + 3 * 500);
  // Each sweep takes the full 8 at once, 24 in all. That leaves 16 of 40, so the fourth refusal
  // cannot be for lack of energy.
  EXPECT_EQ(p.energy, energy - 3 * 8);
  // A level-up can leave exp lower than before, so either a higher level or more exp proves the
  // credit.
  EXPECT_TRUE(p.lv > lv || p.exp > exp);  // experience credited
  EXPECT_EQ(p.getTaskUsedCount(json(20001)), 3);
  EXPECT_EQ(DepotManager::getCountById(json(10001)) > 0, true);
}

TEST_F(TaskHallScreens, TheHubWorldPlayerSweepsTheClearedTask) {
  // Nothing added to the hub world's login: task 10101 is cleared with its sub-task there.
  auto& p = player();
  p.energy = 40;
  const long long tickets = DepotManager::getCountById(json(20001));
  ASSERT_GT(tickets, 0);
  auto* detail = openMainDetail("10101");
  ASSERT_TRUE(detail);
  // The two panels exclude each other: a task cleared with its sub-task shows the sweep panel, and
  // the one without a sweep stays hidden.
  ASSERT_TRUE(shown(detail->content(), "task_detail_layer_sweep"));
  EXPECT_FALSE(shown(detail->content(), "task_detail_layer_nosweep"));
  EXPECT_TRUE(shown(detail->content(), "task_detail_img_clear"));
  EXPECT_EQ(textOf(detail->content(), "task_detail_sweep_count"), "( 扫荡劵$:" + std::to_string(tickets) + ")");
  server->clearRequests();
  tapOn(detail->sweepButton());
  settle();
  popIn();
  EXPECT_EQ(count("TaskSweep"), 1u);
  EXPECT_EQ(lastBody("TaskSweep")["taskId"], json(10101));
  auto* result = top<TaskSweepLayer>();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->grid()->getItemCount(), 1u);
  EXPECT_EQ(DepotManager::getCountById(json(20001)), tickets - 1);
  EXPECT_EQ(textOf(detail->content(), "task_detail_sweep_count"), "( 扫荡劵$:" + std::to_string(tickets - 1) + ")");
}

TEST_F(TaskHallScreens, ASecondSweepTapWhileTheFirstIsOutSendsNothing) {
  auto& p = player();
  p.energy = 40;
  auto* detail = openMainDetail("10101");
  ASSERT_TRUE(detail);
  const long long tickets = DepotManager::getCountById(json(20001)), coins = p.coin, energy = p.energy;
  server->clearRequests();
  // With no reply the first sweep stays open, which is the only time when a second tap could send
  // a double.
  server->fail("TaskSweep", tw::localserver::Failure::NoReply);  // the reply is held back
  tapOn(detail->sweepButton());
  ASSERT_TRUE(pumpUntil([&] { return count("TaskSweep") == 1; }));
  ASSERT_FALSE(testsupport::networkMasks().empty()) << "the request puts its mask up";
  // The mask would swallow the second tap. Moving it aside lets the tap reach the button, so the
  // test proves the detail's own guard and not the mask's.
  testsupport::putNetworkMaskAside();
  tapOn(detail->sweepButton());
  step(0.02f);
  EXPECT_EQ(pendingGameRequests(), 1) << "the second tap sent nothing";
  client->wait(20);
  EXPECT_EQ(count("TaskSweep"), 1u);
  EXPECT_FALSE(top<TaskSweepLayer>());
  // A sweep without a reply charges nothing: tickets, coins and energy change only when the reply
  // arrives.
  EXPECT_EQ(DepotManager::getCountById(json(20001)), tickets);
  EXPECT_EQ(p.coin, coins);
  EXPECT_EQ(p.energy, energy);
}

TEST_F(TaskHallScreens, ASweepThatCannotBeChargedIsNeverSent) {
  auto& p = player();
  json login = hubtest::hubLogin();
  login["maxTaskId"] = 10101;
  login["subTaskCompleted"] = json::array({10101});
  model().loadHallState(login);
  DepotManager::add(json(20001), 2);
  auto* detail = openMainDetail("10101");
  ASSERT_TRUE(detail);
  server->clearRequests();
  // Each step mends the last shortage and makes the next: energy 3, then 10 coins, then no
  // tickets. Just one thing is missing at a time, so each toast names its own cause.
  p.energy = 3;
  tapOn(detail->sweepButton());
  step(0.02f);
  EXPECT_EQ(toasts(), std::vector<std::string>{"体力不足"});
  clearToasts();
  p.energy = 40;
  p.coin = 10;
  tapOn(detail->sweepButton());
  step(0.02f);
  EXPECT_EQ(toasts(), std::vector<std::string>{"金币不足"});
  clearToasts();
  DepotManager::del(json(20001), DepotManager::getCountById(json(20001)));
  p.coin = 1000;
  tapOn(detail->sweepButton());
  step(0.02f);
  EXPECT_EQ(toasts(), std::vector<std::string>{"扫荡劵不足"});
  EXPECT_EQ(count("TaskSweep"), 0u);
}

namespace {
// The node's own box only, without its children, unlike drawnBox. Taking the minimum and the
// absolute difference keeps the size positive even if the node is mirrored.
tw::Rect worldBox(const tw::Node* n) {
  const tw::Size sz = n->getContentSize();
  const tw::Vec2 a = n->convertToWorldSpace({0, 0});
  const tw::Vec2 b = n->convertToWorldSpace({sz.width, sz.height});
  return tw::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
// The comparisons are strict, so boxes that share only an edge do not overlap: one from 0 to 10
// and one from 10 to 20 stand clear.
bool overlap(const tw::Rect& a, const tw::Rect& b) {
  return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
         a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}
}  // namespace

TEST_F(TaskHallScreens, TheDetailsCountersAndDropNamesStandClear) {
  auto* hall = openHall();
  ASSERT_TRUE(hall);
  tapOn(hall->entry("task_menu_boss"));
  settle();
  popIn();
  auto* list = top<TaskChoose>();
  ASSERT_TRUE(list && list->cardOf("1"));
  tapOn(list->cardOf("1"));
  popIn();
  auto* detail = top<TaskDetailLayer>();
  ASSERT_TRUE(detail);
  // Each counter's + button lies clear of the other counters.
  const char* holders[] = {"pnl_coin", "pnl_jade", "pnl_energy"};
  const char* adds[] = {"btn_add_gold", "btn_add_jade", "btn_add_power"};
  // Checks every button against both other counters, so it does not depend on their order from
  // left to right.
  for (int i = 0; i < 3; ++i) {
    auto* add = tw::ui::find(tw::ui::find(detail->content(), holders[i]), adds[i]);
    ASSERT_TRUE(add) << adds[i];
    for (int j = 0; j < 3; ++j) {
      if (j == i) continue;
      auto* holder = tw::ui::find(detail->content(), holders[j]);
      // The counter's own layout: the widget keeps it as its one child.
      ASSERT_TRUE(holder && !holder->getChildren().empty() && !holder->getChildren().front()->getChildren().empty())
          << holders[j];
      EXPECT_FALSE(overlap(worldBox(add), worldBox(holder->getChildren().front()->getChildren().front().get())))
          << adds[i] << " under the counter of " << holders[j];
    }
  }
  // The drops (material 10001, prop 20011) show their names whole inside the list, in white.
  auto* drops = tw::ui::find<tw::ui::GridList>(detail->content(), "dropList");
  ASSERT_TRUE(drops);
  ASSERT_EQ(drops->getItemCount(), 2u);
  // Names are held against the list's own box, top and bottom: a cell taller than the list would
  // cut its name off although the text itself is visible.
  const tw::Rect view = worldBox(drops);
  for (const auto& item : drops->getItems()) {
    auto* cell = dynamic_cast<MaterialItemLayer*>(item.get());
    ASSERT_TRUE(cell);
    auto* name = tw::ui::find<tw::ui::Text>(cell, "name");
    ASSERT_TRUE(name && name->isVisible() && !name->getString().empty());
    const tw::Rect box = worldBox(name);
    EXPECT_GE(box.origin.y, view.origin.y) << name->getString() << " cut off below the list";
    EXPECT_LE(box.origin.y + box.size.height, view.origin.y + view.size.height) << name->getString();
    EXPECT_EQ(name->getColor(), (tw::Color3B{255, 255, 255})) << name->getString();
  }
}

// ---------------------------------------------------------------- the chooser, the cell, the model

TEST_F(TaskHallScreens, ChapterChooserGreysClosedChaptersAndOpensTheChosenOne) {
  auto chooser = TaskLvChooseSceneScene::create();
  director()->replaceScene(chooser);
  step(0.4f, 3);
  const auto items = chooser->items();
  ASSERT_EQ(items.size(), 2u);  // WorldMap's chapters 1 and 2; the hub player has only 1 open
  EXPECT_TRUE(items[0]->isTouchEnabled());
  EXPECT_FALSE(items[1]->isTouchEnabled());
  // Counts the stars as well as checking their picture; without the count, a chapter with no stars
  // at all would pass.
  size_t stars = 0;
  for (const auto& c : items[1]->getChildren())
    if (auto* img = dynamic_cast<tw::ui::ImageView*>(c.get()); img && c->getName() == "star") {
      ++stars;
      EXPECT_EQ(img->getTextureFile(), TaskLvChooseSceneScene::kGreyStar);
    }
  EXPECT_EQ(stars, 2u);
  EXPECT_TRUE(chooser->widget("lbl_txt")->isVisible());
  tapOn(items[1]);  // closed: nothing opens
  step(0.02f);
  EXPECT_FALSE(top<TaskChoose>());
  tapOn(items[0]);
  step(0.02f);
  auto* list = top<TaskChoose>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->chapter(), 1);
  // The list is closed first, so that the back button tapped next is the chooser's and is not
  // covered.
  list->close();
  tapIn(chooser.get(), "task_lv_btn_back");
  step(0.02f);
  EXPECT_TRUE(dynamic_cast<TaskMainScene*>(running()));
}

TEST_F(TaskHallScreens, TapToTaskCellOpensAnUnlockedSourceOnly) {
  auto hall = openHall();
  ASSERT_TRUE(hall);
  struct Case {
    json source;
    bool opens;
  };
  // With the hub player, 10101 is open and 10105 still locked. An item without any source gets the
  // same toast as one whose task is locked.
  const Case cases[] = {{json::array({10101}), true}, {json::array({10105}), false}, {json::array(), false}};
  for (const auto& c : cases) {
    auto cell = MaterialItemLayer::create();
    cell->data = {{"id", 20001}, {"source", c.source}};
    cell->setTouchEnabled(true);
    // The tap-to-task mode is chosen before the touch callback is set up, and the cell joins the
    // scene only after both.
    cell->setIsTouchToTask();
    cell->initTouchCallback();
    cell->setPosition(600, 300);
    running()->addChild(cell);
    step(0.02f);
    tapOn(cell.get());
    step(0.02f);
    auto* detail = top<TaskDetailLayer>();
    EXPECT_EQ(detail != nullptr, c.opens) << c.source.dump();
    if (detail) {
      EXPECT_EQ(detail->getLocalZOrder(), 2000);
    }
    if (!c.opens) {
      EXPECT_EQ(toasts(), std::vector<std::string>{"获得此物品的任务尚未解锁！"});
    }
    // The detail, the cell and the toasts all go before the next case, since top() and toasts()
    // would otherwise find what this one left.
    if (detail) detail->close();
    cell->removeFromParent();
    clearToasts();
  }
}

TEST_F(TaskHallScreens, AFinishedHallTaskReadsCompletedInTheModel) {
  auto& p = player();
  p.energy = 40;
  // This checks the model's finishing, not the level's opening: the server's player has
  // cleared up to 10103, so it starts 10104.
  json held = server->player();
  // Only the server's player is moved on. On the client 10104 is already open after 10101, because
  // the emergency tasks 10102 and 10103 are passed over when the next main task is chosen.
  held["maxTaskId"] = "10103";
  server->setPlayer(held);
  auto* detail = openMainDetail("10104");
  ASSERT_TRUE(detail);
  startThroughFormation(detail);
  ASSERT_TRUE(dynamic_cast<MapScene*>(running()));
  EXPECT_FALSE(model().isHallTaskCompleted(json("10104")));
  // The clear reaches the model because the running map is the accepted task's own, which is why
  // the test goes the whole start road first.
  taskHallTasks().finishTask(true);
  EXPECT_TRUE(model().isHallTaskCompleted(json("10104")));
  EXPECT_EQ(model().taskList["10104"]["isCompleted"], true);
}

// ---------------------------------------------------------------- shots

class TaskHallShots : public TaskHallScreens {};

// Walks one road through the screens and takes a picture at each stop; apart from the few ASSERTs
// that guard pointers, nothing is judged here. The suite has its own name, so a test filter can
// run or skip the pictures alone.
TEST_F(TaskHallShots, HallListsDetailSweepPickerAndChooser) {
  // The hub world as it is: task 10101 cleared with its sub-task, sweep tickets held.
  auto& p = player();
  p.energy = 40;
  openHall();
  shot("task_hall.png");
  auto* hall = openHall();
  tapOn(hall->entry("task_menu_main"));
  popIn();
  shot("task_list_main.png");
  auto* detail = openMainDetail("10101");
  ASSERT_TRUE(detail);
  shot("task_list_detail.png");
  tapOn(detail->startButton());
  step(0.02f);
  ASSERT_TRUE(dynamic_cast<FormationScene*>(running()));
  step(0.5f);
  shot("task_start_formation.png");
  // Going back also unlocks the sweep button, which was disabled when the start was tapped;
  // without this the sweep below would open no result.
  tapOn(dynamic_cast<FormationScene*>(running())->btnBack);
  step(0.02f);
  tapOn(detail->sweepButton());
  settle();
  popIn();
  shot("task_sweep_result.png");
  // Fills both bounty slots, so the list is pictured with two cards.
  server->queueReply("TaskHourGet", json::array({1, 2, 7}));
  hall = openHall();
  tapOn(hall->entry("task_menu_hour"));
  settle();
  popIn();
  shot("task_list_hour.png");
  // From here on a missing card or picker only skips its pictures and does not end the test, so
  // the chooser is still drawn.
  if (auto* list = top<TaskChoose>(); list && list->cardOf("1")) {
    tapOn(list->cardOf("1"));
    popIn();
    shot("task_difficulty.png");
    if (auto* picker = top<TaskDifficultyLayer>()) {
      if (auto* first = tw::ui::find(picker->content(), "btn_item_1")) {
        tapOn(first);
        popIn();
        shot("task_detail_drops.png");
      }
    }
  }
  director()->replaceScene(TaskLvChooseSceneScene::create());
  step(0.4f, 3);
  shot("task_lv_choose.png");
}

}  // namespace

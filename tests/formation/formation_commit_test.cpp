// The start button's commit in every mode over the logged-in hub: the request and its
// `teamInfo`, the stored slots written once the server accepts, the callback's values, how the
// scene leaves, the empty formation refused, a refusal writing nothing, and the in-map commit
// over the run's formation and its special-condition flag.
#include <gtest/gtest.h>

#include "core/random.h"
#include "core/utils.h"
#include "formation_test_support.h"
#include "ui/kindly_reminder_layer.h"

namespace formationtest {
namespace {

// One run of the scene's callback, kept for later checks. The slots are copied, and of the records
// only whether the pointer was null is kept, so a check made after the scene has gone reads
// nothing the scene owned.
struct Call {
  bool ok = false;
  json slots;
  bool withRecords = false;
};

// A test hands recorder() to a factory, sets the working slots, presses start() and then reads
// `calls`, the server's requests and the stored tables. The callbacks point at the fixture, whose
// TearDown resets the director while the fixture still exists.
class FormationCommitTest : public FormationTest {
 protected:
  FormationScene::OkCallback recorder() {
    return [this](bool ok, const json& slots, const json* records) { calls.push_back({ok, slots, records != nullptr}); };
  }
  // Looks through the direct children of the running scene and returns the text of the first
  // reminder found, or an empty string when there is none. A scene must be running.
  std::string toast() const {
    for (const auto& c : director()->getRunningScene()->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) return t->label()->getString();
    return "";
  }
  /// Presses start and waits until the request (if any) has been answered.
  void start(FormationScene* s, std::size_t expectedRequests) {
    // The in-map commit reloads the run's scene, which lets go of this one: look through a weak
    // reference.
    const std::weak_ptr<tw::Node> scene = s->shared_from_this();
    // The two frames let the tap reach the button before the first poll below. With zero expected
    // requests that poll could otherwise hold before the commit had begun.
    play("tap @btn_start\nframes 2");
    // A request counts as soon as the server has received it, which can be before the client has
    // handled the reply, so `committing` must have dropped too. A scene that has already been let
    // go counts as finished. The count runs from the last clearRequests(), so a test that starts
    // several commits clears it in between.
    ASSERT_TRUE(framesUntil([&] {
      auto live = scene.lock();
      return server->requests().size() >= expectedRequests &&
             (!live || !static_cast<FormationScene*>(live.get())->committing);
    }));
    step(1.f / 60, 2);
  }
  // In the order the callbacks ran. start() does not empty it, so a test that checks the count
  // after a second scene clears it first.
  std::vector<Call> calls;
};

// One row per mode. A braced list of pairs that each begin with a string becomes a json object
// (slots by key), while a list of plain numbers becomes an array (teamInfo).
struct ModeCase {
  const char* name;
  std::function<std::shared_ptr<FormationScene>(FormationScene::OkCallback)> make;
  // Returns the live table by reference, so the same accessor reads it before the commit and again
  // afterwards.
  std::function<json&(FormationTest&)> stored;
  json slots;        ///< the working slots at the start button
  const char* request;
  // One entry per slot in order, 0 for an empty one: slots {"1": 3, "3": 5} are sent as 3, 0, 5,
  // 0, 0. The task rows with a list of four send no fifth entry, even where the stored table gains
  // key "5".
  json teamInfo;
  json storedAfter;  ///< the stored table afterwards (as a whole)
  // False where the scene stays on top after the commit and the test has to pop it.
  bool pops;
  bool withRecords;
};

// The rows share one player, so their order carries state. The four-role main task leaves key "5"
// in the drivers, and the three-role elite task after it expects a table without that key, which
// shows that a commit drops a stale fifth slot.
TEST_F(FormationCommitTest, EachModeSendsItsTeamWritesItsSlotsAndReports) {
  const std::vector<ModeCase> cases = {
      {"arena attack", [](auto cb) { return FormationScene::createPVPAttack(cb); },
       [](FormationTest& t) -> json& { return t.player().arenaAtkPosition; }, {{"1", 3}, {"3", 5}},
       "ChangeArenaAtkPosition", {3, 0, 5, 0, 0}, {{"1", 3}, {"3", 5}}, true, false},
      {"arena defence", [](auto cb) { return FormationScene::createPVPDefence(cb); },
       [](FormationTest& t) -> json& { return t.player().arenaDefPosition; }, {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}},
       "ChangeArenaDefPosition", {1, 2, 3, 5, 5}, {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}, {"5", 5}}, true, false},
      {"colosseum", [](auto cb) { return FormationScene::createColosseum(cb); },
       [](FormationTest& t) -> json& { return t.player().colosseumPosition; }, {{"2", 5}},
       "ChangeColosseumPosition", {0, 5, 0, 0, 0}, {{"2", 5}}, true, false},
      {"fight skills", [](auto cb) { return FormationScene::createFightSkillsMatch(json{{"1", {{"id", 1}, {"hpMax", 900}}}, {"2", {{"id", 2}, {"hpMax", 800}}}}, cb); },
       [](FormationTest& t) -> json& { return t.player().battlePosition; }, {{"1", 2}, {"2", 1}},
       "ChangeBattlePosition", {2, 1, 0, 0, 0}, {{"1", 2}, {"2", 1}}, true, true},
      {"hot spring", [](auto cb) { return FormationScene::createPVESelf(cb); },
       [](FormationTest& t) -> json& { return t.drivers(); }, {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}},
       "ChangeTaskPosition", {1, 2, 3, 5, 5}, {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}, {"5", 5}}, true, true},
      {"main task, four", [](auto cb) { return FormationScene::createPVE(1, cb); },
       [](FormationTest& t) -> json& { return t.drivers(); }, {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}},
       "ChangeTaskPosition", {1, 2, 3, 5}, {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}, {"5", 5}}, false, false},
      {"elite task, three", [](auto cb) { return FormationScene::createPVE(2, cb); },
       [](FormationTest& t) -> json& { return t.drivers(); }, {{"1", 1}, {"3", 3}, {"4", 5}},
       "ChangeTaskPosition", {1, 0, 3, 5}, {{"1", 1}, {"3", 3}, {"4", 5}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    server->clearRequests();
    auto scene = c.make(recorder());
    // Replaces whatever the factory loaded, so the expected request depends on the row alone.
    scene->formationData = c.slots;
    auto* s = push(scene);
    // A copy rather than a reference, so the failure message can still show the old table after
    // the commit has changed it.
    const json before = c.stored(*this);
    start(s, 1);
    auto sent = server->requests(c.request);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body["teamInfo"], c.teamInfo);
    EXPECT_EQ(c.stored(*this), c.storedAfter) << "was " << before;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].ok);
    EXPECT_EQ(calls[0].withRecords, c.withRecords);
    json working = c.slots;
    // Works out the fifth slot the callback should report: with the first four all filled it
    // repeats the fourth, so 1, 2, 3, 5 gives "5": 5. With a gap, as in 0, 5, 0, 0, 0, the slots
    // stay as they were set.
    if (c.teamInfo.size() >= 4 && c.teamInfo[3] != 0 && c.teamInfo[0] != 0 && c.teamInfo[1] != 0 && c.teamInfo[2] != 0)
      working["5"] = c.teamInfo[3];
    EXPECT_EQ(calls[0].slots, working) << "the working slots with the fifth settled";
    EXPECT_EQ(running(), c.pops ? "MainScene" : "FormationScene");
    // Without this pop the next row would be pushed over a leftover formation scene, and its check
    // for "MainScene" would fail.
    if (!c.pops) {
      director()->popScene();
      step(1.f / 60);
    }
  }
}

// These two kinds store their slots in `tempTaskPosition` under a key per task type, "3" for the
// bounty task and "5" for the solo one, and leave the cart drivers alone.
TEST_F(FormationCommitTest, BountyAndSoloTasksKeepTheirSlotsPerTaskTypeAndSendNothing) {
  const json driversBefore = drivers();
  auto* s = push(FormationScene::createPVE(3, recorder()));
  EXPECT_EQ(s->formationData, json::object()) << "a bounty task starts empty";
  s->formationData = {{"2", 1}, {"4", 3}};
  start(s, 0);
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(drivers(), driversBefore);
  EXPECT_EQ(player().tempTaskPosition["3"], (json{{"2", 1}, {"4", 3}}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].ok);
  EXPECT_EQ(running(), "FormationScene") << "the caller goes on from the callback";
  director()->popScene();
  step(1.f / 60);
  // The limit itself supplies the slot: position 2 with clazz 1 opens as {"2": 1}, with nothing
  // set by the test.
  auto* solo = push(FormationScene::createPVELimit(json{{"1", {{"position", 2}, {"clazz", 1}, {"currentSkills", {60001, 0, 0, 60003}}}}}, recorder()));
  EXPECT_EQ(solo->formationData, (json{{"2", 1}}));
  start(solo, 0);
  EXPECT_EQ(player().tempTaskPosition["5"], (json{{"2", 1}}));
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(FormationCommitTest, AnEmptyFormationIsRefusedWithTheToast) {
  const json before = player().arenaAtkPosition;
  auto* s = push(FormationScene::createPVPAttack(recorder()));
  // Slot 1 holds 0, which means empty, and a role under key "5" alone does not make a team.
  s->formationData = {{"1", 0}, {"5", 3}};
  start(s, 0);
  EXPECT_EQ(toast(), FormationScene::kEmptyToast);
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(player().arenaAtkPosition, before);
  EXPECT_EQ(running(), "FormationScene");
}

// The callback stays silent on a refusal because the scene is still open and the player can try
// again. It runs once, with false, when the back button finally leaves.
TEST_F(FormationCommitTest, ARefusalWritesNothingKeepsTheSceneAndCallsNothingBack) {
  server->refuse("ChangeArenaAtkPosition", 3, "队伍不合法");
  server->refuse("ChangeTaskPosition", 3, "队伍不合法");
  const json atk = player().arenaAtkPosition, task = drivers();
  auto* s = push(FormationScene::createPVPAttack(recorder()));
  s->formationData = {{"1", 5}};
  start(s, 1);
  EXPECT_EQ(player().arenaAtkPosition, atk);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(running(), "FormationScene");
  EXPECT_EQ(toast(), "队伍不合法");
  play("wait 1.2\ntap @btn_back\nframes 2");  // once the toast has gone
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].ok) << "back then reports false";
  EXPECT_EQ(running(), "MainScene");
  calls.clear();
  server->clearRequests();
  auto* m = push(FormationScene::createPVE(1, recorder()));
  m->formationData = {{"1", 2}};
  start(m, 1);
  EXPECT_EQ(drivers(), task) << "the cart drivers keep their slots";
  EXPECT_TRUE(calls.empty());
}

TEST_F(FormationCommitTest, TheInMapCommitWritesTheRunsFormationAndClearsItsFlagOnlyOnAChange) {
  ASSERT_NO_FATAL_FAILURE(loadTutorialMap());
  auto& run = MapManager::getInstance();
  drivers()["5"] = 5;
  run.teamFormation = {{"1", 1}, {"2", 2}, {"3", 3}};
  // The flag has to be set at the start, or finding it cleared after the second commit would prove
  // nothing.
  ASSERT_TRUE(run.specialTaskFlag_103);
  auto* s = push(FormationScene::createPVEInMap(recorder()));
  EXPECT_EQ(s->formationData, (json{{"1", 1}, {"2", 2}, {"3", 3}, {"5", 5}})) << "slot 5 from the cart drivers";
  EXPECT_TRUE(s->roleHeadItems.at("1")->hpProgress->isVisible()) << "the run's heads draw bars";
  // Slot 5 is left out of the comparison with the run: the scene holds four keys and the run
  // three, yet this counts as unchanged. The callback and the reload still happen.
  start(s, 0);
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(run.specialTaskFlag_103) << "three slots as the run's: no change";
  EXPECT_EQ(run.teamFormation, (json{{"1", 1}, {"2", 2}, {"3", 3}}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(running(), "MapScene") << "the run reloads its map scene";
  auto* again = push(FormationScene::createPVEInMap(recorder()));
  // Moves role 3 from slot 3 to slot 4. The same three roles in other slots count as a change, so
  // this commit clears the flag.
  play("drag " + pt(cardOf(again, 3)) + " " + pt(cardOf(again, 4)) + " 0.3\nframes 2");
  start(again, 0);
  EXPECT_FALSE(run.specialTaskFlag_103);
  EXPECT_EQ(run.teamFormation, (json{{"1", 1}, {"2", 2}, {"4", 3}}));
  // loadTutorialMap() fixed the clock and the fixture's TearDown does not release it, so it is
  // released here for the tests that follow.
  setFixedClockSeed(std::nullopt);
}

// Plain functions over json slots, so no hub or server is needed. getFiveRole() edits its argument
// in place: it copies slot 4's role to "5" when slots 1 to 4 are filled and erases "5" once one of
// them is missing.
TEST(FormationSlotRules, FifthRoleTeamListAndFreeSlot) {
  json s = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}};
  formation::getFiveRole(s);
  EXPECT_EQ(s["5"], 5);
  s.erase("2");
  formation::getFiveRole(s);
  EXPECT_FALSE(s.contains("5"));
  // The second argument is the length of the list. A role id stored as the string "5" comes out as
  // the number 5.
  EXPECT_EQ(formation::teamInfo(json{{"1", 3}, {"3", "5"}}, 5), (json{3, 0, 5, 0, 0}));
  EXPECT_EQ(formation::slotsFromTeamInfo(json{3, 0, 5, 0}), (json{{"1", 3}, {"3", 5}}));
  EXPECT_FALSE(formation::checkSlots(json{{"1", 0}, {"5", 4}}));
  // A result of 0 means no slot. Keys 1, 2, 3 and 5 already make four roles, so slot 4 is not
  // offered although it is empty.
  EXPECT_EQ(formation::freeSlotForTap(json{{"1", 1}, {"2", 2}, {"3", 3}, {"5", 5}}, {}), 0);
  // The second argument lists slots reserved by heads in flight: slot 2 is empty but reserved, so
  // the tap gets 3.
  EXPECT_EQ(formation::freeSlotForTap(json{{"1", 1}}, {2}), 3);
  EXPECT_EQ(formation::freeSlotForTap(json{{"1", 1}, {"2", 2}}, {3, 4}), 0);
}

}  // namespace
}  // namespace formationtest

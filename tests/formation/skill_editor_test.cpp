// The skill sequence editor: the sequence rules as a table of taps and drags (big skills to
// step 4 only, -9 steps, skills marked isLocked, no free step), the strip's order, and the
// pop-up over the formation scene: the intro that takes every touch, taps and drags played as
// scripts, the 1 s tip, the commit's body and record per mode, a temporary sequence sending
// nothing, and a refused commit writing nothing.
#include <gtest/gtest.h>

#include "core/random.h"
#include "core/utils.h"
#include "formation/formation_rules.h"
#include "formation/formation_skill_set_layer.h"
#include "formation_test_support.h"
#include "platform/ui/image_view.h"

namespace formationtest {
namespace {

using formation::SkillSequence;

// The id is stored as a number and also forms the name, so 101 becomes "s101". locked defaults to
// false, which leaves 107 as the one skill of recordWith that is marked isLocked.
json row(long long id, int cls, int lv, bool locked = false) {
  return {{"id", id}, {"name", "s" + std::to_string(id)}, {"icon", "skill/x.png"}, {"skillClass", cls},
          {"lv", lv}, {"isLocked", locked}, {"playerDesc", "d"}};
}

// Builds a hero record around the sequence under test, with a fixed skill set. skillInfo is keyed
// by the id as text while the id inside is a number. 103 and 104 (classes 8 and 9) act as big
// skills, 105 (class 2) and 106 (level 0) must stay out of the strip, and 107 is marked isLocked.
// The cases lean on these roles, so a changed class or level here alters what they prove.
json recordWith(json seq) {
  json info = json::object();
  for (const auto& r : {row(108, 4, 1), row(101, 4, 1), row(102, 5, 2), row(103, 8, 1), row(104, 9, 3),
                        row(105, 2, 1), row(106, 4, 0), row(107, 4, 1, true)})
    info[std::to_string(r["id"].get<long long>())] = r;
  return {{"id", 1}, {"skillInfo", info}, {"selectedWeaponSkills", seq}};
}

// Flattens a sequence into four strings for comparison: the skill id, "L" for a step without a
// skill that is locked by -9, "-" for a free one. The id is tested first, so isLocked skill 107 in
// step 3 reads "107" and not "L".
std::vector<std::string> steps(const SkillSequence& s) {
  std::vector<std::string> out;
  for (int n = 1; n <= 4; ++n) out.push_back(s.at(n).empty() ? (s.isLocked(n) ? "L" : "-") : s.at(n));
  return out;
}

using V = std::vector<std::string>;

// One row of the table: seq is the starting sequence in record form, act plays the gesture and may
// hold its own expectations on return values, and after lists the four steps, so a change to a
// step the gesture should not touch fails too.
struct RuleCase {
  const char* what;
  json seq;
  std::function<void(SkillSequence&)> act;
  V after;
};

// A drop is played in two parts: target(step, big) decides where it may land and answers -1 for a
// void drop, then a release applies it. The same -1 ends differently by origin: from the strip the
// sequence stays as it was, while a skill lifted from a step is removed. The last argument of
// releaseFromStep tells a drag (true) from a tap (false), and a tap takes the skill out.
TEST(SkillSequenceRules, TapsAndDragsFollowTheStepRules) {
  // Two rows worked through: with step 1 holding 101 and step 2 holding -9, a tap on 102 passes
  // both and lands in step 3. With steps 1 to 3 filled, a tap on 108 (class 4, a normal skill)
  // returns false even though step 4 is empty, because that step takes big skills.
  const std::vector<RuleCase> cases = {
      {"a big skill goes to step 4", json::object(), [](SkillSequence& s) { s.tap("103"); }, {"-", "-", "-", "103"}},
      {"a tap never replaces step 4", {{"4", 103}}, [](SkillSequence& s) { EXPECT_FALSE(s.tap("104")); }, {"-", "-", "-", "103"}},
      {"a big skill dragged onto step 4 replaces it", {{"4", 103}},
       [](SkillSequence& s) { s.releaseFromStrip("104", s.target(4, true)); }, {"-", "-", "-", "104"}},
      {"a normal skill skips a -9 step", {{"1", 101}, {"2", -9}}, [](SkillSequence& s) { s.tap("102"); }, {"101", "L", "102", "-"}},
      {"no free step among 1-3 though 4 is free", {{"1", 101}, {"2", 102}, {"3", 107}},
       [](SkillSequence& s) { EXPECT_FALSE(s.tap("108")); }, {"101", "102", "107", "-"}},
      {"a normal skill dropped on step 4 is void", json::object(),
       [](SkillSequence& s) { EXPECT_EQ(s.target(4, false), -1); s.releaseFromStrip("101", s.target(4, false)); }, {"-", "-", "-", "-"}},
      {"step 1 dragged onto step 4 leaves", {{"1", 101}}, [](SkillSequence& s) { s.releaseFromStep(1, s.target(4, false), true); },
       {"-", "-", "-", "-"}},
      {"step 4 dragged onto step 2 leaves", {{"4", 103}}, [](SkillSequence& s) { s.releaseFromStep(4, s.target(2, true), true); },
       {"-", "-", "-", "-"}},
      {"two steps exchange", {{"1", 101}, {"2", 102}}, [](SkillSequence& s) { s.releaseFromStep(1, s.target(2, false), true); },
       {"102", "101", "-", "-"}},
      {"a step moves to an empty one", {{"1", 101}}, [](SkillSequence& s) { s.releaseFromStep(1, s.target(3, false), true); },
       {"-", "-", "101", "-"}},
      {"a tap on a step takes it out", {{"1", 101}, {"2", 102}}, [](SkillSequence& s) { s.releaseFromStep(2, 2, false); },
       {"101", "-", "-", "-"}},
      {"a drop on a -9 step is void", {{"1", 101}, {"2", -9}},
       [](SkillSequence& s) { EXPECT_EQ(s.target(2, false), -1); s.releaseFromStrip("102", s.target(2, false)); }, {"101", "L", "-", "-"}},
      {"an isLocked skill neither lifts nor takes another", {{"3", 107}},
       [](SkillSequence& s) { EXPECT_FALSE(s.canLift(3)); EXPECT_EQ(s.target(3, false), -1); }, {"-", "-", "107", "-"}},
      {"a drop from the strip replaces the standing skill", {{"1", 101}},
       [](SkillSequence& s) { s.releaseFromStrip("102", s.target(1, false)); }, {"102", "-", "-", "-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh sequence for every row, so no gesture sees what an earlier row left behind.
    SkillSequence s(recordWith(c.seq));
    c.act(s);
    EXPECT_EQ(steps(s), c.after);
  }
}

// One sequence is read in its different output forms. They disagree on purpose about empty and
// locked steps, so swapping one for another would lose the -9 or send it to the server.
TEST(SkillSequenceRules, StripOrderStepListAndRecordSteps) {
  SkillSequence s(recordWith({{"1", 101}, {"2", -9}, {"4", 103}}));
  EXPECT_EQ(s.stripIds(), (V{"101", "102", "103", "104", "107", "108"})) << "ascending; class 2 and level 0 left out";
  // The form that goes into a request: ids as text, and 0 both for the -9 in step 2 and for the
  // empty step 3.
  EXPECT_EQ(s.stepList(), (json{"101", 0, 0, "103"}));
  // The form that is written back to a record: a key for each of the four steps, ids as numbers, 0
  // for empty, and the -9 kept so the lock survives a save.
  EXPECT_EQ(s.recordSteps(), (json{{"1", 101}, {"2", -9}, {"3", 0}, {"4", 103}}));
  // The sparse form: steps 2 and 3 get no key, the one because it is locked and the other because
  // it is empty.
  EXPECT_EQ(s.filledSteps(), (json{{"1", 101}, {"4", 103}}));
  EXPECT_TRUE(s.isLocked(2));
  SkillSequence unknown(recordWith({{"1", 999}}));
  EXPECT_EQ(unknown.at(1), "") << "a skill without a record is an empty step";
}

// Drives the editor through real touches on a running scene. A test sets scene_ and calls open,
// after which cellOf, stepOf and commit work on the editor that was found. Once a commit has
// closed the editor that pointer is stale until the next open.
class SkillEditorTest : public FormationTest {
 protected:
  /// The main task's scene with drivers 1, 2 and 4, and the editor of slot `slot` opened by
  /// its edit button; the intro has run.
  FormationSkillSetLayer* open(const std::shared_ptr<FormationScene>& scene, int slot) {
    // Pushes the scene unless it is already the running one, so a test can open the editor a
    // second time on the same scene without stacking it twice.
    auto* s = director()->getRunningScene() == scene.get() ? scene.get() : push(scene);
    // Slots count from 1, roleAnimLayers from 0.
    auto* card = s->roleAnimLayers[static_cast<std::size_t>(slot - 1)];
    tap(centreOf(card->editButton));
    // One frame after the tap the intro is still running, so a test that wants its touches taken
    // waits it out first, mostly with "wait 0.5".
    step(1.f / 60);
    // The cast gives null when no child of that name exists, so the callers assert on the returned
    // pointer before using it.
    editor = dynamic_cast<FormationSkillSetLayer*>(s->getChildByName("FormationSkillSetLayer"));
    return editor;
  }
  tw::Vec2 cellOf(const std::string& id) {
    for (auto* c : editor->cells)
      if (c->skillId() == id) return centreOf(c);
    // A non-fatal failure, since gtest's fatal assertions cannot be used in a function that
    // returns a value. The test therefore runs on with a default position.
    ADD_FAILURE() << "no cell " << id;
    return {};
  }
  // Steps are numbered from 1 as in the record, the card's array from 0.
  tw::Vec2 stepOf(int n) { return centreOf(editor->card->steps[n - 1].frame); }
  // Taps the done button and pumps frames until the editor has left the scene. It watches scene_
  // and not editor, because the editor may already be gone by then. The ASSERT ends this helper
  // alone and the calling test goes on. A refused commit closes the editor as well, so the helper
  // serves both outcomes.
  void commit() {
    play("tap " + pt(centreOf(editor->card->doneButton)) + "\nframes 1");
    ASSERT_TRUE(framesUntil([&] { return !scene_->getChildByName("FormationSkillSetLayer"); }));
  }
  FormationSkillSetLayer* editor = nullptr;
  // Not owned: the shared pointer local to the test keeps the scene alive. It has to be set before
  // commit, which looks the editor up through it.
  tw::Node* scene_ = nullptr;
};

TEST_F(SkillEditorTest, TheIntroTakesEveryTouchThenTapsDragsAndTheTipWork) {
  drivers() = {{"1", 1}, {"2", 2}, {"4", 5}};
  auto scene = FormationScene::createPVE(1);
  scene_ = scene.get();
  auto* e = open(scene, 1);
  ASSERT_TRUE(e);
  // Hero 1: steps {60001, 60002, 0, -9}; strip 60001..60004 (60005 is class 2, 60006 level 0).
  std::vector<std::string> ids;
  for (auto* c : e->cells) ids.push_back(c->skillId());
  EXPECT_EQ(ids, (V{"60001", "60002", "60003", "60004"}));
  EXPECT_TRUE(e->isIntroRunning());
  // Step 1 holds 60001, and a tap on a filled step would take it out, so an unchanged step 1
  // proves that the touch was swallowed.
  play("tap " + pt(stepOf(1)) + "\nframes 2");
  EXPECT_EQ(e->seq->at(1), "60001") << "no touch is taken during the 0.45 s intro";
  play("wait 0.45");
  EXPECT_FALSE(e->isIntroRunning());
  EXPECT_TRUE(e->card->steps[3].lock->isVisible()) << "step 4 holds -9";
  // A cell is raised and carries its up mark while its skill stands in the sequence, here 60001 in
  // step 1.
  EXPECT_TRUE(e->cells[0]->isRaised());
  EXPECT_TRUE(e->cells[0]->upMark->isVisible());
  // A tap on a lowered big skill while step 4 is locked does nothing.
  play("tap " + pt(cellOf("60003")) + "\nframes 2");
  // Step 3 is free at this point, so the unchanged sequence also shows that a big skill does not
  // fall back to a lower step.
  EXPECT_EQ(steps(*e->seq), (V{"60001", "60002", "-", "L"}));
  // Step 1 dragged onto step 3.
  play("drag " + pt(stepOf(1)) + " " + pt(stepOf(3)) + " 0.3\nframes 2");
  // Step 3 was empty, so this is a move that leaves step 1 free and not an exchange.
  EXPECT_EQ(steps(*e->seq), (V{"-", "60002", "60001", "L"}));
  // A tap on step 2 takes its skill out; its cell is lowered.
  play("tap " + pt(stepOf(2)) + "\nframes 2");
  EXPECT_EQ(steps(*e->seq), (V{"-", "-", "60001", "L"}));
  EXPECT_FALSE(e->cells[1]->isRaised());
  // A 1 s press opens the tip; the release then places nothing.
  press(cellOf("60002"));
  // The press is timed in two parts, 0.5 s and then 1.05 s in total, to look at both sides of the
  // 1 s limit.
  step(0.5f);
  EXPECT_FALSE(e->getChildByName("skill_tip_layer"));
  step(0.55f);
  ASSERT_TRUE(e->getChildByName("skill_tip_layer"));
  EXPECT_TRUE(e->isPop);
  // The release happens over the same cell. Without the tip it would count as a tap and put 60002
  // into step 1.
  release(cellOf("60002"));
  step(1.f / 60);
  EXPECT_EQ(steps(*e->seq), (V{"-", "-", "60001", "L"}));
  // Closing the tip, then a tap fills the lowest free step.
  play("wait 0.3\ntap 40 700\nframes 3");
  EXPECT_FALSE(e->isPop);
  play("tap " + pt(cellOf("60002")) + "\nframes 2");
  // 60002 stood in step 2 before, yet it goes to step 1, the lowest free step; the old place is
  // not remembered.
  EXPECT_EQ(steps(*e->seq), (V{"60002", "-", "60001", "L"}));
  // A short press opens no tip.
  play("tap " + pt(cellOf("60004")) + "\nwait 1.2");
  // The wait is longer than the tip's 1 s, so a press timer still running after the release would
  // show up here.
  EXPECT_FALSE(e->getChildByName("skill_tip_layer"));
  server->clearRequests();
  commit();
  auto sent = server->requests("ConfigSelectedSkill");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body["roleId"], 1);
  // The locked step 4 goes out as a plain 0, just like the empty step 2, and the ids go out as
  // text.
  EXPECT_EQ(sent[0].body["selectedWeaponSkills"], (json{"60002", 0, "60001", 0}));
  const json expect = {{"1", 60002}, {"2", 0}, {"3", 60001}, {"4", -9}};
  EXPECT_EQ(scene->roleData.at("1")->at("selectedWeaponSkills"), expect) << "-9 kept in the record";
  EXPECT_EQ(heroes()["1"]["selectedWeaponSkills"], expect);
  EXPECT_TRUE(scene->roleAnimLayers[0]->steps[0].icon->isVisible()) << "the card shows the new sequence";
  EXPECT_FALSE(scene->roleAnimLayers[0]->steps[1].icon->isVisible());
}

// One formation mode. make receives the fixture so that it can place heroes before its scene is
// created, and stored is a function because the mode's storage has to be read after the commit.
// record is what the scene's own copy must hold, storedValue what the player's data must hold.
struct BodyCase {
  const char* what;
  std::function<std::shared_ptr<FormationScene>(FormationTest&)> make;
  const char* request;
  json body;
  json record;
  std::function<json(FormationTest&)> stored;
  json storedValue;
};

// No skill is touched, so every body shows the sequence with which that mode opened its editor,
// and also that an unchanged sequence is still sent. In arena defence the -9 of step 2 leaves as 0
// but stays in the record. For fight skills the body has four entries, while the record keeps keys
// for steps 1 and 2 alone.
TEST_F(SkillEditorTest, EachModeSendsItsRequestAndWritesItsRecord) {
  const std::vector<BodyCase> cases = {
      {"arena attack", [](FormationTest&) { return FormationScene::createPVPAttack(); }, "ConfigArenaAtkSkill",
       {"60002", 0, 0, "60003"}, {{"1", 60002}, {"2", 0}, {"3", 0}, {"4", 60003}},
       [](FormationTest& t) { return t.heroes()["1"]["selectedArenaAtkSkills"]; }, {{"1", 60002}, {"2", 0}, {"3", 0}, {"4", 60003}}},
      {"arena defence keeps its -9 in the record",
       [](FormationTest& t) { t.player().arenaDefPosition = {{"1", 1}}; return FormationScene::createPVPDefence(); },
       "ConfigArenaDefSkill", {"60001", 0, 0, 0}, {{"1", 60001}, {"2", -9}, {"3", 0}, {"4", 0}},
       [](FormationTest& t) { return t.heroes()["1"]["selectedArenaDefSkills"]; }, {{"1", 60001}, {"2", -9}, {"3", 0}, {"4", 0}}},
      {"colosseum", [](FormationTest& t) { t.player().colosseumPosition = {{"1", 1}}; return FormationScene::createColosseum(); },
       "ConfigColosseumSkill", {"60001", "60002", 0, "60003"}, {{"1", 60001}, {"2", 60002}, {"3", 0}, {"4", 60003}},
       [](FormationTest& t) { return t.heroes()["1"]["selectedColosseumSkills"]; }, {{"1", 60001}, {"2", 60002}, {"3", 0}, {"4", 60003}}},
      {"fight skills leave no key for an empty step",
       [](FormationTest& t) { return FormationScene::createFightSkillsMatch(json{{"1", t.heroes()["1"]}}); },
       "ConfigBattleSkill", {"60001", "60002", 0, 0}, {{"1", 60001}, {"2", 60002}},
       [](FormationTest& t) { return t.player().battleRoles["1"]["selectedWeaponSkills"]; }, {{"1", 60001}, {"2", 60002}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto scene = c.make(*this);
    scene_ = scene.get();
    ASSERT_TRUE(open(scene, 1));
    play("wait 0.5");
    // Dropping the earlier requests makes the count of one below belong to this commit.
    server->clearRequests();
    commit();
    auto sent = server->requests(c.request);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body["selectedWeaponSkills"], c.body);
    EXPECT_EQ(scene->roleData.at("1")->at("selectedWeaponSkills"), c.record);
    EXPECT_EQ(c.stored(*this), c.storedValue);
    // The scene is taken off the stack before the next mode pushes its own, otherwise the scenes
    // would pile up across the rows.
    director()->popScene();
    step(1.f / 60);
  }
}

TEST_F(SkillEditorTest, ATemporarySequenceIsNotSentAndStaysOffTheHero) {
  auto scene = FormationScene::createPVE(3);
  scene_ = scene.get();
  auto* s = push(scene);
  play("tap " + pt(headOf(s, 1)) + "\nwait 0.3");
  ASSERT_EQ(s->roleAnimLayers[0]->roleId, "1");
  // A copy by value, taken before the editor opens, so a later write to the hero cannot change
  // what is compared at the end.
  const json heroBefore = heroes()["1"]["selectedWeaponSkills"];
  tap(centreOf(s->roleAnimLayers[0]->editButton));
  step(1.f / 60);
  editor = dynamic_cast<FormationSkillSetLayer*>(s->getChildByName("FormationSkillSetLayer"));
  ASSERT_TRUE(editor);
  play("wait 0.5");
  // 60001 takes step 1 as the lowest free one, and 60003, a big skill, goes to step 4.
  play("tap " + pt(cellOf("60001")) + "\ntap " + pt(cellOf("60003")) + "\nframes 2");
  server->clearRequests();
  commit();
  // Called without a name, requests covers every request, so a send under another mode's name
  // would fail here too.
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(s->roleData.at("1")->at("selectedWeaponSkills"), (json{{"1", 60001}, {"2", 0}, {"3", 0}, {"4", 60003}}));
  EXPECT_EQ(heroes()["1"]["selectedWeaponSkills"], heroBefore);
}

TEST_F(SkillEditorTest, ARefusedCommitWritesNothingAndStillCloses) {
  server->refuse("ConfigSelectedSkill", 2, "技能配置失败");
  drivers() = {{"1", 1}, {"2", 2}};
  auto scene = FormationScene::createPVE(1);
  scene_ = scene.get();
  ASSERT_TRUE(open(scene, 2));
  play("wait 0.5");
  // The sequence is altered first; without a change, a wrongly written commit would look the same
  // as a refused one.
  play("tap " + pt(cellOf("60102")) + "\nframes 2");
  // Taken after the tap but before the commit: the edit lives in the editor's own sequence until
  // then, so this is still the stored state.
  const json before = heroes()["2"]["selectedWeaponSkills"];
  commit();
  EXPECT_EQ(heroes()["2"]["selectedWeaponSkills"], before);
  EXPECT_EQ(scene->roleData.at("2")->at("selectedWeaponSkills"), before);
  // Reopened (once the toast has gone), it shows the record's sequence, the others lowered.
  play("wait 1.2");
  ASSERT_TRUE(open(scene, 2));
  // The editor starts again from the record, so the skill tapped before the refusal is gone.
  EXPECT_EQ(steps(*editor->seq), (V{"60101", "-", "-", "-"}));
  EXPECT_FALSE(editor->cells[1]->isRaised());
}

TEST_F(SkillEditorTest, InTheMapTheRunsCopyOfTheHeroTakesTheSequenceToo) {
  // A fatal failure inside a helper ends that helper only, so this wrapper is needed to stop the
  // test before it uses a map that did not load.
  ASSERT_NO_FATAL_FAILURE(loadTutorialMap());
  auto& run = MapManager::getInstance();
  ASSERT_TRUE(run.teamData.contains("1"));
  run.teamFormation = {{"1", 1}};
  auto scene = FormationScene::createPVEInMap();
  scene_ = scene.get();
  ASSERT_TRUE(open(scene, 1));
  play("wait 0.5");
  // The tap takes out the skill of step 1, so the sequence that is committed differs from the
  // stored one.
  play("tap " + pt(stepOf(1)) + "\nframes 2");
  server->clearRequests();
  commit();
  auto sent = server->requests("ConfigSelectedSkill");
  ASSERT_EQ(sent.size(), 1u);
  // This local hides the helper function steps for the rest of the test.
  const json steps = scene->roleData.at("1")->at("selectedWeaponSkills");
  // Makes sure that the edit took effect; otherwise the two comparisons below could pass on three
  // copies that never changed.
  EXPECT_EQ(steps["1"], 0);
  EXPECT_EQ(run.teamData["1"]["selectedWeaponSkills"], steps);
  EXPECT_EQ(heroes()["1"]["selectedWeaponSkills"], steps);
  // Leaves no fixed clock seed in place for the tests that run after this one.
  setFixedClockSeed(std::nullopt);
}

}  // namespace
}  // namespace formationtest

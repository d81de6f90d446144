// The director's player side on the battle scene: the proposals and their crystal budget, the
// selection, the go button (one hand-over a press), the team-skill bar and buttons, the markers
// and the fast-mode switch played by taps.
#include <gtest/gtest.h>

#include "../support/input_script.h"
#include "battle/scene/battle_report_layer.h"
#include "platform/ui/ui.h"
#include "scene_support.h"

namespace {

using namespace scenetest;

// Checks the director's answers straight after each call, without running a scene, first with 3
// crystals and then with a director that has no battle.
TEST_F(SceneTest, ProposalsWithinTheCrystalBudget) {
  auto scene = sceneOf("four_against_four.json", 21);
  auto& d = *scene->director;
  scene->battle->curActiveSide = scene->battle->leftTeam;
  scene->battle->leftTeam->crystal = 3;
  d.selectPropursal(nullptr, 7);
  // True here means the proposal can't be paid for. With 3 crystals and one proposal selected, a
  // cost of 3 no longer fits while a cost of 2 still does.
  EXPECT_TRUE(d.checkIsEnoughAp(json{{"id", 60001}, {"ap", 3}})) << "3 crystals, one selected: 3 is too dear";
  EXPECT_FALSE(d.checkIsEnoughAp(json{{"id", 60002}, {"ap", 2}}));
  d.selectPropursal(nullptr, 8);
  d.selectPropursal(nullptr, 9);
  d.cancelPropursal(nullptr, 8);
  // Selecting 7, 8 and 9 and cancelling 8 leaves [7, 9]: the others keep the order in which they
  // were picked.
  EXPECT_EQ(d.selectedPropursals, (json{7, 9}));

  // A director without a battle: no crystals at all.
  auto bare = BattleDirector::create();
  for (int place = 1; place <= 4; ++place) bare->setPropursalCtrl(place, std::make_shared<PropursalCtrl>());
  bare->setPropursal(1, json{{"id", 11}, {"ap", 0}}, false);
  bare->setPropursal(2, json{{"id", 12}, {"ap", 1}}, false);
  // The third argument disables the place although it costs nothing, and its reason is then the
  // proposal's own id, 13.
  bare->setPropursal(3, json{{"id", 13}, {"ap", 0}}, true);
  // A place may hold a bare number instead of a proposal. That number, -2, comes back as the
  // reason.
  bare->setPropursal(4, json(-2), false);
  bare->showPropursals(2);
  EXPECT_EQ(CURROLEHEAD, 2);
  EXPECT_EQ(bare->getPropursalCtrl(1)->state, "plain");
  // With no crystals a cost of 1 is already too much, while the cost of 0 in place 1 stays plain.
  EXPECT_EQ(bare->getPropursalCtrl(2)->state, "disabled");
  EXPECT_EQ(bare->getPropursalCtrl(2)->reason, BattleDirector::APNotEnough);
  EXPECT_EQ(bare->getPropursalCtrl(3)->reason, 13);
  EXPECT_EQ(bare->getPropursalCtrl(4)->reason, -2);
  EXPECT_EQ(bare->propursalCnt, 4);
  bare->selectPropursal(nullptr, 11);
  // The pressed state is read after a second showPropursals, with id 11 selected in between.
  bare->showPropursals(2);
  EXPECT_EQ(bare->getPropursalCtrl(1)->state, "pressed");
  // SetUp and TearDown leave this global alone, so the 2 set by showPropursals would otherwise
  // carry over into the next test.
  CURROLEHEAD = 1;
}

TEST_F(SceneTest, TheGoButtonHandsTheSelectionOnOnceAPress) {
  auto scene = sceneOf("four_against_four.json", 22);
  dir()->runWithScene(scene);
  auto& d = *scene->director;
  auto go = tw::ui::Widget::create();
  auto inner = tw::ui::Button::create();
  // The button sits inside the widget under this name, and setGoBtn gets the outer widget, whose
  // visibility is what the test reads.
  inner->setName("btl_btn_go");
  go->addChild(inner);
  d.setGoBtn(go);
  scene->addChild(go);
  EXPECT_FALSE(go->isVisible());
  // An entry goes in first, so that the empty list after showGoBtn proves something.
  d.addPropursSequence("大剑喵", json{{"name", "斩击"}});
  d.showGoBtn();
  EXPECT_TRUE(d.selectPropursSequence.empty()) << "showing the button empties the list";
  EXPECT_TRUE(go->isVisible());
  const int before = d.selectionHandOvers;
  d.letsGo();
  // The second call without a showGoBtn in between must not count: two calls, one hand-over.
  d.letsGo();
  EXPECT_EQ(d.selectionHandOvers - before, 1);
  d.showGoBtn();
  d.letsGo();
  EXPECT_EQ(d.selectionHandOvers - before, 2) << "shown again, it hands on again";
  // The selected-proposal list goes into the action list's selection table.
  scene->reportLayer->initReportScrollView();
  // showGoBtn has emptied the list by now, so it holds just these two entries, and deleting the
  // first leaves one row in selectData.
  d.addPropursSequence("大剑喵", json{{"name", "斩击"}});
  d.addPropursSequence("弓箭喵", json{{"name", "连射"}});
  EXPECT_TRUE(d.checkIsPressed("连射"));
  EXPECT_EQ(d.getSkill("弓箭喵")["name"], "连射");
  d.deletePropursItemToSequence("大剑喵", "斩击");
  ASSERT_EQ(scene->reportLayer->selectData.size(), 1u);
  EXPECT_EQ(scene->reportLayer->selectData[0].skillName, "连射");
  EXPECT_EQ(d.getRoleName(1).value_or(""), "大剑喵");
  // No hero stands in slot 7, so the result is empty rather than a blank name.
  EXPECT_FALSE(d.getRoleName(7));
  EXPECT_EQ(d.getRoleIndex("弓箭喵"), 2);
}

TEST_F(SceneTest, TheTeamSkillBarButtonsAndMarkers) {
  auto [l, r] = battletest::fixtureTeams(battletest::readFixture("four_against_four.json"));
  auto minion = std::make_shared<Fighter>();
  minion->spineName = "none";
  // Position 5 lies outside the slots 1 to 4 that the marker loops below go through.
  minion->curPosition = 5;
  l->setAttendant(minion);
  l->teamSkills = {json{{"id", 1}, {"icon", "ui/battle/team_skill_bg.png"}, {"targetGroup", "d"}},
                   json{{"id", 2}, {"icon", "ui/battle/team_skill_bg.png"}, {"targetGroup", "a"}}};
  // The teams are changed before the scene is made, so sceneOf can't be used. Its order is kept:
  // seed the generator, then create the scene.
  random_init(23);
  auto scene = BattleScene::create(l, r);
  scene->loadTeamSkills();
  dir()->runWithScene(scene);
  auto& d = *scene->director;
  struct BarCase {
    int n;
    float scale;
  };
  // The expected scale is 1 - n/2 held between 0 and 1: 1 gives 0.5, 5 would give -1.5 and shows
  // 0, -1 would give 1.5 and shows 1. Each scale differs from the one before it, so a call without
  // effect is noticed.
  for (const BarCase& c : {BarCase{2, 0}, BarCase{0, 1}, BarCase{1, 0.5f}, BarCase{-1, 1}, BarCase{5, 0}}) {
    d.setTeamSkillBarPercent(c.n);
    // 0.2 seconds are 12 frames, after which the bar must stand at its new scale.
    run(0.2);
    EXPECT_FLOAT_EQ(d.teamSkillBar->getScaleX(), c.scale) << c.n;
    EXPECT_FLOAT_EQ(d.teamSkillBar->getScaleY(), 1) << c.n;
  }
  for (int slot = 1; slot <= 4; ++slot) {
    scene->addTeamSkillHinter(d.getAvatarCtrl("right", slot), slot);
    scene->addTeamSkillHinter(d.getAvatarCtrl("left", slot), slot);
  }
  // Counts the visible markers of one side, passing over slots without an avatar control or a
  // marker.
  auto shown = [&](const std::string& side) {
    int n = 0;
    for (int slot = 1; slot <= 4; ++slot)
      if (auto ac = d.getAvatarCtrl(side, slot); ac && ac->teamSkillHinter && ac->teamSkillHinter->isVisible()) ++n;
    return n;
  };
  d.hideTeamSkillHinters();
  // Skills are numbered from 1 but their buttons are stored from 0, so skill 2 is
  // teamSkillBtnCtrls[1]. Its target group "a" lights the left side's markers, and "d" of skill 1
  // lights the right side's.
  d.selectTeamSkill(2);
  EXPECT_TRUE(d.teamSkillBtnCtrls[1]->selected);
  EXPECT_EQ(shown("left"), 4);
  d.selectTeamSkill(1);
  EXPECT_FALSE(d.teamSkillBtnCtrls[1]->selected) << "picking 1 cancels 2";
  EXPECT_TRUE(d.teamSkillBtnCtrls[0]->selected);
  EXPECT_EQ(shown("right"), 4);
  // Picking the selected skill again cancels it and hides the markers on both sides.
  d.selectTeamSkill(1);
  EXPECT_FALSE(d.teamSkillBtnCtrls[0]->selected);
  EXPECT_EQ(shown("right") + shown("left"), 0);
  // A marker's release takes its slot as the target and switches the buttons off.
  d.enableTeamSkillBtns();
  // Skill 1 is selected again because the tap below needs a visible marker on the right side.
  d.selectTeamSkill(1);
  auto marker = std::dynamic_pointer_cast<tw::ui::Button>(d.getAvatarCtrl("right", 3)->teamSkillHinter);
  ASSERT_TRUE(marker);
  // The input script finds its target by name, so this one marker gets a name of its own.
  marker->setName("marker_under_test");
  ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript("tap @marker_under_test\nwait 0.1\n", 60, {}));
  EXPECT_EQ(scene->battle->curTeamSkillTarget, 3);
  EXPECT_FALSE(d.teamSkillBtnCtrls[0]->btn->isEnabled());
  EXPECT_EQ(shown("right"), 0);
}

TEST_F(SceneTest, TheFastModeSwitchIsPlayedByTaps) {
  auto scene = sceneOf("four_against_four.json", 24);
  dir()->runWithScene(scene);
  // The tap goes through the input script rather than calling toggleAccelerate, so the button's
  // wiring is tested too. The first tap raises the time scale to 10 and the second brings it back
  // to 1.
  ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript("tap @btn_accelerate\nwait 0.1\n", 60, {}));
  EXPECT_TRUE(scene->isFastMode());
  EXPECT_TRUE(scene->accelerateMark->isVisible());
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 10);
  ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript("tap @btn_accelerate\nwait 0.1\n", 60, {}));
  EXPECT_FALSE(scene->isFastMode());
  EXPECT_FALSE(scene->accelerateMark->isVisible());
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 1);
}

}  // namespace

// The formation scene pushed over a logged-in hub and driven by input scripts on the manual
// clock: taps that fly heads into free slots (reserved at the tap), strip heads dragged past
// 50 points onto cards, lifted roles swapped, dropped off and tapped out, a cancelled touch,
// the colosseum's dead and wounded heroes, the solo limit, and the capacity counting each
// role once.
#include <gtest/gtest.h>

#include "formation_test_support.h"
#include "formation/formation_rules.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress.h"
#include "platform/ui/text.h"

namespace formationtest {
namespace {

using Cards = std::vector<std::string>;

// The tests set the stored tables first, because the factory reads them when it builds the scene,
// then push it and compare cards(), the `isUp` marks and `formationData`. The pt() positions in a
// script are worked out before the script starts, so they do not follow anything that moves while
// it plays.
class FormationSceneTest : public FormationTest {};

TEST_F(FormationSceneTest, MainTaskShowsTheDriversAndATapFillsSlotThreeAfterItsFlight) {
  drivers() = {{"1", 1}, {"2", 2}, {"4", 5}};
  auto* s = push(FormationScene::createPVE(1));
  EXPECT_EQ(running(), "FormationScene");
  EXPECT_EQ(cards(s), (Cards{"1", "2", "0", "5"}));
  for (long long id : {1, 2, 5}) {
    EXPECT_TRUE(marked(s, id)) << id;
    EXPECT_TRUE(s->roleHeadItems.at(std::to_string(id))->shangzhenImage->isVisible()) << id;
  }
  EXPECT_FALSE(marked(s, 3));
  EXPECT_TRUE(s->roleAnimLayers[1]->editButton->isVisible());
  EXPECT_FALSE(s->roleAnimLayers[2]->editButton->isVisible()) << "an empty card has no edit button";
  EXPECT_FALSE(s->btnBag->isVisible());
  // Six frames are a tenth of a second, short enough to catch the head still in the air. The
  // further 0.2 seconds let it land.
  play("tap " + pt(headOf(s, 3)) + "\nframes 6");
  EXPECT_EQ(cards(s)[2], "0") << "the slot is written when the flight lands, not at the tap";
  play("wait 0.2");
  EXPECT_EQ(cards(s), (Cards{"1", "2", "3", "5"}));
  EXPECT_TRUE(marked(s, 3));
  EXPECT_EQ(s->formationData["3"], 3);
  // Nothing stored changed before a commit.
  EXPECT_EQ(drivers(), (json{{"1", 1}, {"2", 2}, {"4", 5}}));
}

TEST_F(FormationSceneTest, ASecondTapDuringAFlightTakesTheNextFreeSlotOrNone) {
  drivers() = {{"1", 1}};
  auto* s = push(FormationScene::createPVE(1));
  // The taps are three frames apart, less than one flight, so the later ones arrive while the
  // first head is still moving. Role 2 is tapped again on purpose and must not take a third slot.
  play("tap " + pt(headOf(s, 2)) + "\nframes 3\ntap " + pt(headOf(s, 3)) + "\nframes 3\ntap " + pt(headOf(s, 2)) +
       "\nwait 0.4");
  EXPECT_EQ(cards(s), (Cards{"1", "2", "3", "0"})) << "each flight has its own slot; a flying head is not sent twice";
  // Counts marks over the records of every role, which would also catch a role marked as on the
  // team without standing on a card.
  int up = 0;
  for (auto& [k, r] : s->roleData) up += r->value("isUp", false) ? 1 : 0;
  EXPECT_EQ(up, 3);

  // Slots 1 and 2 filled and key "5" holding a role: the first tap takes slot 3, which makes
  // four, so a second tap during that flight finds none although card 4 is empty.
  s->onBack();
  step(1.f / 60);
  // Key "5" has no card of its own, so only two cards look filled, yet its role counts towards the
  // four.
  drivers() = {{"1", 1}, {"2", 2}, {"5", 5}};
  s = push(FormationScene::createPVE(2));
  play("tap " + pt(headOf(s, 3)) + "\nframes 3\ntap " + pt(headOf(s, 5)) + "\nwait 0.4");
  EXPECT_EQ(cards(s), (Cards{"1", "2", "3", "0"}));
  EXPECT_FALSE(marked(s, 5));
  // No flight is running any more, so this refusal comes from the filled keys 1, 2, 3 and 5 and
  // not from a reservation.
  play("tap " + pt(headOf(s, 5)) + "\nwait 0.4");
  EXPECT_EQ(cards(s)[3], "0") << "four of the keys 1 to 5 hold a role: no free slot for a tap";
}

TEST_F(FormationSceneTest, AStripHeadDraggedPastFiftyPointsLandsOnAnEmptyOrAFilledCard) {
  drivers() = {{"1", 1}, {"2", 2}};
  auto* s = push(FormationScene::createPVE(1));
  // Kept from before the press, so the 50-point limit is measured from one fixed start however the
  // strip behaves during the drag.
  const tw::Vec2 h3 = headOf(s, 3);
  press(h3);
  move(h3 + tw::Vec2{0, 30});
  ASSERT_TRUE(s->dragPicture);
  EXPECT_FALSE(s->dragPicture->isVisible()) << "hidden up to 50 points above the start";
  // Exactly 50 points still hides the picture and 51 shows it, so the limit itself belongs to the
  // hidden side.
  move(h3 + tw::Vec2{0, 50});
  EXPECT_FALSE(s->dragPicture->isVisible());
  move(h3 + tw::Vec2{0, 51});
  EXPECT_TRUE(s->dragPicture->isVisible());
  // The strip's direction is switched while a head is carried and has to return to Horizontal on
  // release, or the strip could no longer be scrolled sideways.
  EXPECT_EQ(s->strip->getDirection(), tw::ui::ScrollDirection::Vertical);
  move(cardOf(s, 3));
  release(cardOf(s, 3));
  step(1.f / 60);
  EXPECT_EQ(cards(s), (Cards{"1", "2", "3", "0"}));
  EXPECT_TRUE(marked(s, 3));
  EXPECT_EQ(s->strip->getDirection(), tw::ui::ScrollDirection::Horizontal);
  EXPECT_EQ(s->dragPicture, nullptr);
  // Onto a filled card: the head takes it, the role standing there leaves the formation.
  play("drag " + pt(headOf(s, 5)) + " " + pt(cardOf(s, 1)) + " 0.3\nframes 2");
  EXPECT_EQ(cards(s), (Cards{"5", "2", "3", "0"}));
  EXPECT_TRUE(marked(s, 5));
  EXPECT_FALSE(marked(s, 1));
  EXPECT_FALSE(s->roleHeadItems.at("1")->shangzhenImage->isVisible());
  // Off every card: nothing.
  play("drag " + pt(headOf(s, 1)) + " 667 640 0.3\nframes 2");
  EXPECT_EQ(cards(s), (Cards{"5", "2", "3", "0"}));
  EXPECT_FALSE(marked(s, 1));
}

// Each drag starts from the result of the one before. From 1, 2, 0, 5 the swap of cards 1 and 4
// gives 5, 2, 0, 1, moving role 2 to card 3 gives 5, 0, 2, 1, and dropping it outside gives 5, 0,
// 0, 1.
TEST_F(FormationSceneTest, ALiftedRoleSwapsDropsOffAndIsTappedOut) {
  drivers() = {{"1", 1}, {"2", 2}, {"4", 5}};
  auto* s = push(FormationScene::createPVE(1));
  play("drag " + pt(cardOf(s, 1)) + " " + pt(cardOf(s, 4)) + " 0.3\nframes 2");
  EXPECT_EQ(cards(s), (Cards{"5", "2", "0", "1"})) << "a swap";
  play("drag " + pt(cardOf(s, 2)) + " " + pt(cardOf(s, 3)) + " 0.3\nframes 2");
  EXPECT_EQ(cards(s), (Cards{"5", "0", "2", "1"})) << "onto an empty card";
  play("drag " + pt(cardOf(s, 3)) + " 667 640 0.3\nframes 2");
  EXPECT_EQ(cards(s), (Cards{"5", "0", "0", "1"})) << "off the cards";
  EXPECT_FALSE(marked(s, 2));
  // The key is erased and not set to 0, so an emptied slot leaves no entry behind in the working
  // slots.
  EXPECT_FALSE(s->formationData.contains("3"));
  play("tap " + pt(cardOf(s, 4)) + "\nframes 2");
  EXPECT_EQ(cards(s), (Cards{"5", "0", "0", "0"})) << "a tap on a card's head takes the role out";
  EXPECT_FALSE(marked(s, 1));
  EXPECT_FALSE(s->roleHeadItems.at("1")->shangzhenImage->isVisible());
}

TEST_F(FormationSceneTest, ACancelledTouchPutsTheLiftedRoleBackAndRemovesThePicture) {
  drivers() = {{"1", 1}, {"2", 2}};
  auto* s = push(FormationScene::createPVE(1));
  press(cardOf(s, 2));
  move(cardOf(s, 2) + tw::Vec2{80, -40});
  // Lifting empties the card at once. Until the touch ends the role is held by the drag alone, so
  // a cancel has to write it back to slot 2.
  EXPECT_EQ(cards(s)[1], "0");
  ASSERT_TRUE(s->dragPicture);
  touch(tw::InputEvent::Type::TouchCancelled, cardOf(s, 2) + tw::Vec2{80, -40});
  step(1.f / 60);
  EXPECT_EQ(cards(s), (Cards{"1", "2", "0", "0"}));
  EXPECT_EQ(s->formationData["2"], 2);
  EXPECT_TRUE(marked(s, 2));
  EXPECT_EQ(s->dragPicture, nullptr);
  // Checks the layer as well as the pointer: clearing `dragPicture` without removing its node
  // would leave the picture on the screen.
  EXPECT_EQ(s->dragLayer->getChildren().size(), 0u);
  EXPECT_EQ(s->strip->getDirection(), tw::ui::ScrollDirection::Horizontal);
}

TEST_F(FormationSceneTest, ColosseumEmptiesADeadRolesSlotAndTakesItNeitherByTapNorDrag) {
  // An odd maximum makes the rounding visible, since half of 101 is 50.5 and the hp must come out
  // as 50.
  heroes()["5"]["hpMax"] = 101;
  player().colosseumPosition = {{"1", 1}, {"2", 2}};
  auto* s = push(FormationScene::createColosseum());
  EXPECT_EQ(cards(s), (Cards{"1", "0", "0", "0"})) << "hpPercent 0 empties its slot at opening";
  EXPECT_EQ(s->roleData.at("2")->at("hp"), 0);
  EXPECT_EQ(s->roleData.at("5")->at("hp"), 50) << "floor(101 x 5000 / 10000)";
  EXPECT_EQ(s->roleData.at("5")->at("ap"), 6);
  auto* dead = s->roleHeadItems.at("2");
  EXPECT_TRUE(dead->zhenwangImage->isVisible());
  EXPECT_FALSE(dead->shangzhenImage->isVisible());
  EXPECT_TRUE(dead->hpProgress->isVisible()) << "the colosseum draws bars";
  EXPECT_FLOAT_EQ(dead->hpProgress->getPercent(), 0);
  // The bar is drawn from the floored hp, 50 of 101, which is about 49.5 percent and not the
  // stored 50.
  EXPECT_NEAR(s->roleHeadItems.at("5")->hpProgress->getPercent(), 5000.f / 101, 0.01);
  // Tries both ways in, a tap and then a drag onto card 2, the slot this role was removed from at
  // opening. Neither may put it back.
  play("tap " + pt(headOf(s, 2)) + "\nwait 0.3\ndrag " + pt(headOf(s, 2)) + " " + pt(cardOf(s, 2)) + " 0.3\nframes 2");
  EXPECT_EQ(cards(s), (Cards{"1", "0", "0", "0"}));
  play("tap " + pt(headOf(s, 5)) + "\nwait 0.3");
  EXPECT_EQ(cards(s), (Cards{"1", "5", "0", "0"})) << "a wounded role still plays";
  EXPECT_TRUE(s->roleAnimLayers[0]->steps[0].icon->isVisible()) << "colosseum sequence of hero 1";
}

TEST_F(FormationSceneTest, TheSoloLimitOffersOnlyItsHeroOnItsCardWithAnUnacquiredSkillLocked) {
  // Position 1 puts hero 2 on the first card. The class is given here as the string "2", while the
  // solo case of the commit tests gives a number, so both forms have to work.
  const json limit = {{"2", {{"position", 1}, {"clazz", "2"}, {"currentSkills", {60101, 60103, 0, 60104}},
                             {"usableSkills", {60101, 60102, 60103, 60104}}}}};
  auto* s = push(FormationScene::createPVELimit(limit));
  EXPECT_EQ(s->strip->getItemCount(), 1u);
  EXPECT_EQ(cards(s), (Cards{"2", "0", "0", "0"}));
  // currentSkills fills the steps in order. 60101 is kept, 60103 and 60104 become -9, which the
  // card draws as a lock, and the 0 in step 3 stays an empty step without a lock.
  EXPECT_EQ(s->roleData.at("2")->at("selectedWeaponSkills"), (json{{"1", 60101}, {"2", -9}, {"3", 0}, {"4", -9}}));
  EXPECT_TRUE(s->roleData.at("2")->at("isTemporarySkill"));
  const auto& steps = s->roleAnimLayers[0]->steps;
  EXPECT_TRUE(steps[0].icon->isVisible());
  EXPECT_FALSE(steps[0].lock->isVisible());
  EXPECT_TRUE(steps[1].lock->isVisible()) << "a skill the hero never acquired shows locked";
  EXPECT_FALSE(steps[1].icon->isVisible());
  EXPECT_FALSE(steps[2].lock->isVisible());
  EXPECT_TRUE(steps[3].lock->isVisible());
  EXPECT_FALSE(steps[3].count->isVisible()) << "step 4 never shows a number";
  EXPECT_TRUE(steps[1].count->isVisible());
}

TEST_F(FormationSceneTest, CapacityCountsEachRoleOnceAndFightSkillsShowNone) {
  drivers() = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 5}, {"5", 5}};
  auto* s = push(FormationScene::createPVE(1));
  auto& roles = *data().getRoles();
  // Role 5 is added once here although the drivers name it under both "4" and "5". Adding up the
  // slots instead would count it twice.
  const long long expected =
      roles.getRoleFcbyRoleId(1) + roles.getRoleFcbyRoleId(2) + roles.getRoleFcbyRoleId(3) + roles.getRoleFcbyRoleId(5);
  EXPECT_EQ(s->lblFightCount->getString(), std::to_string(expected)) << "slot 5 repeats slot 4's role: counted once";
  // The same rule without a scene: three slots hold role 5 and slot 2 holds 0, so the total is one
  // role's value and the empty slot adds nothing.
  EXPECT_EQ(formation::fightCapacity(json{{"1", 5}, {"4", 5}, {"5", 5}, {"2", 0}}, roles, nullptr),
            roles.getRoleFcbyRoleId(5));
  auto* f = push(FormationScene::createFightSkillsMatch(player().battleRoles));
  EXPECT_FALSE(f->lblFightCount->isVisible());
  EXPECT_FALSE(f->imgFightCount->isVisible());
}

TEST_F(FormationSceneTest, BackReportsFalseWithTheWorkingSlotsAndPopsToTheHub) {
  drivers() = {{"1", 1}, {"2", 2}, {"4", 5}};
  std::vector<std::pair<bool, json>> calls;
  // The callback writes to a local vector by reference, so the scene has to be gone before the
  // test returns. The tap on back below pops it.
  auto* s = push(FormationScene::createPVPAttack([&](bool ok, const json& slots, const json* records) {
    calls.emplace_back(ok, slots);
    EXPECT_EQ(records, nullptr);
  }));
  play("drag " + pt(cardOf(s, 1)) + " 667 640 0.3\nframes 2\ntap @btn_back\nframes 2");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].first);
  // Role 1 was dragged off before leaving, so the callback gets the edited slots 2 and 3 while the
  // stored table keeps its three.
  EXPECT_EQ(calls[0].second, (json{{"2", 2}, {"3", 3}}));
  EXPECT_EQ(running(), "MainScene");
  EXPECT_EQ(player().arenaAtkPosition, (json{{"1", 1}, {"2", 2}, {"3", 3}})) << "nothing stored changed";
  EXPECT_TRUE(server->requests().empty());
  // Without a callback the back button still leaves.
  push(FormationScene::createPVPDefence());
  play("tap @btn_back\nframes 2");
  EXPECT_EQ(running(), "MainScene");
}

}  // namespace
}  // namespace formationtest

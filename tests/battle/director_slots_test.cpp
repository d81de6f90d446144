// The shown director's slots on the manual clock: resting points by grid style, swaps into an
// empty and a held slot, the closing up after a death and past a two-slot body, the hp layout
// of a multi-slot body, the hinter fits, the shift bounds, the hinters, the change-fighter list.
#include <gtest/gtest.h>

#include "battle/scene/battle_director.h"
#include "director_support.h"

namespace {

using namespace directortest;

// Compares each axis within 1e-3, because positions are floats and a glide may end a rounding
// error away from its target. The checks are non-fatal, so a miss on x still reports y.
void expectAt(tw::Vec2 got, tw::Vec2 want, const char* what = "") {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

class SlotsTest : public DirectorTest {};

// The avatars are built here rather than with avatar(), which has no way to pass firstCell. The
// rows share one director and reuse slots, such as right 2 in three rows, so registering must
// replace the former holder for the lookup to return the new one.
TEST_F(SlotsTest, RestingPointsFollowTheGridStyle) {
  struct Case {
    const char* side;
    int slot, style;
    bool firstCell;
    tw::Vec2 want;
  };
  using D = BattleDirector;
  // In the firstCell rows the style's last digit is taken off the slot: 21 in slot 2 gives point
  // 1, 31 in slot 2 and 32 in slot 3 also give point 1. Without firstCell, 21 keeps point 2.
  // Styles 4 and 43 rest on area point 3 whatever the slot, and -1 stays at the origin.
  const Case cases[] = {
      {"left", 2, 1, false, D::areaPoint("left", 2)},
      {"right", 4, 1, false, D::areaPoint("right", 4)},
      {"right", 1, 2, false, D::bigArea2Point("right", 1)},
      {"right", 2, 21, true, D::bigArea2Point("right", 1)},
      {"right", 2, 21, false, D::bigArea2Point("right", 2)},
      {"left", 2, 31, true, D::bigArea3Point("left", 1)},
      {"left", 3, 32, true, D::bigArea3Point("left", 1)},
      {"right", 1, 4, false, D::areaPoint("right", 3)},
      {"right", 2, 43, false, D::areaPoint("right", 3)},
      {"left", 1, -1, false, tw::Vec2{0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.slot << " style " << c.style << (c.firstCell ? " first" : ""));
    auto sk = tw::SkeletonAnimation::createWithFiles("anim/fight_hero.json", "anim/fight_hero.atlas", 1.f);
    auto ac = AvatarController::create(sk, scene->fighters.get());
    director->addAvatarController(c.side, c.slot, ac, c.style, c.firstCell);
    expectAt(ac->container->getPosition(), c.want);
    expectAt(ac->originPos, c.want);
    EXPECT_EQ(ac->container->getLocalZOrder(), 100 * c.slot);
    EXPECT_EQ(ac->gridStyle, c.style);
    EXPECT_EQ(director->getAvatarCtrl(c.side, c.slot), ac);
    EXPECT_EQ(ac->getAvatar()->getCurrent(0)->name(), "stay");
  }
}

TEST_F(SlotsTest, ASwapIntoAnEmptySlotRegistersWhenTheGlideEnds) {
  auto mover = avatar("left", 1);
  // Taken before the swap, so that the later checks can tell that the same status controller moved
  // and not a new one.
  auto moverSc = director->getLeftStatusCtrl(1);
  director->setCurActiveSide("left");
  // This queued event is the probe for the end of the swap: once the playback goes on, it reaches
  // the scene as a showCurSkill call.
  director->leftRoundHitEvents.push_back(std::make_shared<btl::SkillNameEvent>("after swap", "left", 3, ""));
  director->swapPosition("left", 1, 3);
  EXPECT_EQ(director->getAvatarCtrl("left", 1), nullptr) << "the from slot clears at once";
  EXPECT_EQ(director->getAvatarCtrl("left", 3), nullptr) << "not yet registered";
  EXPECT_EQ(director->getLeftStatusCtrl(3), moverSc);
  EXPECT_EQ(moverSc->indexPos(), 3);
  EXPECT_EQ(director->getLeftStatusCtrl(1), nullptr);
  // Six frames in, the glide is still under way, so the queued event must not have run. The nine
  // frames after it bring the clock to 0.25 s, past the end.
  run(0.1);
  EXPECT_TRUE(scene->calls.empty());
  run(0.15);
  EXPECT_EQ(director->getAvatarCtrl("left", 3), mover);
  expectAt(mover->container->getPosition(), BattleDirector::areaPoint("left", 3));
  EXPECT_EQ(mover->container->getLocalZOrder(), 300);
  // The event's icon is empty, which leaves the trailing space after the name. Comparing the whole
  // list also catches a second continuation.
  EXPECT_EQ(scene->calls, std::vector<std::string>{"showCurSkill after swap "}) << "the playback went on once";
}

// Both slots are held, so neither controller may be lost while the two change places: avatars,
// status controllers, resting points and z orders are all checked after the exchange.
TEST_F(SlotsTest, ASwapWithAHeldSlotExchangesBoth) {
  auto a = avatar("right", 1, "anim/fight_monster");
  auto b = avatar("right", 2, "anim/fight_monster");
  auto sa = director->getRightStatusCtrl(1), sb = director->getRightStatusCtrl(2);
  director->swapPosition("right", 1, 2);
  run(0.3);
  EXPECT_EQ(director->getAvatarCtrl("right", 2), a);
  EXPECT_EQ(director->getAvatarCtrl("right", 1), b);
  EXPECT_EQ(director->getRightStatusCtrl(2), sa);
  EXPECT_EQ(director->getRightStatusCtrl(1), sb);
  EXPECT_EQ(sb->indexPos(), 1);
  // The resting point has to move along with the avatar; with the old one kept, a later return to
  // originPos would bring it back to slot 2.
  expectAt(b->originPos, BattleDirector::areaPoint("right", 1));
  EXPECT_EQ(a->container->getLocalZOrder(), 200);
}

TEST_F(SlotsTest, ClosingUpAfterADeath) {
  auto team = Team::create("right");
  auto f1 = fighter(*team, 1), f2 = fighter(*team, 2), f3 = fighter(*team, 3);
  auto a1 = avatar("right", 1, "anim/fight_monster");
  auto a2 = avatar("right", 2, "anim/fight_monster");
  auto a3 = avatar("right", 3, "anim/fight_monster");
  auto s3 = director->getRightStatusCtrl(3);
  // Setting hp to 0 is all that marks the fighter as dead here; its avatar still holds slot 2 when
  // the closing up starts.
  f2->hp = 0;
  // No frame is stepped before the next checks: the team, the avatar table and the status table
  // change at once, and only the container's position follows on the clock. A swap into an empty
  // slot differs, as it registers the avatar after the glide.
  director->sortFighters("right", team);
  EXPECT_EQ(team->fighters.at(2), f3);
  EXPECT_EQ(team->targetsPool.at(2), f3);
  EXPECT_EQ(team->fighters.count(3), 0u);
  EXPECT_EQ(f3->curPosition, 2);
  EXPECT_EQ(director->getAvatarCtrl("right", 2), a3);
  EXPECT_EQ(director->getAvatarCtrl("right", 3), nullptr);
  EXPECT_EQ(director->getRightStatusCtrl(2), s3);
  EXPECT_EQ(a3->container->getLocalZOrder(), 200);
  expectAt(a3->originPos, BattleDirector::areaPoint("right", 2));
  run(0.1);
  EXPECT_GT(a3->container->getPositionX(), BattleDirector::areaPoint("right", 2).x + 1) << "still gliding at 0.1 s";
  // Twelve frames have now passed, and a glide of 1/6 s takes ten.
  run(0.1);
  expectAt(a3->container->getPosition(), BattleDirector::areaPoint("right", 2), "there after 1/6 s");
  EXPECT_EQ(director->SortDone, 2);
  EXPECT_TRUE(a2->container->isVisible());
  // The clock now stands at 1.3 s. The checks after this one matter because the dead avatar leaves
  // when slot 2 already belongs to the third fighter: clearing by slot number at that moment would
  // remove the wrong one.
  run(1.1);
  EXPECT_FALSE(a2->container->isVisible()) << "the dead one blinked, faded and left";
  EXPECT_EQ(team->fighters.at(2), f3) << "its fade cleared nothing of the one now in its slot";
  EXPECT_EQ(director->getAvatarCtrl("right", 2), a3);
  EXPECT_EQ(director->getRightStatusCtrl(2), s3);
  (void)f1;
  (void)a1;
}

// The body in slot 1 has style 2 and so also takes slot 2. The fighter from slot 4 may therefore
// move up to slot 3 and no further.
TEST_F(SlotsTest, ATwoSlotBodyCoversTheNextSlotWhenClosingUp) {
  auto team = Team::create("left");
  // Made by hand because fighter() adds to the team before it returns, while the style has to be
  // set before addFighter. The hp is set after adding, in the same order as makeFighter.
  auto body = std::make_shared<Fighter>();
  body->teamSide = "left";
  body->gridStyle = 2;
  body->spineName = "anim/fight_monster";
  team->addFighter(body, 1);
  body->hp = 50;
  auto next = fighter(*team, 4);
  avatar("left", 1, "anim/fight_monster", 2);
  auto an = avatar("left", 4);
  director->sortFighters("left", team);
  EXPECT_EQ(next->curPosition, 3);
  EXPECT_EQ(director->getAvatarCtrl("left", 3), an);
  EXPECT_EQ(an->container->getLocalZOrder(), 300);
  // The covered slot still leads to the body in the targets pool, so a blow at slot 2 finds a
  // target.
  EXPECT_EQ(team->targetsPool.at(2), body);
}

TEST_F(SlotsTest, TheHpLayoutOfAMultiSlotBody) {
  // Components without a skeleton are enough, since only the positions of their hp layouts are
  // read.
  std::vector<std::shared_ptr<AvatarController>> comps;
  for (int k = 0; k < 3; ++k) {
    auto ac = AvatarController::create(nullptr, scene->fighters.get());
    ac->initHpLayout(tw::Node::create());
    comps.push_back(ac);
  }
  // Both cells of a two-slot body place the same layout. Style 21 with component 2 and slot 3
  // steps back to component 1 and point 2; style 20 with component 0 and slot 1 steps forward to
  // component 1 and point 2.
  Fighter second;
  second.gridStyle = 21;
  director->setMonsterPartsPosition("right", second, nullptr, comps, 2, 3);
  expectAt(comps[1]->hpLayout->getPosition(), BattleDirector::bigArea2Point("right", 2));
  Fighter first;
  first.gridStyle = 20;
  director->setMonsterPartsPosition("right", first, nullptr, comps, 0, 1);
  expectAt(comps[1]->hpLayout->getPosition(), BattleDirector::bigArea2Point("right", 2));
  // With the default style nothing is shifted: component 2 goes to the area point of slot 4
  // itself.
  Fighter one;
  director->setMonsterPartsPosition("right", one, nullptr, comps, 2, 4);
  expectAt(comps[2]->hpLayout->getPosition(), BattleDirector::areaPoint("right", 4));
  director->setMonsterPartsPosition("right", one, nullptr, comps, 7, 4);  // no such component: nothing
}

TEST_F(SlotsTest, HinterFits) {
  struct Case {
    const char* what;
    std::vector<int> living, dying, slots, want;
  };
  // The rows fit one rule: the slots slide down together until the last holds a living fighter or
  // the first is slot 1. For 2 and 3 with 3 dying, one step gives 1 and 2, and 2 is living.
  const Case cases[] = {
      {"slots 3 and 4, 4 empty, 3 living: 2 and 3", {1, 2, 3}, {}, {3, 4}, {2, 3}},
      {"slots 1 and 2 stay even with 2 empty", {1}, {}, {1, 2}, {1, 2}},
      {"the last slot living: unchanged", {4}, {}, {3, 4}, {3, 4}},
      {"a dying last slot counts as free", {1, 2}, {3}, {2, 3}, {1, 2}},
      {"three slots slide down to the floor", {1}, {}, {2, 3, 4}, {1, 2, 3}},
      {"nobody at all: never below slot 1", {}, {}, {3, 4}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Run by hand so that each row starts with an empty director; avatars of an earlier row would
    // otherwise count as living. The fixture's own TearDown then runs once more on pointers
    // already reset, which does nothing.
    SetUp();
    for (int s : c.living) avatar("right", s, "anim/fight_monster");
    for (int s : c.dying) avatar("right", s, "anim/fight_monster")->isDeading = true;
    EXPECT_EQ(director->checkHinterHasFighter(c.slots), c.want);
    TearDown();
  }
  EXPECT_EQ(bodyPosSubbOne({3, 4}, 1), (std::vector<int>{2, 3}));
}

TEST_F(SlotsTest, ShiftBoundsOfTheField) {
  auto layer = tw::Node::create();
  auto bg = tw::Node::create();
  bg->setContentSize({1734, 750});  // 200 of room on each side at x 0
  // checkIsOutOfScreen gets only the layer, so it can learn the field's width only through this
  // child.
  layer->addChild(bg, 0, "BattleBg");
  // The layer's position after the shift has to stay within -200 and 200. At x 100 that leaves 100
  // to the right and 300 to the left, so 150 becomes 100 and -350 becomes -300.
  struct Case {
    float x;
    double shift, want;
  } cases[] = {{0, -150, -150}, {0, -200, -200}, {0, -250, -200}, {0, 250, 200}, {0, 199, 199},
               {100, 150, 100}, {100, -250, -250}, {100, -300, -300}, {100, -350, -300}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " shift " << c.shift);
    layer->setPositionX(c.x);
    EXPECT_DOUBLE_EQ(BattleDirector::checkIsOutOfScreen(c.shift, *layer), c.want);
  }
}

TEST_F(SlotsTest, HintersAndSelecters) {
  std::vector<std::shared_ptr<tw::Node>> hints, selecters;
  // A sixth hint is made on purpose: it exists and could be shown, so its staying hidden proves
  // the range check and not a missing node.
  for (int n = 1; n <= 6; ++n) {
    auto h = tw::Node::create();
    h->setVisible(false);
    // Starting small lets the later scale of 1 prove that the hint's own action ran.
    h->setScale(0.2f);
    scene->addChild(h);
    hints.push_back(h);
    auto s = tw::SkeletonAnimation::createWithFiles("anim/fight_hero.json", "anim/fight_hero.atlas", 1.f);
    s->setVisible(false);
    scene->addChild(s);
    selecters.push_back(s);
  }
  director->initPositionHinter(hints);
  director->initPositionHintSelecter(selecters);
  expectAt(hints[2]->getPosition(), BattleDirector::areaPoint("right", 3));
  expectAt(selecters[2]->getPosition(), BattleDirector::areaPoint("right", 3) + tw::Vec2{0, 100});
  director->showHint(0);
  director->showHint(6);
  EXPECT_FALSE(hints[5]->isVisible()) << "only 1 to 5";
  director->showHint(2);
  EXPECT_TRUE(hints[1]->isVisible());
  run(0.5);
  EXPECT_FLOAT_EQ(hints[1]->getScale(), 1.f);
  EXPECT_EQ(hints[1]->getNumberOfRunningActions(), 0u);
  director->showHint(3);
  run(0.1);
  director->hideHint(3);
  EXPECT_TRUE(hints[2]->isVisible()) << "hiding a hint stops it and leaves it shown";
  EXPECT_EQ(hints[2]->getNumberOfRunningActions(), 0u);
  for (int n = 1; n <= 5; ++n) director->showSelecter(n);
  // The argument names the one to keep for a moment: number 2 plays its closing animation and
  // hides within 0.6 s, while number 1 is gone at once.
  director->hideSelecters(2);
  EXPECT_TRUE(selecters[1]->isVisible());
  EXPECT_EQ(static_cast<tw::SkeletonAnimation&>(*selecters[1]).getCurrent(0)->name(), "animation2");
  EXPECT_FALSE(selecters[0]->isVisible());
  run(0.6);
  EXPECT_FALSE(selecters[1]->isVisible());
}

TEST_F(SlotsTest, TargetsAndTheChangeFighterList) {
  auto team = Team::create("right");
  auto a = fighter(*team, 1), b = fighter(*team, 2);
  auto part = std::make_shared<Fighter>();
  part->curPosition = 1;
  // The first target of each slot stays, in the given order: the second b is a repeat, and the
  // part is dropped because it stands in slot 1 like a.
  EXPECT_EQ(BattleDirector::repeatTargets({b, a, part, b}), (std::vector<FighterPtr>{b, a}));

  auto ab = avatar("right", 2, "anim/fight_monster");
  // The list is static and outlives the director, which is why the test clears it at its end;
  // entries left behind would reach the next test.
  BattleDirector::isChangeFighter = {{a, "right", nullptr, true, 0, 0},
                                     {b, "right", ab->container, false, 0, 0},
                                     {a, "right", nullptr, false, 0, 0},
                                     {a, "left", nullptr, false, 0, 0}};
  BattleDirector::deleteRepeatChangeFighter();
  // The third entry repeats the first one's slot and side and goes. The fourth has the same
  // fighter but the other side, so it stays.
  ASSERT_EQ(BattleDirector::isChangeFighter.size(), 3u);
  EXPECT_TRUE(BattleDirector::isChangeFighter[0].isChangeLocation) << "the first of each slot and side stays";
  director->updateChangeFighterLastPos(*team);
  // Both numbers were entered as 0, and the entry's container is that of the avatar in slot 2.
  EXPECT_EQ(BattleDirector::isChangeFighter[1].lastPos, 2);
  EXPECT_EQ(BattleDirector::isChangeFighter[1].place1, 2);
  // The closing up hands marked entries of its side to the swap-and-sort and drops them.
  int handed = 0;
  director->swapAndSort = [&](const TeamPtr& t, const BattleDirector::ChangeFighter&) {
    ++handed;
    return t;
  };
  director->sortFighters("right", team);
  // Of the three entries only the first is marked and on the right side; it is handed over once
  // and dropped, which leaves two.
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(BattleDirector::isChangeFighter.size(), 2u);
  BattleDirector::isChangeFighter.clear();
}

TEST_F(SlotsTest, APartsMarkerBlinks) {
  auto ac = avatar("right", 2, "anim/fight_monster");
  // A bare node will do as marker, since the blinking is read from its number of running actions.
  ac->teamSkillHinter = tw::Node::create();
  ac->container->addChild(ac->teamSkillHinter);
  director->highLightPart("right", 2);
  EXPECT_EQ(ac->teamSkillHinter->getNumberOfRunningActions(), 0u) << "a whole fighter does not blink";
  ac->isPart = true;
  director->highLightPart("right", 2);
  EXPECT_EQ(ac->teamSkillHinter->getNumberOfRunningActions(), 1u);
  // This is 51 frames, just past the 48 that six blinks of 2/15 s take.
  run(0.85);
  EXPECT_EQ(ac->teamSkillHinter->getNumberOfRunningActions(), 0u) << "six blinks of 2/15 s";
}

}  // namespace

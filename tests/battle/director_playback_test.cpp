// The shown director's playback on the placeholder and test skeletons with the recording scene
// and the manual clock: a hit's groups against its hit points, the run back handing on once
// (with and without "back_start"), the turn chain's timers, floating numbers and their spacing,
// deaths, effect and sound names, slow motion against the fast mode, and triggers.
#include <gtest/gtest.h>

#include "battle/model/battle.h"
#include "battle/scene/battle_director.h"
#include "director_support.h"
#include "platform/render/label.h"

namespace {

using namespace directortest;

// Compares the axes separately within 0.001, because positions reached by glides and sums of
// floats need not match to the last bit.
void expectAt(tw::Vec2 got, tw::Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
}
using namespace BattleStageText;

/// A director that counts the turns handed on without anything to play.
struct CountingDirector : BattleDirector {
  // Raised by the override of passTurn below. Tests read it before and after a wait to see on
  // which side of a timer the turn was handed on.
  int passes = 0;
  // The base method is not called, so the turn chain stops here and no new turn starts timers or
  // plays records that would blur the counts.
  void passTurn() override { ++passes; }
};

class PlaybackTest : public DirectorTest {
 protected:
  // Supplies the fixture's director. counting() casts to CountingDirector without a check, so this
  // must go on returning that type or one derived from it.
  std::shared_ptr<BattleDirector> makeDirector() override {
    auto d = std::make_shared<CountingDirector>();
    wire(*d);
    return d;
  }
  CountingDirector& counting() { return static_cast<CountingDirector&>(*director); }
  // A played mark leaves its name in the buffs() of the fighter's status controller, so a test can
  // tell which records were shown by looking names up there.
  static std::shared_ptr<btl::BuffEvent> mark(const std::string& side, int slot, const std::string& name) {
    return std::make_shared<btl::BuffEvent>(side, slot, name, json(1), false, 0);
  }
  // The maximum is fixed at 100, so `change` reads as a percentage: -30 takes 0.3 from a status
  // bar that runs from 0 to 1. `fatal` is set apart from the amount, so a record of -5 can kill
  // and one of -100 need not.
  static std::shared_ptr<btl::HpEvent> hp(const std::string& side, int slot, double change, bool fatal = false,
                                          bool critical = false, const std::string& kind = "p") {
    auto d = std::make_shared<HpEvent>();
    d->side = side;
    d->position = slot;
    d->kind = kind;
    d->change = change;
    d->maximum = 100;
    d->killed = fatal;
    d->critical = critical;
    return std::make_shared<btl::HpEvent>(d);
  }
  /// A hit of the left slot 1 on the right slot 1 with `groups` groups (each a mark "gN"), a
  /// skill-end mark "end", then a skill-name record to show that the turn was handed on.
  std::shared_ptr<btl::HitEvent> queueHit(const std::string& anim, int groups) {
    // The hit gets no targets here. Its groups are numbered from 1, so with `groups` at 2 the
    // marks are "g1" and "g2", and a name missing from buffs() tells which group was held back.
    auto hit = std::make_shared<btl::HitEvent>(1, "left", anim);
    for (int g = 1; g <= groups; ++g) hit->extraEventGroups.push_back({mark("right", 1, "g" + std::to_string(g))});
    hit->skillEndEvent.push_back(mark("right", 1, "end"));
    // The active side decides which list executeHitEvent reads, so it has to be "left" for the
    // records queued below to be found.
    director->setCurActiveSide("left");
    director->leftRoundHitEvents.push_back(hit);
    // This record must come after the hit: the scene logs "showCurSkill next i.png" when the
    // director reaches it, and handedOn() counts those lines.
    director->leftRoundHitEvents.push_back(std::make_shared<btl::SkillNameEvent>("next", "left", 1, "i.png"));
    return hit;
  }
  // Gives 0 while the hit still holds the turn and 1 after a proper hand-over. The match is on the
  // start of the logged call, so the icon name after "next" does not matter.
  int handedOn() const {
    int n = 0;
    for (const auto& c : scene->calls)
      if (c.rfind("showCurSkill next", 0) == 0) ++n;
    return n;
  }
};

TEST_F(PlaybackTest, HitPointsTakeTheGroupsAndTheRunBackHandsOnOnce) {
  struct Case {
    const char* what;
    std::string anim;
    int groups;
    std::set<std::string> played;
  };
  // Each hit point takes the next group, and the skill end goes with the last one. With
  // "two_points" and three groups, the points take g1 and g2, g3 is still waiting, and so "end" is
  // not shown either. With one group on "one_point", g1 is the last, so "end" comes with it.
  const Case cases[] = {
      {"three groups, two hit points: the third and the skill end stay", "two_points", 3, {"g1", "g2"}},
      {"one group: it and the skill end at the one hit point", "one_point", 1, {"g1", "end"}},
      {"two groups, two hit points: all and the end", "two_points", 2, {"g1", "g2", "end"}},
      {"no back_start: the end of the animation hands on", "no_back", 1, {"g1", "end"}},
      {"an animation the skeleton lacks hands on at once", "missing_anim", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest has already run SetUp once for the test. Running the pair again for each row keeps
    // marks, logged calls and listeners of one case out of the next, so both must bear being
    // repeated.
    SetUp();
    auto actor = avatar("left", 1, "director_test/strikes");
    avatar("right", 1, "director_test/strikes");
    auto hit = queueHit(c.anim, c.groups);
    director->executeHitEvent();
    // Long enough for the strike, the run back and the hand-over, so the checks below look at the
    // state after the hit and not at a moment within it.
    run(3);
    std::set<std::string> played;
    // Names are gathered in a set, so this compares which marks were played, not their order.
    for (const auto& [name, v] : director->getRightStatusCtrl(1)->buffs()) played.insert(name);
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(handedOn(), 1) << "the next record was played once";
    EXPECT_EQ(director->runningHits(), 0u);
    EXPECT_FALSE(actor->hasHandlers()) << "no listener of the done hit";
    expectAt(actor->container->getPosition(), actor->originPos);
    // The resting z-order of slot 1. Slot 2 rests at 200, as the next test expects, so a fighter
    // left at its raised order would be drawn over its neighbours.
    EXPECT_EQ(actor->container->getLocalZOrder(), 100);
    // Track 0 must be back on the idle animation, also in the case where the skeleton had no
    // strike to play.
    EXPECT_EQ(actor->getAvatar()->getCurrent(0)->name(), "stay");
    TearDown();
  }
}

TEST_F(PlaybackTest, TheRunForwardGoesToTheTargetsMoveSlotAboveEverything) {
  auto actor = avatar("left", 2, "director_test/strikes");
  avatar("right", 3, "director_test/strikes");
  auto hit = std::make_shared<btl::HitEvent>(2, "left", "two_points");
  // Only the side and the slot are filled in, which is enough for the director to work out where
  // the actor runs to.
  Fighter target;
  target.teamSide = "right";
  target.curPosition = 3;
  // The pointer is built with an empty owner, so it never deletes the local `target`. In return
  // `target` has to stay in scope while the hit is played.
  hit->setTargets({FighterPtr(FighterPtr(), &target)}, std::nullopt);
  director->setCurActiveSide("left");
  director->leftRoundHitEvents.push_back(hit);
  director->executeHitEvent();
  run(0.2);  // the glide takes 3 frames (0.1 s)
  // Read while the actor stands at its target: the raised order holds during the strike and falls
  // back to 200 once the actor is home in slot 2.
  EXPECT_EQ(actor->container->getLocalZOrder(), UI_ZORDER + 500);
  expectAt(actor->container->getPosition(), BattleDirector::movePoint("right", 3));
  run(1.5);
  expectAt(actor->container->getPosition(), BattleDirector::areaPoint("left", 2));
  EXPECT_EQ(actor->container->getLocalZOrder(), 200);
}

TEST_F(PlaybackTest, TheTurnChainWaitsItsTimers) {
  auto left = Team::create("left"), right = Team::create("right");
  fighter(*left, 1);
  auto monster = fighter(*right, 1);
  // The seed is set before the battle is created, so that random draws repeat from run to run.
  random_init("director");
  auto battle = Battle::create(left, right, *director);
  int wins = 0, losses = 0;
  // Counters take the place of the director's own result handlers, so the end of the battle can be
  // seen here without a request or a change of scene.
  director->setResultHandlers([&] { ++wins; }, [&] { ++losses; });

  // An empty hit list: 0.2 s later the automatic release, and with no trigger the action.
  battle->curAttacker = nullptr;
  // The wait is 0.2 s and the clock is read on both sides of it: at 0.15 s nothing has passed, at
  // 0.25 s the turn has.
  director->excutePropose();
  run(0.15);
  EXPECT_EQ(counting().passes, 0);
  run(0.1);
  EXPECT_EQ(counting().passes, 1) << "doAction without an attacker passes the turn";

  // Before-proposal records: after 0.5 s they play, then 0.4 s later the release.
  avatar("right", 1, "anim/fight_monster");
  // The stage is set before the records are queued and played, as they belong to the time before
  // the proposal.
  director->setCurStage(BeforePropose);
  director->beforeProposeEvents.push_back(mark("right", 1, "Poison"));
  director->executeBuffEventsBeforePropose();
  // Counted from the call, the records are due at 0.5 s and the release at 0.9 s. The checks fall
  // at 0.45 (not yet played), 0.55 (played), 0.85 (turn still held) and 1.0 (handed on).
  run(0.45);
  EXPECT_TRUE(director->getRightStatusCtrl(1)->buffs().empty());
  run(0.1);
  EXPECT_EQ(director->getRightStatusCtrl(1)->buffs().count("Poison"), 1u);
  EXPECT_TRUE(director->beforeProposeEvents.empty());
  run(0.3);
  EXPECT_EQ(counting().passes, 1);
  run(0.15);
  EXPECT_EQ(counting().passes, 2);

  // The end check holds: the release ends the battle instead.
  const size_t timers = dir()->getScheduler().timerCount();
  // The model is changed directly, with no record shown. The end check after the next wait
  // therefore has to read the fighters themselves, and finds no one left alive on the right.
  monster->hp = 0;
  director->excutePropose();
  run(0.25);
  EXPECT_EQ(counting().passes, 2);
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(losses, 0);
  // The number to compare with was read while the avatar was already on the stage, because a
  // skeleton's own clock counts as a timer too. A higher number now could only be a wait left
  // behind.
  EXPECT_EQ(dir()->getScheduler().timerCount(), timers) << "every wait was one-shot";
}

TEST_F(PlaybackTest, TwoNumbersOfOneFighterAreSpacedAndDrawnOnTop) {
  auto target = avatar("right", 2, "anim/fight_monster");
  // The three records come in one call and hit the same fighter, which is the case that needs
  // spacing; shown together, the numbers would lie on top of each other.
  director->executeSubEvents(nullptr, {hp("right", 2, -11.2), hp("right", 2, 30), hp("right", 2, -4, false, false, "m")});
  auto shown = numbers(*target);
  ASSERT_EQ(shown.size(), 3u);
  // The label is checked before use, so a number of another node type fails the test here instead
  // of crashing it.
  auto* first = dynamic_cast<tw::BitmapLabel*>(shown[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->getString(), "12") << "rounded up, no sign";
  EXPECT_EQ(dynamic_cast<tw::BitmapLabel*>(shown[1])->getString(), "30");
  EXPECT_EQ(shown[0]->getGlobalZOrder(), 120);
  // The checks fall at 0.1, 0.25 and 0.45 s, each between two starts of 0, 0.2 and 0.4 s. The
  // labels exist from the beginning and stay invisible until their turn.
  run(0.1);
  EXPECT_TRUE(shown[0]->isVisible());
  EXPECT_FALSE(shown[1]->isVisible()) << "the second waits 0.2 s";
  run(0.15);
  EXPECT_TRUE(shown[1]->isVisible());
  EXPECT_FALSE(shown[2]->isVisible()) << "the third waits 0.4 s";
  run(0.2);
  EXPECT_TRUE(shown[2]->isVisible());
  auto sc = director->getRightStatusCtrl(2);
  // 1 - 0.112 = 0.888, and 0.888 + 0.3 = 1.188 is cut to 1. The third record, of kind "m", shows a
  // number but leaves this bar alone; otherwise the result would be 0.96.
  EXPECT_NEAR(sc->hp(), 1.0, 1e-9) << "-11.2% then +30% capped at full";
  run(2);
  EXPECT_TRUE(numbers(*target).empty()) << "numbers leave when done";
}

TEST_F(PlaybackTest, ADeathShowsOnceAndLeavesTheModelAlone) {
  auto left = Team::create("left"), right = Team::create("right");
  fighter(*left, 1);
  auto victim = fighter(*right, 2);
  // One entry in the model's list, so that a presentation that cleared buffs at a death would be
  // noticed below.
  victim->buffList->push_back(json{{"type", 1}});
  random_init("death");
  auto battle = Battle::create(left, right, *director);
  auto ac = avatar("right", 2, "anim/fight_monster");
  ac->role = "";  // no role: a monster
  // The head icon is looked up by side, slot and "_head". It is put in by hand here so that the
  // death has an icon to take away.
  auto head = tw::Node::create();
  scene->progress->getChildByName("btl_sts_img_hp")->addChild(head, 0, "right2_head");
  // Both records are marked fatal and arrive in one call, so the second meets a fighter whose
  // death has just been shown.
  director->executeSubEvents(nullptr, {hp("right", 2, -100, true, true), hp("right", 2, -5, true)});
  EXPECT_TRUE(ac->isDead());
  EXPECT_EQ(ac->deadCount(), 1) << "a second fatal record shows no second death";
  EXPECT_EQ(ac->getAvatar(), nullptr) << "the skeleton left for the death image";
  EXPECT_TRUE(scene->getChildByName("hit_effect_effect_death")) << "a monster's death effect";
  EXPECT_TRUE(director->getRightStatusCtrl(2)->dead);
  EXPECT_FALSE(director->getRightStatusCtrl(2)->shown());
  EXPECT_EQ(victim->buffList->size(), 1u) << "the presentation changes no fighter";
  // The icon is checked after a wait, unlike the death itself, whose checks above hold as soon as
  // the records are executed.
  run(0.5);
  EXPECT_EQ(scene->progress->getChildByName("btl_sts_img_hp")->getChildByName("right2_head"), nullptr);
  (void)battle;
}

TEST_F(PlaybackTest, EventNamesPlayOnlyPlainNamesInsideTheFolders) {
  auto actor = avatar("left", 1, "director_test/strikes");
  director->setCurActiveSide("left");
  director->leftRoundHitEvents.push_back(std::make_shared<btl::HitEvent>(1, "left", "names"));
  director->executeHitEvent();
  run(0.3);
  // The whole list is compared, so a sound from another event name in this animation would fail
  // the test, as would the same sound played twice.
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/fight/hit.wav"});
  std::vector<std::string> effects;
  for (const auto& c : scene->getChildren())
    if (c->getName().rfind("hit_effect_", 0) == 0) effects.push_back(c->getName());
  EXPECT_EQ(effects, std::vector<std::string>{"hit_effect_effect_slash"});
  EXPECT_EQ(director->showHitEffect("no_such_effect", {}, false), nullptr) << "a missing file shows nothing";
  // A name with path parts in it is answered with nullptr, just like a missing file, so event data
  // cannot lead the lookup out of its folder.
  EXPECT_EQ(director->showHitEffect("../anim/battle/effect_slash", {}, false), nullptr);
  // The last argument mirrors the effect, which shows as a horizontal scale of -1.
  auto* fx = director->showHitEffect("effect_beaten", {10, 20}, true);
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->getScaleX(), -1);
  EXPECT_EQ(fx->getLocalZOrder(), 9999);
  run(1);
  // Effects take themselves off the scene when done. The prefix is shared by their node names, so
  // one left over would be reported by name.
  for (const auto& c : scene->getChildren()) EXPECT_NE(c->getName().rfind("hit_effect_", 0), 0u) << c->getName();
}

TEST_F(PlaybackTest, SlowMotionMultipliesTheUsersSpeed) {
  struct Case {
    // Slow motion multiplies by 0.4 whatever speed the user has: 1 * 0.4 = 0.4, fast 10 * 0.4 = 4,
    // and 0.5 * 0.4 = 0.2. Afterwards the speed goes back to 1, 10 or 0.5, not simply to 1.
    double timescale;
    bool fast;
    float slow, after;
  } cases[] = {{1, false, 0.4f, 1.f}, {1, true, 4.f, 10.f}, {0.5, false, 0.2f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timescale << (c.fast ? " fast" : ""));
    SetUp();
    TIMESCALE = c.timescale;
    scene->fast = c.fast;
    avatar("left", 1, "director_test/strikes");
    director->setCurActiveSide("left");
    director->leftRoundHitEvents.push_back(std::make_shared<btl::HitEvent>(1, "left", "slow"));
    // The scene sets the user's speed; the events multiply it.
    const float start = static_cast<float>(c.timescale * (c.fast ? 10 : 1));
    dir()->setTimeScale(start);
    director->executeHitEvent();
    // The exact comparison is sound because `start` is the very value handed to setTimeScale; any
    // difference means that an event has changed the speed.
    ASSERT_TRUE(runUntil([&] { return dir()->getTimeScale() != start; }, 60));
    EXPECT_FLOAT_EQ(dir()->getTimeScale(), c.slow);
    run(3);
    EXPECT_FLOAT_EQ(dir()->getTimeScale(), c.after) << "slow_out keeps the fast mode";
    TearDown();
  }
  // TIMESCALE lives on after the test, so the 0.5 of the last case would otherwise slow the tests
  // that follow.
  TIMESCALE = 1;
}

TEST_F(PlaybackTest, TriggersPlayOneAfterAnotherThenTheAction) {
  auto left = Team::create("left"), right = Team::create("right");
  fighter(*left, 1);
  fighter(*left, 2);
  fighter(*right, 1);
  random_init("trigger");
  auto battle = Battle::create(left, right, *director);
  // With no attacker the action passes the turn at once, which makes it countable through
  // `passes`.
  battle->curAttacker = nullptr;
  director->setCurActiveSide("left");
  avatar("left", 1, "director_test/strikes");
  avatar("left", 2, "director_test/strikes");
  // newTriggerEvent both queues the trigger and returns it, so records can still be added after
  // the call and no separate push is needed.
  auto a = director->newTriggerEvent(1, "no_back");
  a->addSubEvent(mark("left", 1, "A"));
  // The empty animation name makes this a trigger without a skill. It has to be dropped without
  // holding up the one queued after it.
  auto b = director->newTriggerEvent(2, "");
  b->addSubEvent(mark("left", 2, "B"));
  director->newTriggerEvent(2, "one_point")->addSubEvent(mark("left", 2, "C"));
  director->processAutoReleaseTriggers();
  run(3);
  EXPECT_EQ(director->getLeftStatusCtrl(1)->buffs().count("A"), 1u);
  EXPECT_EQ(director->getLeftStatusCtrl(2)->buffs().count("B"), 0u) << "a trigger without a skill plays nothing";
  EXPECT_EQ(director->getLeftStatusCtrl(2)->buffs().count("C"), 1u);
  EXPECT_TRUE(director->triggerEvents.empty());
  EXPECT_EQ(counting().passes, 1) << "the action came once";
}

TEST_F(PlaybackTest, ASuperHitWaitsForTheCamera) {
  auto actor = avatar("left", 2);
  auto target = avatar("right", 3, "anim/fight_monster");
  Fighter t;
  t.teamSide = "right";
  t.curPosition = 3;
  auto hit = std::make_shared<btl::HitEvent>(2, "left", "attack");
  hit->isSuper = true;
  hit->roleId = 7;
  hit->skillName = "Big";
  hit->setTargets({FighterPtr(FighterPtr(), &t)}, std::nullopt);
  director->setCurActiveSide("left");
  director->leftRoundHitEvents.push_back(hit);
  // Time is slowed beforehand so that the camera's arrival has something to restore; at normal
  // speed the last check would prove nothing.
  director->setSlowMotion(0.4);
  director->executeHitEvent();
  // The camera move comes last. When it arrives the strike begins, so the mask and the name are up
  // before that.
  EXPECT_EQ(scene->calls, (std::vector<std::string>{"showSuperMask", "showSuperRoleFlag 7 Big", "moveCamera"}));
  EXPECT_EQ(actor->container->getLocalZOrder(), UI_ZORDER + 10);
  EXPECT_EQ(target->container->getLocalZOrder(), UI_ZORDER + 10);
  EXPECT_EQ(actor->getAvatar()->getCurrent(0)->name(), "stay") << "the strike waits for the camera";
  // The camera needs 0.25 s of game time. At a scale of 0.4 this lasts 0.25 / 0.4 = 0.625 s on the
  // test's clock.
  run(0.25 / 0.4);
  EXPECT_EQ(actor->getAvatar()->getCurrent(0)->name(), "attack");
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 1.f) << "restored when the camera arrived";
}

TEST_F(PlaybackTest, TheSkillNamePanelStandsByItsActor) {
  // Offsets are relative to the actor: slots 1 and 2 have the panel 70 to the right, slots 3 and 4
  // have it 90 to the left with its background mirrored. The left side has it 230 above, the right
  // side 250 below.
  struct Case {
    const char* side;
    int slot;
    tw::Vec2 offset;
    float flip;
  } cases[] = {{"left", 1, {70, 230}, 1}, {"left", 3, {-90, 230}, -1}, {"right", 2, {70, -250}, 1},
               {"right", 4, {-90, -250}, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << c.slot);
    SetUp();
    auto ac = avatar(c.side, c.slot);
    director->setCurActiveSide(c.side);
    // hitList() is the list of the active side, so setCurActiveSide must come first or the record
    // would land in the wrong list.
    director->hitList().push_back(std::make_shared<btl::SkillNameEvent>("Fire", c.side, c.slot, "skill/1.png"));
    director->executeHitEvent();
    EXPECT_EQ(scene->calls, std::vector<std::string>{"showCurSkill Fire skill/1.png"});
    expectAt(scene->skillName->getPosition(), ac->container->getPosition() + c.offset);
    EXPECT_FLOAT_EQ(scene->skillNameBg->getScaleX(), c.flip);
    TearDown();
  }
  // A scene without the display: the playing stops at the skill name.
  SetUp();
  scene->skillDisplay = false;
  avatar("left", 1);
  director->setCurActiveSide("left");
  director->leftRoundHitEvents.push_back(std::make_shared<btl::SkillNameEvent>("Fire", "left", 1, ""));
  director->leftRoundHitEvents.push_back(std::make_shared<btl::SkillNameEvent>("Next", "left", 1, ""));
  director->executeHitEvent();
  EXPECT_TRUE(scene->calls.empty());
  // The first record was taken off the list and "Next" is still in it, so the director stopped
  // there and did not run through the rest.
  EXPECT_EQ(director->leftRoundHitEvents.size(), 1u);
}

TEST_F(PlaybackTest, ABeatenTargetAndAHitWithoutItsActor) {
  auto target = avatar("right", 1, "director_test/strikes");
  // No avatar in the actor's slot: the hit's records show at once and the turn goes on.
  queueHit("two_points", 2);
  // Slot 4 has no avatar, so no animation can supply hit points or an end. The director must show
  // the groups and the skill end itself, or the turn would hang.
  director->leftRoundHitEvents.front()->actorIndex = 4;
  // The cast holds because queueHit pushes the hit before the skill name. A reference is taken so
  // that the loss lands in the hit's own first group.
  auto& group = static_cast<btl::HitEvent&>(*director->leftRoundHitEvents.front()).extraEventGroups.front();
  group.push_back(hp("right", 1, -30, false, true));
  director->executeHitEvent();
  // Checked before any time has run: the hand-over happens within executeHitEvent itself.
  EXPECT_EQ(handedOn(), 1);
  EXPECT_EQ(director->getRightStatusCtrl(1)->buffs().count("end"), 1u);
  EXPECT_EQ(target->getAvatar()->getCurrent(0)->name(), "beaten");
  EXPECT_TRUE(scene->getChildByName("hit_effect_effect_criticalBeaten"));
  run(0.2);
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/fight/hurt.wav"}) << "the beaten skeleton's own events";
  // By 0.7 s the beaten animation has ended; the target must be idle again and its listener gone,
  // or later events would still reach this hit.
  run(0.5);
  EXPECT_EQ(target->getAvatar()->getCurrent(0)->name(), "stay");
  EXPECT_FALSE(target->hasHandlers());
}

TEST_F(PlaybackTest, PassiveAndSuperSpecialsRaiseMaskAndSlowTheTime) {
  auto actor = avatar("left", 1, "director_test/strikes");
  auto target = avatar("right", 2, "anim/fight_monster");
  Fighter t;
  t.teamSide = "right";
  t.curPosition = 2;
  auto hit = std::make_shared<btl::HitEvent>(1, "left", "specials");
  hit->setTargets({FighterPtr(FighterPtr(), &t)}, std::nullopt);
  director->setCurActiveSide("left");
  director->leftRoundHitEvents.push_back(hit);
  director->executeHitEvent();
  // The stages are found by watching the speed: 1, then 0.4, 1, 0.01 and 1 again. Waiting for each
  // change keeps the test free of the exact event times in the skeleton.
  ASSERT_TRUE(runUntil([&] { return dir()->getTimeScale() != 1; }, 60));
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 0.4f) << "beidong_ready";
  EXPECT_EQ(actor->container->getLocalZOrder(), UI_ZORDER + 10);
  EXPECT_EQ(target->container->getLocalZOrder(), UI_ZORDER + 10);
  ASSERT_TRUE(runUntil([&] { return dir()->getTimeScale() == 1; }, 120));
  EXPECT_EQ(actor->container->getLocalZOrder(), 100) << "beidong_end";
  EXPECT_EQ(target->container->getLocalZOrder(), 200);
  // The limit of 0.1 lies between the two slow speeds, so the earlier 0.4 could not be mistaken
  // for this stage.
  ASSERT_TRUE(runUntil([&] { return dir()->getTimeScale() < 0.1f; }, 120));
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 0.01f) << "bisha_ready all but freezes";
  ASSERT_TRUE(runUntil([&] { return dir()->getTimeScale() == 1; }, 60)) << "the camera reset restores it";
  run(2);
  EXPECT_EQ(scene->calls, (std::vector<std::string>{"showSuperMask", "hideSuperMask", "resetCamera",
                                                    "hideSuperRoleFlag", "hideSuperMask"}));
  EXPECT_EQ(director->runningHits(), 0u);
}

TEST_F(PlaybackTest, ABossPartBreaksUnderTheCamera) {
  auto body = avatar("right", 1, "anim/fight_monster", 2);
  auto part = avatar("right", 2, "anim/fight_monster", 21);
  body->role = "boss";
  part->role = "boss_part";
  part->isPart = true;
  // The link from the part to its body is what sends the part's numbers to the body's avatar.
  part->majorAc = body;
  // The record is fatal for the part in slot 2 alone: the part breaks, while the body in slot 1
  // must not be taken for dead.
  director->executeSubEvents(nullptr, {hp("right", 2, -50, true)});
  EXPECT_TRUE(part->isBroken());
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 0.4f);
  EXPECT_EQ(scene->calls, std::vector<std::string>{"moveCamera"});
  EXPECT_EQ(numbers(*body).size(), 1u) << "a part's number goes to its body";
  EXPECT_TRUE(numbers(*part).empty());
  // The camera and the speed are put back by a later step, so both are looked at again after a
  // wait; a missed reset would leave the battle slow and off centre.
  run(0.5);
  EXPECT_EQ(scene->calls, (std::vector<std::string>{"moveCamera", "resetCamera"}));
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 1.f);
  EXPECT_FALSE(body->isDead());
}

TEST_F(PlaybackTest, CombosAndTextsFloatAndLeave) {
  auto ac = avatar("right", 3, "anim/fight_monster");
  director->executeSubEvents(nullptr, {std::make_shared<btl::ComboEvent>("right", 3, 2),
                                       std::make_shared<btl::TextEvent>("right", 3, "格挡", "buff_green"),
                                       std::make_shared<btl::TextEvent>("right", 3, "复活", "")});
  ASSERT_EQ(scene->ui->getChildrenCount(), 2u) << "the skill-name panel and the combo effect";
  // Children are kept in the order they were added here, and the skill-name panel was there first,
  // so the last one is the combo effect.
  tw::Node* combo = scene->ui->getChildren().back().get();
  expectAt(combo->getPosition(), {1000.5f, 525.f});
  ASSERT_EQ(ac->hpEventContainer->getChildrenCount(), 2u);
  auto* second = ac->hpEventContainer->getChildren()[1].get();
  // The starting height is kept because a waiting text is recognised by not moving: at 0.15 s it
  // is still there, at 0.65 s it has risen.
  const float y0 = second->getPositionY();
  run(0.15);
  EXPECT_FLOAT_EQ(second->getPositionY(), y0) << "the second text waits 0.2 s";
  run(0.5);
  EXPECT_GT(second->getPositionY(), y0);
  run(1.5);
  EXPECT_EQ(ac->hpEventContainer->getChildrenCount(), 0u);
  EXPECT_EQ(scene->ui->getChildrenCount(), 1u) << "the combo effect left";
}

TEST_F(PlaybackTest, AnActorKilledByItsOwnHitStillHandsOn) {
  auto actor = avatar("left", 1, "director_test/strikes");
  avatar("right", 1, "director_test/strikes");
  auto hit = queueHit("two_points", 1);
  // The fatal record sits in the same group as "g1", so the first hit point kills the actor in the
  // middle of its own strike, before any run back.
  hit->extraEventGroups.front().push_back(hp("left", 1, -100, true));
  director->executeHitEvent();
  run(3);
  EXPECT_TRUE(actor->isDead());
  EXPECT_EQ(actor->getAvatar(), nullptr);
  EXPECT_EQ(handedOn(), 1) << "its run back cannot come: the death hands on, once";
  EXPECT_EQ(director->runningHits(), 0u);
}

TEST_F(PlaybackTest, APartsNumberStandsAtItsStatusPlaceInTheBody) {
  auto left = Team::create("left"), right = Team::create("right");
  fighter(*left, 1);
  auto body = fighter(*right, 1);
  auto part = fighter(*right, 2);
  // The part's `mid` is the first half of the node name looked for in the body's container: "2001"
  // + "statusLayout".
  part->mid = "2001";
  random_init("part");
  auto battle = Battle::create(left, right, *director);
  auto bodyAc = avatar("right", 1, "anim/fight_monster");
  auto partAc = avatar("right", 2, "anim/fight_monster");
  partAc->isPart = true;
  partAc->majorAc = bodyAc;
  auto place = tw::Node::create();
  place->setPosition(30, 40);
  bodyAc->container->addChild(place, 0, "2001statusLayout");
  auto loss = hp("right", 2, -10);
  // The event keeps a pointer to its data, so the flag can still be set after the event has been
  // made.
  loss->data->part = true;
  director->executeSubEvents(nullptr, {loss});
  tw::Node* number = bodyAc->container->getChildByName("battle_number");
  ASSERT_TRUE(number);
  expectAt(number->getPosition(), {30, 40});
  // Without the fighter there is no `mid` to build the name from. The avatar stays on the stage,
  // so the loss is still shown, now at the container's origin.
  right->fighters.erase(2);
  director->executeSubEvents(nullptr, {loss});
  int numbersAtOrigin = 0;
  // No time has passed since the first number, so it is still here at (30, 40). Counting by
  // position tells the two apart.
  for (const auto& c : bodyAc->container->getChildren())
    if (c->getName() == "battle_number" && c->getPosition() == tw::Vec2{}) ++numbersAtOrigin;
  EXPECT_EQ(numbersAtOrigin, 1) << "a part no longer in its team: the container's origin";
  (void)body;
  (void)battle;
}

}  // namespace


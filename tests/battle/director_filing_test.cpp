// The shown director's filing of what the model records: a table of recording scripts, each
// checked against where its records landed (hit list, groups, skill-end list, before-proposal
// list, triggers, pressure increments) and what the recording calls returned.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/model/battle.h"
#include "battle/scene/battle_director.h"
#include "map/model/team.h"

namespace {

using namespace BattleStageText;

// Gives each case its own director and four fighters. The part is never added to a team, so its
// side and slot are set by hand; it is tied to its body by majorBody alone, and its slot 2 differs
// from the body's slot 1 so that a test can tell which one was used.
struct Fixture {
  std::shared_ptr<BattleDirector> d = BattleDirector::create();
  TeamPtr left = Team::create("left"), right = Team::create("right");
  FighterPtr a, t, body, part;
  Fixture() {
    d->setCurActiveSide("left");
    a = make(*left, 1);
    t = make(*right, 3);
    body = make(*right, 1, 2);
    part = std::make_shared<Fighter>();
    part->teamSide = "right";
    part->curPosition = 2;
    part->majorBody = body;
  }
  static FighterPtr make(Team& team, int slot, int gridStyle = 1) {
    auto f = std::make_shared<Fighter>();
    f->spineName = "anim/fight_hero";
    f->teamSide = team.side;
    f->gridStyle = gridStyle;
    team.addFighter(f, slot);
    f->hp = 100;
    return f;
  }
  // The event always concerns slot 3 on the right, where t stands. The sign of the change decides
  // its meaning: a positive one makes it a gain.
  HpEvent loss(double change, bool direct = false) {
    HpEvent e;
    e.side = "right";
    e.position = 3;
    e.kind = "p";
    e.change = change;
    e.maximum = 100;
    e.directHit = direct;
    return e;
  }
  // The order matters: the targets and the group attach to the newest hit, so the hit must be
  // recorded first. Without the group, later texts and losses would have nowhere to land in it.
  void hit(const std::string& anim = "attack") {
    d->newHitEvent(*a, anim);
    d->setHitTargets({t.get()});
    d->newExtraEventGroup();
  }
  // Reads the left list only, and the cast is unchecked: use it just where the record is known to
  // be a hit, since a skill name is filed in the same kind of list. An index past the end throws.
  btl::HitEvent& hitAt(size_t i) { return static_cast<btl::HitEvent&>(*d->leftRoundHitEvents.at(i)); }
};

// An ASSERT inside a script or check returns from that lambda alone, so a script that stops early
// is still followed by its check.
TEST(DirectorFiling, RecordsLandWhereTheirStageSends) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> script;
    std::function<void(Fixture&)> check;
  };
  const Case cases[] = {
      {"a loss straight from a hit before the proposal is handed back but not filed",
       [](Fixture& f) {
         f.d->setCurStage(BeforePropose);
         f.hit("");
         auto kept = f.d->newHpEvent(f.loss(-12, true));
         ASSERT_TRUE(kept);
         // Writing to the returned record shows why it comes back although no list holds it: the
         // caller can still fill it in.
         kept->hideParts.push_back(2);
         EXPECT_TRUE(f.d->newHpEvent(f.loss(-3, false)));
       },
       [](Fixture& f) {
         ASSERT_EQ(f.d->beforeProposeEvents.size(), 1u) << "only the buff's loss";
         auto& e = static_cast<btl::HpEvent&>(*f.d->beforeProposeEvents[0]);
         EXPECT_EQ(e.diff(), -3);
         // The hit had an open group, yet the buff's loss went to the before-proposal list: in
         // this stage the stage outranks the group.
         EXPECT_TRUE(f.hitAt(0).extraEventGroups.at(0).empty());
       }},
      {"two pressure increments of one slot in the automatic release keep the second",
       [](Fixture& f) {
         f.hit();
         f.d->setCurStage(AutoRelease);
         // The increments are keyed by slot without the side, so the right's 9 for slot 2 replaces
         // the left's 5 instead of adding up to 14.
         f.d->newApEvent("left", 2, 5);
         f.d->newApEvent("right", 2, 9);
         f.d->newApEvent("left", 3, 1);
         f.d->newEnergyEvent("left", 2, 4);
       },
       [](Fixture& f) {
         EXPECT_EQ(f.d->apEvents, (std::map<int, double>{{2, 9}, {3, 1}}));
         EXPECT_TRUE(f.hitAt(0).extraEventGroups.at(0).empty()) << "neither pressure nor energy reached the group";
       }},
      {"a text before any hit is dropped; after a hit with a group it lands there",
       [](Fixture& f) {
         f.d->setCurStage(Proposing);
         f.d->newTextEvent(3, "right", "lost", "buff_green");
         // With no hit to mark, the combo is lost too; it isn't held back for the hit that
         // follows.
         f.d->newComboEvent("left", 1, 2);
         f.hit();
         f.d->newTextEvent(3, "right", "kept", "buff_blue");
       },
       [](Fixture& f) {
         ASSERT_EQ(f.d->leftRoundHitEvents.size(), 1u);
         const auto& group = f.hitAt(0).extraEventGroups.at(0);
         ASSERT_EQ(group.size(), 1u);
         ASSERT_EQ(group[0]->kind, btl::EventKind::Text);
         EXPECT_EQ(static_cast<btl::TextEvent&>(*group[0]).text, "kept");
         EXPECT_EQ(group[0]->actorSide, "right");
         EXPECT_EQ(group[0]->actorIndex, 3);
         EXPECT_FALSE(f.hitAt(0).isCombo) << "the combo came before the hit";
       }},
      {"AI mode drops buff removals and triggers, keeps buff additions",
       [](Fixture& f) {
         // This flag is global, not part of the director, so the script must clear it again before
         // other cases run.
         AI_MODE = true;
         f.d->setCurStage(BeforePropose);
         f.d->newBuffEvent("left", 1, "Poison", 3.0, true, 10);
         f.d->newClearBuffEvent("left", 1, "Poison");
         // Callers have to expect a null trigger in this mode.
         EXPECT_EQ(f.d->newTriggerEvent(1, "attack"), nullptr);
         AI_MODE = false;
       },
       [](Fixture& f) {
         ASSERT_EQ(f.d->beforeProposeEvents.size(), 1u);
         auto& b = static_cast<btl::BuffEvent&>(*f.d->beforeProposeEvents[0]);
         EXPECT_EQ(b.kind, btl::EventKind::Buff);
         EXPECT_EQ(b.buffType, "Poison");
         EXPECT_EQ(b.value, 3.0);
         EXPECT_TRUE(b.isLoop);
         EXPECT_EQ(b.buffEffectZOrder, 10);
         EXPECT_TRUE(f.d->triggerEvents.empty());
       }},
      {"outside AI mode a removal files and a trigger collects the release's records",
       [](Fixture& f) {
         f.d->setCurStage(BeforePropose);
         f.d->newClearBuffEvent("left", 1, "Poison");
         auto t = f.d->newTriggerEvent(2, "attack");
         ASSERT_TRUE(t);
         // From here on records go to the newest trigger instead of the before-proposal list, in
         // the order they are made: first the buff, then the loss.
         f.d->setCurStage(AutoRelease);
         f.d->newBuffEvent("left", 2, "Shield", std::nullopt, false, -10);
         EXPECT_TRUE(f.d->newHpEvent(f.loss(-5)));
       },
       [](Fixture& f) {
         ASSERT_EQ(f.d->beforeProposeEvents.size(), 1u);
         EXPECT_EQ(f.d->beforeProposeEvents[0]->kind, btl::EventKind::ClearBuff);
         ASSERT_EQ(f.d->triggerEvents.size(), 1u);
         EXPECT_EQ(f.d->triggerEvents[0]->actorIndex, 2);
         ASSERT_EQ(f.d->triggerEvents[0]->subEvents.size(), 2u);
         EXPECT_EQ(f.d->triggerEvents[0]->subEvents[0]->kind, btl::EventKind::Buff);
         EXPECT_EQ(f.d->triggerEvents[0]->subEvents[1]->kind, btl::EventKind::Hp);
       }},
      {"a loss in the running stage marks the hit; with no hit record it is lost and none comes back",
       [](Fixture& f) {
         f.d->setCurStage(Proposing);
         // A loss needs a hit to mark, so without one the caller gets null, while the gain on the
         // next line does return a record that ends up in no list.
         EXPECT_EQ(f.d->newHpEvent(f.loss(-7)), nullptr);
         EXPECT_TRUE(f.d->newHpEvent(f.loss(+7))) << "a gain comes back even unfiled";
         f.hit();
         EXPECT_TRUE(f.d->newHpEvent(f.loss(-8)));
         f.d->setCurStage(ActionEnd);
         EXPECT_TRUE(f.d->newHpEvent(f.loss(-2)));
         f.d->newBuffEvent("right", 3, "Stun", 1.0, false, 0);
       },
       [](Fixture& f) {
         ASSERT_EQ(f.d->leftRoundHitEvents.size(), 1u);
         EXPECT_TRUE(f.hitAt(0).isHit);
         // The one entry is the loss of 8. The earlier gain of 7 was never filed, and the loss of
         // 2 went to the skill-end list because the stage had moved on to ActionEnd.
         EXPECT_EQ(f.hitAt(0).extraEventGroups.at(0).size(), 1u);
         ASSERT_EQ(f.hitAt(0).skillEndEvent.size(), 2u);
         EXPECT_EQ(f.hitAt(0).skillEndEvent[1]->kind, btl::EventKind::Buff);
       }},
      {"isNextHitCombo: the second of three hits, the only one of one; none on an empty list",
       [](Fixture& f) {
         EXPECT_FALSE(f.d->isNextHitCombo().has_value());
         f.d->setCurStage(Proposing);
         f.hit("atk_1");
         EXPECT_EQ(f.d->isNextHitCombo(), std::optional<bool>(false));
         f.d->newComboEvent("left", 1, 2);
         EXPECT_EQ(f.d->isNextHitCombo(), std::optional<bool>(true)) << "one hit: its own flag";
         f.hit("atk_2");
         f.hit("atk_3");
         // The combo marks the newest hit, so the flags now read true, false, true. Only the
         // middle one is false, which tells the second hit's answer apart from the first's and the
         // last's.
         f.d->newComboEvent("left", 1, 3);
       },
       [](Fixture& f) {
         ASSERT_EQ(f.d->leftRoundHitEvents.size(), 3u);
         EXPECT_TRUE(f.hitAt(0).isCombo);
         EXPECT_FALSE(f.hitAt(1).isCombo);
         EXPECT_TRUE(f.hitAt(2).isCombo);
         EXPECT_EQ(f.d->isNextHitCombo(), std::optional<bool>(false)) << "the second hit's flag";
         // A combo does two things: it sets the hit's flag and files an event with the level in
         // the hit's open group.
         auto& combo = static_cast<btl::ComboEvent&>(*f.hitAt(2).extraEventGroups.at(0).at(0));
         EXPECT_EQ(combo.comboLv, 3);
         EXPECT_EQ(f.d->isNextEventSameActor(f.hitAt(0)), std::optional<bool>(true));
       }},
      {"a slot argument files the hit under that slot; a part's hit is its body's",
       [](Fixture& f) {
         f.d->setCurStage(Proposing);
         f.d->newHitEvent(*f.a, "attack", 4);
         f.d->newHitEvent(*f.part, "slam");
         // The targets belong to the newest hit, the part's. The explicit 3 wins over the slot of
         // the fighter passed in, which stands in slot 1.
         f.d->setHitTargets({f.a.get()}, 3);
         f.d->newSuperHitEvent(*f.a, "bisha", "Big one");
       },
       [](Fixture& f) {
         ASSERT_EQ(f.d->leftRoundHitEvents.size(), 3u);
         EXPECT_EQ(f.hitAt(0).actorSide, "left");
         EXPECT_EQ(f.hitAt(0).actorIndex, 4);
         EXPECT_EQ(f.hitAt(1).actorSide, "right");
         // The part stands in slot 2, but the hit is filed under slot 1, the slot of its
         // majorBody.
         EXPECT_EQ(f.hitAt(1).actorIndex, 1);
         EXPECT_EQ(f.hitAt(1).targetIndex, std::optional<int>(3));
         EXPECT_EQ(f.hitAt(1).targetSlot(), 3);
         EXPECT_TRUE(f.hitAt(2).isSuper);
         EXPECT_EQ(f.hitAt(2).skillName, "Big one");
       }},
      {"the active side picks the hit list; a skill name has no group",
       [](Fixture& f) {
         f.d->setCurStage(Proposing);
         f.d->setCurActiveSide("right");
         f.d->showSkillName("Fire", "right", 3, "skill/1.png");
         // The newest record is a skill name, which can't hold a group, so this call opens none
         // and the text after it is dropped.
         f.d->newExtraEventGroup();
         f.d->newTextEvent(3, "right", "lost", "");
       },
       [](Fixture& f) {
         EXPECT_TRUE(f.d->leftRoundHitEvents.empty());
         ASSERT_EQ(f.d->rightRoundHitEvents.size(), 1u);
         EXPECT_EQ(f.d->rightRoundHitEvents[0]->kind, btl::EventKind::SkillName);
         EXPECT_EQ(f.d->getCurExtraEventGroup(), nullptr);
       }},
  };
  // A fresh fixture for each case keeps records from leaking from one case into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.script(f);
    c.check(f);
  }
  AI_MODE = false;
}

TEST(DirectorFiling, SlotTablesAndCentres) {
  const auto& t = BattleSlotTables::get();
  // The tables are indexed by slot number, starting at 1. Slots 1 and 4 lie 1000.5 apart, so
  // neighbours are 333.5 apart and the middle of the row is at 665.666.
  EXPECT_NEAR(t.leftArea[1].x, 165.416, 1e-3);
  EXPECT_NEAR(t.leftArea[4].x, 1165.916, 1e-3);
  EXPECT_NEAR(t.leftArea[2].y, 176.667, 1e-3);
  EXPECT_NEAR(t.rightArea[3].y, 481.333, 1e-3);
  // The left move slot lies 120 above its row in y, 176.667 to 296.667, and the right one 120
  // below its side's centre, 573.333 to 453.333, so both shift towards the other team.
  EXPECT_NEAR(t.leftMoveSlot[2].y, 296.667, 1e-3);
  EXPECT_NEAR(t.rightMoveSlot[2].y, 453.333, 1e-3);
  // Slots 2 and 3 lie at 498.916 and 832.416, and their midpoint is 665.666: a fighter covering
  // two slots is centred between its own slot and the next.
  EXPECT_NEAR(t.rightBigArea2[2].x, 665.666, 1e-3);
  EXPECT_NEAR(t.rightBigArea2[4].x, 582.958, 1e-3);
  // Both centres are the mean of the four slot points, each on its own side's row.
  EXPECT_NEAR(t.leftCenter.x, 665.666, 1e-3);
  EXPECT_NEAR(t.leftCenter.y, 176.667, 1e-3);
  EXPECT_NEAR(t.rightCenter.x, 665.666, 1e-3);
  EXPECT_NEAR(t.rightCenter.y, 573.333, 1e-3);
  // The mean of slots 1, 2 and 3 is the x of slot 2, so a fighter three slots wide that starts in
  // slot 1 is centred there.
  EXPECT_NEAR(t.leftBigArea3[1].x, t.leftArea[2].x, 1e-3);
}

}  // namespace

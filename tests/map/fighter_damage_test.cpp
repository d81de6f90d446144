// A fighter's fight state against a fake battle and a recording presenter: the damage intake
// step by step, linked damage, absorption and burns, the buff list, proposals, criticals,
// pressure, healing and energy.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle_test_support.h"
#include "core/random.h"
#include "data/json_fields.h"

using nlohmann::json;
using namespace battletest;

namespace {

using Log = std::vector<std::string>;

// Fixture with two opponents: hero (100 hp) on the left and foe (80 hp) on the right. The tests
// call the fighters directly and compare return values, the fields left behind, the presenter's
// text log and the stages the battle recorded.
class FighterDamageTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    hero = fighter(left, 1, "hero", {{"hpMax", 100}, {"apMax", 100}, {"pAtk", 40}, {"def", 20}});
    foe = fighter(right, 1, "foe", {{"hpMax", 80}, {"pAtk", 20}});
    // The intake takes the striker from the battle, not from an argument. Buffs and attributes set
    // on foe, such as Invisible, extraApDamage or vampire, therefore act on hits that hero
    // receives.
    battle.curAttacker = foe;
    battle.curHitTarget = hero;
  }
  FighterPtr hero, foe;
};

// A minimal skill record; skill(61001) has the id 61001 and the name "s61001".
json skill(int id) { return {{"id", id}, {"name", "s" + std::to_string(id)}}; }

}  // namespace

// Runs one hit per table row through recieveDamage and compares the return value, hp, pressure and
// the exact order of events. Both fighters are reset before each row, so a row describes only what
// differs from a plain hit of 10 on 100 hp.
TEST_F(FighterDamageTest, DamageIntakeStepByStep) {
  struct Case {
    const char* name;
    // Runs after the reset and before the logs are emptied, so events caused by the arrangement
    // itself do not count.
    std::function<void(Fighter& h, Fighter& a)> arrange;
    double damage;
    bool critical;
    bool directHit;
    // The return value of recieveDamage. A burn's loss is not part of it: in the burn row 10 is
    // returned while hp falls by 16, from 100 to 84.
    double taken;
    double hp;
    double ap;
    Log log;
    // Extra expectations for the row; may be null, and is then skipped.
    std::function<void(Fighter& h, Fighter& a)> check;
  };
  const auto none = [](Fighter&, Fighter&) {};
  // A log entry for a loss reads side, place, p or m, amount/maximum and the label of the hit in
  // quotes; "m 7/100" is a rise of pressure by 7. The amount is the full damage, even where hp
  // runs out.
  const std::vector<Case> cases = {
      {"a plain hit", none, 10, false, false, 10, 90, 0, {"hp left 1 p -10/100 '普攻'"},
       [&](Fighter& h, Fighter&) {
         // A hit that is not blocked passes stage 23 and then 24, with a t and a b entry for each.
         // The block row further down has one more b entry, for stage 25, between the two.
         EXPECT_EQ(battle.stages, (Log{"t hero 23", "b hero 23", "t hero 24", "b hero 24"}));
         EXPECT_EQ(h.statistics["damage"], 10);
       }},
      {"a shield of 1 takes the hit and goes", [](Fighter& h, Fighter&) { h.addBuff(buff(BuffType::Shield, 1)); }, 10,
       false, false, 0, 100, 0, {"clear left 1 Shield", "text left 1 护盾 buff_blue"},
       [&](Fighter& h, Fighter&) {
         EXPECT_FALSE(h.checkBuffExisting(BuffType::Shield));
         // The shield ends the intake before any stage is reached, so before-damage rules do not
         // run for a shielded hit.
         EXPECT_TRUE(battle.stages.empty());
       }},
      {"a shield of 2 stays at 1", [](Fighter& h, Fighter&) { h.addBuff(buff(BuffType::Shield, 2)); }, 10, false,
       false, 0, 100, 0, {"text left 1 护盾 buff_blue"},
       [](Fighter& h, Fighter&) { EXPECT_EQ((*h.getBuff(BuffType::Shield))["value"], 1); }},
      {"immune to hp damage", [](Fighter& h, Fighter&) { h.addBuff(buff(BuffType::HpNoDmg, 0)); }, 10, false, false, 0,
       100, 0, {"hp left 1 m 0/100 '普攻'", "text left 1 物理免疫 buff_blue"}, nullptr},
      {"a physical mark adds to the damage", [](Fighter& h, Fighter&) { h.addBuff(buff(BuffType::pMark, 5)); }, 10,
       false, false, 15, 85, 0, {"clear left 1 pMark", "hp left 1 p -15/100 '普攻'"}, nullptr},
      {"a magic mark turns into pressure", [](Fighter& h, Fighter&) { h.addBuff(buff(BuffType::mMark, 7)); }, 10, false,
       false, 10, 90, 7, {"hp left 1 m 7/100 ''", "clear left 1 mMark", "hp left 1 p -10/100 '普攻'"}, nullptr},
      {"the damage effect rounds up", [](Fighter& h, Fighter&) { h.curAttrs.dmgEffect = 0.25; }, 10, false, false, 13,
       87, 0, {"hp left 1 p -13/100 '普攻'"}, nullptr},
      {"an invisible striker doubles", [](Fighter&, Fighter& a) { a.addBuff(buff(BuffType::Invisible, 0)); }, 10, false,
       false, 20, 80, 0, {"hp left 1 p -20/100 '普攻'"}, nullptr},
      {"before-damage rules add the extra damage",
       [&](Fighter&, Fighter&) {
         // Assigns the extra damage instead of adding to it, so it stays 4 however often the stage
         // comes up; the hit becomes 10 + 4 = 14.
         battle.onTriggers = [](Fighter& f, int stage) {
           if (stage == Stage.beforeDamage) f.extraDamage = 4;
         };
       },
       10, false, false, 14, 86, 0, {"hp left 1 p -14/100 '普攻'"}, nullptr},
      {"the striker's extra pressure damage", [](Fighter&, Fighter& a) { a.extraApDamage = 3; }, 10, false, false, 10,
       90, 3, {"hp left 1 m 3/100 ''", "hp left 1 p -10/100 '普攻'"}, nullptr},
      {"block 100 with blockDamage 10 halves",
       [](Fighter& h, Fighter&) {
         // A block value of 100 makes the block happen in this row; the reset loop puts it back to
         // 0 so that later rows are not blocked.
         h.block = 100;
         h.curAttrs.blockDamage = 10;
       },
       10, false, false, 5, 95, 0, {"text left 1 格挡 buff_green", "hp left 1 p -5/100 '普攻'"},
       [&](Fighter&, Fighter&) {
         EXPECT_EQ(battle.stages, (Log{"t hero 23", "b hero 23", "b hero 25", "t hero 24", "b hero 24"}));
       }},
      {"anger doubles", [](Fighter& h, Fighter&) { h.curAttrs.angerTime = 2; }, 10, false, false, 20, 80, 0,
       {"hp left 1 p -20/100 '普攻'"}, nullptr},
      {"a critical adds pressure and marks the striker", none, 10, true, false, 10, 90, 5,
       {"hp left 1 m 5/100 ''", "hp left 1 p -10/100 '普攻' critical"},
       [](Fighter&, Fighter& a) { EXPECT_TRUE(a.isNeedReduceAp); }},
      {"a direct hit is reported as one", none, 10, false, true, 10, 90, 0, {"hp left 1 p -10/100 '普攻' direct"},
       nullptr},
      {"a kill keeps the overflow", [](Fighter& h, Fighter&) { h.hp = 8; }, 10, false, false, 10, 0, 0,
       {"hp left 1 p -10/100 '普攻' killed"}, [](Fighter& h, Fighter&) { EXPECT_EQ(h.dmgOF, 2); }},
      {"the striker's vampire heals it on the expected damage",
       [](Fighter& h, Fighter& a) {
         // The heal is half of the expected 11, 5.5 rounded up to 6, which takes foe from 50 to
         // 56. Working from the 10 actually taken would give 5, so the row tells the two apart.
         a.curAttrs.vampire = 0.5;
         a.hp = 50;
         h.expectedDamage = 11;
       },
       10, false, false, 10, 90, 0, {"hp left 1 p -10/100 '普攻'", "hp right 1 p 6/80 ''"},
       [](Fighter&, Fighter& a) { EXPECT_EQ(a.hp, 56); }},
      {"an absorber smaller than the hit lowers it and is used up",
       [](Fighter& h, Fighter&) {
         // The absorber takes 4 of the 10 and is spent. The expected damage goes down by the same
         // 4, so whatever is worked out from it later, such as the vampire heal, sees 6.
         h.addBuff(buff(BuffType::DmgSuck, 4));
         h.expectedDamage = 10;
       },
       10, false, false, 6, 94, 0,
       {"text left 1 伤害吸收 4 buff_green", "clear left 1 DmgSuck", "hp left 1 p -6/100 '普攻'"},
       [](Fighter& h, Fighter&) { EXPECT_EQ(h.expectedDamage, 6); }},
      {"an absorber larger than the hit takes it all and keeps the rest",
       [](Fighter& h, Fighter&) {
         // Only 10 of the 15 are needed, so 5 stay in the buff, the text shows 10, and no hp event
         // follows because nothing is left of the hit.
         h.addBuff(buff(BuffType::DmgSuck, 15));
         h.expectedDamage = 10;
       },
       10, false, false, 0, 100, 0, {"text left 1 伤害吸收 10 buff_green"},
       [](Fighter& h, Fighter&) {
         EXPECT_EQ((*h.getBuff(BuffType::DmgSuck))["value"], 5);
         EXPECT_EQ(h.expectedDamage, 0);
       }},
      {"a burn flares up and its loss is taken from hp", [](Fighter& h, Fighter&) { h.addBuff(buff(BuffType::Burn, 6)); },
       10, false, false, 10, 84, 0,
       {"hp left 1 p -6/100 '普攻'", "clear left 1 Burn", "text left 1 引燃 buff_blue", "hp left 1 p -10/100 '普攻'"},
       [](Fighter& h, Fighter&) { EXPECT_EQ(h.statistics["damage"], 16); }},
      {"a burn that kills reports the kill",
       [](Fighter& h, Fighter&) {
         // The burn's 6 on 5 hp kills and leaves 1 over. The hit still runs its course on a
         // fighter with 0 hp and adds its whole 10, giving 11, but only the burn's event carries
         // the killed mark.
         h.addBuff(buff(BuffType::Burn, 6));
         h.hp = 5;
       },
       10, false, false, 10, 0, 0,
       {"hp left 1 p -6/100 '普攻' killed", "clear left 1 Burn", "text left 1 引燃 buff_blue",
        "hp left 1 p -10/100 '普攻'"},
       [](Fighter& h, Fighter&) { EXPECT_EQ(h.dmgOF, 11); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // foe is reset as well, since several rows put buffs or attributes on the striker. The rows
    // count on init() to bring back hp, pressure and curAttrs; the fields set below it are cleared
    // by hand.
    for (const FighterPtr& f : {hero, foe}) {
      f->clearAllBuff();
      f->init();
      f->block = 0;
      f->dmgOF = 0;
      f->expectedDamage = 0;
      f->extraApDamage = 0;
      f->isNeedReduceAp = false;
      f->statistics = {{"damage", 0}};
    }
    // Has to come before arrange, because a row may install its own callback there.
    battle.onTriggers = nullptr;
    c.arrange(*hero, *foe);
    // Emptied only now, so that the log holds the events of the hit alone and not those of the
    // buffs added by arrange.
    presenter.log.clear();
    battle.stages.clear();
    // The same seed for every row keeps any random draw in the intake repeatable, whatever rows
    // are added or moved.
    random_init(1);
    EXPECT_EQ(hero->recieveDamage(c.damage, c.critical, "普攻", c.directHit), c.taken);
    EXPECT_EQ(hero->hp, c.hp);
    EXPECT_EQ(hero->ap, c.ap);
    EXPECT_EQ(presenter.log, c.log);
    if (c.check) c.check(*hero, *foe);
  }
}

// Several of the intake's buffs in one list, and rules that change the list while the intake
// runs: each step finds the list as it stands when its turn comes.
TEST_F(FighterDamageTest, DamageIntakeFindsTheListAsEachStepComes) {
  // One row: the buffs held at the start, an optional rule that changes the list in the middle of
  // the hit, and the outcome including the buffs left over.
  struct Case {
    const char* name;
    std::vector<json> buffs;
    /// What the fighter's before-damage rules do the first time they run (none when null).
    std::function<void(Fighter& h)> firstBeforeDamage;
    double taken;
    double hp;
    double ap;
    Log log;
    /// The type names held afterwards, in order.
    std::vector<std::string> held;
  };
  // The first row in numbers: the burn takes 6 (100 to 94), the absorber lowers the hit from 10 to
  // 6, the mark raises it to 11, and 94 - 11 = 83. The log fixes the order of burn, absorber,
  // mark.
  const std::vector<Case> cases = {
      {"a burn, an absorber and a physical mark together",
       {buff(BuffType::pMark, 5), buff(BuffType::DmgSuck, 4), buff(BuffType::Burn, 6)}, nullptr, 11, 83, 0,
       {"hp left 1 p -6/100 '普攻'", "clear left 1 Burn", "text left 1 引燃 buff_blue",
        "text left 1 伤害吸收 4 buff_green", "clear left 1 DmgSuck", "clear left 1 pMark",
        "hp left 1 p -11/100 '普攻'"},
       {}},
      {"a shield keeps every other buff of the intake", {buff(BuffType::Burn, 6), buff(BuffType::Shield, 2)}, nullptr, 0,
       100, 0, {"text left 1 护盾 buff_blue"}, {"Shield", "Burn"}},
      {"a burn still flares before the immunity", {buff(BuffType::HpNoDmg, 0), buff(BuffType::Burn, 6)}, nullptr, 0, 94,
       0,
       {"hp left 1 p -6/100 '普攻'", "clear left 1 Burn", "text left 1 引燃 buff_blue", "hp left 1 m 0/100 '普攻'",
        "text left 1 物理免疫 buff_blue"},
       {"HpNoDmg"}},
      {"the magic mark's pressure rules give a physical mark, which adds", {buff(BuffType::mMark, 7)},
       [](Fighter& h) { h.addBuff(buff(BuffType::pMark, 5)); }, 15, 85, 7,
       {"buff left 1 pMark none loop 10", "hp left 1 m 7/100 ''", "clear left 1 mMark", "clear left 1 pMark",
        "hp left 1 p -15/100 '普攻'"},
       {}},
      {"the magic mark's pressure rules clear every buff: the physical mark is gone too",
       {buff(BuffType::pMark, 5), buff(BuffType::mMark, 7)}, [](Fighter& h) { h.clearAllBuff(); }, 10, 90, 7,
       {"hp left 1 m 7/100 ''", "hp left 1 p -10/100 '普攻'"}, {}},
      {"an absorber that the magic mark's rules give comes too late for this hit",
       {buff(BuffType::Burn, 3), buff(BuffType::mMark, 2)},
       [](Fighter& h) { h.addBuff(buff(BuffType::DmgSuck, 4)); }, 10, 87, 2,
       {"hp left 1 p -3/100 '普攻'", "clear left 1 Burn", "text left 1 引燃 buff_blue", "buff left 1 DmgSuck none loop -10",
        "hp left 1 m 2/100 ''", "clear left 1 mMark", "hp left 1 p -10/100 '普攻'"},
       {"DmgSuck"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hero->clearAllBuff();
    hero->init();
    hero->statistics = {{"damage", 0}};
    // Equal to the hit of 10 passed below, as a striker's calculation would leave it.
    hero->expectedDamage = 10;
    for (const json& b : c.buffs) hero->addBuff(b);
    // The magic mark's pressure damage reaches the before-damage stage, and the hit itself reaches
    // it again. Without this flag the rule would run both times and, for example, give a second
    // physical mark.
    bool ran = false;
    // Reacts to hero only and is installed after the buffs are added, so the rule first fires
    // inside the hit. It marks itself as run before calling the rule, so a rule that led back to
    // this stage would not start again.
    battle.onTriggers = [&](Fighter& f, int stage) {
      if (&f != hero.get() || stage != Stage.beforeDamage || ran || !c.firstBeforeDamage) return;
      ran = true;
      c.firstBeforeDamage(f);
    };
    presenter.log.clear();
    random_init(1);
    EXPECT_EQ(hero->recieveDamage(10, false, "普攻"), c.taken);
    EXPECT_EQ(hero->hp, c.hp);
    EXPECT_EQ(hero->ap, c.ap);
    EXPECT_EQ(presenter.log, c.log);
    std::vector<std::string> held;
    // Read from the list itself, so the expectation covers the order of the remaining buffs as
    // well as their presence.
    for (const json& b : *hero->buffList) held.push_back(getBuffTypeName(b));
    EXPECT_EQ(held, c.held);
  }
  // The callback refers to variables of a loop pass that has ended, so it is removed here.
  battle.onTriggers = nullptr;
}

// Three linked fighters on both sides must each be hit once and not pass the damage round in
// circles. The log shows how: a fighter's link is cleared before the others are hit, and the
// passed-on hits carry their own label.
TEST_F(FighterDamageTest, LinkedDamageEndsAfterOneRound) {
  auto mate = fighter(left, 2, "mate", {{"hpMax", 50}});
  auto far = fighter(right, 2, "far", {{"hpMax", 50}});
  // foe gets no link, so it must not appear in the log although it stands on the same side as far.
  for (const FighterPtr& f : {hero, mate, far}) f->addBuff(buff(BuffType::DmgLink, 0));
  presenter.log.clear();
  random_init(1);
  EXPECT_EQ(hero->recieveDamage(10, false, "普攻"), 10);
  EXPECT_EQ(mate->hp, 40);
  EXPECT_EQ(far->hp, 40);
  EXPECT_EQ(presenter.log, (Log{"clear left 1 DmgLink", "clear left 2 DmgLink", "hp left 2 p -10/50 '伤害链接'",
                                "clear right 2 DmgLink", "hp right 2 p -10/50 '伤害链接'",
                                "hp left 1 p -10/100 '普攻'"}));
  presenter.log.clear();
  hero->recieveDamage(10, false, "普攻");  // every link is spent
  EXPECT_EQ(presenter.log, (Log{"hp left 1 p -10/100 '普攻'"}));
  // A linked hit passes nothing on, and spends the link of the fighter it lands on.
  hero->addBuff(buff(BuffType::DmgLink, 0));
  mate->addBuff(buff(BuffType::DmgLink, 0));
  // Uses the label of a passed-on hit directly. mate still holds a link and would lose 5 if this
  // hit were passed on; its 40 hp show that it is not.
  hero->recieveDamage(5, false, "伤害链接");
  EXPECT_EQ(mate->hp, 40);
  EXPECT_FALSE(hero->checkBuffExisting(BuffType::DmgLink));
}

// Killing a body of several places must report which places to hide and take its living parts out
// of the team, while a part's own state still leans on its body.
TEST_F(FighterDamageTest, BodyFallingHidesItsLivingParts) {
  auto bigTeam = Team::create("right");
  battle.rightTeam = bigTeam;
  auto body = fighter(bigTeam, 1, "body", {{"hpMax", 30}});
  body->gridStyle = 3;
  bigTeam->addFighter(body, 1);
  // Keeps the parts alive after the team has dropped them; they are hit and questioned again
  // below.
  std::vector<FighterPtr> parts;
  // The body is already in the team when the parts arrive, and adding them is what fills
  // body->parts, as the assertion below confirms.
  for (int pos : {2, 3}) {
    auto part = std::make_shared<Fighter>();
    part->name = "part" + std::to_string(pos);
    part->teamSide = "right";
    part->originAttrs = BasicAttribute::create({{"hpMax", 10}});
    bigTeam->addFighter(part, pos);
    parts.push_back(part);
  }
  ASSERT_EQ(body->parts.size(), 2u);
  presenter.log.clear();
  random_init(1);
  // 40 damage on 30 hp kills the body; the one hp event carries both the kill and the places 2 and
  // 3.
  body->recieveDamage(40);
  ASSERT_EQ(presenter.hpEvents.size(), 1u);
  EXPECT_TRUE(presenter.hpEvents[0]->killed);
  EXPECT_EQ(presenter.hpEvents[0]->hideParts, (std::vector<int>{2, 3}));
  EXPECT_EQ(bigTeam->fighters.size(), 1u);
  EXPECT_FALSE(bigTeam->targetsPool.count(2));
  EXPECT_FALSE(bigTeam->targetsPool.count(3));
  // A part is reported as a part, and a part's stun is its body's.
  presenter.log.clear();
  parts[0]->recieveDamage(3);
  EXPECT_EQ(presenter.log, (Log{"hp right 2 p -3/10 '' part"}));
  EXPECT_FALSE(parts[0]->isStun());
  // A fighter at 0 hp refuses a stun, so the body needs hp again before the buff can be added.
  body->hp = 30;
  body->addBuff(buff(BuffType::Stun, 0));
  EXPECT_TRUE(parts[1]->isStun());
}

// Covers how the list is sorted, what adding returns, when events are sent, and who shares a list
// after it is cleared.
TEST_F(FighterDamageTest, BuffListOrderStackingAndEvents) {
  Fighter& h = *hero;
  h.addBuff(buff(BuffType::DefUp, 0, 1, Stage.beforePropose, 5));
  h.addBuff(buff(BuffType::pAtkUp, 0, 1, Stage.beforePropose, 1));
  h.addBuff(buff(BuffType::CritUp, 0, 1, Stage.beforePropose, 5));
  std::vector<std::string> order;
  for (const json& b : *h.buffList) order.push_back(getBuffTypeName(b));
  // Sorted by the last argument, smallest first. Among equals the newer buff goes in front: CritUp
  // was added after DefUp, both with 5.
  EXPECT_EQ(order, (std::vector<std::string>{"pAtkUp", "CritUp", "DefUp"}));
  // Poison tops up to at most 3; a held Poison above 3 stays.
  h.addBuff(buff(BuffType::Poison, 2));
  // 2 + 2 would be 4 and is held at 3. Adding returns nullopt when the buff is only stored and did
  // not run at once.
  EXPECT_EQ(h.addBuff(buff(BuffType::Poison, 2)), std::nullopt);
  EXPECT_EQ((*h.getBuff(BuffType::Poison))["value"], 3);
  foe->addBuff(buff(BuffType::Poison, 4));
  foe->addBuff(buff(BuffType::Poison, 2));
  // The limit of 3 applies to topping up and does not cut down a stronger Poison, so 4 stays 4.
  EXPECT_EQ((*foe->getBuff(BuffType::Poison))["value"], 4);
  EXPECT_EQ(foe->getBuffs(BuffType::Poison).size(), 1u);
  // The events of adding: a buff that runs at once reports its result and display.
  presenter.log.clear();
  h.hp = 50;
  // Runs while being added and returns the amount healed. The hp event comes before the buff
  // event, which repeats the result as its last number.
  EXPECT_EQ(h.addBuff(buff(BuffType::HpUp, 10, 1, Stage.rightNow)), 10);
  EXPECT_EQ(presenter.log, (Log{"hp left 1 p 10/100 ''", "buff left 1 HpUp 10 once 10"}));
  // At 0 hp only type 31 is taken.
  h.hp = 0;
  // A refused buff returns 0, which differs from the nullopt of a stored one.
  EXPECT_EQ(h.addBuff(buff(BuffType::Stun, 0)), 0);
  EXPECT_FALSE(h.isStun());
  EXPECT_EQ(h.addBuff(buff(BuffType::Revive, 0.5)), std::nullopt);
  EXPECT_TRUE(h.checkBuffExisting(BuffType::Revive));
  // Clearing by name takes two neighbours; a place without a buff does nothing.
  h.hp = 100;
  h.clearAllBuff();
  h.addBuff(buff(BuffType::AddHpDmg, 1));
  h.addBuff(buff(BuffType::AddHpDmg, 2));  // this one may be held twice
  h.addBuff(buff(BuffType::Stun, 0, 1, Stage.beforePropose, 9));
  ASSERT_EQ(h.buffList->size(), 3u);
  presenter.log.clear();
  // Places count from 1, so with three buffs held both 0 and 4 lie outside the list.
  h.clearBuff(0);
  h.clearBuff(4);
  EXPECT_TRUE(presenter.log.empty());
  // Removes one of the two AddHpDmg buffs. The clear event is held back until the last buff of
  // that type is gone.
  h.clearBuff(1);
  EXPECT_TRUE(presenter.log.empty());  // one AddHpDmg is still held
  h.addBuff(buff(BuffType::AddHpDmg, 3));
  presenter.log.clear();
  // Both neighbours are removed in one call but reported by a single event; only Stun is left.
  h.clearBuffByName(BuffType::AddHpDmg);
  EXPECT_EQ(presenter.log, (Log{"clear left 1 AddHpDmg"}));
  ASSERT_EQ(h.buffList->size(), 1u);
  // A part that clears its list stops sharing its body's.
  auto shared = h.buffList;
  h.clearAllBuff();
  EXPECT_NE(h.buffList, shared);
  EXPECT_EQ(shared->size(), 1u);
}

TEST_F(FighterDamageTest, StatusChecksAndProposals) {
  Fighter& h = *hero;
  struct Check {
    const char* buffName;
    std::function<bool()> check;
  };
  // Pairs each buff with the question it must turn to yes. The buffs are added with value 0, so
  // holding one is enough and its value plays no part.
  const std::vector<Check> checks = {
      {BuffType::Stun, [&] { return h.isStun(); }},         {BuffType::Silent, [&] { return h.isSilent(); }},
      {BuffType::Taunt, [&] { return h.isTaunted(); }},     {BuffType::Frozen, [&] { return h.isFrozen(); }},
      {BuffType::Paralysis, [&] { return h.isParalysis(); }}, {BuffType::Invisible, [&] { return h.isInvisible(); }},
      {BuffType::HpUp, [&] { return h.isHpUp(); }},         {BuffType::Bleed, [&] { return h.isInDot(); }},
      {BuffType::ChargeHit, [&] { return h.isCharging(); }}, {BuffType::Charge, [&] { return h.cannotAutoRelease(); }},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.buffName);
    h.clearAllBuff();
    EXPECT_FALSE(c.check());
    h.addBuff(buff(c.buffName, 0));
    EXPECT_TRUE(c.check());
  }
  h.clearAllBuff();
  // A charge level counts as charging even without the ChargeHit buff, which the table above
  // tested alone.
  h.chargeLv = 1;
  EXPECT_TRUE(h.isCharging());
  h.chargeLv = 0;
  h.hp = 0;
  EXPECT_TRUE(h.cannotAutoRelease());
  h.hp = 100;
  h.curAttrs.isSeal = 1;
  h.addBuff(buff(BuffType::Seal, 0));
  EXPECT_FALSE(h.isSeal());  // not a part
  // Frozen and paralysis bonuses need expected damage; the frozen one ends its buff.
  h.addBuff(buff(BuffType::Frozen, 0, 2));
  h.addBuff(buff(BuffType::Paralysis, 0, 2));
  EXPECT_FALSE(h.calcFrozenBonus());
  EXPECT_FALSE(h.calcParalysisBonus());
  h.expectedDamage = 5;
  EXPECT_TRUE(h.calcParalysisBonus());
  EXPECT_TRUE(h.calcFrozenBonus());
  // The counter drops from 2 straight to 0 while the buff is still in the list, so the second
  // question below is answered no. The paralysis bonus is asked first and has no such check.
  EXPECT_EQ((*h.getBuff(BuffType::Frozen))["counter"], 0);
  EXPECT_FALSE(h.calcFrozenBonus());
  // Proposals cycle through places 1, 2, 3; a stunned turn still moves on; 60099 always.
  h.clearAllBuff();
  h.skills = {skill(61001), skill(61002), skill(61003)};
  std::vector<json> proposed;
  for (int i = 0; i < 4; ++i) proposed.push_back(h.propose(true));
  EXPECT_EQ(proposed, (std::vector<json>{61001, 61002, 61003, 61001}));
  h.addBuff(buff(BuffType::Stun, 0));
  EXPECT_EQ(h.propose(), CannotDoAnything);
  // Five turns, four proposals and one stunned, move the counter from 1 to 6. With three skills
  // that is place 3 again, the slot replaced below.
  EXPECT_EQ(h.curSkillId, 6);
  h.skills[2] = skill(60099);
  // The stun is still held, so this shows that 60099 is proposed regardless of it.
  EXPECT_EQ(h.propose(), 60099);
  EXPECT_EQ(h.propursal, 60099);
  h.clearAllBuff();
  // The turn has come round to place 1, so the empty slot is the one asked for and the answer is
  // that nothing can be done.
  h.skills[0] = nullptr;
  EXPECT_EQ(h.propose(), CannotDoAnything);
}

TEST_F(FighterDamageTest, CriticalHits) {
  Fighter& h = *hero;
  Fighter& target = *foe;
  struct Case {
    double critical, toughness, effect, chance;
  };
  // The chances fit 0.1 + 0.02 * sqrt(critical - toughness) + criticalEffect / 100: for 4, 0 and 5
  // that is 0.1 + 0.04 + 0.05 = 0.19. Below the target's toughness the chance is 0, whatever the
  // effect.
  for (const Case& c : {Case{25, 0, 0, 0.2}, Case{10, 10, 0, 0.1}, Case{4, 0, 5, 0.19}, Case{0, 10, 50, 0}}) {
    SCOPED_TRACE(c.critical);
    h.curAttrs.critical = c.critical;
    h.curAttrs.criticalEffect = c.effect;
    target.curAttrs.toughness = c.toughness;
    int hits = 0;
    for (int seed = 1; seed <= 40; ++seed) {
      // Draws the roll and the number after it first, then seeds again so that isCritical gets the
      // same roll. If it drew no number or two, the next draw would no longer match.
      random_init(seed);
      const long long roll = random_dice(10000);
      const long long next = random_dice(1000000);
      random_init(seed);
      const bool got = h.isCritical(target);
      EXPECT_EQ(random_dice(1000000), next) << "one draw, also below toughness";
      // A chance of 0.2 hits on rolls up to 2000 of 10000. The tiny margin keeps a roll exactly on
      // the limit a hit when the product comes out slightly low in floating point.
      EXPECT_EQ(got, c.chance > 0 && static_cast<double>(roll) <= c.chance * 10000 + 1e-9);
      hits += got;
    }
    if (c.chance == 0) {
      EXPECT_EQ(hits, 0);
    } else {
      // Makes sure the 40 seeds contain real hits, so the comparison above does not pass on misses
      // alone.
      EXPECT_GT(hits, 0);
    }
  }
  // On a critical the after-critical rules run and the bonus is 1.5 + criticalDamage.
  h.curAttrs.critical = 1e8;  // a certain critical
  h.curAttrs.criticalDamage = 0.5;
  target.curAttrs.toughness = 0;
  battle.stages.clear();
  // 1.5 + 0.5 = 2. The after-critical stage is recorded only for the critical, as the log is read
  // before the second call.
  EXPECT_EQ(h.getCriticalBonus(target), 2);
  EXPECT_EQ(battle.stages, (Log{"t hero 26", "b hero 26"}));
  // Toughness above the critical value brings the chance to 0, and the bonus becomes the neutral
  // factor 1.
  target.curAttrs.toughness = 2e8;
  EXPECT_EQ(h.getCriticalBonus(target), 1);
  h.weaponBonusType = "sword";
  h.weaponBonus = 1.3;
  EXPECT_EQ(h.getWeaponDamageBonus("sword"), 1.3);
  EXPECT_EQ(h.getWeaponDamageBonus("bow"), 1);
}

TEST_F(FighterDamageTest, PressureHealingAndEnergy) {
  Fighter& h = *hero;
  // Pressure damage: immune, rounded up by the damage effect, capped at the base apMax.
  h.addBuff(buff(BuffType::ApNoDmg, 0));
  presenter.log.clear();
  EXPECT_EQ(h.recieveApDamage(10, false, "压"), 0);
  EXPECT_EQ(presenter.log, (Log{"text left 1 压力免疫 buff_blue"}));
  h.clearAllBuff();
  h.curAttrs.dmgEffect = 0.1;
  presenter.log.clear();
  // 95 * 1.1 = 104.5, rounded up to 105. The return value, the event and the damage total keep
  // 105; only the stored pressure stops at 100.
  EXPECT_EQ(h.recieveApDamage(95, false, "压"), 105);
  EXPECT_EQ(h.ap, 100);
  EXPECT_EQ(presenter.log, (Log{"hp left 1 m 105/100 '压'"}));
  EXPECT_EQ(h.statistics["damage"], 105);
  // Lowering pressure scales by healEffect and returns what was beyond the pressure held.
  h.curAttrs.healEffect = 0.5;
  h.ap = 10;
  presenter.log.clear();
  // 8 * 1.5 = 12 against 10 held: 2 are returned as left over, and the event shows the 10 that
  // were really removed.
  EXPECT_EQ(h.reduceAp(8, false, "减"), 2);
  EXPECT_EQ(h.ap, 0);
  EXPECT_EQ(presenter.log, (Log{"hp left 1 m -10/100 '减'"}));
  // Healing: 30 with healEffect 0.5, 20 below the maximum: 25 over, 20 reported.
  h.hp = 80;
  presenter.log.clear();
  // The heal is 30 * 1.5 = 45, of which 20 fit.
  EXPECT_EQ(h.recoverHp(30), 25);
  EXPECT_EQ(h.hp, 100);
  EXPECT_EQ(presenter.log, (Log{"hp left 1 p 20/100 ''"}));
  h.curAttrs.healEffect = 0;
  h.ap = 20;
  h.hp = 50;
  presenter.log.clear();
  // A critical heal also lowers pressure, here from 20 to 15, and reports that before the hp.
  // healEffect is 0 by now, so the 10 stay 10.
  h.recoverHp(10, true, "暴");
  EXPECT_EQ(h.ap, 15);
  EXPECT_EQ(presenter.log, (Log{"hp left 1 m -5/100 ''", "hp left 1 p 10/100 '暴' critical"}));
  // Recovering and losing pressure.
  h.ap = 95;
  presenter.log.clear();
  h.recoverAp(10);
  EXPECT_EQ(h.ap, AP_MAX);
  h.curAttrs.apRecovery = 4;
  h.ap = 0;
  // Without an argument the amount comes from apRecovery.
  h.recoverAp();
  EXPECT_EQ(h.ap, 4);
  // Only 4 are held, yet apDmg and the event both record the full 6.
  h.loseAp(6);
  EXPECT_EQ(h.ap, 0);
  EXPECT_EQ(h.apDmg, 6);
  h.hp = 0;
  // A fighter at 0 hp recovers no pressure and sends no event; the log below ends with the loss.
  h.recoverAp(10);
  EXPECT_EQ(h.ap, 0);
  EXPECT_EQ(presenter.log, (Log{"ap left 1 5", "ap left 1 4", "ap left 1 -6"}));
  // Energy: a cap and what was there.
  h.curAttrs.energyMax = 10;
  h.energy = 3;
  EXPECT_EQ(h.useEnergy(5), 3);
  EXPECT_EQ(h.energy, 0);
  // 0 + 12 passes the maximum of 10, and the 2 that did not fit are returned.
  EXPECT_EQ(h.addEnergy(12), 2);
  EXPECT_EQ(h.energy, 10);
  h.comboLv = 3;
  h.comboMark = 2;
  h.resetComboLv();
  EXPECT_EQ(h.comboLv, 0);
  // The mark's empty value is -1, not 0.
  EXPECT_EQ(h.comboMark, -1);
}

// Reads the source files as text and fails when one includes a header from a banned folder, which
// keeps the fight state usable without a screen or a connection. The file list is kept by hand, so
// a new source is checked only once it is added here.
TEST(FightStateSourcesTest, IncludeNoSceneRenderOrNetwork) {
  const std::string dir = std::string(TW_SOURCE_DIR) + "/src/map/model/";
  for (const char* name : {"buff_library.h", "buff_library.cpp", "battle_context.h", "battle_context.cpp",
                           "fighter_buffs.cpp", "fighter_damage.cpp"}) {
    std::ifstream in(dir + name);
    // A file that was moved or renamed must fail the test; without this it would read no lines and
    // pass.
    ASSERT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("#include", 0) != 0) continue;
      for (const char* banned : {"platform/scene", "platform/render", "platform/net", "platform/ui", "ui/",
                                 "core/net_", "map/map_scene"})
        EXPECT_EQ(line.find(banned), std::string::npos) << name << ": " << line;
    }
  }
}

// The damage total is the record's `damage` read as a number plus what was taken, stored as
// jf::number stores it (a whole number as an integer), whatever the record held before; its
// other keys stay.
TEST_F(FighterDamageTest, DamageTotalKeepsTheNumberRuleForEveryRecordShape) {
  // A record with many keys, some of them close to "damage" in spelling or sorting order, so that
  // updating the wrong entry would show up in the comparison.
  json many = json::object();
  for (const char* k : {"a", "b", "c", "d", "da", "damagd", "damagex", "e", "f"}) many[k] = 1;
  many["damage"] = 2;
  const std::vector<std::pair<const char*, json>> shapes = {
      {"integer", {{"damage", 4}}},
      {"real", {{"damage", 2.5}}},
      {"whole real", {{"damage", 3.0}}},
      {"text", {{"damage", "7"}}},
      {"unsigned", {{"damage", 5u}}},
      {"boolean", {{"damage", true}}},
      {"missing", {{"hits", 3}}},
      {"not an object", nullptr},
      {"many keys", many},
      {"look-alike keys", {{"damag", 9}, {"damage", 1}, {"damages", 9}}},
  };
  // Amounts that keep a whole total whole, make it negative, or carry it past 9e15 (kept as a real).
  for (double amount : {10.0, 3.0, -3.0, 8999999999999990.0, 9.0e15, 1e300}) {
    for (const auto& [what, before] : shapes) {
      SCOPED_TRACE(testing::Message() << what << " + " << amount);
      hero->statistics = before;
      // A record that is not an object is replaced by a new one holding only the total.
      json want = before.is_object() ? before : json::object();
      want["damage"] = jf::number(jf::numAt(before, "damage") + amount);
      // Pressure damage feeds the same total but leaves hp alone, so hero survives even the
      // largest amounts.
      hero->recieveApDamage(amount, false, "");
      EXPECT_EQ(hero->statistics, want);
      // JSON equality treats 14 and 14.0 as the same, so the stored type needs its own check.
      EXPECT_EQ(hero->statistics["damage"].type(), want["damage"].type());
      // Pressure is put back so that each combination starts from the same state.
      hero->ap = 0;
    }
  }
}

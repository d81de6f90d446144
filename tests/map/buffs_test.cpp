// The buff library: the shipped type rows, the attribute change and its exact undoing, the
// handlers' rules and their draws, one case per row of one table.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle_test_support.h"
#include "core/random.h"
#include "data/json_fields.h"

using nlohmann::json;
using namespace battletest;

namespace {

// The draw that follows `skipped` draws of the sequence of `seed`.
long long drawAfter(int seed, int skipped) {
  // Seeding restarts the one shared sequence, so a test must take its expected draw from here
  // first and seed again before the run it checks. Called in the other order, this would wipe out
  // the position that the test means to measure.
  random_init(seed);
  for (int i = 0; i < skipped; ++i) random_dice(100);
  return random_dice(1000000);
}

// Puts a hero on the left and a foe on the right, with the foe as attacker and the hero as hit
// target. SetUp runs once per test, not once per table row, so HandlerRules restores this state
// itself before each row.
class BuffsTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // The expected numbers in the cases follow from these values: with def 57, a change of 0.2 is
    // 11.4 before rounding, and with hpMax and apMax at 100, a fraction of 0.1 is 10.
    hero = fighter(left, 1, "hero",
                   {{"hpMax", 100}, {"def", 57}, {"pAtk", 40}, {"mAtk", 30}, {"speed", 60}, {"apMax", 100},
                    {"critical", 10}, {"dodge", 5}, {"hitRating", 8}});
    foe = fighter(right, 1, "foe", {{"hpMax", 80}, {"def", 40}, {"pAtk", 20}, {"speed", 50}});
    // Handlers that hurt or mark the attacker find it through the battle, so a case that needs
    // another attacker changes this field rather than an argument.
    battle.curAttacker = foe;
    battle.curHitTarget = hero;
    // Copies of the starting attributes. Some cases overwrite originAttrs itself (pAtk 100, speed
    // 0), and without these copies the rows after them would start from those values.
    heroBase = hero->originAttrs;
    foeBase = foe->originAttrs;
  }
  /// Adds the record (not at once) and processes it where it stands.
  BuffResult addAndRun(const json& b, Fighter& f) {
    // The log is emptied after the add, so a case that compares it sees only what the processing
    // and later calls reported.
    f.addBuff(b);
    presenter.log.clear();
    // The record is looked up by type because addBuff need not place it last. The first match is
    // taken, so an older record of the same type would be run instead. The list's own record is
    // passed, not `b`, so that what a handler writes into it (counter, const, applied) stays for
    // the case to read. Places are counted from 1.
    for (std::size_t i = 0; i < f.buffList->size(); ++i)
      if ((*f.buffList)[i]["buffType"] == b["buffType"]) return processBuffImpl((*f.buffList)[i], f, &battle, static_cast<int>(i) + 1);
    return BuffResult{std::nullopt, false, false};
  }
  FighterPtr hero, foe;
  BasicAttribute heroBase, foeBase;
};

}  // namespace

TEST_F(BuffsTest, ShippedTypeRowsNameEveryType) {
  // Each of these names must have a row. The reverse is not checked: a row whose name is not
  // listed here passes as long as its columns are filled and its name is unique.
  const std::vector<const char*> names = {
      BuffType::AddApDmg, BuffType::AddAtkDmg, BuffType::AllPropertyDown, BuffType::AllPropertyUp, BuffType::ApDmg,
      BuffType::ApDmgExtra, BuffType::ApDown, BuffType::ApNoDmg, BuffType::Bleed, BuffType::Burn, BuffType::CannotHeal,
      BuffType::Chaos, BuffType::CommApDmg, BuffType::CommAtkDmg, BuffType::CounterAttack, BuffType::CritDown,
      BuffType::CritUp, BuffType::DefDown, BuffType::DefUp, BuffType::DmgLink, BuffType::DmgSuck, BuffType::DodgeDown,
      BuffType::DodgeUp, BuffType::HitDown, BuffType::HitUp, BuffType::HpDmg, BuffType::HpNoDmg, BuffType::HpUp,
      BuffType::IceShield, BuffType::Intervene, BuffType::Invisible, BuffType::NoBuff, BuffType::NoDebuff,
      BuffType::RefHpDmg, BuffType::RemoveBuff, BuffType::RemoveDebuff, BuffType::RemoveOneBuff,
      BuffType::RemoveOneDebuff, BuffType::Revive, BuffType::Shield, BuffType::Silent, BuffType::SpeedDown,
      BuffType::SpeedUp, BuffType::Stun, BuffType::SuckBlood, BuffType::Taunt, BuffType::XuejiHp, BuffType::mAtkDown,
      BuffType::mAtkUp, BuffType::mMark, BuffType::pAtkDown, BuffType::pAtkUp, BuffType::pMark, BuffType::AddHpDmg,
      BuffType::Charge, BuffType::ChargeHit, BuffType::Frozen, BuffType::Paralysis, BuffType::Poison, BuffType::Seal};
  EXPECT_EQ(names.size(), 60u);
  // The constant and its text differ here. Rows and handlers are keyed by the text, so
  // "PressureDown" is the key that works and "ApDown" is not.
  EXPECT_STREQ(BuffType::ApDown, "PressureDown");
  std::set<std::string> seen;
  for (const auto& [id, row] : BuffTypeConf::shared().dictionary()->items()) {
    SCOPED_TRACE(id);
    const json b = {{"buffType", std::stoi(id)}};
    // A missing column reads as the empty text through value(), so an absent column fails in the
    // same way as an empty one.
    for (const char* column : {"name", "showText", "displayText", "font", "exprDesc"})
      EXPECT_FALSE(row.value(column, "").empty()) << column;
    const std::string kind = getBuffKind(b);
    EXPECT_TRUE(kind == "buff" || kind == "debuff" || kind == "dot") << kind;
    // The error state is an optional: true for a buff, false for a debuff or a dot, and empty for
    // an id without a row, as checked further down with 999.
    EXPECT_EQ(getBuffErrorState(b), kind == "buff");
    EXPECT_EQ(isDotBuff(b), kind == "dot");
    EXPECT_TRUE(seen.insert(getBuffTypeName(b)).second) << "one row per name";
  }
  for (const char* name : names) EXPECT_EQ(seen.count(name), 1u) << name;
  // The constant is fixed in the code while the id comes from the rows, so giving the Revive row
  // another number breaks this match.
  EXPECT_EQ(typeIdOf(BuffType::Revive), BUFF_TYPE_ACCEPTED_WHEN_DEAD);
  EXPECT_EQ(getBuffKind({{"buffType", 10}}), "debuff");  // what an ice shield hands back
  // Texts, font and display of one row; a record naming no row gives nothing.
  const json shield = buff(BuffType::Shield, 1);
  EXPECT_EQ(getBuffText(shield), (std::pair<std::string, std::string>{"护盾", "抵挡伤害"}));
  EXPECT_EQ(getBuffFontName(shield), "buff_green");
  // The first part tells whether the type has a looping display. The second is filled in either
  // way: DefUp does not loop and still gives 10, so the number alone says nothing about looping.
  EXPECT_EQ(isLoopDisplayBuff(shield), (std::pair<bool, int>{true, -10}));
  EXPECT_EQ(isLoopDisplayBuff(buff(BuffType::Stun, 1)), (std::pair<bool, int>{true, 10}));
  EXPECT_EQ(isLoopDisplayBuff(buff(BuffType::DefUp, 1)), (std::pair<bool, int>{false, 10}));
  EXPECT_EQ(getBuffTypeName({{"buffType", 999}}), "");
  EXPECT_EQ(getBuffErrorState({{"buffType", 999}}), std::nullopt);
  // The arguments run priority, counter, value, stage, type. Four of them are plain numbers, so
  // two swapped by mistake would still compile.
  EXPECT_EQ(newBuff(5, 2, 0.3, Stage.afterHit, 11),
            (json{{"buffType", 11}, {"priority", 5}, {"counter", 2}, {"value", 0.3}, {"effectStg", Stage.afterHit},
                  {"const", json::array()}}));
}

TEST_F(BuffsTest, HandlerRules) {
  // One row of the table: the name shown when it fails and the body to run. The bodies capture by
  // reference and work on the fixture's fighters.
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  Fighter& h = *hero;
  Fighter& a = *foe;
  const std::vector<Case> cases = {
      {"the percentage rule: 1 is 100 %, 2 two points, -1.99 is -199 %",
       [&] {
         // The base and the current value are set apart to show which one a percentage is taken
         // from: 1 gives 100, all of the base 100, and not 300. The current value then goes 300,
         // 400, 402 and, after -199, 203.
         h.originAttrs.pAtk = 100;
         h.curAttrs.pAtk = 300;
         EXPECT_EQ(changeBuffAttribute(1, h, "pAtk"), 100);
         EXPECT_EQ(changeBuffAttribute(2, h, "pAtk"), 2);
         EXPECT_EQ(changeBuffAttribute(-1.99, h, "pAtk"), -199);
         EXPECT_EQ(h.curAttrs.pAtk, 203);
         EXPECT_EQ(changeBuffAttribute(-2, h, "pAtk"), -2);
         // An attribute name that does not exist changes nothing and returns 0 instead of failing.
         EXPECT_EQ(changeBuffAttribute(5, h, "noSuchAttribute"), 0);
       }},
      {"DefUp 0.2 on 57 adds 12 and its clear takes 12; DefDown 0.2 takes 11 and gives 11 back",
       [&] {
         // Both directions round up: 0.2 of 57 is 11.4, which becomes +12, while -11.4 becomes
         // -11. The clear therefore has to give back the change that was made, not one worked out
         // again from the value with the sign turned.
         EXPECT_EQ(addAndRun(buff(BuffType::DefUp, 0.2), h), BuffResult{});
         EXPECT_EQ(h.curAttrs.def, 69);
         h.clearBuff(h.findBuff(BuffType::DefUp));
         EXPECT_EQ(h.curAttrs.def, 57);
         addAndRun(buff(BuffType::DefDown, 0.2), h);
         EXPECT_EQ(h.curAttrs.def, 46);
         h.clearBuff(1);
         EXPECT_EQ(h.curAttrs.def, 57);
         EXPECT_EQ(presenter.log, (std::vector<std::string>{"clear left 1 DefDown"}));
       }},
      {"the floor at 1 is undone exactly; a record processed twice takes both off",
       [&] {
         // From 5, a loss of 10 stops at 1, so only 4 were taken and the clear must return 4.
         // Returning the full 10 would leave 11.
         h.curAttrs.def = 5;
         addAndRun(buff(BuffType::DefDown, 10), h);
         EXPECT_EQ(h.curAttrs.def, 1);
         h.clearBuff(1);
         EXPECT_EQ(h.curAttrs.def, 5);
         addAndRun(buff(BuffType::pAtkUp, 0.1), h);  // ceil(4) each time
         // The second run is also worth 4, because the percentage is taken from the base 40 and
         // not from the 44 reached by then. The clear takes off the sum of both runs, 8.
         processBuffImpl((*h.buffList)[0], h, &battle, 1);
         EXPECT_EQ(h.curAttrs.pAtk, 48);
         h.clearBuff(1);
         EXPECT_EQ(h.curAttrs.pAtk, 40);
       }},
      {"a speed buff sets the wait; a speed below 1 counts as 1",
       [&] {
         addAndRun(buff(BuffType::SpeedUp, 0.5), h);
         EXPECT_EQ(h.curAttrs.speed, 90);
         // The wait is 600 divided by the current speed, so every change of speed, the clear
         // included, has to set it again: 600 / 90 with the buff and 600 / 60 = 10 without it.
         EXPECT_DOUBLE_EQ(h.hitRateTime, 600.0 / 90);
         h.clearBuff(1);
         EXPECT_DOUBLE_EQ(h.hitRateTime, 10);
         // Half of 0 is 0, but the floor lifts the speed to 1, so the recorded change is +1 and
         // the clear brings it back to 0. The wait then counts that 0 as 1 and is 600, which
         // avoids a division by zero.
         h.originAttrs.speed = 0;
         h.curAttrs.speed = 0;
         addAndRun(buff(BuffType::SpeedUp, 0.5), h);  // nothing of 0, floored to 1
         EXPECT_EQ(h.curAttrs.speed, 1);
         h.clearBuff(1);
         EXPECT_EQ(h.curAttrs.speed, 0);
         EXPECT_EQ(h.hitRateTime, 600);
       }},
      {"counter 0 and a minion are not processed",
       [&] {
         // The third argument is the counter. A record that never ran has no change recorded, so
         // clearing it must not take 10 from def.
         EXPECT_EQ(addAndRun(buff(BuffType::DefUp, 10, 0), h), BuffResult{});
         EXPECT_EQ(h.curAttrs.def, 57);
         h.clearBuff(1);
         EXPECT_EQ(h.curAttrs.def, 57);  // nothing applied, nothing taken off
         h.role = "minion";
         addAndRun(buff(BuffType::DefUp, 10), h);
         EXPECT_EQ(h.curAttrs.def, 57);
       }},
      {"NoDebuff holds back a debuff with (none, none, false) but not a dot; NoBuff a buff",
       [&] {
         h.addBuff(buff(BuffType::NoDebuff, 0, 1, Stage.beforePropose, 0));
         EXPECT_EQ(addAndRun(buff(BuffType::DefDown, 10), h), BuffResult{});
         EXPECT_EQ(h.curAttrs.def, 57);
         // The hero still holds NoDebuff here, so the loss of 7 shows that a dot is not treated as
         // a debuff. An hp loss comes back as a negative amount.
         EXPECT_EQ(addAndRun(buff(BuffType::Bleed, 7), h).amount, -7);
         EXPECT_EQ(h.hp, 93);
         EXPECT_EQ(addAndRun(buff(BuffType::DefUp, 10), h), BuffResult{});
         EXPECT_EQ(h.curAttrs.def, 67);
         a.addBuff(buff(BuffType::NoBuff, 0, 1, Stage.beforePropose, 0));
         EXPECT_EQ(addAndRun(buff(BuffType::DefUp, 10), a), BuffResult{});
         EXPECT_EQ(a.curAttrs.def, 40);
       }},
      {"Bleed draws once and always hurts",
       [&] {
         for (int seed = 1; seed <= 5; ++seed) {
           // Taken before the seeding below, since drawAfter seeds as well. If Bleed drew once
           // more or once less, the draw checked after it would differ from this one.
           const long long next = drawAfter(seed, 2);  // its own roll, then the intake's block roll
           h.hp = 100;
           random_init(seed);
           EXPECT_EQ(addAndRun(buff(BuffType::Bleed, 0.1), h).amount, -10);
           EXPECT_EQ(random_dice(1000000), next);
           EXPECT_EQ(h.hp, 90);
           EXPECT_EQ(presenter.log, (std::vector<std::string>{"hp left 1 p -10/100 '流血'"}));
           // Takes the record away before the next seed, because addAndRun runs the first record
           // of the type and would otherwise find this old one.
           h.clearBuff(1);
         }
       }},
      {"RefHpDmg draws nothing at expected damage 0; else const[1] becomes 100 and the attacker is hurt",
       [&] {
         const long long next = drawAfter(3, 0);
         random_init(3);
         // With expectedDamage still 0 the handler has to stop before it rolls, so the next draw
         // is the first of the seed.
         EXPECT_EQ(addAndRun(buff(BuffType::RefHpDmg, 0.5), h), BuffResult{});
         EXPECT_EQ(random_dice(1000000), next);
         EXPECT_EQ(a.hp, 80);
         h.expectedDamage = 20;
         // The stored record is run again directly, since addAndRun would add a second one. Half
         // of the expected damage of 20 is 10, and the attacker falls from 80 to 70.
         EXPECT_EQ(processBuffImpl((*h.buffList)[0], h, &battle, 1).amount, 10);
         // The handlers' const[1] counts from 1, so it is the first element of the JSON list.
         EXPECT_EQ((*h.buffList)[0]["const"], json::array({100}));
         EXPECT_EQ(a.hp, 70);
         EXPECT_EQ(presenter.log, (std::vector<std::string>{"hp right 1 p -10/80 '反伤'"}));
       }},
      {"Revive shows 复活 and works only once",
       [&] {
         EXPECT_EQ(addAndRun(buff(BuffType::Revive, 0.5), h), BuffResult{});  // alive: nothing
         h.hp = 0;
         // The run removes its own record from the list, so the record passed in must not be used
         // afterwards. The hero comes back with 0.5 of hpMax 100, which is 50.
         EXPECT_EQ(processBuffImpl((*h.buffList)[0], h, &battle, 1), (BuffResult{std::nullopt, false, true}));
         EXPECT_EQ(h.hp, 50);
         EXPECT_EQ(h.isRevive, 1);
         EXPECT_TRUE(h.buffList->empty());
         EXPECT_EQ(presenter.log, (std::vector<std::string>{"text left 1 复活 buff_green", "clear left 1 Revive",
                                                            "hp left 1 p 50/100 ''"}));
         // isRevive is still 1 from the first return, so a fresh record leaves the fighter at 0.
         h.hp = 0;
         EXPECT_EQ(addAndRun(buff(BuffType::Revive, 0.5), h), BuffResult{});
         EXPECT_EQ(h.hp, 0);
       }},
      {"HpUp heals pAtk × const[1] + value, its overflow counted at once; CannotHeal stops it and goes",
       [&] {
         h.hp = 60;
         json up = buff(BuffType::HpUp, 10, 1, Stage.rightNow);
         // The heal is 40 × 0.5 + 10 = 30, taken from the hero's own pAtk. The foe's 20 would give
         // only 20.
         up["const"] = {0.5};
         up["stage"] = Stage.rightNow;
         // A record due rightNow is run inside addBuff, which then returns the amount healed.
         EXPECT_EQ(h.addBuff(up), 30);  // heal 30 of 30
         h.clearBuffByName(BuffType::HpUp);
         // Only the 10 that fit under hpMax are returned; the other 20 go to healOF.
         EXPECT_EQ(h.addBuff(up), 10);  // 90 + 30: 20 over
         EXPECT_EQ(h.healOF, 20);
         h.clearBuffByName(BuffType::HpUp);
         h.hp = 50;
         h.addBuff(buff(BuffType::CannotHeal, 0, 1, Stage.beforePropose, 0));
         presenter.log.clear();
         // The blocked heal returns an empty value, not 0, and uses up the CannotHeal record.
         EXPECT_EQ(h.addBuff(up), std::nullopt);
         EXPECT_EQ(h.hp, 50);
         EXPECT_FALSE(h.checkBuffExisting(BuffType::CannotHeal));
         EXPECT_EQ(presenter.log, (std::vector<std::string>{"clear left 1 CannotHeal"}));  // no buff event
       }},
      {"CounterAttack's counter grows whether it strikes or not",
       [&] {
         h.expectedDamage = 10;
         h.commAtkFactor = 0.8;
         h.commAtkType = "p";
         addAndRun(buff(BuffType::CounterAttack, 1.5, 2), h);
         EXPECT_EQ((*h.buffList)[0]["counter"], 3);
         ASSERT_EQ(battle.blows.size(), 1u);
         EXPECT_EQ(battle.blows[0].target, "foe");
         // The blow's factor is the fighter's own factor times the buff's value: 0.8 × 1.5 = 1.2.
         EXPECT_DOUBLE_EQ(battle.blows[0].atkFactor, 1.2);
         EXPECT_EQ(presenter.log, (std::vector<std::string>{"hit hero attack", "targets foe", "group"}));
         battle.curAttacker = left->fighters[1];  // same side: no strike
         EXPECT_EQ(processBuffImpl((*h.buffList)[0], h, &battle, 1).amount, 0);
         // The counter goes from 3 to 4 although no blow was struck, so the count does not show
         // how many counterattacks took place.
         EXPECT_EQ((*h.buffList)[0]["counter"], 4);
         EXPECT_EQ(battle.blows.size(), 1u);
       }},
      {"RemoveBuff clears two buffs next to each other and leaves the debuff",
       [&] {
         // The two buffs are due rightNow and take effect as they are added. The DefDown waits for
         // its stage, so def is 57 + 10 = 67 and its later removal has nothing to give back.
         h.addBuff(buff(BuffType::DefUp, 10, 1, Stage.rightNow, 1));
         h.addBuff(buff(BuffType::pAtkUp, 10, 1, Stage.rightNow, 2));
         h.addBuff(buff(BuffType::DefDown, 3, 1, Stage.beforePropose, 3));
         EXPECT_EQ(h.curAttrs.def, 67);
         // The two buffs stand side by side on purpose: when the first is erased the second moves
         // into its place, and a walk that simply stepped on would miss it.
         addAndRun(buff(BuffType::RemoveBuff, 0, 1, Stage.beforePropose, 9), h);
         ASSERT_EQ(h.buffList->size(), 2u);
         EXPECT_EQ(getBuffTypeName((*h.buffList)[0]), BuffType::DefDown);
         EXPECT_EQ(h.curAttrs.def, 57);
         EXPECT_EQ(h.curAttrs.pAtk, 40);
         EXPECT_EQ(addAndRun(buff(BuffType::RemoveOneDebuff, 0, 1, Stage.beforePropose, 9), h).listChanged, true);
         ASSERT_EQ(h.buffList->size(), 2u);  // the two removers are left
         // The newer remover has the same priority, 9, and ends up in front of the older one.
         EXPECT_EQ(getBuffTypeName((*h.buffList)[1]), BuffType::RemoveBuff);
       }},
      {"one key per type: mAtk buffs run and clear by their names",
       [&] {
         addAndRun(buff(BuffType::mAtkUp, 5), h);
         EXPECT_EQ(h.curAttrs.mAtk, 35);
         h.clearBuff(1);
         EXPECT_EQ(h.curAttrs.mAtk, 30);
         addAndRun(buff(BuffType::mAtkDown, 0.5), h);
         EXPECT_EQ(h.curAttrs.mAtk, 15);
         h.clearBuff(1);
         EXPECT_EQ(h.curAttrs.mAtk, 30);
         // Handlers are found by the exact text of the type's name, so these keys must be absent
         // and not merely unused. The same holds for the clear table, where case matters.
         for (const char* key : {"IntelligenceUp", "IntelligenceDown", "ApDown"}) EXPECT_FALSE(BuffProcessor().count(key)) << key;
         EXPECT_FALSE(BuffClear().count("suckBlood"));
       }},
      {"the vampire clear is found under SuckBlood and takes exactly what was added",
       [&] {
         h.curAttrs.vampire = 0.1;
         // The value is added as it stands, without the percentage rule or rounding up: 0.1 + 0.25
         // = 0.35.
         addAndRun(buff(BuffType::SuckBlood, 0.25), h);
         EXPECT_DOUBLE_EQ(h.curAttrs.vampire, 0.35);
         h.clearBuff(1);
         EXPECT_DOUBLE_EQ(h.curAttrs.vampire, 0.1);
       }},
      {"the pressure-lowering buff runs for PressureDown",
       [&] {
         h.ap = 50;
         // The fraction is taken from apMax 100, not from the current 50, which would round to 8.
         // The amount is positive here although the pressure falls.
         EXPECT_EQ(addAndRun(buff(BuffType::ApDown, 0.15), h).amount, 15);
         EXPECT_EQ(h.ap, 35);
         EXPECT_EQ(presenter.log, (std::vector<std::string>{"hp left 1 m -15/100 ''"}));
       }},
      {"AllPropertyDown lowers, AllPropertyUp raises pAtk, def and speed",
       [&] {
         addAndRun(buff(BuffType::AllPropertyDown, 5), h);
         EXPECT_EQ(h.curAttrs.pAtk, 35);
         EXPECT_EQ(h.curAttrs.def, 52);
         EXPECT_EQ(h.curAttrs.speed, 55);
         // The lowering record is still held when this one runs. The two changes of 5 cancel each
         // other, which brings back the starting values without any clear.
         addAndRun(buff(BuffType::AllPropertyUp, 5), h);
         EXPECT_EQ(h.curAttrs.pAtk, 40);
         EXPECT_EQ(h.curAttrs.def, 57);
         EXPECT_EQ(h.curAttrs.speed, 60);
       }},
      {"ApDmgExtra adds to the extra pressure damage and its clear takes off what it added",
       [&] {
         addAndRun(buff(BuffType::ApDmgExtra, 3), h);
         // Running the record twice adds 3 each time, so the clear has to take off 6 and not the
         // value 3.
         processBuffImpl((*h.buffList)[0], h, &battle, 1);
         EXPECT_EQ(h.extraApDamage, 6);
         h.clearBuff(1);
         EXPECT_EQ(h.extraApDamage, 0);
       }},
      {"the DmgSuck add handler reads the attacker's current def; Poison and Bleed their damages",
       [&] {
         // The current def is moved away from the base 40 to tell them apart: 44 × 0.5 + 10 = 32,
         // where the base would give 30.
         a.curAttrs.def = 44;
         json suck = buff(BuffType::DmgSuck, 10);
         suck["const"] = {0.5};
         addBuffImpl(suck, h);
         EXPECT_EQ(suck["value"], 32);
         json bare = buff(BuffType::DmgSuck, 10);
         // With an empty const the handler fills in a share of 0, so the value stays 10 whatever
         // def the given attacker has.
         addBuffImpl(bare, h, &h);
         EXPECT_EQ(bare["const"], json::array({0}));
         EXPECT_EQ(bare["value"], 10);
         a.curAttrs.poisonDamage = 2;
         json poison = buff(BuffType::Poison, 1);
         // The add handler changes the record it is given: 1 plus the attacker's poison damage of
         // 2 makes 3. Nothing is put into a buff list here.
         addBuffImpl(poison, h);
         EXPECT_EQ(poison["value"], 3);
       }},
      {"IceShield hands the attacker a debuff of type 10 at stage 9; Taunt marks and its clear unmarks",
       [&] {
         addAndRun(buff(BuffType::IceShield, 2), h);
         ASSERT_EQ(a.buffList->size(), 1u);
         const json& given = (*a.buffList)[0];
         EXPECT_EQ(given["buffType"], 10);
         EXPECT_EQ(given["effectStg"], 9);
         EXPECT_EQ(given["counter"], 1);
         EXPECT_EQ(given["errorStage"], "debuff");
         EXPECT_EQ(given["priority"], 10);
         EXPECT_EQ(addAndRun(buff(BuffType::Taunt, 0), h).amount, 0);
         EXPECT_EQ(left->tauntFighter, hero);
         h.clearBuffByName(BuffType::Taunt);
         EXPECT_EQ(left->tauntFighter, nullptr);
       }},
      {"HpDmg and ApDmg hurt by a fraction of hpMax and apMax; AddAtkDmg by the attacker's pAtk against def",
       [&] {
         EXPECT_EQ(addAndRun(buff(BuffType::HpDmg, 0.25), h).amount, 25);
         EXPECT_EQ(addAndRun(buff(BuffType::ApDmg, 0.1), h).amount, 10);
         // ApDmg takes its size from apMax but is paid in hp, so the two runs leave 100 - 25 - 10
         // = 65.
         EXPECT_EQ(h.hp, 65);
         EXPECT_EQ(presenter.log, (std::vector<std::string>{"hp left 1 p -10/100 '智力伤害'"}));
         // The result is about 9.35, rounded up to 10, which takes hp from 65 to 55.
         addAndRun(buff(BuffType::AddAtkDmg, 0), h);  // ceil(20 × (1 - 57 / (57 + 50)))
         EXPECT_EQ(h.hp, 55);
       }},
      {"XuejiHp costs the attacker a share of its hp and hurts the fighter by a share of its own",
       [&] {
         json blood = buff(BuffType::XuejiHp, 0.2);
         // The attacker's share stands in const and the fighter's in value: 0.1 of 80 costs the
         // foe 8, and 0.2 of 100 costs the hero 20.
         blood["const"] = {0.1};
         addAndRun(blood, h);
         EXPECT_EQ(a.hp, 72);
         EXPECT_EQ(h.hp, 80);
       }},
      {"element changes take whole amounts into the named slot",
       [&] {
         std::string error;
         EXPECT_TRUE(changeElementAttribute(h, 5, "elementDef", "WaterDragon", &error));
         EXPECT_EQ(h.curAttrs.elementDef[2], 5);
         // An amount such as 0.5 is refused instead of being read as a percentage. The call
         // returns false and puts the reason in `error`.
         EXPECT_FALSE(changeElementAttribute(h, 0.5, "elementAtk", "Fire", &error));
         EXPECT_EQ(error, "元素属性不能以百分数的形式增减");
         EXPECT_FALSE(changeElementAttribute(h, 5, "elementAtk", "Light", &error));
         EXPECT_EQ(error, "没有对应的元素属性:Light");
         // Neither refused call wrote to any of the five slots.
         EXPECT_EQ(h.curAttrs.elementAtk, (std::array<double, 5>{}));
       }},
      {"CommAtkDmg strikes the hit target unless the fighter cannot",
       [&] {
         a.commAtkFactor = 0.4;
         a.commAtkType = "m";
         // The loop below sets the attacker again for each row but not the hit target, so the case
         // sets it itself.
         battle.curHitTarget = hero;
         EXPECT_EQ(addAndRun(buff(BuffType::CommAtkDmg, 0), a).amount, 0);
         ASSERT_EQ(battle.blows.size(), 1u);
         EXPECT_EQ(battle.blows[0].kind, "m");
         EXPECT_EQ(battle.blows[0].target, "hero");
         a.addBuff(buff(BuffType::Stun, 0));
         // Adding the stun may have moved the strike record, so its place is looked up again.
         // findBuff counts from 1, hence the - 1 for the list index.
         const int at = a.findBuff(BuffType::CommAtkDmg);
         processBuffImpl((*a.buffList)[static_cast<std::size_t>(at - 1)], a, &battle, at);
         EXPECT_EQ(battle.blows.size(), 1u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: the buffs go first, then the base attributes are restored, and init()
    // comes last, so that the current values are built from the restored base and not altered by a
    // buff leaving afterwards.
    hero->clearAllBuff();
    foe->clearAllBuff();
    hero->originAttrs = heroBase;
    foe->originAttrs = foeBase;
    hero->init();
    foe->init();
    hero->role.clear();
    // A leftover 1 would stop Revive from working in a later row. The other fields set here are
    // likewise written by some case or by a handler it runs.
    hero->isRevive = 0;
    hero->healOF = 0;
    hero->expectedDamage = 0;
    hero->extraApDamage = 0;
    hero->hitRateTime = Fighter::waitFor(hero->curAttrs.speed);
    left->tauntFighter = nullptr;
    battle.curAttacker = foe;
    battle.blows.clear();
    presenter.log.clear();
    // A failed ASSERT inside a case returns only from that case's body, so the rows after it still
    // run.
    c.run();
  }
}

// A stat buff's run changes its attribute as changeBuffAttribute does by the attribute's name
// (the percentage rule, the ceil, the floor at 1, a speed's wait) and records in `applied` what
// each run changed, added to what earlier runs left there, whatever the entry held before.
TEST_F(BuffsTest, AStatRunChangesItsAttributeAsTheNamedChangeDoes) {
  // The sign turns a Down type into the same named change with the value negated.
  struct Stat {
    const char* type;
    std::vector<std::pair<const char*, double>> attributes;  // name, sign
  };
  const std::vector<Stat> stats = {
      {BuffType::DefUp, {{"def", 1}}},         {BuffType::DefDown, {{"def", -1}}},
      {BuffType::pAtkUp, {{"pAtk", 1}}},       {BuffType::pAtkDown, {{"pAtk", -1}}},
      {BuffType::mAtkUp, {{"mAtk", 1}}},       {BuffType::mAtkDown, {{"mAtk", -1}}},
      {BuffType::SpeedUp, {{"speed", 1}}},     {BuffType::SpeedDown, {{"speed", -1}}},
      {BuffType::CritUp, {{"critical", 1}}},   {BuffType::CritDown, {{"critical", -1}}},
      {BuffType::DodgeUp, {{"dodge", 1}}},     {BuffType::DodgeDown, {{"dodge", -1}}},
      {BuffType::HitUp, {{"hitRating", 1}}},   {BuffType::HitDown, {{"hitRating", -1}}},
      {BuffType::AllPropertyUp, {{"pAtk", 1}, {"def", 1}, {"speed", 1}}},
      {BuffType::AllPropertyDown, {{"pAtk", -1}, {"def", -1}, {"speed", -1}}},
  };
  // What the record holds under `applied` before its first run. The null stands for no such entry;
  // the others are an empty object, an object with a number, a text and a boolean, and something
  // that is not an object.
  const std::vector<json> applied = {nullptr, json::object(), json{{"def", 3}, {"speed", "2"}, {"pAtk", true}},
                                     json("odd")};
  const json attrs = {{"hpMax", 500}, {"def", 57}, {"pAtk", 83}, {"mAtk", 41}, {"speed", 33},
                      {"critical", 7}, {"dodge", 4}, {"hitRating", 9}};
  for (const Stat& s : stats) {
    // The values cover percentages of both signs, exactly 100 %, whole points, a loss far below
    // the floor and no change. With pAtk 83, -0.37 is -30.71 and gives -30, while the Down type
    // turns it into +30.71 and gives 31, so the sign has to be applied before the rounding.
    for (const double v : {0.2, -0.37, 1.0, 7.0, -1000.0, 0.0}) {
      for (const json& before : applied) {
        SCOPED_TRACE(std::string(s.type) + " " + std::to_string(v) + " applied " + before.dump());
        const auto team = Team::create("left");
        FighterPtr run = fighter(team, 3, "run", attrs), named = fighter(team, 4, "named", attrs);
        json record = buff(s.type, v, 2, Stage.afterHit);
        if (!before.is_null()) record["applied"] = before;
        // Put straight into the list, so that addBuff has no chance to run the record or alter its
        // `applied` entry.
        run->buffList->push_back(record);
        for (int pass = 0; pass < 2; ++pass) processBuffImpl((*run->buffList)[0], *run, &battle, 1);
        // An entry that is not an object is replaced by an empty one. An object is kept, with its
        // values for attributes this type does not touch left as they were.
        json expected = before.is_object() ? before : json::object();
        for (int pass = 0; pass < 2; ++pass) {
          for (const auto& [name, sign] : s.attributes) {
            // The returned change is what was really applied after the floor: -1000 on def 57
            // gives -56 in the first pass and 0 in the second, so the recorded sum is -56.
            const double change = changeBuffAttribute(sign * v, *named, name);
            expected[name] = jf::number(jf::numAt(expected, name) + change);
          }
        }
        // Comparing all the current attributes also catches a run that changes one it should leave
        // alone.
        EXPECT_EQ(run->curAttrs, named->curAttrs);
        EXPECT_EQ(run->hitRateTime, named->hitRateTime);
        EXPECT_EQ((*run->buffList)[0]["applied"], expected);
      }
    }
  }
}

// A bare record holds the six fields as they are written one by one: the type as given (a
// number, a text, null or a whole row), whole numbers kept whole and fractions as they are.
TEST(NewBuff, HoldsTheFieldsAsWrittenOneByOne) {
  struct Case {
    double priority, counter, value;
    int stage;
    json type;
  };
  // The numbers include ones too large for a 64-bit integer, a negative zero, and 3.0000001, which
  // is close to whole but must keep its fraction.
  const std::vector<Case> cases = {
      {1, 2, 3, Stage.beforePropose, 11},     {0, -1, 0.25, Stage.rightNow, "11"},
      {2.5, 0, -1.99, 0, nullptr},            {1e16, 1e300, -0.0, -1, json{{"id", 4}}},
      {-3, 3.0000001, 1e15, 27, 4096},        {7, 9.0e15, -9.0e15, Stage.afterRelease, json::array({1})},
  };
  for (const Case& c : cases) {
    json expected = json::object();
    expected["value"] = jf::number(c.value);
    expected["priority"] = jf::number(c.priority);
    expected["effectStg"] = c.stage;
    expected["counter"] = jf::number(c.counter);
    expected["const"] = json::array();
    expected["buffType"] = c.type;
    const json made = newBuff(c.priority, c.counter, c.value, c.stage, c.type);
    // Comparing the texts tells 3 from 3.0, which == on JSON numbers treats as equal. The order in
    // which the fields were written does not matter, because a json object keeps its keys sorted.
    EXPECT_EQ(made.dump(), expected.dump());
    EXPECT_EQ(made, expected);
  }
  json first = newBuff(1, 2, 3, 4, 5);
  first["const"].push_back(9);
  EXPECT_EQ(newBuff(1, 2, 3, 4, 5)["const"], json::array()) << "every record has a list of its own";
}

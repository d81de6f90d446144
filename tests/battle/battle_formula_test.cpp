// Damage and heal of one hit: the formula's parts (mitigation, penetration, element, critical,
// weapon and combo factors, the spread) and its draws. Each case reads the draws it expects by
// seeding, drawing them by hand and seeding again.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battle_support.h"
#include "platform/sys/mersenne.h"

using namespace battletest;

namespace {

// The count restarts at each random_init. The cases below draw by hand, seed again and then expect
// the count of the calculation alone, so a reading means nothing without a seeding just before it.
std::uint64_t draws() { return tw::MersenneRandom::getInstance().draws(); }

// One row of the damage table. Both attribute sets are applied anew for each row, so nothing
// carries over from the row before; the levels default to 1, which makes the mitigation base 50 x
// 1.
struct DamageCase {
  const char* what;
  json attacker;
  json target;
  double factor;
  double flat;
  std::string type;
  /// The damage before the spread.
  double expected;
  int lv = 1;
  int targetLv = 1;
};

// Holds one attacker on the left and one target on the right in a battle that is created but not
// run, so a test can call the formula directly. The director is declared before the battle and so
// is destroyed after it.
class FormulaTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    a = handFighter(*left, 1, "a", {{"pAtk", 100}, {"speed", 10}});
    t = handFighter(*right, 1, "t", {{"hpMax", 100000}, {"speed", 10}});
    battle = Battle::create(left, right, director);
  }
  AiBattleDirector director;
  std::shared_ptr<Battle> battle;
  FighterPtr a, t;
};

}  // namespace

TEST_F(FormulaTest, DamageCasesWithTheirSpread) {
  // critical 0 against toughness 1: never a critical (the roll is still drawn).
  const json noCrit = {{"toughness", 1}};
  // With d = defence - penetration, mitigation is 1 - d / (50 x level + d), and a d below 0 counts
  // as 0: defence 50, penetration 100 at level 1 would otherwise divide by 50 - 50. Elements add
  // up slot by slot, each at least 0: 100 + (30 - 10) + 0 + 5 = 125, where the second slot's
  // defence of 50 takes nothing away. In the critical row defence halves 100 to 50 and the
  // critical doubles it back to 100.
  const std::vector<DamageCase> cases = {
      {"defence 50, no penetration: 46 to 54", {{"pAtk", 100}}, {{"def", 50}, {"toughness", 1}}, 1, 0, "p", 50},
      {"penetration equal to defence passes the base whole", {{"pAtk", 100}, {"pPen", 50}},
       {{"def", 50}, {"toughness", 1}}, 1, 0, "p", 100},
      {"penetration above defence is no better, never lower", {{"pAtk", 100}, {"pPen", 80}},
       {{"def", 50}, {"toughness", 1}}, 1, 0, "p", 100},
      {"penetration 50 past defence at level 1 divides by no 0", {{"pAtk", 100}, {"pPen", 100}},
       {{"def", 50}, {"toughness", 1}}, 1, 0, "p", 100},
      {"factor and flat value", {{"pAtk", 100}}, noCrit, 0.5, 30, "p", 80},
      {"pressure uses mAtk and mPen", {{"pAtk", 1}, {"mAtk", 200}, {"mPen", 10}}, {{"def", 10}, {"toughness", 1}},
       1, 0, "m", 200},
      {"element part adds", {{"pAtk", 100}, {"elementAtk", {30, 0, 0, 0, 5}}},
       {{"elementDef", {10, 50, 0, 0, 0}}, {"toughness", 1}}, 1, 0, "p", 125},
      {"element defence lowers, never below 1", {{"pAtk", 100}, {"elementAtk", {30, 0, 0, 0, 0}}},
       {{"def", 50}, {"elementDef", {500, 0, 0, 0, 0}}, {"toughness", 1}}, 1, 0, "p", 1},
      {"critical with criticalDamage 0.5 doubles", {{"pAtk", 100}, {"critical", 10000}, {"criticalDamage", 0.5}},
       {{"def", 50}}, 1, 0, "p", 100},
      {"level 0 and no defence: no mitigation, no 0/0", {{"pAtk", 100}}, noCrit, 1, 0, "p", 100, 0},
      // Mitigation divides by 50 x the attacker's level; the target's own level counts for nothing.
      {"attacker level 3 against a level 10 target: 100 x (1 - 50 / 200)", {{"pAtk", 100}},
       {{"def", 50}, {"toughness", 1}}, 1, 0, "p", 75, 3, 10},
      {"attacker level 1 against a level 5 target: 100 x (1 - 50 / 100)", {{"pAtk", 100}},
       {{"def", 50}, {"toughness", 1}}, 1, 0, "p", 50, 1, 5},
      {"attacker level 2 against a level 1 target: 100 x (1 - 50 / 150) = 66.7, rounded up", {{"pAtk", 100}},
       {{"def", 50}, {"toughness", 1}}, 1, 0, "p", 67, 2, 1},
      {"attacker level 4 against a level 2 target, penetration 20: 100 x (1 - 30 / 230) = 86.96, rounded up",
       {{"pAtk", 100}, {"pPen", 20}}, {{"def", 50}, {"toughness", 1}}, 1, 0, "p", 87, 4, 2},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    a->curAttrs = BasicAttribute::create(c.attacker);
    t->curAttrs = BasicAttribute::create(c.target);
    a->lv = c.lv;
    t->lv = c.targetLv;
    for (const char* seed : {"1", "77", "20261231"}) {
      random_init(seed);
      // Stands for the critical roll, which comes before the spread. Its value is dropped, but
      // without this draw the next line would read the wrong number of the sequence.
      random_dice(10000);
      // The spread reaches a sixteenth of the damage, rounded up, to either side: 50 / 16 = 3.1
      // gives 4, so 46 to 54.
      const double s = std::ceil(c.expected / 16);
      const double r = random_range(-s, s);
      // Back to the start of the sequence, so the formula meets the same two numbers just drawn by
      // hand.
      random_init(seed);
      ScopedBattle scope(battle.get(), &director);
      const double got = calculateHitDamage(*battle, *a, *t, c.factor, c.type, c.flat);
      // The floor of 1 holds after the spread too: for an expected 1 the spread is -1 to 1, and a
      // draw of -1 still gives 1.
      EXPECT_EQ(got, std::max(1.0, c.expected + r)) << "seed " << seed;
      EXPECT_EQ(draws(), 2u) << "a critical roll and a spread";
      EXPECT_GE(got, c.expected - s);
      EXPECT_LE(got, c.expected + s);
    }
  }
}

TEST_F(FormulaTest, SpreadOfTheBookCaseCoversFortySixToFiftyFour) {
  a->curAttrs = BasicAttribute::create({{"pAtk", 100}});
  t->curAttrs = BasicAttribute::create({{"def", 50}, {"toughness", 1}});
  // The set is compared as a whole, so a value outside 46 to 54, a fraction or an end that is not
  // reached fails the test.
  std::set<double> seen;
  ScopedBattle scope(battle.get(), &director);
  // Seeded once, before the loop: seeding at each hit would repeat one value 400 times.
  random_init("5");
  for (int i = 0; i < 400; ++i) seen.insert(calculateHitDamage(*battle, *a, *t, 1, "p", 0));
  EXPECT_EQ(seen, (std::set<double>{46, 47, 48, 49, 50, 51, 52, 53, 54}));
}

TEST_F(FormulaTest, MorePenetrationNeverLowersDamage) {
  a->curAttrs = BasicAttribute::create({{"pAtk", 300}});
  t->curAttrs = BasicAttribute::create({{"def", 120}, {"toughness", 1}});
  ScopedBattle scope(battle.get(), &director);
  double previous = 0;
  // The steps of 10 land on 170, where defence 120 - penetration 170 = -50 would cancel the
  // level's 50 and divide by 0, and go well past it.
  for (double pen = 0; pen <= 400; pen += 10) {
    a->curAttrs.pPen = pen;
    // The same seed at each step keeps the spread's draw the same, so a drop in damage would come
    // from the penetration and not from luck.
    random_init("9");
    const double got = calculateHitDamage(*battle, *a, *t, 1, "p", 0);
    EXPECT_TRUE(std::isfinite(got)) << pen;
    EXPECT_GE(got, previous) << "penetration " << pen;
    previous = got;
  }
}

TEST_F(FormulaTest, WeaponAndComboFactorsAndNoHitWithoutFactorOrFlat) {
  a->curAttrs = BasicAttribute::create({{"pAtk", 100}});
  t->curAttrs = BasicAttribute::create({{"toughness", 1}});
  // The attacker's bonus counts against the weapon type it names, so the target must carry a
  // sword. With combo level 3 the hit is 100 x 1.5 x 1.5 = 225.
  a->weaponBonusType = "sword";
  a->weaponBonus = 1.5;
  t->weaponType = "sword";
  t->comboLv = 3;
  ScopedBattle scope(battle.get(), &director);
  random_init("3");
  random_dice(10000);
  const double r = random_range(-15, 15);  // ceil(225 / 16)
  random_init("3");
  EXPECT_EQ(calculateHitDamage(*battle, *a, *t, 1, "p", 0), 225 + r);
  EXPECT_EQ(battle->crtl, 1);
  random_init("3");
  // With neither factor nor flat value the result is 0, not the floor of 1, and it returns before
  // any draw.
  EXPECT_EQ(calculateHitDamage(*battle, *a, *t, 0, "p", 0), 0);
  EXPECT_EQ(draws(), 0u);
  // Levels 0 and 1 add nothing, and from level 4 on the factor stays at 2.
  for (auto [lv, factor] : std::vector<std::pair<int, double>>{{0, 1}, {1, 1}, {2, 1.25}, {3, 1.5}, {4, 2}, {7, 2}})
    EXPECT_EQ(getComboDamageBonus(lv), factor) << lv;
}

TEST_F(FormulaTest, HealValueAndTheTargetsThatCannotBeHealed) {
  a->curAttrs = BasicAttribute::create({{"pAtk", 100}, {"recovery", 20}});
  t->curAttrs = BasicAttribute::create({{"hpMax", 1000}, {"beRecovery", 5}});
  ScopedBattle scope(battle.get(), &director);
  random_init("11");
  // A heal of 100 + 20 + 5 + 10 = 135 spreads by 135 / 16 = 8.4, rounded up to 9. No roll is drawn
  // by hand before it, since a heal has no critical.
  const double r = random_range(-9, 9);
  random_init("11");
  // Set to a value a heal must overwrite, so the check for 1 below shows the reset.
  battle->crtl = 3;
  EXPECT_EQ(calculateHealValue(*battle, *a, *t, 1, "p", 10), 135 + r);
  EXPECT_EQ(draws(), 1u) << "a heal draws its spread alone";
  EXPECT_EQ(battle->crtl, 1);

  // oneHeal: the hp rises by the value; under CannotHeal nothing happens and nothing is drawn.
  t->hp = 100;
  const json hit = {{"atkFactor", 1}, {"dmgValue", 10}, {"triggers", json::array()}};
  random_init("11");
  battle->oneHeal(*a, *t, hit, "p");
  EXPECT_EQ(t->hp, 100 + 135 + r);
  t->hp = 100;
  t->addBuff(buff(BuffType::CannotHeal, 0, 3, Stage.afterSkill));
  random_init("11");
  battle->oneHeal(*a, *t, hit, "p");
  EXPECT_EQ(t->hp, 100);
  EXPECT_EQ(draws(), 0u);
}

TEST_F(FormulaTest, OneHitAppliesTheDamageAndACriticalMovesPressure) {
  a->curAttrs = BasicAttribute::create({{"pAtk", 100}, {"critical", 10000}, {"criticalDamage", 0.5}});
  t->curAttrs = BasicAttribute::create({{"hpMax", 1000}});
  t->hp = 1000;
  a->ap = 50;
  ScopedBattle scope(battle.get(), &director);
  random_init("4");
  // The critical turns 100 into 200, and 200 / 16 = 12.5 rounds up to the 13 allowed on either
  // side.
  const double dealt = battle->oneHit(*a, *t, {{"atkFactor", 1}, {"dmgValue", 0}}, "p");
  EXPECT_GE(dealt, 200 - 13);
  EXPECT_LE(dealt, 200 + 13);
  EXPECT_EQ(t->hp, 1000 - dealt);
  EXPECT_EQ(t->ap, 5) << "a critical physical hit gives the target 5 pressure";
  EXPECT_TRUE(a->isNeedReduceAp);
  // The hit leaves its two fighters noted on the battle after it returns.
  EXPECT_EQ(battle->curAttacker.get(), a.get());
  EXPECT_EQ(battle->curHitTarget.get(), t.get());
}

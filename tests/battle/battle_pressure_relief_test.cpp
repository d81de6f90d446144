// The pressure relief after a critical hit: a strike of a hurting skill ("d") whose critical
// physical hit gave its targets pressure takes 5 pressure (scaled by the attacker's heal effect)
// from the attacker once, however many targets the strike had; a heal ("h") relieves an owed
// flag only when the healer is not among its targets; any other skill type relieves nothing.
// Each case uses a whole skill through the battle, strike by strike.
#include <gtest/gtest.h>

#include "battle/model/battle_rules.h"
#include "battle_support.h"

using namespace battletest;

namespace {

struct ReliefCase {
  const char* what;
  std::string skillType;
  std::string atkType;
  int target;
  int hitTimes;
  /// The attacker's critical: 10000 is a critical on every hit, 0 (against toughness 1) never.
  double critical;
  double healEffect;
  /// The attacker owes relief before its skill (a heal has no critical of its own).
  bool owed;
  double attackerAp;
  /// The pressure of each struck opponent after the skill (-1: not looked at).
  double targetAp;
};

}  // namespace

class PressureRelief : public BattleTest {};

TEST_F(PressureRelief, ACriticalStrikeTakesFivePressureFromTheAttackerOncePerStrike) {
  const ReliefCase cases[] = {
      {"a critical strike on three targets: relief once", "d", "p", SquadTarget::All, 1, 10000, 0, false, 45, 5},
      {"two critical strikes: relief after each", "d", "p", SquadTarget::All, 2, 10000, 0, false, 40, 10},
      {"the relief is scaled by the attacker's heal effect", "d", "p", SquadTarget::Single, 1, 10000, 1, false, 40, 5},
      {"no critical, no relief", "d", "p", SquadTarget::All, 1, 0, 0, false, 50, 0},
      {"pressure damage is never a critical physical hit", "d", "m", SquadTarget::All, 1, 10000, 0, false, 50, -1},
      {"another hurting type relieves nothing", "x", "p", SquadTarget::All, 1, 10000, 0, false, 50, 5},
      {"a heal on another fighter relieves what is owed", "h", "p", SquadTarget::Single, 1, 0, 0, true, 45, 0},
      {"a heal that reaches the healer relieves nothing", "h", "p", SquadTarget::Row, 1, 0, 0, true, 50, 0},
      {"a heal with nothing owed relieves nothing", "h", "p", SquadTarget::Single, 1, 0, 0, false, 50, 0},
  };
  for (const ReliefCase& c : cases) {
    SCOPED_TRACE(c.what);
    TeamPtr own = Team::create("left"), other = Team::create("right");
    auto a = handFighter(*own, 1, "A",
                         {{"hpMax", 100000}, {"pAtk", 10}, {"mAtk", 10}, {"speed", 60}, {"critical", c.critical},
                          {"healEffect", c.healEffect}},
                         {skill(61001, c.target, 1, 10, c.hitTimes, c.skillType, c.atkType), nullptr, nullptr});
    // A wounded fighter beside the attacker: the one a single heal picks, in the front row too.
    auto mate = handFighter(*own, 2, "M", {{"hpMax", 100000}, {"speed", 1}});
    std::vector<FighterPtr> foes;
    for (int slot = 1; slot <= 3; ++slot)
      foes.push_back(handFighter(*other, slot, "E" + std::to_string(slot), {{"hpMax", 100000}, {"speed", 1}, {"toughness", 1}}));
    CountingDirector director;
    auto battle = Battle::create(own, other, director);
    a->ap = 50;
    mate->hp = 50000;
    a->isNeedReduceAp = c.owed;
    random_init("7");
    ASSERT_TRUE(battle->useSkill(a, a->skills[0]));
    EXPECT_DOUBLE_EQ(a->ap, c.attackerAp);
    EXPECT_FALSE(a->isNeedReduceAp) << "the flag is cleared after the strike";
    if (c.targetAp >= 0) {
      const std::size_t struck = c.skillType == "h" ? 0 : c.target == SquadTarget::All ? foes.size() : 1;
      for (std::size_t i = 0; i < foes.size(); ++i)
        EXPECT_DOUBLE_EQ(foes[i]->ap, i < struck ? c.targetAp : 0) << foes[i]->name;
    }
  }
}

// Which fighters a strike takes: the target types on the two teams (heals on the attacker's
// own, chaotic types on the other), written into a list kept from strike to strike; the
// striker a strike records as the attacker; and a skill used while another skill's strike is
// being shown keeps each skill's own targets.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "battle/model/battle_rules.h"
#include "battle_support.h"

using namespace battletest;

namespace {

FighterPtr standing(double hp, double hpMax = 100) {
  auto f = std::make_shared<Fighter>();
  f->hp = hp;
  f->curAttrs.hpMax = hpMax;
  return f;
}

bool sameOwner(const FighterPtr& a, const FighterPtr& b) { return !a.owner_before(b) && !b.owner_before(a); }

// A director that, on the first list of targets it is shown, lets the battle use another skill.
class NestingDirector : public CountingDirector {
 public:
  std::function<void()> nested;
  void recordHitTargets(const std::vector<Fighter*>& targets, std::optional<int> targetIndex) override {
    CountingDirector::recordHitTargets(targets, targetIndex);
    if (auto run = std::exchange(nested, nullptr)) run();
  }
};

}  // namespace

TEST(BattleTargets, EachTargetTypeTakesItsShapeOnItsTeamInSlotOrder) {
  auto attacker = standing(100), e = standing(30), g = standing(50);
  auto a = standing(0), b = standing(80), c = standing(90), d = standing(70);
  Team own("left"), other("right");
  own.targetsPool = {{1, attacker}, {2, e}, {3, g}, {4, e}};
  other.targetsPool = {{1, a}, {2, b}, {3, c}, {4, d}};
  // Two fighters of one share of their hpMax; one without an hpMax counts as whole.
  Team tied("left");
  auto p = standing(50), q = standing(25, 50), r = standing(1, 0);
  tied.targetsPool = {{1, r}, {2, p}, {3, q}};
  struct Case {
    int type;
    const char* skillType;
    int position;
    const Team* ownTeam;
    FighterList expected;
  };
  const Case cases[] = {
      {SquadTarget::Single, "d", 1, &own, {b}},  // slot 1 has fallen
      {SquadTarget::Single, "d", 2, &own, {b}},
      {SquadTarget::Single, "d", 5, &own, {}},  // no slot to count from
      {SquadTarget::Row, "d", 1, &own, {b}},
      {SquadTarget::Column, "d", 1, &own, {c}},
      {SquadTarget::Column, "d", 4, &own, {b, d}},
      {SquadTarget::Column, "d", 0, &own, {}},
      {SquadTarget::All, "d", 3, &own, {b, c, d}},
      {SquadTarget::Single, "h", 1, &own, {e}},   // the least share of its hpMax
      {SquadTarget::Single, "h", 1, &tied, {p}},  // a tie goes to the lower slot
      {SquadTarget::Row, "h", 1, &own, {attacker, e}},
      {SquadTarget::All, "h", 1, &own, {attacker, e, g}},  // a fighter in two slots once
      {SquadTarget::Single + SquadTarget::ChaosOffset, "d", 2, &own, {e}},
      {SquadTarget::All + SquadTarget::ChaosOffset, "d", 1, &own, {attacker, e, g}},
      {SquadTarget::Single + SquadTarget::ChaosOffset, "h", 1, &own, {b}},  // a chaotic heal strikes the other team
      {SquadTarget::Column + SquadTarget::ChaosOffset, "h", 1, &own, {c}},
      {0, "d", 1, &own, {}},
      {5, "d", 1, &own, {}},
      {99, "h", 1, &own, {}},
  };
  FighterList kept{d, d, a};  // a list holding other fighters before it is filled
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " " << k.skillType << " from slot " << k.position);
    Fighter& striker = *attacker;
    striker.curPosition = k.position;
    EXPECT_EQ(selectTargets(k.type, striker, *k.ownTeam, other, k.skillType), k.expected);
    selectTargetsInto(kept, k.type, striker, *k.ownTeam, other, k.skillType);
    EXPECT_EQ(kept, k.expected);
  }
}

TEST(BattleTargets, TheFillingSelectorsGiveWhatTheListSelectorsGive) {
  auto a = standing(10), b = standing(10), c = standing(10), d = standing(10), dead = standing(0);
  const SlotList layouts[] = {
      {{1, a}, {2, b}, {3, c}, {4, d}}, {{1, dead}, {2, b}, {4, d}}, {{1, a}, {3, c}}, {{3, c}, {4, c}},
      {{1, a}, {2, a}, {3, dead}},      {{1, dead}},                 {},
  };
  FighterList kept{dead, dead};
  for (std::size_t i = 0; i < std::size(layouts); ++i) {
    for (int position = 0; position <= 5; ++position) {
      SCOPED_TRACE(testing::Message() << "layout " << i << " slot " << position);
      const std::optional<FighterList> single = frontSingle(position, layouts[i]);
      EXPECT_EQ(frontSingleInto(position, layouts[i], kept), single.has_value());
      EXPECT_EQ(kept, single.value_or(FighterList{}));
      const std::optional<FighterList> col = column(position, layouts[i]);
      EXPECT_EQ(columnInto(position, layouts[i], kept), col.has_value());
      EXPECT_EQ(kept, col.value_or(FighterList{}));
    }
    frontAllInto(layouts[i], kept);
    EXPECT_EQ(kept, frontAll(layouts[i])) << "layout " << i;
  }
}

class BattleStriker : public BattleTest {};

TEST_F(BattleStriker, TheAttackerRecordedIsTheBattlesOwnPointerHoweverTheFighterIsHandedIn) {
  auto a = handFighter(*left, 1, "A", {{"hpMax", 1000}, {"pAtk", 10}, {"speed", 60}},
                       {skill(61001, 1, 1), nullptr, nullptr});
  auto b = handFighter(*right, 1, "B", {{"hpMax", 1000}, {"speed", 1}});
  const std::pair<const char*, FighterPtr> handedIn[] = {
      {"the team's pointer", a},
      {"a copy of it", FighterPtr(a)},
      {"a link owning nothing", FighterPtr(FighterPtr(), a.get())},
  };
  for (const auto& [what, pointer] : handedIn) {
    SCOPED_TRACE(what);
    CountingDirector director;
    auto battle = Battle::create(left, right, director);
    const double hpBefore = b->hp;
    ASSERT_TRUE(battle->useSkill(pointer, a->skills[0]));
    EXPECT_LT(b->hp, hpBefore);
    ASSERT_EQ(battle->curAttacker.get(), a.get());
    EXPECT_TRUE(sameOwner(battle->curAttacker, a));
    EXPECT_TRUE(sameOwner(battle->curAttacker, battle->holderOf(*a)));
    EXPECT_TRUE(sameOwner(battle->curHitTarget, b));
  }
}

TEST_F(BattleStriker, ASkillUsedWhileAStrikeIsShownKeepsEachSkillsOwnTargets) {
  // A strikes the front row twice, each strike shown; while its first strike is shown, C heals
  // the weakest of its own.
  auto a = handFighter(*left, 1, "A", {{"hpMax", 1000}, {"pAtk", 50}, {"speed", 60}},
                       {skill(61001, SquadTarget::Row, 1, 10, 2, "d", "p", "slash_%d"), nullptr, nullptr});
  auto b = handFighter(*right, 1, "B", {{"hpMax", 1000}, {"speed", 1}});
  auto c = handFighter(*right, 2, "C", {{"hpMax", 1000}, {"pAtk", 10}, {"speed", 1}},
                       {skill(61002, SquadTarget::Single, 1, 30, 1, "h"), nullptr, nullptr});
  auto d = handFighter(*right, 3, "D", {{"hpMax", 1000}, {"speed", 1}});
  NestingDirector director;
  auto battle = Battle::create(left, right, director);
  d->hp = 500;
  director.nested = [&] { EXPECT_TRUE(battle->useSkill(c, c->skills[0])); };
  ASSERT_TRUE(battle->useSkill(a, a->skills[0]));
  EXPECT_EQ(linesStarting(director.text(), "targets - right:1:B right:2:C").size(), 2u) << director.text();
  EXPECT_EQ(linesStarting(director.text(), "targets - right:3:D").size(), 1u) << director.text();
  EXPECT_GT(b->statistics["damage"].get<double>(), 0);
  EXPECT_GT(c->statistics["damage"].get<double>(), 0);
  EXPECT_GT(d->hp, 500) << "the heal reached its own target";
}

TEST_F(BattleStriker, ANumberedStrikeWritesItsNumberWhereTheAnimationAsksForIt) {
  struct Case {
    const char* animation;
    std::vector<std::string> expected;  // the hit events of strikes 1, 2, 10 and 11
  };
  const Case cases[] = {
      {"slash_%d", {"slash_1", "slash_2", "slash_10", "slash_11"}},
      {"a_%d_b", {"a_1_b", "a_2_b", "a_10_b", "a_11_b"}},
      {"two_%d_%d", {"two_1_%d", "two_2_%d", "two_10_%d", "two_11_%d"}},  // the first mark only
      {"a_very_long_animation_name_%d", {"a_very_long_animation_name_1", "a_very_long_animation_name_2",
                                         "a_very_long_animation_name_10", "a_very_long_animation_name_11"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.animation);
    TeamPtr own = Team::create("left"), other = Team::create("right");
    auto a = handFighter(*own, 1, "A", {{"hpMax", 1000}, {"pAtk", 1}, {"speed", 60}},
                         {skill(61001, SquadTarget::Single, 0.01, 1, 11, "d", "p", k.animation), nullptr, nullptr});
    handFighter(*other, 1, "B", {{"hpMax", 100000}, {"speed", 1}});
    CountingDirector director;
    auto battle = Battle::create(own, other, director);
    ASSERT_TRUE(battle->useSkill(a, a->skills[0]));
    const auto hits = linesStarting(director.text(), "hitEvent left:1:A [");
    ASSERT_EQ(hits.size(), 11u);
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t strike = i < 2 ? i : i + 7;
      EXPECT_EQ(hits[strike], "hitEvent left:1:A [" + k.expected[i] + "] -");
    }
  }
}

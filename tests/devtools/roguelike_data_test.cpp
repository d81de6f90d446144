// The roguelike demo's game state over the shipped tables, on fixed seeds of the standard
// generator: a fresh game, the enemy teams by column and the evenness of their skill counts,
// the chance of each reward kind, rewards (no new cat with a full roster,
// no skill for a six-skill hero, distinct lists), levelling, every draw ending when its
// candidates are spent, the same game from the same clock, and the two battle teams.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "../ui/kit_test_support.h"
#include "core/utils.h"
#include "data/json_fields.h"
#include "devtools/roguelike/rl_data.h"
#include "map/model/fighter.h"
#include "map/model/team.h"

namespace {

using json = nlohmann::json;

/// A count that a fair draw of chance p keeps over n draws: within five standard deviations
/// of n p (the seeds are fixed, so the counts are the same on every run; the bounds hold for
/// any fair sequence, while a draw that always takes one end, or gives an outcome half its
/// chance, falls outside them at the sizes used here).
void expectFairShare(int count, int n, double p, const std::string& what) {
  const double mean = n * p;
  const double bound = 5 * std::sqrt(n * p * (1 - p));
  EXPECT_GE(count, mean - bound) << what << ": " << count << " of " << n << ", expected about " << mean;
  EXPECT_LE(count, mean + bound) << what << ": " << count << " of " << n << ", expected about " << mean;
}

class RoguelikeDataTest : public kittest::KitTest {
 protected:
  void TearDown() override {
    setFixedClockSeed(std::nullopt);
    kittest::KitTest::TearDown();
  }
  RLData& fresh(long long clock) {
    setFixedClockSeed(clock);
    RLData& rl = RLData::getInstance();
    rl.purge();
    return rl;
  }
  static long long cls(long long role, const std::string& skill) {
    const json rows = RLData::skillRows(role);
    return jf::wholeAt(rows.at(skill), "skillClass");
  }
  /// Every candidate of kind 0 of the role, as acquired skills.
  static json allSkills(long long role) {
    json out = json::object();
    const json rows = RLData::skillRows(role);
    for (const auto& [k, row] : rows.items())
      if (jf::wholeAt(row, "skillClass") != 2 && jf::whole(json(k)) % 100 != 0) out[k] = 1;
    return out;
  }
};

TEST_F(RoguelikeDataTest, AFreshGameHasTwoHeroesAtFortyOneAndFifteenEnemyCells) {
  for (long long clock : {1767229200LL, 1767229201LL, 1767229202LL, 1767229300LL, 1767240000LL}) {
    SCOPED_TRACE(clock);
    RLData& rl = fresh(clock);
    EXPECT_EQ(rl.gameState, RLData::GAME_STATE_START);
    ASSERT_EQ(rl.roles.size(), 2u);
    for (const auto& [k, hero] : rl.roles.items()) {
      EXPECT_EQ(jf::wholeAt(hero, "id"), jf::whole(json(k)));
      EXPECT_EQ(jf::wholeAt(hero, "lv"), 41);
      EXPECT_EQ(jf::wholeAt(hero, "starLv"), 1);
      EXPECT_TRUE(hero["selectedWeaponSkills"].empty());
      EXPECT_TRUE(hero["acquiredTalents"].empty());
      ASSERT_EQ(hero["acquiredSkills"].size(), 2u);
      for (const auto& [s, lv] : hero["acquiredSkills"].items()) {
        EXPECT_EQ(lv, 1);
        EXPECT_NE(jf::whole(json(s)) % 100, 0);
        EXPECT_NE(cls(jf::wholeAt(hero, "id"), s), 2);
      }
      for (const char* piece : {"weapon", "helmet", "cloth", "trouser", "amulet"}) {
        EXPECT_EQ(hero[piece]["lv"], 1) << piece;
        EXPECT_EQ(hero[piece]["rareLv"], 1) << piece;
      }
    }
    EXPECT_TRUE(rl.formation.empty());
    EXPECT_EQ(rl.map["role"], json::array({1, 1}));
    EXPECT_EQ(rl.map["round"], 5000);
    int enemies = 0, empty = 0;
    for (int a = 1; a <= 7; ++a)
      for (int c = 1; c <= RLData::cellsIn(a); ++c) (jf::wholeAt(*rl.cellAt(a, c), "type") == 1 ? enemies : empty)++;
    EXPECT_EQ(enemies, 15);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(jf::wholeAt(*rl.cellAt(1, 1), "type"), 0);
  }
}

TEST_F(RoguelikeDataTest, EnemyTeamsFollowTheirColumn) {
  struct Column {
    int column, heroes, minSkills, maxSkills;
  };
  const Column table[] = {{2, 2, 1, 2}, {3, 3, 2, 3}, {4, 4, 3, 4}, {5, 4, 4, 4}, {6, 4, 4, 4}, {7, 4, 4, 4}};
  seedStandardRandom(11);
  RLData& rl = RLData::getInstance();
  for (const auto& col : table) {
    for (int draw = 0; draw < 30; ++draw) {
      SCOPED_TRACE(col.column);
      const json team = rl.map_randomEnermy(col.column);
      const json& pads = team["formation"];
      ASSERT_EQ(pads.size(), 4u);
      std::set<long long> ids;
      for (int p = 0; p < 4; ++p) {
        const long long id = jf::whole(pads[static_cast<std::size_t>(p)]);
        if (p >= col.heroes) {
          EXPECT_EQ(id, 0);
          continue;
        }
        ASSERT_GT(id, 0);
        ids.insert(id);
        const json& hero = team["roles"].at(std::to_string(id));
        EXPECT_EQ(jf::wholeAt(hero, "lv"), 41);
        const json& chosen = hero["selectedWeaponSkills"];
        EXPECT_GE(static_cast<int>(chosen.size()), col.minSkills);
        EXPECT_LE(static_cast<int>(chosen.size()), col.maxSkills);
        EXPECT_EQ(chosen.size(), hero["acquiredSkills"].size());
        for (const auto& [slot, skill] : chosen.items()) {
          const long long c = cls(id, std::to_string(jf::whole(skill)));
          if (slot == "4") EXPECT_TRUE(c == 8 || c == 9) << slot;
          else EXPECT_TRUE(c == 4 || c == 5) << slot;
        }
      }
      EXPECT_EQ(static_cast<int>(ids.size()), col.heroes) << "no role twice in a team";
    }
  }
}

TEST_F(RoguelikeDataTest, EnemySkillCountsTakeBothEndsOfTheirColumnsRangeEvenly) {
  // Columns 2 to 4 draw each hero's count evenly from two values, over 200 seeds of the standard
  // generator; columns 5 to 7 always give four.
  struct Column {
    int column, low, high;
  };
  const Column table[] = {{2, 1, 2}, {3, 2, 3}, {4, 3, 4}, {5, 4, 4}, {6, 4, 4}, {7, 4, 4}};
  RLData& rl = RLData::getInstance();
  for (const auto& col : table) {
    SCOPED_TRACE(col.column);
    std::map<std::size_t, int> counts;
    int heroes = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
      seedStandardRandom(seed);
      const json team = rl.map_randomEnermy(col.column);
      for (const auto& [id, hero] : team["roles"].items()) {
        ++counts[hero["selectedWeaponSkills"].size()];
        ++heroes;
      }
    }
    ASSERT_EQ(heroes, 200 * std::min(col.column, 4));
    int inRange = 0;
    for (const auto& [count, times] : counts) inRange += count >= std::size_t(col.low) && count <= std::size_t(col.high) ? times : 0;
    EXPECT_EQ(inRange, heroes) << "every count lies in the column's range";
    if (col.low == col.high) continue;
    expectFairShare(counts[std::size_t(col.low)], heroes, 0.5, "the lower count");
    expectFairShare(counts[std::size_t(col.high)], heroes, 0.5, "the higher count");
  }
}

TEST_F(RoguelikeDataTest, EachRewardKindComesWithItsChance) {
  // Single unforced rewards over 100 seeds of the standard generator, 70 each: a new cat 2 in
  // 7, a new skill 4 in 7 (a hero with six skills hands its chance to a freshly picked hero), two
  // levels 1 in 7; a kind that cannot be drawn is drawn afresh, so the others keep their
  // proportions.
  struct Roster {
    const char* what;
    int heroes;
    long long level;
    bool firstHasSix;
    double cat, skill, levels;
  };
  const Roster table[] = {
      {"every kind open", 2, 1, false, 2.0 / 7, 4.0 / 7, 1.0 / 7},
      {"a six-skill hero: its chance goes to the other", 2, 1, true, 2.0 / 7, 4.0 / 7, 1.0 / 7},
      {"a full roster: no cat, skills and levels 4 to 1", 8, 1, false, 0, 4.0 / 5, 1.0 / 5},
      {"heroes at 41: no levels, cats and skills 1 to 2", 2, 41, false, 1.0 / 3, 2.0 / 3, 0},
  };
  RLData& rl = fresh(1767229200);
  for (const auto& r : table) {
    SCOPED_TRACE(r.what);
    rl.roles = json::object();
    for (long long id = 1; id <= r.heroes; ++id) {
      rl.role_join(rl.roles, id);
      rl.roles[std::to_string(id)]["lv"] = r.level;
      rl.roles[std::to_string(id)]["acquiredSkills"] = {{std::to_string(60000 + 100 * (id - 1) + 1), 1}};
    }
    if (r.firstHasSix)
      rl.roles["1"]["acquiredSkills"] = {{"60001", 1}, {"60002", 1}, {"60003", 1}, {"60004", 1}, {"60005", 1}, {"60006", 1}};
    const int n = 100 * 70;
    std::map<int, int> kinds;
    std::map<long long, int> skillHeroes, levelHeroes;
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
      seedStandardRandom(seed);
      for (int k = 0; k < 70; ++k) {
        const auto reward = rl.map_randomAReward();
        ASSERT_TRUE(reward);
        ++kinds[reward->type];
        if (reward->type == 2) ++skillHeroes[reward->role];
        if (reward->type == 3) ++levelHeroes[reward->role];
      }
    }
    EXPECT_EQ(kinds[1] + kinds[2] + kinds[3], n);
    expectFairShare(kinds[1], n, r.cat, "new cats");
    expectFairShare(kinds[2], n, r.skill, "new skills");
    expectFairShare(kinds[3], n, r.levels, "two levels");
    // The hero of a skill or level reward is picked evenly among those it may go to.
    if (r.firstHasSix) {
      EXPECT_EQ(skillHeroes[1], 0);
    }
    const int skillTakers = r.firstHasSix ? r.heroes - 1 : r.heroes;
    for (long long id = r.firstHasSix ? 2 : 1; id <= r.heroes; ++id)
      expectFairShare(skillHeroes[id], kinds[2], 1.0 / skillTakers, "skills of hero " + std::to_string(id));
    if (kinds[3] > 0) {
      for (long long id = 1; id <= r.heroes; ++id)
        expectFairShare(levelHeroes[id], kinds[3], 1.0 / r.heroes, "levels of hero " + std::to_string(id));
    }
  }
}

TEST_F(RoguelikeDataTest, RewardsRespectTheRosterAndAreDistinct) {
  RLData& rl = fresh(1767229200);
  // A full roster draws no new cat; a hero with six skills gets no skill reward.
  rl.roles = json::object();
  for (long long id = 1; id <= 8; ++id) rl.role_join(rl.roles, id);
  rl.roles["1"]["acquiredSkills"] = {{"60001", 1}, {"60002", 1}, {"60003", 1}, {"60004", 1}, {"60005", 1}, {"60006", 1}};
  for (int n = 0; n < 300; ++n) {
    const auto r = rl.map_randomAReward();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->type, 2) << "only skills remain for heroes at level 41";
    EXPECT_NE(r->role, 1);
    EXPECT_FALSE(rl.roles[std::to_string(r->role)]["acquiredSkills"].contains(std::to_string(r->value)));
  }
  EXPECT_FALSE(rl.random_newRole(rl.roles));
  for (int n = 0; n < 50; ++n) {
    const auto list = rl.map_randomRewards();
    ASSERT_EQ(list.size(), 4u);
    for (std::size_t i = 0; i < list.size(); ++i)
      for (std::size_t j = i + 1; j < list.size(); ++j) EXPECT_FALSE(list[i] == list[j]);
  }
}

TEST_F(RoguelikeDataTest, EveryDrawEndsWhenItsCandidatesAreSpent) {
  RLData& rl = fresh(1767229200);
  // Every hero holds every skill of its table and stands above level 20: nothing is left.
  rl.roles = json::object();
  for (long long id = 1; id <= 8; ++id) {
    rl.role_join(rl.roles, id);
    rl.roles[std::to_string(id)]["acquiredSkills"] = allSkills(id);
  }
  EXPECT_FALSE(rl.random_newRole(rl.roles));
  EXPECT_FALSE(rl.random_newSkillByRole(rl.roles, 1, 0));
  EXPECT_FALSE(rl.map_randomAReward());
  EXPECT_FALSE(rl.map_randomAReward(2));
  EXPECT_TRUE(rl.map_randomRewards().empty());
  // One skill left in all: the list holds that one reward only.
  rl.roles["3"]["acquiredSkills"].erase("60201");
  const auto list = rl.map_randomRewards();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE((list[0] == RLData::Reward{2, 3, 60201}));
  // A role missing from the roster has no skill to draw; an ultimate-only hero has no ordinary one left.
  EXPECT_FALSE(rl.random_newSkillByRole(rl.roles, 9, 0));
  json lone = json::object();
  rl.role_join(lone, 4);
  lone["4"]["acquiredSkills"] = {{"60301", 1}, {"60302", 1}, {"60305", 1}};
  EXPECT_FALSE(rl.random_newSkillByRole(lone, 4, 1));
  EXPECT_TRUE(rl.random_newSkillByRole(lone, 4, 2));
}

TEST_F(RoguelikeDataTest, LevellingByTwoAddsTheGrowthRowTwice) {
  RLData& rl = fresh(1767229200);
  json roster = json::object();
  const json before = rl.role_join(roster, 2);
  rl.role_lvUp(roster, 2, 2);
  const json& after = roster["2"];
  EXPECT_EQ(jf::wholeAt(after, "lv"), 43);
  // The growth row of class 2 (conf/HunterDevelop.json): hpMax 40, pAtk 2, mAtk 6, pDef 2, mDef 2.
  const std::pair<const char*, double> grown[] = {{"hpMax", 80}, {"pAtk", 4}, {"mAtk", 12}, {"pDef", 4}, {"mDef", 4}};
  for (const auto& [field, add] : grown) EXPECT_DOUBLE_EQ(jf::numAt(after, field), jf::numAt(before, field) + add) << field;
  for (const char* same : {"speed", "clazz", "name", "nickName", "spineName", "def"}) EXPECT_EQ(after[same], before[same]) << same;
  // Joining itself grew the hero by 40 levels from the table's row (hero 1: hpMax 1050, +40 a level).
  json one = json::object();
  EXPECT_DOUBLE_EQ(jf::numAt(rl.role_join(one, 1), "hpMax"), 1050 + 40 * 40);
}

TEST_F(RoguelikeDataTest, OneClockGivesOneGame) {
  const json a = [&] {
    RLData& rl = fresh(1767229999);
    return json{{"roles", rl.roles}, {"map", rl.map}};
  }();
  RLData& rl = fresh(1767229999);
  EXPECT_EQ(a, (json{{"roles", rl.roles}, {"map", rl.map}}));
  fresh(1767230000);
  EXPECT_NE(a, (json{{"roles", RLData::getInstance().roles}, {"map", RLData::getInstance().map}}));
}

TEST_F(RoguelikeDataTest, BattleTeamsLeaveEmptyPadsEmptyAndStartAtFullHealth) {
  RLData& rl = fresh(1767229200);
  const auto ids = [&] {
    std::vector<long long> out;
    for (const auto& [k, h] : rl.roles.items()) out.push_back(jf::whole(json(k)));
    return out;
  }();
  rl.formation = {{"2", ids[0]}, {"4", ids[1]}};
  rl.roles[std::to_string(ids[0])]["selectedWeaponSkills"] = {{"1", jf::whole(json(rl.roles[std::to_string(ids[0])]["acquiredSkills"].begin().key()))}};
  const json enemy = rl.map_randomEnermy(3);
  auto [left, right] = rl.getBattleInfo(enemy["roles"], enemy["formation"]);
  EXPECT_EQ(left->side, "left");
  EXPECT_EQ(right->side, "right");
  ASSERT_EQ(left->fighters.size(), 2u);
  EXPECT_TRUE(left->fighters.count(2) && left->fighters.count(4));
  EXPECT_EQ(right->fighters.size(), 3u);
  EXPECT_FALSE(right->fighters.count(4));
  for (const auto* team : {left.get(), right.get()})
    for (const auto& [pos, f] : team->fighters) EXPECT_GT(f->hp, 0) << pos;
  EXPECT_DOUBLE_EQ(left->fighters.at(2)->hp, jf::numAt(rl.roles[std::to_string(ids[0])], "hpMax"));
}

}  // namespace

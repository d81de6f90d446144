// What the tech tree screens compute: the places of the categories, category levels, the next
// level and its cost, the refund of a reset, and the learn pop-up's figures, which must be what
// the run applies at the level shown.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "heroes/progress_models.h"
#include "heroes/technology_tree_rules.h"

using nlohmann::json;

namespace {

// Checks the tech tree's arithmetic and texts, mostly on small hand-made tables passed straight to
// the `techtree` functions, so those tests need no loaded data. Only the pop-up test uses this
// fixture: it writes levels into the live tech model and compares the screen's text with the
// figures the run reads there. Together they pin one rule: a figure at level L is the default plus
// L times the growth, and an unlearned tech shows level 1's figure.
class TechTreeRulesTest : public datatest::GameDataTest {};

// A tech with a chance and no value: 0.1 + 0.05 per level gives 15% at level 1 and 30% at its
// maximum, 4. Its `growCost` of 9 picks the cost row "9" in the refund test.
json frost() {
  return {{"id", 10101}, {"desc", "冰冻Prob%"}, {"lvlMax", 4}, {"growCost", 9}, {"defaultValue", ""},
          {"growValue", ""}, {"defaultProb", 0.1}, {"growProb", 0.05}};
}

TEST(TechTreeRules, PlacesOfTheCategories) {
  // Kept as a reference because `categoryOf` is compared by address below; a copy of the table
  // would never match.
  const auto& cats = techtree::categories();
  ASSERT_EQ(cats.size(), 4u);
  std::set<std::string> all;
  for (const auto& c : cats) {
    const auto ids = techtree::placeIds(c);
    EXPECT_EQ(ids.size(), c.shown ? 13u : 5u) << c.key;
    all.insert(ids.begin(), ids.end());
    EXPECT_EQ(techtree::categoryOf(ids.front()), &c);
  }
  // Three shown categories of 13 places and a hidden one of 5 give 39 + 5 = 44. Since a set drops
  // duplicates, this also proves that no id belongs to two categories.
  EXPECT_EQ(all.size(), 44u);
  EXPECT_EQ(techtree::placeIds(cats[0]).front(), "10101");
  EXPECT_EQ(techtree::placeIds(cats[2]).back(), "30503");
  EXPECT_EQ(techtree::placeIds(cats[3]).back(), "40501");
  EXPECT_FALSE(cats[3].shown);
  EXPECT_EQ(techtree::categoryOf("50101"), nullptr);
  EXPECT_EQ(techtree::categoryOf(""), nullptr);
}

TEST(TechTreeRules, CategoryLevelCountsOnlyItsOwnPlaces) {
  // The first category adds 2 and the text "3" to get 5. Place 10601 starts with the same digit
  // but is not one of its places, so its 5 is left out, and records without a readable level add
  // nothing.
  const json tech = {{"10101", {{"level", 2}}}, {"10503", {{"level", "3"}}},  // a level as text counts
                     {"10601", {{"level", 5}}},                                // no such place
                     {"20101", {{"level", 4}}}, {"40101", {{"level", 1}}},     // other categories
                     {"10102", {{"since", 1}}}, {"10103", "broken"}};           // no level
  EXPECT_EQ(techtree::categoryLevel(techtree::categories()[0], tech), 5);
  EXPECT_EQ(techtree::categoryLevel(techtree::categories()[1], tech), 4);
  EXPECT_EQ(techtree::categoryLevel(techtree::categories()[2], tech), 0);
  EXPECT_EQ(techtree::categoryLevel(techtree::categories()[0], json::object()), 0);
  // A null table is accepted like an empty one.
  EXPECT_EQ(techtree::categoryLevel(techtree::categories()[0], json()), 0);
}

TEST(TechTreeRules, TargetAndCost) {
  const json costs = {10, 20, 30, 40};
  struct Case {
    long long level, lvlMax, target, cost;
  } cases[] = {
      {0, 4, 1, 10}, {2, 4, 3, 30}, {3, 4, 4, 40},
      {4, 4, 4, 0},  // at the maximum: nothing more to pay
      {6, 4, 4, 0},  // a record above the maximum
      {4, 6, 5, 0},  // a level the cost list does not reach costs nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const long long t = techtree::targetLevel(c.level, c.lvlMax);
    EXPECT_EQ(t, c.target);
    EXPECT_EQ(techtree::levelCost(costs, c.level, t), c.cost);
  }
  // The first list holds a text where the price of level 1 belongs, and the second argument is no
  // list at all; both cost 0 instead of throwing.
  EXPECT_EQ(techtree::levelCost(json{"x", 5}, 0, 1), 0);
  EXPECT_EQ(techtree::levelCost(json("10"), 0, 1), 0);
}

TEST(TechTreeRules, RefundOfTheLevelsHeld) {
  // Keys are matched through `growCost`, given once as a number and once as text to show that both
  // find their row. Row 77 is absent from the costs.
  const json tree = {{"10101", frost()}, {"10102", {{"growCost", "2"}}}, {"10103", {{"growCost", 77}}}};
  const json costs = {{"9", {{"techCost", {10, 20, 30, 40}}}}, {"2", {{"techCost", {1.5, 2}}}}};
  struct Case {
    const char* name;
    json tech;
    double refund;
  } cases[] = {
      {"none", json::object(), 0},
      {"level 3 of 10, 20, 30, 40", {{"10101", {{"level", 3}}}}, 60},
      {"a level past the list takes all of it", {{"10102", {{"level", 5}}}}, 3.5},
      {"no tree row", {{"19999", {{"level", 2}}}}, 0},
      {"no cost row", {{"10103", {{"level", 2}}}}, 0},
      {"together", {{"10101", {{"level", 4}}}, {"10102", {{"level", 1}}}}, 101.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(techtree::totalCostPoint(c.tech, tree, costs), c.refund);
  }
}

TEST(TechTreeRules, ResetPrice) {
  // The price sits in the `name` field of row "1". The number form accepts text or a number, and
  // gives 0 for other text, a missing row or a negative price.
  EXPECT_EQ(techtree::resetPriceText({{"1", {{"name", "100"}}}}), "100");
  EXPECT_EQ(techtree::resetPrice({{"1", {{"name", "100"}}}}), 100);
  EXPECT_EQ(techtree::resetPrice({{"1", {{"name", 50}}}}), 50);
  EXPECT_EQ(techtree::resetPrice({{"1", {{"name", "free"}}}}), 0);
  EXPECT_EQ(techtree::resetPrice({{"2", {{"name", "100"}}}}), 0);
  EXPECT_EQ(techtree::resetPrice({{"1", {{"name", "-5"}}}}), 0);
}

// The pop-up's figures at level L are what the run applies at L (level 1's while L is 0): a
// description and a growth line for each level, checked against the tech model's own figures.
TEST_F(TechTreeRulesTest, PopUpFiguresAreTheRunsAtLevelsZeroOneTwoAndMax) {
  struct Case {
    json row;
    long long level;
    const char* description;
    const char* before;
    const char* after;
  } cases[] = {
      {frost(), 0, "冰冻15%", "", ""},
      {frost(), 1, "冰冻15%", "15%", "20%"},
      {frost(), 2, "冰冻20%", "20%", "25%"},
      {frost(), 4, "冰冻30%", "30%", "30%"},
  };
  auto tech = data().getTech();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(techtree::formatDescription(c.row, c.level), c.description);
    json entry = c.row;
    // The run's entry is raised to level 1 as well, to match what the pop-up shows for an
    // unlearned tech.
    entry["level"] = std::max(1LL, c.level);
    EXPECT_EQ(techtree::formatDescription(c.row, c.level),
              "冰冻" + formatNumber(techModel::probabilityOf(entry) * 100) + "%");
    if (c.level > 0) {
      const auto g = techtree::growthLine(c.row, c.level, techtree::targetLevel(c.level, 4));
      EXPECT_EQ(g.before, c.before);
      EXPECT_EQ(g.after, c.after);
    }
  }
  // Every shipped tech: the figures shown equal the entry the run reads at that level.
  TechTreeConf tree;
  ASSERT_TRUE(tree.load());
  PassiveSkillConf skills;
  ASSERT_TRUE(skills.load());
  int checked = 0;
  for (const auto& [id, row] : tree.dictionary()->items()) {
    const std::string name = (*skills.get(ConfId(row["techSkill"])))["name"];
    const long long lvlMax = row["lvlMax"];
    for (long long level : {0LL, 1LL, 2LL, lvlMax}) {
      SCOPED_TRACE(id + " level " + std::to_string(level));
      // The level must be stored before the entry is read, because the model copies it into the
      // entry. The record is keyed by tech id, the entry by the passive skill's name, hence the
      // lookup above.
      tech->updateTechData(id, {{"level", std::max(1LL, level)}});
      const json& entry = tech->tech_data[name];
      std::string desc = row["desc"];
      const std::string want = [&] {
        std::string s = desc;
        // A placeholder followed by a percent sign is scaled by 100, others are not: a chance of
        // 0.15 in "Prob%" becomes "15%". The sign stays because only the word itself, 4 or 5
        // characters, is replaced.
        const double p = techModel::probabilityOf(entry) * (s.find("Prob%") != std::string::npos ? 100 : 1);
        const double v = techModel::valueOf(entry) * (s.find("Value%") != std::string::npos ? 100 : 1);
        if (auto at = s.find("Prob"); at != std::string::npos) s.replace(at, 4, formatNumber(p));
        if (auto at = s.find("Value"); at != std::string::npos) s.replace(at, 5, formatNumber(v));
        return s;
      }();
      EXPECT_EQ(techtree::formatDescription(row, level), want);
      ++checked;
    }
  }
  // Guards against a loop that silently ran over too few rows: 39 techs at four levels each make
  // 156 checks.
  EXPECT_EQ(checked, 39 * 4);
}

TEST(TechTreeRules, DescriptionsOfBothFiguresAndOfNeither) {
  const json both = {{"desc", "有Prob%概率造成Value点火焰伤害"}, {"defaultValue", 10}, {"growValue", 5},
                     {"defaultProb", 0.05}, {"growProb", 0.05}};
  // At level 2 the chance is 0.05 + 2 × 0.05 = 15% and the value is 10 + 2 × 5 = 20.
  EXPECT_EQ(techtree::formatDescription(both, 2), "有15%概率造成20点火焰伤害");
  const auto g = techtree::growthLine(both, 2, 3);  // the chance pair wins
  EXPECT_EQ(g.before, "15%");
  EXPECT_EQ(g.after, "20%");
  // With empty chance fields the growth line falls back to the value: 20 + 3 × 20 = 80 at level 3.
  // Level 0 again shows level 1's figure, 40.
  const json value = {{"desc", "出征时获得Value金币"}, {"defaultValue", 20}, {"growValue", 20},
                      {"defaultProb", ""}, {"growProb", ""}};
  EXPECT_EQ(techtree::formatDescription(value, 0), "出征时获得40金币");
  EXPECT_EQ(techtree::formatDescription(value, 2), "出征时获得60金币");
  EXPECT_EQ(techtree::growthLine(value, 2, 3).after, "80");
  // Without a placeholder the text comes back unchanged, whatever the figures are.
  const json plain = {{"desc", "入口旁出现祝福点"}, {"defaultValue", 1}, {"growValue", 0}};
  EXPECT_EQ(techtree::formatDescription(plain, 1), "入口旁出现祝福点");
  // Empty figures count as 0, so the growth line still has a number to show; a null row gives an
  // empty description.
  const json none = {{"desc", "x"}, {"defaultValue", ""}, {"growValue", ""}};
  EXPECT_EQ(techtree::growthLine(none, 1, 2).before, "0");
  EXPECT_EQ(techtree::formatDescription(json(), 1), "");
}

}  // namespace

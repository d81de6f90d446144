// The tech model: entries built from the tree and passive skill tables and the player's
// records, level-ups, resets, points, and the figures the run reads.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "data/conf/conf_catalogue.h"
#include "heroes/progress_models.h"
#include "map/model/card_passive_skill.h"

using nlohmann::json;

namespace {

class TechModelTest : public datatest::GameDataTest {};

// The names the run's code asks the tree for, each of which the shipped tree must carry.
const char* const kAskedNames[] = {
    "AddStartToken", "AddFrozenTurn", "UltimateElectric", "EnhanceSummon", "AddFireDmg", "UltimateFire",
    "AddBurnDmg", "AddBoomDmg", "AddIceDmg", "AddElectricDmg", "AddHeal", "ProbExtraHeal", "ExtraHealCharge",
    "ExtraHealRecover", "ExtraFireDmgDeath", "AddFrozenProb", "AddParalysisProb", "AddOtherParalysisProb",
    "StartWish", "StartShop", "StartChest", "MoveChargeFire", "MoveChargeIce", "MoveChargeTransfer",
    "MoveChargeElectric", "MoveChargeSummon", "MoveChargeHeal", "AddRoleAtk", "AddRoleDef", "FireReturnEnergy",
    "IceReturnEnergy", "ElectricReturnEnergy", "TransferReturnEnergy", "SummonReturnEnergy", "HealReturnEnergy",
    "AddFireDmgProb", "AddExtraFireDmg", "AddExtraHealProb", "AddExtraHeal"};

}  // namespace

TEST_F(TechModelTest, LoginRecordsGiveTheirEntriesTheLevelAndTheReplyKeepsTheTable) {
  auto tech = data().getTech();
  ASSERT_TRUE(tech);
  EXPECT_EQ(tech->tech_point, 3);
  // The fixture has learned tech 20101 (MoveChargeFire) at level 2, nothing else.
  EXPECT_EQ(tech->tech_data["MoveChargeFire"]["level"], 2);
  EXPECT_TRUE(tech->isLearned("MoveChargeFire"));
  for (const auto& [name, e] : tech->tech_data.items()) {
    if (name != "MoveChargeFire") {
      EXPECT_EQ(e["level"], 0) << name;
    }
  }
  // `tech` is the reply's own table.
  tech->tech()["30101"] = {{"level", 1}};
  EXPECT_EQ((*data().playerData())["tech"]["30101"]["level"], 1);
}

TEST_F(TechModelTest, AReplyWithoutTechOrPointHasEveryEntryAtLevelZero) {
  json reply = datatest::loginFixture();
  reply.erase("tech");
  reply.erase("point");
  ASSERT_TRUE(data().init(reply));
  auto tech = data().getTech();
  EXPECT_EQ(tech->tech(), json::object());
  EXPECT_EQ(tech->tech_point, 0);
  EXPECT_EQ(tech->tech_data.size(), 39u);
  for (const auto& [name, e] : tech->tech_data.items()) EXPECT_EQ(e["level"], 0) << name;
}

TEST_F(TechModelTest, LevelUpResetAndPoints) {
  auto tech = data().getTech();
  const json fresh = tech->tech_data["AddStartToken"];
  ASSERT_EQ(fresh["id"], 30402);
  // A level-up record with fields besides `level` is stored and copied into the entry.
  tech->updateTechData("30402", {{"level", 3}, {"since", "today"}});
  EXPECT_EQ(tech->tech()["30402"], json({{"level", 3}, {"since", "today"}}));
  EXPECT_EQ(tech->tech_data["AddStartToken"]["level"], 3);
  EXPECT_EQ(tech->tech_data["AddStartToken"]["since"], "today");
  // A tech without an entry changes only `tech`.
  const json before = tech->tech_data;
  tech->updateTechData("49999", {{"level", 1}});
  EXPECT_EQ(tech->tech()["49999"]["level"], 1);
  EXPECT_EQ(tech->tech_data, before);
  // Entries are copies: the loaded table row is untouched.
  TechTreeConf tree;
  ASSERT_TRUE(tree.load());
  EXPECT_FALSE(tree.get("30402")->contains("since"));

  tech->addTechPoint(5);
  EXPECT_EQ(tech->tech_point, 8);
  tech->setPoint(2);
  EXPECT_EQ(tech->tech_point, 2);

  // A reset forgets every level and copied field; the reply's table is left as it was.
  tech->resetTechData();
  EXPECT_EQ(tech->tech(), json::object());
  EXPECT_EQ(tech->tech_data["AddStartToken"], fresh);
  EXPECT_EQ(tech->tech_data["MoveChargeFire"]["level"], 0);
  EXPECT_EQ((*data().playerData())["tech"]["20101"]["level"], 2);
  tech->tech()["10101"] = {{"level", 1}};
  EXPECT_FALSE((*data().playerData())["tech"].contains("10101"));
}

TEST_F(TechModelTest, ValueAndChanceOfAnEntry) {
  struct Case {
    const char* what;
    json entry;
    double value, chance;
  };
  const Case cases[] = {
      {"level 2", {{"defaultValue", 10}, {"growValue", 5}, {"defaultProb", 0.1}, {"growProb", 0.05}, {"level", 2}}, 20, 0.2},
      {"level 4 sums to the figure meant",
       {{"defaultValue", 2}, {"growValue", 3}, {"defaultProb", 0.1}, {"growProb", 0.05}, {"level", 4}}, 14, 0.3},
      {"empty texts count 0", {{"defaultValue", 1}, {"growValue", 1}, {"defaultProb", ""}, {"growProb", ""}, {"level", 3}}, 4, 0},
      {"numeric texts", {{"defaultValue", "7"}, {"growValue", "0.5"}, {"defaultProb", "0.25"}, {"level", "2"}}, 8, 0.25},
      {"other texts and absent fields count 0", {{"defaultValue", "abc"}, {"growValue", true}, {"level", 5}}, 0, 0},
      {"level 0", {{"defaultValue", 3}, {"growValue", 2}, {"level", 0}}, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(techModel::valueOf(c.entry), c.value);
    EXPECT_EQ(techModel::probabilityOf(c.entry), c.chance);
  }
}

TEST_F(TechModelTest, ShippedTreeNamesPassiveSkillsTheRunAsksFor) {
  TechTreeConf tree;
  PassiveSkillConf skills;
  TechCostConf costs;
  ASSERT_TRUE(tree.load() && skills.load() && costs.load());
  const auto& all = CardPassiveSkill::techProcessorNames();
  const std::set<std::string> techNames(all.begin(), all.end());
  std::set<std::string> seen;
  for (const auto& [id, row] : tree.dictionary()->items()) {
    SCOPED_TRACE(id);
    ASSERT_EQ(id.size(), 5u);
    EXPECT_TRUE(id[0] >= '1' && id[0] <= '3');
    for (const char* col : {"id", "techSkill", "name", "icon", "desc", "lvlMax", "pointLimit", "growCost",
                            "defaultValue", "growValue", "defaultProb", "growProb"})
      EXPECT_TRUE(row.contains(col)) << col;
    EXPECT_TRUE(costs.has(ConfId(row["growCost"])));
    ASSERT_TRUE(skills.has(ConfId(row["techSkill"])));
    const std::string name = (*skills.get(ConfId(row["techSkill"])))["name"];
    EXPECT_TRUE(techNames.count(name)) << name;
    EXPECT_TRUE(seen.insert(name).second) << "two techs grant " << name;
  }
  auto tech = data().getTech();
  for (const char* n : kAskedNames) EXPECT_TRUE(tech->entry(n)) << n;
  // The hero passives are still there.
  EXPECT_TRUE(skills.has("45001"));
  EXPECT_TRUE(skills.has("45008"));
}

// The hero roster over the login fixture: completion, copies, equipment changes, equipment
// sums with suits, experience, fight capacity.
#include <gtest/gtest.h>

#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/roles_model.h"
#include "data_test_util.h"

using nlohmann::json;

namespace {

class RolesModelTest : public datatest::GameDataTest {
 protected:
  RolesModel& r() { return *data().getRoles(); }
};

TEST_F(RolesModelTest, CompletionLayersRowServerRecordAndRoleAttribute) {
  json done = RolesModel::completeRoleData(1, {{"lv", 5}, {"roleAttribute", {{"pAtk", 40}}}});
  EXPECT_EQ(done["lv"], 5);
  EXPECT_EQ(done["pAtk"], 40);
  EXPECT_FALSE(done.contains("roleAttribute"));
  EXPECT_EQ(done["name"], "大剑喵");  // from the table
  EXPECT_TRUE(done["toy"].is_object());  // every slot field present
  // The reply's own roles are completed in place.
  const json& reply = (*data().playerData())["roles"]["1"];
  EXPECT_EQ(reply["pAtk"], 130);
  EXPECT_EQ(reply["clazz"], 1);
  auto copy = r().getRoleByID("1");
  ASSERT_TRUE(copy);
  (*copy)["lv"] = 99;
  EXPECT_EQ(r().getRoleLv(1), 3);
  EXPECT_EQ(r().getRoleLv(7), -1);
  EXPECT_FALSE(r().getRoleByID(7));
  EXPECT_FALSE(r().AddRole({{"id", 1}}));
  EXPECT_EQ(toasts.back(), "猎人已经存在，不能再创建");
  EXPECT_TRUE(r().AddRole({{"id", 8}, {"lv", 1}}));
  EXPECT_EQ(r().roles["8"]["trainingStatus"], TRAINING_STATUS_NONE);
}

TEST_F(RolesModelTest, SkillsOfAHero) {
  auto active = r().getRoleActiveSkillById(1);
  ASSERT_TRUE(active);
  EXPECT_EQ((*active)["name"], "大剑奥义");
  EXPECT_EQ((*active)["lv"], 2);
  EXPECT_EQ((*r().getRolePassiveSkillById(2)), json::object());
  r().setRolePassiveSkill(2, 45002, 1);
  EXPECT_EQ((*r().getRolePassiveSkillById(2))["name"], "弓箭心得");
  r().delRolePassiveSkill(2);
  EXPECT_EQ((*r().getRolePassiveSkillById(2)), json::object());
  EXPECT_FALSE(r().getRolePassiveSkillById(6));
}

TEST_F(RolesModelTest, SuitBonusesCountOnceWithTheFirstPiecesLevel) {
  // Hero 1 wears suit weapon 39001 (eqLevel 3) and suit cloth 39003 (eqLevel 2): two pieces.
  json bonuses = r().getSuitAttrsById(1, 39001);
  ASSERT_EQ(bonuses.size(), 3u);
  EXPECT_TRUE(bonuses[0]["isEnable"]);
  EXPECT_FALSE(bonuses[1]["isEnable"]);
  EXPECT_FALSE(bonuses[2]["isEnable"]);
  json sum = r().getRoleEquipProperty(1);
  // eqProperty: weapon {1:12, 7:2}, cloth {4:60}, toy {6:1}; suit 2: property 1 + 10 + 3*2.
  EXPECT_EQ(sum["1"], 12 + 16);
  EXPECT_EQ(sum["4"], 60);
  EXPECT_EQ(sum["7"], 2);
  EXPECT_EQ(sum["6"], 1);
  json names = r().getAllSuitName(1, 39001);
  EXPECT_EQ(names["猫王之刃"], true);
  EXPECT_EQ(names["猫王之盾"], false);

  // All four pieces: every bonus once, with the weapon's level (first slot).
  r().roles["1"]["offHand"] = {{"6101", {{"equipmentId", 39002}, {"eqLevel", 9}, {"eqProperty", json::object()}}}};
  r().roles["1"]["toy"] = {{"8101", {{"equipmentId", 39004}, {"eqLevel", 9}, {"eqProperty", json::object()}}}};
  sum = r().getRoleEquipProperty(1);
  EXPECT_EQ(sum["1"], 12 + 10 + 3 * 2);
  EXPECT_EQ(sum["4"], 60 + 100 + 3 * 5);  // developValue given as text
  EXPECT_EQ(sum["2"], 20 + 3 * 1);
}

TEST_F(RolesModelTest, ChangingEquipmentMovesMarksBetweenSlotAndDepot) {
  auto cloth = data().getCloth();
  ASSERT_EQ(cloth->list["7001"]["isUsedById"], 1);
  r().changeCloth(1, json::object());  // take it off
  EXPECT_FALSE(cloth->list["7001"].contains("isUsedById"));
  EXPECT_EQ(cloth->list["7001"]["eqProperty"]["4"], 60);
  EXPECT_TRUE(r().roles["1"]["cloth"].empty());
  EXPECT_FALSE(r().isWeared(1, RolesModel::Slot::Cloth));
  auto info = r().getWearedInfo(1, RolesModel::Slot::Cloth);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->first, "");
  r().changeCloth(1, {{"7002", cloth->list["7002"]}});
  EXPECT_EQ(cloth->list["7002"]["isUsedById"], 1);
  EXPECT_TRUE(r().isWeared(1, RolesModel::Slot::Cloth));
}

TEST_F(RolesModelTest, ExperienceClimbsLevelsAndGrowsAttributes) {
  // HunterExp: lvlUpExp of level L is 100*(L-1); hero 3 starts at 1 with pAtk 115 (growth 6).
  const json before = r().roles["3"];
  auto [b, a] = r().addExp(3, 100);
  EXPECT_EQ(b.lv, 1);
  EXPECT_EQ(b.expMax, 100);
  EXPECT_EQ(a.lv, 2);
  EXPECT_EQ(a.exp, 0);
  EXPECT_EQ(r().roles["3"]["pAtk"], before["pAtk"].get<int>() + 6);
  std::tie(b, a) = r().addExp(3, 200 + 300 + 50);
  EXPECT_EQ(a.lv, 4);
  EXPECT_EQ(a.exp, 50);
  EXPECT_EQ(a.expMax, 400);
  EXPECT_EQ(r().roles["3"]["pAtk"], before["pAtk"].get<int>() + 18);
  EXPECT_EQ(r().roles["3"]["speed"], before["speed"]);  // never grown
  r().roles["3"]["lv"] = 10;
  std::tie(b, a) = r().addExp(3, 5000);
  EXPECT_EQ(a.lv, 10);
  EXPECT_EQ(a.expMax, 900);  // the top row's
  std::tie(b, a) = r().addExp(3, 0);
  EXPECT_EQ(b.exp, a.exp);
}

TEST_F(RolesModelTest, FightCapacity) {
  json rec = {{"id", 1}, {"hpMax", 2000}, {"pAtk", 150}, {"mAtk", 50}, {"pDef", 10}};
  EXPECT_EQ(RolesModel::fightCapacity(rec), 160);
  rec["acquiredSkills"] = {{"60003", 3}};  // class 8
  EXPECT_EQ(RolesModel::fightCapacity(rec), 166);
  rec["acquiredSkills"] = {{"60001", 3}, {"69999", 5}};  // class 4, and a skill without a row
  EXPECT_EQ(RolesModel::fightCapacity(rec), 163);
  rec["id"] = 6;  // a class without a weapon-skill table: skills add nothing
  EXPECT_EQ(RolesModel::fightCapacity(rec), 160);
  EXPECT_EQ(RolesModel::fightCapacity(json::object()), 0);
  json records = {{"4", rec}};
  EXPECT_EQ(r().getRoleFcbyRoleId(4, &records), 160);
  EXPECT_GT(r().getRoleFcbyRoleId(1), 0);
}

}  // namespace

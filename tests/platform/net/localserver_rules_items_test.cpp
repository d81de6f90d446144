// The local server's rules for the heroes' passive skills, their equipment and the potions,
// over the hub world's player and the shipped tables, on real loopback HTTP: what the state
// pays is accepted and changes it by exactly the table's amount, the next reply starting from
// it; what it does not is refused with the game's message and changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "localserver_rules_fixture.h"

namespace tw {
namespace {

using nlohmann::json;
using test::RulesTest;

// The hub's hero 10 holds passive skill 45001 at level 1 with the 50 experience its next
// level costs (`PassiveSkillExp` row 1: 50, row 2: 100, ... row 5: 250); hero 1 holds it with
// none; hero 2 has an empty slot; the pool holds 45001 and 45002.
TEST_F(RulesTest, PassiveSkillsRiseByTheirExperienceAndAreLearnedFromThePool) {
  play({
      {"role.SkillLevelUp", {{"roleId", 1}}, 1, "经验不足", {{"/roles/1/roleSkill/passiveSkill/lv", 1}}},
      {"role.SkillLevelUp", {{"roleId", 10}}, 0, "", {{"/roles/10/roleSkill/passiveSkill/lv", 2},
                                                       {"/roles/10/roleSkill/passiveSkill/ex", 0},
                                                       {"/roles/10/roleSkill/passiveSkill/totleEx", 50}},
       {{"status", 0}, {"id", 45001}, {"lv", 2}, {"ex", 0}, {"totleEx", 50}}},
      // Level 2 costs 100, and the 50 were spent on level 1.
      {"role.SkillLevelUp", {{"roleId", "10"}}, 1, "经验不足", {{"/roles/10/roleSkill/passiveSkill/lv", 2}}},
      {"role.SkillLevelUp", {{"roleId", 2}}, 1, "该猎人没有被动技能", {{"/roles/2/roleSkill/passiveSkill", json::object()}}},
      {"role.SkillLevelUp", {{"roleId", 99}}, 1, "猎人不存在", {}},
      {"role.ChangeSkill", {{"roleId", 2}, {"operationType", "learn"}, {"skillId", 45009}}, 1, "技能不存在",
       {{"/roles/2/roleSkill/passiveSkill", json::object()}}},
      {"role.ChangeSkill", {{"roleId", 2}, {"operationType", "learn"}, {"skillId", 45002}}, 0, "",
       {{"/roles/2/roleSkill/passiveSkill", {{"id", 45002}, {"lv", 1}, {"ex", 0}, {"totleEx", 0}}}}},
      {"role.ChangeSkill", {{"roleId", 2}, {"operationType", "learn"}, {"skillId", "45001"}}, 1, "该猎人已有被动技能",
       {{"/roles/2/roleSkill/passiveSkill/id", 45002}}},
      // A skill another hero holds may be learned too: the pool lends it to every hero.
      {"role.ChangeSkill", {{"roleId", 1}, {"operationType", "forget"}, {"skillId", 45002}}, 1, "该猎人没有此技能",
       {{"/roles/1/roleSkill/passiveSkill/id", 45001}}},
      {"role.ChangeSkill", {{"roleId", 1}, {"operationType", "forget"}, {"skillId", 45001}}, 0, "",
       {{"/roles/1/roleSkill/passiveSkill", json::object()}}},
      {"role.ChangeSkill", {{"roleId", 1}, {"operationType", "learn"}, {"skillId", 45002}}, 0, "",
       {{"/roles/1/roleSkill/passiveSkill/id", 45002}}},
      {"role.ChangeSkill", {{"roleId", 3}, {"operationType", "swap"}, {"skillId", 45002}}, 1, "操作类型错误",
       {{"/roles/3/roleSkill/passiveSkill", json::object()}}},
  });
  // The top level is one above the table's last row: row 5 still raises level 5 to 6.
  edit([](json& p) { p["roles"]["10"]["roleSkill"]["passiveSkill"] = {{"id", 45001}, {"lv", 5}, {"ex", 260}, {"totleEx", 900}}; });
  play({
      {"role.SkillLevelUp", {{"roleId", 10}}, 0, "", {{"/roles/10/roleSkill/passiveSkill/lv", 6},
                                                       {"/roles/10/roleSkill/passiveSkill/ex", 10}}},
      {"role.SkillLevelUp", {{"roleId", 10}}, 1, "技能已达最高等级", {{"/roles/10/roleSkill/passiveSkill/lv", 6},
                                                                     {"/roles/10/roleSkill/passiveSkill/ex", 10}}},
  });
}

// The hub's weapons: 5001 worn by hero 1, 5003 worn by nobody; 6001 is an off-hand piece.
TEST_F(RulesTest, AHeroWearsOnlyAHeldPieceOfTheSlotsKind) {
  play({
      {"role.ChangeEquipment", {{"roleId", 3}, {"weapon", "5003"}}, 0, "",
       {{"/roles/3/weapon/5003/isUsedById", 3}, {"/equipment/weapon/5003/isUsedById", 3}}},
      // A piece another hero wears leaves that hero; the piece worn before goes back.
      {"role.ChangeEquipment", {{"roleId", 3}, {"weapon", "5001"}}, 0, "",
       {{"/roles/3/weapon/5001/equipmentId", 39001},
        {"/roles/3/weapon/5003", nullptr},
        {"/roles/1/weapon", json::object()},
        {"/equipment/weapon/5001/isUsedById", 3},
        {"/equipment/weapon/5003/isUsedById", nullptr}}},
      {"role.ChangeEquipment", {{"roleId", 3}, {"weapon", "6001"}}, 1, "装备不存在", {{"/roles/3/weapon/5001/isUsedById", 3}}},
      {"role.ChangeEquipment", {{"roleId", 3}, {"cloth", "9999"}}, 1, "装备不存在", {{"/roles/3/cloth", json::object()}}},
      {"role.ChangeEquipment", {{"roleId", 3}, {"weapon", "5004"}, {"toy", "8001"}}, 1, "装备位置错误",
       {{"/roles/3/weapon/5001/isUsedById", 3}, {"/roles/3/toy", json::object()}}},
      {"role.ChangeEquipment", {{"roleId", 3}}, 1, "装备位置错误", {}},
      {"role.ChangeEquipment", {{"roleId", 42}, {"weapon", "5004"}}, 1, "猎人不存在", {{"/equipment/weapon/5004/isUsedById", nullptr}}},
      {"role.ChangeEquipment", {{"roleId", 2}, {"offHand", "6001"}}, 0, "",
       {{"/roles/2/offHand/6001/isUsedById", 2}, {"/roles/2/weapon/5002/isUsedById", 2}}},
      // "" takes the worn piece off.
      {"role.ChangeEquipment", {{"roleId", 3}, {"weapon", ""}}, 0, "",
       {{"/roles/3/weapon", json::object()}, {"/equipment/weapon/5001/isUsedById", nullptr}}},
  });
}

// The hub player (level 3: heroes up to level 5) holds 4 of the small experience potion 20031
// (50 each) and 3 of the skill potion 41020 (1 each); hero 1 stands at level 3 with 40.
TEST_F(RulesTest, PotionsAreHeldAndGiveTheirNum) {
  play({
      {"UseExpMedicine", {{"count", 3}, {"roleId", 1}, {"itemId", 20031}}, 0, "",
       {{"/roles/1/exp", 190}, {"/roles/1/lv", 3}, {"/otherProps/20031", 1}}},
      {"UseExpMedicine", {{"count", 2}, {"roleId", 1}, {"itemId", 20031}}, 1, "经验药膏不够用了",
       {{"/roles/1/exp", 190}, {"/otherProps/20031", 1}}},
      {"UseExpMedicine", {{"count", 1}, {"roleId", 1}, {"itemId", 20032}}, 1, "经验药膏不够用了", {{"/roles/1/exp", 190}}},
      {"UseExpMedicine", {{"count", 1}, {"roleId", 1}, {"itemId", 41020}}, 1, "物品不存在", {{"/otherProps/41020", 3}}},
      {"UseExpMedicine", {{"count", 0}, {"roleId", 1}, {"itemId", 20031}}, 1, "使用数量错误", {{"/otherProps/20031", 1}}},
      {"UseExpMedicine", {{"count", 1}, {"roleId", 77}, {"itemId", 20031}}, 1, "猎人不存在", {{"/otherProps/20031", 1}}},
      {"UseExpMedicine", {{"count", 1}, {"roleId", 1}, {"itemId", 20031}}, 0, "", {{"/roles/1/exp", 240}, {"/otherProps/20031", 0}}},
      {"UseSpMedicine", {{"count", 2}, {"roleId", 2}, {"itemId", 41020}}, 0, "", {{"/roles/2/sp", 2}, {"/otherProps/41020", 1}}},
      {"UseSpMedicine", {{"count", 2}, {"roleId", 2}, {"itemId", 41020}}, 1, "技能药水不够用了",
       {{"/roles/2/sp", 2}, {"/otherProps/41020", 1}}},
      {"UseSpMedicine", {{"count", 1}, {"roleId", 2}, {"itemId", 20031}}, 1, "物品不存在", {{"/roles/2/sp", 2}}},
      {"UseSpMedicine", {{"count", 1}, {"roleId", "2"}, {"itemId", "41020"}}, 0, "", {{"/roles/2/sp", 3}, {"/otherProps/41020", 0}}},
  });
  // The level cap: hero 1 at level 4 with 380 reaches level 5 (400 more) with the first of two
  // potions and may take the second there; at level 5 a potion that would reach its 500 is refused.
  edit([](json& p) {
    p["otherProps"]["20031"] = 5;
    p["roles"]["1"]["lv"] = 4;
    p["roles"]["1"]["exp"] = 380;
  });
  play({
      {"UseExpMedicine", {{"count", 2}, {"roleId", 1}, {"itemId", 20031}}, 0, "",
       {{"/roles/1/lv", 5}, {"/roles/1/exp", 80}, {"/otherProps/20031", 3}}},
  });
  edit([](json& p) { p["roles"]["1"]["exp"] = 430; });
  play({
      {"UseExpMedicine", {{"count", 2}, {"roleId", 1}, {"itemId", 20031}}, 1, "已达等级上限",
       {{"/roles/1/lv", 5}, {"/roles/1/exp", 430}, {"/otherProps/20031", 3}}},
      {"UseExpMedicine", {{"count", 1}, {"roleId", 1}, {"itemId", 20031}}, 0, "", {{"/roles/1/exp", 480}, {"/otherProps/20031", 2}}},
      {"UseExpMedicine", {{"count", 1}, {"roleId", 1}, {"itemId", 20031}}, 1, "已达等级上限", {{"/roles/1/exp", 480}}},
  });
}

// The depot's wearer choice sends a hero's whole equipment: the hub's hero 1 wears weapon 5001,
// hero 2 weapon 5002 and amulet 60102; armour pieces 9101 to 9104 are held and worn by nobody.
TEST_F(RulesTest, TheWholeEquipmentIsOfHeldPieces) {
  const auto config = [](int hero, long long weapon, long long amulet, long long helmet, long long cloth) {
    return json{{"roleId", hero}, {"weaponId", weapon}, {"amuletId", amulet}, {"helmetId", helmet}, {"clothId", cloth},
                {"trouserId", 0}};
  };
  play({
      {"ConfigEquipment", config(1, 5001, 0, 9101, 0), 0, "",
       {{"/roles/1/helmetId", 9101}, {"/armors/9101/roleId", 1}, {"/roles/1/weapon/5001/isUsedById", 1}}},
      // The same piece on hero 5: hero 1 no longer wears it.
      {"ConfigEquipment", config(5, 0, 0, 9101, 0), 0, "",
       {{"/roles/5/helmetId", 9101}, {"/roles/1/helmetId", 0}, {"/armors/9101/roleId", 5}}},
      {"ConfigEquipment", config(5, 0, 0, 9103, 0), 0, "",
       {{"/roles/5/helmetId", 9103}, {"/armors/9101/roleId", nullptr}, {"/armors/9103/roleId", 5}}},
      {"ConfigEquipment", config(2, 5005, 60102, 0, 9102), 0, "",
       {{"/roles/2/weapon/5005/isUsedById", 2}, {"/equipment/weapon/5002/isUsedById", nullptr},
        {"/roles/2/clothId", 9102}, {"/armors/9102/roleId", 2}}},
      {"ConfigEquipment", config(2, 5009, 60102, 0, 9102), 1, "装备不存在", {{"/roles/2/weapon/5005/isUsedById", 2}}},
      {"ConfigEquipment", config(2, 5005, 60105, 0, 9102), 1, "装备不存在", {}},
      {"ConfigEquipment", config(2, 5005, 60102, 9999, 9102), 1, "装备不存在", {{"/roles/2/helmetId", nullptr}}},
      {"ConfigEquipment", config(6, 5005, 0, 0, 0), 1, "猎人不存在", {{"/roles/2/weapon/5005/isUsedById", 2}}},
  });
}

// The hub player holds 12000 coins, weapons 5003 (equipment 30001, value 155) and 5004 (30002,
// 305) worn by nobody, 5001 worn by hero 1, and 6 of the baptize stone 21001.
TEST_F(RulesTest, AWeaponSellsForATenthOfItsValueAndStonesForTheirSellPrice) {
  const auto sale = [](long long id, long long count) { return json{{"item", {{"id", id}, {"count", count}}}}; };
  play({
      {"SellWeapon", sale(5003, 1), 0, "", {{"/coin", 12015}, {"/equipment/weapon/5003", nullptr}},
       {{"status", 0}, {"coin", 12015}}},
      {"SellWeapon", sale(5003, 1), 1, "物品不存在", {{"/coin", 12015}}},
      {"SellWeapon", sale(5001, 1), 1, "已装备的物品不能出售", {{"/coin", 12015}, {"/equipment/weapon/5001/equipmentId", 39001}}},
      {"SellWeapon", sale(5004, 2), 1, "出售数量错误", {{"/coin", 12015}}},
      {"SellWeapon", sale(5004, 1), 0, "", {{"/coin", 12045}, {"/equipment/weapon/5004", nullptr}}},
  });
  // The stones' table gives no price: a sale takes them for nothing; a price of its own is paid.
  play({{"SellBaptizeStone", sale(21001, 1), 0, "", {{"/coin", 12045}, {"/baptizeStones/21001", 5}}}});
  server->setTable("BaptizeStone", {{"21001", {{"id", 21001}, {"sellPrice", 7}}}, {"21002", {{"id", 21002}}}});
  play({
      {"SellBaptizeStone", sale(21001, 4), 0, "", {{"/coin", 12045 + 28}, {"/baptizeStones/21001", 1}}},
      {"SellBaptizeStone", sale(21001, 2), 1, "物品数量不足", {{"/coin", 12073}, {"/baptizeStones/21001", 1}}},
      {"SellBaptizeStone", sale(21002, 1), 1, "物品数量不足", {{"/coin", 12073}}},
      {"SellBaptizeStone", sale(29999, 1), 1, "物品不存在", {{"/coin", 12073}}},
      {"SellBaptizeStone", sale(21001, 0), 1, "出售数量错误", {{"/baptizeStones/21001", 1}}},
  });
}

// The hub's amulet 60001 is held and worn by nobody (hero 2 wears its own 60102) and rune 9001
// is held; their tables give no price. Gems are held by the count of each gem id.
TEST_F(RulesTest, AmuletsRunesAndGemsSellOnlyWhenHeld) {
  const auto sale = [](long long id, long long count) { return json{{"item", {{"id", id}, {"count", count}}}}; };
  edit([](json& p) {
    p["gems"] = {{"70001", 3}};
    p["amulets"]["60102"] = {{"type", 60102}, {"lv", 0}, {"starLv", 1}};
  });
  play({
      {"SellAmulet", sale(60001, 1), 0, "", {{"/amulets/60001", nullptr}, {"/coin", 12000}}},
      {"SellAmulet", sale(60001, 1), 1, "物品不存在", {}},
      {"SellAmulet", sale(60102, 1), 1, "已装备的物品不能出售", {{"/amulets/60102/type", 60102}}},
      {"SellRune", sale(9001, 2), 1, "出售数量错误", {{"/runes/9001/type", 40001}}},
      {"SellRune", sale(9001, 1), 0, "", {{"/runes/9001", nullptr}, {"/coin", 12000}}},
      {"SellRune", sale(9001, 1), 1, "物品不存在", {}},
      {"SellGem", sale(70001, 2), 0, "", {{"/gems/70001", 1}, {"/coin", 12000}}},
      {"SellGem", sale(70001, 2), 1, "物品数量不足", {{"/gems/70001", 1}}},
      {"SellGem", sale(70002, 1), 1, "物品数量不足", {{"/gems/70002", nullptr}}},
      {"SellGem", sale(20001, 1), 1, "物品不存在", {{"/props/20001", 5}}},
  });
  server->setTable("Gems_1", {{"70001", {{"id", 70001}, {"sellPrice", 40}}}});
  play({{"SellGem", sale(70001, 1), 0, "", {{"/gems/70001", 0}, {"/coin", 12040}}}});
}

// No table prices a storehouse: the world's expansion (80 wood down to 60, a storehouse of 400)
// is kept on the server, for a resource of the manor, and never gives wood.
TEST_F(RulesTest, AStorehouseExpansionKeepsTheWorldsOutcome) {
  play({
      {"manor.ResourceDepotUp", {{"resource", 4}}, 0, "",
       {{"/resourceFarm/resource/resource2/storage", 60}, {"/resourceFarm/resource/resource4/maxStorage", 400}},
       {{"status", 0}, {"resource2", 60}, {"maxStorage", 400}}},
      {"manor.ResourceDepotUp", {{"resource", 7}}, 1, "资源不存在", {{"/resourceFarm/resource/resource2/storage", 60}}},
      {"manor.ResourceDepotUp", json::object(), 1, "资源不存在", {}},
  });
  edit([](json& p) { p["resourceFarm"]["resource"]["resource2"]["storage"] = 50; });
  play({{"manor.ResourceDepotUp", {{"resource", 3}}, 1, "木块不足",
         {{"/resourceFarm/resource/resource2/storage", 50}, {"/resourceFarm/resource/resource3/maxStorage", 300}}}});
}

}  // namespace
}  // namespace tw

// Depots over the login fixture and DepotManager's routing of grants by id band.
#include <gtest/gtest.h>

#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/roles_model.h"
#include "data_test_util.h"

using nlohmann::json;

namespace {

class DepotTest : public datatest::GameDataTest {};

TEST_F(DepotTest, BaseAddAndDelKeepCountsWithinTheStack) {
  PropDepotModel d;
  EXPECT_EQ(d.add(20001, 5), 0);
  EXPECT_EQ(d.getCountById("20001"), 5);
  EXPECT_EQ(d.add(20001, DEPOT_STACK_MAX_COUNT), 5);  // overflow returned
  EXPECT_EQ(d.getCountById(20001), DEPOT_STACK_MAX_COUNT);
  d.add(20011);
  EXPECT_EQ(d.getTypeCount(), 2u);
  struct Case { long long held, take; bool ok; long long left; bool entry; };
  const Case cases[] = {{2, 2, true, 0, false}, {2, 3, false, 2, true}, {3, 1, true, 2, true}};
  for (const Case& c : cases) {
    d.list["1"] = c.held;
    EXPECT_EQ(d.del(1, c.take), c.ok);
    EXPECT_EQ(d.list.contains("1"), c.entry);
    EXPECT_EQ(d.getCountById(1), c.left);
  }
  EXPECT_FALSE(d.del(424242));
  // delItem leaves an entry of 0; the base del removes it.
  auto items = data().getItemDebirs();
  items->list["40502"] = 3;
  EXPECT_TRUE(items->delItem("40502", 3));
  EXPECT_EQ(items->list["40502"], 0);
  EXPECT_FALSE(items->delItem("40502", 1));
}

TEST_F(DepotTest, SharedRepliesAndCompletedLists) {
  data().getRoleDebirs()->add(42003, 2);
  EXPECT_EQ(data().getSkillDebirs()->getCountById(42003), 14);
  EXPECT_EQ(data().getTaskItem()->list["42003"], 14);
  json props = data().getPropDepot()->getList();
  EXPECT_EQ(props["20001"]["name"], "扫荡券");
  EXPECT_EQ(props["20001"]["count"], 5);
  EXPECT_EQ(data().getPropDepot()->getPropLimitById(20001), 99);
  EXPECT_EQ(data().getPropDepot()->getPropLimitById(20002), -1);
  json normal = data().getNormalItem()->getList();  // the backpack's ItemDebirs member is skipped
  EXPECT_EQ(normal.size(), 2u);
  EXPECT_EQ(data().getOtherProps()->getCount(), 7);
  EXPECT_EQ(data().getOtherProps()->getOtherById("41020"), 3);
  EXPECT_FALSE(data().getOtherProps()->getOtherById(41020).has_value());
  EXPECT_EQ(data().getWeaponMoulds()->getList(1).size(), 1u);
  EXPECT_EQ(data().getWeaponMoulds()->getCount(), 2u);
  EXPECT_FALSE(data().getPassive()->add(45001));
  EXPECT_TRUE(data().getPassive()->add(45003));
  EXPECT_EQ(data().getPassive()->getList()["45003"]["name"], "双刀心得");
}

TEST_F(DepotTest, ManagerRoutesEveryBandAndReportsWhatItCannotTake) {
  struct Case { json id; DepotManager::Depot depot; int type; };
  using D = DepotManager::Depot;
  const Case cases[] = {
      {10001, D::Materials, ITEM_TYPE_MATERIAL}, {20001, D::Props, ITEM_TYPE_PROP},
      {21001, D::BaptizeStones, ITEM_TYPE_BAPTIZESTONE}, {30001, D::Weapons, ITEM_TYPE_WEAPON},
      {31001, D::OffHands, ITEM_TYPE_OFFWEAPON}, {32001, D::Clothes, ITEM_TYPE_CLOTHES},
      {33001, D::Toys, ITEM_TYPE_TOY}, {34001, D::Weapons, ITEM_TYPE_WEAPON}, {39002, D::OffHands, ITEM_TYPE_OFFWEAPON},
      {30999, D::None, ITEM_TYPE_NONE}, {40000, D::ItemDebris, ITEM_TYPE_ITEMDEBRIS},
      {40999, D::ItemDebris, ITEM_TYPE_ITEMDEBRIS}, {41000, D::SkillDebris, ITEM_TYPE_SKILLDEBRIS},
      {"42003", D::RoleDebris, ITEM_TYPE_ROLEDEBRIS}, {43000, D::None, ITEM_TYPE_NONE},
      {44001, D::MakeFormula, ITEM_TYPE_MAKEFORMULA}, {45001, D::Passives, ITEM_TYPE_PASSIVESKILL},
      {46001, D::TaskItems, ITEM_TYPE_TASKITEM}, {47001, D::NormalItems, ITEM_TYPE_NORMALITEM},
      {48000, D::None, ITEM_TYPE_NONE}, {50001, D::None, ITEM_TYPE_NONE},
      {60001, D::Amulets, ITEM_TYPE_AMULETS}, {70001, D::None, ITEM_TYPE_GEMS}, {"x", D::None, ITEM_TYPE_NONE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.dump());
    EXPECT_EQ(DepotManager::getDepotById(c.id), c.depot);
    EXPECT_EQ(DepotManager::getDepotTypeById(c.id), c.type);
  }
  // Counted grants land in their depots, config bands included.
  const struct { int id; long long count; long long before; } grants[] = {
      {10001, 4, 30}, {20001, 2, 5}, {21001, 1, 6}, {40501, 2, 3}, {41001, 1, 4}, {44001, 3, 1}, {46001, 1, 1}, {47003, 9, 0}};
  for (const auto& g : grants) {
    SCOPED_TRACE(g.id);
    DepotGrant r = DepotManager::add(g.id, g.count);
    EXPECT_TRUE(r.routed);
    EXPECT_EQ(r.overflow, 0);
    EXPECT_EQ(DepotManager::getCountById(g.id), g.before + g.count);
  }
  DepotGrant full = DepotManager::add(10002, DEPOT_STACK_MAX_COUNT);
  EXPECT_TRUE(full.routed);
  EXPECT_EQ(full.overflow, 8);
  EXPECT_FALSE(DepotManager::add(50001, 100).routed);  // currencies belong to the player model
  EXPECT_FALSE(DepotManager::add(43000).routed);
  EXPECT_FALSE(DepotManager::add(30001, 1).routed);  // a piece needs its record
  DepotGrant piece = DepotManager::add("5100", {{"equipmentId", 31002}, {"eqLevel", 1}, {"rareRank", 1}, {"eqProperty", {{"3", 7}}}});
  EXPECT_TRUE(piece.routed);
  EXPECT_EQ(data().getOffHand()->list["5100"]["name"], "铁盾");
  EXPECT_EQ(DepotManager::getCountById(31002), 1);
  EXPECT_TRUE(DepotManager::del(20001, 7));
  EXPECT_EQ(data().getPropDepot()->getCountById(20001), 0);
  EXPECT_FALSE(DepotManager::del(20001, 1));
  EXPECT_FALSE(DepotManager::delEQU(ITEM_TYPE_WEAPON, 5001));  // worn by hero 1: not sold
  EXPECT_TRUE(DepotManager::delEQU(ITEM_TYPE_WEAPON, "5003"));
  EXPECT_FALSE(data().getWeapons()->isHaveWeapon(5003));
  EXPECT_FALSE(DepotManager::delEQU(ITEM_TYPE_PROP, "6001"));
}

TEST_F(DepotTest, DuplicateAmuletBecomesMaterialsAndStillGrantsTheSkill) {
  auto amulets = data().getAmulets();
  const long long ore = data().getMaterial()->getCountById(10001);
  const long long hide = data().getMaterial()->getCountById(10002);
  const json held = amulets->list["60001"];
  EXPECT_FALSE(amulets->add(60001));  // held already
  EXPECT_EQ(amulets->list["60001"], held);
  EXPECT_EQ(data().getMaterial()->getCountById(10001), ore + 2);  // floor(3*0.6)+1
  EXPECT_EQ(data().getMaterial()->getCountById(10002), hide + 7);  // floor(10*0.6)+1
  EXPECT_EQ(data().getRoles()->roles["1"]["acquiredSkills"]["60003"], 3);  // kept when higher
  // Hero 2 wears amulet 60102: a grant of it is a duplicate too.
  EXPECT_FALSE(amulets->add({{"type", 60102}}));
  EXPECT_TRUE(amulets->add(60101));
  EXPECT_EQ(amulets->list["60101"]["starLv"], 1);
  EXPECT_EQ(data().getRoles()->roles["2"]["acquiredSkills"]["60103"], 1);
  EXPECT_EQ(AmuletsDepotModel::getClassIdByAmuletType(60099), 1);
  EXPECT_EQ(AmuletsDepotModel::getClassIdByAmuletType(60100), 2);
  EXPECT_EQ(AmuletsDepotModel::getClassIdByAmuletType(60800), 0);
  EXPECT_FALSE(amulets->getAmuletStarLv(60201).has_value());
  // Completed amulet: star 2 and enhance 1 composed once.
  json info = amulets->getAmuletInfoById(1, 60001);
  EXPECT_EQ(info["rareRank"], 2);
  EXPECT_EQ(info["gemsData"].size(), 1u);
}

TEST_F(DepotTest, EquipmentViewListsEachWeaponOnceByClass) {
  json list = data().getEquipmentDepot()->getWeaponList();
  ASSERT_EQ(list.size(), data().getWeapons()->list.size());
  std::vector<long long> ids;
  for (const json& e : list) {
    EXPECT_EQ(e["itemType"], ITEM_TYPE_WEAPON);
    ids.push_back(e["id"].get<long long>());
  }
  // Class 1 (30002, 30001 largest first), class 2 (30011), class 5 (30041), then the suit weapon.
  EXPECT_EQ(ids, (std::vector<long long>{30002, 30001, 30011, 30041, 39001}));
  EXPECT_EQ(data().getEquipmentDepot()->getList().size(), list.size());
  auto valuables = data().getValuablesDepot()->getList();
  ASSERT_EQ(valuables.size(), 2u);
  for (const json& v : valuables) {
    EXPECT_EQ(v["itemType"], ITEM_TYPE_OTHERS);
    EXPECT_EQ(v["goodsType"], v["id"] == 41020 ? ITEM_TYPE_SKILLWATER : ITEM_TYPE_EXPWATER);
  }
}

TEST_F(DepotTest, ArmourAndRunesAreComposedWhenListed) {
  auto armors = data().getArmors();
  json list = armors->getList();
  // 9101: base pDef 12 + baptize 2 + enhance 1*2 + prefix 5.
  EXPECT_EQ(list["9101"]["pDef"], 21);
  EXPECT_EQ(list["9101"]["prefixIdData"], 51001);
  EXPECT_EQ(armors->getListByType(ITEM_TYPE_OFFWEAPON).size(), 1u);
  EXPECT_EQ(armors->getListByType(ITEM_TYPE_CLOTHES).size(), 1u);
  EXPECT_EQ(armors->getListByType(ITEM_TYPE_PROP).size(), 0u);
  armors->add(50100, 9200);
  armors->add(50200, 9201);
  EXPECT_EQ(armors->getCount(), 4u);
  EXPECT_EQ(armors->getListByType(ITEM_TYPE_CLOTHES).size(), 1u);  // 50100 itself fits no kind
  armors->XLArmor(9101, {{"16", 3}});
  EXPECT_EQ(armors->list["9101"]["baptizeProperties"]["16"], 5);
  // Rune 9001: base pAtk set to 10, then lv 2 * 3.
  EXPECT_EQ(data().getRunes()->getList()["9001"]["pAtk"], 16);
}

}  // namespace

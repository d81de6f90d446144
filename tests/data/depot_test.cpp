// Depots over the login fixture and DepotManager's routing of grants by id band.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/roles_model.h"
#include "data_test_util.h"

using nlohmann::json;

namespace {

// These tests drive the depots directly and through DepotManager, then read the result back by
// another route: a count, the stored `list`, or a completed view. The numbers expected before a
// change come from the fixture's save, so the same starting state is assumed by each test that
// uses `data()`. Within a test the steps build on each other, since a grant made early is still
// held when a later line counts it. Stackable items are held as counts under their item id, while
// equipment pieces are records under a key of their own, and much of the code checks that the two
// are not confused.
class DepotTest : public datatest::GameDataTest {};

TEST_F(DepotTest, BaseAddAndDelKeepCountsWithinTheStack) {
  PropDepotModel d;
  // The return value of add is what did not fit, so 0 means the whole amount was stored.
  EXPECT_EQ(d.add(20001, 5), 0);
  EXPECT_EQ(d.getCountById("20001"), 5);
  EXPECT_EQ(d.add(20001, DEPOT_STACK_MAX_COUNT), 5);  // overflow returned
  EXPECT_EQ(d.getCountById(20001), DEPOT_STACK_MAX_COUNT);
  d.add(20011);
  EXPECT_EQ(d.getTypeCount(), 2u);
  struct Case { long long held, take; bool ok; long long left; bool entry; };
  // A take is all or nothing. Holding 2 and taking 3 fails and leaves 2, not 0; taking exactly 2
  // succeeds and drops the key; taking 1 of 3 leaves 2.
  const Case cases[] = {{2, 2, true, 0, false}, {2, 3, false, 2, true}, {3, 1, true, 2, true}};
  for (const Case& c : cases) {
    // Writing the count straight into `list` resets the entry, so no case depends on what the one
    // before left behind. The key is text although del is given the number 1.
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
  // This tells a kept zero from a removed entry: had the key been erased, `[]` would insert null
  // here, and null does not equal 0.
  EXPECT_EQ(items->list["40502"], 0);
  EXPECT_FALSE(items->delItem("40502", 1));
}

TEST_F(DepotTest, SharedRepliesAndCompletedLists) {
  // These depots share one map, so 2 added through the role depot show up in the skill and task
  // depots too: 12 held before, 14 after.
  data().getRoleDebirs()->add(42003, 2);
  EXPECT_EQ(data().getSkillDebirs()->getCountById(42003), 14);
  EXPECT_EQ(data().getTaskItem()->list["42003"], 14);
  json props = data().getPropDepot()->getList();
  EXPECT_EQ(props["20001"]["name"], "扫荡券");
  EXPECT_EQ(props["20001"]["count"], 5);
  EXPECT_EQ(data().getPropDepot()->getPropLimitById(20001), 99);
  // -1 is a marker and not an amount, so a caller has to test for it before comparing a held count
  // with the limit.
  EXPECT_EQ(data().getPropDepot()->getPropLimitById(20002), -1);
  json normal = data().getNormalItem()->getList();  // the backpack's ItemDebirs member is skipped
  EXPECT_EQ(normal.size(), 2u);
  EXPECT_EQ(data().getOtherProps()->getCount(), 7);
  EXPECT_EQ(data().getOtherProps()->getOtherById("41020"), 3);
  // Unlike getCountById, which finds an entry by number or by text, getOtherById matches only the
  // text key here. The number gives an empty optional, not 0.
  EXPECT_FALSE(data().getOtherProps()->getOtherById(41020).has_value());
  EXPECT_EQ(data().getWeaponMoulds()->getList(1).size(), 1u);
  EXPECT_EQ(data().getWeaponMoulds()->getCount(), 2u);
  EXPECT_FALSE(data().getPassive()->add(45001));
  EXPECT_TRUE(data().getPassive()->add(45003));
  EXPECT_EQ(data().getPassive()->getList()["45003"]["name"], "双刀心得");
}

TEST_F(DepotTest, ManagerRoutesEveryBandAndReportsWhatItCannotTake) {
  // The id is json so that numeric ids and text ids such as "42003" can go through the same table.
  struct Case { json id; DepotManager::Depot depot; int type; };
  using D = DepotManager::Depot;
  // Rows sit on band edges (40000, 40999, 41000) and on ids that must be matched before their
  // band: 40001 is a rune inside the item debris range, and 41020 and 20031 go to Others although
  // their neighbours are skill debris and props. Depot and type are separate answers: 79999 has
  // the gem type but no depot, and the armour rows share one depot under different types.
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
      {60001, D::Amulets, ITEM_TYPE_AMULETS}, {70001, D::Gems, ITEM_TYPE_GEMS}, {79999, D::None, ITEM_TYPE_GEMS},
      {40001, D::Runes, ITEM_TYPE_RUNE}, {41020, D::Others, ITEM_TYPE_OTHERS}, {20031, D::Others, ITEM_TYPE_OTHERS},
      {50011, D::Armors, ITEM_TYPE_ARMORS}, {52001, D::Armors, ITEM_TYPE_HEAVYHELMETS},
      {52501, D::Armors, ITEM_TYPE_LIGHTTROUSER}, {50004, D::None, ITEM_TYPE_NONE}, {"x", D::None, ITEM_TYPE_NONE}};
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
    // Because the sum is absolute, this also checks the starting count: 10001 must go from 30 to
    // exactly 34.
    EXPECT_EQ(DepotManager::getCountById(g.id), g.before + g.count);
  }
  DepotGrant full = DepotManager::add(10002, DEPOT_STACK_MAX_COUNT);
  EXPECT_TRUE(full.routed);
  // Routed and overflow have to be read together. The grant found its depot, yet the 8 already
  // held pushed 8 of the new ones over the cap.
  EXPECT_EQ(full.overflow, 8);
  EXPECT_FALSE(DepotManager::add(50001, 100).routed);  // currencies belong to the player model
  EXPECT_FALSE(DepotManager::add(43000).routed);
  EXPECT_FALSE(DepotManager::add(30001, 1).routed);  // a piece needs its record
  // The first argument is the piece's own key and the record's equipmentId picks the depot, so
  // 31002 lands in the off-hand depot. The name checked below was not in the record; the depot
  // supplies it.
  DepotGrant piece = DepotManager::add("5100", {{"equipmentId", 31002}, {"eqLevel", 1}, {"rareRank", 1}, {"eqProperty", {{"3", 7}}}});
  EXPECT_TRUE(piece.routed);
  EXPECT_EQ(data().getOffHand()->list["5100"]["name"], "铁盾");
  // For equipment the manager counts the pieces with this equipmentId instead of reading a stack.
  EXPECT_EQ(DepotManager::getCountById(31002), 1);
  // 7 is the fixture's 5 plus the 2 granted in the loop above, so this take empties the stack and
  // the next one must fail.
  EXPECT_TRUE(DepotManager::del(20001, 7));
  EXPECT_EQ(data().getPropDepot()->getCountById(20001), 0);
  EXPECT_FALSE(DepotManager::del(20001, 1));
  EXPECT_FALSE(DepotManager::delEQU(ITEM_TYPE_WEAPON, 5001));  // worn by hero 1: not sold
  // delEQU takes the piece's key, not its equipmentId, as a number or as text.
  EXPECT_TRUE(DepotManager::delEQU(ITEM_TYPE_WEAPON, "5003"));
  EXPECT_FALSE(data().getWeapons()->isHaveWeapon(5003));
  EXPECT_FALSE(DepotManager::delEQU(ITEM_TYPE_PROP, "6001"));
}

// How much of an item a view shows: the `count` of its entry, or the number of entries that
// are pieces of it (by `field`), in a map or a list of entries.
long long countIn(const json& view, const std::string& id) {
  // A missing entry counts as 0, so a view can be measured before the first grant. The contains
  // checks must come first, because `[]` on a const json requires the key to exist.
  if (view.is_object() && view.contains(id) && view[id].contains("count")) return view[id]["count"].get<long long>();
  return 0;
}
long long piecesIn(const json& view, const char* field, long long id) {
  long long n = 0;
  auto one = [&](const json& e) {
    // The number check guards get, which throws on text. An id stored as text is therefore not
    // counted.
    if (e.is_object() && e.contains(field) && e[field].is_number() && e[field].get<long long>() == id) ++n;
  };
  if (view.is_array()) for (const json& e : view) one(e);
  else for (const auto& [k, e] : view.items()) one(e);
  return n;
}

TEST_F(DepotTest, EveryGrantShowsInTheViewOfItsKind) {
  GameData& g = data();
  struct Case {
    const char* kind;
    json id;
    json grant;  // a count, or a piece record
    long long shows;  // how much more the view shows afterwards
    // Called once before and once after the grant, so it has to fetch the view anew each time and
    // not hold on to an earlier result.
    std::function<long long()> view;
  };
  // The two water rows check that the valuables view lists the id, then take the amount from the
  // other depot. Passive skills have no amount, so presence counts as 1 and the id must not be
  // held beforehand. Runes, armour and amulets granted by count turn into separate entries, so 2
  // runes show as 2 pieces.
  const std::vector<Case> cases = {
      {"material", 10002, 2, 2, [&] { return countIn(g.getMaterial()->getList(), "10002"); }},
      {"prop", 20011, 3, 3, [&] { return countIn(g.getPropDepot()->getList(), "20011"); }},
      {"baptize stone", 21002, 1, 1, [&] { return countIn(g.getBaptizeStone()->getList(), "21002"); }},
      {"rune", 40002, 2, 2, [&] { return piecesIn(g.getRunes()->getList(), "type", 40002); }},
      {"item debris", 40501, 2, 2, [&] { return countIn(g.getItemDebirs()->getList(), "40501"); }},
      {"skill debris", 41001, 1, 1, [&] { return countIn(g.getSkillDebirs()->getList(), "41001"); }},
      {"skill water", 41021, 2, 2,
       [&] { return piecesIn(g.getValuablesDepot()->getList(), "id", 41021) ? g.getOtherProps()->getCountById(41021) : 0; }},
      {"exp water", 20031, 5, 5,
       [&] { return piecesIn(g.getValuablesDepot()->getList(), "id", 20031) ? g.getOtherProps()->getCountById(20031) : 0; }},
      {"hero debris", 42001, 4, 4, [&] { return countIn(g.getRoleDebirs()->getList(), "42001"); }},
      {"formula", 44002, 1, 1, [&] { return countIn(g.getMakeFormula()->getList(), "44002"); }},
      {"passive skill", 45004, 1, 1, [&] { return g.getPassive()->getList().contains("45004") ? 1LL : 0LL; }},
      {"task item", 46002, 1, 1, [&] { return countIn(g.getTaskItem()->getList(), "46002"); }},
      {"normal item", 47003, 6, 6, [&] { return countIn(g.getNormalItem()->getList(), "47003"); }},
      {"armour", 50211, 1, 1, [&] { return piecesIn(g.getArmors()->getList(), "type", 50211); }},
      {"heavy helmet", 52002, 2, 2, [&] { return piecesIn(g.getEquipmentDepot()->getArmorList(), "type", 52002); }},
      {"light trousers", 52501, 1, 1, [&] { return piecesIn(g.getEquipmentDepot()->getArmorList(), "type", 52501); }},
      {"amulet", 60101, 1, 1, [&] { return piecesIn(g.getAmulets()->getList(2), "type", 60101); }},
      {"gem", 70001, 3, 3, [&] { return countIn(g.getGems()->getList(), "70001"); }},
      {"weapon piece", "5301", json{{"equipmentId", 30001}, {"eqLevel", 2}, {"rareRank", 1}, {"eqProperty", {{"1", 5}}}}, 1,
       [&] { return piecesIn(g.getEquipmentDepot()->getWeaponList(), "equipmentId", 30001); }},
      {"legendary piece", "5302", json{{"equipmentId", 34001}, {"eqLevel", 1}, {"rareRank", 5}, {"eqProperty", {{"1", 40}}}}, 1,
       [&] { return piecesIn(g.getEquipmentDepot()->getWeaponList(), "equipmentId", 34001); }},
      {"suit piece", "5303", json{{"equipmentId", 39002}, {"eqLevel", 3}, {"rareRank", 4}, {"eqProperty", {{"3", 9}}}}, 1,
       [&] { return piecesIn(g.getOffHand()->getList(), "equipmentId", 39002); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The difference is compared, not the total, since the save may already hold some of the item.
    const long long before = c.view();
    const DepotGrant r = DepotManager::add(c.id, c.grant);
    EXPECT_TRUE(r.routed);
    EXPECT_EQ(r.overflow, 0);
    EXPECT_EQ(c.view(), before + c.shows);
  }
  // A granted suit piece keeps its record: its row and its own values, not an empty entry.
  const json& suit = g.getOffHand()->list["5303"];
  EXPECT_EQ(suit["equipmentId"], 39002);
  EXPECT_EQ(suit["eqLevel"], 3);
  // The extra parentheses keep the preprocessor from splitting the braced commas into macro
  // arguments.
  EXPECT_EQ(suit["eqProperty"], (json{{"3", 9}}));
  EXPECT_TRUE(suit.contains("varietyNum")) << suit.dump();
  // Pieces made for a count get keys of their own: the held rune 9001 is not replaced.
  EXPECT_EQ(g.getRunes()->list["9001"]["type"], 40001);
  // Two is the total, so the loop's grants are the only pieces of these types.
  EXPECT_EQ(DepotManager::getCountById(40002), 2);
  EXPECT_EQ(DepotManager::getCountById(52002), 2);
}

TEST_F(DepotTest, APieceWithoutATableRowKeepsItsRecord) {
  auto weapons = data().getWeapons();
  // The weapon depot is called directly because DepotManager routes 30999 nowhere.
  EXPECT_TRUE(weapons->add("5400", {{"equipmentId", 30999}, {"eqLevel", 7}, {"rareRank", 3}, {"eqProperty", {{"1", 2}}}, {"isUsedById", 1}}));
  // The whole record is compared: isUsedById is dropped on entry, and nothing is added for lack of
  // a table row.
  EXPECT_EQ(weapons->list["5400"], (json{{"equipmentId", 30999}, {"eqLevel", 7}, {"rareRank", 3}, {"eqProperty", {{"1", 2}}}}));
  EXPECT_FALSE(weapons->add("5401", 3)) << "a count is no piece";
  // A refused add must not leave an empty entry. contains is used because `[]` would create the
  // key being looked for.
  EXPECT_FALSE(weapons->list.contains("5401"));
}

TEST_F(DepotTest, DepotCountsByGroup) {
  GameData& g = data();
  // Stackable: props 2, materials 2, baptize stones 1, normal items 2 (the debris map is not an
  // item), item debris 1, spareParts 4 (one map for four depots), gems 0.
  EXPECT_EQ(DepotManager::getDepotCount(DepotManager::kGroupStackable), 12);
  EXPECT_EQ(AbstractDepotModel::getDepotCount(), 12);
  // Equipment: weapons 5, off-hand 1, clothes 2, toys 1, armour 2, runes 1, amulets 1.
  EXPECT_EQ(g.getEquipmentDepot()->getDepotCount(), 13);
  EXPECT_EQ(g.getValuablesDepot()->getDepotCount(), 2);
  EXPECT_EQ(DepotManager::getDepotCount(2), 0);
  DepotManager::add(70001, 1);
  // The gem depot was empty, so a new id adds one entry and the total goes from 12 to 13.
  EXPECT_EQ(DepotManager::getDepotCount(DepotManager::kGroupStackable), 13);
}

TEST_F(DepotTest, DuplicateAmuletBecomesMaterialsAndStillGrantsTheSkill) {
  auto amulets = data().getAmulets();
  const long long ore = data().getMaterial()->getCountById(10001);
  const long long hide = data().getMaterial()->getCountById(10002);
  // This is a copy, not a reference, so the later comparison is against the entry as it was before
  // the add.
  const json held = amulets->list["60001"];
  // False means no new amulet was stored, not that nothing happened: materials and the skill are
  // still handed out.
  EXPECT_FALSE(amulets->add(60001));  // held already
  EXPECT_EQ(amulets->list["60001"], held);
  // 3 * 0.6 is 1.8, floored to 1, plus 1 gives 2; for the other material 10 * 0.6 is 6, plus 1
  // gives 7.
  EXPECT_EQ(data().getMaterial()->getCountById(10001), ore + 2);  // floor(3*0.6)+1
  EXPECT_EQ(data().getMaterial()->getCountById(10002), hide + 7);  // floor(10*0.6)+1
  EXPECT_EQ(data().getRoles()->roles["1"]["acquiredSkills"]["60003"], 3);  // kept when higher
  // Hero 2 wears amulet 60102: a grant of it is a duplicate too.
  EXPECT_FALSE(amulets->add({{"type", 60102}}));
  // Neither held nor worn, so it becomes an entry at star 1, and its skill goes to hero 2.
  EXPECT_TRUE(amulets->add(60101));
  EXPECT_EQ(amulets->list["60101"]["starLv"], 1);
  EXPECT_EQ(data().getRoles()->roles["2"]["acquiredSkills"]["60103"], 1);
  // 60099 closes the band of class 1 and 60100 opens that of class 2. 60800 lies beyond the last
  // band and gives 0.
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
    // The id in this view is the item's equipmentId, such as 30002, not the key of the piece in
    // the depot.
    ids.push_back(e["id"].get<long long>());
  }
  // Class 1 (30002, 30001 largest first), class 2 (30011), class 5 (30041), then the suit weapon.
  EXPECT_EQ(ids, (std::vector<long long>{30002, 30001, 30011, 30041, 39001}));
  EXPECT_EQ(data().getEquipmentDepot()->getList().size(), list.size());
  auto valuables = data().getValuablesDepot()->getList();
  // Asserted before the loop, because an empty view would let the checks below pass without
  // running.
  ASSERT_EQ(valuables.size(), 2u);
  for (const json& v : valuables) {
    EXPECT_EQ(v["itemType"], ITEM_TYPE_OTHERS);
    // Both goods have the same itemType, so goodsType is what tells skill water from exp water.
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
  // The arguments are type first, then the key of the new piece.
  armors->add(50100, 9200);
  armors->add(50200, 9201);
  EXPECT_EQ(armors->getCount(), 4u);
  // The total rises to 4 while this list stays at 1, so the lists by kind need not add up to
  // getCount.
  EXPECT_EQ(armors->getListByType(ITEM_TYPE_CLOTHES).size(), 1u);  // 50100 itself fits no kind
  // New baptize values are added to those held, not put in their place: 2 + 3 gives 5.
  armors->XLArmor(9101, {{"16", 3}});
  EXPECT_EQ(armors->list["9101"]["baptizeProperties"]["16"], 5);
  // Rune 9001: base pAtk set to 10, then lv 2 * 3.
  EXPECT_EQ(data().getRunes()->getList()["9001"]["pAtk"], 16);
}

}  // namespace

// The data root from the fixture, and the small models: team slots, cart bag and map,
// attendants, training, equipment unlock lists, equipment attribute composition.
#include <gtest/gtest.h>

#include <vector>

#include "data/attendants_model.h"
#include "data/cart_models.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/equip_data_util.h"
#include "data/equip_unlock_list.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "data/training_model.h"
#include "data_test_util.h"
#include "heroes/progress_models.h"
#include "map/model/room_model.h"
#include "run/task_system_model.h"
#include "ui/guide_model.h"

using nlohmann::json;

namespace {

// Checks the data root and the smaller models against the login fixture, mostly by changing one
// model and reading the effect in another model or in the reply. The root's init builds the models
// from a reply, and playerData gives the JSON that some of them write through to. Task state,
// player level, worn equipment and depot contents together drive the unlock lists, so the order of
// changes inside a test matters. Attribute composition works on plain records passed in by the
// caller.
class ModelsTest : public datatest::GameDataTest {};

TEST_F(ModelsTest, DataRootHandsOutEveryModelOverTheReply) {
  GameData& g = data();
  EXPECT_TRUE(g.getPlayer() && g.getTask() && g.getWeapons() && g.getCloth() && g.getOffHand() && g.getToy() &&
              g.getPassive() && g.getFarm() && g.getWorkShop() && g.getNormalItem() && g.getShop() &&
              g.getItemDebirs() && g.getSkillDebirs() && g.getRoleDebirs() && g.getMakeFormula() &&
              g.getTaskItem() && g.getEquipmentDepot() && g.getValuablesDepot() && g.getPropDepot() &&
              g.getRunes() && g.getMaterial() && g.getBaptizeStone() && g.getAmulets() && g.getArmors() &&
              g.getCartBag() && g.getCartFighters() && g.getRoles() && g.getTraining() && g.getCartMap() &&
              g.getRoom() && g.getCard() && g.getInteractiveEffect() && g.getTech() && g.getGuide());
  EXPECT_EQ(g.getRoom()->_mapSize, 50);
  EXPECT_EQ(g.getTech()->tech_point, 3);
  EXPECT_EQ(g.getTask()->list["mainMission"]["10101"]["name"], "初到喵喵村");  // row merged in place
  EXPECT_EQ(g.getTask()->getSimpleList()["20101"]["isCompleted"], true);
  EXPECT_EQ(g.getCartFighters()->drivers["4"], 5);
  EXPECT_EQ((*g.getAttendants()->getAttendantById(1))["name"], "小橘");

  // A model kept across a rebuild stays usable; the getters give the new ones.
  auto oldPlayer = g.getPlayer();
  ASSERT_TRUE(g.init(datatest::loginFixture()));
  EXPECT_NE(oldPlayer, g.getPlayer());
  // The old and the new player share no coin count: 12000 + 1 shows on the old one only.
  oldPlayer->addCoin(1);
  EXPECT_EQ(oldPlayer->coin, 12001);
  EXPECT_EQ(g.getPlayer()->coin, 12000);
  EXPECT_FALSE(g.init(json::array()));  // not an object: refused, models kept
  EXPECT_TRUE(g.getPlayer());
}

TEST_F(ModelsTest, RepliesWithMissingOrEmptyTablesGiveEmptyModels) {
  json reply = datatest::loginFixture();
  reply.erase("equipment");
  reply["props"] = json::array();  // an empty map as the wire writes it
  reply["roles"] = "broken";
  ASSERT_TRUE(data().init(reply));
  EXPECT_EQ(data().getWeapons()->getCount(), 0u);
  EXPECT_EQ(data().getToy()->getCount(), 0u);
  // The missing table is created in the reply itself, as an object, so later depot writes have a
  // place to go.
  EXPECT_TRUE((*data().playerData())["equipment"]["weapon"].is_object());
  // The array under props has to become an object first, since a JSON array cannot be indexed by
  // the text key 20001; the added item then shows in the reply.
  EXPECT_EQ(data().getPropDepot()->add(20001, 1), 0);
  EXPECT_EQ((*data().playerData())["props"]["20001"], 1);
  EXPECT_EQ(data().getRoles()->roles.size(), 0u);
  ASSERT_TRUE(data().init(json::object()));  // nothing at all still builds every model
  EXPECT_EQ(data().getPlayer()->lv, 1);
  EXPECT_EQ(data().getPlayer()->DoWhichGuideAction(), 1);
}

TEST_F(ModelsTest, TeamSlotsCartBagAndCartMap) {
  CartFightersModel& slots = *data().getCartFighters();
  // Slot 2 starts empty and slot 3 holds hero 3. Swapping with an empty slot is a move: hero 3
  // ends in slot 2 and slot 3 gives no value. Positions may be passed as number or text.
  slots.drivers = {{"1", 1}, {"3", 3}};
  EXPECT_FALSE(slots.getFighterIDByPos(2));
  slots.changedTwoFighters(2, 3);
  EXPECT_FALSE(slots.getFighterIDByPos(3));
  EXPECT_EQ(*slots.getFighterIDByPos("2"), 3);
  // The table is handed out by reference, so this write is seen by the lookup on the next line.
  slots.getAllFighters()["4"] = 5;
  EXPECT_EQ(*slots.getFighterIDByPos(4), 5);
  EXPECT_EQ((*data().playerData())["taskPosition"]["4"], 5);

  CartBagModel& bag = *data().getCartBag();
  // Three ids go in but 99999 is not taken up, so the type count is 2.
  bag.commitData({{"20001", 3}, {"20002", 1}, {"99999", 1}});
  EXPECT_EQ(bag.getTypeCount(), 2);
  EXPECT_EQ(bag.bagList["20001"]["name"], "扫荡券");
  // Taking 3 of 3 removes the entry itself, not just its count.
  EXPECT_EQ(*bag.del(20001, 3), true);
  EXPECT_FALSE(bag.bagList.contains("20001"));
  // Taking 2 of 1 keeps the entry with a count of 1 - 2 = -1, while an id that is not in the bag
  // gives no value at all.
  bag.del(20002, 2);
  EXPECT_EQ(bag.bagList["20002"]["count"], -1);
  EXPECT_FALSE(bag.del(777, 1).has_value());
  EXPECT_EQ(bag.getLimit(), 0);
  bag.initData();  // taskBackpack [20001, 20002]: 20002 is not held
  EXPECT_EQ(bag.bagList["20001"]["count"], 5);

  CartMapModel cart;
  // A cost above what is left is refused and takes nothing: 10 from 0 leaves 0.
  EXPECT_FALSE(cart.CostDuration(10));
  EXPECT_EQ(cart.curDuration, 0);
  cart.recoverDuration();
  EXPECT_TRUE(cart.CostDuration(3));
  cart.recoverDuration(5);
  EXPECT_EQ(cart.curDuration, 10);
}

TEST_F(ModelsTest, AttendantsLevelUpAndLearnParts) {
  AttendantsModel& a = *data().getAttendants();
  // The list also carries attendants the player does not have yet, at level 0 with an empty skill
  // object.
  json all = a.getAllListWithUnlock();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]["id"], 1);
  EXPECT_EQ(all[0]["lv"], 1);
  EXPECT_EQ(all[1]["lv"], 0);
  EXPECT_EQ(all[1]["attendantSkills"], json::object());

  // Levelling up an attendant without a record creates it at level 1. Its first skill starts with
  // one part learned and the next one unlocked.
  json made = *a.lvup(3);
  EXPECT_EQ(made["lv"], 1);
  const int L = SKILL_PART_STATUS_LEARNED, U = SKILL_PART_STATUS_UNLOCK;
  EXPECT_EQ(made["attendantSkills"], (json{{"831", {L, U}}}));
  // A further level brings in the next skill and must leave the parts of the earlier one as they
  // were.
  json up = *a.lvup(3);
  EXPECT_EQ(up["lv"], 2);
  EXPECT_EQ(up["attendantSkills"]["831"], made["attendantSkills"]["831"]);
  EXPECT_EQ(up["attendantSkills"]["832"].size(), 3u);
  a.lvup(3);
  json top = *a.lvup(3);  // highest star level: unchanged
  EXPECT_EQ(top["lv"], 3);
  EXPECT_FALSE(a.lvup(99).has_value());

  // Every part of a skill can be learned, one per call, in list order; then nothing changes.
  const std::vector<json> steps = {json{L, L, U}, json{L, L, L}, json{L, L, L}};
  // The parts are set by hand so that the calls start from a known state: the first call learns
  // part two, the second part three, and the third finds nothing left to learn.
  a.list["3"]["attendantSkills"]["832"] = json{L, U, U};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    a.skillLvUp(3, 832);
    EXPECT_EQ(a.list["3"]["attendantSkills"]["832"], steps[i]) << "call " << i + 1;
  }
  a.skillLvUp(3, 831);
  EXPECT_EQ(a.list["3"]["attendantSkills"]["831"], (json{L, L})) << "the two-part skill is fully learned";
  a.skillLvUp(3, 831);
  EXPECT_EQ(a.list["3"]["attendantSkills"]["831"], (json{L, L}));
  EXPECT_EQ(a.list["3"]["attendantSkills"]["832"], steps.back()) << "learning one skill leaves the other alone";
  // Completion is static and works on the record it is given; the level 3 passed in is kept,
  // whatever the player's own attendant 1 has.
  json other = *AttendantsModel::completeAttendantData({{"id", 1}, {"lv", 3}, {"attendantSkills", json::object()}});
  EXPECT_EQ(other["lv"], 3);
  EXPECT_FALSE(a.getAttendantById(4).has_value());
}

TEST_F(ModelsTest, TrainingWritesHeroAndPlaces) {
  TrainingModel& t = *data().getTraining();
  EXPECT_EQ(t.addTrainingStatusChangeListener([](const json&) {}), "1");
  EXPECT_EQ(t.addTrainingStatusChangeListener([](const json&) {}), "2");
  // An empty function is refused and uses up no number. Removing all listeners does not restart
  // the numbering either, so the next id is 3 and an old id cannot come to mean a new listener.
  EXPECT_FALSE(t.addTrainingStatusChangeListener({}).has_value());
  t.removeAllTrainingStatusChangeListener();
  EXPECT_EQ(t.addTrainingStatusChangeListener([](const json&) {}), "3");

  EXPECT_FALSE(t.finishTraining(1, 2, 0));  // not training
  // Starting puts hero 1 into training place 2 and marks the hero as training. The skill id is
  // given only here; finishing files its results under the same skill.
  ASSERT_TRUE(t.startTraining(1, 60002, 1000, 2000, 2, 3));
  EXPECT_EQ(data().getPlayer()->roleTrainingPosition["2"], 1);
  EXPECT_EQ(data().getRoles()->roles["1"]["trainingStatus"], TRAINING_STATUS_ING);
  // Finishing writes level 3 and experience 40 under skill 60002, sets the place back to 0 and
  // drops the hero's current skill.
  ASSERT_TRUE(t.finishTraining(1, 3, 40));
  const json& hero = data().getRoles()->roles["1"];
  EXPECT_EQ(data().getPlayer()->roleTrainingPosition["2"], 0);
  EXPECT_EQ(hero["acquiredSkills"]["60002"], 3);
  EXPECT_EQ(hero["acquiredSkillsCurExp"]["60002"], 40);
  EXPECT_FALSE(hero.contains("curTrainingSkill"));
  EXPECT_EQ(hero["trainingStatus"], TRAINING_STATUS_NONE);
  EXPECT_FALSE(t.startTraining(7, 1, 0, 0, 1, 1));
}

TEST_F(ModelsTest, UnlockListsFollowTasksAndRank) {
  // The level has to be set before the list is made, because it decides which locked weapons are
  // listed.
  data().getPlayer()->lv = 3;
  json weapons = EquipUnlockListFactory::createWeaponUnlockList(1).getList();
  // 30001 unlocked from the start; 30002 locked (task 10102 not done) but listed at rank 3.
  EXPECT_EQ(weapons["30001"]["isUnlock"], true);
  EXPECT_EQ(weapons["30001"]["count"], 1);
  EXPECT_EQ(weapons["30001"]["created"], true);
  EXPECT_EQ(weapons["30002"]["isUnlock"], false);
  EXPECT_EQ(weapons["30002"]["maxLv"], 4);
  EXPECT_EQ(weapons["30011"]["isUnlock"], true);  // the main-hand table holds every class
  // One level lower, the locked 30002 is no longer listed at all.
  data().getPlayer()->lv = 2;
  EXPECT_FALSE(EquipUnlockListFactory::createWeaponUnlockList(1).getList().contains("30002"));
  // The worn weapon of class 2 (30011, level 2, key 5002) is counted once: from its depot
  // entry while the depot holds it, from the hero when it does not.
  json bows = EquipUnlockListFactory::createWeaponUnlockList(2).getList();
  EXPECT_EQ(bows["30011"]["count"], 1);
  EXPECT_EQ(bows["30011"]["maxLv"], 2);
  // With the depot entry gone, the hero's own slot is the only source left, and count and level
  // must come out the same.
  data().getWeapons()->del("5002");
  bows = EquipUnlockListFactory::createWeaponUnlockList(2).getList();
  EXPECT_EQ(bows["30011"]["count"], 1);
  EXPECT_EQ(bows["30011"]["maxLv"], 2);
  json helmets = EquipUnlockListFactory::createLightHelmetsUnlockList().getList();
  EXPECT_TRUE(helmets.contains("52301"));
  EXPECT_FALSE(helmets.contains("52302"));  // locked armour is never listed
  // Marking task 10102 done is enough to list 52302 in the next list made; the state is given as
  // text here.
  data().getTask()->list["mainMission"]["10102"] = {{"state", "2"}};
  EXPECT_TRUE(EquipUnlockListFactory::createLightHelmetsUnlockList().getList().contains("52302"));
}

TEST_F(ModelsTest, CompositionAddsEachRuleOnce) {
  const EquipDataUtil& u = EquipDataUtil::getInstance();
  json plain = {{"starLv", 0}, {"baptizeProperties", json::object()}, {"pAtk", 7}};
  // The copy is taken first because composing changes the record in place. It leaves its mark even
  // when no rule adds anything, so the mark is erased before comparing.
  json keep = plain;
  u.composeEquipAttribute(ITEM_TYPE_WEAPON, plain);
  plain.erase(EquipDataUtil::kComposedMark);
  EXPECT_EQ(plain, keep);

  // pAtk starts at 1. Star level 2 adds the advanced entries at index 1 and 2, which is 2 + 3, and
  // the enhancement adds 5 for each of 3 levels, giving 21. The baptize property 4 lands in hpMax,
  // which the record did not have.
  json weapon = {{"starLv", 2}, {"lv", 3}, {"baptizeProperties", {{"4", 30}}}, {"pAtk", 1},
                 {"advancedAttribute", {{{"properties", json::array()}}, {{"properties", {{{"property", 1}, {"value", 2}}}}},
                                        {{"properties", {{{"property", 1}, {"value", 3}}}}}}},
                 {"enhanceAttribute", {{{"property", 1}, {"value", 5}}}}};
  u.composeEquipAttribute(ITEM_TYPE_WEAPON, weapon);
  EXPECT_EQ(weapon["pAtk"], 1 + 2 + 3 + 15);
  EXPECT_EQ(weapon["hpMax"], 30);
  u.composeEquipAttribute(ITEM_TYPE_WEAPON, weapon);  // a second time adds nothing
  // The mark is part of the record, so it travels with a copy and the copy stays at 21 too.
  json copy = weapon;
  u.composeEquipAttribute(ITEM_TYPE_WEAPON, copy);
  EXPECT_EQ(copy["pAtk"], 21);

  // The rune's own pAtk of 4 is replaced, not added to: the result is 10 + 2 * 3 = 16.
  json rune = {{"type", 40001}, {"lv", 2}, {"pAtk", 4}};
  u.composeEquipAttribute(ITEM_TYPE_RUNES, rune);
  EXPECT_EQ(rune["pAtk"], 10 + 2 * 3);
  json armour = {{"attribute", {{{"property", 16}, {"value", 12}}}}, {"prefixId", 0}, {"baptizeProperties", json::object()}};
  u.composeEquipAttribute(ITEM_TYPE_ARMORS, armour);
  EXPECT_EQ(armour["pDef"], 12);
  // The advanced list is empty although the star level is 1, so a list shorter than the star level
  // has to be accepted. The critical value of 5 comes from the gem.
  json amulet = {{"starLv", 1}, {"roleId", 1}, {"baptizeProperties", json::object()}, {"gems", {{{"type", 70001}, {"starLv", 2}}}},
                 {"advancedAttribute", json::array()}};
  u.composeEquipAttribute(ITEM_TYPE_AMULETS, amulet);
  EXPECT_EQ(amulet["critical"], 5);

  // Zero and negative values are dropped, and so is a weapon's pAtk. The 4 at index 1 of
  // elementAtk is shown as ThunderDmg, ahead of hpMax. For armour, hpMax and pDef are the ones
  // left out, so only pAtk remains.
  json shown = u.getEquipUsefullAttributeByComposedData(
      ITEM_TYPE_WEAPON, {{"pAtk", 5}, {"hpMax", 9}, {"critical", 0}, {"dodge", -1}, {"elementAtk", {0, 4}}});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]["id"], "ThunderDmg");
  EXPECT_EQ(shown[1]["id"], "hpMax");
  shown = u.getEquipUsefullAttributeByComposedData(ITEM_TYPE_ARMORS, {{"pAtk", 5}, {"hpMax", 9}, {"pDef", 3}});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["id"], "pAtk");
}

}  // namespace

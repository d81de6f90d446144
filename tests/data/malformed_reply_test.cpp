// A login reply with a wrong kind of value under any key still builds every model, and the
// models' operations handle the bad records on the spot (no exception, no crash).
#include <gtest/gtest.h>

#include "data/attendants_model.h"
#include "data/cart_models.h"
#include "data/depot/depot_models.h"
#include "data/equip_unlock_list.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "data_test_util.h"

using nlohmann::json;

namespace {

// Rebuilds the whole model set from login replies with damaged values, then runs the models'
// operations over the result. One helper reads from and writes to player, heroes, depots,
// attendants and cart bag. The tests damage either one top-level key at a time or many records
// inside tables at once. Each round needs a successful init before the helper runs.
void exercise(GameData& g) {
  auto p = g.getPlayer();
  p->addCoin(5);
  p->useEnergy(1);
  p->addExp(500);
  p->refreshOnceDate();
  p->DoWhichGuideAction();
  p->getTaskUsedCount(1);
  auto roles = g.getRoles();
  for (const char* id : {"1", "2", "3", "5"}) {
    roles->getRoleFcbyRoleId(id);
    roles->getRoleEquipProperty(id);
    roles->getRoleActiveSkillById(id);
    roles->getRolePassiveSkillById(id);
    roles->addExp(id, 300);
    roles->changeWeapon(id, json::object());
  }
  g.getWeapons()->getList();
  g.getCloth()->getList();
  g.getPassive()->getList();
  g.getNormalItem()->getList();
  g.getPropDepot()->getList();
  g.getAmulets()->getList(1);
  g.getAmulets()->add(60001);
  g.getArmors()->getList();
  g.getRunes()->getList();
  g.getEquipmentDepot()->getWeaponList();
  g.getValuablesDepot()->getList();
  g.getAttendants()->getAllListWithUnlock();
  g.getAttendants()->lvup(1);
  g.getCartBag()->initData();
  for (json id : {json(10001), json(20001), json(40501), json(45001), json(47001), json(60001)}) DepotManager::add(id, 2);
  EquipUnlockListFactory::createWeaponUnlockList(1).getList();
}

class MalformedReplyTest : public datatest::GameDataTest {};

TEST_F(MalformedReplyTest, EveryKeyWithAWrongKindOfValue) {
  const json fixture = datatest::loginFixture();
  // One value per JSON kind, so most keys meet several kinds they do not hold in the fixture.
  const json bad[] = {42, "x", json::array({1, "2", nullptr}), nullptr, json::object({{"a", 1}}), true};
  for (const auto& [key, value] : fixture.items()) {
    for (const json& b : bad) {
      SCOPED_TRACE(key + " = " + b.dump());
      // The fixture is copied for each round, so only one key is damaged at a time and nothing
      // carries over from the last.
      json reply = fixture;
      reply[key] = b;
      // A failed init leaves the test here, before the operations run; the trace above then names
      // the key and value.
      ASSERT_NO_THROW({
        ASSERT_TRUE(data().init(reply));
        exercise(data());
      });
    }
  }
}

// Here the tables keep their kind and only records or fields inside them are wrong, so the damage
// is met while single records are being read. All of it goes into one reply.
TEST_F(MalformedReplyTest, RecordsInsideTablesWithWrongKinds) {
  json reply = datatest::loginFixture();
  reply["roles"]["1"]["roleSkill"] = "x";
  reply["roles"]["1"]["weapon"] = json::array({1});
  reply["roles"]["2"]["acquiredSkills"] = 5;
  reply["roles"]["3"] = "not a record";
  reply["equipment"]["weapon"]["5003"] = 7;
  reply["equipment"]["cloth"]["7002"]["eqProperty"] = "bad";
  reply["amulets"]["60001"]["baptizeProperties"] = json::array({1});
  reply["armors"]["9101"]["prefixId"] = "abc";
  reply["runes"]["9001"]["lv"] = json::object();
  reply["attendants"]["1"]["attendantSkills"] = 3;
  reply["battleEnemies"] = json::array({1, json::object({{"roles", 2}})});
  reply["mission"]["mainMission"] = json::array({1});
  reply["backpack"]["47001"] = "four";
  ASSERT_NO_THROW({
    ASSERT_TRUE(data().init(reply));
    exercise(data());
  });
}

}  // namespace

// The craft hint over small tables of its own: which rows count (task, hero level, weapons
// already made, the prop that never counts), and how ingredients are counted (materials in
// full, the first two prop ingredients, exactly two rune entries).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "data/conf/abstract_conf.h"
#include "data/depot/depot_models.h"
#include "data/roles_model.h"
#include "platform/sys/files.h"
#include "run/task_system_model.h"
#include "ui/make_tip.h"

namespace {

using nlohmann::json;

// Runs MakeTip on small tables written to a temporary directory that is searched before the
// shipped resources. The player's data still comes from the login fixture, so the amounts in the
// tables are chosen around what that player holds.
class MakeTipTest : public datatest::GameDataTest {
 protected:
  void SetUp() override {
    // Saved before the base SetUp, so TearDown can return to the paths as they were before either
    // fixture touched them.
    saved = tw::Files::instance().searchPaths();
    datatest::GameDataTest::SetUp();
    // Each row waits for a task of its own, so a case opens exactly the rows it is about.
    put("conf/MHandEquipment.json", {
        {"30001", {{"id", 30001}, {"unlockCondition", "901"}, {"roleLevel", 1}, {"materials", {{{"id", 10001}, {"num", 5}}}}}},
        {"30003", {{"id", 30003}, {"unlockCondition", 903}, {"roleLevel", 9}, {"materials", {{{"id", 10001}, {"num", 1}}}}}},
        {"30004", {{"id", 30004}, {"unlockCondition", "904"}, {"roleLevel", 1}, {"materials", {{{"id", 10002}, {"num", 9}}}}}},
        {"30005", {{"id", 30005}, {"unlockCondition", "905"}, {"roleLevel", 3}, {"materials", json::array()}}},
        {"30006", {{"id", 30006}, {"unlockCondition", "906"}, {"roleLevel", 1}, {"materials", {{{"id", 10001}, {"num", 30}}, {{"id", 10002}, {"num", 8}}}}}},
    });
    // 52001 is open in every case, but asks for 31 of a material the player has 30 of, so it must
    // never count. 52002 has text where a list belongs.
    put("conf/HeavyHelmet.json", {
        {"52001", {{"id", 52001}, {"unlockCondition", "0"}, {"materials", {{{"id", 10001}, {"num", 31}}}}}},
        {"52002", {{"id", 52002}, {"unlockCondition", "911"}, {"materials", "broken"}}},
    });
    // Written empty on purpose: a table missing from the temporary directory would be found in the
    // shipped resources, and its rows would join the test.
    for (const char* t : {"conf/HeavyClothes.json", "conf/HeavyTrouser.json", "conf/LightHelmets.json", "conf/LightClothes.json"})
      put(t, json::object());
    // The matching armour rows sit here, after five tables that offer nothing, so the search has
    // to go through all six.
    put("conf/LightTrouser.json", {
        {"52501", {{"id", 52501}, {"unlockCondition", "912"}, {"materials", {{{"id", 10001}, {"num", 30}}, {{"id", 10002}, {"num", 8}}}}}},
        {"52502", {{"id", 52502}, {"unlockCondition", "913"}}},
    });
    // Builds a prop's formula: a list with one object that keeps materials and prop ingredients
    // apart. Runes differ, their formula being a plain list of material entries.
    auto formula = [](json materials, json items = json::array()) {
      return json::array({{{"composeMaterial", std::move(materials)}, {"composeItem", std::move(items)}}});
    };
    auto mat = [](int id, int n) { return json{{"composeMaterialId", id}, {"composeMaterialNum", n}}; };
    auto item = [](int id, int n) { return json{{"composeItemId", id}, {"composeItemNum", n}}; };
    // 11000 is open in every case and both its materials are held, so a true answer with no task
    // completed could only come from it.
    put("conf/Prop.json", {
        {"11000", {{"id", 11000}, {"unlockCondition", "0"}, {"Formula", formula({mat(10001, 1), mat(10002, 1)})}}},
        {"20001", {{"id", 20001}, {"unlockCondition", "921"}, {"Formula", formula({mat(10001, 1)})}}},
        {"20002", {{"id", 20002}, {"unlockCondition", "922"}, {"Formula", formula({mat(10001, 1), mat(10002, 1), mat(99999, 1)})}}},
        {"20003", {{"id", 20003}, {"unlockCondition", "923"}, {"Formula", formula({mat(10001, 30)}, {item(20001, 5), item(77777, 1)})}}},
        {"20004", {{"id", 20004}, {"unlockCondition", "924"}, {"Formula", formula({}, {item(20011, 3), item(20001, 1)})}}},
        {"20005", {{"id", 20005}, {"unlockCondition", "925"}, {"Formula", formula({mat(10001, 1), mat(99999, 1), mat(10002, 1)})}}},
    });
    put("conf/Rune.json", {
        {"40001", {{"id", 40001}, {"unlockCondition", "931"}, {"Formula", {mat(10001, 30), mat(10002, 8)}}}},
        {"40002", {{"id", 40002}, {"unlockCondition", "932"}, {"Formula", {mat(10001, 1), mat(10002, 1), mat(10001, 2)}}}},
        {"40003", {{"id", 40003}, {"unlockCondition", "933"}, {"Formula", {mat(10001, 1), mat(99999, 1), mat(10002, 1)}}}},
    });
    // The directory goes to the front of the search path once its files are written. Both caches
    // are purged afterwards, or file paths and tables remembered from before would hide the new
    // ones.
    tw::Files::instance().addSearchPath(dir.path(), true);
    tw::Files::instance().purgeCache();
    AbstractConf::purgeCache();
  }
  // Restores the paths before purging, so nothing read from the temporary directory is left for
  // the next test.
  void TearDown() override {
    datatest::GameDataTest::TearDown();
    tw::Files::instance().setSearchPaths(saved);
    tw::Files::instance().purgeCache();
    AbstractConf::purgeCache();
  }
  void put(const std::string& name, const json& table) { dir.write(name, table.dump()); }

  /// Only this task completed (none for "").
  void onlyTask(const std::string& task) {
    // Both groups are emptied first, so a task from the login fixture or the previous case can't
    // open a row. Rows whose condition is "0" stay open whatever the task.
    data().getTask()->list["mainMission"] = json::object();
    data().getTask()->list["feederMission"] = json::object();
    if (!task.empty()) data().getTask()->list["feederMission"][task] = {{"state", "2"}};
  }

  struct Case {
    const char* task;
    bool expected;
    // Printed on failure, to tell which rule was broken.
    const char* why;
  };
  template <class Check>
  void walk(const std::vector<Case>& cases, Check check) {
    for (const Case& c : cases) {
      onlyTask(c.task);
      // A new MakeTip for each case, so no answer can rest on the tasks of the case before. It
      // lives only until the end of this statement, so a check must not keep a reference to it.
      EXPECT_EQ(check(*MakeTip::create()), c.expected) << "task " << c.task << ": " << c.why;
    }
  }

  datatest::TempDir dir;
  std::vector<std::string> saved;
};

// The login fixture holds materials 10001 x30 and 10002 x8 and props 20001 x5 and 20011 x2;
// hero 1 is level 3 and has made 30001 and 30002.
TEST_F(MakeTipTest, WeaponsNeedTheTaskTheLevelEveryMaterialAndNotMadeYet) {
  RolesModel& roles = *data().getRoles();
  // Leaves hero 1 as the only hero, so that a level or a made weapon of another one can't decide a
  // case.
  for (int other : {2, 3, 5, 10}) roles.delRoleByID(other);
  roles.roles["leader"] = {{"lv", 50}};  // not a hero id: never looked at
  // 904 misses by one, 8 held against 9. 906 needs exactly the 30 and 8 held, and 905 exactly the
  // hero's level 3, so both limits include the equal value.
  walk({{"", false, "no row is open"},
        {"901", false, "already made by the hero"},
        {"903", false, "hero level 3 is below the row's 9"},
        {"904", false, "10002: 8 held, 9 needed"},
        {"905", true, "level equal to roleLevel, no materials needed"},
        {"906", true, "every material held exactly"}},
       [](const MakeTip& t) { return t.isMakeWeapon(); });

  onlyTask("903");
  // Only the level kept 903 closed: its single material was already held.
  roles.roles["1"]["lv"] = 9;
  EXPECT_TRUE(MakeTip::create()->isMakeWeapon()) << "the hero reached the row's level";
  onlyTask("901");
  // Dropping 30001 from the hero's made weapons is enough to make it count again, since it needs 5
  // of the 30 held and level 1.
  roles.roles["1"]["weaponTree"] = {30002};
  EXPECT_TRUE(MakeTip::create()->isMakeWeapon()) << "30001 no longer made";
  // The same question is asked with numbers and with text, and an unknown hero has no weapon
  // unlocked.
  EXPECT_FALSE(roles.isWeaponUnlocked(1, 30001));
  EXPECT_TRUE(roles.isWeaponUnlocked("1", "30002"));
  EXPECT_FALSE(roles.isWeaponUnlocked(99, 30002));
}

TEST_F(MakeTipTest, ArmourNeedsTheTaskAndEveryMaterialInAnyOfTheSixTables) {
  walk({{"", false, "52001 is open but needs 31 of 30 held"},
        {"911", false, "a materials field that is not a list"},
        {"912", true, "both materials held exactly, in the last table"},
        {"913", true, "no materials field"}},
       [](const MakeTip& t) { return t.isMakeArmor(); });
  // A level or a made weapon plays no part for armour.
  onlyTask("913");
  // Level 0 is below any hero level used for the weapons, yet the armour row still counts.
  data().getRoles()->roles["1"]["lv"] = 0;
  EXPECT_TRUE(MakeTip::create()->isMakeArmor());
}

TEST_F(MakeTipTest, PropsCountTheirFirstTwoIngredientsAndRunesExactlyTwo) {
  // Props line up materials before prop ingredients and check the first two. In 923 that is 10001
  // x30 and 20001 x5, so the unknown 77777 in third place does no harm, while 925 fails on its
  // second entry. Runes instead count the entries that are held and need that number to be two:
  // 933 has two of three and passes, 932 has three and doesn't.
  walk({{"", false, "11000 never counts, even in stock"},
        {"921", false, "a formula with one ingredient"},
        {"922", true, "first two materials held, the third never looked at"},
        {"923", true, "one material, then the first prop ingredient from the prop depot"},
        {"924", false, "prop ingredients only: 20011 x3 needed, 2 held"},
        {"925", false, "the second material is not held"},
        {"931", true, "a rune with both entries held"},
        {"932", false, "a rune with three entries all held: not exactly two"},
        {"933", true, "a rune with two of three entries held"}},
       [](const MakeTip& t) { return t.isMakeProp(); });
  onlyTask("923");
  // Removing one leaves 4 of the 5 needed, which shows that the second ingredient's amount is
  // checked against the prop depot.
  ASSERT_TRUE(data().getPropDepot()->del(20001, 1));
  EXPECT_FALSE(MakeTip::create()->isMakeProp()) << "20001: 4 held, 5 needed";
}

TEST_F(MakeTipTest, TaskCompletionReadsBothGroups) {
  TaskSystemModel& tasks = *data().getTask();
  onlyTask("");
  // One task in each group, with the state once as text and once as a number: "1" isn't complete,
  // 2 is.
  tasks.list["mainMission"]["10101"] = {{"state", "1"}};
  tasks.list["feederMission"]["20101"] = {{"state", 2}};
  EXPECT_FALSE(tasks.isTaskComplete("10101"));
  EXPECT_TRUE(tasks.isTaskComplete(20101));
  // An id that is neither text nor number counts as not complete.
  EXPECT_FALSE(tasks.isTaskComplete(json::object()));
  // A condition of 0 and a missing condition both mean the row is open from the start; any other
  // value names a task that must be complete.
  EXPECT_TRUE(tasks.isUnlockConditionMet(json{{"unlockCondition", 0}}));
  EXPECT_TRUE(tasks.isUnlockConditionMet(json::object()));
  EXPECT_TRUE(tasks.isUnlockConditionMet(json{{"unlockCondition", "20101"}}));
  EXPECT_FALSE(tasks.isUnlockConditionMet(json{{"unlockCondition", "10101"}}));
}

// ---- on the shipped tables ----

class ShippedMakeTipTest : public datatest::GameDataTest {};

TEST_F(ShippedMakeTipTest, TheLoginFixtureCanMakeSomethingOfEachKindUntilItsMaterialsGo) {
  EXPECT_TRUE(MakeTip::create()->isMakeWeapon());
  EXPECT_TRUE(MakeTip::create()->isMakeArmor());
  EXPECT_TRUE(MakeTip::create()->isMakeProp());
  AbstractDepotModel& material = *data().getMaterial();
  // Deletes whatever amount is held instead of a fixed number, so the test doesn't depend on the
  // fixture's exact stock.
  ASSERT_TRUE(material.del(10001, material.getItemCount(10001)));
  ASSERT_TRUE(material.del(10002, material.getItemCount(10002)));
  // With both materials gone, all three answers must turn false, so no open shipped row may be
  // free of ingredients or be covered by what is left.
  EXPECT_FALSE(MakeTip::create()->isMakeWeapon()) << "every shipped weapon needs materials";
  EXPECT_FALSE(MakeTip::create()->isMakeArmor());
  EXPECT_FALSE(MakeTip::create()->isMakeProp());
}

}  // namespace

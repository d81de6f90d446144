// The wearer choice over the hub world: the roles model's equipment change (the fields sent as
// "ConfigEquipment", the mirror into hero and depots once accepted, nothing on a refusal) and
// the pop-up of heads through the real scene (level check, heavy list order, a weapon given at
// once to its class's hero).
#include "depot_test_support.h"

#include <algorithm>

#include "data/conf/conf_catalogue.h"
#include "data/roles_model.h"
#include "depot/change_equ_layout.h"
#include "formation/formation_items.h"
#include "ui/kindly_reminder_layer.h"
#include "../support/net_mask.h"

namespace depottest {
namespace {

class Wearer : public DepotTest {
 protected:
  void SetUp() override {
    DepotTest::SetUp();
    roles = GameData::getInstance().getRoles().get();
    ASSERT_TRUE(roles);
    for (int id : {4, 7, 8}) ASSERT_TRUE(roles->AddRole(json{{"id", id}, {"lv", 1}, {"exp", 0}}));
    ChangeEquLayout::installSender();
  }
  // A heavy helmet of the hub world's armour (piece 9101), as the armour list shows it.
  static json helmet(long long piece = 9101, int roleLevel = 20) {
    return {{"id", piece},       {"type", 50011},        {"itemType", ITEM_TYPE_HEAVYHELMETS},
            {"roleLevel", roleLevel}, {"armorTypeIcon", "重甲"}, {"name", "铁盔"}, {"rareRank", 1}};
  }
  json& hero(int id) { return roles->roles[std::to_string(id)]; }
  ChangeEquLayout* openArmor(const json& record, std::vector<long long>* worn) {
    auto l = ChangeEquLayout::createArmor(record, [worn](long long id) { worn->push_back(id); });
    scene->addChild(l, 10);
    kept.push_back(l);  // alive for the test even once closed
    popIn();
    return l.get();
  }
  static std::vector<long long> headIds(ChangeEquLayout* l) {
    std::vector<long long> out;
    for (auto* h : l->heads()) out.push_back(jf::wholeAt(*h->getData(), "id"));
    return out;
  }
  RolesModel* roles = nullptr;
  std::vector<std::shared_ptr<tw::Node>> kept;
};

TEST_F(Wearer, HeavyAndLightListsAndTheCandidatesOfEachRecord) {
  EXPECT_EQ(RolesModel::getHeavyRolesClazz(), json({1, 4, 5, 7}));
  EXPECT_EQ(RolesModel::getLightRolesClazz(), json({2, 3, 6, 8}));
  const struct {
    json record;
    json classes;
  } cases[] = {
      {helmet(), {1, 4, 5, 7}},
      {{{"armorTypeIcon", "轻甲"}, {"type", 50311}}, {2, 3, 6, 8}},
      {{{"armorTypeIcon", ""}}, {2, 3, 6, 8}},
      {{{"type", 21000}}, {2}},
      {{{"type", 27500}}, {8}},
      {{{"type", 30001}, {"clazz", 1}}, {1}},  // outside the class ranges: its row's class
      {{{"type", 30001}}, json::array()},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeEquLayout::candidates(c.record), c.classes) << c.record.dump();
}

TEST_F(Wearer, AnAcceptedArmourChangeIsSentWholeAndMirroredIntoHeroesAndDepot) {
  bool done = false, ok = false;
  roles->changeEqup(1, helmet(9101), [&](bool a) {
    done = true;
    ok = a;
  });
  settle();
  ASSERT_TRUE(done);
  ASSERT_TRUE(ok);
  // Hero 1 keeps its weapon piece 5001 and wears no amulet.
  EXPECT_EQ(lastBody("ConfigEquipment"), (json{{"roleId", 1}, {"weaponId", 5001}, {"amuletId", 0},
                                               {"helmetId", 9101}, {"clothId", 0}, {"trouserId", 0}}));
  EXPECT_EQ(hero(1)["helmetId"], 9101);
  auto armors = GameData::getInstance().getArmors();
  EXPECT_EQ(armors->list["9101"]["roleId"], 1);

  // Hero 5 takes the same piece: hero 1 no longer wears it; hero 2's amulet goes with its change.
  roles->changeEqup(5, helmet(9101), {});
  settle();
  EXPECT_EQ(hero(5)["helmetId"], 9101);
  EXPECT_EQ(hero(1)["helmetId"], 0);
  EXPECT_EQ(armors->list["9101"]["roleId"], 5);
  roles->changeEqup(2, {{"id", 9102}, {"type", 50111}, {"itemType", ITEM_TYPE_LIGHTCLOTHES}}, {});
  settle();
  EXPECT_EQ(lastBody("ConfigEquipment"), (json{{"roleId", 2}, {"weaponId", 5002}, {"amuletId", 60102},
                                               {"helmetId", 0}, {"clothId", 9102}, {"trouserId", 0}}));
  EXPECT_EQ(hero(2)["clothId"], 9102);

  // Hero 5 changes helmets: the old one is free again.
  armors->list["9103"] = {{"id", 9103}, {"type", 50012}, {"lv", 0}, {"baptizeProperties", json::object()}};
  roles->changeEqup(5, helmet(9103), {});
  settle();
  EXPECT_EQ(hero(5)["helmetId"], 9103);
  EXPECT_FALSE(armors->list["9101"].contains("roleId"));
  EXPECT_EQ(armors->list["9103"]["roleId"], 5);
}

TEST_F(Wearer, ARefusedOrImpossibleChangeChangesNothing) {
  const json before = roles->roles;
  const json armorsBefore = GameData::getInstance().getArmors()->list;
  const json weaponsBefore = GameData::getInstance().getWeapons()->list;
  server->setReply("ConfigEquipment", json{{"status", 1}, {"message", "不能装备"}});
  std::vector<bool> results;
  auto note = [&](bool a) { results.push_back(a); };
  roles->changeEqup(1, helmet(9101), note);
  roles->changeEqup(2, {{"type", 21000}, {"equipmentId", 30041}}, note);
  settle();
  const size_t sent = server->requests("ConfigEquipment").size();
  EXPECT_EQ(sent, 2u);
  roles->changeEqup(6, helmet(9101), note);      // hero 6 is not owned
  roles->changeEqup(1, helmet(9999), note);      // no such piece
  roles->changeEqup(2, {{"equipmentId", 39999}}, note);  // no such weapon held
  settle();
  EXPECT_EQ(server->requests("ConfigEquipment").size(), sent);
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, false, false}));
  EXPECT_EQ(roles->roles, before);
  EXPECT_EQ(GameData::getInstance().getArmors()->list, armorsBefore);
  EXPECT_EQ(GameData::getInstance().getWeapons()->list, weaponsBefore);
}

TEST_F(Wearer, WornArmourIsListedWithItsWearer) {
  EXPECT_TRUE(roles->getAllWearArmor().empty());
  roles->applyEquipmentChange(1, helmet(9101));
  // The hub world's pieces have rows in none of the armour kinds' tables: make 9101 one that has.
  auto armors = GameData::getInstance().getArmors();
  HeavyHelmetsConf table;
  ASSERT_TRUE(table.load());
  ASSERT_TRUE(table.dictionary() && !table.dictionary()->empty());
  armors->list["9101"]["type"] = jf::number(jf::num(json(table.dictionary()->begin().key())));
  table.unload();
  const json worn = roles->getAllWearArmor();
  ASSERT_EQ(worn.size(), 1u);
  EXPECT_EQ(worn[0]["id"], 9101);
  EXPECT_EQ(worn[0]["roleId"], 1);
  EXPECT_EQ(worn[0]["itemType"], ITEM_TYPE_HEAVYHELMETS);
}

TEST_F(Wearer, ThePopUpListsTheHeavyHeroesChecksTheLevelAndCommitsTheChoice) {
  hero(1)["lv"] = 19;
  hero(5)["lv"] = 20;
  std::vector<long long> worn;
  ChangeEquLayout* pop = openArmor(helmet(9101, 20), &worn);
  // Heavy classes 1, 4, 5, 7, all owned here, in that order.
  EXPECT_EQ(headIds(pop), (std::vector<long long>{1, 4, 5, 7}));
  tapOn(pop->heads()[0]);  // level 19
  settle();
  EXPECT_TRUE(server->requests("ConfigEquipment").empty());
  EXPECT_EQ(toasts(), (std::vector<std::string>{"等级不足无法装备"}));
  EXPECT_EQ(pop->getParent(), scene.get());
  clearToasts();
  tapOn(pop->heads()[2]);  // level 20
  testsupport::putNetworkMaskAside();
  tapOn(pop->heads()[2]);  // ignored while the change is out
  settle();
  EXPECT_EQ(server->requests("ConfigEquipment").size(), 1u);
  EXPECT_EQ(lastBody("ConfigEquipment")["roleId"], 5);
  EXPECT_EQ(worn, (std::vector<long long>{5}));
  EXPECT_FALSE(pop->getParent());
  EXPECT_EQ(toasts().back(), "换装成功");
  EXPECT_EQ(hero(5)["helmetId"], 9101);
}

TEST_F(Wearer, AFailedChoiceKeepsThePopUpAndCallsNothing) {
  hero(5)["lv"] = 30;
  server->setReply("ConfigEquipment", json{{"status", 1}, {"message", "不能装备"}});
  std::vector<long long> worn;
  ChangeEquLayout* pop = openArmor(helmet(9101, 20), &worn);
  tapOn(pop->heads()[2]);
  settle();
  EXPECT_TRUE(worn.empty());
  EXPECT_EQ(pop->getParent(), scene.get());
  EXPECT_EQ(toasts().back(), "换装失败");
  EXPECT_FALSE(hero(5).contains("helmetId") && hero(5)["helmetId"] == 9101);
  // The close button takes it away without a callback.
  clearToasts();
  sounds.clear();
  tapIn(pop->content(), "btn_close");
  EXPECT_FALSE(pop->getParent());
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound/ui/back.wav"}));
  EXPECT_TRUE(worn.empty());
}

TEST_F(Wearer, APieceTheServerDoesNotHoldIsRefusedAndThePopUpStays) {
  // The client lists a helmet 9105 that the server's player (the hub's login) does not hold.
  GameData::getInstance().getArmors()->list["9105"] = {{"id", 9105}, {"type", 50011}, {"lv", 0},
                                                        {"baptizeProperties", json::object()}};
  hero(5)["lv"] = 30;
  const json before = roles->roles;
  std::vector<long long> worn;
  ChangeEquLayout* pop = openArmor(helmet(9105, 20), &worn);
  tapOn(pop->heads()[2]);  // hero 5
  settle();
  EXPECT_EQ(lastBody("ConfigEquipment")["helmetId"], 9105);
  EXPECT_TRUE(worn.empty());
  EXPECT_EQ(pop->getParent(), scene.get());
  const auto shown = toasts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "装备不存在"), shown.end());
  EXPECT_EQ(shown.back(), "换装失败");
  EXPECT_EQ(roles->roles, before);
  EXPECT_FALSE(GameData::getInstance().getArmors()->list["9105"].contains("roleId"));
  EXPECT_FALSE(server->player()["roles"]["5"].contains("helmetId"));
  // A held piece goes on, on both sides.
  clearToasts();
  ChangeEquLayout* again = openArmor(helmet(9101, 20), &worn);
  tapOn(again->heads()[2]);
  settle();
  EXPECT_EQ(worn, (std::vector<long long>{5}));
  EXPECT_EQ(server->player()["roles"]["5"]["helmetId"], 9101);
  EXPECT_EQ(server->player()["armors"]["9101"]["roleId"], 5);
}

TEST_F(Wearer, AWeaponGoesAtOnceToItsClassHeroWhateverItsLevel) {
  // Weapon type 21000 is class 2: hero 2 (level 2) takes the free piece 5005.
  std::vector<long long> worn;
  auto node = ChangeEquLayout::createWeapon({{"type", 21000}, {"equipmentId", 30041}, {"roleLevel", 50}},
                                            [&worn](long long id) { worn.push_back(id); });
  scene->addChild(node, 10);
  EXPECT_FALSE(node->popup());
  EXPECT_TRUE(node->getChildren().empty());
  settle();
  EXPECT_EQ(lastBody("ConfigEquipment"), (json{{"roleId", 2}, {"weaponId", 5005}, {"amuletId", 60102},
                                               {"helmetId", 0}, {"clothId", 0}, {"trouserId", 0}}));
  EXPECT_EQ(worn, (std::vector<long long>{2}));
  EXPECT_FALSE(node->getParent());
  const json& slot = hero(2)["weapon"];
  ASSERT_EQ(slot.size(), 1u);
  EXPECT_TRUE(slot.contains("5005"));
  auto weapons = GameData::getInstance().getWeapons();
  EXPECT_EQ(weapons->list["5005"]["isUsedById"], 2);
  EXPECT_FALSE(weapons->list["5002"].contains("isUsedById"));
}

TEST_F(Wearer, TheWeaponPanelsButtonGivesThePieceToItsClassHero) {
  auto panel = ItemLayer::createWeapon();
  scene->addChild(panel);
  popIn();
  // Piece 5003 (weapon 30001, class 1 by its row, worn by nobody) goes to hero 1.
  tapCell(panel.get(), 5003);
  auto* detail = dynamic_cast<WeaponDetailLayout*>(panel->detail());
  ASSERT_TRUE(detail);
  EXPECT_EQ(textOf(detail->content(), "lbl_btn_name"), "装备");
  tapIn(detail->content(), "btn_sale");
  settle();
  ASSERT_EQ(server->requests("ConfigEquipment").size(), 1u);
  EXPECT_EQ(lastBody("ConfigEquipment")["roleId"], 1);
  EXPECT_EQ(lastBody("ConfigEquipment")["weaponId"], 5003);
  EXPECT_TRUE(hero(1)["weapon"].contains("5003"));
  EXPECT_FALSE(GameData::getInstance().getWeapons()->list["5001"].contains("isUsedById"));
  EXPECT_FALSE(findKind<ChangeEquLayout>(panel.get()));
}

class WearerShots : public Wearer {};

TEST_F(WearerShots, TheHeavyHeads) {
  hero(1)["lv"] = 25;
  std::vector<long long> worn;
  openArmor(helmet(9101, 20), &worn);
  shot("depot_change_equ.png");
}

}  // namespace
}  // namespace depottest

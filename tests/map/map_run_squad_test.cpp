// The squad of a run built from the login fixture and a "StartTask" reply holding cards, and
// the monster side of map points.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/global_vars.h"
#include "core/random.h"
#include "core/utils.h"
#include "data/cart_models.h"
#include "data/json_fields.h"
#include "map/map_manager.h"
#include "map/model/card_additive_attribute.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "squad_test_support.h"

using nlohmann::json;

namespace {

json startReply() {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/StartTask.json");
  return json::parse(in);
}

class RunSquadTest : public datatest::GameDataTest {
 protected:
  // MapManager is a singleton, so what one test leaves behind would reach the next. The run is
  // purged, and TeamBuff, which one test fills, is emptied as well. Both random sources get fixed
  // seeds so that their draws repeat from run to run.
  void SetUp() override {
    datatest::GameDataTest::SetUp();
    run().purge();
    run().TeamBuff = json::object();
    random_init("20261231");
    seedStandardRandom(7);
  }
  void TearDown() override {
    run().purge();
    datatest::GameDataTest::TearDown();
  }
  static MapManager& run() { return MapManager::getInstance(); }
};

}  // namespace

TEST_F(RunSquadTest, LoadMapBuildsTheSquadWithItsCards) {
  const json reply = startReply();
  // The cards must be in the model before loadMap, which deals them into the squad it builds.
  data().getCard()->setStartCards(reply);
  ASSERT_TRUE(run().loadMap("10100", "10100", reply)) << run().lastError();
  const Team& team = *run().leftTeam;
  EXPECT_EQ(team.side, "left");

  // Fighters at their slots, made from the run copies.
  const json slots = data().getCartFighters()->drivers;
  // The sums are taken from the run copies, not from the fighters, so the team totals below are
  // checked against their source.
  double pAtk = 0, def = 0, hpMax = 0;
  ASSERT_EQ(team.fighters.size(), 4u);
  for (int pos = 1; pos <= 4; ++pos) {
    SCOPED_TRACE(pos);
    const json roleId = slots[std::to_string(pos)];
    const json& copy = run().teamData[ConfId(roleId).key()];
    const Fighter& f = *team.fighters.at(pos);
    EXPECT_EQ(f.clazz, copy["id"]);
    EXPECT_EQ(f.curPosition, pos);
    EXPECT_EQ(f.role, "cat");
    EXPECT_EQ(f.hp, jf::numAt(copy, "hpMax"));
    EXPECT_GT(f.hp, 0);
    EXPECT_EQ(f.skills.size(), 4u);  // the shipped weapon skills carry no hits: empty places
    EXPECT_TRUE(f.triggers.empty());
    pAtk += jf::numAt(copy, "pAtk");
    def += jf::numAt(copy, "def");
    hpMax += jf::numAt(copy, "hpMax");
  }
  // Totals: the fighters' sums, then the equipped cards' part.
  EXPECT_EQ(team.pAtk, pAtk);
  EXPECT_EQ(team.def, def);
  EXPECT_EQ(team.hpMax, hpMax);
  EXPECT_EQ(team.hp, hpMax);
  EXPECT_EQ(team.hpBase, hpMax);

  // Cards dealt and the backpack size.
  EXPECT_EQ(team.depot_cards.size(), 5u);
  EXPECT_EQ(team.equip_cards.size(), 5u);
  EXPECT_EQ(data().getCard()->max_depot_count, 6);
  double atkCards = 0, defCards = 0;
  for (const auto& [sid, card] : team.equip_cards) {
    // A card marked TO_ZERO adds nothing, not even its own value, so it is left out of the sums.
    // The others give value plus add_value.
    if (card->add_value == CardAdditiveAttribute::TO_ZERO) continue;
    if (card->typeId() == CardModel::CARD_TYPE.ATTACK) atkCards += card->value + card->add_value;
    if (card->typeId() == CardModel::CARD_TYPE.DEFEND) defCards += card->value + card->add_value;
  }
  // Fixed numbers beside the computed ones: if the attributes went missing from the copies, both
  // sides could be zero and still agree.
  EXPECT_EQ(pAtk, 480);
  EXPECT_EQ(def, 80);
  EXPECT_EQ(hpMax, 4700);
  EXPECT_EQ(atkCards, 8);  // e2 (5: its "above" bonus has no card above slot 2) and e5 (3)
  EXPECT_EQ(defCards, 5);  // e3
  EXPECT_EQ(team.pAtkCardAdd, atkCards);
  EXPECT_EQ(team.defCardAdd, defCards);
  // The card part is kept apart from the base, and the getters add it on reading: 480 + 8 = 488
  // attack, 80 + 5 = 85 defence.
  EXPECT_EQ(run().leftTeam->getAtk(), pAtk + atkCards);
  EXPECT_EQ(run().leftTeam->getDef(), def + defCards);

  // A reply without cards deals none (the model counts them as empty).
  data().getCard()->setStartCards(json::object());
  // Loading again without a purge must replace the squad's cards and bring the card attack back to
  // 0, while there are still four fighters.
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  EXPECT_TRUE(run().leftTeam->depot_cards.empty());
  EXPECT_TRUE(run().leftTeam->equip_cards.empty());
  EXPECT_EQ(run().leftTeam->pAtkCardAdd, 0);
  EXPECT_EQ(run().leftTeam->fighters.size(), 4u);
}

TEST_F(RunSquadTest, TeamBuffsReachTheSquad) {
  // Set before loadMap, since the squad is built there. The value is a share added to 1, so 0.5
  // gives 1.5 times the attack in the run copy, which itself stays unbuffed.
  run().TeamBuff = {{"pAtk", {{"value", 0.5}, {"count", 3}}}};
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  const json& copy = run().teamData[ConfId(data().getCartFighters()->drivers["1"]).key()];
  EXPECT_EQ(run().leftTeam->fighters.at(1)->curAttrs.pAtk, jf::numAt(copy, "pAtk") * 1.5);
}

TEST_F(RunSquadTest, MonsterSideOfAPoint) {
  ASSERT_TRUE(run().loadMap("10100", "10100", json::object())) << run().lastError();
  // A hidden guard of the generated map.
  MapPointPtr guard;
  // Keeps the last match, as a pointer to the scene's own point, so the end of the test can watch
  // that point change.
  for (const auto& p : run().getCurrentSceneData()->mapPart)
    if (p->isNeedEnhance == 2) guard = p;
  ASSERT_NE(guard, nullptr);

  struct Case {
    const char* what;
    MapPoint point;
    std::string teamAfter;
    bool hasTeam;
    double hp, pAtk;
    int lv, countToDisapear, gridStyle;
    bool boss;
  };
  auto point = [](std::string team, int type = MAP_POINT_TYPE_MONSTER) {
    MapPoint p;
    p.partType = type;
    p.partMonsterTeam = std::move(team);
    p.x = 3;
    p.y = 4;
    return p;
  };
  MapPoint enhanced10 = point("1001");
  enhanced10.isNeedEnhance = 10;
  MapPoint level7 = point("1001");
  level7.lv = 7;
  MapPoint levelText = point("1004");
  levelText.lv = "3";
  MapPoint leaving = point("1001");
  leaving.countToDisapear = 12;
  // Each level above 1 adds 1 to hp and attack: team 1001 has 300 and 30 at level 1, so level 7
  // gives 306 and 36. Enhancement multiplies hp alone: 500 becomes 1000 or 5000 while attack stays
  // 45. A point without a countdown of its own gives the team 999.
  const Case cases[] = {
      {"the generated guard fights as 1040001, hp doubled", *guard, "1040001", true, 1000, 45, 1, 999, 1, false},
      {"the round-270 monster fights as 1040002, hp times 10", enhanced10, "1040002", true, 5000, 45, 1, 999, 1, false},
      {"lv 7 whatever the row's level", level7, "1001", true, 306, 36, 7, 999, 1, false},
      {"a level as text", levelText, "1004", true, 502, 47, 3, 999, 1, false},
      {"a point's countdown", leaving, "1001", true, 300, 30, 1, 12, 1, false},
      {"the boss of four cells", point("1002", MAP_POINT_TYPE_BOSS), "1002", true, 3000, 120, 1, 999, 4, true},
      {"a team without a row gets no team", point("4242"), "4242", false, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // getBattleInfo writes the replaced team id back into the point, so it gets a copy and the
    // table keeps its input.
    MapPoint p = c.point;
    const auto info = run().getBattleInfo(p);
    EXPECT_EQ(info.left, run().leftTeam);
    EXPECT_EQ(p.partMonsterTeam, c.teamAfter);
    EXPECT_FALSE(info.immunityMarkDue);
    if (!c.hasTeam) {
      EXPECT_EQ(info.right, nullptr);
      continue;
    }
    ASSERT_NE(info.right, nullptr);
    const Team& t = *info.right;
    EXPECT_EQ(t.side, "right");
    ASSERT_EQ(t.fighters.size(), 1u);
    EXPECT_EQ(t.fighters.at(1)->lv, c.lv);
    EXPECT_EQ(t.fighters.at(1)->gridStyle, c.gridStyle);
    EXPECT_EQ(t.hp, c.hp);
    EXPECT_EQ(t.hpMax, c.hp);
    EXPECT_EQ(t.pAtk, c.pAtk);
    EXPECT_EQ(t.isBoss, c.boss);
    EXPECT_EQ(t.countToDisapear, c.countToDisapear);
    EXPECT_FALSE(t.isDayFirst);
  }
  // The generated point keeps its new team id.
  guard->partMonsterTeam = "1001";
  // The id was just set to 1001, so this call has to write 1040001 itself.
  run().getBattleInfo(*guard);
  EXPECT_EQ(guard->partMonsterTeam, "1040001");
}

TEST_F(RunSquadTest, MonsterSideFromWrittenTables) {
  squadtest::ConfFolder conf;
  // Two rows name no usable monster: 9002 points at 5000, which Monster1 lacks, and 9004 is blank.
  // Both still give a team, but with no fighters and 0 hp, unlike a team id without a row, which
  // gives null. The empty level1 of 9003 counts as level 1.
  conf.write("MonsterTeam_Main_1", {{"9001", {{"id", 9001}, {"monster1", 190001}, {"level1", 4}}},
                                    {"9002", {{"id", 9002}, {"monster1", 5000}, {"level1", 1}}},
                                    {"9003", {{"id", 9003}, {"monster1", 190002}, {"level1", ""}}},
                                    {"9004", {{"id", 9004}, {"monster1", ""}}}});
  conf.write("Monster1", {{"190001", {{"id", 190001}, {"name", "守卫"}, {"spineName", "anim/g"}, {"isDayFirst", 1},
                                      {"hpMax", 40}, {"pAtk", 5}, {"skill", {910001}}}},
                          {"190002", {{"id", 190002}, {"name", "哨兵"}, {"spineName", "anim/s"}, {"hpMax", 20},
                                      {"skill", {910002}}}},
                          {"190003", {{"id", 190003}, {"name", "双头犬"}, {"spineName", "anim/d"}, {"size", 2}}}});
  // The index is 2 for the row of size 2 and 1 for a row without a size. The id may be a number or
  // text.
  EXPECT_EQ(run().chooseIndex(190003), 2);
  EXPECT_EQ(run().chooseIndex("190002"), 1);
  // Apart from their ids the two skills differ in buffType alone. With 25017 the battle info
  // reports immunityMarkDue, with 25001 it doesn't.
  conf.write("MonsterSkillSmall-NEW",
             {{"910001", {{"id", 910001}, {"skillClass", 5}, {"hits", {{{"stage", 1}, {"buffs", {{{"buffType", 25017}}}}}}}}},
              {"910002", {{"id", 910002}, {"skillClass", 5}, {"hits", {{{"stage", 1}, {"buffs", {{{"buffType", 25001}}}}}}}}}});
  struct Case {
    const char* team;
    std::size_t fighters;
    int lv;
    double hp;
    bool dayFirst, immune;
  };
  // 9001 is at level 4, so its 40 hp grow by 3 to 43.
  for (const Case& c : {Case{"9001", 1, 4, 43, true, true}, Case{"9002", 0, 0, 0, false, false},
                        Case{"9003", 1, 1, 20, false, false}, Case{"9004", 0, 0, 0, false, false}}) {
    SCOPED_TRACE(c.team);
    MapPoint p;
    p.partType = MAP_POINT_TYPE_MONSTER;
    p.partMonsterTeam = c.team;
    const auto info = run().getBattleInfo(p);
    ASSERT_NE(info.right, nullptr);
    EXPECT_EQ(info.right->fighters.size(), c.fighters);
    // at(1) throws when there are no fighters, so empty teams skip the level check.
    if (c.fighters) {
      EXPECT_EQ(info.right->fighters.at(1)->lv, c.lv);
    }
    EXPECT_EQ(info.right->hp, c.hp);
    EXPECT_EQ(info.right->isDayFirst, c.dayFirst);
    EXPECT_EQ(info.immunityMarkDue, c.immune);
  }
}

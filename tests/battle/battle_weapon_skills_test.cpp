// The shipped hero weapon skills carry what the battle reads, for every class, and the login
// fixture's heroes reach the battle with the skills they selected.
#include <gtest/gtest.h>

#include <fstream>

#include "battle/model/battle_rules.h"
#include "battle_support.h"
#include "data/json_fields.h"
#include "data/roles_model.h"

using namespace battletest;

namespace {

// A failed ASSERT in here leaves just this helper, so the caller goes on to its next row; the
// trace names the row that failed.
void expectBattleColumns(const json& row, const std::string& where) {
  SCOPED_TRACE(where);
  // The first hit is read next, and indexing a const json by a missing key or into an empty array
  // is undefined, so a failure has to stop here.
  ASSERT_TRUE(row.contains("hits") && row["hits"].is_array() && !row["hits"].empty());
  const json& hit = row["hits"][0];
  const int target = targetTypeOf(hit);
  EXPECT_GE(target, SquadTarget::Single);
  EXPECT_LE(target, SquadTarget::All);
  EXPECT_TRUE(jf::isNum(jf::get(hit, "atkFactor")));
  EXPECT_GT(jf::numAt(hit, "atkFactor"), 0);
  EXPECT_TRUE(hit.contains("triggers") && hit["triggers"].is_array());
  EXPECT_GE(jf::wholeAt(row, "hitTimes"), 1);
  EXPECT_TRUE(row.value("atkType", "") == "p" || row.value("atkType", "") == "m");
  EXPECT_TRUE(row.value("skillType", "") == "d" || row.value("skillType", "") == "h");
  ASSERT_TRUE(row.contains("chargeLv"));
  // The fallback of -1 lies outside the accepted range, so a chargeLv that falls back to it fails
  // instead of passing as level 0.
  EXPECT_GE(jf::wholeAt(row, "chargeLv", -1), 0);
}

}  // namespace

TEST_F(BattleTest, EveryShippedWeaponSkillRowCarriesWhatTheBattleReads) {
  int rows = 0;
  for (int c = 1; c <= 8; ++c) {
    std::vector<std::unique_ptr<WeaponsSkillConf>> tables;
    // Each class is reached in two ways: by a skill id, 60000 for class 1 up to 60700 for class 8,
    // and by the class number itself.
    tables.push_back(WeaponsSkillConf::createBySkillId(60000 + 100 * (c - 1)));
    tables.push_back(WeaponsSkillConf::create(c));
    for (auto& table : tables) {
      if (table->baseFiles().empty()) continue;
      ASSERT_TRUE(table->load());
      for (const auto& [id, row] : table->dictionary()->items()) {
        expectBattleColumns(row, "class " + std::to_string(c) + " skill " + id);
        ++rows;
      }
    }
  }
  // Tables without base files are skipped above, so this floor keeps the test from passing with
  // next to nothing read.
  EXPECT_GE(rows, 40);
}

TEST_F(BattleTest, TheLoginFixturesHeroesFightWithTheSkillsTheySelected) {
  for (const char* world : {"world", "world_hub"}) {
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/" + world + "/Login.json", std::ios::binary);
    const json login = json::parse(in);
    int armed = 0;
    for (const auto& [id, record] : login["roles"].items()) {
      SCOPED_TRACE(std::string(world) + " hero " + id);
      // A hero without chosen weapon skills would only stand in a squad battle.
      ASSERT_TRUE(record.contains("selectedWeaponSkills"));
      auto team = Team::create("left");
      auto f = Fighter::createFromRole(RolesModel::completeRoleData(id, record), *team, 1, json::object());
      int filled = 0;
      for (const auto& [place, skillId] : record["selectedWeaponSkills"].items()) {
        // A place that holds no positive number counts as empty and is passed over.
        if (!skillId.is_number() || skillId.get<double>() <= 0) continue;
        EXPECT_TRUE(record.value("acquiredSkills", json::object()).contains(std::to_string(skillId.get<long long>())))
            << "place " << place << ": a skill the hero owns";
        // Places count from 1 and skills from 0, so place "1" reads skills[0]. A place "0" would
        // turn into a huge index, on which at() throws.
        const json& s = f->skills.at(static_cast<std::size_t>(std::stoi(place) - 1));
        ASSERT_TRUE(s.is_object()) << "place " << place << " skill " << skillId;
        EXPECT_EQ(s["id"], skillId);
        expectBattleColumns(s, "place " + place);
        ++filled;
      }
      // A selectedWeaponSkills with nothing but empty places would get through the loop unchecked,
      // so at least one filled place is required.
      EXPECT_GT(filled, 0);
      ++armed;
    }
    EXPECT_GT(armed, 0) << world;
  }
}

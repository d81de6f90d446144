// The hero screens' rules without a screen: the description template, the forget refund, the
// skill level cap and grid, the equipment differences and suit figures, the list order and the
// debug battle's left team.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "data/roles_model.h"
#include "heroes/cart_role_rules.h"
#include "map/model/fighter.h"

using nlohmann::json;

namespace {

// Builds the smallest record the template reads: names and values pair up by index, and the one
// hit becomes the first element of "hits". A null lv leaves the key out altogether, so those cases
// exercise the default level.
json skill(const std::string& desc, json names, json values, json hit, json lv = nullptr) {
  json r = {{"playerDesc", desc}, {"variable", names}, {"variableValue", values}, {"hits", json::array({hit})}};
  if (!lv.is_null()) r["lv"] = lv;
  return r;
}

TEST(HeroRules, DescriptionTemplate) {
  // One trigger with two buffs, so a wrong buff index shows up as 1 in place of 4.
  const json example = {{"dmgValue", 100},
                        {"triggers", {{{"probability", 20}, {"buffs", {{{"value", 1}}, {{"value", 4}}}}}}}};
  // Only trigger 1's buff has a "const" array, and the two probabilities differ, so reading the
  // wrong trigger changes the text.
  const json twoTriggers = {{"dmgValue", 0},
                            {"triggers", {{{"probability", 10}, {"buffs", {{{"value", 1}, {"const", {3}}}}}},
                                          {{"probability", 40}, {"buffs", {{{"value", 7}}}}}}}};
  struct Case {
    const char* what;
    json record;
    std::string want;
  };
  // Each figure is the hit's base plus the record's value times the level. In the first case at
  // level 3, dmg is 100 + 10 * 3 = 130, 1value2 is buff 2's 4 + 2 * 3 = 10, and probability is 20
  // + 5 * 3 = 35. A zero value shows the base alone, which makes the placeholder order visible in
  // the second case.
  const Case cases[] = {
      {"the worked example", skill("X dmg Y 1_value_2 Z probability", {"dmg", "1value2", "probability"}, {10, 2, 5}, example, 3),
       "X 130 Y 10 Z 35"},
      {"two value placeholders fill left to right by the names' order, whatever their digits",
       skill("A 9_value_9 B 3_value_3", {"1value2", "1value1"}, {0, 0}, example), "A 4 B 1"},
      {"a name of none of the four kinds changes nothing", skill("S speed dmg", {"speed"}, {3}, example), "S speed dmg"},
      {"0.1 + 0.2 writes 0.3", skill("D dmg", {"dmg"}, {0.1}, {{"dmgValue", 0.2}}), "D 0.3"},
      {"no level counts as 1; a const name reads the buff's first const",
       skill("C 1_const_1", {"1const1"}, {2}, twoTriggers), "C 5"},
      {"one probability piece names the trigger", skill("P probability", {"2probability"}, {1}, twoTriggers, 2), "P 42"},
      {"a value name of one piece names the buff of trigger 1", skill("V 0_value_0", {"value1"}, {1}, twoTriggers), "V 2"},
      {"a trigger the hit lacks gives no value", skill("Q probability", {"3probability"}, {1}, twoTriggers), "Q probability"},
      {"pieces that are not numbers count as trigger 1, buff 1", skill("W 1_value_1", {"x_value_y"}, {0}, twoTriggers),
       "W 1"},
      {"large and small numbers take exponent form", skill("E dmg", {"dmg"}, {1e14}, {{"dmgValue", 0}}), "E 1e+14"},
      {"a record without template fields is its text", json{{"playerDesc", "plain"}}, "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(heroes::formatDescription(c.record), c.want) << c.what;
}

TEST(HeroRules, ForgetRefundTopLevelAndGrid) {
  // The refund is four fifths of the total, brought to a whole number: 7 gives 5.6 and so 6, 11
  // gives 8.8 and so 9. Cutting off the fraction would fail both.
  for (auto [total, want] : {std::pair{7, 6}, {10, 8}, {0, 0}, {1, 1}, {5, 4}, {11, 9}})
    EXPECT_EQ(heroes::forgetRefund(json(total)), want) << total;
  EXPECT_EQ(heroes::forgetRefund(json(2.5)), 2);
  // Text that is no number counts as a total of 0 and does not throw.
  EXPECT_EQ(heroes::forgetRefund(json("junk")), 0);
  json rows = json::object();
  for (int k = 1; k <= 5; ++k) rows[std::to_string(k)] = {{"expValue", 50 * k}};
  EXPECT_EQ(heroes::passiveTopLevel(rows), 6) << "rows + 1";

  // Four cells to a row. The first cell sits at x 20 and 140 below the top; each column adds 145
  // to x and each row takes 150 from y.
  const heroes::SkillGrid g{20, 140, 145, -150, 10, 4};
  EXPECT_EQ(g.innerHeight(520, 0), 520) << "no cells keep the laid-out height";
  EXPECT_EQ(g.innerHeight(520, 12), 520) << "three rows fit in 520";
  // The thirteenth cell opens a fourth row: 4 * 150 + 20 = 620, more than the 520 laid out.
  EXPECT_EQ(g.innerHeight(520, 13), 4 * 150 + 20);
  EXPECT_EQ(g.place(520, 0), (std::pair<float, float>{20, 380}));
  // Cells count from 0, so 5 is the second column of the second row: x = 20 + 145, y = 520 - 140 -
  // 150.
  EXPECT_EQ(g.place(520, 5), (std::pair<float, float>{165, 230}));
}

TEST(HeroRules, EquipmentDifferencesAndSuitBonus) {
  // A code missing on one side counts as 0 there: 10 - 4 = 6, 50 - 0 = 50, 0 - 6 = -6.
  const auto diffs = heroes::equipDifferences(json{{"1", 10}, {"4", 50}}, json{{"1", 4}, {"3", 6}});
  ASSERT_EQ(diffs.size(), 3u);
  // Keyed by code, so the check does not depend on the order of the result; the size check before
  // it would catch a repeated code.
  std::map<int, double> byCode;
  for (const auto& d : diffs) byCode[d.code] = d.diff;
  EXPECT_EQ(byCode, (std::map<int, double>{{1, 6}, {4, 50}, {3, -6}}));
  const auto same = heroes::equipDifferences(json{{"1", 12}, {"7", 2}}, json{{"1", 12}, {"7", 2}});
  for (const auto& d : same) EXPECT_EQ(d.diff, 0) << d.code;
  EXPECT_EQ(heroes::equipDifferences(json{{"2", 3}}, json::object()).at(0).diff, 3) << "nothing worn";
  // The base plus the growth times the second argument: 5 + 2 * 3 = 11.
  EXPECT_EQ(heroes::suitBonusValue(json{{"value", 5}, {"developValue", 2}}, 3), 11);
  EXPECT_EQ(heroes::suitBonusValue(json{{"value", 100}, {"developValue", "5"}}, 2), 110) << "a text figure";
}

TEST(HeroRules, IdsSortAsText) {
  json roster = json::object();
  for (int id = 1; id <= 10; ++id) roster[std::to_string(id)] = {{"id", id}};
  // Compared as text, "10" comes before "2" because its first character is smaller.
  EXPECT_EQ(heroes::sortedIdsAsText(roster),
            (std::vector<std::string>{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

class DebugTeamTest : public datatest::GameDataTest {};

TEST_F(DebugTeamTest, ClassesOneTwoFiveFillSlotsOneToThreeFromCopies) {
  // The json value is a deep copy, so the edits below stay out of the model's own roster.
  json roster = data().getRoles()->getAllRoleInfos();
  roster["1"]["initialWeapon"] = "30001";
  // A level other than 1, so the check for lv 1 below proves that the team does not take over the
  // record's level.
  roster["1"]["lv"] = 7;
  const json before = roster;
  auto team = heroes::debugLeftTeam(roster);
  EXPECT_EQ(roster, before) << "the records stay as they were";
  ASSERT_EQ(team->fighters.size(), 3u);
  EXPECT_EQ(team->side, "left");
  // Slot, then the number expected in the fighter's clazz. That field carries the hero's id, as
  // the later team shows, where a record with id 8 and clazz 1 yields 8.
  const std::pair<int, int> slots[] = {{1, 1}, {2, 2}, {3, 5}};
  for (auto [slot, hero] : slots) {
    // Stops the test here if the slot is empty, since at() would throw.
    ASSERT_TRUE(team->fighters.count(slot)) << slot;
    const auto& f = team->fighters.at(slot);
    EXPECT_EQ(f->clazz, hero) << slot;
    EXPECT_EQ(f->ap, 0);
    EXPECT_EQ(f->lv, 1);
  }
  EXPECT_EQ(team->fighters.at(1)->weaponType, "30001");
  EXPECT_EQ(team->fighters.at(2)->weaponType, "");
  // A later hero of a class replaces an earlier one; a class of none of the three is left out.
  json two = {{"a", {{"id", 1}, {"clazz", 1}, {"name", "first"}}}, {"b", {{"id", 8}, {"clazz", 1}, {"name", "second"}}},
              {"c", {{"id", 3}, {"clazz", 3}}}};
  // A json object iterates in key order, so "b" comes after "a" and takes slot 1 from it; "c" gets
  // no slot.
  auto t2 = heroes::debugLeftTeam(two);
  ASSERT_EQ(t2->fighters.size(), 1u);
  EXPECT_EQ(t2->fighters.at(1)->clazz, 8);
  EXPECT_EQ(heroes::debugLeftTeam(json::object())->fighters.size(), 0u);
  // The main-hand table names the weapon's skeleton: a row's first name, nothing without a row.
  EXPECT_EQ(heroes::weaponSkeletonName("30001"), std::optional<std::string>("weapon_1_30001"));
  EXPECT_EQ(heroes::weaponSkeletonName("99"), std::nullopt);
  EXPECT_EQ(heroes::weaponSkeletonName(""), std::nullopt);
}

}  // namespace

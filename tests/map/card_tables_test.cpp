// The shipped card tables: every card row builds and names rows that exist, a card of each type
// and a turnable pair, skill and effect rows for every processor, bonus rows of every grid
// condition, and transformation factors for every task.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "card_test_support.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/card_active_skill.h"
#include "map/model/card_additive_attribute.h"
#include "map/model/card_data.h"
#include "map/model/card_use_effect.h"

using nlohmann::json;

namespace {

// A link column counts as empty when it holds null, the number 0, an empty text or the text "0"; a
// value such as 12 or "12" is a link that must lead somewhere.
bool named(const json& v) { return !(v.is_null() || v == 0 || v == "" || v == "0"); }

// The set merges rows that share a name, so the comparisons below ask which names occur, not how
// many rows carry each.
std::set<std::string> namesOf(const json& rows) {
  std::set<std::string> names;
  for (const auto& [id, row] : rows.items()) names.insert(jf::textAt(row, "name"));
  return names;
}

class CardTablesTest : public cardtest::CardTest {};

}  // namespace

TEST_F(CardTablesTest, CardRowsBuildAndNameRowsThatExist) {
  const json cards = cardtest::shippedTable("AllCards.json");
  const json types = cardtest::shippedTable("CardVariety.json");
  const json suffixes = cardtest::shippedTable("SuffixVariety.json");
  const json passive = cardtest::shippedTable("PassiveSkill.json");
  const json active = cardtest::shippedTable("ActiveSkill.json");
  const json effects = cardtest::shippedTable("UseEffect.json");
  std::set<int> typesSeen;
  int pairs = 0;
  for (const auto& [id, row] : cards.items()) {
    SCOPED_TRACE(id);
    // The tables are objects keyed by text, so each link goes through ConfId to get the key to
    // look up.
    const std::string type = ConfId(row["cardVariety"]).key();
    ASSERT_TRUE(types.contains(type));
    if (named(row["cardSuffix"])) {
      EXPECT_TRUE(suffixes.contains(ConfId(row["cardSuffix"]).key()));
    }
    CardPtr card = CardData::fromRow(row);
    ASSERT_TRUE(card);
    typesSeen.insert(card->type.id);
    // The type decides which link has to resolve. A type outside 1 to 5 passes through here
    // unchecked and is caught by the comparison of typesSeen after the loop.
    switch (card->type.id) {
      case 1:
      case 2:
        EXPECT_GT(card->value, 0);
        break;
      case 3:
        EXPECT_TRUE(passive.contains(ConfId(row["defaultPassive"]).key()));
        EXPECT_FALSE(card->passiveName().empty());
        break;
      case 4:
        EXPECT_TRUE(active.contains(ConfId(row["defaultActive"]).key()));
        EXPECT_TRUE(card->hasPower());
        break;
      case 5:
        EXPECT_TRUE(effects.contains(ConfId(row["useEffect"]).key()));
        EXPECT_FALSE(jf::textAt(card->use_effect, "name").empty());
        break;
    }
    // A pair is met once from each face: if A names B and B names A, pairs grows by 2. The lower
    // bound of 2 at the end therefore asks for one full pair.
    if (named(row["backside"])) {
      const std::string back = ConfId(row["backside"]).key();
      ASSERT_TRUE(cards.contains(back));
      EXPECT_EQ(ConfId(cards[back]["backside"]).key(), id);  // the two faces name each other
      ++pairs;
    }
  }
  EXPECT_EQ(typesSeen, (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_GE(pairs, 2);
}

TEST_F(CardTablesTest, RowsForEveryProcessor) {
  const auto active = namesOf(cardtest::shippedTable("ActiveSkill.json"));
  // One direction only: each processor needs a row, while a row without a processor is accepted.
  // The use effects below must match both ways.
  for (const auto& [name, p] : CardActiveSkill::getInstance().processor) EXPECT_TRUE(active.count(name)) << name;
  const json passiveRows = cardtest::shippedTable("PassiveSkill.json");
  const auto passive = namesOf(passiveRows);
  // The passive names are listed by hand here, so a new passive that needs a row has to be added
  // to this list.
  for (const char* name : {"Revive", "none", "IceBoot", "Revenge", "Strong", "FireResist"})
    EXPECT_TRUE(passive.count(name)) << name;
  for (int hero = 45001; hero <= 45008; ++hero)  // the heroes' passives stay
    EXPECT_TRUE(passiveRows.contains(std::to_string(hero)));
  const auto effects = namesOf(cardtest::shippedTable("UseEffect.json"));
  std::set<std::string> processors;
  for (const auto& [name, p] : CardUseEffect::getInstance().processor) processors.insert(name);
  EXPECT_EQ(effects, processors);

  // Bonus rows: every grid condition, nothing else, values drawn from a range that exists.
  const json bonuses = cardtest::shippedTable("ExtraAttribute.json");
  std::set<std::string> conditions;
  for (const auto& [name, p] : CardAdditiveAttribute::getInstance().processor) conditions.insert(name);
  EXPECT_EQ(namesOf(bonuses), conditions);
  bool penalty = false;
  for (const auto& [id, row] : bonuses.items()) {
    SCOPED_TRACE(id);
    // Equal bounds are allowed and give a fixed value; a minimum above the maximum would leave
    // nothing to draw from.
    EXPECT_LE(jf::numAt(row, "minValue"), jf::numAt(row, "maxValue"));
    EXPECT_FALSE(jf::textAt(row, "condition").empty());
    // With the minimum at or below the maximum, a maximum of 0 means the row cannot raise the
    // value. At least one such row has to exist.
    penalty = penalty || jf::numAt(row, "maxValue") == 0;
  }
  EXPECT_TRUE(penalty);
}

TEST_F(CardTablesTest, TransformationFactorsForEveryTask) {
  const json factors = cardtest::shippedTable("TransferFactor.json");
  for (const auto& [key, row] : factors.items()) {
    SCOPED_TRACE(key);
    // The key is a single character because a task finds its row by one character of its id, as
    // the loop over the tasks does.
    EXPECT_EQ(key.size(), 1u);
    for (const char* f : {"factorHp", "factorAtk", "factorDef"}) EXPECT_TRUE(jf::isNum(jf::get(row, f))) << f;
  }
  const json tasks = cardtest::shippedTable("TaskMain_1.json");
  for (const auto& [taskId, row] : tasks.items()) {
    // The third character picks the factor row: "10101" gives "1". A two-character id would give
    // an empty key, and a shorter one would make substr throw.
    ASSERT_GE(taskId.size(), 3u);
    EXPECT_TRUE(factors.contains(taskId.substr(2, 1))) << taskId;
  }
}

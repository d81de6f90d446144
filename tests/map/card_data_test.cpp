// The card record: built from a card row and from the server form (skills, bonuses, back
// sides, the rows that are missing), and the ownership of the two faces of a turnable card.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "card_test_support.h"
#include "map/model/card_data.h"

using nlohmann::json;

namespace {

class CardDataTest : public cardtest::CardTest {
 protected:
  void SetUp() override {
    cardtest::CardTest::SetUp();
    // 90 names a passive and an active skill; 91 a type that has no row; 92 a back side
    // that has no row.
    extraCardRows({{"90", {{"id", 90}, {"name", "双技"}, {"cardVariety", 3}, {"defaultPassive", 45205},
                           {"defaultActive", 20002}, {"defaultValue", 9}}},
                   {"91", {{"id", 91}, {"name", "无类"}, {"cardVariety", 99}, {"defaultValue", 1}}},
                   {"92", {{"id", 92}, {"name", "无背"}, {"cardVariety", 1}, {"backside", 999}}}});
  }
};

// The server form's bonus list.
json attrs(std::vector<std::pair<json, double>> entries) {
  json a = json::array();
  for (auto& [id, value] : entries) a.push_back({{"id", id}, {"value", value}});
  return a;
}

std::vector<double> bonusValues(const CardData& c) {
  std::vector<double> v;
  for (const auto& b : c.additive_attribute) v.push_back(b.value);
  return v;
}

}  // namespace

TEST_F(CardDataTest, ServerForm) {
  struct Case {
    const char* what;
    json data;
    bool built = true;
    std::string passive = "", active = "";
    double value = 0;
    bool turnable = false;
    std::vector<double> bonuses = {};
    int type = 0;
  };
  const Case cases[] = {
      {"passive and active in the row: passive only", {{"id", 90}}, true, "Strong", "", 0, false, {}, 3},
      {"no value: 0, not the row's 9", {{"id", 90}, {"position", 2}}, true, "Strong", "", 0, false, {}, 3},
      {"a value", {{"id", 4}, {"value", 7}}, true, "", "", 7, false, {}, 1},
      {"id as text", {{"id", "2"}, {"value", "3"}}, true, "", "", 3, false, {}, 2},
      {"back side in the row, no canTurn: none", {{"id", 6}, {"value", 4}}, true, "", "", 4, false, {}, 1},
      {"canTurn false: none", {{"id", 6}, {"canTurn", false}}, true, "", "", 0, false, {}, 1},
      {"turnable", {{"id", 6}, {"value", 4}, {"canTurn", true}}, true, "", "", 4, true, {}, 1},
      {"active skill card", {{"id", 3}}, true, "", "Flame", 0, false, {}, 4},
      {"attached skill", {{"id", 1}, {"value", 3}, {"skills", 23}}, true, "", "Heal", 3, false, {}, 1},
      {"attached skill by text", {{"id", 1}, {"skills", "21"}}, true, "", "Frozen", 0, false, {}, 1},
      {"bonuses 3, 0, -2 whatever their ranges",
       {{"id", 1}, {"attr", attrs({{1, 3}, {2, 0}, {3, -2}})}},
       true, "", "", 0, false, {3, 0, -2}, 1},
      // Rows that are missing.
      {"missing bonus row: that bonus dropped",
       {{"id", 1}, {"attr", attrs({{999, 5}, {8, 2}})}}, true, "", "", 0, false, {2}, 1},
      {"missing skills row: none attached", {{"id", 1}, {"skills", 998}}, true, "", "", 0, false, {}, 1},
      {"skills row without an active skill: none", {{"id", 2}, {"skills", 11}}, true, "", "", 0, false, {}, 2},
      {"missing back-side row: built without one", {{"id", 92}, {"canTurn", true}}, true, "", "", 0, false, {}, 1},
      {"missing card row: not built", {{"id", 999}}, false},
      {"no id: not built", {{"value", 1}}, false},
      {"missing type row: not built", {{"id", 91}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CardPtr card = CardData::fromServer("srv1", c.data);
    ASSERT_EQ(card != nullptr, c.built);
    if (!card) continue;
    EXPECT_EQ(card->sid, "srv1");
    EXPECT_EQ(card->type.id, c.type);
    EXPECT_EQ(card->passiveName(), c.passive);
    EXPECT_EQ(card->activeName(), c.active);
    EXPECT_EQ(card->value, c.value);
    EXPECT_EQ(card->hasBackside(), c.turnable);
    if (!c.turnable) {
      EXPECT_EQ(card->backsideId, "");
    }
    EXPECT_EQ(bonusValues(*card), c.bonuses);
    EXPECT_EQ(card->add_value, 0);
    if (!c.active.empty()) {
      // The skill is the host card's, full: 100 of 100.
      EXPECT_EQ(card->active_skill["sid"], "srv1");
      EXPECT_EQ(card->active_skill["power"], 100);
      EXPECT_EQ(card->active_skill["max_power"], 100);
    } else {
      EXPECT_TRUE(card->active_skill.empty());
    }
  }
}

TEST_F(CardDataTest, RowFieldsAndRecords) {
  CardPtr fire = CardData::fromServer("f", {{"id", 3}, {"position", 4}, {"cannotMove", true}});
  ASSERT_TRUE(fire);
  EXPECT_EQ(fire->id, "3");
  EXPECT_EQ(fire->name, "火球");
  EXPECT_EQ(fire->type, (CardKind{4, "主动"}));
  EXPECT_TRUE(fire->category.empty());
  EXPECT_TRUE(fire->sticky);
  EXPECT_EQ(fire->index, 4);
  EXPECT_EQ(fire->icon, "ui/card/card_3.png");
  EXPECT_EQ(fire->big_card_background, "ui/card/big_bg_4.png");
  EXPECT_EQ(fire->active_skill["energyCost"], 60);
  EXPECT_EQ(fire->active_skill["defaultValue"], 10);
  EXPECT_EQ(fire->active_skill["element"], json({{"id", 2}, {"name", "火"}}));
  EXPECT_EQ(fire->active_skill["small_card_background"], "ui/card/small_bg_4.png");
  EXPECT_TRUE(fire->hasPower());

  CardPtr sword = CardData::fromServer("k", {{"id", 4}, {"attr", attrs({{5, 2}})}});
  ASSERT_TRUE(sword);
  EXPECT_EQ(sword->category, (CardKind{1, "锋利的"}));
  EXPECT_FALSE(sword->sticky);
  EXPECT_EQ(sword->index, 0);
  ASSERT_EQ(sword->additive_attribute.size(), 1u);
  EXPECT_EQ(sword->additive_attribute[0], (CardBonus{"5", "UpOne", 2, "上方一张"}));

  CardPtr strong = CardData::fromServer("p", {{"id", 14}});
  ASSERT_TRUE(strong);
  EXPECT_EQ(strong->passive_skill["defaultValue"], 5);
  EXPECT_EQ(strong->passive_skill["element"], json::object());  // element 0: none
  CardPtr use = CardData::fromServer("u", {{"id", 34}});
  ASSERT_TRUE(use);
  EXPECT_EQ(use->use_effect, json({{"id", 4}, {"name", "Recharge"}, {"desc", "所有技能卡充能20点"}}));

  // From a row alone: a random sid of ten letters and digits, the row's value, its back-side id.
  CardPtr row = CardData::fromRow(*cardRow("6"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->sid.size(), 10u);
  EXPECT_EQ(row->value, 4);
  EXPECT_EQ(row->backsideId, "7");
  // A bonus row draws its value within its range.
  for (int n = 0; n < 20; ++n) {
    CardData c;
    c.initAdditiveAttributeData({{"id", 1}, {"name", "Only"}, {"condition", "唯一"}, {"minValue", 1}, {"maxValue", 3}});
    ASSERT_EQ(c.additive_attribute.size(), 1u);
    EXPECT_GE(c.additive_attribute[0].value, 1);
    EXPECT_LE(c.additive_attribute[0].value, 3);
  }
}

TEST_F(CardDataTest, TurnableFacesShareTheirStateButNotTheirBonuses) {
  CardPtr front = CardData::fromServer(
      "t1", {{"id", 6}, {"value", 4}, {"position", 3}, {"cannotMove", true}, {"canTurn", true}, {"skills", 22},
             {"attr", attrs({{8, 1}})}});
  ASSERT_TRUE(front);
  CardPtr back = front->getBackside();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getBackside(), front);
  EXPECT_EQ(back->id, "7");
  EXPECT_EQ(back->type.id, 2);
  EXPECT_EQ(back->name, "阳阴盾");
  EXPECT_EQ(back->sid, "t1");
  EXPECT_EQ(back->value, 4);
  EXPECT_TRUE(back->sticky);
  EXPECT_EQ(back->index, 3);
  EXPECT_EQ(back->additive_attribute, front->additive_attribute);
  // The back side's own row has no active skill: the attachment stays on the front.
  EXPECT_EQ(front->activeName(), "Lightning");
  EXPECT_TRUE(back->active_skill.empty());
  // Independent copies of the bonuses.
  back->additive_attribute[0].value = 9;
  EXPECT_EQ(front->additive_attribute[0].value, 1);
}

TEST_F(CardDataTest, FacesOwnNothingOfEachOther) {
  std::weak_ptr<CardData> frontSeen, backSeen;
  {
    CardTable table;
    CardPtr front = CardData::fromServer("t", {{"id", 6}, {"canTurn", true}});
    ASSERT_TRUE(front && front->hasBackside());
    frontSeen = front;
    backSeen = front->getBackside();
    table["t"] = front;
    front.reset();
    // Turning: the slot takes the back side; the front lives on through it.
    table["t"] = table["t"]->getBackside();
    ASSERT_FALSE(frontSeen.expired());
    EXPECT_EQ(table["t"]->id, "7");
    EXPECT_EQ(table["t"]->getBackside()->id, "6");
    // The table is the only owner of the pair.
    EXPECT_EQ(table["t"].use_count(), 1);
  }
  EXPECT_TRUE(frontSeen.expired());
  EXPECT_TRUE(backSeen.expired());

  // A copy is a new pair: changing it leaves the original alone; dropping the original
  // leaves the copy whole.
  CardPtr original = CardData::fromServer("o", {{"id", 7}, {"canTurn", true}, {"value", 2}});
  ASSERT_TRUE(original && original->hasBackside());
  CardPtr copy = original->clone();
  std::weak_ptr<CardData> originalBack = original->getBackside();
  copy->getBackside()->value = 8;
  EXPECT_EQ(original->getBackside()->value, 2);
  original.reset();
  EXPECT_TRUE(originalBack.expired());
  ASSERT_TRUE(copy->getBackside());
  EXPECT_EQ(copy->getBackside()->getBackside(), copy);
  EXPECT_EQ(copy->getBackside()->id, "6");

  // Unlinking forgets both directions.
  CardPtr again = CardData::fromServer("a", {{"id", 6}, {"canTurn", true}});
  CardPtr other = again->getBackside();
  again->clearBackside();
  EXPECT_FALSE(again->hasBackside());
  EXPECT_FALSE(other->hasBackside());
  // A record not made in a block cannot take a back side.
  CardData loose;
  EXPECT_EQ(loose.makeBackside(), nullptr);
}

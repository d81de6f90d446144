// The card model: free backpack slots, adding, removing and changing cards, the start reply's
// cards and the backpack size, random trial cards and bonus rows, and the cost and energy
// return of a cast.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "card_test_support.h"
#include "heroes/progress_models.h"
#include "map/model/card_model.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

class CardModelTest : public cardtest::CardTest {
 protected:
  CardModel& model() { return *data().getCard(); }
};

}  // namespace

TEST_F(CardModelTest, FirstFreeBackpackSlot) {
  struct Case {
    int size;
    std::vector<int> slots;
    std::optional<int> free;
  };
  // The answer is the lowest slot from 1 to size that no card claims. It depends on the slots and
  // not on the number of cards: two cards on slot 2 of a two-slot backpack still leave 1.
  const Case cases[] = {
      {5, {1, 2, 4}, 3}, {5, {1, 2, 3, 4, 5}, std::nullopt}, {5, {}, 1},
      {5, {0, 6, 1}, 2},  // slot 0 and slots beyond the backpack take no slot
      {0, {}, std::nullopt}, {2, {2, 2}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    model().max_depot_count = c.size;
    std::vector<CardPtr> cards;
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
      cards.push_back(cardtest::gridCard(1, c.slots[i], std::to_string(i)));
    }
    EXPECT_EQ(model().getFirstAvaliableCardIndex(cardtest::tableOf(cards)), c.free);
    Team team("left");
    team.depot_cards = cardtest::tableOf(cards);
    EXPECT_EQ(model().canAddCard(team), c.free);
  }
}

TEST_F(CardModelTest, AddRemoveAndChangeCards) {
  CardTable cards;
  ASSERT_TRUE(model().addCard(cards, "a", {{"id", 1}, {"value", 3}}));
  // This overload takes the sid and the data in one record. The card is turnable so that the later
  // steps have a second face to look at.
  ASSERT_TRUE(model().addCard(cards, {{"sid", "t"}, {"data", {{"id", 6}, {"value", 4}, {"canTurn", true}}}}));
  // The same sid replaces the card.
  ASSERT_TRUE(model().addCard(cards, "a", {{"id", 2}, {"value", 9}}));
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards["a"]->id, "2");
  EXPECT_EQ(cards["a"]->value, 9);
  // A card that cannot be built is not added and replaces nothing.
  EXPECT_EQ(model().addCard(cards, "a", {{"id", 999}}), nullptr);
  // The build has to succeed before the table is touched; writing its null result would lose card
  // 2.
  EXPECT_EQ(cards["a"]->id, "2");

  // A change reaches both faces.
  CardPtr changed = model().changeCardProperty(cards, "t", "value", 12);
  ASSERT_EQ(changed, cards["t"]);
  EXPECT_EQ(changed->value, 12);
  EXPECT_EQ(changed->getBackside()->value, 12);
  model().changeCardProperty(cards, "t", "index", 4);
  EXPECT_EQ(cards["t"]->getBackside()->index, 4);
  // Null covers both an unknown sid and an unknown field, so a caller cannot tell the two apart.
  EXPECT_EQ(model().changeCardProperty(cards, "nope", "value", 1), nullptr);
  EXPECT_EQ(model().changeCardProperty(cards, "t", "nofield", 1), nullptr);

  // Any record carrying the sid removes the card, its back side too.
  const CardPtr back = cards["t"]->getBackside();
  // The back side carries the same sid as the front in the table, which is what makes this removal
  // work. Holding it in a pointer keeps the record passed by reference alive while the table lets
  // go of the pair.
  model().removeCard(cards, *back);
  EXPECT_FALSE(cards.count("t"));
  EXPECT_EQ(cards.size(), 1u);
}

TEST_F(CardModelTest, StartReplyCardsAndBackpackSize) {
  struct Case {
    const char* what;
    json reply;
    std::size_t carried, equipped;
  };
  // Empty collections may arrive as objects, as arrays, not at all, or with no reply object; these
  // must lead to no cards. A card that cannot be built is skipped without losing its neighbours: x
  // fails on id 999, b still counts, so 1 is carried.
  const Case cases[] = {
      {"both empty", {{"bagCards", json::object()}, {"equipmentCards", json::object()}}, 0, 0},
      {"empty lists from the wire", {{"bagCards", json::array()}, {"equipmentCards", json::array()}}, 0, 0},
      {"neither present", json::object(), 0, 0},
      {"no reply object", nullptr, 0, 0},
      {"only equipped cards", {{"equipmentCards", {{"e", {{"id", 3}, {"position", 1}}}}}}, 0, 1},
      {"cards and one that cannot be built",
       {{"bagCards", {{"b", {{"id", 1}, {"position", 2}}}, {"x", {{"id", 999}, {"position", 1}}}}},
        {"equipmentCards", {{"e", {{"id", 3}, {"position", 1}}}}}},
       1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Zeroed so that the 6 expected below must have been set again in this round.
    model().max_depot_count = 0;
    // Runs before createInitCards, which is handed no cards and builds the team's from what was
    // stored here.
    model().setStartCards(c.reply);
    EXPECT_TRUE(model().depot_cards.is_object());
    EXPECT_TRUE(model().equip_cards.is_object());
    Team team("left");
    model().createInitCards(team);
    EXPECT_EQ(team.depot_cards.size(), c.carried);
    EXPECT_EQ(team.equip_cards.size(), c.equipped);
    EXPECT_EQ(model().max_depot_count, 6);  // the login fixture's backpackCount
  }
}

TEST_F(CardModelTest, RandomTrialCards) {
  const CardTable cards = model().generateRandomCards(40);
  // A repeated sid would replace a card, so a size of 40 also shows that the random sids are
  // distinct.
  EXPECT_EQ(cards.size(), 40u);
  std::set<std::string> bonusRows;  // the batch's fronts share one copy of the bonus rows
  int turnable = 0;
  for (const auto& [sid, card] : cards) {
    SCOPED_TRACE(card->id);
    EXPECT_EQ(sid, card->sid);
    EXPECT_EQ(card->index, 0);
    const bool attackOrDefend = card->type.id == 1 || card->type.id == 2;
    if (!attackOrDefend) {
      EXPECT_TRUE(card->additive_attribute.empty());
    }
    EXPECT_LE(card->additive_attribute.size(), 3u);
    // insert reports false for a row seen before, so no two fronts may carry the same row. Back
    // sides are left out of this set.
    for (const auto& b : card->additive_attribute) EXPECT_TRUE(bonusRows.insert(b.id).second) << b.id;
    if (!card->backsideId.empty()) {
      ++turnable;
      CardPtr back = card->getBackside();
      ASSERT_TRUE(back);
      EXPECT_EQ(back->id, card->backsideId);
      EXPECT_EQ(back->getBackside(), card);
      if (attackOrDefend) {
        EXPECT_GE(back->additive_attribute.size(), 1u);
      }
    }
  }
  // Guards against an empty pass: with no turnable card drawn, the back-side checks above would
  // never run.
  EXPECT_GT(turnable, 0);
  // With at most 3 rows on a card, 11 rows mean that at least 4 cards got bonuses.
  EXPECT_GT(bonusRows.size(), 10u);
}

TEST_F(CardModelTest, RandomBonusRows) {
  std::set<std::size_t> counts;
  for (int n = 0; n < 60; ++n) {
    // Rebuilt in each round because the draw takes its rows out of the table it is given: 3 drawn
    // leaves 1, and the sum stays 4.
    json rows = {{"1", {{"id", 1}}}, {"2", {{"id", 2}}}, {"3", {{"id", 3}}}, {"4", {{"id", 4}}}};
    const auto drawn = CardModel::getRandomAttributeConfs(rows);
    counts.insert(drawn.size());
    EXPECT_EQ(drawn.size() + rows.size(), 4u);
    std::set<json> distinct(drawn.begin(), drawn.end());
    EXPECT_EQ(distinct.size(), drawn.size());
    for (const auto& r : drawn) EXPECT_FALSE(rows.contains(ConfId(r["id"]).key()));
  }
  EXPECT_EQ(counts, (std::set<std::size_t>{1, 2, 3}));
  // A table that runs out ends the draw.
  json one = {{"1", {{"id", 1}}}};
  for (int n = 0; n < 10; ++n) {
    json rows = one;
    EXPECT_EQ(CardModel::getRandomAttributeConfs(rows).size(), 1u);
  }
  json none = json::object();
  EXPECT_TRUE(CardModel::getRandomAttributeConfs(none).empty());
}

TEST_F(CardModelTest, CastSpendsItsCostAndGetsTheEnergyReturn) {
  // With growValue 0 the return is 10 at levels 1 and 2 alike, so a case's level only decides
  // whether there is a return.
  auto learn = [&](const char* name, int level) {
    data().getTech()->tech_data[name] = {{"defaultValue", 10}, {"growValue", 0}, {"level", level}};
  };
  struct Case {
    const char* what;
    json skill;
    const char* tech;  // the tech learned at level `level`, or none
    int level;
    json power;  // null: the record has no power afterwards
  };
  // The new power is power - energyCost + return: Flame gives 100 - 60 + 10 = 50, and at level 0
  // just 40. The return may lift it past the 100 it began with: 100 - 5 + 10 = 105.
  const Case cases[] = {
      {"Flame with its return learned", {{"name", "Flame"}, {"power", 100}, {"energyCost", 60}}, "FireReturnEnergy", 1, 50},
      {"Flame with its return at level 0", {{"name", "Flame"}, {"power", 100}, {"energyCost", 60}}, "FireReturnEnergy", 0, 40},
      {"Flame without a tech entry", {{"name", "Flame"}, {"power", 100}, {"energyCost", 60}}, nullptr, 0, 40},
      {"Heal asks its own tech", {{"name", "Heal"}, {"power", 80}, {"energyCost", 80}}, "HealReturnEnergy", 2, 10},
      {"another skill's tech gives nothing", {{"name", "Frozen"}, {"power", 60}, {"energyCost", 60}}, "FireReturnEnergy", 1, 0},
      {"not capped", {{"name", "Flame"}, {"power", 100}, {"energyCost", 5}}, "FireReturnEnergy", 1, 105},
      {"a trap's cast asks no tech", {{"name", "Flame"}, {"side", "trap"}, {"power", 100}, {"energyCost", 60}},
       "FireReturnEnergy", 1, 40},
      {"a trap's Laser", {{"name", "Laser"}, {"side", "trap"}, {"power", 100}, {"energyCost", 50}}, nullptr, 0, 50},
      {"Laser has no return", {{"name", "Laser"}, {"power", 100}, {"energyCost", 50}}, nullptr, 0, 50},
      {"a bomb's record spends nothing", {{"name", "Flame"}, {"damage", 4}}, "FireReturnEnergy", 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared in each round, or a tech learned for one case would pay out in a later one.
    data().getTech()->tech_data = json::object();
    if (c.tech) learn(c.tech, c.level);
    Team target("right");
    target.hp = 30;
    json skill = c.skill;
    skill["damage"] = 4;
    std::optional<double> dealt;
    bool called = false;
    model().useActiveSkill(&target, skill, [&](std::optional<double> amount) {
      called = true;
      dealt = amount;
    });
    // contains is asked first, since operator[] on a non-const json object would itself insert the
    // missing key as null.
    if (c.power.is_null()) {
      EXPECT_FALSE(skill.contains("power"));
    } else {
      EXPECT_EQ(skill["power"], c.power);
    }
    EXPECT_TRUE(called);  // the skill's processor ran after the cost
  }
  // The tech's name does not always follow the skill's: Summon gives SummonReturnEnergy, but
  // Flame's is FireReturnEnergy.
  EXPECT_EQ(CardModel::energyReturnSkill("Summon"), "SummonReturnEnergy");
  EXPECT_EQ(CardModel::energyReturnSkill("Blow"), "");
}

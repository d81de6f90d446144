// Grid bonuses of the equipped cards: the 19 conditions, who receives each bonus, the cards that
// are counted, the penalty that makes a card count as 0, and the recomputation's answer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "card_test_support.h"
#include "map/model/card_additive_attribute.h"
#include "map/model/card_model.h"

namespace {

// These numbers go in as a card's type id. Neighbour and twin bonuses land on attack and defend
// cards; a passive card is passed over as a receiver, yet can still bonus itself, as the SecondRow
// case on slot 8 shows.
constexpr int A = 1;  // attack
constexpr int D = 2;  // defend
constexpr int P = 3;  // passive skill
// A mark, not an amount: a card's add_value takes it once a bonus of 0 lands and keeps it whatever
// else arrives.
constexpr double Z = CardAdditiveAttribute::TO_ZERO;

// Shorthand for one card of a case. Cards share the id "1" unless told otherwise, which matters to
// Only and Others, the conditions that compare ids.
struct Card {
  int type;
  int slot;
  std::string id = "1";
  std::vector<std::pair<std::string, double>> bonuses = {};
};

}  // namespace

// Each case builds its cards, lets the model recompute, then compares two maps keyed by slot: what
// the cards received and which bonuses took effect. Cards of one case therefore need different
// slots, or one would overwrite the other.
TEST(CardGridBonus, Conditions) {
  struct Case {
    const char* what;
    std::vector<Card> cards;
    // A card that receives nothing must still be listed with 0: the maps are compared whole, and
    // the later at() throws on a slot that is absent.
    std::map<int, double> addValues;           // every card's add_value, by slot
    // One boolean per bonus, in the order the card lists them, and an empty vector for a card
    // without bonuses. True means that the condition held or a receiver was found, even where the
    // value was 0.
    std::map<int, std::vector<bool>> results;  // slot -> the card's booleans
  };
  // Slots 1 to 5 form the first row and 6 to 10 the second, so the slot above 7 is 7 - 5 = 2.
  // Slots 5 and 6 are consecutive numbers but not neighbours, hence the cases at the row ends.
  const Case cases[] = {
      {"UpOne to a defend card", {{A, 7, "1", {{"UpOne", 2}}}, {D, 2}}, {{7, 0}, {2, 2}}, {{7, {true}}, {2, {}}}},
      {"UpOne onto a passive card", {{A, 7, "1", {{"UpOne", 2}}}, {P, 2}}, {{7, 0}, {2, 0}}, {{7, {false}}, {2, {}}}},
      {"UpOne from the first row", {{A, 2, "1", {{"UpOne", 2}}}, {D, 7}}, {{2, 0}, {7, 0}}, {{2, {false}}, {7, {}}}},
      {"DownOne", {{A, 3, "1", {{"DownOne", 1}}}, {D, 8}}, {{3, 0}, {8, 1}}, {{3, {true}}, {8, {}}}},
      {"DownOne from the second row", {{A, 8, "1", {{"DownOne", 1}}}, {D, 3}}, {{8, 0}, {3, 0}}, {{8, {false}}, {3, {}}}},
      {"UpOneOrDownOne on 4 is DownOne", {{A, 4, "1", {{"UpOneOrDownOne", 1}}}, {A, 9}}, {{4, 0}, {9, 1}},
       {{4, {true}}, {9, {}}}},
      {"UpOneOrDownOne on 9 is UpOne", {{A, 9, "1", {{"UpOneOrDownOne", 1}}}, {A, 4}}, {{9, 0}, {4, 1}},
       {{9, {true}}, {4, {}}}},
      {"LeftOne", {{A, 2, "1", {{"LeftOne", 1}}}, {A, 1}}, {{2, 0}, {1, 1}}, {{2, {true}}, {1, {}}}},
      {"LeftOne at the row's start", {{A, 6, "1", {{"LeftOne", 1}}}, {A, 5}}, {{6, 0}, {5, 0}}, {{6, {false}}, {5, {}}}},
      {"RightOne", {{A, 4, "1", {{"RightOne", 1}}}, {D, 5}}, {{4, 0}, {5, 1}}, {{4, {true}}, {5, {}}}},
      {"RightOne at the row's end", {{A, 5, "1", {{"RightOne", 1}}}, {A, 6}}, {{5, 0}, {6, 0}}, {{5, {false}}, {6, {}}}},
      {"LeftOneAndRightOne both", {{A, 3, "1", {{"LeftOneAndRightOne", 1}}}, {A, 2}, {D, 4}}, {{3, 0}, {2, 1}, {4, 1}},
       {{3, {true}}, {2, {}}, {4, {}}}},
      {"LeftOneAndRightOne right only", {{A, 3, "1", {{"LeftOneAndRightOne", 1}}}, {D, 4}}, {{3, 0}, {4, 1}},
       {{3, {true}}, {4, {}}}},
      {"LeftAll", {{A, 3, "1", {{"LeftAll", 1}}}, {A, 1}, {A, 2}}, {{3, 0}, {1, 1}, {2, 1}},
       {{3, {true}}, {1, {}}, {2, {}}}},
      {"LeftAll at slot 1", {{A, 1, "1", {{"LeftAll", 1}}}, {A, 2}}, {{1, 0}, {2, 0}}, {{1, {false}}, {2, {}}}},
      {"LeftAll at slot 6 sees not the first row", {{A, 6, "1", {{"LeftAll", 1}}}, {A, 5}}, {{6, 0}, {5, 0}},
       {{6, {false}}, {5, {}}}},
      {"RightAll from 4: slot 5 only", {{A, 4, "1", {{"RightAll", 1}}}, {A, 5}, {A, 6}}, {{4, 0}, {5, 1}, {6, 0}},
       {{4, {true}}, {5, {}}, {6, {}}}},
      {"RightAll in the second row", {{A, 7, "1", {{"RightAll", 2}}}, {D, 8}, {A, 10}, {P, 9}},
       {{7, 0}, {8, 2}, {10, 2}, {9, 0}}, {{7, {true}}, {8, {}}, {10, {}}, {9, {}}}},
      {"RightAll at slot 10", {{A, 10, "1", {{"RightAll", 1}}}}, {{10, 0}}, {{10, {false}}}},
      {"Only alone", {{A, 1, "4", {{"Only", 1}}}, {A, 2, "5"}}, {{1, 1}, {2, 0}}, {{1, {true}}, {2, {}}}},
      {"Only with a twin", {{A, 1, "4", {{"Only", 1}}}, {A, 2, "4"}}, {{1, 0}, {2, 0}}, {{1, {false}}, {2, {}}}},
      {"Only beside a passive twin", {{A, 1, "4", {{"Only", 1}}}, {P, 2, "4"}}, {{1, 1}, {2, 0}}, {{1, {true}}, {2, {}}}},
      {"Others to the twins", {{A, 1, "4", {{"Others", 2}}}, {D, 2, "4"}, {A, 8, "4"}, {A, 3, "5"}},
       {{1, 0}, {2, 2}, {8, 2}, {3, 0}}, {{1, {true}}, {2, {}}, {8, {}}, {3, {}}}},
      {"Others without a twin", {{A, 1, "4", {{"Others", 2}}}, {P, 2, "4"}}, {{1, 0}, {2, 0}}, {{1, {false}}, {2, {}}}},
      {"Others 0 makes the twin count as 0 whatever else it gets",
       {{A, 1, "4", {{"Others", 0}}}, {A, 2, "4"}, {A, 3, "5", {{"LeftOne", 5}}}}, {{1, 0}, {2, Z}, {3, 0}},
       {{1, {true}}, {2, {}}, {3, {true}}}},
      {"+3 then 0: zero", {{A, 2, "1", {{"LeftOne", 3}}}, {A, 6, "1", {{"UpOne", 0}}}, {A, 1}},
       {{2, 0}, {6, 0}, {1, Z}}, {{2, {true}}, {6, {true}}, {1, {}}}},
      {"0 then +3: zero", {{A, 2, "1", {{"LeftOne", 0}}}, {A, 6, "1", {{"UpOne", 3}}}, {A, 1}},
       {{2, 0}, {6, 0}, {1, Z}}, {{2, {true}}, {6, {true}}, {1, {}}}},
      {"Odd on slot 6", {{A, 6, "1", {{"Odd", 1}}}}, {{6, 1}}, {{6, {true}}}},
      {"Odd on slot 2", {{A, 2, "1", {{"Odd", 1}}}}, {{2, 0}}, {{2, {false}}}},
      {"Even on slot 7", {{A, 7, "1", {{"Even", 1}}}}, {{7, 1}}, {{7, {true}}}},
      {"Even on slot 5", {{A, 5, "1", {{"Even", 1}}}}, {{5, 0}}, {{5, {false}}}},
      {"FirstRow", {{D, 3, "1", {{"FirstRow", -1}}}}, {{3, -1}}, {{3, {true}}}},
      {"SecondRow on the first row", {{A, 3, "1", {{"SecondRow", 1}}}}, {{3, 0}}, {{3, {false}}}},
      {"SecondRow on a passive card", {{P, 8, "1", {{"SecondRow", 1}}}}, {{8, 1}}, {{8, {true}}}},
      {"columns", {{A, 6, "1", {{"FirstColumn", 1}, {"SecondColumn", 1}}},
                   {A, 7, "2", {{"SecondColumn", 1}}},
                   {A, 3, "3", {{"ThirdColumn", 1}}},
                   {A, 9, "4", {{"FourthColumn", 1}, {"FifthColumn", 1}}},
                   {A, 10, "5", {{"FifthColumn", 1}}}},
       {{6, 1}, {7, 1}, {3, 1}, {9, 1}, {10, 1}},
       {{6, {true, false}}, {7, {true}}, {3, {true}}, {9, {true, false}}, {10, {true}}}},
      {"several bonuses of one card in order", {{A, 7, "1", {{"UpOne", 2}, {"FirstRow", 1}, {"SecondRow", 1}}}, {D, 2}},
       {{7, 1}, {2, 2}}, {{7, {true, false, true}}, {2, {}}}},
      {"an unknown condition", {{A, 1, "1", {{"Diagonal", 4}}}}, {{1, 0}}, {{1, {false}}}},
  };
  CardModel model;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CardPtr> cards;
    for (const auto& k : c.cards) cards.push_back(cardtest::gridCard(k.type, k.slot, k.id, k.bonuses));
    for (auto& card : cards) card->add_value = 77;  // a recomputation starts from 0
    // The table holds pointers to the same records as the vector, so the totals written during the
    // recomputation can be read back through cards.
    const CardTable table = cardtest::tableOf(cards);
    const auto results = model.calculateAdditiveAttribute(table);
    std::map<int, double> adds;
    for (const auto& card : cards) adds[card->index] = card->add_value;
    EXPECT_EQ(adds, c.addValues);
    EXPECT_EQ(results, c.results);
    // A second recomputation gives the same.
    EXPECT_EQ(model.calculateAdditiveAttribute(table), c.results);
    // Totals must not pile up: a second pass that added to the first would turn the 2 of the UpOne
    // case into 4.
    for (const auto& card : cards) EXPECT_EQ(card->add_value, c.addValues.at(card->index));
  }
  // Checked after the loop, so it also shows that looking up the unknown Diagonal left no entry
  // behind in processor.
  EXPECT_EQ(CardAdditiveAttribute::getInstance().processor.size(), 19u);
}

// Drives the accumulation rule alone, with no grid: 3 - 1 = 2, then a 0 switches the total to the
// mark, and the 5 that follows cannot bring it back.
TEST(CardGridBonus, ReviseAddValue) {
  CardData card;
  CardAdditiveAttribute::reviseAddValue(card, {"", "Odd", 3, ""});
  CardAdditiveAttribute::reviseAddValue(card, {"", "Odd", -1, ""});
  EXPECT_EQ(card.add_value, 2);
  CardAdditiveAttribute::reviseAddValue(card, {"", "Odd", 0, ""});
  EXPECT_EQ(card.add_value, CardAdditiveAttribute::TO_ZERO);
  CardAdditiveAttribute::reviseAddValue(card, {"", "Odd", 5, ""});
  EXPECT_EQ(card.add_value, CardAdditiveAttribute::TO_ZERO);
}

TEST(CardGridBonus, SeveralCandidatesTakeTheLowestSlotThenSid) {
  CardPtr a = cardtest::gridCard(D, 2, "1");
  CardPtr b = cardtest::gridCard(D, 2, "2");
  CardPtr c = cardtest::gridCard(A, 4, "3");
  // b is created after a but gets the lower sid, so creation order cannot explain why it wins.
  a->sid = "zz";
  b->sid = "aa";
  const CardTable table = cardtest::tableOf({a, b, c});
  auto any = [](const CardData&) { return true; };
  // Slot 2 beats slot 4, which leaves a and b; "aa" sorts before "zz", so b.
  EXPECT_EQ(lowestSlotCard(table, any), b);
  // The predicate filters before slots are compared: c wins from slot 4 because the cards on slot
  // 2 are defend cards.
  EXPECT_EQ(lowestSlotCard(table, [](const CardData& k) { return k.type.id == A; }), c);
  EXPECT_EQ(lowestSlotCard(table, [](const CardData&) { return false; }), nullptr);
  // Two cards claiming the slot above: the bonus goes to one of them, the lower sid.
  CardPtr carrier = cardtest::gridCard(A, 7, "9", {{"UpOne", 2}});
  // The carrier on slot 7 looks up at slot 2, where both a and b claim to be.
  CardTable grid = cardtest::tableOf({a, b, carrier});
  CardModel model;
  EXPECT_EQ(model.calculateAdditiveAttribute(grid).at(7), std::vector<bool>{true});
  // The 2 is neither split between them nor given twice.
  EXPECT_EQ(b->add_value, 2);
  EXPECT_EQ(a->add_value, 0);
}

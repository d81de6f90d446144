/*
 * Works out which card bonuses hold on a grid of ten slots, two rows of five, and adds them to the
 * cards they reach. apply looks up the bonus name among the conditions the constructor registers;
 * the condition tests the card's place or the other attack and defend cards, then passes the cards
 * that gain to reviseAddValue. Depending on the condition, that is the card itself or the others
 * it found, not both. A condition returns true only when it passed on at least one card.
 */
#include "map/model/card_additive_attribute.h"

#include <vector>

using Condition = CardAdditiveAttribute::Condition;

namespace {

constexpr int kAttack = 1;
constexpr int kDefend = 2;

bool inGrid(int slot) { return slot >= 1 && slot <= 10; }

// Another attack or defend card of the table.
bool counted(const CardData& other, const CardData& self) {
  // Compared by address: `self` has to be the object in the table, as a copy would count its own
  // original as another card.
  return &other != &self && (other.type.id == kAttack || other.type.id == kDefend);
}

// The counted card standing at the slot (the lowest sid when two claim it), or nullptr.
CardPtr countedAt(const CardTable& cards, const CardData& self, int slot) {
  if (!inGrid(slot)) return nullptr;
  return lowestSlotCard(cards, [&](const CardData& c) { return c.index == slot && counted(c, self); });
}

// Every counted card in slots lo..hi.
std::vector<CardPtr> countedIn(const CardTable& cards, const CardData& self, int lo, int hi) {
  // Two cards claiming one slot are both taken here, unlike in countedAt.
  std::vector<CardPtr> out;
  for (const auto& [sid, c] : cards)
    if (c && c->index >= lo && c->index <= hi && counted(*c, self)) out.push_back(c);
  return out;
}

// A condition on the card's own place.
Condition own(bool (*holds)(int slot)) {
  return [holds](const CardTable&, CardData& card, const CardBonus& bonus) {
    if (!inGrid(card.index) || !holds(card.index)) return false;
    CardAdditiveAttribute::reviseAddValue(card, bonus);
    return true;
  };
}

// A single neighbour at slot + offset, when `allowed` holds for the card's slot.
bool neighbour(const CardTable& cards, CardData& card, const CardBonus& bonus, int offset, bool (*allowed)(int)) {
  const int i = card.index;
  if (!inGrid(i) || !allowed(i)) return false;
  CardPtr other = countedAt(cards, card, i + offset);
  if (!other) return false;
  CardAdditiveAttribute::reviseAddValue(*other, bonus);
  return true;
}

bool secondRow(int i) { return CardAdditiveAttribute::rowOf(i) == 1; }
bool firstRow(int i) { return CardAdditiveAttribute::rowOf(i) == 0; }
// Slots 1 and 6 begin the rows; without this test, slot 6 - 1 would reach slot 5, the far end of
// the other row.
bool notLeftEdge(int i) { return i != 1 && i != 6; }
bool notRightEdge(int i) { return i != 5 && i != 10; }

bool upOne(const CardTable& cards, CardData& card, const CardBonus& bonus) {
  return neighbour(cards, card, bonus, -5, secondRow);
}
bool downOne(const CardTable& cards, CardData& card, const CardBonus& bonus) {
  return neighbour(cards, card, bonus, 5, firstRow);
}
bool leftOne(const CardTable& cards, CardData& card, const CardBonus& bonus) {
  return neighbour(cards, card, bonus, -1, notLeftEdge);
}
bool rightOne(const CardTable& cards, CardData& card, const CardBonus& bonus) {
  return neighbour(cards, card, bonus, 1, notRightEdge);
}

bool toAll(const std::vector<CardPtr>& found, const CardBonus& bonus) {
  for (const auto& c : found) CardAdditiveAttribute::reviseAddValue(*c, bonus);
  return !found.empty();
}

}  // namespace

CardAdditiveAttribute& CardAdditiveAttribute::getInstance() {
  static CardAdditiveAttribute instance;
  return instance;
}

CardAdditiveAttribute::CardAdditiveAttribute() {
  // A duplicate is a counted card with the same id. The place on the grid is not looked at, so a
  // card outside the ten slots can pass too.
  processor["Only"] = [](const CardTable& cards, CardData& card, const CardBonus& bonus) {
    for (const auto& [sid, c] : cards)
      if (c && counted(*c, card) && c->id == card.id) return false;
    reviseAddValue(card, bonus);
    return true;
  };
  processor["Others"] = [](const CardTable& cards, CardData& card, const CardBonus& bonus) {
    std::vector<CardPtr> same;
    for (const auto& [sid, c] : cards)
      if (c && counted(*c, card) && c->id == card.id) same.push_back(c);
    return toAll(same, bonus);
  };
  // Parity is that of the 0-based column, not of the slot number: slots 1, 3, 5, 6, 8 and 10 are
  // Odd, while 2, 4, 7 and 9 are Even.
  processor["Odd"] = own([](int i) { return columnOf(i) % 2 == 0; });
  processor["Even"] = own([](int i) { return columnOf(i) % 2 == 1; });
  processor["UpOne"] = upOne;
  processor["DownOne"] = downOne;
  processor["UpOneOrDownOne"] = [](const CardTable& cards, CardData& card, const CardBonus& bonus) {
    return upOne(cards, card, bonus) || downOne(cards, card, bonus);
  };
  processor["LeftOne"] = leftOne;
  processor["RightOne"] = rightOne;
  processor["LeftOneAndRightOne"] = [](const CardTable& cards, CardData& card, const CardBonus& bonus) {
    // Both sides run before the `||`, which would otherwise skip the right neighbour once the left
    // had its bonus.
    const bool left = leftOne(cards, card, bonus);
    const bool right = rightOne(cards, card, bonus);
    return left || right;
  };
  processor["LeftAll"] = [](const CardTable& cards, CardData& card, const CardBonus& bonus) {
    const int i = card.index;
    if (!inGrid(i) || !notLeftEdge(i)) return false;
    // Slot 8 is in column 2, so the range is 8 - 2 = 6 up to 7.
    return toAll(countedIn(cards, card, i - columnOf(i), i - 1), bonus);
  };
  processor["RightAll"] = [](const CardTable& cards, CardData& card, const CardBonus& bonus) {
    const int i = card.index;
    if (!inGrid(i) || !notRightEdge(i)) return false;
    // For slot 8 the range is 9 up to 8 + 4 - 2 = 10, the end of its row.
    return toAll(countedIn(cards, card, i + 1, i + 4 - columnOf(i)), bonus);
  };
  processor["FirstRow"] = own(firstRow);
  processor["SecondRow"] = own(secondRow);
  processor["FirstColumn"] = own([](int i) { return columnOf(i) == 0; });
  processor["SecondColumn"] = own([](int i) { return columnOf(i) == 1; });
  processor["ThirdColumn"] = own([](int i) { return columnOf(i) == 2; });
  processor["FourthColumn"] = own([](int i) { return columnOf(i) == 3; });
  processor["FifthColumn"] = own([](int i) { return columnOf(i) == 4; });
}

// A bonus of 0 is not an empty addition: it sets TO_ZERO, which then stands against later bonuses.
// The order therefore does not matter here: 10, 0, 5 and 0, 10, 5 both end at TO_ZERO.
void CardAdditiveAttribute::reviseAddValue(CardData& card, const CardBonus& bonus) {
  if (card.add_value == TO_ZERO) return;
  if (bonus.value == 0) {
    card.add_value = TO_ZERO;
  } else {
    card.add_value += bonus.value;
  }
}

// An unknown name gives false and changes no card. Bonuses add up over calls, so applying a
// nonzero one twice counts it twice.
bool CardAdditiveAttribute::apply(const CardTable& cards, CardData& card, const CardBonus& bonus) const {
  auto it = processor.find(bonus.name);
  return it != processor.end() && it->second(cards, card, bonus);
}

// Grid bonuses of equipped cards. The equip grid has slots 1..10 in two rows of five (1..5
// above, 6..10 below). A bonus names one of 19 conditions on where its card, or cards like it,
// stand; when the condition holds, the bonus goes to the card itself or to the cards the
// condition found. A bonus of value 0 makes the card it goes to count as 0 (TO_ZERO), which
// absorbs every later bonus of the same recomputation.
//
// Conditions that look at other cards count only the other attack and defend cards of the
// table; the conditions on the card's own place hold for any card.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "map/model/card_data.h"

class CardAdditiveAttribute {
 public:
  /// The `add_value` of a card that counts as 0.
  static constexpr double TO_ZERO = -99999;
  /// One condition: (equipped cards, the card carrying the bonus, the bonus) -> whether it held
  /// (the bonus then applied).
  using Condition = std::function<bool(const CardTable&, CardData&, const CardBonus&)>;

  static CardAdditiveAttribute& getInstance();
  CardAdditiveAttribute();

  /// Applies a bonus to a card: nothing on a TO_ZERO card; a 0 bonus makes it TO_ZERO; any
  /// other amount adds to add_value.
  static void reviseAddValue(CardData& card, const CardBonus& bonus);
  /// Runs the condition of the bonus's name; false (nothing applied) for an unknown name.
  bool apply(const CardTable& cards, CardData& card, const CardBonus& bonus) const;

  /// The 19 conditions by name.
  std::map<std::string, Condition> processor;

  // Grid geometry of slot i (1..10).
  static int rowOf(int slot) { return (slot - 1) / 5; }
  static int columnOf(int slot) { return (slot - 1) % 5; }
};

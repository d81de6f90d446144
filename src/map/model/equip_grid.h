// The equip grid as a use-effect card sees it: slot index -> the card in it. The card bag
// implements it over its grid of card items (each a card record and its widget).
#pragma once

#include <map>

#include "map/model/card_data.h"

class EquipGrid {
 public:
  virtual ~EquipGrid() = default;
  /// The cards in the grid by slot index.
  virtual std::map<int, CardPtr> cards() const = 0;
  /// Takes the card item out of the slot: its widget leaves the screen and the slot is empty.
  virtual void removeCard(int slot) = 0;
};

/// An equip grid without widgets (for the model and its tests).
class PlainEquipGrid : public EquipGrid {
 public:
  std::map<int, CardPtr> slots;
  std::map<int, CardPtr> cards() const override { return slots; }
  void removeCard(int slot) override { slots.erase(slot); }
};

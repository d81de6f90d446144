// The craft hint: whether anything can be made right now from what the player holds — a
// weapon for an owned hero, an armour piece, or a prop or rune. Every call reads the tables
// afresh and keeps nothing.
#pragma once

#include <memory>

class MakeTip {
 public:
  static std::unique_ptr<MakeTip> create();

  /// A main-hand weapon of an owned hero: unlocked by its task, not made yet, the hero's
  /// level at least the row's roleLevel, every material in stock.
  bool isMakeWeapon() const;
  /// An armour piece of the six armour tables: unlocked by its task, every material in stock.
  bool isMakeArmor() const;
  /// A prop (not 11000) whose first formula's first two ingredients are in stock, or else a
  /// rune with exactly two of its formula entries in stock.
  bool isMakeProp() const;
};

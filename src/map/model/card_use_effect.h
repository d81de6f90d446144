// Use-effect cards: the server decides what spending the card gives, and the processor of the
// card's effect applies the "pass.UsedCards" reply to the equip grid or to the player's
// counters. New cards go to the callback; the card bag places each at its `index`.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/card_data.h"
#include "map/model/equip_grid.h"

class CardUseEffect {
 public:
  /// Receives the new card records (empty for the counter effects).
  using Callback = std::function<void(const std::vector<CardPtr>&)>;
  using Processor = std::function<void(EquipGrid&, const nlohmann::json& effect, const nlohmann::json& reply,
                                       const Callback&)>;

  static CardUseEffect& getInstance();
  CardUseEffect();

  /// Runs the processor of the effect record's `name`; false when there is none.
  bool run(EquipGrid& slots, const nlohmann::json& effect, const nlohmann::json& reply,
           const Callback& callback) const;

  /// The new cards of a reply object (sid -> server card data), in sid order; cards that cannot
  /// be built are left out.
  static std::vector<CardPtr> cardsOfReply(const nlohmann::json& reply);

  /// "Random", "AtkMerge", "DefMerge" (grid cards out, the reply's cards in), "Recharge" (+20
  /// power up to max_power), "BrokenAxe" (coins), "GoldAxe" and "SilverAxe" (lucky coins),
  /// "TechGift" (knowledge points): a counter is set to the reply's total, and left as it was
  /// when that total is no number.
  std::map<std::string, Processor> processor;
};

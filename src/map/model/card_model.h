// Stand-in of the run's card model: carried and equipped cards by server card id, empty when
// made; the backpack size comes from the login reply's `backpackCount` when cards are dealt.
#pragma once

#include <nlohmann/json.hpp>

class CardModel {
 public:
  CardModel() = default;
  nlohmann::json depot_cards = nlohmann::json::object();
  nlohmann::json equip_cards = nlohmann::json::object();
};

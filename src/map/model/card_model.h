// Stand-in of the run's card model: carried and equipped cards by server card id, empty when
// made; the backpack size comes from the login reply's `backpackCount` when cards are dealt.
// Passive skills, tech form included, run through its one CardPassiveSkill.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "map/model/card_passive_skill.h"

class CardModel {
 public:
  CardModel() = default;
  nlohmann::json depot_cards = nlohmann::json::object();
  nlohmann::json equip_cards = nlohmann::json::object();
  std::shared_ptr<CardPassiveSkill> passiveSkill = CardPassiveSkill::create();

  /// Forwards to the passive skills' dispatch (see CardPassiveSkill::processors).
  CardPassiveSkill::Results usePassiveSkill(const nlohmann::json& actor, Team* team, const nlohmann::json& skill,
                                            const std::function<void()>& callback = {}, bool tech = false,
                                            int direction = 0, bool kill = false) {
    return passiveSkill->processors(actor, team, skill, callback, tech, direction, kill);
  }
};

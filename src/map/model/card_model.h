// The run's card service, one per login (the data root's getCard). Between a "StartTask" reply
// and the building of the squad it holds the reply's carried and equipped cards in their server
// form; it deals them into the squad's Team, keeps the backpack size, adds, removes and changes
// cards in a table of cards, and is the one entry through which a card's grid bonuses, active
// skill, passive skill and use effect run.
//
// The run's card records themselves live in the squad's Team (equip_cards, depot_cards).
// Random draws of the card code (random cards, bonus rows and values) use the standard
// generator, never the seeded one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/card_active_skill.h"
#include "map/model/card_additive_attribute.h"
#include "map/model/card_data.h"
#include "map/model/card_passive_skill.h"
#include "map/model/card_use_effect.h"
#include "map/model/equip_grid.h"

class Team;

/// The card type ids (a card's type.id).
struct CardTypes {
  int ATTACK = 1;
  int DEFEND = 2;
  int PASSIVE_SKILL = 3;
  int ACTIVE_SKILL = 4;
  int UES_EFFECT = 5;
};

class CardModel {
 public:
  static constexpr CardTypes CARD_TYPE{};

  CardModel();
  static std::shared_ptr<CardModel> create() { return std::make_shared<CardModel>(); }

  // ---- Processor tables ----
  CardAdditiveAttribute& cardAdditiveAttribute;
  CardActiveSkill& cardActiveSkill;
  std::shared_ptr<CardPassiveSkill> cardPassiveSkill = CardPassiveSkill::create();
  /// The same instance under its earlier name.
  std::shared_ptr<CardPassiveSkill>& passiveSkill = cardPassiveSkill;
  CardUseEffect& cardUseEffect;

  // ---- The start reply's cards (server form: sid -> card data) and the backpack size ----
  nlohmann::json depot_cards = nlohmann::json::object();
  nlohmann::json equip_cards = nlohmann::json::object();
  int max_depot_count = 0;

  /// Keeps a "StartTask" reply's `bagCards` and `equipmentCards`; either one absent or not an
  /// object counts as empty.
  void setStartCards(const nlohmann::json& reply);
  /// Deals the start reply's cards into the team (carried cards, then equipped ones) and sets
  /// the backpack size from the login data's `backpackCount`.
  void createInitCards(Team& team);
  /// The same into two tables.
  void createInitCards(CardTable& depot, CardTable& equip);
  /// `count` random cards with random grid bonuses (random sids, slot 0).
  CardTable generateRandomCards(int count);
  /// The lowest backpack slot 1..max_depot_count no card of the table holds, or none.
  std::optional<int> getFirstAvaliableCardIndex(const CardTable& cards) const;
  std::optional<int> canAddCard(const Team& team) const;
  /// Builds the card from the server form and stores it under its sid (replacing a card of
  /// that sid). A card that cannot be built is not added (printed) and nullptr is returned.
  CardPtr addCard(CardTable& cards, const std::string& sid, const nlohmann::json& data);
  /// The same with the pair {sid, data}.
  CardPtr addCard(CardTable& cards, const nlohmann::json& serverCard);
  /// Removes the table's entry under the card's sid.
  void removeCard(CardTable& cards, const CardData& card);
  /// Sets one field (value, add_value, index, sticky, name, icon, big_card_background,
  /// small_card_background, power of the active skill as "power") of the card under the sid and
  /// of its back side; returns the card (nullptr when the table has no such sid or the field is
  /// not one of these).
  CardPtr changeCardProperty(CardTable& cards, const std::string& sid, const std::string& field,
                             const nlohmann::json& value);
  /// One to three rows drawn from the bonus rows (id -> row), each taken out of them.
  static std::vector<nlohmann::json> getRandomAttributeConfs(nlohmann::json& rows);
  /// Recomputes the grid bonuses of the equipped cards; slot index -> whether each of the
  /// card's bonuses held, in the order of its additive_attribute.
  std::map<int, std::vector<bool>> calculateAdditiveAttribute(const CardTable& cards);
  /// Casts an active skill: a record with `power` spends `energyCost` and, unless its side is
  /// "trap", gets back the learned energy return of its skill; then the skill's processor runs.
  void useActiveSkill(Team* target, nlohmann::json& skill, const CardActiveSkill::Callback& callback = {});
  /// The tech skill that gives back power after a cast of the active skill, or "".
  static std::string energyReturnSkill(const std::string& activeSkillName);
  /// Forwards to the passive skills' dispatch (see CardPassiveSkill::processors).
  CardPassiveSkill::Results usePassiveSkill(const nlohmann::json& actor, Team* team, const nlohmann::json& skill,
                                            const std::function<void()>& callback = {}, bool tech = false,
                                            int direction = 0, bool kill = false) {
    return cardPassiveSkill->processors(actor, team, skill, callback, tech, direction, kill);
  }
  /// Runs the use-effect processor of the record's `name` over the grid; false when there is
  /// none.
  bool useUseEffect(EquipGrid& slots, const nlohmann::json& useEffect, const nlohmann::json& reply,
                    const CardUseEffect::Callback& callback = {});
  /// Writes every card of the table, with its back side, to standard output.
  void printCardData(const CardTable& cards) const;
};

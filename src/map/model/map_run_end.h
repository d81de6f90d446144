// What the run's end decides, as functions of the run state and the server's replies: the body
// of the success report, the spoils made ready for it, and what an accepted failure reply
// leads to (a revive with the card that allows it, or the failure page).
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "map/model/team.h"

/// The body of "pass.PassComplete": {step: round - 1} (the round counter starts at 1).
nlohmann::json passCompleteBody(int round);

/// The spoils made ready in place: every record entry gets count 1, every entry equal to 0 goes.
void prepareSpoils(nlohmann::json& spoils);

/// Where an accepted "pass.PassFail" reply leads.
struct FailureDecision {
  /// The squad is revived with `card` (the reply allows it and the squad holds a "Revive" card).
  bool revive = false;
  std::shared_ptr<CardData> card;
  /// The card was found among the equipped cards (else among the carried ones).
  bool fromEquipped = false;
};
/// A reply whose `revive` is true and a squad holding a revive card (equipped first, then
/// carried): a revive with that card. Anything else, a revive allowed without a card included,
/// goes on to the failure page.
FailureDecision decideFailure(const nlohmann::json& reply, const Team& squad);
/// Removes the revive card from the table it was found in; false when it is in neither.
bool removeReviveCard(Team& squad, const FailureDecision& decision);

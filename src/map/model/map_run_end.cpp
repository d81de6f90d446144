/*
 * Turns the state at the end of a run into a report body, pruned spoils and a revive decision; the
 * card decideFailure picks is the one removeReviveCard later takes out.
 */
#include "map/model/map_run_end.h"

#include "map/model/card_data.h"

using json = nlohmann::json;

json passCompleteBody(int round) { return json{{"step", round - 1}}; }

void prepareSpoils(json& spoils) {
  if (!spoils.is_object()) return;
  for (auto it = spoils.begin(); it != spoils.end();) {
    if (it->is_object()) {
      (*it)["count"] = 1;
      ++it;
    } else if (it->is_number() && it->get<double>() == 0) {
      // erase already returns the next entry, so advancing here as well would skip one.
      it = spoils.erase(it);
    } else {
      ++it;
    }
  }
}

FailureDecision decideFailure(const json& reply, const Team& squad) {
  FailureDecision d;
  if (!reply.is_object()) return d;
  const auto it = reply.find("revive");
  const bool allowed = it != reply.end() && ((it->is_boolean() && it->get<bool>()) ||
                                             (it->is_number() && it->get<double>() != 0));
  if (!allowed) return d;
  if (auto card = squad.getAvaliablePassiveSkillCard("Revive")) {
    d = {true, card, true};
  } else if (auto carried = squad.getAvaliablePassiveSkillCardInAll("Revive")) {
    d = {true, carried, false};
  }
  return d;
}

bool removeReviveCard(Team& squad, const FailureDecision& d) {
  if (!d.card) return false;
  CardTable& table = d.fromEquipped ? squad.equip_cards : squad.depot_cards;
  // The card is matched by pointer, not by value, so another card with equal contents stays in the
  // table.
  for (auto it = table.begin(); it != table.end(); ++it)
    if (it->second == d.card) {
      table.erase(it);
      return true;
    }
  return false;
}

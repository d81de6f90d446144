// The card code's hold on a Team: hit points for the card skills, the two card tables for
// dealing cards and the free backpack slot.
#include "map/model/card_team_access.h"

#include "map/model/card_model.h"
#include "map/model/team.h"

double& cardTeamHp(Team& team) { return team.hp; }
double cardTeamHealCap(const Team& team) { return team.hpMax + team.hpMaxCardAdd; }

void CardModel::createInitCards(Team& team) { createInitCards(team.depot_cards, team.equip_cards); }

std::optional<int> CardModel::canAddCard(const Team& team) const {
  return getFirstAvaliableCardIndex(team.depot_cards);
}

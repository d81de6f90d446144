// Interim: until the team record lands, the card skills see no team.
#include "map/model/card_team_access.h"

#include "map/model/card_model.h"

namespace {
double g_none = 0;
}

double& cardTeamHp(Team&) { return g_none; }
double cardTeamHealCap(const Team&) { return 0; }
void CardModel::createInitCards(Team&) {}
std::optional<int> CardModel::canAddCard(const Team&) const { return std::nullopt; }

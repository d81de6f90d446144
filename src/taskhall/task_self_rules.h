// The hot-spring trial's two sides and their combat power, apart from drawing: the own side from
// a formation (slot "1".."5" -> hero id) over the roster, the stored side from the stored team
// (slot "1".."4" -> hero record).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class Team;

namespace trial {

using json = nlohmann::json;

/// The hero ids a formation names, each once: slots 1 to 4, then slot 5 when its hero is not
/// already on one of them (the formation's copy of the fourth hero).
std::vector<long long> formationHeroes(const json& formation);
/// The own combat power: the roster's capacity of every hero of formationHeroes.
long long ownPower(const json& formation);
/// The stored combat power: the capacity computed from the stored records themselves.
long long storedPower(const json& stored);
/// Completes every stored record with the hero table, in place.
void completeStored(json& stored);
/// The weapon skeleton name of a stored record (from its `weapon` {type, starLv}).
std::string storedWeaponSkin(const json& record);
/// Side "left": a fighter for each slot 1 to 4 that holds an owned hero (a copy of its record,
/// hp = hpMax, ap = 0, the worn weapon's type and skeleton).
std::shared_ptr<Team> buildOwnTeam(const json& formation);
/// Side "right": a fighter from each stored record of slots 1 to 4 that has a hero-table row.
std::shared_ptr<Team> buildStoredTeam(const json& stored);

}  // namespace trial

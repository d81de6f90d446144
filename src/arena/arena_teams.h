// The arena's two sides of a squad battle: the attack team from the player's attack formation
// (slot "1".."4" -> hero id, "5" -> attendant id) and the enemy team from an enemy brief, plus
// the rules the arena screens share (the cooldown, the countdown text, the one-time reward of a
// new best rank, which head images a reply may name).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class Team;

namespace arena {

using json = nlohmann::json;

/// The attack team (side "left") built from a formation; heroes no longer owned are skipped.
std::shared_ptr<Team> initPvpBattleLeftInfo(const json& position);
/// The enemy team (side "right") built from an enemy brief's `roles` and `attendant`; a hero
/// without a table row is skipped.
std::shared_ptr<Team> buildEnemyTeam(const json& brief);
/// The first record of a brief's `roles` with the hero id `heroId`, else `fallback`.
json firstRecordOf(const json& roles, long long heroId, const json& fallback);
/// The skeleton name of a weapon skin: entry `starLv` (1-based) of the list; "" outside it.
std::string skinAt(const json& spineNames, const json& starLv);
/// The enemy hero's weapon skin from its `weapon` {type, starLv} in the weapon table of its class.
std::string enemyWeaponSkin(const json& heroId, const json& weapon);
/// The attendant id a formation's slot "5" names: none when it holds no positive number or
/// when it repeats slot "4" (the formation screen's copy of the fourth hero).
std::optional<long long> attendantIdOf(const json& position);

/// Seconds of cooldown left at `nowSeconds` after a fight that started at `lastFightMs`, or
/// nullopt when the cooldown is over (more than `cooldown` seconds have passed).
std::optional<long long> cooldownLeft(double nowSeconds, double lastFightMs, long long cooldown);
/// "m:ss" of a number of seconds (245 -> "4:05", 600 -> "10:00").
std::string fightTimeText(long long seconds);
/// The one-time reward for climbing from the old best rank to the better new rank over the
/// brackets (rows "1".."21" with rankMin, rankMax, perRankReward); 0 when no bracket holds the
/// old best rank.
long long countReward(long long newRank, long long oldBest, const json& rows);
/// countReward over the shipped table.
long long countReward(long long newRank, long long oldBest);
/// Whether a head image named by a reply may be loaded: a relative path under "icon/" without "..".
bool isSafeHeadImage(const std::string& path);

/// The device clock in seconds (replaceable for tests; empty restores the real one).
double nowSeconds();
void setClock(std::function<double()> clock);

}  // namespace arena

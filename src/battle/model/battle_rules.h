// The squad battle's choices that its tables leave to the client: which fighters a target type
// strikes, a chaotic attacker's target type, whether a super action's conditions hold, and
// which proposals are real skills. docs/battle.md gives the table.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "map/model/fighter.h"
#include "map/model/target_selectors.h"
#include "map/model/team.h"

/// Target types (rows of conf/ReleaseScope.json 1..4, and the chaotic counterparts 11..14).
namespace SquadTarget {
inline constexpr int Single = 1;  // 单体
inline constexpr int Row = 2;     // 横排
inline constexpr int Column = 3;  // 竖排
inline constexpr int All = 4;     // 全体
/// Added to a type for the same shape on the other team (a chaotic attacker's).
inline constexpr int ChaosOffset = 10;
}  // namespace SquadTarget

/// True for a proposal that names a skill (a number above CannotDoAnything).
bool isSkillProposal(const nlohmann::json& proposal);

/// The target type of a hit entry's `target` (a number or numeric text); 1 (single) for the
/// common attack's ""; 0 (strikes nothing) for a missing field or anything else.
int targetTypeOf(const nlohmann::json& hit);

/// The targets of a strike: the shape of the target type on the attacker's opponents (the
/// attacker's own team for a heal, skillType "h"); types 11..14 take the other team. Single:
/// frontSingle on the opponents, for a heal the living fighter of its team with the least share
/// of its hpMax (lowest slot on a tie); Row: frontAll; Column: column; All: every living fighter
/// in slot order. Any other type, or nothing alive to strike, gives an empty list. No draws.
FighterList selectTargets(int targetType, const Fighter& attacker, const Team& ownTeam, const Team& otherTeam,
                          const std::string& skillType);
/// selectTargets into a list the caller keeps (emptied first), for a battle that fills one list
/// strike after strike.
void selectTargetsInto(FighterList& out, int targetType, const Fighter& attacker, const Team& ownTeam,
                       const Team& otherTeam, const std::string& skillType);

/// A chaotic attacker's target type: the same shape on the other team (1..4 <-> 11..14);
/// other types unchanged.
int getChaosTargetSelector(int targetType);

/// Whether a super action's skill may be used: true for an empty or missing condition list,
/// false for any condition (no condition rule is known to the client).
bool satisfyCondition(const nlohmann::json& conditions, const Fighter& fighter, const nlohmann::json& extra);

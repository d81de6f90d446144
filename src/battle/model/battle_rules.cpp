/*
 * Turns a hit entry's target number and a skill type into the list of fighters a strike lands on.
 * targetTypeOf reads the number, getChaosTargetSelector can swap it for its counterpart on the
 * other team, and selectTargetsInto splits it into a team and a shape and fills the caller's list.
 * Nothing is kept between calls, and the fighters and teams are only read.
 */
#include "battle/model/battle_rules.h"

#include <algorithm>

#include "data/json_fields.h"
#include "map/model/stage.h"

namespace {

// Every living fighter of slots 1..4, each once, in slot order, added to `out`.
void allAliveInto(const SlotList& slots, FighterList& out) {
  for (int s = 1; s <= 4; ++s) {
    auto it = slots.find(s);
    if (it == slots.end() || !it->second || it->second->hp <= 0) continue;
    // A body can stand in more than one slot; without this search it would be struck once per
    // slot.
    if (std::find(out.begin(), out.end(), it->second) == out.end()) out.push_back(it->second);
  }
}

// The living fighter of slots 1..4 with the least share of its hpMax, the lowest slot on a tie
// (a fighter standing in two slots counts once: its share is the same in both).
const FighterPtr* weakestAlive(const SlotList& slots) {
  const FighterPtr* best = nullptr;
  double bestShare = 0;
  for (int s = 1; s <= 4; ++s) {
    auto it = slots.find(s);
    if (it == slots.end() || !it->second || it->second->hp <= 0) continue;
    const Fighter& f = *it->second;
    // Shares are compared, not hp: 50 of 200 (0.25) is weaker than 30 of 100 (0.3). An hpMax of 0
    // counts as full health and is never divided by.
    const double share = f.curAttrs.hpMax > 0 ? f.hp / f.curAttrs.hpMax : 1;
    if (!best || share < bestShare) {
      best = &it->second;
      bestShare = share;
    }
  }
  return best;
}

}  // namespace

bool isSkillProposal(const nlohmann::json& proposal) {
  return jf::isNum(proposal) && jf::num(proposal) > static_cast<double>(CannotDoAnything);
}

int targetTypeOf(const nlohmann::json& hit) {
  if (!hit.is_object()) return 0;
  const nlohmann::json t = jf::get(hit, "target");
  if (t.is_string() && t.get<std::string>().empty()) return SquadTarget::Single;
  if (!jf::isNum(t)) return 0;
  return static_cast<int>(jf::whole(t));
}

void selectTargetsInto(FighterList& out, int targetType, const Fighter& attacker, const Team& ownTeam,
                       const Team& otherTeam, const std::string& skillType) {
  out.clear();
  const bool heal = skillType.size() == 1 && skillType[0] == 'h';
  bool other = !heal;
  int shape = targetType;
  // The offset flips the team the heal flag chose: a heal of type 11 becomes shape 1 on the
  // opponents, a plain strike of type 12 shape 2 on the attacker's own team. 10 itself is not
  // above the offset and matches no shape.
  if (shape > SquadTarget::ChaosOffset) {
    shape -= SquadTarget::ChaosOffset;
    other = !other;
  }
  const SlotList& slots = other ? otherTeam.targetsPool : ownTeam.targetsPool;
  switch (shape) {
    case SquadTarget::Single:
      if (heal && !other) {
        if (const FighterPtr* f = weakestAlive(slots)) out.push_back(*f);
        return;
      }
      frontSingleInto(attacker.curPosition, slots, out);
      return;
    case SquadTarget::Row: frontAllInto(slots, out); return;
    case SquadTarget::Column: columnInto(attacker.curPosition, slots, out); return;
    case SquadTarget::All: allAliveInto(slots, out); return;
    default: return;
  }
}

FighterList selectTargets(int targetType, const Fighter& attacker, const Team& ownTeam, const Team& otherTeam,
                          const std::string& skillType) {
  FighterList out;
  selectTargetsInto(out, targetType, attacker, ownTeam, otherTeam, skillType);
  return out;
}

int getChaosTargetSelector(int targetType) {
  // The swap undoes itself: 3 gives 13 and 13 gives 3, while 0, 5, 10 and 15 come back as they
  // are.
  if (targetType >= SquadTarget::Single && targetType <= SquadTarget::All) return targetType + SquadTarget::ChaosOffset;
  if (targetType > SquadTarget::ChaosOffset && targetType <= SquadTarget::ChaosOffset + SquadTarget::All)
    return targetType - SquadTarget::ChaosOffset;
  return targetType;
}

bool satisfyCondition(const nlohmann::json& conditions, const Fighter&, const nlohmann::json&) {
  return conditions.is_null() || (conditions.is_array() && conditions.empty()) ||
         (conditions.is_object() && conditions.empty());
}

#include "battle/model/battle_rules.h"

#include "data/json_fields.h"
#include "map/model/stage.h"

namespace {

FighterList allAlive(const SlotList& slots) {
  FighterList out;
  out.reserve(4);
  for (int s = 1; s <= 4; ++s) {
    auto it = slots.find(s);
    if (it == slots.end() || !it->second || it->second->hp <= 0) continue;
    bool seen = false;
    for (const FighterPtr& f : out) seen = seen || f == it->second;
    if (!seen) out.push_back(it->second);
  }
  return out;
}

FighterList weakestAlive(const SlotList& slots) {
  FighterPtr best;
  double bestShare = 0;
  for (const FighterPtr& f : allAlive(slots)) {
    const double share = f->curAttrs.hpMax > 0 ? f->hp / f->curAttrs.hpMax : 1;
    if (!best || share < bestShare) {
      best = f;
      bestShare = share;
    }
  }
  if (!best) return {};
  return {best};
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

FighterList selectTargets(int targetType, const Fighter& attacker, const Team& ownTeam, const Team& otherTeam,
                          const std::string& skillType) {
  const bool heal = skillType == "h";
  bool other = !heal;
  int shape = targetType;
  if (shape > SquadTarget::ChaosOffset) {
    shape -= SquadTarget::ChaosOffset;
    other = !other;
  }
  const SlotList& slots = other ? otherTeam.targetsPool : ownTeam.targetsPool;
  switch (shape) {
    case SquadTarget::Single:
      if (heal && !other) return weakestAlive(slots);
      return frontSingle(attacker.curPosition, slots).value_or(FighterList{});
    case SquadTarget::Row: return frontAll(slots);
    case SquadTarget::Column: return column(attacker.curPosition, slots).value_or(FighterList{});
    case SquadTarget::All: return allAlive(slots);
    default: return {};
  }
}

int getChaosTargetSelector(int targetType) {
  if (targetType >= SquadTarget::Single && targetType <= SquadTarget::All) return targetType + SquadTarget::ChaosOffset;
  if (targetType > SquadTarget::ChaosOffset && targetType <= SquadTarget::ChaosOffset + SquadTarget::All)
    return targetType - SquadTarget::ChaosOffset;
  return targetType;
}

bool satisfyCondition(const nlohmann::json& conditions, const Fighter&, const nlohmann::json&) {
  return conditions.is_null() || (conditions.is_array() && conditions.empty()) ||
         (conditions.is_object() && conditions.empty());
}

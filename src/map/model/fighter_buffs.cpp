// A fighter's buff list, its status checks and its proposal.
#include <algorithm>

#include "data/conf/abstract_conf.h"
#include "data/json_fields.h"
#include "map/model/battle_context.h"
#include "map/model/buff_library.h"
#include "map/model/fighter.h"
#include "map/model/stage.h"

using nlohmann::json;

namespace {

std::string typeId(const json& buff) {
  auto it = buff.find("buffType");
  return it == buff.end() || it->is_null() ? std::string() : ConfId(*it).key();
}

// Buffs of these names may be held more than once.
bool stacks(const json& buff) {
  for (const std::string& name : {jf::textAt(buff, "name"), getBuffTypeName(buff)})
    if (name == BuffType::AddHpDmg || name == BuffType::AddApDmg) return true;
  return false;
}

constexpr double kSkipTurnSkill = 60099;

}  // namespace

std::optional<double> Fighter::addBuff(json buff) {
  if (!buff.is_object()) return 0.0;
  if (hp <= 0 && typeId(buff) != std::to_string(BUFF_TYPE_ACCEPTED_WHEN_DEAD)) return 0.0;
  BuffList& list = *buffList;
  const std::string id = typeId(buff);
  const std::string name = getBuffTypeName(buff);
  if (!stacks(buff)) {
    for (json& held : list) {
      if (typeId(held) != id) continue;
      if (name == BuffType::Poison) {
        const double v = jf::numAt(held, "value");
        if (v <= 3) held["value"] = jf::number(std::min(3.0, v + jf::numAt(buff, "value")));
      }
      return std::nullopt;
    }
  }
  const double priority = jf::numAt(buff, "priority");
  auto at = std::find_if(list.begin(), list.end(), [&](const json& held) { return jf::numAt(held, "priority") >= priority; });
  const auto place = static_cast<std::size_t>(at - list.begin());
  list.insert(at, std::move(buff));
  const json shown = list[place];  // the record as added, for the event
  BuffResult result;
  if (jf::numAt(shown, "effectStg", -1) == Stage.rightNow)
    result = processBuffImpl(list[place], *this, BATTLE, static_cast<int>(place) + 1);
  if (!result.listChanged && BATTLE_DIRECTOR) {
    const auto [loop, offset] = isLoopDisplayBuff(shown);
    BATTLE_DIRECTOR->newBuffEvent(teamSide, curPosition, name, result.amount, loop, offset);
  }
  return result.amount;
}

void Fighter::clearBuff(int index) {
  BuffList& list = *buffList;
  if (index < 1 || index > static_cast<int>(list.size())) return;
  const json removed = std::move(list[static_cast<std::size_t>(index - 1)]);
  list.erase(list.begin() + (index - 1));
  clearBuffImpl(removed, *this);
  const std::string id = typeId(removed);
  const bool left = std::any_of(buffList->begin(), buffList->end(), [&](const json& b) { return typeId(b) == id; });
  if (!left && BATTLE_DIRECTOR) BATTLE_DIRECTOR->newClearBuffEvent(teamSide, curPosition, getBuffTypeName(removed));
}

void Fighter::clearBuffByName(const std::string& name) {
  int i = 1;
  while (i <= static_cast<int>(buffList->size())) {
    if (getBuffTypeName((*buffList)[static_cast<std::size_t>(i - 1)]) == name) clearBuff(i);
    else ++i;
  }
}

void Fighter::clearAllBuff() { buffList = std::make_shared<BuffList>(); }

int Fighter::findBuff(const std::string& name) const { return findBuffOfTypeName(*buffList, name); }

bool Fighter::checkBuffExisting(const std::string& name) const { return findBuff(name) != 0; }

nlohmann::json* Fighter::getBuff(const std::string& name) {
  const int i = findBuff(name);
  return i ? &(*buffList)[static_cast<std::size_t>(i - 1)] : nullptr;
}

std::vector<nlohmann::json*> Fighter::getBuffs(const std::string& name) {
  std::vector<json*> found;
  for (json& b : *buffList)
    if (getBuffTypeName(b) == name) found.push_back(&b);
  return found;
}

bool Fighter::isStun() const {
  if (checkBuffExisting(BuffType::Stun)) return true;
  auto body = majorBody.lock();
  return body && body.get() != this && body->isStun();
}
bool Fighter::isSilent() const { return checkBuffExisting(BuffType::Silent); }
bool Fighter::isTaunted() const { return checkBuffExisting(BuffType::Taunt); }
bool Fighter::isFrozen() const { return checkBuffExisting(BuffType::Frozen); }
bool Fighter::isParalysis() const { return checkBuffExisting(BuffType::Paralysis); }
bool Fighter::isInvisible() const { return checkBuffExisting(BuffType::Invisible); }
bool Fighter::isHpUp() const { return checkBuffExisting(BuffType::HpUp); }
bool Fighter::isInDot() const {
  return checkBuffExisting(BuffType::Poison) || checkBuffExisting(BuffType::Bleed) || checkBuffExisting(BuffType::Burn);
}
bool Fighter::isCharging() const { return checkBuffExisting(BuffType::ChargeHit) || chargeLv != 0; }
bool Fighter::isSeal() const {
  if (!majorBody.lock()) return false;
  return checkBuffExisting(BuffType::Seal) && curAttrs.isSeal.value_or(0) == 1;
}
bool Fighter::cannotAutoRelease() const {
  return hp == 0 || checkBuffExisting(BuffType::Silent) || checkBuffExisting(BuffType::Stun) ||
         checkBuffExisting(BuffType::Charge) || checkBuffExisting(BuffType::Frozen);
}

bool Fighter::calcFrozenBonus() {
  if (expectedDamage <= 0) return false;
  for (json* b : getBuffs(BuffType::Frozen)) {
    if (jf::numAt(*b, "counter") == 0) continue;
    (*b)["counter"] = 0;
    return true;
  }
  return false;
}

bool Fighter::calcParalysisBonus() const {
  if (expectedDamage <= 0) return false;
  for (const json& b : *buffList)
    if (getBuffTypeName(b) == BuffType::Paralysis && jf::numAt(b, "counter") != 0) return true;
  return false;
}

nlohmann::json Fighter::propose(const json&) {
  int place = curSkillId % 3;
  if (place <= 0) place += 3;
  const auto slot = static_cast<std::size_t>(place - 1);
  const json* skill = slot < skills.size() && skills[slot].is_object() ? &skills[slot] : nullptr;
  json proposal;
  if (skill && skill->contains("id") && jf::num((*skill)["id"]) == kSkipTurnSkill) proposal = (*skill)["id"];
  else if (!skill || !skill->contains("id") || isStun() || isParalysis() || isFrozen() || isSilent())
    proposal = CannotDoAnything;
  else proposal = (*skill)["id"];
  propursal = proposal;
  ++curSkillId;
  return proposal;
}

// A fighter's buff list, its status checks and its proposal.
#include <algorithm>
#include <optional>
#include <string>

#include "data/conf/abstract_conf.h"
#include "data/json_fields.h"
#include "map/model/battle_context.h"
#include "map/model/buff_library.h"
#include "map/model/json_release.h"
#include "map/model/fighter.h"
#include "map/model/stage.h"

using nlohmann::json;

namespace {

// A missing or null `buffType` gives the empty text, so two records without a type compare as
// equal wherever texts are compared.
std::string typeId(const json& buff) {
  auto it = buff.find("buffType");
  return it == buff.end() || it->is_null() ? std::string() : ConfId(*it).key();
}

// A record's type id as a whole number (buffRecordTypeId) with its id text made only when a
// comparison needs it (a record whose type is not a kept id).
class TypeOf {
 public:
  TypeOf(int id, const json& buff) : id_(id), buff_(buff) {}
  int id() const { return id_; }
  const std::string& text() {
    if (!text_) text_ = id_ >= 0 ? std::to_string(id_) : typeId(buff_);
    return *text_;
  }

 private:
  int id_;
  // Held by reference: the record must outlive this object and keep its `buffType` until text()
  // has first run. addBuff is done with it before moving the record away.
  const json& buff_;
  std::optional<std::string> text_;
};

// The record at place i and a record of that type name one type: compared as whole numbers when
// both are, else as their id texts.
bool sameType(const BuffList& list, std::size_t i, TypeOf& type) {
  const int held = list.typeIdAt(i);
  // One kept id against a type that is not kept falls through to the text comparison.
  if (held >= 0 && type.id() >= 0) return held == type.id();
  return typeId(list[i]) == type.text();
}

const std::string kPriorityKey = "priority", kNameKey = "name", kEffectStgKey = "effectStg";

// Buffs of these names may be held more than once: the type's, or the record's own `name` (a
// number there reads as its digits, never one of them).
bool stacks(const json& buff, const std::string& typeName) {
  auto stacking = [](const std::string& name) { return name == BuffType::AddHpDmg || name == BuffType::AddApDmg; };
  if (stacking(typeName)) return true;
  const json* name = buffFieldOf(buff, kNameKey);
  return name && name->is_string() && stacking(name->get_ref<const std::string&>());
}

// jf::numAt(buff, "priority") with a prepared key.
double priorityOf(const json& buff) {
  // A record without a priority counts as 0.
  const json* v = buffFieldOf(buff, kPriorityKey);
  return v ? jf::num(*v) : 0;
}

constexpr double kSkipTurnSkill = 60099;

// isStun() || isParalysis() || isFrozen() || isSilent(), in one pass over the list.
bool cannotAct(const Fighter& f) {
  if (!f.buffList->empty()) {
    const BuffTypeIndex& index = BuffTypeIndex::current();
    for (std::size_t i = 0; i < f.buffList->size(); ++i) {
      const BuffCode code = f.buffList->codeAt(i, index);
      if (code == BuffCode::Stun || code == BuffCode::Paralysis || code == BuffCode::Frozen ||
          code == BuffCode::Silent)
        return true;
    }
  }
  // A part normally meets its body's buffs in the shared list. Once clearAllBuff has split the
  // lists, the body's stun is the one state that still reaches the part here.
  auto body = f.majorBody.lock();
  return body && body.get() != &f && body->isStun();
}

}  // namespace

// Refusals come first, then the duplicate check, then the insert, the first run and the event. A
// duplicate and a buff added without running both return nullopt, while a refusal returns 0.
std::optional<double> Fighter::addBuff(json buff) {
  if (!buff.is_object()) return 0.0;
  TypeOf type(buffRecordTypeId(buff), buff);
  if (hp <= 0 && type.text() != std::to_string(BUFF_TYPE_ACCEPTED_WHEN_DEAD)) return 0.0;
  BuffList& list = *buffList;
  // The type's name and display read once from the index for a kept id (as getBuffTypeName and
  // isLoopDisplayBuff read them).
  const BuffTypeIndex::Type* row = type.id() >= 0 ? BuffTypeIndex::current().type(type.id()) : nullptr;
  // A kept id that has no row in the index gets an empty name, so it is never topped up as Poison.
  const std::string name = type.id() < 0 ? getBuffTypeName(buff) : row ? row->name : std::string();
  if (!stacks(buff, name)) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!sameType(list, i, type)) continue;
      if (name == BuffType::Poison) {
        json& held = list[i];
        const double v = jf::numAt(held, "value");
        // Held 1 plus new 1 gives 2; held 2 plus new 2 stops at 3; a held value already above 3
        // stays as it is. Only the value changes, and no event is sent.
        if (v <= 3) held["value"] = jf::number(std::min(3.0, v + jf::numAt(buff, "value")));
      }
      return std::nullopt;
    }
  }
  const double priority = priorityOf(buff);
  // A new 3 among priorities 1, 3, 3, 5 lands at index 1, ahead of the older threes, which keeps
  // the list ascending.
  auto at = std::find_if(list.begin(), list.end(), [&](const json& held) { return priorityOf(held) >= priority; });
  // Kept as an index because the insert may move the records and invalidate `at`.
  const auto place = static_cast<std::size_t>(at - list.begin());
  // What the event shows is read from the record as added (its handler may change it).
  const json* stage = buffFieldOf(buff, kEffectStgKey);
  const bool atOnce = (stage ? jf::num(*stage, -1) : -1) == Stage.rightNow;
  const std::pair<bool, int> display = type.id() < 0 ? isLoopDisplayBuff(buff)
                                       : row           ? std::pair<bool, int>{row->loop, row->offset}
                                                       : std::pair<bool, int>{false, 10};
  // `buff` is moved from here on, so its stage, name and display had to be read above.
  list.insert(at, std::move(buff));
  BuffResult result;
  if (atOnce) result = processBuffImpl(list[place], *this, BATTLE, static_cast<int>(place) + 1);
  // When the first run reports a changed list, the new-buff event is left out; the amount is still
  // returned.
  if (!result.listChanged && BATTLE_DIRECTOR)
    BATTLE_DIRECTOR->newBuffEvent(teamSide, curPosition, name, result.amount, display.first, display.second);
  return result.amount;
}

// The buff leaves the list before its clear handler runs, so the handler meets the list without
// it.
void Fighter::clearBuff(int index) {
  BuffList& list = *buffList;
  if (index < 1 || index > static_cast<int>(list.size())) return;
  const auto at = static_cast<std::size_t>(index - 1);
  // Read before the move below empties the record at this place.
  const int id = list.typeIdAt(at);
  json removed = std::move(list[at]);
  list.erase(list.begin() + (index - 1));
  clearBuffImpl(removed, *this);
  TypeOf type(id, removed);
  bool left = false;
  for (std::size_t i = 0; i < buffList->size() && !left; ++i) left = sameType(*buffList, i, type);
  // With two AddHpDmg buffs held, clearing the first sends no event and clearing the second does.
  if (!left && BATTLE_DIRECTOR) BATTLE_DIRECTOR->newClearBuffEvent(teamSide, curPosition, getBuffTypeName(removed));
  releaseNested(removed);
}

void Fighter::clearBuffByName(const std::string& name) {
  int i = 1;
  while (i <= static_cast<int>(buffList->size())) {
    // After a clear the next buff slides into place i, so i advances only past a buff that stays.
    if (getBuffTypeName((*buffList)[static_cast<std::size_t>(i - 1)]) == name) clearBuff(i);
    else ++i;
  }
}

// Only this fighter's pointer is replaced; the old list lives on unchanged for a body or part
// still sharing it.
void Fighter::clearAllBuff() { buffList = std::make_shared<BuffList>(); }

int Fighter::findBuff(const std::string& name) const {
  if (buffList->empty()) return 0;
  const BuffCode code = BuffTypeIndex::codeOfName(name);
  return code != BuffCode::None ? buffList->find(code) : findBuffOfTypeName(*buffList, name);
}

bool Fighter::checkBuffExisting(const std::string& name) const { return findBuff(name) != 0; }

nlohmann::json* Fighter::getBuff(const std::string& name) {
  const int i = findBuff(name);
  return i ? &(*buffList)[static_cast<std::size_t>(i - 1)] : nullptr;
}

// The pointers lead into the list itself, in list order, so adding or clearing a buff can
// invalidate them.
std::vector<nlohmann::json*> Fighter::getBuffs(const std::string& name) {
  std::vector<json*> found;
  for (json& b : *buffList)
    if (getBuffTypeName(b) == name) found.push_back(&b);
  return found;
}

bool Fighter::isStun() const {
  if (holds(BuffCode::Stun)) return true;
  auto body = majorBody.lock();
  // The comparison with `this` stops endless recursion should a fighter be its own body.
  return body && body.get() != this && body->isStun();
}
bool Fighter::isSilent() const { return holds(BuffCode::Silent); }
bool Fighter::isTaunted() const { return holds(BuffCode::Taunt); }
bool Fighter::isFrozen() const { return holds(BuffCode::Frozen); }
bool Fighter::isParalysis() const { return holds(BuffCode::Paralysis); }
bool Fighter::isInvisible() const { return holds(BuffCode::Invisible); }
bool Fighter::isHpUp() const { return holds(BuffCode::HpUp); }
bool Fighter::isInDot() const {
  return holds(BuffCode::Poison) || holds(BuffCode::Bleed) || holds(BuffCode::Burn);
}
bool Fighter::isCharging() const { return holds(BuffCode::ChargeHit) || chargeLv != 0; }
// A whole fighter, or a part whose body is gone, is never sealed; a part needs both the buff and
// the attribute at 1.
bool Fighter::isSeal() const {
  if (!majorBody.lock()) return false;
  return holds(BuffCode::Seal) && curAttrs.isSeal.value_or(0) == 1;
}
// Unlike the check in proposeId, this one counts Charge but neither Paralysis nor a stun found
// only through the body.
bool Fighter::cannotAutoRelease() const {
  return hp == 0 || holds(BuffCode::Silent) || holds(BuffCode::Stun) || holds(BuffCode::Charge) ||
         holds(BuffCode::Frozen);
}

// Spends one counter per call: with Frozen counters 0 and 2, the first call zeroes the second and
// returns true, the next returns false. The buff stays in the list, so isFrozen() still holds.
bool Fighter::calcFrozenBonus() {
  if (expectedDamage <= 0 || buffList->empty()) return false;
  const BuffTypeIndex& index = BuffTypeIndex::current();
  for (std::size_t i = 0; i < buffList->size(); ++i) {
    if (buffList->codeAt(i, index) != BuffCode::Frozen) continue;
    json& b = (*buffList)[i];
    if (jf::numAt(b, "counter") == 0) continue;
    b["counter"] = 0;
    return true;
  }
  return false;
}

// Nothing is spent here, so the answer stays true on repeated calls while a counter is left.
bool Fighter::calcParalysisBonus() const {
  if (expectedDamage <= 0 || buffList->empty()) return false;
  const BuffTypeIndex& index = BuffTypeIndex::current();
  for (std::size_t i = 0; i < buffList->size(); ++i)
    if (buffList->codeAt(i, index) == BuffCode::Paralysis && jf::numAt((*buffList)[i], "counter") != 0) return true;
  return false;
}

std::size_t Fighter::proposalSlot() const {
  // curSkillId 1, 2, 3, 4 give places 1, 2, 3, 1; a negative remainder is lifted into range too. A
  // fourth skill is never reached by this cycle.
  int place = curSkillId % 3;
  if (place <= 0) place += 3;
  return static_cast<std::size_t>(place - 1);
}

nlohmann::json Fighter::propose(const json&) {
  const std::size_t slot = proposalSlot();
  // The place's skill id, found once.
  const json* id = nullptr;
  if (slot < skills.size() && skills[slot].is_object()) {
    const auto& record = skills[slot].get().get_ref<const json::object_t&>();
    static const std::string kId = "id";
    if (auto it = record.find(kId); it != record.end()) id = &it->second;
  }
  return proposeId(id);
}

nlohmann::json Fighter::proposeId(const json* id) {
  json proposal;
  // Tested before cannotAct, so that a stun or silence does not replace this skill.
  if (id && jf::num(*id) == kSkipTurnSkill) proposal = *id;
  else if (!id || cannotAct(*this)) proposal = CannotDoAnything;
  else proposal = *id;
  propursal = proposal;
  // A blocked turn still uses up its place: a fighter stunned at place 2 proposes from place 3
  // next.
  ++curSkillId;
  return proposal;
}

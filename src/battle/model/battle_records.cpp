/*
 * Turns the loosely typed json of skills and hits into plain records that the battle's hit rules
 * read while striking. SkillRecord::from gathers the known fields in one pass, applies the
 * defaults and builds a HitRecord for each hit entry. FighterSkillRecords::of does this for a
 * fighter's whole skill list and works out which place counts down the uses of each skill. The
 * records keep addresses of the json they were read from, and useSkill and current() compare those
 * addresses to recognise a record.
 */
#include "battle/model/battle_records.h"

#include <algorithm>
#include <cstring>

#include "battle/model/battle_rules.h"
#include "data/conf/abstract_conf.h"
#include "data/json_fields.h"

using nlohmann::json;

HitRecord HitRecord::from(const json& hit) {
  HitRecord r;
  r.isObject = hit.is_object();
  // Read before the object check, so a hit that is no object still gets a target type.
  r.targetType = targetTypeOf(hit);
  if (!r.isObject) return r;
  r.atkFactor = jf::numAt(hit, "atkFactor");
  r.dmgValue = jf::numAt(hit, "dmgValue");
  auto list = hit.find("triggers");
  if (list == hit.end() || !list->is_array()) return r;
  for (const json& entry : *list) {
    if (!entry.is_object()) continue;
    // A missing stage becomes -1, and the whole entry is copied because the trigger run needs its
    // own json.
    r.triggers.push_back({jf::wholeAt(entry, "stage", -1), jf::flagAt(entry, "isActive"), entry});
  }
  return r;
}

namespace {

// A key equal to a literal (the lengths compared first).
template <std::size_t N>
bool is(const std::string& key, const char (&literal)[N]) {
  return key.size() == N - 1 && std::memcmp(key.data(), literal, N - 1) == 0;
}

// The fields a skill record is read for, found in one pass over the record.
struct SkillFields {
  // These point into the record passed in, so they hold only while it lives unchanged; nullptr
  // means the key is absent.
  const json* id = nullptr;
  const json* chargeLv = nullptr;
  const json* spineAnim = nullptr;
  const json* chargeTrigger = nullptr;
  const json* hitTimes = nullptr;
  const json* atkType = nullptr;
  const json* skillType = nullptr;
  const json* skillClass = nullptr;
  const json* name = nullptr;
  const json* icon = nullptr;
  const json* hits = nullptr;
  const json* skillNumberLimit = nullptr;

  explicit SkillFields(const json& skill) {
    for (auto it = skill.begin(); it != skill.end(); ++it) {
      const std::string& k = it.key();
      const json* v = &it.value();
      if (is(k, "id")) id = v;
      else if (is(k, "chargeLv")) chargeLv = v;
      else if (is(k, "spineAnim")) spineAnim = v;
      else if (is(k, "chargeTrigger")) chargeTrigger = v;
      else if (is(k, "hitTimes")) hitTimes = v;
      else if (is(k, "atkType")) atkType = v;
      else if (is(k, "skillType")) skillType = v;
      else if (is(k, "skillClass")) skillClass = v;
      else if (is(k, "name")) name = v;
      else if (is(k, "icon")) icon = v;
      else if (is(k, "hits")) hits = v;
      else if (is(k, "skillNumberLimit")) skillNumberLimit = v;
    }
  }
};

// jf::wholeAt and jf::textAt of a field found (nullptr: missing).
long long wholeOf(const json* v, long long dflt) { return v ? jf::whole(*v, dflt) : dflt; }

// A number becomes its ConfId key; a bool, list or object gives the default, as null does.
std::string textOf(const json* v, const std::string& dflt) {
  if (!v || v->is_null()) return dflt;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number()) return ConfId(*v).key();
  return dflt;
}

}  // namespace

SkillRecord SkillRecord::from(const json& skill) {
  SkillRecord r;
  // Kept as an identity: useSkill matches its argument by this address, so an equal copy of the
  // skill does not match.
  r.source = &skill;
  if (!skill.is_object()) return r;
  const SkillFields f(skill);
  if (f.id) {
    r.hasId = true;
    r.id = f.id;
    r.key = ConfId(*f.id).key();
    r.numericId = jf::num(*f.id);
  }
  r.chargeLv = wholeOf(f.chargeLv, 0);
  r.animation = textOf(f.spineAnim, "");
  r.chargeAnimation = r.animation + "_charge";
  // jf::get's default stands for a missing or null field.
  if (f.chargeTrigger && !f.chargeTrigger->is_null()) r.chargeTriggers = *f.chargeTrigger;
  else r.chargeTriggers = json::array();
  // At least one strike: a hitTimes of 0 or -3 gives 1.
  r.hitTimes = std::max<long long>(1, wholeOf(f.hitTimes, 1));
  r.magic = f.atkType && f.atkType->is_string() && f.atkType->get_ref<const std::string&>() == "m";
  r.skillType = f.skillType ? textOf(f.skillType, "d") : std::string("d");
  const long long skillClass = wholeOf(f.skillClass, 0);
  r.isSuper = skillClass == 8 || skillClass == 9;
  // The underscore counts: "slash_%d" is numbered and strike 2 plays "slash_2", while "slash%d" is
  // not numbered.
  r.numbered = r.animation.find("_%d") != std::string::npos;
  r.name = textOf(f.name, "");
  r.icon = textOf(f.icon, "");
  if (f.hits && f.hits->is_array()) {
    // Only the first entry is tested, since useSkillRecord strikes with hits[0] alone; later
    // entries serve the after-skill triggers.
    r.hasHits = !f.hits->empty() && (*f.hits)[0].is_object();
    r.hits.reserve(f.hits->size());
    for (const json& h : *f.hits) r.hits.push_back(HitRecord::from(h));
  }
  r.countsUses = f.skillNumberLimit && f.skillNumberLimit->is_number();
  return r;
}

std::shared_ptr<const SkillRecord> SkillRecord::of(const SharedRecord& skill) {
  return skill.view<SkillRecord>([](const json& record) { return SkillRecord::from(record); });
}

namespace {

// The place of the record whose use count a skill of that id counts down: the first record
// with an id of the same number, when it holds a numeric skillNumberLimit; -1 otherwise.
int ownPlaceOf(const std::vector<SharedRecord>& skills, double wanted) {
  for (std::size_t i = 0; i < skills.size(); ++i) {
    const json& s = skills[i];
    if (!s.is_object()) continue;
    auto at = s.find("id");
    if (at == s.end() || jf::num(*at) != wanted) continue;
    auto limit = s.find("skillNumberLimit");
    // The first match decides, even without a limit: with ids 7 (no limit) and 7 (limit 3),
    // looking up 7 gives -1, not 1.
    return limit != s.end() && limit->is_number() ? static_cast<int>(i) : -1;
  }
  return -1;
}

// The same read from the views of the list's records.
int ownPlaceOf(const std::vector<FighterSkillRecords::Place>& places, double wanted) {
  // Must give the same answer as the json search above, because useSkill takes its place from
  // either one.
  for (std::size_t i = 0; i < places.size(); ++i) {
    const SkillRecord& s = *places[i].record;
    if (!s.hasId || s.numericId != wanted) continue;  // hasId: an object with an id
    return s.countsUses ? static_cast<int>(i) : -1;
  }
  return -1;
}

// The number a record without an id is looked up by (as jf::num reads a missing id).
double noIdNumber() {
  static const double n = jf::num(json());
  return n;
}

}  // namespace

int skillOwnPlace(const std::vector<SharedRecord>& skills, const json& skill) {
  static const json kNoId;
  auto id = skill.is_object() ? skill.find("id") : skill.end();
  // Without an id the number of a null json is looked up, the same number noIdNumber gives.
  return ownPlaceOf(skills, jf::num(skill.is_object() && id != skill.end() ? *id : kNoId));
}

std::shared_ptr<const FighterSkillRecords> FighterSkillRecords::of(const std::shared_ptr<Fighter>& fighter) {
  auto r = std::make_shared<FighterSkillRecords>();
  r->fighter = fighter;
  // skillRecordsOf finds its entry by this address first, then compares ownership through the
  // fighter link.
  r->raw = fighter.get();
  r->places.reserve(fighter->skills.size());
  // All places are filled before the next loop, since each ownPlace search covers the whole list;
  // -1 stands in until then. The fighter must not be null.
  for (const SharedRecord& s : fighter->skills) r->places.push_back({SkillRecord::of(s), s.watch(), -1});
  for (Place& p : r->places)
    p.ownPlace = ownPlaceOf(r->places, p.record->hasId ? p.record->numericId : noIdNumber());
  return r;
}

// Compares record addresses in order, not contents, so a replaced, added, removed or moved record
// makes the whole view outdated.
bool FighterSkillRecords::current(const Fighter& f) const {
  if (f.skills.size() != places.size()) return false;
  for (std::size_t i = 0; i < places.size(); ++i)
    if (places[i].record->source != &f.skills[i].get()) return false;
  return true;
}

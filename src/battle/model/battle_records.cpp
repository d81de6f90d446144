#include "battle/model/battle_records.h"

#include <algorithm>

#include "battle/model/battle_rules.h"
#include "data/conf/abstract_conf.h"
#include "data/json_fields.h"

using nlohmann::json;

HitRecord HitRecord::from(const json& hit) {
  HitRecord r;
  r.isObject = hit.is_object();
  r.targetType = targetTypeOf(hit);
  if (!r.isObject) return r;
  r.atkFactor = jf::numAt(hit, "atkFactor");
  r.dmgValue = jf::numAt(hit, "dmgValue");
  auto list = hit.find("triggers");
  if (list == hit.end() || !list->is_array()) return r;
  for (const json& entry : *list) {
    if (!entry.is_object()) continue;
    r.triggers.push_back({jf::wholeAt(entry, "stage", -1), jf::flagAt(entry, "isActive"), entry});
  }
  return r;
}

SkillRecord SkillRecord::from(const json& skill) {
  SkillRecord r;
  r.source = &skill;
  r.body = recordBody(skill);
  if (!skill.is_object()) return r;
  if (auto id = skill.find("id"); id != skill.end()) {
    r.hasId = true;
    r.key = ConfId(*id).key();
    r.numericId = jf::num(*id);
  }
  r.chargeLv = jf::wholeAt(skill, "chargeLv");
  r.animation = jf::textAt(skill, "spineAnim");
  r.chargeAnimation = r.animation + "_charge";
  r.chargeTriggers = jf::get(skill, "chargeTrigger", json::array());
  r.hitTimes = std::max<long long>(1, jf::wholeAt(skill, "hitTimes", 1));
  auto atk = skill.find("atkType");
  r.magic = atk != skill.end() && atk->is_string() && atk->get_ref<const std::string&>() == "m";
  r.skillType = skill.contains("skillType") ? jf::textAt(skill, "skillType", "d") : std::string("d");
  const long long skillClass = jf::wholeAt(skill, "skillClass");
  r.isSuper = skillClass == 8 || skillClass == 9;
  r.numbered = r.animation.find("_%d") != std::string::npos;
  r.name = jf::textAt(skill, "name");
  r.icon = jf::textAt(skill, "icon");
  auto hits = skill.find("hits");
  if (hits != skill.end() && hits->is_array()) {
    r.hasHits = !hits->empty() && (*hits)[0].is_object();
    r.hits.reserve(hits->size());
    for (const json& h : *hits) r.hits.push_back(HitRecord::from(h));
  }
  return r;
}

namespace {

// The place of the record whose use count a skill of that id counts down: the first record
// with an id of the same number, when it holds a numeric skillNumberLimit; -1 otherwise.
int ownPlaceOf(const std::vector<json>& skills, double wanted) {
  for (std::size_t i = 0; i < skills.size(); ++i) {
    const json& s = skills[i];
    if (!s.is_object()) continue;
    auto at = s.find("id");
    if (at == s.end() || jf::num(*at) != wanted) continue;
    auto limit = s.find("skillNumberLimit");
    return limit != s.end() && limit->is_number() ? static_cast<int>(i) : -1;
  }
  return -1;
}

}  // namespace

int skillOwnPlace(const std::vector<json>& skills, const json& skill) {
  static const json kNoId;
  auto id = skill.is_object() ? skill.find("id") : skill.end();
  return ownPlaceOf(skills, jf::num(skill.is_object() && id != skill.end() ? *id : kNoId));
}

std::shared_ptr<const FighterSkillRecords> FighterSkillRecords::of(const std::shared_ptr<Fighter>& fighter) {
  auto r = std::make_shared<FighterSkillRecords>();
  r->fighter = fighter;
  r->raw = fighter.get();
  r->data = fighter->skills.data();
  r->size = fighter->skills.size();
  r->places.reserve(r->size);
  for (const json& s : fighter->skills) {
    SkillRecord rec = SkillRecord::from(s);
    rec.ownPlace = skillOwnPlace(fighter->skills, s);
    r->places.push_back(std::move(rec));
  }
  return r;
}

bool FighterSkillRecords::current(const Fighter& f) const {
  if (f.skills.data() != data || f.skills.size() != size) return false;
  for (std::size_t i = 0; i < size; ++i)
    if (places[i].body != recordBody(f.skills[i])) return false;
  return true;
}

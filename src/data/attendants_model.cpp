/*
 * Merges attendant records (level and skill parts) with their configuration rows, and updates the
 * records when an attendant or a skill is raised. The records sit in list, keyed by id text.
 * Results are built by completeWith, which copies a row and lays the record over it, so callers
 * receive copies; lvup and skillLvUp are the methods that change records.
 */
#include "data/attendants_model.h"

#include <algorithm>
#include <vector>

#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/json_fields.h"

using nlohmann::json;

namespace {
std::string keyOf(const json& id) { return ConfId(id).key(); }

// One part per trainItemNum entry: three entries give learned, unlock, unlock. A missing table or
// skill gives an empty array.
json partsOf(const AbstractConf& skills, const json& skillId) {
  json parts = json::array();
  if (!skills.dictionary() || !skills.has(ConfId(skillId))) return parts;
  const json items = jf::get(*skills.get(ConfId(skillId)), "trainItemNum", json::array());
  for (std::size_t i = 0; i < (items.is_array() ? items.size() : 0); ++i)
    parts.push_back(i == 0 ? SKILL_PART_STATUS_LEARNED : SKILL_PART_STATUS_UNLOCK);
  return parts;
}

// Of the record, only lv and attendantSkills are taken, replacing fields of the same name in the
// row; missing ones become 0 and an empty object.
json completeWith(const json& row, const json& record) {
  json out = jf::obj(row);
  out["lv"] = jf::get(record, "lv", json(0));
  out["attendantSkills"] = jf::get(record, "attendantSkills", json::object());
  return out;
}
}  // namespace

AttendantsModel::AttendantsModel(json& attendantsTable) : list(attendantsTable) {
  if (!list.is_object()) list = json::object();
}

std::optional<json> AttendantsModel::completeAttendantData(const json& record) {
  if (!record.is_object() || !record.contains("id")) return std::nullopt;
  AttendantAttrConf attrs;
  if (!attrs.load() || !attrs.dictionary() || !attrs.has(ConfId(record["id"]))) return std::nullopt;
  return completeWith(*attrs.get(ConfId(record["id"])), record);
}

json AttendantsModel::getList() const {
  json out = json::object();
  AttendantAttrConf attrs;
  if (!attrs.load() || !attrs.dictionary()) return out;
  for (const auto& [id, rec] : list.items()) {
    if (!rec.is_object() || !attrs.has(id)) continue;
    const json& row = *attrs.get(id);
    out[jf::textAt(row, "id", id)] = completeWith(row, rec);
  }
  return out;
}

json AttendantsModel::getAllListWithUnlock() const {
  json out = json::array();
  AttendantAttrConf attrs;
  if (!attrs.load() || !attrs.dictionary()) return out;
  std::vector<std::pair<double, std::string>> ids;
  for (const auto& [id, row] : attrs.dictionary()->items()) ids.emplace_back(jf::num(json(id), 0), id);
  std::sort(ids.begin(), ids.end());
  // Existing records come first, then the remaining rows at level 0, both ordered by the id as a
  // number, so 9 precedes 10.
  for (const auto& [n, id] : ids)
    if (list.contains(id) && list[id].is_object()) out.push_back(completeWith(*attrs.get(id), list[id]));
  for (const auto& [n, id] : ids)
    if (!list.contains(id)) out.push_back(completeWith(*attrs.get(id), {{"lv", 0}, {"attendantSkills", json::object()}}));
  return out;
}

std::optional<json> AttendantsModel::lvup(const json& id) {
  AttendantAttrConf attrs;
  AttendantSkillConf skills;
  const std::string key = keyOf(id);
  if (!attrs.load() || !attrs.dictionary() || !attrs.has(key)) return std::nullopt;
  skills.load();
  const json& row = *attrs.get(key);
  const json open = jf::get(row, "openSkill", json::array());
  auto it = list.find(key);
  if (it == list.end() || !it->is_object()) {
    json rec = {{"lv", 1}, {"id", jf::number(jf::num(id))}, {"attendantSkills", json::object()}};
    if (open.is_array() && !open.empty()) rec["attendantSkills"][keyOf(open[0])] = partsOf(skills, open[0]);
    list[key] = std::move(rec);
  } else {
    const json stars = jf::get(row, "starLevelItemNum", json::array());
    const long long top = stars.is_array() ? static_cast<long long>(stars.size()) : 0;
    const long long lv = jf::wholeAt(*it, "lv");
    // lv is the level before the raise and so the zero-based index of the skill to open: going
    // from 2 to 3 opens open[2], just as creation at level 1 opens open[0]. At the top level, the
    // length of starLevelItemNum, nothing changes and the data is still returned.
    if (lv < top) {
      (*it)["lv"] = lv + 1;
      if (open.is_array() && static_cast<long long>(open.size()) > lv) {
        const json& skillId = open[static_cast<std::size_t>(lv)];
        jf::slot(*it, "attendantSkills", json::object())[keyOf(skillId)] = partsOf(skills, skillId);
      }
    }
  }
  return completeWith(row, list[key]);
}

void AttendantsModel::skillLvUp(const json& id, const json& skillId) {
  auto it = list.find(keyOf(id));
  if (it == list.end() || !it->is_object() || !it->contains("attendantSkills")) return;
  json& skillsOf = (*it)["attendantSkills"];
  auto s = skillsOf.find(keyOf(skillId));
  if (s == skillsOf.end() || !s->is_array()) return;
  // One call learns one part, the first still waiting: learned, unlock, unlock becomes learned,
  // learned, unlock.
  for (json& part : *s)
    if (jf::whole(part, -1) == SKILL_PART_STATUS_UNLOCK) {
      part = SKILL_PART_STATUS_LEARNED;
      return;
    }
}

std::optional<json> AttendantsModel::getAttendantById(const json& id) const {
  auto it = list.find(keyOf(id));
  if (it == list.end() || !it->is_object()) return std::nullopt;
  // A copy, so filling in a missing id leaves the stored record as it is; completeAttendantData
  // refuses a record without one.
  json rec = *it;
  if (!rec.contains("id")) rec["id"] = id;
  return completeAttendantData(rec);
}

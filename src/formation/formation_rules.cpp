/*
 * Works out what the formation screens show and store, on plain JSON and without touching a
 * widget. Role records are built first; the colosseum status may then change their hp, and
 * settleOpeningSlots follows, since it empties slots by that hp. After that the drop and tap rules
 * edit the slot table in place, and the drop results tell the caller which role was placed,
 * swapped or left. SkillSequence plays the same part for one hero's four skill steps, but on its
 * own copy, so a change reaches a record only when the caller writes the steps back.
 */
#include "formation/formation_rules.h"

#include <algorithm>
#include <cmath>

#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "data/roles_model.h"

namespace formation {

namespace {

std::string key(long long v) { return std::to_string(v); }

// Ids come as text or as numbers, and both become the text used as object key, so 305 and "305"
// find the same row. Other types give an empty string.
std::string idText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (jf::isNum(v)) return key(jf::whole(v));
  return "";
}

// Reads a hero's skill table afresh on each call. The rows are copied out before unload(), so the
// result does not depend on the table staying loaded; a failed load gives an empty object.
json skillRows(const json& heroId) {
  auto t = WeaponsSkillConf::create(heroId);
  json rows = json::object();
  if (t && t->load() && t->dictionary()) rows = *t->dictionary();
  if (t) t->unload();
  return rows;
}

// A missing field or one that is not an object gives an empty object, which readers take as four
// empty steps.
json copySequence(const json& hero, const char* field) {
  json out = json::object();
  if (hero.contains(field) && hero[field].is_object()) out = hero[field];
  return out;
}

}  // namespace

long long slotRole(const json& slots, int n) {
  if (!slots.is_object()) return 0;
  auto it = slots.find(key(n));
  if (it == slots.end() || !jf::isNum(*it)) return 0;
  // Negative ids become 0, so callers can test for a taken slot with a plain "above 0".
  return std::max(0LL, jf::whole(*it));
}

int positionOf(const json& slots, long long roleId) {
  // The test for an id above 0 keeps role 0 from matching the first empty slot.
  for (int n = 1; n <= 4; ++n)
    if (roleId > 0 && slotRole(slots, n) == roleId) return n;
  return -1;
}

bool checkSlots(const json& slots) {
  for (int n = 1; n <= 4; ++n)
    if (slotRole(slots, n) > 0) return true;
  return false;
}

void getFiveRole(json& slots) {
  if (!slots.is_object()) slots = json::object();
  bool full = true;
  for (int n = 1; n <= 4; ++n) full = full && slotRole(slots, n) > 0;
  // Slot 5 is derived, so this has to run again after slots 1..4 change: 11, 12, 13, 14 give "5":
  // 14, and once slot 2 is emptied the next call removes the key.
  if (full) slots["5"] = slotRole(slots, 4);
  else slots.erase("5");
}

json teamInfo(const json& slots, int count) {
  json out = json::array();
  for (int n = 1; n <= count; ++n) out.push_back(slotRole(slots, n));
  return out;
}

// Undoes teamInfo for the filled entries, shifting index 0 to slot 1: [7, 0, 9] becomes "1": 7 and
// "3": 9, with no key for slot 2.
json slotsFromTeamInfo(const json& team) {
  json out = json::object();
  for (std::size_t i = 0; i < team.size(); ++i)
    if (jf::whole(team[i]) > 0) out[key(static_cast<long long>(i) + 1)] = jf::whole(team[i]);
  return out;
}

int freeSlotForTap(const json& slots, const std::set<int>& reserved) {
  int taken = 0;
  // A slot both held and reserved counts once, and a reservation of slot 5 is ignored. With 1 and
  // 2 held and 3 reserved, taken is 3 and slot 4 is returned.
  for (int n = 1; n <= 5; ++n)
    if (slotRole(slots, n) > 0 || (n <= 4 && reserved.count(n))) ++taken;
  if (taken >= 4) return 0;
  for (int n = 1; n <= 4; ++n)
    if (slotRole(slots, n) == 0 && !reserved.count(n)) return n;
  return 0;
}

long long fightCapacity(const json& slots, const RolesModel& roles, const json* records) {
  std::set<long long> seen;
  long long sum = 0;
  if (!slots.is_object()) return 0;
  for (const auto& [k, v] : slots.items()) {
    const long long id = jf::isNum(v) ? jf::whole(v) : 0;
    // Slot 5 repeats slot 4's role, and seen keeps that role from being added twice.
    if (id == 0 || !seen.insert(id).second) continue;
    sum += roles.getRoleFcbyRoleId(id, records);
  }
  return sum;
}

json skillInfoFromIds(const json& heroId, const json& ids, const json& acquired) {
  const json rows = skillRows(heroId);
  json out = json::object();
  if (!ids.is_array()) return out;
  for (const auto& sid : ids) {
    const std::string k = idText(sid);
    if (k.empty() || !rows.contains(k)) continue;
    json row = rows[k];
    // A skill missing from acquired gets level 1: with acquired holding "305": 4, skill 305 gets 4
    // and another listed id gets 1. A level above 0 is what lets stripIds list the skill.
    row["lv"] = acquired.is_object() && acquired.contains(k) ? acquired[k] : json(1);
    row["isLocked"] = false;
    out[k] = row;
  }
  return out;
}

// Builds a new record per hero and leaves heroes untouched. The skill sequence is chosen by mode
// first, then by task type, and falls back to selectedWeaponSkills.
json buildRoleRecords(const json& heroes, int mode, std::optional<int> taskType, const json& limit) {
  json out = json::object();
  if (!heroes.is_object()) return out;
  const bool limited = limit.is_object() && !limit.empty();
  for (const auto& [id, hero] : heroes.items()) {
    if (!hero.is_object()) continue;
    // A limit that is null or empty filters nothing; otherwise only heroes with a key in it get a
    // record.
    if (limited && !limit.contains(id)) continue;
    json r = json::object();
    // A hero without an id field takes the key it is stored under.
    r["id"] = jf::whole(jf::get(hero, "id", json(id)));
    for (const char* f : {"characterIcon", "lv", "hpMax", "nickName", "name", "clazz"})
      if (hero.contains(f)) r[f] = hero[f];
    r["weapon"] = jf::get(hero, "weapon", json::object());
    r["spineName"] = jf::get(hero, "spineName", "");
    const json acquired = jf::obj(jf::get(hero, "acquiredSkills"));
    r["acquiredSkills"] = acquired;
    json seq;
    const int tt = taskType.value_or(0);
    if (mode == TYPE_COLOSSEUM) seq = copySequence(hero, "selectedColosseumSkills");
    else if (mode == TYPE_PVP_ATTACK) seq = copySequence(hero, "selectedArenaAtkSkills");
    else if (mode == TYPE_PVP_DEFENCE) seq = copySequence(hero, "selectedArenaDefSkills");
    else if (limited && tt == 5) {
      seq = json::object();
      // The list counts from 0 and the steps from 1, and at most four entries are read. A skill
      // the hero has not acquired turns into a locked step: [305, 0, 410] with only 305 acquired
      // gives "1": 305, "2": 0, "3": -9.
      const json cur = jf::get(limit[id], "currentSkills", json::array());
      for (std::size_t i = 0; i < 4 && cur.is_array() && i < cur.size(); ++i) {
        long long v = jf::whole(cur[i]);
        if (v > 0 && !acquired.contains(key(v))) v = LOCKED_STEP;
        seq[key(static_cast<long long>(i) + 1)] = v;
      }
    } else if (tt == 3 || tt == 4) seq = json::object();
    else seq = copySequence(hero, "selectedWeaponSkills");
    r["selectedWeaponSkills"] = seq;
    r["hp"] = r.value("hpMax", json(0));
    r["ap"] = 8;
    r["apMax"] = 8;
    r["isUp"] = false;
    // The rows come from initSkills, and acquired only supplies their levels; buildGivenRecords
    // goes through the acquired skills instead.
    r["skillInfo"] = skillInfoFromIds(r["id"], jf::get(hero, "initSkills", json::array()), acquired);
    r["isTemporarySkill"] = tt == 5 || tt == 4 || tt == 3 || tt == 6;
    out[id] = std::move(r);
  }
  return out;
}

json buildGivenRecords(const json& records, bool keepRunFields) {
  json out = json::object();
  if (!records.is_object()) return out;
  for (const auto& [id, rec] : records.items()) {
    if (!rec.is_object()) continue;
    json r = rec;
    // Without keepRunFields the role starts at full hp and 8 ap. With it the record's own values
    // stand and the checks below fill in just the missing ones, so a fallen role keeps its hp of
    // 0.
    if (!keepRunFields) {
      r["hp"] = r.value("hpMax", json(0));
      r["ap"] = 8;
      r["apMax"] = 8;
    }
    if (!r.contains("hp")) r["hp"] = r.value("hpMax", json(0));
    if (!r.contains("ap")) r["ap"] = 8;
    if (!r.contains("apMax")) r["apMax"] = 8;
    // Cleared here because settleOpeningSlots only ever sets the flag, and a copied record may
    // still carry an old one.
    r["isUp"] = false;
    const json acquired = jf::obj(jf::get(rec, "acquiredSkills"));
    const json rows = skillRows(jf::get(rec, "id", json(id)));
    json info = json::object();
    for (const auto& [sid, lv] : acquired.items()) {
      // Acquired ids the hero's table does not know are left out, so skillInfo holds only skills
      // that have a row.
      if (!rows.contains(sid)) continue;
      json row = rows[sid];
      row["lv"] = lv;
      row["isLocked"] = false;
      info[sid] = row;
    }
    r["skillInfo"] = info;
    out[id] = std::move(r);
  }
  return out;
}

void applyColosseumStatus(json& records, const json& status) {
  if (!status.is_object()) return;
  for (const auto& [k, e] : status.items()) {
    if (!e.is_object()) continue;
    // The entry's own id goes before the key it is stored under; ids without a record are skipped.
    const std::string id = idText(jf::get(e, "id", json(k)));
    if (!records.contains(id)) continue;
    json& r = records[id];
    const double hpMax = jf::numAt(r, "hpMax");
    // Rounded down: hpMax 350 at 3333 gives 116.655, stored as 116. A small rest can reach 0, as
    // hpMax 50 at 100 gives 0.5, and settleOpeningSlots then treats the role as dead.
    r["hp"] = static_cast<long long>(std::floor(hpMax * jf::numAt(e, "hpPercent") / 10000.0));
    if (e.contains("ap")) r["ap"] = e["ap"];
  }
}

void settleOpeningSlots(json& slots, json& records) {
  if (!slots.is_object()) slots = json::object();
  for (int n = 1; n <= 4; ++n) {
    const long long id = slotRole(slots, n);
    if (id <= 0) continue;
    auto it = records.find(key(id));
    if (it == records.end() || jf::numAt(*it, "hp") <= 0) {
      // The key stays with the value 0, which slotRole reads the same as a missing key.
      slots[key(n)] = 0;
      continue;
    }
    (*it)["isUp"] = true;
  }
}

DropResult dropLiftedRole(json& slots, long long role, int fromSlot, int target, bool moved) {
  DropResult r;
  if (target <= 0) {
    r.leftRole = role;
    return r;
  }
  const long long there = slotRole(slots, target);
  if (there > 0) {
    // A taken target swaps, whatever moved says: role 7 lifted from slot 1 onto role 9 in slot 3
    // leaves 7 in slot 3 and 9 in slot 1.
    slots[key(target)] = role;
    slots[key(fromSlot)] = there;
    r.placedSlot = target;
    r.swappedRole = there;
    return r;
  }
  // The lifted role's own slot is already empty, so a press and release without movement ends here
  // and takes the role out of the formation.
  if (!moved) {
    r.leftRole = role;
    return r;
  }
  slots[key(target)] = role;
  r.placedSlot = target;
  return r;
}

DropResult dropStripHead(json& slots, long long role, int target) {
  DropResult r;
  if (target <= 0) return r;
  const long long there = slotRole(slots, target);
  slots[key(target)] = role;
  r.placedSlot = target;
  // A strip head has no slot to swap with, so the role it replaces leaves. Dropping a role onto
  // itself reports nobody as gone.
  if (there > 0 && there != role) r.leftRole = there;
  return r;
}

// ---- skill sequence ----

SkillSequence::SkillSequence(const json& record) {
  acquired_ = jf::obj(jf::get(record, "skillInfo"));
  const json seq = jf::obj(jf::get(record, "selectedWeaponSkills"));
  for (int n = 1; n <= 4; ++n) {
    auto it = seq.find(key(n));
    if (it == seq.end()) continue;
    const long long v = jf::whole(*it);
    // A -9 step is noted twice: locked_ bars it as a target, and minusNine_ lets recordSteps write
    // the -9 back. A step locked through its skill's isLocked goes into locked_ alone. Neither set
    // changes after construction.
    if (v == LOCKED_STEP) {
      locked_.insert(n);
      minusNine_.insert(n);
    } else if (v > 0 && acquired_.contains(key(v))) {
      // Only ids with a skillInfo row get in; a step naming an unknown skill reads as empty. Later
      // lookups in acquired_ rely on this.
      index_[n] = key(v);
      if (jf::flagAt(acquired_[key(v)], "isLocked")) locked_.insert(n);
    }
  }
}

std::string SkillSequence::at(int step) const {
  auto it = index_.find(step);
  return it == index_.end() ? "" : it->second;
}

int SkillSequence::stepOf(const std::string& id) const {
  for (const auto& [n, s] : index_)
    if (s == id) return n;
  return -1;
}

// Classes 8 and 9 are the big skills, which firstFree sends to step 4 alone. An unknown id counts
// as not big.
bool SkillSequence::isBig(const std::string& id) const {
  if (!acquired_.contains(id)) return false;
  const long long c = jf::wholeAt(acquired_[id], "skillClass");
  return c == 8 || c == 9;
}

std::vector<std::string> SkillSequence::stripIds() const {
  std::vector<std::pair<double, std::string>> ids;
  for (const auto& [id, row] : acquired_.items()) {
    if (!row.contains("lv") || jf::numAt(row, "lv") <= 0) continue;
    if (jf::wholeAt(row, "skillClass") == 2) continue;
    // The number leads the pair so that 205 sorts before 1000; as text "1000" would come first.
    ids.emplace_back(jf::num(json(id)), id);
  }
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> out;
  for (auto& p : ids) out.push_back(p.second);
  return out;
}

int SkillSequence::firstFree(const std::string& id) const {
  if (isBig(id)) return (at(4).empty() && !isLocked(4)) ? 4 : -1;
  for (int n = 1; n <= 3; ++n)
    if (at(n).empty() && !isLocked(n)) return n;
  return -1;
}

bool SkillSequence::tap(const std::string& id) {
  // Refusing a raised skill keeps one skill from standing in two steps.
  if (!acquired_.contains(id) || isRaised(id)) return false;
  const int n = firstFree(id);
  if (n < 0) return false;
  index_[n] = id;
  return true;
}

bool SkillSequence::canLift(int step) const {
  if (step < 1 || step > 4 || at(step).empty()) return false;
  // The const lookup needs an existing key, which holds because ids enter index_ only after a
  // check against acquired_.
  return !jf::flagAt(acquired_[at(step)], "isLocked");
}

int SkillSequence::target(int step, bool is4th) const {
  if (step < 1 || step > 4 || isLocked(step)) return -1;
  // Keeps step 4 apart from the others: with is4th true only step 4 passes, with false only steps
  // 1..3, so target(4, false) is -1.
  if (is4th != (step == 4)) return -1;
  return step;
}

void SkillSequence::releaseFromStep(int from, int to, bool moved) {
  const std::string id = at(from);
  if (id.empty()) return;
  // Releasing without movement or over a void target lowers the skill and empties its step.
  if (!moved || to < 0) {
    index_.erase(from);
    return;
  }
  if (to == from) return;
  // Copied before the target is overwritten, so the two can swap: "305" on step 1 released over
  // "410" on step 2 leaves "410" on step 1.
  const std::string other = at(to);
  index_[to] = id;
  if (other.empty()) index_.erase(from);
  else index_[from] = other;
}

void SkillSequence::releaseFromStrip(const std::string& id, int to) {
  if (to < 0 || !acquired_.contains(id) || isRaised(id)) return;
  // A skill already on that step is replaced and counts as lowered again, since isRaised looks
  // only at index_.
  index_[to] = id;
}

json SkillSequence::stepList() const {
  json out = json::array();
  for (int n = 1; n <= 4; ++n) {
    const std::string id = at(n);
    if (id.empty()) out.push_back(0);
    else out.push_back(id);
  }
  return out;
}

json SkillSequence::recordSteps() const {
  json out = json::object();
  for (int n = 1; n <= 4; ++n) {
    const std::string id = at(n);
    if (!id.empty()) out[key(n)] = jf::whole(json(id));
    else if (minusNine_.count(n)) out[key(n)] = LOCKED_STEP;
    else out[key(n)] = 0;
  }
  return out;
}

json SkillSequence::filledSteps() const {
  json out = json::object();
  for (int n = 1; n <= 4; ++n)
    if (!at(n).empty()) out[key(n)] = jf::whole(json(at(n)));
  return out;
}

const char* sequenceField(std::optional<int> mode) {
  // These names have to match the fields buildRoleRecords reads for the same modes; no mode counts
  // as 0 and takes the default.
  switch (mode.value_or(0)) {
    case TYPE_PVP_ATTACK: return "selectedArenaAtkSkills";
    case TYPE_PVP_DEFENCE: return "selectedArenaDefSkills";
    case TYPE_COLOSSEUM: return "selectedColosseumSkills";
    default: return "selectedWeaponSkills";
  }
}

// ---- battle backpack ----

const std::vector<BagCategory>& bagCategories() {
  static const std::vector<BagCategory> c = {{"药剂", "bag_agentia.png"}};
  return c;
}

std::string bagListField(int mode) {
  switch (mode) {
    case TYPE_PVE: return "taskBackpack";
    case TYPE_PVP_ATTACK: return "arenaBackpack";
    case TYPE_COLOSSEUM: return "colosseumBackpack";
    default: return "";
  }
}

// Answers for the same modes as bagListField, so a mode added to one needs its entry in the other.
std::string bagRequest(int mode) {
  switch (mode) {
    case TYPE_PVE: return "ChangeTaskBackpack";
    case TYPE_PVP_ATTACK: return "ChangeArenaBackpack";
    case TYPE_COLOSSEUM: return "ChangeColosseumBackpack";
    default: return "";
  }
}

json depotOf(const json& depotList, const std::string& itemType) {
  json out = json::array();
  if (!depotList.is_object()) return out;
  for (const auto& [id, rec] : depotList.items())
    if (jf::textAt(rec, "type") == itemType) out.push_back(rec);
  return out;
}

std::vector<json> carriedFrom(const json& ids, const json& depotList) {
  const auto& cats = bagCategories();
  // One entry per category, in the order of bagCategories, so an index into one fits the other.
  std::vector<json> out(cats.size(), nullptr);
  if (!ids.is_array() || !depotList.is_object()) return out;
  for (const auto& id : ids) {
    const std::string k = idText(id);
    auto it = depotList.find(k);
    if (it == depotList.end()) continue;
    for (std::size_t c = 0; c < cats.size(); ++c)
      if (jf::textAt(*it, "type") == cats[c].itemType) out[c] = *it;
  }
  return out;
}

long long carriedCount(const json& record, const json& preset) {
  const std::string id = idText(jf::get(record, "id"));
  // A preset count is returned as it stands, without the limit. Otherwise count 12 with limit 5
  // gives 5, and a record without a limit gives its full count.
  if (preset.is_object() && preset.contains(id)) return jf::whole(preset[id]);
  const long long count = jf::wholeAt(record, "count");
  if (!record.contains("limit")) return count;
  return std::min(count, jf::wholeAt(record, "limit"));
}

bool putIntoFirstFreeSlot(json& slots, long long heroId) {
  if (!slots.is_object()) slots = json::object();
  // All four slots are checked before placing, or a hero in slot 3 would also be put into an empty
  // slot 1.
  for (int n = 1; n <= 4; ++n)
    if (slotRole(slots, n) == heroId) return false;
  for (int n = 1; n <= 4; ++n)
    if (!slots.contains(key(n)) || slotRole(slots, n) == 0) {
      slots[key(n)] = heroId;
      return true;
    }
  return false;
}

}  // namespace formation

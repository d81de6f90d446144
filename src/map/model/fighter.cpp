#include "map/model/fighter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/global_vars.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/map_manager.h"
#include "map/model/json_release.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

std::string text(const json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

bool truthy(const json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (jf::isNum(v)) return jf::num(v) != 0;
  return false;
}

void commonAttack(Fighter& f, const json& record) {
  if (auto it = record.find("commAtkFactor"); it != record.end() && jf::isNum(*it)) f.commAtkFactor = jf::num(*it);
  f.commAtkType = text(record, "commAtkType") == "物理" ? "p" : "m";
}

// A whole number above 0 given as a JSON number, else 0.
long long positiveWhole(const json& v) {
  if (!v.is_number()) return 0;
  const double d = v.get<double>();
  if (!std::isfinite(d) || d <= 0 || d != std::floor(d)) return 0;
  return static_cast<long long>(d);
}

// A row of a weapon skill table, or nullptr; the table is kept loaded by its object.
const json* rowOf(AbstractConf& table, long long id) {
  if (!table.load() || !table.dictionary()) return nullptr;
  return table.has(ConfId(id)) ? table.get(ConfId(id)) : nullptr;
}

// The record of a weapon skill row at a level: a deep copy of the row with its `lv`. The copy is
// kept and shared while the table holds the same dictionary and the row reads as it did, so the
// heroes of every battle share one record per row and level (a hero that writes its record gets
// its own copy first).
SharedRecord skillRecordOf(const AbstractConf& table, const json& row, json lv) {
  struct Kept {
    std::weak_ptr<const json> dictionary;
    const json* row;
    json rowRead;
    json lv;
    SharedRecord record;
  };
  static std::vector<Kept> kept;
  const std::shared_ptr<const json> dictionary = table.dictionary();
  for (const Kept& k : kept) {
    if (k.row != &row || k.lv.type() != lv.type() || k.lv != lv) continue;
    // A dictionary let go and another made in its place is not the one read (lock() is null).
    if (!dictionary || k.dictionary.lock() != dictionary || k.rowRead != row) continue;
    return k.record;
  }
  json skill = deepcopy(row);
  skill["lv"] = lv;
  SharedRecord record(std::move(skill));
  if (!dictionary) return record;
  // A bound on what is kept: the rows of a few teams' heroes.
  if (kept.size() >= 64) kept.clear();
  kept.push_back({dictionary, &row, row, std::move(lv), record});
  return record;
}

// Places 1..4 of a hero's chosen weapon skills: the record (skillRecordOf) of the skill's row
// from the hero's own weapon skill table, else from the table of the skill id's band, at the
// level acquired (1 when none). Anything else, a row whose hits are missing or empty included,
// leaves the place empty.
std::vector<SharedRecord> heroSkills(const json& role) {
  std::vector<SharedRecord> places(4);
  const json chosen = jf::get(role, "selectedWeaponSkills", json::object());
  if (!chosen.is_object()) return places;
  const json acquired = jf::get(role, "acquiredSkills", json::object());
  for (int k = 1; k <= 4; ++k) {
    auto it = chosen.find(std::to_string(k));
    if (it == chosen.end()) continue;
    const long long v = positiveWhole(*it);
    if (v == 0) continue;
    auto own = WeaponsSkillConf::create(jf::get(role, "id", json()));
    const json* row = rowOf(*own, v);
    const AbstractConf* from = own.get();
    auto band = WeaponsSkillConf::createBySkillId(json(v));
    if (!row) {
      row = rowOf(*band, v);
      from = band.get();
    }
    if (!row || !row->is_object()) continue;
    // A row without hits (none, or an empty list) leaves the place empty.
    const auto hits = row->find("hits");
    if (hits == row->end() || (hits->is_array() && hits->empty())) continue;
    const json lv = acquired.is_object() ? jf::get(acquired, std::to_string(v)) : json();
    places[static_cast<std::size_t>(k - 1)] = skillRecordOf(*from, *row, jf::isNum(lv) ? jf::number(jf::num(lv)) : json(1));
  }
  return places;
}

}  // namespace

Fighter::~Fighter() {
  releaseFlat(statistics);
  releaseFlat(extraSkills);
  releaseFlat(propursal);
}

json Fighter::freshStatistics() {
  // Made field by field: an initializer list of pairs costs several times as much.
  json record(json::value_t::object);
  record.get_ref<json::object_t&>().emplace("damage", 0);
  return record;
}

double Fighter::waitFor(double speed) {
  return static_cast<double>(ZUIDAGONGYUESHU_BATTLE) / std::max(speed, 1.0);
}

FighterPtr Fighter::createFromRole(const json& role, Team& team, int position) {
  return createFromRole(role, team, position, MapManager::getInstance().TeamBuff);
}

FighterPtr Fighter::createFromRole(const json& role, Team& team, int position, const json& teamBuffs) {
  auto f = std::make_shared<Fighter>();
  const json record = role.is_object() ? role : json::object();
  f->teamSide = team.side;
  f->originAttrs = BasicAttribute::create(record);
  f->clazz = jf::get(record, "id");
  f->name = text(record, "name");
  f->role = "cat";
  f->hitRateTime = waitFor(f->originAttrs.speed);
  const long long lv = jf::wholeAt(record, "lv");
  f->lv = lv == 0 ? 1 : static_cast<int>(lv);
  commonAttack(*f, record);
  f->originAttrs.criticalDamage /= 100;
  f->clazzIcon = text(record, "clazzIcon");
  f->fightImage = text(record, "fightImage");
  f->spineName = text(record, "spineName");
  if (teamBuffs.is_object()) {
    for (const auto& [name, buff] : teamBuffs.items()) {
      double* attr = f->originAttrs.field(name);
      if (!attr) continue;
      const double value = jf::numAt(buff, "value");
      if (isPercentValue(value)) *attr *= 1 + value;
      else *attr += value;
    }
  }
  team.addFighter(f, position);
  // After placing: a hero's skills make no map triggers.
  f->skills = heroSkills(record);
  return f;
}

FighterPtr Fighter::createFromMonsterId(const json& monsterId, Team& team, int position, const json& level) {
  const double lv = jf::isNum(level) ? jf::num(level) : 1;
  auto monsters = MonstersConf::create(monsterId);
  if (!monsters->load() || !monsters->has(ConfId(monsterId))) {
    std::fprintf(stderr, "No monster %s: no fighter made\n", ConfId(monsterId).key().c_str());
    return nullptr;
  }
  const json& row = *monsters->get(ConfId(monsterId));
  auto f = std::make_shared<Fighter>();
  f->lv = static_cast<int>(lv);
  f->mid = monsterId;
  f->name = text(row, "name");
  f->spineName = text(row, "spineName");
  f->icon = text(row, "icon");
  f->fightImage = text(row, "fightImage");
  f->isDayFirst = truthy(jf::get(row, "isDayFirst", json(false)));
  f->teamSide = team.side;
  f->originAttrs = BasicAttribute::create(row);
  f->hitRateTime = waitFor(f->originAttrs.speed);
  for (const std::string& name : BasicAttribute::numericFields()) {
    if (name == "speed" || name == "pDmg" || name == "mDmg") continue;
    double& v = *f->originAttrs.field(name);
    if (name == "hpMax" || name == "pAtk" || name == "def") v = std::floor(v + (lv - 1));
    else v *= lv;
  }
  commonAttack(*f, row);
  const long long size = jf::wholeAt(row, "size", 1);
  f->gridStyle = size == 5 ? 1 : static_cast<int>(size);
  f->bioType = jf::get(row, "bioType");
  const json list = jf::get(row, "skill", json(""));
  if (list.is_array()) {
    auto table = MonsterSkillConf::create(1);
    const bool loaded = table->load() && table->dictionary();
    for (const json& id : list) {
      json skill = nullptr;
      if (id.is_number() && loaded && table->has(ConfId(id))) {
        skill = deepcopy(*table->get(ConfId(id)));
        if (!skill.contains("lv") || skill["lv"].is_null()) skill["lv"] = jf::number(lv);
      }
      f->skills.push_back(std::move(skill));
    }
  }
  team.addFighter(f, position);
  return f;
}

void Fighter::init() {
  curAttrs = originAttrs;
  hp = curAttrs.hpMax;
  ap = 0;
  for (SharedRecord& place : skills) {
    if (!place.is_object()) continue;
    const long long cls = jf::wholeAt(place, "skillClass");
    if (cls != 4 && cls != 5) continue;
    // The hits are marked in the fighter's own copy of a shared record.
    if (const json& read = place["hits"]; !read.is_array() || read.empty()) {
      if (!place.contains("hits")) place.edit()["hits"] = nullptr;  // as a lookup that adds the key
      continue;
    }
    json& skill = place.edit();
    json& hits = skill["hits"];
    for (json& hit : hits) {
      if (!hit.is_object()) continue;
      if (cls == 5) hit["spineName"] = jf::get(skill, "spineAnim", json(""));
      hit["category"] = cls == 5 ? "被动" : "主动";
      hit["curCounter"] = 0;
    }
    // The first hit also keeps the skill's whole hit list, so that the skill's first trigger
    // is the first trigger of its first hit.
    json all = hits;
    if (hits[0].is_object()) hits[0]["triggers"] = std::move(all);
    for (const json& hit : hits)
      if (hit.is_object()) addTrigger(hit);
  }
}

void Fighter::addTrigger(json trigger) { triggers.push_back(std::move(trigger)); }

const json* Fighter::getSkill(const json& id) const {
  const std::string key = ConfId(id).key();
  for (const json& s : skills)
    if (s.is_object() && s.contains("id") && ConfId(s["id"]).key() == key) return &s;
  return nullptr;
}

void Fighter::upAttrs(const json& attributes) {
  const BasicAttribute next = BasicAttribute::create(attributes);
  for (const std::string& name : BasicAttribute::numericFields()) {
    if (name == "hpMax") continue;
    const double before = *originAttrs.field(name);
    const double after = *next.field(name);
    *curAttrs.field(name) += after - before;
    *originAttrs.field(name) = after;
  }
}

void Fighter::createFromMinion(const json& attendant, Team& team) {
  if (!attendant.is_object()) return;
  auto m = std::make_shared<Fighter>();
  m->name = jf::textAt(attendant, "name");
  m->mid = jf::get(attendant, "id", 0);
  m->spineName = jf::textAt(attendant, "spineName");
  m->icon = jf::textAt(attendant, "photo");
  m->role = "minion";
  m->teamSide = team.side;
  m->hp = jf::numAt(attendant, "hpMax");
  team.setAttendant(std::move(m));
}

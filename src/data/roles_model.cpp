/*
 * Keeps the player's hero records in one JSON table keyed by hero id, and answers questions about
 * levels, skills, worn gear, suit bonuses and fight strength from it. Records are completed once,
 * on construction or in AddRole, by merging configuration rows with server data, and later methods
 * rely on that flattened shape. Worn gear is held twice, in the hero record and in the depots
 * reached through GameData, so the methods that change equipment must update both sides. An
 * equipment change runs from changeEqup through equipmentConfig to the installed sender, and
 * applyEquipmentChange alters local state once the reply accepts it.
 */
#include "data/roles_model.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"

using nlohmann::json;

namespace {
std::string keyOf(const json& id) { return ConfId(id).key(); }

// The order matters to getRoleEquipProperty: the first worn piece of a suit in this order supplies
// the level used for that suit's bonuses.
const RolesModel::Slot kSlots[4] = {RolesModel::Slot::Weapon, RolesModel::Slot::OffHand,
                                    RolesModel::Slot::Cloth, RolesModel::Slot::Toy};

// The depot stays owned elsewhere, so the raw pointer is meant for use within the call. changeSlot
// tests it for null and then still updates the hero records, leaving out the depot half.
EquipDepotModel* depotFor(RolesModel::Slot s) {
  GameData& g = GameData::getInstance();
  switch (s) {
    case RolesModel::Slot::Weapon: return g.getWeapons().get();
    case RolesModel::Slot::OffHand: return g.getOffHand().get();
    case RolesModel::Slot::Cloth: return g.getCloth().get();
    case RolesModel::Slot::Toy: return g.getToy().get();
  }
  return nullptr;
}

// The one worn record of a slot map, or nullptr.
const json* wornRecord(const json& hero, RolesModel::Slot s) {
  auto it = hero.find(RolesModel::slotName(s));
  // A missing field, a non-object and an empty object all count as nothing worn. A filled slot
  // maps one depot key to the piece's record, which is why the first entry is enough.
  if (it == hero.end() || !it->is_object() || it->empty()) return nullptr;
  return &it->begin().value();
}
}  // namespace

// Assigning to existing entries while iterating is allowed because no key is added or removed. A
// table that is not an object is replaced by an empty one, so later lookups can assume an object.
RolesModel::RolesModel(json& rolesTable) : roles(rolesTable) {
  if (!roles.is_object()) roles = json::object();
  for (auto& [id, rec] : roles.items()) rec = completeRoleData(id, rec);
}

// These strings are the field names inside the hero records, used for both reading and writing, so
// they must match what the server sends.
const char* RolesModel::slotName(Slot s) {
  switch (s) {
    case Slot::Weapon: return "weapon";
    case Slot::OffHand: return "offHand";
    case Slot::Cloth: return "cloth";
    case Slot::Toy: return "toy";
  }
  return "";
}

// Merges three layers, later ones winning: the hero table row, the server's top-level fields, then
// the contents of roleAttribute lifted to the top level. With hpMax 100 in the row, 120 in the
// record and 150 in roleAttribute, the result holds 150. A hero without a row is logged and still
// built from server data.
json RolesModel::completeRoleData(const json& id, const json& serverRecord) {
  json out = json::object();
  RoleInitAttrsConf table;
  if (table.load() && table.dictionary() && table.has(ConfId(id))) out = jf::obj(*table.get(ConfId(id)));
  else std::printf("hero %s has no row in the hero table\n", keyOf(id).c_str());
  if (serverRecord.is_object()) {
    for (const auto& [k, v] : serverRecord.items())
      if (k != "roleAttribute") out[k] = v;
    auto ra = serverRecord.find("roleAttribute");
    if (ra != serverRecord.end() && ra->is_object())
      for (const auto& [k, v] : ra->items()) out[k] = v;
  }
  // Every completed record holds the four slot fields.
  for (Slot s : kSlots) jf::slot(out, slotName(s), json::object());
  // The result already holds its own copies of the row's values, so the table can be released
  // before returning.
  table.unload();
  return out;
}

// Returns a pointer into the table itself, so writes through it change the stored hero. It must
// not be used after that hero is erased. An entry that is not an object is reported as absent.
json* RolesModel::find(const json& id) {
  auto it = roles.find(keyOf(id));
  return (it == roles.end() || !it->is_object()) ? nullptr : &*it;
}
const json* RolesModel::find(const json& id) const {
  auto it = roles.find(keyOf(id));
  return (it == roles.end() || !it->is_object()) ? nullptr : &*it;
}

// Refuses a record without an id, and a hero already held, so existing progress is never
// overwritten.
bool RolesModel::AddRole(const json& serverRecord) {
  if (!serverRecord.is_object() || !serverRecord.contains("id")) return false;
  const json id = serverRecord["id"];
  if (find(id)) {
    GameNotice::toast("猎人已经存在，不能再创建");
    return false;
  }
  json rec = completeRoleData(id, serverRecord);
  // The training fields are set after the merge, so a new hero starts untrained whatever the
  // server record said.
  rec["trainingPosition"] = 0;
  rec["trainingStatus"] = TRAINING_STATUS_NONE;
  rec["trainingTargetLv"] = 0;
  roles[keyOf(id)] = std::move(rec);
  return true;
}

void RolesModel::delRoleByID(const json& id) { roles.erase(keyOf(id)); }

// Hands out a copy; changing it does not change the stored hero.
std::optional<json> RolesModel::getRoleByID(const json& id) const {
  if (const json* r = find(id)) return *r;
  return std::nullopt;
}

// An unknown hero gives -1, which callers can tell apart from a real level.
long long RolesModel::getRoleLv(const json& id) const {
  const json* r = find(id);
  return r ? jf::wholeAt(*r, "lv") : -1;
}

bool RolesModel::isHaveTheRoleByRoleId(const json& id) const { return find(id) != nullptr; }

// Starts from the skill's configuration row and lays the hero's own progress fields over it. No
// value means the hero is unknown, while an object without configuration fields means no skill row
// was found.
std::optional<json> RolesModel::getRoleActiveSkillById(const json& id) const {
  const json* r = find(id);
  if (!r) return std::nullopt;
  const json skill = r->contains("roleSkill") ? jf::get((*r)["roleSkill"], "activeSkill", json::object()) : json::object();
  json out = json::object();
  auto t = ActiveSkillConf::create();
  if (skill.contains("id") && t->load() && t->dictionary() && t->has(ConfId(skill["id"])))
    out = jf::obj(*t->get(ConfId(skill["id"])));
  for (const char* f : {"lv", "ex", "totleEx"})
    if (skill.contains(f)) out[f] = skill[f];
  return out;
}

// Unlike the active skill, a record without a skill id gives an empty object at once. That is also
// the state delRolePassiveSkill leaves behind. The id is copied too, so it is present even when
// the table has no row for the skill.
std::optional<json> RolesModel::getRolePassiveSkillById(const json& id) const {
  const json* r = find(id);
  if (!r) return std::nullopt;
  const json skill = r->contains("roleSkill") && (*r)["roleSkill"].is_object()
                         ? jf::get((*r)["roleSkill"], "passiveSkill", json::object()) : json::object();
  if (!skill.is_object() || !skill.contains("id")) return json::object();
  json out = json::object();
  PassiveSkillConf t;
  if (t.load() && t.dictionary() && t.has(ConfId(skill["id"]))) out = jf::obj(*t.get(ConfId(skill["id"])));
  for (const char* f : {"id", "lv", "ex", "totleEx"})
    if (skill.contains(f)) out[f] = skill[f];
  return out;
}

void RolesModel::setRolePassiveSkill(const json& id, const json& skillId, const json& lv,
                                     const json& ex, const json& totleEx) {
  json* r = find(id);
  if (!r) return;
  // A list of string-first pairs becomes a JSON object here. It replaces the whole passive skill,
  // so fields outside these four do not survive.
  jf::slot(*r, "roleSkill", json::object())["passiveSkill"] =
      {{"id", skillId}, {"lv", lv}, {"ex", ex}, {"totleEx", totleEx}};
}

void RolesModel::delRolePassiveSkill(const json& id) {
  json* r = find(id);
  if (!r) return;
  jf::slot(*r, "roleSkill", json::object())["passiveSkill"] = json::object();
}

// Distinguishes two cases: no value when the hero or the slot field is missing, and an empty key
// with an empty object when the slot exists but holds nothing. isWeared relies on the empty key.
std::optional<std::pair<std::string, json>> RolesModel::getWearedInfo(const json& id, Slot s) const {
  const json* r = find(id);
  if (!r || !r->contains(slotName(s))) return std::nullopt;
  const json& slot = (*r)[slotName(s)];
  if (!slot.is_object() || slot.empty()) return std::make_pair(std::string(), json::object());
  return std::make_pair(slot.begin().key(), slot.begin().value());
}

bool RolesModel::isWeared(const json& id, Slot s) const {
  auto w = getWearedInfo(id, s);
  return w && !w->first.empty();
}

// Stamps the hero id into each piece of the map before storing it. It leaves the depot and the
// other heroes alone; changeSlot is the method that keeps those in step.
void RolesModel::setRoleSlot(const json& id, Slot s, json slotMap) {
  json* r = find(id);
  if (!r) return;
  if (!slotMap.is_object()) slotMap = json::object();
  for (auto& [k, rec] : slotMap.items())
    if (rec.is_object()) rec["isUsedById"] = jf::number(jf::num(id));
  (*r)[slotName(s)] = std::move(slotMap);
}

// Works in a fixed order: save the old piece to the depot, overwrite the slot, take the new piece
// from other heroes, then mark it used in the depot. An empty or non-object map just takes the old
// piece off.
void RolesModel::changeSlot(const json& id, Slot s, const json& newSlotMap) {
  json* r = find(id);
  if (!r) return;
  EquipDepotModel* depot = depotFor(s);
  json& slot = jf::slot(*r, slotName(s), json::object());
  if (slot.is_object() && !slot.empty() && depot) {
    const std::string oldKey = slot.begin().key();
    // This refers into the slot, so the copying back has to finish before the slot is overwritten
    // below.
    const json& worn = slot.begin().value();
    auto it = depot->list.find(oldKey);
    if (it != depot->list.end() && it->is_object()) {
      // The worn record may have moved on from the depot's copy, so these fields are written back
      // before the piece is released; otherwise the depot would keep older values.
      for (const char* f : {"eqProperty", "eqLevel", "equipmentId", "rareRank"})
        if (worn.contains(f)) (*it)[f] = worn[f];
      it->erase("isUsedById");
    }
  }
  slot = newSlotMap.is_object() ? newSlotMap : json::object();
  // A piece is worn by one hero: another hero wearing the new piece no longer does.
  if (!slot.empty()) {
    const std::string newKey = slot.begin().key();
    for (auto& [otherId, other] : roles.items()) {
      if (!other.is_object() || &other == r) continue;
      auto it = other.find(slotName(s));
      if (it != other.end() && it->is_object() && it->contains(newKey)) *it = json::object();
    }
  }
  // Marking comes after the release above, so putting the same piece on again ends with isUsedById
  // set rather than erased.
  if (!slot.empty() && depot) {
    auto it = depot->list.find(slot.begin().key());
    if (it != depot->list.end() && it->is_object()) (*it)["isUsedById"] = jf::number(jf::num(id));
  }
}

// Returns an empty array when a lookup fails, otherwise exactly three entries, for two, three and
// four pieces worn, each with an isEnable flag.
json RolesModel::getSuitAttrsById(const json& id, const json& suitPieceId) const {
  json out = json::array();
  const json* r = find(id);
  auto eqTable = WeaponsConfNew::create(suitPieceId);
  if (!r || !eqTable->load() || !eqTable->dictionary() || !eqTable->has(ConfId(suitPieceId))) return out;
  const json suitId = jf::get(*eqTable->get(ConfId(suitPieceId)), "SuitAttribute", json());
  SuitAttributeConf suits;
  if (suitId.is_null() || !suits.load() || !suits.has(ConfId(suitId))) return out;
  const json& suit = *suits.get(ConfId(suitId));
  const json form = jf::get(suit, "suitForm", json::array());
  int worn = 0;
  for (Slot s : kSlots) {
    const json* rec = wornRecord(*r, s);
    if (!rec) continue;
    const double eq = jf::numAt(*rec, "equipmentId", -1);
    // The fallbacks -1 and -2 differ on purpose: a piece without an id can then not match a suit
    // entry that is not a number. The break counts each slot at most once.
    for (const json& f : form)
      if (jf::num(f, -2) == eq) { ++worn; break; }
  }
  const char* lists[3] = {"suit2Attribute", "suit3Attribute", "suit4Attribute"};
  for (int i = 0; i < 3; ++i) {
    json bonus = json::object();
    if (suit.contains(lists[i]) && suit[lists[i]].is_array() && !suit[lists[i]].empty()) bonus = suit[lists[i]][0];
    // Index 0 needs two pieces, index 1 three and index 2 four. With three worn, the first two
    // entries are enabled and the last is not.
    bonus["isEnable"] = worn >= i + 2;
    out.push_back(std::move(bonus));
  }
  return out;
}

// Maps each suit piece's name to whether the hero wears it. Names are the keys, so pieces sharing
// a name share one entry and the last one written stays.
json RolesModel::getAllSuitName(const json& id, const json& suitPieceId) const {
  json out = json::object();
  const json* r = find(id);
  json form = getAllSuitId(id, suitPieceId);
  auto eqTable = WeaponsConfNew::create(suitPieceId);
  if (!r || !eqTable->load() || !eqTable->dictionary()) return out;
  for (const json& pieceId : form) {
    if (!eqTable->has(ConfId(pieceId))) continue;
    bool wears = false;
    for (Slot s : kSlots)
      if (const json* rec = wornRecord(*r, s)) wears = wears || jf::numAt(*rec, "equipmentId", -1) == jf::num(pieceId, -2);
    out[jf::textAt(*eqTable->get(ConfId(pieceId)), "name")] = wears;
  }
  return out;
}

// The hero id is ignored; the list depends on the piece alone. A piece without a suit gives an
// empty array.
json RolesModel::getAllSuitId(const json&, const json& suitPieceId) const {
  auto eqTable = WeaponsConfNew::create(suitPieceId);
  if (!eqTable->load() || !eqTable->dictionary() || !eqTable->has(ConfId(suitPieceId))) return json::array();
  const json suitId = jf::get(*eqTable->get(ConfId(suitPieceId)), "SuitAttribute", json());
  SuitAttributeConf suits;
  if (suitId.is_null() || !suits.load() || !suits.has(ConfId(suitId))) return json::array();
  return jf::get(*suits.get(ConfId(suitId)), "suitForm", json::array());
}

// Adds up the worn pieces' own properties first, then the enabled suit bonuses. A known hero
// always gets keys 1 to 15, with 0 where no piece contributes, while an unknown hero gets an empty
// object.
json RolesModel::getRoleEquipProperty(const json& id) const {
  json sum = json::object();
  const json* r = find(id);
  if (!r) return sum;
  std::vector<json> worn;
  for (Slot s : kSlots) {
    const json* rec = wornRecord(*r, s);
    worn.push_back(rec ? *rec : json());
  }
  for (int p = 1; p <= 15; ++p) {
    const std::string key = std::to_string(p);
    double total = 0;
    for (const json& rec : worn)
      if (rec.is_object() && rec.contains("eqProperty") && rec["eqProperty"].is_object())
        total += jf::num(jf::get(rec["eqProperty"], key, json(0)));
    sum[key] = jf::number(total);
  }
  // Ensures a suit is credited once, however many of its pieces are worn. If weapon and cloth
  // belong together, the weapon's turn adds the bonuses and marks both, and the cloth's turn is
  // skipped.
  std::vector<bool> marked(worn.size(), false);
  for (std::size_t i = 0; i < worn.size(); ++i) {
    const json& rec = worn[i];
    if (!rec.is_object() || marked[i]) continue;
    const double eq = jf::numAt(rec, "equipmentId", -1);
    // Suit bonuses are looked up for ids strictly between 39000 and 40000; pieces outside that
    // range contribute their own properties only.
    if (!(eq > 39000 && eq < 40000)) continue;
    const double level = jf::numAt(rec, "eqLevel");
    for (const json& bonus : getSuitAttrsById(id, jf::number(eq))) {
      if (!jf::flagAt(bonus, "isEnable")) continue;
      const std::string key = jf::textAt(bonus, "attributeName");
      // The bonus grows with the level of the piece being visited: value 10, developValue 2 and
      // level 5 add 20. An attribute not yet in the sum is created.
      const double add = jf::numAt(bonus, "value") + level * jf::numAt(bonus, "developValue");
      sum[key] = jf::number(jf::num(jf::get(sum, key, json(0))) + add);
    }
    const json form = getAllSuitId(id, jf::number(eq));
    for (std::size_t j = 0; j < worn.size(); ++j) {
      if (!worn[j].is_object()) continue;
      const double other = jf::numAt(worn[j], "equipmentId", -1);
      for (const json& f : form)
        if (jf::num(f, -2) == other) marked[j] = true;
    }
    marked[i] = true;
  }
  return sum;
}

// Computes the value from the tables for the level passed in, not the hero's stored level: base
// 100 with growth 5 at level 3 gives 115. The growth row is found by clazz, or by the hero id when
// the record has none.
double RolesModel::getBasicProperty(const json& id, const std::string& key, double level) const {
  const json* r = find(id);
  if (!r) return 0;
  double base = 0;
  RoleInitAttrsConf heroes;
  if (heroes.load() && heroes.has(ConfId(id))) base = jf::numAt(*heroes.get(ConfId(id)), key.c_str());
  HunterDevelopConf growth;
  const json clazz = jf::get(*r, "clazz", id);
  if (growth.load() && growth.has(ConfId(clazz))) {
    const json& row = *growth.get(ConfId(clazz));
    if (row.contains(key)) return base + jf::num(row[key]) * level;
  }
  return base;
}

// Returns the state before and after. For an unknown hero or an unavailable experience table, both
// are default states and the hero is unchanged.
std::pair<RolesModel::ExpState, RolesModel::ExpState> RolesModel::addExp(const json& id, long long amount) {
  ExpState before, after;
  json* r = find(id);
  if (!r) return {before, after};
  HunterExpConf expTable;
  HunterDevelopConf growth;
  if (!expTable.load() || !expTable.dictionary()) return {before, after};
  growth.load();
  const long long top = static_cast<long long>(expTable.getCount());
  // The cost of leaving a level sits in the next level's row. At the top level there is no next
  // row, so its own row is used to keep a figure available.
  auto need = [&](long long lv) {
    const long long row = lv < top ? lv + 1 : lv;
    return expTable.has(row) ? jf::wholeAt(*expTable.get(row), "lvlUpExp") : 0;
  };
  long long lv = jf::wholeAt(*r, "lv", 1), exp = jf::wholeAt(*r, "exp");
  before = {exp, lv, need(lv)};
  exp += amount;
  // These columns identify the class or hero. Some may be numeric, such as clazz, and would
  // otherwise be added up at every level gained.
  static const char* kSkip[] = {"id", "name", "speed", "nickName", "clazz", "spineName", "desc", "photo"};
  const json clazz = jf::get(*r, "clazz", id);
  // One pass per level, so a large amount can raise several. If rows 2, 3 and 4 cost 100, 200 and
  // 300, a level 1 hero with 50 exp gaining 300 passes level 2 with 250 left, reaches level 3 with
  // 50 and stops. At the top level the surplus stays in exp.
  while (lv < top && expTable.has(lv + 1)) {
    const long long step = jf::wholeAt(*expTable.get(lv + 1), "lvlUpExp");
    if (exp < step) break;
    exp -= step;
    ++lv;
    if (growth.dictionary() && growth.has(ConfId(clazz))) {
      for (const auto& [k, v] : growth.get(ConfId(clazz))->items()) {
        bool skip = false;
        for (const char* s : kSkip) skip = skip || k == s;
        // Growth is applied only to numeric fields the hero already has; it never introduces a new
        // one.
        if (skip || !r->contains(k) || !jf::isNum((*r)[k]) || !jf::isNum(v)) continue;
        (*r)[k] = jf::number(jf::num((*r)[k]) + jf::num(v));
      }
    }
  }
  (*r)["exp"] = exp;
  (*r)["lv"] = lv;
  after = {exp, lv, need(lv)};
  return {before, after};
}

// Sums weighted parts and cuts the fraction once, at the end. hpMax 2000 gives 100, attacks of 150
// and 50 give 40, and defensive and rating stats totalling 60 give 120. A class 4 skill at level 3
// adds 3 and a class 8 skill at level 2 adds 4, making 267.
long long RolesModel::fightCapacity(const json& r) {
  const double h = jf::numAt(r, "hpMax") / 20.0;
  const double a = (jf::numAt(r, "pAtk") + jf::numAt(r, "mAtk")) / 5.0;
  double d = 0;
  for (const char* k : {"pDef", "mDef", "pPen", "mPen", "critical", "toughness", "hitRating", "dodge"})
    d += jf::numAt(r, k);
  d *= 2;
  double sA = 0, sB = 0;
  auto skills = WeaponsSkillConf::create(jf::get(r, "id", json()));
  if (r.contains("acquiredSkills") && r["acquiredSkills"].is_object() && skills->load() && skills->dictionary()) {
    for (const auto& [sid, lv] : r["acquiredSkills"].items()) {
      if (!skills->has(sid)) continue;  // a skill without a row adds nothing
      const long long cls = jf::wholeAt(*skills->get(sid), "skillClass");
      if (cls == 4 || cls == 5) sA += jf::num(lv);
      else if (cls == 8 || cls == 9) sB += 2 * jf::num(lv);
    }
  }
  std::printf("fight capacity parts: hp %.2f atk %.2f def %.2f skillA %.0f skillB %.0f\n", h, a, d, sA, sB);
  return static_cast<long long>(std::trunc(h + a + d + sA + sB));
}

// When a record table is passed, only that table is searched: a hero absent from it scores 0 even
// if this model holds one with the same id.
long long RolesModel::getRoleFcbyRoleId(const json& id, const json* records) const {
  if (records) {
    auto it = records->find(keyOf(id));
    return (it == records->end() || !it->is_object()) ? 0 : fightCapacity(*it);
  }
  const json* r = find(id);
  return r ? fightCapacity(*r) : 0;
}

void RolesModel::addNewSkill(const json& classId, const json& skillId, const json& level) {
  for (auto& [id, r] : roles.items()) {
    if (!r.is_object() || jf::wholeAt(r, "clazz", jf::whole(json(id))) != jf::whole(classId)) continue;
    json& skills = jf::slot(r, "acquiredSkills", json::object());
    const std::string key = keyOf(skillId);
    // A learned skill is only ever raised: giving level 2 to a hero who has level 3 leaves 3.
    if (!skills.contains(key) || jf::num(skills[key]) < jf::num(level)) skills[key] = level;
  }
}

std::optional<json> RolesModel::getAmuletWearedById(const json& id) const {
  const json* r = find(id);
  if (!r || !r->contains("amulet") || !(*r)["amulet"].is_object() || !(*r)["amulet"].contains("type"))
    return std::nullopt;
  return (*r)["amulet"];
}

// A hero of the class with an empty weapon slot does not end the search; the first one with a
// weapon decides. Two zeros mean none was found.
std::pair<long long, long long> RolesModel::getWearedWeaponIdAndLv(const json& classId) const {
  for (const auto& [id, r] : roles.items()) {
    if (!r.is_object() || jf::wholeAt(r, "clazz", jf::whole(json(id))) != jf::whole(classId)) continue;
    if (const json* w = wornRecord(r, Slot::Weapon))
      return {jf::wholeAt(*w, "equipmentId"), jf::wholeAt(*w, "eqLevel")};
  }
  return {0, 0};
}

json RolesModel::getWeaponTree(const json& classId) const {
  for (const auto& [id, r] : roles.items())
    if (r.is_object() && jf::wholeAt(r, "clazz", jf::whole(json(id))) == jf::whole(classId) &&
        r.contains("weaponTree") && r["weaponTree"].is_array())
      return r["weaponTree"];
  return json::array();
}

// Entries are compared as whole numbers, and non-numeric entries in the tree are passed over.
bool RolesModel::isWeaponUnlocked(const json& heroId, const json& weaponId) const {
  const json* r = find(heroId);
  if (!r || !jf::isNum(weaponId)) return false;
  auto tree = r->find("weaponTree");
  if (tree == r->end() || !tree->is_array()) return false;
  const long long want = jf::whole(weaponId);
  for (const json& w : *tree)
    if (jf::isNum(w) && jf::whole(w) == want) return true;
  return false;
}

// ---- armour, skill points, the equipment change ----

namespace {
// The sender is created on first use and shared by all instances, so it stays installed when the
// model is rebuilt.
RolesModel::EquipmentSender& equipmentSender() {
  static RolesModel::EquipmentSender s;
  return s;
}

// The hero field of an armour kind, "" for another kind.
std::string fieldOfKind(long long kind) {
  // Heavy and light kinds share one field, so putting on a light helmet replaces a heavy one.
  switch (kind) {
    case ITEM_TYPE_HEAVYHELMETS:
    case ITEM_TYPE_LIGHTHELMETS: return "helmetId";
    case ITEM_TYPE_HEAVYCLOTHES:
    case ITEM_TYPE_LIGHTCLOTHES: return "clothId";
    case ITEM_TYPE_HEAVYTROUSER:
    case ITEM_TYPE_LIGHTTROUSER: return "trouserId";
    default: return "";
  }
}

json pieceNumber(const std::string& key) {
  const json k(key);
  return jf::isNum(k) ? jf::number(jf::num(k)) : jf::number(jf::whole(k));
}
}  // namespace

json RolesModel::getHeavyRolesClazz() { return json::array({1, 4, 5, 7}); }
json RolesModel::getLightRolesClazz() { return json::array({2, 3, 6, 8}); }

json RolesModel::getAllWearArmor() const {
  json out = json::array();
  for (const json& e : EquipmentDepotModel().getArmorList()) {
    const long long wearer = jf::wholeAt(e, "roleId", 0);
    // A piece counts as worn only if its wearer is a hero held here.
    if (wearer > 0 && find(json(wearer))) out.push_back(e);
  }
  return out;
}

void RolesModel::addSp(const json& id, long long amount) {
  json* r = find(id);
  if (!r) return;
  (*r)["sp"] = jf::wholeAt(*r, "sp") + amount;
}

// An empty result means the record is not armour, and both equipmentConfig and
// applyEquipmentChange then treat it as a weapon.
std::string RolesModel::armorField(const json& record) {
  if (!record.is_object()) return "";
  std::string f = fieldOfKind(jf::wholeAt(record, "itemType", 0));
  if (!f.empty()) return f;
  // A record without its kind: the kind whose table holds its type.
  const json type = jf::get(record, "type");
  if (HeavyHelmetsDepotModel().holdsType(type) || LightHelmetsDepotModel().holdsType(type)) return "helmetId";
  if (HeavyClothesDepotModel().holdsType(type) || LightClothesDepotModel().holdsType(type)) return "clothId";
  if (HeavyTrouserDepotModel().holdsType(type) || LightTrouserDepotModel().holdsType(type)) return "trouserId";
  return "";
}

// Resolves a record to a key in the weapon depot, trying the most specific evidence first: its
// depotKey, its id as a key, then a match on equipmentId. An empty string means no such piece is
// held.
std::string RolesModel::weaponKeyOf(const json& id, const json& record) const {
  auto weapons = GameData::getInstance().getWeapons();
  if (!weapons || !record.is_object()) return "";
  const std::string own = jf::textAt(record, "depotKey");
  if (!own.empty() && weapons->list.contains(own)) return own;
  const json eq = jf::get(record, "equipmentId", jf::get(record, "id"));
  // The depot's lists give a piece its key as `id`.
  const std::string idKey = ConfId(jf::get(record, "id")).key();
  auto held = weapons->list.find(idKey);
  // The id may be an equipment number rather than a depot key, so the entry found under it must
  // also have the same equipmentId before it is accepted.
  if (!idKey.empty() && held != weapons->list.end() && held->is_object() &&
      jf::num(jf::get(*held, "equipmentId")) == jf::num(eq))
    return idKey;
  if (!jf::isNum(eq)) return "";
  // Among equal pieces, one already marked for this hero wins, then the first unused one. If key 7
  // is used by hero 2 and key 9 is free, hero 1 gets 9 and hero 2 gets 7.
  std::string free;
  for (const auto& [key, piece] : weapons->list.items()) {
    if (!piece.is_object() || jf::num(jf::get(piece, "equipmentId")) != jf::num(eq)) continue;
    const long long by = jf::wholeAt(piece, "isUsedById", 0);
    if (by == jf::whole(id)) return key;  // already this hero's
    if (by == 0 && free.empty()) free = key;
  }
  if (!free.empty()) return free;
  // With each matching piece in use by someone else, the first is taken anyway; changeSlot then
  // removes it from the hero wearing it.
  for (const auto& [key, piece] : weapons->list.items())
    if (piece.is_object() && jf::num(jf::get(piece, "equipmentId")) == jf::num(eq)) return key;
  return "";
}

// Describes the hero's full outfit with one piece exchanged, without changing the model. With
// weapon 12 worn, helmet 5 replaced by helmet 8 gives weaponId 12 and helmetId 8, and 0 for empty
// places. No value is returned if the hero is unknown or the piece is not in its depot.
std::optional<json> RolesModel::equipmentConfig(const json& id, const json& record) const {
  const json* r = find(id);
  if (!r) return std::nullopt;
  json fields = {{"roleId", jf::number(jf::num(id))}, {"weaponId", 0}, {"amuletId", 0},
                 {"helmetId", 0}, {"clothId", 0}, {"trouserId", 0}};
  if (wornRecord(*r, Slot::Weapon)) fields["weaponId"] = pieceNumber(r->at("weapon").begin().key());
  const json amulet = jf::get(*r, "amulet", json());
  if (amulet.is_object()) fields["amuletId"] = jf::get(amulet, "id", jf::get(amulet, "type", 0));
  for (const char* f : {"helmetId", "clothId", "trouserId"}) fields[f] = jf::get(*r, f, 0);
  const std::string armor = armorField(record);
  if (!armor.empty()) {
    auto armors = GameData::getInstance().getArmors();
    const json piece = jf::get(record, "id");
    if (!armors || !armors->list.contains(ConfId(piece).key())) return std::nullopt;
    fields[armor] = jf::number(jf::num(piece));
    return fields;
  }
  const std::string key = weaponKeyOf(id, record);
  if (key.empty()) return std::nullopt;
  fields["weaponId"] = pieceNumber(key);
  return fields;
}

void RolesModel::applyEquipmentChange(const json& id, const json& record) {
  json* r = find(id);
  if (!r) return;
  const std::string armor = armorField(record);
  if (armor.empty()) {
    auto weapons = GameData::getInstance().getWeapons();
    const std::string key = weaponKeyOf(id, record);
    if (!weapons || key.empty()) return;
    // weaponKeyOf returns only keys present in the list, so this lookup does not insert a new
    // entry. The piece is copied because the slot keeps its own record beside the depot's.
    json piece = weapons->list[key];
    piece["isUsedById"] = jf::number(jf::num(id));
    changeSlot(id, Slot::Weapon, json{{key, piece}});
    return;
  }
  auto armors = GameData::getInstance().getArmors();
  if (!armors) return;
  const std::string newKey = ConfId(jf::get(record, "id")).key();
  auto it = armors->list.find(newKey);
  if (it == armors->list.end() || !it->is_object()) return;
  // The old piece is free again.
  const json old = jf::get(*r, armor, 0);
  // The old piece is released before the new one is claimed at the end, so choosing the piece
  // already worn erases its roleId and then sets it again.
  if (jf::whole(old) != 0) {
    auto o = armors->list.find(ConfId(old).key());
    if (o != armors->list.end() && o->is_object()) o->erase("roleId");
  }
  // A piece is worn by one hero.
  for (auto& [otherId, other] : roles.items()) {
    if (!other.is_object() || &other == r) continue;
    if (other.contains(armor) && ConfId(other[armor]).key() == newKey) other[armor] = 0;
  }
  (*it)["roleId"] = jf::number(jf::num(id));
  (*r)[armor] = jf::number(jf::num(jf::get(record, "id")));
}

// Installing an empty function removes the sender, after which changeEqup reports failure without
// sending.
void RolesModel::setEquipmentSender(EquipmentSender sender) { equipmentSender() = std::move(sender); }
bool RolesModel::hasEquipmentSender() { return static_cast<bool>(equipmentSender()); }

// Nothing changes locally until the sender reports acceptance. If the request cannot be built,
// done is called with false before this returns; done itself may be empty.
void RolesModel::changeEqup(const json& id, const json& record, std::function<void(bool)> done) {
  const auto fields = equipmentConfig(id, record);
  if (!fields || !equipmentSender()) {
    std::printf("equipment change for hero %s cannot be built: nothing sent\n", keyOf(id).c_str());
    if (done) done(false);
    return;
  }
  // The id, record and callback are captured by value because the caller's references may be gone
  // when the reply arrives. The model itself is deliberately not captured.
  equipmentSender()(*fields, [id, record, done](bool accepted) {
    // The data root may have been rebuilt while the request was out: mirror into the live one.
    if (accepted)
      if (auto roles = GameData::getInstance().getRoles()) roles->applyEquipmentChange(id, record);
    if (done) done(accepted);
  });
}

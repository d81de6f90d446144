/*
 * Keeps the player's holdings as JSON maps behind depot objects and routes grants, counts and
 * removals to them by item id. DepotManager::getDepotById turns an id into a Depot value,
 * countDepot and equipDepot turn that into a model of GameData, and the model changes its `list`.
 * Some depots map an id to a count, others map a piece's key to a record with its own level and
 * properties. For reading, the getList methods join what is held with rows of the configuration
 * tables and return new JSON, so editing a returned entry leaves the holding unchanged. The
 * equipment and valuables views combine such lists for display.
 */
#include "data/depot/depot_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/equip_data_util.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/roles_model.h"

using nlohmann::json;

namespace {

// Storing and finding must use the same key form, so ids pass through here before they index a
// list.
std::string keyOf(const json& id) { return ConfId(id).key(); }

// Writes through the reference, so a null or an array in the caller's own data becomes an empty
// object. Without this, indexing an array by a text key would throw.
json& objectOr(json& t) {
  if (!t.is_object()) t = json::object();
  return t;
}

// A key for a piece the client makes itself (a grant by type and count): one above the
// highest numeric key held, so it never replaces a piece.
long long freshPieceKey(const json& list) {
  // Starting from 0 gives an empty list the key 1. Keys that are not numbers are skipped: "7",
  // "12" and "abc" give 13.
  long long top = 0;
  for (const auto& [k, v] : list.items())
    if (auto n = confNumber(json(k)); n && *n > static_cast<double>(top)) top = static_cast<long long>(*n);
  return top + 1;
}

// Whether a freshly made table holds a row for the id (a table that fails to load: no).
bool tableHas(AbstractConf&& t, const json& id) {
  return t.load() && t.dictionary() && t.has(ConfId(id));
}

}  // namespace

// ---- AbstractDepotModel -------------------------------------------------------------------

AbstractDepotModel::AbstractDepotModel() : list(own_) {}
AbstractDepotModel::AbstractDepotModel(json& table) : list(objectOr(table)) {}

// Returns the part that did not fit, 0 when everything did. With 9990 held, adding 20 makes 10010:
// the entry is set to 9999 and 11 comes back for the caller to report.
long long AbstractDepotModel::add(const json& id, long long count) {
  const std::string key = keyOf(id);
  json& entry = list[key];
  // An absent entry, or one that is not a number, counts as 0 and is overwritten by the new count.
  const long long now = (entry.is_number() ? jf::whole(entry) : 0) + count;
  if (now > DEPOT_STACK_MAX_COUNT) {
    entry = DEPOT_STACK_MAX_COUNT;
    return now - DEPOT_STACK_MAX_COUNT;
  }
  entry = now;
  return 0;
}

bool AbstractDepotModel::del(const json& id, long long count) {
  auto it = list.find(keyOf(id));
  if (it == list.end() || !it->is_number()) return false;
  const long long held = jf::whole(*it);
  // All or nothing: asking for more than is held changes nothing and returns false, and so does a
  // negative count, which would otherwise add items.
  if (count > held || count < 0) return false;
  // An entry that reaches zero is removed, so the item disappears from getList() and
  // getTypeCount().
  if (held - count == 0) list.erase(it);
  else *it = held - count;
  return true;
}

long long AbstractDepotModel::getCountById(const json& id) const {
  auto it = list.find(keyOf(id));
  return (it == list.end() || !it->is_number()) ? 0 : jf::whole(*it);
}

// Counts members of the map, not units, and includes entries of 0 and members that are not counts.
std::size_t AbstractDepotModel::getTypeCount() const { return list.size(); }

json AbstractDepotModel::getList() const {
  json out = json::object();
  auto t = table();
  // table() supplies the configuration table that belongs to the depot. If there is none or it
  // cannot be read, the result is an empty object.
  if (!t || !t->load() || !t->dictionary()) return out;
  for (const auto& [id, count] : list.items()) {
    if (!count.is_number() || !t->has(id)) continue;  // backpack also holds non-count members
    // The row is copied because `count` is added to it and because the table is unloaded before
    // the result is returned.
    json e = jf::obj(*t->get(id));
    e["count"] = count;
    out[id] = std::move(e);
  }
  t->unload();
  return out;
}

json AbstractDepotModel::getItem(const json& id) const {
  auto t = table();
  if (!t || !t->load() || !t->dictionary()) return nullptr;
  const json* row = t->get(ConfId(id));
  // Null means that the table has no such row. An item that has a row but is not held comes back
  // with `count` 0, so callers must look at the count to learn whether the player has it.
  if (!row) return nullptr;
  json e = jf::obj(*row);
  e["count"] = getCountById(id);
  return e;
}

bool AbstractDepotModel::delItem(const json& id, long long n) {
  const std::string key = keyOf(id);
  const long long held = getCountById(id);
  if (held - n < 0 || n < 0) return false;
  // Unlike del(), this leaves an entry of 0 behind when the last unit goes, so the id still
  // appears in getList() with `count` 0.
  list[key] = held - n;
  return true;
}

long long AbstractDepotModel::getDepotCount() { return DepotManager::getDepotCount(DepotManager::kGroupStackable); }

json GemsDepotModel::getList() const {
  json out = json::object();
  for (const auto& [id, count] : list.items()) {
    if (!count.is_number()) continue;
    // Gems have one file per weapon class, so the table is chosen and loaded per entry: 70215
    // belongs to class 3 and is looked up in Gems_3.json. Ids outside 70000 to 70799 have no class
    // and are left out.
    const auto cls = GemsConf::getClassById(json(id));
    if (!cls) continue;
    auto t = GemsConf::create(*cls);
    if (!t->load() || !t->dictionary() || !t->has(id)) continue;
    json e = jf::obj(*t->get(id));
    e["count"] = count;
    out[id] = std::move(e);
  }
  return out;
}

// -1 covers several cases: the prop is not held, the table or the row is missing, or the row has
// no `limit`.
long long PropDepotModel::getPropLimitById(const json& id) const {
  if (!list.contains(keyOf(id))) return -1;
  PropsConf t;
  if (!t.load() || !t.has(ConfId(id))) return -1;
  return jf::wholeAt(*t.get(ConfId(id)), "limit", -1);
}

// Replaces the whole map and does not merge; a value that is not an object empties the depot.
void PropDepotModel::commitData(const json& map) { list = map.is_object() ? map : json::object(); }

// These table() methods tie a depot to its configuration table. They return a fresh, unloaded
// object that the caller owns, and getList() and getItem() load it themselves.
std::unique_ptr<AbstractConf> PropDepotModel::table() const { return std::make_unique<PropsConf>(); }
std::unique_ptr<AbstractConf> MaterialDepotModel::table() const { return std::make_unique<MaterialsConf>(); }
std::unique_ptr<AbstractConf> BaptizeStonesDepotModel::table() const { return std::make_unique<BaptizeStoneConf>(); }
std::unique_ptr<AbstractConf> OthersDepotModel::table() const { return std::make_unique<OtherPropsConf>(); }
std::unique_ptr<AbstractConf> NormalItemDepotModel::table() const { return std::make_unique<NormalItemConf>(); }
std::unique_ptr<AbstractConf> ItemDebirsDepotModel::table() const { return std::make_unique<ItemDebrisConf>(); }
std::unique_ptr<AbstractConf> MakeFormulaDepotModel::table() const { return std::make_unique<MakeFormulaConf>(); }
std::unique_ptr<AbstractConf> RoleDebirsDepotModel::table() const { return std::make_unique<RoleDebrisConf>(); }
std::unique_ptr<AbstractConf> SkillDebirsDepotModel::table() const { return std::make_unique<PassiveDebrisConf>(); }
std::unique_ptr<AbstractConf> TaskItemDepotModel::table() const { return std::make_unique<MaskItemConf>(); }

// Uses the text as the key directly, so an id passed as a number finds nothing. Unlike
// getCountById(), it separates an item that is absent (nullopt) from one held with a count of 0.
std::optional<long long> OthersDepotModel::getOtherById(const json& id) const {
  if (!id.is_string()) return std::nullopt;
  auto it = list.find(id.get<std::string>());
  if (it == list.end() || !it->is_number()) return std::nullopt;
  return jf::whole(*it);
}

// Sums the units of the numeric entries: counts of 3 and 5 give 8, where getTypeCount() gives 2.
long long OthersDepotModel::getCount() const {
  long long sum = 0;
  for (const auto& [id, n] : list.items())
    if (n.is_number()) sum += jf::whole(n);
  return sum;
}

json WeaponMouldsDepotModel::getList(const json& weaponClass) const {
  json out = json::object();
  // Mould files are split by weapon class, so the result covers one class; moulds of other classes
  // have no row in this table and are skipped.
  auto t = WeaponsMouldConf::create(weaponClass);
  if (!t->load() || !t->dictionary()) return out;
  for (const auto& [id, count] : list.items()) {
    if (!t->has(id)) continue;
    json e = jf::obj(*t->get(id));
    e["count"] = count;
    out[id] = std::move(e);
  }
  return out;
}

// Adds without the stack limit that AbstractDepotModel::add applies, so there is no remainder and
// the result is 0.
long long NormalItemDepotModel::add(const json& id, long long count) {
  json& entry = list[keyOf(id)];
  entry = (entry.is_number() ? jf::whole(entry) : 0) + count;
  return 0;
}

// ---- Runes ---------------------------------------------------------------------------------

json RuneDepotModel::getList() const {
  json out = json::object();
  RuneConf t;
  if (!t.load() || !t.dictionary()) return out;
  for (const auto& [key, rune] : list.items()) {
    if (!rune.is_object()) continue;
    const std::string type = jf::textAt(rune, "type");
    if (!t.has(type)) continue;
    json e = jf::obj(*t.get(type));
    // The rune's own values go over the copied row, so they must be written after it; a field that
    // the record lacks keeps the row's value.
    for (const char* f : {"id", "type", "lv", "exp"})
      if (rune.contains(f)) e[f] = rune[f];
    e["roleId"] = 0;
    // Runs last, when the entry already carries the rune's own level and not the one from the
    // table row.
    EquipDataUtil::getInstance().composeEquipAttribute(ITEM_TYPE_RUNES, e);
    out[key] = std::move(e);
  }
  return out;
}

bool RuneDepotModel::isRuneIndepot(const json& id) const { return list.contains(keyOf(id)); }

// Builds the complete list to pick out one entry, so it costs as much as getList(). Null can also
// mean that the rune is held but its type has no table row, while isRuneIndepot() says true.
json RuneDepotModel::getRuneInfoById(const json& id) const {
  json all = getList();
  auto it = all.find(keyOf(id));
  return it == all.end() ? json() : *it;
}

void RuneDepotModel::add(const json& type, const json& id) {
  addNewRune({{"type", type}, {"id", id}, {"lv", 0}, {"exp", 0}});
}

void RuneDepotModel::addNewRune(const json& record) {
  if (!record.is_object() || !record.contains("id")) return;
  // A record with an id that is already held replaces the old one completely; nothing is merged.
  list[keyOf(record["id"])] = record;
}

void RuneDepotModel::del(const json& id) { list.erase(keyOf(id)); }

long long RuneDepotModel::getCountByType(const json& type) const {
  long long n = 0;
  for (const auto& [key, rune] : list.items())
    if (rune.is_object() && keyOf(jf::get(rune, "type", json())) == keyOf(type)) ++n;
  return n;
}

void RuneDepotModel::addEnhanceLv(const json& id) {
  auto it = list.find(keyOf(id));
  if (it != list.end() && it->is_object()) (*it)["lv"] = jf::wholeAt(*it, "lv") + 1;
}

// Sets both values as given, whereas addEnhanceLv() counts up from the stored level. An unknown id
// is ignored in both.
void RuneDepotModel::strengthenRune(const json& id, const json& exp, const json& level) {
  auto it = list.find(keyOf(id));
  if (it == list.end() || !it->is_object()) return;
  (*it)["exp"] = exp;
  (*it)["lv"] = level;
}

// ---- Equipment -----------------------------------------------------------------------------

EquipDepotModel::EquipDepotModel(json& table, Kind kind) : list(objectOr(table)), kind_(kind) {}

json EquipDepotModel::getRolePropertyTable() {
  return {{"pAtk", 1},     {"mAtk", 2},      {"def", 3},       {"hpMax", 4},
          {"apMax", 5},    {"speed", 6},     {"critical", 7},  {"vampire", 8},
          {"BattleEndHpRecover", 9},         {"BattleEndApRecover", 10},
          {"extraCoin", 11}, {"extraExp", 12}, {"viewField", 13}, {"fingMagic", 14},
          {"addOneHole", 15}};
}

json EquipDepotModel::complete(const json& piece) const {
  if (!piece.is_object()) return nullptr;
  const json eqId = jf::get(piece, "equipmentId", json());
  // The piece's own id picks the table, whatever kind of depot holds it. Null tells the caller
  // that the piece is not an object or has no row there.
  auto t = WeaponsConfNew::create(eqId);
  if (!t->load() || !t->dictionary() || !t->has(ConfId(eqId))) {
    std::printf("equipment %s has no table row\n", ConfId(eqId).key().c_str());
    return nullptr;
  }
  json e = jf::obj(*t->get(ConfId(eqId)));
  e["eqProperty"] = jf::get(piece, "eqProperty", json::object());
  // Laid over the row so that the piece's own rank and level win; a field missing from the piece
  // leaves the row's value in place.
  for (const char* f : {"equipmentId", "rareRank", "eqLevel"})
    if (piece.contains(f)) e[f] = piece[f];
  return e;
}

json EquipDepotModel::getList() const {
  json out = json::object();
  for (const auto& [key, piece] : list.items()) {
    json e = complete(piece);
    // A piece without a table row is left out of the result but stays in the depot.
    if (!e.is_null()) out[key] = std::move(e);
  }
  return out;
}

bool EquipDepotModel::isHave(const json& key) const {
  // A key that reads as a number is looked up in its numeric form, and another text as it stands.
  auto n = confNumber(key);
  return n ? list.contains(ConfId(*n).key()) : list.contains(keyOf(key));
}

json EquipDepotModel::getInfoById(const json& key) const {
  auto it = list.find(keyOf(key));
  if (it == list.end()) return nullptr;
  json e = complete(*it);
  // Three outcomes: null when the key is not held, an empty object when the piece is held but has
  // no table row, and the completed piece otherwise.
  return e.is_null() ? json::object() : e;
}

bool EquipDepotModel::add(const json& key, const json& record, const json&) {
  // The one case in which nothing is stored: without an equipmentId there is no way to tell what
  // the piece is. A missing table row does not make the grant fail.
  if (!record.is_object() || jf::get(record, "equipmentId", json()).is_null()) {
    std::printf("equipment grant under %s carries no piece record: nothing stored\n", keyOf(key).c_str());
    return false;
  }
  const json eqId = record["equipmentId"];
  // The row lies in the table the piece's own id selects: a suit or legendary piece has its
  // row in the suit or legendary table, whichever depot it goes to.
  auto t = WeaponsConfNew::create(eqId);
  json entry;
  if (t->load() && t->dictionary() && t->has(ConfId(eqId))) {
    entry = jf::obj(*t->get(ConfId(eqId)));
  } else {
    // Without a row the piece keeps the record it was granted with (not an empty entry).
    std::printf("equipment %s has no row in its table; the granted record is kept\n", ConfId(eqId).key().c_str());
    entry = record;
    // delEQU() takes the presence of this field as a sign that the piece is worn, so a newly
    // granted piece must not bring it along.
    entry.erase("isUsedById");
  }
  // Written after both branches so that the granted values replace those of the row, and so that
  // `eqProperty` exists in the stored entry either way.
  entry["eqProperty"] = jf::get(record, "eqProperty", json::object());
  for (const char* f : {"equipmentId", "rareRank", "eqLevel"})
    if (record.contains(f)) entry[f] = record[f];
  list[keyOf(key)] = std::move(entry);
  return true;
}

void EquipDepotModel::del(const json& key) { list.erase(keyOf(key)); }

// Goes through the stored records without loading a table. Two matching pieces at levels 2 and 5
// give {2, 5}; no match gives {0, 0}.
std::pair<long long, long long> EquipDepotModel::getCountAndMaxLvById(const json& equipmentId) const {
  const std::string want = keyOf(equipmentId);
  long long count = 0, maxLv = 0;
  for (const auto& [key, piece] : list.items()) {
    if (!piece.is_object() || keyOf(jf::get(piece, "equipmentId", json())) != want) continue;
    ++count;
    maxLv = std::max(maxLv, jf::wholeAt(piece, "eqLevel"));
  }
  return {count, maxLv};
}

// ---- Amulets -------------------------------------------------------------------------------

AmuletsDepotModel::AmuletsDepotModel(json& table) : list(objectOr(table)) {}

// One list of element attack keys for every reader: the equipment data utility's.
json AmuletsDepotModel::getElementAtkTable() { return EquipDataUtil::getElementAtkTable(); }

int AmuletsDepotModel::getClassIdByAmuletType(const json& type) {
  const double v = jf::num(type, -1);
  // 0 is no valid class, so AmuletConf::create() chooses no file for it and the caller's load or
  // row test fails. Types below 60100 count as class 1; 60350 gives 3.5, cut to 3, plus 1 is class
  // 4.
  if (v >= 60800) return 0;
  if (v < 60100) return 1;
  return static_cast<int>((v - 60000) / 100) + 1;
}

json AmuletsDepotModel::complete(const json& amulet, const json& row) const {
  json e = jf::obj(row);
  // The row's `gems` moves to `gemsData`, which frees `gems` for what is set in this amulet. It
  // starts empty here, and getAmuletInfoById() fills it from the stored record afterwards.
  e["gemsData"] = jf::get(row, "gems", json::array());
  e["gems"] = json::array();
  e["baptizeProperties"] = jf::get(amulet, "baptizeProperties", json::object());
  for (const char* f : {"lv", "type", "starLv"})
    if (amulet.contains(f)) e[f] = amulet[f];
  // `rareRank` mirrors the star level of the held amulet, not a rank from the table row, and is 0
  // when the record has no star level.
  e["rareRank"] = jf::get(amulet, "starLv", json(0));
  if (!e.contains("starLv")) e["starLv"] = 0;
  return e;
}

json AmuletsDepotModel::getList(const json& weaponClass) const {
  json out = json::object();
  auto t = AmuletConf::create(weaponClass);
  if (!t->load() || !t->dictionary()) return out;
  for (const auto& [type, amulet] : list.items()) {
    // The list is keyed by amulet type. The table holds the amulets of one weapon class, so types
    // of other classes are skipped here.
    if (!amulet.is_object() || !t->has(type)) continue;
    json e = complete(amulet, *t->get(type));
    EquipDataUtil::getInstance().composeEquipAttribute(ITEM_TYPE_AMULETS, e);
    out[type] = std::move(e);
  }
  return out;
}

bool AmuletsDepotModel::isAmuletIndepot(const json& type) const { return list.contains(keyOf(type)); }

std::optional<long long> AmuletsDepotModel::getAmuletStarLv(const json& type) const {
  auto it = list.find(keyOf(type));
  if (it == list.end()) return std::nullopt;
  return jf::wholeAt(*it, "starLv");
}

json AmuletsDepotModel::getAmuletInfoById(const json& weaponClass, const json& type) const {
  auto it = list.find(keyOf(type));
  if (it == list.end()) return nullptr;
  auto t = AmuletConf::create(weaponClass);
  if (!t->load() || !t->dictionary() || !t->has(keyOf(type))) return nullptr;
  json e = complete(*it, *t->get(keyOf(type)));
  // Has to follow complete(), which empties `gems`, and to precede the composing step, so that the
  // entry handed over there includes the gems set in this amulet.
  e["gems"] = jf::get(*it, "gems", json::array());
  EquipDataUtil::getInstance().composeEquipAttribute(ITEM_TYPE_AMULETS, e);
  return e;
}

// Accepts a type or a record, of which just the `type` is read. True means a new amulet was
// stored; false means that it has no table row or was a duplicate and was turned into materials.
bool AmuletsDepotModel::add(const json& typeOrRecord) {
  const json type = typeOrRecord.is_object() ? jf::get(typeOrRecord, "type", json()) : typeOrRecord;
  const int cls = getClassIdByAmuletType(type);
  auto t = AmuletConf::create(cls);
  if (!t->load() || !t->dictionary() || !t->has(ConfId(type))) {
    std::printf("amulet %s has no table row\n", keyOf(type).c_str());
    return false;
  }
  const json row = *t->get(ConfId(type));
  auto roles = GameData::getInstance().getRoles();
  bool duplicate = list.contains(keyOf(type));
  if (!duplicate && roles && row.contains("roleId")) {
    // The amulet that the row's hero wears counts as owned too, even when this list does not hold
    // it. The defaults -1 and -2 differ so that two missing types do not compare as equal.
    if (auto worn = roles->getAmuletWearedById(row["roleId"]))
      duplicate = jf::numAt(*worn, "type", -1) == jf::num(type, -2);
  }
  if (duplicate) {
    // The conditional produces a temporary, and binding it to a const reference keeps it alive to
    // the end of this block.
    const json& groups = row.contains("materials") ? row["materials"] : json();
    if (groups.is_array() && !groups.empty() && groups[0].is_array()) {
      for (const json& m : groups[0]) {
        // Gives 60 percent rounded down, plus one: 8 gives 4.8, cut to 4, plus 1 is 5. The extra
        // one means that a material listed with 1 still yields 1.
        const long long n = static_cast<long long>(std::floor(jf::numAt(m, "num") * 0.6)) + 1;
        // Goes back through the manager so that the material lands in the depot its own id
        // selects. What does not fit there is logged and dropped.
        DepotGrant g = DepotManager::add(jf::get(m, "id", json()), n);
        if (!g.routed || g.overflow > 0)
          std::printf("amulet duplicate: material %s not fully granted\n", keyOf(jf::get(m, "id", json())).c_str());
      }
    }
  } else {
    list[keyOf(type)] = {{"type", type}, {"lv", 0}, {"starLv", 1},
                         {"baptizeProperties", json::object()}, {"gems", json::array()}};
  }
  // Stands outside the branches above, so the skill is passed on for a duplicate as well as for a
  // new amulet. Its level is the first `skillLevel` of the row, or 1 without such a list.
  if (roles && row.contains("skill")) {
    json lv = row.contains("skillLevel") && row["skillLevel"].is_array() && !row["skillLevel"].empty()
                  ? row["skillLevel"][0] : json(1);
    roles->addNewSkill(cls, row["skill"], lv);
  }
  return !duplicate;
}

void AmuletsDepotModel::addNewAmulet(const json& record) {
  if (!record.is_object() || !record.contains("type")) return;
  const std::string key = keyOf(record["type"]);
  json copy = record;
  auto it = list.find(key);
  // When the amulet is already held, its gems survive the replacement and take precedence over
  // those in the incoming record.
  if (it != list.end() && it->is_object() && it->contains("gems")) copy["gems"] = (*it)["gems"];
  list[key] = std::move(copy);
}

void AmuletsDepotModel::del(const json& type) { list.erase(keyOf(type)); }

void AmuletsDepotModel::addEnhanceLv(const json& type) {
  auto it = list.find(keyOf(type));
  if (it != list.end() && it->is_object()) (*it)["lv"] = jf::wholeAt(*it, "lv") + 1;
}

// Star level and rank are stored as a pair. Code that changes one must change the other, as this
// method and setAmuletAdvancedStarLv() do.
void AmuletsDepotModel::addAdvancedStarLv(const json& type) {
  auto it = list.find(keyOf(type));
  if (it == list.end() || !it->is_object()) return;
  (*it)["starLv"] = jf::wholeAt(*it, "starLv") + 1;
  (*it)["rareRank"] = (*it)["starLv"];
}

void AmuletsDepotModel::setAmuletAdvancedStarLv(const json& type, long long level) {
  auto it = list.find(keyOf(type));
  if (it == list.end() || !it->is_object()) return;
  (*it)["starLv"] = level;
  (*it)["rareRank"] = level;
}

void AmuletsDepotModel::addAttributeByZF(const json& type, const std::string& property, double delta) {
  auto it = list.find(keyOf(type));
  if (it == list.end() || !it->is_object()) return;
  json& props = jf::slot(*it, "baptizeProperties", json::object());
  // Adds to the stored value, with a missing property counting as 0: 5 and a delta of 2.5 give
  // 7.5, and a new property starts at the delta.
  props[property] = jf::number(jf::num(jf::get(props, property, json(0))) + delta);
}

// ---- Armour --------------------------------------------------------------------------------

ArmorsDepotModel::ArmorsDepotModel(json& table) : list(objectOr(table)) {}

json ArmorsDepotModel::getList() const {
  json out = json::object();
  ArmorConf t;
  if (!t.load() || !t.dictionary()) return out;
  for (const auto& [key, piece] : list.items()) {
    if (!piece.is_object()) continue;
    const std::string type = jf::textAt(piece, "type");
    if (!t.has(type)) continue;
    json e = jf::obj(*t.get(type));
    e["baptizeProperties"] = jf::get(piece, "baptizeProperties", json::object());
    for (const char* f : {"id", "type", "lv"})
      if (piece.contains(f)) e[f] = piece[f];
    // The row's prefix is saved under another name before the next line replaces it with the
    // piece's own. In the opposite order the table's value would be lost.
    e["prefixIdData"] = jf::get(e, "prefixId", json(0));
    e["prefixId"] = jf::get(piece, "prefixId", json(0));
    e["roleId"] = 0;
    EquipDataUtil::getInstance().composeEquipAttribute(ITEM_TYPE_ARMORS, e);
    out[key] = std::move(e);
  }
  return out;
}

json ArmorsDepotModel::getListByType(int kind) const {
  json out = json::object();
  // The two upper kinds use open intervals: 50150 is clothes and 50250 is a toy, while 50100,
  // 50200 and 50300 belong to no kind. The off-hand kind has just an upper bound, so `lo` plays no
  // part in its test.
  double lo, hi;
  if (kind == ITEM_TYPE_OFFWEAPON) { lo = -1e18; hi = 50100; }
  else if (kind == ITEM_TYPE_CLOTHES) { lo = 50100; hi = 50200; }
  else if (kind == ITEM_TYPE_TOY) { lo = 50200; hi = 50300; }
  else return out;
  const json all = getList();
  for (const auto& [key, e] : all.items()) {
    const double type = jf::numAt(e, "type", -1);
    const bool fits = kind == ITEM_TYPE_OFFWEAPON ? type < hi : (type > lo && type < hi);
    if (fits) out[key] = e;
  }
  return out;
}

bool ArmorsDepotModel::isarmorIndepot(const json& id) const { return list.contains(keyOf(id)); }

json ArmorsDepotModel::getArmorInfoById(const json& id) const {
  json all = getList();
  auto it = all.find(keyOf(id));
  return it == all.end() ? json() : *it;
}

// `type` names the table row and `id` becomes the key of the piece. The type is stored as a number
// even when it was passed as text.
void ArmorsDepotModel::add(const json& type, const json& id) {
  addNewArmor({{"type", jf::number(jf::num(type))}, {"id", id}, {"lv", 0},
               {"baptizeProperties", json::object()}, {"prefixId", 0}});
}

void ArmorsDepotModel::addNewArmor(const json& record) {
  if (!record.is_object() || !record.contains("id")) return;
  list[keyOf(record["id"])] = record;
}

void ArmorsDepotModel::del(const json& id) { list.erase(keyOf(id)); }

long long ArmorsDepotModel::getCountByType(const json& type) const {
  long long n = 0;
  for (const auto& [key, piece] : list.items())
    if (piece.is_object() && keyOf(jf::get(piece, "type", json())) == keyOf(type)) ++n;
  return n;
}

// ---- The six armour kinds ------------------------------------------------------------------

json ArmorKindDepotModel::getList() const {
  json out = json::object();
  // The armour kinds hold no pieces of their own. They read the shared armour depot and keep the
  // pieces whose type is in their own table.
  auto armors = GameData::getInstance().getArmors();
  if (!armors) return out;
  auto t = table();
  if (!t->load() || !t->dictionary()) return out;
  for (const auto& [key, piece] : armors->list.items()) {
    if (!piece.is_object()) continue;
    const std::string type = jf::textAt(piece, "type");
    if (!t->has(type)) continue;
    json e = jf::obj(*t->get(type));
    e["baptizeProperties"] = jf::get(piece, "baptizeProperties", json::object());
    // The piece's prefix and wearer are copied when present, but no attributes are composed, so
    // these entries carry less than those of ArmorsDepotModel::getList().
    for (const char* f : {"id", "type", "lv", "prefixId", "roleId"})
      if (piece.contains(f)) e[f] = piece[f];
    out[key] = std::move(e);
  }
  t->unload();
  return out;
}

// Tells whether the kind's table knows a type, not whether the player owns such a piece;
// armorKindOf() uses it to classify ids.
bool ArmorKindDepotModel::holdsType(const json& type) const {
  auto t = table();
  return t->load() && t->dictionary() && t->has(ConfId(type));
}

std::unique_ptr<AbstractConf> HeavyHelmetsDepotModel::table() const { return std::make_unique<HeavyHelmetsConf>(); }
std::unique_ptr<AbstractConf> HeavyClothesDepotModel::table() const { return std::make_unique<HeavyClothesConf>(); }
std::unique_ptr<AbstractConf> HeavyTrouserDepotModel::table() const { return std::make_unique<HeavyTrouserConf>(); }
std::unique_ptr<AbstractConf> LightHelmetsDepotModel::table() const { return std::make_unique<LightHelmetsConf>(); }
std::unique_ptr<AbstractConf> LightClothesDepotModel::table() const { return std::make_unique<LightClothesConf>(); }
std::unique_ptr<AbstractConf> LightTrouserDepotModel::table() const { return std::make_unique<LightTrouserConf>(); }

namespace {
// The six armour kinds in the order of the equipment view.
std::vector<std::unique_ptr<ArmorKindDepotModel>> armorKinds() {
  // The order here sets the order of getArmorList(), and armorKindOf() returns the first match in
  // it.
  std::vector<std::unique_ptr<ArmorKindDepotModel>> v;
  v.push_back(HeavyHelmetsDepotModel::create());
  v.push_back(HeavyClothesDepotModel::create());
  v.push_back(HeavyTrouserDepotModel::create());
  v.push_back(LightHelmetsDepotModel::create());
  v.push_back(LightClothesDepotModel::create());
  v.push_back(LightTrouserDepotModel::create());
  return v;
}
}  // namespace

void ArmorsDepotModel::addEnhanceLv(const json& id) {
  auto it = list.find(keyOf(id));
  if (it != list.end() && it->is_object()) (*it)["lv"] = jf::wholeAt(*it, "lv") + 1;
}

// Replaces the prefix and the properties as a whole and keeps the level. A field missing from the
// record resets to 0 or an empty object instead of keeping its old value.
void ArmorsDepotModel::remakeArmor(const json& record) {
  if (!record.is_object() || !record.contains("id")) return;
  auto it = list.find(keyOf(record["id"]));
  if (it == list.end() || !it->is_object()) return;
  (*it)["prefixId"] = jf::get(record, "prefixId", json(0));
  (*it)["baptizeProperties"] = jf::get(record, "baptizeProperties", json::object());
}

void ArmorsDepotModel::XLArmor(const json& id, const json& deltas) {
  auto it = list.find(keyOf(id));
  if (it == list.end() || !it->is_object() || !deltas.is_object()) return;
  json& props = jf::slot(*it, "baptizeProperties", json::object());
  // Changes properties the piece already has and ignores a delta for a name it lacks, unlike
  // addAttributeByZF() for amulets, which adds new ones.
  for (auto& [name, v] : props.items())
    if (deltas.contains(name)) v = jf::number(jf::num(v) + jf::num(deltas[name]));
}

// ---- Passive skills ------------------------------------------------------------------------

PassiveDepotModel::PassiveDepotModel(json& table) : list(objectOr(table)) {}

json PassiveDepotModel::getList() const {
  json out = json::object();
  PassiveSkillConf t;
  if (!t.load() || !t.dictionary()) return out;
  for (const auto& [id, v] : list.items()) {
    // The keys of the list decide ownership; the stored values are not read. A skill without a
    // table row is logged and left out.
    if (!t.has(id)) {
      std::printf("passive skill %s has no table row\n", id.c_str());
      continue;
    }
    out[id] = *t.get(id);
  }
  return out;
}

bool PassiveDepotModel::isHavePassive(const json& id) const { return list.contains(keyOf(id)); }

json PassiveDepotModel::getPassiveInfoById(const json& id) const {
  json all = getList();
  auto it = all.find(keyOf(id));
  return it == all.end() ? json() : *it;
}

bool PassiveDepotModel::add(const json& id, const json&) {
  const std::string key = keyOf(id);
  // A passive skill is owned once. False for one already held lets DepotManager::add() report the
  // grant as overflow.
  if (key.empty() || list.contains(key)) return false;
  list[key] = id;
  return true;
}

// ---- Views ---------------------------------------------------------------------------------

namespace {

// Entries ordered by `field`, largest first; entries without the field are left out.
json orderedBy(const json& entries, const char* field) {
  // Holds pointers into `entries` so that sorting moves small pairs and not whole JSON objects;
  // the rows are copied once, when the result is built.
  std::vector<std::pair<double, const json*>> rows;
  for (const auto& [k, e] : entries.items())
    if (e.is_object() && e.contains(field) && jf::isNum(e[field])) rows.emplace_back(jf::num(e[field]), &e);
  // The stable sort leaves entries with equal values in the key order of the source object, which
  // keeps the display order steady between calls.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  json out = json::array();
  for (const auto& r : rows) out.push_back(*r.second);
  return out;
}

// Puts weapons in blocks by class, 1 to 8, and those without a valid class at the end. Within a
// block the largest value of `orderField` comes first, and weapons lacking that field as a number
// drop out in orderedBy().
json weaponsByClass(const char* orderField) {
  json out = json::array();
  auto weapons = GameData::getInstance().getWeapons();
  if (!weapons) return out;
  json all = weapons->getList();
  std::map<long long, json> byClass;
  json unclassed = json::object();
  for (auto& [key, e] : all.items()) {
    const long long c = jf::wholeAt(e, "clazz", 0);
    if (c >= 1 && c <= 8) byClass[c][key] = e;
    else unclassed[key] = e;
  }
  auto append = [&](const json& group) {
    for (json e : orderedBy(group, orderField)) {
      e["itemType"] = ITEM_TYPE_WEAPON;
      out.push_back(std::move(e));
    }
  };
  for (long long c = 1; c <= 8; ++c)
    if (byClass.count(c)) append(byClass[c]);
  append(unclassed);
  return out;
}

}  // namespace

json EquipmentDepotModel::getWeaponList() const { return weaponsByClass("id"); }
json EquipmentDepotModel::getList() const { return weaponsByClass("type"); }

json EquipmentDepotModel::getArmorList() const {
  json out = json::array();
  for (const auto& kind : armorKinds()) {
    for (json e : orderedBy(kind->getList(), "id")) {
      // The item type comes from the kind whose table matched, which tells the reader which of the
      // six kinds an entry is now that they share one array.
      e["itemType"] = kind->itemType();
      out.push_back(std::move(e));
    }
  }
  return out;
}

long long EquipmentDepotModel::getDepotCount() { return DepotManager::getDepotCount(DepotManager::kGroupEquipment); }
long long ValuablesDepotModel::getDepotCount() { return DepotManager::getDepotCount(DepotManager::kGroupValuables); }

json ValuablesDepotModel::getList() const {
  json out = json::array();
  auto others = GameData::getInstance().getOtherProps();
  if (!others) return out;
  const json all = others->getList();
  for (const auto& [id, e] : all.items()) {
    json item = e;
    item["itemType"] = ITEM_TYPE_OTHERS;
    const long long n = jf::wholeAt(item, "id", jf::whole(json(id)));
    // `itemType` stays "others" for these six ids, and `goodsType` marks the special ones.
    // isWater() lists the same ids for routing, so the two must be changed together.
    if (n == 41020 || n == 41021 || n == 41022) item["goodsType"] = ITEM_TYPE_SKILLWATER;
    if (n == 20031 || n == 20032 || n == 20033) item["goodsType"] = ITEM_TYPE_EXPWATER;
    out.push_back(std::move(item));
  }
  return out;
}

// ---- DepotManager --------------------------------------------------------------------------

DepotManager& DepotManager::getInstance() {
  static DepotManager m;
  return m;
}

namespace {

// The row's `varietyNum` decides, not the id band, because suit and legendary pieces have bands of
// their own but go to the ordinary four depots. A suit row with 32000 goes to the clothes depot. A
// missing row gives None.
DepotManager::Depot equipmentDepotOf(double id) {
  auto t = WeaponsConfNew::create(id);
  if (!t->load() || !t->dictionary() || !t->has(ConfId(id))) return DepotManager::Depot::None;
  const long long variety = jf::wholeAt(*t->get(ConfId(id)), "varietyNum", 0);
  switch (variety) {
    case 30000: return DepotManager::Depot::Weapons;
    case 31000: return DepotManager::Depot::OffHands;
    case 32000: return DepotManager::Depot::Clothes;
    case 33000: return DepotManager::Depot::Toys;
    default: return DepotManager::Depot::None;
  }
}

// Gives nullptr for depots that keep pieces or owned skills instead of counts, which is how
// callers know to try the other kinds. The pointer is not owned and is good as long as GameData
// keeps the model.
AbstractDepotModel* countDepot(DepotManager::Depot d) {
  GameData& g = GameData::getInstance();
  using D = DepotManager::Depot;
  switch (d) {
    case D::ItemDebris: return g.getItemDebirs().get();
    case D::SkillDebris: return g.getSkillDebirs().get();
    case D::RoleDebris: return g.getRoleDebirs().get();
    case D::MakeFormula: return g.getMakeFormula().get();
    case D::TaskItems: return g.getTaskItem().get();
    case D::NormalItems: return g.getNormalItem().get();
    case D::Materials: return g.getMaterial().get();
    case D::Props: return g.getPropDepot().get();
    case D::BaptizeStones: return g.getBaptizeStone().get();
    case D::Gems: return g.getGems().get();
    case D::Others: return g.getOtherProps().get();
    default: return nullptr;
  }
}

bool isWater(double v) {
  return v == 41020 || v == 41021 || v == 41022 || v == 20031 || v == 20032 || v == 20033;
}

// The armour kind table that holds a type, or nullptr.
std::unique_ptr<ArmorKindDepotModel> armorKindOf(const json& type) {
  // Loads the kind tables one after another until one matches, so an id that is no armour costs
  // six loads.
  for (auto& kind : armorKinds())
    if (kind->holdsType(type)) return std::move(kind);
  return nullptr;
}

bool isArmorId(double v) {
  // These ids lie inside the armour band tested next, so they have to be turned away first.
  if (v >= 50001 && v <= 50004) return false;  // the general resources
  if (v >= 50000 && v <= 50999) return tableHas(ArmorConf(), json(v));
  if (v >= 52000 && v <= 52999) return armorKindOf(json(v)) != nullptr;
  return false;
}

// Pieces made for a grant by type: a given piece record is stored as it is (its `type`
// defaulting to the id); a count makes that many new pieces under fresh keys.
template <class Depot, class MakeOne>
DepotGrant grantPieces(Depot& depot, const json& id, const json& countOrRecord, MakeOne makeOne) {
  DepotGrant out;
  out.routed = true;
  // A record with an `id` is one finished piece, and makeOne fills in what it lacks. A record
  // without one is not a number either, so it falls through and counts as a grant of 1.
  if (countOrRecord.is_object() && countOrRecord.contains("id")) {
    json rec = countOrRecord;
    if (!rec.contains("type")) rec["type"] = jf::number(jf::num(id));
    makeOne(depot, rec);
    return out;
  }
  const long long count = countOrRecord.is_number() ? jf::whole(countOrRecord, 1) : 1;
  // The fresh key is worked out again on each pass, since the piece just added raises the highest
  // key. At most 100 pieces are made per grant: 130 makes 100 and reports 30 as overflow.
  for (long long i = 0; i < std::min<long long>(count, 100); ++i) depot.add(jf::number(jf::num(id)), json(freshPieceKey(depot.list)));
  if (count > 100) out.overflow = count - 100;
  return out;
}

EquipDepotModel* equipDepot(DepotManager::Depot d) {
  GameData& g = GameData::getInstance();
  using D = DepotManager::Depot;
  switch (d) {
    case D::Weapons: return g.getWeapons().get();
    case D::OffHands: return g.getOffHand().get();
    case D::Clothes: return g.getCloth().get();
    case D::Toys: return g.getToy().get();
    default: return nullptr;
  }
}

}  // namespace

DepotManager::Depot DepotManager::getDepotById(const json& id) {
  auto n = confNumber(id);
  if (!n) return Depot::None;
  const double v = *n;
  // Kinds whose ids share a band with another kind: told by their own tables.
  if (isWater(v) || tableHas(OtherPropsConf(), id)) return Depot::Others;
  // Rune ids lie inside the item debris band further down. This test must come first, or a rune
  // would be routed to the debris depot and stored as a count.
  if (v > 40000 && v <= 40999 && tableHas(RuneConf(), id)) return Depot::Runes;
  if (isArmorId(v)) return Depot::Armors;
  if (v >= 70000 && v <= 79999) {
    const auto cls = GemsConf::getClassById(id);
    // The move lets the pointed-to table bind to the rvalue parameter; the temporary pointer lives
    // until the end of the expression. A gem id without a row matches no later band and ends as
    // None.
    if (cls && tableHas(std::move(*GemsConf::create(*cls)), id)) return Depot::Gems;
  }
  if (v > 10000 && v <= 19999) return Depot::Materials;
  if (v > 20000 && v <= 20999) return Depot::Props;
  if (v > 21000 && v <= 21999) return Depot::BaptizeStones;
  if (v >= 30000 && v < 40000) return equipmentDepotOf(v);
  if (v >= 40000 && v < 41000) return Depot::ItemDebris;
  if (v >= 41000 && v < 42000) return Depot::SkillDebris;
  if (v >= 42000 && v < 43000) return Depot::RoleDebris;
  if (v >= 44000 && v < 45000) return Depot::MakeFormula;
  if (v >= 45000 && v < 46000) return Depot::Passives;
  if (v >= 46000 && v < 47000) return Depot::TaskItems;
  if (v >= 47000 && v < 48000) return Depot::NormalItems;
  if (v >= 60000 && v < 60800) return Depot::Amulets;
  return Depot::None;
}

// `routed` says whether a depot took the grant, and `overflow` how much of it was not kept.
// Equipment needs a record, while runes and armour accept a record or a count.
DepotGrant DepotManager::add(const json& id, const json& countOrRecord, const json& extra) {
  DepotGrant out;
  // An equipment record picks its depot by its own equipmentId (strictly inside the band).
  if (countOrRecord.is_object()) {
    const double eq = jf::numAt(countOrRecord, "equipmentId", -1);
    // With an equipment record, `id` is the key of the piece and not an item id. This branch must
    // therefore come before getDepotById(), which would read the key as an id.
    if (eq > 30000 && eq < 40000) {
      if (EquipDepotModel* d = equipDepot(equipmentDepotOf(eq))) {
        out.routed = d->add(id, countOrRecord, extra);
        return out;
      }
      std::printf("grant of equipment %s: no depot for it\n", ConfId(json(eq)).key().c_str());
      return out;
    }
  }
  const Depot depot = getDepotById(id);
  const long long count = countOrRecord.is_number() ? jf::whole(countOrRecord, 1) : 1;
  if (AbstractDepotModel* d = countDepot(depot)) {
    out.routed = true;
    // The model caps the stack and returns the rest, so a grant can be routed and still lose
    // units.
    out.overflow = d->add(id, count);
    if (out.overflow > 0)
      std::printf("grant of %s: %lld did not fit the stack\n", keyOf(id).c_str(), out.overflow);
    return out;
  }
  GameData& g = GameData::getInstance();
  if (depot == Depot::Passives && g.getPassive()) {
    out.routed = true;
    // One copy is kept at most: a count of 3 reports 2 as overflow for a new skill and 3 for one
    // already owned.
    if (!g.getPassive()->add(id)) out.overflow = count;  // already owned: nothing taken
    else out.overflow = count - 1;
    return out;
  }
  if (depot == Depot::Amulets && g.getAmulets()) {
    out.routed = true;
    // A count of 3 stores the amulet on the first pass, and the next two passes find it owned and
    // turn into materials.
    for (long long i = 0; i < std::min<long long>(count, 100); ++i) g.getAmulets()->add(id);
    return out;
  }
  if (depot == Depot::Runes && g.getRunes())
    return grantPieces(*g.getRunes(), id, countOrRecord, [](RuneDepotModel& d, const json& rec) {
      // Works on a copy and fills only missing fields, so a level or experience sent with the
      // record is kept. The armour case below does the same with its own fields.
      json r = rec;
      if (!r.contains("lv")) r["lv"] = 0;
      if (!r.contains("exp")) r["exp"] = 0;
      d.addNewRune(r);
    });
  if (depot == Depot::Armors && g.getArmors())
    return grantPieces(*g.getArmors(), id, countOrRecord, [](ArmorsDepotModel& d, const json& rec) {
      json r = rec;
      if (!r.contains("lv")) r["lv"] = 0;
      if (!r.contains("baptizeProperties")) r["baptizeProperties"] = json::object();
      if (!r.contains("prefixId")) r["prefixId"] = 0;
      d.addNewArmor(r);
    });
  // Reached when an equipment id comes with a bare count. The depot needs a key and a record per
  // piece, so nothing is stored and `routed` stays false.
  if (equipDepot(depot)) {
    std::printf("grant of equipment %s needs a piece record, not a count\n", keyOf(id).c_str());
    return out;
  }
  std::printf("grant of %s: no depot holds this id\n", keyOf(id).c_str());
  return out;
}

// The meaning of the number depends on the depot: units in a stack, pieces with this equipment id
// or type, or 1 and 0 for passive skills and amulets, which are owned or not.
long long DepotManager::getCountById(const json& id) {
  const Depot depot = getDepotById(id);
  if (AbstractDepotModel* d = countDepot(depot)) return d->getCountById(id);
  if (EquipDepotModel* d = equipDepot(depot)) return d->getCountAndMaxLvById(id).first;
  GameData& g = GameData::getInstance();
  if (depot == Depot::Passives && g.getPassive()) return g.getPassive()->isHavePassive(id) ? 1 : 0;
  if (depot == Depot::Amulets && g.getAmulets()) return g.getAmulets()->isAmuletIndepot(id) ? 1 : 0;
  if (depot == Depot::Runes && g.getRunes()) return g.getRunes()->getCountByType(id);
  if (depot == Depot::Armors && g.getArmors()) return g.getArmors()->getCountByType(id);
  return 0;
}

// Counts entries and not units, so a stack of 500 props adds 1. An unknown group gives 0.
long long DepotManager::getDepotCount(int group) {
  GameData& g = GameData::getInstance();
  auto entries = [](const auto& model) -> long long {
    if (!model) return 0;
    long long n = 0;
    for (const auto& [k, v] : model->list.items())
      if (!v.is_null()) ++n;
    return n;
  };
  auto counts = [](const auto& model) -> long long {  // count entries only (the backpack also holds a map)
    if (!model) return 0;
    long long n = 0;
    for (const auto& [k, v] : model->list.items())
      if (v.is_number()) ++n;
    return n;
  };
  switch (group) {
    case kGroupStackable:
      // The four depots over spareParts share one map: it is counted once.
      return counts(g.getPropDepot()) + counts(g.getMaterial()) + counts(g.getBaptizeStone()) +
             counts(g.getNormalItem()) + counts(g.getItemDebirs()) + counts(g.getMakeFormula()) +
             counts(g.getGems());
    case kGroupEquipment:
      return entries(g.getWeapons()) + entries(g.getOffHand()) + entries(g.getCloth()) + entries(g.getToy()) +
             entries(g.getArmors()) + entries(g.getRunes()) + entries(g.getAmulets());
    case kGroupValuables:
      return counts(g.getOtherProps());
    default:
      return 0;
  }
}

bool DepotManager::del(const json& id, long long count) {
  // Works for counted items alone. For ids of equipment, runes, armour, amulets and passive skills
  // countDepot() gives nullptr and the result is false; equipment is removed by key through
  // delEQU().
  if (AbstractDepotModel* d = countDepot(getDepotById(id))) return d->del(id, count);
  return false;
}

int DepotManager::getDepotTypeById(const json& id) {
  auto n = confNumber(id);
  // Decided by the band before the depot look-up, so a gem id without a table row still reports
  // the gem type, although getDepotById() answers None for it.
  if (n && *n >= 70000 && *n <= 79999) return ITEM_TYPE_GEMS;
  switch (getDepotById(id)) {
    case Depot::Materials: return ITEM_TYPE_MATERIAL;
    case Depot::Props: return ITEM_TYPE_PROP;
    case Depot::BaptizeStones: return ITEM_TYPE_BAPTIZESTONE;
    case Depot::Weapons: return ITEM_TYPE_WEAPON;
    case Depot::OffHands: return ITEM_TYPE_OFFWEAPON;
    case Depot::Clothes: return ITEM_TYPE_CLOTHES;
    case Depot::Toys: return ITEM_TYPE_TOY;
    case Depot::ItemDebris: return ITEM_TYPE_ITEMDEBRIS;
    case Depot::SkillDebris: return ITEM_TYPE_SKILLDEBRIS;
    case Depot::RoleDebris: return ITEM_TYPE_ROLEDEBRIS;
    case Depot::MakeFormula: return ITEM_TYPE_MAKEFORMULA;
    case Depot::Passives: return ITEM_TYPE_PASSIVESKILL;
    case Depot::TaskItems: return ITEM_TYPE_TASKITEM;
    case Depot::NormalItems: return ITEM_TYPE_NORMALITEM;
    case Depot::Amulets: return ITEM_TYPE_AMULETS;
    case Depot::Runes: return ITEM_TYPE_RUNE;
    case Depot::Gems: return ITEM_TYPE_GEMS;
    case Depot::Others: return ITEM_TYPE_OTHERS;
    case Depot::Armors: {
      // Reports the precise armour kind when one of the six tables holds the id, and the general
      // armour type otherwise.
      auto kind = armorKindOf(id);
      return kind ? kind->itemType() : ITEM_TYPE_ARMORS;
    }
    case Depot::None: break;
  }
  return ITEM_TYPE_NONE;
}

// Removes one piece by its key. Item types other than the four listed leave the depot at None, so
// they return false, as does a key that is not held.
bool DepotManager::delEQU(int itemType, const json& key) {
  Depot d = Depot::None;
  if (itemType == ITEM_TYPE_WEAPON) d = Depot::Weapons;
  else if (itemType == ITEM_TYPE_OFFWEAPON) d = Depot::OffHands;
  else if (itemType == ITEM_TYPE_CLOTHES) d = Depot::Clothes;
  else if (itemType == ITEM_TYPE_TOY) d = Depot::Toys;
  EquipDepotModel* depot = equipDepot(d);
  if (!depot || !depot->isHave(key)) return false;
  auto it = depot->list.find(keyOf(key));
  // The mere presence of the field blocks removal, whatever its value, so taking a piece off must
  // erase the field and not set it to 0.
  if (it != depot->list.end() && it->is_object() && it->contains("isUsedById")) return false;  // worn
  depot->del(key);
  return true;
}

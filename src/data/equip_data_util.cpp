/*
 * Sums the bonuses of one piece of equipment into plain attribute fields of its JSON record, then
 * turns such a record into rows for display. Bonus lists from the record itself or from
 * configuration tables pass through small helpers that end in addBonus, where a property id
 * becomes the field name to add to. The item type decides which sources count. Composing changes
 * the caller's record and marks it, because the sums are added in place and a second pass would
 * double them. The display method reads the record without composing it, so composing has to come
 * first.
 */
#include "data/equip_data_util.h"

#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/json_fields.h"

using nlohmann::json;

namespace {

// Adds the bonus {property, value} to the record under the property's attribute key.
void addBonus(const AbstractConf& props, json& record, const json& bonus, double times = 1) {
  // A bonus that isn't an object, names an unknown property or maps to an empty name is dropped
  // without a report, and the rest of the list still counts.
  if (!bonus.is_object() || !bonus.contains("property")) return;
  const ConfId pid(bonus["property"]);
  if (!props.has(pid)) return;
  const std::string key = jf::textAt(*props.get(pid), "name");
  if (key.empty()) return;
  const double v = jf::numAt(bonus, "value") * times;
  // Adds to what the field already holds, so several sources can feed one attribute: a record at
  // 100 given a bonus of 5 with times 3 ends at 115.
  record[key] = jf::number(jf::numAt(record, key.c_str()) + v);
}

void addList(const AbstractConf& props, json& record, const json& list, double times = 1) {
  if (!list.is_array()) return;
  for (const json& b : list) addBonus(props, record, b, times);
}

// Bonuses of star levels 1..starLv of an `advancedAttribute` list (entry s for level s; a
// list counted from 0 keeps its level-0 entry first).
void addStars(const AbstractConf& props, json& record, const json& advanced, long long starLv) {
  // Levels are cumulative, and the list's size caps them. With starLv 3 and three entries, entries
  // 1 and 2 are added; entry 0 never is.
  if (!advanced.is_array()) return;
  for (long long s = 1; s <= starLv && s < static_cast<long long>(advanced.size()); ++s)
    addList(props, record, jf::get(advanced[static_cast<std::size_t>(s)], "properties", json::array()));
}

void addBaptize(const AbstractConf& props, json& record) {
  // A copy, so the loop doesn't walk a part of the record that addBonus is writing to. The object
  // maps property id to value, and each pair is reshaped into the {property, value} form addBonus
  // takes.
  const json bp = jf::get(record, "baptizeProperties", json::object());
  if (!bp.is_object()) return;
  for (const auto& [pid, v] : bp.items()) addBonus(props, record, {{"property", pid}, {"value", v}});
}

void addEnhance(const AbstractConf& props, json& record) {
  // The level multiplies every bonus: at lv 4 an entry worth 10 adds 40. A record without lv gets
  // no enhancement.
  if (!record.contains("lv")) return;
  addList(props, record, jf::get(record, "enhanceAttribute", json::array()), jf::numAt(record, "lv"));
}

}  // namespace

EquipDataUtil& EquipDataUtil::getInstance() {
  static EquipDataUtil u;
  return u;
}

void EquipDataUtil::composeEquipAttribute(int itemType, json& record) const {
  // The mark guards against adding everything twice, since the helpers accumulate into the record.
  if (!record.is_object() || jf::flagAt(record, kComposedMark)) return;
  PropertyConf props;
  // Leaves before the mark is set, so a record met while the property table can't be loaded may
  // still be composed by a later call.
  if (!props.load() || !props.dictionary()) return;
  if (itemType == ITEM_TYPE_WEAPON || itemType == ITEM_TYPE_AMULETS) {
    addStars(props, record, jf::get(record, "advancedAttribute", json::array()), jf::wholeAt(record, "starLv"));
    addBaptize(props, record);
    addEnhance(props, record);
    if (itemType == ITEM_TYPE_AMULETS && record.contains("gems") && record["gems"].is_array()) {
      auto gems = GemsConf::create(jf::get(record, "roleId", json()));
      if (gems->load() && gems->dictionary()) {
        // The loop adds attribute fields to the record whose gems array it is walking. That works
        // because nlohmann's default object is a std::map, where inserting a key leaves references
        // to other values valid.
        for (const json& gem : record["gems"]) {
          const ConfId type(jf::get(gem, "type", json()));
          if (!gems->has(type)) continue;
          // A gem's stars are counted from its own table row and starLv, but the bonuses land in
          // the amulet's record.
          addStars(props, record, jf::get(*gems->get(type), "advancedAttribute", json::array()),
                   jf::wholeAt(gem, "starLv"));
        }
      }
    }
  } else if (itemType == ITEM_TYPE_ARMORS) {
    addList(props, record, jf::get(record, "attribute", json::array()));
    addBaptize(props, record);
    addEnhance(props, record);
    if (jf::numAt(record, "prefixId") != 0) {
      ArmorPrefixConf prefixes;
      const ConfId pid(record["prefixId"]);
      if (prefixes.load() && prefixes.has(pid))
        addList(props, record, jf::get(*prefixes.get(pid), "attribute", json::array()));
    }
  } else if (itemType == ITEM_TYPE_RUNES) {
    // Rune bonuses come from the table row, not from lists in the record. Base values must be set
    // before enhancement is added, or they would overwrite it: base 50 with 5 per level at lv 3
    // gives 65.
    RuneConf runes;
    const ConfId type(jf::get(record, "type", json()));
    if (runes.load() && runes.has(type)) {
      const json& row = *runes.get(type);
      for (const json& b : jf::get(row, "attribute", json::array())) {
        if (!b.is_object() || !b.contains("property") || !props.has(ConfId(b["property"]))) continue;
        const std::string key = jf::textAt(*props.get(ConfId(b["property"])), "name");
        if (!key.empty()) record[key] = jf::get(b, "value", json(0));  // set, not added
      }
      if (record.contains("lv")) addList(props, record, jf::get(row, "enhanceAttribute", json::array()), jf::numAt(record, "lv"));
    }
  } else {
    // An item type without a rule here stays unchanged and unmarked.
    return;
  }
  record[kComposedMark] = true;
}

// The order is a contract: position i names the element of elementAtk[i] in a record. The defence
// table pairs with elementDef the same way.
json EquipDataUtil::getElementAtkTable() {
  return {"FireDmg", "ThunderDmg", "IceDmg", "WindDmg", "EarthDmg", "DragonDmg"};
}

json EquipDataUtil::getElementDefTable() {
  return {"FireDef", "ThunderDef", "IceDef", "WindDef", "EarthDef", "DragonDef"};
}

// Looks among the element names first, then in propertyTable. An id found in neither is returned
// as its own name, so callers always get some text.
std::string EquipDataUtil::getNameByProperty(const std::string& id) {
  static const json names = {
      {"FireDmg", "火焰伤害"}, {"ThunderDmg", "雷电伤害"}, {"IceDmg", "寒冰伤害"},
      {"WindDmg", "风暴伤害"}, {"EarthDmg", "大地伤害"}, {"DragonDmg", "龙息伤害"},
      {"FireDef", "火焰抗性"}, {"ThunderDef", "雷电抗性"}, {"IceDef", "寒冰抗性"},
      {"WindDef", "风暴抗性"}, {"EarthDef", "大地抗性"}, {"DragonDef", "龙息抗性"}};
  if (names.contains(id)) return names[id].get<std::string>();
  for (const json& p : propertyTable())
    if (p["id"] == id) return p["name"].get<std::string>();
  return id;
}

// Row order here is the display order of the plain attributes.
const json& EquipDataUtil::propertyTable() {
  static const json table = json::array({
      {{"id", "hpMax"}, {"name", "生命"}},     {{"id", "pAtk"}, {"name", "物理攻击"}},
      {{"id", "mAtk"}, {"name", "魔法攻击"}},  {{"id", "pDef"}, {"name", "物理防御"}},
      {{"id", "mDef"}, {"name", "魔法防御"}},  {{"id", "pPen"}, {"name", "物理穿透"}},
      {{"id", "mPen"}, {"name", "魔法穿透"}},  {{"id", "critical"}, {"name", "暴击"}},
      {{"id", "toughness"}, {"name", "韧性"}}, {{"id", "hitRating"}, {"name", "命中"}},
      {{"id", "dodge"}, {"name", "闪避"}},     {{"id", "speed"}, {"name", "速度"}},
      {{"id", "vampire"}, {"name", "吸血"}}});
  return table;
}

json EquipDataUtil::getEquipUsefullAttributeByComposedData(int itemType, const json& r) const {
  json out = json::array();
  auto elements = [&](const char* field, const json& ids) {
    if (!r.contains(field) || !r[field].is_array()) return;
    const json& values = r[field];
    // Stops at the shorter of the two lists, so surplus values without an element name are
    // ignored. An elementAtk of [0, 12] gives one row, ThunderDmg with 12.
    for (std::size_t i = 0; i < values.size() && i < ids.size(); ++i) {
      const double v = jf::num(values[i]);
      if (v > 0) out.push_back({{"id", ids[i]}, {"name", getNameByProperty(ids[i].get<std::string>())}, {"value", values[i]}});
    }
  };
  elements("elementAtk", getElementAtkTable());
  elements("elementDef", getElementDefTable());
  const bool weapon = itemType == ITEM_TYPE_WEAPON;
  for (const json& p : propertyTable()) {
    const std::string id = p["id"];
    if (!r.contains(id) || jf::num(r[id]) <= 0) continue;
    // Weapons leave out both attack values, other items leave out health and both defences. The
    // remaining attributes show for either when above zero.
    if (weapon && (id == "pAtk" || id == "mAtk")) continue;
    if (!weapon && (id == "hpMax" || id == "pDef" || id == "mDef")) continue;
    out.push_back({{"id", id}, {"name", p["name"]}, {"value", r[id]}});
  }
  return out;
}

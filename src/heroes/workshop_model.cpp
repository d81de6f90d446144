/*
 * Reads and changes the workshop's JSON record and works out, with the configuration tables, what
 * the screen shows. The record holds the workshop level and a sub-record per tab with `lv`, `exp`
 * and the `unLocked` project ids; projects, mastery and needs are computed afresh on each call.
 * missingNeed() and deductNeeds() both build on needs(), so the check before a production and the
 * deduction after it use the same amounts. Item and manor stocks live in the depot and farm models
 * of GameData, not in this record.
 */
#include "heroes/workshop_model.h"

#include <cmath>

#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "heroes/farm_model.h"

using nlohmann::json;

namespace {

// Gives nullptr when the table does not load, the id makes an empty key, or the row is absent or
// not an object. The pointer leads into the table, so callers keep the table in scope while they
// use it.
const json* rowOf(AbstractConf& table, const json& id) {
  if (!table.load()) return nullptr;
  const ConfId key(id);
  if (key.key().empty() || !table.has(key)) return nullptr;
  const json* row = table.get(key);
  return row && row->is_object() ? row : nullptr;
}

// A missing, unreadable or non-finite value counts as 0, so a bad table entry cannot spread NaN or
// infinity into an attribute.
double numberAt(const json& obj, const char* field) {
  if (!obj.is_object()) return 0;
  auto it = obj.find(field);
  if (it == obj.end()) return 0;
  const double v = confNumber(*it).value_or(0);
  return std::isfinite(v) ? v : 0;
}

// A need slot is in use when its `name` is present, not null and not empty text; a numeric id
// passes.
bool hasName(const json& slot) {
  if (!slot.is_object()) return false;
  auto it = slot.find("name");
  if (it == slot.end() || it->is_null()) return false;
  return !(it->is_string() && it->get<std::string>().empty());
}

// Only the first entry of `forgeMaterials` is used. The static empty object gives the returned
// reference something lasting to refer to, and callers read it as a recipe without slots.
const json& firstForge(const json& project) {
  static const json empty = json::object();
  auto it = project.is_object() ? project.find("forgeMaterials") : project.end();
  if (!project.is_object() || it == project.end() || !it->is_array() || it->empty() || !(*it)[0].is_object())
    return empty;
  return (*it)[0];
}

// `i` counts from 0, and `forge` must be an object, which firstForge() guarantees. A list that is
// too short gives the empty object, which hasName() rejects.
const json& slotAt(const json& forge, const char* list, int i) {
  static const json empty = json::object();
  auto it = forge.find(list);
  if (it == forge.end() || !it->is_array() || static_cast<int>(it->size()) <= i) return empty;
  return (*it)[static_cast<std::size_t>(i)];
}

// The manor resource number of a resource item id (51001..51006), 0 when none.
int resourceNumber(const json& id) {
  const auto v = confNumber(id);
  if (!v) return 0;
  // The distance from the base is the resource number: in the range above, 51003 gives 3, while
  // 51007 falls outside and gives 0.
  const long long k = std::llround(*v) - FarmModel::kResourceItemBase;
  return k >= 1 && k <= FarmModel::kResourceCount ? static_cast<int>(k) : 0;
}

// Takes the fields of a tab record that a reply carries, each only of its own kind: `lv` and
// `exp` numbers, `unLocked` a list. Returns whether anything was taken.
bool takeTab(json& into, const json& from) {
  if (!from.is_object()) return false;
  bool taken = false;
  for (const char* k : {"lv", "exp"}) {
    auto it = from.find(k);
    if (it != from.end() && it->is_number()) {
      into[k] = jf::whole(*it);
      taken = true;
    }
  }
  auto list = from.find("unLocked");
  if (list != from.end() && list->is_array()) {
    // The list replaces the old one whole; ids are not merged.
    into["unLocked"] = *list;
    taken = true;
  }
  return taken;
}

}  // namespace

// Anything but an object becomes an empty one, because other methods index the record by key and
// nlohmann::json throws when a list or a number is indexed that way.
WorkShopModel::WorkShopModel(json& record) : workShop(record) {
  if (!workShop.is_object()) workShop = json::object();
}

std::string WorkShopModel::tabKey(int t) {
  static const char* const keys[] = {"weapon", "offHand", "cloth", "toy", "other"};
  return t >= 1 && t <= kTabCount ? keys[t - 1] : "";
}

// Returns a reference that masteryStep() and takeTab() write through. A tab number out of range
// falls back to "other".
json& WorkShopModel::tab(int t) {
  const std::string k = tabKey(t);
  return jf::slot(workShop, k.empty() ? "other" : k, json::object());
}

long long WorkShopModel::lv() const { return jf::wholeAt(workShop, "lv"); }

// Keeps the order of `unLocked` and skips ids without a row. Rows are copied, since the table ends
// with this function.
std::vector<json> WorkShopModel::projects(int t) {
  std::vector<json> out;
  const json& record = tab(t);
  auto it = record.find("unLocked");
  if (it == record.end() || !it->is_array()) return out;
  WorkShopConf table;
  for (const json& id : *it) {
    if (const json* row = rowOf(table, id)) out.push_back(*row);
  }
  return out;
}

// The row of lv + 1 holds the experience needed to leave lv. At lv 3, row 4 is read; with exp 30
// and a need of 120 the text is "30/120" and the bar stands at 25. No such row means the top
// level.
WorkShopModel::Mastery WorkShopModel::mastery(const json& tabRecord) {
  Mastery m;
  m.lv = jf::wholeAt(tabRecord, "lv");
  m.exp = jf::wholeAt(tabRecord, "exp");
  m.levelText = "熟练度:" + std::to_string(m.lv);
  ForgeMasteryConf table;
  const json* next = rowOf(table, json(m.lv + 1));
  if (!next) {
    m.top = true;
    m.numText = kTopLevelText;
    m.percent = 100;
    return m;
  }
  m.need = jf::wholeAt(*next, "upgradeForgeExp");
  m.numText = std::to_string(m.exp) + "/" + std::to_string(m.need);
  // A need of 0 or less is reached already: the bar is full rather than a division by 0.
  m.percent = m.need > 0 ? static_cast<float>(static_cast<double>(m.exp) / static_cast<double>(m.need) * 100.0) : 100.f;
  // Experience can exceed the need until masteryStep() runs: 150 of 120 gives 125, shown as 100.
  if (m.percent < 0) m.percent = 0;
  if (m.percent > 100) m.percent = 100;
  return m;
}

// Gains at most one level per call and carries the rest over: exp 130 at a need of 120 leaves 10.
// An exact match steps too.
bool WorkShopModel::masteryStep(json& tabRecord) {
  if (!tabRecord.is_object()) return false;
  const Mastery m = mastery(tabRecord);
  if (m.top || m.need > m.exp) return false;
  tabRecord["lv"] = m.lv + 1;
  tabRecord["exp"] = m.exp - m.need;
  return true;
}

// A base of 10 with `numDevelop` 1.5 at output level 4 gives 10 + 6 = 16.
double WorkShopModel::attributeValue(const json& property, double outputLevel) {
  return numberAt(property, "basicProperty") + numberAt(property, "numDevelop") * outputLevel;
}

std::optional<std::string> WorkShopModel::randomAttributeText(long long q) {
  switch (q) {
    case 0: return "随机2~3个属性";
    case 2: return "随机1~2个属性";
    case 3: return "随机1~3个属性";
    case 4: return "随机2~3个属性";
    default: return std::nullopt;
  }
}

// Slot i takes the material at index i when it has a name, otherwise the resource at that index,
// so a material hides a resource in the same place. A slot with neither is skipped.
std::array<WorkShopModel::Need, WorkShopModel::kNeedSlots> WorkShopModel::needs(const json& project, long long count) {
  std::array<Need, kNeedSlots> out;
  const json& forge = firstForge(project);
  NormalItemConf items;
  CollectResource resources;
  auto& g = GameData::getInstance();
  auto depot = g.getNormalItem();
  auto farm = g.getFarm();
  for (int i = 0; i < kNeedSlots; ++i) {
    Need& n = out[static_cast<std::size_t>(i)];
    const json& material = slotAt(forge, "materials", i);
    const json& resource = slotAt(forge, "resource", i);
    const json* slot = nullptr;
    if (hasName(material)) {
      slot = &material;
    } else if (hasName(resource)) {
      slot = &resource;
      n.resource = true;
    } else {
      continue;
    }
    n.shown = true;
    n.id = (*slot)["name"];
    // A `num` of 3 at a count of 5 needs 15.
    n.needed = jf::wholeAt(*slot, "num") * count;
    const json* row = n.resource ? rowOf(resources, n.id) : rowOf(items, n.id);
    n.icon = row ? jf::textAt(*row, "icon") : "";
    if (n.icon.empty()) n.icon = kNoIcon;
    n.name = row ? jf::textAt(*row, "name") : "";
    if (n.resource) {
      const int k = resourceNumber(n.id);
      // Without a farm model or a valid resource number nothing is held, so a need above 0 counts
      // as missing.
      n.held = (farm && k) ? farm->storage(k) : 0;
    } else {
      n.held = depot ? depot->getCountById(n.id) : 0;
    }
    n.text = n.name + ":" + std::to_string(n.held) + "/" + std::to_string(n.needed);
  }
  return out;
}

// The first short need in slot order decides. Empty text means everything can be paid, so a short
// need without a name has to return a general word instead.
std::string WorkShopModel::missingNeed(const json& project, long long count) {
  for (const Need& n : needs(project, count))
    if (n.shown && n.held < n.needed) return n.name.empty() ? std::string("材料") : n.name;
  return "";
}

std::string WorkShopModel::madeText(const json& project, int tab, long long count) {
  const std::string name = jf::textAt(project, "name");
  // Tabs 1 to 4 make equipment, "other" makes normal items.
  const char* where = tab <= kMasteryTabs ? "已放入装备仓库" : "已放入仓库";
  return "制造成功：" + name + " × " + std::to_string(count) + "，" + where;
}

namespace {
// Whether a reply carries a usable new count of a normal item or of a manor stock.
bool carriesItem(const json& reply, const json& id) {
  if (!reply.is_object()) return false;
  auto bp = reply.find("backpack");
  if (bp == reply.end() || !bp->is_object()) return false;
  auto it = bp->find(ConfId(id).key());
  // Keep this test equal to the one in takeReply(): a count accepted here but not stored there
  // would be neither deducted nor mirrored.
  return it != bp->end() && it->is_number() && jf::whole(*it) >= 0;
}
// Two reply shapes count: a flat number such as "resource3", or a `storage` number under
// resourceFarm, resource, "resource3".
bool carriesStock(const json& reply, int k) {
  if (!reply.is_object()) return false;
  const std::string key = "resource" + std::to_string(k);
  auto flat = reply.find(key);
  if (flat != reply.end() && flat->is_number()) return true;
  auto rec = reply.find("resourceFarm");
  if (rec == reply.end() || !rec->is_object()) return false;
  auto res = rec->find("resource");
  if (res == rec->end() || !res->is_object()) return false;
  auto one = res->find(key);
  if (one == res->end() || !one->is_object()) return false;
  auto storage = one->find("storage");
  return storage != one->end() && storage->is_number();
}
}  // namespace

// Call it once per accepted production, as each call takes the needs again.
void WorkShopModel::deductNeeds(const json& project, long long count, const json& reply) {
  auto& g = GameData::getInstance();
  auto depot = g.getNormalItem();
  auto farm = g.getFarm();
  for (const Need& n : needs(project, count)) {
    if (!n.shown) continue;
    if (!n.resource) {
      if (depot && !carriesItem(reply, n.id)) depot->delItem(n.id, n.needed);
      continue;
    }
    const int k = resourceNumber(n.id);
    if (!farm || !k || carriesStock(reply, k)) continue;
    // The server accepted the production: the client's copy follows, never below 0.
    const long long left = farm->storage(k) - n.needed;
    farm->resource(k)["storage"] = left > 0 ? left : 0;
  }
}

// The result speaks for the tab records alone: true when some tab's `lv`, `exp` or `unLocked` was
// taken. A reply with only a workshop level, coins or stocks gives false.
bool WorkShopModel::takeReply(const json& reply) {
  if (!reply.is_object()) return false;
  auto& g = GameData::getInstance();
  if (auto farm = g.getFarm()) {
    farm->takeRecord(reply);
    farm->takeStocks(reply);
  }
  FarmModel::takeCoin(reply);
  if (auto depot = g.getNormalItem()) {
    auto bp = reply.find("backpack");
    if (bp != reply.end() && bp->is_object()) {
      for (const auto& [id, count] : bp->items()) {
        // Counts in the reply are new totals, so they overwrite the held count instead of being
        // added.
        if (count.is_number() && jf::whole(count) >= 0) depot->list[id] = jf::whole(count);
      }
    }
  }
  bool tabs = false;
  auto rec = reply.find("workShop");
  if (rec != reply.end() && rec->is_object()) {
    auto lv = rec->find("lv");
    if (lv != rec->end() && lv->is_number()) workShop["lv"] = jf::whole(*lv);
    for (int t = 1; t <= kTabCount; ++t) {
      auto it = rec->find(tabKey(t));
      // takeTab() stands left of || so that it runs even when `tabs` is already true; the other
      // way round, later tabs would be skipped.
      if (it != rec->end()) tabs = takeTab(tab(t), *it) || tabs;
    }
  }
  // Tab records may also sit at the top of the reply. They are read last, so they win over the
  // same fields inside "workShop".
  for (int t = 1; t <= kTabCount; ++t) {
    auto it = reply.find(tabKey(t));
    if (it != reply.end()) tabs = takeTab(tab(t), *it) || tabs;
  }
  return tabs;
}

WorkShopModel::Stock WorkShopModel::woodStock() {
  CollectResource resources;
  const json* row = rowOf(resources, json(kWoodItem));
  Stock out{row ? jf::textAt(*row, "name") : "", row ? jf::textAt(*row, "icon") : ""};
  if (out.name.empty()) out.name = "木块";
  if (out.icon.empty()) out.icon = kNoIcon;
  return out;
}

// Null when lv + 1 has no row, which the screen reads as the top level.
json WorkShopModel::nextLevelRow() const {
  UpgradeWorkshopConf table;
  const json* row = rowOf(table, json(lv() + 1));
  return row ? *row : json();
}

/*
 * Works out what the task hall lists, greys, charges for and refuses, from JSON records, plain
 * numbers and callbacks, without touching a screen or the player model. Server replies are joined
 * with configuration rows into records, and those records then carry the fields the later checks
 * read: `count` and an id for attemptsLeft, `energy` and `preEnergy` for runEnergy. The caller
 * passes the result of attemptsLeft into startRefusal or sweepRefusal, so it has to be computed
 * first. A refusal is the message text itself, and an empty string means go on.
 */
#include "taskhall/task_hall_rules.h"

#include <algorithm>

#include "data/conf/abstract_conf.h"
#include "data/json_fields.h"

namespace taskhall {

namespace {
// An empty result means the value cannot name a row. Callers check for it before they look
// anything up, so a null or an object in a reply is passed over.
std::string keyOf(const json& id) {
  if (!id.is_string() && !id.is_number()) return "";
  return ConfId(id).key();
}
}  // namespace

long long highestOpenChapter(const json& status) {
  long long best = 1;
  if (!status.is_object()) return best;
  for (const auto& [k, flag] : status.items()) {
    if (flag != true) continue;
    // At most 12 digits reach std::stoll, so it can neither throw nor overflow. From {"2": true,
    // "3": false, "x": true} only "2" counts.
    if (k.empty() || k.size() > 12 || k.find_first_not_of("0123456789") != std::string::npos) continue;
    best = std::max(best, std::stoll(k));
  }
  return best;
}

std::vector<std::string> listKeys(const json& records, bool battleTest) {
  std::vector<std::string> keys;
  if (!records.is_object()) return keys;
  for (const auto& [k, rec] : records.items()) {
    if (!battleTest && (k == "10190" || k == "10191" || k == "10192")) continue;
    keys.push_back(k);
  }
  // Text order matches number order only between keys of equal length: "10112" comes before
  // "10201", but "9" would come after both.
  std::sort(keys.begin(), keys.end());
  return keys;
}

json hourRecords(const json& reply, const json& rows) {
  json out = json::object();
  if (!reply.is_array() || reply.empty() || !rows.is_object()) return out;
  const long long base = reply.size() > 2 ? jf::whole(reply[2], 0) : 0;
  // Slots count from 1, so a reply [a, b, 4] gives `_index` 5 and 6. The index stays with the
  // slot: if the first is skipped, the second still gets 6.
  for (std::size_t slot = 1; slot <= 2 && slot <= reply.size(); ++slot) {
    const json& id = reply[slot - 1];
    const std::string k = keyOf(id);
    if (k.empty() || k == "0") continue;
    auto row = rows.find(k);
    if (row == rows.end() || !row->is_object()) continue;
    json rec = *row;
    rec["count"] = 1;
    rec["preEnergy"] = 2;
    rec["energy"] = 8;
    rec["baseId"] = id;
    rec["_index"] = base + static_cast<long long>(slot);
    out[k] = std::move(rec);
  }
  return out;
}

json idListRecords(const json& reply, const json& rows) {
  json out = json::object();
  if (!reply.is_array() || !rows.is_object()) return out;
  for (const json& id : reply) {
    const std::string k = keyOf(id);
    auto row = k.empty() ? rows.end() : rows.find(k);
    if (row == rows.end() || !row->is_object()) continue;
    json rec = *row;
    rec["preEnergy"] = 0;
    rec["energy"] = 0;
    rec["baseId"] = id;
    // Records are keyed by id, so an id repeated in the reply leaves one record.
    out[k] = std::move(rec);
  }
  return out;
}

std::string areaName(const json& area) {
  static const char* names[] = {"密林", "溪流", "沙漠", "雪山", "洞穴", "火山", "沼泽", "遗迹平原"};
  const std::string k = keyOf(area);
  if (k.size() != 1 || k[0] < '1' || k[0] > '8') return "";
  return names[k[0] - '1'];
}

namespace {
struct Entry {
  const char* name;
  long long step;  // greyed below this guide step; 0: never; -1: always (until advance)
};
// The order here is the display order, since entryNames copies it. With step 29, task_menu_elite
// is greyed at guide step 28 and open at 29.
constexpr Entry kEntries[] = {{"task_menu_main", 0},        {"task_menu_elite", 29}, {"task_menu_hour", 35},
                              {"task_menu_boss", 39},       {"task_menu_collection", 37},
                              {"task_menu_limit", 21},      {"task_menu_self", -1}};
long long whole(const json& v) { return jf::isNum(v) ? jf::whole(v) : 0; }
}  // namespace

const std::vector<std::string>& entryNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& e : kEntries) n.emplace_back(e.name);
    return n;
  }();
  return names;
}

bool entryGreyed(const std::string& entry, long long guideStep, bool advance) {
  if (advance) return false;
  for (const auto& e : kEntries)
    if (entry == e.name) return e.step < 0 || (e.step > 0 && guideStep < e.step);
  return false;
}

std::string typeTitle(int taskType) {
  switch (taskType) {
    case 1: return "村长任务";
    case 2: return "秘境任务";
    case 3: return "悬赏任务";
    case 4: return "凶兽挑战";
    case 5: return "独行任务";
    case 6: return "温泉任务";
    default: return "";
  }
}

bool hasAttemptLimit(int taskType) { return taskType >= 2 && taskType <= 5; }

long long attemptsLeft(int taskType, const json& record, const AttemptCounters& c) {
  if (!hasAttemptLimit(taskType)) return -1;
  const long long count = whole(jf::get(record, "count"));
  long long used = 0;
  // An unset callback counts as no attempt used, so the full `count` is then left.
  if (taskType == 3) used = c.hourFlag ? c.hourFlag(jf::get(record, "_index")) : 0;
  else if (taskType == 5) used = c.used ? c.used(jf::get(record, "baseId")) : 0;
  else used = c.used ? c.used(jf::get(record, "id")) : 0;
  // With `count` 3 and 1 used, 2 are left; with 5 used the result stays at 0.
  return std::max(0LL, count - used);
}

long long runEnergy(const json& record) {
  return whole(jf::get(record, "energy")) + whole(jf::get(record, "preEnergy"));
}

std::string startRefusal(int taskType, const json& record, const Purse& purse, long long left) {
  const json coin = jf::get(record, "requireCoin");
  // A `requireCoin` that is not a number means no coin check. Holding exactly the required amount
  // is enough, for coins and for energy.
  if (jf::isNum(coin) && purse.coin < whole(coin)) return "金币不足";
  if (purse.energy < runEnergy(record)) return "体力不足";
  if (hasAttemptLimit(taskType) && left <= 0) return "今天的任务次数已使用完毕";
  return "";
}

std::string sweepRefusal(int taskType, const json& record, const Purse& purse, long long left) {
  // Attempts and tickets come before coins and energy here, so when several things are lacking the
  // message differs from that of startRefusal.
  if (hasAttemptLimit(taskType) && left <= 0) return "今天的任务次数已使用完毕";
  if (purse.tickets <= 0) return "扫荡劵不足";
  const json coin = jf::get(record, "requireCoin");
  if (jf::isNum(coin) && purse.coin < whole(coin)) return "金币不足";
  if (purse.energy < runEnergy(record)) return "体力不足";
  return "";
}

std::string startRequest(int taskType) {
  switch (taskType) {
    case 2: return "TaskEliteStart";
    case 3: return "TaskHourStart";
    case 4: return "TaskBossStart";
    case 5: return "TaskLimitStart";
    default: return "StartTask";
  }
}

std::string sweepRequest(int taskType) { return taskType == 2 ? "TaskEliteSweep" : "TaskSweep"; }

json difficultyRecord(const json& task, const json& row) {
  json out = task.is_object() ? task : json::object();
  // The row wins on every shared field, including `id`; fields it lacks, such as `baseId` where
  // the row has none, keep the task's value.
  if (row.is_object())
    for (const auto& [k, v] : row.items()) out[k] = v;
  return out;
}

json dropEntries(const json& record) {
  json out = json::array();
  const json equip = jf::get(record, "rewardEquip");
  if (equip.is_array())
    for (const auto& id : equip)
      if (id.is_number() || id.is_string()) out.push_back({{"id", id}, {"kind", "equip"}});
  auto addFrom = [&out](const json& list, const char* const fields[3]) {
    if (!list.is_array() || list.empty() || !list[0].is_object()) return;
    const char* kinds[3] = {"material", "prop", "stone"};
    // `fields` and `kinds` run in parallel: position 0 is material, 1 prop, 2 stone. Both name
    // arrays below must keep that order.
    for (int i = 0; i < 3; ++i) {
      const json entries = jf::get(list[0], fields[i]);
      if (!entries.is_array()) continue;
      for (const auto& e : entries) {
        const json id = jf::get(e, "id");
        if (id.is_number() || id.is_string()) out.push_back({{"id", id}, {"kind", kinds[i]}});
      }
    }
  };
  static const char* const pseudo[3] = {"pseudoMaterial", "pseudoProp", "pseudoBaptizeStone"};
  static const char* const random[3] = {"randomMaterial", "randomProp", "randomBaptizeStone"};
  addFrom(jf::get(record, "pseudoDrop"), pseudo);
  addFrom(jf::get(record, "randomDrop"), random);
  return out;
}

}  // namespace taskhall

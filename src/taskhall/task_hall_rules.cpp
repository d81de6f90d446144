#include "taskhall/task_hall_rules.h"

#include <algorithm>

#include "data/conf/abstract_conf.h"
#include "data/json_fields.h"

namespace taskhall {

namespace {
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
  std::sort(keys.begin(), keys.end());
  return keys;
}

json hourRecords(const json& reply, const json& rows) {
  json out = json::object();
  if (!reply.is_array() || reply.empty() || !rows.is_object()) return out;
  const long long base = reply.size() > 2 ? jf::whole(reply[2], 0) : 0;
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

}  // namespace taskhall

#pragma once
// The small readers and counters every family of the server's rules shares.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "localserver/player_rules.h"

namespace tw::localserver::rules_detail {

using nlohmann::json;

constexpr int kVipTop = 15;

inline json refusal(const char* message) { return json{{"status", 1}, {"message", message}}; }

// A whole number from a number or a numeric text; `fallback` otherwise.
inline long long whole(const json& v, long long fallback = 0) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number()) return static_cast<long long>(v.get<double>());
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s.empty() || s.size() > 18) return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0' ? n : fallback;
  }
  return fallback;
}

inline long long wholeAt(const json& obj, const char* key, long long fallback = 0) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(key);
  return it == obj.end() ? fallback : whole(*it, fallback);
}

// A body field used as a table key: a whole number or a short text of digits.
inline std::string keyOf(const json& body, const char* field) {
  if (!body.is_object() || !body.contains(field)) return "";
  const json& v = body[field];
  std::string s = v.is_string() ? v.get<std::string>() : v.is_number_integer() ? v.dump() : "";
  if (s.empty() || s.size() > 16 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
    return "";
  return s;
}

inline const json* rowOf(const json& table, const std::string& key) {
  if (!table.is_object()) return nullptr;
  auto it = table.find(key);
  return it != table.end() && it->is_object() ? &*it : nullptr;
}

inline json& objectAt(json& parent, const std::string& key) {
  json& v = parent[key];
  if (!v.is_object()) v = json::object();
  return v;
}

// Today's count of a daily family.
inline long long todays(const PlayerState& s, const char* family, long long day) {
  auto it = s.daily.find(family);
  if (it == s.daily.end() || !it->is_object() || wholeAt(*it, "day", -1) != day) return 0;
  return wholeAt(*it, "count");
}

inline void countOne(PlayerState& s, const char* family, long long day) {
  const long long n = todays(s, family, day) + 1;
  s.daily[family] = json{{"day", day}, {"count", n}};
}

// The player's VIP level as the tables read it (0 to 15).
inline int vipOf(const json& player) { return static_cast<int>(std::clamp<long long>(wholeAt(player, "vip"), 0, kVipTop)); }

// The civil date (year, month, day) of a day number counted from 1970-01-01.
inline void civilFrom(long long z, long long& y, long long& m, long long& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

// A daily family whose count the login carries: the login's count belongs to the day its
// `onceDate` names, so on any other day the count starts at 0.
inline void startDaily(PlayerState& s, const char* family, const char* loginCount, long long day) {
  if (s.daily.contains(family)) return;
  long long y = 0, m = 0, d = 0;
  civilFrom(day, y, m, d);
  const json& once = s.player.contains("onceDate") ? s.player["onceDate"] : json();
  const bool sameDay =
      once.is_object() && wholeAt(once, "year") == y && wholeAt(once, "month") == m && wholeAt(once, "day") == d;
  s.daily[family] = json{{"day", day}, {"count", sameDay ? wholeAt(s.player, loginCount) : 0}};
}

// Whether the day is the one the login's `onceDate` names.
inline bool sameDayAsLogin(const json& player, long long day) {
  long long y = 0, m = 0, d = 0;
  civilFrom(day, y, m, d);
  const json& once = player.contains("onceDate") ? player["onceDate"] : json();
  return once.is_object() && wholeAt(once, "year") == y && wholeAt(once, "month") == m && wholeAt(once, "day") == d;
}

inline json& farmResource(json& player, int k) {
  json& farm = objectAt(player, "resourceFarm");
  json& res = objectAt(farm, "resource");
  return objectAt(res, "resource" + std::to_string(k));
}

// The manor stocks that changed, in both forms the client reads: `resourceN` (the stock) and
// `resourceFarm.resource.resourceN.storage`.
inline void putStocks(json& out, json& player, const std::vector<int>& changed) {
  for (int k : changed) {
    const long long stock = wholeAt(farmResource(player, k), "storage");
    out["resource" + std::to_string(k)] = stock;
    out["resourceFarm"]["resource"]["resource" + std::to_string(k)]["storage"] = stock;
  }
}

}  // namespace tw::localserver::rules_detail

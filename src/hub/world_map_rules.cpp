/*
 * Works out what a world map should do from plain values and JSON tables, without touching
 * widgets. A tapped point becomes either a level to open or an alert with its text and the point
 * to pulse. Other functions give walking direction, leg time and next waypoints, find the gift
 * period for a time, and pick the guide step to show. Most results depend on the arguments alone;
 * the replaceable clock and the gift state kept between ticks are the exceptions.
 */
#include "hub/world_map_rules.h"

#include <cmath>
#include <cstdio>

#include "data/json_fields.h"
#include "platform/sys/timefmt.h"

namespace worldmap {

namespace {

// Unlike a plain text read, this also prints other types: 5 gives "5". Absent and null fields give
// "", so alert texts can be built from incomplete rows.
std::string fieldText(const json& row, const char* key) {
  if (!row.is_object()) return "";
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

std::string secondLine(const json& next) {
  return std::string(14, ' ') + "先去" + std::string(4, ' ') + "[" + fieldText(next, "name") + "]" +
         std::string(4, ' ') + "看看吧";
}

// The result points into `levels`, so it is valid only while that object stays unchanged.
const json* rowOf(const json& levels, long long id) {
  if (!levels.is_object()) return nullptr;
  auto it = levels.find(std::to_string(id));
  return it == levels.end() ? nullptr : &*it;
}

Clock& clockRef() {
  static Clock c;
  return c;
}

bool localTm(std::time_t t, std::tm& out) { return localtime_r(&t, &out) != nullptr; }

}  // namespace

std::string pointLevelId(int point) {
  // Out-of-range points give "", which pulsedPoint can't match, as it looks for a number's text.
  // Within range, point 3 gives "10102", while point 6 has a fixed id outside the sequence.
  if (point < 1 || point > kPointCount) return "";
  if (point == 6) return "10103";
  return std::to_string(10100 + point - 1);
}

bool isLevelPoint(int point) { return point == 2 || point == 3 || point == 6; }

std::optional<int> pulsedPoint(long long maxTaskId) {
  // The pulse marks the level after the highest finished one: with maxTaskId 10101, the search is
  // for "10102" and returns point 3.
  const std::string next = std::to_string(maxTaskId + 1);
  for (int p = 1; p <= kPointCount; ++p)
    if (pointLevelId(p) == next) return p;
  return std::nullopt;
}

std::string lockedAlertText(const json& next) {
  return std::string(16, ' ') + "需要段位[" + fieldText(next, "playerTitle") + "]\n" + secondLine(next);
}

std::string comingSoonAlertText(const json& next) {
  return std::string(25, ' ') + "敬请期待\n" + secondLine(next);
}

PointTap tapPoint(int point, long long maxTaskId, const json& levels) {
  PointTap tap;
  const std::string id = pointLevelId(point);
  const json* next = rowOf(levels, maxTaskId + 1);
  // An empty row stands in when the next level has no entry; the locked alert then shows empty
  // brackets.
  static const json kNone = json::object();
  if (isLevelPoint(point)) {
    // A level opens if it is finished or next in line. With maxTaskId 10101, point 3 (10102)
    // opens, while point 6 (10103) is locked because 10102 is less than 10103.
    if (maxTaskId + 1 < std::stoll(id)) {
      tap.kind = PointTap::LockedAlert;
      tap.title = kLockedTitle;
      tap.text = lockedAlertText(next ? *next : kNone);
      tap.pulse = pulsedPoint(maxTaskId);
      return tap;
    }
    tap.kind = PointTap::OpenPanel;
    tap.levelId = id;
    return tap;
  }
  // Points without a level never open a panel. Their alert depends on whether the table still has
  // a level after the highest finished one.
  if (next) {
    tap.kind = PointTap::ComingSoonAlert;
    tap.title = kComingSoonTitle;
    tap.text = comingSoonAlertText(*next);
    tap.pulse = pulsedPoint(maxTaskId);
    return tap;
  }
  tap.kind = PointTap::AllClearedAlert;
  tap.title = kComingSoonTitle;
  tap.text = kAllClearedText;
  return tap;
}

// Takes the last six decimal digits in reverse, so quickly changing digits weigh most: 1234567
// gives 765432, and 12 gives 210000. The result is at most 999999, and the sign is ignored.
std::uint32_t reversedTimeSeed(long long seconds) {
  long long rest = seconds < 0 ? -seconds : seconds;
  std::uint32_t seed = 0;
  for (int i = 0; i < 6; ++i) {
    seed = seed * 10 + static_cast<std::uint32_t>(rest % 10);
    rest /= 10;
  }
  return seed;
}

Facing facingFor(tw::Vec2 from, tw::Vec2 to) {
  // Ties count as not greater: equal x gives false and equal y gives "z_zou".
  return Facing{to.x > from.x, to.y > from.y ? "f_zou" : "z_zou"};
}

float legSeconds(tw::Vec2 from, tw::Vec2 to, double speed) {
  // Written as a negation so that NaN is caught along with zero and negative speeds. Otherwise a
  // leg of 3 by 4 at speed 2 takes 2.5 seconds.
  if (!(speed > 0)) return 0;
  const double d = std::hypot(double(to.x) - from.x, double(to.y) - from.y);
  return static_cast<float>(d / speed);
}

std::vector<std::pair<int, int>> nextSteps(const json& waypoints, int index) {
  std::vector<std::pair<int, int>> out;
  if (!waypoints.is_object()) return out;
  auto row = waypoints.find(std::to_string(index));
  if (row == waypoints.end() || !row->is_object()) return out;
  auto list = row->find("nextStep");
  if (list == row->end() || !list->is_array()) return out;
  for (const auto& e : *list) {
    if (!e.is_object()) continue;
    // An entry without a numeric index names no waypoint and is skipped; the rest keep their list
    // order.
    if (!e.contains("index") || !jf::isNum(e["index"])) continue;
    out.emplace_back(static_cast<int>(jf::wholeAt(e, "index")), static_cast<int>(jf::wholeAt(e, "zorder")));
  }
  return out;
}

std::optional<std::string> favourPeriodAt(const json& periods, std::time_t t) {
  if (!periods.is_object()) return std::nullopt;
  std::tm today{};
  if (!localTm(t, today)) return std::nullopt;
  for (const auto& [key, row] : periods.items()) {
    if (!row.is_object() || !row.contains("startTime") || !row.contains("endTime")) continue;
    if (!jf::isNum(row["startTime"]) || !jf::isNum(row["endTime"])) continue;
    // Each bound is today's date with the hour replaced. Two copies are needed because mktime
    // rewrites its argument; an endTime of 24 becomes the next midnight.
    std::tm a = today, b = today;
    a.tm_hour = static_cast<int>(jf::wholeAt(row, "startTime"));
    b.tm_hour = static_cast<int>(jf::wholeAt(row, "endTime"));
    a.tm_min = b.tm_min = 0;
    a.tm_sec = b.tm_sec = 0;
    // -1 lets mktime decide whether daylight saving applies at that hour, rather than reusing the
    // state at `t`.
    a.tm_isdst = b.tm_isdst = -1;
    const std::time_t from = std::mktime(&a), to = std::mktime(&b);
    // Both ends count: for 12 to 14, 14:00:00 still matches and 14:00:01 doesn't. The first
    // matching row wins.
    if (t >= from && t <= to) return key;
  }
  return std::nullopt;
}

// Acts only on the change between no period and a period, tracked by `up_`, so it can be called
// repeatedly without listing the same gifts again. The period's key is remembered because the
// closing tick no longer receives it.
FavourGifts::Changes FavourGifts::tick(const std::optional<std::string>& period, json& roleGift,
                                       const std::set<std::string>& walking) {
  Changes c;
  if (!roleGift.is_object()) return c;
  if (period && !up_) {
    key_ = *period;
    for (const auto& [hero, flags] : roleGift.items()) {
      // Only a boolean true counts as taken; a missing flag or another type leaves the gift
      // available.
      const bool taken = flags.is_object() && flags.contains(key_) && flags[key_].is_boolean() && flags[key_].get<bool>();
      if (!taken && walking.count(hero)) c.put.push_back(hero);
    }
    up_ = true;
  } else if (!period && up_) {
    for (auto& [hero, flags] : roleGift.items()) {
      const bool taken = flags.is_object() && flags.contains(key_) && flags[key_].is_boolean() && flags[key_].get<bool>();
      // Clearing the flag lets the same period offer the gift again next time. Heroes that hadn't
      // taken it are reported for removal, including ones that weren't walking when gifts were put
      // up.
      if (taken) flags[key_] = false;
      else c.removed.push_back(hero);
    }
    up_ = false;
  }
  return c;
}

std::vector<std::string> FavourGifts::claimAll(json& roleGift) const {
  std::vector<std::string> out;
  if (!roleGift.is_object()) return out;
  for (auto& [hero, flags] : roleGift.items()) {
    // Indexing a number or text by key would throw, so flags of another type are replaced by an
    // object first.
    if (!flags.is_object()) flags = json::object();
    flags[key_] = true;
    out.push_back(hero);
  }
  return out;
}

std::string levelDialogueName(const std::string& taskId) {
  if (taskId.empty() || taskId.back() < '0' || taskId.back() > '9') return "";
  // Uses only the last digit, plus one: "10103" gives "LevelDialogue_4" and "10109" gives
  // "LevelDialogue_10".
  return "LevelDialogue_" + std::to_string(taskId.back() - '0' + 1);
}

namespace {

std::string stepText(const json& step, const char* key) {
  auto it = step.find(key);
  return it != step.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The next step's id: a whole number or a text of digits; none for "" and anything else.
std::optional<long long> nextStepId(const json& step) {
  auto it = step.find("behindId");
  if (it == step.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number_float()) {
    const double d = it->get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<long long>(d);
    return std::nullopt;
  }
  if (!it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  // Fifteen digits at most always fit a long long, so stoll below can't throw.
  if (s.empty() || s.size() > 15 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(s);
}

}  // namespace

bool worldMapShowsGuideStep(const json& step) {
  if (!step.is_object()) return false;
  return !stepText(step, "imagePath").empty() || stepText(step, "name") == kHubGuideStep;
}

// Follows the behindId chain from `current` towards the hub step. If every step before it can be
// shown here, the guide stays at `current`; otherwise it jumps to the hub step. For 5 (image), 6
// (neither image nor hub), 7 (hub), the result is 7; if 5 led straight to 7, it would be 5.
std::optional<long long> guideStepOnWorldMap(const std::map<long long, json>& steps, long long current) {
  bool allShown = true;
  std::set<long long> seen;
  std::optional<long long> id = current;
  // insert fails on an id already visited, which ends the walk when steps form a loop.
  while (id && seen.insert(*id).second) {
    auto it = steps.find(*id);
    if (it == steps.end() || !it->second.is_object()) break;
    const json& step = it->second;
    if (stepText(step, "name") == kHubGuideStep) return allShown ? current : *id;
    if (!worldMapShowsGuideStep(step)) allShown = false;
    id = nextStepId(step);
  }
  // An unknown `current` ends the walk at once with `allShown` still true, so it has to be ruled
  // out here.
  if (!steps.count(current)) return std::nullopt;
  return allShown ? std::optional<long long>(current) : std::nullopt;
}

std::string clockText(std::time_t t) {
  std::tm tm{};
  if (!localTm(t, tm)) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", tm.tm_hour, tm.tm_min);
  return buf;
}

void setClock(Clock clock) { clockRef() = std::move(clock); }

// An empty clock falls back to the platform time, cut to whole seconds: 1999 ms gives 1.
std::time_t now() { return clockRef() ? clockRef()() : static_cast<std::time_t>(tw::nowMs() / 1000); }

}  // namespace worldmap

/*
 * Calculates what the collection tasks show: the yield so far, the progress bar with its text
 * number, the kinds of reward in a row, the listed tasks and the head pictures. The functions keep
 * no changing state between calls. However, progress replaces an hour of -1 in the AllTime passed
 * to it, so a later gathered call on that object sees the new hour.
 */
#include "taskhall/collect_task_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/conf/abstract_conf.h"
#include "data/constants.h"
#include "data/json_fields.h"

namespace collect {

std::string hourlyAmount(double capacity, double modulus) {
  char buf[64];
  // Ten significant digits hide binary rounding and drop trailing zeros: 0.1 × 3 prints as 0.3.
  std::snprintf(buf, sizeof buf, "%.10g", capacity * modulus);
  return buf;
}

long long gathered(double perHour, double duration, const CollectTaskSystemModel::AllTime& left, bool done) {
  double hours = 0;
  // Time run is the duration less the time left: 8 hours with 5:30 left gives 2.5, which at 10 per
  // hour yields 25. Unless the task is done, an hour of -1 yields 0.
  if (done)
    hours = duration;
  else if (left.hour != -1)
    hours = std::max(0.0, duration - (double(left.hour) + double(left.min) / 60.0));
  const double amount = perHour * hours;
  // Converting an infinity or NaN to an integer is undefined, so such an amount becomes 0.
  return std::isfinite(amount) ? static_cast<long long>(std::trunc(amount)) : 0;
}

Progress progress(double duration, CollectTaskSystemModel::AllTime& left, long long minutesPerText, std::size_t texts) {
  Progress p;
  // Both factors are kept at 1 or more, because n * t and t are divisors below.
  const long long t = std::max<long long>(1, minutesPerText);
  const long long n = std::max<long long>(1, static_cast<long long>(texts));
  if (left.hour == -1) left.hour = static_cast<long long>(std::trunc(duration));
  // With duration 8, 5:18:20 left, t = 5 and n = 6, minutes is 180 - 18 = 162 and seconds 40. 162
  // mod 30 gives index 12, so the text is (12 + 4) / 5 = 3 and the fill is 2 × 60 + 40 = 160 of
  // 300, or 53.3 percent.
  const long long minutes = std::llround((duration - double(left.hour)) * 60.0) - left.min;
  long long seconds = 60 - left.secends;
  if (seconds == 60) seconds = 0;
  long long index = 1;
  if (minutes != 0) {
    // Adding n * t before the second modulo keeps negative minutes in range. A remainder of 0 then
    // becomes n * t, which selects the last text instead of number 0.
    index = ((minutes % (n * t)) + n * t) % (n * t);
    if (index == 0) index = n * t;
  }
  p.textNumber = (index + t - 1) / t;
  const double fill = double((index % t) * 60 + seconds);
  p.percent = fill / double(t * 60) * 100.0;
  return p;
}

bool givesCoin(const json& row) {
  const json v = jf::get(row, "isCoin", 0);
  return jf::isNum(v) ? jf::num(v) != 0 : false;
}

bool givesMaterial(const json& row) {
  // An absent field reads as 10000, which like 0 means no material.
  const json v = jf::get(row, "isMaterial", 10000);
  return jf::isNum(v) && jf::num(v) != 10000 && jf::num(v) != 0;
}

bool givesProp(const json& row) {
  const json v = jf::get(row, "isProp", COLLECT_NO_PROP);
  return jf::isNum(v) && jf::num(v) != double(COLLECT_NO_PROP) && jf::num(v) != 0;
}

std::vector<std::string> listedTasks(const json& table, const json& useCounters) {
  std::vector<std::string> ids;
  if (!table.is_object()) return ids;
  for (const auto& [id, row] : table.items()) {
    if (!row.is_object()) continue;
    const json used = jf::get(useCounters, id);
    const json count = jf::get(row, "count");
    // Only two equal numbers drop a task, so one without a use counter or without `count` stays
    // listed.
    if (jf::isNum(used) && jf::isNum(count) && jf::num(used) == jf::num(count)) continue;
    ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string headImage(const json& heroId) {
  static const char* heads[] = {"cart/headsword.png",  "cart/headbow.png",    "cart/headdoubleknife.png",
                                "cart/headhandsowrd.png", "cart/headspear.png", "cart/headcannon.png",
                                "cart/headhammer.png", "cart/headkatana.png"};
  const std::string key = ConfId(heroId).key();
  // Keys are compared as text, so 1 and "1" both give heads[0]; an id outside 1 to 8 gives "".
  for (int i = 1; i <= 8; ++i)
    if (key == std::to_string(i)) return heads[i - 1];
  return "";
}

}  // namespace collect

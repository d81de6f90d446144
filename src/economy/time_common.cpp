/*
 * Turns seconds and milliseconds into calendar parts and clock texts, and adds small helpers for
 * numbers, strings, JSON and points. Points in time pass through localParts and so depend on the
 * device's time zone, while durations are split by plain division and do not. The functions keep
 * no state between calls.
 */
#include "economy/time_common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/utils.h"

using json = nlohmann::json;

namespace {

// Points and durations beyond this many seconds (about 30 million years) are not times.
constexpr double kMaxSeconds = 1e15;

// NaN, infinite and out-of-range values become second 0, the epoch in local time. Rounding down
// rather than cutting off puts -0.5 in second -1.
std::tm localParts(double seconds) {
  if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxSeconds) seconds = 0;
  const std::time_t t = static_cast<std::time_t>(std::floor(seconds));
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

// Whole numbers are written by dump() because going through double would lose digits above 2^53.
// The value must be a number.
std::string numberText(const json& v) {
  if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
  return formatNumber(v.get<double>());
}

// Declared ahead because writeElement and writeTable call each other for nested values.
void writeTable(std::string& out, const json& table, const std::optional<std::string>& name);

void writeElement(std::string& out, const json& value, const std::optional<std::string>& key) {
  if (value.is_object() || value.is_array()) {
    writeTable(out, value, key);
    out += ",";
    return;
  }
  // Object members carry their key; array elements pass none and are written as bare values.
  if (key) out += "['" + *key + "']=";
  if (value.is_string()) {
    out += "'" + value.get<std::string>() + "',";
  } else if (value.is_boolean()) {
    out += value.get<bool>() ? "true," : "false,";
  } else if (value.is_number()) {
    out += numberText(value) + ",";
  } else {
    out += "null,";
  }
}

// Each element ends with a comma, the last one too: {"a":1,"b":[true,"x"]} becomes
// {['a']=1,['b']={true,'x',},}. A single value is wrapped as well, so 5 gives {5,}.
void writeTable(std::string& out, const json& table, const std::optional<std::string>& name) {
  out += name ? "['" + *name + "']={" : "{";
  if (table.is_null()) {
    out += "null,";
  } else if (table.is_object()) {
    for (auto it = table.begin(); it != table.end(); ++it) writeElement(out, it.value(), it.key());
  } else if (table.is_array()) {
    for (const json& v : table) writeElement(out, v, std::nullopt);
  } else {
    writeElement(out, table, std::nullopt);
  }
  out += "}";
}

}  // namespace

std::string TimeCommon::remainTimeToDates(double seconds) {
  const std::tm t = localParts(seconds);
  // tm counts years from 1900 and months from 0, hence the additions.
  return std::to_string(t.tm_year + 1900) + "/" + std::to_string(t.tm_mon + 1) + "/" + std::to_string(t.tm_mday);
}

std::string TimeCommon::remainTimeToDateTime(double seconds) {
  const std::tm t = localParts(seconds);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d.%d.%d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return buf;
}

std::vector<long long> TimeCommon::remainTimeToIntegerYearToSec(double seconds) {
  const std::tm t = localParts(seconds);
  return {t.tm_year + 1900LL, t.tm_mon + 1LL, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::vector<long long> TimeCommon::timesToIntegerHHMMSS(double seconds) {
  const std::tm t = localParts(seconds);
  return {t.tm_hour, t.tm_min, t.tm_sec};
}

// Input that is negative or not finite returns the single element -1, so callers must check for it
// before reading three parts. 3725.9 gives 1, 2, 5.
std::vector<long long> TimeCommon::remainTimeToIntegerHHMMSS(double seconds) {
  if (seconds < 0 || !std::isfinite(seconds)) return {-1};
  if (seconds > kMaxSeconds) seconds = kMaxSeconds;
  const auto whole = static_cast<long long>(std::floor(seconds));
  return {whole / 3600, (whole / 60) % 60, whole % 60};
}

// Absent, NaN, infinite, zero and negative input all read as zero time. Hours run past 24:
// 90061000 gives 25:01:01.
std::string TimeCommon::remainTimeToStringHHMMSS(std::optional<double> milliseconds) {
  if (!milliseconds || !(*milliseconds > 0) || !std::isfinite(*milliseconds)) return "00:00:00";
  const auto ms = static_cast<long long>(std::floor(std::min(*milliseconds, kMaxSeconds * 1000)));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60);
  return buf;
}

// Cuts the decimal text at the point, so it goes towards zero: -2.7 gives -2. A value whose text
// has no point is returned unchanged.
double TimeCommon::floatToInt(double value) {
  const std::string text = formatNumber(value);
  const auto dot = text.find('.');
  if (dot == std::string::npos) return value;
  return std::strtod(text.substr(0, dot).c_str(), nullptr);
}

// Splits UTF-8 text into characters by the length that the lead byte announces. A stray
// continuation byte becomes an element of its own.
std::vector<std::string> TimeCommon::stringToArray(const std::string& text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = 1;
    if (lead >= 0xF0 && lead <= 0xF7) n = 4;
    else if (lead >= 0xE0) n = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC0) n = 2;
    // Text that breaks off inside a character yields the bytes that remain.
    if (n > text.size() - i) n = text.size() - i;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string TimeCommon::tableToString(const json& table, const std::optional<std::string>& name) {
  std::string out;
  writeTable(out, table, name);
  return out;
}

// Takes the first byte's code, not the number written: "7" gives 55. The first empty string ends
// the list, so the result can be shorter than the input.
std::vector<long long> TimeCommon::strArrToIntArr(const std::vector<std::string>& texts) {
  std::vector<long long> out;
  for (const std::string& t : texts) {
    if (t.empty()) break;
    out.push_back(static_cast<unsigned char>(t[0]));
  }
  return out;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
double TimeCommon::round(double value) {
  const double up = std::ceil(value);
  return up - value <= 0.5 ? up : std::floor(value);
}

// A coordinate that is missing or not a number counts as 0, so an empty object and the point (3,
// 4) are 5 apart.
double TimeCommon::calcPointsDistance(const json& a, const json& b) {
  auto at = [](const json& p, const char* k) {
    const auto it = p.is_object() ? p.find(k) : p.end();
    return p.is_object() && it != p.end() && it->is_number() ? it->get<double>() : 0.0;
  };
  const double dx = at(a, "x") - at(b, "x"), dy = at(a, "y") - at(b, "y");
  return std::sqrt(dx * dx + dy * dy);
}

// Times built from local calendar dates, so that tables of cases hold in any time zone.
#pragma once

#include <cstdint>
#include <ctime>

namespace testsupport {

/// Seconds since the epoch of a local date and time (the device's time zone).
inline double localSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t));
}

/// Milliseconds since the epoch of a local date and time (noon unless told).
inline std::int64_t localMs(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  return static_cast<std::int64_t>(localSeconds(year, month, day, hour, minute, second)) * 1000;
}

/// h:m:s on the local date of a fixed moment (1767229200: the first of January 2026 in most zones).
inline std::time_t todayAt(int h, int m, int s) {
  std::time_t t = 1767229200;
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_hour = h;
  tm.tm_min = m;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace testsupport

#pragma once
// Wall-clock time helpers (local time zone of the process).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tw {

/// Milliseconds since the epoch: the system clock, or the wall clock set below.
std::int64_t nowMs();
/// Puts a clock of its own in place of the system's for nowMs() (the test setting
/// "fixedClockSeed" sets one that stands still, so screenshots show the same time at any
/// hour); an empty function goes back to the system clock.
void setWallClock(std::function<std::int64_t()> clock);
/// Milliseconds since the epoch by the system clock, whatever wall clock is set.
std::int64_t systemNowMs();
/// `ms` since the epoch as local time through a strftime format, e.g. the default
/// "%Y-%m-%d %H:%M:%S" gives "2026-12-31 09:05:00". "" for an empty or over-long result.
std::string formatLocalTime(std::int64_t ms, std::string_view format = "%Y-%m-%d %H:%M:%S");

}  // namespace tw

#pragma once
// Wall-clock time helpers (local time zone of the process).
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

/// Milliseconds since the epoch (system clock).
std::int64_t nowMs();
/// `ms` since the epoch as local time through a strftime format, e.g. the default
/// "%Y-%m-%d %H:%M:%S" gives "2026-12-31 09:05:00". "" for an empty or over-long result.
std::string formatLocalTime(std::int64_t ms, std::string_view format = "%Y-%m-%d %H:%M:%S");

}  // namespace tw

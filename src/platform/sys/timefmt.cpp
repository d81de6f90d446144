/*
 * Gives the time in milliseconds from a replaceable clock or the system's, and formats such values
 * as local time.
 */
#include "platform/sys/timefmt.h"

#include <chrono>
#include <ctime>

namespace tw {

namespace {
// Built on first use, so a clock can be set even during static initialisation.
std::function<std::int64_t()>& wallClock() {
  static std::function<std::int64_t()> clock;
  return clock;
}
}  // namespace

void setWallClock(std::function<std::int64_t()> clock) { wallClock() = std::move(clock); }

std::int64_t nowMs() { return wallClock() ? wallClock()() : systemNowMs(); }

std::int64_t systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string formatLocalTime(std::int64_t ms, std::string_view format) {
  if (format.empty() || format.size() > 256) return {};
  // Floor division, so times before the epoch keep their second.
  std::int64_t secs = ms / 1000;
  // For -1 ms the division gives 0 and the remainder -1, so the second becomes -1.
  if (ms % 1000 < 0) --secs;
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return {};
  const std::string fmt(format);
  char buf[1024];
  // strftime returns 0 when the result does not fit, which gives "".
  const std::size_t n = std::strftime(buf, sizeof buf, fmt.c_str(), &tm);
  return std::string(buf, n);
}

}  // namespace tw

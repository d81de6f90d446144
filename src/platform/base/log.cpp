/*
 * Writes whole lines to stderr under one mutex, so lines from different threads do not mix; logf
 * formats its text first and then goes through log.
 */
#include "platform/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace tw {

namespace {
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

void log(std::string_view line) {
  std::lock_guard<std::mutex> lock(logMutex());
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void logf(const char* fmt, ...) {
  char buf[16384];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  // vsnprintf returns the untruncated length, so 20000 becomes 16383 here.
  size_t len = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
  log(std::string_view(buf, len));
}

}  // namespace tw

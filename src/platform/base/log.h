// Plain diagnostic printing to stderr, one line per call.
#pragma once

#include <string_view>

namespace tw {

void log(std::string_view line);
// printf-style; the result is cut at 16 KB.
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tw

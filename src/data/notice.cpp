/*
 * Keeps the toast sink and the clock in function-local statics, which the setters replace and
 * toast() and now() call when set.
 */
#include "data/notice.h"
#include "platform/sys/timefmt.h"

#include <chrono>
#include <cstdio>

namespace {
std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}
std::function<double()>& clockFn() {
  static std::function<double()> c;
  return c;
}
}  // namespace

void GameNotice::toast(const std::string& text) {
  if (sink()) sink()(text);
  else std::printf("%s\n", text.c_str());
}

void GameNotice::setToastSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

double GameNotice::now() {
  if (clockFn()) return clockFn()();
  // The division is done on a double to keep the fraction: 1500 ms gives 1.5.
  return static_cast<double>(tw::nowMs()) / 1000;
}

void GameNotice::setClock(std::function<double()> c) { clockFn() = std::move(c); }

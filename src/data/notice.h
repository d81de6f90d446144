// Where the data models send the short messages they show the player (toasts) and the clock
// they read. The UI kit installs the toast; tests install a recorder and a manual clock.
#pragma once

#include <functional>
#include <string>

class GameNotice {
 public:
  /// Shows a toast text; without a sink the text is printed.
  static void toast(const std::string& text);
  static void setToastSink(std::function<void(const std::string&)> sink);
  /// Device time in seconds (fractions kept); the system clock unless replaced.
  static double now();
  static void setClock(std::function<double()> clock);
};

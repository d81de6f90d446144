// Time and text helpers of the shops: calendar parts of a point in time (the device's local
// time zone), durations as numbers and "HH:MM:SS" texts, and a few small conversions. The class
// holds no state; every function is called on the class itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class TimeCommon {
 public:
  TimeCommon() = delete;

  /// "year/month/day" of the local date, month and day without leading zeros.
  static std::string remainTimeToDates(double seconds);
  /// "%d.%d.%d %02d:%02d:%02d" of the local year, month, day, hour, minute, second.
  static std::string remainTimeToDateTime(double seconds);
  /// Year, month, day, hour, minute, second of the local time.
  static std::vector<long long> remainTimeToIntegerYearToSec(double seconds);
  /// Hour (0..23), minute, second of the local time.
  static std::vector<long long> timesToIntegerHHMMSS(double seconds);
  /// {-1} for a negative duration; otherwise hours (not limited to 24), minutes, seconds.
  static std::vector<long long> remainTimeToIntegerHHMMSS(double seconds);
  /// "%02d:%02d:%02d" of a duration in milliseconds (hours of 100 or more take more digits);
  /// "00:00:00" when nothing is given or the duration is not above zero.
  static std::string remainTimeToStringHHMMSS(std::optional<double> milliseconds);
  /// The number cut at its decimal point as the platform writes it (-3.7 gives -3).
  static double floatToInt(double value);
  /// The characters of a UTF-8 text, each a text: a lead byte gives a character of 1 to 4
  /// bytes (fewer when the text ends first); a stray continuation byte is one of its own.
  static std::vector<std::string> stringToArray(const std::string& text);
  /// The table written out: "{...}" (or "['name']={...}"), every element ending in a comma;
  /// null stands for no table ("{null,}").
  static std::string tableToString(const nlohmann::json& table,
                                   const std::optional<std::string>& name = std::nullopt);
  /// The value of each text's first byte, up to the first empty text.
  static std::vector<long long> strArrToIntArr(const std::vector<std::string>& texts);
  /// The nearest whole number, halves upward (-2.5 gives -2).
  static double round(double value);
  /// Straight-line distance between two records with number fields `x` and `y`.
  static double calcPointsDistance(const nlohmann::json& a, const nlohmann::json& b);
};

// The seeded random functions every reproducible rule draws from (map rolls, fights, the squad
// battle): one shared tw::MersenneRandom sequence. A "draw" is one getRandomDouble(); how many
// draws each function takes is part of its contract (all callers share the sequence).
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sys/mersenne.h"

/// Text of random_range's misuse error (low rounds down above high).
inline constexpr const char* RANDOM_RANGE_MISUSE = "妈蛋，先分清楚大小。";

/// Seeds the generator with the seed's text (a whole number as its digits, a text as is; null
/// or no seed: the current time in whole seconds) and returns that text.
std::string random_init(const nlohmann::json& seed = nullptr);
/// A whole number from floor(low) to floor(high), both included: floor(u*(b-a+1)+a), one draw.
/// When both round to the same number, `low` as passed and no draw. When low rounds above high,
/// no draw and std::invalid_argument(RANDOM_RANGE_MISUSE).
inline double random_range(double low, double high);
/// 0 for n == 0 (no draw), else random_range(1, |n|) (a dice of 1 takes no draw); a value beyond
/// the long long range (an infinite dice) is the largest long long, still after one draw.
inline long long random_dice(double n);
/// random_dice(n) <= threshold.
bool random_dice_isHit(double n, double threshold);
/// 1-based position picked with probability proportional to its weight (one dice of the total);
/// nullopt for an empty list or a zero total.
std::optional<int> random_array(const std::vector<double>& weights);
/// The same over a JSON array of numbers (other entries weigh 0).
std::optional<int> random_array(const nlohmann::json& weights);

/// Clock random_init reads when it has no seed (seconds since the epoch); empty restores the
/// system clock. For tests.
void random_setClock(std::function<long long()> clock);

// ---- The draws, inline: a battle orders its fighters with one dice each every turn ----

/// Throws std::invalid_argument(RANDOM_RANGE_MISUSE) (kept out of line).
[[noreturn]] void random_misuse();

inline double random_range(double low, double high) {
  const double a = std::floor(low);
  const double b = std::floor(high);
  if (a == b) return low;
  if (a > b || std::isnan(a) || std::isnan(b)) random_misuse();
  const double u = tw::MersenneRandom::getInstance().getRandomDouble();
  const double count = b - a + 1;
  const double scaled = u * count;
  return std::floor(scaled + a);
}

inline long long random_dice(double n) {
  const double m = std::fabs(n);
  if (m == 0) return 0;
  // random_range(1, m), whose floor of a value of 1 or more the conversion's truncation gives.
  const double b = std::floor(m);
  if (b == 1) return 1;
  if (b < 1 || std::isnan(b)) random_misuse();
  const double u = tw::MersenneRandom::getInstance().getRandomDouble();
  const double count = b - 1 + 1;  // as random_range counts it (not b itself above 2^53)
  const double v = u * count + 1;
  // A dice beyond what a long long holds (an infinite one too) gives the largest it holds.
  return v < 9223372036854775808.0 ? static_cast<long long>(v) : std::numeric_limits<long long>::max();
}

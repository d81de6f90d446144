/*
 * Seeds the shared generator and builds the weighted pick and the hit test on random_dice(), so
 * both consume the common sequence. Without a seed, the text comes from a replaceable clock.
 */
#include "core/random.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "platform/sys/json_util.h"
#include "platform/sys/mersenne.h"

namespace {

std::function<long long()>& clockSlot() {
  static std::function<long long()> clock;
  return clock;
}

long long nowSeconds() {
  // An empty std::function tests false, which selects the system clock.
  if (clockSlot()) return clockSlot()();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void random_setClock(std::function<long long()> clock) { clockSlot() = std::move(clock); }

std::string random_init(const nlohmann::json& seed) {
  std::string text;
  if (seed.is_null()) {
    text = std::to_string(nowSeconds());
  } else if (seed.is_string()) {
    text = seed.get<std::string>();
  } else {
    text = tw::idText(seed);
  }
  tw::MersenneRandom::getInstance().setSeed(text);
  return text;
}

void random_misuse() { throw std::invalid_argument(RANDOM_RANGE_MISUSE); }

bool random_dice_isHit(double n, double threshold) {
  return static_cast<double>(random_dice(n)) <= threshold;
}

std::optional<int> random_array(const std::vector<double>& weights) {
  double total = 0;
  for (double w : weights) total += w;
  const double r = static_cast<double>(random_dice(total));
  double s = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // Each weight owns the interval (s, s + weight]. Weights {2, 3} give a dice of 5: 1 and 2 pick
    // position 1, 3 to 5 pick position 2. A zero weight owns nothing, and a zero total rolls 0,
    // which no interval holds.
    if (s < r && r <= s + weights[i]) return static_cast<int>(i + 1);
    s += weights[i];
  }
  return std::nullopt;
}

std::optional<int> random_array(const nlohmann::json& weights) {
  std::vector<double> w;
  if (weights.is_array()) {
    for (const auto& e : weights) w.push_back(e.is_number() ? e.get<double>() : 0.0);
  }
  return random_array(w);
}

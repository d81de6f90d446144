#include "platform/sys/mersenne.h"

#include <vector>

namespace tw {

MersenneRandom& MersenneRandom::getInstance() {
  static MersenneRandom instance;
  return instance;
}

bool MersenneRandom::numericSeed(std::string_view seed, std::uint32_t* value) {
  bool negative = false;
  if (!seed.empty() && seed.front() == '-') {
    negative = true;
    seed.remove_prefix(1);
  }
  if (seed.empty()) return false;
  std::uint32_t v = 0;  // arithmetic modulo 2^32
  for (char c : seed) {
    if (c < '0' || c > '9') return false;
    v = v * 10u + static_cast<std::uint32_t>(c - '0');
  }
  if (negative) v = 0u - v;
  if (value) *value = v;
  return true;
}

void MersenneRandom::setSeed(const std::string& seed) {
  std::uint32_t value = 0;
  if (numericSeed(seed, &value)) {
    engine_.seed(value);
  } else {
    std::vector<std::uint32_t> bytes;
    bytes.reserve(seed.size());
    for (unsigned char c : seed) bytes.push_back(c);
    std::seed_seq seq(bytes.begin(), bytes.end());
    engine_.seed(seq);
  }
  draws_ = 0;
}

double MersenneRandom::getRandomDouble() {
  const std::uint32_t a = static_cast<std::uint32_t>(engine_()) >> 5;
  const std::uint32_t b = static_cast<std::uint32_t>(engine_()) >> 6;
  ++draws_;
  return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) / 9007199254740992.0;
}

}  // namespace tw

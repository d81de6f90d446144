/*
 * Produces the MT19937 sequence a block of 624 words at a time. Seeding fills state_ and marks the
 * output block as used up, so the next draw runs refill, which twists the state in place and
 * stores the tempered words in out_. The state itself stays untempered, as the next twist needs it
 * raw.
 */
#include "platform/sys/mersenne.h"

#include <random>
#include <vector>

namespace tw {

namespace {

constexpr std::size_t kN = MersenneRandom::kStateSize;
constexpr std::size_t kM = 397;
constexpr std::uint32_t kMatrix = 0x9908b0dfu;
constexpr std::uint32_t kUpper = 0x80000000u;
constexpr std::uint32_t kLower = 0x7fffffffu;

inline std::uint32_t twist(std::uint32_t cur, std::uint32_t next, std::uint32_t far) {
  const std::uint32_t y = (cur & kUpper) | (next & kLower);
  return far ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}

inline std::uint32_t temper(std::uint32_t z) {
  z ^= z >> 11;
  z ^= (z << 7) & 0x9d2c5680u;
  z ^= (z << 15) & 0xefc60000u;
  z ^= z >> 18;
  return z;
}

}  // namespace

// The constexpr constructor lets this be initialised before any dynamic initialiser runs, so other
// statics may draw from it.
MersenneRandom MersenneRandom::instance_;

bool MersenneRandom::numericSeed(std::string_view seed, std::uint32_t* value) {
  bool negative = false;
  if (!seed.empty() && seed.front() == '-') {
    negative = true;
    seed.remove_prefix(1);
  }
  // Catches both empty text and a lone "-".
  if (seed.empty()) return false;
  std::uint32_t v = 0;  // arithmetic modulo 2^32
  for (char c : seed) {
    if (c < '0' || c > '9') return false;
    // Unsigned overflow is the intended reduction: "4294967296" ends as 0.
    v = v * 10u + static_cast<std::uint32_t>(c - '0');
  }
  if (negative) v = 0u - v;
  if (value) *value = v;
  return true;
}

void MersenneRandom::seedValue(std::uint32_t value) {
  state_[0] = value;
  for (std::size_t i = 1; i < kN; ++i)
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  next_ = kN;
  seeded_ = true;
}

void MersenneRandom::setSeed(const std::string& seed) {
  std::uint32_t value = 0;
  if (numericSeed(seed, &value)) {
    seedValue(value);
  } else {
    std::vector<std::uint32_t> bytes;
    bytes.reserve(seed.size());
    // Read as unsigned char so that bytes above 127 stay 128..255 instead of turning negative.
    for (unsigned char c : seed) bytes.push_back(c);
    std::seed_seq seq(bytes.begin(), bytes.end());
    seq.generate(state_, state_ + kN);
    // A state whose bits that matter are all 0 would give only zeros: its first word then
    // takes the top bit alone.
    bool zero = (state_[0] & kUpper) == 0;
    for (std::size_t i = 1; i < kN && zero; ++i) zero = state_[i] == 0;
    if (zero) state_[0] = kUpper;
    next_ = kN;
    seeded_ = true;
  }
  draws_ = 0;
}

void MersenneRandom::refill() {
  if (!seeded_) seedValue(5489u);
  std::size_t i = 0;
  // Runs for i = 0..226, where the word 397 places ahead still belongs to the old block.
  for (; i < kN - kM; ++i) state_[i] = twist(state_[i], state_[i + 1], state_[i + kM]);
  // From i = 227 the far index wraps to i - 227, a word already twisted in this pass, so the loops
  // must run upwards.
  for (; i < kN - 1; ++i) state_[i] = twist(state_[i], state_[i + 1], state_[i + kM - kN]);
  state_[kN - 1] = twist(state_[kN - 1], state_[0], state_[kM - 1]);
  for (std::size_t k = 0; k < kN; ++k) out_[k] = temper(state_[k]);
  next_ = 0;
}

std::uint32_t MersenneRandom::nextWord() {
  if (next_ >= kN) refill();
  return out_[next_++];
}

}  // namespace tw

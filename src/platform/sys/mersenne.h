#pragma once
// The seeded generator behind every rule that must be reproducible (map rolls, fights, the
// squad battle and its replays). One process-wide instance; main thread only.
//
// Seeding rule (fixed; replays and validation depend on it):
//  - a text of decimal digits with an optional leading '-' (nothing else, no blanks, no '+')
//    is a whole number: its value modulo 2^32 seeds std::mt19937 directly; a negative number
//    wraps like a 32-bit two's complement ("-1" seeds 4294967295), any length is accepted;
//  - any other text (empty included) seeds through std::seed_seq over its bytes (0..255).
// Before the first setSeed the generator is std::mt19937's default state (seed 5489).
// A double takes two 32-bit draws a, b: ((a >> 5) * 67108864 + (b >> 6)) / 9007199254740992.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace tw {

class MersenneRandom {
 public:
  static MersenneRandom& getInstance();
  MersenneRandom() = default;

  /// Restarts the sequence from `seed` (see the seeding rule above).
  void setSeed(const std::string& seed);
  /// Next number of the sequence, 0 <= u < 1 (one draw).
  double getRandomDouble();
  /// Draws of getRandomDouble since the last setSeed (for checking draw counts).
  std::uint64_t draws() const { return draws_; }

  /// The 32-bit value a seed text seeds the engine with, or false for a text seed.
  static bool numericSeed(std::string_view seed, std::uint32_t* value);

 private:
  std::mt19937 engine_;
  std::uint64_t draws_ = 0;
};

}  // namespace tw

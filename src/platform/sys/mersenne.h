#pragma once
// The seeded generator behind every rule that must be reproducible (map rolls, fights, the
// squad battle and its replays). One process-wide instance; main thread only.
//
// Seeding rule (fixed; replays and validation depend on it):
//  - a text of decimal digits with an optional leading '-' (nothing else, no blanks, no '+')
//    is a whole number: its value modulo 2^32 seeds the 32-bit Mersenne Twister (MT19937, the
//    sequence std::mt19937 gives) directly; a negative number wraps like a 32-bit two's
//    complement ("-1" seeds 4294967295), any length is accepted;
//  - any other text (empty included) seeds through std::seed_seq over its bytes (0..255), as
//    std::mt19937's seeding from a seed sequence does.
// Before the first setSeed the generator is MT19937's default state (seed 5489).
// A double takes two 32-bit draws a, b: ((a >> 5) * 67108864 + (b >> 6)) / 9007199254740992.
//
// The engine is MT19937 itself: its state is twisted a whole block of 624 words at a time and
// the block's tempered outputs are kept, so a draw reads two words (inline) and only every
// 312th draw twists the next block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

class MersenneRandom {
 public:
  static constexpr std::size_t kStateSize = 624;

  static MersenneRandom& getInstance() { return instance_; }
  constexpr MersenneRandom() = default;

  /// Restarts the sequence from `seed` (see the seeding rule above).
  void setSeed(const std::string& seed);
  /// Next number of the sequence, 0 <= u < 1 (one draw).
  double getRandomDouble() {
    std::uint32_t a, b;
    if (next_ + 2 <= kStateSize) {
      a = out_[next_];
      b = out_[next_ + 1];
      next_ += 2;
    } else {
      a = nextWord();
      b = nextWord();
    }
    ++draws_;
    return (static_cast<double>(a >> 5) * 67108864.0 + static_cast<double>(b >> 6)) / 9007199254740992.0;
  }
  /// Draws of getRandomDouble since the last setSeed (for checking draw counts).
  std::uint64_t draws() const { return draws_; }

  /// The next 32-bit output of the engine (what std::mt19937's operator() gives); counts no
  /// draw. For tests and for the draw's slow path.
  std::uint32_t nextWord();

  /// The 32-bit value a seed text seeds the engine with, or false for a text seed.
  static bool numericSeed(std::string_view seed, std::uint32_t* value);

 private:
  /// MT19937's seeding by one value.
  void seedValue(std::uint32_t value);
  /// Twists the state into its next block and tempers the block into out_.
  void refill();

  static MersenneRandom instance_;

  std::uint32_t state_[kStateSize] = {};
  std::uint32_t out_[kStateSize] = {};
  /// Place of the next unread output in out_; kStateSize once the block is used up.
  std::size_t next_ = kStateSize;
  /// Not seeded yet: the first twist starts from the default seed.
  bool seeded_ = false;
  std::uint64_t draws_ = 0;
};

}  // namespace tw

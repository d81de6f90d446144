// The cosmetic (built-in) generator: drawn by hand from the Mersenne Twister's 32-bit output,
// so a seed gives the same numbers with every standard library.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <vector>

#include "core/utils.h"

namespace {

TEST(StandardRandomTest, SeededSequenceIsPinnedAndDrawsAreCounted) {
  seedStandardRandom(20261231u);
  std::vector<long long> first;
  for (int i = 0; i < 8; ++i) first.push_back(standardRandom(1, 100));
  seedStandardRandom(20261231u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(standardRandom(1, 100), first[static_cast<std::size_t>(i)]);

  // By hand: an output at or above the largest multiple of the span below 2^32 is drawn again,
  // the rest taken modulo the span.
  std::mt19937 ref(20261231u);
  for (long long v : first) {
    std::uint64_t r = 0;
    do {
      r = ref();
    } while (r >= 4294967200ULL);  // 2^32 - (2^32 mod 100)
    EXPECT_EQ(v, static_cast<long long>(1 + r % 100));
  }

  // low == high takes one draw; high < low takes none.
  seedStandardRandom(5u);
  standardRandom(7, 7);
  const long long afterOne = standardRandom(1, 1000);
  seedStandardRandom(5u);
  standardRandom(1, 1000);
  EXPECT_EQ(standardRandom(1, 1000), afterOne);
  seedStandardRandom(5u);
  EXPECT_EQ(standardRandom(9, 3), 9);
  const long long none = standardRandom(1, 1000);
  seedStandardRandom(5u);
  EXPECT_EQ(standardRandom(1, 1000), none);
}

TEST(StandardRandomTest, StaysInItsBoundsAndIsEven) {
  seedStandardRandom(77u);
  std::map<long long, int> counts;
  for (int i = 0; i < 60000; ++i) ++counts[standardRandom(-2, 3)];
  ASSERT_EQ(counts.size(), 6u);
  EXPECT_EQ(counts.begin()->first, -2);
  EXPECT_EQ(counts.rbegin()->first, 3);
  for (const auto& [v, n] : counts) EXPECT_NEAR(n, 10000, 500) << v;
  for (int i = 0; i < 1000; ++i) {
    const long long wide = standardRandom(0, (1LL << 40));
    EXPECT_GE(wide, 0);
    EXPECT_LE(wide, 1LL << 40);
  }
  const long long full = standardRandom(LLONG_MIN, LLONG_MAX);  // the whole span
  (void)full;
}

}  // namespace

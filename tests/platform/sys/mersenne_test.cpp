#include "platform/sys/mersenne.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {
using tw::MersenneRandom;

std::vector<double> firstDoubles(const std::string& seed, int n) {
  MersenneRandom r;
  r.setSeed(seed);
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(r.getRandomDouble());
  return out;
}

// Golden sequences: these exact doubles must come out on every build and platform.
TEST(Mersenne, GoldenSequences) {
  const std::pair<std::string, std::vector<double>> cases[] = {
      {"1735689600",
       {0.54785887982605563, 0.27502508573259998, 0.53107948456487719, 0.23941468431127544,
        0.6974257121746279, 0.38783040013517778}},
      {"battle-seed",
       {0.73879847370578189, 0.24238053279354399, 0.12437721475234853, 0.41759494161855237,
        0.21024138590828467, 0.8559311180548802}},
  };
  for (const auto& [seed, want] : cases) {
    const auto got = firstDoubles(seed, int(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.17g", got[i]);
      EXPECT_EQ(got[i], want[i]) << seed << " #" << i << " got " << buf;
    }
  }
}

TEST(Mersenne, SeedRuleNumbersAndTexts) {
  // The numeric rule: the value seeds mt19937 directly; doubles from 53 bits of two draws.
  std::mt19937 ref(1735689600u);
  MersenneRandom r;
  r.setSeed("1735689600");
  for (int i = 0; i < 1000; ++i) {
    const uint32_t a = ref() >> 5, b = ref() >> 6;
    ASSERT_EQ(r.getRandomDouble(), (a * 67108864.0 + b) / 9007199254740992.0);
  }
  EXPECT_EQ(r.draws(), 1000u);

  // Texts naming the same 32-bit value give the same sequence; other texts do not.
  const std::pair<const char*, const char*> same[] = {
      {"-1", "4294967295"}, {"4294967296", "0"}, {"007", "7"}, {"-0", "0"},
      {"18446744073709551621", "5"}, {"-4294967297", "4294967295"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(firstDoubles(a, 4), firstDoubles(b, 4)) << a << " vs " << b;
  const std::pair<const char*, const char*> different[] = {
      {"7", " 7"}, {"7", "+7"}, {"7", "7.0"}, {"", "0"}, {"-", "0"}, {"abc", "abd"}, {"12a", "12"},
  };
  for (const auto& [a, b] : different)
    EXPECT_NE(firstDoubles(a, 4), firstDoubles(b, 4)) << a << " vs " << b;

  // A text seed goes through seed_seq over its bytes, high bytes as 0..255.
  std::vector<uint32_t> bytes = {0xe9, 0x93, 0xb6, 'x'};
  std::seed_seq seq(bytes.begin(), bytes.end());
  std::mt19937 textRef(seq);
  r.setSeed("\xe9\x93\xb6x");
  const uint32_t a = textRef() >> 5, b = textRef() >> 6;
  EXPECT_EQ(r.getRandomDouble(), (a * 67108864.0 + b) / 9007199254740992.0);
}

TEST(Mersenne, ReseedRestartsAndRangeHolds) {
  auto& g = MersenneRandom::getInstance();
  EXPECT_EQ(&g, &MersenneRandom::getInstance());
  g.setSeed("42");
  std::vector<double> first;
  for (int i = 0; i < 10; ++i) first.push_back(g.getRandomDouble());
  g.setSeed("42");
  EXPECT_EQ(g.draws(), 0u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(g.getRandomDouble(), first[size_t(i)]);
  double lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    const double u = g.getRandomDouble();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    lo = std::min(lo, u);
    hi = std::max(hi, u);
  }
  EXPECT_LT(lo, 0.001);
  EXPECT_GT(hi, 0.999);
}

// The engine twists whole blocks and keeps their tempered outputs; every word and every double
// must stay what std::mt19937 gives, across block ends, for numeric and text seeds, the
// default state, copies taken mid-block and words read between doubles.
TEST(Mersenne, BlockEngineMatchesStdMt19937) {
  auto referenceFor = [](const std::string& seed) {
    std::uint32_t v = 0;
    if (MersenneRandom::numericSeed(seed, &v)) return std::mt19937(v);
    std::vector<uint32_t> bytes;
    for (unsigned char c : seed) bytes.push_back(c);
    std::seed_seq seq(bytes.begin(), bytes.end());
    return std::mt19937(seq);
  };
  std::vector<std::string> seeds = {"0", "1", "5489", "4294967295", "-7", "123456789012", "", "a",
                                    "battle-seed", "\xe9\x93\xb6x", "12a", " 1"};
  for (std::uint32_t s = 2; s < 60; ++s) seeds.push_back(std::to_string(s * 2654435761u));
  for (const std::string& seed : seeds) {
    std::mt19937 ref = referenceFor(seed);
    MersenneRandom r;
    r.setSeed(seed);
    // 2,000 doubles: over six block ends.
    for (int i = 0; i < 2000; ++i) {
      const uint32_t a = ref() >> 5, b = ref() >> 6;
      ASSERT_EQ(r.getRandomDouble(), (a * 67108864.0 + b) / 9007199254740992.0) << seed << " #" << i;
    }
    EXPECT_EQ(r.draws(), 2000u);
    // A single word puts the doubles off the pair boundary; one straddles the next block end.
    for (int i = 0; i < 700; ++i) {
      if (i % 97 == 0) {
        ASSERT_EQ(r.nextWord(), ref()) << seed;
      }
      const uint32_t a = ref() >> 5, b = ref() >> 6;
      ASSERT_EQ(r.getRandomDouble(), (a * 67108864.0 + b) / 9007199254740992.0) << seed << " odd #" << i;
    }
    // A copy taken mid-block goes on exactly as the original.
    MersenneRandom copy = r;
    for (int i = 0; i < 800; ++i) ASSERT_EQ(copy.getRandomDouble(), r.getRandomDouble()) << seed;
  }
  // Never seeded: std::mt19937's default state.
  std::mt19937 ref;
  MersenneRandom fresh;
  for (int i = 0; i < 1300; ++i) ASSERT_EQ(fresh.nextWord(), ref()) << i;
}

}  // namespace

// The seeded random functions: exact results for a seed, and exactly how many draws each takes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/random.h"
#include "platform/sys/mersenne.h"

namespace {

using json = nlohmann::json;

std::uint64_t draws() { return tw::MersenneRandom::getInstance().draws(); }

// The next raw double of a fresh sequence for `seed` after `skip` draws.
double rawAfter(const std::string& seed, int skip) {
  tw::MersenneRandom g;
  g.setSeed(seed);
  for (int i = 0; i < skip; ++i) g.getRandomDouble();
  return g.getRandomDouble();
}

TEST(RandomTest, RangeMapsEachDrawByTheFixedFormula) {
  random_init(20240601);
  std::vector<double> got;
  for (int i = 0; i < 50; ++i) got.push_back(random_range(-3, 3));
  for (int i = 0; i < 50; ++i) {
    const double u = rawAfter("20240601", i);
    EXPECT_EQ(got[static_cast<std::size_t>(i)], std::floor(u * 7 + -3)) << i;
    EXPECT_GE(got[static_cast<std::size_t>(i)], -3);
    EXPECT_LE(got[static_cast<std::size_t>(i)], 3);
  }
}

TEST(RandomTest, GoldenSequenceForASeedText) {
  // Pinned: battles and replays are recomputed from their seed on other devices.
  EXPECT_EQ(random_init(12345), "12345");
  std::vector<long long> dice;
  for (int i = 0; i < 12; ++i) dice.push_back(random_dice(100));
  // Computed with an independent MT19937 (init_genrand, 53-bit doubles from two draws).
  const std::vector<long long> golden = {93, 32, 19, 21, 57, 60, 97, 66, 75, 66, 75, 97};
  EXPECT_EQ(dice, golden);
  random_init(json("12345"));
  EXPECT_EQ(random_dice(100), 93) << "a number and its text seed alike";
}

TEST(RandomTest, DrawCountsOfEveryFunction) {
  struct Case {
    const char* label;
    std::function<void()> call;
    std::uint64_t draws;
  } cases[] = {
      {"range a<b", [] { random_range(1, 6); }, 1},
      {"range a==b", [] { EXPECT_EQ(random_range(5, 5), 5); }, 0},
      {"range a==b after floor", [] { EXPECT_EQ(random_range(5.7, 5.2), 5.7); }, 0},
      {"dice 0", [] { EXPECT_EQ(random_dice(0), 0); }, 0},
      {"dice 1", [] { EXPECT_EQ(random_dice(1), 1); }, 0},
      {"dice -6", [] { const auto d = random_dice(-6); EXPECT_TRUE(d >= 1 && d <= 6); }, 1},
      {"isHit 100,0", [] { EXPECT_FALSE(random_dice_isHit(100, 0)); }, 1},
      {"isHit 100,100", [] { EXPECT_TRUE(random_dice_isHit(100, 100)); }, 1},
      {"array", [] { random_array(std::vector<double>{3, 1}); }, 1},
      {"array empty", [] { EXPECT_FALSE(random_array(std::vector<double>{})); }, 0},
      {"array zeros", [] { EXPECT_FALSE(random_array(std::vector<double>{0, 0})); }, 0},
      {"array of one weight 1", [] { EXPECT_EQ(random_array(std::vector<double>{1}), 1); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    random_init("draw-count");
    const auto before = draws();
    c.call();
    EXPECT_EQ(draws() - before, c.draws);
  }
}

TEST(RandomTest, MisuseIsReportedWithoutADraw) {
  random_init(7);
  const auto before = draws();
  try {
    random_range(7, 3);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), RANDOM_RANGE_MISUSE);
  }
  EXPECT_THROW(random_dice(0.5), std::invalid_argument);
  EXPECT_EQ(draws(), before);
}

// A dice too large for a long long (a weight total summed to infinity, say) gives the largest
// long long after its one draw instead of an out-of-range conversion.
TEST(RandomTest, ADiceBeyondTheWholeNumbersGivesTheLargestAfterOneDraw) {
  const double huge[] = {INFINITY, -INFINITY, 1e300, -1e300};
  for (double n : huge) {
    SCOPED_TRACE(n);
    random_init(11);
    const auto before = draws();
    EXPECT_EQ(random_dice(n), std::numeric_limits<long long>::max());
    EXPECT_EQ(draws(), before + 1);
  }
  random_init(11);
  EXPECT_LT(random_dice(1e18), 1000000000000000001LL) << "within the range the draw stands";
}

TEST(RandomTest, ExtremeDrawsStayInsideTheBounds) {
  // u just below 1 and u == 0, through the formula's exact evaluation order.
  const double below1 = std::nextafter(1.0, 0.0);
  EXPECT_EQ(std::floor(below1 * (6 - 1 + 1) + 1), 6);
  EXPECT_EQ(std::floor(0.0 * (6 - 1 + 1) + 1), 1);
  random_init("bounds");
  for (int i = 0; i < 2000; ++i) {
    const double v = random_range(1, 6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
  }
}

TEST(RandomTest, ArrayPicksByRunningSum) {
  // For weights (3, 1), dice values 1..3 pick 1 and 4 picks 2: find seeds giving each value.
  int seen[5] = {};
  for (int s = 0; s < 200; ++s) {
    random_init(s);
    const long long r = random_dice(4);
    random_init(s);
    const auto pick = random_array(json::array({3, 1}));
    ASSERT_TRUE(pick);
    EXPECT_EQ(*pick, r <= 3 ? 1 : 2) << "dice " << r;
    ++seen[r];
  }
  for (int v = 1; v <= 4; ++v) EXPECT_GT(seen[v], 0) << v;
  random_init(1);
  EXPECT_FALSE(random_array(json::array()));
  EXPECT_EQ(random_array(json::array({0, "x", 2})), 3) << "non-numbers weigh nothing";
}

TEST(RandomTest, InitWithoutSeedUsesTheClockInWholeSeconds) {
  long long now = 1767139200;
  random_setClock([&] { return now; });
  const std::string a = random_init();
  const double first = random_range(1, 1000000);
  const std::string b = random_init(nullptr);
  EXPECT_EQ(a, "1767139200");
  EXPECT_EQ(a, b);
  EXPECT_EQ(random_range(1, 1000000), first) << "the same second gives the same sequence";
  now += 1;
  EXPECT_EQ(random_init(), "1767139201");
  random_setClock(nullptr);
  EXPECT_FALSE(random_init().empty());
}

}  // namespace

namespace {

// A dice is random_range(1, |n|) made whole: the same value and the same draws, over many
// seeds and sizes (whole, fractional, negative, beyond 2^53, an exact 1, below 1).
TEST(RandomTest, DiceIsTheRangeFromOne) {
  const double sizes[] = {2,    3,    6,     10,      100,      10000,       10000000,  -6,
                          2.5,  1.5,  1.9999, 7.0001,  -100.75, 4294967296.0, 9007199254740994.0,
                          1e17, 1,    -1,    0.5,     -0.25,    1.0000001};
  for (int seed = 0; seed < 300; ++seed) {
    for (double n : sizes) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " n " << n);
      random_init(seed);
      long long dice = 0;
      bool diceThrew = false;
      try {
        dice = random_dice(n);
      } catch (const std::invalid_argument&) {
        diceThrew = true;
      }
      const auto diceDraws = draws();
      random_init(seed);
      long long range = 0;
      bool rangeThrew = false;
      try {
        range = static_cast<long long>(random_range(1, std::fabs(n)));
      } catch (const std::invalid_argument&) {
        rangeThrew = true;
      }
      ASSERT_EQ(diceThrew, rangeThrew);
      ASSERT_EQ(dice, range);
      ASSERT_EQ(diceDraws, draws());
    }
  }
}

}  // namespace

namespace {

// Ranges, whole and real, over many seeds: each value is the fixed formula over std::mt19937's
// doubles (two words each), and a range of one number takes no draw.
TEST(RandomTest, RangesFollowStdMt19937OverManySeeds) {
  const std::pair<double, double> ranges[] = {{1, 6},       {-3, 3},      {0, 1},        {1, 10000000},
                                              {-2.5, 2.5},  {0.3, 7.9},   {-1e9, 1e9},   {5, 5.9},
                                              {1, 1e17},    {-7.2, -7.1}, {100, 100000}, {2, 3}};
  for (std::uint32_t seed = 1; seed < 120; seed += 7) {
    random_init(static_cast<long long>(seed));
    std::mt19937 ref(seed);
    for (int round = 0; round < 40; ++round) {
      for (const auto& [low, high] : ranges) {
        const double a = std::floor(low), b = std::floor(high);
        double want = low;
        if (a != b) {
          const std::uint32_t x = ref() >> 5, y = ref() >> 6;
          const double u = (x * 67108864.0 + y) / 9007199254740992.0;
          want = std::floor(u * (b - a + 1) + a);
        }
        ASSERT_EQ(random_range(low, high), want) << "seed " << seed << " [" << low << ", " << high << "]";
      }
    }
  }
}

}  // namespace

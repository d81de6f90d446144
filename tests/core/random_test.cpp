// The seeded random functions: exact results for a seed, and exactly how many draws each takes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

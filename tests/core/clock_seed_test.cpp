// The test setting fixedClockSeed: start-up with it seeds the cosmetic generator and the
// seeded generator's clock from that number (the same draws on every run); without it both
// follow the clock. Given in a settings file or on the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/random.h"
#include "core/startup.h"
#include "core/utils.h"
#include "platform/scene/director.h"
#include "platform/sys/files.h"
#include "platform/sys/settings.h"
#include "platform/sys/timefmt.h"

namespace coretest {
namespace {

class ClockSeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPaths_ = tw::Files::instance().searchPaths();
    tw::Director::getInstance()->reset();
  }
  void TearDown() override {
    setFixedClockSeed(std::nullopt);
    tw::setWallClock({});
    tw::Director::getInstance()->reset();
    tw::Files::instance().setSearchPaths(savedPaths_);
  }
  /// Starts up with the command line `args` and returns the first draws of both generators.
  static std::vector<long long> startAndDraw(const std::vector<std::string>& args) {
    tw::Settings settings;
    std::string error;
    std::vector<std::string> all = {"--target", "windows"};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_TRUE(settings.load(all, std::string(TW_SOURCE_DIR) + "/res/settings.json", &error)) << error;
    startUpCore(settings, TW_SOURCE_DIR "/res");
    std::vector<long long> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(standardRandom(1, 1000000));
    random_init();
    for (int i = 0; i < 4; ++i) draws.push_back(random_dice(1000000));
    return draws;
  }
  std::vector<std::string> savedPaths_;
};

TEST_F(ClockSeedTest, AFixedSeedGivesTheSameDrawsOnEveryStart) {
  const auto first = startAndDraw({"--set", "fixedClockSeed=4242"});
  ASSERT_EQ(fixedClockSeed(), 4242);
  EXPECT_EQ(seedClockSeconds(), 4242);
  EXPECT_EQ(random_init(), "4242") << "random_init without a seed reads the fixed clock";
  standardRandom(1, 10);  // anything drawn in between is forgotten by the next start
  const auto second = startAndDraw({"--set", "fixedClockSeed=4242"});
  EXPECT_EQ(first, second);
  const auto other = startAndDraw({"--set", "fixedClockSeed=4243"});
  EXPECT_NE(first, other);
}

TEST_F(ClockSeedTest, AFixedSeedStandsTheShownClockStillAndAShiftMovesTheMachinesClock) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    long long expectSeconds;  // 0: the machine's clock moved by `shift`
    long long shift;
  } cases[] = {{"a fixed seed", {"--set", "fixedClockSeed=1767229200"}, 1767229200, 0},
               {"a fixed seed wins over a shift",
                {"--set", "fixedClockSeed=1767229200", "--set", "wallClockShiftSeconds=20220"}, 1767229200, 0},
               {"a shift alone", {"--set", "wallClockShiftSeconds=20220"}, 0, 20220},
               {"neither", {}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startAndDraw(c.args);
    const long long shown = tw::nowMs() / 1000;
    if (c.expectSeconds) {
      EXPECT_EQ(shown, c.expectSeconds);
    } else {
      const long long machine = tw::systemNowMs() / 1000 + c.shift;
      EXPECT_LE(std::llabs(shown - machine), 2);
    }
  }
}

TEST_F(ClockSeedTest, WithoutItTheClockSeeds) {
  setFixedClockSeed(99);
  startAndDraw({});
  EXPECT_FALSE(fixedClockSeed());
  const long long now = static_cast<long long>(std::time(nullptr));
  EXPECT_NEAR(static_cast<double>(seedClockSeconds()), static_cast<double>(now), 2.0);
  EXPECT_NEAR(std::stod(random_init()), static_cast<double>(now), 2.0);
  // A value that is not a whole number is no fixed seed.
  startAndDraw({"--set", "fixedClockSeed=\"12\""});
  EXPECT_FALSE(fixedClockSeed());
  startAndDraw({"--set", "fixedClockSeed=1.5"});
  EXPECT_FALSE(fixedClockSeed());
}

}  // namespace
}  // namespace coretest

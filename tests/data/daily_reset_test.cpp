// The daily reset compares the whole calendar date: a stored date that differs from today in
// its day, its month or its year alone is another day.
#include <gtest/gtest.h>

#include <ctime>

#include "data/player_model.h"
#include "data_test_util.h"

using nlohmann::json;

namespace {

class DailyResetTest : public datatest::GameDataTest {
 protected:
  PlayerModel& p() { return *data().getPlayer(); }
  // Today in the device's time zone, as the reset reads it.
  std::tm today() const {
    std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
  }
};

TEST_F(DailyResetTest, AnyPartOfTheDateThatDiffersStartsANewDay) {
  const std::tm t = today();
  const int day = t.tm_mday, month = t.tm_mon + 1, year = t.tm_year + 1900;
  struct Case {
    const char* what;
    int day, month, year;
    bool resets;
  };
  const Case cases[] = {
      {"today", day, month, year, false},
      {"another day of this month", day % 28 + 1, month, year, true},
      {"this day of another month", day, month % 12 + 1, year, true},
      {"this day and month of last year", day, month, year - 1, true},
      {"this day and month of next year", day, month, year + 1, true},
      {"another month and year", day, month % 12 + 1, year - 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p().onceDate = {{"day", c.day}, {"month", c.month}, {"year", c.year}};
    p().activePoint = 40;
    p().buyEnergyCount = 3;
    p().freeGambleCoinFlag = true;
    p().refreshOnceDate();
    EXPECT_EQ(p().activePoint, c.resets ? 0 : 40);
    EXPECT_EQ(p().buyEnergyCount, c.resets ? 0 : 3);
    EXPECT_EQ(p().freeGambleCoinFlag, !c.resets);
    EXPECT_EQ(p().onceDate, (json{{"day", day}, {"month", month}, {"year", year}}));
    // The reset is done for today: a second call changes nothing.
    p().activePoint = 7;
    p().refreshOnceDate();
    EXPECT_EQ(p().activePoint, 7);
  }
}

}  // namespace

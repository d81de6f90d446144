// The time and text helpers: durations as numbers and texts, rounding and cutting of numbers,
// UTF-8 characters, the table writer and the calendar parts of the local time.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "economy/time_common.h"
#include "shop_test_support.h"

namespace {

using nlohmann::json;

// Input is milliseconds, cut down to whole seconds and not rounded: 999 gives 00:00:00 and 59999
// gives 00:00:59. Hours do not wrap at 24, so 100 hours print as 100:00:00. A missing value, a
// negative one and NaN all print as zeros.
TEST(TimeCommon, DurationTexts) {
  const struct {
    std::optional<double> ms;
    const char* text;
  } cases[] = {
      {0.0, "00:00:00"},       {-5.0, "00:00:00"},           {std::nullopt, "00:00:00"},
      {1000.0, "00:00:01"},    {999.0, "00:00:00"},          {100 * 3600000.0, "100:00:00"},
      {3661000.0, "01:01:01"}, {21599000.0, "05:59:59"},     {59999.0, "00:00:59"},
      {std::nan(""), "00:00:00"},
  };
  // The message prints -1 for the case without a value, because dereferencing an empty optional is
  // undefined.
  for (const auto& c : cases)
    EXPECT_EQ(TimeCommon::remainTimeToStringHHMMSS(c.ms), c.text) << (c.ms ? *c.ms : -1);
}

// Unlike the text version this one takes seconds: 25 * 3600 + 60 + 1 = 90061 gives 25, 1, 1. A
// negative input, even -0.5, gives the single element -1 in place of three, so a caller has to
// check the size before it reads minutes or seconds.
TEST(TimeCommon, DurationNumbers) {
  using V = std::vector<long long>;
  EXPECT_EQ(TimeCommon::remainTimeToIntegerHHMMSS(-1), V{-1});
  EXPECT_EQ(TimeCommon::remainTimeToIntegerHHMMSS(-0.5), V{-1});
  EXPECT_EQ(TimeCommon::remainTimeToIntegerHHMMSS(0), (V{0, 0, 0}));
  EXPECT_EQ(TimeCommon::remainTimeToIntegerHHMMSS(25 * 3600 + 60 + 1), (V{25, 1, 1}));
  EXPECT_EQ(TimeCommon::remainTimeToIntegerHHMMSS(59.9), (V{0, 0, 59}));
  // Numbers no clock reaches stay numbers (no overflow).
  EXPECT_EQ(TimeCommon::remainTimeToIntegerHHMMSS(1e300).size(), 3u);
  // 1e300 lies far outside the range of long long, where a plain cast would be undefined. The
  // checks ask for a result of the right shape and leave its digits open.
  EXPECT_FALSE(TimeCommon::remainTimeToStringHHMMSS(1e300).empty());
  EXPECT_EQ(TimeCommon::timesToIntegerHHMMSS(-1e300).size(), 3u);
}

TEST(TimeCommon, RoundAndCut) {
  // Halves go up towards positive infinity, so -2.5 gives -2 where std::round would give -3.
  const struct {
    double in, round;
  } rounds[] = {{2.5, 3}, {-2.5, -2}, {-0.5, 0}, {0.5, 1}, {2.4, 2}, {-2.6, -3}, {7, 7}};
  for (const auto& c : rounds) EXPECT_EQ(TimeCommon::round(c.in), c.round) << c.in;
  // Cutting drops the fraction towards zero, so -3.7 gives -3 and not -4. The tiny 1e-5 is the
  // exception in this table: it comes back unchanged, while 0.99 becomes 0.
  const struct {
    double in, cut;
  } cuts[] = {{5, 5}, {0.99, 0}, {-3.7, -3}, {12.5, 12}, {1e-5, 1e-5}};
  for (const auto& c : cuts) EXPECT_EQ(TimeCommon::floatToInt(c.in), c.cut) << c.in;
}

TEST(TimeCommon, CharactersOfUtf8) {
  using V = std::vector<std::string>;
  // Malformed bytes are kept, not dropped: a stray continuation byte and a truncated character
  // each become an element. The literal "a\x80" "b" is split in two because b is a hex digit and
  // would otherwise join the escape.
  const struct {
    std::string text;
    V chars;
  } cases[] = {
      {"", {}},
      {"ab", {"a", "b"}},
      {"商店A", {"商", "店", "A"}},                     // three-byte characters beside a letter
      {"\xC3\xA9x", {"\xC3\xA9", "x"}},                 // two bytes (é)
      {"\xF0\x9F\x98\x80!", {"\xF0\x9F\x98\x80", "!"}},  // four bytes (an emoji)
      {"a\x80" "b", {"a", "\x80", "b"}},               // a stray continuation byte alone
      {"x\xE5\x95", {"x", "\xE5\x95"}},                 // cut short by the end of the text
  };
  for (const auto& c : cases) EXPECT_EQ(TimeCommon::stringToArray(c.text), c.chars) << c.text;
  // The conversion ends at the first empty string: A and b give 65 and 98, and the C after the gap
  // is not read.
  EXPECT_EQ(TimeCommon::strArrToIntArr({"A", "b", "", "C"}), (std::vector<long long>{65, 98}));
}

// Each entry is followed by a comma, the last one too, while an empty object prints as bare
// braces. A name puts ['name']= in front. Keys come out sorted because nlohmann::json objects are
// ordered by key, so f stands before n in the last case.
TEST(TimeCommon, TableToString) {
  const struct {
    json table;
    std::optional<std::string> name;
    const char* text;
  } cases[] = {
      {nullptr, std::nullopt, "{null,}"},
      {nullptr, "cfg", "['cfg']={null,}"},
      {json::object(), std::nullopt, "{}"},
      {json{{"a", "x"}}, std::nullopt, "{['a']='x',}"},
      {json::array({1, 2}), std::nullopt, "{1,2,}"},
      {json{{"sub", json::array({true})}}, std::nullopt, "{['sub']={true,},}"},
      {json{{"n", 2.5}, {"f", false}}, "t", "['t']={['f']=false,['n']=2.5,}"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeCommon::tableToString(c.table, c.name), c.text) << c.table.dump();
}

TEST(TimeCommon, CalendarOfTheLocalTime) {
  // The time is in seconds and every part has a different value, so a swapped month, day or hour
  // would show. Date parts are not padded, clock parts are padded to two digits.
  const double t = shoptest::localTime(2027, 3, 4, 5, 6, 7);
  EXPECT_EQ(TimeCommon::remainTimeToDates(t), "2027/3/4");
  EXPECT_EQ(TimeCommon::remainTimeToDateTime(t), "2027.3.4 05:06:07");
  // The added 0.75 second must be dropped, leaving 7 and not 8.
  EXPECT_EQ(TimeCommon::remainTimeToIntegerYearToSec(t + 0.75), (std::vector<long long>{2027, 3, 4, 5, 6, 7}));
  EXPECT_EQ(TimeCommon::timesToIntegerHHMMSS(shoptest::localTime(2027, 12, 31, 23, 59, 59)),
            (std::vector<long long>{23, 59, 59}));
  EXPECT_DOUBLE_EQ(TimeCommon::calcPointsDistance(json{{"x", 0}, {"y", 0}}, json{{"x", 3}, {"y", 4}}), 5);
}

}  // namespace

// The social pop-ups' rules, headless: last-login texts at every bound of both forms, gift
// marks by date, pinyin order, resource-name checks, mail order and days left, attachment
// and body geometry, debris lookups and the seven-day sign-in's day, scroll and credit.
#include <gtest/gtest.h>

#include <ctime>

#include "../support/local_time.h"
#include "hub/social_rules.h"
#include "platform/sys/files.h"

namespace {

using json = nlohmann::json;
using social::LocalDate;

using testsupport::localMs;

TEST(SocialRules, LastLoginTextsAtEveryBoundOfBothForms) {
  struct Case {
    long long s;
    const char* full;
    const char* brief;
  };
  // The bounds are 60 s, 3600 s, 86400 s, 30 days (2592000 s) and 360 days (31104000 s), each
  // tested one second below and at the bound. Counts round down: 2591999 / 86400 gives 29 days.
  // The full form stops at one year, even for 99999999 s, which is over three. The brief form
  // names just the unit and stays at one month from 30 days on. A negative time reads as under a
  // minute.
  const Case cases[] = {
      {-500, "1分钟内登录", "一分钟内登录"},     {0, "1分钟内登录", "一分钟内登录"},
      {59, "1分钟内登录", "一分钟内登录"},       {60, "1分钟前登录", "一分钟前登录"},
      {3599, "59分钟前登录", "一分钟前登录"},    {3600, "1小时前登录", "一小时前登录"},
      {86399, "23小时前登录", "一小时前登录"},   {86400, "1天前登录", "一天前登录"},
      {2591999, "29天前登录", "一天前登录"},     {2592000, "1个月前登录", "一个月前登录"},
      {31103999, "11个月前登录", "一个月前登录"}, {31104000, "1年前登录", "一个月前登录"},
      {99999999, "1年前登录", "一个月前登录"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(social::lastLoginText(c.s, false), c.full);
    EXPECT_EQ(social::lastLoginText(c.s, true), c.brief);
  }
  // Whole seconds of each side: 1999 ms after the stamp's second is still 1 second.
  EXPECT_EQ(social::elapsedSeconds(10'999, json(9'000)), 1);
  // 5 s minus 65 s gives -60; the negative value is passed on as it is, and lastLoginText turns it
  // into its lowest text.
  EXPECT_EQ(social::elapsedSeconds(5'000, json(65'000)), -60) << "a clock behind the server";
}

TEST(SocialRules, GiftMarksFollowTheThreeDates) {
  const LocalDate today{2026, 12, 31};
  const json t = {{"year", 2026}, {"month", 12}, {"day", 31}};
  const json y = {{"year", 2026}, {"month", 12}, {"day", 30}};
  struct Case {
    json entry;
    bool collect, collected, give, given;
  };
  // A gift can be collected when receiveGiftDate is today and receiveDate is not; with both today
  // it shows as collected. In the fourth row receiveDate is today but receiveGiftDate is not, so
  // neither mark shows. The give button and the given mark are opposites that depend on giftDate
  // alone. An entry without dates offers only the give button.
  const Case cases[] = {
      {{{"receiveGiftDate", t}, {"receiveDate", y}, {"giftDate", y}}, true, false, true, false},
      {{{"receiveGiftDate", t}, {"receiveDate", t}, {"giftDate", t}}, false, true, false, true},
      {{{"receiveGiftDate", y}, {"receiveDate", y}, {"giftDate", y}}, false, false, true, false},
      {{{"receiveGiftDate", y}, {"receiveDate", t}, {"giftDate", t}}, false, false, false, true},
      {json::object(), false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.dump());
    const auto m = social::giftMarks(c.entry, today);
    EXPECT_EQ(m.collectButton, c.collect);
    EXPECT_EQ(m.collectedMark, c.collected);
    EXPECT_EQ(m.giveButton, c.give);
    EXPECT_EQ(m.givenMark, c.given);
  }
}

TEST(SocialRules, PinyinOrderKeepsEqualKeysInReplyOrder) {
  json list = json::array();
  for (const char* n : {"陈皮", "阿狸", "白泽", "阿里", "Bob"}) list.push_back({{"name", n}, {"tag", n}});
  // 阿狸 and 阿里 share the key "a li", so a separate tag tells which entry came second. It also shows
  // that whole entries move, not just names.
  list[3]["tag"] = "second a li";
  social::sortByNamePinyin(list);
  std::vector<std::string> tags;
  for (const auto& p : list) tags.push_back(p["tag"]);
  // The Latin name sorts among the pinyin keys by its letters: bai, Bob, chen.
  EXPECT_EQ(tags, (std::vector<std::string>{"阿狸", "second a li", "白泽", "Bob", "陈皮"}));
}

TEST(SocialRules, ResourceNamesFromRepliesMustStayInsideTheResources) {
  // Two dots inside a file name are allowed; only a path part that is exactly ".." is refused.
  for (const char* ok : {"role/icon_2.png", "ui/common/r1f.png", "a..b.png"}) EXPECT_TRUE(social::isSafeResourceName(ok)) << ok;
  // Covers the empty name, absolute and home paths, ".." at the start, middle and end, a drive or
  // scheme colon, a backslash and a control character.
  for (const char* bad : {"", "/etc/passwd", "../secret.png", "role/../../x.png", "C:/x.png", "http://h/x.png",
                          "role\\x.png", "~/x.png", "role/..", "a\nb"})
    EXPECT_FALSE(social::isSafeResourceName(bad)) << bad;
}

TEST(SocialRules, MailOrderUnreadFirstNewestFirstSameSecondInListOrder) {
  const json mails = json::array({
      {{"id", "a"}, {"read", true}, {"bornTimeStamp", localMs(2026, 3, 5)}},
      {{"id", "b"}, {"read", false}, {"bornTimeStamp", localMs(2026, 3, 1)}},
      {{"id", "c"}, {"read", false}, {"bornTimeStamp", localMs(2026, 3, 4)}},
      {{"id", "d"}, {"bornTimeStamp", localMs(2026, 3, 9)}},
      {{"id", "e"}, {"read", false}, {"bornTimeStamp", localMs(2026, 3, 4) + 400}},
      {{"id", "f"}, {"read", true}, {"bornTimeStamp", localMs(2026, 3, 6)}},
  });
  std::vector<std::string> ids;
  // mailOrder returns indexes into the list, not mails, so the caller looks each one up.
  for (auto i : social::mailOrder(mails)) ids.push_back(mails[i]["id"]);
  // e is 400 ms newer than c but falls in the same second, so list order decides and c stays
  // first. Among the read mails f (6 March) comes before a (5 March). d is left out, although it
  // is the newest.
  EXPECT_EQ(ids, (std::vector<std::string>{"c", "e", "b", "f", "a"})) << "d has no read flag";
}

TEST(SocialRules, DaysLeftByCalendarDays) {
  const json week = {{"bornTimeStamp", localMs(2026, 3, 5, 23, 30)}, {"surviveTimeMillis", 7LL * 86400000}};
  const json halfDay = {{"bornTimeStamp", localMs(2026, 3, 5, 8)}, {"surviveTimeMillis", 43200000}};
  const json dayAndHalf = {{"bornTimeStamp", localMs(2026, 3, 5, 8)}, {"surviveTimeMillis", 129600000}};
  struct Case {
    const json* mail;
    LocalDate today;
    const char* text;
  };
  // Days left are the survival time in days minus the calendar days passed, whatever the hour of
  // sending. The week mail, sent at 23:30 on 5 March, has 7 - 5 = 2 left on the 10th. A remainder
  // between 0 and 1 reads "<1天", while an exact 0 reads "0天". Others round down: 1.5 gives 1, and
  // 0.5 - 1 = -0.5 gives -1.
  const Case cases[] = {
      {&week, {2026, 3, 10}, "2天"},    {&week, {2026, 3, 12}, "0天"},   {&week, {2026, 3, 13}, "-1天"},
      {&week, {2026, 3, 5}, "7天"},     {&halfDay, {2026, 3, 5}, "<1天"}, {&halfDay, {2026, 3, 6}, "-1天"},
      {&dayAndHalf, {2026, 3, 5}, "1天"}, {&dayAndHalf, {2026, 3, 6}, "<1天"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(social::daysLeftText(*c.mail, c.today), c.text);
  }
  EXPECT_EQ(social::sendDateText(week), "2026-3-5");
  // 2026 is not a leap year, so the days counted are 28 February, 1 March and 2 March.
  EXPECT_EQ(social::daysBetween({2026, 2, 27}, {2026, 3, 2}), 3);
  EXPECT_EQ(social::daysBetween({2026, 12, 31}, {2027, 1, 1}), 1);
}

TEST(SocialRules, AttachmentsInCurrencyOrderThenItems) {
  const std::string res = std::string(TW_SOURCE_DIR) + "/res";
  tw::Files::instance().setSearchPaths({res + "/ui", res});
  // The currencies are written out of order to show that the result has its own order. The zero
  // premium is dropped, which leaves three currencies and one item; items map an id to its count.
  const json mail = {{"energy", 5}, {"coin", 100}, {"premium", 0}, {"bossCoin", 3}, {"items", {{"47001", 2}}}};
  const auto a = social::mailAttachments(mail);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].field, "coin");
  EXPECT_EQ(a[0].icon, "common/shop_icon_money.png");
  EXPECT_EQ(a[1].field, "bossCoin");
  // The name is optional; with value_or a missing one fails the comparison instead of being
  // dereferenced.
  EXPECT_EQ(a[1].name.value_or(""), "凶兽币");
  EXPECT_EQ(a[2].field, "energy");
  EXPECT_FALSE(a[3].currency);
  EXPECT_EQ(a[3].field, "47001");
  EXPECT_EQ(a[3].count, 2);
  EXPECT_TRUE(social::mailAttachments(json{{"coin", 0}, {"items", json::object()}}).empty());
}

TEST(SocialRules, BodyAndRowGrowth) {
  // 84 bytes a line: up to four lines (336 bytes with the seven blanks) need no growth.
  auto g = social::bodyGrowth(329, 84, 96);
  EXPECT_EQ(g.extraLines, 0);
  EXPECT_EQ(g.growth, 0);
  EXPECT_EQ(g.labelHeight, 96);
  // One byte more, 330 + 7 = 337, spills into a fifth line. The growth is one line of 24, while
  // the label gets 48 taller.
  g = social::bodyGrowth(330, 84, 96);
  EXPECT_EQ(g.extraLines, 1);
  EXPECT_EQ(g.labelHeight, 144);
  EXPECT_EQ(g.moveDown, 24);
  EXPECT_EQ(g.growth, 24);
  g = social::bodyGrowth(1000, 84, 96);
  EXPECT_EQ(g.extraLines, 8);
  // 1000 + 7 = 1007 bytes need 12 lines at 84 each, 8 beyond the free four, so the growth is 288 -
  // 96 = 192.
  EXPECT_EQ(g.growth, 12 * 24 - 96);
  // No growth for zero or one row, and one plain step of 130 for two. From three rows on it is 134
  // for each row after the first: 2 * 134 = 268, 5 * 134 = 670.
  const float expected[] = {0, 0, 130, 268, 402, 536, 670};
  for (int rows = 0; rows <= 6; ++rows) EXPECT_EQ(social::rowsGrowth(rows, 130), expected[rows]) << rows;
}

TEST(SocialRules, DebrisLookupsAndBar) {
  // The effect id may be a number or text, in the table as well as in the argument. The answer is
  // the piece's own id as text, or nothing when no row matches.
  const json rows = {{"42001", {{"id", 42001}, {"matchEffectId", 1}}}, {"42002", {{"id", 42002}, {"matchEffectId", "2"}}}};
  EXPECT_EQ(social::getDebrisID(1, rows).value_or(""), "42001");
  EXPECT_EQ(social::getDebrisID("2", rows).value_or(""), "42002");
  EXPECT_FALSE(social::getDebrisID(3, rows));
  // The second role has an empty passive skill, which must be passed over without a match or an
  // error. Text "45001" matches the number 45001.
  const json roles = {{"1", {{"roleSkill", {{"passiveSkill", {{"id", 45001}}}}}}}, {"2", {{"roleSkill", {{"passiveSkill", json::object()}}}}}};
  EXPECT_TRUE(social::isSkillStudy("45001", roles));
  EXPECT_FALSE(social::isSkillStudy(45002, roles));
  // Twenty pieces fill the bar, so one piece is 5 percent: 7 give 35. More than twenty stay at
  // 100.
  const std::pair<long long, int> bars[] = {{0, 0}, {7, 35}, {19, 95}, {20, 100}, {35, 100}};
  for (auto [pieces, pct] : bars) EXPECT_EQ(social::debrisPercent(pieces), pct) << pieces;
}

TEST(SocialRules, SevenDayNextDayScrollAndCredit) {
  EXPECT_EQ(social::nextSignDay(0), 1);
  EXPECT_EQ(social::nextSignDay(6), 7);
  EXPECT_FALSE(social::nextSignDay(7)) << "all seven taken: no row 8";
  // Day 0 gives no position at all, which differs from scrolling to 0 percent.
  EXPECT_FALSE(social::signScrollPercent(0));
  EXPECT_EQ(social::signScrollPercent(1), 50.0f);
  EXPECT_EQ(social::signScrollPercent(3), 100.0f);
  const json row = {{"premium", 30},
                    {"itemGroup", json::array({{{"id", 47001}, {"num", 3}}, {{"id", 47002}, {"num", 1}},
                                               {{"id", 47001}, {"num", 4}}})}};
  // The row lists 47001 twice, with 3 and then 4: the result is 4, not the sum of 7. For 47002 the
  // row says 1 but the reply's list says 5, and 5 is credited.
  auto c = social::signCredit(row, json::array({{{"id", 47002}, {"count", 5}}}));
  EXPECT_EQ(c.premium, 30);
  ASSERT_EQ(c.items.size(), 2u);
  EXPECT_EQ(c.items[0], (std::pair<std::string, long long>{"47001", 4})) << "a repeated id counts once, later num";
  EXPECT_EQ(c.items[1], (std::pair<std::string, long long>{"47002", 5})) << "the reply's count wins";
}

}  // namespace

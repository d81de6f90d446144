/*
 * Checks device identity, build switches, link opening, quitting, time formatting and pinyin
 * sorting. The Device tests run over a Storage file in a TempDir of their own, so ids and settings
 * do not carry over between tests. Opening a link and quitting act outside the object, so they are
 * observed through a script that records its arguments, a hook and a child process. The time test
 * changes the process-wide TZ and puts it back before it ends.
 */
#include "platform/sys/device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>

#include "platform/sys/pinyin.h"
#include "platform/sys/storage.h"
#include "platform/sys/timefmt.h"
#include "test_util.h"

namespace {
using tw::BuildSwitches;
using tw::Device;
using tw::Storage;
using tw::test::TempDir;

TEST(Device, IdIsStableAcrossInstancesAndReopen) {
  TempDir dir;
  std::string id;
  {
    Storage storage(dir / "s.db");
    Device a(storage), b(storage);
    id = a.deviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(b.deviceId(), id);
    EXPECT_EQ(a.deviceId(), id);
  }
  // The first Storage is closed by now, so the id has to come back from the file and not from a
  // live object.
  Storage reopened(dir / "s.db");
  EXPECT_EQ(Device(reopened).deviceId(), id);
  // Another install gets another id; a damaged stored id is replaced.
  Storage other(dir / "other.db");
  EXPECT_NE(Device(other).deviceId(), id);
  other.setText("device-id", "not-an-id");
  const std::string fresh = Device(other).deviceId();
  EXPECT_EQ(fresh.size(), 32u);
  // A second Device must see the same replacement, so the new id has to be written back and not
  // just returned.
  EXPECT_EQ(Device(other).deviceId(), fresh);
}

TEST(Device, TargetSelectsBuildSwitches) {
  TempDir dir;
  Storage storage(dir / "s.db");
  Device d(storage);
  EXPECT_EQ(d.target(), Device::realPlatform());
  const std::pair<const char*, bool> cases[] = {
      {"windows", false}, {"Windows", false}, {"android", true}, {"ios", true}, {"linux", true}, {"mac", true},
  };
  for (const auto& [name, on] : cases) {
    ASSERT_TRUE(d.setTarget(name)) << name;
    const BuildSwitches s = d.switches();
    EXPECT_EQ(s.PUBLISH, on) << name;
    EXPECT_EQ(s.IS_USE_PLUGIN, on) << name;
    EXPECT_EQ(s.ISNEEDUPDATE, on) << name;
  }
  EXPECT_FALSE(d.setTarget("amiga"));
  // A refused name leaves the target as it was. The value expected here is the last row of the
  // table, so a row added after "mac" changes it.
  EXPECT_EQ(d.target(), "mac");
  EXPECT_TRUE(d.setTarget(""));
  EXPECT_EQ(d.target(), Device::realPlatform());
}

TEST(Device, OpenUrlPassesAddressAsOneArgumentWithoutShell) {
  TempDir dir;
  Storage storage(dir / "s.db");
  Device d(storage);
  // A stand-in browser that records its arguments, one per line.
  const std::string browser = dir / "browser.sh";
  dir.write("browser.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (dir / "args") +
                              "\"\n");
  ::chmod(browser.c_str(), 0755);
  d.setBrowserCommand(browser);

  // ${IFS} stands in for a space, because a literal space would get the address refused. A shell
  // that expanded this text would create the "pwned" file.
  const std::string url = "https://example.com/a?x=1&y=$(touch${IFS}" + (dir / "pwned") + ");z=`id`|w&q=\"'";
  int pid = 0;
  ASSERT_TRUE(d.openUrl(url, &pid));
  int status = 0;
  // The script must have finished before its output is read, and waitpid works here because
  // openUrl hands back the pid of a direct child.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(tw::test::slurp(dir / "args"), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "-http://x", "http://", "https:///path",
                           "ftp://example.com", "http://a b", "http://a\nb", "", "example.com"};
  for (const char* bad : refused) EXPECT_FALSE(d.openUrl(bad)) << bad;
  EXPECT_TRUE(Device::isOpenableUrl("HTTP://Example.com"));
}

TEST(Device, QuitGoesThroughTheHook) {
  TempDir dir;
  Storage storage(dir / "s.db");
  Device d(storage);
  int got = -1;
  d.setQuitHook([&](int code) { got = code; });
  d.quit(3);
  EXPECT_EQ(got, 3);
  // Without a hook the process really ends with the code.
  d.setQuitHook(nullptr);
  // EXPECT_EXIT runs the statement in a child process, so the test program itself survives the
  // exit.
  EXPECT_EXIT(d.quit(5), ::testing::ExitedWithCode(5), "");
}

TEST(TimeFormat, LocalTimeByFormat) {
  const char* savedTz = std::getenv("TZ");
  // The value is copied because the setenv calls below may invalidate the pointer from getenv.
  const std::string saved = savedTz ? savedTz : "";
  struct Case {
    const char* tz;
    std::int64_t ms;
    const char* format;
    const char* want;
  };
  // POSIX offsets count westward, so CST-8 is eight hours ahead of UTC and 09:25 becomes 17:25.
  // Milliseconds round down: 999 adds no second, and -1 falls in the last second of 1969.
  const Case cases[] = {
      {"UTC0", 0, "%Y-%m-%d %H:%M:%S", "1970-01-01 00:00:00"},
      {"UTC0", 1798709100999, "%Y-%m-%d %H:%M:%S", "2026-12-31 09:25:00"},
      {"CST-8", 1798709100000, "%Y-%m-%d %H:%M:%S", "2026-12-31 17:25:00"},
      {"CST-8", 1767196800000, "%m/%d", "01/01"},
      {"UTC0", -1, "%Y-%m-%d %H:%M:%S", "1969-12-31 23:59:59"},
      {"UTC0", 0, "", ""},
  };
  for (const auto& c : cases) {
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    EXPECT_EQ(tw::formatLocalTime(c.ms, c.format), c.want) << c.tz << " " << c.ms;
  }
  // This relies on the last row of the table having left TZ at UTC0.
  EXPECT_EQ(tw::formatLocalTime(0), "1970-01-01 00:00:00");
  if (savedTz) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
  const std::int64_t now = tw::nowMs();
  EXPECT_LE(std::llabs(now / 1000 - static_cast<std::int64_t>(std::time(nullptr))), 2);
}

TEST(Pinyin, KeysAndOrder) {
  // The word is read "yin hang", but the expected key holds "xing", so the key ignores the
  // surrounding word.
  EXPECT_EQ(tw::pinyinKey("银行"), "yin xing");
  EXPECT_EQ(tw::pinyinKey("Abc"), "abc");
  EXPECT_EQ(tw::pinyinKey(""), "");
  EXPECT_FALSE(tw::pinyinKey("\xff\xfe bad").empty());
  std::vector<std::string> names = {"张三", "李四", "阿明", "王五", "Bob", "赵六", "白雪"};
  tw::sortByPinyin(names);
  EXPECT_EQ(names, (std::vector<std::string>{"阿明", "白雪", "Bob", "李四", "王五", "张三", "赵六"}));
  EXPECT_TRUE(tw::pinyinLess("阿明", "白雪"));
  EXPECT_FALSE(tw::pinyinLess("白雪", "阿明"));
  // A name is not less than itself, as sorting requires of its comparison.
  EXPECT_FALSE(tw::pinyinLess("阿明", "阿明"));
  // Homophones keep the order they came in, whichever way round that is.
  EXPECT_EQ(tw::pinyinKey("张三"), tw::pinyinKey("章三"));
  for (const auto& input : {std::vector<std::string>{"章三", "李四", "张三"}, std::vector<std::string>{"张三", "李四", "章三"}}) {
    auto sorted = input;
    tw::sortByPinyin(sorted);
    EXPECT_EQ(sorted, (std::vector<std::string>{"李四", input[0], input[2]}));
  }
}

}  // namespace

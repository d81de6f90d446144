/*
 * Checks a typed key-value store kept in a file: values across a reopen, files that are damaged or
 * cannot be opened, and a process killed while writing. Where a test reopens a file, an inner
 * scope closes the first Storage beforehand, so the later reads depend on what reached the disk.
 * In the crash test a child writes in rounds and reports each one through a pipe, and the parent
 * kills it and judges what is left.
 */
#include "platform/sys/storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "test_util.h"

namespace {
using tw::Storage;
using tw::test::TempDir;

TEST(Storage, ValuesSurviveReopenWithTypes) {
  TempDir dir;
  // The nested folder does not exist yet, so opening the store has to create it.
  const std::string file = dir / "nested/store.db";
  {
    Storage s(file);
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(s.setBool("advance", true));
    EXPECT_TRUE(s.setInt("count", -9000000000LL));
    EXPECT_TRUE(s.setText("current-version-codezd", "1.2.3"));
    // Two characters of three bytes each, the NUL and tail make 11 bytes; without the length the
    // text would end at the NUL.
    EXPECT_TRUE(s.setText("name", std::string("银行\0tail", 11)));
    EXPECT_TRUE(s.setText("empty", ""));
    EXPECT_TRUE(s.setText("gone", "x"));
    EXPECT_TRUE(s.remove("gone"));
    EXPECT_TRUE(s.setInt("replaced", 1));
    EXPECT_TRUE(s.setText("replaced", "now text"));
  }
  Storage s(file);
  ASSERT_TRUE(s.ok());
  EXPECT_TRUE(s.getBool("advance"));
  EXPECT_EQ(s.getInt("count"), -9000000000LL);
  EXPECT_EQ(s.getText("current-version-codezd"), "1.2.3");
  EXPECT_EQ(s.getText("name"), std::string("银行\0tail", 11));
  EXPECT_TRUE(s.has("empty"));
  EXPECT_EQ(s.getText("empty", "fallback"), "");
  EXPECT_FALSE(s.has("gone"));
  EXPECT_EQ(s.getText("replaced"), "now text");
  // Missing keys and other types give the fallback.
  EXPECT_EQ(s.getText("missing", "dflt"), "dflt");
  // The stored true is not turned into 1; asking for another type gives the fallback, 7.
  EXPECT_EQ(s.getInt("advance", 7), 7);
  EXPECT_EQ(s.getBool("count", true), true);
  EXPECT_EQ(s.getInt("replaced", 5), 5);
}

TEST(Storage, FileThatIsNotADatabaseIsSetAside) {
  TempDir dir;
  // The old bytes must end up unchanged in store.db.corrupt, while a new, working store takes the
  // original name.
  dir.write("store.db", std::string(8192, 'G'));
  Storage s(dir / "store.db");
  EXPECT_TRUE(s.ok());
  EXPECT_TRUE(s.setText("k", "v"));
  EXPECT_EQ(s.getText("k"), "v");
  EXPECT_EQ(tw::test::slurp(dir / "store.db.corrupt"), std::string(8192, 'G'));
}

TEST(Storage, UnopenableFileKeepsValuesInMemory) {
  TempDir dir;
  std::filesystem::create_directories(dir / "store.db/inner");
  dir.write("plain-file", "x");
  // In the first case the path is itself a folder, in the second its parent is a plain file.
  for (const std::string& file : {dir / "store.db", dir / "plain-file/store.db"}) {
    Storage s(file);
    EXPECT_FALSE(s.ok()) << file;
    EXPECT_TRUE(s.setInt("k", 3));
    EXPECT_EQ(s.getInt("k"), 3);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "store.db/inner"));
}

// Every value written by the child names its key and round, so garbage is recognisable.
std::string valueFor(int key, long round) {
  // The padding differs by key, from 200 characters for key 0 to 459 for key 7.
  return "key" + std::to_string(key) + ":round" + std::to_string(round) + ":" + std::string(size_t(200 + key * 37), 'p');
}

TEST(Storage, CrashMidWriteLeavesOldOrNewValue) {
  TempDir dir;
  const std::string file = dir / "crash.db";
  constexpr int kKeys = 8;
  {
    Storage s(file);
    // Round 0 gives every key a valid value before the child starts, and this Storage is closed
    // before the fork, so the two processes share no open store.
    for (int k = 0; k < kKeys; ++k) ASSERT_TRUE(s.setText("k" + std::to_string(k), valueFor(k, 0)));
  }
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    Storage s(file);
    for (long round = 1;; ++round) {
      for (int k = 0; k < kKeys; ++k) s.setText("k" + std::to_string(k), valueFor(k, round));
      // Written after all eight keys and before the tick, so a tick tells the parent that the
      // whole round has been stored.
      s.setInt("round", round);
      const char tick = 'r';
      if (::write(fds[1], &tick, 1) != 1) ::_exit(2);
    }
  }
  ::close(fds[1]);
  // Let the child complete some rounds, then kill it while it is still writing.
  for (int i = 0; i < 40; ++i) {
    char tick;
    // Blocks until a round is done. If the child dies early this returns 0 instead of hanging,
    // because the parent has closed its own write end.
    ASSERT_EQ(::read(fds[0], &tick, 1), 1);
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ::close(fds[0]);

  Storage s(file);
  ASSERT_TRUE(s.ok());
  const long round = s.getInt("round", -1);
  EXPECT_GE(round, 40);
  // If round reads 41 and the kill came after three keys of round 42, keys 0 to 2 hold 42 and the
  // others 41.
  for (int k = 0; k < kKeys; ++k) {
    const std::string v = s.getText("k" + std::to_string(k));
    // Each key holds the value of the last committed round or of the round in progress.
    EXPECT_TRUE(v == valueFor(k, round) || v == valueFor(k, round + 1)) << "key " << k << ": " << v.substr(0, 40);
  }
}

}  // namespace

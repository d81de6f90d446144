/*
 * Exercises the process-wide Files object on real folders: lookup through search paths, listing,
 * atomic writes and the check that a path stays inside a folder. The tests that look files up
 * write a small tree into a temporary folder and then point the shared object at it. The fixture
 * saves the search paths first and puts them back afterwards, while the test that changes the
 * writable folder resets it itself.
 */
#include "platform/sys/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "test_util.h"

namespace {
namespace fs = std::filesystem;
using tw::Files;
using tw::test::TempDir;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Files outlives the test, so paths left set here would leak into whichever test runs next.
    saved_ = files().searchPaths();
    files().setMissingFileNotice(false);
  }
  void TearDown() override {
    // gtest calls this even when an ASSERT has ended the test body early.
    files().setSearchPaths(saved_);
    files().setMissingFileNotice(true);
  }
  static Files& files() { return Files::instance(); }
  std::vector<std::string> saved_;
  // Deleted with the fixture object, so after TearDown has stopped Files from searching in it.
  TempDir dir_;
};

TEST_F(FilesTest, SearchPathOrderFrontInsertionAndResolve) {
  dir_.write("res/conf/a.json", "res-a");
  dir_.write("res/conf/b.json", "res-b");
  dir_.write("update/conf/a.json", "update-a");
  // The same folder with and without a trailing slash counts as one entry, stored with the slash.
  files().setSearchPaths({dir_ / "res", dir_ / "res/"});
  EXPECT_EQ(files().searchPaths(), std::vector<std::string>{dir_ / "res/"});
  EXPECT_EQ(files().readText("conf/a.json"), "res-a");

  // The flag puts update in front: its a.json now hides the one in res, while b.json, which update
  // lacks, still comes from res.
  files().addSearchPath(dir_ / "update", true);
  EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{dir_ / "update/", dir_ / "res/"}));
  EXPECT_EQ(files().resolve("conf/a.json"), dir_ / "update/conf/a.json");
  EXPECT_EQ(files().readText("conf/a.json"), "update-a");
  EXPECT_EQ(files().readText("conf/b.json"), "res-b");

  // Re-adding moves the folder instead of listing it twice.
  files().addSearchPath(dir_ / "update");
  EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{dir_ / "res/", dir_ / "update/"}));
  // The last answer for this name was the update copy, so a lookup remembered across the change of
  // order would fail here.
  EXPECT_EQ(files().readText("conf/a.json"), "res-a");

  // Missing names, absolute names, folders.
  EXPECT_EQ(files().resolve("conf/none.json"), "");
  EXPECT_FALSE(files().exists("conf/none.json"));
  EXPECT_EQ(files().readText("conf/none.json"), "");
  EXPECT_FALSE(files().tryRead("conf/none.json"));
  // An absolute name is answered without the search paths, but the file must still exist.
  EXPECT_EQ(files().resolve(dir_ / "res/conf/b.json"), dir_ / "res/conf/b.json");
  EXPECT_EQ(files().resolve(dir_ / "res/conf/zz.json"), "");
  // conf does exist under both search paths, but resolve answers for files only.
  EXPECT_EQ(files().resolve("conf"), "");
  EXPECT_EQ(files().resolve(""), "");

  // Empty file differs from a missing one.
  dir_.write("res/empty.txt", "");
  // tryRead has a value here, whereas readText gives "" for a missing name and so cannot tell the
  // two cases apart.
  ASSERT_TRUE(files().tryRead("empty.txt"));
  EXPECT_EQ(*files().tryRead("empty.txt"), "");
  const auto bytes = files().readBytes("conf/b.json");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "res-b");
}

TEST_F(FilesTest, StartupOrderPutsUpdateFirst) {
  dir_.write("pkg/res/ui/common/a.png", "package");
  dir_.write("pkg/res/ui/common/b.png", "package");
  dir_.write("pkg/res/conf/c.json", "package");
  dir_.write("w/update/res/ui/common/a.png", "update");
  dir_.write("w/update/res/conf/c.json", "update");
  const auto paths = Files::startupSearchPaths(dir_ / "pkg", dir_ / "w");
  // Update folders come before package folders, and res/ui leads in the update group but comes
  // last in the package group. The src folders are listed although this test never creates them.
  EXPECT_EQ(paths, (std::vector<std::string>{dir_ / "w/update/res/ui/", dir_ / "w/update/res/", dir_ / "w/update/src/",
                                             dir_ / "pkg/", dir_ / "pkg/src/", dir_ / "pkg/res/", dir_ / "pkg/res/ui/"}));
  files().setSearchPaths(paths);
  EXPECT_EQ(files().readText("common/a.png"), "update");
  EXPECT_EQ(files().readText("common/b.png"), "package");
  EXPECT_EQ(files().readText("conf/c.json"), "update");
  // Only pkg/ can answer this name. The update root itself is not in the list, and joining the
  // name to w/update/res/ gives w/update/res/res/ui/common/a.png, which does not exist.
  EXPECT_EQ(files().readText("res/ui/common/a.png"), "package");
}

TEST_F(FilesTest, NewFileInFrontFolderSeenAfterPurge) {
  dir_.write("res/x.txt", "old");
  // The update folder is listed before it exists on disk, and the first lookup passes over it.
  files().setSearchPaths({dir_ / "update", dir_ / "res"});
  EXPECT_EQ(files().readText("x.txt"), "old");
  dir_.write("update/x.txt", "new");
  files().purgeCache();
  EXPECT_EQ(files().readText("x.txt"), "new");
}

TEST_F(FilesTest, ListFilesSortedRelative) {
  dir_.write("res/ui/b.json", "1");
  dir_.write("res/ui/a.json", "1");
  dir_.write("res/ui/sub/c.json", "1");
  files().setSearchPaths({dir_ / "res"});
  // Names are relative to the listed folder. The flat listing leaves out both sub and the file in
  // it.
  EXPECT_EQ(files().listFiles("ui", false), (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_EQ(files().listFiles(dir_ / "res/ui", true),
            (std::vector<std::string>{"a.json", "b.json", "sub/c.json"}));
  EXPECT_TRUE(files().listFiles("nothing", true).empty());
}

TEST_F(FilesTest, WriteAtomicallyReplacesAndCreatesFolders) {
  const std::string target = dir_ / "deep/er/save.json";
  ASSERT_TRUE(files().writeAtomically(target, "first"));
  EXPECT_EQ(tw::test::slurp(target), "first");
  ASSERT_TRUE(files().writeAtomically(target, "second, longer content"));
  EXPECT_EQ(tw::test::slurp(target), "second, longer content");
  // Relative paths land in the writable folder.
  const std::string before = files().writablePath();
  files().setWritablePath(dir_ / "writable");
  ASSERT_TRUE(files().writeAtomically("rel/w.txt", "w"));
  EXPECT_EQ(tw::test::slurp(dir_ / "writable/rel/w.txt"), "w");
  EXPECT_EQ(files().writablePath(), dir_ / "writable/");
  files().setWritablePath(before);
  // Only the target remains: no temp files left behind.
  EXPECT_EQ(files().listFiles(dir_ / "deep/er", false), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, FailedAtomicWriteKeepsOldContent) {
  const std::string target = dir_ / "save.json";
  ASSERT_TRUE(files().writeAtomically(target, "old content"));
  // In a child limited to 4 KiB per file, writing 1 MiB fails in the temp file.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The limit is lowered in a child because it covers the whole process, and an unprivileged
  // process cannot raise a hard limit again.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    // With SIGXFSZ ignored, going past the limit makes the write return an error instead of
    // killing the child. _exit then ends the child at once, so it never reaches the fixture's
    // cleanup, which would delete the folder the parent still has to inspect.
    const bool ok = Files::instance().writeAtomically(target, std::string(1 << 20, 'x'));
    ::_exit(ok ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The exit status means something only after a normal exit: 0 says the write reported failure, 1
  // that it claimed success.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
  EXPECT_EQ(tw::test::slurp(target), "old content");
  EXPECT_EQ(files().listFiles(dir_.str(), false), std::vector<std::string>{"save.json"});
  // A target that is a folder cannot be replaced either.
  fs::create_directories(dir_ / "folder/inner");
  EXPECT_FALSE(files().writeAtomically(dir_ / "folder", "x"));
  EXPECT_FALSE(files().writeAtomically("", "x"));
}

TEST_F(FilesTest, IsInsideRejectsEscapes) {
  const std::string root = dir_ / "root";
  fs::create_directories(root + "/sub");
  fs::create_directories(dir_ / "outside");
  fs::create_symlink(dir_ / "outside", root + "/out-link");
  fs::create_symlink(root + "/sub", root + "/in-link");
  // Counted from root/sub, two steps up reach the temporary folder, so this points to
  // outside/missing. The target does not exist, yet the link must still be judged by where it
  // leads.
  fs::create_symlink("../../outside/missing", root + "/sub/dangling");
  fs::create_symlink("/etc", root + "/abs-link");

  // Relative paths are taken from root, and the files need not exist. sub/../a.png would land back
  // in root and is refused all the same. The folder itself, given as "" or ".", does not count as
  // inside. rootx/a begins with the same text as root, so a bare prefix comparison would let it
  // through. The last row passes its length because the literal alone would end at the NUL.
  const std::pair<std::string, bool> cases[] = {
      {"a.png", true},
      {"sub/a.png", true},
      {"sub/new/deeper/file", true},
      {"./sub/a.png", true},
      {"in-link/a.png", true},
      {root + "/sub/a.png", true},
      {"../a.png", false},
      {"sub/../a.png", false},
      {"sub/../../outside/a", false},
      {"..", false},
      {"", false},
      {".", false},
      {"/etc/passwd", false},
      {dir_ / "outside/a", false},
      {dir_ / "rootx/a", false},
      {"out-link/a.png", false},
      {"out-link", false},
      {"sub/dangling", false},
      {"abs-link/passwd", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& [path, inside] : cases) {
    EXPECT_EQ(Files::isInside(path, root), inside) << path;
    EXPECT_EQ(Files::isInside(path, root + "/"), inside) << path << " (folder with slash)";
  }
  // A folder reached through a link is judged by where it really is.
  fs::create_symlink(root, dir_ / "root-link");
  // The path is spelled through root and the folder through root-link, so comparing the two texts
  // would refuse it.
  EXPECT_TRUE(Files::isInside(root + "/sub/x", dir_ / "root-link"));
  EXPECT_TRUE(Files::isInside("sub/x", dir_ / "root-link"));
}

}  // namespace

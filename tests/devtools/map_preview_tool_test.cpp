// tw-map-preview run as a process: --help prints its usage and succeeds without drawing; an
// unknown option, or an option without its value, is refused with the usage and a non-zero code.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the tool as a child process and judges it by its exit code and its two output streams.
// runPreview forks, points the child's stdout and stderr at pipes, drains both and reaps the
// child. The code stays -1 when a pipe or the fork fails, a value no finished child yields.
struct ToolRun {
  int code = -1;
  std::string out, err;
};

// Takes over fd and closes it. Reading ends at end of file, which comes once every write end is
// closed, or at a read error.
std::string drain(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

ToolRun runPreview(const std::vector<std::string>& args) {
  ToolRun r;
  const std::string exe = std::string(TW_BINARY_DIR) + "/tools/tw-map-preview";
  // The array only borrows the strings of exe and args, which live until execv; execv also needs
  // the closing null pointer.
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return r;
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    execv(exe.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
    // from the test process.
    _exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  r.out = drain(out[0]);  // the usage is short: neither pipe fills while the other is read
  r.err = drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus its number, so signal 11 gives 139.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TEST(MapPreviewTool, HelpPrintsUsageAndBadOptionsAreRefused) {
  // A missing binary would end with 127, which alone meets the non-zero checks below.
  ASSERT_TRUE(std::filesystem::exists(std::string(TW_BINARY_DIR) + "/tools/tw-map-preview"))
      << "the preview tool is not built";
  const std::string outDir = std::filesystem::temp_directory_path() / "tw-map-preview-never";
  for (const char* help : {"--help", "-h"}) {
    const ToolRun r = runPreview({help, "--out", outDir});
    EXPECT_EQ(r.code, 0) << help;
    EXPECT_NE(r.out.find("usage: tw-map-preview"), std::string::npos) << help << ": " << r.out;
    EXPECT_NE(r.out.find("--out DIR"), std::string::npos) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(outDir)) << "--help drew pictures";

  // The last case names a valid directory before the bad option, so the final check shows that
  // nothing was drawn before the refusal.
  const std::vector<std::vector<std::string>> refused{
      {"--bogus"}, {"--out"}, {"--res", "x", "extra"}, {"--out", outDir, "--frames", "3"}};
  for (const auto& args : refused) {
    const ToolRun r = runPreview(args);
    EXPECT_NE(r.code, 0) << args[0];
    EXPECT_NE(r.err.find("usage: tw-map-preview"), std::string::npos) << args[0] << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(outDir)) << "a refused run drew pictures";
}

}  // namespace

// The built client program run as a process: a --layout file it cannot show is refused with
// an error code, and a headless run whose script waited in vain ends as soon as it gives up.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int code = -1;
  std::string output;  // stdout and stderr
  double seconds = 0;  // from start to exit
};

RunResult runClient(const std::vector<std::string>& args) {
  RunResult r;
  const std::string exe = std::string(TW_BINARY_DIR) + "/src/tarnwick";
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!std::getenv("TW_RES_DIR")) setenv("TW_RES_DIR", TW_SOURCE_DIR "/res", 1);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  ::close(out[1]);
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(TW_BINARY_DIR) / "src/tarnwick")) << "the client is not built";
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("tw-program-" + std::to_string(rd()));
    fs::create_directories(dir_ / "writable");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  // Every run keeps its files in the test's own folder.
  std::vector<std::string> base() const {
    return {"--headless", "--set", "writableFolder=" + (dir_ / "writable").string()};
  }
  fs::path dir_;
};

TEST_F(ProgramTest, LayoutThatCannotBeShownIsRefusedWithAnErrorCode) {
  struct Case {
    std::string file;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {(dir_ / "missing.json").string(), 1, "file not found"},
      {write("broken.json", "{\"kind\": \"Panel\", "), 1, "not valid JSON"},
      {write("list.json", "[1, 2]"), 1, "expected a widget object"},
      {write("good.json", R"({"kind": "Panel", "name": "Panel_root", "size": [100, 50]})"), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto args = base();
    args.insert(args.end(), {"--frames", "2", "--layout", c.file});
    const RunResult r = runClient(args);
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

TEST_F(ProgramTest, HeadlessRunWhoseWaitForRanOutEndsAtOnce) {
  auto args = base();
  args.insert(args.end(), {"--input", write("wait.txt", "waitfor @Never_shown 2\n")});
  const RunResult r = runClient(args);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("no node named 'Never_shown' appeared within 2 s"), std::string::npos) << r.output;
  // The wait itself, start-up and a margin for a loaded machine; frames left to pile up during
  // the wait took many times this.
  EXPECT_LT(r.seconds, 2 + 5.0);
}

}  // namespace

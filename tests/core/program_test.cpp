// The built client program run as a process: a --layout file it cannot show is refused with
// an error code, and a headless run whose script waited in vain ends as soon as it gives up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../support/client_process.h"

namespace {

namespace fs = std::filesystem;

using RunResult = testsupport::ClientRun;
using testsupport::runClient;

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

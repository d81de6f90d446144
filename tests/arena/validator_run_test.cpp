// The README's headless validator run: tw-localserver --validations with the fixture file and
// the built client with the validator switch on; the server prints each fixture's pinned
// answer with its line number. Both programs run as processes (the client on the off-screen
// video driver); the test ends them itself once every answer is in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A child process whose stdout and stderr the test reads as they come.
struct Child {
  pid_t pid = -1;
  int fd = -1;
  std::string output;

  Child(const std::string& exe, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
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
    fd = out[0];
  }
  ~Child() { stop(); }
  /// Reads what is there within `ms`; false once the output has ended.
  bool read(int ms) {
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    output.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  /// Reads until `done(output)` or the limit; returns done.
  template <class F>
  bool readUntil(F done, int seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done(output)) {
      if (std::chrono::steady_clock::now() > end || !read(50)) return done(output);
    }
    return true;
  }
  void stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      pid = -1;
    }
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

TEST(ValidatorRun, TheLocalServerPrintsEachFixturesPinnedAnswer) {
  Child server(std::string(TW_BINARY_DIR) + "/tools/tw-localserver",
               {"--port-base", "0", "--validations", std::string(TW_SOURCE_DIR) + "/tests/arena/fixtures/validations.txt"});
  ASSERT_GT(server.pid, 0);
  ASSERT_TRUE(server.readUntil([](const std::string& out) { return out.find("cipher ") != std::string::npos; }))
      << server.output;
  const std::size_t at = server.output.find("websocket ");
  ASSERT_NE(at, std::string::npos) << server.output;
  const int port = std::atoi(server.output.c_str() + at + 10);
  ASSERT_GT(port, 0);

  Child client(std::string(TW_BINARY_DIR) + "/src/tarnwick",
               {"--windowed", "--seconds", "600", "--target", "windows", "--set", "validator=true", "--set",
                "devHost=127.0.0.1", "--set", "endpoints.pvp.port=" + std::to_string(port)});
  ASSERT_GT(client.pid, 0);
  const std::vector<std::string> expected = {"line 1: 1001:LOSE", "line 2: arena-4v4:WIN", "line 3: 12345678901:WIN",
                                             "line 4: three-v-one:WIN", "line 5: k-7f3a:WIN"};
  const bool all = server.readUntil([&](const std::string& out) {
    client.read(0);
    return out.find(expected.back()) != std::string::npos;
  });
  client.stop();
  server.stop();
  ASSERT_TRUE(all) << server.output << "\n--- client:\n" << client.output;
  std::size_t from = 0;
  for (const auto& line : expected) {
    const std::size_t found = server.output.find(line + "\n", from);
    ASSERT_NE(found, std::string::npos) << line << "\n" << server.output;
    from = found;
  }
  EXPECT_NE(client.output.find("Send Text WS was opened."), std::string::npos) << client.output;
}

}  // namespace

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
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// The local server and the client as processes; `lines` go into a validations file of the
// test's own; returns the server's output once `done` holds for it (or the time is up).
struct RunOutput {
  std::string server, client;
  bool done = false;
};
template <class F>
RunOutput runValidations(const std::string& validationsFile, F done) {
  RunOutput run;
  Child server(std::string(TW_BINARY_DIR) + "/tools/tw-localserver",
               {"--port-base", "0", "--validations", validationsFile});
  EXPECT_GT(server.pid, 0);
  if (!server.readUntil([](const std::string& out) { return out.find("cipher ") != std::string::npos; })) {
    run.server = server.output;
    return run;
  }
  const std::size_t at = server.output.find("websocket ");
  const int port = at == std::string::npos ? 0 : std::atoi(server.output.c_str() + at + 10);
  EXPECT_GT(port, 0) << server.output;
  Child client(std::string(TW_BINARY_DIR) + "/src/tarnwick",
               {"--windowed", "--seconds", "600", "--target", "windows", "--set", "validator=true", "--set",
                "devHost=127.0.0.1", "--set", "endpoints.pvp.port=" + std::to_string(port)});
  EXPECT_GT(client.pid, 0);
  run.done = server.readUntil([&](const std::string& out) {
    client.read(0);
    return done(out);
  });
  client.stop();
  server.stop();
  run.server = server.output;
  run.client = client.output;
  return run;
}

TEST(ValidatorRun, TheLocalServerPrintsEachFixturesPinnedAnswer) {
  const std::vector<std::string> expected = {"line 1: 1001:LOSE", "line 2: arena-4v4:WIN", "line 3: 12345678901:WIN",
                                             "line 4: three-v-one:WIN", "line 5: k-7f3a:WIN"};
  const RunOutput run = runValidations(std::string(TW_SOURCE_DIR) + "/tests/arena/fixtures/validations.txt",
                                 [&](const std::string& out) { return out.find(expected.back()) != std::string::npos; });
  ASSERT_TRUE(run.done) << run.server << "\n--- client:\n" << run.client;
  std::size_t from = 0;
  for (const auto& line : expected) {
    const std::size_t found = run.server.find(line + "\n", from);
    ASSERT_NE(found, std::string::npos) << line << "\n" << run.server;
    from = found;
  }
  EXPECT_NE(run.server.find("validations: answered 5, refused 0, lost 0, waiting 0"), std::string::npos) << run.server;
  EXPECT_NE(run.client.find("Send Text WS was opened."), std::string::npos) << run.client;
}

// A message far over the cap between two good ones is refused alone: both good ones are
// answered on the one link, and the server counts the refusal.
TEST(ValidatorRun, AnOversizedMessageIsRefusedAloneAndTheNextIsAnswered) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tests/arena/fixtures/validations.txt");
  std::string good;
  std::getline(in, good);
  ASSERT_FALSE(good.empty());
  auto withHash = [&](const std::string& hash, const std::string& pad) {
    auto v = nlohmann::json::parse(good);
    v["gameClientHash"] = hash;
    if (!pad.empty()) v["pad"] = pad;
    return v.dump();
  };
  const std::string file = testing::TempDir() + "validations_oversized.txt";
  {
    std::ofstream out(file, std::ios::binary);
    out << withHash("first", "") << "\n"
        << withHash("huge", std::string(10 * 1024 * 1024, 'p')) << "\n"
        << withHash("third", "") << "\n";
  }
  const RunOutput run = runValidations(file, [](const std::string& out) {
    return out.find("line 3: third:") != std::string::npos && out.find("validations: ") != std::string::npos &&
           out.find("\n", out.rfind("validations: ")) != std::string::npos &&
           out.rfind("validations: ") > out.find("line 3: third:");
  });
  std::remove(file.c_str());
  ASSERT_TRUE(run.done) << run.server.substr(0, 4000) << "\n--- client:\n" << run.client.substr(0, 4000);
  EXPECT_NE(run.server.find("line 1: first:LOSE\n"), std::string::npos) << run.server;
  EXPECT_NE(run.server.find("line 2: refused"), std::string::npos) << run.server;
  EXPECT_NE(run.server.find("line 3: third:LOSE\n"), std::string::npos) << run.server;
  EXPECT_NE(run.server.find("validations: answered 2, refused 1, lost 0, waiting 0"), std::string::npos)
      << run.server;
  EXPECT_EQ(run.server.find("lost ("), std::string::npos) << run.server;
  EXPECT_NE(run.client.find("validation message refused"), std::string::npos) << run.client.substr(0, 4000);
}

}  // namespace

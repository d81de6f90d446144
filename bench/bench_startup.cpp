// Start-up of the client beside a bare SDL + GL context start, on the same machine in one run:
// each round runs, as processes, the client headless to its first frame of the title screen
// (`tarnwick --headless --frames 1`, the last frame drawn) and this program's bare mode (SDL's
// offscreen video, the EGL context, our framebuffer object, one cleared frame, finished), in
// turn, and times each from just before its fork to its first frame drawn and finished.
//   build/bench/bench_startup [ROUNDS] [CLIENT]   (default 21 rounds, ../src/tarnwick beside it)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"

namespace {

// The bare start: prints the monotonic clock once its frame is finished, as the client does
// with TW_STARTUP_MARK=1.
int bare() {
  std::string err;
  auto ctx = tw::GLContext::create(tw::ContextOptions{}, &err);
  if (!ctx) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  tw::GLBackend backend(1334, 750);
  backend.beginFrame(tw::Color4F{0, 0, 0, 1});
  backend.endFrame();
  backend.finish();
  std::printf("first frame at %.3f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count());
  return 0;
}

// Runs a process; returns the milliseconds from just before its fork to the first frame it
// reports (the steady clock is the same for every process of the machine).
double runMs(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  const double start =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const auto at = text.find("first frame at ");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) {
    std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
    std::exit(1);
  }
  return std::strtod(text.c_str() + at + 15, nullptr) - start;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "bare") return bare();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string client =
      argc > 2 ? argv[2] : (std::filesystem::path(self).parent_path().parent_path() / "src/tarnwick").string();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("TW_STARTUP_MARK", "1", 1);
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!std::getenv("TW_RES_DIR")) setenv("TW_RES_DIR", TW_SOURCE_DIR "/res", 1);
  const std::string writable = (std::filesystem::temp_directory_path() / "tw-bench-startup").string();
  std::filesystem::create_directories(writable);
  std::vector<double> clientMs, bareMs;
  for (int i = 0; i < rounds; ++i) {
    bareMs.push_back(runMs({self, "bare"}));
    clientMs.push_back(runMs({client, "--headless", "--frames", "1", "--set", "writableFolder=" + writable}));
  }
  const double c = median(clientMs), b = median(bareMs);
  std::printf("start-up, median of %d runs each, alternating:\n", rounds);
  std::printf("  bare SDL + GL context, one frame: %.1f ms\n", b);
  std::printf("  client to its first title-screen frame: %.1f ms (%.1f ms over the bare start)\n", c, c - b);
  std::error_code ec;
  std::filesystem::remove_all(writable, ec);
  return 0;
}

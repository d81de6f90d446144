// Runs the built client as a process (headless, dummy audio, the shipped res/ unless the
// test's environment names another) and collects what it printed and how it ended.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ClientRun {
  int code = -1;
  std::string output;  // stdout and stderr
  double seconds = 0;  // from start to exit
};

/// Runs build/src/tarnwick with `args`, in `cwd` when given (scripts write their screenshots
/// relative to it).
inline ClientRun runClient(const std::vector<std::string>& args, const std::filesystem::path& cwd = {}) {
  ClientRun r;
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
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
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

}  // namespace testsupport

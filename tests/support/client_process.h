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
  // The child's environment is made here: between fork and exec a process with other threads
  // (the local server's) may only make async-signal-safe calls, and setenv allocates.
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(entry);
  }
  env.push_back("SDL_VIDEODRIVER=offscreen");
  env.push_back("SDL_AUDIODRIVER=dummy");
  if (!std::getenv("TW_RES_DIR")) env.push_back("TW_RES_DIR=" TW_SOURCE_DIR "/res");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string dir = cwd.string();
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
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    execve(exe.c_str(), argv.data(), envp.data());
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

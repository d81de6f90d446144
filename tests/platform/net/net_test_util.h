#pragma once
// Helpers shared by the network tests: a temp folder and pumping the polled clients until a
// condition holds (waiting on sockets, never sleeping).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/error.h"
#include "platform/net/http.h"
#include "platform/net/io_loop.h"

namespace tw::test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tw-net-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void writeFile(const std::string& path, const std::string& data) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Pumps `http` and `loop` until `done()` or `ms` milliseconds passed; returns done().
inline bool pumpUntil(const std::function<bool()>& done, int ms = 5000,
                      HttpClient& http = HttpClient::instance(), IoLoop& loop = IoLoop::shared()) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::size_t ran = 0;
    if (http.pending() > 0) http.wait(5);
    ran += loop.wait(5);
    http.poll();
    if (ran == 0 && http.pending() == 0) std::this_thread::yield();
  }
  return true;
}

/// Catches what reaches the global error handler while it lives (the default handler after).
class ErrorCatcher {
 public:
  ErrorCatcher() {
    setErrorHandler([this](const std::string& message, const std::string& trace) {
      messages.push_back(message);
      traces.push_back(trace);
    });
  }
  ~ErrorCatcher() { setErrorHandler({}); }
  ErrorCatcher(const ErrorCatcher&) = delete;
  ErrorCatcher& operator=(const ErrorCatcher&) = delete;
  std::vector<std::string> messages, traces;
};

}  // namespace tw::test

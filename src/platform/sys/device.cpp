/*
 * Provides an install id, the target platform with its build switches, browser launching and
 * process exit. The id is kept in the Storage given to the constructor, while the target override,
 * browser command, quit hook and list of launched children are members guarded by one
 * non-recursive mutex. The static helpers touch none of that state, so methods holding the lock
 * can call them. To open an address, openUrl checks it, reaps finished children and then forks a
 * child that runs the browser command.
 */
#include "platform/sys/device.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

#include "platform/sys/storage.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace tw {
namespace {

constexpr const char* kTargets[] = {"windows", "android", "ios", "linux", "mac"};
constexpr const char* kDeviceIdKey = "device-id";

// Folds ASCII letters only, so the result does not depend on the process's locale.
std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool validId(const std::string& id) {
  return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

// The test is for "windows" alone, in any case: an empty or unknown name switches everything on.
BuildSwitches BuildSwitches::forTarget(std::string_view target) {
  const bool on = lower(target) != "windows";
  return BuildSwitches{on, on, on};
}

Device& Device::instance() {
  static Device device(Storage::instance());
  return device;
}

Device::Device(Storage& storage) : storage_(storage) {}

std::string Device::deviceId() {
  // Held across the read and the write, so two threads asking first at once cannot each make a
  // different id.
  std::lock_guard lock(mutex_);
  std::string id = storage_.getText(kDeviceIdKey);
  if (validId(id)) return id;
  std::uint32_t words[4] = {};
  try {
    std::random_device rd;
    for (auto& w : words) w = rd();
  } catch (const std::exception&) {
    // No entropy source: the clock and the process id still make installs differ.
    std::seed_seq seq{static_cast<std::uint32_t>(::getpid()),
                      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()),
                      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::mt19937 gen(seq);
    for (auto& w : words) w = gen();
  }
  static const char* digits = "0123456789abcdef";
  id.clear();
  for (const std::uint32_t w : words) {
    // Lowest four bits come first: the word 0x12345678 is written as "87654321". Four words of
    // eight digits give the 32 that validId demands.
    for (int b = 0; b < 8; ++b) id.push_back(digits[(w >> (4 * b)) & 15u]);
  }
  storage_.setText(kDeviceIdKey, id);
  return id;
}

std::string Device::realPlatform() {
#if defined(__ANDROID__)
  return "android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return "ios";
#else
  return "mac";
#endif
#elif defined(_WIN32)
  return "windows";
#else
  return "linux";
#endif
}

bool Device::isKnownTarget(std::string_view name) {
  const std::string n = lower(name);
  return std::any_of(std::begin(kTargets), std::end(kTargets), [&](const char* t) { return n == t; });
}

bool Device::setTarget(std::string_view name) {
  // The empty name skips the check because it clears the override; target() then reports the real
  // platform.
  if (!name.empty() && !isKnownTarget(name)) return false;
  std::lock_guard lock(mutex_);
  target_ = lower(name);
  return true;
}

std::string Device::target() const {
  std::lock_guard lock(mutex_);
  return target_.empty() ? realPlatform() : target_;
}

bool Device::isOpenableUrl(std::string_view url) {
  if (url.size() > 4096) return false;
  const std::string l = lower(url.substr(0, 8));
  std::size_t rest;
  if (l.rfind("http://", 0) == 0) rest = 7;
  else if (l.rfind("https://", 0) == 0) rest = 8;
  else return false;
  if (url.size() <= rest || url[rest] == '/') return false;  // needs a host
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || u == ' ';
  });
}

void Device::setBrowserCommand(std::string program) {
  std::lock_guard lock(mutex_);
  browser_ = std::move(program);
}

// The caller must hold mutex_, since this edits children_. Waiting on each recorded pid, not on
// any child, leaves processes started elsewhere in the program alone.
void Device::reapChildren() {
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](int pid) {
                                   int status = 0;
                                   const pid_t r = ::waitpid(pid, &status, WNOHANG);
                                   return r != 0;  // done, or no longer ours
                                 }),
                  children_.end());
}

bool Device::openUrl(const std::string& url, int* launchedPid) {
  if (!isOpenableUrl(url)) return false;
  std::lock_guard lock(mutex_);
  reapChildren();
  if (browser_.empty()) return false;
  // Everything the child needs is ready before fork: it only calls exec and _exit.
  std::string program = browser_;
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::execvp(argv[0], argv);
    ::_exit(127);
  }
  // Remembered so that a later openUrl call can collect its exit status; until then a finished
  // child stays a zombie.
  children_.push_back(pid);
  if (launchedPid) *launchedPid = pid;
  return true;
}

void Device::setQuitHook(std::function<void(int)> hook) {
  std::lock_guard lock(mutex_);
  quitHook_ = std::move(hook);
}

void Device::quit(int code) {
  std::function<void(int)> hook;
  {
    std::lock_guard lock(mutex_);
    // Copied out so the hook runs unlocked and may call back into this object without deadlocking.
    hook = quitHook_;
  }
  if (hook) {
    hook(code);
    return;
  }
  std::exit(code);
}

}  // namespace tw

#pragma once
// Facts about the device and the process: a stable install id, the target platform and the
// build switches it selects, opening an address in the browser, ending the process.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Storage;

/// The three build switches: all false on a "windows" target, all true on every other target.
struct BuildSwitches {
  bool PUBLISH = false;
  bool IS_USE_PLUGIN = false;
  bool ISNEEDUPDATE = false;
  static BuildSwitches forTarget(std::string_view target);
};

class Device {
 public:
  /// The process-wide device, on Storage::instance().
  static Device& instance();
  explicit Device(Storage& storage);

  /// Identifier of this install: 32 lowercase hex digits, made once and kept in the storage
  /// under "device-id".
  std::string deviceId();

  /// The operating system this build runs on: "linux", "windows", "mac", "android" or "ios".
  static std::string realPlatform();
  /// Overrides the target ("windows", "android", "ios", "linux", "mac"; any case); "" goes back
  /// to the real platform. False (and no change) for an unknown name.
  bool setTarget(std::string_view name);
  std::string target() const;
  BuildSwitches switches() const { return BuildSwitches::forTarget(target()); }
  static bool isKnownTarget(std::string_view name);

  /// Opens an http or https address in the browser: runs the browser command (default
  /// "xdg-open") with the address as its one argument, never through a shell. False for any
  /// other address (or one with control characters) and when the process cannot be started.
  bool openUrl(const std::string& url, int* launchedPid = nullptr);
  void setBrowserCommand(std::string program);
  static bool isOpenableUrl(std::string_view url);

  /// Ends the process with `code`; a hook set with setQuitHook is called instead (tests, or the
  /// director's orderly shutdown).
  void quit(int code = 0);
  void setQuitHook(std::function<void(int)> hook);

 private:
  void reapChildren();

  Storage& storage_;
  mutable std::mutex mutex_;
  std::string target_;
  std::string browser_ = "xdg-open";
  std::function<void(int)> quitHook_;
  std::vector<int> children_;
};

}  // namespace tw

// The update check of the title screen: the version reply, the choice between nothing, the
// full package and an update archive, and the archive's address. BeginScene's
// showCheckUpdateLayout (check_update.cpp) runs it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

/// The "GetNextGameVersion" reply "VERSION~BASE": the newest version and the archives' base.
struct VersionReply {
  bool text = false;      ///< the reply was a text at all
  std::string version;    ///< the part before "~" ("" when none)
  std::string base;       ///< the part after it ("" when none)
};
VersionReply parseVersionReply(const nlohmann::json& reply);

enum class UpdateAction {
  None,         ///< up to date, updates off, or a reply that cannot be compared: the notice
  FullPackage,  ///< a newer major version: only the full package can bring it
  Download,     ///< another version: fetch update_<installed>.zip from the base address
};
/// Compares the installed version with the reply's version part (not the whole reply text).
UpdateAction decideUpdate(const std::string& installed, const VersionReply& reply, bool needUpdate);
/// The major number of a version text (its first run before "."), nullopt when not a number.
std::optional<long long> majorVersion(const std::string& version);
/// base + "update_" + installed + ".zip".
std::string updateArchiveUrl(const std::string& base, const std::string& installed);
/// The writable folder followed by "update".
std::string updateFolder();
/// Device storage key of the installed version, written after a successful unpack.
inline constexpr const char* kVersionKey = "current-version-codezd";

/// A layer with one panel saying "我是檢查更新"; a tap on it calls back with the layer and
/// removes it. Nothing opens it.
class CheckUpdate : public tw::Layer {
 public:
  static std::shared_ptr<CheckUpdate> create(nlohmann::json data,
                                             std::function<void(CheckUpdate*)> callback);
  nlohmann::json data;
};

/// "ui/progress_bar.json" filled 1 % every duration/100 seconds; calls back one tick after the
/// bar is full and removes itself. Nothing opens it.
class ProgressBarLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/progress_bar.json";
  static std::shared_ptr<ProgressBarLayer> create(float seconds, std::function<void()> callback);
};

#pragma once
// Settings: a JSON file of defaults (res/settings.json), overridden in this order by the
// settings.json of the writable folder, by a file given with `--settings FILE`, and last by
// command-line `--set dotted.key=value` options. Keys are dotted paths ("cipher.key").
// Secret settings (cipher key, passwords, tokens) are never printed and never taken from the
// command line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tw {

class Settings {
 public:
  /// The process-wide settings (empty until load()).
  static Settings& instance();
  Settings() = default;

  /// Loads the layers from scratch. `defaultsFile` "" means defaultSettingsFile(). The writable
  /// folder's settings.json is looked up in the folder named by "writableFolder" after the
  /// other layers (or Files' default); it cannot move the writable folder itself. Options
  /// handled: --settings FILE, --set KEY=VALUE, --target NAME (same as --set target=NAME).
  /// Every other argument is kept in `rest` when given. False + error on an unreadable or
  /// malformed file or a bad option; the settings then hold what loaded before the failure.
  bool load(const std::vector<std::string>& args, const std::string& defaultsFile = "",
            std::string* error = nullptr, std::vector<std::string>* rest = nullptr);

  /// Merges a JSON object into the settings (objects merge key by key, others replace).
  void merge(const nlohmann::json& layer);
  /// Merges the JSON object in `file`; false + error when unreadable or not an object.
  bool mergeFile(const std::string& file, std::string* error = nullptr);
  /// Sets one dotted key. The value text is read as JSON when it is a number, true, false,
  /// null or a quoted string; any other text is taken as a plain string.
  bool set(std::string_view dottedKey, std::string_view valueText, std::string* error = nullptr);

  /// The value at a dotted key, or nullptr when missing.
  const nlohmann::json* find(std::string_view dottedKey) const;
  /// Typed getters: `fallback` when missing or of another type (numbers convert to numbers).
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  std::int64_t getInt(std::string_view key, std::int64_t fallback = 0) const;
  double getDouble(std::string_view key, double fallback = 0) const;
  bool getBool(std::string_view key, bool fallback = false) const;

  /// Base address of an endpoint under "endpoints" (e.g. "loadBalance"): scheme://host:port/path.
  /// The host is the endpoint's "host", else by its "hostKind" ("package", "published") or by
  /// `published`: packageHost, publishHost or devHost. "" when endpoint or host is not set.
  std::string endpointUrl(std::string_view name, bool published) const;

  /// The settings as indented JSON with every secret value replaced by "***".
  std::string describe() const;
  /// True for keys whose last part ends in "key", "password", "token" or "secret".
  static bool isSecretKey(std::string_view dottedKey);

  const nlohmann::json& root() const { return root_; }

  /// $TW_RES_DIR/settings.json, else res/settings.json next to the executable or its parent
  /// folders, else "res/settings.json".
  static std::string defaultSettingsFile();

 private:
  nlohmann::json root_ = nlohmann::json::object();
};

}  // namespace tw

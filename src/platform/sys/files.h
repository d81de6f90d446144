#pragma once
// Files and the search path: names such as "conf/item.json" are looked up in each search
// folder in order; the writable folder holds what the client saves (and its "update" folder).
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tw {

class Files {
 public:
  /// The process-wide instance. Its first search folder is $TW_RES_DIR when that is set.
  /// Relative names are looked up in the search folders only (never the working folder).
  static Files& instance();

  /// Adds a search folder at the end (or in front). A folder already present is moved.
  void addSearchPath(const std::string& folder, bool front = false);
  /// Replaces the whole search path.
  void setSearchPaths(const std::vector<std::string>& folders);
  /// Search folders in lookup order, each ending in '/'.
  std::vector<std::string> searchPaths() const;
  /// The start-up search order: the writable "update" folder's res/ui, res and src in front,
  /// then the package root (the folder holding res/) and its src, res and res/ui, so an
  /// unpacked update wins over package files of the same name.
  static std::vector<std::string> startupSearchPaths(const std::string& packageRoot,
                                                     const std::string& writableFolder);
  /// Forgets cached lookups (call after files appear in a front folder, e.g. an update).
  void purgeCache();

  /// Full path of `name` through the search path; "" if not found. Absolute paths are
  /// returned as given when they exist.
  std::string resolve(const std::string& name) const;
  bool exists(const std::string& name) const;
  /// Whole content of `name`; "" when missing (a notice is printed unless switched off).
  std::string readText(const std::string& name) const;
  std::vector<std::uint8_t> readBytes(const std::string& name) const;
  /// Content of `name`, nullopt when missing or unreadable (tells an empty file from none).
  std::optional<std::string> tryRead(const std::string& name) const;
  void setMissingFileNotice(bool on);

  /// Folder for saved data, ending in '/'; default $XDG_DATA_HOME/tarnwick/ or
  /// ~/.local/share/tarnwick/. Created on first use.
  std::string writablePath() const;
  void setWritablePath(const std::string& folder);

  /// Writes `data` to `path` (relative paths are under the writable folder) through a temp
  /// file in the same folder, flushed and renamed over the target; on failure the old content
  /// stays and false is returned. Parent folders are created.
  bool writeAtomically(const std::string& path, std::string_view data) const;
  /// Creates `folder` and its parents; true if it exists afterwards.
  bool makeDirs(const std::string& folder) const;
  /// Regular files under `folder` (relative names resolved through the search path), as
  /// paths relative to it with '/' separators, sorted.
  std::vector<std::string> listFiles(const std::string& folder, bool recursive) const;

  /// True if `path` (relative to `folder`, or absolute) names something inside `folder`:
  /// no ".." part, no absolute path elsewhere, and no symlink leading out of it.
  static bool isInside(const std::string& path, const std::string& folder);

 private:
  Files();
  std::string resolveLocked(const std::string& name) const;

  mutable std::mutex mutex_;
  std::vector<std::string> searchPaths_;
  mutable std::unordered_map<std::string, std::string> cache_;
  mutable std::string writable_;
  mutable bool writableMade_ = false;
  bool notice_ = true;
};

}  // namespace tw

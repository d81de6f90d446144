// Configuration tables: a table reads one or more JSON files under conf/ (each an object from
// row id text to row), merged in order, a later file's row replacing an earlier one whole.
//
// Sharing rule: the merged dictionary of a set of files is parsed once and shared, read-only,
// by every table object loaded over the same files (and kept in a small cache while the files
// are unchanged on disk), so loading a table again and again costs a look-up, not a parse.
// Rows handed out by get() are therefore const. A reader that must change rows takes
// getMutable()/mutableDictionary(): that object then gets a private copy of its dictionary,
// so a change is seen by that object's readers only, never by other table objects.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

/// One file a table reads: its title (used in messages), its path through the search path,
/// and constant fields written into every row of that file (null for none).
struct ConfEntry {
  std::string confName;
  std::string filePath;
  nlohmann::json constFields = nullptr;
};

/// Thrown by get/has/getCount on a table that holds no dictionary ("还没有加载[title]表").
class ConfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A row id as a table key: texts stay as they are, numbers become their decimal text
/// (10101 and 10101.0 give "10101").
class ConfId {
 public:
  ConfId(std::string_view s) : key_(s) {}
  ConfId(const char* s) : key_(s ? s : "") {}
  ConfId(const std::string& s) : key_(s) {}
  ConfId(int v) : key_(std::to_string(v)) {}
  ConfId(long v) : key_(std::to_string(v)) {}
  ConfId(long long v) : key_(std::to_string(v)) {}
  ConfId(unsigned v) : key_(std::to_string(v)) {}
  ConfId(double v);
  ConfId(const nlohmann::json& v);
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

class AbstractConf {
 public:
  AbstractConf() = default;
  /// A table defined with its class's own entry.
  explicit AbstractConf(ConfEntry classEntry);
  /// A table defined with its class's entry plus an entry given when the object is made.
  AbstractConf(ConfEntry classEntry, ConfEntry extra);
  virtual ~AbstractConf() = default;
  AbstractConf(const AbstractConf&) = delete;
  AbstractConf& operator=(const AbstractConf&) = delete;

  /// Appends an entry read at the next load.
  void set(std::string title, std::string path, nlohmann::json constFields = nullptr);
  /// Reads and merges every entry unless loaded. A missing or malformed file goes to the
  /// global error handler with its name (also kept in lastError()); the object then stays not
  /// loaded and false is returned. On a class's shared object every load counts one reader.
  bool load();
  /// Drops this object's dictionary (readers that took it keep theirs). On a class's shared
  /// object it ends one reader's load: the table stays loaded until its last reader unloads.
  void unload();
  bool isLoaded() const { return loaded_; }
  /// Marks the object as its class's shared object (SharedConf does this once).
  void markShared() { shared_ = true; }
  bool isShared() const { return shared_; }

  /// The row under the id, or nullptr after printing "[title]表中没有id为[id]的配置".
  /// Throws ConfError when the table holds no dictionary.
  const nlohmann::json* get(const ConfId& id) const;
  /// As get, but the row may be changed; the object's dictionary becomes its own first.
  nlohmann::json* getMutable(const ConfId& id);
  /// Whether a row is present (no message). Throws ConfError when not loaded.
  bool has(const ConfId& id) const;
  /// Number of rows. Throws ConfError when not loaded.
  std::size_t getCount() const;
  /// The whole dictionary (shared, read-only), or nullptr when absent.
  std::shared_ptr<const nlohmann::json> dictionary() const { return dict_; }
  /// The dictionary without taking a share (valid while this object holds it), or nullptr.
  const nlohmann::json* dictionaryPtr() const { return dict_.get(); }
  /// The dictionary for changing (private copy of this object); nullptr when absent.
  nlohmann::json* mutableDictionary();

  /// Title: confName of the first entry (baseFiles, then files).
  std::string title() const;
  const std::vector<ConfEntry>& baseFiles() const { return baseFiles_; }
  const std::vector<ConfEntry>& files() const { return files_; }
  const std::string& lastError() const { return lastError_; }

  /// While one lives, every table file is stamped (stat) at most once: a load of a cached
  /// table trusts the stamp taken first. For a short piece of work that loads the same small
  /// tables many times (one validation); holds nest, the outermost one serves.
  class StampHold {
   public:
    StampHold();
    ~StampHold();
    StampHold(const StampHold&) = delete;
    StampHold& operator=(const StampHold&) = delete;

   private:
    struct Held;
    std::unique_ptr<Held> held_;
  };

  /// Number of files read from disk so far (for tests and benchmarks).
  static std::uint64_t fileReadCount();
  /// Forgets every cached dictionary (objects that hold one keep it).
  static void purgeCache();

 protected:
  void addBaseEntry(ConfEntry e) { baseFiles_.push_back(std::move(e)); }

 private:
  bool loadFiles();
  void detach();

  std::vector<ConfEntry> baseFiles_;
  std::vector<ConfEntry> files_;
  std::shared_ptr<const nlohmann::json> dict_;
  std::shared_ptr<nlohmann::json> own_;  // set once detached: dict_ points at it
  bool loaded_ = false;
  bool shared_ = false;
  unsigned readers_ = 0;  // loads not yet unloaded, counted on a shared object only
  std::string lastError_;
};

/// Gives a table class its one shared object, reached through the class: `Class::shared()`.
/// Its loads are counted, so one reader's unload does not end the table for the others.
template <class Derived>
class SharedConf {
 public:
  static Derived& shared() {
    static Derived& instance = []() -> Derived& {
      static Derived d;
      d.markShared();
      return d;
    }();
    return instance;
  }
};

#pragma once
// Key-value storage on the device (flags, whole numbers, texts) in one SQLite file in WAL mode
// with synchronous=NORMAL: every set is its own committed transaction, so a crash mid-write
// leaves each key with its old or its new value.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

class Storage {
 public:
  /// The process-wide storage: "storage.db" in the writable folder, opened on first use.
  static Storage& instance();
  /// Storage in `file` (created when missing). A file that is not a database is moved aside
  /// to `file`.corrupt and a fresh one is started; if even that fails, ok() is false and the
  /// storage keeps values in memory only.
  explicit Storage(const std::string& file);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  bool ok() const { return persistent_; }
  const std::string& file() const { return file_; }

  /// Getters give `fallback` when the key is missing or holds another type.
  bool getBool(std::string_view key, bool fallback = false) const;
  std::int64_t getInt(std::string_view key, std::int64_t fallback = 0) const;
  std::string getText(std::string_view key, std::string_view fallback = {}) const;
  bool has(std::string_view key) const;

  /// Setters return false when the value could not be committed.
  bool setBool(std::string_view key, bool value);
  bool setInt(std::string_view key, std::int64_t value);
  bool setText(std::string_view key, std::string_view value);
  bool remove(std::string_view key);

 private:
  enum class Kind : int { Bool = 1, Int = 2, Text = 3 };
  bool openDb(const std::string& path);
  void closeDb();
  bool put(std::string_view key, Kind kind, std::int64_t number, std::string_view text);
  // Reads a key; false when missing.
  bool fetch(std::string_view key, Kind* kind, std::int64_t* number, std::string* text) const;

  std::string file_;
  bool persistent_ = false;
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
};

}  // namespace tw

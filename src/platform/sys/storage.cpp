/*
 * Keeps typed values in one SQLite table through three prepared statements that live as long as
 * the connection. The constructor tries the given file, then a fresh file in its place, then a
 * database in memory. Setters go through put(), getters and has() through fetch(); these two and
 * remove() hold the same mutex, because they share the statements and the connection is opened
 * without SQLite's own locking. Each row carries its kind, which decides the getter that will
 * accept it.
 */
#include "platform/sys/storage.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "platform/sys/files.h"

namespace tw {
namespace {

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

// The folder is read once, on the first call, so a writable path set later does not move the
// storage. The name is simply appended, so the path has to end in a separator.
Storage& Storage::instance() {
  static Storage storage(Files::instance().writablePath() + "storage.db");
  return storage;
}

Storage::Storage(const std::string& file) : file_(file) {
  const auto parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) Files::instance().makeDirs(parent.string());
  if (openDb(file)) {
    persistent_ = true;
    return;
  }
  // Not a database (or damaged beyond use): keep it for inspection and start afresh.
  std::error_code ec;
  // With no regular file at this path there is nothing to move aside, so a retry is skipped.
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::fprintf(stderr, "[storage] cannot open %s; values are kept in memory only\n", file.c_str());
    openDb(":memory:");
    return;
  }
  std::fprintf(stderr, "[storage] %s is unusable, moved to %s.corrupt\n", file.c_str(), file.c_str());
  std::filesystem::rename(file, file + ".corrupt", ec);
  // The side files belong to the database just moved away; SQLite could take a leftover log for
  // part of the new one.
  std::filesystem::remove(file + "-wal", ec);
  std::filesystem::remove(file + "-shm", ec);
  if (openDb(file)) {
    persistent_ = true;
    return;
  }
  std::fprintf(stderr, "[storage] cannot open %s; values are kept in memory only\n", file.c_str());
  openDb(":memory:");
}

Storage::~Storage() { closeDb(); }

bool Storage::openDb(const std::string& path) {
  closeDb();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it still has to be closed.
    closeDb();
    return false;
  }
  // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  // Opening alone hardly reads the file, so a file that is no database is found out here. The
  // table must exist before the statements that name it can be prepared, and the count reads
  // through the rows to bring damage to light early.
  const bool ready =
      exec(db_, "PRAGMA journal_mode=WAL") && exec(db_, "PRAGMA synchronous=NORMAL") &&
      exec(db_,
           "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
           " num INTEGER, txt TEXT) WITHOUT ROWID") &&
      exec(db_, "SELECT count(*) FROM kv") &&
      sqlite3_prepare_v2(db_, "SELECT kind, num, txt FROM kv WHERE key = ?1", -1, &get_, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, kind, num, txt) VALUES(?1, ?2, ?3, ?4)", -1, &put_,
                         nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &del_, nullptr) == SQLITE_OK;
  if (!ready) {
    closeDb();
    return false;
  }
  return true;
}

// Statements are finalized first, since sqlite3_close() refuses while any remain. Nulling the
// pointers allows repeated calls and makes later reads and writes return false.
void Storage::closeDb() {
  for (sqlite3_stmt** s : {&get_, &put_, &del_}) {
    if (*s) sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Replaces the whole row, kind included: after setInt("a", 5) and setText("a", "x"), getInt("a")
// gives its fallback.
bool Storage::put(std::string_view key, Kind kind, std::int64_t number, std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!put_) return false;
  sqlite3_reset(put_);
  // The length is passed because a view need not end in a zero byte; SQLITE_TRANSIENT makes SQLite
  // take its own copy.
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(put_, 2, static_cast<int>(kind));
  sqlite3_bind_int64(put_, 3, number);
  if (kind == Kind::Text)
    sqlite3_bind_text(put_, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(put_, 4);
  const bool ok = sqlite3_step(put_) == SQLITE_DONE;
  sqlite3_reset(put_);
  sqlite3_clear_bindings(put_);
  return ok;
}

// The outputs are left alone when the key is missing. `text` may be null when only the kind or
// number matters.
bool Storage::fetch(std::string_view key, Kind* kind, std::int64_t* number, std::string* text) const {
  std::lock_guard lock(mutex_);
  if (!get_) return false;
  sqlite3_reset(get_);
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  bool found = false;
  if (sqlite3_step(get_) == SQLITE_ROW) {
    found = true;
    *kind = static_cast<Kind>(sqlite3_column_int(get_, 0));
    *number = sqlite3_column_int64(get_, 1);
    if (text) {
      // The text is asked for before its byte count, so that the count fits the UTF-8 form. It is
      // copied out before the reset, which invalidates the pointer; a NULL column becomes "".
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(get_, 2));
      const int n = sqlite3_column_bytes(get_, 2);
      text->assign(p ? p : "", p ? static_cast<std::size_t>(n) : 0);
    }
  }
  // Ends the read at once, so that no open read transaction lingers between calls.
  sqlite3_reset(get_);
  return found;
}

bool Storage::getBool(std::string_view key, bool fallback) const {
  Kind kind{};
  std::int64_t n = 0;
  if (!fetch(key, &kind, &n, nullptr) || kind != Kind::Bool) return fallback;
  return n != 0;
}

std::int64_t Storage::getInt(std::string_view key, std::int64_t fallback) const {
  Kind kind{};
  std::int64_t n = 0;
  if (!fetch(key, &kind, &n, nullptr) || kind != Kind::Int) return fallback;
  return n;
}

std::string Storage::getText(std::string_view key, std::string_view fallback) const {
  Kind kind{};
  std::int64_t n = 0;
  std::string text;
  if (!fetch(key, &kind, &n, &text) || kind != Kind::Text) return std::string(fallback);
  return text;
}

bool Storage::has(std::string_view key) const {
  Kind kind{};
  std::int64_t n = 0;
  return fetch(key, &kind, &n, nullptr);
}

bool Storage::setBool(std::string_view key, bool value) { return put(key, Kind::Bool, value ? 1 : 0, {}); }
bool Storage::setInt(std::string_view key, std::int64_t value) { return put(key, Kind::Int, value, {}); }
bool Storage::setText(std::string_view key, std::string_view value) { return put(key, Kind::Text, 0, value); }

// Deleting a key that does not exist also succeeds.
bool Storage::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (!del_) return false;
  sqlite3_reset(del_);
  sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const bool ok = sqlite3_step(del_) == SQLITE_DONE;
  sqlite3_reset(del_);
  return ok;
}

}  // namespace tw

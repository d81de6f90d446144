#include "data/conf/abstract_conf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <list>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "platform/base/error.h"
#include "platform/sys/files.h"
#include "platform/sys/json_util.h"

using nlohmann::json;

ConfId::ConfId(double v) : key_(tw::idText(json(v))) {}
ConfId::ConfId(const json& v) : key_(tw::idText(v)) {}

namespace {

std::uint64_t g_fileReads = 0;

struct FileStamp {
  std::string path;
  std::uintmax_t size = 0;
  std::int64_t mtime = 0;
  bool operator==(const FileStamp&) const = default;
};

// One stat call gives what the two std::filesystem queries gave (size and modification time);
// a catalogue of small files pays per call.
FileStamp stampFrom(const std::string& fullPath, const struct stat& st) {
  return FileStamp{fullPath, static_cast<std::uintmax_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<FileStamp> stampOf(const std::string& fullPath) {
  struct stat st {};
  if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return stampFrom(fullPath, st);
}

// Reads a whole file through one descriptor; `stamp` becomes the stamp of what was read.
bool readStamped(const std::string& fullPath, FileStamp& stamp, std::string& text) {
  const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  stamp = stampFrom(fullPath, st);
  text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  for (;;) {
    if (have == text.size()) text.resize(have + 4096);  // a file that grew since fstat
    const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(have);
  return true;
}

// Parsed dictionaries by file set, least recently used last. Bounded by total source bytes.
struct CacheItem {
  std::string key;
  std::vector<FileStamp> stamps;
  std::shared_ptr<const json> dict;
  std::uintmax_t bytes = 0;
};
constexpr std::uintmax_t kCacheBudget = 48u * 1024u * 1024u;

struct Cache {
  std::list<CacheItem> items;
  std::unordered_map<std::string, std::list<CacheItem>::iterator> index;
  std::uintmax_t bytes = 0;

  void erase(std::list<CacheItem>::iterator it) {
    bytes -= it->bytes;
    index.erase(it->key);
    items.erase(it);
  }
  void clear() {
    items.clear();
    index.clear();
    bytes = 0;
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

std::string entryKey(const ConfEntry& e) {
  std::string k = e.filePath;
  k += '\x1f';
  if (!e.constFields.is_null()) k += e.constFields.dump();
  k += '\x1e';
  return k;
}

}  // namespace

AbstractConf::AbstractConf(ConfEntry classEntry) { baseFiles_.push_back(std::move(classEntry)); }

AbstractConf::AbstractConf(ConfEntry classEntry, ConfEntry extra) {
  baseFiles_.push_back(std::move(classEntry));
  baseFiles_.push_back(std::move(extra));
}

void AbstractConf::set(std::string title, std::string path, json constFields) {
  files_.push_back(ConfEntry{std::move(title), std::move(path), std::move(constFields)});
}

std::string AbstractConf::title() const {
  if (!baseFiles_.empty()) return baseFiles_.front().confName;
  if (!files_.empty()) return files_.front().confName;
  return {};
}

bool AbstractConf::load() {
  if (loaded_) {
    if (shared_) ++readers_;
    return true;
  }
  if (!loadFiles()) {
    // A table that cannot be read stops its reader's work: the error handler shows which file.
    tw::reportError(lastError_);
    return false;
  }
  if (shared_) readers_ = 1;
  return true;
}

bool AbstractConf::loadFiles() {
  lastError_.clear();
  std::vector<const ConfEntry*> entries;
  for (const auto& e : baseFiles_) entries.push_back(&e);
  for (const auto& e : files_) entries.push_back(&e);
  if (entries.empty()) {
    loaded_ = true;  // a table without files: loaded, but no dictionary
    dict_.reset();
    return true;
  }

  auto& files = tw::Files::instance();
  std::string key;
  std::vector<FileStamp> stamps;
  std::vector<std::string> fullPaths;
  for (const ConfEntry* e : entries) {
    key += entryKey(*e);
    // A full path is stamped as it is (its stat tells whether it is there); a relative one is
    // found on the search path.
    std::string full = !e->filePath.empty() && e->filePath.front() == '/' ? e->filePath : files.resolve(e->filePath);
    std::optional<FileStamp> st = full.empty() ? std::nullopt : stampOf(full);
    if (!st) {
      lastError_ = "配置文件读取失败: " + e->filePath + " (file not found)";
      std::fprintf(stderr, "%s\n", lastError_.c_str());
      return false;
    }
    stamps.push_back(*st);
    fullPaths.push_back(std::move(full));
  }

  Cache& c = cache();
  if (auto it = c.index.find(key); it != c.index.end()) {
    if (it->second->stamps == stamps) {
      c.items.splice(c.items.begin(), c.items, it->second);
      dict_ = c.items.front().dict;
      own_.reset();
      loaded_ = true;
      return true;
    }
    c.erase(it->second);
  }

  std::shared_ptr<json> merged;
  std::uintmax_t bytes = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ConfEntry& e = *entries[i];
    std::string text;
    ++g_fileReads;
    if (!readStamped(fullPaths[i], stamps[i], text)) {
      lastError_ = "配置文件读取失败: " + e.filePath + " (cannot read)";
      std::fprintf(stderr, "%s\n", lastError_.c_str());
      return false;
    }
    bytes += text.size();
    std::string err;
    auto parsed = tw::parseJson(text, &err);
    if (!parsed) {
      lastError_ = "配置文件解析失败: " + e.filePath + ": " + err;
      std::fprintf(stderr, "%s\n", lastError_.c_str());
      return false;
    }
    if (!parsed->is_object()) {
      lastError_ = "配置文件格式错误: " + e.filePath + ": top level is not an object";
      std::fprintf(stderr, "%s\n", lastError_.c_str());
      return false;
    }
    if (e.constFields.is_object() && !e.constFields.empty()) {
      for (auto& [id, row] : parsed->items()) {
        if (!row.is_object()) continue;
        for (const auto& [name, value] : e.constFields.items()) row[name] = value;
      }
    }
    if (!merged) {
      merged = std::make_shared<json>(std::move(*parsed));
    } else {
      for (auto& [id, row] : parsed->items()) (*merged)[id] = std::move(row);
    }
  }

  std::shared_ptr<const json> frozen = merged;
  if (bytes <= kCacheBudget) {
    c.items.push_front(CacheItem{key, std::move(stamps), frozen, bytes});
    c.index[key] = c.items.begin();
    c.bytes += bytes;
    while (c.bytes > kCacheBudget && c.items.size() > 1) c.erase(std::prev(c.items.end()));
  }
  dict_ = std::move(frozen);
  own_.reset();
  loaded_ = true;
  return true;
}

void AbstractConf::unload() {
  if (shared_ && readers_ > 1) {
    --readers_;
    return;
  }
  readers_ = 0;
  dict_.reset();
  own_.reset();
  loaded_ = false;
}

const json* AbstractConf::get(const ConfId& id) const {
  if (!dict_) throw ConfError("还没有加载[" + title() + "]表");
  auto it = dict_->find(id.key());
  if (it == dict_->end()) {
    std::printf("[%s]表中没有id为[%s]的配置\n", title().c_str(), id.key().c_str());
    return nullptr;
  }
  return &*it;
}

void AbstractConf::detach() {
  if (own_ || !dict_) return;
  own_ = std::make_shared<json>(*dict_);
  dict_ = own_;
}

json* AbstractConf::getMutable(const ConfId& id) {
  if (!dict_) throw ConfError("还没有加载[" + title() + "]表");
  if (!dict_->contains(id.key())) {
    std::printf("[%s]表中没有id为[%s]的配置\n", title().c_str(), id.key().c_str());
    return nullptr;
  }
  detach();
  return &(*own_)[id.key()];
}

json* AbstractConf::mutableDictionary() {
  if (!dict_) return nullptr;
  detach();
  return own_.get();
}

bool AbstractConf::has(const ConfId& id) const {
  if (!dict_) throw ConfError("还没有加载[" + title() + "]表");
  return dict_->contains(id.key());
}

std::size_t AbstractConf::getCount() const {
  if (!dict_) throw ConfError("还没有加载[" + title() + "]表");
  return dict_->size();
}

std::uint64_t AbstractConf::fileReadCount() { return g_fileReads; }

void AbstractConf::purgeCache() { cache().clear(); }

#include "data/conf/abstract_conf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "platform/base/error.h"
#include "platform/sys/fast_json.h"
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

// While a StampHold lives, each file is stamped once: later loads take the first stamp.
std::map<std::string, std::optional<FileStamp>>* g_heldStamps = nullptr;

std::optional<FileStamp> statStamp(const std::string& fullPath);

std::optional<FileStamp> stampOf(const std::string& fullPath) {
  if (!g_heldStamps) return statStamp(fullPath);
  auto it = g_heldStamps->find(fullPath);
  if (it == g_heldStamps->end()) it = g_heldStamps->emplace(fullPath, statStamp(fullPath)).first;
  return it->second;
}

std::optional<FileStamp> statStamp(const std::string& fullPath) {
  struct stat st {};
  if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return stampFrom(fullPath, st);
}

enum class ReadResult { ok, missing, unreadable };

// Reads a whole file through one descriptor into `text` (its earlier contents are dropped);
// `stamp` becomes the stamp of what was read. One read asks for a byte more than the file's
// size, so a file that grew since its stamp is still read whole.
ReadResult readStamped(const std::string& fullPath, FileStamp& stamp, std::string& text) {
  const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::missing : ReadResult::unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::missing;
  }
  stamp = stampFrom(fullPath, st);
  const auto size = static_cast<std::size_t>(st.st_size);
  if (text.capacity() < size + 1) text.reserve(size + 1);
  text.resize(text.capacity());
  std::size_t have = 0;
  for (;;) {
    if (have == text.size()) text.resize(have + 4096);  // a file that grew since fstat
    const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return ReadResult::unreadable;
    }
    have += static_cast<std::size_t>(got);
    // A short read up to the stamped size is the end of the file; anything else reads on.
    if (got == 0 || (have >= size && have < text.size())) break;
  }
  ::close(fd);
  text.resize(have);
  return ReadResult::ok;
}

// The file buffer of the thread's loads: a table's text is read into it and parsed from it, so
// loading a catalogue allocates no buffer per file. One over a megabyte is not kept.
std::string& readBuffer() {
  thread_local std::string buffer;
  return buffer;
}

void releaseReadBuffer() {
  std::string& b = readBuffer();
  if (b.capacity() > (1u << 20)) std::string().swap(b);
}

// Parsed trees are freed children first (cheaper than a tree's own destructor).
void freeTree(json* tree) noexcept {
  tw::dismantleJson(*tree);
  delete tree;
}

std::shared_ptr<json> ownTree(json&& value) { return std::shared_ptr<json>(new json(std::move(value)), freeTree); }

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
  auto fail = [this](std::string message) {
    lastError_ = std::move(message);
    std::fprintf(stderr, "%s\n", lastError_.c_str());
    releaseReadBuffer();
    return false;
  };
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
  std::vector<std::string> fullPaths;
  for (const ConfEntry* e : entries) {
    key += entryKey(*e);
    // A full path is taken as it is (opening or stamping it tells whether it is there); a
    // relative one is found on the search path.
    std::string full = !e->filePath.empty() && e->filePath.front() == '/' ? e->filePath : files.resolve(e->filePath);
    if (full.empty()) return fail("配置文件读取失败: " + e->filePath + " (file not found)");
    fullPaths.push_back(std::move(full));
  }

  // A cached dictionary is used while every one of its files keeps its stamp; without one the
  // files are stamped as they are read.
  std::vector<FileStamp> stamps(entries.size());
  Cache& c = cache();
  if (auto it = c.index.find(key); it != c.index.end()) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::optional<FileStamp> st = stampOf(fullPaths[i]);
      if (!st) return fail("配置文件读取失败: " + entries[i]->filePath + " (file not found)");
      stamps[i] = std::move(*st);
    }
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
  std::string& text = readBuffer();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ConfEntry& e = *entries[i];
    ++g_fileReads;
    switch (readStamped(fullPaths[i], stamps[i], text)) {
      case ReadResult::ok: break;
      case ReadResult::missing: return fail("配置文件读取失败: " + e.filePath + " (file not found)");
      case ReadResult::unreadable: return fail("配置文件读取失败: " + e.filePath + " (cannot read)");
    }
    bytes += text.size();
    std::string err;
    auto parsed = tw::readJson(text, &err);
    if (!parsed) return fail("配置文件解析失败: " + e.filePath + ": " + err);
    if (!parsed->is_object()) return fail("配置文件格式错误: " + e.filePath + ": top level is not an object");
    if (e.constFields.is_object() && !e.constFields.empty()) {
      for (auto& [id, row] : parsed->items()) {
        if (!row.is_object()) continue;
        for (const auto& [name, value] : e.constFields.items()) row[name] = value;
      }
    }
    if (!merged) {
      merged = ownTree(std::move(*parsed));
    } else {
      for (auto& [id, row] : parsed->items()) (*merged)[id] = std::move(row);
      tw::dismantleJson(*parsed);
    }
  }
  releaseReadBuffer();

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
  own_ = ownTree(json(*dict_));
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

struct AbstractConf::StampHold::Held {
  std::map<std::string, std::optional<FileStamp>> stamps;
};

AbstractConf::StampHold::StampHold() {
  if (g_heldStamps) return;  // an outer hold already serves
  held_ = std::make_unique<Held>();
  g_heldStamps = &held_->stamps;
}

AbstractConf::StampHold::~StampHold() {
  if (held_) g_heldStamps = nullptr;
}

std::uint64_t AbstractConf::fileReadCount() { return g_fileReads; }

void AbstractConf::purgeCache() { cache().clear(); }

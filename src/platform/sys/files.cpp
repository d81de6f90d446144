/*
 * Maps relative names to files through an ordered list of folders and does the reading, listing
 * and atomic saving on top of that. Reads go through resolve, which takes the mutex, consults the
 * cache and then probes the folders in order; the disk read itself runs after the lock is dropped.
 * The mutex guards the folder list, cache, writable folder and notice flag. Changing the folder
 * list empties the cache, since a cached path is returned without looking at the disk again. Saves
 * land under the writable folder unless given an absolute path.
 */
#include "platform/sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

namespace tw {
namespace fs = std::filesystem;

namespace {

// An empty folder stays empty rather than turning into "/", which would make it the file system
// root.
std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Follows symlinks, and counts whatever exists and is not a directory, so devices and pipes pass
// too.
bool isFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isDir(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> readWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  struct stat st {};
  // Opening a directory read-only succeeds on POSIX systems, so it has to be turned away here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // The size is just a hint for the allocation; the loop reads until end of file, so a file that
  // grows or reports size 0 is still read whole.
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      // A signal interrupted the read before any data came; trying again loses nothing.
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    out.append(buf, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return out;
}

// Absolute form of `p` with every symlink followed, also for links whose target does not
// exist (a dangling link still leads wherever it points). Empty on a link loop.
fs::path followLinks(const fs::path& p) {
  // Path parts still to be walked. `out` holds the part already resolved, and a link's target is
  // put back at the front of this queue so that links inside it are followed as well.
  std::deque<fs::path> todo;
  const fs::path rel = fs::absolute(p).relative_path();
  for (const auto& c : rel) todo.push_back(c);
  fs::path out = "/";
  int links = 0;
  while (!todo.empty()) {
    fs::path c = todo.front();
    todo.pop_front();
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      // The parent of "/" is "/", so surplus ".." parts stay at the root.
      out = out.parent_path();
      continue;
    }
    fs::path next = out / c;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(next, ec))) {
      // A loop would refill the queue forever; the 41st link ends the walk with an empty path.
      if (++links > 40) return {};
      fs::path target = fs::read_symlink(next, ec);
      if (ec) return {};
      // A relative target continues from `out`, which is still the folder holding the link: for
      // /a/b -> ../c, `out` is /a, ".." makes it "/" and the result is /c.
      if (target.is_absolute()) out = "/";
      const fs::path rel = target.relative_path();
      std::vector<fs::path> parts(rel.begin(), rel.end());
      // Pushed last part first, so the target's first part ends up at the front.
      for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_front(*it);
    } else {
      out = std::move(next);
    }
  }
  return out;
}

}  // namespace

Files& Files::instance() {
  static Files files;
  return files;
}

Files::Files() {
  if (const char* res = std::getenv("TW_RES_DIR"); res && *res) searchPaths_.push_back(withSlash(res));
}

void Files::addSearchPath(const std::string& folder, bool front) {
  std::lock_guard lock(mutex_);
  const std::string f = withSlash(folder);
  // Removing an equal entry first is what moves a folder already present and keeps the list free
  // of duplicates.
  searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), f), searchPaths_.end());
  if (front) searchPaths_.insert(searchPaths_.begin(), f);
  else searchPaths_.push_back(f);
  cache_.clear();
}

void Files::setSearchPaths(const std::vector<std::string>& folders) {
  std::lock_guard lock(mutex_);
  searchPaths_.clear();
  for (const auto& f : folders) {
    std::string s = withSlash(f);
    // Of repeated folders the first place counts, compared after the slash is added: "a" and "a/"
    // are one folder.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), s) == searchPaths_.end())
      searchPaths_.push_back(std::move(s));
  }
  cache_.clear();
}

std::vector<std::string> Files::searchPaths() const {
  std::lock_guard lock(mutex_);
  return searchPaths_;
}

std::vector<std::string> Files::startupSearchPaths(const std::string& packageRoot,
                                                  const std::string& writableFolder) {
  const std::string update = withSlash(writableFolder) + "update";
  const std::string root = withSlash(packageRoot);
  return {update + "/res/ui/", update + "/res/", update + "/src/", root,
          root + "src/",       root + "res/",    root + "res/ui/"};
}

void Files::purgeCache() {
  std::lock_guard lock(mutex_);
  cache_.clear();
}

// The caller must hold mutex_, as this reads searchPaths_ and fills cache_. Misses are not cached,
// so a file that appears later is found on the next call; a hit stays until the cache is cleared,
// even if a folder further in front gains the same name.
std::string Files::resolveLocked(const std::string& name) const {
  if (name.empty()) return {};
  if (name.front() == '/') return isFile(name) ? name : std::string();
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  for (const auto& folder : searchPaths_) {
    std::string full = folder + name;
    if (isFile(full)) {
      cache_.emplace(name, full);
      return full;
    }
  }
  return {};
}

std::string Files::resolve(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return resolveLocked(name);
}

bool Files::exists(const std::string& name) const { return !resolve(name).empty(); }

std::optional<std::string> Files::tryRead(const std::string& name) const {
  const std::string path = resolve(name);
  if (path.empty()) return std::nullopt;
  return readWhole(path);
}

std::string Files::readText(const std::string& name) const {
  auto content = tryRead(name);
  if (!content) {
    bool notice;
    {
      std::lock_guard lock(mutex_);
      // Copied under the lock so that printing happens outside it.
      notice = notice_;
    }
    if (notice) std::fprintf(stderr, "[files] missing file: %s\n", name.c_str());
    return {};
  }
  return std::move(*content);
}

std::vector<std::uint8_t> Files::readBytes(const std::string& name) const {
  const std::string text = readText(name);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

void Files::setMissingFileNotice(bool on) {
  std::lock_guard lock(mutex_);
  notice_ = on;
}

std::string Files::writablePath() const {
  std::string path;
  {
    std::lock_guard lock(mutex_);
    // The default is worked out on first need. An XDG_DATA_HOME that is not absolute is passed
    // over in favour of HOME, and /tmp is the last resort.
    if (writable_.empty()) {
      const char* xdg = std::getenv("XDG_DATA_HOME");
      const char* home = std::getenv("HOME");
      if (xdg && *xdg == '/') writable_ = withSlash(xdg) + "tarnwick/";
      else if (home && *home) writable_ = withSlash(home) + ".local/share/tarnwick/";
      else writable_ = "/tmp/tarnwick/";
    }
    if (writableMade_) return writable_;
    writableMade_ = true;
    path = writable_;
  }
  makeDirs(path);
  return path;
}

void Files::setWritablePath(const std::string& folder) {
  std::lock_guard lock(mutex_);
  writable_ = withSlash(folder);
  // Makes the next writablePath call create the new folder. Setting an empty folder brings the
  // default back.
  writableMade_ = false;
}

bool Files::makeDirs(const std::string& folder) const {
  if (folder.empty()) return false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The outcome is judged by what is on disk, because create_directories also returns false when
  // the folder was already there.
  return isDir(folder);
}

bool Files::writeAtomically(const std::string& pathIn, std::string_view data) const {
  if (pathIn.empty() || pathIn.back() == '/') return false;
  const std::string path = pathIn.front() == '/' ? pathIn : writablePath() + pathIn;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty() && !makeDirs(parent.string())) return false;

  static std::atomic<unsigned> counter{0};
  // Process id and counter keep the names of concurrent writers apart, and O_EXCL refuses a
  // leftover file of the same name. The temp file sits beside the target because rename cannot
  // cross file systems.
  const std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." +
                          std::to_string(counter.fetch_add(1));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < data.size()) {
    // write may take fewer bytes than asked, so `done` advances by the real count and the loop
    // sends the rest.
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the target name
  // on incomplete content.
  if (ok && ::fsync(fd) != 0) ok = false;
  // close can report a write error that was held back until now.
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const std::string dir = parent.empty() ? std::string(".") : parent.string();
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Not counted as failure if the folder can't be opened: the new content is already in place.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::vector<std::string> Files::listFiles(const std::string& folder, bool recursive) const {
  std::string base = folder;
  if (base.empty() || base.front() != '/') {
    std::lock_guard lock(mutex_);
    base.clear();
    // The first search folder that has `folder` supplies the whole listing; later ones are not
    // merged in.
    for (const auto& f : searchPaths_) {
      if (isDir(f + folder)) {
        base = f + folder;
        break;
      }
    }
  }
  std::vector<std::string> out;
  if (base.empty() || !isDir(base)) return out;
  const fs::path root(base);
  std::error_code ec;
  auto add = [&](const fs::directory_entry& e) {
    std::error_code sec;
    // For root /r/conf, the entry /r/conf/a/b.json is listed as "a/b.json".
    if (e.is_regular_file(sec)) out.push_back(e.path().lexically_relative(root).generic_string());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
      add(*it);
  } else {
    for (fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
      add(*it);
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

bool Files::isInside(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  // System calls end a path at a NUL byte, so the path checked here would differ from the one
  // opened.
  if (path.find('\0') != std::string::npos || folder.find('\0') != std::string::npos) return false;
  const fs::path p(path);
  for (const auto& c : p)
    if (c == "..") return false;
  try {
    const fs::path base = followLinks(fs::path(folder));
    const fs::path target = followLinks(p.is_absolute() ? p : fs::path(folder) / p);
    if (base.empty() || target.empty()) return false;
    // Compared part by part, not as text, so /data/ab does not count as inside /data/a.
    auto b = base.begin(), t = target.begin();
    for (; b != base.end(); ++b, ++t) {
      if (b->empty()) continue;  // trailing separator of the folder
      if (t == target.end() || *t != *b) return false;
    }
    // Something must remain beyond the folder's own parts; the folder itself is not inside itself.
    for (; t != target.end(); ++t)
      if (!t->empty() && *t != ".") return true;
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tw

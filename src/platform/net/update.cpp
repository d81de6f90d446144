/*
 * Downloads one zip archive and lays its files over a folder in a single swap. start() saves the
 * archive beside the folder, and finished() sorts the outcome and opens an ArchiveInstall on it.
 * begin() checks the entries and fills a staging folder with the present files, step() unpacks
 * over them, and commit() renames staging into place; the calls must come in that order.
 * unpackSlice() runs step() from a deferred task, while install() drives the same sequence in one
 * blocking run. Staging is deleted with the job unless commit() succeeded.
 */
#include "platform/net/update.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "platform/net/http.h"
#include "platform/sys/files.h"
#include "platform/sys/storage.h"

namespace tw {

namespace fs = std::filesystem;

const char* updateErrorName(UpdateError e) {
  switch (e) {
    case UpdateError::NoNewVersion: return "no new version";
    case UpdateError::Network: return "network error";
    case UpdateError::BadArchive: return "bad archive";
    case UpdateError::UnsafeEntry: return "unsafe entry";
    case UpdateError::TooBig: return "too big";
    case UpdateError::Storage: return "storage error";
  }
  return "error";
}

namespace update_detail {

// Sibling names are built by appending to this result: "data/" becomes "data", so staging is
// "data.staging" beside the folder and not "data/.staging" inside it. A lone "/" is kept.
std::string trimSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const {
    if (f) zip_fclose(f);
  }
};

struct Failure {
  UpdateError code;
  std::string detail;
};

// A previous swap that stopped between its two renames left only the ".old" folder.
void recoverInterruptedSwap(const std::string& folder) {
  std::error_code ec;
  const std::string old = folder + ".old";
  // Nothing happens while the folder exists, even with an ".old" beside it: the swap then got past
  // its second rename, and ".old" is only a leftover that begin() deletes.
  if (!fs::exists(folder, ec) && fs::is_directory(old, ec)) fs::rename(old, folder, ec);
}

// Makes `stage` a copy of `folder`: hard links where the file system allows (the unpack never
// writes into an existing file, it replaces it), copies otherwise.
bool stageCopy(const std::string& folder, const std::string& stage) {
  std::error_code ec;
  fs::create_directories(stage, ec);
  if (ec) return false;
  // A first install has no folder yet, so staging starts empty.
  if (!fs::is_directory(folder, ec)) return true;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path to = fs::path(stage) / fs::relative(it->path(), folder, ec);
    if (ec) return false;
    const auto st = it->symlink_status(ec);
    if (fs::is_directory(st)) {
      fs::create_directories(to, ec);
    } else if (fs::is_symlink(st)) {
      fs::copy_symlink(it->path(), to, ec);
    } else {
      fs::create_hard_link(it->path(), to, ec);
      // A refused hard link is no failure by itself; only when the plain copy fails too does the
      // staging attempt stop.
      if (ec) {
        ec.clear();
        fs::copy_file(it->path(), to, ec);
      }
    }
    if (ec) return false;
  }
  return !ec;
}

}  // namespace update_detail

using namespace update_detail;

// Unpacks one archive into a staging folder in slices of work, then swaps it into place.
class ArchiveInstall {
 public:
  ArchiveInstall(std::string zipPath, const std::string& folder, const UpdateLimits& limits)
      : zipPath_(std::move(zipPath)), folder_(trimSlash(folder)), stage_(folder_ + ".staging"), limits_(limits) {}
  // The entry handle closes before the archive it reads from, and both before staging is deleted.
  // After a successful commit() the staging path has been renamed away, so there is nothing to
  // remove.
  ~ArchiveInstall() {
    zf_.reset();
    za_.reset();
    if (!committed_) {
      std::error_code ec;
      fs::remove_all(stage_, ec);
    }
  }

  // Opens the archive, checks every entry and prepares the staging folder.
  std::optional<Failure> begin() {
    // Recovery must come before ".old" is deleted further down: after an interrupted swap that
    // folder is the sole copy of the installed files.
    recoverInterruptedSwap(folder_);
    int zerr = 0;
    za_.reset(zip_open(zipPath_.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
    if (!za_) {
      zip_error_t ze;
      zip_error_init_with_code(&ze, zerr);
      // The text belongs to the error object, so it is copied before zip_error_fini() releases it.
      std::string why = zip_error_strerror(&ze);
      zip_error_fini(&ze);
      return Failure{UpdateError::BadArchive, why};
    }
    // Checked ahead of any staging work, so a refused archive costs no copying.
    if (auto f = checkEntries()) return f;
    std::error_code ec;
    fs::remove_all(stage_, ec);
    fs::remove_all(folder_ + ".old", ec);
    if (!stageCopy(folder_, stage_)) return Failure{UpdateError::Storage, "cannot prepare " + stage_};
    return std::nullopt;
  }

  // Unpacks until the deadline; true when every entry is written (or on failure, set in f).
  bool step(std::chrono::steady_clock::time_point deadline, std::optional<Failure>& f) {
    // At least one slice runs before the clock is looked at, so even a deadline already passed
    // makes progress. When the last entry finishes just as time runs out, the result is still
    // true.
    while (next_ < entries_.size()) {
      if (auto fail = stepEntry()) {
        f = std::move(fail);
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return next_ >= entries_.size();
    }
    return true;
  }

  // Swap: two renames; an interruption between them is repaired by the next install.
  std::optional<Failure> commit() {
    za_.reset();
    const std::string old = folder_ + ".old";
    std::error_code ec;
    const bool had = fs::exists(folder_, ec);
    // The old folder is moved aside first because a rename cannot replace a folder that has
    // content. If the second rename fails, the first is undone and the installed files are back
    // under their own name.
    if (had) {
      fs::rename(folder_, old, ec);
      if (ec) return Failure{UpdateError::Storage, "cannot move the installed files aside"};
    } else if (fs::path(folder_).has_parent_path()) {
      fs::create_directories(fs::path(folder_).parent_path(), ec);
    }
    fs::rename(stage_, folder_, ec);
    if (ec) {
      std::error_code ec2;
      if (had) fs::rename(old, folder_, ec2);
      return Failure{UpdateError::Storage, "cannot move the update into place"};
    }
    committed_ = true;
    fs::remove_all(old, ec);
    Files::instance().purgeCache();
    return std::nullopt;
  }

 private:
  struct Entry {
    zip_uint64_t index;
    std::string name;
    std::uint64_t size;
    bool dir;
  };

  // First pass: every name, type and size is checked before anything is written.
  std::optional<Failure> checkEntries() {
    zip_t* za = za_.get();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) return Failure{UpdateError::BadArchive, "cannot read the entry list"};
    if (static_cast<std::uint64_t>(count) > limits_.maxEntries) {
      return Failure{UpdateError::TooBig, std::to_string(count) + " entries"};
    }
    entries_.reserve(static_cast<std::size_t>(count));
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
          !(st.valid & ZIP_STAT_SIZE)) {
        return Failure{UpdateError::BadArchive, "unreadable entry " + std::to_string(i)};
      }
      const std::string name = st.name;
      if (!UpdateDownloader::safeEntryName(name)) return Failure{UpdateError::UnsafeEntry, name};
      zip_uint8_t opsys = 0;
      zip_uint32_t attr = 0;
      if (zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attr) == 0 &&
          opsys == ZIP_OPSYS_UNIX) {
        // On Unix-made archives the upper 16 bits of the attributes hold the file mode. A symbolic
        // link with mode 0120777 masks to S_IFLNK and is refused; a masked value of 0 means no
        // type was recorded, and the entry passes.
        const unsigned mode = (attr >> 16) & S_IFMT;
        if (mode != 0 && mode != S_IFREG && mode != S_IFDIR) {
          return Failure{UpdateError::UnsafeEntry, name + " (link or special file)"};
        }
      }
      // back() needs a non-empty name, which safeEntryName() has just ensured.
      const bool dir = name.back() == '/';
      if (!dir && st.size > limits_.maxEntryBytes) return Failure{UpdateError::TooBig, name};
      total += st.size;
      if (total > limits_.maxTotalBytes) return Failure{UpdateError::TooBig, "archive content over the cap"};
      entries_.push_back({static_cast<zip_uint64_t>(i), name, st.size, dir});
    }
    return std::nullopt;
  }

  // Writes one slice (at most one buffer) of the current entry.
  std::optional<Failure> stepEntry() {
    const Entry& e = entries_[next_];
    const std::string rel = trimSlash(e.name);
    std::error_code ec;
    // An empty zf_ means that no entry is open, so this block runs once per entry and later calls
    // go straight to reading. A folder entry is finished here without any read.
    if (!zf_) {
      if (!Files::isInside(rel, stage_)) return Failure{UpdateError::UnsafeEntry, e.name};
      const fs::path target = fs::path(stage_) / rel;
      if (e.dir) {
        fs::create_directories(target, ec);
        if (!fs::is_directory(target, ec)) return Failure{UpdateError::Storage, "cannot create " + rel};
        ++next_;
        return std::nullopt;
      }
      fs::create_directories(target.parent_path(), ec);
      if (!fs::is_directory(target.parent_path(), ec)) return Failure{UpdateError::Storage, "cannot create " + rel};
      // symlink_status() does not follow links, so only a real folder counts here. It is refused
      // because fs::remove() below would delete it if it were empty.
      if (fs::is_directory(fs::symlink_status(target, ec))) {
        return Failure{UpdateError::BadArchive, rel + " is a folder in place"};
      }
      fs::remove(target, ec);  // never write through a link to the installed file
      zf_.reset(zip_fopen_index(za_.get(), e.index, 0));
      if (!zf_) return Failure{UpdateError::BadArchive, "cannot open " + e.name};
      out_ = std::ofstream(target, std::ios::binary | std::ios::trunc);
      if (!out_) return Failure{UpdateError::Storage, "cannot write " + rel};
      written_ = 0;
    }
    if (buf_.empty()) buf_.resize(64 * 1024);
    const zip_int64_t n = zip_fread(zf_.get(), buf_.data(), buf_.size());
    if (n < 0) return Failure{UpdateError::BadArchive, "damaged entry " + e.name};
    if (n > 0) {
      written_ += static_cast<std::uint64_t>(n);
      // The size in the entry list is only the archive's claim, so the bytes really unpacked are
      // counted against it and against the cap before they are written.
      if (written_ > e.size || written_ > limits_.maxEntryBytes) return Failure{UpdateError::TooBig, e.name};
      out_.write(buf_.data(), n);
      if (!out_) return Failure{UpdateError::Storage, "cannot write " + rel};
      return std::nullopt;
    }
    // A read of 0 bytes marks the end. A 150 KiB entry read in full 64 KiB buffers takes four
    // calls: 64, 64 and 22 KiB, then the end.
    if (written_ != e.size) return Failure{UpdateError::BadArchive, "short entry " + e.name};
    out_.flush();
    // Buffered bytes may fail to reach the disk only at the flush, so the stream's state is taken
    // after it and before close().
    const bool good = static_cast<bool>(out_);
    out_.close();
    // Must be emptied before the next call, or that call would go on reading this entry under the
    // next one's name.
    zf_.reset();
    if (!good) return Failure{UpdateError::Storage, "cannot write " + rel};
    ++next_;
    return std::nullopt;
  }

  // Declaration order matters: members are initialised in this order, and the constructor builds
  // stage_ from folder_.
  std::string zipPath_, folder_, stage_;
  UpdateLimits limits_;
  std::unique_ptr<zip_t, ZipCloser> za_;
  std::unique_ptr<zip_file_t, ZipFileCloser> zf_;
  std::ofstream out_;
  std::uint64_t written_ = 0;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  std::vector<char> buf_;
  bool committed_ = false;
};


bool UpdateDownloader::safeEntryName(const std::string& name) {
  if (name.empty() || name.size() > 1024 || name.front() == '/') return false;
  // Bytes from 0x80 up pass, so UTF-8 names are accepted.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
  }
  // Parts between '/': none empty (except after a final '/' of a folder), none "." or "..".
  std::size_t start = 0;
  // "a/b/" gives the parts "a" and "b", then start equals the size and the loop ends. "a//b" gives
  // an empty part and is refused.
  while (start < name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

bool UpdateDownloader::install(const std::string& zipPath, const std::string& folder, const UpdateLimits& limits,
                               UpdateError* error, std::string* detail) {
  ArchiveInstall job(zipPath, folder, limits);
  std::optional<Failure> f = job.begin();
  // With the latest possible deadline, step() returns only when the work is finished or has
  // failed, so the body stays empty.
  while (!f && !job.step(std::chrono::steady_clock::time_point::max(), f)) {
  }
  if (!f) f = job.commit();
  if (f) {
    if (error) *error = f->code;
    if (detail) *detail = std::move(f->detail);
    return false;
  }
  return true;
}

UpdateDownloader::UpdateDownloader(std::string packageUrl, std::string versionFileUrl, std::string storagePath,
                                   HttpClient* http)
    : url_(std::move(packageUrl)),
      versionUrl_(std::move(versionFileUrl)),
      storage_(trimSlash(std::move(storagePath))),
      http_(http ? http : &HttpClient::instance()) {}

UpdateDownloader::~UpdateDownloader() {
  if (handle_) http_->cancel(handle_);
  if (task_) http_->cancel(task_);
  // Dropping the job closes the archive and deletes staging before the archive file itself is
  // removed.
  job_.reset();
  if (!archivePath_.empty()) {
    std::error_code ec;
    fs::remove(archivePath_, ec);
  }
}

void UpdateDownloader::recordAppliedVersion(std::string appliedVersion, Storage* storage, std::string key) {
  appliedVersion_ = std::move(appliedVersion);
  storage_ptr_ = storage;
  versionKey_ = std::move(key);
  recordVersion_ = true;
}

void UpdateDownloader::setConnectionTimeout(int seconds) { connectSeconds_ = seconds > 0 ? seconds : 3; }

bool UpdateDownloader::start() {
  // The flag is never reset, so one object makes one download, even after a failure.
  if (started_) return false;
  started_ = true;
  // Must precede create_directories(): an empty new folder would make the recovery see a folder in
  // place and leave the files in ".old".
  recoverInterruptedSwap(storage_);
  std::error_code ec;
  fs::create_directories(storage_, ec);
  archivePath_ = storage_ + ".download.zip";
  HttpDownload req;
  req.url = url_;
  req.path = archivePath_;
  req.connectTimeoutMs = connectSeconds_ * 1000L;
  req.maxBytes = limits_.maxArchiveBytes;
  handle_ = http_->download(
      req,
      [this, alive = std::weak_ptr<int>(alive_)](std::uint64_t now, std::uint64_t total) {
        if (alive.expired() || total == 0) return;  // a report may have destroyed this object
        // 350 of 1000 bytes gives 35; 354 gives 35 again and is not reported. Percentages follow
        // the download, not the unpacking.
        int pct = static_cast<int>(now * 100 / total);
        pct = pct < 0 ? 0 : (pct > 100 ? 100 : pct);
        if (pct != lastPercent_) {
          lastPercent_ = pct;
          if (onProgress) onProgress(pct);
        }
      },
      [this, alive = std::weak_ptr<int>(alive_)](const HttpResponse& r) {
        if (!alive.expired()) finished(r.status, r.error);
      });
  return true;
}

void UpdateDownloader::finished(long status, const std::string& error) {
  handle_ = 0;
  std::error_code ec;
  auto report = [&](UpdateError code, const std::string& detail) {
    fs::remove(archivePath_, ec);
    archivePath_.clear();
    auto cb = onError;  // the callback may destroy this object
    if (cb) cb(code, detail);
  };
  if (status == 404) return report(UpdateError::NoNewVersion, url_);
  if (status != 200 || !error.empty()) {
    // The cap is recognised by this wording alone; if the client's message changes, the failure is
    // reported as Network.
    if (error.find("larger than its cap") != std::string::npos) return report(UpdateError::TooBig, error);
    return report(UpdateError::Network, error.empty() ? "HTTP status " + std::to_string(status) : error);
  }
  // Unpack in slices, one per poll(), so a large archive never stalls a frame.
  job_ = std::make_unique<ArchiveInstall>(archivePath_, storage_, limits_);
  if (auto f = job_->begin()) {
    job_.reset();
    return report(f->code, f->detail);
  }
  task_ = http_->defer([this, alive = std::weak_ptr<int>(alive_)] { return alive.expired() || unpackSlice(); });
}

bool UpdateDownloader::unpackSlice() {
  std::optional<Failure> f;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(sliceMicros_);
  if (!job_->step(deadline, f)) return false;
  // Cleared before any report, so that a callback destroying this object does not make the
  // destructor cancel the task that is now running.
  task_ = 0;
  if (!f) f = job_->commit();
  job_.reset();
  std::error_code ec;
  fs::remove(archivePath_, ec);
  archivePath_.clear();
  // The files are already swapped in here, so a failed write reports an error although the new
  // content stays.
  if (!f && recordVersion_) {
    Storage& st = storage_ptr_ ? *storage_ptr_ : Storage::instance();
    if (!st.setText(versionKey_, appliedVersion_)) f = Failure{UpdateError::Storage, "could not record the installed version"};
  }
  if (f) {
    auto cb = onError;  // the callback may destroy this object
    if (cb) cb(f->code, f->detail);
    return true;
  }
  auto success = onSuccess;
  auto progress = onProgress;
  // Covers a download without a known total, which reported nothing and left the value at -1. Both
  // callbacks were copied beforehand because progress(100) may destroy this object.
  if (lastPercent_ != 100) {
    lastPercent_ = 100;
    if (progress) progress(100);
  }
  if (success) success();
  return true;
}

}  // namespace tw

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

namespace {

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
  if (!fs::exists(folder, ec) && fs::is_directory(old, ec)) fs::rename(old, folder, ec);
}

std::optional<Failure> unpack(zip_t* za, const std::string& stage, const UpdateLimits& limits) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0) return Failure{UpdateError::BadArchive, "cannot read the entry list"};
  if (static_cast<std::uint64_t>(count) > limits.maxEntries) {
    return Failure{UpdateError::TooBig, std::to_string(count) + " entries"};
  }
  struct Entry {
    zip_uint64_t index;
    std::string name;
    std::uint64_t size;
    bool dir;
  };
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  std::uint64_t total = 0;
  // First pass: every name, type and size is checked before anything is written.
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
      const unsigned mode = (attr >> 16) & S_IFMT;
      if (mode != 0 && mode != S_IFREG && mode != S_IFDIR) {
        return Failure{UpdateError::UnsafeEntry, name + " (link or special file)"};
      }
    }
    const bool dir = name.back() == '/';
    if (!dir && st.size > limits.maxEntryBytes) return Failure{UpdateError::TooBig, name};
    total += st.size;
    if (total > limits.maxTotalBytes) return Failure{UpdateError::TooBig, "archive content over the cap"};
    entries.push_back({static_cast<zip_uint64_t>(i), name, st.size, dir});
  }
  std::vector<char> buf(64 * 1024);
  for (const Entry& e : entries) {
    const std::string rel = trimSlash(e.name);
    if (!Files::isInside(rel, stage)) return Failure{UpdateError::UnsafeEntry, e.name};
    const fs::path target = fs::path(stage) / rel;
    std::error_code ec;
    if (e.dir) {
      fs::create_directories(target, ec);
      if (!fs::is_directory(target, ec)) return Failure{UpdateError::Storage, "cannot create " + rel};
      continue;
    }
    fs::create_directories(target.parent_path(), ec);
    if (!fs::is_directory(target.parent_path(), ec)) return Failure{UpdateError::Storage, "cannot create " + rel};
    if (fs::is_directory(fs::symlink_status(target, ec))) {
      return Failure{UpdateError::BadArchive, rel + " is a folder in place"};
    }
    fs::remove(target, ec);
    std::unique_ptr<zip_file_t, ZipFileCloser> zf(zip_fopen_index(za, e.index, 0));
    if (!zf) return Failure{UpdateError::BadArchive, "cannot open " + e.name};
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return Failure{UpdateError::Storage, "cannot write " + rel};
    std::uint64_t written = 0;
    while (true) {
      const zip_int64_t n = zip_fread(zf.get(), buf.data(), buf.size());
      if (n < 0) return Failure{UpdateError::BadArchive, "damaged entry " + e.name};
      if (n == 0) break;
      written += static_cast<std::uint64_t>(n);
      if (written > e.size || written > limits.maxEntryBytes) return Failure{UpdateError::TooBig, e.name};
      out.write(buf.data(), n);
      if (!out) return Failure{UpdateError::Storage, "cannot write " + rel};
    }
    if (written != e.size) return Failure{UpdateError::BadArchive, "short entry " + e.name};
    out.flush();
    if (!out) return Failure{UpdateError::Storage, "cannot write " + rel};
  }
  return std::nullopt;
}

}  // namespace

bool UpdateDownloader::safeEntryName(const std::string& name) {
  if (name.empty() || name.size() > 1024 || name.front() == '/') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
  }
  // Parts between '/': none empty (except after a final '/' of a folder), none "." or "..".
  std::size_t start = 0;
  while (start < name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

bool UpdateDownloader::install(const std::string& zipPath, const std::string& folderIn, const UpdateLimits& limits,
                               UpdateError* error, std::string* detail) {
  auto fail = [&](UpdateError code, std::string why) {
    if (error) *error = code;
    if (detail) *detail = std::move(why);
    return false;
  };
  const std::string folder = trimSlash(folderIn);
  recoverInterruptedSwap(folder);
  int zerr = 0;
  std::unique_ptr<zip_t, ZipCloser> za(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, zerr);
    std::string why = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return fail(UpdateError::BadArchive, why);
  }
  const std::string stage = folder + ".staging";
  const std::string old = folder + ".old";
  std::error_code ec;
  fs::remove_all(stage, ec);
  fs::remove_all(old, ec);
  // The staging folder starts as a copy of what is installed; the archive is laid over it.
  if (fs::is_directory(folder, ec)) {
    fs::copy(folder, stage, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  } else {
    fs::create_directories(stage, ec);
  }
  if (ec) {
    fs::remove_all(stage, ec);
    return fail(UpdateError::Storage, "cannot prepare " + stage);
  }
  if (auto f = unpack(za.get(), stage, limits)) {
    fs::remove_all(stage, ec);
    return fail(f->code, f->detail);
  }
  // Swap: two renames; an interruption between them is repaired by the next install.
  const bool had = fs::exists(folder, ec);
  if (had) {
    fs::rename(folder, old, ec);
    if (ec) {
      fs::remove_all(stage, ec);
      return fail(UpdateError::Storage, "cannot move the installed files aside");
    }
  } else if (fs::path(folder).has_parent_path()) {
    fs::create_directories(fs::path(folder).parent_path(), ec);
  }
  fs::rename(stage, folder, ec);
  if (ec) {
    std::error_code ec2;
    if (had) fs::rename(old, folder, ec2);
    fs::remove_all(stage, ec2);
    return fail(UpdateError::Storage, "cannot move the update into place");
  }
  fs::remove_all(old, ec);
  Files::instance().purgeCache();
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
  if (started_) return false;
  started_ = true;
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
      [this](std::uint64_t now, std::uint64_t total) {
        if (total == 0) return;
        int pct = static_cast<int>(now * 100 / total);
        pct = pct < 0 ? 0 : (pct > 100 ? 100 : pct);
        if (pct != lastPercent_) {
          lastPercent_ = pct;
          if (onProgress) onProgress(pct);
        }
      },
      [this](const HttpResponse& r) { finished(r.status, r.error); });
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
    if (error.find("larger than its cap") != std::string::npos) return report(UpdateError::TooBig, error);
    return report(UpdateError::Network, error.empty() ? "HTTP status " + std::to_string(status) : error);
  }
  UpdateError code = UpdateError::BadArchive;
  std::string detail;
  if (!install(archivePath_, storage_, limits_, &code, &detail)) return report(code, detail);
  fs::remove(archivePath_, ec);
  archivePath_.clear();
  if (recordVersion_) {
    Storage& st = storage_ptr_ ? *storage_ptr_ : Storage::instance();
    if (!st.setText(versionKey_, appliedVersion_)) {
      return report(UpdateError::Storage, "could not record the installed version");
    }
  }
  auto success = onSuccess;  // the callbacks may destroy this object
  auto progress = onProgress;
  if (lastPercent_ != 100) {
    lastPercent_ = 100;
    if (progress) progress(100);
  }
  if (success) success();
}

}  // namespace tw

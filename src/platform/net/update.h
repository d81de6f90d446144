#pragma once
// Update downloader: fetches one zip archive over HTTP, unpacks it safely into a staging
// folder beside the storage folder and swaps it into place only when complete. Reports run
// inside HttpClient::poll() on the caller's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tw {

class HttpClient;
class Storage;
class ArchiveInstall;

enum class UpdateError {
  NoNewVersion,  ///< the archive for this version does not exist (HTTP 404)
  Network,       ///< no connection, time-out, cut transfer or another HTTP status
  BadArchive,    ///< not a readable zip, or a damaged entry
  UnsafeEntry,   ///< an entry name that leaves the folder, or a link entry
  TooBig,        ///< over the size caps (archive, one entry, all entries, entry count)
  Storage,       ///< the folder could not be written
};
const char* updateErrorName(UpdateError e);

struct UpdateLimits {
  std::uint64_t maxArchiveBytes = 256ull << 20;
  std::uint64_t maxEntryBytes = 128ull << 20;  ///< one entry, uncompressed
  std::uint64_t maxTotalBytes = 512ull << 20;  ///< all entries, uncompressed
  std::uint64_t maxEntries = 20000;
};

class UpdateDownloader {
 public:
  /// packageUrl: the archive's address; versionFileUrl: kept for callers (unused, may be "");
  /// storagePath: the folder the archive's files end up in (created when missing).
  UpdateDownloader(std::string packageUrl, std::string versionFileUrl, std::string storagePath,
                   HttpClient* http = nullptr);
  ~UpdateDownloader();  ///< cancels a running download; no report follows
  UpdateDownloader(const UpdateDownloader&) = delete;
  UpdateDownloader& operator=(const UpdateDownloader&) = delete;

  void setConnectionTimeout(int seconds);
  void setVersion(std::string version) { version_ = std::move(version); }
  const std::string& version() const { return version_; }
  void setLimits(const UpdateLimits& limits) { limits_ = limits; }
  /// After a successful install, stores `appliedVersion` under `key` in `storage` (nullptr =
  /// Storage::instance()) before onSuccess, so the next check sees the new version instead of
  /// fetching the same archive again. A failed write is reported as UpdateError::Storage.
  void recordAppliedVersion(std::string appliedVersion, Storage* storage = nullptr,
                            std::string key = "current-version-codezd");

  std::function<void(int percent)> onProgress;  ///< 0..100, only when it changes
  std::function<void()> onSuccess;              ///< files are in place
  std::function<void(UpdateError, const std::string& detail)> onError;

  /// Starts the download once; false when already started.
  bool start();
  bool running() const { return handle_ != 0 || task_ != 0; }
  /// Time spent unpacking per poll() (default 4000 us); the rest waits for the next frame.
  void setUnpackSliceMicros(long us) { sliceMicros_ = us > 0 ? us : 1; }

  /// Unpacks a zip file at `zipPath` into `folder` the same safe way (staging + swap).
  /// Returns false and sets `error`/`detail` on failure, leaving `folder` as it was.
  static bool install(const std::string& zipPath, const std::string& folder, const UpdateLimits& limits,
                      UpdateError* error, std::string* detail);
  /// True when a zip entry name is safe to unpack: relative, no "..", no backslash, no drive
  /// letter, no control bytes, no empty parts.
  static bool safeEntryName(const std::string& name);

 private:
  void finished(long status, const std::string& error);
  bool unpackSlice();

  std::string url_, versionUrl_, storage_, version_;
  HttpClient* http_;
  int connectSeconds_ = 3;
  UpdateLimits limits_;
  std::uint64_t handle_ = 0;
  bool started_ = false;
  int lastPercent_ = -1;
  std::string archivePath_;
  std::string appliedVersion_, versionKey_;
  Storage* storage_ptr_ = nullptr;
  bool recordVersion_ = false;
  std::unique_ptr<ArchiveInstall> job_;
  std::uint64_t task_ = 0;
  long sliceMicros_ = 4000;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // callbacks check it is still there
};

}  // namespace tw

#pragma once
// HTTP client on libcurl's multi interface. No threads: poll() (called once a frame by the
// director) drives every transfer, and every callback runs inside poll() on the caller's thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw {

/// Handle of one transfer; 0 is never a valid handle.
using HttpHandle = std::uint64_t;

/// A POST request. Time-outs are in milliseconds; 0 means "no limit" (avoid it).
struct HttpRequest {
  std::string url;
  std::string body;                  ///< text or binary body, sent as is
  std::vector<std::string> headers;  ///< "Name: value" lines
  long connectTimeoutMs = 3000;
  long timeoutMs = 15000;                          ///< whole transfer
  std::size_t maxReplyBytes = 8u * 1024u * 1024u;  ///< a longer reply fails (status 0)
  bool verbose = false;  ///< print the address and status (never the body) to stderr
};

/// The outcome handed to the callback. status is the HTTP status on a completed transfer, 0
/// when the connection failed, timed out, was cut short, or the reply exceeded its cap.
struct HttpResponse {
  long status = 0;
  std::string body;
  std::string error;  ///< empty on a completed transfer
  bool ok() const { return status == 200 && error.empty(); }
};

/// GET of one file into a path. The file is written to a temporary name beside the path and
/// renamed over it only when the transfer completed with status 200.
struct HttpDownload {
  std::string url;
  std::string path;
  long connectTimeoutMs = 3000;
  long timeoutMs = 0;  ///< whole transfer; 0 = no limit (a stall limit still applies)
  long lowSpeedSeconds = 30;  ///< abort when under 1 byte/s for this long (0 = off)
  std::uint64_t maxBytes = 256ull * 1024ull * 1024ull;
  bool verbose = false;
};

using HttpCallback = std::function<void(const HttpResponse&)>;
/// Progress of a download: bytes so far and the expected total (0 when not known yet).
using HttpProgress = std::function<void(std::uint64_t now, std::uint64_t total)>;

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// The client the director pumps.
  static HttpClient& instance();

  /// Starts a POST; the callback runs inside a later poll(). Returns 0 (and calls back with an
  /// error inside the next poll()) when the request cannot even be set up.
  HttpHandle post(HttpRequest request, HttpCallback done);
  /// Starts a GET into a file. done gets status and error; its body stays empty.
  HttpHandle download(HttpDownload request, HttpProgress progress, HttpCallback done);
  /// Runs `step` once inside each later poll() until it returns true (work sliced across
  /// frames, e.g. unpacking). Counts as pending; cancel() drops it.
  HttpHandle defer(std::function<bool()> step);
  /// Drops a transfer or deferred step; its callback never runs. False when unknown or finished.
  bool cancel(HttpHandle handle);

  /// Drives all transfers without blocking and delivers finished ones.
  void poll();
  /// Blocks up to maxWaitMs for socket activity, then polls (for tools and tests).
  void wait(int maxWaitMs);
  /// Number of transfers not yet delivered.
  std::size_t pending() const;

  /// Escapes the characters a request name may carry that are not legal in an address
  /// (blank, control bytes, non-ASCII, '"', '<', '>', '\\', '^', '`', '{', '|', '}').
  static std::string escapeUrl(const std::string& url);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw

/*
 * Runs HTTP transfers on one curl multi handle, on the thread that calls poll(). post() and
 * download() build a Transfer, which owns what curl points into, and Impl::add keeps it in live
 * until it finishes or is cancelled. poll() lets curl move data, takes finished transfers out of
 * live, has finish() turn them into responses, and only then runs callbacks, so these may start or
 * cancel requests. Setup failures wait in failedSetup and are delivered by the same path.
 */
#include "platform/net/http.h"

#include "platform/base/error.h"

#include <curl/curl.h>
#include <strings.h>

#include <cstdio>
#include <deque>
#include <map>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace tw {
namespace {

void globalInit() {
  // curl's global setup must precede its other calls; the flag covers several HttpClient objects,
  // since each constructor comes through here.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Must stay at one address: curl holds raw pointers to it, its body and its errbuf. Its destructor
// is the clean-up for success, failure and cancel alike, and the easy handle must have left the
// multi handle by then.
struct Transfer {
  HttpHandle handle = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool isDownload = false;
  bool verbose = false;
  std::string url;
  std::string body;   // request body (kept alive for curl)
  std::string reply;  // reply body of a POST
  std::uint64_t cap = 0;
  std::uint64_t received = 0;
  bool overCap = false;
  bool fileError = false;
  std::FILE* file = nullptr;
  std::string path, tempPath;
  HttpCallback done;
  HttpProgress progress;
  std::uint64_t progNow = 0, progTotal = 0;
  bool progDirty = false;
  // Starts at a count no transfer reaches, so a finished download that reported nothing yet still
  // gets a final report, even at 0 bytes.
  std::uint64_t deliveredNow = ~0ull;  // last progress handed to the caller
  char errbuf[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (file) std::fclose(file);
    // Still set only when the file was not moved into place; finish() clears it after the rename.
    if (!tempPath.empty()) {
      std::error_code ec;
      std::filesystem::remove(tempPath, ec);
    }
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

// Collects a POST reply. With a cap of 10 and 8 bytes received, a block of 3 fails (11 > 10) while
// a block of 2 still fits. overCap lets finish() tell this abort from other write errors.
size_t writeToString(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  if (t->received + len > t->cap) {
    t->overCap = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  t->received += len;
  t->reply.append(data, len);
  return len;
}

size_t writeToFile(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  if (t->received + len > t->cap) {
    t->overCap = true;
    return 0;
  }
  // A short write, as on a full disk, is flagged so that finish() can name the path instead of
  // giving curl's general error.
  if (std::fwrite(data, 1, len, t->file) != len) {
    t->fileError = true;
    return 0;
  }
  t->received += len;
  return len;
}

// Only records the numbers; poll() hands them out once curl has returned. curl also calls this
// when nothing moved, hence the test for a change. A non-zero result would abort the transfer.
int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  const auto now = static_cast<std::uint64_t>(dlnow < 0 ? 0 : dlnow);
  const auto total = static_cast<std::uint64_t>(dltotal < 0 ? 0 : dltotal);
  if (now != t->progNow || total != t->progTotal) {
    t->progNow = now;
    t->progTotal = total;
    t->progDirty = true;
  }
  return 0;
}

void commonOptions(Transfer& t, long connectMs, long totalMs) {
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
  // Keeps curl from using signals for time-outs, which would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Comes back through CURLINFO_PRIVATE, which is how poll() gets from an easy handle to its
  // Transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  // Stops early when the server announces a size over the cap. The write callbacks count too,
  // since a size need not be announced.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  // Shared by transfers and deferred steps and raised even when setup fails, so a handle belongs
  // to one of them at most.
  HttpHandle next = 1;
  std::unordered_map<HttpHandle, std::unique_ptr<Transfer>> live;
  std::deque<std::pair<HttpCallback, HttpResponse>> failedSetup;  // delivered by the next poll
  bool polling = false;
  // Ordered by handle, so poll() runs the steps in the order they were added.
  std::map<HttpHandle, std::function<bool()>> tasks;

  // Takes ownership of t. On failure the callback is moved out first, because the Transfer, along
  // with its temporary file, is gone on return.
  HttpHandle add(std::unique_ptr<Transfer> t) {
    if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
      HttpResponse r;
      r.error = "could not start the transfer";
      failedSetup.emplace_back(std::move(t->done), std::move(r));
      return 0;
    }
    const HttpHandle h = t->handle;
    live.emplace(h, std::move(t));
    return h;
  }

  // Closes the file, then picks the error. The cap and file flags are tested before curl's code,
  // since an abort from a write callback reaches curl as a mere write error, and they force status
  // to 0.
  HttpResponse finish(Transfer& t, CURLcode code) {
    HttpResponse r;
    if (t.file) {
      // Buffered bytes may reach the file only now, so a write can fail here even after curl
      // reported success. Closing must also come before the rename.
      if (std::fflush(t.file) != 0) t.fileError = true;
      if (std::fclose(t.file) != 0) t.fileError = true;
      t.file = nullptr;
    }
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      r.status = status;
    }
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
      r.status = 0;
      r.error = "reply larger than its cap";
    } else if (t.fileError) {
      r.status = 0;
      r.error = "could not write " + t.path;
    } else if (code != CURLE_OK) {
      r.error = curl_easy_strerror(code);
      if (t.errbuf[0]) r.error += std::string(": ") + t.errbuf;
    }
    if (t.isDownload) {
      // A 404 arrives as CURLE_OK with an empty error, yet ok() is false: the file at path stays
      // as it was and ~Transfer removes the temporary one.
      if (r.ok()) {
        std::error_code ec;
        std::filesystem::rename(t.tempPath, t.path, ec);
        if (ec) {
          r.status = 0;
          r.error = "could not move the file into place: " + ec.message();
        } else {
          t.tempPath.clear();
        }
      }
    } else {
      // After an error this may hold the part of the reply that had already arrived.
      r.body = std::move(t.reply);
    }
    if (t.verbose) {
      std::fprintf(stderr, "[http] url: %s status: %ld%s%s\n", t.url.c_str(), r.status,
                   r.error.empty() ? "" : " error: ", r.error.c_str());
    }
    return r;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  globalInit();
  impl_->multi = curl_multi_init();
}

// Unfinished transfers are dropped without their callbacks. The easy handles leave the multi
// handle before either is freed.
HttpClient::~HttpClient() {
  for (auto& [h, t] : impl_->live) curl_multi_remove_handle(impl_->multi, t->easy);
  impl_->live.clear();
  curl_multi_cleanup(impl_->multi);
}

HttpClient& HttpClient::instance() {
  static HttpClient client;
  return client;
}

// Works byte by byte: a blank becomes %20 and the two bytes C3 A9 become %C3%A9. '%' itself passes
// through, so an address that is already escaped is not escaped twice.
std::string HttpClient::escapeUrl(const std::string& url) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size());
  for (unsigned char c : url) {
    const bool bad = c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' ||
                     c == '^' || c == '`' || c == '{' || c == '|' || c == '}';
    if (bad) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Redirects are not followed here, unlike in download(): a 302 comes back as the status.
HttpHandle HttpClient::post(HttpRequest request, HttpCallback done) {
  auto t = std::make_unique<Transfer>();
  t->handle = impl_->next++;
  t->url = escapeUrl(request.url);
  t->body = std::move(request.body);
  t->cap = request.maxReplyBytes;
  t->verbose = request.verbose;
  t->done = std::move(done);
  t->easy = curl_easy_init();
  if (!t->easy) {
    HttpResponse r;
    r.error = "could not create the transfer";
    impl_->failedSetup.emplace_back(std::move(t->done), std::move(r));
    return 0;
  }
  commonOptions(*t, request.connectTimeoutMs, request.timeoutMs);
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  // curl does not copy this data, so it must point into t->body and not into request. The explicit
  // size allows zero bytes inside the body.
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
  bool hasType = false;
  for (const auto& h : request.headers) {
    if (h.size() >= 13 && strncasecmp(h.c_str(), "Content-Type:", 13) == 0) hasType = true;
    t->headers = curl_slist_append(t->headers, h.c_str());
  }
  // Without a type of its own the body would be labelled as form data by curl.
  if (!hasType) t->headers = curl_slist_append(t->headers, "Content-Type: application/octet-stream");
  t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToString);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  return impl_->add(std::move(t));
}

HttpHandle HttpClient::download(HttpDownload request, HttpProgress progress, HttpCallback done) {
  auto t = std::make_unique<Transfer>();
  t->handle = impl_->next++;
  t->isDownload = true;
  t->url = escapeUrl(request.url);
  t->path = request.path;
  t->cap = request.maxBytes;
  t->verbose = request.verbose;
  t->done = std::move(done);
  t->progress = std::move(progress);
  // Queues the error for the next poll(). t is still owned by download(), so returning also closes
  // and removes a file opened so far.
  auto fail = [&](std::string why) {
    HttpResponse r;
    r.error = std::move(why);
    impl_->failedSetup.emplace_back(std::move(t->done), std::move(r));
    return HttpHandle{0};
  };
  std::error_code ec;
  const std::filesystem::path target(request.path);
  // An error here is not reported by itself; the fopen below then fails and reports it.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Path "a/b.dat" with handle 7 gives "a/b.dat.part-7". Staying in the same directory lets the
  // rename replace the target without copying, and the handle keeps two downloads to one path
  // apart.
  t->tempPath = request.path + ".part-" + std::to_string(t->handle);
  t->file = std::fopen(t->tempPath.c_str(), "wb");
  if (!t->file) {
    // Nothing was opened under this name, so ~Transfer must not try to remove it.
    t->tempPath.clear();
    return fail("could not write " + request.path);
  }
  t->easy = curl_easy_init();
  if (!t->easy) return fail("could not create the transfer");
  commonOptions(*t, request.connectTimeoutMs, request.timeoutMs);
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  if (request.lowSpeedSeconds > 0) {
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, request.lowSpeedSeconds);
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToFile);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
  return impl_->add(std::move(t));
}

// A step added from a reply or progress callback first runs later in that same poll(); one added
// by another step waits for the next.
HttpHandle HttpClient::defer(std::function<bool()> step) {
  const HttpHandle h = impl_->next++;
  impl_->tasks.emplace(h, std::move(step));
  return h;
}

bool HttpClient::cancel(HttpHandle handle) {
  if (impl_->tasks.erase(handle) > 0) return true;
  auto it = impl_->live.find(handle);
  if (it == impl_->live.end()) return false;
  curl_multi_remove_handle(impl_->multi, it->second->easy);
  // Destroying the Transfer also deletes a download's temporary file.
  impl_->live.erase(it);
  return true;
}

void HttpClient::poll() {
  Impl& d = *impl_;
  // Deliveries below may start or cancel requests; a nested poll() from a callback is ignored.
  if (d.polling) return;
  d.polling = true;
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{d.polling};

  std::deque<std::pair<HttpCallback, HttpResponse>> ready;
  // Taken out as a batch: failures queued by the callbacks below wait for the next poll().
  ready.swap(d.failedSetup);

  if (!d.live.empty()) {
    int running = 0;
    curl_multi_perform(d.multi, &running);
  }
  // Progress first (it never runs user code inside curl's own callbacks).
  std::vector<std::pair<HttpHandle, std::pair<std::uint64_t, std::uint64_t>>> progress;
  // Copies the numbers first, because callbacks may change live and would upset this iteration.
  for (auto& [h, t] : d.live) {
    if (t->progDirty && t->progress) {
      t->progDirty = false;
      progress.push_back({h, {t->progNow, t->progTotal}});
    }
  }
  std::vector<std::pair<HttpProgress, std::uint64_t>> finalProgress;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(d.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
    // Must be read before the handle is removed, which invalidates msg.
    const CURLcode code = msg->data.result;
    curl_multi_remove_handle(d.multi, msg->easy_handle);
    if (!raw) continue;
    auto it = d.live.find(raw->handle);
    if (it == d.live.end()) continue;
    std::unique_ptr<Transfer> t = std::move(it->second);
    // Out of live before its callback runs, so cancel() on this handle returns false from here on.
    d.live.erase(it);
    HttpResponse r = d.finish(*t, code);
    // A finished download is no longer in live, so the progress loop below skips it and its last
    // count is sent here. If 900 of 1000 bytes were reported earlier, the caller now gets 1000 of
    // 1000; if 1000 were, nothing more.
    if (t->isDownload && t->progress && r.ok() && t->deliveredNow != t->received) {
      finalProgress.push_back({std::move(t->progress), t->received});
    }
    ready.emplace_back(std::move(t->done), std::move(r));
  }
  for (auto& [h, p] : progress) {
    // Looked up again, since the transfer may have finished above or been cancelled by an earlier
    // callback.
    auto it = d.live.find(h);
    if (it != d.live.end() && it->second->progress) {
      it->second->deliveredNow = p.first;
      auto cb = it->second->progress;  // the callback may cancel its own transfer
      guarded("http progress", {}, [&cb, &p = p] { cb(p.first, p.second); });
    }
  }
  // Each delivery is guarded on its own: a throwing handler never costs the others theirs.
  for (auto& [cb, n] : finalProgress) guarded("http progress", {}, [&cb = cb, n = n] { cb(n, n); });
  for (auto& [cb, r] : ready) {
    if (cb) guarded("http reply", {}, [&cb = cb, &r = r] { cb(r); });
  }
  // Deferred steps: those present now run once; a step may add or cancel others.
  std::vector<HttpHandle> due;
  due.reserve(d.tasks.size());
  for (auto& [h, fn] : d.tasks) due.push_back(h);
  for (HttpHandle h : due) {
    auto it = d.tasks.find(h);
    if (it == d.tasks.end()) continue;
    // The copy lets a step cancel itself while it runs. State kept between polls must therefore
    // live outside the function object, for example behind a pointer.
    auto fn = it->second;
    bool done = true;  // a step that throws is dropped, not run again every frame
    guarded("deferred step", {}, [&] { done = fn(); });
    if (done) d.tasks.erase(h);
  }
}

// Blocks only when transfers alone are pending: a queued failure or a deferred step has work to do
// at once.
void HttpClient::wait(int maxWaitMs) {
  if (!impl_->failedSetup.empty()) {
    poll();
    return;
  }
  if (!impl_->live.empty() && impl_->tasks.empty()) curl_multi_poll(impl_->multi, nullptr, 0, maxWaitMs, nullptr);
  poll();
}

// Inside a callback, results already taken out for delivery no longer count.
std::size_t HttpClient::pending() const {
  return impl_->live.size() + impl_->failedSetup.size() + impl_->tasks.size();
}

}  // namespace tw

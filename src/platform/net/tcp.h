#pragma once
// A line-oriented TCP client on the polled IoLoop: connect, send text, receive whole lines
// ("\n" terminated; a trailing "\r" is dropped). Callbacks run inside IoLoop::poll().

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tw {

class IoLoop;

/// Splits a byte stream into "\n"-terminated lines (a trailing "\r" dropped) with a length cap.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t maxLine = 64u * 1024u) : max_(maxLine) {}
  void setMaxLine(std::size_t n) { max_ = n; }
  /// Appends bytes and hands each complete line to onLine, which returns false to stop at once
  /// (the rest stays buffered). Returns false when a line is longer than the cap; the
  /// splitter is then failed and ignores further input until clear().
  template <class OnLine>
  bool feed(std::string_view bytes, OnLine&& onLine);
  std::size_t buffered() const { return buf_.size(); }
  bool failed() const { return failed_; }
  void clear() {
    buf_.clear();
    failed_ = false;
  }

 private:
  std::string buf_;
  std::size_t max_;
  bool failed_ = false;
};

class TcpClient {
 public:
  explicit TcpClient(IoLoop& loop);
  TcpClient();  ///< on IoLoop::shared()
  ~TcpClient();  ///< closes without calling back
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  std::function<void()> onConnect;
  std::function<void(const std::string& line)> onLine;
  /// A failed connect, a read or write failure, an over-long line: the reason. onClose follows.
  std::function<void(const std::string& error)> onError;
  /// Once per connection attempt that ends (peer went away, error, or close()).
  std::function<void()> onClose;

  /// Longest accepted line without its "\n" (default 64 KiB); a longer one is an error and
  /// closes the connection.
  void setMaxLineBytes(std::size_t n);
  /// Time allowed for resolve + connect (default 3000 ms).
  void setConnectTimeoutMs(int ms);

  /// Starts connecting; false when already connecting or connected.
  bool connect(const std::string& host, int port);
  /// Queues text for sending (sent as is, no line end added); false when not connected.
  bool send(const std::string& text);
  /// Closes the connection; onClose runs inside a later poll().
  void close();
  bool connected() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

template <class OnLine>
bool LineSplitter::feed(std::string_view bytes, OnLine&& onLine) {
  if (failed_) return false;
  std::size_t scanFrom = buf_.size();
  buf_.append(bytes.data(), bytes.size());
  std::size_t start = 0;
  bool go = true;
  while (go) {
    const std::size_t nl = buf_.find('\n', scanFrom);
    if (nl == std::string::npos) break;
    if (nl - start > max_) {
      failed_ = true;
      buf_.clear();
      return false;
    }
    std::string line = buf_.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = nl + 1;
    scanFrom = start;
    go = onLine(line);
  }
  buf_.erase(0, start);
  if (go && buf_.size() > max_) {
    failed_ = true;
    buf_.clear();
    return false;
  }
  return true;
}

}  // namespace tw

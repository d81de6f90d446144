#pragma once
// A line-oriented TCP client on the polled IoLoop: connect, send text, receive whole lines
// ("\n" terminated; a trailing "\r" is dropped). Callbacks run inside IoLoop::poll().

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace tw {

class IoLoop;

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

}  // namespace tw

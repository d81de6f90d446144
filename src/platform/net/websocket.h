#pragma once
// Websocket client (plain "ws://" addresses) on the polled IoLoop. Callbacks run inside
// IoLoop::poll(). Every attempt ends in exactly one onClose, a failed connect included.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace tw {

class IoLoop;

class WebSocket {
 public:
  explicit WebSocket(IoLoop& loop);
  WebSocket();   ///< on IoLoop::shared()
  ~WebSocket();  ///< drops the connection without calling back
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  std::function<void()> onOpen;
  std::function<void(const std::string& text)> onMessage;
  std::function<void(const std::string& error)> onError;
  std::function<void()> onClose;

  /// Largest inbound message (default 1 MiB); a larger one is an error and closes.
  void setMaxMessageBytes(std::size_t n);
  /// Time allowed for resolve, connect and handshake (default 5000 ms).
  void setConnectTimeoutMs(int ms);

  /// Starts connecting to "ws://host[:port]/path". A malformed address or another scheme
  /// reports an error and a close inside a later poll(). False when already in use.
  bool open(const std::string& url);
  /// Queues a text message; false when not open.
  bool send(const std::string& text);
  /// Starts a normal close; onClose follows.
  void close();
  bool isOpen() const;

  /// Splits "ws://host[:port]/path" (port 80 when absent, path "/" when absent).
  static bool parseUrl(const std::string& url, std::string& host, std::string& port, std::string& path);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace tw

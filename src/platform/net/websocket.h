#pragma once
// Websocket client ("ws://" and "wss://" addresses) on the polled IoLoop. Callbacks run inside
// IoLoop::poll(). Every attempt ends in exactly one onClose, a failed connect included.
// "wss://" checks the server's certificate chain and its name against the host, as https does.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

  /// Largest inbound message (default 1 MiB); a larger one is read to its end and dropped,
  /// reported through onError, and the link stays open. The next message is read only after
  /// the texts queued by send() so far are written.
  void setMaxMessageBytes(std::size_t n);
  /// Time allowed for resolve, connect and handshake (default 5000 ms).
  void setConnectTimeoutMs(int ms);

  /// Extra handshake headers (name, value), sent with every later attempt. A name that is not
  /// a plain header token, or a value holding a line break or another control character,
  /// makes open() report an error and a close.
  void setHeaders(std::vector<std::pair<std::string, std::string>> headers);
  /// A PEM file of certificates trusted for "wss://" in addition to the system's ("" = the
  /// system's only). An unreadable file makes the attempt fail with an error and a close.
  void setTrustFile(const std::string& pemFile);

  /// Starts connecting to "ws://host[:port]/path" or "wss://host[:port]/path". A malformed address or another scheme
  /// reports an error and a close inside a later poll(). False when already in use.
  bool open(const std::string& url);
  /// Queues a text message; false when not open.
  bool send(const std::string& text);
  /// Starts a normal close; onClose follows.
  void close();
  bool isOpen() const;

  /// Splits "ws://host[:port]/path" or "wss://..." (port 80, or 443 for "wss://", when absent;
  /// path "/" when absent). `tls` (when given) tells whether the scheme is "wss://".
  static bool parseUrl(const std::string& url, std::string& host, std::string& port, std::string& path,
                       bool* tls = nullptr);
  /// True for a host that names this machine: "localhost", 127.x.x.x or ::1 (with or without
  /// brackets).
  static bool isLoopbackHost(const std::string& host);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace tw

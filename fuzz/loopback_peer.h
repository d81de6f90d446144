// The far end of a loopback connection for the network targets: a listening socket on
// 127.0.0.1 whose accepted connections the target writes fuzz bytes into.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/io_loop.h"

namespace twfuzz {

class LoopbackPeer {
 public:
  LoopbackPeer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      std::perror("loopback peer");
      std::abort();
    }
    port_ = ntohs(a.sin_port);
  }
  ~LoopbackPeer() { ::close(listen_); }
  int port() const { return port_; }

  /// Pumps `loop` until a connection is waiting, then accepts it (-1 after `ms`).
  int accept(tw::IoLoop& loop, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 0) == 1) {
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          int one = 1;
          ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
          return fd;
        }
      }
      loop.wait(1);
    }
    return -1;
  }

 private:
  int listen_ = -1;
  int port_ = 0;
};

/// Writes all of `bytes` to `fd` in pieces of `piece` bytes, pumping `loop` between pieces so
/// the reader sees them arrive apart. False when the reader went away.
inline bool writeInPieces(int fd, std::string_view bytes, size_t piece, tw::IoLoop& loop) {
  if (piece == 0) piece = 1;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t n = std::min(piece, bytes.size() - at);
    const ssize_t w = ::send(fd, bytes.data() + at, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      loop.wait(1);  // the reader is behind: let it catch up
      continue;
    }
    if (w <= 0) return false;
    at += static_cast<size_t>(w);
    loop.poll();
  }
  return true;
}

/// Reads what is there without waiting ("" when nothing or closed).
inline std::string readAvailable(int fd) {
  std::string out;
  char buf[4096];
  while (true) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) != 1) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace twfuzz

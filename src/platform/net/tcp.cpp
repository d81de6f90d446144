/*
 * Runs a line-based TCP client as a chain of Asio handlers: resolve, connect, then one read after
 * another, with LineSplitter cutting the bytes into lines for onLine. Handlers hold a shared
 * pointer to Impl, which can therefore outlive its TcpClient. Those of a connection also carry the
 * generation it began under; ending, closing or destroying raises that number, so late handlers
 * return without effect. Callbacks run from the loop, on the thread that pumps it.
 */
#include "platform/net/tcp.h"

#include <utility>  // before Asio (Boost 1.74 with C++20)

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <deque>

#include "platform/base/error.h"
#include "platform/net/asio_impl.h"

namespace tw {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

struct TcpClient::Impl : std::enable_shared_from_this<TcpClient::Impl> {
  enum class State { Idle, Connecting, Open };

  explicit Impl(asio::io_context& io) : io(io), resolver(io), socket(io), timer(io) {}

  asio::io_context& io;
  tcp::resolver resolver;
  tcp::socket socket;
  asio::steady_timer timer;
  TcpClient* owner = nullptr;
  // Used here for the error text; setMaxLineBytes() gives the same number to lines, which does the
  // cutting.
  std::size_t maxLine = 64u * 1024u;
  int connectMs = 3000;
  State state = State::Idle;
  unsigned generation = 0;
  LineSplitter lines;
  std::array<char, 4096> chunk{};
  std::deque<std::string> out;

  // If attempt 3 ends, generation becomes 4, and a read still queued under 3 fails this test; the
  // next connect() runs as 5.
  bool current(unsigned gen) const { return owner && gen == generation && state != State::Idle; }

  void shutdown() {
    error_code ec;
    resolver.cancel();
    timer.cancel();
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
    out.clear();
    lines.clear();
  }

  // Ends the attempt and reports it: onError (when there is a reason) and then onClose.
  void end(const std::string& error) {
    if (state == State::Idle) return;
    // Set before the callbacks run, so connected() is already false inside them and a second end()
    // returns at once.
    state = State::Idle;
    ++generation;
    shutdown();
    if (!owner) return;
    if (!error.empty() && owner->onError) {
      auto cb = owner->onError;
      guarded("tcp error", {}, [&] { cb(error); });
    }
    // owner is tested again because onError may have destroyed the client.
    if (owner && owner->onClose) {
      auto cb = owner->onClose;
      guarded("tcp close", {}, [&] { cb(); });
    }
  }

  void read(unsigned gen) {
    auto self = shared_from_this();
    socket.async_read_some(asio::buffer(chunk), [self, gen](const error_code& ec, std::size_t n) {
      if (!self->current(gen)) return;
      if (ec) {
        // A peer that closes or resets counts as a normal end: onClose without onError.
        self->end(ec == asio::error::eof || ec == asio::error::connection_reset ? "" : ec.message());
        return;
      }
      // The next read reuses chunk, so it may start only after these bytes are consumed.
      self->takeBytes(gen, n);
      if (self->current(gen)) self->read(gen);
    });
  }

  void takeBytes(unsigned gen, std::size_t n) {
    const bool ok = lines.feed(std::string_view(chunk.data(), n), [&](const std::string& line) {
      if (owner && owner->onLine) {
        auto cb = owner->onLine;
        guarded("tcp line", {}, [&] { cb(line); });
      }
      return current(gen);  // the callback may have closed or dropped the client
    });
    // feed() also returns false when the callback ended the connection; only a connection that is
    // still current has met an overlong line.
    if (!ok && current(gen)) end("line longer than " + std::to_string(maxLine) + " bytes");
  }

  // The buffer points into out.front(), so the entry is popped only once fully written. Adding to
  // the back of a deque leaves that reference valid.
  void writeNext(unsigned gen) {
    auto self = shared_from_this();
    asio::async_write(socket, asio::buffer(out.front()), [self, gen](const error_code& ec, std::size_t) {
      if (!self->current(gen)) return;
      if (ec) {
        self->end(ec.message());
        return;
      }
      self->out.pop_front();
      if (!self->out.empty()) self->writeNext(gen);
    });
  }
};

TcpClient::TcpClient(IoLoop& loop) : impl_(std::make_shared<Impl>(loop.impl().io)) { impl_->owner = this; }
TcpClient::TcpClient() : TcpClient(IoLoop::shared()) {}

// Clearing owner silences the callbacks, onClose included; cancelled handlers then release Impl as
// they finish.
TcpClient::~TcpClient() {
  impl_->owner = nullptr;
  impl_->state = Impl::State::Idle;
  ++impl_->generation;
  impl_->shutdown();
}

void TcpClient::setMaxLineBytes(std::size_t n) {
  impl_->maxLine = n;
  impl_->lines.setMaxLine(n);
}
void TcpClient::setConnectTimeoutMs(int ms) { impl_->connectMs = ms; }
bool TcpClient::connected() const { return impl_->state == Impl::State::Open; }

// False only when an attempt or connection already exists. True means the attempt has begun; its
// outcome arrives through the callbacks.
bool TcpClient::connect(const std::string& host, int port) {
  Impl& d = *impl_;
  if (d.state != Impl::State::Idle) return false;
  d.state = Impl::State::Connecting;
  const unsigned gen = ++d.generation;
  auto self = impl_;
  // One deadline covers both resolving and connecting.
  d.timer.expires_after(std::chrono::milliseconds(d.connectMs));
  d.timer.async_wait([self, gen](const error_code& ec) {
    // Cancelling cannot recall a handler that is already queued, so the state is checked as well.
    if (ec || !self->current(gen) || self->state != Impl::State::Connecting) return;
    self->end("connect timed out");
  });
  if (port <= 0 || port > 65535) {
    // Posted so that this error, too, arrives after connect() has returned.
    asio::post(d.io, [self, gen] {
      if (self->current(gen)) self->end("bad port");
    });
    return true;
  }
  d.resolver.async_resolve(host, std::to_string(port),
                           [self, gen](const error_code& ec, tcp::resolver::results_type results) {
    if (!self->current(gen)) return;
    if (ec) {
      self->end("cannot resolve: " + ec.message());
      return;
    }
    asio::async_connect(self->socket, results, [self, gen](const error_code& ec2, const tcp::endpoint&) {
      if (!self->current(gen)) return;
      if (ec2) {
        self->end("cannot connect: " + ec2.message());
        return;
      }
      self->timer.cancel();
      error_code ignored;
      self->socket.set_option(tcp::no_delay(true), ignored);
      self->state = Impl::State::Open;
      if (self->owner && self->owner->onConnect) {
        auto cb = self->owner->onConnect;
        guarded("tcp connect", {}, [&] { cb(); });
      }
      if (self->current(gen)) {
        if (!self->out.empty()) self->writeNext(gen);
        self->read(gen);
      }
    });
  });
  return true;
}

// Sends text as is, adding no line end. Text that lands behind other entries starts no write; the
// handler in writeNext() reaches it after popping those before it.
bool TcpClient::send(const std::string& text) {
  Impl& d = *impl_;
  if (d.state != Impl::State::Open) return false;
  if (text.empty()) return true;
  d.out.push_back(text);
  if (d.out.size() == 1) d.writeNext(d.generation);
  return true;
}

// Drops unsent text and reports no error. onClose is posted, so it does not run inside close(),
// and it is skipped if the client is destroyed first.
void TcpClient::close() {
  Impl& d = *impl_;
  if (d.state == Impl::State::Idle) return;
  d.state = Impl::State::Idle;
  ++d.generation;
  d.shutdown();
  auto self = impl_;
  asio::post(d.io, [self] {
    if (self->owner && self->owner->onClose) {
      auto cb = self->owner->onClose;
      guarded("tcp close", {}, [&] { cb(); });
    }
  });
}

}  // namespace tw

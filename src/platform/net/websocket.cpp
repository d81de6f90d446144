// Websocket client. Beast lives in this one file of tw_net (it is slow to compile).
#include "platform/net/websocket.h"

#include <utility>  // before Asio (Boost 1.74 with C++20)

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

#include "platform/base/error.h"
#include "platform/net/asio_impl.h"

namespace tw {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using beast::error_code;

bool WebSocket::parseUrl(const std::string& url, std::string& host, std::string& port, std::string& path) {
  const std::string scheme = "ws://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  const std::string rest = url.substr(scheme.size());
  const std::size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  path = slash == std::string::npos ? "/" : rest.substr(slash);
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  const std::size_t colon = authority.rfind(':');
  if (colon == std::string::npos) {
    host = authority;
    port = "80";
  } else {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) == 0 ||
        std::stoi(port) > 65535) {
      return false;
    }
  }
  if (host.empty()) return false;
  for (unsigned char c : path) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

struct WebSocket::Impl : std::enable_shared_from_this<WebSocket::Impl> {
  enum class State { Idle, Connecting, Open, Closing };

  explicit Impl(asio::io_context& io) : io(io), resolver(io) {}

  asio::io_context& io;
  tcp::resolver resolver;
  using Stream = websocket::stream<beast::tcp_stream>;
  std::unique_ptr<Stream> ws;
  WebSocket* owner = nullptr;
  std::size_t maxMessage = 1024u * 1024u;
  int connectMs = 5000;
  State state = State::Idle;
  unsigned generation = 0;
  beast::flat_buffer in;
  std::deque<std::string> out;

  bool current(unsigned gen) const { return owner && gen == generation && state != State::Idle; }

  void drop() {
    resolver.cancel();
    if (ws) {
      error_code ec;
      beast::get_lowest_layer(*ws).socket().shutdown(tcp::socket::shutdown_both, ec);
      beast::get_lowest_layer(*ws).close();
    }
    out.clear();
  }

  void end(const std::string& error) {
    if (state == State::Idle) return;
    state = State::Idle;
    ++generation;
    drop();
    if (!owner) return;
    if (!error.empty() && owner->onError) {
      auto cb = owner->onError;
      guarded("websocket error", {}, [&] { cb(error); });
    }
    if (owner && owner->onClose) {
      auto cb = owner->onClose;
      guarded("websocket close", {}, [&] { cb(); });
    }
  }

  void start(unsigned gen, const std::string& host, const std::string& port, const std::string& path) {
    auto self = shared_from_this();
    // A fresh stream per attempt: a websocket stream cannot be reused after it closed.
    ws = std::make_unique<Stream>(io);
    in.clear();
    beast::get_lowest_layer(*ws).expires_after(std::chrono::milliseconds(connectMs));
    resolver.async_resolve(host, port, [self, gen, host, port, path](const error_code& ec,
                                                                    tcp::resolver::results_type results) {
      if (!self->current(gen)) return;
      if (ec) {
        self->end("cannot resolve: " + ec.message());
        return;
      }
      beast::get_lowest_layer(*self->ws).async_connect(
          results, [self, gen, host, port, path](const error_code& ec2, const tcp::endpoint&) {
            if (!self->current(gen)) return;
            if (ec2) {
              self->end("cannot connect: " + ec2.message());
              return;
            }
            self->ws->read_message_max(self->maxMessage);
            self->ws->async_handshake(host + ":" + port, path, [self, gen](const error_code& ec3) {
              if (!self->current(gen)) return;
              if (ec3) {
                self->end("handshake failed: " + ec3.message());
                return;
              }
              beast::get_lowest_layer(*self->ws).expires_never();
              self->ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
              self->state = State::Open;
              if (self->owner && self->owner->onOpen) {
                auto cb = self->owner->onOpen;
                guarded("websocket open", {}, [&] { cb(); });
              }
              if (!self->current(gen)) return;
              if (!self->out.empty()) self->writeNext(gen);
              self->read(gen);
            });
          });
    });
  }

  void read(unsigned gen) {
    auto self = shared_from_this();
    ws->async_read(in, [self, gen](const error_code& ec, std::size_t) {
      if (!self->current(gen)) return;
      if (ec) {
        if (ec == websocket::error::closed) {
          self->end("");
        } else if (ec == websocket::error::message_too_big) {
          self->end("message larger than " + std::to_string(self->maxMessage) + " bytes");
        } else if (self->state == State::Closing && ec == asio::error::operation_aborted) {
          self->end("");
        } else {
          self->end(ec.message());
        }
        return;
      }
      std::string text = beast::buffers_to_string(self->in.data());
      self->in.consume(self->in.size());
      if (self->owner && self->owner->onMessage) {
        auto cb = self->owner->onMessage;
        guarded("websocket message", {}, [&] { cb(text); });
      }
      if (self->current(gen)) self->read(gen);
    });
  }

  void writeNext(unsigned gen) {
    auto self = shared_from_this();
    ws->text(true);
    ws->async_write(asio::buffer(out.front()), [self, gen](const error_code& ec, std::size_t) {
      if (!self->current(gen)) return;
      if (ec) {
        self->end(ec.message());
        return;
      }
      self->out.pop_front();
      if (!self->out.empty() && self->state == State::Open) self->writeNext(gen);
    });
  }
};

WebSocket::WebSocket(IoLoop& loop) : impl_(std::make_shared<Impl>(loop.impl().io)) { impl_->owner = this; }
WebSocket::WebSocket() : WebSocket(IoLoop::shared()) {}

WebSocket::~WebSocket() {
  impl_->owner = nullptr;
  impl_->state = Impl::State::Idle;
  ++impl_->generation;
  impl_->drop();
}

void WebSocket::setMaxMessageBytes(std::size_t n) { impl_->maxMessage = n; }
void WebSocket::setConnectTimeoutMs(int ms) { impl_->connectMs = ms; }
bool WebSocket::isOpen() const { return impl_->state == Impl::State::Open; }

bool WebSocket::open(const std::string& url) {
  Impl& d = *impl_;
  if (d.state != Impl::State::Idle) return false;
  d.state = Impl::State::Connecting;
  const unsigned gen = ++d.generation;
  std::string host, port, path;
  auto self = impl_;
  if (!parseUrl(url, host, port, path)) {
    asio::post(d.io, [self, gen] {
      if (self->current(gen)) self->end("unsupported websocket address");
    });
    return true;
  }
  d.start(gen, host, port, path);
  return true;
}

bool WebSocket::send(const std::string& text) {
  Impl& d = *impl_;
  if (d.state != Impl::State::Open) return false;
  d.out.push_back(text);
  if (d.out.size() == 1) d.writeNext(d.generation);
  return true;
}

void WebSocket::close() {
  Impl& d = *impl_;
  if (d.state == Impl::State::Idle || d.state == Impl::State::Closing) return;
  auto self = impl_;
  const unsigned gen = d.generation;
  if (d.state == Impl::State::Connecting) {
    asio::post(d.io, [self, gen] {
      if (self->current(gen)) self->end("");
    });
    d.resolver.cancel();
    return;
  }
  d.state = Impl::State::Closing;
  beast::get_lowest_layer(*d.ws).expires_after(std::chrono::seconds(3));
  d.ws->async_close(websocket::close_code::normal, [self, gen](const error_code&) {
    if (self->current(gen)) self->end("");
  });
}

}  // namespace tw

// Websocket client. Beast lives in this one file of tw_net (it is slow to compile).
#include "platform/net/websocket.h"

#include <utility>  // before Asio (Boost 1.74 with C++20)

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <deque>

#include "platform/base/error.h"
#include "platform/net/asio_impl.h"

namespace tw {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using beast::error_code;

bool WebSocket::parseUrl(const std::string& url, std::string& host, std::string& port, std::string& path,
                         bool* tls) {
  bool secure = false;
  std::string rest;
  if (url.compare(0, 5, "ws://") == 0) {
    rest = url.substr(5);
  } else if (url.compare(0, 6, "wss://") == 0) {
    rest = url.substr(6);
    secure = true;
  } else {
    return false;
  }
  if (tls) *tls = secure;
  const std::size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  path = slash == std::string::npos ? "/" : rest.substr(slash);
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  const std::size_t colon = authority.rfind(':');
  const std::size_t bracket = authority.rfind(']');
  // A colon inside brackets belongs to an IPv6 address. In "[::1]" the last colon is at 2, before
  // the bracket at 4, so the default port applies; in "[::1]:9001" it is at 5 and splits off
  // "9001".
  if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket)) {
    host = authority;
    port = secure ? "443" : "80";
  } else {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    // Length and digits are tested before std::stoi, which would throw on other text or on a
    // number too large for int. Five digits reach at most 99999, and the range test refuses 0 and
    // anything above 65535.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) == 0 ||
        std::stoi(port) > 65535) {
      return false;
    }
  }
  // The resolver takes the bare address; start() puts the brackets back for the Host header.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) return false;
  // Host and path are written into the handshake request, so spaces and line breaks must not get
  // through; non-ASCII bytes are refused too.
  for (unsigned char c : host) {
    if (c <= 0x20 || c >= 0x7f || c == '/' || c == '[' || c == ']') return false;
  }
  for (unsigned char c : path) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

bool WebSocket::isLoopbackHost(const std::string& hostIn) {
  std::string host = hostIn;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::string lower;
  for (char c : host) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "localhost") return true;
  error_code ec;
  const asio::ip::address a = asio::ip::make_address(lower, ec);
  return !ec && a.is_loopback();
}

namespace {

// Accepts the characters HTTP allows in a field name; an empty name is refused.
bool headerToken(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

// Carriage return and line feed are refused because they would end the header and begin another.
// An empty value, tabs and bytes from 0x80 up pass.
bool headerValue(const std::string& s) {
  for (unsigned char c : s) {
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

// Holds the connection apart from the WebSocket object. Each pending handler keeps a shared
// pointer to it, so it can outlive its owner, and first asks current() whether its attempt still
// matters.
struct WebSocket::Impl : std::enable_shared_from_this<WebSocket::Impl> {
  enum class State { Idle, Connecting, Open, Closing };

  explicit Impl(asio::io_context& io) : io(io), resolver(io) {}

  asio::io_context& io;
  tcp::resolver resolver;
  using Plain = websocket::stream<beast::tcp_stream>;
  using Tls = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
  // One of the two streams is in use per attempt; the context outlives its stream.
  std::unique_ptr<ssl::context> sslContext;
  std::unique_ptr<Plain> plain;
  std::unique_ptr<Tls> tls;
  WebSocket* owner = nullptr;
  std::size_t maxMessage = 1024u * 1024u;
  int connectMs = 5000;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string trustFile;
  State state = State::Idle;
  // Raised by open(), end() and the owner's destructor. If attempt 1 ends, the number becomes 2
  // and the next open() makes it 3, so a late handler still carrying 1 fails current() and does
  // nothing.
  unsigned generation = 0;
  beast::flat_buffer in;
  bool oversized = false;        // the message being read passed the cap: dropped to its end
  bool readAfterWrites = false;  // the next read waits for the queued answers
  // The front text is the one being written, and the stream reads straight from its memory. A
  // deque does not move its elements on push_back, so send() may add more meanwhile.
  std::deque<std::string> out;
  static constexpr std::size_t kReadPiece = 64 * 1024;
  static constexpr std::size_t kOneFrame = 1024;  // well inside the stream's write buffer

  // One queued text of 300 bytes lets reading go on; two such texts, or a single one of 2000
  // bytes, hold it back.
  bool canReadOn() const { return out.empty() || (out.size() == 1 && out.front().size() <= kOneFrame); }

  bool current(unsigned gen) const { return owner && gen == generation && state != State::Idle; }

  // Requires that start() has created a stream; drop() tests for that because an attempt can end
  // before there is one.
  beast::tcp_stream& lowest() { return tls ? beast::get_lowest_layer(*tls) : beast::get_lowest_layer(*plain); }
  template <class F>
  void visit(F&& f) {
    if (tls) {
      f(*tls);
    } else {
      f(*plain);
    }
  }

  // Closing the socket makes the pending operations complete with an error. Their handlers still
  // run, which is why the callers change the state and generation first.
  void drop() {
    resolver.cancel();
    if (tls || plain) {
      error_code ec;
      lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
      lowest().close();
    }
    out.clear();
  }

  // State and generation change before the callbacks, so a callback may call open() again and a
  // repeated end() does nothing. An empty error means an ordinary close and runs onClose alone.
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
    // onError may have destroyed the WebSocket, whose destructor clears owner, so it is tested
    // again. The callbacks run from copies for the same reason.
    if (owner && owner->onClose) {
      auto cb = owner->onClose;
      guarded("websocket close", {}, [&] { cb(); });
    }
  }

  // The TLS client context: the system's trusted roots, the trust file's, peer checked.
  bool makeTlsContext(std::string& error) {
    auto ctx = std::make_unique<ssl::context>(ssl::context::tls_client);
    error_code ec;
    ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                     ec);
    ctx->set_verify_mode(ssl::verify_peer, ec);
    ctx->set_default_verify_paths(ec);
    // An unreadable file fails the attempt instead of going on with the system's roots alone.
    if (!trustFile.empty()) {
      ctx->load_verify_file(trustFile, ec);
      if (ec) {
        error = "cannot read the trusted certificates: " + ec.message();
        return false;
      }
    }
    sslContext = std::move(ctx);
    return true;
  }

  void start(unsigned gen, const std::string& host, const std::string& port, const std::string& path,
             bool secure) {
    auto self = shared_from_this();
    // A fresh stream per attempt: a websocket stream cannot be reused after it closed.
    plain.reset();
    tls.reset();
    if (secure) {
      std::string error;
      if (!makeTlsContext(error)) {
        // Posted, not called directly, so that onError does not run inside open().
        asio::post(io, [self, gen, error] {
          if (self->current(gen)) self->end(error);
        });
        return;
      }
      tls = std::make_unique<Tls>(io, *sslContext);
      SSL* native = tls->next_layer().native_handle();
      error_code ec;
      (void)asio::ip::make_address(host, ec);
      X509_VERIFY_PARAM* param = SSL_get0_param(native);
      X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      // No error means that host is a literal address: it is checked against the certificate's IP
      // entries, and no server name is sent, as that extension carries only DNS names. Otherwise
      // the name is both sent and checked. This must be set before the handshake, which does the
      // checking.
      if (!ec) {
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
      } else {
        SSL_set_tlsext_host_name(native, host.c_str());
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
      }
    } else {
      plain = std::make_unique<Plain>(io);
    }
    in.clear();
    oversized = false;
    readAfterWrites = false;
    visit([&](auto& s) {
      // The decorator owns a copy of the headers, so a later setHeaders() affects only the next
      // attempt. set() replaces a field of the same name, so of two equal names the last one wins.
      s.set_option(websocket::stream_base::decorator([h = headers](websocket::request_type& req) {
        for (const auto& [name, value] : h) req.set(name, value);
      }));
    });
    // Set once and not renewed between the steps, so lookup, TCP connect, TLS and upgrade draw on
    // the same connectMs.
    lowest().expires_after(std::chrono::milliseconds(connectMs));
    // Host "::1" with port "9001" becomes "[::1]:9001"; without the brackets the port could not be
    // told from the address.
    const std::string hostHeader = host.find(':') != std::string::npos ? "[" + host + "]:" + port : host + ":" + port;
    resolver.async_resolve(host, port, [self, gen, hostHeader, path](const error_code& ec,
                                                                    tcp::resolver::results_type results) {
      if (!self->current(gen)) return;
      if (ec) {
        self->end("cannot resolve: " + ec.message());
        return;
      }
      // Takes the whole list of resolved addresses and tries them in turn, so one dead address
      // does not end the attempt.
      self->lowest().async_connect(results, [self, gen, hostHeader, path](const error_code& ec2,
                                                                         const tcp::endpoint&) {
        if (!self->current(gen)) return;
        if (ec2) {
          self->end("cannot connect: " + ec2.message());
          return;
        }
        if (self->tls) {
          self->tls->next_layer().async_handshake(ssl::stream_base::client, [self, gen, hostHeader,
                                                                              path](const error_code& ec3) {
            if (!self->current(gen)) return;
            if (ec3) {
              self->end("secure handshake failed: " + ec3.message());
              return;
            }
            self->upgrade(gen, hostHeader, path);
          });
        } else {
          self->upgrade(gen, hostHeader, path);
        }
      });
    });
  }

  void upgrade(unsigned gen, const std::string& hostHeader, const std::string& path) {
    auto self = shared_from_this();
    visit([&](auto& s) {
      s.read_message_max(0);  // no cap of the stream's own: read() skips what passes maxMessage
      s.async_handshake(hostHeader, path, [self, gen](const error_code& ec) {
        if (!self->current(gen)) return;
        if (ec) {
          self->end("handshake failed: " + ec.message());
          return;
        }
        // The connect deadline would otherwise cut the open link; from here the websocket stream's
        // own timeouts apply.
        self->lowest().expires_never();
        self->visit([](auto& st) {
          st.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        });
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
  }

  // Messages are read in pieces so that one larger than the cap is skipped alone (read and
  // dropped up to its end) instead of failing the link. The next message is read only while
  // nothing but one short text is being written (the stream finishes a frame in flight before
  // any close of its own; a long text goes out in several frames, between which it may close),
  // so a close that a later message brings about (an invalid
  // UTF-8 text fails the link, as the protocol asks) loses no answer.
  void read(unsigned gen) {
    auto self = shared_from_this();
    visit([&](auto& s) {
      s.async_read_some(in, kReadPiece, [self, gen](const error_code& ec, std::size_t) {
        if (!self->current(gen)) return;
        if (ec) {
          // A close handshake, or a read aborted after our own close(), ends without an error;
          // anything else is reported with its reason.
          if (ec == websocket::error::closed) {
            self->end("");
          } else if (self->state == State::Closing && ec == asio::error::operation_aborted) {
            self->end("");
          } else {
            self->end(ec.message());
          }
          return;
        }
        // Emptying the buffer at once keeps memory near the cap plus one piece. With the default
        // cap, 16 full pieces make exactly 1048576 bytes and are kept; a 17th marks the message.
        // The flag is needed because the emptied buffer no longer shows the excess.
        if (self->in.size() > self->maxMessage) {
          self->oversized = true;
          self->in.consume(self->in.size());
        }
        bool done = false;
        self->visit([&](auto& st) { done = st.is_message_done(); });
        if (!done) {
          self->read(gen);
          return;
        }
        if (self->oversized) {
          self->oversized = false;
          self->in.consume(self->in.size());
          // This onError is not followed by onClose: the message is lost, but the link stays up.
          if (self->owner && self->owner->onError) {
            auto cb = self->owner->onError;
            const std::string why = "message larger than " + std::to_string(self->maxMessage) + " bytes skipped";
            guarded("websocket error", {}, [&] { cb(why); });
          }
        } else {
          // Text and binary messages are passed on alike. The buffer is emptied before the
          // callback, so the next message starts clean.
          std::string text = beast::buffers_to_string(self->in.data());
          self->in.consume(self->in.size());
          if (self->owner && self->owner->onMessage) {
            auto cb = self->owner->onMessage;
            guarded("websocket message", {}, [&] { cb(text); });
          }
        }
        // The callback may have ended the connection or destroyed the owner. After a plain close()
        // the attempt is still current, and reading goes on while the closing handshake runs.
        if (!self->current(gen)) return;
        if (self->canReadOn()) {
          self->read(gen);
        } else {
          self->readAfterWrites = true;
        }
      });
    });
  }

  void writeNext(unsigned gen) {
    auto self = shared_from_this();
    visit([&](auto& s) {
      s.text(true);
      s.async_write(asio::buffer(out.front()), [self, gen](const error_code& ec, std::size_t) {
        if (!self->current(gen)) return;
        if (ec) {
          self->end(ec.message());
          return;
        }
        // The text may be freed only now, since the write used its memory until this point.
        self->out.pop_front();
        // After close() no further queued text is sent; drop() clears the rest when the attempt
        // ends.
        if (self->state != State::Open) return;
        if (!self->out.empty()) self->writeNext(gen);
        // If onMessage queued two short answers, reading resumes once the first is written.
        // Clearing the flag first keeps a later write from starting a second read.
        if (self->readAfterWrites && self->canReadOn()) {
          self->readAfterWrites = false;
          self->read(gen);
        }
      });
    });
  }
};

WebSocket::WebSocket(IoLoop& loop) : impl_(std::make_shared<Impl>(loop.impl().io)) { impl_->owner = this; }
WebSocket::WebSocket() : WebSocket(IoLoop::shared()) {}

// The same steps as end() without the callbacks: handlers still queued keep Impl alive but find no
// owner.
WebSocket::~WebSocket() {
  impl_->owner = nullptr;
  impl_->state = Impl::State::Idle;
  ++impl_->generation;
  impl_->drop();
}

// Compared with each piece as it arrives, so a new value counts at once; the connect timeout,
// headers and trust file are read only when an attempt starts.
void WebSocket::setMaxMessageBytes(std::size_t n) { impl_->maxMessage = n; }
void WebSocket::setConnectTimeoutMs(int ms) { impl_->connectMs = ms; }
void WebSocket::setHeaders(std::vector<std::pair<std::string, std::string>> headers) {
  impl_->headers = std::move(headers);
}
void WebSocket::setTrustFile(const std::string& pemFile) { impl_->trustFile = pemFile; }
bool WebSocket::isOpen() const { return impl_->state == Impl::State::Open; }

bool WebSocket::open(const std::string& url) {
  Impl& d = *impl_;
  if (d.state != Impl::State::Idle) return false;
  d.state = Impl::State::Connecting;
  const unsigned gen = ++d.generation;
  std::string host, port, path;
  bool secure = false;
  auto self = impl_;
  // A bad address or header still counts as a started attempt: open() returns true, and onError
  // and onClose follow from the loop. The captured pointer stays valid because the reasons are
  // string literals.
  auto fail = [&](const char* why) {
    asio::post(d.io, [self, gen, why] {
      if (self->current(gen)) self->end(why);
    });
    return true;
  };
  if (!parseUrl(url, host, port, path, &secure)) return fail("unsupported websocket address");
  for (const auto& [name, value] : d.headers) {
    if (!headerToken(name) || !headerValue(value)) return fail("malformed handshake header");
  }
  d.start(gen, host, port, path, secure);
  return true;
}

bool WebSocket::send(const std::string& text) {
  Impl& d = *impl_;
  if (d.state != Impl::State::Open) return false;
  d.out.push_back(text);
  // A longer queue means that a write is under way, and its handler takes the next text.
  if (d.out.size() == 1) d.writeNext(d.generation);
  return true;
}

void WebSocket::close() {
  Impl& d = *impl_;
  if (d.state == Impl::State::Idle || d.state == Impl::State::Closing) return;
  auto self = impl_;
  const unsigned gen = d.generation;
  if (d.state == Impl::State::Connecting) {
    // Queued before the lookup is cancelled, so the aborted lookup finds the attempt already over
    // and reports no error.
    asio::post(d.io, [self, gen] {
      if (self->current(gen)) self->end("");
    });
    d.resolver.cancel();
    return;
  }
  d.state = Impl::State::Closing;
  // Limits the wait for the peer's closing answer to three seconds. This handler or the one in
  // read() calls end() first; the other then finds an old generation, so onClose runs once.
  d.lowest().expires_after(std::chrono::seconds(3));
  d.visit([&](auto& s) {
    s.async_close(websocket::close_code::normal, [self, gen](const error_code&) {
      if (self->current(gen)) self->end("");
    });
  });
}

}  // namespace tw

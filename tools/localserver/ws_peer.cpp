// The validator websocket peer. Beast lives in this one file (it is slow to compile).
#include <utility>  // before Asio (Boost 1.74 with C++20)

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "localserver/local_server.h"

namespace tw::localserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

struct Shared {
  std::mutex mutex;
  std::vector<std::string> received;
  std::string authorization;  // of the latest upgrade request
  std::atomic<bool> echo{false};
  std::atomic<int> sessions{0};
  std::atomic<std::size_t> maxMessage{4u * 1024u * 1024u};
};

// One client's session, over a plain socket or a TLS stream.
class SessionBase {
 public:
  // Lets the peer hold a plain or a TLS session through one pointer. The calls below run on the io
  // thread, so sessions need no lock of their own.
  virtual ~SessionBase() = default;
  virtual void start() = 0;
  virtual bool open() const = 0;
  virtual void send(std::string text) = 0;
  virtual void close() = 0;
};

// These overloads let the templated session reach the TCP socket whether or not a TLS layer lies
// between.
tcp::socket& lowestSocket(tcp::socket& s) { return s; }
tcp::socket& lowestSocket(beast::ssl_stream<tcp::socket>& s) { return s.next_layer(); }

// Each pending handler captures a shared_ptr to the session, so a session that the peer has
// replaced lives on until its last operation ends. For that reason it must be created with
// make_shared before start() is called.
template <class Next>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Next>> {
 public:
  Session(tcp::socket socket, std::shared_ptr<Shared> shared)
      : ws_(std::move(socket)), shared_(std::move(shared)) {}
  Session(tcp::socket socket, ssl::context& ctx, std::shared_ptr<Shared> shared)
      : ws_(std::move(socket), ctx), shared_(std::move(shared)) {}

  void start() override {
    auto self = this->shared_from_this();
    if constexpr (std::is_same_v<Next, tcp::socket>) {
      readRequest();
    } else {
      // A client that refuses the certificate ends the handshake: the session just ends.
      ws_.next_layer().async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
        if (ec) return;
        self->readRequest();
      });
    }
  }

  bool open() const override { return open_; }

  // Only one write may be in flight on a websocket stream, so the queue size decides who starts
  // it. With three quick sends on an open session, the first makes the size 1 and starts writing;
  // the second and third only queue, and writeNext() takes them in order. Text sent before the
  // upgrade completes waits for the accept handler.
  void send(std::string text) override {
    queue_.push_back(std::move(text));
    if (queue_.size() == 1 && open_) writeNext();
  }

  // Starts the closing handshake and returns at once. open_ stays true until the pending read ends
  // with an error.
  void close() override {
    if (!open_) return;
    auto self = this->shared_from_this();
    ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
  }

 private:
  // Reads the upgrade request as ordinary HTTP first, so that its target and headers can be
  // inspected before the websocket accept.
  void readRequest() {
    auto self = this->shared_from_this();
    http::async_read(ws_.next_layer(), buffer_, request_, [self](beast::error_code ec, std::size_t) {
      if (ec) return;
      self->onRequest();
    });
  }

  void onRequest() {
    auto self = this->shared_from_this();
    if (!websocket::is_upgrade(request_) || request_.target() != "/websocket") {
      // The handler holds the response as well as the session, because async_write only refers to
      // it and it must outlive this function.
      auto res = std::make_shared<http::response<http::string_body>>(http::status::not_found,
                                                                     request_.version());
      res->set(http::field::content_type, "text/plain");
      res->body() = "not found";
      res->prepare_payload();
      http::async_write(ws_.next_layer(), *res, [self, res](beast::error_code, std::size_t) {
        beast::error_code ignored;
        lowestSocket(self->ws_.next_layer()).shutdown(tcp::socket::shutdown_both, ignored);
      });
      return;
    }
    {
      // Overwritten by each valid upgrade; a request without the header leaves an empty string.
      std::lock_guard lock(shared_->mutex);
      shared_->authorization = std::string(request_[http::field::authorization]);
    }
    // The limit is read once per session, here, so a later change applies from the next upgrade
    // on. A longer message makes the read fail, which ends the session.
    ws_.read_message_max(shared_->maxMessage.load());
    ws_.async_accept(request_, [self](beast::error_code ec) {
      if (ec) return;
      self->open_ = true;
      self->shared_->sessions++;
      // Sends what was queued while open_ was still false, since send() did not start a write for
      // it.
      if (!self->queue_.empty()) self->writeNext();
      self->readNext();
    });
  }

  void readNext() {
    auto self = this->shared_from_this();
    ws_.async_read(in_, [self](beast::error_code ec, std::size_t) {
      if (ec) {
        self->open_ = false;
        return;
      }
      std::string text = beast::buffers_to_string(self->in_.data());
      // The buffer is emptied after each message; otherwise the next read would append to it and
      // the text would contain both.
      self->in_.consume(self->in_.size());
      {
        std::lock_guard lock(self->shared_->mutex);
        self->shared_->received.push_back(text);
      }
      // The lock is already released here, and this handler runs on the io thread, so the queue
      // can be used directly.
      if (self->shared_->echo) self->send(text);
      self->readNext();
    });
  }

  void writeNext() {
    auto self = this->shared_from_this();
    ws_.text(true);
    // The text stays at the front of the queue until the write completes, as the buffer points
    // into it. Adding to the back of a deque does not move it.
    ws_.async_write(asio::buffer(queue_.front()), [self](beast::error_code ec, std::size_t) {
      if (ec) {
        self->queue_.clear();
        return;
      }
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->writeNext();
    });
  }

  websocket::stream<Next> ws_;
  std::shared_ptr<Shared> shared_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  beast::flat_buffer in_;
  std::deque<std::string> queue_;
  bool open_ = false;
};

}  // namespace

struct WsPeer::Impl {
  std::unique_ptr<asio::io_context> io;  // a fresh one per start: nothing stale survives a stop
  std::unique_ptr<tcp::acceptor> acceptor;
  std::thread thread;
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::shared_ptr<SessionBase> current;  // touched on the io thread only
  std::unique_ptr<ssl::context> tls;     // set: the peer serves "wss"

  // Keeps one accept pending and renews it after each client. A new client takes the place of the
  // current one, which is asked to close first. An accept error ends the chain.
  void accept() {
    acceptor->async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) return;
      if (current) current->close();
      if (tls) {
        current = std::make_shared<Session<beast::ssl_stream<tcp::socket>>>(std::move(socket), *tls, shared);
      } else {
        current = std::make_shared<Session<tcp::socket>>(std::move(socket), shared);
      }
      current->start();
      accept();
    });
  }
};

WsPeer::WsPeer() : impl_(std::make_unique<Impl>()) {}
WsPeer::~WsPeer() { stop(); }

// An empty certFile switches back to plain sockets. The new context is built completely before it
// replaces the old one, so a failed load keeps the previous setting.
bool WsPeer::setTls(const std::string& certFile, const std::string& keyFile, std::string* error) {
  Impl& d = *impl_;
  if (certFile.empty()) {
    d.tls.reset();
    return true;
  }
  try {
    auto ctx = std::make_unique<ssl::context>(ssl::context::tls_server);
    ctx->use_certificate_chain_file(certFile);
    ctx->use_private_key_file(keyFile, ssl::context::pem);
    d.tls = std::move(ctx);
  } catch (const std::exception& e) {
    if (error) *error = std::string("cannot load the websocket certificate or key: ") + e.what();
    return false;
  }
  return true;
}

bool WsPeer::tls() const { return impl_->tls != nullptr; }

int WsPeer::start(int port, std::string* error) {
  Impl& d = *impl_;
  // A second start while running changes nothing and returns the port already in use.
  if (d.thread.joinable()) return d.acceptor ? d.acceptor->local_endpoint().port() : -1;
  try {
    d.io = std::make_unique<asio::io_context>();
    d.acceptor = std::make_unique<tcp::acceptor>(*d.io);
    const tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    d.acceptor->open(ep.protocol());
    d.acceptor->set_option(asio::socket_base::reuse_address(true));
    d.acceptor->bind(ep);
    d.acceptor->listen();
  } catch (const std::exception& e) {
    if (error) *error = "cannot listen for the websocket on port " + std::to_string(port) + ": " + e.what();
    d.acceptor.reset();
    return -1;
  }
  // Asked from the socket because port 0 lets the system choose a free one.
  const int bound = d.acceptor->local_endpoint().port();
  // The first accept must be pending before the thread starts: run() returns at once when there is
  // no work.
  d.accept();
  d.thread = std::thread([&d] { d.io->run(); });
  return bound;
}

void WsPeer::stop() {
  Impl& d = *impl_;
  if (!d.thread.joinable()) return;
  // The thread is joined before anything is released, so no handler can run during the cleanup.
  // The acceptor and session go before the io_context they use. A repeated stop returns early.
  d.io->stop();
  d.thread.join();
  // The loop has stopped: close and drop everything on this thread, then the context itself.
  beast::error_code ec;
  if (d.acceptor) d.acceptor->close(ec);
  d.current.reset();
  d.acceptor.reset();
  d.io.reset();
}

bool WsPeer::connected() const {
  // Ask the io thread; a stopped peer has no session.
  Impl& d = *impl_;
  if (!d.thread.joinable()) return false;
  // The promise is shared with the posted handler so that it still exists if the handler runs
  // after the five-second wait has given up.
  auto p = std::make_shared<std::promise<bool>>();
  auto f = p->get_future();
  asio::post(*d.io, [&d, p] { p->set_value(d.current && d.current->open()); });
  if (f.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return false;
  return f.get();
}

// True means that a session was open when asked and the text was posted, not that the client has
// received it.
bool WsPeer::send(const std::string& text) {
  Impl& d = *impl_;
  if (!connected()) return false;
  asio::post(*d.io, [&d, text] {
    if (d.current) d.current->send(text);
  });
  return true;
}

std::vector<std::string> WsPeer::received() const {
  std::lock_guard lock(impl_->shared->mutex);
  return impl_->shared->received;
}

std::size_t WsPeer::receivedCount() const {
  std::lock_guard lock(impl_->shared->mutex);
  return impl_->shared->received.size();
}

// An index past the end gives an empty string, just as an empty message does; receivedCount()
// tells them apart.
std::string WsPeer::receivedAt(std::size_t i) const {
  std::lock_guard lock(impl_->shared->mutex);
  return i < impl_->shared->received.size() ? impl_->shared->received[i] : std::string();
}

std::string WsPeer::lastAuthorization() const {
  std::lock_guard lock(impl_->shared->mutex);
  return impl_->shared->authorization;
}

void WsPeer::setEcho(bool on) { impl_->shared->echo = on; }

// Returns before the close has taken place; connected() shows when it has.
void WsPeer::closeSession() {
  Impl& d = *impl_;
  if (!d.thread.joinable()) return;
  asio::post(*d.io, [&d] {
    if (d.current) d.current->close();
  });
}

// Counts completed upgrades since the peer was constructed, not the sessions open now.
int WsPeer::sessions() const { return impl_->shared->sessions; }
void WsPeer::setMaxMessageBytes(std::size_t n) { impl_->shared->maxMessage = n; }

}  // namespace tw::localserver

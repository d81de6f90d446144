// Line-oriented TCP client against a real loopback peer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "net_test_util.h"
#include "platform/net/tcp.h"

namespace tw {
namespace {

using test::pumpUntil;

// A one-connection peer on 127.0.0.1: accepts, then runs the given script on the socket.
class Peer {
 public:
  // The port in the zeroed address is 0, so the system picks a free one and getsockname reads it
  // back. The socket already listens when the constructor returns, so a client may connect before
  // run() has reached accept.
  Peer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listenFd_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  // Waits for the script to end, so a script that spins on a flag needs that flag set first. A
  // Peer that never ran a script has no thread to join and just closes its socket.
  ~Peer() {
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
  }
  int port() const { return port_; }

  // Use once per Peer: assigning over a thread that is still joinable ends the process. The
  // connection is closed as soon as the script returns, so a script that must keep it open has to
  // wait.
  void run(std::function<void(int fd)> script) {
    thread_ = std::thread([this, script] {
      const int fd = ::accept(listenFd_, nullptr, nullptr);
      if (fd < 0) return;
      // Small writes go out at once instead of being held back and merged, which the test with
      // split lines depends on.
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      script(fd);
      ::close(fd);
    });
  }
  // The client may have closed already. With MSG_NOSIGNAL the send then fails quietly instead of
  // killing the test process with SIGPIPE.
  static void put(int fd, const std::string& s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }
  // Loops because recv may return fewer bytes than asked: "check" and then "In" still make up the
  // seven bytes of "checkIn". If the other side closes or recv fails, the result is shorter than
  // n.
  static std::string take(int fd, std::size_t n) {
    std::string out(n, '\0');
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    out.resize(got);
    return out;
  }

 private:
  int listenFd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Records what the client reports through its four callbacks. A test that needs a different line
// handler sets client.onLine after creating this and adds to the lines itself.
struct Events {
  explicit Events(TcpClient& c) {
    c.onConnect = [this] { ++connects; };
    c.onLine = [this](const std::string& l) { lines.push_back(l); };
    c.onError = [this](const std::string& e) { errors.push_back(e); };
    c.onClose = [this] { ++closes; };
  }
  int connects = 0, closes = 0;
  std::vector<std::string> lines, errors;
};

TEST(TcpClient, LinesSplitAcrossPacketsAreJoinedAndPeerLeavingCloses) {
  Peer peer;
  std::atomic<int> step{0};
  std::string heard;
  std::mutex m;
  peer.run([&](int fd) {
    {
      std::string got = Peer::take(fd, 7);  // "checkIn"
      // heard is written on the peer's thread and read on the test's thread, so both sides take
      // the lock.
      std::lock_guard lock(m);
      heard = got;
    }
    // The cuts fall inside words: "see" and "d~12345" must come out as one line. The carriage
    // return is dropped, and the double newline in the last piece gives an empty line.
    const char* pieces[] = {"see", "d~12345\npropur", "sals~true~false~true~true\r\n", "a\nb\n\nc"};
    for (const char* p : pieces) {
      // Taken before the send. Read afterwards, it could already include the test's step for this
      // piece, and the peer would wait for one step too many.
      const int want = step.load() + 1;
      Peer::put(fd, p);
      while (step.load() < want) std::this_thread::yield();
    }
  });
  TcpClient client;
  Events ev(client);
  ASSERT_TRUE(client.connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(pumpUntil([&] { return ev.connects == 1; }));
  EXPECT_FALSE(client.connect("127.0.0.1", peer.port()));  // already in use
  ASSERT_TRUE(client.send("checkIn"));
  // Pump a while after each piece so each reaches the client on its own read.
  for (int i = 0; i < 4; ++i) {
    // The condition never holds, so this pumps for the full 30 ms, and its false result is
    // expected.
    pumpUntil([] { return false; }, 30);
    step++;
  }
  // The fourth step lets the script return, which closes the peer's socket. The client must report
  // that as a close without an error.
  ASSERT_TRUE(pumpUntil([&] { return ev.closes == 1; }));
  {
    std::lock_guard lock(m);
    EXPECT_EQ(heard, "checkIn");
  }
  // The unterminated "c" at the end is not a line.
  EXPECT_EQ(ev.lines, (std::vector<std::string>{"seed~12345", "propursals~true~false~true~true", "a", "b", ""}));
  EXPECT_TRUE(ev.errors.empty());
  EXPECT_FALSE(client.connected());
}

TEST(TcpClient, ThrowingLineHandlerIsReportedAndLaterLinesArrive) {
  test::ErrorCatcher errors;
  Peer peer;
  peer.run([](int fd) {
    Peer::put(fd, "bad\ngood\n");
    Peer::take(fd, 1);  // hold the connection until the client leaves
  });
  TcpClient client;
  Events ev(client);
  // Replaces the handler that Events installed, so it has to come after ev is made.
  client.onLine = [&](const std::string& l) {
    ev.lines.push_back(l);
    if (l == "bad") throw std::runtime_error("line handler broke");
  };
  ASSERT_TRUE(client.connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(pumpUntil([&] { return ev.lines.size() == 2; }));
  EXPECT_EQ(ev.lines[1], "good");
  EXPECT_TRUE(client.connected());
  // The exception reaches the global error handler exactly once, with a trace naming the line
  // callback. The connection stays up, and "good", sent in the same write, is still delivered.
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.traces[0].find("tcp line"), std::string::npos) << errors.traces[0];
  client.close();
}

TEST(TcpClient, OverLongLineIsAnErrorAndCloses) {
  struct Case {
    const char* label;
    std::string data;
  };
  // Both runs are 40 bytes against a cap of 16. The second never ends its line, so the client has
  // to give up on the bytes held so far instead of waiting for a newline.
  const Case cases[] = {
      {"long line with its end", std::string(40, 'x') + "\n"},
      {"long run without an end", std::string(40, 'y')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Peer peer;
    std::atomic<bool> done{false};
    // The peer keeps its end open until done is set, so the close that the client reports is its
    // own doing.
    peer.run([&](int fd) {
      Peer::put(fd, "ok\n" + c.data);
      while (!done) std::this_thread::yield();
    });
    TcpClient client;
    client.setMaxLineBytes(16);
    Events ev(client);
    ASSERT_TRUE(client.connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(pumpUntil([&] { return ev.closes == 1; }));
    done = true;
    // The line that came before the long one, in the same write, is still delivered.
    EXPECT_EQ(ev.lines, std::vector<std::string>{"ok"});
    ASSERT_EQ(ev.errors.size(), 1u);
    EXPECT_NE(ev.errors[0].find("16"), std::string::npos);
  }
}

TEST(TcpClient, RefusedConnectReportsErrorThenClose) {
  int port = 0;
  {
    Peer gone;  // bound and closed again: nothing listens there
    port = gone.port();
  }
  TcpClient client;
  Events ev(client);
  // True means only that the attempt began. The refusal arrives while pumping, as onError and then
  // onClose, with no onConnect.
  ASSERT_TRUE(client.connect("127.0.0.1", port));
  ASSERT_TRUE(pumpUntil([&] { return ev.closes == 1; }));
  EXPECT_EQ(ev.connects, 0);
  EXPECT_EQ(ev.errors.size(), 1u);
  EXPECT_FALSE(client.send("checkOut"));
}

TEST(TcpClient, CloseFromALineCallbackStopsDelivery) {
  Peer peer;
  std::atomic<bool> done{false};
  peer.run([&](int fd) {
    Peer::put(fd, "one\ntwo\nthree\n");
    while (!done) std::this_thread::yield();
  });
  TcpClient client;
  Events ev(client);
  // All three lines come from one write, so "two" and "three" may already be buffered when close()
  // is called, and they must be dropped. onClose still fires for a close the client asked for.
  client.onLine = [&](const std::string& l) {
    ev.lines.push_back(l);
    client.close();
  };
  ASSERT_TRUE(client.connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(pumpUntil([&] { return ev.closes == 1; }));
  done = true;
  EXPECT_EQ(ev.lines, std::vector<std::string>{"one"});
  EXPECT_TRUE(ev.errors.empty());
}

TEST(TcpClient, DestroyedFromALineCallback) {
  Peer peer;
  std::atomic<bool> done{false};
  peer.run([&](int fd) {
    Peer::put(fd, "one\ntwo\n");
    while (!done) std::this_thread::yield();
  });
  auto client = std::make_unique<TcpClient>();
  std::vector<std::string> lines;
  client->onLine = [&](const std::string& l) {
    lines.push_back(l);
    // Destroys the client, and this handler with it, while the client is still delivering. The
    // line is copied first, and the client may not touch its own members once the callback
    // returns.
    client.reset();
  };
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(pumpUntil([&] { return !client; }));
  pumpUntil([] { return false; }, 50);  // let the aborted handlers run
  done = true;
  EXPECT_EQ(lines, std::vector<std::string>{"one"});
}

TEST(LineSplitter, JoinsPiecesAndEnforcesTheCap) {
  struct Case {
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
    bool ok;
    std::size_t buffered;
  };
  // The cap of 8 counts the bytes of a line without its newline. In the first row "ab" and "c"
  // join to "abc", "d" is held, and "e\r\n" completes "de". In the fifth, "1234" and "56789" make
  // 9 bytes with no end, which fails and empties the buffer.
  const Case cases[] = {
      {{"ab", "c\nd", "e\r\n"}, {"abc", "de"}, true, 0},
      {{"\n\n"}, {"", ""}, true, 0},
      {{"12345678\n"}, {"12345678"}, true, 0},           // exactly at the cap
      {{"123456789\n"}, {}, false, 0},                    // one over, with its end
      {{"ok\n1234", "56789"}, {"ok"}, false, 0},          // over the cap without an end
      {{"x\n", "123456789\n", "y\n"}, {"x"}, false, 0}, // failed stays failed
      {{"tail"}, {}, true, 4},
  };
  for (const auto& c : cases) {
    LineSplitter split(8);
    std::vector<std::string> got;
    bool ok = true;
    // feed() stands before && ok so that the pieces after a failure are fed too, which is how the
    // "y" row shows that a failed splitter accepts nothing more.
    for (const auto& p : c.pieces) ok = split.feed(p, [&](const std::string& l) { got.push_back(l); return true; }) && ok;
    EXPECT_EQ(got, c.lines) << c.pieces.front();
    EXPECT_EQ(ok, c.ok) << c.pieces.front();
    EXPECT_EQ(split.buffered(), c.buffered) << c.pieces.front();
  }
  // A handler that stops keeps the rest for later.
  LineSplitter split;
  std::vector<std::string> got;
  // Stopping is not a failure, so feed() returns true. The newline after "a" is used up and "b\nc"
  // stays, which is 3 bytes.
  EXPECT_TRUE(split.feed("a\nb\nc", [&](const std::string& l) { got.push_back(l); return false; }));
  EXPECT_EQ(got, std::vector<std::string>{"a"});
  EXPECT_EQ(split.buffered(), 3u);
}

}  // namespace
}  // namespace tw

// The debug link against a small TCP peer on loopback: check-in and check-out bytes, a seed
// line reseeding the generator (one line per 0.3 s poll on the manual clock), malformed lines
// reported and ignored, the peer going away, and no connection in the published setting.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/global_vars.h"
#include "core/pvp_connector.h"
#include "core/random.h"
#include "platform/net/io_loop.h"
#include "platform/scene/scene.h"

namespace {

// One-connection TCP peer on 127.0.0.1 with a free port.
class Peer {
 public:
  Peer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    ::fcntl(listen_, F_SETFL, O_NONBLOCK);
  }
  ~Peer() {
    closeClient();
    if (listen_ >= 0) ::close(listen_);
  }
  int port() const { return port_; }
  bool accept() {
    if (client_ < 0) client_ = ::accept(listen_, nullptr, nullptr);
    if (client_ >= 0) ::fcntl(client_, F_SETFL, O_NONBLOCK);
    return client_ >= 0;
  }
  void send(const std::string& s) { ASSERT_EQ(::send(client_, s.data(), s.size(), MSG_NOSIGNAL), (ssize_t)s.size()); }
  std::string received() {
    char buf[512];
    ssize_t n;
    while ((n = ::recv(client_, buf, sizeof buf, 0)) > 0) got_.append(buf, static_cast<size_t>(n));
    return got_;
  }
  void closeClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
  }

 private:
  int listen_ = -1, client_ = -1, port_ = 0;
  std::string got_;
};

std::vector<double> draws(int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(random_range(1, 1000000));
  return v;
}

class PvPConnectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::Director::getInstance()->reset();
    PUBLISH = false;
  }
  void TearDown() override {
    link.reset();
    tw::Director::getInstance()->reset();
  }
  // Pumps the loop until `done` holds (bounded: about 2 s).
  template <class F>
  bool pumpUntil(F done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      loop.wait(10);
    }
    return done();
  }
  void connect() {
    link = std::make_unique<PvPConnector>(peer.port(), &loop);
    ASSERT_TRUE(pumpUntil([&] { return peer.accept() && link->connected(); }));
  }
  tw::IoLoop loop;
  Peer peer;
  std::unique_ptr<PvPConnector> link;
};

TEST_F(PvPConnectorTest, ChecksInAndOutAndTakesOneLinePerPoll) {
  connect();
  link->checkIn();
  link->checkOut();
  ASSERT_TRUE(pumpUntil([&] { return peer.received().size() >= 15; }));
  EXPECT_EQ(peer.received(), "checkIncheckOut");  // no line ends

  random_init(777);
  const auto unseeded = draws(3);
  random_init(12345);
  const auto seeded = draws(3);
  random_init(777);

  peer.send("seed~12345\npropursals~true~false~true~x\n");
  ASSERT_TRUE(pumpUntil([&] { return link->queuedLines() == 2; }));
  link->recieve();
  EXPECT_EQ(link->schedulerID(), "PvPConnector.recieve");
  tw::Director::getInstance()->step(0.29f);
  EXPECT_EQ(link->queuedLines(), 2u);
  tw::Director::getInstance()->step(0.02f);
  EXPECT_EQ(link->queuedLines(), 1u);  // the seed line
  EXPECT_EQ(draws(3), seeded);
  random_init(777);
  tw::Director::getInstance()->step(0.3f);  // the proposals line: nothing changes
  EXPECT_EQ(link->queuedLines(), 0u);
  EXPECT_EQ(draws(3), unseeded);
  EXPECT_EQ(link->badLines(), 0u);
}

TEST_F(PvPConnectorTest, MalformedLinesAreReportedAndIgnored) {
  connect();
  const char* bad[] = {"seed~abc", "seed", "seed~1~2", "xseed~5", "seed~12x", "seed~99999999999999999999",
                       "propursals~true", "propursals~a~b~c~d~e", "hello", ""};
  random_init(5);
  const auto expected = draws(4);
  random_init(5);
  size_t count = 0;
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(link->handleLine(line));
    EXPECT_EQ(link->badLines(), ++count);
  }
  EXPECT_EQ(draws(4), expected);  // the generator went on untouched
  EXPECT_TRUE(link->handleLine("seed~~42~"));  // empty pieces do not count
  EXPECT_TRUE(link->handleLine("propursals~true~false~true~true"));

  // An over-long line closes the link; nothing crashes and later polls do nothing.
  peer.send(std::string(PvPConnector::kMaxLine + 10, 'a') + "\n");
  ASSERT_TRUE(pumpUntil([&] { return !link->connected(); }));
  EXPECT_FALSE(link->pollOnce());
}

TEST_F(PvPConnectorTest, PeerGoingAwayLeavesALinkThatDoesNothing) {
  connect();
  link->recieve();
  peer.send("seed~1\n");
  ASSERT_TRUE(pumpUntil([&] { return link->queuedLines() == 1; }));
  peer.closeClient();
  ASSERT_TRUE(pumpUntil([&] { return !link->connected(); }));
  tw::Director::getInstance()->step(0.3f);  // a line that had arrived is still handled
  EXPECT_EQ(link->queuedLines(), 0u);
  tw::Director::getInstance()->step(3.f);
  link->checkOut();  // reported, not sent
  EXPECT_FALSE(link->lastError().empty());
}

TEST_F(PvPConnectorTest, NoToolListeningOrPublishedSettingDoesNotStopTheClient) {
  const int port = peer.port();
  PvPConnector nobody(1, &loop);  // port 1: refused
  pumpUntil([&] { return !nobody.lastError().empty(); });
  EXPECT_FALSE(nobody.connected());
  nobody.checkIn();

  PUBLISH = true;
  PvPConnector published(port, &loop);
  pumpUntil([] { return false; });
  EXPECT_FALSE(peer.accept());
  EXPECT_FALSE(published.connected());
  PUBLISH = false;
}

}  // namespace

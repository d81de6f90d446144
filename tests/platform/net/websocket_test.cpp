// Websocket client against the local server's validator peer on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "localserver/local_server.h"
#include "net_test_util.h"
#include "platform/net/websocket.h"

namespace tw {
namespace {

using localserver::LocalServer;
using nlohmann::json;
using test::pumpUntil;

// Records every event of one client.
struct Events {
  // The handlers capture this, so the recorder must stay where it was built while the client can
  // still call it. A test that declares it after the client destroys it first, which relies on the
  // client's destructor calling no handler; DestroyingAnOpenClientCallsNothing checks that rule.
  explicit Events(WebSocket& ws) {
    ws.onOpen = [this] { ++opens; };
    ws.onMessage = [this](const std::string& t) { messages.push_back(t); };
    ws.onError = [this](const std::string& e) { errors.push_back(e); };
    ws.onClose = [this] { ++closes; };
  }
  int opens = 0, closes = 0;
  std::vector<std::string> messages, errors;
};

// Gives each test its own running server. The temporary world folder is declared before the
// server, so it is destroyed after it and the server never outlives the folder it was given.
class WebSocketTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps gtest from running the test body, so the tests use server_
  // without checking it.
  void SetUp() override {
    localserver::Options o;
    o.worldDir = world_.path();
    server_ = std::make_unique<LocalServer>(o);
    ASSERT_TRUE(server_->start()) << server_->error();
  }
  // open() only starts the attempt; onOpen arrives while pumping. Both ends are waited for, since
  // the client may see the handshake done before the server counts its peer, and a test may send
  // from either side next. It needs a fresh recorder: on a second open the count would be 2 and
  // this wait would time out.
  bool openClient(WebSocket& ws, Events& ev) {
    if (!ws.open(server_->wsUrl())) return false;
    return pumpUntil([&] { return ev.opens == 1 && server_->validatorConnected(); }) ;
  }
  test::TempDir world_;
  std::unique_ptr<LocalServer> server_;
};

TEST_F(WebSocketTest, ValidationRoundTripAndEcho) {
  WebSocket ws;
  Events ev(ws);
  ASSERT_TRUE(openClient(ws, ev));
  EXPECT_TRUE(ws.isOpen());

  // The peer asks for a validation; the client answers the way the validator does.
  ws.onMessage = [&](const std::string& text) {
    // This handler replaces the recorder's own, so it has to store the text itself for the checks
    // below.
    ev.messages.push_back(text);
    auto v = json::parse(text);
    // dump() of a JSON number gives bare digits, so hash 987654321 is answered with 987654321:WIN.
    ws.send(v["gameClientHash"].dump() + ":WIN");
  };
  // A braced list whose elements are all pairs starting with a string becomes a JSON object, so
  // atkRoles is {"1": {"id": 1}} and not an array.
  const json request = {{"atkRoles", {{"1", {{"id", 1}}}}},
                        {"defRoles", {{"1", {{"id", 2}}}}},
                        {"randomSeed", 12345},
                        {"gameClientHash", 987654321}};
  ASSERT_TRUE(server_->sendValidation(request));
  ASSERT_TRUE(pumpUntil([&] { return server_->validatorMessages().size() == 1; }));
  EXPECT_EQ(server_->validatorMessages()[0], "987654321:WIN");
  // Compared as parsed JSON, so key order and spacing on the wire do not matter.
  EXPECT_EQ(json::parse(ev.messages.at(0)), request);

  // Echo mode: what the client sends comes straight back, in order.
  ws.onMessage = [&](const std::string& text) { ev.messages.push_back(text); };
  // Echo goes on only after the handler was replaced: the earlier one would try to parse "first"
  // as JSON and throw.
  server_->setValidatorEcho(true);
  ASSERT_TRUE(ws.send("first"));
  // 70000 is above 65535, the largest length a 16-bit field can hold.
  ASSERT_TRUE(ws.send(std::string(70000, 'z')));  // longer than one frame header form
  // Three messages: the validation request from before and the two echoes.
  ASSERT_TRUE(pumpUntil([&] { return ev.messages.size() == 3; }));
  EXPECT_EQ(ev.messages[1], "first");
  EXPECT_EQ(ev.messages[2].size(), 70000u);

  ws.close();
  ASSERT_TRUE(pumpUntil([&] { return ev.closes == 1; }));
  EXPECT_TRUE(ev.errors.empty());
  EXPECT_FALSE(ws.isOpen());
}

TEST_F(WebSocketTest, ThrowingMessageHandlerIsReportedAndTheNextMessagesArrive) {
  test::ErrorCatcher errors;
  WebSocket ws;
  Events ev(ws);
  ASSERT_TRUE(openClient(ws, ev));
  ws.onMessage = [&](const std::string& text) {
    ev.messages.push_back(text);
    // The text is stored before the throw, so "bad" counts as message 0 and "good" is message 1.
    if (text == "bad") throw std::runtime_error("message handler broke");
  };
  ASSERT_TRUE(server_->sendToValidator("bad"));
  ASSERT_TRUE(server_->sendToValidator("good"));
  ASSERT_TRUE(pumpUntil([&] { return ev.messages.size() == 2; }));
  EXPECT_EQ(ev.messages[1], "good");
  EXPECT_TRUE(ws.isOpen());
  // One throw gives one report, and its trace has to say that it came out of a websocket message.
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("message handler broke"), std::string::npos);
  EXPECT_NE(errors.traces[0].find("websocket message"), std::string::npos) << errors.traces[0];
}

// A message over the cap is read to its end and dropped alone: one error, the link stays open
// and the messages around it arrive (in pieces too: a message of ten caps and more).
TEST_F(WebSocketTest, OversizeMessageIsSkippedAloneAndTheLinkStays) {
  WebSocket ws;
  ws.setMaxMessageBytes(1024);
  Events ev(ws);
  ASSERT_TRUE(openClient(ws, ev));
  ASSERT_TRUE(server_->sendToValidator("before"));
  ASSERT_TRUE(server_->sendToValidator(std::string(4096, 'x')));
  // 204807 bytes, about 200 caps. The extra 7 leave a short last piece, which must be skipped too
  // or the next message would be read from the wrong place.
  ASSERT_TRUE(server_->sendToValidator(std::string(200 * 1024 + 7, 'y')));
  ASSERT_TRUE(server_->sendToValidator(std::string(1024, 'z')));  // at the cap: kept
  // Messages arrive in order, so once the last one is in, both long ones have been dealt with and
  // the error count is final.
  ASSERT_TRUE(pumpUntil([&] { return ev.messages.size() == 2; }));
  EXPECT_EQ(ev.messages[0], "before");
  EXPECT_EQ(ev.messages[1], std::string(1024, 'z'));
  EXPECT_EQ(ev.closes, 0);
  EXPECT_TRUE(ws.isOpen());
  // One error for each dropped message, and the text names the cap that was exceeded.
  ASSERT_EQ(ev.errors.size(), 2u);
  EXPECT_NE(ev.errors[0].find("1024"), std::string::npos);
}

// A text of invalid UTF-8 fails the link, as the protocol asks; every answer sent before it
// still reaches the peer, however many were queued.
TEST_F(WebSocketTest, AnswersQueuedBeforeAFailingMessageAllArrive) {
  WebSocket ws;
  Events ev(ws);
  ASSERT_TRUE(openClient(ws, ev));
  ws.onMessage = [&](const std::string& text) {
    ev.messages.push_back(text);
    // Long answers, so that they are still being written when the next message is in.
    for (int i = 0; i < 3; ++i) ws.send(text + ":" + std::to_string(i) + std::string(512 * 1024, '.'));
  };
  for (const char* m : {"a", "b", "c"}) ASSERT_TRUE(server_->sendToValidator(m));
  // The length is given by hand: two bytes that never occur in UTF-8 and the seven of " broken"
  // make 9.
  ASSERT_TRUE(server_->sendToValidator(std::string("\xff\xfe broken", 9)));
  ASSERT_TRUE(pumpUntil([&] { return ev.closes == 1; }));
  // The invalid text itself is never handed to the handler.
  EXPECT_EQ(ev.messages, (std::vector<std::string>{"a", "b", "c"}));
  // Three answers to each of three messages make 9. The client may have closed while the peer is
  // still reading these several megabytes, so this needs its own wait.
  ASSERT_TRUE(pumpUntil([&] { return server_->validatorMessages().size() == 9; }))
      << server_->validatorMessages().size();
  // The last answer is number 2 to "c", so the tail of the queue arrived in order as well.
  EXPECT_EQ(server_->validatorMessages().back().substr(0, 3), "c:2");
}

TEST_F(WebSocketTest, PeerCloseEndsInOneClose) {
  WebSocket ws;
  Events ev(ws);
  ASSERT_TRUE(openClient(ws, ev));
  server_->closeValidator();
  ASSERT_TRUE(pumpUntil([&] { return ev.closes == 1; }));
  // After the close a send is refused with false.
  EXPECT_FALSE(ws.send("late"));
  // The same client can open again (as the validator does after each close).
  ASSERT_TRUE(ws.open(server_->wsUrl()));
  // The recorder counts across both connections, hence 2 opens here, while closes must stay at 1.
  ASSERT_TRUE(pumpUntil([&] { return ev.opens == 2 && server_->validatorSessions() == 2; }));
  EXPECT_EQ(ev.closes, 1);
}

TEST_F(WebSocketTest, FailedConnectsEndInClose) {
  // The port is read while the server still runs, then the stop leaves it without a listener.
  const int freePort = server_->port(localserver::Channel::Log);
  server_->stop();  // nothing listens on its ports any more
  const std::string cases[] = {
      "ws://127.0.0.1:" + std::to_string(freePort) + "/websocket",  // refused
      "wss://127.0.0.1:" + std::to_string(freePort) + "/websocket", // refused, secure
      "http://127.0.0.1:43210/websocket",                           // unsupported scheme
      "ws://127.0.0.1:99999/websocket",                             // bad port
      "not an address",
  };
  for (const auto& url : cases) {
    SCOPED_TRACE(url);
    // A new client and recorder for each address, so the counts start at zero.
    WebSocket ws;
    Events ev(ws);
    // open() returns true even for text that is no address. The failure comes later, through one
    // onError and one onClose, so a caller has a single path to handle.
    ASSERT_TRUE(ws.open(url));
    ASSERT_TRUE(pumpUntil([&] { return ev.closes > 0; }));
    EXPECT_EQ(ev.opens, 0);
    EXPECT_EQ(ev.closes, 1);
    EXPECT_EQ(ev.errors.size(), 1u);
  }
  // A server that refuses the upgrade on another path.
  ASSERT_TRUE(server_->start());
  const std::string other = "ws://127.0.0.1:" + std::to_string(server_->wsPort()) + "/other";
  WebSocket ws;
  Events ev(ws);
  ASSERT_TRUE(ws.open(other));
  ASSERT_TRUE(pumpUntil([&] { return ev.closes > 0; }));
  EXPECT_EQ(ev.opens, 0);
  EXPECT_EQ(ev.errors.size(), 1u);
}

TEST_F(WebSocketTest, PeerServesAgainAfterARestart) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    server_->stop();
    ASSERT_TRUE(server_->start()) << server_->error();
    WebSocket ws;
    Events ev(ws);
    ASSERT_TRUE(openClient(ws, ev));
    // Set in each round, so the test does not depend on the setting surviving a restart.
    server_->setValidatorEcho(true);
    ASSERT_TRUE(ws.send("again"));
    ASSERT_TRUE(pumpUntil([&] { return ev.messages.size() == 1; }));
  }
}

TEST_F(WebSocketTest, DestroyingAnOpenClientCallsNothing) {
  int calls = 0;
  {
    WebSocket ws;
    Events ev(ws);
    ASSERT_TRUE(openClient(ws, ev));
    // These handlers count into a variable that outlives the client. The recorder's own would
    // point at ev, which is destroyed before ws.
    ws.onClose = [&] { ++calls; };
    ws.onError = [&](const std::string&) { ++calls; };
  }
  // The result is not checked: the pump only gives late callbacks time to show up, until the
  // server has seen the peer leave or the limit is reached.
  pumpUntil([&] { return !server_->validatorConnected(); }, 2000);
  EXPECT_EQ(calls, 0);
}

TEST_F(WebSocketTest, DestroyedFromAMessageCallback) {
  auto ws = std::make_unique<WebSocket>();
  auto ev = std::make_unique<Events>(*ws);
  ASSERT_TRUE(openClient(*ws, *ev));
  int messages = 0;
  ws->onMessage = [&](const std::string&) {
    ++messages;
    // This destroys the client and the very function object that is running, so nothing captured
    // may be touched after it.
    ws.reset();
  };
  ASSERT_TRUE(server_->sendToValidator("one"));
  ASSERT_TRUE(server_->sendToValidator("two"));
  ASSERT_TRUE(pumpUntil([&] { return !ws; }));
  pumpUntil([&] { return !server_->validatorConnected(); }, 2000);
  // "two" was sent as well but must not reach a destroyed client, and destroying it does not count
  // as a close.
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(ev->closes, 0);
}

TEST(WebSocketTimeout, SilentPeerEndsTheAttemptAfterTheConnectTimeout) {
  // A socket that listens but never accepts: the TCP connect completes, the handshake never.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which asks the kernel for a free one; getsockname below reads back which one
  // it chose.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  WebSocket ws;
  // 200 ms is far below the 5000 the pump allows, so the client's own timeout ends the wait.
  ws.setConnectTimeoutMs(200);
  Events ev(ws);
  ASSERT_TRUE(ws.open("ws://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/websocket"));
  // EXPECT and not ASSERT, so that a failure still reaches the close of the socket.
  EXPECT_TRUE(pumpUntil([&] { return ev.closes > 0; }, 5000));
  ::close(fd);
  EXPECT_EQ(ev.opens, 0);
  EXPECT_EQ(ev.closes, 1);
  EXPECT_EQ(ev.errors.size(), 1u);
}

TEST(WebSocketUrl, Parse) {
  struct Case {
    const char* url;
    bool ok;
    const char *host, *port, *path;
  };
  // Without a port, ws gives 80 and wss 443; without a path the result is "/". An IPv6 host loses
  // its brackets. Refused are port 0, a port with letters, user info, an empty host, another
  // scheme, and spaces or line breaks. The last three fields of a refused case are not compared.
  const Case cases[] = {
      {"ws://127.0.0.1:43210/websocket", true, "127.0.0.1", "43210", "/websocket"},
      {"ws://localhost", true, "localhost", "80", "/"},
      {"ws://h:0/x", false, "", "", ""},
      {"ws://user@h:1/x", false, "", "", ""},
      {"ws://:1/x", false, "", "", ""},
      {"http://h/x", false, "", "", ""},
      {"ws://h:12a/x", false, "", "", ""},
      {"ws://h:1/a b", false, "", "", ""},
      {"wss://peer.example/websocket", true, "peer.example", "443", "/websocket"},
      {"wss://peer.example:8443", true, "peer.example", "8443", "/"},
      {"ws://[::1]:43210/websocket", true, "::1", "43210", "/websocket"},
      {"ws://[::1]/x", true, "::1", "80", "/x"},
      {"wss://", false, "", "", ""},
      {"ws://h\r\nX: y:1/x", false, "", "", ""},
  };
  for (const auto& c : cases) {
    std::string host, port, path;
    EXPECT_EQ(WebSocket::parseUrl(c.url, host, port, path), c.ok) << c.url;
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
      EXPECT_EQ(path, c.path);
    }
  }
}

TEST(WebSocketUrl, LoopbackHosts) {
  const std::pair<const char*, bool> cases[] = {
      {"localhost", true}, {"LocalHost", true}, {"127.0.0.1", true}, {"127.8.9.10", true},
      {"::1", true},       {"[::1]", true},     {"0.0.0.0", false},  {"10.0.0.1", false},
      {"192.0.2.7", false}, {"localhost.example", false}, {"", false}, {"::ffff:8.8.8.8", false},
  };
  for (const auto& [host, loopback] : cases) EXPECT_EQ(WebSocket::isLoopbackHost(host), loopback) << host;
}

TEST_F(WebSocketTest, HandshakeHeadersAreSentAndMalformedOnesRefused) {
  {
    WebSocket ws;
    ws.setHeaders({{"Authorization", "Bearer abc"}});
    Events ev(ws);
    ASSERT_TRUE(openClient(ws, ev));
    EXPECT_EQ(server_->validatorAuthorization(), "Bearer abc");
  }
  // One list for each rule: no line break in a value, no space in a name, no empty name, no NUL in
  // a value. The NUL needs the explicit length 3, or the string would end after "a".
  const std::vector<std::pair<std::string, std::string>> bad[] = {
      {{"Authorization", "Bearer a\r\nX-Injected: 1"}},
      {{"Bad Name", "v"}},
      {{"", "v"}},
      {{"X-Ok", std::string("a\0b", 3)}},
  };
  for (const auto& headers : bad) {
    SCOPED_TRACE(headers[0].first);
    WebSocket ws;
    ws.setHeaders(headers);
    Events ev(ws);
    ASSERT_TRUE(ws.open(server_->wsUrl()));
    ASSERT_TRUE(pumpUntil([&] { return ev.closes > 0; }));
    EXPECT_EQ(ev.opens, 0);
    EXPECT_EQ(ev.closes, 1);
    ASSERT_EQ(ev.errors.size(), 1u);
    EXPECT_NE(ev.errors[0].find("header"), std::string::npos);
  }
  // Still the 1 of the first client: none of the four refused attempts became a session.
  EXPECT_EQ(server_->validatorSessions(), 1);
}

TEST_F(WebSocketTest, AnUnreadableTrustFileEndsTheSecureAttemptInOneClose) {
  WebSocket ws;
  // The file is never created, so reading it must fail; the error text checked below tells this
  // failure from a failed TLS handshake.
  ws.setTrustFile(world_ / "missing.pem");
  Events ev(ws);
  ASSERT_TRUE(ws.open("wss://localhost:" + std::to_string(server_->wsPort()) + "/websocket"));
  ASSERT_TRUE(pumpUntil([&] { return ev.closes > 0; }));
  EXPECT_EQ(ev.opens, 0);
  EXPECT_EQ(ev.closes, 1);
  ASSERT_EQ(ev.errors.size(), 1u);
  EXPECT_NE(ev.errors[0].find("trusted certificates"), std::string::npos) << ev.errors[0];
  // A plain peer spoken to with TLS: the secure handshake fails, one close.
  WebSocket ws2;
  // Bounds the attempt in case the plain peer leaves the TLS greeting unanswered.
  ws2.setConnectTimeoutMs(1000);
  Events ev2(ws2);
  ASSERT_TRUE(ws2.open("wss://127.0.0.1:" + std::to_string(server_->wsPort()) + "/websocket"));
  ASSERT_TRUE(pumpUntil([&] { return ev2.closes > 0; }));
  EXPECT_EQ(ev2.opens, 0);
  EXPECT_EQ(ev2.closes, 1);
  EXPECT_EQ(ev2.errors.size(), 1u);
}

}  // namespace
}  // namespace tw

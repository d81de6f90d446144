// HTTP client against the local server on loopback: the envelope both ways, failures, files.
#include <gtest/gtest.h>

#include <optional>

#include "localserver/local_server.h"
#include "net_test_util.h"
#include "platform/net/http.h"
#include "platform/sys/json_util.h"
#include "platform/sys/xxtea.h"

namespace tw {
namespace {

using localserver::Channel;
using localserver::Failure;
using localserver::LocalServer;
using nlohmann::json;
using test::pumpUntil;

// The server and the test's own encoding must use the same key, or neither could read the other's
// bodies.
const std::string kKey = "k8Test!x";

// Sends one request the way the request layer does and waits for the outcome.
HttpResponse roundTrip(HttpClient& http, const std::string& url, const std::string& body, long timeoutMs = 5000) {
  std::optional<HttpResponse> got;
  HttpRequest req;
  req.url = url;
  req.body = body;
  req.timeoutMs = timeoutMs;
  http.post(req, [&](const HttpResponse& r) { got = r; });
  // The client is passed along so that it is driven while waiting. The 10 second limit exceeds the
  // default request time-out of 5 seconds, so a stalled request normally ends with its own error
  // first.
  EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }, 10000, http));
  // A fatal assertion cannot be used in a function that returns a value, so after a failed wait
  // the caller gets a default response.
  return got.value_or(HttpResponse{});
}

// The parameter switches the cipher on or off, so each test on this fixture runs once with
// encrypted bodies and once with plain ones.
class HttpTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    localserver::Options o;
    o.worldDir = world_.path();
    o.cipher = GetParam();
    o.key = kKey;
    server_ = std::make_unique<LocalServer>(o);
    ASSERT_TRUE(server_->start()) << server_->error();
  }
  // Builds a request body as the server expects it in the current mode: encoded first, then
  // encrypted if the cipher is on.
  std::string wire(const json& body) const {
    const std::string text = encodeBody(body);
    return GetParam() ? xxteaEncrypt(text, kKey) : text;
  }
  // Reverses the reply's envelope. A failed decryption and text that does not parse both end as an
  // empty result, so tests need not tell the modes apart.
  std::optional<json> decode(const std::string& body) const {
    std::optional<std::string> plain = GetParam() ? xxteaDecrypt(body, kKey) : std::optional<std::string>(body);
    if (!plain) return std::nullopt;
    return parseJson(*plain);
  }

  // Members are destroyed in reverse order: the client goes first, then the server, and the
  // directory the server reads from last.
  test::TempDir world_;
  std::unique_ptr<LocalServer> server_;
  HttpClient http_;
};

TEST_P(HttpTest, RoundTripRecordsTheBodyAndAnswersFromTheWorld) {
  // The world answers a request from the file that carries the request's name.
  test::writeFile(world_ / "GetServerList.json", R"({"serverLists":[{"id":7,"name":"七"}]})");
  // A string that looks like an empty object sits beside a real empty object, to show that the
  // encoder converts only the latter.
  const json body = {{"playerId", 115}, {"text", "{}"}, {"empty", json::object()}};
  HttpResponse r = roundTrip(http_, server_->baseUrl(Channel::LoadBalance) + "GetServerList", wire(body));
  ASSERT_TRUE(r.ok()) << r.error;
  auto reply = decode(r.body);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["serverLists"][0]["name"], "七");

  auto got = server_->requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].channel, Channel::LoadBalance);
  EXPECT_EQ(got[0].name, "GetServerList");
  ASSERT_TRUE(got[0].decoded);
  EXPECT_EQ(got[0].body["text"], "{}");               // string kept
  EXPECT_EQ(got[0].body["empty"], json::array());      // empty object went out as []
  EXPECT_EQ(got[0].body["playerId"], 115);
}

TEST_P(HttpTest, ScriptedRepliesAndRefusals) {
  const std::string url = server_->baseUrl(Channel::Game) + "Login";
  server_->setReply("Login", {{"status", 0}, {"who", "fixed"}});
  server_->queueReply("Login", {{"who", "queued"}}, 2);
  // The three kinds of reply are used up in order: two queued ones, then this single refusal, then
  // the fixed reply for whatever follows.
  server_->refuse("Login", 3, "账号已封停");
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    HttpResponse r = roundTrip(http_, url, wire({{"type", 1}}));
    ASSERT_TRUE(r.ok()) << r.error;
    auto v = decode(r.body);
    ASSERT_TRUE(v);
    // Flattens each reply to one string, either its "who" or "status:message", so the whole
    // sequence can be compared at once.
    seen.push_back(v->contains("who") ? (*v)["who"].get<std::string>()
                                      : std::to_string((*v)["status"].get<int>()) + ":" +
                                            (*v)["message"].get<std::string>());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"queued", "queued", "3:账号已封停", "fixed", "fixed"}));
}

TEST_P(HttpTest, NameWithTrailingBlankAndUnknownName) {
  test::writeFile(world_ / "SetSound.json", R"({"status":0,"soundOn":1})");
  // The blank at the end is part of the name. The server records it as sent, yet still finds the
  // reply in the file without the blank.
  HttpResponse r = roundTrip(http_, server_->baseUrl(Channel::Game) + "SetSound ", wire({{"soundOn", 1}}));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ((*decode(r.body))["soundOn"], 1);
  EXPECT_EQ(server_->requests().at(0).name, "SetSound ");

  // No reply was set up for this name, so the server falls back to a bare status of 0.
  r = roundTrip(http_, server_->baseUrl(Channel::Log) + "log.SaveClientError", wire(json::object()));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*decode(r.body), (json{{"status", 0}}));
}

// One way of failing and how the client must show it. A wanted status of 0 means that no HTTP
// reply arrived.
struct FailCase {
  const char* label;
  Failure how;
  long timeoutMs;
  long wantStatus;
  bool wantError;
};

TEST_P(HttpTest, FailuresAreReportedNeverAsSuccess) {
  const FailCase cases[] = {
      {"no reply past the time-out", Failure::NoReply, 300, 0, true},
      {"HTTP 500", Failure::Http500, 5000, 500, false},
      {"dropped connection", Failure::CloseConnection, 5000, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    server_->fail("StartTask", c.how);
    // The silent server is given only 300 ms, so the time-out decides that case quickly.
    HttpResponse r = roundTrip(http_, server_->baseUrl(Channel::Game) + "StartTask", wire({{"taskId", 1}}), c.timeoutMs);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, c.wantStatus);
    // An HTTP 500 leaves the error text empty, so callers must test ok() and not the error text
    // alone.
    EXPECT_EQ(!r.error.empty(), c.wantError) << r.error;
  }
}

TEST_P(HttpTest, GarbageReplyDoesNotDecode) {
  server_->fail("GetSystemNotice", Failure::Garbage);
  HttpResponse r = roundTrip(http_, server_->baseUrl(Channel::LoadBalance) + "GetSystemNotice", wire({}));
  // The transport succeeded, so a status of 200 does not promise a readable body; decoding has to
  // be checked separately.
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(decode(r.body).has_value());
}

TEST_P(HttpTest, UndecodableRequestIsRecordedAsSuch) {
  // The text is neither JSON nor a valid encrypted body, so it fails in both modes. The server
  // still answers and keeps a record of it.
  HttpResponse r = roundTrip(http_, server_->baseUrl(Channel::Game) + "Login", "not a body!");
  EXPECT_EQ(r.status, 200);
  ASSERT_EQ(server_->requests().size(), 1u);
  EXPECT_FALSE(server_->requests()[0].decoded);
}

INSTANTIATE_TEST_SUITE_P(Cipher, HttpTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// Covers client behaviour that does not depend on the envelope, so the cipher options keep their
// defaults and bodies are written as plain text.
class HttpPlainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    localserver::Options o;
    o.worldDir = world_.path();
    server_ = std::make_unique<LocalServer>(o);
    ASSERT_TRUE(server_->start()) << server_->error();
  }
  test::TempDir world_;
  test::TempDir files_;
  std::unique_ptr<LocalServer> server_;
  HttpClient http_;
};

TEST_F(HttpPlainTest, ConnectionRefusedReportsStatusZero) {
  // The port is read while the server is up; once stopped, the same address has no listener.
  const int port = server_->port(Channel::Log);
  server_->stop();
  HttpResponse r = roundTrip(http_, "http://127.0.0.1:" + std::to_string(port) + "/SaveAccountLog", "{}");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpPlainTest, ReplyOverItsCapFails) {
  server_->setReply("Big", json{{"blob", std::string(10000, 'x')}});
  std::optional<HttpResponse> got;
  HttpRequest req;
  req.url = server_->baseUrl(Channel::Game) + "Big";
  req.body = "{}";
  // The reply carries more than 10000 bytes, ten times this limit.
  req.maxReplyBytes = 1000;
  http_.post(req, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }, 5000, http_));
  // Although the server did answer, the result looks like a transport failure, and no partial body
  // is handed over.
  EXPECT_EQ(got->status, 0);
  EXPECT_NE(got->error.find("cap"), std::string::npos);
  EXPECT_TRUE(got->body.empty());
}

TEST_F(HttpPlainTest, CancelledRequestNeverCallsBack) {
  server_->fail("Hold", Failure::NoReply);
  int calls = 0;
  HttpRequest req;
  req.url = server_->baseUrl(Channel::Game) + "Hold";
  HttpHandle h = http_.post(req, [&](const HttpResponse&) { ++calls; });
  ASSERT_NE(h, 0u);
  // Waiting until the server has recorded the request makes sure the cancel hits one already in
  // flight.
  ASSERT_TRUE(pumpUntil([&] { return server_->requests().size() == 1; }, 5000, http_));
  EXPECT_TRUE(http_.cancel(h));
  // A handle is spent after its first cancel.
  EXPECT_FALSE(http_.cancel(h));
  // A second request still goes through after the cancel.
  HttpResponse r = roundTrip(http_, server_->baseUrl(Channel::Game) + "Other", "{}");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http_.pending(), 0u);
}

TEST_F(HttpPlainTest, CallbackMayStartTheNextRequest) {
  std::vector<long> statuses;
  HttpRequest req;
  req.url = server_->baseUrl(Channel::Game) + "A";
  req.body = "{}";
  // Posting from inside a callback must not disturb the client's handling of the request being
  // finished; both statuses have to arrive.
  http_.post(req, [&](const HttpResponse& r) {
    statuses.push_back(r.status);
    HttpRequest again = req;
    again.url = server_->baseUrl(Channel::Game) + "B";
    http_.post(again, [&](const HttpResponse& r2) { statuses.push_back(r2.status); });
  });
  ASSERT_TRUE(pumpUntil([&] { return statuses.size() == 2; }, 5000, http_));
  EXPECT_EQ(server_->requests().at(1).name, "B");
}

TEST_F(HttpPlainTest, ThrowingHandlersReachTheErrorHandlerAndOthersStillRun) {
  test::ErrorCatcher errors;
  std::vector<std::string> replies;
  for (const char* name : {"First", "Second", "Third"}) {
    HttpRequest req;
    req.url = server_->baseUrl(Channel::Game) + name;
    req.body = "{}";
    // The name is captured by value because the loop variable is gone when the reply arrives.
    http_.post(req, [&replies, name](const HttpResponse&) {
      replies.push_back(name);
      // The first reply to arrive throws, whichever it is. It is recorded before the throw, so the
      // count still reaches three.
      if (replies.size() == 1) throw std::runtime_error("reply handler broke");
    });
  }
  int stepRuns = 0;
  // The return type is spelled out because a body that only throws would be deduced as returning
  // void.
  http_.defer([&]() -> bool {
    ++stepRuns;
    throw std::runtime_error("step broke");
  });
  ASSERT_TRUE(pumpUntil([&] { return replies.size() == 3; }, 5000, http_));
  // The condition is never met, so this just keeps the client running for 30 ms, long enough for a
  // wrongly retried step to show up in the count.
  pumpUntil([] { return false; }, 30, http_);
  EXPECT_EQ(stepRuns, 1);  // a throwing step is dropped, not retried every frame
  EXPECT_EQ(http_.pending(), 0u);
  ASSERT_EQ(errors.messages.size(), 2u);
  // The reply and the step may fail in either order, so both messages and traces are searched as
  // one text.
  std::string all = errors.messages[0] + "|" + errors.traces[0] + "|" + errors.messages[1] + "|" + errors.traces[1];
  EXPECT_NE(all.find("reply handler broke"), std::string::npos) << all;
  EXPECT_NE(all.find("http reply"), std::string::npos) << all;
  EXPECT_NE(all.find("step broke"), std::string::npos) << all;
}

TEST_F(HttpPlainTest, DownloadWritesTheFileOnlyWhenComplete) {
  test::writeFile(world_ / "updates/pack.bin", std::string(300000, 'p'));
  const std::string dest = files_ / "sub/pack.bin";
  // The target exists beforehand, so the failed download can be seen to leave the old content
  // alone.
  test::writeFile(dest, "previous");

  struct Case {
    const char* file;
    long wantStatus;
    std::string wantContent;
  };
  // The order matters: the missing file comes first, while the target still holds "previous"; the
  // second case then replaces it.
  const Case cases[] = {
      {"missing.bin", 404, "previous"},
      {"pack.bin", 200, std::string(300000, 'p')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::optional<HttpResponse> got;
    std::uint64_t lastNow = 0, lastTotal = 0;
    HttpDownload d;
    d.url = server_->updateBaseUrl() + c.file;
    d.path = dest;
    http_.download(d, [&](std::uint64_t now, std::uint64_t total) { lastNow = now, lastTotal = total; },
                   [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }, 5000, http_));
    EXPECT_EQ(got->status, c.wantStatus);
    EXPECT_EQ(test::readFile(dest), c.wantContent);
    if (c.wantStatus == 200) {
      // The last progress report must give the full size, both as received and as total.
      EXPECT_EQ(lastNow, 300000u);
      EXPECT_EQ(lastTotal, 300000u);
    }
  }
  // No temporary file is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files_ / "sub"), {}), 1);
}

TEST(HttpUrl, EscapesBlanksAndUnsafeBytes) {
  EXPECT_EQ(HttpClient::escapeUrl("http://h:1/SetSound "), "http://h:1/SetSound%20");
  // Blanks, quotes, angle brackets, control bytes and bytes above ASCII become a percent sign with
  // two uppercase hex digits.
  EXPECT_EQ(HttpClient::escapeUrl("http://h/a b\"<>\x01\xe4"), "http://h/a%20b%22%3C%3E%01%E4");
  // Characters that give a URL its structure, such as the question mark and equals sign, pass
  // through unchanged.
  EXPECT_EQ(HttpClient::escapeUrl("http://h/log.SaveClientError?x=1"), "http://h/log.SaveClientError?x=1");
}

}  // namespace
}  // namespace tw

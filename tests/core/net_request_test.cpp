// The request layer against the local server over real loopback HTTP.
#include <gtest/gtest.h>

#include <stdexcept>

#include "net_fixture.h"
#include "platform/base/error.h"

namespace coretest {
namespace {

using tw::localserver::Failure;

// ---- Envelope ----

class EnvelopeTest : public NetTest, public ::testing::WithParamInterface<bool> {};

// Runs twice with the same assertions, once plain and once ciphered, because encryption must not
// alter what the server decodes. The body mixes shapes that convert with ones that must not: an
// empty object becomes an empty list at the top level and inside another record, while the text
// "{}" stays text.
TEST_P(EnvelopeTest, BodyAndReplyTravelWithEmptyTablesAsListsAndStringsUntouched) {
  startServer(GetParam());
  // The inner braces hold a pair that begins with a string, so nlohmann builds the object
  // {"50001": 12} and not a list. The check on the reply further down reads it back by that key.
  server->setReply("pass.EventPoint", json{{"status", 0}, {"gift", {{"50001", 12}}}});
  Calls calls;
  // The caller's "id" collides with the identity field on purpose: the text must give way to the
  // number 4711 in the sent body.
  gameServerRequest(json{{"emptyMap", json::object()},
                         {"emptyList", json::array()},
                         {"nested", {{"inner", json::object()}}},
                         {"text", "{}"},
                         {"id", "caller's own id"}},
                    "pass.EventPoint", calls.cb());
  // The callback holds the address of calls, so that object has to outlive the pumping. Asserting
  // here also protects the indexed access to the first call below.
  ASSERT_TRUE(pumpUntil([&] { return !calls.calls.empty(); }));

  auto got = server->requests("pass.EventPoint");
  ASSERT_EQ(got.size(), 1u);
  ASSERT_TRUE(got[0].decoded) << "the server could not read the body";
  EXPECT_EQ(got[0].channel, Channel::Game);
  const json& body = got[0].body;
  EXPECT_EQ(body["emptyMap"], json::array());
  EXPECT_EQ(body["emptyList"], json::array());
  EXPECT_EQ(body["nested"]["inner"], json::array());
  EXPECT_EQ(body["text"], "{}") << "a string holding {} must be sent unchanged";
  EXPECT_EQ(body["id"], 4711) << "the channel's identity field wins over the caller's";
  EXPECT_EQ(body["token"], "T0ken-Secret-42");

  ASSERT_EQ(calls.calls.size(), 1u);
  EXPECT_TRUE(calls.calls[0].success);
  EXPECT_EQ(calls.calls[0].reply["gift"]["50001"], 12);
  EXPECT_FALSE(IS_COMMUNICATION_SERVER);
  EXPECT_TRUE(ui->toasts.empty());
}

// The generator turns the parameter into a suffix, so the runs end in /Off and /On instead of /0
// and /1. Suffixes must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cipher, EnvelopeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(NetTest, CipheredBodyIsNotReadableWithoutTheKey) {
  startServer(true);
  // startServer gives the same key to the server and to the globals, so the override has to come
  // after it; set earlier, it would be replaced.
  HTTP_ENCRYPT_KEY = "otherkey";  // the server keeps the real key
  Calls calls;
  gameServerRequest(json{{"a", 1}}, "SignIn", calls.cb());
  // Waiting for the transfer to finish, not for the callback, lets the size checks below show that
  // exactly one call happened. A missing call then fails at once instead of using up the time
  // limit.
  ASSERT_TRUE(settle());
  auto got = server->requests("SignIn");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].decoded);
  // A reply under another key is undecodable: the caller hears of a failure, never of success.
  ASSERT_EQ(calls.calls.size(), 1u);
  EXPECT_FALSE(calls.calls[0].success);
}

// ---- Channels and their identity fields ----

struct ChannelCase {
  const char* label;
  // A plain function pointer carries no default arguments, so a call through it must pass the
  // callback even where the function itself lets it be left out.
  void (*send)(json, const std::string&, NetCallback);
  Channel channel;
  // The brace shape decides the JSON type: a list of pairs such as {{"id", 4711}} becomes an
  // object, walked below by key and value. The plain strings given to the next member become a
  // list of field names.
  json expected;   // fields the channel adds
  json absent;     // fields it must not add
};

TEST_F(NetTest, EachChannelAddsItsOwnFieldsAndGoesToItsOwnServer) {
  startServer(false);
  const ChannelCase cases[] = {
      {"game", gameServerRequest, Channel::Game, {{"id", 4711}, {"token", "T0ken-Secret-42"}},
       {"loginName", "password"}},
      {"loadBalance", loadBalanceRequest, Channel::LoadBalance, {{"id", 4711}},
       {"token", "loginName", "password"}},
      {"login", loginServerRequest, Channel::Login,
       {{"loginName", "dev-account"}, {"password", "Pa55-Secret-17"}}, {"id", "token"}},
      {"log", logServerRequest, Channel::Log, {{"id", 4711}, {"token", "T0ken-Secret-42"}},
       {"loginName", "password"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The four rounds share the name "Probe", so the records of the previous round must go first.
    // The request list is then read without a name filter, and a size of one also shows that no
    // second server was contacted.
    server->clearRequests();
    Calls calls;
    c.send(json{{"field", c.label}}, "Probe", calls.cb());
    ASSERT_TRUE(pumpUntil([&] { return !calls.calls.empty(); }));
    auto got = server->requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].channel, c.channel);
    EXPECT_EQ(got[0].name, "Probe");
    EXPECT_EQ(got[0].body["field"], c.label);
    // The body is not const, so looking up a missing key yields null. That differs from the
    // expected value and is reported as a failure under the key's name.
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
      EXPECT_EQ(got[0].body[it.key()], it.value()) << it.key();
    }
    // This tests presence, not value: a field sent as null would fail here too.
    for (const auto& key : c.absent) EXPECT_FALSE(got[0].body.contains(key)) << key;
    EXPECT_TRUE(calls.calls[0].success);
  }
}

TEST_F(NetTest, LogChannelRecordsGetTheirOwnFields) {
  startServer(false);
  Calls calls;
  logServerRequest(json::object(), "SaveAccountLog", calls.cb());
  // Single quotes in both error fields must arrive as double quotes: it's 'bad' turns into it"s
  // "bad". The apostrophe inside a word is replaced like the others.
  logServerRequest(json{{"error", "it's 'bad'"}, {"detail_err", "at 'x'"}}, "SaveClientError",
                   calls.cb());
  ASSERT_TRUE(pumpUntil([&] { return calls.calls.size() == 2; }));

  // Both requests are in flight together, so each is looked up by name and no order of arrival is
  // assumed.
  auto account = server->requests("SaveAccountLog");
  ASSERT_EQ(account.size(), 1u);
  const json& a = account[0].body;
  EXPECT_EQ(a["game"], "qvdzo");
  EXPECT_EQ(a["pfid"], "10057");
  EXPECT_EQ(a["pfname"], "UC");
  EXPECT_EQ(a["accountid"], 4711);
  EXPECT_EQ(a["mac"], "device-under-test");
  EXPECT_EQ(a["idfa"], "");
  EXPECT_EQ(a["ip"], "");
  EXPECT_EQ(a["devicetype"], "");
  // Converting a JSON value that is not text to std::string throws, so the type is asserted before
  // the copy is made.
  ASSERT_TRUE(a["createtime"].is_string());
  const std::string t = a["createtime"];
  // Date and time in the form YYYY-MM-DD HH:MM:SS take 4+1+2+1+2 characters, one blank and
  // 2+1+2+1+2, which makes 19. The separators then sit at 4, 7, 10, 13 and 16. Only the shape is
  // checked, not the clock, and the asserted length keeps the indexes in range.
  ASSERT_EQ(t.size(), 19u) << t;
  EXPECT_EQ(t[4], '-');
  EXPECT_EQ(t[7], '-');
  EXPECT_EQ(t[10], ' ');
  EXPECT_EQ(t[13], ':');
  EXPECT_EQ(t[16], ':');

  auto err = server->requests("SaveClientError");
  ASSERT_EQ(err.size(), 1u);
  EXPECT_EQ(err[0].body["error"], "it\"s \"bad\"");
  EXPECT_EQ(err[0].body["detail_err"], "at \"x\"");
}

// ---- Refusals and what counts as accepted ----

TEST_F(NetTest, RefusalShowsTheMessageAndOnlyTheGameChannelCallsBack) {
  startServer(true);
  struct Case {
    const char* label;
    void (*send)(json, const std::string&, NetCallback);
    // True where the caller itself is told of the refusal. On the other channels the toast is the
    // sole sign of it.
    bool callsBack;
  } cases[] = {{"game", gameServerRequest, true},
               {"loadBalance", loadBalanceRequest, false},
               {"login", loginServerRequest, false},
               {"log", logServerRequest, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui->toasts.clear();
    server->refuse("BuyCoin", 3, "金币不足");
    Calls calls;
    c.send(json::object(), "BuyCoin", calls.cb());
    // Three of the four channels make no call at all here, so waiting for a callback would run
    // into the time limit. Once the transfers are settled, an empty call list is a real result.
    ASSERT_TRUE(settle());
    ASSERT_EQ(ui->toasts.size(), 1u);
    EXPECT_EQ(ui->toasts[0].text, "金币不足");
    if (c.callsBack) {
      ASSERT_EQ(calls.calls.size(), 1u);
      EXPECT_FALSE(calls.calls[0].success);
      EXPECT_EQ(calls.calls[0].reply["status"], 3);
    } else {
      EXPECT_TRUE(calls.calls.empty());
    }
    // A refusal is still an answer. The retry dialog belongs to replies that did not arrive, and
    // must stay closed.
    EXPECT_TRUE(ui->dialogs.empty());
    EXPECT_FALSE(IS_COMMUNICATION_SERVER);
  }
}

TEST_F(NetTest, StatusDecidesAcceptance) {
  startServer(false);
  struct Case {
    const char* label;
    json reply;
    bool success;
  } cases[] = {
      {"status 0", {{"status", 0}, {"v", 1}}, true},
      {"no status", {{"v", 1}}, true},
      {"bare text", "系统公告", true},
      {"bare number", 7, true},
      {"status 0.0", {{"status", 0.0}}, true},
      {"status text \"0\"", {{"status", "0"}, {"message", "m"}}, false},
      {"status 1", {{"status", 1}, {"message", "m"}}, false},
      {"status -1", {{"status", -1}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    server->queueReply("GetMainSceneFlags", c.reply);
    Calls calls;
    gameServerRequest(json::object(), "GetMainSceneFlags", calls.cb());
    ASSERT_TRUE(settle());
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_EQ(calls.calls[0].success, c.success);
    // The reply is handed over whole in the refused cases as well, so a caller can read status and
    // message itself.
    EXPECT_EQ(calls.calls[0].reply, c.reply);
  }
}

TEST_F(NetTest, RefusalWithoutMessageAsksForTheToastsDefaultText) {
  startServer(false);
  // The reply has a status but no message field. The refusal must still produce one toast and not
  // be dropped for lack of text.
  server->queueReply("SignIn", json{{"status", 2}});
  Calls calls;
  gameServerRequest(json::object(), "SignIn", calls.cb());
  ASSERT_TRUE(settle());
  ASSERT_EQ(ui->toasts.size(), 1u);
  EXPECT_EQ(ui->toasts[0].text, "");
}

TEST_F(NetTest, WithoutCallbackNothingIsShownButTheFlagStillClears) {
  startServer(false);
  server->refuse("SignIn", 5, "no");
  server->fail("SignOut", Failure::Http500);
  gameServerRequest(json::object(), "SignIn");
  gameServerRequest(json::object(), "SignOut");
  // Nothing has been pumped yet, so this shows that flag and counter are raised by the send
  // itself. Both requests count although neither has a callback.
  EXPECT_TRUE(IS_COMMUNICATION_SERVER);
  EXPECT_EQ(pendingGameRequests(), 2);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(IS_COMMUNICATION_SERVER);
  // The refusal would otherwise raise a toast and the HTTP 500 a dialog. Leaving out the callback
  // silences both.
  EXPECT_TRUE(ui->toasts.empty());
  EXPECT_TRUE(ui->dialogs.empty());
}

// ---- Missing replies and the retry dialog ----

TEST_F(NetTest, MissingReplyOffersRetryThatResendsTheSameRequest) {
  startServer(true);
  // The failure is used up by the first request, and the reply set on the next line answers the
  // resend. One test can thus follow a request from failure to success.
  server->fail("StartTask", Failure::Http500);
  server->setReply("StartTask", json{{"status", 0}, {"map", "ok"}});
  Calls calls;
  json body{{"taskId", "10101"}, {"list", json::array()}};
  gameServerRequest(body, "StartTask", calls.cb());
  ASSERT_TRUE(settle());
  ASSERT_EQ(ui->dialogs.size(), 1u);
  EXPECT_EQ(ui->dialogs[0].text, "网络数据错误");
  // A missing reply is not reported to the caller yet, since the retry may still bring the answer.
  // Calling back here as well would make two calls for one request.
  EXPECT_TRUE(calls.calls.empty());
  EXPECT_FALSE(IS_COMMUNICATION_SERVER) << "cleared when the failure arrives";

  TOKEN = "T0ken-Renewed-43";  // the identity fields are filled in again on a resend
  // The dialog holds the request as a stored function. Running it sends at once, so the flag is up
  // again before anything is pumped.
  ui->dialogs[0].retry();
  EXPECT_TRUE(IS_COMMUNICATION_SERVER);
  ASSERT_TRUE(pumpUntil([&] { return !calls.calls.empty(); }));
  auto got = server->requests("StartTask");
  // The server records a request even when it answers with a failure, hence two entries: the first
  // attempt and the resend.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].body["taskId"], got[1].body["taskId"]);
  EXPECT_EQ(got[1].body["list"], json::array());
  EXPECT_EQ(got[0].body["token"], "T0ken-Secret-42");
  EXPECT_EQ(got[1].body["token"], "T0ken-Renewed-43");
  ASSERT_EQ(calls.calls.size(), 1u);
  EXPECT_TRUE(calls.calls[0].success);
  EXPECT_EQ(calls.calls[0].reply["map"], "ok");
}

TEST_F(NetTest, EveryMissingKindOpensTheDialogAndCancelNeverCallsBack) {
  startServer(false);
  for (Failure how : {Failure::Http500, Failure::CloseConnection}) {
    ui->dialogs.clear();
    server->fail("GetServerList", how);
    Calls calls;
    loadBalanceRequest(json::object(), "GetServerList", calls.cb());
    ASSERT_TRUE(settle());
    ASSERT_EQ(ui->dialogs.size(), 1u);
    ui->dialogs[0].cancel();
    // Settling again after the cancel gives anything it might have started time to finish, so the
    // empty call list below is conclusive.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls.calls.empty());
  }
  // A refused connection (nothing listening) is a missing reply too.
  LOGIN_SERVER_URL = "http://127.0.0.1:1/";
  Calls calls;
  loginServerRequest(json::object(), "LoginAuth", calls.cb());
  ASSERT_TRUE(settle());
  // Dialogs are cleared at the start of a round, not at its end. The one from the CloseConnection
  // round is still there, and the refused connection adds the second.
  EXPECT_EQ(ui->dialogs.size(), 2u);
}

// Unlike the load-balance case above, cancelling here must end in one call, so that a caller
// waiting on a game request learns that it is over.
TEST_F(NetTest, CancellingTheGameChannelsRetryCallsBackWithFailure) {
  startServer(false);
  for (Failure how : {Failure::Http500, Failure::CloseConnection}) {
    ui->dialogs.clear();
    server->fail("pass.FightComplete", how);
    Calls calls;
    gameServerRequest(json{{"teamId", "1001"}}, "pass.FightComplete", calls.cb());
    ASSERT_TRUE(settle());
    ASSERT_EQ(ui->dialogs.size(), 1u);
    EXPECT_TRUE(calls.calls.empty()) << "nothing before the player chooses";
    ui->dialogs[0].cancel();
    ASSERT_TRUE(settle());
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_FALSE(calls.calls[0].success);
    // No server reply exists at this point, so the layer makes up a record whose status is
    // NET_FAILED_STATUS. Callers can read status as they would after a refusal.
    EXPECT_EQ(calls.calls[0].reply["status"], NET_FAILED_STATUS);
    EXPECT_FALSE(IS_COMMUNICATION_SERVER);
    EXPECT_TRUE(ui->toasts.empty()) << "a cancel shows no server message";
  }
  // A game request without a callback cancels quietly.
  ui->dialogs.clear();
  server->fail("SignIn", Failure::Http500);
  gameServerRequest(json::object(), "SignIn");
  ASSERT_TRUE(settle());
  // Without a callback the dialog does not open in the first place, so there is nothing to cancel.
  EXPECT_TRUE(ui->dialogs.empty());
}

// The same failure opens a dialog on the other channels. Here it ends without dialog, toast or
// callback, so code that logs must not wait for the call.
TEST_F(NetTest, LogChannelShowsNothingForAMissingReply) {
  startServer(false);
  server->fail("SaveAccountLog", Failure::Http500);
  Calls calls;
  logServerRequest(json::object(), "SaveAccountLog", calls.cb());
  ASSERT_TRUE(settle());
  EXPECT_TRUE(ui->dialogs.empty());
  EXPECT_TRUE(ui->toasts.empty());
  EXPECT_TRUE(calls.calls.empty());
}

// ---- Undecodable replies ----

TEST_F(NetTest, UndecodableReplyReachesTheErrorHandlerAndClearsTheFlag) {
  for (bool cipher : {false, true}) {
    SCOPED_TRACE(cipher ? "cipher on" : "cipher off");
    startServer(cipher);
    ui->toasts.clear();
    server->fail("StartTask", Failure::Garbage);
    // The counter keeps running between rounds, so the second round would fail against a fixed
    // number. Each round compares with its own starting value.
    const unsigned long errorsBefore = tw::errorCount();
    Calls calls;
    gameServerRequest(json::object(), "StartTask", calls.cb());
    ASSERT_TRUE(settle());
    // The caller hears of it as of a refusal, once, without a reply of the server's.
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_FALSE(calls.calls[0].success);
    // Comparing the whole record shows that status is its one field and that nothing of the
    // unreadable reply slips through.
    EXPECT_EQ(calls.calls[0].reply, (json{{"status", NET_FAILED_STATUS}}));
    EXPECT_EQ(tw::errorCount(), errorsBefore + 1);
    EXPECT_FALSE(IS_COMMUNICATION_SERVER);
    EXPECT_EQ(pendingGameRequests(), 0);
    ASSERT_EQ(ui->toasts.size(), 1u);
    EXPECT_EQ(ui->toasts[0].mode, "mainError");
    EXPECT_NE(ui->toasts[0].text.find("StartTask"), std::string::npos) << ui->toasts[0].text;
    EXPECT_TRUE(ui->dialogs.empty());
    // Ends this round's server and swaps in a fresh client before startServer creates the next
    // server, so no connection from the plain round is carried into the ciphered one.
    stopServer();
  }
}

TEST_F(NetTest, ExceptionInACallbackGoesToTheErrorHandler) {
  startServer(false);
  const unsigned long errorsBefore = tw::errorCount();
  gameServerRequest(json::object(), "SignIn",
                    [](const json&, bool) { throw std::runtime_error("callback broke"); });
  // The exception must be caught inside the request layer. If it escaped, it would leave through
  // the pump and end the test before the checks below.
  ASSERT_TRUE(settle());
  EXPECT_EQ(tw::errorCount(), errorsBefore + 1);
  ASSERT_EQ(ui->toasts.size(), 1u);
  EXPECT_NE(ui->toasts[0].text.find("callback broke"), std::string::npos);
  EXPECT_FALSE(IS_COMMUNICATION_SERVER);
}

TEST_F(NetTest, ABodyThatIsNoRecordIsAnErrorAndSendsNothing) {
  startServer(false);
  const unsigned long errorsBefore = tw::errorCount();
  Calls calls;
  gameServerRequest(json::array({1, 2}), "SignIn", calls.cb());
  // This lower-level call takes the full address and reports by its result that nothing was sent.
  // A bare text is no more a record than the list above.
  EXPECT_FALSE(postJsonRequest("text", GAME_SERVER_URL + "SignIn", nullptr));
  ASSERT_TRUE(settle());
  EXPECT_EQ(tw::errorCount(), errorsBefore + 2);
  EXPECT_TRUE(server->requests().empty());
  EXPECT_FALSE(IS_COMMUNICATION_SERVER);
  // The body is checked before the mask is laid. In the other order a rejected request would leave
  // a mask that no reply removes.
  EXPECT_EQ(ui->masksAdded, 0);
}

// ---- The in-flight flag counts ----

TEST_F(NetTest, FlagStaysSetWhileAnyGameRequestStillWaits) {
  startServer(false);
  // Short time-outs let the unanswered request expire well inside the 5000 ms that settle allows.
  setNetTimeouts(1000, 1500);
  server->fail("TaskBossGet", Failure::NoReply);
  Calls quick, slow;
  gameServerRequest(json::object(), "TaskBossGet", slow.cb());
  gameServerRequest(json::object(), "SignIn", quick.cb());
  EXPECT_EQ(pendingGameRequests(), 2);
  ASSERT_TRUE(pumpUntil([&] { return !quick.calls.empty(); }));
  EXPECT_TRUE(IS_COMMUNICATION_SERVER) << "the first reply must not clear the flag";
  // Two were sent and one was answered, so the count is 1 and the flag stays up. A plain on/off
  // flag would have dropped here.
  EXPECT_EQ(pendingGameRequests(), 1);
  // Load-balance and log requests do not touch the flag.
  Calls other;
  loadBalanceRequest(json::object(), "GetServerList", other.cb());
  ASSERT_TRUE(pumpUntil([&] { return !other.calls.empty(); }));
  EXPECT_EQ(pendingGameRequests(), 1);

  ASSERT_TRUE(settle());  // the held request runs out of time
  EXPECT_FALSE(IS_COMMUNICATION_SERVER);
  EXPECT_EQ(pendingGameRequests(), 0);
  // Running out of time counts as a missing reply, so the held request, which has a callback,
  // offers the retry.
  EXPECT_EQ(ui->dialogs.size(), 1u);
}

// ---- Network mask ----

TEST_F(NetTest, MaskIsLaidForEveryRequestButGetResourceAndEachReplyRemovesOne) {
  startServer(false);
  struct Case {
    const char* name;
    int masks;
  } cases[] = {{"manor.GetResource", 0}, {"manor.GetAllResource", 1}, {"StartTask", 1},
               {"GetResourceList", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui->masksAdded = ui->masksRemoved = 0;
    gameServerRequest(json::object(), c.name, [](const json&, bool) {});
    // Checked before any pumping: the mask goes up during the send. "GetResourceList" contains
    // "GetResource" and still gets one, so the exception is not a plain substring match.
    EXPECT_EQ(ui->masksAdded, c.masks);
    ASSERT_TRUE(settle());
    // The count is 1 for "manor.GetResource" too, where no mask was added. A NetUi therefore has
    // to cope with a removal that has no matching mask.
    EXPECT_EQ(ui->masksRemoved, 1);
  }
}

// ---- Request names ----

TEST_F(NetTest, TrailingBlankStaysInTheNameAndIsEncodedInTheAddress) {
  EXPECT_EQ(requestAddress("http://h:1/", "SetSound "), "http://h:1/SetSound%20");
  EXPECT_EQ(requestAddress("http://h:1/", "pass.EventPoint"), "http://h:1/pass.EventPoint");
  startServer(false);
  Calls calls;
  gameServerRequest(json{{"soundOn", true}}, "SetSound ", calls.cb());
  gameServerRequest(json{{"musicOn", true}}, "SetMusic", calls.cb());
  ASSERT_TRUE(pumpUntil([&] { return calls.calls.size() == 2; }));
  EXPECT_EQ(server->requests("SetSound ").size(), 1u);
  EXPECT_EQ(server->requests("SetMusic").size(), 1u);
  // The blank is part of the name. Looking up the trimmed form must find nothing, or the two
  // spellings would be treated as one request.
  EXPECT_TRUE(server->requests("SetSound").empty());
}

// ---- Diagnostic output never shows the token or the password ----

TEST_F(NetTest, PrintedOutputNeverShowsTokenOrPassword) {
  startServer(true);
  // This token is not the one in the globals, so it can be masked only by its field name. The
  // message on the next line carries the current token inside free text, where just the value
  // gives it away.
  server->setReply("LoginAuth", json{{"status", 0}, {"id", 9}, {"token", "Fresh-Login-Token"}});
  server->refuse("StartTask", 4, "bad token T0ken-Secret-42");
  setNetDiagnostics(true);
  testing::internal::CaptureStdout();
  Calls calls;
  loginServerRequest(json::object(), "LoginAuth", calls.cb());
  gameServerRequest(json{{"note", "T0ken-Secret-42"}}, "StartTask", calls.cb());
  logServerRequest(json::object(), "SaveAccountLog", calls.cb());
  // The result is kept and asserted later, because returning now would leave the output capture
  // open for the following tests. Three calls are due: login and log are accepted, and the refused
  // game request calls back too.
  const bool done = pumpUntil([&] { return calls.calls.size() == 3; });
  tw::reportError("failed near Pa55-Secret-17");
  setNetDiagnostics(false);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(done);
  EXPECT_NE(out.find("url:"), std::string::npos) << "diagnostics should print something";
  EXPECT_NE(out.find("LoginAuth"), std::string::npos);
  for (const char* secret : {"T0ken-Secret-42", "Pa55-Secret-17", "Fresh-Login-Token", kKey}) {
    EXPECT_EQ(out.find(secret), std::string::npos) << secret << " leaked:\n" << out;
  }
}

TEST(ScrubTest, MasksSecretFieldsAndValues) {
  TOKEN = "tok-123456";
  PASSWORD = "";
  const std::string s = scrubbedForLog(
      json{{"token", "anything"}, {"nested", {{"password", "p"}}}, {"note", "x tok-123456 y"}});
  EXPECT_EQ(s.find("anything"), std::string::npos);
  // The quotes belong to the search, since the letter p alone also occurs in the key "password".
  // The field sits one level down, so masking has to descend into nested records.
  EXPECT_EQ(s.find("\"p\""), std::string::npos);
  EXPECT_EQ(s.find("tok-123456"), std::string::npos);
  EXPECT_NE(s.find("note"), std::string::npos);
  // The text is 100 bytes plus two characters of three bytes, 106 in all. With key, quotes and
  // braces the record needs at least 114, so the limit of 103 forces a cut. The result may exceed
  // the limit by three bytes.
  const std::string cut = scrubbedForLog(json{{"t", std::string(100, 'a') + "网络"}}, 103);
  EXPECT_LE(cut.size(), 106u);
  // The token is a global and this test has no fixture to reset it, so it is cleared for the tests
  // that follow.
  TOKEN.clear();
}

}  // namespace
}  // namespace coretest

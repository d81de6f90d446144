// The arena's battle validator over loopback with the local server's peer, on the manual
// clock: the fixture fights and their pinned answers (the same as the shown battle of the same
// teams and seed), answers in arrival order, the reconnection every 3 s, the messages that get
// no answer, the address rules (plain only to this machine, "wss" checked), the token in the
// handshake and never in the log, and start-up's switch.
#include <gtest/gtest.h>

#include "battle/battle_factory.h"
#include "battle/battle_validation.h"
#include "core/global_vars.h"
#include "platform/sys/mersenne.h"
#include "validator_support.h"

namespace {

using namespace validatortest;
namespace localserver = tw::localserver;
using nlohmann::json;

struct Golden {
  const char* name;
  const char* answer;
  const char* checksum;  // of the headless run's record of the same teams and seed
};
// In the order of tests/arena/fixtures/validations.txt.
const Golden kGolden[] = {
    {"heroes one against one", "1001:LOSE", "7c99fa7217d1b174"},
    {"four against four with skills", "arena-4v4:WIN", "755ca958c8530c21"},
    {"one hero at slot 3 against three", "12345678901:WIN", "48e7462b85144189"},
    {"three heroes against one", "three-v-one:WIN", "56df654b5a0f62b8"},
    {"an empty right side", "k-7f3a:WIN", "7fba154bd6729e01"},
};

TEST_F(ValidatorTest, FixturesGetTheirPinnedAnswersTheShownBattlesOutcome) {
  const std::vector<std::string> lines = fixtureLines("validations.txt");
  ASSERT_EQ(lines.size(), std::size(kGolden));
  connectTo();
  ASSERT_TRUE(connected());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(kGolden[i].name);
    ASSERT_TRUE(server->sendToValidator(lines[i]));
    ASSERT_TRUE(answers(i + 1));
    EXPECT_EQ(server->validatorMessages()[i], kGolden[i].answer);
  }
  EXPECT_EQ(conn->answered(), static_cast<int>(lines.size()));

  // The pinned answer is the outcome of the recorded headless run (whose record is pinned, so
  // every build fights the same fight) and of the battle shown on the scene.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(kGolden[i].name);
    const auto request = arenavalidation::parseRequest(lines[i]);
    ASSERT_TRUE(request.has_value());
    auto teams = [&] {
      return std::pair{arenavalidation::teamFromRoles("left", request->atkRoles, true),
                       arenavalidation::teamFromRoles("right", request->defRoles, false)};
    };
    auto [l, r] = teams();
    const BattleRecord headless = recordHeadlessBattle(l, r, request->randomSeed);
    EXPECT_EQ(headless.checksum(), kGolden[i].checksum);
    const bool won = headless.outcome == BattleOutcome::Win;
    EXPECT_EQ(kGolden[i].answer, request->hash + (won ? ":WIN" : ":LOSE"));

    auto [sl, sr] = teams();
    random_init(request->randomSeed);
    auto scene = BattleScene::create(sl, sr);
    dir()->runWithScene(scene);
    scene->toggleAccelerate();
    ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
    EXPECT_EQ(scene->battle->outcome(), headless.outcome);
    dir()->reset();
    BATTLE = nullptr;
    BATTLE_DIRECTOR = nullptr;
  }
  // A numeric hash comes back in decimal.
  EXPECT_EQ(json::parse(lines[0])["gameClientHash"], 1001);
  EXPECT_EQ(json::parse(lines[2])["gameClientHash"], 12345678901LL);
}

TEST_F(ValidatorTest, AnswersComeInArrivalOrder) {
  const std::vector<std::string> lines = fixtureLines("validations.txt");
  connectTo();
  ASSERT_TRUE(connected());
  // One message three times: three equal answers.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(server->sendToValidator(lines[1]));
  ASSERT_TRUE(answers(3));
  EXPECT_EQ(server->validatorMessages(), std::vector<std::string>(3, kGolden[1].answer));

  // A burst of 20 different messages (each its own hash and seed) is answered in order.
  json base = json::parse(lines[0]);
  std::vector<std::string> hashes;
  for (int i = 0; i < 20; ++i) {
    base["gameClientHash"] = "burst-" + std::to_string(i);
    base["randomSeed"] = 100 + i;
    hashes.push_back(base["gameClientHash"]);
    ASSERT_TRUE(server->sendToValidator(base.dump()));
  }
  ASSERT_TRUE(answers(23));
  const auto got = server->validatorMessages();
  for (int i = 0; i < 20; ++i) {
    const std::string& a = got[3 + i];
    EXPECT_EQ(a.substr(0, a.rfind(':')), hashes[i]);
    EXPECT_TRUE(a.ends_with(":WIN") || a.ends_with(":LOSE")) << a;
    // Each answer is the one a lone validation of the same text gives.
    base["gameClientHash"] = hashes[i];
    base["randomSeed"] = 100 + i;
    EXPECT_EQ(BattleFactory::validate(base.dump()).value_or(""), a);
  }
  EXPECT_EQ(server->validatorSessions(), 1);
}

TEST_F(ValidatorTest, EveryCloseBringsOneAttemptThreeSecondsLater) {
  connectTo();
  ASSERT_TRUE(connected());
  EXPECT_EQ(conn->attempts(), 1);
  for (int round = 2; round <= 4; ++round) {
    SCOPED_TRACE(round);
    server->closeValidator();
    ASSERT_TRUE(closed());
    advance(2.9f);
    tw::IoLoop::shared().poll();
    EXPECT_EQ(conn->attempts(), round - 1) << "no attempt before 3 s";
    advance(0.2f);
    EXPECT_EQ(conn->attempts(), round) << "one attempt at 3 s";
    ASSERT_TRUE(connected());
    EXPECT_EQ(server->validatorSessions(), round);
    advance(10.f);
    EXPECT_EQ(conn->attempts(), round) << "an open connection makes no further attempt";
  }

  // A dropped connection (the server goes away), then the peer down: one attempt every 3 s
  // until it is back, then a connection.
  const int wsPort = server->wsPort();
  server->stop();
  ASSERT_TRUE(closed());
  for (int i = 1; i <= 3; ++i) {
    advance(2.9f);
    EXPECT_EQ(conn->attempts(), 4 + i - 1);
    advance(0.2f);
    EXPECT_EQ(conn->attempts(), 4 + i);
    ASSERT_TRUE(closed()) << "a refused connect ends in a close";
  }
  localserver::Options o;
  o.ports = std::vector<int>{0, 0, 0, 0, wsPort};
  ASSERT_NO_FATAL_FAILURE(startServer(o));
  advance(3.1f);
  EXPECT_EQ(conn->attempts(), 8);
  ASSERT_TRUE(connected());
  ASSERT_TRUE(server->sendToValidator(fixtureLines("validations.txt")[4]));
  ASSERT_TRUE(answers(1));
  EXPECT_EQ(server->validatorMessages()[0], kGolden[4].answer);

  // The object's end stops its timer: nothing runs after it.
  server->closeValidator();
  ASSERT_TRUE(closed());
  conn.reset();
  advance(5.f);
  EXPECT_EQ(server->validatorSessions(), 1);
}

// Messages the validator refuses get no answer, are counted and change nothing; the link stays
// open (the oversized one too); the next good message is answered.
TEST_F(ValidatorTest, BadMessagesGetNoAnswerAndTheLinkGoesOn) {
  const std::string good = fixtureLines("validations.txt")[4];
  json hero = json::parse(good)["atkRoles"]["1"];
  auto with = [&](const char* key, json value) {
    json m = json::parse(good);
    m[key] = std::move(value);
    return m.dump();
  };
  json missingSide = json::parse(good);
  missingSide.erase("defRoles");
  json unknownHero = hero;
  unknownHero["id"] = 99;
  std::string infinite = good;
  infinite.replace(infinite.find("\"hpMax\":"), 8, "\"hpMax\":1e999,\"x\":");
  std::string oversized = json::parse(good).dump();
  oversized.insert(oversized.size() - 1, ",\"pad\":\"" + std::string(65 * 1024, 'p') + "\"");
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"not JSON", "{atkRoles: nope"},
      {"an array", "[1,2,3]"},
      {"a missing side", missingSide.dump()},
      {"hero id 99", with("atkRoles", {{"1", unknownHero}})},
      {"a hash with a colon", with("gameClientHash", "a:b")},
      {"a hash with a line break", with("gameClientHash", "a\nb")},
      {"an attribute of 1e999", infinite},
      {"a 65 KiB text", oversized},
      {"a 10 MB text", std::string(10 * 1024 * 1024, ' ')},
  };
  connectTo();
  ASSERT_TRUE(connected());
  std::size_t answered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto drawsBefore = tw::MersenneRandom::getInstance().draws();
    ASSERT_TRUE(server->sendToValidator(c.text));
    ASSERT_TRUE(server->sendToValidator(good));
    ASSERT_TRUE(answers(answered + 1));
    ++answered;
    const auto got = server->validatorMessages();
    ASSERT_EQ(got.size(), answered) << "the bad message got no answer";
    EXPECT_EQ(got.back(), kGolden[4].answer);
    EXPECT_EQ(server->validatorSessions(), 1) << "the link stayed up";
    EXPECT_EQ(tw::MersenneRandom::getInstance().draws(), drawsBefore) << "nothing changed";
    EXPECT_EQ(conn->refused(), static_cast<int>(answered));
    EXPECT_EQ(BATTLE, nullptr);
  }
}

TEST_F(ValidatorTest, PlainAddressesOnlyToThisMachine) {
  struct Case {
    const char* url;
    bool refused;
  };
  const Case cases[] = {
      {"ws://192.0.2.7:43210/websocket", true},
      {"ws://validator.example:43210/websocket", true},
      {"ws://10.0.0.1/websocket", true},
      {"http://127.0.0.1:43210/websocket", true},
      {"not an address", true},
      {"ws://127.0.0.1:43210/websocket", false},
      {"ws://localhost:43210/websocket", false},
      {"ws://[::1]:43210/websocket", false},
      {"wss://validator.example/websocket", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(PvPValidatorConnection::refusedAddress(c.url).has_value(), c.refused);
  }
  // A refused address makes no attempt; it is tried again 3 s later, like a close.
  testing::internal::CaptureStderr();
  connectTo("ws://192.0.2.7:43210/websocket");
  EXPECT_EQ(conn->attempts(), 0);
  EXPECT_EQ(conn->ws, nullptr);
  EXPECT_NE(conn->reconnScheduleId, 0u);
  advance(3.1f);
  EXPECT_EQ(conn->attempts(), 0);
  EXPECT_NE(conn->reconnScheduleId, 0u);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("validator address refused"), std::string::npos) << log;
}

TEST_F(ValidatorTest, SecureLinkWithTheTokenInTheHandshake) {
  TempFolder certs;
  ASSERT_TRUE(makeCertificate("localhost", certs / "good.pem", certs / "good.key"));
  ASSERT_TRUE(makeCertificate("other.example", certs / "other.pem", certs / "other.key"));
  const std::string token = "tok-5e3a9c";
  for (const char* which : {"good", "other"}) {
    SCOPED_TRACE(which);
    conn.reset();
    server->stop();
    localserver::Options o;
    o.wsCertFile = certs / (std::string(which) + ".pem");
    o.wsKeyFile = certs / (std::string(which) + ".key");
    ASSERT_NO_FATAL_FAILURE(startServer(o));
    EXPECT_EQ(server->wsUrl().rfind("wss://", 0), 0u);
    const std::string url = "wss://localhost:" + std::to_string(server->wsPort()) + "/websocket";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    connectTo(url, token, o.wsCertFile);
    if (std::string(which) == "good") {
      ASSERT_TRUE(connected());
      EXPECT_EQ(server->validatorAuthorization(), "Bearer " + token);
      ASSERT_TRUE(server->sendToValidator(fixtureLines("validations.txt")[4]));
      ASSERT_TRUE(answers(1));
      EXPECT_EQ(server->validatorMessages()[0], kGolden[4].answer);
    } else {
      // The certificate names another host: the handshake fails and ends in a close.
      ASSERT_TRUE(closed());
      EXPECT_FALSE(server->validatorConnected());
      EXPECT_EQ(server->validatorSessions(), 0);
      advance(3.1f);
      EXPECT_EQ(conn->attempts(), 2);
      ASSERT_TRUE(closed());
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find(token), std::string::npos) << "the token is never printed";
    EXPECT_EQ(err.find(token), std::string::npos) << "the token is never printed";
  }
  // Without the test's authority the system's roots do not vouch for the certificate.
  conn.reset();
  server->stop();
  localserver::Options o;
  o.wsCertFile = certs / "good.pem";
  o.wsKeyFile = certs / "good.key";
  ASSERT_NO_FATAL_FAILURE(startServer(o));
  connectTo("wss://localhost:" + std::to_string(server->wsPort()) + "/websocket");
  ASSERT_TRUE(closed());
  EXPECT_EQ(server->validatorSessions(), 0);
}

TEST_F(ValidatorTest, StartUpMakesTheConnectionExactlyWhenTheSwitchIsOn) {
  struct Case {
    const char* name;
    json settings;
    bool on;
  };
  const json pvp = {{"pvp", {{"port", server->wsPort()}}}};
  const std::vector<Case> cases = {
      {"no setting", {{"target", "windows"}, {"devHost", "127.0.0.1"}, {"endpoints", pvp}}, false},
      {"off", {{"target", "windows"}, {"devHost", "127.0.0.1"}, {"endpoints", pvp}, {"validator", false}}, false},
      {"on", {{"target", "windows"}, {"devHost", "127.0.0.1"}, {"endpoints", pvp}, {"validator", true}}, true},
      {"on in the published setting",
       {{"target", "android"}, {"devHost", "127.0.0.1"}, {"endpoints", pvp}, {"validator", true}}, false},
      {"a text", {{"target", "windows"}, {"devHost", "127.0.0.1"}, {"endpoints", pvp}, {"validator", "true"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    initGlobalVars(c.settings);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(VALIDATOR, c.on);
    EXPECT_EQ(log.find("validator setting is ignored") != std::string::npos,
              std::string(c.name) == "on in the published setting")
        << log;
    PvPValidatorConnection* started = startValidatorConnection();
    EXPECT_EQ(started != nullptr, c.on);
    EXPECT_EQ(validatorConnection(), started);
    if (started) {
      EXPECT_EQ(started->attempts(), 1);
      ASSERT_TRUE(pump([&] { return server->validatorConnected(); }));
    }
    stopValidatorConnection();
    EXPECT_EQ(validatorConnection(), nullptr);
  }
  initGlobalVars(json{{"target", "windows"}});
}

}  // namespace

// The local server's later logins and the arena's rules, against the hub world on loopback with
// the server's clock fixed: a later "Login" gives the server's player; the arena's fight reports,
// defence rewards and shop are decided from the player's state.
#include "localserver_rules_fixture.h"

#include <fstream>

namespace tw::test {
namespace {

json hubFile(const std::string& name) {
  std::ifstream in(hubWorld() + "/" + name + ".json");
  return json::parse(in);
}

const json kLogin = {{"type", 1}, {"reset", false}};

// A later login in the same run answers the world's login reply with the server's player in
// place: what the server took and counted shows after the client logs in again, and the day's
// counts are the server's day's.
TEST_F(RulesTest, ALaterLoginGivesTheServersPlayer) {
  const json file = hubFile("Login");
  const json first = call("Login", kLogin);
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["coin"], file["coin"]);
  EXPECT_EQ(first["arenaFightCount"], file["arenaFightCount"]);

  ASSERT_EQ(call("BuyCoin"), json(1));
  ASSERT_TRUE(call("StartArenaFight", {{"enemyName", "赤羽"}}).contains("identifyingCode"));
  const json p = server->player();

  const json again = call("Login", kLogin);
  ASSERT_TRUE(again.is_object());
  EXPECT_EQ(again.value("status", -1), 0);
  EXPECT_EQ(again["coin"], p["coin"]);
  EXPECT_EQ(again["premium"], p["premium"]);
  EXPECT_NE(again["coin"], file["coin"]);
  EXPECT_EQ(again["arenaFightCount"], 1);
  EXPECT_EQ(again["lastArenaFightTime"], kNoon);
  // The day the counts belong to is the server's day, and the login's time its clock.
  EXPECT_EQ(again["onceDate"], (json{{"day", 1}, {"month", 1}, {"year", 2027}}));
  EXPECT_EQ(again["loginServerTime"], kNoon);
  // The day's records of another day start afresh, as the client's own daily reset would.
  EXPECT_EQ(again["activePoint"], 0);
  EXPECT_EQ(again["freeGamblePremiumFlag"], false);
  // The file's form: the same keys, the records the server did not change as the file has them.
  json keys = json::array(), fileKeys = json::array();
  for (const auto& [k, v] : again.items()) keys.push_back(k);
  for (const auto& [k, v] : first.items()) fileKeys.push_back(k);
  EXPECT_EQ(keys, fileKeys);
  EXPECT_EQ(again["roles"], first["roles"]);

  // The next day: the fight count starts again, what was paid stays paid.
  server->advanceClock(kDayMs);
  const json nextDay = call("Login", kLogin);
  EXPECT_EQ(nextDay["arenaFightCount"], 0);
  EXPECT_EQ(nextDay["onceDate"], (json{{"day", 2}, {"month", 1}, {"year", 2027}}));
  EXPECT_EQ(nextDay["coin"], p["coin"]);
  EXPECT_EQ(nextDay["lastArenaFightTime"], kNoon);

  // A login that resets the account starts the server's player again from the world's file.
  const json reset = call("Login", {{"type", 1}, {"reset", true}});
  EXPECT_EQ(reset["coin"], file["coin"]);
  EXPECT_EQ(server->player()["coin"], file["coin"]);
  EXPECT_EQ(call("Login", kLogin)["premium"], file["premium"]);
}

// A scripted login reply still comes first and changes nothing.
TEST_F(RulesTest, AScriptedLoginStillComesFirst) {
  ASSERT_EQ(call("BuyCoin"), json(1));
  server->queueReply("Login", json{{"status", 0}, {"coin", 5}});
  EXPECT_EQ(call("Login", kLogin), (json{{"status", 0}, {"coin", 5}}));
  EXPECT_EQ(call("Login", kLogin)["coin"], server->player()["coin"]);
}

}  // namespace
}  // namespace tw::test

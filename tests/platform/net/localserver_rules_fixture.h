#pragma once
// The fixture of the local server's rule tests: the hub world on a fixed server clock, a call
// over real loopback HTTP, an edit of the server's player, and a table of steps (the request,
// the reply's status and message, the player's values after it).

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "localserver/local_server.h"
#include "net_test_util.h"
#include "platform/net/http.h"
#include "platform/sys/json_util.h"

namespace tw::test {

using localserver::Channel;
using localserver::LocalServer;
using nlohmann::json;

inline std::string hubWorld() { return std::string(TW_SOURCE_DIR) + "/tools/localserver/world_hub"; }

// A local time of the machine's calendar, in ms since the epoch.
inline long long localMs(int year, int month, int day, int hour) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&t)) * 1000;
}

inline const long long kNoon = localMs(2027, 1, 1, 12);  // 2027-01-01 12:00, local time
inline constexpr long long kDayMs = 86400000LL;

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    localserver::Options o;
    o.worldDir = hubWorld();
    o.clockMs = kNoon;
    server = std::make_unique<LocalServer>(o);
    ASSERT_TRUE(server->start()) << server->error();
  }
  json call(const std::string& name, const json& body = json::object()) {
    std::optional<HttpResponse> got;
    HttpRequest req;
    req.url = server->baseUrl(Channel::Game) + name;
    req.body = encodeBody(body);
    http.post(req, [&](const HttpResponse& r) { got = r; });
    if (!pumpUntil([&] { return got.has_value(); }, 5000, http) || !got->ok()) return json("no reply");
    auto v = parseJson(got->body);
    return v ? *v : json("not json");
  }
  // Changes the server's player in place.
  void edit(const std::function<void(json&)>& change) {
    json p = server->player();
    change(p);
    server->setPlayer(p);
  }
  json at(const json& v, const std::string& pointer) { return v.value(json::json_pointer(pointer), json()); }

  // One step of a family's table: the request, the reply's status and message (or the whole
  // reply when `reply` is set), and the state's values after it.
  struct Step {
    std::string name;
    json body;
    int status;
    std::string message;
    std::vector<std::pair<std::string, json>> after;  // JSON pointer into the player -> value
    json reply = nullptr;
  };
  void play(const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      const json got = call(s.name, s.body);
      SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + s.name + " " + s.body.dump() + " -> " + got.dump());
      if (!s.reply.is_null()) {
        EXPECT_EQ(got, s.reply);
      } else {
        ASSERT_TRUE(got.is_object());
        EXPECT_EQ(got.value("status", 0), s.status);
        if (s.status != 0) {
          EXPECT_EQ(got.value("message", ""), s.message);
        }
      }
      const json p = server->player();
      for (const auto& [pointer, want] : s.after) EXPECT_EQ(at(p, pointer), want) << pointer;
    }
  }

  std::unique_ptr<LocalServer> server;
  HttpClient http;  // closed before the server stops, so no idle connection holds it
};

}  // namespace tw::test

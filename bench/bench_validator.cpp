// The arena's battle validator end to end over the loopback websocket: the local server's peer
// sends a fixture fight, the connection fights it again headless and answers. Reports
// validations a second (the peer sends the next message when the answer is back) and the
// longest main-loop stall of one 4-v-4 validation (the handler runs the whole battle inside
// one poll of the network loop). Every answer is checked against the fixture's pinned one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arena/pvp_validator_connection.h"
#include "battle/battle_factory.h"
#include "battle/battle_validation.h"
#include "battle/model/battle.h"
#include "battle/model/battle_directors.h"
#include "battle/scene/battle_director.h"
#include "core/random.h"
#include "map/model/team.h"
#include "data/conf/conf_catalogue.h"
#include "localserver/local_server.h"
#include "platform/net/io_loop.h"
#include "platform/net/websocket.h"
#include "platform/sys/files.h"

namespace {

void useResources() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* res = std::getenv("TW_RES_DIR");
  const std::string dir = res ? res : std::string(TW_SOURCE_DIR) + "/res";
  tw::Files::instance().setSearchPaths({dir + "/ui", dir});
  BuffTypeConf::shared().load();
  ArtResIndexConf::shared().load();
}

std::vector<std::string> fixtureLines() {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tests/arena/fixtures/validations.txt", std::ios::binary);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// The pinned answers of the fixture lines (tests/arena/validator_connection_test.cpp).
const char* const kAnswers[] = {"1001:LOSE", "arena-4v4:WIN", "12345678901:WIN", "three-v-one:WIN", "k-7f3a:WIN"};

// The connection's log lines go nowhere while a benchmark runs; the report comes after.
struct Quiet {
  int saved = -1;
  Quiet() {
    std::fflush(stdout);
    saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::close(null);
    }
  }
  ~Quiet() {
    std::fflush(stdout);
    if (saved >= 0) {
      ::dup2(saved, 1);
      ::close(saved);
    }
  }
};

struct Link {
  std::unique_ptr<tw::localserver::LocalServer> server;
  std::unique_ptr<PvPValidatorConnection> conn;
  bool ok = false;
  Link() {
    useResources();
    server = std::make_unique<tw::localserver::LocalServer>();
    if (!server->start()) return;
    conn = std::make_unique<PvPValidatorConnection>(
        PvPValidatorConnection::Options{server->wsUrl(), "", "", nullptr});
    conn->connect();
    ok = pump([&] { return conn->ws && conn->ws->isOpen() && server->validatorConnected(); });
  }
  static bool pump(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      tw::IoLoop::shared().wait(1);
    }
    return true;
  }
};

void BM_ValidationsEndToEnd(benchmark::State& state) {
  Quiet quiet;
  Link link;
  if (!link.ok) {
    state.SkipWithError("no loopback link");
    return;
  }
  const std::vector<std::string> lines = fixtureLines();
  std::size_t sent = 0;
  for (auto _ : state) {
    const std::size_t i = sent % lines.size();
    link.server->sendToValidator(lines[i]);
    ++sent;
    if (!Link::pump([&] { return link.server->validatorMessageCount() >= sent; })) {
      state.SkipWithError("no answer");
      return;
    }
    if (link.server->validatorMessage(sent - 1) != kAnswers[i]) {
      state.SkipWithError(("wrong answer " + link.server->validatorMessage(sent - 1)).c_str());
      return;
    }
  }
  state.counters["validations/s"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ValidationsEndToEnd)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Side by side with the end-to-end figure, over the same five fixtures in turn: the battle it
// re-runs alone (the two teams made from the parsed message's sides, as a battle's teams are
// made, then the battle created and fought to its end), and the validation of the text without the websocket
// (parse, checks, teams, battle, answer). The overhead of a validation is its end-to-end CPU
// over the battle's.
struct FixtureFights {
  std::vector<std::string> lines = fixtureLines();
  std::vector<arenavalidation::Request> requests;
  FixtureFights() {
    useResources();
    for (const std::string& line : lines)
      if (auto r = arenavalidation::parseRequest(line)) requests.push_back(*r);
  }
};

void BM_BattleOfTheFixturesAlone(benchmark::State& state) {
  FixtureFights f;
  if (f.requests.size() != f.lines.size()) {
    state.SkipWithError("a fixture is refused");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const arenavalidation::Request& r = f.requests[i++ % f.requests.size()];
    auto left = arenavalidation::teamFromRoles("left", r.atkRoles, true);
    auto right = arenavalidation::teamFromRoles("right", r.defRoles, false);
    random_init(r.randomSeed);
    AI_MODE = true;
    AiBattleDirector director;
    auto battle = Battle::create(left, right, director);
    benchmark::DoNotOptimize(battle->runHeadless());
    AI_MODE = false;
  }
}
BENCHMARK(BM_BattleOfTheFixturesAlone)->Unit(benchmark::kMicrosecond);

void BM_ValidateTheFixturesText(benchmark::State& state) {
  FixtureFights f;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % f.lines.size();
    const std::optional<std::string> answer = BattleFactory::validate(f.lines[k]);
    if (!answer || *answer != kAnswers[k]) {
      state.SkipWithError("wrong answer");
      return;
    }
  }
}
BENCHMARK(BM_ValidateTheFixturesText)->Unit(benchmark::kMicrosecond);

// One poll of the network loop that runs the 4-v-4 validation: the main loop's stall.
void BM_StallOfOneFourAgainstFour(benchmark::State& state) {
  Quiet quiet;
  Link link;
  if (!link.ok) {
    state.SkipWithError("no loopback link");
    return;
  }
  const std::string line = fixtureLines().at(1);
  double longest = 0;
  std::vector<double> stalls;  // the longest poll of each validation
  std::size_t sent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    link.server->sendToValidator(line);
    ++sent;
    const int before = link.conn->answered();
    state.ResumeTiming();
    // Polls until the handler has run; the longest single poll is the stall.
    double stall = 0;
    while (link.conn->answered() == before) {
      const auto t0 = std::chrono::steady_clock::now();
      tw::IoLoop::shared().poll();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      stall = std::max(stall, ms);
    }
    stalls.push_back(stall);
    longest = std::max(longest, stall);
    state.PauseTiming();
    if (!Link::pump([&] { return link.server->validatorMessageCount() >= sent; }) ||
        link.server->validatorMessage(sent - 1) != kAnswers[1]) {
      state.SkipWithError("wrong or missing answer");
      return;
    }
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = longest;
  if (!stalls.empty()) {
    std::sort(stalls.begin(), stalls.end());
    state.counters["median_stall_ms"] = stalls[stalls.size() / 2];
    state.counters["p99_stall_ms"] = stalls[stalls.size() * 99 / 100];
  }
}
BENCHMARK(BM_StallOfOneFourAgainstFour)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

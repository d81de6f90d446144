// Whole headless squad battles, four against four, with skills (single, row, column, all,
// numbered strikes, a heal, a charge) and buffs (DefUp, SpeedUp, Intervene), run with the
// AI-mode director; the making of their teams alone; and the cost of one turn step in a battle
// that does not end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/model/battle.h"
#include "battle/model/battle_directors.h"
#include "core/random.h"
#include "data/conf/abstract_conf.h"
#include "data/conf/conf_catalogue.h"
#include "map/model/buff_library.h"
#include "map/model/shared_record.h"
#include "map/model/stage.h"
#include "map/model/team.h"
#include "platform/sys/files.h"

namespace {

using nlohmann::json;

void useResources() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* res = std::getenv("TW_RES_DIR");
  const std::string dir = res ? res : std::string(TW_SOURCE_DIR) + "/res";
  tw::Files::instance().setSearchPaths({dir + "/ui", dir});
  BuffTypeConf::shared().load();
}

json skill(long long id, int target, double factor, double flat = 10, int hitTimes = 1, const char* type = "d",
           const char* atk = "p", const char* animation = "attack", int chargeLv = 0) {
  return {{"id", id},         {"name", "s"},        {"icon", ""},           {"spineAnim", animation},
          {"skillClass", 4},  {"hitTimes", hitTimes}, {"atkType", atk},      {"skillType", type},
          {"chargeLv", chargeLv}, {"chargeTrigger", json::array()}, {"skillCondArray", json::array()},
          {"hits", {{{"target", target}, {"atkFactor", factor}, {"dmgValue", flat}, {"triggers", json::array()}}}}};
}

// The type table is read once: its ids are looked up once per name, not once per battle.
int typeId(const char* name) {
  static std::map<std::string, int> ids;
  if (auto it = ids.find(name); it != ids.end()) return it->second;
  int found = 0;
  for (const auto& [id, row] : BuffTypeConf::shared().dictionary()->items()) {
    if (row.value("name", "") == name) {
      found = std::stoi(id);
      break;
    }
  }
  ids.emplace(name, found);
  return found;
}

struct Plan {
  const char* name;
  json attrs;
  /// Shared by every fighter made from the plan, as a table's rows are.
  std::vector<SharedRecord> skills;
  const char* buffName = nullptr;
  double buffValue = 0;
  double buffCounter = 0;
  int buffStage = 0;
};

std::vector<Plan> leftPlans(double hpScale) {
  return {
      {"sword", {{"hpMax", 900 * hpScale}, {"pAtk", 105}, {"def", 20}, {"pPen", 5}, {"critical", 10}, {"speed", 101}},
       {skill(60001, 1, 1.0), skill(60002, 2, 0.6, 5), skill(60003, 4, 0.8, 20, 2, "d", "p", "big", 1)}},
      {"bow", {{"hpMax", 850 * hpScale}, {"pAtk", 110}, {"def", 20}, {"critical", 10}, {"speed", 102}},
       {skill(60101, 1, 1.0), skill(60105, 1, 0.5, 30, 1, "h"), nullptr}},
      {"knives", {{"hpMax", 800 * hpScale}, {"pAtk", 98}, {"def", 20}, {"critical", 10}, {"speed", 110}},
       {skill(60201, 1, 1.0), skill(60204, 3, 0.5, 8, 3, "d", "p", "cut_%d"), skill(60206, 1, 1.3, 0, 1, "d", "m")}},
      {"spear", {{"hpMax", 950 * hpScale}, {"pAtk", 100}, {"def", 20}, {"critical", 10}, {"speed", 95}},
       {skill(60401, 1, 1.0), skill(60402, 2, 0.6, 5), nullptr}},
  };
}

std::vector<Plan> rightPlans(double hpScale) {
  return {
      {"ogre", {{"hpMax", 1400 * hpScale}, {"pAtk", 70}, {"def", 10}, {"critical", 5}, {"speed", 60}},
       {skill(67001, 1, 1.0), skill(67002, 2, 0.6), nullptr}, "DefUp", 15, 4, Stage.beforePropose},
      {"witch", {{"hpMax", 700 * hpScale}, {"pAtk", 60}, {"mAtk", 60}, {"def", 10}, {"speed", 75}},
       {skill(67003, 4, 0.5, 10, 1, "d", "m"), skill(67004, 1, 0.6, 25, 1, "h"), nullptr}},
      {"wolf", {{"hpMax", 800 * hpScale}, {"pAtk", 65}, {"def", 10}, {"speed", 90}},
       {skill(67005, 1, 0.9, 10, 3, "d", "p", "bite_%d"), nullptr, nullptr}, "SpeedUp", 10, 3, Stage.beforePropose},
      {"golem", {{"hpMax", 1600 * hpScale}, {"pAtk", 50}, {"def", 10}, {"speed", 40}},
       {skill(67006, 3, 1.0, 10, 1, "d", "p", "slam", 1), skill(67007, 1, 0.8), nullptr}, "Intervene", 0, 6,
       Stage.afterRelease},
  };
}

TeamPtr makeTeam(const std::string& side, const std::vector<Plan>& plans) {
  auto team = Team::create(side);
  int slot = 1;
  for (const Plan& s : plans) {
    auto f = std::make_shared<Fighter>();
    f->name = s.name;
    f->spineName = s.name;
    f->teamSide = side;
    f->originAttrs = BasicAttribute::create(s.attrs);
    f->hitRateTime = Fighter::waitFor(f->originAttrs.speed);
    team->addFighter(f, slot++);
    f->skills = s.skills;
    if (s.buffName) f->addBuff(newBuff(1, s.buffCounter, s.buffValue, s.buffStage, typeId(s.buffName)));
  }
  return team;
}

void BM_HeadlessBattleFourAgainstFour(benchmark::State& state) {
  useResources();
  const auto l = leftPlans(1), r = rightPlans(1);
  std::uint32_t seed = 1;
  std::int64_t turns = 0;
  for (auto _ : state) {
    AiBattleDirector director;
    random_init(std::to_string(seed++));
    auto battle = Battle::create(makeTeam("left", l), makeTeam("right", r), director);
    benchmark::DoNotOptimize(battle->runHeadless());
    turns += battle->actCnt;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["turns/battle"] = benchmark::Counter(static_cast<double>(turns) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HeadlessBattleFourAgainstFour)->Unit(benchmark::kMicrosecond);

// TW_BENCH_BATTLES=N adds the same benchmark run for exactly N battles (seeds 1 to N), so that
// instruction counts of two builds are taken over the same battles.
const bool kFixedBattles = [] {
  const char* n = std::getenv("TW_BENCH_BATTLES");
  if (n && std::atoi(n) > 0)
    benchmark::RegisterBenchmark("BM_HeadlessBattleFourAgainstFour_Fixed", BM_HeadlessBattleFourAgainstFour)
        ->Iterations(std::atoi(n))
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

// Making the two teams of that battle alone (fighters, attributes, skills and buffs), and
// letting them go: the part of a whole battle that is not the battle's own.
void BM_MakeTeamsFourAgainstFour(benchmark::State& state) {
  useResources();
  const auto l = leftPlans(1), r = rightPlans(1);
  for (auto _ : state) {
    auto left = makeTeam("left", l), right = makeTeam("right", r);
    benchmark::DoNotOptimize(left.get());
    benchmark::DoNotOptimize(right.get());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeTeamsFourAgainstFour)->Unit(benchmark::kMicrosecond);

// The same battle with the recording director (what the validator and the tests write).
void BM_RecordedBattleFourAgainstFour(benchmark::State& state) {
  useResources();
  const auto l = leftPlans(1), r = rightPlans(1);
  std::uint32_t seed = 1;
  for (auto _ : state) {
    const BattleRecord record = recordHeadlessBattle(makeTeam("left", l), makeTeam("right", r), seed++);
    benchmark::DoNotOptimize(record.text.size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordedBattleFourAgainstFour)->Unit(benchmark::kMicrosecond);

// One turn step (selection, before-proposal stage, action) of a battle whose sides cannot fall.
void BM_OneTurnStep(benchmark::State& state) {
  useResources();
  const auto l = leftPlans(1e6), r = rightPlans(1e6);
  AiBattleDirector director;
  random_init("1");
  auto battle = Battle::create(makeTeam("left", l), makeTeam("right", r), director);
  battle->initialFighterCount = 1 << 24;  // no turn cap while measured
  for (auto _ : state) battle->turnStep();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneTurnStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

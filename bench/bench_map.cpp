// Generating the tutorial map (map 10100) from the shipped quadrant files: four files read and
// parsed, the rows rolled and placed, the guards and the start bonuses drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/random.h"
#include "core/utils.h"
#include "core/global_vars.h"
#include "map/model/battle_new.h"
#include "map/model/fighter.h"
#include "map/model/map_model.h"
#include "map/map_manager.h"
#include "map/model/team.h"
#include "platform/sys/files.h"

namespace {

void BM_GenerateTutorialMap(benchmark::State& state) {
  const char* res = std::getenv("TW_RES_DIR");
  tw::Files::instance().addSearchPath(res ? res : std::string(TW_SOURCE_DIR) + "/res", true);
  MapGenerationEnv env;
  env.room = std::make_shared<roomModel>(50);
  env.taskId = "10100";
  env.techGrants = [](const std::string&) { return true; };
  std::uint32_t seed = 1;
  for (auto _ : state) {
    seedStandardRandom(seed);
    random_init(std::to_string(seed++));
    MapData data = generateMap2("10100", nlohmann::json::object(), env);
    benchmark::DoNotOptimize(data.mapSection.mapPart.size());
  }
}
BENCHMARK(BM_GenerateTutorialMap)->Unit(benchmark::kMicrosecond);

// A bump fight of a squad of four heroes against a monster of the shipped table at level 30:
// the squad's totals, the exchange with its recorded steps, and a kill report answered at once.
void BM_FightFourHeroSquad(benchmark::State& state) {
  const char* res = std::getenv("TW_RES_DIR");
  tw::Files::instance().addSearchPath(res ? res : std::string(TW_SOURCE_DIR) + "/res", true);
  auto squad = Team::create("left");
  for (int pos = 1; pos <= 4; ++pos) {
    const nlohmann::json hero = {{"id", pos}, {"lv", 10}, {"hpMax", 400}, {"pAtk", 20}, {"def", 20}, {"speed", 10}};
    Fighter::createFromRole(hero, *squad, pos, nlohmann::json::object());
  }
  squad->calculateTeamAttrs();
  auto monster = Team::create("right");
  Fighter::createFromMonsterId(100003, *monster, 1, 30);  // 3029 hp
  monster->calculateTeamAttrs();
  MapManager::getInstance().setCurrentBattlePoint(std::make_shared<MapPoint>());
  const BattleNEW::Reporter answer = [](const std::string&, std::function<void(const nlohmann::json&, bool)> done) {
    done({{"status", 0}, {"c1", {{"id", 4}}}}, true);
  };
  random_init("1");
  std::size_t steps = 0;
  for (auto _ : state) {
    squad->hp = squad->hpBase;
    monster->hp = monster->hpBase;
    MapManager::getInstance().getCurrentBattlePoint()->isTellServerBattleFinish.reset();
    BattleNEW fight(3, answer);
    fight.battle(squad, monster, DIRECTION.LEFT_UP, [](bool) {});
    steps = fight.getBattleAnimationData().size();
    benchmark::DoNotOptimize(steps);
  }
  state.counters["blows"] = static_cast<double>(steps);
}
BENCHMARK(BM_FightFourHeroSquad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

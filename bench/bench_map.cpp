// Generating the tutorial map (map 10100) from the shipped quadrant files: four files read and
// parsed, the rows rolled and placed, the guards and the start bonuses drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/random.h"
#include "core/utils.h"
#include "map/model/map_model.h"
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

}  // namespace

BENCHMARK_MAIN();

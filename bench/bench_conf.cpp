// Loading configuration tables: the largest table of the data set (first parse and the
// shared load after it), a large generated table, and the row look-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "data/conf/conf_catalogue.h"
#include "platform/sys/files.h"

namespace {

void useResources() {
  static bool done = false;
  if (done) return;
  const char* res = std::getenv("TW_RES_DIR");
  tw::Files::instance().addSearchPath(res ? res : std::string(TW_SOURCE_DIR) + "/res", true);
  done = true;
}

// A table of `rows` rows shaped like the equipment tables, written once to a temp file.
std::string bigTable(int rows) {
  auto path = std::filesystem::temp_directory_path() / ("tw-bench-conf-" + std::to_string(rows) + ".json");
  if (!std::filesystem::exists(path)) {
    nlohmann::json t = nlohmann::json::object();
    for (int i = 0; i < rows; ++i) {
      t[std::to_string(30000 + i)] = {{"id", 30000 + i}, {"name", "装备" + std::to_string(i)}, {"clazz", i % 8 + 1},
                                      {"varietyNum", 30000}, {"pAtk", i % 97}, {"mAtk", i % 53}, {"quality", i % 5},
                                      {"icon", "equip/" + std::to_string(i) + ".png"}, {"unlockCondition", "0"},
                                      {"advancedAttribute", {{{"properties", {{{"property", 1}, {"value", 5}}}}}}}};
    }
    std::ofstream(path) << t.dump();
  }
  return path.string();
}

void BM_LoadLargestTableFirstParse(benchmark::State& state) {
  useResources();
  for (auto _ : state) {
    AbstractConf::purgeCache();
    RoleInitAttrsConf t;
    benchmark::DoNotOptimize(t.load());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(tw::Files::instance().resolve("conf/HunterAttribute.json"))));
}
BENCHMARK(BM_LoadLargestTableFirstParse);

void BM_LoadLargestTableShared(benchmark::State& state) {
  useResources();
  RoleInitAttrsConf warm;
  warm.load();
  for (auto _ : state) {
    RoleInitAttrsConf t;
    benchmark::DoNotOptimize(t.load());
    benchmark::DoNotOptimize(t.get(1));
    t.unload();
  }
}
BENCHMARK(BM_LoadLargestTableShared);

void BM_LoadGeneratedTable(benchmark::State& state) {
  const std::string path = bigTable(static_cast<int>(state.range(0)));
  const bool cold = state.range(1) != 0;
  for (auto _ : state) {
    if (cold) AbstractConf::purgeCache();
    AbstractConf t(ConfEntry{"大表", path});
    benchmark::DoNotOptimize(t.load());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
  state.SetLabel(cold ? "first parse" : "shared");
}
BENCHMARK(BM_LoadGeneratedTable)->Args({5000, 1})->Args({5000, 0})->Unit(benchmark::kMicrosecond);

void BM_GetRowById(benchmark::State& state) {
  AbstractConf t(ConfEntry{"大表", bigTable(5000)});
  t.load();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.get(30000 + (i++ % 5000)));
  }
}
BENCHMARK(BM_GetRowById);

}  // namespace

BENCHMARK_MAIN();

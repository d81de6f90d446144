// Loading configuration tables: the largest table of the data set (first parse and the
// shared load after it), a large generated table, and the row look-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/conf/conf_catalogue.h"
#include "platform/sys/files.h"

namespace {

// Each benchmark sets up its files outside the timed loop, then times table loads or look-ups
// inside it. Shipped tables are found by relative name through the search path, which is added
// once per process, with TW_RES_DIR taking precedence over the source tree. The generated table is
// opened by its full path, so the benchmarks on it skip that step. Whether a load parses or shares
// depends on AbstractConf's process-wide cache: the cold cases purge it inside the loop, so the
// purge is timed too.
void useResources() {
  static bool done = false;
  if (done) return;
  const char* res = std::getenv("TW_RES_DIR");
  tw::Files::instance().addSearchPath(res ? res : std::string(TW_SOURCE_DIR) + "/res", true);
  done = true;
}

// A table of `rows` rows shaped like the equipment tables, written once to a temp file.
std::string bigTable(int rows) {
  // The name carries only the row count, and a file already there is reused as it is: after a
  // change to the row's shape, the old file must go before the new shape is measured.
  auto path = std::filesystem::temp_directory_path() / ("tw-bench-conf-" + std::to_string(rows) + ".json");
  if (!std::filesystem::exists(path)) {
    nlohmann::json t = nlohmann::json::object();
    for (int i = 0; i < rows; ++i) {
      // Ids run from 30000 without gaps, which BM_GetRowById relies on. Row 100 gets id 30100,
      // clazz 100 % 8 + 1 = 5, pAtk 3, mAtk 47 and quality 0.
      t[std::to_string(30000 + i)] = {{"id", 30000 + i}, {"name", "装备" + std::to_string(i)}, {"clazz", i % 8 + 1},
                                      {"varietyNum", 30000}, {"pAtk", i % 97}, {"mAtk", i % 53}, {"quality", i % 5},
                                      {"icon", "equip/" + std::to_string(i) + ".png"}, {"unlockCondition", "0"},
                                      {"advancedAttribute", {{{"properties", {{{"property", 1}, {"value", 5}}}}}}}};
    }
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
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
  // The rate is taken from this file's size, so it holds only while RoleInitAttrsConf loads the
  // same file.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(tw::Files::instance().resolve("conf/HunterAttribute.json"))));
}
BENCHMARK(BM_LoadLargestTableFirstParse);

void BM_LoadLargestTableShared(benchmark::State& state) {
  useResources();
  // Loaded before timing and alive through the whole loop, so the parse is not paid by the timed
  // loads.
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

// The first argument is the row count, the second picks cold (1) or shared (0). With 0 nothing is
// loaded ahead of the loop, so if the cache is empty the first pass parses and its cost is spread
// over the iterations.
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

// Every file of the shipped catalogue, loaded as a table with the parse cache emptied first,
// against the bare JSON parse of the same texts: the table layer's own cost is the gap.
std::vector<std::pair<std::string, std::string>> catalogueFiles() {
  useResources();
  std::vector<std::pair<std::string, std::string>> out;  // path, text
  // One known table is resolved only to find the folder that holds it; subfolders are not entered.
  const std::string dir = tw::Files::instance().resolve("conf/Armor.json");
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir).parent_path())) {
    if (e.path().extension() != ".json") continue;
    // Binary mode keeps the text's length equal to the bytes on disk, which totalBytes adds up.
    std::ifstream in(e.path(), std::ios::binary);
    out.emplace_back(e.path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return out;
}

int64_t totalBytes(const std::vector<std::pair<std::string, std::string>>& files) {
  int64_t n = 0;
  for (const auto& f : files) n += static_cast<int64_t>(f.second.size());
  return n;
}

void BM_LoadWholeCatalogue(benchmark::State& state) {
  const auto files = catalogueFiles();
  for (auto _ : state) {
    // One purge per pass is enough, as each path occurs once in the list.
    AbstractConf::purgeCache();
    for (const auto& f : files) {
      // The table gets the path, not the text already in memory, so file reading is part of the
      // gap to the raw parse.
      AbstractConf t(ConfEntry{"表", f.first});
      benchmark::DoNotOptimize(t.load());
    }
  }
  state.SetBytesProcessed(state.iterations() * totalBytes(files));
  state.SetLabel(std::to_string(files.size()) + " files");
}
BENCHMARK(BM_LoadWholeCatalogue)->Unit(benchmark::kMillisecond);

void BM_RawParseWholeCatalogue(benchmark::State& state) {
  const auto files = catalogueFiles();
  for (auto _ : state)
    for (const auto& f : files) benchmark::DoNotOptimize(nlohmann::json::parse(f.second));
  state.SetBytesProcessed(state.iterations() * totalBytes(files));
  state.SetLabel(std::to_string(files.size()) + " files");
}
BENCHMARK(BM_RawParseWholeCatalogue)->Unit(benchmark::kMillisecond);

void BM_GetRowById(benchmark::State& state) {
  AbstractConf t(ConfEntry{"大表", bigTable(5000)});
  t.load();
  int i = 0;
  for (auto _ : state) {
    // Cycles through ids 30000 to 34999 and back to 30000, so each look-up hits an existing row.
    benchmark::DoNotOptimize(t.get(30000 + (i++ % 5000)));
  }
}
BENCHMARK(BM_GetRowById);

}  // namespace

BENCHMARK_MAIN();

// The depot's item grid rebuilt over 200 weapons (what every sale, potion use or potion tick
// does to the open panel): the records copied from the depots, 200 item cells and 200 empty
// cells laid out, headless GL for the pictures.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "headless_gl_support.h"
#include "data/game_data.h"
#include "depot/item_layer.h"
#include "platform/render/resources.h"
#include "platform/ui/grid_list.h"
#include "platform/scene/director.h"
#include "platform/scene/scene.h"
#include "platform/sys/files.h"
#include "ui/material_item_layer.h"

namespace {

// One function prepares a login reply with enough weapons, feeds it to GameData and opens the
// weapon panel in a running scene; its argument then picks the one loop that is timed. The order
// matters: the panel lists what GameData holds, so the data must be in place before the panel is
// made.
constexpr std::size_t kPieces = 200;
std::size_t panelWeapons(const nlohmann::json& weapons) { return weapons.size(); }

void BM_DepotGridRebuild(benchmark::State& state) {
  // Static, so the GL context is made once and shared by the runs of all three arguments.
  static benchsupport::HeadlessGl gl;
  tw::Files::instance().addSearchPath(TW_SOURCE_DIR "/res/ui");
  tw::Files::instance().addSearchPath(TW_SOURCE_DIR "/res");
  tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
  std::ifstream in(TW_SOURCE_DIR "/tools/localserver/world_hub/Login.json");
  nlohmann::json login = nlohmann::json::parse(in);
  auto& weapons = login["equipment"]["weapon"];
  // Tops the reply up to 200: with 3 weapons present, i runs from 0 to 196. Writing to a key that
  // already exists adds nothing, so the bound on i ends the loop even if the count stays short.
  for (int i = 0; panelWeapons(weapons) < kPieces && i < 1000; ++i)
    weapons[std::to_string(80000 + i)] = {{"equipmentId", 30001 + (i % 2)}, {"eqLevel", 1},
                                         {"eqProperty", {{"1", 5}}}, {"rareRank", 1}, {"quality", 1}};
  if (!GameData::getInstance().init(login)) {
    state.SkipWithError("login reply refused");
    return;
  }
  auto* director = tw::Director::getInstance();
  director->reset();
  auto scene = tw::Scene::create();
  director->runWithScene(scene);
  auto panel = ItemLayer::createMain(ItemLayer::TAB_WEAPON);
  scene->addChild(panel);
  // Must agree with kPieces. A reply that already holds more weapons is not cut down, and the run
  // is then skipped.
  if (panel->cells().size() != 200) {
    state.SkipWithError(("weapons listed: " + std::to_string(panel->cells().size())).c_str());
    return;
  }
  // Argument 1 times only the building of the weapon list, 2 the creation of a single
  // MaterialItemLayer, and 0 the full rebuild, so the parts can be set against the whole.
  if (state.range(0) == 1) {
    for (auto _ : state) benchmark::DoNotOptimize(ItemLayer::tabList(ItemLayer::TAB_WEAPON));
  }
  if (state.range(0) == 2) {
    for (auto _ : state) benchmark::DoNotOptimize(MaterialItemLayer::create());
  }
  if (state.range(0) == 0)
  for (auto _ : state) {
    panel->layerManager();
    benchmark::DoNotOptimize(panel->cells().data());
  }
  state.counters["cells"] = static_cast<double>(panel->grid()->getItemCount());
  // The panel and scene are let go before the game data is cleared, and the path resolver goes
  // last; the next run sets all of these up again.
  panel->removeFromParent();
  director->reset();
  GameData::getInstance().clear();
  tw::setPathResolver(nullptr);
}
BENCHMARK(BM_DepotGridRebuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A round's own work on the real map scene (the generated tutorial map, every cell revealed,
// headless): triggerMapBuff with 100 burning cells (each with flammable neighbours) and 200
// jets striking along their beams, every hit played by the scene (landing rules, the hits'
// amounts and texts started, floors redrawn, effects and beams placed). The animations that
// follow run on later frames and are drained outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/global_vars.h"
#include "headless_gl_support.h"
#include "core/random.h"
#include "devtools/map_preview.h"
#include "map/model/world_tick_rules.h"
#include "map/scene/map_scene.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/scene/director.h"

namespace {

using namespace tw;
using nlohmann::json;

using World = benchsupport::HeadlessGl;

World& world() {
  static World w;
  return w;
}

/// The round's lists: 100 burning cells on flammable boards (rows 10 to 40, every third cell)
/// and 200 jets (fire, ice, electric and laser in turn) facing the four ways.
void arm(MapScene& scene) {
  MapGrid& g = *MAPRANDOM;
  scene.fireArray.clear();
  scene.traps.clear();
  int fires = 0;
  for (int x = 10; x <= 40 && fires < 100; x += 3)
    for (int y = 10; y <= 40 && fires < 100; y += 3) {
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          MapCell& c = g.atTile(TilePos{x + dx, y + dy});
          c.background.value = 6;
          c.foreground.value = 0;
          c.islock = false;
        }
      scene.fireArray.push_back(
          MapFireRecord{TilePos{x, y}, 2, json{{"name", "Flame"}, {"defaultValue", 1}, {"side", "trap"}}});
      ++fires;
    }
  const int kinds[] = {22, 24, 26, 22};
  const int types[] = {SKILL_FIRE, SKILL_LASER, SKILL_ELECTRIC, SKILL_ICE};
  for (int i = 0; i < 200; ++i) {
    auto p = std::make_shared<MapPoint>();
    p->x = 2 + (i * 7) % 47;
    p->y = 2 + (i * 13) % 47;
    p->partType = kinds[i % 4];
    p->activeItem = 1 + i % 4;
    p->itemValue = 1;
    if (auto t = makeTrapFor(p)) {
      t->skill_type = types[i % 4];
      scene.traps.push_back(*t);
    }
  }
}

void BM_SceneWorldTickRound(benchmark::State& state) {
  world();
  std::string err;
  Director::getInstance()->reset();
  if (!mappreview::startRun(TW_SOURCE_DIR "/res", TW_SOURCE_DIR "/tools/localserver/world/Login.json", &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  random_init("20261231");
  auto scene = MapScene::create(0);
  Director::getInstance()->runWithScene(scene);
  mappreview::revealAll(*scene);
  for (int i = 0; i < 10; ++i) Director::getInstance()->step(1 / 60.f);
  // The squad keeps its hit points for every round.
  if (scene->manager && scene->manager->leftTeam) scene->manager->leftTeam->hp = 1e12;
  std::size_t hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    arm(*scene);
    state.ResumeTiming();
    scene->triggerMapBuff();
    state.PauseTiming();
    hits += scene->hitsInFlight.count();
    for (int i = 0; i < 240 && scene->hitsInFlight.active(); ++i) Director::getInstance()->step(1 / 60.f);
    state.ResumeTiming();
  }
  state.counters["hits_open_after"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
  Director::getInstance()->reset();
}
BENCHMARK(BM_SceneWorldTickRound)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

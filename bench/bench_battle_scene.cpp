// The battle scene's frame: a 4-v-4 battle of the shipped fixtures at time scale 10 (eight
// avatars, effects and numbers on the way), drawn headless on the software rasteriser, against
// the bare frame (clear and present) of the same run; and our own CPU share (visit, cull, queue
// into a backend that draws nothing).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/scene/battle_scene.h"
#include "core/global_vars.h"
#include "core/random.h"
#include "data/conf/abstract_conf.h"
#include "data/conf/conf_catalogue.h"
#include "headless_gl_support.h"
#include "map/model/buff_library.h"
#include "platform/scene/director.h"
#include "platform/scene/graphics_backend.h"
#include "platform/scene/render_queue.h"
#include "platform/sys/files.h"

namespace {

using namespace tw;

using benchsupport::NullBackend;

struct World : benchsupport::HeadlessGl {
  World() {
    Files::instance().setSearchPaths({TW_SOURCE_DIR "/res/ui", TW_SOURCE_DIR "/res"});
    BuffTypeConf::shared().load();
  }
};

World& world() {
  static World w;
  return w;
}

/// A battle scene of two teams of four heroes (the shipped hero skeletons), a few seconds in.
std::shared_ptr<BattleScene> battleScene() {
  world();
  Director::getInstance()->reset();
  auto left = Team::create("left");
  auto right = Team::create("right");
  const char* spines[4] = {"hero_bigsword", "hero_bow", "hero_doubleknife", "hero_spear"};
  for (int slot = 1; slot <= 4; ++slot)
    for (auto* t : {&left, &right}) {
      nlohmann::json hero = {{"id", slot}, {"name", std::string(spines[slot - 1])}, {"lv", 1}, {"hpMax", 4000},
                             {"pAtk", 90},  {"def", 20},  {"speed", 100 + slot},   {"critical", 20},
                             {"criticalDamage", 50}, {"spineName", spines[slot - 1]}};
      Fighter::createFromRole(hero, **t, slot, nlohmann::json::object());
    }
  random_init(77);
  auto scene = BattleScene::create(left, right);
  Director::getInstance()->runWithScene(scene);
  TIMESCALE = 1;
  scene->toggleAccelerate();
  for (int i = 0; i < 90; ++i) Director::getInstance()->step(1 / 60.f);
  if (Director::getInstance()->getRunningScene() != scene.get() || scene->battle->finished())
    std::fprintf(stderr, "the battle is no longer on screen\n");
  return scene;
}

void BM_BattleBareFrame(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.gl->beginFrame(Color4F{0, 0, 0, 1});
    w.gl->endFrame();
    w.gl->presentToWindow(1334, 750);
    glFinish();
  }
}

// A frame with the clock moving 1/60 s between frames; with `cache` off every frame is drawn
// in full (with it on, an unchanged frame is shown again from the frame cache).
void battleFrames(benchmark::State& state, bool cache) {
  World& w = world();
  auto scene = battleScene();
  w.gl->setFrameCacheEnabled(cache);
  RenderQueue q;
  for (auto _ : state) {
    state.PauseTiming();
    Director::getInstance()->step(1 / 60.f);
    state.ResumeTiming();
    Director::getInstance()->render(q, *w.gl);
    w.gl->presentToWindow(1334, 750);
    glFinish();
  }
  state.counters["battle_running"] = scene->battle->finished() ? 0 : 1;
  state.counters["quads"] = static_cast<double>(w.gl->stats().quads);
  state.counters["draw_calls"] = static_cast<double>(w.gl->stats().drawCalls);
  w.gl->setFrameCacheEnabled(true);
  Director::getInstance()->reset();
}
void BM_BattleFrame(benchmark::State& s) { battleFrames(s, true); }
void BM_BattleFrame_NoCache(benchmark::State& s) { battleFrames(s, false); }

void BM_BattleCpu(benchmark::State& state) {
  auto scene = battleScene();
  RenderQueue q;
  NullBackend gfx;
  for (auto _ : state) {
    state.PauseTiming();
    Director::getInstance()->step(1 / 60.f);
    state.ResumeTiming();
    Director::getInstance()->render(q, gfx);
  }
  Director::getInstance()->reset();
}

}  // namespace

BENCHMARK(BM_BattleBareFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BattleFrame_NoCache)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BattleCpu)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

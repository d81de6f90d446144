// The real map scene on the generated tutorial map (50 x 50, fixed seeds) at game zoom, with
// the head-up display and the minimap, drawn headless on the software rasteriser: frames at
// entry, with every cell revealed and with the minimap open, against the bare frame (clear
// and present only) of the same run; our own CPU share of a frame (visit, cull, queue and
// batch into a backend that draws nothing); building the scene; one reveal of the squad's sight.
// The frames' CPU column is the whole process's CPU time (the rasteriser's threads included):
// the work a frame costs, steadier than the wall time on a machine shared with other builds.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/global_vars.h"
#include "headless_gl_support.h"
#include "devtools/map_preview.h"
#include "map/scene/block_sprite.h"
#include "map/scene/map_scene.h"
#include "map/scene/small_map_layer_new.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/scene/director.h"
#include "platform/scene/graphics_backend.h"
#include "platform/scene/render_queue.h"
#include "platform/ui/layout.h"

namespace {

using namespace tw;

using benchsupport::NullBackend;

struct World : benchsupport::HeadlessGl {
  World() {
    std::string err;
    if (!mappreview::startRun(TW_SOURCE_DIR "/res", TW_SOURCE_DIR "/tools/localserver/world/Login.json", &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      std::exit(1);
    }
  }
};

// `TW_BENCH_OFF` (words "copy", "trim", "clear", "moved", "still", "wide", "bgra") turns backend features off, to compare in one run.
World& world() {
  static World w;
  static const bool switched = [] {
    if (const char* off = std::getenv("TW_BENCH_OFF")) {
      const std::string o = off;
      if (o.find("copy") != std::string::npos) w.gl->setTexelCopyEnabled(false);
      if (o.find("trim") != std::string::npos) w.gl->setInkTrimEnabled(false);
      if (o.find("clear") != std::string::npos) w.gl->setClearWaitsEnabled(false);
      if (o.find("moved") != std::string::npos) w.gl->setMovedPartReuseEnabled(false);
      if (o.find("still") != std::string::npos) w.gl->setStillPartReuseEnabled(false);
      if (o.find("wide") != std::string::npos) w.gl->setWideViewportEnabled(false);
      if (o.find("bgra") != std::string::npos) w.gl->setBgraTargetsEnabled(false);
    }
    return true;
  }();
  (void)switched;
  return w;
}

enum class View { Entry, Revealed, MinimapOpen };

/// A fresh run and scene in the given state, running, its rises and glides finished.
std::shared_ptr<MapScene> sceneIn(View view) {
  World& w = world();
  std::string err;
  Director::getInstance()->reset();
  mappreview::startRun(TW_SOURCE_DIR "/res", TW_SOURCE_DIR "/tools/localserver/world/Login.json", &err);
  (void)w;
  auto scene = MapScene::create(0);
  Director::getInstance()->runWithScene(scene);
  if (view != View::Entry) mappreview::revealAll(*scene);
  if (view == View::MinimapOpen) scene->miniMap->handleTouchBegan(Vec2{1334 - 20, 750 - 20});
  for (int i = 0; i < 30; ++i) Director::getInstance()->step(1 / 60.f);
  if (const char* hide = std::getenv("TW_BENCH_HIDE")) {
    const std::string h = hide;
    if (h.find("bg") != std::string::npos) scene->gameLayer->setVisible(false);
    if (h.find("maze") != std::string::npos) scene->mazeLayer->setVisible(false);
    if (h.find("ui") != std::string::npos) scene->uiLayer->setVisible(false);
    if (h.find("mini") != std::string::npos) scene->miniMap->setVisible(false);
  }
  // TW_BENCH_WHOLE_BLOCKS=1: every block draws its whole outline (the hidden parts too), to
  // compare with the same binary in the same run.
  const char* whole = std::getenv("TW_BENCH_WHOLE_BLOCKS");
  BlockSprite::setSkipHiddenParts(!(whole && *whole && *whole != '0'));
  // TW_BENCH_MANY_PIECES=1: blocks cut in the many-piece form (every cover, a ring along the
  // outline) instead of the few-piece form (the largest cover, no ring).
  const char* many = std::getenv("TW_BENCH_MANY_PIECES");
  // TW_BENCH_HOLES=N: how many covers the few-piece form leaves out.
  const char* holes = std::getenv("TW_BENCH_HOLES");
  BlockSprite::setFewPieces(!(many && *many && *many != '0'), holes && *holes ? std::strtoul(holes, nullptr, 10) : 2);
  return scene;
}

// One bare frame, and one moving frame (below), each drawn, presented and waited for, out of
// line: `valgrind --tool=callgrind --toggle-collect='*drawBareFrame*' --toggle-collect='*drawMovingFrame*'`
// with `LP_NUM_THREADS=0` (the rasteriser in the calling thread) counts a frame's instructions,
// which the machine's load does not move.
[[gnu::noinline]] void drawBareFrame(GLBackend& gl) {
  gl.beginFrame(Color4F{0, 0, 0, 1});
  gl.endFrame();
  gl.presentToWindow(1334, 750);
  glFinish();
}

void BM_BareFrame(benchmark::State& state) {
  World& w = world();
  if (const char* warm = std::getenv("TW_BENCH_WARMUP"))  // see movingFrames
    for (long i = std::strtol(warm, nullptr, 10); i > 0; --i) {
      w.gl->beginFrame(Color4F{0, 0, 0, 1});
      w.gl->endFrame();
      w.gl->presentToWindow(1334, 750);
      glFinish();
    }
  for (auto _ : state) drawBareFrame(*w.gl);
}

// Frames of a still scene (the clock stopped), with or without the frame cache; with
// `clockRunning` the clock moves 1/60 s between frames, so every animation plays (the squad's
// idle, the points' idles, the display's effects).
void frames(benchmark::State& state, View view, bool cache, bool clockRunning = false) {
  World& w = world();
  auto scene = sceneIn(view);
  w.gl->setFrameCacheEnabled(cache);
  RenderQueue q;
  size_t shown = 0;
  for (auto _ : state) {
    if (clockRunning) {
      state.PauseTiming();
      Director::getInstance()->step(1 / 60.f);
      state.ResumeTiming();
    }
    Director::getInstance()->render(q, *w.gl);
    shown = w.gl->cachedCommands();
    w.gl->presentToWindow(1334, 750);
    glFinish();
  }
  state.counters["quads"] = static_cast<double>(w.gl->stats().quads);
  state.counters["draw_calls"] = static_cast<double>(w.gl->stats().drawCalls);
  state.counters["nearest_draws"] = static_cast<double>(w.gl->stats().nearestDraws);
  state.counters["copy_draws"] = static_cast<double>(w.gl->stats().texelCopyDraws);
  state.counters["trimmed_quads"] = static_cast<double>(w.gl->stats().trimmedQuads);
  state.counters["cached_commands"] = static_cast<double>(shown);
  w.gl->setFrameCacheEnabled(true);
  Director::getInstance()->reset();
}
// Frames of a moving camera (the clock stopped): a scroll moves the maze by 2 points a frame
// (a glide's pace), back and forth over 32 points; a zoom changes the maze's scale by 1 % a
// frame between 1 and 1.15. Every maze vertex moves each frame, the background stays.
enum class Move { Scroll, Zoom };
[[gnu::noinline]] void drawMovingFrame(GLBackend& gl, RenderQueue& q) {
  Director::getInstance()->render(q, gl);
  gl.presentToWindow(1334, 750);
  glFinish();
}
void movingFrames(benchmark::State& state, View view, Move move, bool cache) {
  World& w = world();
  auto scene = sceneIn(view);
  w.gl->setFrameCacheEnabled(cache);
  const Vec2 origin = scene->mazeLayer->getPosition();
  const float scale = scene->mazeLayer->getScale();
  RenderQueue q;
  size_t shown = 0;
  int n = 0;
  auto place = [&] {
    const int phase = n % 32 < 16 ? n % 16 : 15 - n % 16;
    ++n;
    if (move == Move::Scroll)
      scene->mazeLayer->setPosition(origin.x + 2.f * static_cast<float>(phase), origin.y + static_cast<float>(phase));
    else
      scene->mazeLayer->setScale(scale * (1.f + 0.01f * static_cast<float>(phase)));
  };
  // TW_BENCH_WARMUP=N: N frames drawn first, outside the counted function (the rasteriser makes
  // its programs for each new state at its first use).
  if (const char* warm = std::getenv("TW_BENCH_WARMUP"))
    for (long i = std::strtol(warm, nullptr, 10); i > 0; --i) {
      place();
      Director::getInstance()->render(q, *w.gl);
      w.gl->presentToWindow(1334, 750);
      glFinish();
    }
  for (auto _ : state) {
    place();
    drawMovingFrame(*w.gl, q);
    shown = w.gl->cachedCommands();
  }
  state.counters["quads"] = static_cast<double>(w.gl->stats().quads);
  state.counters["triangles"] = static_cast<double>(w.gl->stats().triangles);
  state.counters["draw_calls"] = static_cast<double>(w.gl->stats().drawCalls);
  state.counters["nearest_draws"] = static_cast<double>(w.gl->stats().nearestDraws);
  state.counters["copy_draws"] = static_cast<double>(w.gl->stats().texelCopyDraws);
  state.counters["trimmed_quads"] = static_cast<double>(w.gl->stats().trimmedQuads);
  state.counters["cached_commands"] = static_cast<double>(shown);
  state.counters["moved_pixels"] = static_cast<double>(w.gl->stats().movedPixels);
  state.counters["still_pixels"] = static_cast<double>(w.gl->stats().stillPixels);
  // Blocks that left out parts hidden under the blocks drawn over them, in the last frame.
  double cut = 0;
  for (const auto& c : scene->mazeLayer->getChildren())
    if (auto* b = dynamic_cast<BlockSprite*>(c.get())) cut += b->lastActiveCovers() > 0;
  state.counters["cut_blocks"] = cut;
  w.gl->setFrameCacheEnabled(true);
  Director::getInstance()->reset();
}
void BM_Frame_Entry_Scroll(benchmark::State& s) { movingFrames(s, View::Entry, Move::Scroll, true); }
void BM_Frame_AllRevealed_Scroll(benchmark::State& s) { movingFrames(s, View::Revealed, Move::Scroll, true); }
void BM_Frame_AllRevealed_Zoom(benchmark::State& s) { movingFrames(s, View::Revealed, Move::Zoom, true); }
void BM_Frame_AllRevealed_Scroll_NoCache(benchmark::State& s) { movingFrames(s, View::Revealed, Move::Scroll, false); }

// Our own share of a moving frame: the same moves into a backend that draws nothing.
void cpuMoving(benchmark::State& state, View view, Move move) {
  auto scene = sceneIn(view);
  const Vec2 origin = scene->mazeLayer->getPosition();
  const float scale = scene->mazeLayer->getScale();
  RenderQueue q;
  NullBackend gfx;
  int n = 0;
  for (auto _ : state) {
    const int phase = n % 32 < 16 ? n % 16 : 15 - n % 16;
    ++n;
    if (move == Move::Scroll)
      scene->mazeLayer->setPosition(origin.x + 2.f * static_cast<float>(phase), origin.y + static_cast<float>(phase));
    else
      scene->mazeLayer->setScale(scale * (1.f + 0.01f * static_cast<float>(phase)));
    Director::getInstance()->render(q, gfx);
  }
  Director::getInstance()->reset();
}
void BM_Cpu_AllRevealed_Scroll(benchmark::State& s) { cpuMoving(s, View::Revealed, Move::Scroll); }
void BM_Cpu_AllRevealed_Zoom(benchmark::State& s) { cpuMoving(s, View::Revealed, Move::Zoom); }

void BM_Frame_Entry(benchmark::State& s) { frames(s, View::Entry, true); }
void BM_Frame_AllRevealed(benchmark::State& s) { frames(s, View::Revealed, true); }
void BM_Frame_MinimapOpen(benchmark::State& s) { frames(s, View::MinimapOpen, true); }
void BM_Frame_Entry_NoCache(benchmark::State& s) { frames(s, View::Entry, false); }
void BM_Frame_AllRevealed_NoCache(benchmark::State& s) { frames(s, View::Revealed, false); }
void BM_Frame_MinimapOpen_NoCache(benchmark::State& s) { frames(s, View::MinimapOpen, false); }
void BM_Frame_AllRevealed_ClockRunning(benchmark::State& s) { frames(s, View::Revealed, true, true); }
void BM_Frame_AllRevealed_ClockRunning_NoCache(benchmark::State& s) { frames(s, View::Revealed, false, true); }

// Our own share: visit, cull and the queue's commands run into a backend that draws nothing.
void cpu(benchmark::State& state, View view) {
  auto scene = sceneIn(view);
  RenderQueue q;
  NullBackend gfx;
  for (auto _ : state) Director::getInstance()->render(q, gfx);
  Director::getInstance()->reset();
}
void BM_Cpu_Entry(benchmark::State& s) { cpu(s, View::Entry); }
void BM_Cpu_AllRevealed(benchmark::State& s) { cpu(s, View::Revealed); }
void BM_Cpu_MinimapOpen(benchmark::State& s) { cpu(s, View::MinimapOpen); }

// The GL share without waiting for the rasteriser: visit, cull, batching and the GL calls.
void submit(benchmark::State& state, View view) {
  World& w = world();
  auto scene = sceneIn(view);
  RenderQueue q;
  for (auto _ : state) {
    Director::getInstance()->render(q, *w.gl);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  Director::getInstance()->reset();
}
void BM_Submit_AllRevealed(benchmark::State& s) { submit(s, View::Revealed); }

void BM_BuildScene(benchmark::State& state) {
  world();
  for (auto _ : state) {
    state.PauseTiming();
    Director::getInstance()->reset();
    std::string err;
    mappreview::startRun(TW_SOURCE_DIR "/res", TW_SOURCE_DIR "/tools/localserver/world/Login.json", &err);
    state.ResumeTiming();
    auto scene = MapScene::create(0);
    benchmark::DoNotOptimize(scene.get());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  Director::getInstance()->reset();
}

// One step's reveal: the squad's sight moved one cell into the fog.
void BM_RevealOneStep(benchmark::State& state) {
  auto scene = sceneIn(View::Entry);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh scene every 8 steps, so each reveal opens new cells.
    if (++n % 8 == 0) scene = sceneIn(View::Entry);
    const GridPos at{ROLEPOSITION.x + 1 + (n % 8), ROLEPOSITION.y + 1};
    state.ResumeTiming();
    scene->refreshFieldMask(at.x, at.y);
  }
  Director::getInstance()->reset();
}

BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_Entry)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_AllRevealed)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_MinimapOpen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_Entry_NoCache)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_AllRevealed_NoCache)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_MinimapOpen_NoCache)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_AllRevealed_ClockRunning)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_AllRevealed_ClockRunning_NoCache)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_Frame_Entry_Scroll)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_AllRevealed_Scroll)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_AllRevealed_Zoom)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Frame_AllRevealed_Scroll_NoCache)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Cpu_AllRevealed_Scroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cpu_AllRevealed_Zoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cpu_Entry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cpu_AllRevealed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cpu_MinimapOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Submit_AllRevealed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevealOneStep)->Unit(benchmark::kMicrosecond);

// `TW_BENCH_DUMP=DIR`: instead of timing, writes the raw RGBA pixels (top row first) of a fixed
// series of frames to DIR/<view>_<move>_<n>.rgba and ends: still, scrolled by whole and part
// points, zoomed, then a glide (each frame a step from the last, by whole and part points), with
// the frame cache on, at entry, with every cell revealed and with the minimap open. Two builds' files compared byte for byte show that a change kept every frame.
int dumpFrames(const std::string& dir) {
  World& w = world();
  struct Move {
    const char* name;
    float dx, dy, zoom;
  };
  const Move moves[] = {{"still", 0, 0, 1},     {"scroll", 2, 1, 1},     {"scroll", 4, 2, 1},    {"scroll", 30, 15, 1},
                        {"scroll", -8, -4, 1},  {"part", 0.5f, 0, 1},    {"part", 3.25f, 1.5f, 1}, {"zoom", 0, 0, 1.01f},
                        {"zoom", 0, 0, 1.07f},  {"zoom", 0, 0, 1.15f},   {"scroll", 6, 3, 1},    {"still", 0, 0, 1},
                        // a glide: whole points a frame, each frame one step from the last, and back
                        {"glide", 2, 1, 1},     {"glide", 4, 2, 1},      {"glide", 6, 3, 1},     {"glide", 8, 4, 1},
                        {"glide", 7, 4, 1},     {"glide", 5, 5, 1},      {"glide", 5, 5, 1},     {"glide", 2, 3, 1},
                        {"glide", -1, 1, 1},    {"glide", -1, -3, 1},    {"glide", 40, -3, 1},   {"glide", 41, -3, 1},
                        {"glide", 41.5f, -3, 1}, {"glide", 43, -3, 1},   {"glide", 45, -1, 1},   {"zoom", 45, -1, 1.01f},
                        {"glide", 45, -1, 1},   {"glide", 47, 0, 1}};
  int written = 0;
  for (View view : {View::Entry, View::Revealed, View::MinimapOpen}) {
    const char* vname = view == View::Entry ? "entry" : view == View::Revealed ? "revealed" : "minimap";
    auto scene = sceneIn(view);
    const Vec2 origin = scene->mazeLayer->getPosition();
    const float scale = scene->mazeLayer->getScale();
    RenderQueue q;
    int n = 0;
    for (const Move& m : moves) {
      scene->mazeLayer->setPosition(origin.x + m.dx, origin.y + m.dy);
      scene->mazeLayer->setScale(scale * m.zoom);
      Director::getInstance()->render(q, *w.gl);
      const std::vector<uint8_t> px = w.gl->readPixels();
      const std::string path = dir + "/" + vname + "_" + m.name + "_" + std::to_string(n++) + ".rgba";
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f || std::fwrite(px.data(), 1, px.size(), f) != px.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        if (f) std::fclose(f);
        return 1;
      }
      std::fclose(f);
      ++written;
    }
    Director::getInstance()->reset();
  }
  std::printf("%d frames written to %s\n", written, dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* dump = std::getenv("TW_BENCH_DUMP"); dump && *dump) return dumpFrames(dump);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

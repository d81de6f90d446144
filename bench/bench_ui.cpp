// Widget toolkit costs: loading the sample layout (every kind), cloning a list cell from its
// template, and one frame of a long clipped list (visit and draw, headless GL).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/scene/scene.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"

namespace {

// Builds the context and backend on the first call and hands later callers the same pair. The
// backend needs the context made first; as the later static it is also destroyed first.
tw::GLBackend& gl() {
  static std::unique_ptr<tw::GLContext> ctx;
  static std::unique_ptr<tw::GLBackend> backend;
  if (!ctx) {
    // The final 0 keeps a value already set in the environment. Both variables are in place before
    // the context is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("TW_RES_DIR", TW_SOURCE_DIR "/res", 0);
    tw::Files::instance().addSearchPath(TW_SOURCE_DIR "/res");
    ctx = tw::GLContext::create(tw::ContextOptions{});
    if (!ctx) std::abort();
    backend = std::make_unique<tw::GLBackend>(1334, 750);
  }
  return *backend;
}

void BM_LoadSampleLayout(benchmark::State& state) {
  gl();
  // Read once outside the loop, so the timing leaves out reading this file.
  const std::string text = tw::Files::instance().readText("ui/sample_all_widgets.json");
  for (auto _ : state) {
    auto root = tw::ui::loadLayoutFromText(text, "ui/sample_all_widgets.json");
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_LoadSampleLayout)->Unit(benchmark::kMillisecond);

void BM_CloneListCell(benchmark::State& state) {
  gl();
  auto root = tw::ui::loadLayout("ui/sample_all_widgets.json");
  // A raw pointer into the tree that root holds, so root has to outlive the loop.
  auto* cell = tw::ui::find(root.get(), "Panel_item_clone");
  for (auto _ : state) benchmark::DoNotOptimize(cell->clone());
}
BENCHMARK(BM_CloneListCell)->Unit(benchmark::kMicrosecond);

void BM_FrameOfLongList(benchmark::State& state) {
  auto& backend = gl();
  auto* director = tw::Director::getInstance();
  director->reset();
  auto scene = tw::Scene::create();
  director->runWithScene(scene);
  auto root = tw::ui::loadLayout("ui/sample_all_widgets.json");
  auto* list = tw::ui::find<tw::ui::ListView>(root.get(), "ListView_items");
  auto* model = list->getItem(0);
  // With the argument 200, the list ends up with its own items plus 200 clones of the first.
  for (int i = 0; i < state.range(0); ++i) list->pushBackCustomItem(model->clone());
  scene->addChild(root);
  for (auto _ : state) {
    tw::RenderQueue q;
    list->jumpToPercentVertical(50);
    director->step(1.f / 60);
    director->render(q, backend);
    backend.readPixels();  // waits for the frame
  }
  // The director is shared by the whole process, so without this the scene could stay with it
  // after the function returns.
  director->reset();
}
BENCHMARK(BM_FrameOfLongList)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

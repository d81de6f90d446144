// Frame time of an isometric map drawn headless: a 50 x 50 grid of 220 x 140 tiles with three
// sprites a cell (ground, decoration, fog), culled against the screen.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/node.h"
#include "platform/scene/render_queue.h"

namespace {

using namespace tw;

constexpr int kCells = 50;
constexpr float kTileW = 220, kTileH = 140;

struct World {
  std::unique_ptr<GLContext> ctx;
  std::unique_ptr<GLBackend> gl;
  TexturePtr ground, deco, fog;
  World() {
    std::string err;
    ctx = GLContext::create(ContextOptions{}, &err);
    if (!ctx) {
      std::fprintf(stderr, "no GL context: %s\n", err.c_str());
      std::exit(1);
    }
    gl = std::make_unique<GLBackend>(1334, 750);
    ground = diamond(Color4B{90, 140, 70, 255});
    fog = diamond(Color4B{20, 20, 30, 160});
    std::vector<uint8_t> px(64 * 96 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = 120;
      px[i + 1] = 80;
      px[i + 2] = 40;
      px[i + 3] = 255;
    }
    deco = Texture::fromRGBA(px.data(), 64, 96);
  }
  static TexturePtr diamond(Color4B c) {
    const int w = static_cast<int>(kTileW), h = static_cast<int>(kTileH);
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float dx = std::fabs(static_cast<float>(x) + 0.5f - w / 2.f) / (w / 2.f);
        float dy = std::fabs(static_cast<float>(y) + 0.5f - h / 2.f) / (h / 2.f);
        if (dx + dy > 1) continue;
        uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    return Texture::fromRGBA(px.data(), w, h);
  }
  // Ground, decoration and fog layers as children of one map node (so each layer batches).
  std::shared_ptr<Node> buildMap(float zoom) const {
    auto map = Node::create();
    std::shared_ptr<Node> layers[3] = {Node::create(), Node::create(), Node::create()};
    for (int i = 0; i < kCells; ++i)
      for (int j = 0; j < kCells; ++j) {
        Vec2 p{(static_cast<float>(i - j)) * kTileW / 2, static_cast<float>(i + j) * kTileH / 2};
        auto g = Sprite::createWithTexture(ground);
        g->setPosition(p);
        layers[0]->addChild(g);
        auto d = Sprite::createWithTexture(deco);
        d->setPosition(p + Vec2{0, 40});
        layers[1]->addChild(d, -(i + j));
        auto f = Sprite::createWithTexture(fog);
        f->setPosition(p);
        layers[2]->addChild(f);
      }
    for (auto& l : layers) map->addChild(l);
    map->setScale(zoom);
    // Centre the map on screen.
    map->setPosition(667, 375 - static_cast<float>(kCells) * kTileH / 2 * zoom);
    return map;
  }
};

World& world() {
  static World w;
  return w;
}

void drawFrames(benchmark::State& state, float zoom, bool cull) {
  World& w = world();
  auto map = w.buildMap(zoom);
  RenderQueue q;
  if (!cull) q.setCullRect(Rect{-1e9f, -1e9f, 2e9f, 2e9f});
  const Rect cullRect = q.cullRect();
  for (auto _ : state) {
    w.gl->beginFrame(Color4F{0, 0, 0, 1});
    q.setCullRect(cullRect);
    map->visit(q, AffineTransform::identity(), 0);
    q.execute(*w.gl);
    w.gl->endFrame();
    glFinish();
  }
  state.counters["quads"] = static_cast<double>(w.gl->stats().quads);
  state.counters["draw_calls"] = static_cast<double>(w.gl->stats().drawCalls);
}

// Zoomed out so that about 3000 of the 7500 sprites are on screen.
void BM_MapFrame_ZoomedOut_Culled(benchmark::State& s) { drawFrames(s, 0.25f, true); }
// The same map without culling: every sprite goes to the rasteriser.
void BM_MapFrame_ZoomedOut_NoCulling(benchmark::State& s) { drawFrames(s, 0.25f, false); }
// The in-game zoom: a few hundred sprites on screen, the rest culled.
void BM_MapFrame_GameZoom_Culled(benchmark::State& s) { drawFrames(s, 1.0f, true); }

// Scene-graph work only (visit + sort + batching, no rasteriser): what culling costs.
void BM_MapVisitOnly(benchmark::State& state) {
  World& w = world();
  auto map = w.buildMap(0.25f);
  RenderQueue q;
  for (auto _ : state) {
    map->visit(q, AffineTransform::identity(), 0);
    benchmark::DoNotOptimize(q.commandCount());
    q.clear();
  }
}

// One label changing its text every frame (a countdown): rasterise and upload.
void BM_LabelNewText(benchmark::State& state) {
  world();
  auto label = Label::create("剩余时间 00:00");
  int n = 0;
  for (auto _ : state) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "剩余时间 %02d:%02d", (n / 60) % 60, n % 60);
    ++n;
    label->setString(buf);
    benchmark::DoNotOptimize(label->getContentSize());
  }
}

BENCHMARK(BM_LabelNewText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFrame_ZoomedOut_Culled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrame_ZoomedOut_NoCulling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrame_GameZoom_Culled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapVisitOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

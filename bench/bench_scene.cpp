// Scene graph costs per frame: visiting a large tree into the render queue, stepping timers
// and actions, and dispatching a touch through a tree full of listeners.
#include <benchmark/benchmark.h>

#include "platform/scene/scene.h"

namespace {

using namespace tw;

// Executes to nothing, so a frame pays for queueing and walking the commands but not for drawing.
struct NullCommand : RenderCommand {
  void execute(GraphicsBackend&) override {}
};
struct Quad : Node {
  void draw(RenderQueue& q, const AffineTransform&, uint32_t) override { q.emplace<NullCommand>(getGlobalZOrder()); }
};
struct NullBackend : GraphicsBackend {
  void beginFrame(const Color4F&) override {}
  void endFrame() override {}
  Size designSize() const override { return {1334, 750}; }
};

// rows x cols drawn nodes under row nodes; every fourth one moves forever.
std::shared_ptr<Scene> buildTree(int rows, int cols, bool listeners) {
  Director::getInstance()->reset();
  auto scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  for (int i = 0; i < rows; ++i) {
    auto row = Node::create();
    // Z-orders cycle through 0 to 2 here and 0 to 4 within a row, so insertion order differs from
    // draw order and the children need sorting.
    scene->addChild(row, i % 3);
    for (int j = 0; j < cols; ++j) {
      auto q = std::make_shared<Quad>();
      q->setContentSize({20, 20});
      q->setPosition(static_cast<float>(j * 22), static_cast<float>(i * 15));
      row->addChild(q, j % 5);
      // With 60 columns this picks j = 0, 4, ... 56: 15 nodes a row, 750 of the 3000. The two
      // moves cancel out, so nodes do not drift away during a long run.
      if (j % 4 == 0)
        q->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, {2, 0}), MoveBy::create(0.5f, {-2, 0}))));
      if (listeners) {
        auto l = EventListenerTouchOneByOne::create();
        // Capturing q itself would make the listener share ownership of the node; the raw pointer
        // is valid only while the node lives.
        Node* raw = q.get();
        l->onTouchBegan = [raw](const Touch& t, const InputEvent&) {
          Vec2 p = raw->convertTouchToNodeSpace(t);
          return p.x >= 0 && p.y >= 0 && p.x <= 20 && p.y <= 20;
        };
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, raw);
      }
    }
  }
  return scene;
}

void BM_FrameOf3000Nodes(benchmark::State& state) {
  auto scene = buildTree(50, 60, false);
  RenderQueue q;
  NullBackend gfx;
  for (auto _ : state) {
    Director::getInstance()->step(1 / 60.f);
    Director::getInstance()->render(q, gfx);
  }
  // 3000 is 50 * 60, the drawn nodes without their row nodes, and must follow the buildTree
  // arguments.
  state.SetItemsProcessed(state.iterations() * 3000);
  Director::getInstance()->reset();
}
BENCHMARK(BM_FrameOf3000Nodes)->Unit(benchmark::kMicrosecond);

void BM_TapThrough3000Listeners(benchmark::State& state) {
  auto scene = buildTree(50, 60, true);
  for (auto _ : state) {
    // Began and ended share touch id 0, so each iteration is one complete tap.
    Director::getInstance()->dispatch(InputEvent::touch(InputEvent::Type::TouchBegan, 0, {300, 300}));
    Director::getInstance()->dispatch(InputEvent::touch(InputEvent::Type::TouchEnded, 0, {300, 300}));
  }
  Director::getInstance()->reset();
}
BENCHMARK(BM_TapThrough3000Listeners)->Unit(benchmark::kMicrosecond);

void BM_TimersCatchingUp(benchmark::State& state) {
  Director::getInstance()->reset();
  int calls = 0;
  // Only the addresses matter, as distinct targets for the 200 timers; the values are never read.
  int targets[200];
  for (int& t : targets) Director::getInstance()->getScheduler().schedule([&](float) { ++calls; }, &t, 0.01f);
  for (auto _ : state) Director::getInstance()->step(0.1f);  // ten calls of each timer per step
  benchmark::DoNotOptimize(calls);
  // The callbacks refer to calls and the timers are keyed by addresses in targets, both locals, so
  // the reset comes before they go out of scope.
  Director::getInstance()->reset();
}
BENCHMARK(BM_TimersCatchingUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

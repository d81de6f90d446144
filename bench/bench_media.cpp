// Costs of the media nodes on the main thread: laying out a dialogue line of rich text,
// a frame of a typing reveal, and a battle's worth of skeletons advancing at the fastest speed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/richtext/rich_label.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"

using namespace tw;

namespace {

// Adjacent literals join into one string without a newline, so any line break in the layout comes
// from the 550 width limit.
const std::string kLine =
    "<div fontColor=#FFE080 outline=#402000,2>村长阿斑图</div>：勇者，<div fontColor=#FF5050>前方的森林</div>"
    "里有野猪王出没，带上武器再出发！路上小心，别忘了补充药水和干粮。The road is long and the night is dark; "
    "keep your sword sharp and your friends close.";

void BM_RichLabelLayout(benchmark::State& state) {
  RichLabel::Options o;
  o.maxWidth = 550;
  auto l = RichLabel::create(o);
  l->setString(kLine);  // warm the font and advance caches
  for (auto _ : state) {
    l->setString(kLine);
    benchmark::DoNotOptimize(l->getContentSize());
  }
  state.counters["chars"] = static_cast<double>(l->getCharCount());
}
BENCHMARK(BM_RichLabelLayout);

void BM_TypingFrame(benchmark::State& state) {
  Director::getInstance()->reset();
  auto scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  RichLabel::Options o;
  o.maxWidth = 550;
  auto l = RichLabel::create(kLine, o);
  scene->addChild(l);
  size_t shown = 0;
  for (auto _ : state) {
    // A finished reveal is started again at once, so each timed step has typing to do; otherwise a
    // long run would mostly measure an idle label.
    if (!l->isTyping()) l->startTyping(28, [&](size_t, size_t) { ++shown; });
    Director::getInstance()->step(1.f / 60);
  }
  benchmark::DoNotOptimize(shown);
  Director::getInstance()->reset();
}
BENCHMARK(BM_TypingFrame);

void BM_BattleSkeletonsAtTimeScale10(benchmark::State& state) {
  Director::getInstance()->reset();
  auto scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  auto data = SkeletonData::load(std::string(TW_SOURCE_DIR) + "/res/anim/sample/sample.json", "", "", 0.7f);
  // SkipWithError does not leave the function, so the return is what keeps null data away from the
  // skeletons below.
  if (!data) {
    state.SkipWithError("sample skeleton missing");
    return;
  }
  size_t events = 0;
  std::vector<std::shared_ptr<SkeletonAnimation>> fighters;
  for (int i = 0; i < 12; ++i) {
    auto s = SkeletonAnimation::create(data);
    s->setSkin("normal");
    // Odd i attacks and even i stays, six of each, looping so that they keep animating however
    // many iterations the library picks.
    s->setAnimation(0, i % 2 ? "attack" : "stay", true);
    s->setEventListener([&](int, const std::string&, const SkeletonEvent&) { ++events; });
    scene->addChild(s);
    fighters.push_back(s);
  }
  // Each step of 1/60 s now stands for 10/60, about 0.17 s, of scene time.
  Director::getInstance()->setTimeScale(10);
  for (auto _ : state) Director::getInstance()->step(1.f / 60);
  // The total covers all twelve skeletons; kAvgIterations divides it by the iterations, and one
  // iteration is one step.
  state.counters["events/frame"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
  Director::getInstance()->reset();
}
BENCHMARK(BM_BattleSkeletonsAtTimeScale10);

}  // namespace

BENCHMARK_MAIN();

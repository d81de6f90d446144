// Skeleton data, tracks and listeners on the director's manual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/scene/director.h"
#include "platform/scene/node.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_cache.h"
#include "platform/skeleton/skeleton_data.h"

namespace fs = std::filesystem;
using namespace tw;

namespace {

// A skeleton whose animations cover what the tests need: events with values at the start,
// inside and at the very end; a short looping animation; a zero-length one.
const char* kFighter = R"({
  "skeleton": {"width": 100, "height": 160},
  "bones": [{"name": "root"}, {"name": "hand", "parent": "root", "x": 40, "y": 70}],
  "slots": [{"name": "body", "bone": "root"}, {"name": "weapon", "bone": "hand"}],
  "skins": {"default": {"body": {"y": 80, "width": 80, "height": 160}},
            "normal": {"weapon": {"width": 10, "height": 60}}},
  "animations": {
    "attack": {"duration": 1.0, "events": [
      {"name": "hit_point", "time": 0.5, "int": 2, "float": 0.25, "string": "second"},
      {"name": "back_start", "time": 0.0},
      {"name": "hit_point", "time": 0.2, "int": 1, "float": 1.5, "string": "first"},
      {"name": "sound", "time": 1.0, "string": "end.wav"}]},
    "run": {"duration": 0.05, "events": [{"name": "step", "time": 0.0}, {"name": "mid", "time": 0.03, "int": 7}]},
    "blink": {"duration": 0, "events": [{"name": "flash"}]},
    "stay": {"duration": 2.0,
             "slots": {"weapon": [{"time": 0, "x": 0, "y": 0}, {"time": 2.0, "x": 20, "y": -10}]}}
  }
})";

// Streams drop trailing zeros, so 1.5 prints as "1.5" and 0 as "0", where std::to_string would
// give "1.500000".
std::string fmt(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// Records every listener call as one line.
struct Recorder {
  std::vector<std::string> lines;
  // The second word of each line is the track number, which the per-track filter further down
  // relies on. An event without a string leaves a space at the end of its line. The listeners hold
  // this recorder's address, so it must neither move nor die while the skeleton can still call
  // them.
  void wire(SkeletonAnimation& s) {
    s.setStartListener([this](int t, const std::string& a) { lines.push_back("start " + std::to_string(t) + " " + a); });
    s.setEndListener([this](int t, const std::string& a) { lines.push_back("end " + std::to_string(t) + " " + a); });
    s.setCompleteListener([this](int t, const std::string& a, int n) {
      lines.push_back("complete " + std::to_string(t) + " " + a + " " + std::to_string(n));
    });
    s.setEventListener([this](int t, const std::string& a, const SkeletonEvent& e) {
      lines.push_back("event " + std::to_string(t) + " " + a + " " + e.name + " " + std::to_string(e.intValue) + " " +
                      fmt(e.floatValue) + " " + e.stringValue);
    });
  }
};

// Each test gets a reset director, a running scene and a folder for its files. Time passes only
// through run() or direct steps, so results don't depend on the speed of the machine.
class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tw_skel_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    Director::getInstance()->reset();
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
  }
  void TearDown() override {
    Director::getInstance()->reset();
    // With an error code remove_all doesn't throw, so a folder that can't be deleted doesn't fail
    // the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  // Writes the test skeleton to a file and loads it without an atlas. The recorder is wired before
  // the node enters the scene, so it misses no call. A failed load is reported with EXPECT and a
  // null result, because ASSERT can't be used in a function that returns a value.
  std::shared_ptr<SkeletonAnimation> fighter(Recorder* rec = nullptr) {
    auto s = SkeletonAnimation::createWithAtlasText(write("fighter.json", kFighter), "", dir_.string());
    EXPECT_NE(s, nullptr);
    if (!s) return nullptr;
    if (rec) rec->wire(*s);
    scene_->addChild(s);
    return s;
  }
  static void run(float seconds, float dt) {
    // The quotient of two floats may fall just below a whole number, and cutting it off would lose
    // a step, so it is rounded: 0.7 / 0.05 gives 14.
    const int n = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) Director::getInstance()->step(dt);
  }

  fs::path dir_;
  std::shared_ptr<Scene> scene_;
};

// The file lists the events at 0.5, 0, 0.2 and 1.0 s, so the expected order proves that they are
// played by time and not by position. Ninety steps make 1.5 s, which leaves time after the end for
// any stray call to show up.
TEST_F(SkeletonTest, OncePlaysEventsInTimeOrderWithTheirValuesThenCompletesAndEnds) {
  Recorder rec;
  auto s = fighter(&rec);
  ASSERT_TRUE(s->setAnimation(0, "attack", false));
  run(1.5f, 1.f / 60);
  const std::vector<std::string> expect = {
      "start 0 attack",
      "event 0 attack back_start 0 0 ",
      "event 0 attack hit_point 1 1.5 first",
      "event 0 attack hit_point 2 0.25 second",
      "event 0 attack sound 0 0 end.wav",
      "complete 0 attack 1",
      "end 0 attack",
  };
  EXPECT_EQ(rec.lines, expect);
  EXPECT_EQ(s->getCurrent(0), nullptr);
}

TEST_F(SkeletonTest, ThrowingListenersAreReportedOnceAndTheAnimationStillEnds) {
  std::vector<std::string> reported;
  // This handler refers to a local vector, so it is taken off again before the first assertion
  // that could leave the test.
  setErrorHandler([&](const std::string& m, const std::string& trace) { reported.push_back(m + " @ " + trace); });
  Recorder rec;
  auto s = fighter(&rec);
  // Replaces only the recorder's event listener, and the complete listener is replaced below. The
  // start and end lines still come from the recorder.
  s->setEventListener([&](int, const std::string&, const SkeletonEvent& e) {
    rec.lines.push_back("event " + e.name);
    if (e.name == "hit_point") throw std::runtime_error("hit handler broke");
  });
  s->setCompleteListener([&](int, const std::string& a, int) {
    rec.lines.push_back("complete " + a);
    throw std::runtime_error("complete handler broke");
  });
  s->setAnimation(0, "attack", false);
  run(1.5f, 1.f / 60);
  setErrorHandler({});
  const std::vector<std::string> expect = {"start 0 attack",   "event back_start", "event hit_point", "event hit_point",
                                           "event sound",      "complete attack",  "end 0 attack"};
  EXPECT_EQ(rec.lines, expect);
  EXPECT_EQ(s->getCurrent(0), nullptr);
  // Two hits and one completion threw, which makes three reports. The throw at the first hit must
  // not swallow the second hit, the completion or the end.
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_NE(reported[0].find("hit handler broke @ "), std::string::npos) << reported[0];
  EXPECT_NE(reported[0].find("skeleton event 'hit_point'"), std::string::npos) << reported[0];
  EXPECT_NE(reported[2].find("complete handler broke"), std::string::npos) << reported[2];
}

TEST_F(SkeletonTest, EventsFireWhenTheirTimeIsPassedNotBefore) {
  Recorder rec;
  auto s = fighter(&rec);
  s->setAnimation(0, "attack", false);
  run(0.1f, 0.05f);  // t = 0.1: only the event at 0
  // These are the start line and the event at time 0.
  ASSERT_EQ(rec.lines.size(), 2u);
  run(0.15f, 0.05f);  // t = 0.25: the hit at 0.2
  ASSERT_EQ(rec.lines.size(), 3u);
  EXPECT_EQ(rec.lines.back(), "event 0 attack hit_point 1 1.5 first");
  run(0.7f, 0.05f);  // t = 0.95: the hit at 0.5, not yet the one at the end
  EXPECT_EQ(rec.lines.size(), 4u);
  run(0.05f, 0.05f);  // t = 1.0: end event, complete, end
  // The last step adds three lines at once: the sound event at 1.0, the completion and the end.
  EXPECT_EQ(rec.lines.size(), 7u);
}

TEST_F(SkeletonTest, LoopCompletesOncePerPlayThroughAndRepeatsItsEvents) {
  Recorder rec;
  auto s = fighter(&rec);
  s->setAnimation(0, "attack", true);
  // 156 steps reach 2.6 s: two full rounds and 0.6 s of a third, so both hits of the third round
  // have fired as well.
  run(2.6f, 1.f / 60);
  size_t completes = 0, hits = 0, ends = 0;
  for (const auto& l : rec.lines) {
    // rfind with position 0 tests whether the line starts with the word. For "end" a plain search
    // would also find the "end.wav" in the sound event.
    completes += l.rfind("complete", 0) == 0;
    hits += l.find("hit_point") != std::string::npos;
    ends += l.rfind("end", 0) == 0;
  }
  EXPECT_EQ(completes, 2u);
  EXPECT_EQ(hits, 6u);  // three play-throughs begun and past 0.5 s
  EXPECT_EQ(ends, 0u);
  EXPECT_EQ(rec.lines.back().rfind("event 0 attack hit_point 2", 0), 0u);
  ASSERT_NE(s->getCurrent(0), nullptr);
  // The track entry counts finished rounds itself and agrees with the number of complete calls.
  EXPECT_EQ(s->getCurrent(0)->completed, 2);
}

// A fast battle: with the global and the skeleton's own time scale high, a single frame
// crosses many events and loop ends; every one fires, in the order a slow run gives.
TEST_F(SkeletonTest, HighTimeScaleLosesNoEventsAndKeepsTheirOrder) {
  // Plays the same simulated time in steps of 1/1200 s at normal speed to get the order to compare
  // with. The figure is taken out of the scene afterwards so that it doesn't play on during the
  // fast run.
  auto reference = [&](const char* anim, bool loop, float simSeconds) {
    Recorder rec;
    auto s = fighter(&rec);
    s->setAnimation(0, anim, loop);
    s->addAnimation(1, "attack", false);
    run(simSeconds, 1.f / 1200);
    s->removeFromParent();
    return rec.lines;
  };
  struct Case { float global, own; const char* anim; bool loop; };
  const Case cases[] = {{10, 1, "run", true}, {1, 10, "run", true}, {10, 10, "run", true},
                        {10, 1, "attack", true}, {10, 10, "attack", false}};
  for (const Case& c : cases) {
    // 13 frames are 0.2167 s, which becomes 2.167 s at 10x and 21.67 s at 100x. "run" then stops
    // 0.0167 s into a round, between its events at 0 and 0.03, and the looped "attack" at 0.167 s,
    // before its hit at 0.2. Rounding therefore can't push an event across the end of one run but
    // not the other. At 100x a single frame covers 1.67 s, or 33 rounds of "run".
    const float frame = 1.f / 60, frames = 13;  // totals stay clear of event times
    const float simSeconds = frame * frames * c.global * c.own;
    const auto expect = reference(c.anim, c.loop, simSeconds);
    Recorder rec;
    auto s = fighter(&rec);
    s->setTimeScale(c.own);
    s->setAnimation(0, c.anim, c.loop);
    s->addAnimation(1, "attack", false);
    // Set only after the reference has been played, as both runs use the same director, and put
    // back to 1 for the next case.
    Director::getInstance()->setTimeScale(c.global);
    // Per-track order must match; tracks interleave differently with coarser steps.
    for (int i = 0; i < frames; ++i) Director::getInstance()->step(frame);
    Director::getInstance()->setTimeScale(1);
    s->removeFromParent();
    // Keeps the lines whose second word is t, by asking that the first " t " begins at the line's
    // first space. "event 0 attack hit_point 1 1.5 first" also contains " 1 ", but further on, so
    // it doesn't count for track 1.
    auto track = [](const std::vector<std::string>& v, const std::string& t) {
      std::vector<std::string> out;
      for (const auto& l : v)
        if (l.find(" " + t + " ") == l.find(' ')) out.push_back(l);
      return out;
    };
    EXPECT_EQ(track(rec.lines, "0"), track(expect, "0")) << c.global << "x" << c.own << " " << c.anim;
    EXPECT_EQ(track(rec.lines, "1"), track(expect, "1")) << c.global << "x" << c.own << " " << c.anim;
    // Two empty lists would compare equal, so this makes sure that something was played.
    EXPECT_GT(track(rec.lines, "0").size(), 3u);
  }
}

// "attack" ends at 1.0 s, the delay of 0.25 s puts "run" at 1.25 s, and one round of 0.05 s later
// "stay" takes over at 1.30 s.
TEST_F(SkeletonTest, QueuedAnimationsStartAfterTheOneBeforeEndsPlusTheirDelay) {
  std::vector<std::pair<std::string, double>> log;
  auto s = fighter();
  double now = 0;
  s->setStartListener([&](int, const std::string& a) { log.emplace_back("start " + a, now); });
  s->setEndListener([&](int, const std::string& a) { log.emplace_back("end " + a, now); });
  s->setAnimation(0, "attack", false);
  s->addAnimation(0, "run", true, 0.25f);
  s->addAnimation(0, "stay", true);  // the looping "run" gives way at the end of a play-through
  const float dt = 0.01f;
  for (int i = 0; i < 200; ++i) {
    // Set before the step, so that listeners called during the step log the time it arrives at.
    now = (i + 1) * dt;
    Director::getInstance()->step(dt);
  }
  // "stay" is still looping when the 2 s are over, so it has a start but no end.
  ASSERT_EQ(log.size(), 5u);
  const std::pair<const char*, double> expect[] = {
      {"start attack", 0.01}, {"end attack", 1.0}, {"start run", 1.25}, {"end run", 1.30}, {"start stay", 1.30}};
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].first, expect[i].first);
    // Listeners are only called during a step, so a logged time may be off by one step. The small
    // extra covers rounding.
    EXPECT_NEAR(log[i].second, expect[i].second, dt + 1e-4) << log[i].first;
  }
  ASSERT_NE(s->getCurrent(0), nullptr);
  EXPECT_EQ(s->getCurrent(0)->name(), "stay");
}

TEST_F(SkeletonTest, ListenersMayChangeTheTrackTheyAreCalledFor) {
  auto s = fighter();
  std::vector<std::string> seen;
  // The usual pattern: after the attack, back to standing; and a hit that removes the figure.
  s->setCompleteListener([&](int t, const std::string& a, int) {
    seen.push_back("complete " + a);
    if (a == "attack") s->setAnimation(t, "stay", true);
  });
  s->setEndListener([&](int, const std::string& a) { seen.push_back("end " + a); });
  s->setAnimation(0, "attack", false);
  // "attack" completes at 1.0 s and its listener puts "stay" on the same track during that update.
  // The end of "attack" must still be reported, and just once.
  run(1.2f, 0.1f);
  EXPECT_EQ(s->getCurrent(0)->name(), "stay");
  EXPECT_EQ(seen, (std::vector<std::string>{"complete attack", "end attack"}));

  // The first hit, at 0.2 s, takes the figure out of the scene from within its own update. The
  // local shared pointer keeps the node alive meanwhile.
  s->setEventListener([&](int, const std::string&, const SkeletonEvent& e) {
    if (e.name == "hit_point") s->removeFromParent();
  });
  s->setAnimation(0, "attack", false);
  run(1.0f, 0.1f);  // removed inside its own update: no crash, no more calls
  EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(SkeletonTest, ReplacingOrClearingEndsTheStartedAnimationAndDropsTheQueue) {
  Recorder rec;
  auto s = fighter(&rec);
  s->setAnimation(0, "attack", false);
  s->addAnimation(0, "stay", true);
  run(0.1f, 0.1f);
  // The new animation ends "attack" inside this call, without waiting for a step, and drops the
  // queued "stay" before it ever starts.
  s->setAnimation(0, "run", true);
  EXPECT_EQ(rec.lines.back(), "end 0 attack");
  run(0.1f, 0.1f);
  s->clearTrack(0);
  EXPECT_EQ(rec.lines.back(), "end 0 run");
  EXPECT_EQ(s->getCurrent(0), nullptr);
  for (const auto& l : rec.lines) EXPECT_EQ(l.find("stay"), std::string::npos) << l;

  // Tracks outside 0..15 are refused and change nothing.
  s->setAnimation(0, "stay", true);
  // 16 is one past the last track and -1 one before the first, so both limits are tested.
  EXPECT_FALSE(s->addAnimation(16, "stay", true));
  EXPECT_FALSE(s->setAnimation(-1, "stay", true));
  EXPECT_EQ(s->getCurrent(0)->name(), "stay");
  // An unknown animation is refused, but whoever waits for it is not left waiting: it
  // completes and ends (once, even asked to loop) on the next update, and a queue goes on.
  rec.lines.clear();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s->setAnimation(0, "fly", true));
  EXPECT_FALSE(s->addAnimation(0, "swim", false));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("fly"), std::string::npos);
  s->addAnimation(0, "run", false);
  run(0.1f, 0.1f);
  // ("stay" never started, so it has no end.)
  const std::vector<std::string> expect = {"start 0 fly",  "complete 0 fly 1",  "end 0 fly",  "start 0 swim",
                                           "complete 0 swim 1", "end 0 swim", "start 0 run"};
  ASSERT_GE(rec.lines.size(), expect.size());
  // "run" lasts 0.05 s and adds its own lines within the same step of 0.1 s, so only the first
  // seven are compared. The size check above keeps that range inside the vector.
  EXPECT_EQ(std::vector<std::string>(rec.lines.begin(), rec.lines.begin() + 7), expect);

  // A zero-length animation completes and ends at once; looping, once a frame.
  Recorder rec2;
  // The new recorder takes the place of the old one as listener, so it sees only what happens from
  // here on.
  rec2.wire(*s);
  s->setAnimation(1, "blink", true);
  run(0.05f, 0.01f);
  size_t flashes = 0;
  for (const auto& l : rec2.lines) flashes += l.find("flash") != std::string::npos;
  // Five steps of 0.01 s give five flashes. A zero-length loop must not repeat within one update,
  // as it would never leave it.
  EXPECT_EQ(flashes, 5u);
}

TEST_F(SkeletonTest, KeepsPlayingWhenMovedToAnotherParent) {
  Recorder rec;
  auto s = fighter(&rec);
  s->setAnimation(0, "attack", false);
  run(0.1f, 0.05f);
  const size_t before = rec.lines.size();
  s->removeFromParent(true);  // cleans up its timers
  run(0.5f, 0.05f);
  // The animation stopped at 0.1 s and still has 0.9 s to go. The hits at 0.2 and 0.5 s would have
  // added lines if time had gone on off stage.
  EXPECT_EQ(rec.lines.size(), before);  // off stage: time stands still
  auto layer = Layer::create();
  scene_->addChild(layer);
  layer->addChild(s);
  // One second covers the remaining 0.9 s, so the end can only be missing if the updates did not
  // start again with the new parent.
  run(1.0f, 0.05f);
  EXPECT_EQ(rec.lines.back(), "end 0 attack");
}

TEST_F(SkeletonTest, PoseFollowsBonesAndTimelinesAndCarriesAttachedNodes) {
  auto s = fighter();
  Vec2 p;
  // Asked before any animation or step, so this is the rest pose: the root at (0, 0) plus the
  // hand's offset of (40, 70).
  ASSERT_TRUE(s->slotPosition("weapon", p));
  EXPECT_EQ(p, (Vec2{40, 70}));
  auto badge = Node::create();
  auto ring = Node::create();
  // A node can be attached to a slot ("weapon") or to a bone ("hand"), while a name that is
  // neither is refused. An attached node becomes a child of the skeleton and is in place at once,
  // before the next step.
  EXPECT_TRUE(s->attach(badge, "weapon"));
  EXPECT_TRUE(s->attach(ring, "hand"));
  EXPECT_FALSE(s->attach(Node::create(), "tail"));
  EXPECT_EQ(badge->getParent(), s.get());
  EXPECT_EQ(badge->getPosition(), (Vec2{40, 70}));
  s->setAnimation(0, "stay", true);
  run(1.0f, 0.1f);  // halfway along the weapon's timeline
  // Halfway from (0, 0) to (20, -10) the offset is (10, -5). It is added to the bone's (40, 70),
  // which gives (50, 65).
  EXPECT_NEAR(badge->getPositionX(), 50, 0.01);
  EXPECT_NEAR(badge->getPositionY(), 65, 0.01);
  EXPECT_EQ(ring->getPosition(), (Vec2{40, 70}));  // the bone itself does not move

  // Bounds: the body (80 x 160 centred at (0, 80)); with the "normal" skin also the weapon
  // (10 x 60 centred at the moved hand).
  EXPECT_EQ(s->getSkeletonBounds(), (Rect{-40, 0, 80, 160}));
  EXPECT_TRUE(s->setSkin("normal"));
  // An unknown skin is refused and the one set before stays in use.
  EXPECT_FALSE(s->setSkin("gold"));
  EXPECT_EQ(s->getSkin(), "normal");
  const Rect b = s->getSkeletonBounds();
  // The weapon covers x 45 to 55 and y 35 to 95. Only its right edge reaches beyond the body, so
  // the vertical limits stay at 0 and 160.
  EXPECT_NEAR(b.getMaxX(), 55, 0.01);  // 50 + 5
  EXPECT_NEAR(b.getMinY(), 0, 0.01);
  EXPECT_NEAR(b.getMaxY(), 160, 0.01);
}

TEST_F(SkeletonTest, MalformedFilesAreReportedWithTheirNameAndGiveNull) {
  struct Case { const char* what; std::string text; };
  // The last entry opens 100000 brackets, on which a parser that recurses for each bracket without
  // a limit would run out of stack. The others are wrong in one place each, so that each refusal
  // can be traced to one rule.
  const Case cases[] = {
      {"empty", ""},
      {"not json", "{\"animations\": {"},
      {"top level list", "[1, 2]"},
      {"animations a list of numbers", R"({"animations": [1]})"},
      {"animation not an object", R"({"animations": {"a": 3}})"},
      {"events not a list", R"({"animations": {"a": {"events": {"x": 1}}}})"},
      {"event time text", R"({"animations": {"a": {"events": [{"name": "x", "time": "soon"}]}}})"},
      {"event time negative", R"({"animations": {"a": {"events": [{"name": "x", "time": -1}]}}})"},
      {"int not whole", R"({"animations": {"a": {"events": [{"name": "x", "int": 1.5}]}}})"},
      {"int too large", R"({"animations": {"a": {"events": [{"name": "x", "int": 99999999999}]}}})"},
      {"name not text", R"({"animations": {"a": {"events": [{"name": 5}]}}})"},
      {"negative duration", R"({"animations": {"a": {"duration": -2}}})"},
      {"unknown parent", R"({"bones": [{"name": "a", "parent": "b"}]})"},
      {"bone without name", R"({"bones": [{"x": 1}]})"},
      {"slot on unknown bone", R"({"slots": [{"name": "s", "bone": "nope"}]})"},
      {"skin on unknown slot", R"({"skins": {"normal": {"nope": {}}}})"},
      {"bad slot colour", R"({"slots": [{"name": "s", "color": "#12"}]})"},
      {"timeline on unknown slot", R"({"animations": {"a": {"slots": {"nope": []}}}})"},
      {"huge number", R"({"skeleton": {"width": 1e300}})"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
  };
  for (const Case& c : cases) {
    const std::string file = std::string("bad_") + std::to_string(&c - cases) + ".json";
    const std::string path = write(file, c.text);
    std::string error;
    // The same file goes through both ways of loading: load() hands its message back in the
    // string, while createWithFiles() has no such parameter and prints to stderr. Both messages
    // must name the file.
    testing::internal::CaptureStderr();
    auto d = SkeletonData::load(path, "", "", 1, &error);
    auto node = SkeletonAnimation::createWithFiles(path, "", 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d, nullptr) << c.what;
    EXPECT_EQ(node, nullptr) << c.what;
    EXPECT_NE(error.find(file), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(printed.find(file), std::string::npos) << c.what << ": " << printed;
  }
  std::string error;
  EXPECT_EQ(SkeletonData::load((dir_ / "missing.json").string(), "", "", 1, &error), nullptr);
  EXPECT_NE(error.find("missing.json"), std::string::npos);
  // A sound file still loads: events without values, names or durations are fine.
  EXPECT_NE(SkeletonData::parse(R"({"animations": {"a": {"events": [{"time": 0.1}, {}]}}})", "ok"), nullptr);
}

// Name look-ups while parsing go through maps (a file with very many bones and slots loads in
// linear time); indices still follow the file's order and repeats are still refused.
TEST_F(SkeletonTest, ManyBonesAndSlotsParseQuicklyAndRepeatsAreRefused) {
  // Searching a list for each slot's bone would take about 200 million name comparisons at this
  // size (20000 slots, 10000 on average), which would show as a very slow test.
  constexpr int kCount = 20000;
  std::string text = R"({"bones": [)";
  for (int i = 0; i < kCount; ++i) text += (i ? "," : "") + std::string(R"({"name": "b)") + std::to_string(i) + R"("})";
  text += R"(], "slots": [)";
  // The slots name the bones in reverse order, slot 0 asking for b19999, so a loader that paired
  // them by position would fail the check on the first slot.
  for (int i = 0; i < kCount; ++i)
    text += (i ? "," : "") + std::string(R"({"name": "s)") + std::to_string(i) + R"(", "bone": "b)" +
            std::to_string(kCount - 1 - i) + R"("})";
  text += "]}";
  auto d = SkeletonData::parse(text, "many");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->boneIndex("b123"), 123);
  EXPECT_EQ(d->slots()[0].bone, kCount - 1);
  std::string error;
  EXPECT_EQ(SkeletonData::parse(R"({"slots": [{"name": "s"}, {"name": "s"}]})", "rep", 1, &error), nullptr);
  EXPECT_NE(error.find("repeats the slot"), std::string::npos) << error;
}

// Damaged copies of a good file (bytes flipped, structure characters dropped in, cut short)
// either load or are refused; whatever loads can be played.
TEST_F(SkeletonTest, DamagedFilesNeverCrashTheLoaderOrThePlayer) {
  const std::string good = kFighter;
  // The generator's numbers are fixed by the C++ standard and are used with a plain remainder, so
  // the same damaged copies come up on every platform.
  std::mt19937 rng(20261231);
  const char structural[] = "{}[]\",:-0e.\\";
  size_t loaded = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string t = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    // Cutting at position 0 leaves an empty text, and the remainder by its size would then divide
    // by zero, so the edits stop there.
    for (int e = 0; e < edits && !t.empty(); ++e) {
      const size_t at = rng() % t.size();
      switch (rng() % 4) {
        case 0: t[at] = static_cast<char>(rng() % 256); break;
        // The size less one leaves out the terminating zero of the array.
        case 1: t[at] = structural[rng() % (sizeof(structural) - 1)]; break;
        case 2: t.insert(at, 1, structural[rng() % (sizeof(structural) - 1)]); break;
        case 3: t.resize(at); break;
      }
    }
    std::string error;
    auto d = SkeletonData::parse(t, "damaged.json", 1, &error);
    if (!d) {
      EXPECT_NE(error.find("damaged.json"), std::string::npos);
      continue;
    }
    ++loaded;
    AnimationState st(d);
    int calls = 0;
    st.onEvent = [&](int, const std::string&, const SkeletonEvent&) { ++calls; };
    // All animations that survived are queued on one track, so the updates also pass through the
    // change from one to the next.
    for (const auto& [name, a] : d->animations()) st.addAnimation(0, name, true);
    // Covers a step without time, an ordinary frame and jumps far beyond any duration in the
    // undamaged file.
    for (float dt : {0.f, 0.016f, 0.5f, 3.f, 1e6f}) st.update(dt);
    (void)d->atlas();
  }
  // If every copy were refused, the playing part above would never run.
  EXPECT_GT(loaded, 10u);  // some damage is harmless (inside texts or numbers)
}

TEST_F(SkeletonTest, AtlasTextMapsNamesToImagesAndTheFirstDefinitionWins) {
  // A skin atlas is put in front of the main one, so its images replace the main ones.
  const std::string text =
      "# weapon skin\n"
      "sword = gold/sword.png\n"
      "\n"
      "sword = sword.png\n"
      "body = parts.png 0 0 64 128\r\n"
      "head=parts.png 64 0 32 32\n"
      "broken line\n"
      "arm = parts.png 1 2\n"
      "leg = parts.png 0 0 -5 10\n"
      " = nameless.png\n"
      "tail = parts.png 0 0 8 8 extra\n";
  size_t bad = 0;
  auto atlas = SkeletonData::parseAtlas(text, "anim/hero/", &bad);
  // The five are the line without "=", the one with two numbers, the one with a negative width,
  // the one without a name and the one with an extra word. The comment, the blank line and the
  // second "sword" don't count as bad.
  EXPECT_EQ(bad, 5u);
  ASSERT_EQ(atlas.size(), 3u);
  EXPECT_EQ(atlas.at("sword").file, "anim/hero/gold/sword.png");
  EXPECT_FALSE(atlas.at("sword").rect.has_value());
  // This line ends in "\r\n", so the carriage return must not spoil the last number.
  EXPECT_EQ(atlas.at("body").rect, (Rect{0, 0, 64, 128}));
  EXPECT_EQ(atlas.at("head").file, "anim/hero/parts.png");
  // An absolute path is kept as it is, without the folder in front.
  EXPECT_EQ(SkeletonData::parseAtlas("a = /abs/a.png", "x/").at("a").file, "/abs/a.png");
}

TEST_F(SkeletonTest, CacheAddsGetsChecksAndRemovesByName) {
  SkeletonCache& cache = SkeletonCache::getInstance();
  // The cache is shared by the whole process, so entries from elsewhere would upset the size check
  // at the end.
  cache.clear();
  const std::string good = write("fighter.json", kFighter);
  const std::string bad = write("bad.json", "{");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(cache.addAnimation("hero", good, "", dir_.string(), 0.5f));
  EXPECT_FALSE(cache.addAnimation("broken", bad, "", dir_.string()));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(cache.isAnimationExist("hero"));
  EXPECT_FALSE(cache.isAnimationExist("broken"));
  auto a = cache.getAnimation("hero"), b = cache.getAnimation("hero");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // The two nodes are separate and can play different animations, but they point to the same
  // parsed data.
  EXPECT_EQ(a->dataPtr(), b->dataPtr());  // one parse, shared
  Vec2 p;
  ASSERT_TRUE(a->slotPosition("weapon", p));
  // The scale given when the entry was added halves the hand's (40, 70).
  EXPECT_EQ(p, (Vec2{20, 35}));  // data scale 0.5
  cache.removeAnimation("hero");
  EXPECT_FALSE(cache.isAnimationExist("hero"));
  EXPECT_EQ(cache.getAnimation("hero"), nullptr);
  // The node shares ownership of the data, so removing the cache entry doesn't take the data away
  // from it.
  a->setAnimation(0, "attack", false);  // a node outlives its cache entry
  // The file that failed to parse left no entry either.
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(SkeletonTest, TheSampleSkeletonLoadsWithItsEvents) {
  auto d = SkeletonData::load(std::string(TW_SOURCE_DIR) + "/res/anim/sample/sample.json", "", "", 1);
  ASSERT_NE(d, nullptr);
  // The pointer leads into d, so d has to outlive its use.
  const AnimationData* attack = d->findAnimation("attack");
  ASSERT_NE(attack, nullptr);
  int hits = 0, backs = 0;
  for (const auto& e : attack->events) {
    // Looks for the word anywhere in the name, so an event with a prefix or suffix counts too.
    hits += e.name.find("hit_point") != std::string::npos;
    backs += e.name.find("back_start") != std::string::npos;
  }
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(backs, 1);
  EXPECT_NE(d->findAnimation("stay"), nullptr);
  EXPECT_NE(d->findAnimation("beaten"), nullptr);
  EXPECT_TRUE(d->hasSkin("normal"));
}

}  // namespace

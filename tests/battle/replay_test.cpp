// The arena replay: a recorded fight fought again on the battle scene from its teams and seed,
// ending on the arena's layer of the viewer's side (the win layer in its replay form, or the
// failure layer), with nothing sent. ReplayShots writes pictures when TW_SHOTS names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "arena/arena_result_layers.h"
#include "battle/battle_factory.h"
#include "platform/render/gl_backend.h"
#include "platform/scene/render_queue.h"
#include "platform/sys/mersenne.h"
#include "platform/ui/ui.h"
#include "scene_support.h"

namespace {

using namespace scenetest;
using nlohmann::json;

const char* kMusic = "music/map_milin_battle_loop.mp3";
const char* kBackground = "ui/pvp/pvp_bg.png";

// Looks at the scene's direct children only and gives the first that is a T, or nullptr. The scene
// keeps ownership, so the pointer must not outlive it.
template <class T>
T* layerOn(tw::Node& scene) {
  for (const auto& c : scene.getChildren())
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

// Drops a line only when the whole of it equals one of the two names. Every kept line gets a
// newline, even an unterminated last one, so "a\nshowWinResult\nb" becomes "a\nb\n" and both
// records are compared in the same form.
std::string withoutResults(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line != "showWinResult" && line != "showFailedResult") out += line + "\n";
    at = end + 1;
  }
  return out;
}

struct ReplayCase {
  const char* name;
  int seed;  ///< the fixture's fight: 2026 the attacker wins, 7 it loses
  bool viewerAttacked;
  // True when the viewer's side won, not when the attacker did: with seed 7 the attacker loses, so
  // the defender expects the win layer.
  bool expectWinLayer;
};

const std::vector<ReplayCase> kReplayCases = {
    {"won fight, seen by the attacker", 2026, true, true},
    {"won fight, seen by the defender", 2026, false, false},
    {"lost fight, seen by the attacker", 7, true, false},
    {"lost fight, seen by the defender", 7, false, true},
};

class ReplayTest : public SceneTest {
 protected:
  // Reads the fixture anew on each call, so no replay starts from fighters an earlier battle has
  // changed. A failed cast is only reported here and null is returned, so callers check the scene
  // before using it.
  std::shared_ptr<BattleScene> replay(const ReplayCase& c) {
    auto [l, r] = battletest::fixtureTeams(battletest::readFixture("heroes_1v1.json"));
    auto scene = std::dynamic_pointer_cast<BattleScene>(
        BattleFactory::createBattleReplay(l, r, kMusic, kBackground, json(c.seed), json::array(), c.viewerAttacked,
                                          {"攻方玩家", "守方玩家"}));
    EXPECT_TRUE(scene);
    return scene;
  }
};

TEST_F(ReplayTest, TheRecordedWinnerAndTheViewersLayer) {
  for (const ReplayCase& c : kReplayCases) {
    SCOPED_TRACE(c.name);
    auto [hl, hr] = battletest::fixtureTeams(battletest::readFixture("heroes_1v1.json"));
    const BattleRecord recorded = recordHeadlessBattle(hl, hr, c.seed);
    // Called by hand for each case, paired with the TearDown at the loop's end, so that every
    // replay starts on a fresh stage.
    SetUp();
    // Whatever the generator held before, the replay is seeded with the fight's code.
    random_init(555);
    auto scene = replay(c);
    ASSERT_TRUE(scene && scene->battle);
    EXPECT_TRUE(scene->battle->isAutoTeamSkill);
    TeeDirector& tee = *tees.back();
    dir()->runWithScene(scene);
    scene->toggleAccelerate();
    ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
    // The outcome and then the draw count close the record, and must be noted before the checksums
    // are compared. The draw count also catches a replay that takes one random number more or less
    // than the recording.
    tee.rec.note(std::string("outcome ") + (scene->battle->outcome() == BattleOutcome::Win ? "win" : "lose"));
    tee.rec.note("draws " + std::to_string(tw::MersenneRandom::getInstance().draws()));
    EXPECT_EQ(scene->battle->outcome(), recorded.outcome);
    // The replay's own handlers take the place of the recording's result lines.
    EXPECT_EQ(recordChecksum(withoutResults(tee.rec.text())), recordChecksum(withoutResults(recorded.text)))
        << "the replay fights the recorded fight again";
    // The clock moves only when run, so this gives the finished scene time to put up its layer.
    run(0.5);
    auto* win = layerOn<arena::WinLayer>(*scene);
    auto* fail = layerOn<arena::FailLayer>(*scene);
    EXPECT_EQ(win != nullptr, c.expectWinLayer);
    EXPECT_EQ(fail != nullptr, !c.expectWinLayer);
    if (win) {
      EXPECT_TRUE(win->isReplay);
      EXPECT_FALSE(win->isChosenRank);
      EXPECT_TRUE(win->rank.is_null());
      // The replay form names both sides and the side that won.
      auto* form = win->widget("end_pnl_replay");
      ASSERT_TRUE(form);
      EXPECT_TRUE(form->isVisible());
      EXPECT_FALSE(win->widget("end_pnl_nor")->isVisible());
      // A missing widget or one that is not a Text gives "(none)", so the check fails with a
      // readable value instead of a null dereference.
      auto textOf = [&](const char* name) {
        auto* t = dynamic_cast<tw::ui::Text*>(win->widget(name));
        return t ? t->getString() : std::string("(none)");
      };
      EXPECT_NE(textOf("end_lbl_replay_atk").find("攻方玩家"), std::string::npos);
      EXPECT_NE(textOf("end_lbl_replay_def").find("守方玩家"), std::string::npos);
      // Names the winning side whoever is watching: of the two cases that get here, seed 2026
      // expects the attacker's text and seed 7 the defender's.
      EXPECT_EQ(textOf("end_lbl_replay_outcome"),
                recorded.outcome == BattleOutcome::Win ? "进攻方获胜" : "防守方获胜");
    }
    TearDown();
  }
}

class ReplayShots : public ReplayTest {
 protected:
  // Draws the scene as it stands, without advancing the clock. TW_SHOTS must be set, since a
  // std::string cannot be built from null; the test skips itself first.
  void shot(const std::string& name) {
    tw::GLBackend& b = testsupport::headlessGl();
    tw::RenderQueue q;
    dir()->setClearColor(tw::Color4F{0, 0, 0, 1});
    dir()->render(q, b);
    std::string err;
    EXPECT_TRUE(b.saveScreenshot(std::string(std::getenv("TW_SHOTS")) + "/" + name + ".png", &err)) << err;
  }
};

TEST_F(ReplayShots, FirstTurnAndEndLayerOfEachViewer) {
  if (!std::getenv("TW_SHOTS")) GTEST_SKIP() << "TW_SHOTS not set";
  // Both cases use seed 2026, so one won fight shows the win layer to the attacker and the failure
  // layer to the defender.
  for (const ReplayCase& c : {kReplayCases[0], kReplayCases[1]}) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto scene = replay(c);
    ASSERT_TRUE(scene);
    dir()->runWithScene(scene);
    const std::string viewer = c.viewerAttacked ? "attacker" : "defender";
    ASSERT_TRUE(runUntil([&] { return scene->director->nextFightCalls() >= 1; }));
    shot("arena_replay_first_turn_" + viewer);
    // Switched on only after the first picture, which is taken at normal speed.
    scene->toggleAccelerate();
    ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
    run(1.5);
    shot("arena_replay_end_" + viewer);
    TearDown();
  }
}

}  // namespace

// Pictures of the battle scene, written when TW_SHOTS names a folder: the opening, a hit with
// its numbers, the end, a critical mark and a super skill's spotlight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "data/roles_model.h"
#include "platform/render/gl_backend.h"
#include "platform/render/sprite.h"
#include "platform/scene/render_queue.h"
#include "scene_support.h"

namespace {

using namespace scenetest;

class BattleShots : public SceneTest {
 protected:
  void shot(const std::string& name) {
    tw::GLBackend& b = testsupport::headlessGl();
    tw::RenderQueue q;
    dir()->setClearColor(tw::Color4F{0, 0, 0, 1});
    dir()->render(q, b);
    std::string err;
    EXPECT_TRUE(b.saveScreenshot(std::string(std::getenv("TW_SHOTS")) + "/" + name + ".png", &err)) << err;
  }
  static size_t count(const tw::Node& n, const std::function<bool(const tw::Node&)>& pick) {
    size_t c = pick(n) ? 1 : 0;
    for (const auto& ch : n.getChildren()) c += count(*ch, pick);
    return c;
  }
};

TEST_F(BattleShots, OpeningHitAndEnd) {
  if (!std::getenv("TW_SHOTS")) GTEST_SKIP() << "TW_SHOTS not set";
  auto scene = sceneOf("four_against_four.json", 4242);
  dir()->runWithScene(scene);
  run(0.4);
  shot("battle_opening");
  ASSERT_TRUE(runUntil([&] { return scene->battleStarts > 0; }, 60 * 5));
  auto numbers = [&] { return count(*scene, [](const tw::Node& n) { return n.getName() == "battle_number"; }); };
  ASSERT_TRUE(runUntil([&] { return numbers() > 0; }));
  run(0.1);
  shot("battle_hit_numbers");
  ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
  run(1);
  shot("battle_end");
}

// A fixture whose heroes cannot miss a critical hit (their critical effect alone makes it
// certain) and whose second hero's every skill is a super skill: both pictures are certain.
TEST_F(BattleShots, CriticalHitAndSuperSkill) {
  if (!std::getenv("TW_SHOTS")) GTEST_SKIP() << "TW_SHOTS not set";
  auto scene = sceneOf("critical_and_super.json", 7);
  dir()->runWithScene(scene);
  ASSERT_TRUE(runUntil([&] { return scene->battleStarts > 0; }, 60 * 5));
  auto criticalMarks = [&] {
    return count(*scene, [](const tw::Node& n) { return n.getName() == "battle_number" && !n.getChildren().empty(); });
  };
  bool critical = false, super = false;
  int superFrames = 0;
  runUntil([&] {
    if (!critical && criticalMarks() > 0) {
      run(0.1);
      shot("battle_critical");
      critical = true;
    }
    if (!super && scene->superMaskLayer->isVisible() && ++superFrames == 18) {
      shot("battle_super_skill");
      super = true;
    }
    return (critical && super) || scene->battle->finished();
  });
  EXPECT_TRUE(critical) << "no critical hit was shown";
  EXPECT_TRUE(super) << "no super skill was shown";
}

// The second pictures' fixture is certain to show both, whatever the build: headless, its
// record holds a super hit and a critical loss before its end.
TEST(BattleShotsFixture, RollsACriticalHitAndASuperSkill) {
  battletest::useShippedResources();
  auto [l, r] = battletest::fixtureTeams(battletest::readFixture("critical_and_super.json"));
  const BattleRecord rec = recordHeadlessBattle(l, r, 7);
  bool super = false, critical = false;
  std::istringstream in(rec.text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("superHitEvent ", 0) == 0) super = true;
    const size_t flags = line.find("] ");
    if (line.rfind("hp ", 0) == 0 && flags != std::string::npos && line.size() >= flags + 6 &&
        line.find(" -") != std::string::npos && line[flags + 4] == '1')
      critical = true;
  }
  EXPECT_TRUE(super);
  EXPECT_TRUE(critical);
}

// A boss battle as the boss tasks show it: the hub world's heroes against the shipped troll
// king on the boss field, a hit and its end.
TEST_F(BattleShots, BossBattle) {
  if (!std::getenv("TW_SHOTS")) GTEST_SKIP() << "TW_SHOTS not set";
  auto left = hubSquad();
  ASSERT_TRUE(left);
  auto right = Team::create("right");
  ASSERT_TRUE(Fighter::createFromMonsterId(json(100003), *right, 1, json(5)));
  random_init(5);
  auto scene = BattleScene::create(left, right, "music/battle_boss_loop.mp3", "map/battlebg/battlebg_milin_1.png");
  ASSERT_TRUE(scene);
  dir()->runWithScene(scene);
  ASSERT_TRUE(runUntil([&] { return scene->battleStarts > 0; }, 60 * 5));
  auto numbers = [&] { return count(*scene, [](const tw::Node& n) { return n.getName() == "battle_number"; }); };
  ASSERT_TRUE(runUntil([&] { return numbers() > 0; }));
  run(0.3);
  shot("battle_boss");
  ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
  run(1);
  shot("battle_boss_end");
}

// A battle nobody wins in time: its loss at the turn cap says that the rounds ran out.
TEST_F(BattleShots, TurnCap) {
  if (!std::getenv("TW_SHOTS")) GTEST_SKIP() << "TW_SHOTS not set";
  auto scene = sceneOf("four_against_four.json", 4242);
  for (const TeamPtr& team : {scene->battle->leftTeam, scene->battle->rightTeam})
    for (const auto& [at, f] : team->fighters) f->hp = f->curAttrs.hpMax = 1e12;
  dir()->runWithScene(scene);
  ASSERT_TRUE(runUntil([&] { return scene->battleStarts > 0; }, 60 * 5));
  scene->toggleAccelerate();
  ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
  scene->toggleAccelerate();
  run(1);
  shot("battle_turn_cap");
}

}  // namespace

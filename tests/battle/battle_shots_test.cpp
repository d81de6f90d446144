// Pictures of the battle scene, written when TW_SHOTS names a folder: the opening, a hit with
// its numbers (and a critical mark when one falls), a super skill's spotlight and the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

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

TEST_F(BattleShots, OpeningHitSuperSkillAndEnd) {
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
  // A critical mark, when the battle rolls one.
  if (runUntil([&] {
        return count(*scene, [](const tw::Node& n) { return n.getName() == "battle_number" && !n.getChildren().empty(); }) > 0 ||
               scene->battle->finished();
      }) && !scene->battle->finished())
    shot("battle_critical");
  if (runUntil([&] { return scene->superMaskLayer->isVisible() || scene->battle->finished(); }) &&
      !scene->battle->finished()) {
    run(0.3);
    shot("battle_super_skill");
  }
  ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
  run(1);
  shot("battle_end");
}

}  // namespace

// The battle as a player sees it, played whole on the scene with the shipped resources: the
// turn-order bar keeps no dead fighter's head, the music stops at the end, the enemy row
// stands upright, and every floating number stays on screen below the bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/audio/audio.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/mersenne.h"
#include "scene_support.h"

namespace {

using namespace scenetest;

/// The corners of a node's box on the screen.
tw::Rect screenBox(const tw::Node& n) {
  const tw::Size s = n.getContentSize();
  const tw::Vec2 a = n.convertToWorldSpace(tw::Vec2{0, 0});
  const tw::Vec2 b = n.convertToWorldSpace(tw::Vec2{s.width, s.height});
  return tw::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

/// A fighter's head on the turn-order bar is named by its side, slot and "_head".
std::string headOf(const Fighter& f) { return f.teamSide + std::to_string(f.pos) + "_head"; }

bool shown(const tw::Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

void eachNamed(tw::Node& root, const std::string& name, const std::function<void(tw::Node&)>& f) {
  if (root.getName() == name) f(root);
  for (const auto& c : root.getChildren()) eachNamed(*c, name, f);
}

class ScenePlayTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The dummy device, so the music's state can be read.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    tw::Audio::instance().close();
    tw::Audio::instance().setResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
  }
  void TearDown() override {
    tw::Audio::instance().stopBackgroundMusic();
    tw::Audio::instance().setResolver(nullptr);
    SceneTest::TearDown();
  }
};

TEST_F(ScenePlayTest, WholeBattlesEndWithoutDeadHeadsOnTheBarAndWithoutTheirMusic) {
  for (const int seed : {4242, 1, 7, 99, 2024}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto [hl, hr] = battletest::fixtureTeams(battletest::readFixture("four_against_four.json"));
    const BattleRecord headless = recordHeadlessBattle(hl, hr, seed);
    SetUp();
    auto scene = sceneOf("four_against_four.json", seed);
    ASSERT_TRUE(scene);
    TeeDirector& tee = *tees.back();
    dir()->runWithScene(scene);
    const bool audio = tw::Audio::instance().isAvailable();
    EXPECT_TRUE(audio) << "the dummy sound device opens";
    if (audio) {
      EXPECT_TRUE(tw::Audio::instance().isBackgroundMusicPlaying());
      EXPECT_EQ(tw::Audio::instance().currentMusic(), BattleScene::kDefaultMusic);
    }
    auto* bar = scene->progressLayer()->findChildByName("btl_sts_img_hp");
    ASSERT_TRUE(bar);
    // While the battle runs, a fighter dead for a second has no head any more.
    std::map<const Fighter*, double> diedAt;
    int deadHeadsSeen = 0;
    ASSERT_TRUE(runUntil([&] {
      const double now = dir()->getScheduler().now();
      for (const TeamPtr& team : {scene->battle->leftTeam, scene->battle->rightTeam})
        for (const auto& [slot, f] : team->fighters) {
          if (!f || f->hp > 0) continue;
          diedAt.try_emplace(f.get(), now);
          if (now - diedAt[f.get()] > 1.0 && bar->getChildByName(headOf(*f))) ++deadHeadsSeen;
        }
      return scene->battle->finished();
    }));
    EXPECT_FALSE(diedAt.empty()) << "someone falls";
    EXPECT_EQ(deadHeadsSeen, 0) << "frames with a dead fighter's head on the bar";
    if (audio) {
      EXPECT_FALSE(tw::Audio::instance().isBackgroundMusicPlaying()) << "the battle's music stops at its end";
      EXPECT_EQ(tw::Audio::instance().currentMusic(), "");
    }
    run(2);
    int heads = 0;
    for (const TeamPtr& team : {scene->battle->leftTeam, scene->battle->rightTeam})
      for (const auto& [slot, f] : team->fighters) {
        if (!f) continue;
        const bool head = bar->getChildByName(headOf(*f)) != nullptr;
        EXPECT_EQ(head, f->hp > 0) << f->teamSide << slot << " hp " << f->hp;
        heads += head;
      }
    EXPECT_GT(heads, 0) << "the winners keep their heads";
    // The record is the headless one: the presentation changed no rule.
    tee.rec.note(std::string("outcome ") + (scene->battle->outcome() == BattleOutcome::Win ? "win" : "lose"));
    tee.rec.note("draws " + std::to_string(tw::MersenneRandom::getInstance().draws()));
    EXPECT_EQ(recordChecksum(tee.rec.text()), headless.checksum());
    TearDown();
  }
}

TEST_F(ScenePlayTest, TheEnemyRowStandsUprightAndEveryNumberStaysOnScreenBelowTheBar) {
  auto scene = sceneOf("four_against_four.json", 4242);
  ASSERT_TRUE(scene);
  dir()->runWithScene(scene);
  for (const char* side : {"left", "right"})
    for (int slot = 1; slot <= 4; ++slot) {
      auto ac = scene->director->getAvatarCtrl(side, slot);
      if (!ac || !ac->getAvatar()) continue;
      SCOPED_TRACE(std::string(side) + std::to_string(slot));
      EXPECT_GT(ac->getAvatar()->getScaleY(), 0) << "upright";
      EXPECT_EQ(ac->getAvatar()->getScaleX() < 0, std::string(side) == "right") << "the right side faces left";
    }
  const tw::Rect barBox = screenBox(*scene->progressLayer());
  int numbers = 0, off = 0;
  ASSERT_TRUE(runUntil([&] {
    // Checked on the field at rest: a kill's close-up zooms the whole field for a moment.
    if (std::abs(scene->fighterLayer()->getScale() - 1) > 1e-3f) return scene->battle->finished();
    eachNamed(*scene, "battle_number", [&](tw::Node& n) {
      if (!shown(&n)) return;
      ++numbers;
      const tw::Rect r = screenBox(n);
      if (r.origin.y < 0 || r.origin.y + r.size.height > barBox.origin.y + 1 || r.origin.x < 0 ||
          r.origin.x + r.size.width > 1334) {
        if (off++ < 5)
          ADD_FAILURE() << "a number at (" << r.origin.x << ", " << r.origin.y << ") size " << r.size.width << "x"
                        << r.size.height << " leaves the field below the bar (bar from y " << barBox.origin.y << ")";
      }
    });
    return scene->battle->finished();
  }));
  EXPECT_GT(numbers, 0);
  EXPECT_EQ(off, 0) << "frames of numbers off the field";
}

}  // namespace

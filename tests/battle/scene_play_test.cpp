// The battle as a player sees it, played whole on the scene with the shipped resources: the
// turn-order bar keeps no dead fighter's head, the music stops at the end, the enemy row
// stands upright, and every floating number stays on screen below the bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "platform/audio/audio.h"
#include "platform/render/gl_backend.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/render_queue.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/ui.h"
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
  int restedLower = 0;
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
    EXPECT_FALSE(scene->getChildByName("turns_ran_out")) << "a battle won or lost by a fall has no such line";
    // The field rests lower after the camera's first reset: the screen above it is no black band.
    if (scene->fighterLayer()->getPositionY() < 0) {
      ++restedLower;
      tw::GLBackend& gl = testsupport::headlessGl();
      tw::RenderQueue q;
      dir()->setClearColor(tw::Color4F{0, 0, 0, 1});
      dir()->render(q, gl);
      const std::vector<uint8_t> px = gl.readPixels();
      for (const size_t x : {20u, 667u, 1310u}) {
        const uint8_t* p = &px[(30 * 1334 + x) * 4];
        EXPECT_GT(p[0] + p[1] + p[2], 60) << "black above the field at x " << x;
      }
    }
    // The record is the headless one: the presentation changed no rule.
    tee.rec.note(std::string("outcome ") + (scene->battle->outcome() == BattleOutcome::Win ? "win" : "lose"));
    tee.rec.note("draws " + std::to_string(tw::MersenneRandom::getInstance().draws()));
    EXPECT_EQ(recordChecksum(tee.rec.text()), headless.checksum());
    TearDown();
  }
  EXPECT_GT(restedLower, 0) << "some battle moved its camera";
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

// A battle nobody can win in time: the round counter shows from the start and follows the
// rounds to the cap, and the loss at the cap says that the rounds ran out.
TEST_F(ScenePlayTest, ABattleAtItsTurnCapCountsItsRoundsAndSaysWhyItIsLost) {
  auto scene = sceneOf("four_against_four.json", 4242);
  ASSERT_TRUE(scene);
  for (const TeamPtr& team : {scene->battle->leftTeam, scene->battle->rightTeam})
    for (const auto& [slot, f] : team->fighters) f->hp = f->curAttrs.hpMax = 1e12;
  dir()->runWithScene(scene);
  ASSERT_TRUE(runUntil([&] { return scene->battleStarts > 0; }, 60 * 5));
  ASSERT_TRUE(scene->roundCounter) << "the counter is on the screen";
  EXPECT_EQ(scene->roundCounter->getParent(), scene->uiLayer());
  auto* now = dynamic_cast<tw::Label*>(scene->roundCounterText);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->getString(), "1");
  scene->toggleAccelerate();
  std::set<std::string> shownRounds;
  ASSERT_TRUE(runUntil([&] {
    shownRounds.insert(now->getString());
    return scene->battle->finished();
  }));
  EXPECT_GE(shownRounds.size(), 30u) << "every round shows";
  EXPECT_EQ(now->getString(), "30");
  EXPECT_EQ(scene->battle->outcome(), BattleOutcome::Lose);
  EXPECT_EQ(tees.back()->failures, 1);
  auto* line = dynamic_cast<tw::Label*>(scene->getChildByName("turns_ran_out"));
  ASSERT_TRUE(line) << "the loss at the cap says why";
  EXPECT_TRUE(line->isVisible());
  EXPECT_NE(line->getString().find("30回合"), std::string::npos) << line->getString();
}

/// The WCAG contrast of two colours (1 to 21).
double contrast(const uint8_t* a, const uint8_t* b) {
  auto lum = [](const uint8_t* c) {
    double l[3];
    for (int i = 0; i < 3; ++i) {
      const double v = c[i] / 255.0;
      l[i] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  };
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The arena's battle shows its ground over the whole screen, the fast-mode switch has a face,
// and the skill name (written in dark brown) reads on both sides' panels.
TEST_F(ScenePlayTest, TheArenaFieldFillsTheScreenAndTheSkillNameReads) {
  auto scene = sceneOf("four_against_four.json", 3, "", "ui/pvp/pvp_bg.png");
  ASSERT_TRUE(scene);
  // The opening, hidden, starts nothing: the screen stays as built.
  ASSERT_TRUE(scene->opening);
  scene->opening->setVisible(false);
  dir()->runWithScene(scene);
  auto* bg = dynamic_cast<tw::Sprite*>(scene->fighterLayer()->getChildByName("background"));
  ASSERT_TRUE(bg);
  EXPECT_GE(bg->getContentSize().width, 1334.f);
  EXPECT_GE(bg->getContentSize().height, 750.f);
  tw::GLBackend& gl = testsupport::headlessGl();
  auto frame = [&] {
    tw::RenderQueue q;
    dir()->setClearColor(tw::Color4F{0, 0, 0, 1});
    dir()->render(q, gl);
    return gl.readPixels();
  };
  {
    const std::vector<uint8_t> px = frame();
    // The field's corners and its middle are drawn (the clear colour is black).
    for (const auto& [x, y] : {std::pair{5, 100}, {1328, 100}, {5, 745}, {1328, 745}, {667, 400}}) {
      const uint8_t* p = &px[(static_cast<size_t>(y) * 1334 + x) * 4];
      EXPECT_GT(p[0] + p[1] + p[2], 60) << "black at " << x << ", " << y;
    }
  }
  // The fast-mode switch says what it does before it is ever pressed.
  auto* face = tw::ui::find<tw::ui::Text>(scene->accelerate, "lbl_accelerate");
  ASSERT_TRUE(face);
  EXPECT_TRUE(shown(face));
  EXPECT_EQ(face->getString(), "加速");
  EXPECT_FALSE(scene->accelerateMark->isVisible());
  const uint8_t ink[3] = {74, 43, 12};
  for (const char* panel : {"ui/battle/bg_fighting_skillmessage.png", "ui/battle/bg_fighting_skillmessage_1.png"}) {
    SCOPED_TRACE(panel);
    scene->showCurSkill("技能", "");
    scene->currentSkillNameBackground_->setTexture(panel);
    run(0.6);
    const std::vector<uint8_t> px = frame();
    if (const char* dirName = std::getenv("TW_SHOTS"))
      gl.saveScreenshot(std::string(dirName) + "/battle_skill_name_" + (std::string(panel).find("_1") != std::string::npos ? "right" : "left") + ".png");
    // A point of the panel beside its text, between two border cards.
    const tw::Vec2 at = scene->currentSkillNameBackground_->convertToWorldSpace(tw::Vec2{80, 12});
    const size_t x = static_cast<size_t>(at.x), y = static_cast<size_t>(750 - at.y);
    const uint8_t* p = &px[(y * 1334 + x) * 4];
    EXPECT_GE(contrast(p, ink), 4.5) << "panel colour " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
}

}  // namespace

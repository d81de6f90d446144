// The battle scene on the manual clock with the shipped resources: a whole battle from the
// opening to its result handler (at time scale 1 and with the fast mode switched on mid-battle)
// writes the headless record; the globals; the construction, the teams' three passes, the
// team-skill panel and the displays.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "battle/scene/battle_report_layer.h"
#include "data/roles_model.h"
#include "platform/render/label.h"
#include "platform/render/texture.h"
#include "platform/skeleton/frame_armature.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/mersenne.h"
#include "platform/ui/ui.h"
#include "scene_support.h"

namespace {

using namespace scenetest;

TEST_F(SceneTest, AWholeBattlePlaysFromTheOpeningToItsResultHandler) {
  struct Case {
    const char* fixture;
    int seed;
  };
  for (const Case& c : {Case{"four_against_four.json", 4242}, Case{"heroes_vs_two_slot_body.json", 11}})
  for (const bool fastMidway : {false, true}) {
    SCOPED_TRACE(std::string(c.fixture) + (fastMidway ? ", fast mode switched on mid-battle" : ", time scale 1"));
    const int seed = c.seed;
    auto [hl, hr] = battletest::fixtureTeams(battletest::readFixture(c.fixture));
    const BattleRecord headless = recordHeadlessBattle(hl, hr, seed);
    SetUp();
    // What the fixture names is shipped or in the fixtures' art folder: nothing is missing.
    std::vector<std::string> missing;
    tw::TextureCache::getInstance().resetMissingReports();
    tw::TextureCache::getInstance().setMissingImageHandler([&](const std::string& n) { missing.push_back(n); });
    testing::internal::CaptureStderr();
    auto scene = sceneOf(c.fixture, seed);
    ASSERT_TRUE(scene);
    ASSERT_EQ(tees.size(), 1u);
    TeeDirector& tee = *tees.front();
    EXPECT_EQ(BATTLE, scene->battle.get());
    EXPECT_EQ(BATTLE_DIRECTOR, static_cast<BattlePresenter*>(scene->director.get()));
    dir()->runWithScene(scene);
    // Nothing but the opening's end starts the battle.
    run(0.5);
    EXPECT_EQ(scene->battleStarts, 0);
    EXPECT_TRUE(scene->opening && scene->opening->getParent() == scene.get());
    ASSERT_TRUE(runUntil([&] { return scene->battleStarts > 0; }, 60 * 5));
    EXPECT_FALSE(scene->opening) << "the opening is removed once it ended";
    if (fastMidway) {
      ASSERT_TRUE(runUntil([&] { return scene->director->nextFightCalls() >= 3; }));
      scene->toggleAccelerate();
      EXPECT_GE(dir()->getTimeScale(), 10 * 0.4f - 0.01f) << "the fast-mode factor is in the scale";
      EXPECT_TRUE(scene->isFastMode());
      EXPECT_TRUE(scene->accelerateMark->isVisible());
    }
    const double start = dir()->getScheduler().now();
    ASSERT_TRUE(runUntil([&] { return scene->battle->finished(); }));
    // A shown battle takes its time: every handed-on turn at least a timer's wait.
    EXPECT_GT(dir()->getScheduler().now() - start, 0.4 * (scene->director->nextFightCalls() - 3));
    EXPECT_GT(scene->director->nextFightCalls(), 3);
    const auto draws = tw::MersenneRandom::getInstance().draws();
    tee.rec.note(std::string("outcome ") + (scene->battle->outcome() == BattleOutcome::Win ? "win" : "lose"));
    tee.rec.note("draws " + std::to_string(draws));
    run(5);
    EXPECT_EQ(recordChecksum(tee.rec.text()), headless.checksum());
    EXPECT_EQ(scene->battle->outcome(), headless.outcome);
    EXPECT_EQ(tee.wins + tee.failures, 1) << "the result handler runs once";
    EXPECT_EQ(scene->battleStarts, 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    tw::TextureCache::getInstance().setMissingImageHandler(nullptr);
    for (const auto& m : missing) ADD_FAILURE() << "missing image " << m;
    for (const char* mark : {"missing", "not found", "no animation named"})
      EXPECT_EQ(printed.find(mark), std::string::npos) << mark << " in:\n" << printed;
    TearDown();
  }
}

TEST_F(SceneTest, TheGlobalsBelongToTheSceneThatSetThem) {
  auto first = sceneOf("four_against_four.json", 1);
  dir()->runWithScene(first);
  run(0.1);
  auto second = sceneOf("four_against_four.json", 2);
  EXPECT_EQ(BATTLE, second->battle.get());
  dir()->replaceScene(second);
  run(0.2);
  // The first scene's exit leaves the second's globals alone.
  EXPECT_EQ(BATTLE, second->battle.get());
  EXPECT_EQ(BATTLE_DIRECTOR, static_cast<BattlePresenter*>(second->director.get()));
  first.reset();
  EXPECT_EQ(BATTLE, second->battle.get());
  // Its own exit clears them.
  dir()->replaceScene(tw::Scene::create());
  run(0.2);
  EXPECT_EQ(BATTLE, nullptr);
  EXPECT_EQ(BATTLE_DIRECTOR, nullptr);
}

TEST_F(SceneTest, TheConstructionNamesItsNodes) {
  BATTLE_BACKGROUND_PATH = "map/battlebg/battlebg_playbackground_1.png";
  auto scene = sceneOf("four_against_four.json", 3);
  EXPECT_EQ(scene->music, BattleScene::kDefaultMusic);
  EXPECT_EQ(scene->background, "map/battlebg/battlebg_playbackground_1.png");
  for (const char* side : {"left", "right"})
    for (int slot = 1; slot <= 4; ++slot) {
      const std::string s = side + std::to_string(slot);
      EXPECT_TRUE(scene->uiLayer()->getChildByName("bordercard_" + s)) << s;
      auto* pos = scene->fighterLayer()->getChildByName("fieldLayer")->getChildByName("posbg_" + s);
      ASSERT_TRUE(pos) << s;
      const tw::Vec2 p = BattleDirector::areaPoint(side, slot);
      EXPECT_FLOAT_EQ(pos->getPosition().x, p.x - 5);
      EXPECT_FLOAT_EQ(pos->getPosition().y, p.y + 4);
    }
  EXPECT_TRUE(scene->progressLayer()->findChildByName("btl_sts_img_hp"));
  EXPECT_FALSE(scene->accelerateMark->isVisible());
  EXPECT_FALSE(scene->isFastMode());
  // A given background becomes the default of later scenes.
  auto given = sceneOf("four_against_four.json", 3, "music/battle_win.mp3", "map/battlebg/map_10101.png");
  EXPECT_EQ(given->music, "music/battle_win.mp3");
  auto later = sceneOf("four_against_four.json", 3);
  EXPECT_EQ(later->background, "map/battlebg/map_10101.png");
  BATTLE_BACKGROUND_PATH = "map/battlebg/battlebg_playbackground_1.png";
}

TEST_F(SceneTest, EnteringDropsTheMapsTextures) {
  auto& cache = tw::TextureCache::getInstance();
  cache.addTexture("res/map/held.png", cache.addImage("ui/battle/battle_pos_bg.png"));
  auto held = cache.getTextureForKey("res/map/held.png");
  cache.addImage("ui/battle/minion_panel.png");
  ASSERT_NE(cache.getCachedTextureInfo().find("minion_panel"), std::string::npos);
  auto scene = sceneOf("four_against_four.json", 3);
  dir()->runWithScene(scene);
  run(0.1);
  EXPECT_FALSE(cache.getTextureForKey("res/map/held.png")) << "a map texture goes even while held";
  EXPECT_EQ(cache.getCachedTextureInfo().find("minion_panel"), std::string::npos) << "an unused texture goes";
  EXPECT_TRUE(held);
}

TEST_F(SceneTest, TeamsAreDrawnInThreePasses) {
  auto [l, r] = battletest::fixtureTeams(battletest::readFixture("heroes_vs_two_slot_body.json"));
  random_init(5);
  auto scene = BattleScene::create(l, r);
  ASSERT_TRUE(scene);
  for (const auto* team : {l.get(), r.get()})
    for (const auto& [slot, f] : team->fighters) {
      if (!f) continue;
      SCOPED_TRACE(team->side + std::to_string(slot));
      auto ac = scene->director->getAvatarCtrl(team->side, slot);
      ASSERT_TRUE(ac);
      EXPECT_EQ(ac->isPart, f->isPart());
      auto sc = scene->director->getStatusCtrlByPos(team->side, slot);
      ASSERT_TRUE(sc);
      if (f->isPart()) {
        auto body = f->majorBody.lock();
        ASSERT_TRUE(body);
        auto major = scene->director->getAvatarCtrl(team->side, body->curPosition);
        EXPECT_EQ(ac->majorAc.lock(), major);
        EXPECT_EQ(sc->majorSc.lock(), scene->director->getStatusCtrlByPos(team->side, body->curPosition));
        EXPECT_EQ(sc->panel->getParent(), major->container.get()) << "a part's panel rides on its body";
      } else if (ac->getAvatar()) {
        // A name without "_mirror" is turned on the right only.
        EXPECT_EQ(ac->getAvatar()->getScaleX() < 0, team->side == "right");
      }
    }
  // The same teams on a second scene get their avatars again.
  random_init(5);
  auto again = BattleScene::create(l, r);
  for (const auto& [slot, f] : l->fighters)
    if (f) {
      EXPECT_TRUE(again->director->getAvatarCtrl("left", slot)) << slot;
    }
}

TEST(SceneAvatarFiles, ScaleMirrorAndWeaponSkin) {
  struct Case {
    const char* spine;
    const char* role;
    const char* skin;
    const char* side;
    float scale;
    bool turned;
    const char* skinAtlas;
    const char* data;
  };
  const Case cases[] = {
      {"hero_bow", "cat", "", "left", 0.7f, false, nullptr, "anim/hero_bow.json"},
      {"hero_bow", "cat", "", "right", 0.7f, true, nullptr, "anim/hero_bow.json"},
      {"dragon", "boss", "", "right", 1.f, true, nullptr, "anim/dragon.json"},
      {"ogre_mirror", "monster", "", "right", 0.7f, false, nullptr, "anim/ogre_mirror.json"},
      {"ogre_mirror", "monster", "", "left", 0.7f, true, nullptr, "anim/ogre_mirror.json"},
      {"hero_bow", "cat", "weapon_bow_2", "left", 0.7f, false, "anim/weapon_bow_2.atlas", "anim/hero_bow.json"},
      {"anim/fight_hero", "cat", "", "left", 0.7f, false, nullptr, "anim/fight_hero.json"},
      {"", "monster", "", "right", 0.7f, true, nullptr, "anim/empty.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spine) + " " + c.side);
    Fighter f;
    f.spineName = c.spine;
    f.role = c.role;
    f.weaponSkinName = c.skin;
    const auto files = BattleScene::avatarFiles(f, c.side);
    EXPECT_EQ(files.data, c.data);
    EXPECT_FLOAT_EQ(files.scale, c.scale);
    EXPECT_EQ(files.turned, c.turned);
    EXPECT_EQ(files.skinAtlas.has_value(), c.skinAtlas != nullptr);
    if (c.skinAtlas && files.skinAtlas) {
      EXPECT_EQ(*files.skinAtlas, c.skinAtlas);
    }
  }
}

TEST_F(SceneTest, TheTeamSkillPanel) {
  {
    auto scene = sceneOf("four_against_four.json", 6);
    const size_t before = scene->uiLayer()->getChildren().size();
    scene->loadTeamSkills();
    EXPECT_EQ(scene->uiLayer()->getChildren().size(), before) << "no attendant, nothing added";
  }
  auto [l, r] = battletest::fixtureTeams(battletest::readFixture("four_against_four.json"));
  auto minion = std::make_shared<Fighter>();
  minion->spineName = "none";
  minion->role = "minion";
  minion->curPosition = 5;
  l->setAttendant(minion);
  l->teamSkills = {json{{"id", 1}, {"icon", "ui/battle/team_skill_bg.png"}},
                   json{{"id", 2}, {"icon", "ui/battle/team_skill_bg.png"}}};
  random_init(6);
  auto scene = BattleScene::create(l, r);
  scene->loadTeamSkills();
  ASSERT_TRUE(scene->minionPanel);
  ASSERT_EQ(scene->director->teamSkillBtnCtrls.size(), 2u);
  const tw::Vec2 at[2] = {{80, 50}, {230, 50}};
  for (size_t i = 0; i < 2; ++i) {
    auto* btn = scene->director->teamSkillBtnCtrls[i]->btn;
    EXPECT_FALSE(btn->isEnabled());
    EXPECT_EQ(btn->getColor().r, 130);
    EXPECT_FLOAT_EQ(btn->getPosition().x, at[i].x);
    EXPECT_FLOAT_EQ(btn->getPosition().y, at[i].y);
    EXPECT_TRUE(btn->getChildByName("mask"));
  }
  EXPECT_FLOAT_EQ(scene->director->teamSkillBar->getScaleX(), 0);
}

TEST_F(SceneTest, Displays) {
  struct RoundCase {
    int round;
    const char* text;
  };
  for (const RoundCase& c : {RoundCase{1, "()1"}, {10, "()0"}, {15, "()05"}, {20, "()20"}, {23, "()203"}, {30, "()30"}})
    EXPECT_EQ(BattleScene::roundText(c.round), c.text) << c.round;
  struct CounterCase {
    int actCnt, n0, round;
  };
  for (const CounterCase& c : {CounterCase{0, 8, 1}, {1, 8, 1}, {8, 8, 1}, {9, 8, 2}, {240, 8, 30}, {400, 8, 30}})
    EXPECT_EQ(BattleScene::counterRound(c.actCnt, c.n0), c.round) << c.actCnt;

  auto scene = sceneOf("four_against_four.json", 8);
  dir()->runWithScene(scene);
  // Fast mode: two presses leave the scale at 1 and the mark hidden.
  scene->toggleAccelerate();
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 10);
  EXPECT_TRUE(scene->accelerateMark->isVisible());
  scene->toggleAccelerate();
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 1);
  EXPECT_FALSE(scene->accelerateMark->isVisible());
  // Camera: after a move and a reset the field rests at (0, -70), scale 1.
  int arrived = 0;
  scene->moveCamera(0.3f, tw::Vec2{300, 200}, 1.3f, [&] { ++arrived; });
  run(0.4);
  scene->resetCamera(0.3f, [&] { ++arrived; });
  run(0.4);
  EXPECT_EQ(arrived, 2);
  EXPECT_FLOAT_EQ(scene->fighterLayer()->getPosition().x, 0);
  EXPECT_FLOAT_EQ(scene->fighterLayer()->getPosition().y, -70);
  EXPECT_FLOAT_EQ(scene->fighterLayer()->getScale(), 1);
  // The round announcement ends with its callback.
  int shown = 0;
  scene->showRound(23, [&] { ++shown; });
  EXPECT_EQ(scene->roundText_->getString(), "()203");
  run(1.3);
  EXPECT_EQ(shown, 1);
  // The super-skill flag takes a whole-number role id's image only.
  scene->showSuperRoleFlag(0.1f, json(3), "skill");
  EXPECT_TRUE(scene->superRoleFlagLayer->isVisible());
  scene->showSuperRoleFlag(0.1f, json("3.5"), "skill");
  EXPECT_FALSE(scene->superRoleFlagHead->isVisible());
  scene->showSuperRoleFlag(0.1f, json(2.5), "skill");
  EXPECT_FALSE(scene->superRoleFlagHead->isVisible());
  int hidden = 0;
  scene->hideSuperRoleFlag(0.2f, [&] { ++hidden; });
  run(0.3);
  EXPECT_FALSE(scene->superRoleFlagLayer->isVisible());
  // The super mask hides the UI layer while it shows.
  scene->showSuperMask(0.2f);
  EXPECT_FALSE(scene->uiLayer()->isVisible());
  scene->hideSuperMask(0.2f);
  run(0.3);
  EXPECT_TRUE(scene->uiLayer()->isVisible());
  EXPECT_FALSE(scene->superMaskLayer->isVisible());
  // The combo mask plays the first animation of the registered armature "effect_link_start".
  ASSERT_TRUE(scene->comboFrameAnimation);
  EXPECT_EQ(scene->comboFrameAnimation->getParent(), scene->comboMaskLayer.get());
  for (const char* name : {"effect_link", "effect_link_start", "effect_skill_text"})
    EXPECT_TRUE(tw::ArmatureDataManager::getInstance().hasArmature(name)) << name;
  scene->showComboMask();
  EXPECT_TRUE(scene->comboMaskLayer->isVisible());
  EXPECT_TRUE(scene->comboFrameAnimation->isPlaying());
  EXPECT_EQ(scene->comboFrameAnimation->currentAnimation(),
            scene->comboFrameAnimation->data().animations.front().name);
  scene->hideComboMask();
  EXPECT_FALSE(scene->comboMaskLayer->isVisible());
  scene->loadRoundCounter();
  ASSERT_TRUE(scene->roundCounter);
  scene->updateRoundCounter(17);
  EXPECT_EQ(dynamic_cast<tw::Label*>(scene->roundCounterText)->getString(), "3");
}

// A battle made of shipped data only (the hub world's heroes as the login gives them, against
// shipped monsters of the first chapter) names no file that is not shipped: played from its
// opening to its result, it reports no missing image, file, skeleton, animation or armature.
TEST_F(SceneTest, AShippedBattleLogsNoMissingFile) {
  std::vector<std::string> missing;
  tw::TextureCache::getInstance().resetMissingReports();
  tw::TextureCache::getInstance().setMissingImageHandler([&](const std::string& n) { missing.push_back(n); });
  auto left = hubSquad();
  ASSERT_TRUE(left);
  auto right = Team::create("right");
  int slot = 1;
  for (int monster : {100001, 100002, 100004, 100005})
    ASSERT_TRUE(Fighter::createFromMonsterId(json(monster), *right, slot++, json(1))) << monster;
  testing::internal::CaptureStderr();
  random_init(5);
  auto scene = BattleScene::create(left, right);
  ASSERT_TRUE(scene);
  dir()->runWithScene(scene);
  const bool finished = runUntil([&] { return scene->battle->finished(); });
  run(2);
  const std::string printed = testing::internal::GetCapturedStderr();
  tw::TextureCache::getInstance().setMissingImageHandler(nullptr);
  ASSERT_TRUE(finished);
  // Both sides fought: the heroes with their chosen weapon skills, the monsters with theirs.
  const std::string& record = tees.front()->rec.text();
  EXPECT_NE(record.find("hitEvent left:"), std::string::npos);
  EXPECT_NE(record.find("hitEvent right:"), std::string::npos);
  for (int s = 1; s <= 4; ++s)
    EXPECT_NE(record.find("hitEvent left:" + std::to_string(s) + ":"), std::string::npos) << "hero at " << s;
  // The fallen's grey images stand in their slots, at most at the figure's data scale.
  int fallen = 0;
  for (const TeamPtr& team : {left, right})
    for (const auto& [at, f] : team->fighters) {
      auto ac = scene->director->getAvatarCtrl(team->side, at);
      if (!f || f->hp > 0 || !ac || !ac->deathSprite) continue;
      ++fallen;
      const tw::Size size = ac->deathSprite->getContentSize();
      const float sc = ac->deathSprite->getScale();
      EXPECT_LE(sc, f->role == "boss" ? 1.f : 0.7f) << team->side << at;
      EXPECT_LE(size.width * sc, AvatarController::kSlotWidth + 0.5f) << team->side << at;
      EXPECT_LE(size.height * sc, AvatarController::kSlotHeight + 0.5f) << team->side << at;
    }
  EXPECT_GT(fallen, 0) << "someone fell with a death image";
  for (const auto& m : missing) ADD_FAILURE() << "missing image " << m;
  for (const char* mark : {"missing", "not found", "no animation named", "[armature]", "[skeleton]"})
    EXPECT_EQ(printed.find(mark), std::string::npos) << mark << " in:\n" << printed;
}

// Every living one-slot fighter's figure fills most of its slot frame (the shipped border card)
// and stays inside it, standing and while it strikes or is struck: the hub world's heroes against
// shipped monsters, and the seeded four against four, each played to its end.
TEST_F(SceneTest, EveryLivingFigureFillsItsSlotFrame) {
  auto shipped = [] {
    auto left = hubSquad();
    if (!left) return std::shared_ptr<BattleScene>();
    auto right = Team::create("right");
    int slot = 1;
    for (int monster : {100001, 100002, 100004, 100005})
      Fighter::createFromMonsterId(json(monster), *right, slot++, json(1));
    random_init(5);
    return BattleScene::create(left, right);
  };
  for (int c = 0; c < 2; ++c) {
    auto scene = c == 0 ? shipped() : sceneOf("four_against_four.json", 3);
    ASSERT_TRUE(scene) << c;
    dir()->runWithScene(scene);
    auto* card = scene->uiLayer()->getChildByName("bordercard_left1");
    ASSERT_TRUE(card);
    const float slotW = card->getContentSize().width, slotH = card->getContentSize().height;
    ASSERT_GT(slotH, 0.f);
    float lowest = slotH;
    int looked = 0;
    auto check = [&] {
      for (const TeamPtr& team : {scene->battle->leftTeam, scene->battle->rightTeam})
        for (const auto& [at, f] : team->fighters) {
          if (!f || f->hp <= 0 || f->isPart() || !(f->gridStyle <= 1 || (f->gridStyle >= 10 && f->gridStyle < 20)))
            continue;
          auto ac = scene->director->getAvatarCtrl(team->side, at);
          if (!ac || !ac->avatar || !ac->avatar->isVisible()) continue;
          // A striker glides out of its slot to its target: it is looked at standing or struck.
          const auto* track = ac->avatar->getCurrent(0);
          if (!track || (track->name() != "stay" && track->name() != "beaten")) continue;
          // The drawn figure's box in its container, whose origin is the slot's centre.
          const tw::Rect b = ac->avatar->getSkeletonBounds();
          const tw::Vec2 p = ac->avatar->getPosition();
          const float sx = ac->avatar->getScaleX(), sy = ac->avatar->getScaleY();
          const float lo = p.x + std::min(b.getMinX() * sx, b.getMaxX() * sx);
          const float hi = p.x + std::max(b.getMinX() * sx, b.getMaxX() * sx);
          const float y0 = p.y + b.getMinY() * sy, y1 = p.y + b.getMaxY() * sy;
          ++looked;
          lowest = std::min(lowest, y1 - y0);
          EXPECT_GE(lo, -slotW / 2 - 0.5f) << c << team->side << at;
          EXPECT_LE(hi, slotW / 2 + 0.5f) << c << team->side << at;
          EXPECT_GE(y0, -slotH / 2 - 0.5f) << c << team->side << at;
          EXPECT_LE(y1, slotH / 2 + 0.5f) << c << team->side << at;
        }
    };
    check();
    const bool finished = runUntil([&] {
      check();
      return scene->battle->finished() || ::testing::Test::HasFailure();
    });
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_TRUE(finished) << c;
    EXPECT_GT(looked, 0) << c;
    EXPECT_GE(lowest, 0.6f * slotH) << c;
  }
}

// A super skill whose animation carries no "bisha_ready" / "bisha_end" (the shipped figures'
// strike) still closes its spotlight when its actor runs back: the mask and the flag go, the
// camera returns to scale 1, and the battle goes on to its end.
TEST_F(SceneTest, ASuperSkillWithoutItsClosingEventsStillEndsItsSpotlight) {
  auto scene = sceneOf("critical_and_super.json", 7);
  dir()->runWithScene(scene);
  ASSERT_TRUE(runUntil([&] { return scene->superMaskLayer->isVisible(); }));
  const int calls = scene->director->nextFightCalls();
  ASSERT_TRUE(runUntil([&] { return scene->director->nextFightCalls() > calls || scene->battle->finished(); }));
  run(0.5);
  EXPECT_FALSE(scene->superMaskLayer->isVisible());
  EXPECT_FALSE(scene->superRoleFlagLayer->isVisible());
  EXPECT_TRUE(scene->uiLayer()->isVisible());
  EXPECT_FLOAT_EQ(scene->fighterLayer()->getScale(), 1.f);
  EXPECT_FLOAT_EQ(dir()->getTimeScale(), 1.f);
  EXPECT_TRUE(runUntil([&] { return scene->battle->finished(); }));
}

TEST_F(SceneTest, TheHeadsStandOnTheBarInActionOrder) {
  // The battle's first turn step advances the bar for the order made at creation. With a dead
  // fighter in it (the battle drops the dead only at the selection after the advance): the
  // living move one place to the left in 0.5 s, the one about to act fades out, goes to the
  // bar's end and slides into the last place; the places are the living's, and the dead
  // fighter's head is given none: it fades out where it stands.
  auto scene = sceneOf("four_against_four.json", 9);
  const std::vector<FighterPtr> seq = scene->battle->actSequence;
  ASSERT_EQ(seq.size(), 8u);
  const FighterPtr dead = seq[2];
  dead->hp = 0;
  std::vector<FighterPtr> alive;
  for (const auto& f : seq)
    if (f != dead) alive.push_back(f);
  dir()->runWithScene(scene);
  ASSERT_TRUE(runUntil([&] { return scene->battleStarts > 0; }, 60 * 5));
  auto* bar = scene->progressLayer()->findChildByName("btl_sts_img_hp");
  ASSERT_TRUE(bar);
  auto headOf = [&](const FighterPtr& f) { return bar->getChildByName(f->teamSide + std::to_string(f->pos) + "_head"); };
  for (const auto& f : seq) EXPECT_TRUE(headOf(f)) << f->teamSide << f->pos;
  const float width = bar->getContentSize().width;
  const int turns = scene->director->nextFightCalls();
  run(0.05);
  EXPECT_LT(headOf(alive[0])->getOpacity(), 255) << "the next actor fades out first";
  ASSERT_TRUE(headOf(dead));
  EXPECT_NEAR(headOf(dead)->getPositionX(), 2.f / 8 * width, 0.5f) << "a dead fighter's head is not moved";
  run(0.55);
  ASSERT_EQ(scene->director->nextFightCalls(), turns) << "still the first turn step";
  const float n = static_cast<float>(alive.size());
  for (size_t i = 0; i < alive.size(); ++i) {
    auto* h = headOf(alive[i]);
    ASSERT_TRUE(h) << i;
    const float x = i == 0 ? (n - 1) / n * width : static_cast<float>(i - 1) / n * width;
    EXPECT_NEAR(h->getPositionX(), x, 0.5f) << i;
    EXPECT_NEAR(h->getPositionY(), i == 0 ? 5.f : 12.f, 0.5f) << i;
    EXPECT_EQ(h->getOpacity(), 255) << i;
  }
  EXPECT_FALSE(headOf(dead)) << "a dead fighter's head leaves the bar";
}

TEST_F(SceneTest, TheActionList) {
  auto actor = std::make_shared<Fighter>();
  actor->name = "大剑喵";
  actor->teamSide = "left";
  actor->hp = 10;
  actor->skills = {json{{"name", "一"}}, json{{"name", "二"}}, json{{"name", "三"}}};
  auto bare = std::make_shared<Fighter>();
  bare->name = "史莱姆";
  bare->teamSide = "right";
  bare->hp = 10;
  auto part = std::make_shared<Fighter>();
  part->name = "左手";
  part->role = "boss_part";
  part->teamSide = "right";
  part->hp = 10;
  struct Case {
    FighterPtr who;
    int round;
    int type;
    const char* skill;
  };
  const Case cases[] = {{actor, 3, 1, "三"}, {actor, 4, 1, "一"}, {actor, 6, 1, "三"}, {actor, 5, 1, "二"},
                        {bare, 1, 1, BattleReportLayer::kCommonAttack}, {part, 2, 2, ""}};
  auto list = BattleReportLayer::create();
  auto stage = tw::Scene::create();
  stage->addChild(list);
  dir()->runWithScene(stage);
  list->move();
  EXPECT_EQ(list->nowId, 1) << "move on an empty list does nothing";
  EXPECT_FALSE(list->arrow->isVisible());
  for (const Case& c : cases) {
    list->loadActSequence({c.who, actor}, c.round);
    const auto& row = list->data.back();
    EXPECT_EQ(row.type, c.type) << c.round;
    EXPECT_EQ(row.skillName, c.skill) << c.round;
    EXPECT_EQ(row.layer->getChildByName("text3") != nullptr, c.type == 1);
  }
  // A boss part with a skill for the round names it.
  part->skills = {json{{"name", "拍击"}}};
  list->loadActSequence({part}, 1);
  EXPECT_EQ(list->data.back().type, 1);
  EXPECT_EQ(list->data.back().skillName, "拍击");
  // Rows stack down from the top.
  EXPECT_FLOAT_EQ(list->data[1].layer->getPositionY() - list->data[0].layer->getPositionY(), -BattleReportLayer::ITEM_HEIGHT);
  // A death greys every row of the fighter at the next report, not before.
  auto* name = list->data[0].layer->getChildByName("text1");
  EXPECT_EQ(name->getColor().r, 131);
  actor->hp = 0;
  EXPECT_EQ(name->getColor().r, 131);
  list->move();
  EXPECT_EQ(name->getColor().r, 130);
  EXPECT_EQ(list->data[0].layer->getChildByName("text3")->getColor().g, 130);
  EXPECT_TRUE(list->arrow->isVisible()) << "the first act shows the arrow where it stands";
  const float home = list->arrow->getPositionY();
  list->move();
  run(0.2);
  EXPECT_FLOAT_EQ(list->arrow->getPositionY(), home - BattleReportLayer::ITEM_HEIGHT);
  list->clear();
  EXPECT_TRUE(list->data.empty());
  EXPECT_FALSE(list->arrow->isVisible());
  EXPECT_EQ(list->lastId, 0);
  list->loadActSequence({bare}, 1);
  EXPECT_EQ(list->data.front().id, 1);
  // The selection table.
  list->initReportScrollView();
  list->addItem("a", "火球");
  list->addItem("b", "斩击");
  list->addItem("c", "火球");
  list->removeItem("火球");
  ASSERT_EQ(list->selectData.size(), 1u);
  EXPECT_EQ(list->selectData[0].roleName, "b");
  list->removeItem("none");
  EXPECT_EQ(list->selectData.size(), 1u);
  EXPECT_EQ(list->_skillView->numberOfCells(), 1u);
  list->resetTableView();
  EXPECT_EQ(list->_skillView->numberOfCells(), 0u);
}

}  // namespace

namespace {

using namespace scenetest;

// Every file the scene, its action list and the player side name ships, and every widget
// name they look up is in its layout.
TEST_F(SceneTest, TheShippedFilesAndNames) {
  const char* files[] = {
      "ui/battle/border_fighting_card_d.png", "ui/battle/battle_pos_bg.png",
      "ui/battle/bg_fighting_skillmessage.png", "ui/battle/bg_fighting_skill.png",
      "ui/battle/bg_fighting_head.png",        "ui/battle/round_bg.png",
      "ui/battle/team_skill_bg.png",           "ui/battle/team_skill_high_light.png",
      "ui/battle/battle_select_big_bg.png",    "ui/battle/battle_report_arrow.png",
      "ui/battle/actionList.png",              "ui/battle/btn_ready.png",
      "ui/fonts/round.fnt",                    "anim/battle/battle_start.json",
      "anim/battle/battle_start.atlas",        "frame_anim/effect_link_start.ExportJson",
      "frame_anim/effect_link.ExportJson",     "frame_anim/effect_skill_text.ExportJson",
      "frame_anim/motion_btn.json",            "anim/empty.json",
      "music/map_xiliu_battle_loop.mp3",       "map/battlebg/battlebg_playbackground_1.png",
      "sound/ui/button.wav",                   "sound/ui/motion_btn.wav",
      "ui/battle_progress.json",               "ui/minion_status.json",
      "ui/battle_report.json",                 "icon/role/battle_role_flag_1.png",
  };
  for (const char* f : files) EXPECT_TRUE(tw::Files::instance().exists(f)) << f;
  tw::ui::LookupCollector lookups;
  auto [l, r] = battletest::fixtureTeams(battletest::readFixture("heroes_vs_two_slot_body.json"));
  auto minion = std::make_shared<Fighter>();
  minion->spineName = "none";
  minion->curPosition = 5;
  l->setAttendant(minion);
  l->teamSkills = {json{{"id", 1}, {"icon", "ui/battle/team_skill_bg.png"}}};
  random_init(4);
  auto scene = BattleScene::create(l, r);
  scene->loadTeamSkills();
  scene->reportLayer->initReportScrollView();
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

}  // namespace

// Shared pieces of the shown director's tests: a small battle scene that records what the
// director asks of it, the real renderer headless with the shipped resources (and the test
// skeletons of tests/battle/director_fixtures/), avatars on the placeholder skeletons, fighters
// made by hand, and the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/headless_gl.h"
#include "battle/model/battle.h"
#include "battle/scene/battle_director.h"
#include "core/global_vars.h"
#include "core/random.h"
#include "map/model/team.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/scheduler.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"

namespace directortest {

using nlohmann::json;

/// A battle scene that records the director's calls and answers them at once (camera moves
/// and flags after their durations, on the clock).
class RecordingScene : public tw::Scene, public BattleSceneOps {
 public:
  static std::shared_ptr<RecordingScene> make() {
    auto s = std::make_shared<RecordingScene>();
    s->ui = tw::Layer::create();
    s->fighters = tw::Layer::create();
    s->progress = tw::Layer::create();
    auto field = tw::Node::create();
    s->fighters->addChild(field, 0, "fieldLayer");
    auto bar = tw::Node::create();
    s->progress->addChild(bar, 0, "btl_sts_img_hp");
    s->addChild(s->fighters, 1);
    s->addChild(s->ui, 2);
    s->addChild(s->progress, 3);
    s->skillName = tw::Node::create();
    s->skillNameBg = tw::Node::create();
    s->skillName->addChild(s->skillNameBg);
    s->ui->addChild(s->skillName);
    return s;
  }
  tw::Node* sceneNode() override { return this; }
  tw::Node* uiLayer() override { return ui.get(); }
  tw::Node* fighterLayer() override { return fighters.get(); }
  tw::Node* progressLayer() override { return progress.get(); }
  bool hasShowCurSkill() const override { return skillDisplay; }
  void showCurSkill(const std::string& name, const std::string& icon) override {
    calls.push_back("showCurSkill " + name + " " + icon);
  }
  tw::Node* currentSkillName() override { return skillName.get(); }
  tw::Node* currentSkillNameBackground() override { return skillNameBg.get(); }
  void showSuperMask(float) override { calls.push_back("showSuperMask"); }
  void hideSuperMask(float) override { calls.push_back("hideSuperMask"); }
  void showSuperRoleFlag(float, const json& roleId, const std::string& skill) override {
    calls.push_back("showSuperRoleFlag " + roleId.dump() + " " + skill);
  }
  void hideSuperRoleFlag(float d, Callback done) override {
    calls.push_back("hideSuperRoleFlag");
    later(d, std::move(done));
  }
  void moveCamera(float d, tw::Vec2, float, Callback done) override {
    calls.push_back("moveCamera");
    later(d, std::move(done));
  }
  void resetCamera(float d, Callback done) override {
    calls.push_back("resetCamera");
    later(d, std::move(done));
  }
  bool isFastMode() const override { return fast; }

  std::shared_ptr<tw::Layer> ui, fighters, progress;
  std::shared_ptr<tw::Node> skillName, skillNameBg;
  std::vector<std::string> calls;
  bool fast = false;
  bool skillDisplay = true;

 private:
  void later(float d, Callback done) {
    runAction(tw::Sequence::create(tw::DelayTime::create(d), tw::CallFunc::create([done] {
                                     if (done) done();
                                   })));
  }
};

inline std::string fixtureDir() { return std::string(TW_SOURCE_DIR) + "/tests/battle/director_fixtures"; }

/// A fighter made by hand on a team at a slot.
inline FighterPtr makeFighter(Team& team, int slot, double hp = 100, double speed = 10, double atk = 20) {
  auto f = std::make_shared<Fighter>();
  f->name = team.side + std::to_string(slot);
  f->spineName = "anim/fight_hero";
  f->teamSide = team.side;
  f->originAttrs.speed = speed;
  f->originAttrs.hpMax = hp;
  f->originAttrs.pAtk = atk;
  f->hitRateTime = Fighter::waitFor(speed);
  team.addFighter(f, slot);
  f->hp = hp;
  return f;
}

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::Files::instance().setSearchPaths({testsupport::resDir() + "/ui", testsupport::resDir(), fixtureDir()});
    testsupport::headlessGl();
    dir()->reset();
    TIMESCALE = 1;
    AI_MODE = false;
    dir()->setTimeScale(1);
    scene = RecordingScene::make();
    dir()->runWithScene(scene);
    dir()->step(1.f / 60);
    director = makeDirector();
    BattleDirector::numberSpacing().clear();
  }
  void TearDown() override {
    director.reset();
    dir()->reset();
    dir()->setTimeScale(1);
    BATTLE = nullptr;
    BATTLE_DIRECTOR = nullptr;
  }
  virtual std::shared_ptr<BattleDirector> makeDirector() {
    auto d = BattleDirector::create();
    wire(*d);
    return d;
  }
  void wire(BattleDirector& d) {
    d.setScene(scene);
    d.playSound = [this](const std::string& f) { sounds.push_back(f); };
  }
  static tw::Director* dir() { return tw::Director::getInstance(); }
  /// Steps the manual clock by `seconds` in frames of 1/60 s.
  void run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) dir()->step(1.f / 60);
  }
  /// Steps until `done` (at most `limit` frames); true when it held.
  bool runUntil(const std::function<bool()>& done, int limit = 60 * 120) {
    for (int i = 0; i < limit && !done(); ++i) dir()->step(1.f / 60);
    return done();
  }
  /// An avatar on a skeleton file at a slot, with its hp layout and a status panel.
  std::shared_ptr<AvatarController> avatar(const std::string& side, int slot,
                                           const std::string& file = "anim/fight_hero", int gridStyle = 1,
                                           BattleDirector* on = nullptr) {
    BattleDirector& d = on ? *on : *director;
    auto sk = tw::SkeletonAnimation::createWithFiles(file + ".json", file + ".atlas", 1.f);
    EXPECT_TRUE(sk) << file;
    auto ac = AvatarController::create(sk, scene->fighters.get());
    ac->role = side == "left" ? "cat" : "monster";
    ac->setSize(gridStyle);
    ac->initHpLayout(tw::Node::create());
    d.addAvatarController(side, slot, ac, gridStyle);
    d.setStatusCtrl(side, slot, FighterStatusController::create(1, 0, 100, nullptr, false, 0, false));
    return ac;
  }
  static FighterPtr fighter(Team& team, int slot, double hp = 100, double speed = 10, double atk = 20);
  /// Floating numbers now in an avatar's hp event container, oldest first.
  static std::vector<tw::Node*> numbers(const AvatarController& ac) {
    std::vector<tw::Node*> out;
    if (!ac.hpEventContainer) return out;
    for (const auto& c : ac.hpEventContainer->getChildren())
      if (c->getName() == "battle_number") out.push_back(c.get());
    return out;
  }

  std::shared_ptr<RecordingScene> scene;
  std::shared_ptr<BattleDirector> director;
  std::vector<std::string> sounds;
};

inline FighterPtr DirectorTest::fighter(Team& team, int slot, double hp, double speed, double atk) {
  return makeFighter(team, slot, hp, speed, atk);
}

}  // namespace directortest

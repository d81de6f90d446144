// The map fight presenter on the manual clock with the real renderer headless and the shipped
// skeletons and fonts: blows in order with their texts, sounds and labels, the squad's label
// capped at its maximum, strikes and struck animations without their events, the last step's
// handlers dropped and BATTLE_DIRECTOR cleared, a scene that has gone, and the skill effects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/headless_gl.h"
#include "core/global_vars.h"
#include "core/skeleton_helpers.h"
#include "map/scene/battle_director_new.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"

namespace {

using nlohmann::json;

using testsupport::resDir;

// Plays fights on a hand-stepped clock and reads the outcome from labels, floating texts and
// sounds. SetUp builds a running scene with one node and one figure for each side. view() hands
// the presenter callbacks into this fixture, through which it finds labels and monsters and
// reports sounds and the skill flag. A test gives the presenter its steps, binds a skeleton to
// each team with setRole before starting, then lets run() advance the frames and collect the
// texts. BATTLE_DIRECTOR is global, so it is cleared before and after each test to keep one fight
// from reaching the next.
class DirectorTest : public ::testing::Test {
 protected:
  static void gl() { testsupport::headlessGl(); }
  void SetUp() override {
    tw::Files::instance().setSearchPaths({resDir() + "/ui", resDir()});
    // The graphics context comes before the scene and the figures, sprites and labels that need
    // it.
    gl();
    dir()->reset();
    scene = tw::Scene::create();
    dir()->runWithScene(scene);
    dir()->step(1.f / 60);
    squadNode = tw::Node::create();
    // Half of this size, 110 by 70, is the base of the strike effect's expected place in
    // SkillEffects.
    squadNode->setContentSize({220, 140});
    monsterNode = tw::Node::create();
    monsterNode->setContentSize({220, 140});
    scene->addChild(squadNode);
    scene->addChild(monsterNode);
    squadRen = figure("anim/xiaoming.json", "anim/xiaoming.atlas", squadNode.get());
    monsterRen = figure(mapPoseDataFile("anim/monster_goblin.json"), "anim/monster_goblin.atlas", monsterNode.get());
    auto badge = tw::Sprite::create("ui/common/icon_common_def.png");
    monsterHp = tw::Label::create("100", "", 20);
    badge->addChild(monsterHp, 0, "value");
    monsterNode->addChild(badge, 1, "attribute");
    squadHp = tw::Label::create("50/60", "", 20);
    scene->addChild(squadHp);
    point = std::make_shared<MapPoint>();
    point->partType = MAP_POINT_TYPE_MONSTER;
    // The same grid position that view() answers with the monster's label; another position finds
    // none.
    point->x = 12;
    point->y = 9;
    monsters.push_back({point, monsterTeam, nullptr});
    BATTLE_DIRECTOR = nullptr;
  }
  void TearDown() override {
    dir()->reset();
    BATTLE_DIRECTOR = nullptr;
  }
  static tw::Director* dir() { return tw::Director::getInstance(); }
  // Hangs a looping idle figure under the parent. When the files do not load, the expectation
  // fails and null is returned, so the line after it does not run on an empty pointer.
  std::shared_ptr<tw::SkeletonAnimation> figure(const std::string& data, const std::string& atlas, tw::Node* parent) {
    auto s = tw::SkeletonAnimation::createWithFiles(data, atlas, 1.f);
    EXPECT_TRUE(s) << data;
    if (!s) return nullptr;
    s->setAnimation(0, "z_daiji", true);
    parent->addChild(s, 0, "ren");
    return s;
  }
  // The callbacks hold this fixture by plain pointer, so a presenter using the view must not run
  // after the fixture is gone. Labels, point and monsters are fetched at each call, so a test can
  // change them in between.
  BattleDirectorView view() {
    BattleDirectorView v;
    // Held weakly so that the view does not itself keep the scene alive.
    std::weak_ptr<tw::Scene> weak = scene;
    // Existing is not enough: the scene must also be the running one. A replaced scene that
    // somebody still holds therefore counts as gone.
    v.alive = [weak] {
      auto s = weak.lock();
      return s && dir()->getRunningScene() == s.get();
    };
    v.squadHpLabel = [this]() -> tw::Node* { return squadHp.get(); };
    v.monsterHpLabel = [this](GridPos g) -> tw::Node* { return g == GridPos{12, 9} ? monsterHp.get() : nullptr; };
    v.currentBattlePoint = [this] { return point; };
    v.monsters = [this] { return &monsters; };
    v.setPlaySkillAnimation = [this](bool on) { playSkill = on; };
    v.playSound = [this](const std::string& f) { sounds.push_back(f); };
    return v;
  }
  // The side in the first field goes with the struck team: "right" for a blow on the monster,
  // "left" for one on the squad, the same words playText takes.
  BattleStep squadStrikes(double damage) {
    return {"right", squadTeam, "z_gongji", -1, monsterTeam, "f_beida", 1, damage};
  }
  BattleStep monsterStrikes(double damage) {
    return {"left", monsterTeam, "f_gongji", 1, squadTeam, "z_beida", -1, damage};
  }
  /// Steps the clock until `done` or 20 s; records every floating text seen on the way.
  bool run(const std::function<bool()>& done) {
    // 1200 frames of 1/60 s make the 20 seconds. A condition that is never true is used to let the
    // whole time pass, and its false result is then ignored.
    for (int i = 0; i < 1200 && !done(); ++i) {
      dir()->step(1.f / 60);
      for (tw::Node* parent : {squadNode.get(), monsterNode.get()})
        if (auto* t = parent->getChildByName<tw::BitmapLabel>("battle_text"))
          if (texts.empty() || texts.back() != t->getString()) texts.push_back(t->getString());
    }
    return done();
  }

  std::shared_ptr<tw::Scene> scene;
  std::shared_ptr<tw::Node> squadNode, monsterNode;
  std::shared_ptr<tw::SkeletonAnimation> squadRen, monsterRen;
  std::shared_ptr<tw::Label> monsterHp, squadHp;
  TeamPtr squadTeam = Team::create("left"), monsterTeam = Team::create("right");
  MapPointPtr point;
  std::vector<MapMonsterInfo> monsters;
  std::vector<std::string> sounds, texts;
  bool playSkill = true;
};

TEST_F(DirectorTest, PlaysTheBlowsInOrderWithTextsSoundsAndLabels) {
  // The monster goes from 100 to 70 to 40, and the squad from 50 to 45, where the last blow of 0
  // leaves it.
  auto d = BattleDirectorNEW::create({squadStrikes(30), monsterStrikes(5), squadStrikes(30), monsterStrikes(0)}, view());
  d->setRole(squadTeam, squadRen);
  d->setRole(monsterTeam, monsterRen);
  int called = 0;
  BattlePresenter* during = nullptr;
  // Keeps what the global holds while the callback runs, since it is cleared by the time the test
  // can look.
  showBattle(d, [&] {
    ++called;
    during = BATTLE_DIRECTOR;
  });
  // Set by showBattle itself, before a single frame has passed.
  EXPECT_EQ(BATTLE_DIRECTOR, d.get());
  ASSERT_TRUE(run([&] { return called > 0; }));
  EXPECT_EQ(called, 1);
  EXPECT_EQ(during, d.get()) << "the presenter is the shown one while its callback runs";
  EXPECT_EQ(BATTLE_DIRECTOR, nullptr);
  EXPECT_TRUE(d->steps().empty());
  // The callback can come before the last floating text and label change are through.
  run([] { return false; });  // let the last text finish
  EXPECT_EQ(monsterHp->getString(), "40");
  EXPECT_EQ(squadHp->getString(), "45/60");
  EXPECT_EQ(texts, (std::vector<std::string>{"-30", "-5", "-30", "格挡"}));
  const std::string hit = "sound/ui/attack.wav", struck = "sound/ui/beAttacked.wav";
  // Each of the four blows sounds twice, once for the strike and once for the struck side, and the
  // blow of 0 is no exception.
  EXPECT_EQ(sounds, (std::vector<std::string>{hit, struck, hit, struck, hit, struck, hit, struck}));
  // Looked at again after 20 more seconds, so a late second callback would show.
  EXPECT_EQ(called, 1);
  EXPECT_EQ(shownBattleDirector(), nullptr);

  // The last step's handlers are gone: striking again lands nothing.
  sounds.clear();
  // Plays the same animations with the same events once more; a handler still attached would add a
  // sound or lower the label.
  squadRen->setAnimation(0, "z_gongji", false);
  monsterRen->setAnimation(0, "f_beida", false);
  run([] { return false; });
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(monsterHp->getString(), "40");
}

TEST_F(DirectorTest, SquadLabelStaysBetweenZeroAndItsMaximum) {
  auto d = BattleDirectorNEW::create({}, view());
  // A positive amount takes away and a negative one adds, while the text shows the opposite sign.
  // So 3 - 7 stops at 0, 38 + 5 stops at 40, and 20 - 2.5 gives 17.5. Labels without a number or
  // without a maximum stay as they are, though their text still appears.
  struct Case {
    std::string before;
    double amount;
    std::string after, text;
  } cases[] = {{"3/40", 7, "0/40", "-7"}, {"38/40", -5, "40/40", "+5"}, {"20/40", 0, "20/40", "格挡"},
               {"20/40", 2.5, "17.5/40", "-2.5"}, {"x/40", 5, "x/40", "-5"}, {"40", 5, "40", "-5"}};
  for (const Case& c : cases) {
    squadHp->setString(c.before);
    // Needed for each case, because run() leaves out a text equal to the last one recorded.
    texts.clear();
    bool done = false;
    d->playText("left", squadRen.get(), c.amount, nullptr, "none", [&] { done = true; });
    ASSERT_TRUE(run([&] { return done; })) << c.before;
    EXPECT_EQ(squadHp->getString(), c.after) << c.before << " " << c.amount;
    EXPECT_EQ(texts, std::vector<std::string>{c.text});
  }
  // The monster's label by the current battle point, not below 0; no matching monster: no change.
  monsterHp->setString("10");
  bool done = false;
  // Without a point of its own the call uses the current battle point, and 10 - 25 stops at 0.
  d->playText("right", monsterRen.get(), 25, nullptr, "none", [&] { done = true; });
  ASSERT_TRUE(run([&] { return done; }));
  EXPECT_EQ(monsterHp->getString(), "0");
  // A copy, so that moving it does not move the fixture's current battle point. No monster stands
  // at 30, 9, so the label stays, but the callback still has to come.
  auto elsewhere = std::make_shared<MapPoint>(*point);
  elsewhere->x = 30;
  monsterHp->setString("10");
  done = false;
  d->playText("right", monsterRen.get(), 3, elsewhere, "none", [&] { done = true; });
  ASSERT_TRUE(run([&] { return done; }));
  EXPECT_EQ(monsterHp->getString(), "10");
  // A label that is no number is left as it is.
  monsterHp->setString("?");
  done = false;
  d->playText("right", monsterRen.get(), 3, nullptr, "none", [&] { done = true; });
  ASSERT_TRUE(run([&] { return done; }));
  EXPECT_EQ(monsterHp->getString(), "?");
  // No amount: the callback at once, nothing shown.
  done = false;
  // No frame is stepped before the check, so the callback must run inside the call.
  d->playText("left", squadRen.get(), std::nullopt, nullptr, "none", [&] { done = true; });
  EXPECT_TRUE(done);
}

TEST_F(DirectorTest, TextLooks) {
  // The type is either the word "none", null or a skill number, and it matters here only for an
  // amount of 0. The change is the amount with its sign turned: 12 gives -12 and -5 gives 5.
  struct Case {
    double amount;
    json type;
    std::string font, text;
    double change;
  } cases[] = {
      {12, "none", "ui/fonts/font_battle_red.fnt", "-12", -12},
      {-5, "none", "ui/fonts/font_battle_green.fnt", "+5", 5},
      {0, "none", "ui/fonts/buff.fnt", "格挡", 0},
      {0, nullptr, "ui/fonts/buff.fnt", "格挡", 0},
      {0, SKILL_FIRE, "ui/fonts/buff.fnt", "火焰免疫", 0},
      {0, SKILL_BOMB, "ui/fonts/buff.fnt", "火焰免疫", 0},
      {0, SKILL_BURN, "ui/fonts/buff.fnt", "火焰免疫", 0},
      {0, SKILL_ICE, "ui/fonts/buff.fnt", "冰冻免疫", 0},
      {0, SKILL_ELECTRIC, "ui/fonts/buff.fnt", "电免疫", 0},
      {0, SKILL_CONDUCTIVE_ELECTRIC, "ui/fonts/buff.fnt", "电免疫", 0},
      {0, SKILL_HEAL, "ui/fonts/buff.fnt", "0", 0},
  };
  for (const Case& c : cases) {
    const auto look = BattleDirectorNEW::lookOf(c.amount, c.type);
    EXPECT_EQ(look.font, c.font);
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.change, c.change);
    // Every glyph the text shows is in its shipped font.
    auto font = tw::BitmapFont::load(c.font);
    // Stops the test here, since a label in a font that did not load would tell nothing.
    ASSERT_TRUE(font) << c.font;
    auto label = tw::BitmapLabel::create(look.text, c.font);
    ASSERT_TRUE(label);
    EXPECT_GT(label->getContentSize().width, 0) << look.text;
  }
  // A whole number is written without a decimal part, while a fraction keeps its digits.
  EXPECT_EQ(BattleDirectorNEW::numberText(40), "40");
  EXPECT_EQ(BattleDirectorNEW::numberText(2.5), "2.5");
}

TEST_F(DirectorTest, StrikesAndStruckAnimationsWithoutTheirEventsGoOnAtTheirEnd) {
  const auto dirPath = std::filesystem::temp_directory_path() / "tw_director_test";
  std::filesystem::create_directories(dirPath);
  // Holds the strike, struck and idle animations with a length but no events, so neither a hit nor
  // an end is ever signalled and only the end of the animation can move the fight on.
  const json silent = {{"skeleton", {{"width", 60}, {"height", 80}}},
                       {"animations",
                        {{"z_gongji", {{"duration", 0.3}}}, {"f_gongji", {{"duration", 0.3}}},
                         {"z_beida", {{"duration", 0.2}}}, {"f_beida", {{"duration", 0.2}}},
                         {"z_daiji", {{"duration", 1}}}}}};
  // Each stream is a temporary that closes at the end of its statement, so both files are fully
  // written before they are loaded.
  std::ofstream(dirPath / "silent.json") << silent.dump();
  std::ofstream(dirPath / "silent.atlas") << "# none\n";
  auto quietSquad = tw::SkeletonAnimation::createWithFiles((dirPath / "silent.json").string(),
                                                           (dirPath / "silent.atlas").string(), 1.f);
  auto quietMonster = tw::SkeletonAnimation::createWithFiles((dirPath / "silent.json").string(),
                                                             (dirPath / "silent.atlas").string(), 1.f);
  ASSERT_TRUE(quietSquad && quietMonster);
  squadNode->addChild(quietSquad);
  monsterNode->addChild(quietMonster);
  // Expected are 100 - 30 - 30 = 40 for the monster, 50 - 4 = 46 for the squad, and two sounds for
  // each of the three blows.
  auto d = BattleDirectorNEW::create({squadStrikes(30), monsterStrikes(4), squadStrikes(30)}, view());
  d->setRole(squadTeam, quietSquad);
  d->setRole(monsterTeam, quietMonster);
  bool done = false;
  d->playBattleAnimation([&] { done = true; });
  ASSERT_TRUE(run([&] { return done; })) << "the fight must not stall without hit and end events";
  run([] { return false; });
  EXPECT_EQ(monsterHp->getString(), "40");
  EXPECT_EQ(squadHp->getString(), "46/60");
  EXPECT_EQ(sounds.size(), 6u);
}

TEST_F(DirectorTest, EarlyStopsAndAGoneScene) {
  // No steps, or a side without a skeleton: the callback at once, the rest left unplayed.
  int called = 0;
  BattleDirectorNEW::create({}, view())->playBattleAnimation([&] { ++called; });
  EXPECT_EQ(called, 1);
  auto d = BattleDirectorNEW::create({squadStrikes(30), monsterStrikes(5)}, view());
  // Only the squad gets a skeleton, so the first blow has nobody to show as struck.
  d->setRole(squadTeam, squadRen);
  d->playBattleAnimation([&] { ++called; });
  EXPECT_EQ(called, 2);
  // The step that could not be shown is already taken off; of two, one is left.
  EXPECT_EQ(d->steps().size(), 1u);

  // The scene goes while the fight plays: nothing more changes and nobody is called back.
  auto gone = BattleDirectorNEW::create({squadStrikes(30), monsterStrikes(5), squadStrikes(30)}, view());
  gone->setRole(squadTeam, squadRen);
  gone->setRole(monsterTeam, monsterRen);
  bool finished = false;
  showBattle(gone, [&] { finished = true; });
  // 100 - 30: the first blow has landed and two are still to come when the scene is replaced.
  ASSERT_TRUE(run([&] { return monsterHp->getString() == "70"; }));
  // Read at this moment, so the test does not depend on how far the second blow has come.
  const std::string squadBefore = squadHp->getString();
  auto keepNodes = scene;  // the old scene's nodes outlive it
  dir()->replaceScene(tw::Scene::create());
  // 600 frames are 10 seconds, in which the remaining blows would have had time to show.
  for (int i = 0; i < 600; ++i) dir()->step(1.f / 60);
  EXPECT_FALSE(finished);
  EXPECT_EQ(monsterHp->getString(), "70");
  EXPECT_EQ(squadHp->getString(), squadBefore);
  // The global is cleared although the callback never ran, so a fight cut short leaves no stale
  // pointer behind.
  EXPECT_EQ(BATTLE_DIRECTOR, nullptr);
}

TEST_F(DirectorTest, SkillEffects) {
  auto tile = tw::Node::create();
  tile->setPosition(300, 200);
  scene->addChild(tile);
  auto d = BattleDirectorNEW::create({}, view());
  // A fire bomb shows; one named otherwise shows nothing and clears the flag at once.
  playSkill = true;
  EXPECT_EQ(d->playSkillAnim(json{{"name", "Frozen"}}, tile.get(), {3, 4}, SKILL_BOMB, false), nullptr);
  EXPECT_FALSE(playSkill);
  playSkill = true;
  EXPECT_EQ(d->playSkillAnim(json::object(), tile.get(), {3, 4}, SKILL_NORMAL_DMG, false), nullptr);
  EXPECT_FALSE(playSkill);
  playSkill = true;
  EXPECT_EQ(d->playSkillAnim(json::object(), tile.get(), {3, 4}, SKILL_TAUNT, false), nullptr);
  EXPECT_TRUE(playSkill) << "another type leaves the flag";
  // Every shown type plays its shipped effect and clears the flag at its end.
  for (int type : {SKILL_FIRE, SKILL_BURN, SKILL_ICE, SKILL_LASER, SKILL_ELECTRIC, SKILL_CONDUCTIVE_ELECTRIC,
                   SKILL_HEAL, SKILL_BLOW, SKILL_BOMB}) {
    SCOPED_TRACE(type);
    playSkill = true;
    auto fx = d->playSkillAnim(json{{"name", "Flame"}}, tile.get(), {3, 4}, type, false);
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->getParent(), scene.get());
    // The effect hangs on the tile's parent, so its place is the tile's position plus a fixed
    // offset of 110 and 120.
    EXPECT_EQ(fx->getPosition().x, 300 + 110);
    EXPECT_EQ(fx->getPosition().y, 200 + 120);
    std::weak_ptr<tw::Node> weak = fx;
    // Gives up the test's own hold; from here the weak pointer expires as soon as the scene lets
    // the effect go.
    fx.reset();
    ASSERT_TRUE(run([&] { return !playSkill; }));
    // The flag can fall before the node is removed, so more time passes before the check.
    run([] { return false; });
    EXPECT_TRUE(weak.expired()) << "removed at its end";
  }
  // A looping burn stays and never clears the flag.
  playSkill = true;
  // The last argument makes the effect loop; the same type without it ended and was removed above.
  auto burn = d->playSkillAnim(json::object(), tile.get(), {3, 4}, SKILL_BURN, true);
  ASSERT_TRUE(burn);
  // 300 frames are 5 seconds.
  for (int i = 0; i < 300; ++i) dir()->step(1.f / 60);
  EXPECT_TRUE(playSkill);
  EXPECT_EQ(burn->getParent(), scene.get());
  // The strike effect sits on the node's parent and goes at its end.
  d->showHitEffect("right", squadRen.get(), -1);
  tw::Node* fx = nullptr;
  // The effect is not returned, so it is found by its drawing order, leaving out the figure
  // itself.
  for (const auto& c : squadNode->getChildren())
    if (c.get() != squadRen.get() && c->getLocalZOrder() == UI_ZORDER) fx = c.get();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->getPosition().x, 110 + 40);
  EXPECT_EQ(fx->getPosition().y, 70 - 20);
  // The -1 passed in becomes the horizontal scale, which mirrors the effect.
  EXPECT_EQ(fx->getScaleX(), -1);
  for (int i = 0; i < 120; ++i) dir()->step(1.f / 60);
  for (const auto& c : squadNode->getChildren()) EXPECT_NE(c->getLocalZOrder(), UI_ZORDER);
}

}  // namespace

namespace {

// Every figure a fight shows strikes with a "hit" and is struck with an "end"; every effect the
// presenter and the jumps play ends with an "end" event.
TEST(FightArt, ShippedFiguresAndEffectsCarryTheirEvents) {
  // Parsing without exceptions turns a missing or broken file into a value that is no object,
  // which the callers test for.
  auto load = [](const std::string& name) {
    std::ifstream in(resDir() + "/anim/" + name + ".json");
    return json::parse(in, nullptr, false);
  };
  // Looks for the part anywhere in an event's name, and an animation without an event list counts
  // as having none.
  auto hasEvent = [](const json& anim, const char* part) {
    for (const auto& e : anim.value("events", json::array()))
      if (e.value("name", "").find(part) != std::string::npos) return true;
    return false;
  };
  // A set, so a figure used by several monsters is checked once. The squad's figure is not in the
  // monster table and is added by hand.
  std::set<std::string> figures = {"xiaoming"};
  for (const char* table : {"Monster1"}) {
    std::ifstream in(resDir() + "/conf/" + table + ".json");
    const json rows = json::parse(in, nullptr, false);
    ASSERT_TRUE(rows.is_object());
    for (const auto& [id, row] : rows.items())
      if (row.is_object() && row.value("spineName", "") != "") figures.insert(row["spineName"].get<std::string>());
  }
  for (const auto& f : figures) {
    // The map's fight plays the figure's map poses (anim/map/ when it has them).
    const json poses = load("map/" + f);
    const json data = poses.is_object() ? poses : load(f);
    ASSERT_TRUE(data.is_object()) << f;
    // A fight goes on without these events too, as the silent skeletons show, so a figure lacking
    // them would not stall a fight and is caught only by this check.
    for (const char* a : {"z_gongji", "f_gongji"}) EXPECT_TRUE(hasEvent(data["animations"][a], "hit")) << f << " " << a;
    for (const char* a : {"z_beida", "f_beida"}) EXPECT_TRUE(hasEvent(data["animations"][a], "end")) << f << " " << a;
  }
  for (const char* e : {"effect_attack", "huoyan", "baozhahuo", "bing", "dian", "zhiliao"}) {
    const json data = load(e);
    ASSERT_TRUE(data.is_object()) << e;
    EXPECT_TRUE(hasEvent(data["animations"]["animation"], "end")) << e;
  }
  // The jump art has two animations in one file, one for leaving and one for arriving, and each
  // needs its own end.
  const json jump = load("chongsheng");
  for (const char* a : {"appear", "disappear"}) EXPECT_TRUE(hasEvent(jump["animations"][a], "end")) << a;
}

}  // namespace

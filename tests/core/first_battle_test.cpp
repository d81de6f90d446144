// The scripted first battle and the opening scene, on the shipped resources with the local
// server on loopback and the manual clock: the teams from the first-battle table and the
// monster team (with the table's edge cases from a front folder), the battle played to its end
// won or lost, guide step 1 reaching the server and the hub running, no missing file, the
// opening's skip button, and the pictures of the battle's opening and end (TW_SHOTS).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../run/run_test_support.h"
#include "data/conf/abstract_conf.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "platform/audio/audio.h"
#include "battle/model/battle.h"
#include "battle/scene/battle_scene.h"
#include "core/first_battle_scene.h"
#include "core/opening_scene.h"
#include "data/game_data.h"
#include "hub/main_scene.h"
#include "platform/render/texture.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/button.h"
#include "ui/guide_model.h"

namespace {

using nlohmann::json;

// The tests build a first battle or an opening, step the director by hand, then read the fighters,
// the running scene and the requests the server recorded. Image and audio hooks gather the names
// of files not found in `missing`, which the tests that play through to the hub require to be
// empty. Altered tables go into `front`, a folder searched ahead of the shipped resources. Hooks,
// battle globals and search paths outlive a single test, so TearDown undoes the fixture's own
// changes before the base class takes down the rest.
class FirstBattleTest : public runtest::RunServerTest {
 protected:
  void SetUp() override {
    runtest::RunServerTest::SetUp();
    installGuideSaveSender();
    tw::TextureCache::getInstance().resetMissingReports();
    tw::TextureCache::getInstance().setMissingImageHandler([this](const std::string& n) { missing.push_back(n); });
    tw::Audio::instance().resetReports();
    tw::Audio::instance().setNoticeHandler([this](const std::string& n) {
      // Other audio notices are ignored; a notice counts as a missing file when its text says "not
      // found".
      if (n.find("not found") != std::string::npos) missing.push_back(n);
    });
  }
  void TearDown() override {
    // Both handlers captured `this`, so they must go before the fixture does, or a later report
    // would write into a destroyed vector.
    tw::TextureCache::getInstance().setMissingImageHandler(nullptr);
    tw::Audio::instance().setNoticeHandler(nullptr);
    PlayerModel::setGuideSaveSender({});
    BATTLE = nullptr;
    BATTLE_DIRECTOR = nullptr;
    // `front` is empty unless frontFiles ran, and the error_code overload keeps a failed removal
    // from throwing out of TearDown.
    if (!front.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(front, ec);
    }
    runtest::RunServerTest::TearDown();
  }
  /// A folder searched before the shipped files, holding the given conf files.
  void frontFiles(const std::vector<std::pair<std::string, json>>& files) {
    // The process id keeps test processes running side by side apart. A second call in one test
    // reuses the folder and overwrites files of the same name.
    front = std::filesystem::temp_directory_path() / ("tw-first-battle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(front / "conf");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    for (const auto& [name, content] : files) std::ofstream(front / "conf" / name) << content.dump(1);
    tw::Files::instance().setSearchPaths({front.string(), testsupport::resDir() + "/ui", testsupport::resDir()});
    // Tables parsed earlier would otherwise still be served from the cache and the files just
    // written would go unread.
    AbstractConf::purgeCache();
  }
  // Reads the resource folder directly, not through the search paths, so it gives the shipped
  // content even while a front folder overrides it.
  static json shippedTable(const std::string& name) {
    std::ifstream in(testsupport::resDir() + "/conf/" + name);
    return json::parse(in);
  }
  // The pointer is borrowed from `first` and is null when the scene is of another type, so callers
  // assert on it before use.
  BattleScene* battleOf(FirstBattleScene& first) { return dynamic_cast<BattleScene*>(first.battleScene.get()); }
  /// The battle's fighters made weak or strong so it ends as asked; then played to its end.
  void playToEnd(BattleScene& bs, bool heroesWin) {
    for (auto* team : {bs.battle->leftTeam.get(), bs.battle->rightTeam.get()}) {
      // The left team is the heroes. With heroesWin false, left gives (true == false), so weak,
      // and right gives (false == false), so strong.
      const bool strong = (team == bs.battle->leftTeam.get()) == heroesWin;
      for (auto& [slot, f] : team->fighters) {
        f->curAttrs.pAtk = strong ? 5000 : 1;
        f->curAttrs.hpMax = f->hp = strong ? 100000 : 5;
      }
    }
    bs.toggleAccelerate();
    // The limit is 36000 steps, 600 seconds of stepped time. The loop can also end by reaching it,
    // so callers still check finished().
    for (int i = 0; i < 60 * 600 && !bs.battle->finished(); ++i) step(1.f / 60);
  }
  std::filesystem::path front;
  std::vector<std::string> missing;
};

TEST_F(FirstBattleTest, TheTeamsComeFromTheTables) {
  auto first = FirstBattleScene::create();
  auto* bs = battleOf(*first);
  ASSERT_NE(bs, nullptr);
  step(1.f / 60, 2);
  EXPECT_EQ(director()->getRunningScene(), bs) << "the battle scene replaces the running scene";
  const json table = shippedTable("FirstAttr.json");
  const auto& heroes = bs->battle->leftTeam->fighters;
  ASSERT_EQ(heroes.size(), 4u);
  const std::map<long long, std::string> skeletons = {
      {1, "hunter_sword"}, {2, "hunter_bow"}, {4, "hunter_hand"}, {8, "hunter_katana"}};
  // Fighters are keyed by position and the table by the same number as text, so position 1 reads
  // row "1".
  for (const auto& [pos, f] : heroes) {
    SCOPED_TRACE(pos);
    const json& row = table[std::to_string(pos)];
    EXPECT_EQ(f->clazz, row["clazz"]);
    EXPECT_EQ(f->spineName, skeletons.at(jf::whole(row["clazz"])));
    // Drawn from the heroes' art: the hunter's avatar shows the sheet of the class's hero
    // skeleton, as every other battle draws that hero.
    {
      const json hunters = shippedTable("HunterAttribute.json");
      const std::string hero = jf::textAt(hunters[ConfId(row["clazz"]).key()], "spineName");
      ASSERT_FALSE(hero.empty());
      auto read = [](const std::string& name) {
        std::ifstream in(testsupport::resDir() + "/anim/" + name + ".atlas", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text;
      };
      const std::string own = read(f->spineName);
      // An atlas that cannot be opened reads as empty text and fails here, so two absent files
      // cannot pass the equality check below unnoticed.
      EXPECT_NE(own.find(hero + ".png"), std::string::npos) << f->spineName << " names the sheet of " << hero;
      EXPECT_EQ(own, read(hero));
    }
    EXPECT_EQ(f->ap, 0);
    EXPECT_EQ(f->lv, 1);
    EXPECT_EQ(f->weaponType, ConfId(row["initialWeapon"]).key());
    EXPECT_EQ(f->weaponSpineName, "weapon_" + ConfId(row["clazz"]).key() + "_" + ConfId(row["initialWeapon"]).key());
    // The battle can use the skills: the places the table names hold skill records.
    for (int slot = 1; slot <= 4; ++slot) {
      const json id = row["skill" + std::to_string(slot)];
      // The table counts skills from 1 and the fighter's list from 0: "skill1" lands in place 0
      // and "skill4" in place 3. An id of 0 leaves its place without a record.
      const json& place = f->skills.at(static_cast<std::size_t>(slot - 1));
      if (jf::num(id) == 0) {
        EXPECT_FALSE(place.is_object()) << slot;
      } else {
        ASSERT_TRUE(place.is_object()) << slot;
        EXPECT_EQ(place["id"], id);
      }
    }
  }
  const auto& monsters = bs->battle->rightTeam->fighters;
  ASSERT_EQ(monsters.size(), 4u);
  const json team = shippedTable("MonsterTeam_Main_1.json")["1019995"];
  for (const auto& [pos, f] : monsters) EXPECT_EQ(ConfId(f->mid).key(), ConfId(team["monster" + std::to_string(pos)]).key());
  EXPECT_EQ(bs->music, FirstBattleScene::kMusic);
  EXPECT_EQ(bs->background, FirstBattleScene::kBackground);
}

TEST_F(FirstBattleTest, TheTablesEdgeCases) {
  json table = shippedTable("FirstAttr.json");
  json& row = table["1"];
  // Position 1 keeps its first skill, loses the second and gets a third at level 2 and a fourth at
  // level 3. The gap at 2 must stay a gap and not be closed up.
  row["skill2"] = 0;
  row["skill3"] = 60003;
  row["skillLevel3"] = 2;
  row["skill4"] = 60004;
  row["skillLevel4"] = 3;
  json teams = shippedTable("MonsterTeam_Main_1.json");
  teams["1019995"]["monster3"] = "";
  frontFiles({{"FirstAttr.json", table}, {"MonsterTeam_Main_1.json", teams}});

  // Constructed directly, since create() would also start a battle; here the loading steps are
  // called one at a time.
  FirstBattleScene first;
  auto left = first.getLeftTeam();
  const json& kept = first.roles["1"];
  // Acquired skills map skill id to level, while selected skills map slot to skill id. Slot 2
  // appears in neither.
  EXPECT_EQ(kept["acquiredSkills"], (json{{"60001", 1}, {"60003", 2}, {"60004", 3}}));
  EXPECT_EQ(kept["selectedWeaponSkills"], (json{{"1", 60001}, {"3", 60003}, {"4", 60004}}));
  EXPECT_EQ(kept["id"], kept["clazz"]);
  const auto& f = left->fighters.at(1);
  EXPECT_TRUE(f->skills.at(0).is_object());
  EXPECT_FALSE(f->skills.at(1).is_object());
  EXPECT_EQ(f->skills.at(3)["lv"], 3);

  first.loadEnemyRows();
  EXPECT_EQ(first.mosterTeamData.count(3), 0u);
  auto right = first.getRightTeam(first.mosterTeamData);
  EXPECT_EQ(right->fighters.count(3), 0u) << "position 3 stays empty";
  // The remaining monsters keep their own positions; the one at 4 does not move up into 3.
  for (int pos : {1, 2, 4}) {
    ASSERT_EQ(right->fighters.count(pos), 1u) << pos;
    EXPECT_EQ(right->fighters.at(pos)->curPosition, pos);
  }

  // Without the monster team row there are no enemy rows.
  teams.erase("1019995");
  // The same object loads again, so this also shows that the rows of the earlier load are dropped
  // when the new table has none.
  frontFiles({{"FirstAttr.json", table}, {"MonsterTeam_Main_1.json", teams}});
  first.loadEnemyRows();
  EXPECT_TRUE(first.mosterTeamData.empty());
  EXPECT_TRUE(first.getRightTeam(first.mosterTeamData)->fighters.empty());
  // The altered tables must not stay cached for whichever test runs next.
  AbstractConf::purgeCache();
}

TEST_F(FirstBattleTest, WonOrLostItSavesTheGuideStepAndTheHubRuns) {
  for (bool heroesWin : {true, false}) {
    SCOPED_TRACE(heroesWin ? "won" : "lost");
    // Forgets the previous round's requests, so the count of one below belongs to this round
    // alone.
    server->clearRequests();
    auto first = FirstBattleScene::create();
    auto* bs = battleOf(*first);
    ASSERT_NE(bs, nullptr);
    step(1.f / 60, 2);
    ASSERT_NO_FATAL_FAILURE(playToEnd(*bs, heroesWin));
    ASSERT_TRUE(bs->battle->finished());
    EXPECT_EQ(bs->battle->outcome() == BattleOutcome::Win, heroesWin);
    settle();
    // The condition never holds, so all 30 frames run and a late second save or scene change would
    // show.
    frames([] { return false; }, 30);
    const auto saved = bodies("SaveGuideStep");
    // The lost round expects a save too, although the won round before it already left task 1
    // complete.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["stepName"], "task_1");
    EXPECT_TRUE(GameData::getInstance().getPlayer()->isGuideTaskComplete(1));
    EXPECT_EQ(running(), "MainScene");
    // A depth of 1 means the hub took the battle's place and was not pushed on top of it.
    EXPECT_EQ(director()->sceneStackDepth(), 1u);
    // Puts the fixture's scene back, so that the second battle also starts by replacing a running
    // scene.
    director()->replaceScene(holder);
    step(1.f / 60, 2);
  }
  EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(FirstBattleTest, WithNoSceneRunningTheBattleIsTheFirstScene) {
  director()->reset();
  ASSERT_EQ(director()->getRunningScene(), nullptr);
  auto first = FirstBattleScene::create();
  // No frame is stepped in between: with nothing to replace, create() itself must make the battle
  // the running scene.
  EXPECT_EQ(director()->getRunningScene(), first->battleScene.get());
  EXPECT_NE(director()->getRunningScene(), first.get()) << "the first-battle object is never shown";
}

TEST_F(FirstBattleTest, TheOpeningHandsOverToTheHub) {
  auto hub = OpeningScene::create();
  // create() returns the hub, not an OpeningScene, which is why the opening's own interface is
  // built by hand further down.
  ASSERT_NE(std::dynamic_pointer_cast<MainScene>(hub), nullptr);
  step(1.f / 60, 2);
  EXPECT_EQ(director()->getRunningScene(), hub.get());

  // Its own animation and skip button, built by initUI.
  auto opening = std::make_shared<OpeningScene>();
  opening->initUI();
  director()->replaceScene(opening);
  step(1.f / 60, 2);
  ASSERT_NE(opening->animation, nullptr);
  EXPECT_NE(opening->animation->getCurrent(0), nullptr) << "the animation plays";
  ASSERT_NE(opening->skipButton, nullptr);
  const tw::Size s = opening->skipButton->getContentSize();
  // The button's centre in world coordinates, which is where touches are given; both events use
  // touch id 0 so they form one tap.
  const tw::Vec2 p = opening->skipButton->convertToWorldSpace({s.width / 2, s.height / 2});
  director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchBegan, 0, p));
  director()->dispatch(tw::InputEvent::touch(tw::InputEvent::Type::TouchEnded, 0, p));
  // The button is disabled within the tap itself, before the hub is running, so a second tap
  // cannot leave the scene twice.
  EXPECT_FALSE(opening->skipButton->isEnabled());
  step(1.f / 60, 2);
  EXPECT_EQ(running(), "MainScene");

  // The animation's end does the same.
  auto watched = std::make_shared<OpeningScene>();
  watched->initUI();
  director()->replaceScene(watched);
  step(1.f / 60, 2);
  // Waits at most 360 frames, six seconds at 60 per second, and stops as soon as the hub runs.
  frames([&] { return running() == "MainScene"; }, 60 * 6);
  EXPECT_EQ(running(), "MainScene");
  // `watched` still owns the scene after the director has moved on, so its flag can be read here.
  EXPECT_TRUE(watched->left);
  EXPECT_TRUE(missing.empty()) << missing.front();
}

// The pictures: TW_SHOTS=out build/tests/test_core --gtest_filter='FirstBattleShots*'
class FirstBattleShots : public FirstBattleTest {};

TEST_F(FirstBattleShots, TheOpeningAndTheEnd) {
  auto first = FirstBattleScene::create();
  auto* bs = battleOf(*first);
  ASSERT_NE(bs, nullptr);
  step(1.f / 60, 30);
  EXPECT_TRUE(shot("first_battle_opening"));
  // The end is pictured where the battle ends, before its result leads on.
  bool ended = false;
  // Replaces both result handlers with a flag, so winning or losing leaves the battle scene in
  // place for the picture.
  bs->director->setResultHandlers([&] { ended = true; }, [&] { ended = true; });
  // Only the monsters are weakened; the heroes keep the table's values and still have to finish
  // the fight within the step limit.
  for (auto& [slot, f] : bs->battle->rightTeam->fighters) f->curAttrs.hpMax = f->hp = 5;
  for (int i = 0; i < 60 * 600 && !ended; ++i) step(1.f / 60);
  ASSERT_TRUE(ended);
  // Twenty more frames, a third of a second, pass between the result and the picture.
  step(1.f / 60, 20);
  EXPECT_TRUE(shot("first_battle_end"));
}

}  // namespace

// What the shown director names ships in res/: the battle effects, the placeholder fighters
// with the animations and events the playback waits on (and the sounds those events name), the
// three number fonts, the marks and panels under ui/battle/, the status layout with the widgets
// the status panel fills. A frame of a playing hit with numbers and marks draws headless.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "battle/scene/battle_names.h"
#include "core/widget_helpers.h"
#include "director_support.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/scene/render_queue.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/progress.h"
#include "platform/ui/text.h"
#include "platform/ui/widget.h"

namespace {

using namespace directortest;

class ShippedTest : public DirectorTest {};

TEST_F(ShippedTest, EffectsFontsMarksAndTheStatusLayout) {
  for (const char* name : {"effect_beaten", "effect_criticalBeaten", "effect_death", "effect_death_scence",
                           "effect_common_combo", "effect_slash"}) {
    SCOPED_TRACE(name);
    auto fx = tw::SkeletonAnimation::createWithFiles(btlnames::effectData(name), btlnames::effectAtlas(name));
    ASSERT_TRUE(fx);
    EXPECT_TRUE(fx->hasAnimation("animation"));
  }
  for (const char* font : {"ui/fonts/font_battle_red.fnt", "ui/fonts/font_battle_green.fnt",
                           "ui/fonts/font_battle_blue.fnt"})
    EXPECT_TRUE(tw::BitmapLabel::create("1234567890", font)) << font;
  // The fighters' words of the combat core come in their own bitmap fonts.
  for (const char* font : {"buff_green", "buff_blue"})
    EXPECT_TRUE(dynamic_cast<tw::BitmapLabel*>(createBattleInfoText("格挡 12", font).get())) << font;
  std::vector<std::string> images = {"ui/battle/baoji.png", "ui/battle/critical_bg.png",
                                     "ui/battle/bg_fighting_skillmessage.png",
                                     "ui/battle/bg_fighting_skillmessage_1.png"};
  for (int n = 1; n <= 9; ++n) images.push_back("ui/battle/" + std::to_string(n) + ".png");
  for (const auto& image : images) EXPECT_TRUE(btlnames::fileExists(image)) << image;

  auto sc = FighterStatusController::create(0.5, 20, 100, nullptr, false, 0, false);
  ASSERT_TRUE(sc->panel) << FighterStatusController::kLayout;
  auto* hp = sc->panel->findChildByName<tw::ui::LoadingBar>("LoadingBar_hp");
  auto* ap = sc->panel->findChildByName<tw::ui::LoadingBar>("LoadingBar_ap");
  ASSERT_TRUE(hp);
  ASSERT_TRUE(ap);
  ASSERT_TRUE(sc->panel->findChildByName<tw::ui::LoadingBar>("LoadingBar_energy"));
  ASSERT_TRUE(sc->panel->findChildByName<tw::ui::Text>("Text_buffs"));
  EXPECT_FLOAT_EQ(hp->getPercent(), 50);
  sc->hpLose(0.25);
  EXPECT_FLOAT_EQ(hp->getPercent(), 25);
  sc->hpIncr(2);
  EXPECT_FLOAT_EQ(hp->getPercent(), 100) << "never above full";
  sc->apIncr(30);
  EXPECT_FLOAT_EQ(ap->getPercent(), 50);
  // The panel names a buff by its shown text in the buff type table, never by the rules' word.
  sc->buffAdd("Poison", 3);
  EXPECT_EQ(sc->panel->findChildByName<tw::ui::Text>("Text_buffs")->getString(), "中毒");
  sc->buffAdd("SpeedUp", 0.2);
  EXPECT_EQ(sc->panel->findChildByName<tw::ui::Text>("Text_buffs")->getString(), "中毒 速度提升");
  sc->buffAdd("NoSuchBuffType", 1);
  EXPECT_EQ(sc->panel->findChildByName<tw::ui::Text>("Text_buffs")->getString(), "中毒 速度提升")
      << "a type without a row shows nothing";
  sc->buffClear("Poison");
  sc->buffClear("SpeedUp");
  EXPECT_EQ(sc->panel->findChildByName<tw::ui::Text>("Text_buffs")->getString(), "");
}

TEST_F(ShippedTest, ThePlaceholderFightersCarryTheEventsThePlaybackWaitsOn) {
  for (const char* file : {"anim/fight_hero", "anim/fight_monster"}) {
    SCOPED_TRACE(file);
    auto sk = tw::SkeletonAnimation::createWithFiles(std::string(file) + ".json", std::string(file) + ".atlas");
    ASSERT_TRUE(sk);
    for (const char* anim : {"stay", "beaten", "death", "attack", "attack_charge", "atk_1", "atk_2", "atk_3",
                             "z_gongji", "z_gongji_charge"})
      EXPECT_TRUE(sk->hasAnimation(anim)) << anim;
    for (const char* strike : {"attack", "atk_1", "z_gongji"}) {
      SCOPED_TRACE(strike);
      const auto* a = sk->data().findAnimation(strike);
      ASSERT_TRUE(a);
      std::set<std::string> names;
      for (const auto& e : a->events) {
        names.insert(e.name);
        if (e.name == "forward_start") {
          EXPECT_EQ(e.intValue, 0) << "a glide";
        }
        if (e.name == "back_start") {
          EXPECT_EQ(e.stringValue, "yes");
        }
        if (e.name == "sound") {
          auto sound = btlnames::fightSound(e.stringValue);
          ASSERT_TRUE(sound);
          EXPECT_TRUE(btlnames::fileExists(*sound)) << *sound;
        }
        if (e.name == "effect") {
          EXPECT_TRUE(btlnames::fileExists(btlnames::effectData(e.stringValue)));
        }
      }
      for (const char* want : {"sound", "forward_start", "hit_point", "back_start"}) EXPECT_EQ(names.count(want), 1u) << want;
    }
  }
}

// Every figure a shipped battle shows (the heroes of HunterAttribute, the monsters of
// Monster1) has what the playback plays on it: idle, beaten, the normal attack, and every
// animation the shipped skills name: a strike with one hit point for each of the skill's hits
// and one run back, a charge with one hit point. (No fall animation: the fall takes the
// skeleton away at once.)
TEST_F(ShippedTest, TheShippedFiguresPlayEveryAnimationTheShippedSkillsName) {
  auto rows = [](const std::string& table) {
    std::ifstream in(testsupport::resDir() + "/conf/" + table + ".json", std::ios::binary);
    return nlohmann::json::parse(in, nullptr, false);
  };
  std::set<std::string> figures;
  std::map<std::string, long long> strikes;  // animation -> hit points it must carry
  for (const char* table : {"HunterAttribute", "Monster1"}) {
    const nlohmann::json t = rows(table);
    ASSERT_TRUE(t.is_object()) << table;
    for (const auto& [id, row] : t.items())
      if (row.is_object() && row.value("spineName", "") != "" && (std::string(table) == "Monster1" || id.size() == 1))
        figures.insert(row["spineName"].get<std::string>());
  }
  for (const char* table : {"BigSwordSkills-NEW", "BowSkills-NEW", "DoubleKnifeSkills-NEW", "HandSwordSkills",
                            "SpearSkills-NEW", "CannonSkills", "HammerSkills", "KatanaSkills", "MonsterSkillSmall-NEW"}) {
    const nlohmann::json t = rows(table);
    ASSERT_TRUE(t.is_object()) << table;
    for (const auto& [id, row] : t.items())
      if (row.is_object() && row.value("spineAnim", "") != "") {
        const std::string anim = row["spineAnim"].get<std::string>();
        const long long hits = row.value("hitTimes", 0LL);
        ASSERT_TRUE(!strikes.count(anim) || strikes[anim] == hits) << anim << " named with two hit counts";
        strikes[anim] = hits;
        if (row.value("chargeLv", 0) > 0) strikes[anim + "_charge"] = 1;
      }
  }
  EXPECT_GE(figures.size(), 20u);
  for (const char* strike : {"z_gongji", "z_gongji_2", "z_gongji_3", "z_gongji_2_charge"})
    EXPECT_TRUE(strikes.count(strike)) << strike;
  for (const auto& figure : figures) {
    SCOPED_TRACE(figure);
    auto sk = tw::SkeletonAnimation::createWithFiles("anim/" + figure + ".json", "anim/" + figure + ".atlas");
    ASSERT_TRUE(sk);
    for (const char* anim : {"stay", "beaten", "attack"}) EXPECT_TRUE(sk->hasAnimation(anim)) << anim;
    for (const auto& [strike, hits] : strikes) {
      const auto* a = sk->data().findAnimation(strike);
      ASSERT_TRUE(a) << strike;
      std::multiset<std::string> names;
      for (const auto& e : a->events) names.insert(e.name);
      EXPECT_EQ(static_cast<long long>(names.count("hit_point")), hits) << strike;
      EXPECT_EQ(names.count("back_start"), 1u) << strike;
    }
  }
}

TEST_F(ShippedTest, AFrameOfAPlayingHitDraws) {
  auto actor = avatar("left", 2);
  auto target = avatar("right", 2, "anim/fight_monster");
  auto hit = std::make_shared<btl::HitEvent>(2, "left", "attack");
  auto loss = std::make_shared<HpEvent>();
  loss->side = "right";
  loss->position = 2;
  loss->kind = "p";
  loss->change = -42;
  loss->maximum = 100;
  loss->critical = true;
  auto text = std::make_shared<btl::TextEvent>("right", 2, "中毒", "buff_green");
  hit->extraEventGroups.push_back({std::make_shared<btl::HpEvent>(loss), text,
                                   std::make_shared<btl::ApEvent>("right", 2, 5.0)});
  director->setCurActiveSide("left");
  director->leftRoundHitEvents.push_back(hit);
  director->executeHitEvent();
  run(0.7);
  EXPECT_FALSE(numbers(*target).empty());
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/fight/attack.wav"});
  tw::RenderQueue q;
  dir()->setClearColor(tw::Color4F{0, 0, 0, 1});
  dir()->render(q, testsupport::headlessGl());
  const std::vector<uint8_t> px = testsupport::headlessGl().readPixels();
  bool drawn = false;
  for (std::size_t i = 4; i < px.size() && !drawn; i += 4)
    drawn = px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2];
  EXPECT_TRUE(drawn);
  run(3);
  EXPECT_TRUE(numbers(*target).empty());
  (void)actor;
}

}  // namespace

// The head-up display on the shipped layout and images: every widget name it looks up (with
// its kind and parent, through the real loader), the panels at the top, the outlines, the
// squad's figures, the charges of the skill cards (shipped card rows) and the day and night
// track's mark by round.
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../ui/kit_test_support.h"
#include "data/conf/abstract_conf.h"
#include "map/map_manager.h"
#include "map/model/card_data.h"
#include "map/model/team.h"
#include "map/scene/map_ui_layer.h"
#include "platform/render/resources.h"
#include "platform/render/texture.h"

namespace kittest {
namespace {

using tw::Vec2;

using testsupport::maybeShot;

class MapUITest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    resolvePathsAsAtStartUp();
    tw::TextureCache::getInstance().resetMissingReports();
    tw::TextureCache::getInstance().setMissingImageHandler([this](const std::string& n) { missing.push_back(n); });
    savedTeam_ = MapManager::getInstance().leftTeam;
    team = Team::create("left");
    MapManager::getInstance().leftTeam = team;
  }
  void TearDown() override {
    MapManager::getInstance().leftTeam = savedTeam_;
    tw::TextureCache::getInstance().setMissingImageHandler(nullptr);
    EXPECT_TRUE(missing.empty()) << missing.front();
    KitTest::TearDown();
  }
  std::shared_ptr<MapUILayer> addDisplay() {
    auto d = MapUILayer::create(nullptr);
    scene->addChild(d);
    return d;
  }
  /// An equipped card of a shipped card row, its active skill charged to `power`.
  void equip(const std::string& sid, const std::string& cardId, double power) {
    auto row = cardRow(cardId);
    ASSERT_TRUE(row) << cardId;
    auto card = CardData::fromRow(*row);
    ASSERT_TRUE(card) << cardId;
    ASSERT_TRUE(card->active_skill.is_object());
    card->active_skill["power"] = power;
    team->equip_cards[sid] = card;
  }
  TeamPtr team;
  std::vector<std::string> missing;

 private:
  TeamPtr savedTeam_;
};

TEST_F(MapUITest, TheLayoutHoldsEveryWidgetTheDisplayLooksUp) {
  std::string error;
  auto root = tw::ui::loadLayout(MapUILayer::kLayoutFile, &error);
  ASSERT_TRUE(root) << error;
  std::map<std::string, std::pair<std::string, std::string>> expected = {
      {"pnl_left", {"Panel", "Panel_root"}},   {"lbl_hp", {"Text", "pnl_left"}},
      {"lbl_atk", {"Text", "pnl_left"}},       {"lbl_def", {"Text", "pnl_left"}},
      {"btn_gohome", {"Button", "pnl_left"}},  {"Button_help", {"Button", "pnl_left"}},
      {"pnl_right", {"Panel", "Panel_root"}},  {"btn_bag", {"Button", "pnl_right"}},
      {"pnl_bottom", {"Panel", "pnl_right"}},  {"pnl_weather", {"Panel", "pnl_right"}},
      {"lbl_mapinfo", {"Text", "pnl_weather"}}, {"lbl_bossinfo", {"Text", "pnl_weather"}},
  };
  for (const char* kind : MapUILayer::skillKinds()) {
    expected[std::string("img_skill_") + kind] = {"ImageView", "pnl_right"};
    expected[std::string("bar_") + kind] = {"LoadingBar", "pnl_right"};
    expected[std::string("lbl_") + kind] = {"Text", "pnl_right"};
  }
  for (int i = 1; i <= 10; ++i) expected["img_weather" + std::to_string(i)] = {"ImageView", "pnl_weather"};
  EXPECT_EQ(expected.size(), MapUILayer::widgetNames().size());
  for (const auto& name : MapUILayer::widgetNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(expected.count(name));
    auto* w = tw::ui::Widget::find(root.get(), name);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->kind(), expected[name].first.c_str());
    ASSERT_NE(w->getParent(), nullptr);
    EXPECT_EQ(w->getParent()->getName(), expected[name].second);
  }
  // The skill icons and the put-back panel are compared with screen points: their panel sits
  // at the screen's origin at the screen's size.
  auto* right = tw::ui::Widget::find(root.get(), "pnl_right");
  EXPECT_EQ(right->getPosition(), (Vec2{0, 0}));
  EXPECT_EQ(right->getContentSize().width, 1334);
  EXPECT_EQ(right->getContentSize().height, 750);
}

TEST_F(MapUITest, BuildingTheDisplayOnTheShippedLayout) {
  tw::ui::LookupCollector lookups;
  auto d = addDisplay();
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
  EXPECT_EQ(d->uiLayer->getParent(), d.get());
  // Panels at the top of the screen.
  EXPECT_EQ(d->pnl_left->getPositionY() + d->pnl_left->getContentSize().height, 750);
  EXPECT_EQ(d->pnl_weather->getPositionY() + d->pnl_weather->getContentSize().height, 750);
  // Outlines: the figures 2, the boss labels 1, all black.
  for (auto* l : {d->lbl_hp, d->lbl_atk, d->lbl_def}) EXPECT_EQ(l->getOutlineSize(), 2);
  for (auto* l : {d->lbl_mapinfo, d->lbl_bossinfo}) EXPECT_EQ(l->getOutlineSize(), 1);
  // Bars at 0 and counts hidden without cards.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(MapUILayer::skillKinds()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(d->skillBars[static_cast<std::size_t>(i)]->getPercent(), 0);
    EXPECT_FALSE(d->skillCounts[static_cast<std::size_t>(i)]->isVisible());
  }
  // The track: sun 1 to 5, moon 6 to 10; the mark on the first image, at 0.9, above them.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(d->weatherImages[static_cast<std::size_t>(i)]->getTextureFile(),
              i < 5 ? MapUILayer::kSunTrack : MapUILayer::kMoonTrack);
  }
  ASSERT_NE(d->markWeather, nullptr);
  EXPECT_EQ(d->markWeather->getParent(), d->pnl_weather);
  EXPECT_EQ(d->markWeather->getLocalZOrder(), 2);
  EXPECT_FLOAT_EQ(d->markWeather->getScale(), 0.9f);
  EXPECT_EQ(d->markWeather->getTextureFile(), MapUILayer::kSunMark);
  EXPECT_EQ(d->markWeather->getPosition(), d->weatherImages[0]->getPosition());
  d->placeWeatherMark(7);
  maybeShot(renderFrame(), "map_ui");  // every image of the layout resolves (TearDown checks)
}

TEST_F(MapUITest, TheMarkFollowsTheRoundsOfADay) {
  auto d = addDisplay();
  struct Case {
    int round, image;
    const char* mark;
  };
  for (const Case& c : {Case{1, 1, MapUILayer::kSunMark}, Case{4, 4, MapUILayer::kSunMark},
                        Case{5, 5, MapUILayer::kSunMark}, Case{6, 6, MapUILayer::kMoonMark},
                        Case{9, 9, MapUILayer::kMoonMark}, Case{10, 10, MapUILayer::kMoonMark},
                        Case{11, 1, MapUILayer::kSunMark}, Case{220, 10, MapUILayer::kMoonMark},
                        Case{275, 5, MapUILayer::kSunMark}}) {
    SCOPED_TRACE(c.round);
    d->placeWeatherMark(c.round);
    EXPECT_EQ(d->markWeather->getTextureFile(), c.mark);
    EXPECT_EQ(d->markWeather->getPosition(), d->weatherImages[static_cast<std::size_t>(c.image - 1)]->getPosition());
  }
}

TEST_F(MapUITest, TheFiguresAreTheSquadsTotals) {
  team->hp = 180;
  team->hpMax = 200;
  team->hpMaxTechAdd = 20;
  team->pAtk = 30;
  team->def = 12;
  // The card parts come from the equipped cards: the bag sums them when the display makes it.
  for (const auto& [sid, id, value, slot] : {std::tuple{"a", "1", 7.0, 1}, std::tuple{"d", "2", 3.0, 2}}) {
    auto card = CardData::fromRow(*cardRow(id));
    ASSERT_TRUE(card);
    card->value = value;
    card->additive_attribute.clear();
    card->index = slot;
    team->equip_cards[sid] = card;
  }
  auto d = addDisplay();
  EXPECT_EQ(d->lbl_hp->getString(), "180/220") << "shown from the start";
  EXPECT_EQ(d->lbl_atk->getString(), "37");
  EXPECT_EQ(d->lbl_def->getString(), "15");
  team->hp = 12.5;
  team->def = 0;
  team->defCardAdd = 0;
  d->refreshTeamData(*team);
  EXPECT_EQ(d->lbl_hp->getString(), "12.5/220");
  EXPECT_EQ(d->lbl_def->getString(), "0");
  // The presenter rewrites the first number: the text keeps two numbers joined by "/".
  team->hp = 0;
  d->refreshTeamData(*team);
  EXPECT_EQ(d->lbl_hp->getString(), "0/220");
}

TEST_F(MapUITest, ChargesOfTheEquippedSkillCards) {
  // Shipped card rows: 3 Flame, 21 Frozen, 22 Lightning, 23 Heal, 24 Summon, 25 Transfer.
  equip("a", "3", 100);
  equip("b", "3", 40);   // fire: one charged, full bar
  equip("c", "21", 60);
  equip("d", "21", 40);  // water: the card at 60 is charged (its cost is 60), the bar at 60
  equip("e", "24", 250); // taunt: above 100 counts and fills the bar
  equip("f", "25", 0);   // transfer: a card at 0 shows its count 0
  auto d = addDisplay();
  struct Want {
    const char* kind;
    float bar;
    bool shown;
    const char* count;
  };
  auto check = [&](const std::vector<Want>& wants) {
    for (const Want& w : wants) {
      SCOPED_TRACE(w.kind);
      std::size_t i = 0;
      while (std::string(MapUILayer::skillKinds()[i]) != w.kind) ++i;
      EXPECT_FLOAT_EQ(d->skillBars[i]->getPercent(), w.bar);
      EXPECT_EQ(d->skillCounts[i]->isVisible(), w.shown);
      if (w.shown) {
        EXPECT_EQ(d->skillCounts[i]->getString(), w.count);
      }
    }
  };
  check({{"water", 60, true, "1"}, {"fire", 100, true, "1"}, {"electric", 0, false, ""},
         {"transfer", 0, true, "0"}, {"taunt", 100, true, "1"}, {"heal", 0, false, ""}});
  EXPECT_EQ(d->activeSkill[2], (std::vector<double>{100, 40}));
  // The count compares each card's power with its own cost, as the cast does (60 for Frozen):
  // the water card at 60 counts and can be cast.
  ASSERT_TRUE(d->getAvaliableActiveSkillCard(SKILL_ICE));
  EXPECT_EQ(d->getAvaliableActiveSkillCard(SKILL_ICE), team->equip_cards.at("c"));
  EXPECT_EQ(d->getAvaliableActiveSkillCard(SKILL_FIRE), team->equip_cards.at("a"));
  EXPECT_FALSE(d->getAvaliableActiveSkillCard(SKILL_TRANSFER)) << "at 0 of 100";
  EXPECT_FALSE(d->getAvaliableActiveSkillCard(SKILL_ELECTRIC)) << "no card";
  // The fire cards leave and a heal card comes: after the redraw the fire count is gone.
  team->equip_cards.erase("a");
  team->equip_cards.erase("b");
  equip("g", "23", 100);
  d->refreshTeamSkillUI();
  check({{"fire", 0, false, ""}, {"heal", 100, true, "1"}, {"water", 60, true, "1"}});
  EXPECT_EQ(d->activeSkill.count(2), 0u);
}

}  // namespace
}  // namespace kittest

// The outcome model: each outcome code's effect on the squad, the card model and the tech
// points, the tip and card it hands the pop-up factory, the toast of a lost card without an id,
// dialogues replacing the tip (as plain text), codes given as numbers matching nothing, and the
// knowledge points credited once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../data/data_test_util.h"
#include "data/game_data.h"
#include "heroes/progress_models.h"
#include "map/map_manager.h"
#include "map/model/card_model.h"
#include "map/model/interactive_effect_model.h"
#include "map/model/team.h"
#include "platform/scene/node.h"

namespace {

using nlohmann::json;

// Every test starts with a squad at 5 of 10 hp, installed as the map manager's left team and
// carrying one card, d1. The model's pop-up factory and toast are replaced by recorders, so
// triggerEffect changes real game data while made and shownToasts keep what a player would have
// been shown.
class InteractiveEffectTest : public datatest::GameDataTest {
 protected:
  void SetUp() override {
    datatest::GameDataTest::SetUp();
    // The map manager is a singleton that outlives the test, so its team is kept here and put back
    // in TearDown.
    saved_ = MapManager::getInstance().leftTeam;
    squad = Team::create("left");
    squad->hpMax = 10;
    squad->hp = 5;
    MapManager::getInstance().leftTeam = squad;
    data().getCard()->addCard(squad->depot_cards, "d1", json{{"id", 2}, {"value", 3}, {"position", 1}});
    model = InteractiveEffectModel::create();
    // A fresh node is returned on each call, so a callback that receives null means the model
    // built no pop-up.
    model->popupFactory = [this](int type, const std::string& code, const std::string& tip, const json& card,
                                 const json& item) {
      made.push_back({type, code, tip, card, item});
      return tw::Node::create();
    };
    model->toast = [this](const std::string& t) { shownToasts.push_back(t); };
  }
  void TearDown() override {
    MapManager::getInstance().leftTeam = saved_;
    datatest::GameDataTest::TearDown();
  }
  struct Made {
    int type;
    std::string code, tip;
    json card, item;
  };
  // Read anew on each call. The fixture sets no starting balance, so the tests compare
  // differences.
  long long techPoints() { return data().getTech()->tech_point; }

  TeamPtr squad;
  std::shared_ptr<InteractiveEffectModel> model;
  std::vector<Made> made;
  std::vector<std::string> shownToasts;

 private:
  TeamPtr saved_;
};

TEST_F(InteractiveEffectTest, EachCodeAppliesItsEffectAndHandsItsTip) {
  // Codes 1 and 6 put g1 into the backpack, while 99 only hands it to the pop-up and leaves the
  // backpack at d1.
  const json gained = {{"g1", {{"id", 4}, {"value", 6}}}};
  struct Case {
    const char* label;
    json outcome;
    const char* tip;
    const char* cardSid;  // "" for none
    double hp;
    // The whole list is compared, so a card too many fails as well as a missing one.
    std::vector<std::string> backpack;
    // A non-zero gain also makes the check below expect an item of exactly {"value": 3}; a row
    // with another gain needs that check changed.
    long long techGain;
  };
  // Codes match as strings: "2" takes hp from 5 to 6, while the number 2 changes nothing but still
  // yields a pop-up with an empty tip. A dialogue wins over the built-in tip even when it is
  // empty.
  const Case cases[] = {
      {"0 wrong riddle", {{"item", "0"}}, "", "", 5, {"d1"}, 0},
      {"1 a confirmed card", {{"item", "1"}, {"cards", gained}}, "恭喜你获得了一张卡", "g1", 5, {"d1", "g1"}, 0},
      {"6 a random card", {{"item", "6"}, {"cards", gained}}, "恭喜你获得了一张卡", "g1", 5, {"d1", "g1"}, 0},
      {"1 without cards", {{"item", "1"}}, "恭喜你获得了一张卡", "", 5, {"d1"}, 0},
      {"2 one hp", {{"item", "2"}}, "恭喜回复了生命值", "", 6, {"d1"}, 0},
      {"3 a lost card", {{"item", "3"}, {"cardId", "d1"}}, "热烈庆祝你丢失了一张卡", "d1", 5, {}, 0},
      {"3 a card not held", {{"item", "3"}, {"cardId", "zz"}}, "热烈庆祝你丢失了一张卡", "", 5, {"d1"}, 0},
      {"4 one hp lost", {{"item", "4"}}, "热烈庆祝你丢失了生命值", "", 4, {"d1"}, 0},
      {"5 nothing here", {{"item", "5"}}, "", "", 5, {"d1"}, 0},
      {"7 knowledge", {{"item", "7"}, {"value", 3}}, "你增长了知识点", "", 5, {"d1"}, 3},
      {"99 a shown card", {{"item", "99"}, {"cards", gained}}, "", "g1", 5, {"d1"}, 0},
      {"a code given as a number", {{"item", 2}}, "", "", 5, {"d1"}, 0},
      {"an unknown code", {{"item", "42"}}, "", "", 5, {"d1"}, 0},
      {"a dialogue replaces the tip", {{"item", "2"}, {"dialogue", "<b>好</b>"}}, "<b>好</b>", "", 6, {"d1"}, 0},
      {"an empty dialogue too", {{"item", "4"}, {"dialogue", ""}}, "", "", 4, {"d1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Rows leave changes behind, such as 6 hp or an empty backpack, so hp, cards and recordings
    // are reset for each one.
    squad->hp = 5;
    squad->depot_cards.clear();
    data().getCard()->addCard(squad->depot_cards, "d1", json{{"id", 2}, {"value", 3}, {"position", 1}});
    made.clear();
    const long long before = techPoints();
    bool called = false;
    model->triggerEffect(MAP_POINT_TYPE_PANDORABOX, c.outcome, [&](std::shared_ptr<tw::Node> popup) {
      called = true;
      EXPECT_TRUE(popup);
    });
    EXPECT_TRUE(called);
    // Fatal, because the checks below index made[0].
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].type, MAP_POINT_TYPE_PANDORABOX);
    EXPECT_EQ(made[0].tip, c.tip);
    if (*c.cardSid) {
      EXPECT_EQ(made[0].card["sid"], c.cardSid);
      EXPECT_TRUE(made[0].card["data"].is_object());
    } else {
      EXPECT_TRUE(made[0].card.is_null()) << made[0].card.dump();
    }
    EXPECT_EQ(squad->hp, c.hp);
    std::vector<std::string> backpack;
    for (const auto& [sid, card] : squad->depot_cards) backpack.push_back(sid);
    EXPECT_EQ(backpack, c.backpack);
    EXPECT_EQ(techPoints() - before, c.techGain);
    EXPECT_EQ(made[0].item, (c.techGain ? json{{"value", 3}} : json::object()));
  }
  // Holds for the whole table because both rows with code 3 carry a cardId; without one the model
  // toasts instead.
  EXPECT_TRUE(shownToasts.empty());
}

TEST_F(InteractiveEffectTest, HpAtTheEdgesAndALostCardWithoutAnId) {
  squad->hp = 10;
  model->triggerEffect(MAP_POINT_TYPE_PANDORABOX, json{{"item", "2"}});
  EXPECT_EQ(squad->hp, 10) << "capped at the maximum; applied without a callback";
  EXPECT_TRUE(made.empty()) << "no pop-up without a callback";
  squad->hp = 1;
  model->triggerEffect(MAP_POINT_TYPE_PANDORABOX, json{{"item", "4"}});
  // The first loss takes hp from 1 to 0 and the second goes on to -1: the model caps gains but not
  // losses.
  EXPECT_EQ(squad->hp, 0);
  model->triggerEffect(MAP_POINT_TYPE_PANDORABOX, json{{"item", "4"}});
  EXPECT_EQ(squad->hp, -1) << "not held at 0";
  // Code 3 without cardId: the dialogue as a toast, the callback with nothing, no pop-up.
  bool called = false;
  model->triggerEffect(MAP_POINT_TYPE_PANDORABOX, json{{"item", "3"}, {"dialogue", "<i>运气</i>"}},
                       [&](std::shared_ptr<tw::Node> popup) {
                         called = true;
                         EXPECT_FALSE(popup);
                       });
  EXPECT_TRUE(called);
  EXPECT_TRUE(made.empty());
  // The markup reaches the toast unchanged.
  EXPECT_EQ(shownToasts, (std::vector<std::string>{"<i>运气</i>"}));
  EXPECT_EQ(squad->depot_cards.size(), 1u);
}

TEST_F(InteractiveEffectTest, KnowledgePointsAreCreditedOnceByTheModel) {
  const long long before = techPoints();
  // The callback does nothing, so the 3 points come from the model itself; a second credit would
  // show as 6.
  model->triggerEffect(MAP_POINT_TYPE_RIDDLE, json{{"item", "7"}, {"value", 3}}, [](std::shared_ptr<tw::Node>) {});
  EXPECT_EQ(techPoints(), before + 3);
  // The value may also be text: "2" adds 2, which makes 3 + 2 = 5 in total.
  model->triggerEffect(MAP_POINT_TYPE_RIDDLE, json{{"item", "7"}, {"value", "2"}});
  EXPECT_EQ(techPoints(), before + 5) << "without a callback too";
  EXPECT_EQ(model->INTERACTIVE_EFFECT_TYPE.at("OBTAIN_KNOWLEDGE"), "7");
  // Nine matches the known codes in the table above, 0 to 7 and 99.
  EXPECT_EQ(model->INTERACTIVE_EFFECT_TYPE.size(), 9u);
}

}  // namespace

// The cards of a run: a "StartTask" reply of the local server's world dealt into the squad by
// loadMap over the login fixture, what each dealt card holds, the backpack's free slot, and
// replies that lack cards or name cards that have no row.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/random.h"
#include "core/utils.h"
#include "data/conf/abstract_conf.h"
#include "map/map_manager.h"
#include "map/model/card_model.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

json worldStartReply() {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/StartTask.json");
  return json::parse(in);
}

class RunCardsTest : public datatest::GameDataTest {
 protected:
  void SetUp() override {
    datatest::GameDataTest::SetUp();
    run().purge();
    random_init("20261231");
    seedStandardRandom(5);
  }
  void TearDown() override {
    run().purge();
    datatest::GameDataTest::TearDown();
  }
  static MapManager& run() { return MapManager::getInstance(); }
  CardModel& cards() { return *data().getCard(); }
};

}  // namespace

TEST_F(RunCardsTest, StartReplyCardsDealtIntoTheSquad) {
  const json reply = worldStartReply();
  cards().setStartCards(reply);
  ASSERT_TRUE(run().loadMap("10100", "10100", reply)) << run().lastError();
  const Team& team = *run().leftTeam;
  ASSERT_EQ(team.depot_cards.size(), 5u);
  ASSERT_EQ(team.equip_cards.size(), 5u);
  EXPECT_EQ(cards().max_depot_count, 6);  // the login fixture's backpackCount
  EXPECT_EQ(cards().canAddCard(team), 6);  // slots 1 to 5 are taken

  // Every card under its server id, at the reply's slot.
  for (const auto* table : {&team.depot_cards, &team.equip_cards}) {
    for (const auto& [sid, card] : *table) {
      SCOPED_TRACE(sid);
      EXPECT_EQ(card->sid, sid);
      const json& data = table == &team.depot_cards ? reply["bagCards"][sid] : reply["equipmentCards"][sid];
      EXPECT_EQ(card->index, data["position"]);
      EXPECT_EQ(card->id, ConfId(data["id"]).key());
    }
  }
  const CardData& fire = *team.equip_cards.at("e1");
  EXPECT_EQ(fire.activeName(), "Flame");
  EXPECT_EQ(fire.active_skill["sid"], "e1");
  EXPECT_EQ(fire.active_skill["power"], 100);
  const CardData& claw = *team.equip_cards.at("e5");
  EXPECT_EQ(claw.activeName(), "Heal");  // the attached skill
  EXPECT_EQ(claw.active_skill["sid"], "e5");
  EXPECT_TRUE(claw.sticky);
  EXPECT_EQ(team.equip_cards.at("e4")->passiveName(), "Strong");
  ASSERT_EQ(team.equip_cards.at("e2")->additive_attribute.size(), 1u);
  EXPECT_EQ(team.equip_cards.at("e2")->additive_attribute[0].value, 2);

  const CardData& turnable = *team.depot_cards.at("b3");
  ASSERT_TRUE(turnable.hasBackside());
  EXPECT_EQ(turnable.getBackside()->id, "7");
  EXPECT_EQ(turnable.getBackside()->index, 3);
  EXPECT_EQ(team.depot_cards.at("b4")->use_effect["name"], "Recharge");
  EXPECT_EQ(team.depot_cards.at("b5")->passiveName(), "Revive");
  // The model keeps the reply's server form.
  EXPECT_EQ(cards().depot_cards, reply["bagCards"]);
  EXPECT_EQ(cards().equip_cards, reply["equipmentCards"]);
}

TEST_F(RunCardsTest, RepliesWithoutCardsOrWithUnknownCards) {
  // Neither table: an empty squad's cards, the backpack size all the same.
  cards().max_depot_count = 0;
  cards().setStartCards({{"status", 0}});
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  EXPECT_TRUE(run().leftTeam->depot_cards.empty());
  EXPECT_TRUE(run().leftTeam->equip_cards.empty());
  EXPECT_EQ(cards().max_depot_count, 6);
  EXPECT_EQ(cards().canAddCard(*run().leftTeam), 1);

  // Carried cards only, one of them without a card row: that one is not dealt.
  cards().setStartCards({{"bagCards", {{"k", {{"id", 2}, {"position", 1}}}, {"z", {{"id", 4040}, {"position", 2}}}}}});
  ASSERT_TRUE(run().loadMap("10100", "", json::object()));
  EXPECT_EQ(run().leftTeam->depot_cards.size(), 1u);
  EXPECT_TRUE(run().leftTeam->depot_cards.count("k"));
  EXPECT_TRUE(run().leftTeam->equip_cards.empty());
  EXPECT_EQ(cards().canAddCard(*run().leftTeam), 2);
}

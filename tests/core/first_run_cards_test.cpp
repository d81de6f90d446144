// The tutorial's first run over loopback: the local server's "StartTask" reply puts its cards
// into the card model, and the run deals them into the squad; a reply without cards starts the
// run with none.
#include "core/enter_game.h"
#include "login_test_support.h"
#include "map/map_manager.h"
#include "map/model/card_model.h"
#include "map/model/team.h"

namespace logintest {
namespace {

class FirstRunCardsTest : public LoginTest {
 protected:
  void playToTheMap() {
    auto scene = startTitle();
    ASSERT_TRUE(reachStart(*scene));
    tapOn(startButton(*scene));
    ASSERT_TRUE(runUntil([&] {
      for (const auto& r : server->requests())
        if (r.name == "StartTask") return client->pending() == 0;
      return false;
    }));
    director()->step(1.f / 60);
    ASSERT_EQ(runningName(), "MapScene");
  }
};

TEST_F(FirstRunCardsTest, TheStartReplysCardsAreDealt) {
  MapManager::getInstance().purge();
  startServer(true);
  playToTheMap();
  auto card = GameData::getInstance().getCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->depot_cards.size(), 5u);
  EXPECT_EQ(card->equip_cards.size(), 5u);
  EXPECT_EQ(card->max_depot_count, 6);
  const Team& team = *MapManager::getInstance().leftTeam;
  EXPECT_EQ(team.depot_cards.size(), 5u);
  EXPECT_EQ(team.equip_cards.size(), 5u);
  EXPECT_EQ(team.equip_cards.at("e1")->activeName(), "Flame");
}

TEST_F(FirstRunCardsTest, AReplyWithoutCardsStartsTheRunWithNone) {
  MapManager::getInstance().purge();
  startServer(true);
  server->setReply("StartTask", json{{"status", 0}, {"taskId", "10100"}});
  playToTheMap();
  auto card = GameData::getInstance().getCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->depot_cards, json::object());
  EXPECT_EQ(card->equip_cards, json::object());
  EXPECT_TRUE(MapManager::getInstance().leftTeam->depot_cards.empty());
  EXPECT_TRUE(MapManager::getInstance().leftTeam->equip_cards.empty());
  EXPECT_EQ(card->max_depot_count, 6);
}

}  // namespace
}  // namespace logintest

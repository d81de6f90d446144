// Pictures of the map event screens, the card picker, the outcome and reward list pop-ups, the
// gamble shop and the mission panels over the map scene, on the shipped resources, headless.
// Each screen is also checked to look up only widgets of its layout and to draw something
// other than its clear colour. The PNG files are written when TW_SHOTS names a folder:
//   TW_SHOTS=out build/tests/test_run --gtest_filter='EventScreensShots*'
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/game_data.h"
#include "data/player_model.h"
#include "map/model/card_model.h"
#include "map/model/team.h"
#include "platform/render/gl_backend.h"
#include "platform/scene/render_queue.h"
#include "run/map_event_screens.h"
#include "run/mission_panels.h"
#include "run_test_support.h"

namespace {

using runtest::json;

class EventScreensShotsTest : public runtest::RunServerTest {
 protected:
  void over(MapScene* map, const std::shared_ptr<tw::Node>& screen, const std::string& name, int frames = 30) {
    map->addChild(screen, 99999);
    step(1.f / 60, frames);
    EXPECT_TRUE(shot(name)) << name;
    screen->removeFromParent();
  }
};

TEST_F(EventScreensShotsTest, EveryEventScreenDraws) {
  tw::ui::LookupCollector lookups;
  setGuideSwitch(false);  // the login turns the guide on; its first page would cover the screens
  MapScene* map = open();
  ASSERT_NE(map, nullptr);
  Team& squad = *run().leftTeam;
  squad.depot_cards.clear();
  for (int i = 1; i <= 5; ++i)
    map->cardModel->addCard(squad.depot_cards, "c" + std::to_string(i), json{{"id", i % 2 ? 1 : 2}, {"value", i}});
  auto& player = *GameData::getInstance().getPlayer();
  player.token = 100;
  player.luckCoin = 25;
  player.premium = 50;

  auto door = DoorGodLayer::create(1, 1, [](int) {});
  door->choose(1, squad.depot_cards.at("c2"));
  over(map, door, "event_door_god");
  auto exchange = ExchangePointLayer::create(1, 1, json{{"swap1", {{"id", 4}, {"value", 5}}}}, {});
  exchange->choose(1, squad.depot_cards.at("c1"));
  over(map, exchange, "event_exchange_point");
  json record = json::object();
  auto riddle = RiddleLayer::create(1, &record, 1, {});
  riddle->select(2);
  over(map, riddle, "event_riddle");
  auto god = RiverGodLayer::create(1, 1, {});
  god->select(1);
  over(map, god, "event_rivergod");
  json goods = {{"g1", {{"id", 1}, {"value", 5}, {"is_sold_out", true}}},
                {"g2", {{"id", 2}, {"value", 7}, {"is_sold_out", false}}},
                {"g3", {{"id", 3}, {"value", 6}, {"is_sold_out", false}}},
                {"g4", {{"id", 4}, {"value", 3}, {"is_sold_out", false}}}};
  over(map, ShopLayer::create(1, &goods, 1), "event_shop");
  json offer = {{"1", {{"t1", {{"id", 4}, {"value", 6}}}}}, {"2", json::object()}, {"3", json::object()},
                {"4", json::object()}, {"confirm_card", {{"flip1", {{"id", 31}, {"value", 6}}}}}, {"remain_times", 3}};
  over(map, TurnCardLayer::create(1, &offer, 1), "event_turn_card");
  over(map, SelectCardLayer::create(SelectCardLayer::EXCHANGE_POINT_LAYER, json{{"id", 1}, {"name", "攻击"}},
                                    json{{"c1", 0}}, [](const CardPtr&) {}),
       "event_select_card");
  over(map, SelectCardLayer::create(SelectCardLayer::DOOR_GOD_LAYER, json{{"id", 99}, {"name", "钥匙"}}, json::object(),
                                    [](const CardPtr&) {}),
       "event_select_card_empty");
  over(map, DropItemsLayer::create(MAP_POINT_TYPE_RIDDLE, "1", "恭喜你获得了一张卡",
                                   json{{"sid", "x"}, {"data", {{"id", 1}, {"value", 3}}}}, json()),
       "event_drop_items_card");
  over(map, DropItemsLayer::create(MAP_POINT_TYPE_PANDORABOX, "3", "热烈庆祝你丢失了一张卡",
                                   json{{"sid", "x"}, {"data", {{"id", 2}, {"value", 3}}}}, json()),
       "event_drop_items_lost_card");
  over(map, DropItemsLayer::create(MAP_POINT_TYPE_PANDORABOX, "7", "你增长了知识点", json(), json{{"value", 5}}),
       "event_drop_items_knowledge");
  std::vector<DropMutipleItemLayer::Reward> rewards(6, {"item/50001.png", "金币", 20});
  over(map, DropMutipleItemLayer::create(rewards), "event_drop_mutiple_item");
  over(map, GambleLayer::create(3, [](tw::Node*) {}), "event_gamble");
  over(map, TaskDialogueLayer::create("20102", TASK_STAGE_ACCEPT, {}), "mission_dialogue");
  over(map, MissionAcceptLayer::create("20102"), "mission_accept");
  over(map, MissionCompleteLayer::create("20101"), "mission_deliver");
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

}  // namespace

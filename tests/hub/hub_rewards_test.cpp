// Hub rewards outside and inside a run: currencies and gifts as the run manager credits them,
// other items into their depot outside a run (where run spoils would be thrown away by the
// next run's start), and into the run's spoils inside one.
#include <gtest/gtest.h>

#include "../data/data_test_util.h"
#include "data/depot/depot_models.h"
#include "data/player_model.h"
#include "hub/hub_rewards.h"
#include "map/map_manager.h"

namespace {

using nlohmann::json;

class HubRewardsTest : public datatest::GameDataTest {
 protected:
  void TearDown() override {
    MapManager::getInstance().purge();
    datatest::GameDataTest::TearDown();
  }
  static MapManager& run() { return MapManager::getInstance(); }
};

TEST_F(HubRewardsTest, OutsideARunItemsReachTheirDepotAndSurviveTheNextRun) {
  auto player = data().getPlayer();
  const long long token = player->token, premium = player->premium, luck = player->luckCoin;
  const long long held = DepotManager::getCountById(47001);
  const double gifts = player->gift.is_object() ? player->gift.value("48001", 0.0) : 0.0;  // may be absent

  EXPECT_TRUE(addHubReward(50001, 120));
  EXPECT_TRUE(addHubReward("50002", 3));
  EXPECT_TRUE(addHubReward(50004, 2));
  EXPECT_TRUE(addHubReward("48001", 2));
  EXPECT_TRUE(addHubReward(47001, 4));
  EXPECT_EQ(player->token, token + 120);
  EXPECT_EQ(player->premium, premium + 3);
  EXPECT_EQ(player->luckCoin, luck + 2);
  EXPECT_DOUBLE_EQ(player->gift.value("48001", 0.0), gifts + 2);
  EXPECT_EQ(DepotManager::getCountById(47001), held + 4);
  EXPECT_TRUE(run().getSpoils().empty() || !run().getSpoils().contains("47001"));

  // The next run's start clears the spoils; the depot keeps the item.
  ASSERT_TRUE(run().loadMap("10100", "10100", json::object())) << run().lastError();
  EXPECT_EQ(DepotManager::getCountById(47001), held + 4);

  // An id no depot takes is reported, not credited anywhere.
  run().purge();
  EXPECT_FALSE(addHubReward(99999999, 1));
}

TEST_F(HubRewardsTest, InsideARunItemsGoToTheSpoils) {
  ASSERT_TRUE(run().loadMap("10100", "10100", json::object())) << run().lastError();
  auto player = data().getPlayer();
  const long long token = player->token;
  const long long held = DepotManager::getCountById(47001);
  EXPECT_TRUE(addHubReward(47001, 4));
  EXPECT_TRUE(addHubReward(50001, 5));
  EXPECT_EQ(DepotManager::getCountById(47001), held);
  EXPECT_EQ(run().getSpoilCountById("47001").value("count", 0), 4);
  EXPECT_EQ(player->token, token + 5);
}

// Every currency credit tells the player model's update listeners (the counters on screen).
TEST_F(HubRewardsTest, CurrencyCreditsTellTheCountersAtOnce) {
  auto player = data().getPlayer();
  int heard = 0;
  long long premiumHeard = -1;
  player->addUpdateListener(this, [&] {
    ++heard;
    premiumHeard = player->premium;
  });
  const long long premium = player->premium;
  EXPECT_TRUE(addHubReward("50002", 7));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(premiumHeard, premium + 7);
  EXPECT_TRUE(addHubReward(50001, 5));
  EXPECT_TRUE(addHubReward(50004, 1));
  EXPECT_EQ(heard, 3);
  EXPECT_TRUE(addHubReward(47001, 1));
  EXPECT_EQ(heard, 3) << "an item is no currency";
  player->delUpdateListener(this);
}

}  // namespace

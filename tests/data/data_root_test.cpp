// The data root over the one login reply: PLAYER_DATA and the models share it, a new reply
// leaves models built before on the old one; the getters the data root keeps for other
// screens; the player's sound switches and energy timer.
#include <gtest/gtest.h>

#include <vector>

#include "core/global_vars.h"
#include "core/sdk_bridge.h"
#include "data/cart_models.h"
#include "data/collect_task_system_model.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/login_reply.h"
#include "data/player_model.h"
#include "data_test_util.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/scene/scheduler.h"

using nlohmann::json;

namespace {

class DataRootTest : public datatest::GameDataTest {
 protected:
  void TearDown() override {
    tw::Director::getInstance()->getScheduler().unscheduleAll();
    datatest::GameDataTest::TearDown();
  }
};

TEST_F(DataRootTest, PlayerDataAndTheModelsShareOneReply) {
  GameData& g = data();
  ASSERT_EQ(g.playerData(), PLAYER_DATA.share()) << "one reply, not two copies";
  // A change through a model is seen by a reader of PLAYER_DATA ...
  g.getCartFighters()->drivers["4"] = 3;
  EXPECT_EQ(PLAYER_DATA["taskPosition"]["4"], 3);
  DepotManager::add(20011, 4);
  EXPECT_EQ((*PLAYER_DATA)["props"]["20011"], 6);
  g.getPlayer()->gift["48009"] = 1;
  EXPECT_EQ(PLAYER_DATA["gift"]["48009"], 1);
  // ... and a change written into PLAYER_DATA by a screen is seen by the models.
  PLAYER_DATA["materials"]["10001"] = 77;
  EXPECT_EQ(g.getMaterial()->getCountById(10001), 77);

  // The second tutorial "Login" rebinds PLAYER_DATA; the models keep the first reply.
  auto props = g.getPropDepot();
  json second = datatest::loginFixture();
  second["props"] = {{"20011", 1}};
  PLAYER_DATA = second;
  EXPECT_NE(g.playerData(), PLAYER_DATA.share());
  EXPECT_EQ(g.getPropDepot()->getCountById(20011), 6);
  EXPECT_EQ(props->getCountById(20011), 6);
  // A rebuild (init or purge) takes the reply PLAYER_DATA holds now; a model kept from
  // before stays valid over its own reply.
  ASSERT_TRUE(g.purge());
  EXPECT_EQ(g.playerData(), PLAYER_DATA.share());
  EXPECT_EQ(g.getPropDepot()->getCountById(20011), 1);
  EXPECT_EQ(props->getCountById(20011), 6);

  // A reply that is not an object is refused: PLAYER_DATA and the models stay.
  auto before = PLAYER_DATA.share();
  EXPECT_FALSE(g.init(json("garbage")));
  EXPECT_EQ(PLAYER_DATA.share(), before);
  PLAYER_DATA = json::array();
  EXPECT_FALSE(g.init());
  EXPECT_EQ(g.getPropDepot()->getCountById(20011), 1);
}

TEST_F(DataRootTest, FieldsKeptForOtherScreens) {
  GameData& g = data();
  auto collect = g.getCollectTask();
  ASSERT_NE(collect, nullptr) << "init makes the collection-task model";
  EXPECT_TRUE(collect->list.empty()) << "no hero of the fixture is collecting";
  IS_USE_PLUGIN = false;
  g.initPlugin(PluginSettings{});
  EXPECT_EQ(g.getPlugin(), nullptr) << "the development setting has no SDK bridge";
  EXPECT_EQ(g.fiveMinReduce, 0u);
  EXPECT_EQ(g.itemMinReduce, 0u);
  g.fiveMinReduce = 42;
  ASSERT_TRUE(g.purge());
  EXPECT_EQ(g.fiveMinReduce, 42u) << "the handles live on the data root, not on a model";
  EXPECT_NE(g.getCollectTask(), collect) << "a rebuild makes a fresh collection-task model";
}

TEST_F(DataRootTest, SoundSwitchesSetTheAudioVolumes) {
  struct Case { bool music, sound; float musicVolume, effectsVolume; };
  const Case cases[] = {{true, true, 0.8f, 0.8f}, {true, false, 0.8f, 0.f},
                        {false, true, 0.f, 0.8f}, {false, false, 0.f, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound);
    tw::Audio::instance().setMusicVolume(0.3f);
    tw::Audio::instance().setEffectsVolume(1.f);
    json reply = datatest::loginFixture();
    reply["musicOn"] = c.music;
    reply["soundOn"] = c.sound;
    ASSERT_TRUE(data().init(reply));
    EXPECT_FLOAT_EQ(tw::Audio::instance().musicVolume(), c.musicVolume);
    EXPECT_FLOAT_EQ(tw::Audio::instance().effectsVolume(), c.effectsVolume);
  }
}

TEST_F(DataRootTest, EnergyTimerTicksOnTheCurrentPlayerEverySecond) {
  tw::Scheduler& sched = tw::Director::getInstance()->getScheduler();
  auto player = data().getPlayer();
  player->energy = 10;
  player->energyMax = 12;
  player->energyTimestampUseData = now * 1000.0;
  player->initEnergyUpdate();
  now += 1;
  sched.update(1.f);
  EXPECT_EQ(player->getNextAddEnergyTime(), std::to_string(ENERGY_TIMEADD - 1));
  EXPECT_EQ(player->getHoleEnergyTime(), std::to_string(2 * ENERGY_TIMEADD - 1));
  now += double(ENERGY_TIMEADD);  // a full period later: one point, the next period starts
  sched.update(1.f);
  EXPECT_EQ(player->energy, 11);
  // After a rebuild the ticks work on the data root's new model.
  json reply = datatest::loginFixture();
  reply["energy"] = 3;
  reply["energyMax"] = 5;
  reply["energyTimestamp"] = (now - double(ENERGY_TIMEADD)) * 1000.0;
  reply["loginServerTime"] = now * 1000.0;  // the server's clock agrees with the device's
  ASSERT_TRUE(data().init(reply));
  sched.update(1.f);
  EXPECT_EQ(data().getPlayer()->energy, 4);
  EXPECT_EQ(player->energy, 11) << "the old model is left alone";
  // Full energy: both times read 0.
  data().getPlayer()->energy = 5;
  sched.update(1.f);
  EXPECT_EQ(data().getPlayer()->getNextAddEnergyTime(), "0");
  EXPECT_EQ(data().getPlayer()->getHoleEnergyTime(), "0");
}

}  // namespace

// The level-up pop-up over the shipped player level table: experience through the player
// model of the login fixture yields level records whose hero cap and text the pop-up shows.
#include <fstream>
#include <string>

#include "data/game_data.h"
#include "data/player_model.h"
#include "kit_test_support.h"
#include "ui/player_info.h"

namespace kittest {
namespace {

using json = nlohmann::json;

// Fills the shared GameData from the local server's login answer and clears it afterwards, so the
// player's experience doesn't carry over into other tests.
class ShippedLevelUpTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/Login.json");
    // A failed ASSERT in SetUp skips the test body, but TearDown still runs.
    ASSERT_TRUE(GameData::getInstance().init(json::parse(in)));
  }
  void TearDown() override {
    GameData::getInstance().clear();
    KitTest::TearDown();
  }
};

TEST_F(ShippedLevelUpTest, ThePopUpShowsTheCapAndTextOfTheLevelReached) {
  std::ifstream in(resDir() + "/conf/PlayerExp.json");
  const json table = json::parse(in);
  auto player = GameData::getInstance().getPlayer();
  const auto result = player->addExp(400);
  ASSERT_TRUE(result.levelledUp);
  // The second record is the one read below as the level reached, so there must be at least two.
  ASSERT_GE(result.rows.size(), 2u);
  const json& reached = table.at(std::to_string(result.rows[1]["id"].get<int>()));
  PlayerLevelUpLayer::show(result.rows);
  PlayerLevelUpLayer* popUp = nullptr;
  // Looks for the pop-up among the running scene's direct children, which is where show() puts it.
  for (const auto& c : scene->getChildren())
    if (auto* l = dynamic_cast<PlayerLevelUpLayer*>(c.get())) popUp = l;
  ASSERT_TRUE(popUp);
  auto text = [&](const char* name) { return tw::ui::find<tw::ui::Text>(popUp, name)->getString(); };
  EXPECT_EQ(text("lb_roleLvMax"), std::to_string(reached["levelMax"].get<int>()));
  EXPECT_EQ(text("lb_desp"), reached["desc"].get<std::string>());
  // Equality alone would also pass if the table's text and the label were both empty.
  EXPECT_FALSE(text("lb_desp").empty());
  EXPECT_EQ(text("lb_afterEnergyMax"), std::to_string(reached["energyMax"].get<int>()));
}

}  // namespace
}  // namespace kittest

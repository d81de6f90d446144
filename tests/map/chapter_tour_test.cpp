// The scripted run of a shipped level, end to end over loopback: res/scripts/chapter_tour.txt
// (scripts/chapter_tour.sh plays it in the client) logs into the hub world, starts level 10101
// and walks its first room. Played here through ScriptPlayer without its screenshots, with the
// clock seeds fixed as the script's command fixes them; the run meets the chest, the shop (and
// buys), the riddle (answered right), the mine and the ice plate.
#include <fstream>
#include <sstream>

#include "../core/login_test_support.h"
#include "../support/input_script.h"
#include "core/utils.h"
#include "map/map_manager.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "platform/render/application.h"

namespace logintest {
namespace {

class ChapterTourTest : public LoginTest {
 protected:
  void TearDown() override {
    setFixedClockSeed(std::nullopt);
    MapManager::getInstance().purge();
    LoginTest::TearDown();
  }
  /// The shipped script without its screenshot lines.
  static std::string tourScript() {
    std::ifstream in(resDir() + "/scripts/chapter_tour.txt");
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind("screenshot ", 0) != 0) out += line + "\n";
    return out;
  }
};

TEST_F(ChapterTourTest, TheFirstRoomOfLevel10101MeetsAChestAShopARiddleAMineAndAPlate) {
  setFixedClockSeed(1767229200);
  startServer(true, std::string(TW_SOURCE_DIR) + "/tools/localserver/world_hub");
  startTitle();
  const std::string script = tourScript();
  ASSERT_NE(script.find("tap @Button_event_2"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(script, 20000, [this] { client->wait(2); }));
  settle();
  auto* scene = dynamic_cast<MapScene*>(director()->getRunningScene());
  ASSERT_NE(scene, nullptr) << "the run is still on the map";
  EXPECT_EQ(TASK_ID, "10101");

  std::vector<std::string> met;
  for (const auto& r : server->requests()) {
    if (r.name == "pass.EventPoint") met.push_back("EventPoint " + r.body.value("eventType", json()).dump());
    if (r.name == "pass.GetWildShop" || r.name == "pass.WildShopPay") met.push_back(r.name.substr(5));
  }
  EXPECT_EQ(met, (std::vector<std::string>{"EventPoint 4", "GetWildShop", "WildShopPay", "EventPoint 17"}));

  // The mine took its 20 hit points; the riddle and the mine are spent, the plate
  // stays (it arms again when stepped on).
  const auto& squad = *MapManager::getInstance().leftTeam;
  EXPECT_LE(squad.hp, squad.hpMax - 20);
  int riddles = 0, plates = 0;
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 50; ++y) {
      const auto& p = MAPRANDOM->at(x, y).point;
      if (!p || !p->partType || std::abs(x - 1 - ROLEPOSITION.x) + std::abs(y - 1 - ROLEPOSITION.y) > 6) continue;
      riddles += *p->partType == MAP_POINT_TYPE_RIDDLE;
      plates += *p->partType == MAP_POINT_TYPE_STEPON_ICE_FLOOR;
    }
  EXPECT_EQ(riddles, 0);
  EXPECT_EQ(plates, 1);
}

}  // namespace
}  // namespace logintest

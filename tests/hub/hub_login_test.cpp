// The hub end to end over loopback, played as an input script through ScriptPlayer: a player
// of the hub world (the guide over) logs in and lands on the world map; point 2 opens the
// level entry panel of level 10101; its confirm sends "CancelTask" and "StartTask" and the
// level's map runs with the reply's cards.
#include <fstream>

#include "../core/login_test_support.h"
#include "../support/input_script.h"
#include "hub/risk_layer.h"
#include "map/map_manager.h"
#include "map/model/team.h"
#include "platform/render/application.h"

namespace logintest {
namespace {

// Adds to the login fixture what the hub tests share: running an input script, reading a label and
// the folder of the hub world. The tests then check both ends, the scene and texts on the client
// and the requests the server recorded.
class HubLoginTest : public LoginTest {
 protected:
  // The lambda keeps the HTTP client running while the script plays, so that replies can arrive
  // during its waits.
  void play(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScript(text, 6000, [this] { client->wait(2); }));
  }
  std::string text(tw::Node* root, const char* name) const {
    auto* t = tw::ui::find<tw::ui::Text>(root, name);
    return t ? t->getString() : "<none>";
  }
  static std::string hubWorld() { return std::string(TW_SOURCE_DIR) + "/tools/localserver/world_hub"; }
};

TEST_F(HubLoginTest, ARefusedCancelStillStartsTheLevelFromTheHub) {
  startServer(true, hubWorld());
  // Set up before the login so that the refusal is in place when the confirm button sends the
  // request. Its message has to come back as the toast checked at the end.
  server->refuse("CancelTask", 7, "没有进行中的关卡");
  startTitle();
  play("waitfor @Button_confirm 20\n"
       "tap @Button_confirm\n"
       "waitfor @begin_scene_btn_begin 20\n"
       "tap @begin_scene_btn_begin\n"
       "waitfor @RiskLayer 20\n"
       "wait 0.5\n"
       "tap @Button_event_3\n"
       "wait 0.5\n");
  // Highest cleared 10101: point 3's level 10102 is the next one, so it opens.
  play("waitfor @BattlePrepareLayer 5\ntap @Button_confirm\nwaitfor @MainRole 20\n");
  EXPECT_EQ(runningName(), "MapScene");
  std::vector<std::string> names;
  json start;
  for (const auto& r : server->requests()) {
    if (r.name == "CancelTask" || r.name == "StartTask") names.push_back(r.name);
    if (r.name == "StartTask") start = r.body;
  }
  // Comparing the whole list checks count and order at once: one cancel, then one start, even
  // though the cancel was refused.
  EXPECT_EQ(names, (std::vector<std::string>{"CancelTask", "StartTask"}));
  EXPECT_EQ(start.value("taskId", json()), "10102");
  // Must stop the test on failure, since the next line reads the first toast.
  ASSERT_EQ(ui->toasts.size(), 1u);
  EXPECT_EQ(ui->toasts[0].text, "没有进行中的关卡");
  // MapManager is a singleton that outlives the test, so the level's state is cleared for the next
  // one.
  MapManager::getInstance().purge();
}

TEST_F(HubLoginTest, LoginLandsInTheHubPointTwoPreviewsItsLevelAndConfirmRunsIt) {
  startServer(true, hubWorld());
  startTitle();
  play("waitfor @Button_confirm 20\n"
       "tap @Button_confirm\n"
       "waitfor @begin_scene_btn_begin 20\n"
       "tap @begin_scene_btn_begin\n"
       "waitfor @RiskLayer 20\n"
       "wait 0.5\n"
       "tap @Button_event_2\n"
       "waitfor @BattlePrepareLayer 5\n");
  EXPECT_EQ(runningName(), "MainScene");
  auto* panel = director()->getRunningScene()->getChildByName("BattlePrepareLayer");
  if (!panel) {
    // getChildByName sees direct children only, so a panel that sits deeper is looked for by
    // walking the whole scene tree with a list of nodes still to visit.
    std::vector<tw::Node*> todo{director()->getRunningScene()};
    while (!todo.empty() && !panel) {
      tw::Node* n = todo.back();
      todo.pop_back();
      if (n->getName() == "BattlePrepareLayer") panel = n;
      for (const auto& c : n->getChildren()) todo.push_back(c.get());
    }
  }
  ASSERT_NE(panel, nullptr);
  std::ifstream in(resDir() + "/conf/TaskMain_1.json");
  // The expected points come from the shipped table, so changing a reward there does not break
  // this test.
  const json row = json::parse(in)["10101"];
  EXPECT_EQ(text(panel, "Label_name"), "????");
  EXPECT_EQ(text(panel, "Label_point"), "x" + std::to_string(row["rewardPoint"].get<int>()));
  EXPECT_EQ(text(panel, "Label_extra_point"), "+" + std::to_string(row["firstPoint"].get<int>()));
  // The level is already chosen when the panel opens, before confirm is tapped.
  EXPECT_EQ(TASK_ID, "10101");

  play("tap @Button_confirm\nwaitfor @MainRole 20\n");
  EXPECT_EQ(runningName(), "MapScene");
  json cancel, start;
  for (const auto& r : server->requests()) {
    if (r.name == "CancelTask") cancel = r.body;
    if (r.name == "StartTask") start = r.body;
  }
  // Equality on the whole body means id and token must be there and nothing else; the order of the
  // keys does not matter.
  EXPECT_EQ(cancel, (json{{"id", USER_ID}, {"token", TOKEN}}));
  // Without a StartTask request start would still be null, and value() throws on anything but an
  // object.
  ASSERT_TRUE(start.is_object());
  EXPECT_EQ(start.value("taskId", json()), "10101");
  std::ifstream sin(hubWorld() + "/StartTask.json");
  const json reply = json::parse(sin);
  auto& team = *MapManager::getInstance().leftTeam;
  // The expected sizes come from the hub world's own reply file, so the card counts follow the
  // data.
  EXPECT_EQ(team.depot_cards.size(), reply["bagCards"].size());
  EXPECT_EQ(team.equip_cards.size(), reply["equipmentCards"].size());
  // Comes last because team refers to an object reached through the manager.
  MapManager::getInstance().purge();
}

}  // namespace
}  // namespace logintest

// The development setting's debug menu against the local server: "GetServerNames" brings the
// server entry, whose tap runs the direct login ("GetServerConnectionInfo", "LoginAuth",
// "Login" type 2 reset false) into the data root; the published setting offers no entry.
#include "../core/login_test_support.h"
#include "data/player_model.h"
#include "devtools/game_scene.h"

namespace logintest {
namespace {

// Runs the debug menu from opening frame to logged-in state against a local server, on a director
// stepped by hand. Each test first picks the setting with startServer, then opens the scene
// through startMenu, and pumps with runUntil or settle. Results are read from three places: the
// requests the server recorded, the scene's own nodes, and the globals and toasts that outlive a
// scene.
class GameSceneTest : public LoginTest {
 protected:
  std::shared_ptr<GameScene> startMenu() {
    auto scene = GameScene::create();
    director()->runWithScene(scene);
    director()->step(1.f / 60);
    return scene;
  }
};

TEST_F(GameSceneTest, DirectLoginBuildsTheDataRootAndShowsTheMenu) {
  startServer(false);
  auto scene = startMenu();
  EXPECT_EQ(LOGINNAME, kDevice);
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(scene.get(), "lbl_device")->getString(),
            std::string("id: ") + kDevice);
  // The entry stays null until the names reply has been handled, and the lines below dereference
  // it, so a timeout must end the test here.
  ASSERT_TRUE(runUntil([&] { return scene->serverEntry() != nullptr; }));
  EXPECT_EQ(scene->serverEntry()->getString(), "测试一服");
  auto* menu = scene->menuLayer()->getChildByName("menu");
  EXPECT_FALSE(menu->isVisible());

  for (int round = 1; round <= 2; ++round) {  // each tap runs the whole login again
    SCOPED_TRACE(round);
    tapOn(scene->serverEntry());
    ASSERT_TRUE(runUntil([&] { return menu->isVisible(); }));
    // In the second round the menu can still be visible from the first, which ends the wait above
    // at once; this is what lets the second login run to its end.
    settle();
    EXPECT_FALSE(scene->titleLayer()->isVisible());
    EXPECT_EQ(runningName(), "GameScene");
  }
  // One names request, then three requests for each of the two taps: 1 + 2 * 3 = 7.
  const std::vector<std::string> road{"GetServerNames", "GetServerConnectionInfo", "LoginAuth",
                                      "Login", "GetServerConnectionInfo", "LoginAuth", "Login"};
  EXPECT_EQ(requestNames(), road);
  const auto connect = server->requests("GetServerConnectionInfo").front().body;
  EXPECT_EQ(connect["serverName"], "测试一服");
  EXPECT_EQ(connect["id"], 115);  // before this road's own LoginAuth
  EXPECT_EQ(server->requests("LoginAuth").front().body["loginName"], kDevice);
  const auto login = server->requests("Login").front();
  EXPECT_EQ(login.channel, Channel::Game);
  EXPECT_EQ(login.body["type"], 2);
  EXPECT_EQ(login.body["reset"], false);
  EXPECT_EQ(login.body["token"], "lcal");
  EXPECT_EQ(GAME_SERVER_URL, server->baseUrl(Channel::Game));
  ASSERT_TRUE(PLAYER_DATA.is_object());
  EXPECT_EQ(PLAYER_DATA.value("name", json()), server->fixtureReply("Login")->value("name", json()));
  EXPECT_TRUE(GameData::getInstance().getPlayer() != nullptr);
  EXPECT_EQ(scene->serverEntry()->getTextColor(), (tw::Color4B{0, 255, 0, 255}));
}

TEST_F(GameSceneTest, RefusedStepsStopTheRoad) {
  struct Case {
    const char* what;
    const char* request;
    bool entry;  // the server entry shows
  };
  // Only the first refusal comes before the entry is built; the other three steps run after the
  // tap, so the entry is already there.
  const Case cases[] = {{"server names refused", "GetServerNames", false},
                        {"zone address refused", "GetServerConnectionInfo", true},
                        {"LoginAuth refused", "LoginAuth", true},
                        {"Login refused", "Login", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startServer(false);
    // Director, player data and toasts are shared by the cases. With the toasts kept, for
    // instance, the second case would count 2 where 1 is asserted.
    director()->reset();
    GameData::getInstance().clear();
    PLAYER_DATA = nullptr;
    ui->toasts.clear();
    server->refuse(c.request, 4, "拒绝");
    auto scene = startMenu();
    settle();
    ASSERT_EQ(scene->serverEntry() != nullptr, c.entry);
    if (c.entry) {
      tapOn(scene->serverEntry());
      settle();
    }
    ASSERT_EQ(ui->toasts.size(), 1u);
    EXPECT_EQ(ui->toasts[0].text, "拒绝");
    // The refused request must also be the last one: after a refused "LoginAuth" no "Login" may
    // follow.
    EXPECT_EQ(requestNames().back(), c.request);
    EXPECT_FALSE(scene->menuLayer()->getChildByName("menu")->isVisible());
    EXPECT_TRUE(scene->titleLayer()->isVisible());
    EXPECT_EQ(GameData::getInstance().getPlayer(), nullptr);
    stopServer();
  }
}

TEST_F(GameSceneTest, PublishedSettingOffersNoServerEntry) {
  startServer(true);
  auto scene = startMenu();
  // An entry that must not appear gives no condition to wait for, so the traffic is left to settle
  // first.
  settle();
  EXPECT_EQ(requestNames(), std::vector<std::string>{"GetServerNames"});
  EXPECT_EQ(scene->serverEntry(), nullptr);
}

}  // namespace
}  // namespace logintest

// The title screen and the login road against the local server: the whole road in its order,
// the branch into the first run or the hub, the default zone, and failing steps.
#include <algorithm>

#include "core/enter_game.h"
#include "core/sdk_bridge.h"
#include "core/server_list_popup.h"
#include "devtools/game_scene.h"
#include "data/player_model.h"
#include "login_test_support.h"
#include "map/map_manager.h"
#include "map/scene/map_scene.h"
#include "map/model/card_model.h"
#include "platform/ui/ui.h"
#include "ui/guide_model.h"

namespace logintest {
namespace {

class LoginRoadTest : public LoginTest {};

// A channel whose login answers inside the call.
struct AtOnceUser : sdk::UserPlugin {
  void login() override { report(sdk::UserActionResultCode::kLoginSuccess, "31337@sdk-token@"); }
  bool isLogined() const override { return true; }
  std::string getUserID() const override { return "31337"; }
  bool isFunctionSupported(const std::string&) const override { return false; }
  void callFuncWithParam(const std::string&, const sdk::Params&) override {}
};

json loginReplyWith(LocalServer& server, long long guideId) {
  json reply = *server.fixtureReply("Login");
  reply["guideId"] = guideId;
  return reply;
}

TEST_F(LoginRoadTest, PublishedRoadRunsInOrderIntoTheFirstRun) {
  startServer(true);
  server->setReply("StartTask", json{{"status", 0},
                                     {"taskId", "10100"},
                                     {"bagCards", {{"c1", {{"id", 7}}}}},
                                     {"equipmentCards", {{"c2", {{"id", 8}}}}}});
  auto scene = startTitle();
  ASSERT_TRUE(reachStart(*scene));
  // The version shows from the notice step on; the zone is the account's newest partition.
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(scene->root(), "lbl_version")->getString(), "0.0.1");
  EXPECT_EQ(scene->zoneName(), "测试一服");
  EXPECT_FALSE(tw::ui::find(scene->root(), "resetButton")->isVisible());
  EXPECT_FALSE(tw::ui::find(scene->root(), "begin_scene_btn_begin_weixin")->isVisible());
  tapOn(startButton(*scene));
  ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; })) << runningName();

  const std::vector<std::string> road{"GetNextGameVersion", "GetSystemNotice", "GetServerList",
                                      "LoginAuth", "GetServerConnectionInfo", "Login", "Login",
                                      "CancelTask", "StartTask"};
  EXPECT_EQ(requestNames(), road);
  const auto all = requestNames(true);
  EXPECT_EQ(std::count(all.begin(), all.end(), "SetMusic"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "SetSound "), 1);

  const auto reqs = server->requests();
  auto body = [&](const std::string& name, int nth = 0) {
    for (const auto& r : reqs)
      if (r.name == name && nth-- == 0) return r.body;
    return json();
  };
  EXPECT_EQ(body("GetNextGameVersion")["clientVersion"], "0.0.1");
  EXPECT_EQ(body("GetServerList")["playerId"], 115);  // before any LoginAuth
  EXPECT_EQ(body("LoginAuth")["loginName"], kDevice);
  EXPECT_EQ(body("GetServerConnectionInfo")["serverName"], "测试一服");
  EXPECT_EQ(body("Login")["type"], 1);
  EXPECT_EQ(body("Login")["reset"], false);
  EXPECT_EQ(body("Login", 1)["type"], 1);
  EXPECT_EQ(body("Login", 1)["token"], "lcal");  // the LoginAuth token rides on game requests
  EXPECT_EQ(body("StartTask")["taskId"], "10100");
  EXPECT_EQ(TASK_ID, "10100");
  EXPECT_EQ(storage->getBool("advance", true), false);  // the published road clears it
  EXPECT_EQ(storage->getText("lastLoginType", "x"), "");
  EXPECT_EQ(GAME_SERVER_URL, PUBLISH_GAME_SERVER_URL);
  auto card = GameData::getInstance().getCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->depot_cards, json({{"c1", {{"id", 7}}}}));
  EXPECT_EQ(card->equip_cards, json({{"c2", {{"id", 8}}}}));
  EXPECT_EQ(MapManager::getInstance().taskId(), "10100");
  // The run's map scene, with the squad on the map and the task's background picture.
  auto* map = dynamic_cast<MapScene*>(director()->getRunningScene());
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->MainRole, nullptr);
  EXPECT_EQ(MapScene::backgroundPathFor(TASK_ID), "map/battlebg/map_10105.png");
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), kLoginClickSound), sounds.end());
}

// Which scene the login leads to, by the stored quick-start flag and the saved guide step.
TEST_F(LoginRoadTest, TutorialOrHubByGuideStepAndQuickStart) {
  struct Case {
    const char* what;
    bool storedAdvance;
    long long guideId;
    const char* scene;
    int logins;
  };
  const Case cases[] = {
      {"new player", false, 2, "MapScene", 2},
      {"guide step 0 counts as 1", false, 0, "MapScene", 2},
      {"guide step 33 resumes at 34", false, 33, "MapScene", 2},
      {"guide step 34 resumes past 35", false, 34, "MainScene", 1},
      {"guide step 35", false, 35, "MainScene", 1},
      {"guide finished", false, 36, "MainScene", 1},
      {"quick-start account below 35", true, 2, "MainScene", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startServer(false);
    director()->reset();
    GameData::getInstance().clear();
    storage->setBool("advance", c.storedAdvance);
    ADVANCE = false;
    server->setReply("Login", loginReplyWith(*server, c.guideId));
    auto scene = startTitle();
    ASSERT_TRUE(reachStart(*scene));
    EXPECT_TRUE(tw::ui::find(scene->root(), "resetButton")->isVisible());
    tapOn(startButton(*scene));
    ASSERT_TRUE(runUntil([&] { return runningName() == c.scene; })) << runningName();
    settle();
    const auto names = requestNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Login"), c.logins);
    EXPECT_EQ(ADVANCE, c.storedAdvance);
    // The development game server is the one the zone reply names.
    EXPECT_EQ(GAME_SERVER_URL, server->baseUrl(Channel::Game));
    stopServer();
  }
}

TEST_F(LoginRoadTest, DefaultZone) {
  struct Case {
    const char* what;
    json partitions;  // null: key absent
    json zones;
    const char* zone;
    const char* shownId;
  };
  const json three = json::array({{{"id", 1}, {"name", "一服"}, {"openTimeStamp", 300}},
                                  {{"id", 2}, {"name", "二服"}, {"openTimeStamp", 900}},
                                  {{"id", 3}, {"name", "三服"}, {"openTimeStamp", 500}}});
  const Case cases[] = {
      {"newest partition", json::array({{{"serverName", "一服"}, {"updateTimeStamp", 10}},
                                         {{"serverName", "三服"}, {"updateTimeStamp", 40}},
                                         {{"serverName", "二服"}, {"updateTimeStamp", 20}}}),
       three, "三服", "3"},
      {"equal times: the first one wins",
       json::array({{{"serverName", "二服"}, {"updateTimeStamp", 40}},
                    {{"serverName", "一服"}, {"updateTimeStamp", 40}}}),
       three, "二服", "2"},
      {"partitions at time 0 pick nothing",
       json::array({{{"serverName", "一服"}, {"updateTimeStamp", 0}}}), three, "测试一服", ""},
      {"partition naming no zone", json::array({{{"serverName", "九服"}, {"updateTimeStamp", 9}}}),
       three, "测试一服", ""},
      {"no partitions: newest opening", json::array(), three, "二服", "2"},
      {"partitions absent: newest opening", nullptr, three, "二服", "2"},
      {"every opening time 0 or less", json::array(),
       json::array({{{"id", 1}, {"name", "一服"}, {"openTimeStamp", 0}},
                    {{"id", 2}, {"name", "二服"}, {"openTimeStamp", -5}}}),
       "测试一服", ""},
      {"a zone without a name shows its serverName", json::array(),
       json::array({{{"id", 4}, {"serverName", "四服"}, {"openTimeStamp", 7}}}), "四服", "4"},
  };
  startServer(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json list{{"status", 0}, {"serverLists", c.zones}};
    if (!c.partitions.is_null()) list["partitionBriefs"] = c.partitions;
    server->setReply("GetServerList", list);
    auto scene = BeginScene::create();
    director()->reset();
    director()->runWithScene(scene);
    scene->loadServerList();
    ASSERT_TRUE(runUntil([&] { return startShown(*scene); }));
    EXPECT_EQ(scene->zoneName(), c.zone);
    EXPECT_EQ(tw::ui::find<tw::ui::Text>(scene->root(), "lbl_server_name")->getString(),
              std::string(c.shownId).empty() ? "测试一服" : c.zone);
    if (*c.shownId) {
      EXPECT_EQ(tw::ui::find<tw::ui::Text>(scene->root(), "lbl_server_id")->getString(), c.shownId);
    }
  }
}

// A failing step after the start button leaves the player on the title screen with the
// start button, and the button starts the road again from "LoginAuth".
TEST_F(LoginRoadTest, FailingStepLeavesThePlayerOnTheTitleScreen) {
  struct Case {
    const char* what;
    const char* request;
    bool refuse;
    Failure failure;
  };
  const Case cases[] = {
      {"LoginAuth refused", "LoginAuth", true, Failure::NoReply},
      {"zone address refused", "GetServerConnectionInfo", true, Failure::NoReply},
      {"Login refused", "Login", true, Failure::NoReply},
      {"Login answered 500", "Login", false, Failure::Http500},
      {"LoginAuth cut off", "LoginAuth", false, Failure::CloseConnection},
      {"second Login refused", "Login#2", true, Failure::NoReply},
      {"StartTask refused", "StartTask", true, Failure::NoReply},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startServer(false);
    director()->reset();
    GameData::getInstance().clear();
    ui->toasts.clear();
    ui->dialogs.clear();
    std::string name = c.request;
    if (name == "Login#2") {
      name = "Login";
      server->queueReply("Login", *server->fixtureReply("Login"));
    }
    if (c.refuse) {
      server->refuse(name, 7, "服务器拒绝了");
    } else {
      server->fail(name, c.failure);
    }
    auto scene = startTitle();
    ASSERT_TRUE(reachStart(*scene));
    tapOn(startButton(*scene));
    settle(20);
    EXPECT_EQ(runningName(), "BeginScene");
    EXPECT_TRUE(startShown(*scene));
    if (c.refuse) {
      // Every channel shows the server's message once, and the road stops at the refused
      // request: nothing is sent after it.
      ASSERT_EQ(ui->toasts.size(), 1u);
      EXPECT_EQ(ui->toasts.back().text, "服务器拒绝了");
      EXPECT_TRUE(ui->dialogs.empty());
      const auto names = requestNames();
      ASSERT_FALSE(names.empty());
      EXPECT_EQ(names.back(), name);
    } else {
      ASSERT_EQ(ui->dialogs.size(), 1u);  // no reply: the retry dialog
      // Retrying after the server has recovered completes the road.
      ui->dialogs.back().retry();
      ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; })) << runningName();
    }
    stopServer();
  }
}

// The zone reply's ip and port become the game server's address only when they are a host
// and a port: anything else is reported and sends nothing to a made-up address.
TEST_F(LoginRoadTest, ZoneAddressMustBeAHostAndAPort) {
  const json bad[] = {
      {{"status", 0}, {"ip", "127.0.0.1/evil?x="}, {"port", 80}},
      {{"status", 0}, {"ip", "127.0.0.1"}, {"port", 70000}},
      {{"status", 0}, {"ip", "127.0.0.1"}, {"port", "80; rm"}},
      {{"status", 0}, {"ip", ""}, {"port", 80}},
      {{"status", 0}},
  };
  startServer(false);
  auto scene = startTitle();
  ASSERT_TRUE(reachStart(*scene));
  for (const auto& reply : bad) {
    SCOPED_TRACE(reply.dump());
    errors.clear();
    server->setReply("GetServerConnectionInfo", reply);
    tapOn(startButton(*scene));
    settle(10);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(server->requests("Login").empty());
    EXPECT_EQ(GAME_SERVER_URL, "");
    EXPECT_TRUE(startShown(*scene));
  }
  errors.clear();
  server->setReply("GetServerConnectionInfo",
                   json{{"status", 0}, {"ip", "127.0.0.1"}, {"port", std::to_string(server->port(Channel::Game))}});
  tapOn(startButton(*scene));
  ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; }));
  EXPECT_EQ(GAME_SERVER_URL, server->baseUrl(Channel::Game));
}

TEST_F(LoginRoadTest, RefusedZoneListEndsTheRoadBeforeTheStartButton) {
  startServer(false);
  server->refuse("GetServerList", 3, "维护中");
  auto scene = startTitle();
  ASSERT_TRUE(runUntil([&] { return scene->getChildByName("SystemNotice") != nullptr; }));
  tapOn(tw::ui::Widget::find(scene->getChildByName("SystemNotice"), "Button_confirm"));
  ASSERT_TRUE(runUntil([&] { return !server->requests("GetServerList").empty(); }));
  settle(20);
  EXPECT_FALSE(startShown(*scene));
  EXPECT_TRUE(server->requests("LoginAuth").empty());
}

// The development setting's login pop-up and reset buttons: the quick-start account and the
// reset flag reach "LoginAuth" and "Login".
TEST_F(LoginRoadTest, LoginPopupAndResetButtons) {
  startServer(false);
  auto scene = startTitle();
  ASSERT_TRUE(reachStart(*scene));
  // Switch account: the pop-up, and its quick-start button logs in as device + "_9527".
  scene->onSwitchAccount();
  EXPECT_FALSE(startShown(*scene));
  auto* popup = scene->getChildByName("LoginPopup");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(tw::ui::Widget::find(popup, "closeButton")->isVisible());
  director()->step(1);  // the pop-in ends
  tapOn(tw::ui::Widget::find(popup, "advanceLoginButton"));
  ASSERT_TRUE(runUntil([&] { return startShown(*scene); }));
  EXPECT_EQ(scene->getChildByName("LoginPopup"), nullptr);  // the zone list removed it
  EXPECT_EQ(server->requests("LoginAuth").back().body["loginName"], std::string(kDevice) + "_9527");
  EXPECT_TRUE(storage->getBool("advance"));
  EXPECT_EQ(scene->loginType(), 2);

  tapOn(tw::ui::find(scene->root(), "resetButton"));
  ASSERT_TRUE(runUntil([&] { return server->requests("GetServerList").size() == 3; }));
  settle();
  EXPECT_TRUE(scene->resetFlag());
  EXPECT_EQ(scene->loginType(), 1);
  EXPECT_FALSE(storage->getBool("advance", true));
  tapOn(startButton(*scene));
  ASSERT_TRUE(runUntil([&] { return !server->requests("Login").empty(); }));
  const json login = server->requests("Login").front().body;
  EXPECT_EQ(login["reset"], true);
  EXPECT_EQ(login["type"], 1);
}

// A tap outside the notice reads as its confirm, and the login pop-up stays on one: the road
// always reaches the start button and the game.
TEST_F(LoginRoadTest, OutsideTapStillLetsTheRoadFinish) {
  startServer(false);
  auto scene = startTitle();
  ASSERT_TRUE(runUntil([&] { return scene->getChildByName("SystemNotice") != nullptr; }));
  director()->step(1);  // the pop-in ends
  sounds.clear();
  touch(tw::InputEvent::Type::TouchBegan, {4, 4});
  touch(tw::InputEvent::Type::TouchEnded, {4, 4});
  EXPECT_EQ(sounds, std::vector<std::string>{uikit::kBackSound});
  EXPECT_EQ(scene->getChildByName("SystemNotice"), nullptr);
  ASSERT_TRUE(runUntil([&] { return startShown(*scene); }));

  scene->onSwitchAccount();
  ASSERT_NE(scene->getChildByName("LoginPopup"), nullptr);
  director()->step(1);
  touch(tw::InputEvent::Type::TouchBegan, {4, 4});
  touch(tw::InputEvent::Type::TouchEnded, {4, 4});
  settle();
  auto* popup = scene->getChildByName("LoginPopup");
  ASSERT_NE(popup, nullptr) << "the only way on stays";
  tapOn(tw::ui::Widget::find(popup, "loginButton"));
  ASSERT_TRUE(runUntil([&] { return startShown(*scene); }));
  tapOn(startButton(*scene));
  ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; })) << runningName();
}

// A refused or undecodable reply at any step of the road leaves a control that leads on; the
// player who keeps taking it (and taps beside the pop-ups now and then) reaches the game
// without a restart. With a channel login the zone list is asked again after each one.
TEST_F(LoginRoadTest, ABadReplyAtEachStepLeavesAWayOn) {
  struct Case {
    const char* request;
    bool refuse;  // else garbage
    int times = 1;
    int channel = 0;  // 0 none, 1 a channel login that answers on a later frame, 2 at once
  };
  const Case cases[] = {
      {"GetNextGameVersion", false}, {"GetNextGameVersion", true}, {"GetSystemNotice", false},
      {"GetSystemNotice", true},     {"GetServerList", false},     {"GetServerList", true},
      {"GetServerList", false, 2},   {"LoginAuth", false},         {"LoginAuth", false, 2},
      {"GetServerConnectionInfo", false},                          {"Login", false},
      {"Login#2", false},            {"CancelTask", false},        {"StartTask", false},
      {"StartTask", true},           {"GetServerList", false, 2, 1},
      {"GetServerList", true, 2, 1}, {"GetServerList", false, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.request) + (c.refuse ? " refused " : " garbage ") +
                 std::to_string(c.times) + " channel " + std::to_string(c.channel));
    startServer(c.channel != 0);
    director()->reset();
    GameData::getInstance().clear();
    NOTICE_DATA.reset();
    if (c.channel == 2) sdk::AgentManager::getInstance().registerUserPlugin(std::make_shared<AtOnceUser>());
    if (c.channel) {
      PluginSettings channel;
      channel.loginResult = "31337@sdk-token@";
      PluginChannel::setShared(PluginChannel::create(channel));
    }
    std::string name = c.request;
    if (name == "Login#2") {
      name = "Login";
      server->queueReply("Login", *server->fixtureReply("Login"));
    }
    if (c.refuse) {
      server->refuse(name, 5, "坏了", c.times);
    } else {
      server->fail(name, Failure::Garbage, c.times);
    }
    auto scene = startTitle();
    auto tapBeside = [&] {
      director()->step(1);  // the pop-in ends
      touch(tw::InputEvent::Type::TouchBegan, {4, 4});
      touch(tw::InputEvent::Type::TouchEnded, {4, 4});
    };
    std::vector<std::string> taken;
    for (int move = 0; move < 12 && runningName() != "MapScene"; ++move) {
      settle(20);
      if (runningName() == "MapScene") break;
      auto* logout = tw::ui::find(scene->root(), "begin_scene_btn_logout");
      if (scene->getChildByName("SystemNotice")) {
        taken.push_back("beside the notice");
        tapBeside();
      } else if (startShown(*scene)) {
        taken.push_back("start");
        tapOn(startButton(*scene));
      } else if (scene->getChildByName("LoginPopup")) {
        taken.push_back("beside the login pop-up");
        tapBeside();
        if (auto* popup = scene->getChildByName("LoginPopup")) {
          taken.push_back("login");
          tapOn(tw::ui::Widget::find(popup, "loginButton"));
        }
      } else if (logout->isVisible()) {
        taken.push_back("switch");
        tapOn(logout);
      } else {
        ADD_FAILURE() << "no way on";
        break;
      }
    }
    EXPECT_EQ(runningName(), "MapScene") << ::testing::PrintToString(taken);
    EXPECT_EQ(errors.empty(), c.refuse);  // an undecodable reply is a script error
    errors.clear();
    PluginChannel::setShared(nullptr);
    sdk::AgentManager::getInstance().unloadAllPlugins();
    stopServer();
  }
}

// The zone pop-up opened from the title screen: a picked zone becomes the login zone and the
// start buttons show; the close button keeps the zone.
TEST_F(LoginRoadTest, ZonePopupFromTheTitleScreen) {
  startServer(false);
  auto scene = startTitle();
  ASSERT_TRUE(reachStart(*scene));
  EXPECT_EQ(scene->zoneName(), "测试一服");
  scene->disShowBtn();
  scene->showServerList();
  auto* popup = dynamic_cast<ServerList*>(scene->getChildByName("ServerList"));
  ASSERT_NE(popup, nullptr);
  director()->step(1);
  // The pop-up marks the played zone in the title screen's own zone list.
  EXPECT_EQ(scene->zoneList()["serverLists"][0].value("isLogin", false), true);
  tapOn(tw::ui::find(popup, "btn_close"));
  EXPECT_EQ(scene->zoneName(), "测试一服");
  EXPECT_TRUE(startShown(*scene));

  scene->disShowBtn();
  scene->showServerList();
  popup = dynamic_cast<ServerList*>(scene->getChildByName("ServerList"));
  ASSERT_NE(popup, nullptr);
  director()->step(1);
  auto* grid = dynamic_cast<tw::ui::GridList*>(popup->grid());
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->getItems().size(), 2u);
  tapOn(tw::ui::find(grid->getItems()[1].get(), "img_bg"));
  EXPECT_EQ(scene->getChildByName("ServerList"), nullptr);
  EXPECT_EQ(scene->zoneName(), "测试二服");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(scene->root(), "lbl_server_id")->getString(), "2");
  EXPECT_TRUE(startShown(*scene));
  tapOn(startButton(*scene));
  ASSERT_TRUE(runUntil([&] { return !server->requests("GetServerConnectionInfo").empty(); }));
  EXPECT_EQ(server->requests("GetServerConnectionInfo").back().body["serverName"], "测试二服");
  settle();
}

TEST_F(LoginRoadTest, DevelopmentMenuOpensTheTitleScreen) {
  startServer(false);
  director()->runWithScene(GameScene::create());
  director()->step(1.f / 60);
  tapOn(tw::ui::Widget::find(director()->getRunningScene(), "lbl_title"));
  director()->step(1.f / 60);
  EXPECT_EQ(runningName(), "BeginScene");
  settle();
}

TEST_F(LoginRoadTest, ChannelLoginButtonOnlyOnAndroid) {
  for (const char* platform : {"android", "ios", "linux"}) {
    SCOPED_TRACE(platform);
    target = platform;
    startServer(true);
    director()->reset();
    auto scene = startTitle();
    ASSERT_TRUE(reachStart(*scene));
    EXPECT_EQ(tw::ui::find(scene->root(), "begin_scene_btn_begin_weixin")->isVisible(),
              target == "android");
    stopServer();
  }
}

}  // namespace
}  // namespace logintest

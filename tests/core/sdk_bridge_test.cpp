// The channel SDK bridge over our framework: login and logout results reach the end callback,
// which stays until the next one is set; a share completes its own callback; payment goes
// through one plug-in; the payment report reaches the game channel; a channel without a user
// plug-in offers no login.
#include "core/sdk_bridge.h"
#include "login_test_support.h"

namespace logintest {
namespace {

// Only counts logins and never completes one: a result arrives when the test calls report(), so
// each test chooses the code and the moment.
struct FakeUser : sdk::UserPlugin {
  int logins = 0;
  std::vector<std::string> called;
  void login() override { ++logins; }
  bool isLogined() const override { return false; }
  std::string getUserID() const override { return "u1"; }
  // Every function except "exit" counts as supported, so a bridge that skips this question shows
  // up as an extra name in called.
  bool isFunctionSupported(const std::string& name) const override { return name != "exit"; }
  void callFuncWithParam(const std::string& name, const sdk::Params&) override {
    called.push_back(name);
  }
};
// Keeps a copy of every product it is asked to charge, so a test with two of these can tell which
// one the bridge chose.
struct FakePay : sdk::PaymentPlugin {
  explicit FakePay(std::string n) : name(std::move(n)) {}
  std::string name;
  std::vector<sdk::Params> paid;
  std::string getPluginName() const override { return name; }
  void payForProduct(const sdk::Params& p) override { paid.push_back(p); }
};
struct FakeShare : sdk::SharePlugin {
  std::vector<sdk::Params> shared;
  void share(const sdk::Params& p) override { shared.push_back(p); }
};

class SdkBridgeTest : public LoginTest {
 protected:
  // The shared bridge and the plug-in registry outlive a single test, so both are emptied here;
  // otherwise the next test would start with this one's fakes still registered.
  void TearDown() override {
    PluginChannel::setShared(nullptr);
    sdk::AgentManager::getInstance().unloadAllPlugins();
    LoginTest::TearDown();
  }
};

TEST_F(SdkBridgeTest, LoginAndLogoutResultsReachTheEndCallbackUntilTheNextOneIsSet) {
  auto user = std::make_shared<FakeUser>();
  auto share = std::make_shared<FakeShare>();
  auto& agent = sdk::AgentManager::getInstance();
  agent.registerUserPlugin(user);
  agent.registerSharePlugin(share);
  auto bridge = PluginChannel::create({});
  user->report(sdk::UserActionResultCode::kLoginFail, "");  // none set yet: nothing runs
  std::vector<bool> loginResults, shareResults;
  bridge->setEndCallBack([&](bool ok) { loginResults.push_back(ok); });
  bridge->login();
  EXPECT_EQ(user->logins, 1);
  bridge->share(1, "friends", "", [&](bool ok) { shareResults.push_back(ok); });
  // Stops the test here if nothing was shared, because the next lines index the first entry.
  ASSERT_EQ(share->shared.size(), 1u);
  // With an empty image argument the key is left out altogether, not sent with an empty value.
  EXPECT_EQ(share->shared[0].count("imgPath"), 0u);
  EXPECT_EQ(share->shared[0]["mediaType"], "1");

  share->report(sdk::ShareResultCode::kShareSuccess, "");
  EXPECT_EQ(shareResults, std::vector<bool>{true});
  EXPECT_TRUE(loginResults.empty());  // a share has its own completion
  user->report(sdk::UserActionResultCode::kLoginSuccess, "77@chan-token@http://img/a.png");
  EXPECT_EQ(loginResults, std::vector<bool>{true});
  EXPECT_EQ(USER_ID, json("77"));  // a text, as the channel gives it
  EXPECT_EQ(TOKEN, "chan-token");
  EXPECT_EQ(HEADIMAGE, "http://img/a.png");
  // The end callback stays: a logout (either way) and a later login result reach it too.
  user->report(sdk::UserActionResultCode::kLogoutSuccess, "");
  user->report(sdk::UserActionResultCode::kLogoutFail, "");
  user->report(sdk::UserActionResultCode::kLoginFail, "");
  // The first true is the login above; the two logout reports and the failed login add one false
  // each. A successful logout also gives false, so the flag alone cannot tell it from a failed
  // login.
  EXPECT_EQ(loginResults, (std::vector<bool>{true, false, false, false}));
  share->report(sdk::ShareResultCode::kShareFail, "");  // this share already completed
  EXPECT_EQ(shareResults.size(), 1u);

  // An empty expected list means the code must not run the end callback at all, which differs from
  // running it with false.
  struct Case {
    sdk::UserActionResultCode code;
    std::vector<bool> expected;
  };
  const Case results[] = {{sdk::UserActionResultCode::kLoginCancel, {false}},
                          {sdk::UserActionResultCode::kLoginNoNeed, {false}},
                          {sdk::UserActionResultCode::kLoginNetworkError, {false}},
                          {sdk::UserActionResultCode::kLogoutSuccess, {false}},
                          {sdk::UserActionResultCode::kLogoutFail, {false}},
                          {sdk::UserActionResultCode::kPlatformEnter, {}},
                          {sdk::UserActionResultCode::kAccountSwitchSuccess, {}}};
  for (const auto& c : results) {
    // This list lives for one pass only and its callback holds a reference to it, so that callback
    // has to be replaced before the pass ends; loginResults outlives the loop.
    std::vector<bool> earlier;
    bridge->setEndCallBack([&](bool ok) { earlier.push_back(ok); });
    loginResults.clear();
    bridge->setEndCallBack([&](bool ok) { loginResults.push_back(ok); });  // the last one wins
    bridge->login();
    user->report(c.code, "");
    EXPECT_EQ(loginResults, c.expected) << static_cast<int>(c.code);
    EXPECT_TRUE(earlier.empty());
  }
  bridge->logout();
  bridge->exit();  // not supported by this channel: not called
  // The exact comparison covers both calls: "logout" went through by name, and "exit" was dropped
  // after the support check. Logins do not appear because they use their own method.
  EXPECT_EQ(user->called, std::vector<std::string>{"logout"});
}

TEST_F(SdkBridgeTest, ShortLoginResultLeavesTheMissingPartsEmpty) {
  // A leftover value makes the difference visible between clearing a missing part and leaving it
  // untouched.
  HEADIMAGE = "old";
  applyChannelLoginResult("9@tok");
  EXPECT_EQ(USER_ID, json("9"));
  EXPECT_EQ(TOKEN, "tok");
  EXPECT_EQ(HEADIMAGE, "");
  applyChannelLoginResult("");
  // With no text at all the id becomes null, not an empty string, while the token is an empty
  // string.
  EXPECT_TRUE(USER_ID.is_null());
  EXPECT_EQ(TOKEN, "");
}

TEST_F(SdkBridgeTest, PaysThroughOnePluginAndReportsTheResult) {
  startServer(true);
  // Points the game address at the test server's game channel, which is where the payment report
  // is looked for below.
  GAME_SERVER_URL = server->baseUrl(Channel::Game);
  LOGINNAME = "buyer";
  auto payA = std::make_shared<FakePay>("payA");
  auto payB = std::make_shared<FakePay>("payB");
  auto& agent = sdk::AgentManager::getInstance();
  // The registration key "pay-a" differs from the plug-in's own name "payA"; the setting in the
  // cases below matches the key.
  agent.registerPaymentPlugin("pay-a", payA);
  agent.registerPaymentPlugin("pay-b", payB);

  struct Case {
    std::string setting;
    bool paid;
    int payACalls, payBCalls;
  };
  // An empty setting picks pay-a, which is first both in registration and in key order, so this
  // case does not show which order counts. An unknown key pays through nothing: there is no
  // fallback to another plug-in.
  const Case cases[] = {{"", true, 1, 0}, {"pay-b", true, 0, 1}, {"no-such", false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    // Both fakes are shared by all cases, so the counts must start from zero in each pass.
    payA->paid.clear();
    payB->paid.clear();
    PluginSettings settings;
    settings.paymentPlugin = c.setting;
    auto bridge = PluginChannel::create(settings);
    EXPECT_EQ(bridge->pay(), c.paid);
    EXPECT_EQ(static_cast<int>(payA->paid.size()), c.payACalls);
    EXPECT_EQ(static_cast<int>(payB->paid.size()), c.payBCalls);
    for (const auto* p : {&payA->paid, &payB->paid}) {
      // The buyer's login name must travel in every product; the loop passes over the plug-in that
      // was not used.
      for (const auto& product : *p) EXPECT_EQ(product.at("Role_Id"), "buyer");
    }
  }
  auto bridge = PluginChannel::create({});
  payA->report(sdk::PayResultCode::kPayCancel, "用户取消");
  // The report request is read right after this wait, so the test relies on it having reached the
  // server by the time the toast shows.
  ASSERT_TRUE(runUntil([&] { return !ui->toasts.empty(); }));
  EXPECT_EQ(ui->toasts.back().text, "支付回调了用户取消");
  const auto reports = server->requests("log.SaveClientError");
  // Exactly one report is expected, although the loop above already created three other bridges
  // over the same plug-ins.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].channel, Channel::Game);
  EXPECT_EQ(reports[0].body["error"], 2);
  EXPECT_EQ(reports[0].body["version"], "1111111");
  EXPECT_EQ(reports[0].body["app_platform"], "UC");
  EXPECT_EQ(reports[0].body["detail_err"], "用户取消");
}

TEST_F(SdkBridgeTest, ChannelLoginOnlyWhenTheSettingsGiveOne) {
  {  // no channel login: login does nothing, nothing completes
    auto bridge = PluginChannel::create({});
    int completions = 0;
    bridge->setEndCallBack([&](bool) { ++completions; });
    bridge->login();
    // Results may come on a later frame, so a few frames pass before the absence of a completion
    // is checked.
    for (int i = 0; i < 3; ++i) director()->step(1.f / 60);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(bridge->isLogined());
    EXPECT_EQ(bridge->getUserID(), "0");
    EXPECT_EQ(CHANNELID, "0");
  }
  sdk::AgentManager::getInstance().unloadAllPlugins();
  PluginSettings settings;
  // The trailing '@' leaves the picture part empty; id and token are "5150" and "chtok".
  settings.loginResult = "5150@chtok@";
  settings.appSecret = "0123456789abcdef0123456789abcdef";
  auto bridge = PluginChannel::create(settings);
  std::vector<bool> done;
  bridge->setEndCallBack([&](bool ok) { done.push_back(ok); });
  bridge->login();
  EXPECT_TRUE(done.empty());  // the result comes on a later frame, on the main thread
  director()->step(1.f / 60);
  EXPECT_EQ(done, std::vector<bool>{true});
  EXPECT_EQ(USER_ID, json("5150"));
  EXPECT_TRUE(bridge->isLogined());
}

// The title screen's channel login skips "LoginAuth"; a failed one shows the start buttons.
TEST_F(SdkBridgeTest, TitleScreenChannelLogin) {
  target = "android";
  startServer(true);
  auto user = std::make_shared<FakeUser>();
  sdk::AgentManager::getInstance().registerUserPlugin(user);
  // The title screen is not handed a bridge, so the one under test is installed as the shared one
  // before the scene starts.
  PluginChannel::setShared(PluginChannel::create({}));
  auto scene = startTitle();
  ASSERT_TRUE(reachStart(*scene));
  auto* channelButton = tw::ui::find(scene->root(), "begin_scene_btn_begin_weixin");
  ASSERT_TRUE(channelButton->isVisible());
  tapOn(channelButton);
  ASSERT_EQ(user->logins, 1);
  user->report(sdk::UserActionResultCode::kLoginFail, "");
  EXPECT_TRUE(startShown(*scene));
  // The same button must work again after the failure, and the second result goes through the same
  // plug-in and bridge.
  tapOn(channelButton);
  user->report(sdk::UserActionResultCode::kLoginSuccess, "31337@sdk-token@http://i/h.png");
  ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; })) << runningName();
  EXPECT_TRUE(server->requests("LoginAuth").empty());
  // Id and token in the Login request are the first two parts of the channel's text, passed on
  // unchanged.
  EXPECT_EQ(server->requests("Login").front().body["id"], "31337");
  EXPECT_EQ(server->requests("Login").front().body["token"], "sdk-token");
  EXPECT_EQ(storage->getText("lastLoginType"), "SDK");
}

}  // namespace
}  // namespace logintest

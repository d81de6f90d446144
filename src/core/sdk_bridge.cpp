/*
 * Connects the game's globals and callbacks to the plug-ins held by sdk::AgentManager. create()
 * configures the agent, loads the plug-ins and installs listeners; later calls fetch the plug-in
 * from the agent again and hand it a request. Results come back through onUserResult, onPayResult
 * and onShareResult. Login and logout results go to a lasting callback, a share result to a
 * callback used once, and a payment result to the server and a toast.
 */
#include "core/sdk_bridge.h"

#include <cstdio>
#include <utility>

#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_ui.h"
#include "core/utils.h"
#include "platform/sys/device.h"
#include "platform/sys/settings.h"

using nlohmann::json;

namespace {

// Owning pointer: the plug-in listeners hold only weak references, so the bridge lives as long as
// this or another owner keeps it.
std::shared_ptr<PluginChannel> g_shared;

std::string asText(const json& v) {
  // Strings are returned as they are because dump() would add quotes; a number such as 7 becomes
  // "7".
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

}  // namespace

PluginSettings PluginSettings::fromSettings(const tw::Settings& s) {
  PluginSettings p;
  p.appKey = s.getString("sdk.appKey");
  p.appSecret = s.getString("sdk.appSecret");
  p.privateKey = s.getString("sdk.privateKey");
  p.loginResult = s.getString("sdk.loginResult");
  p.paymentPlugin = s.getString("sdk.paymentPlugin");
  p.shareSiteUrl = s.getString("sdk.shareSiteUrl");
  return p;
}

void applyChannelLoginResult(const std::string& message) {
  const auto parts = stringSplit(message, "@");
  // USER_ID is a JSON value and becomes null, not "", when there is no first part. Parts after the
  // third are ignored.
  USER_ID = parts.size() > 0 ? json(parts[0]) : json();
  TOKEN = parts.size() > 1 ? parts[1] : std::string();
  HEADIMAGE = parts.size() > 2 ? parts[2] : std::string();
}

std::shared_ptr<PluginChannel> PluginChannel::create(const PluginSettings& settings) {
  std::shared_ptr<PluginChannel> bridge(new PluginChannel(settings));
  auto& agent = sdk::AgentManager::getInstance();
  sdk::AgentConfig config;
  config.appKey = settings.appKey;
  config.appSecret = settings.appSecret;
  config.privateKey = settings.privateKey;
  config.oauthLoginServer = LOGIN_SERVER_URL + "OAuth";
  config.loginResult = settings.loginResult;
  // init() must come before loadAllPlugins(), which reads loginResult from the stored
  // configuration. The listeners follow, since the plug-ins exist only after loading.
  agent.init(config);
  agent.loadAllPlugins();
  CHANNELID = agent.getChannelId();
  // Plug-ins can outlive the bridge, so their listeners hold a weak pointer; a result arriving
  // after the bridge is gone is dropped.
  std::weak_ptr<PluginChannel> weak = bridge;
  if (auto user = agent.getUserPlugin()) {
    user->setActionListener([weak](sdk::UserActionResultCode code, const std::string& msg) {
      if (auto self = weak.lock()) self->onUserResult(code, msg);
    });
  }
  for (const auto& [key, plugin] : agent.getPayPlugin()) {
    std::printf("payment plug-in %s: %s\n", key.c_str(), plugin->getPluginName().c_str());
    plugin->setResultListener([weak](sdk::PayResultCode code, const std::string& msg) {
      if (auto self = weak.lock()) self->onPayResult(code, msg);
    });
  }
  agent.setIsAnaylticsEnabled(true);
  if (auto share = agent.getSharePlugin()) {
    share->setResultListener([weak](sdk::ShareResultCode code, const std::string& msg) {
      if (auto self = weak.lock()) self->onShareResult(code, msg);
    });
  }
  return bridge;
}

std::shared_ptr<PluginChannel> PluginChannel::shared() { return g_shared; }
void PluginChannel::setShared(std::shared_ptr<PluginChannel> bridge) { g_shared = std::move(bridge); }

void PluginChannel::setEndCallBack(Completion callback) { loginDone_ = std::move(callback); }

void PluginChannel::login() {
  auto user = sdk::AgentManager::getInstance().getUserPlugin();
  if (!user) return;
  std::weak_ptr<PluginChannel> weak = weak_from_this();
  // A plug-in holds a single listener, so this replaces whichever was set before. It is installed
  // ahead of login() so that even an immediate result finds it.
  user->setActionListener([weak](sdk::UserActionResultCode code, const std::string& msg) {
    if (auto self = weak.lock()) self->onUserResult(code, msg);
  });
  user->login();
}

bool PluginChannel::isLogined() const {
  auto user = sdk::AgentManager::getInstance().getUserPlugin();
  return user && user->isLogined();
}

std::string PluginChannel::getUserID() const {
  auto user = sdk::AgentManager::getInstance().getUserPlugin();
  return user ? user->getUserID() : std::string("0");
}

void PluginChannel::callUser(const std::string& name, const sdk::Params& params) {
  auto user = sdk::AgentManager::getInstance().getUserPlugin();
  // A missing plug-in or an unsupported name is passed over silently, and the caller gets no sign
  // of it. The built-in local plug-in supports just "logout" and "exit", so the tool bar calls,
  // for example, do nothing there.
  if (user && user->isFunctionSupported(name)) user->callFuncWithParam(name, params);
}

void PluginChannel::logout() { callUser("logout"); }
void PluginChannel::exit() { callUser("exit"); }
void PluginChannel::enterPlatform() { callUser("enterPlatform"); }
void PluginChannel::showToolBar() {
  // The place travels as the enumerator's number in text: kToolBarMidLeft is the third, so "2".
  callUser("showToolBar",
           {{"place", std::to_string(static_cast<int>(sdk::ToolBarPlace::kToolBarMidLeft))}});
}
void PluginChannel::hideToolBar() { callUser("hideToolBar"); }
void PluginChannel::accountSwitch() { callUser("accountSwitch"); }
void PluginChannel::realNameRegister() { callUser("realNameRegister"); }
void PluginChannel::antiAddictionQuery() { callUser("antiAddictionQuery"); }

void PluginChannel::submitLoginGameRole(const json& role) {
  auto user = sdk::AgentManager::getInstance().getUserPlugin();
  if (!user || !user->isFunctionSupported("submitLoginGameRole")) return;
  // Anything but an object counts as an empty role. field() then yields null for each absent key,
  // which asText() turns into "", so the eight keys are present in the parameters whatever the
  // role holds.
  const json r = role.is_object() ? role : json::object();
  auto field = [&](const char* key) { return r.contains(key) ? r.at(key) : json(); };
  sdk::Params params;
  for (const char* key : {"roleId", "roleName", "roleLevel", "zoneId", "zoneName", "roleCTime",
                          "roleLevelMTime", "dataType"}) {
    params[key] = asText(field(key));
  }
  params["ext"] = "";
  user->callFuncWithParam("submitLoginGameRole", params);
  // The role's values travel under the keys of an error record: the name as version, the zone id
  // as error, the level as app_platform. Those passed without asText() keep their JSON type, null
  // included. The early return above skips this record too.
  logServerRequest(json{{"version", asText(field("roleName"))},
                        {"error", field("zoneId")},
                        {"user_id", USER_ID},
                        {"detail_err", asText(field("roleId"))},
                        {"app_platform", field("roleLevel")},
                        {"section_name", field("zoneName")}},
                   "SaveClientError");
}

sdk::Params PluginChannel::shareRecord(const json& mediaType, const json& shareTo,
                                       const std::string& imagePath) const {
  sdk::Params info{{"comment", "无"},
                   {"site", "Brightmoor"},
                   {"siteUrl", settings_.shareSiteUrl},
                   {"text", "Brightmoor，快来玩我吧"},
                   {"title", "Brightmoor"},
                   {"titleUrl", settings_.shareSiteUrl},
                   {"mediaType", asText(mediaType)},
                   {"shareTo", asText(shareTo)}};
  // The key is left out altogether when there is no image, rather than sent empty.
  if (!imagePath.empty()) info["imgPath"] = imagePath;
  return info;
}

void PluginChannel::share(const json& mediaType, const json& shareTo,
                          const std::string& imagePath, Completion done) {
  auto plugin = sdk::AgentManager::getInstance().getSharePlugin();
  // Without a share plug-in, done is dropped without being called.
  if (!plugin) return;
  // Stored before share() so that a plug-in reporting at once finds it. There is one slot: a
  // second share started before the first result replaces the first completion.
  shareDone_ = std::move(done);
  plugin->share(shareRecord(mediaType, shareTo, imagePath));
}

sdk::Params PluginChannel::productRecord() {
  return {{"Product_Count", "1"}, {"Product_Id", "monthly"}, {"Product_Name", "gold"},
          {"Product_Price", "0.1"}, {"Role_Name", "asd"},    {"Server_Id", "1"},
          {"Role_Id", LOGINNAME}};
}

bool PluginChannel::pay() {
  const auto& plugins = sdk::AgentManager::getInstance().getPayPlugin();
  if (plugins.empty()) return false;
  // The map is ordered by key, so begin() is the smallest key: with "a" and "b" registered and no
  // name set, "a" pays. A name that is set but not found fails instead of falling back to the
  // first.
  auto it = settings_.paymentPlugin.empty() ? plugins.begin()
                                            : plugins.find(settings_.paymentPlugin);
  if (it == plugins.end()) {
    std::printf("no payment plug-in named %s\n", settings_.paymentPlugin.c_str());
    return false;
  }
  std::printf("paying through %s: %s\n", it->first.c_str(), it->second->getPluginName().c_str());
  it->second->payForProduct(productRecord());
  // True means that the request was handed to the plug-in, not that it was paid; the outcome
  // arrives in onPayResult().
  return true;
}

void PluginChannel::finishLogin(bool success) {
  // The end callback stays until the next setEndCallBack; a copy runs, so a callback that
  // sets a new one (or drops this bridge's last holder) is safe.
  Completion done = loginDone_;
  if (done) done(success);
}

void PluginChannel::onUserResult(sdk::UserActionResultCode code, const std::string& message) {
  using C = sdk::UserActionResultCode;
  switch (code) {
    case C::kLoginSuccess:
      // The globals are filled first, so the end callback can already read USER_ID and TOKEN. The
      // results that report false leave those globals as they were.
      applyChannelLoginResult(message);
      finishLogin(true);
      break;
    case C::kLoginNetworkError:
    case C::kLoginNoNeed:
    case C::kLoginFail:
    case C::kLoginCancel:
    case C::kLogoutSuccess:
    case C::kLogoutFail:
      finishLogin(false);
      break;
    case C::kExitPage:
      tw::Device::instance().quit(0);
      break;
    default:  // the platform's own notices reach no callback
      break;
  }
}

void PluginChannel::onPayResult(sdk::PayResultCode code, const std::string& message) {
  if (VERSION.empty()) VERSION = "0";
  // Every payment result is sent, success included, with the code as its number: a cancel goes out
  // as 2. The reply handler ignores its arguments, so the toast does not depend on what the server
  // answered.
  gameServerRequest(json{{"version", "1111111"},
                         {"error", static_cast<int>(code)},
                         {"user_id", USER_ID},
                         {"detail_err", message},
                         {"app_platform", "UC"},
                         {"section_name", "测试一区"}},
                    "log.SaveClientError",
                    [message](const json&, bool) { netUi().toast("支付回调了" + message, ""); });
}

void PluginChannel::onShareResult(sdk::ShareResultCode code, const std::string&) {
  Completion done = std::move(shareDone_);
  // A moved-from std::function has unspecified content, so the slot is cleared explicitly, and
  // before the call: a repeated result then runs nothing, and a callback that starts another share
  // keeps its new completion.
  shareDone_ = nullptr;
  if (done) done(code == sdk::ShareResultCode::kShareSuccess);
}

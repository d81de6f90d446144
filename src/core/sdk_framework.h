// A small channel SDK framework of our own: the user, payment and share plug-ins a
// distribution channel offers, reached through one agent. No channel SDK ships with this
// client, so the agent starts with no plug-ins at all; a channel login becomes available only
// when a setting names the account it logs in (see AgentManager::init), and tests or a port
// to a real channel register plug-ins of their own. Results reach the listeners on the main
// thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

/// Results of the user plug-in.
enum class UserActionResultCode {
  kInitSuccess, kInitFail, kLoginSuccess, kLoginNetworkError, kLoginNoNeed, kLoginFail,
  kLoginCancel, kLogoutSuccess, kLogoutFail, kPlatformEnter, kPlatformBack, kPausePage,
  kExitPage, kAntiAddictionQuery, kRealNameRegister, kAccountSwitchSuccess,
  kAccountSwitchFail, kOpenShop,
};
/// Payment result codes (their numbers reach the server in the payment report).
enum class PayResultCode {
  kPaySuccess = 0, kPayFail = 1, kPayCancel = 2, kPayNetworkError = 3,
  kPayProductionInforIncomplete = 4, kPayInitSuccess = 5, kPayInitFail = 6, kPayNowPaying = 7,
  kPayRechargeSuccess = 8,
};
enum class ShareResultCode { kShareSuccess, kShareFail, kShareCancel, kShareNetworkError };
enum class ToolBarPlace { kToolBarTopLeft, kToolBarTopRight, kToolBarMidLeft, kToolBarMidRight };

using Params = std::map<std::string, std::string>;

class UserPlugin {
 public:
  using Listener = std::function<void(UserActionResultCode code, const std::string& message)>;
  virtual ~UserPlugin() = default;
  virtual void login() = 0;
  virtual bool isLogined() const = 0;
  virtual std::string getUserID() const = 0;
  virtual bool isFunctionSupported(const std::string& name) const = 0;
  /// Calls a supported function ("logout", "exit", "showToolBar", ...) with its parameters.
  virtual void callFuncWithParam(const std::string& name, const Params& params) = 0;
  void setActionListener(Listener l) { listener_ = std::move(l); }
  /// Hands a result to the listener (plug-ins call this on the main thread).
  void report(UserActionResultCode code, const std::string& message) const {
    if (listener_) listener_(code, message);
  }

 private:
  Listener listener_;
};

class PaymentPlugin {
 public:
  using Listener = std::function<void(PayResultCode code, const std::string& message)>;
  virtual ~PaymentPlugin() = default;
  virtual std::string getPluginName() const = 0;
  virtual void payForProduct(const Params& product) = 0;
  void setResultListener(Listener l) { listener_ = std::move(l); }
  void report(PayResultCode code, const std::string& message) const {
    if (listener_) listener_(code, message);
  }

 private:
  Listener listener_;
};

class SharePlugin {
 public:
  using Listener = std::function<void(ShareResultCode code, const std::string& message)>;
  virtual ~SharePlugin() = default;
  virtual void share(const Params& info) = 0;
  void setResultListener(Listener l) { listener_ = std::move(l); }
  void report(ShareResultCode code, const std::string& message) const {
    if (listener_) listener_(code, message);
  }

 private:
  Listener listener_;
};

/// What the agent is started with. The credentials come from the settings, never from code.
struct AgentConfig {
  std::string appKey, appSecret, privateKey, oauthLoginServer;
  std::string channelId = "0";
  /// When not empty, loadAllPlugins() makes a user plug-in whose login succeeds with this
  /// result text ("userId@token@headImageUrl"). Empty: the channel offers no login.
  std::string loginResult;
};

class AgentManager {
 public:
  static AgentManager& getInstance();
  /// Keeps the configuration for loadAllPlugins(); the secrets are never printed.
  void init(const AgentConfig& config);
  /// Makes the plug-ins the configuration offers and adds those registered beforehand.
  void loadAllPlugins();
  /// Drops every plug-in and the configuration (tests; a real channel never unloads).
  void unloadAllPlugins();
  /// Plug-ins of the channel (tests and channel ports register theirs before loadAllPlugins).
  void registerUserPlugin(std::shared_ptr<UserPlugin> plugin);
  void registerPaymentPlugin(const std::string& key, std::shared_ptr<PaymentPlugin> plugin);
  void registerSharePlugin(std::shared_ptr<SharePlugin> plugin);

  std::shared_ptr<UserPlugin> getUserPlugin() const { return user_; }
  const std::map<std::string, std::shared_ptr<PaymentPlugin>>& getPayPlugin() const { return pay_; }
  std::shared_ptr<SharePlugin> getSharePlugin() const { return share_; }
  std::string getChannelId() const { return config_.channelId; }
  void setIsAnaylticsEnabled(bool on) { analytics_ = on; }
  bool isAnaylticsEnabled() const { return analytics_; }
  bool initialised() const { return initialised_; }

 private:
  AgentConfig config_;
  bool initialised_ = false, analytics_ = false;
  std::shared_ptr<UserPlugin> user_, pendingUser_;
  std::map<std::string, std::shared_ptr<PaymentPlugin>> pay_, pendingPay_;
  std::shared_ptr<SharePlugin> share_, pendingShare_;
};

}  // namespace sdk

// The client's one bridge to the channel SDK framework (sdk_framework.h): channel login,
// logout and exit, the tool bar, payment, sharing and analytics. Made once at start when
// IS_USE_PLUGIN is on (see PluginChannel::create) and kept for the whole run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/sdk_framework.h"

namespace tw {
class Settings;
}

/// Credentials and choices of the bridge, all settings ("sdk.appKey", "sdk.appSecret",
/// "sdk.privateKey", "sdk.loginResult", "sdk.paymentPlugin", "sdk.shareSiteUrl").
struct PluginSettings {
  std::string appKey, appSecret, privateKey;
  std::string loginResult;    ///< a channel account for the stand-in framework; "" = none
  std::string paymentPlugin;  ///< key of the payment plug-in to pay through; "" = the first
  std::string shareSiteUrl;
  static PluginSettings fromSettings(const tw::Settings& settings);
};

class PluginChannel : public std::enable_shared_from_this<PluginChannel> {
 public:
  using Completion = std::function<void(bool success)>;
  /// Starts the framework with the credentials and LOGIN_SERVER_URL + "OAuth", loads its
  /// plug-ins, takes CHANNELID from it, listens to every plug-in and switches analytics on.
  static std::shared_ptr<PluginChannel> create(const PluginSettings& settings);
  /// The bridge made at start (null when IS_USE_PLUGIN is off); set by setShared.
  static std::shared_ptr<PluginChannel> shared();
  static void setShared(std::shared_ptr<PluginChannel> bridge);

  /// The end callback (the last one set wins; a second argument of the old interface is not
  /// kept). Login results reach it (true on success; false on failure, cancel, network error
  /// or a login that was not needed) and so do logout results (false). It stays until the
  /// next setEndCallBack, so every later result reaches it; share results go to share()'s own
  /// completion instead.
  void setEndCallBack(Completion callback);
  /// Starts the channel login; without a user plug-in nothing happens and nothing completes.
  void login();
  bool isLogined() const;
  std::string getUserID() const;  ///< "0" without a user plug-in

  void logout();
  void exit();
  void enterPlatform();
  void showToolBar();
  void hideToolBar();
  void accountSwitch();
  void realNameRegister();
  void antiAddictionQuery();
  /// "submitLoginGameRole" with the role record's eight keys and ext "", then the role's log
  /// record on the log channel.
  void submitLoginGameRole(const nlohmann::json& role);

  /// Shares the share record; `done` (may be empty) gets this share's result only.
  void share(const nlohmann::json& mediaType, const nlohmann::json& shareTo,
             const std::string& imagePath = {}, Completion done = {});
  /// Pays for the product record through one payment plug-in (the one the settings name, else
  /// the first by key). False when there is none.
  bool pay();

  /// The share record share() sends (for callers and tests).
  sdk::Params shareRecord(const nlohmann::json& mediaType, const nlohmann::json& shareTo,
                          const std::string& imagePath) const;
  /// The product record pay() sends.
  static sdk::Params productRecord();

 private:
  explicit PluginChannel(PluginSettings settings) : settings_(std::move(settings)) {}
  void onUserResult(sdk::UserActionResultCode code, const std::string& message);
  void onPayResult(sdk::PayResultCode code, const std::string& message);
  void onShareResult(sdk::ShareResultCode code, const std::string& message);
  void callUser(const std::string& name, const sdk::Params& params = {});
  void finishLogin(bool success);

  PluginSettings settings_;
  Completion loginDone_, shareDone_;
};

/// Splits a channel login result "userId@token@headImage" into USER_ID (as text), TOKEN and
/// HEADIMAGE; missing parts leave their globals empty.
void applyChannelLoginResult(const std::string& message);

// The title screen and the login road: update check, system notice, zone list and default
// zone, "LoginAuth", "GetServerConnectionInfo", "Login", then enterGame (enter_game.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"
#include "platform/ui/layout.h"

namespace tw {
class Storage;
class UpdateDownloader;
namespace ui {
class Widget;
}
}  // namespace tw

/// Device facts the road reads: the storage of "advance" and "lastLoginType", the device
/// identifier and the target platform. Defaults: tw::Storage / tw::Device instances.
struct LoginEnv {
  tw::Storage* storage = nullptr;
  std::function<std::string()> deviceId;
  std::function<std::string()> target;
};
void setLoginEnv(LoginEnv env);
tw::Storage& loginStorage();
std::string loginDeviceId();
std::string loginTarget();

/// The game server's address ("http://ip:port/") from a "GetServerConnectionInfo" reply: a
/// plain host name or IPv4/IPv6 text and a port in 1..65535; anything else gives nothing
/// rather than becoming a request address.
std::optional<std::string> gameAddressFrom(const nlohmann::json& reply);

/// The notice text of the last accepted "GetSystemNotice".
extern std::optional<std::string> NOTICE_DATA;
/// Every button of the road plays this when pressed.
inline constexpr const char* kLoginClickSound = "sound/ui/clickBotton1.wav";

/// The notice pop-up: "ui/notice_1.json" in the pop-up wrapper; "Button_confirm" runs the
/// continuation once and removes the pop-up.
class SystemNotice : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/notice_1.json";
  static std::shared_ptr<SystemNotice> create(const std::string& text, std::function<void()> next);
};

class BeginScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "ui/begin_scene_1.json";
  static constexpr const char* kLoginLayout = "ui/begin_scene_login.json";
  static constexpr const char* kQuickSuffix = "_9527";
  static std::shared_ptr<BeginScene> create();
  ~BeginScene() override;

  // The road (in order).
  void showCheckUpdateLayout();  ///< check_update.cpp
  void getNoticeDataBegin();
  void showSystemNotice(std::optional<std::string> text = std::nullopt);
  void loadServerList();
  void onStartButton();
  void login();
  void getServerConnInfo(const std::string& zoneName);
  void showLoginLayer();
  void showSDKLoginLayer();
  void onSwitchAccount();
  void showBtn();
  void disShowBtn();
  void setDefaultLoginServer();
  void setLoginServer(const nlohmann::json& zone);
  /// The zone pop-up (ServerList) over the zone list: a picked zone becomes the zone, then the
  /// start buttons show; its close button only shows the buttons. No control opens it.
  void showServerList();

  // State, for the screens that follow and for tests.
  tw::ui::Widget* root() const { return root_.get(); }
  const std::string& zoneName() const { return zoneName_; }
  int loginType() const { return loginType_; }
  bool resetFlag() const { return reset_; }
  const nlohmann::json& zoneList() const { return *zoneList_; }
  tw::UpdateDownloader* downloader() const { return downloader_.get(); }
  /// Update progress shown on the panel ("lbl_progress", "prg_update").
  void showUpdateProgress(int percent);

  void onEnterTransitionDidFinish() override;
  void onExit() override;

 private:
  BeginScene() = default;
  void build();
  void wireButtons();
  void afterNotice();
  void sendLogin();
  template <class T = tw::ui::Widget>
  T* widget(const char* name) const;

  std::shared_ptr<tw::ui::Widget> root_;
  std::string deviceId_;
  int loginType_ = 1;
  bool reset_ = false;
  std::string zoneName_ = "测试一服";
  // Shared with the zone pop-up, which marks the played zones in it.
  std::shared_ptr<nlohmann::json> zoneList_ = std::make_shared<nlohmann::json>();
  nlohmann::json zoneRecord_;
  std::weak_ptr<tw::Node> loginPopup_;
  std::unique_ptr<tw::UpdateDownloader> downloader_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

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

  // State, for the screens that follow and for tests.
  tw::ui::Widget* root() const { return root_.get(); }
  const std::string& zoneName() const { return zoneName_; }
  int loginType() const { return loginType_; }
  bool resetFlag() const { return reset_; }
  const nlohmann::json& zoneList() const { return zoneList_; }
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
  nlohmann::json zoneList_;
  nlohmann::json zoneRecord_;
  std::weak_ptr<tw::Node> loginPopup_;
  std::unique_ptr<tw::UpdateDownloader> downloader_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

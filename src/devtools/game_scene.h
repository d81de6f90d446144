// The debug menu of the development setting, its first scene. Before login it shows the
// title "Brightmoor" (a tap opens the title screen and its regular login road), the device
// line and, once "GetServerNames" has answered, the server entry "测试一服"; a tap on that
// entry runs the direct login: "GetServerConnectionInfo", "LoginAuth", then "Login" with
// type 2 and reset false, whose reply becomes PLAYER_DATA and builds the data root. After
// login the title layer is hidden and the menu is shown.
#pragma once

#include <memory>

#include "platform/scene/node.h"

namespace tw::ui {
class Text;
class Widget;
}  // namespace tw::ui

class GameScene : public tw::Scene {
 public:
  static constexpr const char* kServerName = "测试一服";
  static std::shared_ptr<GameScene> create();

  /// Sends "GetServerNames"; on the reply (development setting only) adds the server entry
  /// "btn_server" to `layer`.
  void loadServerList(tw::Node* layer);
  /// The direct login of the server entry (each tap runs it again).
  void directLogin();

  tw::Node* titleLayer() const { return titleLayer_; }
  tw::Node* menuLayer() const { return menuLayer_; }
  tw::ui::Text* serverEntry() const { return serverEntry_; }

 private:
  GameScene() = default;
  void build();
  void sendLogin();
  void loggedIn();

  tw::Node* titleLayer_ = nullptr;
  tw::Node* menuLayer_ = nullptr;
  tw::ui::Text* serverEntry_ = nullptr;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The settings pop-up opened from the player's portrait on the world map: head image,
// nickname with renaming ("role.ChangeName" through the input dialog), player id, the music
// and sound switches (PlayerInfo::setMusic / setSound), the contact lines with the chat group
// of the settings, and the installed version.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hub/hub_popup.h"

namespace tw::ui {
class ImageView;
}

class SettingLayer : public HubPopup {
 public:
  static constexpr const char* kLayout = "ui/setting.json";
  static constexpr const char* kSwitchOn = "ui/common/pic_btn_music_pop_set_main_open.png";
  static constexpr const char* kSwitchOff = "ui/common/pic_btn_music_pop_set_main_close.png";

  static std::shared_ptr<SettingLayer> create(std::function<void()> onClose = {});
  /// Shows the on or off picture in `image`, then runs `then` (if any).
  void changeSwitchState(tw::ui::ImageView* image, bool on, std::function<void()> then = {});
  /// The share button's action: nothing.
  void shareImage() {}
  /// Opens the rename dialog (over this screen).
  void openRename();
  /// Sends "role.ChangeName" with `name`; an accepted one updates the model and the label.
  void rename(const std::string& name);
  void exit();

 private:
  void build();

  std::function<void()> onClose_;
};

/*
 * Fills the settings pop-up from the player model and wires its buttons once, when create builds
 * it. The switches and the rename ask the server first and leave the screen as it is until their
 * callback runs; only then are the picture or the label brought in line with the new state.
 * Callbacks hold the screen weakly and fetch the player anew, since either may be gone by the time
 * they run.
 */
#include "hub/setting_layer.h"

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "hub/head_image.h"
#include "hub/hub_settings.h"
#include "platform/ui/ui.h"
#include "ui/common_dialogs.h"
#include "ui/player_info.h"

namespace {
using json = nlohmann::json;
}

// build calls shared_from_this, so it has to run after make_shared has given the layer an owner;
// calling it from a constructor would throw.
std::shared_ptr<SettingLayer> SettingLayer::create(std::function<void()> onClose) {
  auto layer = std::make_shared<SettingLayer>();
  layer->onClose_ = std::move(onClose);
  layer->build();
  return layer;
}

// A null image skips only the picture; `then` still runs.
void SettingLayer::changeSwitchState(tw::ui::ImageView* image, bool on, std::function<void()> then) {
  if (image) image->loadTexture(on ? kSwitchOn : kSwitchOff);
  if (then) then();
}

void SettingLayer::build() {
  loadPopupLayout(kLayout);
  auto player = GameData::getInstance().getPlayer();
  std::weak_ptr<SettingLayer> weak = std::static_pointer_cast<SettingLayer>(shared_from_this());
  const char* click = hubpopup::kClickSound;

  // 1. Head image, when the world map has fetched one.
  auto* portrait = widget("Panel_portrait");
  widget("Image_background", portrait);
  auto* portraitImage = widget<tw::ui::ImageView>("Image_portrait", portrait);
  headimage::ensureUpdateFolder();
  // Without a fetched head image the picture from the layout stays.
  if (headimage::hasHeadImage()) headimage::showIn(portraitImage);

  // 2. Share.
  onRelease(widget("Button_share"), [weak] {
    if (auto self = weak.lock()) self->shareImage();
  }, click);

  // 3, 4. Nickname and renaming.
  auto* namePanel = widget("Panel_name");
  widget<tw::ui::Text>("Label_value", namePanel)->setString(player ? player->nickName : "");
  onRelease(widget("Button_change_name", namePanel), [weak] {
    if (auto self = weak.lock()) self->openRename();
  }, click);

  // 5. Player id.
  auto* idPanel = widget("Panel_id");
  widget<tw::ui::Text>("Label_text", idPanel);
  widget<tw::ui::Text>("Label_value", idPanel)->setString(player ? std::to_string(player->id) : "");

  // 6, 7. The switches: redrawn from the model once the server accepted.
  auto wireSwitch = [&](const char* panelName, bool music) {
    auto* panel = widget(panelName);
    widget<tw::ui::Text>("Label_text", panel);
    auto* image = widget<tw::ui::ImageView>("Image_switch", panel);
    changeSwitchState(image, player && (music ? player->musicOn : player->soundOn));
    // The handler runs after build has returned, so it copies the image pointer and the music flag
    // instead of using build's locals by reference.
    onRelease(image, [weak, image, music] {
      auto p = GameData::getInstance().getPlayer();
      if (!p) return;
      // The picture follows what the model holds when the callback runs, not the value that was
      // asked for. The lock also guards the raw image pointer, which is used only while the layer
      // lives.
      auto redraw = [weak, image, music] {
        auto self = weak.lock();
        auto q = GameData::getInstance().getPlayer();
        if (self && q) self->changeSwitchState(image, music ? q->musicOn : q->soundOn);
      };
      if (music) PlayerInfo::setMusic(!p->musicOn, redraw);
      else PlayerInfo::setSound(!p->soundOn, redraw);
    }, click);
  };
  wireSwitch("Panel_music", true);
  wireSwitch("Panel_sound", false);

  // 8, 9. Contact lines.
  auto* info = widget("Panel_info");
  widget<tw::ui::Text>("Label_text", widget("Panel_weibo", info))->setString("Brightmoor");
  widget<tw::ui::Text>("Label_text", widget("Panel_weixin", info))->setString("morrowvane");
  widget<tw::ui::Text>("Label_text", widget("Panel_qq", info))->setString("QQ群：" + hubSettings().chatGroupNumber);
  onRelease(widget("Button_developer", info), [] {}, click);
  onRelease(widget("Button_evaluate"), [] {}, click);

  // 10. Version.
  auto* company = widget("Panel_company");
  widget<tw::ui::Text>("Label_name", company);
  widget<tw::ui::Text>("Label_version", company)->setString("版本号：" + (VERSION.empty() ? std::string(DEFAULT_VERSION) : VERSION));

  // 11. Close.
  onRelease(widget("Button_close"), [weak] {
    if (auto self = weak.lock()) self->exit();
  }, click);
  show();
}

void SettingLayer::openRename() {
  std::weak_ptr<SettingLayer> weak = std::static_pointer_cast<SettingLayer>(shared_from_this());
  auto dialog = CommonInputDialogLayer::create("输入新名字", "请输入新名字", [weak](const std::string& name) {
    if (auto self = weak.lock()) self->rename(name);
  }, "确 定", "取 消");
  dialog->setName("RenameDialog");
  addChild(dialog, 20);
}

void SettingLayer::rename(const std::string& name) {
  if (name.empty()) return;  // the dialog already refuses an empty entry
  std::weak_ptr<SettingLayer> weak = std::static_pointer_cast<SettingLayer>(shared_from_this());
  // A refused name changes nothing. An accepted one goes into the model even when the screen has
  // been closed meanwhile; only the label needs the layer.
  netRequest_ChangeName(name, [weak, name](const json&, bool ok) {
    if (!ok) return;
    if (auto p = GameData::getInstance().getPlayer()) p->nickName = name;
    if (auto self = weak.lock()) self->widget<tw::ui::Text>("Label_value", self->widget("Panel_name"))->setString(name);
  });
}

void SettingLayer::exit() {
  // onClose_ or removeSelf may drop the last outside reference, so `keep` holds the layer until
  // the function ends.
  auto keep = shared_from_this();
  if (onClose_) onClose_();
  removeSelf();
}

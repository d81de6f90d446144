/*
 * Shows the name form and carries the entered name to the server and into the player data. One
 * touch handler serves both the name background and the confirm button, and only a release on the
 * button leads to confirm(). A name that is too long or refused leaves the layer up for another
 * try.
 */
#include "ui/tutorial/create_new_name_layer.h"

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "platform/base/utf8.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/ui_kit.h"

std::shared_ptr<CreateNewNameLayer> CreateNewNameLayer::create(std::function<void()> cb) {
  auto c = std::make_shared<CreateNewNameLayer>();
  c->callBack = std::move(cb);
  c->layout = tw::ui::loadLayout("tutorial_new_name.json");
  if (!c->layout) c->layout = tw::ui::Layout::create();
  // Half of the width beyond the design width keeps the layout centred: 100 extra units move it 50
  // to the right.
  const float wide = tw::Director::getInstance()->getVisibleSize().width - DESIGN_WIDTH;
  c->layout->setPositionX(c->layout->getPositionX() + wide / 2);
  c->layout->setTouchEnabled(true);
  c->addChild(c->layout);
  tw::Node* root = c->layout.get();
  c->img_up = tw::ui::require<tw::ui::Widget>(root, "img_up");
  c->img_name_bg = tw::ui::require<tw::ui::Widget>(root, "img_name_bg");
  c->tf_name = tw::ui::require<tw::ui::TextField>(c->img_name_bg, "tf_name");
  c->btn_yes = tw::ui::require<tw::ui::Widget>(c->img_up, "btn_yes");
  c->btn_role = tw::ui::require<tw::ui::Widget>(c->img_up, "btn_role");
  // A raw pointer, because a shared one held by the layer's own widgets would keep the layer
  // alive.
  CreateNewNameLayer* self = c.get();
  auto handler = [self](tw::ui::Widget* sender, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began && sender != self->btn_yes) uikit::playSound(uikit::kButtonSound);
    if (t == tw::ui::TouchEventType::Ended && sender == self->btn_yes) self->confirm();
  };
  c->img_name_bg->setTouchEnabled(true);
  c->img_name_bg->addTouchEventListener(handler);
  c->btn_yes->addTouchEventListener(handler);  // a button plays the click sound itself
  return c;
}

void CreateNewNameLayer::confirm() {
  const std::string text = tf_name->getString();
  // Counts characters, not bytes: five Chinese characters count as 5 although they take 15 bytes
  // in UTF-8.
  if (tw::utf8::length(text) > kMaxNameChars) {
    KindlyReminderLayer::show(kTooLong);
    return;
  }
  playerName = text;
  std::weak_ptr<tw::Node> weak = shared_from_this();
  const std::string name = text;
  netRequest_Rename(name, [weak, name](const nlohmann::json&, bool ok) {
    if (!ok) return;  // the request layer has shown the server's message; try again
    // Done before the layer is looked up, so an accepted name is stored even if the layer has gone
    // meanwhile.
    if (auto player = GameData::getInstance().getPlayer()) player->name = name;
    auto self = std::static_pointer_cast<CreateNewNameLayer>(weak.lock());
    if (!self) return;
    if (self->callBack) {
      // Run from a copy, so the callback may replace or clear callBack while it is running.
      auto cb = self->callBack;
      cb();
    }
    self->removeFromParent();
  });
}

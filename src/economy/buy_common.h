// What the purchase dialogs share: the player record they read, touch wiring with the sounds a
// press plays, the swinging page arrows, and paying a price after the server has accepted.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/ui_kit.h"

class PlayerModel;
namespace tw {
class Node;
namespace ui {
class Widget;
}
}  // namespace tw

namespace buyui {

/// The rows of a table (shared, read-only; an empty object when the table cannot be read).
template <class Conf>
std::shared_ptr<const nlohmann::json> rowsOf() {
  Conf t;
  std::shared_ptr<const nlohmann::json> d;
  if (t.load()) d = t.dictionary();
  return d ? d : std::make_shared<const nlohmann::json>(nlohmann::json::object());
}
/// rows[key] when it is an object row, else an empty object.
const nlohmann::json& rowAt(const nlohmann::json& rows, const std::string& key);

using uikit::kBackSound;
using uikit::kButtonSound;
inline constexpr const char* kSlideSound = "sound/ui/slide.wav";

/// The logged-in player's record (null before a login).
std::shared_ptr<PlayerModel> player();
/// Makes `w` touchable; the sounds play when a press begins, `fn` runs when it is released
/// inside. A button's own click sound is silenced (the dialog plays its own).
void onTouch(tw::ui::Widget* w, std::initializer_list<const char*> beganSounds, std::function<void()> fn);
/// The page arrows swing without end: left 10 points out to the left and back, right to the
/// right, 0.5 s each way.
void swingArrows(tw::Node* left, tw::Node* right);
/// Pays `price` premium after an accepted purchase: the balance an accepted reply carries
/// (a whole `premium` field of an object reply) is taken when present; otherwise the price is
/// taken off, down to 0 at worst.
void payPremiumAfterAccept(PlayerModel& p, long long price, const nlohmann::json& reply);

}  // namespace buyui

/*
 * Helpers for purchase screens: tolerant row lookup, touch wiring with sounds, swinging arrows,
 * and bringing the player's premium into line once a purchase is accepted.
 */
#include "economy/buy_common.h"

#include <algorithm>
#include <vector>

#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "platform/scene/action.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "ui/ui_kit.h"

namespace buyui {

const nlohmann::json& rowAt(const nlohmann::json& rows, const std::string& key) {
  // Static, so the returned reference stays valid when there is no matching object row.
  static const nlohmann::json empty = nlohmann::json::object();
  if (!rows.is_object()) return empty;
  auto it = rows.find(key);
  return it != rows.end() && it->is_object() ? *it : empty;
}

std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }

void onTouch(tw::ui::Widget* w, std::initializer_list<const char*> beganSounds, std::function<void()> fn) {
  if (!w) return;
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  // Copied because the initializer list's array is gone by the time a touch arrives.
  std::vector<std::string> sounds(beganSounds.begin(), beganSounds.end());
  w->addTouchEventListener([sounds, fn = std::move(fn)](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began)
      for (const auto& s : sounds) uikit::playSound(s);
    if (type == tw::ui::TouchEventType::Ended && fn) fn();
  });
}

namespace {
// The two moves cancel out, so the node never drifts from its place.
void swing(tw::Node* n, float dx) {
  if (!n) return;
  n->runAction(tw::RepeatForever::create(tw::Sequence::create(tw::MoveBy::create(0.5f, tw::Vec2{dx, 0}),
                                                              tw::MoveBy::create(0.5f, tw::Vec2{-dx, 0}))));
}
}  // namespace

void swingArrows(tw::Node* left, tw::Node* right) {
  swing(left, -10);
  swing(right, 10);
}

// A balance in the reply wins over the price: holding 100, a reply of 70 uses 30 and one of 120
// adds 20.
void payPremiumAfterAccept(PlayerModel& p, long long price, const nlohmann::json& reply) {
  if (reply.is_object() && reply.contains("premium") && jf::isNum(reply["premium"])) {
    const long long held = std::max(0LL, jf::whole(reply["premium"]));
    if (held <= p.premium) {
      p.usePremium(p.premium - held);
    } else {
      p.addPremium(held - p.premium);
    }
    return;
  }
  // Without a balance the price is clamped to what is held, so a price of 50 against 30 uses 30.
  p.usePremium(std::min(std::max(0LL, price), p.premium));
}

}  // namespace buyui

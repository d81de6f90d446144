/*
 * Opens the pop-ups over a host held weakly: each opener locks it, gives up when the host or its
 * parent node is gone, and adds its layer at z-order 100. The close callbacks of the mailbox and
 * the sign-in lock the host again, since it may have gone while the pop-up was up.
 */
#include "hub/hub_popups.h"

#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "hub/mail_layers.h"
#include "hub/setting_layer.h"
#include "hub/sign_layer.h"
#include "platform/scene/node.h"

namespace hubpopups {

using json = nlohmann::json;

bool isHaveNewMails(const json& mails) {
  if (!mails.is_object()) return false;
  for (const auto& [key, mail] : mails.items()) {
    (void)key;
    if (jf::flagAt(mail, "isNew")) return true;
  }
  return false;
}

// No player model counts as not signed in yet, so the dot is shown.
bool signDotWanted() {
  auto player = GameData::getInstance().getPlayer();
  return !player || jf::wholeAt(player->dailySignReward, "isSign") != 1;
}

void openMailBoxWith(const std::weak_ptr<HubPopupHost>& host, std::shared_ptr<json> mails) {
  auto h = host.lock();
  if (!h || !h->popupParent()) return;
  // The layer and its callback share one mail object, so the dot reflects what was read or deleted
  // inside the mailbox.
  auto layer = MailBoxLayer::create(mails, [host, mails] {
    if (auto alive = host.lock()) {
      alive->updateCurrency();
      alive->showMailDot(isHaveNewMails(*mails));
    }
  });
  h->popupParent()->addChild(layer, 100);
}

void openMailBox(const std::weak_ptr<HubPopupHost>& host) {
  netRequest_SeeEmail([host](const json& reply, bool ok) {
    if (!ok) return;
    // An accepted reply whose `email` is not an object opens an empty mailbox.
    const json email = jf::get(reply, "email", json::object());
    openMailBoxWith(host, std::make_shared<json>(email.is_object() ? email : json::object()));
  });
}

void openSignIn(const std::weak_ptr<HubPopupHost>& host) {
  auto h = host.lock();
  if (!h || !h->popupParent()) return;
  auto layer = SignLayer::create([host] {
    if (auto alive = host.lock()) {
      alive->updateCurrency();
      alive->showSignDot(signDotWanted());
    }
  });
  h->popupParent()->addChild(layer, 100);
}

void openSettings(const std::weak_ptr<HubPopupHost>& host) {
  auto h = host.lock();
  if (!h || !h->popupParent()) return;
  h->popupParent()->addChild(SettingLayer::create([] {}), 100);
}

}  // namespace hubpopups

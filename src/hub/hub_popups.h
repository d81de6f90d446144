// How the world map opens its mail, sign-in and settings pop-ups and what it does when they
// close. The world map (or a test) implements HubPopupHost; the openers hold it weakly, so a
// host that went away is simply not told.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace tw {
class Node;
}

class HubPopupHost {
 public:
  virtual ~HubPopupHost() = default;
  /// Where the pop-ups are added (the world map itself).
  virtual tw::Node* popupParent() = 0;
  /// The currency counters are written again.
  virtual void updateCurrency() {}
  virtual void showMailDot(bool shown) { (void)shown; }
  virtual void showSignDot(bool shown) { (void)shown; }
};

namespace hubpopups {

/// True when any mail of the object is unread (`isNew`).
bool isHaveNewMails(const nlohmann::json& mails);
/// The sign-in red dot: shown while the player model's dailySignReward.isSign is not 1.
bool signDotWanted();
/// Sends "email.SeeEmail" and, once accepted, opens the mailbox with the reply's `email`
/// object; when it closes: updateCurrency, then the mail dot from that (changed) object.
void openMailBox(const std::weak_ptr<HubPopupHost>& host);
/// Opens the mailbox over a mail object already fetched (shared with the caller).
void openMailBoxWith(const std::weak_ptr<HubPopupHost>& host, std::shared_ptr<nlohmann::json> mails);
/// Opens the sign-in; when it closes: updateCurrency, then the sign dot.
void openSignIn(const std::weak_ptr<HubPopupHost>& host);
/// Opens the settings with an on-close action that does nothing.
void openSettings(const std::weak_ptr<HubPopupHost>& host);

}  // namespace hubpopups

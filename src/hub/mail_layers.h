// The mailbox pop-ups over the world map: the list of mail (MailBoxLayer) and one mail's
// detail (MailDetailLayer). The mail object is the `email` field of an "email.SeeEmail" reply
// (send time in ms as text -> {title, content, sendPeople, goods, isNew, isGetGoods}); the
// screens change it in place (read, claimed, deleted), so whoever opened them reads it again
// when the list closes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "hub/hub_popup.h"
#include "platform/base/types.h"

namespace tw::ui {
class Button;
class ListView;
class Widget;
}  // namespace tw::ui

class MailBoxLayer : public HubPopup {
 public:
  static constexpr const char* kLayout = "ui/mailbox.json";
  static constexpr tw::Color3B kGrey{169, 171, 165};
  static constexpr tw::Color3B kRed{255, 120, 120};
  static constexpr const char* kUnreadIcon = "ui/common/icon_unread_mail_main.png";
  static constexpr const char* kReadIcon = "ui/common/icon_read_mail_main.png";

  static std::shared_ptr<MailBoxLayer> create(std::shared_ptr<nlohmann::json> mails, std::function<void()> onClose = {});

  struct Age {
    std::string text;
    tw::Color3B colour;
  };
  /// The age of a mail sent at `sendMs`: whole local calendar days between its date and today's
  /// (`nowSeconds`; the device clock of GameNotice when absent): "N天前" in grey below 7 days
  /// and red from 7 on; "刚刚" in grey for today or a later send time.
  static Age calTime(long long sendMs);
  static Age calTime(long long sendMs, double nowSeconds);

  /// What a release on a row's Panel_touch does: an unread mail is marked read by the server
  /// first ("email.GetEmailGoods", getGoods false), then the detail opens.
  void openMail(const std::string& key);
  /// Runs the on-close action and removes the list.
  void exit();

  tw::ui::ListView* list() const { return list_; }
  /// The row of a mail, null when it has none.
  tw::ui::Widget* rowOf(const std::string& key) const;
  const nlohmann::json& mails() const { return *mails_; }

 private:
  void build();
  void fillRow(tw::ui::Widget* row, const std::string& key);
  void detailClosed(const std::string& key, bool deleted, bool claimed);

  std::shared_ptr<nlohmann::json> mails_;
  std::function<void()> onClose_;
  tw::ui::ListView* list_ = nullptr;
  std::vector<std::string> rowKeys_;  // the mail key of each list item, in list order
  bool opening_ = false;
};

class MailDetailLayer : public HubPopup {
 public:
  static constexpr const char* kLayout = "ui/mail_detail.json";
  /// `detail`: {timestamp, title, content, rewards, sender, isReceiveRewards}.
  static std::shared_ptr<MailDetailLayer> create(const nlohmann::json& detail,
                                                 std::function<void(bool isDeleted, bool isReceiveRewards)> onClose = {});
  /// "领取" (claim) or "删除" (delete), as the confirm button says.
  void confirm();
  void exit();

  bool isDeleted = false;
  bool isReceiveRewards = false;
  const nlohmann::json& detail() const { return detail_; }

 private:
  void build();
  void showClaimed();

  nlohmann::json detail_;
  std::function<void(bool, bool)> onClose_;
  tw::ui::ListView* rewards_ = nullptr;
  tw::ui::Widget* tips_ = nullptr;
  tw::ui::Button* confirm_ = nullptr;
  bool busy_ = false;
};

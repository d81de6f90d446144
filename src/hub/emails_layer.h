// The older mail list and its detail. The list shows the opener's mails (unread first, each
// group newest first) with their days left and first attachment; selecting one marks it read
// on the server and opens the detail, which shows the body and every attachment and claims
// them. The opener is a NewEmailHost, whose dot the list sets when it closes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "hub/social_rules.h"
#include "platform/scene/node.h"
#include "ui/guide_model.h"

namespace tw::ui {
class Widget;
class Button;
class ListView;
class ScrollView;
class Text;
}  // namespace tw::ui
class PopLayoutEffect;
class MaterialItemLayer;

/// What the mail list needs of its opener: the new-mail flag and the operation that shows it.
struct NewEmailHost {
  virtual ~NewEmailHost() = default;
  bool isHaveNewEmail = false;
  virtual void setEmailsPoint(bool show) = 0;
};

class EmailsLayer : public tw::Node {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/emails_layer_1.json";
  static constexpr const char* kReadTexture = "ui/emails/emails_bg_readed.png";
  static constexpr const char* kUnreadIcon = "ui/emails/mailbox_icon_unread.png";
  static constexpr const char* kReadIcon = "ui/emails/mailbox_icon_read.png";

  /// `mails` is the opener's list, changed in place; `onClose` may be empty.
  static std::shared_ptr<EmailsLayer> create(std::shared_ptr<json> mails, std::function<void()> onClose = {});

  /// Redraws the row of the mail at `mailIndex` of the list (read texture, cell).
  void refreshRow(std::size_t mailIndex);
  void close();
  void showTask_16();

  std::shared_ptr<json> mails;
  std::vector<std::size_t> order;  ///< mail index of each row
  tw::ui::Widget* emails_pnl_bottom = nullptr;
  tw::ui::Widget* img_role = nullptr;
  tw::ui::Widget* emails_btn_close = nullptr;
  tw::ui::ListView* emails_ltv = nullptr;
  GuideHooks hooks;

 private:
  void build();
  void fillRow(tw::ui::Widget* row, const json& mail);
  void select(std::size_t row);
  std::function<void()> onClose_;
  std::shared_ptr<PopLayoutEffect> popup_;
  std::shared_ptr<tw::ui::Widget> rowModel_;
  bool closed_ = false;
};

class EmailDetailLayer : public tw::Node {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/emails_layer_2.json";
  static constexpr const char* kItemPopLayout = "daily_login_item_desc.json";
  static constexpr int kPerRow = 5;
  static constexpr int kRows = 6;

  /// The detail of mail `index` of `mails` (the list's own records).
  static std::shared_ptr<EmailDetailLayer> create(std::shared_ptr<json> mails, std::size_t index);
  void close();
  void showTask_16();

  json& mail() { return (*mails)[index]; }
  std::shared_ptr<json> mails;
  std::size_t index = 0;
  std::vector<social::Attachment> attachments;
  std::vector<MaterialItemLayer*> cells;
  float rowsGrowthApplied = 0, bodyGrowthApplied = 0;
  tw::ui::Widget* email_pnl_bottom = nullptr;
  tw::ui::Text* emails_lbl_title = nullptr;
  tw::ui::Widget* emails_btn_get = nullptr;
  tw::ui::Widget* emails_btn_close = nullptr;
  tw::ui::Widget* emails_img_geted = nullptr;
  tw::ui::ScrollView* emails_srv_details = nullptr;
  tw::ui::Text* emails_lbl_name = nullptr;
  tw::ui::Text* emails_lbl_detail = nullptr;
  tw::ui::Text* emails_lbl_from = nullptr;
  tw::ui::Widget* emails_pnl_appendix = nullptr;
  tw::ui::Widget* rows[kRows] = {};
  GuideHooks hooks;

 private:
  void build();
  void layoutBody();
  void layoutAttachments();
  void openItemPop(const social::Attachment& a);
  void claim();
  std::shared_ptr<PopLayoutEffect> popup_;
};

/*
 * Shows the player's mails as a list and one mail in detail, and claims what is attached to it.
 * Both layers work on the same shared JSON array, so a flag the detail sets on a record is what
 * the list reads when it redraws that row. Selecting a row asks the server first and opens the
 * detail, as a child of the list, once the reply is good. Claiming credits the attachments
 * locally, redraws the list's row and closes the detail. Callbacks hold the layers weakly, so a
 * reply that comes after a layer is gone does nothing.
 */
#include "hub/emails_layer.h"

#include <cstring>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "hub/social_widgets.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/list_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/tutorial/drama_dialogue.h"
#include "ui/tutorial/mask_layer.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;
using tw::ui::Widget;

constexpr const char* kTabSound = "sound/ui/tab.wav";
constexpr const char* kClickSound = "sound/ui/clickBotton1.wav";

// Gives 0 when no player is loaded.
long long playerId() {
  auto p = GameData::getInstance().getPlayer();
  return p ? p->id : 0;
}

// The cell's picture is centred at (48, 77) of the cell: puts that point at `at`.
void centreAt(MaterialItemLayer& cell, tw::Vec2 at) { cell.setPosition({at.x - 48, at.y - 77}); }

bool hasAttachments(const json& mail) { return !social::mailAttachments(mail).empty(); }

// A missing key, a record that is no object and a value that is no boolean all read as false, so a
// number 1 does not count as set.
bool flag(const json& mail, const char* key) {
  return mail.is_object() && mail.contains(key) && mail.at(key).is_boolean() && mail.at(key).get<bool>();
}

std::shared_ptr<MaterialItemLayer> attachmentCell(const social::Attachment& a) {
  auto cell = MaterialItemLayer::create();
  cell->setData(a.quality, a.icon, std::nullopt, a.count, a.scale);
  return cell;
}

// The level counts as completed when the data root's task table holds it with isCompleted.
bool levelCompleted(const char* level) {
  // Without a data root or a "mission" table the level counts as not completed, which keeps the
  // guide step from starting.
  auto data = GameData::getInstance().playerData();
  if (!data || !data->is_object() || !data->contains("mission")) return false;
  const json& tasks = data->at("mission");
  return tasks.is_object() && tasks.contains(level) && flag(tasks.at(level), "isCompleted");
}

}  // namespace

// ---------------------------------------------------------------- list

std::shared_ptr<EmailsLayer> EmailsLayer::create(std::shared_ptr<json> mails, std::function<void()> onClose) {
  // A null list becomes an empty array, since build() dereferences it. build() runs after
  // make_shared because it calls weak_from_this, which yields nothing inside a constructor.
  auto layer = std::make_shared<EmailsLayer>();
  layer->mails = mails ? std::move(mails) : std::make_shared<json>(json::array());
  layer->onClose_ = std::move(onClose);
  layer->build();
  return layer;
}

// Serves both the first fill and later redraws, so it has to be repeatable. The read texture is
// put on and not taken off again: a row goes from unread to read, not back.
void EmailsLayer::fillRow(Widget* row, const json& mail) {
  if (auto* t = tw::ui::find<tw::ui::Text>(row, "emails_lbl_title")) t->setString(social::fieldText(mail, "title"));
  if (auto* t = tw::ui::find<tw::ui::Text>(row, "emails_lbl_from")) t->setString(social::fieldText(mail, "sender"));
  if (auto* t = tw::ui::find<tw::ui::Text>(row, "emails_lbl_time")) t->setString(social::sendDateText(mail));
  if (auto* t = tw::ui::find<tw::ui::Text>(row, "emails_lbl_deadline"))
    t->setString(social::daysLeftText(mail, social::localDateOf(social::nowMs())));
  const bool read = flag(mail, "read");
  if (read)
    if (auto* b = dynamic_cast<tw::ui::Button*>(row)) b->loadTextures(kReadTexture, kReadTexture);
  // The slot is emptied first, or a redraw would stack a second cell on the old one. The cell
  // shows the first attachment, or a mailbox icon for the read state when there is none.
  if (auto* slot = tw::ui::find(row, "emails_pnl_item")) {
    slot->removeAllChildren();
    const auto atts = social::mailAttachments(mail);
    std::shared_ptr<MaterialItemLayer> cell;
    if (atts.empty()) {
      cell = MaterialItemLayer::create();
      cell->setData(1, read ? kReadIcon : kUnreadIcon, std::nullopt, 1);
    } else {
      cell = attachmentCell(atts.front());
    }
    cell->setName("emails_item_cell");
    const tw::Size s = slot->getContentSize();
    // For a slot of 100 by 100 the target is (50, 50), which places the cell at (2, -27).
    centreAt(*cell, {s.width / 2, s.height / 2});
    slot->addChild(cell);
  }
}

void EmailsLayer::build() {
  tw::ui::LayoutRef ref(kLayout);
  auto content = ref.root();
  emails_pnl_bottom = ref.require("emails_pnl_bottom");
  img_role = ref.require("img_role");
  emails_btn_close = ref.require("emails_btn_close");
  emails_ltv = ref.require<tw::ui::ListView>("emails_ltv");
  Widget* model = ref.require("emails_btn_email");
  // Cloned before the list is emptied, so the pattern row outlives whatever the list drops.
  rowModel_ = model->clone();
  emails_ltv->removeAllItems();

  // Rows are pushed in this order, so row r shows mail order[r]: with order {2, 0, 1} the first
  // row is mail 2. select() and refreshRow() translate through the same table, so rows and order
  // must not be changed apart from each other.
  order = social::mailOrder(*mails);
  for (std::size_t r = 0; r < order.size(); ++r) {
    json& mail = (*mails)[order[r]];
    // Written into the opener's own record, as the mails are edited in place.
    mail["ltvCount"] = r;
    auto row = rowModel_->clone();
    fillRow(row.get(), mail);
    emails_ltv->pushBackCustomItem(row);
  }
  img_role->setVisible(order.empty());

  // The layer owns the widgets and they own these listeners; a strong pointer here would close a
  // cycle and keep the layer alive for good.
  std::weak_ptr<tw::Node> weak = weak_from_this();
  auto me = [weak] { return std::static_pointer_cast<EmailsLayer>(weak.lock()); };
  emails_ltv->setTouchEnabled(true);
  emails_ltv->addEventListener([me](tw::ui::ListView* list, tw::ui::ListViewEvent e) {
    if (e == tw::ui::ListViewEvent::SelectedItemStart) uikit::playSound(kTabSound);
    if (e != tw::ui::ListViewEvent::SelectedItemEnd) return;
    // Checked for a negative value before the cast, which would otherwise turn it into a huge row
    // number.
    const long i = list->getCurSelectedIndex();
    if (auto l = me(); l && i >= 0) l->select(static_cast<std::size_t>(i));
  });
  for (Widget* w : {emails_btn_close, emails_pnl_bottom})
    social::onRelease(w, kClickSound, [me] {
      if (auto l = me()) l->close();
    });

  popup_ = PopLayoutEffect::create(content);
  addChild(popup_);

  hooks.add(16, [me] {
    if (auto l = me()) l->showTask_16();
  });
  if (auto p = GameData::getInstance().getPlayer()) hooks.runFor(*p);
}

// First half of guide step 16: a dialogue, then a mask over the first row that leads the player
// into a mail. The step is not saved here; the detail's showTask_16 does that when its own mask
// ends.
void EmailsLayer::showTask_16() {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !GuideHooks::shouldAct(*player, 16) || !levelCompleted("10108")) return;
  tw::Scene* scene = uikit::runningScene();
  if (!scene) return;
  auto dialogue = DramaDialogue::create();
  dialogue->addColorLayer(nullptr, 150.0f);
  dialogue->addDialogueText("left", "村长阿斑图", "", "系统消息、福利和奖励发放可是都在这儿呢，记得阅一下哟~");
  scene->addChild(dialogue->layout, UI_ZORDER);
  std::weak_ptr<tw::Node> weak = weak_from_this();
  dialogue->setEndCallBack([weak](std::any) {  // the dialogue keeps itself while shown
    // The list may have closed or the scene changed while the dialogue was up, so both are looked
    // up again, and an empty list has no row to mask.
    auto l = std::static_pointer_cast<EmailsLayer>(weak.lock());
    tw::Scene* s = uikit::runningScene();
    if (!l || !s || l->emails_ltv->getItemCount() == 0) return;
    s->addChild(MaskLayer::create(l->emails_ltv->getItem(0)), UI_ZORDER);
  });
  dialogue->nextDialogue();
}

// Searches for the row because the caller knows the mail index, not the row. A mail that has no
// row is left alone.
void EmailsLayer::refreshRow(std::size_t mailIndex) {
  for (std::size_t r = 0; r < order.size(); ++r)
    if (order[r] == mailIndex) fillRow(emails_ltv->getItem(r), (*mails)[mailIndex]);
}

void EmailsLayer::select(std::size_t row) {
  if (row >= order.size()) return;
  // The callback captures the mail index, not the row, since that is what the detail and
  // refreshRow() take.
  const std::size_t index = order[row];
  std::weak_ptr<tw::Node> weak = weak_from_this();
  netRequest_ReadEmail(playerId(), (*mails)[index].value("id", json()), [weak, index](const json&, bool ok) {
    auto l = std::static_pointer_cast<EmailsLayer>(weak.lock());
    // closed_ is tested as well because a closed layer can still be held by someone when the reply
    // arrives.
    if (!l || !ok || l->closed_) return;
    l->addChild(EmailDetailLayer::create(l->mails, index));
    json& mail = (*l->mails)[index];
    // Only a mail without attachments turns read on opening. One with attachments keeps its unread
    // look until claim() sets the flag, so unclaimed items stay noticeable in the list.
    if (!hasAttachments(mail) && !flag(mail, "read")) mail["read"] = true;
    l->refreshRow(index);
  });
}

void EmailsLayer::close() {
  // A second tap on the way out must not run onClose_ or send the request again.
  if (closed_) return;
  closed_ = true;
  // Removing the layer from its parent may drop the last reference, so this one keeps it alive to
  // the end of the method.
  auto keep = shared_from_this();
  if (onClose_) onClose_();
  std::weak_ptr<tw::Node> opener;
  // Taken before removeFromParent(), after which the parent can no longer be reached. It is weak
  // because the opener may be gone before the reply.
  if (getParent()) opener = getParent()->weak_from_this();
  netRequest_GetMainSceneFlags([opener](const json& reply, bool ok) {
    auto node = opener.lock();
    auto* host = dynamic_cast<NewEmailHost*>(node.get());
    // The third element is the new-mail flag. A shorter reply, or an opener that is no
    // NewEmailHost, leaves the dot as it was.
    if (!host || !ok || !reply.is_array() || reply.size() < 3) return;
    const json& v = reply[2];
    // Accepts a boolean or a number: true and 1 switch the dot on, 0 and any other kind switch it
    // off.
    const bool on = v.is_boolean() ? v.get<bool>() : (v.is_number() && v.get<double>() != 0);
    host->isHaveNewEmail = on;
    host->setEmailsPoint(on);
  });
  removeFromParent();
}

// ---------------------------------------------------------------- detail

std::shared_ptr<EmailDetailLayer> EmailDetailLayer::create(std::shared_ptr<json> mails, std::size_t index) {
  // The array is shared with the list, not copied. The index must be valid, as mail() does not
  // check it.
  auto layer = std::make_shared<EmailDetailLayer>();
  layer->mails = std::move(mails);
  layer->index = index;
  layer->build();
  return layer;
}

void EmailDetailLayer::build() {
  tw::ui::LayoutRef ref(kLayout);
  auto content = ref.root();
  email_pnl_bottom = ref.require("email_pnl_bottom");
  Widget* bg = ref.require("emails_img_bg_details_0");
  emails_lbl_title = tw::ui::require<tw::ui::Text>(bg, "emails_lbl_title");
  emails_btn_get = tw::ui::require(bg, "emails_btn_get");
  emails_btn_close = tw::ui::require(bg, "emails_btn_close");
  emails_img_geted = tw::ui::require(bg, "emails_img_geted");
  emails_srv_details = tw::ui::require<tw::ui::ScrollView>(bg, "emails_srv_details");
  emails_lbl_name = tw::ui::require<tw::ui::Text>(emails_srv_details, "emails_lbl_name");
  emails_lbl_detail = tw::ui::require<tw::ui::Text>(emails_srv_details, "emails_lbl_detail");
  emails_lbl_from = tw::ui::require<tw::ui::Text>(emails_srv_details, "emails_lbl_from");
  emails_pnl_appendix = tw::ui::require(emails_srv_details, "emails_pnl_appendix");
  Widget* apps = tw::ui::require(emails_pnl_appendix, "emails_pnl_apps");
  // The panels are numbered from 1 in the layout while rows counts from 0. The spelling of the
  // name has to match the layout file.
  for (int i = 0; i < kRows; ++i) rows[i] = tw::ui::require(apps, "eamils_pnl_apps" + std::to_string(i + 1));

  json& m = mail();
  m["reader"] = "队长：";
  emails_lbl_name->setString("队长：");
  emails_lbl_title->setString(social::fieldText(m, "title"));
  emails_lbl_from->setString(social::fieldText(m, "sender"));
  // The body goes first: layoutAttachments() adds bodyGrowthApplied to its own growth, and it also
  // fills attachments, which is tested below.
  layoutBody();
  layoutAttachments();

  const bool claimed = flag(m, "getAccessories");
  if (claimed) {
    emails_btn_get->setVisible(false);
    emails_img_geted->setVisible(true);
  }
  // Runs after the claimed case and can overlap it; with nothing attached there is nothing to
  // claim, so the button and the whole appendix go.
  if (attachments.empty()) {
    emails_btn_get->setVisible(false);
    emails_pnl_appendix->setVisible(false);
    emails_btn_close->setVisible(true);
  }

  std::weak_ptr<tw::Node> weak = weak_from_this();
  auto me = [weak] { return std::static_pointer_cast<EmailDetailLayer>(weak.lock()); };
  social::onRelease(emails_btn_get, uikit::kButtonSound, [me] {
    if (auto l = me()) l->claim();
  });
  for (Widget* w : {email_pnl_bottom, emails_btn_close})
    social::onRelease(w, kTabSound, [me] {
      if (auto l = me()) l->close();
    });

  popup_ = PopLayoutEffect::create(content);
  addChild(popup_);

  hooks.add(16, [me] {
    if (auto l = me()) l->showTask_16();
  });
  if (auto p = GameData::getInstance().getPlayer()) hooks.runFor(*p);
}

void EmailDetailLayer::layoutBody() {
  // The sample text in the layout serves as the measure of one line, so its length and the label's
  // height must be read before setString() replaces it. Both lengths are in bytes, so they compare
  // like with like for multi-byte text too.
  const std::size_t bytesPerLine = emails_lbl_detail->getString().size();
  const float layoutHeight = emails_lbl_detail->getContentSize().height;
  const std::string body = social::fieldText(mail(), "content");
  emails_lbl_detail->setString(body);
  const social::BodyGrowth g = social::bodyGrowth(body.size(), bytesPerLine, layoutHeight);
  if (g.extraLines > 0) {
    const tw::Size s = emails_lbl_detail->getContentSize();
    emails_lbl_detail->setTextAreaSize({s.width, g.labelHeight});
    emails_lbl_detail->setContentSize({s.width, g.labelHeight});
    // The sender and the appendix stand below the body and move down with it, so the longer text
    // does not run into them.
    for (Widget* w : {static_cast<Widget*>(emails_lbl_detail), static_cast<Widget*>(emails_lbl_from), emails_pnl_appendix}) {
      const tw::Vec2 p = w->getPosition();
      w->setPosition({p.x, p.y - g.moveDown});
    }
  }
  // Recorded even when nothing moved, for layoutAttachments() to enlarge the scroll area.
  bodyGrowthApplied = g.growth;
}

void EmailDetailLayer::layoutAttachments() {
  attachments = social::mailAttachments(mail());
  // At most 5 x 6 = 30 cells are drawn. Attachments beyond that stay in the vector, and claim()
  // still credits them.
  const int shown = std::min<int>(static_cast<int>(attachments.size()), kPerRow * kRows);
  const float rowHeight = rows[0]->getContentSize().height;
  std::weak_ptr<tw::Node> weak = weak_from_this();
  for (int k = 0; k < shown; ++k) {
    const social::Attachment a = attachments[static_cast<std::size_t>(k)];
    auto cell = attachmentCell(a);
    cell->setName("emails_app_cell");
    // Columns are 104 apart: attachment 7 falls in row 1, column 2, at x = 72 + 208 = 280.
    centreAt(*cell, {72.0f + 104.0f * static_cast<float>(k % kPerRow), 0.6f * rowHeight - 20});
    // The attachment is captured by value, so the callback does not depend on the vector staying
    // unchanged.
    cell->setItemCallBack([weak, a](MaterialItemLayer*) {
      uikit::playSound(kClickSound);
      if (auto l = std::static_pointer_cast<EmailDetailLayer>(weak.lock())) l->openItemPop(a);
    });
    // Plain pointers; the row panels own the cells.
    cells.push_back(cell.get());
    rows[k / kPerRow]->addChild(cell);
  }
  // Rounds up: 5 cells use (5 + 4) / 5 = 1 row, 7 cells use 2, and none use 0.
  const int usedRows = (shown + kPerRow - 1) / kPerRow;
  rowsGrowthApplied = social::rowsGrowth(usedRows, rowHeight);
  const float grow = rowsGrowthApplied + bodyGrowthApplied;
  if (grow != 0) {
    tw::Size inner = emails_srv_details->getInnerContainerSize();
    inner.height += grow;
    emails_srv_details->setInnerContainerSize(inner);
    // Positions count upwards from the bottom of the inner container. Making it 50 higher
    // therefore needs every block raised by 50 to keep its distance from the top.
    for (Widget* w : {static_cast<Widget*>(emails_lbl_name), static_cast<Widget*>(emails_lbl_detail),
                      static_cast<Widget*>(emails_lbl_from), emails_pnl_appendix}) {
      const tw::Vec2 p = w->getPosition();
      w->setPosition({p.x, p.y + grow});
    }
    // Comes after the resize, so that the view starts at the new top.
    emails_srv_details->jumpToTop();
  }
}

void EmailDetailLayer::openItemPop(const social::Attachment& a) {
  tw::ui::LayoutRef ref(kItemPopLayout);
  auto content = ref.root();
  Widget* pnl = ref.require("pnl_root");
  auto* frame = ref.require<tw::ui::ImageView>("img_icon_bg");
  // The frame follows the quality: quality 3 loads common/r3f.png.
  frame->loadTexture("common/r" + std::to_string(a.quality) + "f.png");
  auto* icon = ref.require<tw::ui::ImageView>("img_icon");
  icon->loadTexture(a.icon);
  icon->setScale(static_cast<float>(a.scale));
  ref.require<tw::ui::Text>("lbl_count")->setString(std::to_string(a.count));
  auto* name = ref.require<tw::ui::Text>("lbl_name");
  name->setString(a.name.value_or(""));
  name->setFontSize(24);
  name->enableOutline(tw::Color4B{0, 0, 0, 160}, 1);
  auto* desc = ref.require<tw::ui::Text>("lbl_desc");
  desc->setString(a.desc);
  desc->setVisible(!a.desc.empty());
  auto pop = PopLayoutEffect::create(content);
  pop->setName("emails_item_pop");
  // Weak, because the pop-up owns the panel that holds this listener.
  std::weak_ptr<tw::Node> weakPop = pop;
  social::onRelease(pnl, "", [weakPop] {
    if (auto p = weakPop.lock()) p->removeFromParent();
  });
  addChild(pop);
}

// Nothing is credited or marked until the server accepts. Then the record is flagged, the
// attachments are booked, the list row is redrawn and the detail closes, in that order, since the
// redraw reads the flags and finds the list through the parent.
void EmailDetailLayer::claim() {
  std::weak_ptr<tw::Node> weak = weak_from_this();
  netRequest_GetEmailAccessories(playerId(), mail().value("id", json()), [weak](const json& reply, bool ok) {
    auto l = std::static_pointer_cast<EmailDetailLayer>(weak.lock());
    if (!l || !ok) return;
    json& m = l->mail();
    m["getAccessories"] = true;
    m["read"] = true;
    for (const auto& a : social::mailAttachments(m)) {
      if (a.currency) {
        social::creditCurrency(a.field, a.count);
        continue;
      }
      // The reply may overrule the mail's count for an item: a mail that says 1 with a reply entry
      // of the same id and count 5 adds 5. Without a matching entry the mail's own count stands.
      long long count = a.count;
      if (reply.is_array())
        for (const auto& r : reply)
          if (r.is_object() && social::fieldText(r, "id") == a.field) count = social::fieldNumber(r, "count");
      DepotManager::add(social::itemKey(a.field), count);
    }
    if (auto* list = dynamic_cast<EmailsLayer*>(l->getParent())) list->refreshRow(l->index);
    l->close();
  });
}

// Second half of guide step 16, over the claim button. The end callback fetches the player anew
// and captures nothing of this layer, as the mask belongs to the scene and may outlive it.
void EmailDetailLayer::showTask_16() {
  auto player = GameData::getInstance().getPlayer();
  tw::Scene* scene = uikit::runningScene();
  if (!player || !scene || !GuideHooks::shouldAct(*player, 16)) return;
  auto mask = MaskLayer::create(emails_btn_get);
  mask->setEndCallBack([](std::any) {
    if (auto p = GameData::getInstance().getPlayer()) p->saveGuideTask(16);
  });
  scene->addChild(mask, UI_ZORDER);
}

void EmailDetailLayer::close() {
  // Holds the layer until the method returns, since the parent may own the last reference.
  auto keep = shared_from_this();
  removeFromParent();
}

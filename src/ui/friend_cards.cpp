/*
 * Builds friend cards from a JSON record and wraps each in a popup effect. build() does the work
 * common to both cards, and each create() then adds the finished root to the card through popup_.
 * Button callbacks hold the card weakly, so they do nothing after it is destroyed. The removal
 * card sends its request only from the confirmation panel and closes when the server reports
 * success.
 */
#include "ui/friend_cards.h"

#include "core/net_wrappers.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;

// Integers print plainly, while fractions go through std::to_string with six decimals: 1.5 gives
// "1.500000". Missing keys and other types give "".
std::string textOf(const json& rec, const char* key) {
  if (!rec.is_object() || !rec.contains(key)) return "";
  const json& v = rec.at(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) return std::to_string(v.get<double>());
  return "";
}

}  // namespace

void FriendPopLayer::onRelease(tw::ui::Widget* w, std::function<void()> fn) {
  // A button's own click sound is cleared so that only the press sound below is heard. Plain
  // panels fail the cast and just need touch enabled.
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  w->setTouchEnabled(true);
  w->addTouchEventListener([fn = std::move(fn)](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    if (type == tw::ui::TouchEventType::Ended) fn();
  });
}

void FriendPopLayer::close() {
  // Leaving the parent may drop the last other owner, so this reference keeps the card alive until
  // the method returns.
  auto keep = shared_from_this();
  removeFromParent();
}

std::shared_ptr<tw::ui::Widget> FriendPopLayer::build(const char* layout, const json& friendRecord) {
  // Kept beyond the filling of the labels, because removeFriend() reads the name from it later.
  data = friendRecord;
  tw::ui::LayoutRef ref(layout);
  auto root = ref.root();
  friend_pnl_popBg = ref.require("friend_pnl_popBg");
  friends_img_head = ref.require<tw::ui::ImageView>("friends_img_head");
  friends_lbl_lvBg = ref.require<tw::ui::Text>("friends_lbl_lvBg");
  friends_lbl_name = ref.require<tw::ui::Text>("friends_lbl_name");
  lbl_total_force_count = ref.require<tw::ui::Text>("lbl_total_force_count");
  lbl_last_rank_count = ref.require<tw::ui::Text>("lbl_last_rank_count");
  friend_btn_close = ref.require("friend_btn_close");

  const std::string icon = textOf(data, "icon");
  if (!icon.empty()) friends_img_head->loadTexture(icon);
  friends_lbl_lvBg->setString(textOf(data, "lv"));
  friends_lbl_name->setString(textOf(data, "name"));
  lbl_total_force_count->setString(textOf(data, "combatPoint"));
  lbl_last_rank_count->setString("");

  // Requires a card already owned by a shared_ptr, which is why create() calls build() after
  // make_shared and no constructor does.
  std::weak_ptr<tw::Node> weak = shared_from_this();
  auto closer = [weak] {
    if (auto self = std::static_pointer_cast<FriendPopLayer>(weak.lock())) self->close();
  };
  onRelease(friend_btn_close, closer);
  // The popup background closes the card just like the close button.
  onRelease(friend_pnl_popBg, closer);
  return root;
}

std::shared_ptr<FriendPopLayer> FriendPopLayer::create(const json& friendRecord) {
  auto card = std::make_shared<FriendPopLayer>();
  auto root = card->build(kLayout, friendRecord);
  card->popup_ = PopLayoutEffect::create(std::move(root));
  card->addChild(card->popup_);
  return card;
}

std::shared_ptr<DelFriendPopLayer> DelFriendPopLayer::create(const json& friendRecord) {
  auto card = std::make_shared<DelFriendPopLayer>();
  // kLayout here is this class's own constant, which hides the base one, so the shared build()
  // fills a different layout.
  auto root = card->build(kLayout, friendRecord);
  card->friend_btn_del = tw::ui::require(root.get(), "friend_btn_del");
  card->friends_pnl_sure_del = tw::ui::require(root.get(), "friends_pnl_sure_del");
  tw::ui::require(root.get(), "friends_pnl_delFriend");
  tw::ui::require(root.get(), "friends_img_down");
  card->friends_btn_cancel = tw::ui::require(root.get(), "friends_btn_cancel");
  card->friends_btn_del = tw::ui::require(root.get(), "friends_btn_del");
  std::weak_ptr<tw::Node> weak = card->shared_from_this();
  auto self = [weak] { return std::static_pointer_cast<DelFriendPopLayer>(weak.lock()); };
  // Removal takes two steps: this button only reveals the confirmation panel, cancel hides it
  // again, and friends_btn_del inside the flow sends the request.
  onRelease(card->friend_btn_del, [self] {
    if (auto c = self()) c->friends_pnl_sure_del->setVisible(true);
  });
  onRelease(card->friends_btn_cancel, [self] {
    if (auto c = self()) c->friends_pnl_sure_del->setVisible(false);
  });
  onRelease(card->friends_btn_del, [self] {
    if (auto c = self()) c->removeFriend();
  });
  // Done after the lookups above, since the move leaves `root` empty.
  card->popup_ = PopLayoutEffect::create(std::move(root));
  card->addChild(card->popup_);
  return card;
}

void DelFriendPopLayer::removeFriend() {
  // The answer may arrive after the card has been closed and destroyed; the lock then fails and
  // the reply is ignored.
  std::weak_ptr<tw::Node> weak = shared_from_this();
  netRequest_RemoveFriend(textOf(data, "name"), [weak](const json&, bool success) {
    auto self = std::static_pointer_cast<DelFriendPopLayer>(weak.lock());
    // On failure the card stays open with its confirmation panel showing, so the player can try
    // again or cancel.
    if (!self || !success) return;
    self->friends_pnl_sure_del->setVisible(false);
    // Must come before close(), which detaches the card from the parent looked up here. A parent
    // that is not a FriendsListHost gets no reload, but the card still closes.
    if (auto* host = dynamic_cast<FriendsListHost*>(self->getParent())) host->upDataMyFriends();
    self->close();
  });
}

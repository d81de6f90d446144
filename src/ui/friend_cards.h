// The friend cards the friends screen opens over itself: FriendPopLayer (another player's
// card) and DelFriendPopLayer (a friend's card with a confirmed "RemoveFriend").
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Widget;
class Button;
class ImageView;
class Text;
}  // namespace tw::ui
class PopLayoutEffect;

/// What a remove card needs of its parent: reloading the friend list after a removal.
class FriendsListHost {
 public:
  virtual ~FriendsListHost() = default;
  virtual void upDataMyFriends() = 0;
};

class FriendPopLayer : public tw::Node {
 public:
  static constexpr const char* kLayout = "ui/friends_pop_layer.json";
  /// `friendRecord`: {icon, lv, name, combatPoint}; returns the filled card (the caller adds it).
  static std::shared_ptr<FriendPopLayer> create(const nlohmann::json& friendRecord);

  nlohmann::json data;
  tw::ui::Widget* friend_pnl_popBg = nullptr;
  tw::ui::ImageView* friends_img_head = nullptr;
  tw::ui::Text* friends_lbl_lvBg = nullptr;
  tw::ui::Text* friends_lbl_name = nullptr;
  tw::ui::Text* lbl_total_force_count = nullptr;
  tw::ui::Text* lbl_last_rank_count = nullptr;
  tw::ui::Widget* friend_btn_close = nullptr;
  PopLayoutEffect* popup() const { return popup_.get(); }

 protected:
  /// Loads `layout`, fills the shared lines and wires close; returns the layout root.
  std::shared_ptr<tw::ui::Widget> build(const char* layout, const nlohmann::json& friendRecord);
  /// Runs `fn` on release of `w`, with the button sound on its press.
  static void onRelease(tw::ui::Widget* w, std::function<void()> fn);
  void close();
  std::shared_ptr<PopLayoutEffect> popup_;
};

class DelFriendPopLayer : public FriendPopLayer {
 public:
  static constexpr const char* kLayout = "ui/friends_del_pop_layer.json";
  /// As FriendPopLayer, with the remove button and its confirmation; the parent must be a
  /// FriendsListHost to have its list reloaded after a removal.
  static std::shared_ptr<DelFriendPopLayer> create(const nlohmann::json& friendRecord);

  tw::ui::Widget* friend_btn_del = nullptr;
  tw::ui::Widget* friends_pnl_sure_del = nullptr;
  tw::ui::Widget* friends_btn_cancel = nullptr;
  tw::ui::Widget* friends_btn_del = nullptr;

 private:
  void removeFriend();
};

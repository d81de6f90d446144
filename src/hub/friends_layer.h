// The friends pop-up: my friends with the daily energy gifts, add friend (recommended players
// and a search by name) and the friend requests received. Its opener is a hub screen that is
// a FriendsParent (the pending-requests flag and the friends button's dot).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"
#include "ui/friend_cards.h"

namespace tw::ui {
class Widget;
class ImageView;
class ListView;
class Text;
class TextField;
}  // namespace tw::ui
class PopLayoutEffect;
class EnergyWidget;

/// What the friends pop-up needs of the hub screen it is added to.
struct FriendsParent {
  virtual ~FriendsParent() = default;
  /// Friend requests are pending (read at every badge refresh; cleared by the last answer).
  bool isHaveNewFriendRequest = false;
  /// The dot on the hub's friends button (may be null).
  tw::ui::Widget* imgFriendPoint = nullptr;
};

class FriendsLayer : public tw::Node, public FriendsListHost {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/friends_layer_1.json";
  static constexpr int kDailyGifts = 10;
  static constexpr int kEnergyPerGift = 2;
  static constexpr const char* kFullText = "好友数量已经达到上限，不能添加好友！";
  static constexpr const char* kSentText = "已发送好友申请";
  static constexpr const char* kSearchHint = "输入好友昵称";
  enum Tab { kMyFriends = 1, kAddFriend = 2, kRequests = 3 };

  static std::shared_ptr<FriendsLayer> create();

  /// The friend list load: "GetFriendList", then the list, the count, the gifts left and the
  /// request badge.
  void upDataMyFriends() override;
  /// The request badge refresh.
  void upDataMes();
  void selectTab(int tab);
  int curTab() const { return curTab_; }

  // What the screen holds (as the last replies gave it, sorted).
  json friendList;   ///< the "GetFriendList" reply
  json recommended = json::array();
  json searchResult;
  json requests = json::array();
  int giftsLeft = kDailyGifts;

  // Widgets.
  tw::ui::Widget* root = nullptr;
  tw::ui::Widget* friends_btn_back = nullptr;
  tw::ui::Widget* tabs[3] = {};
  tw::ui::Widget* friends_img_noticeBg = nullptr;
  tw::ui::Text* friends_lbl_notice = nullptr;
  tw::ui::Widget* friends_img_energyBg = nullptr;
  tw::ui::Widget* friends_pnl_myFriends = nullptr;
  tw::ui::Text* friends_lbl_friendNum = nullptr;
  tw::ui::Text* friends_lbl_energyNum = nullptr;
  tw::ui::Widget* friends_btn_allGet = nullptr;
  tw::ui::Widget* friends_btn_allGive = nullptr;
  tw::ui::ListView* friends_lsv_myFriends = nullptr;
  tw::ui::Widget* friends_img_noFirends = nullptr;
  tw::ui::Widget* friends_pnl_addFriends = nullptr;
  tw::ui::TextField* friend_lbl_inputName = nullptr;
  tw::ui::Widget* friends_btn_addFriend = nullptr;
  tw::ui::Widget* friends_pnl_addFriend = nullptr;
  tw::ui::Widget* friends_img_lbl_recommend = nullptr;
  tw::ui::ListView* friends_lsv_recFriends = nullptr;
  tw::ui::Widget* friends_btn_serchFriend = nullptr;
  tw::ui::Widget* friends_img_messagesBg = nullptr;
  tw::ui::ListView* friends_lsv_mesFriends = nullptr;
  tw::ui::Widget* friends_img_noMes = nullptr;
  EnergyWidget* energy = nullptr;
  PopLayoutEffect* popup() const { return popup_.get(); }

 private:
  void build();
  FriendsParent* parentHost() const;
  void fillCell(tw::ui::Widget* cell, const json& brief, bool briefTimeForm);
  void rebuildFriends();
  void rebuildRecommended();
  void rebuildRequests();
  void countCheck(std::function<void()> action);
  void collect(std::weak_ptr<tw::ui::Widget> cell, const json& brief);
  void give(std::weak_ptr<tw::ui::Widget> cell, const json& brief);
  void collectAll();
  void giveAll();
  void addRecommended(const json& brief);
  void addSearched();
  void search();
  void answerRequest(std::weak_ptr<tw::ui::Widget> cell, const json& brief, bool agree);
  void afterRequestAnswered(const std::weak_ptr<tw::ui::Widget>& cell, bool reload);
  void back();
  std::function<std::shared_ptr<FriendsLayer>()> self() const;

  int curTab_ = kMyFriends;
  std::shared_ptr<PopLayoutEffect> popup_;
  std::shared_ptr<tw::ui::Widget> friendModel_, recModel_, mesModel_;
  std::string searchHead_;  ///< the search cell's default head
};

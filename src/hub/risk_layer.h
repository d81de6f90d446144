// The hub's world map: the scrolling village with its nine level points, the collected heroes
// walking between waypoints, the top bar (three currencies, portrait, mail and sign-in with
// their red dots, the clock), the hero and collection buttons, the 1 s tick with the favour
// gifts over the befriended heroes, the story pages after a first win and the guide's steps.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hub/world_map_rules.h"
#include "platform/scene/scheduler.h"
#include "platform/ui/layout.h"

class PlayerModel;
class MapManager;
class BattlePrepareLayer;
class BottomWidget;
class DialoguePages;

namespace tw {
class SkeletonAnimation;
namespace ui {
class Button;
class ImageView;
class ScrollView;
class Text;
}  // namespace ui
}  // namespace tw

class RiskLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/main_scene_risk.json";
  static constexpr const char* kClickSound = "sound/ui/clickBotton1.wav";
  static constexpr int kDialogueZ = 999999;
  /// How the items of an accepted favour claim are credited (item id, count): the hub's reward
  /// function (addHubReward) unless a test installs another.
  using RewardCredit = std::function<void(const json& itemId, const json& count)>;
  static RewardCredit& rewardCredit();

  struct WalkingHero {
    std::string id;
    std::shared_ptr<tw::SkeletonAnimation> node;
    json row;  ///< its RoleInitAttrsConf row; initPositionInWorldMapIndex = current waypoint
  };
  struct LevelPoint {
    tw::ui::Button* button = nullptr;
    std::string id;
    tw::ui::ImageView* title = nullptr;  ///< point 8 only
  };

  /// Builds, fills and returns the world map; then starts the guide or the first-win story.
  static std::shared_ptr<RiskLayer> create(std::function<void()> callback = {});
  ~RiskLayer() override;
  void onExit() override;
  void visitContent(tw::RenderQueue& q, const tw::AffineTransform& world, uint32_t flags) override;

  void updateCurrency();
  /// The hub's other pop-ups, laid over the hub scene (above the tab bar; over the map itself
  /// when the map is not in a hub scene): friends, the older mail list ("GetPlayerEmails"),
  /// activities and the seven-day sign-in. The hub scene is their opener (the friend-request
  /// and new-mail flags, the dots of this map's buttons).
  void openFriends();
  /// The leader page over the map, in a holder with its close button (`Button_leader`).
  void openLeader();
  static constexpr const char* kLeaderClose = "ui/common/btn_close_common.png";
  void openEmails();
  void openActivity();
  void openSevenDay();
  static bool isHaveNewMails(const json& email);
  void runMoveAction(WalkingHero& hero);
  void updateOrientation(tw::Node* node, tw::Vec2 from, tw::Vec2 to);
  /// Starts the 1 s tick (writes the clock first); a running tick is left as it is.
  void scheduleSystemTimeScheduler();
  /// Stops the tick if it runs.
  void unscheduleSystemTimeScheduler();
  bool isTicking() const { return tick_ != 0; }
  /// One run of the tick: the clock, then the favour step.
  void tick();
  std::optional<std::string> getFeelingRewardTimeRegionIndex() const;
  void createFeelingReward(WalkingHero& hero);
  void removeFeelingReward(WalkingHero& hero);
  /// The release of a gift button: "role.RelationEffect".
  void claimFeelingReward();
  /// Shows the rows of a dialogue table one by one, then the end action.
  void createDialogue(const json& rows, std::function<void()> endAction = {});
  /// Shows the guide model's current step.
  void showTask();
  /// A released tap on level point 1..9.
  void onPointReleased(int point);

  WalkingHero* hero(const std::string& id);
  tw::ui::Widget* root() const { return root_.get(); }
  /// A pop-up the map opened is still open: the map and the tab bar take no taps.
  bool hasPopup() const;
  bool isModal() const { return modal_; }

  std::vector<WalkingHero> heroes;
  std::vector<tw::Vec2> waypoints;
  std::array<LevelPoint, worldmap::kPointCount> points{};
  json roleInitAttrs, movePositions, passMain, relationEffect, generalResource, relationAwardTime;
  worldmap::FavourGifts gifts;
  /// The `email` object of the last accepted "email.SeeEmail" (null before).
  std::shared_ptr<json> email;
  bool mailWired = false;
  /// The story pages last shown over the map (null before).
  std::shared_ptr<DialoguePages> dialogue;
  std::function<void()> callback;

  tw::ui::ScrollView* scroll = nullptr;
  tw::ui::Widget* panelPoints = nullptr;
  tw::ui::Text *tokenLabel = nullptr, *luckyLabel = nullptr, *cashLabel = nullptr, *clockLabel = nullptr;
  tw::ui::Widget *mailDot = nullptr, *signDot = nullptr, *friendDot = nullptr, *emailsDot = nullptr;
  /// The older mail list of the last accepted "GetPlayerEmails" (shared with the list).
  std::shared_ptr<json> emails;
  tw::ui::Widget* portrait = nullptr;

 private:
  void buildLayout();
  void fill();
  void wirePoints();
  void wireButtons();
  void checkMail();
  void openMailBox();
  void refreshSignDot();
  void startGuideOrStory();
  /// The guide ended on this map: the mail dot as the last mail check found it, then the
  /// story of a first win.
  void onGuideEnded();
  void showFirstWinStory();
  void openPanel(const std::string& levelId);
  void addPopup(const std::shared_ptr<tw::Node>& node);
  /// Lays a full-screen pop-up over the hub scene, or over the map without one; modal alike.
  void addHubPopup(const std::shared_ptr<tw::Node>& node);
  void watchPopup(const std::shared_ptr<tw::Node>& node);
  void checkPopups();
  /// A pop-up is leaving the map (from its watch): the map is modal while another is open.
  void popupLeaving(const tw::Node* popup);
  bool popupOpen(const std::shared_ptr<tw::Node>& popup, const tw::Node* leaving) const;
  static bool popupEmptied(const tw::Node& popup);
  void setModal(bool on);
  BottomWidget* tabBar() const;
  std::shared_ptr<PlayerModel> player() const;

  std::shared_ptr<tw::ui::Widget> root_;
  tw::TimerHandle tick_ = 0;
  std::vector<std::weak_ptr<tw::Node>> popups_;
  /// The player model whose update listeners redraw the counters.
  std::weak_ptr<PlayerModel> listenedPlayer_;
  bool modal_ = false, watchingPopups_ = false, emailsBusy_ = false;
  /// The story table the guide's own step showed on this map ("" for none).
  std::string guideStory_;
};

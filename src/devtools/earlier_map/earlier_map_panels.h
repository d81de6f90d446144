// Panels of the earlier map run, in which the squad travelled in a cart along the map: the
// bag of the run's spoils, the cart with its fan-out menu and travel effects, and the chooser
// of a chapter's three difficulties, which leads into the level-entry panel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/scene/node.h"
#include "platform/ui/widget.h"

namespace tw {
class SkeletonAnimation;
namespace ui {
class GridList;
class ImageView;
class Text;
class Button;
}  // namespace ui
}  // namespace tw
class PopLayoutEffect;

/// The bag of the run's spoils: a common grid of bagVolume cells and a task-items grid.
class MapBagLayer : public tw::Node {
 public:
  static constexpr const char* kLayout = "ui/map_ui_bag.json";
  static constexpr const char* kCell = "ui/iconInfo.json";
  static constexpr int kTaskItemFirst = 46000, kTaskItemEnd = 47000;
  /// `mapScene` is kept for its opener; the bag reads the map run manager's spoils.
  static std::shared_ptr<MapBagLayer> create(tw::Node* mapScene = nullptr);
  /// 1 common items, 2 task items.
  void setBtnStatus(int status);
  void exit();
  static bool isTaskItem(const std::string& itemId);

  tw::Node* mapScene = nullptr;
  tw::ui::Widget* backButton = nullptr;
  tw::ui::GridList* spoilsListView1 = nullptr;
  tw::ui::GridList* spoilsListView2 = nullptr;
  int spoilsCount = 0;
  int bagVolume = 100;
  tw::ui::Widget *btn_commonItemNormal = nullptr, *btn_commonItemPress = nullptr;
  tw::ui::Widget *btn_taskItemNormal = nullptr, *btn_taskItemPress = nullptr;
  tw::ui::Text* lbl_bagVolume = nullptr;
  std::shared_ptr<PopLayoutEffect> popup;

 private:
  std::shared_ptr<tw::ui::Widget> cell(const nlohmann::json& iconId, const nlohmann::json& count) const;
};

/// The cart: its skeleton, a cart button and a fan-out menu of four buttons.
class MapCartLayer : public tw::ui::Widget {
 public:
  static constexpr int CART_BUTTON_EVENT_CART = 1, CART_BUTTON_EVENT_BAG = 2, CART_BUTTON_EVENT_TEAM = 3,
                       CART_BUTTON_EVENT_FORMATION = 4, CART_BUTTON_EVENT_TASK = 5;
  static constexpr const char* kLayout = "ui/map_ui_cart.json";
  static constexpr const char* kSkeleton = "map/cart/car_mengmahao.json";
  static constexpr const char* kAtlas = "map/cart/car_mengmahao.atlas";
  static constexpr const char* kWheelSound = "sound/ui/map_wheel.wav";
  static constexpr const char* kRocks = "map/effect/effect_map_luoshi";
  static constexpr const char* kBee = "map/effect/effect_map_mifeng";
  /// Where the menu buttons open to and close to, in panel points.
  static tw::Vec2 menuPlace(int button);
  static constexpr tw::Vec2 kMenuClosed{220, 150};
  static constexpr float kMenuStagger = 1.f / 15, kMenuMove = 0.1f;

  using EventCallback = std::function<void(int event, tw::ui::Widget* button, tw::ui::TouchEventType phase)>;
  static std::shared_ptr<MapCartLayer> create(EventCallback cartButtonEvent = {});
  void run();
  void stop();
  void changeDirection();
  void runAway(float distance, float seconds, std::function<void()> callback = {});
  void showMenu();
  void hideMenu();
  bool isMenuShow() const { return _isMenuShow; }
  void disable();
  tw::ui::Widget* getCartButton() const { return cartButton; }
  void showEffectFallingRocks(std::function<void()> callback = {});
  void showEffectBee(std::function<void()> callback = {});
  void onExit() override;

  std::shared_ptr<tw::ui::Widget> rootLayer;
  tw::ui::Widget *cartButton = nullptr, *bagButton = nullptr, *teamButton = nullptr, *editTeamButton = nullptr,
                 *taskButton = nullptr;
  tw::SkeletonAnimation* cartAnim = nullptr;
  tw::Audio::EffectId soundWheelId = 0;
  /// Whether the wheel sound was started and not stopped since.
  bool wheelSounding = false;
  std::shared_ptr<tw::Node> backEffectLayer, frontEffectLayer;
  bool _isMenuShow = false;
  EventCallback cartButtonEvent;

 private:
  void showEffect(const std::string& name, std::function<void()> callback);
  tw::ui::Widget* menuButton(int k) const;
  int effects_ = 0;
};

/// A chapter's three difficulties; each opens the level-entry panel of its level.
class MapChooseLayer : public tw::Node {
 public:
  static constexpr const char* kLayout = "ui/map_choose.json";
  static constexpr const char* kCost = "精力:10";
  static std::shared_ptr<MapChooseLayer> create(const nlohmann::json& chapterId);
  void exit();
  /// Opens the level-entry panel of difficulty k (1 easy, 2 normal, 3 hard).
  void choose(int k);

  std::string id;
  /// The chapter's `includeTask` (empty for a chapter without a row).
  nlohmann::json includeTask = nlohmann::json::array();
  bool hasChapter = false;
  std::shared_ptr<tw::ui::Widget> root;
  tw::ui::Widget* Panel_list = nullptr;
  tw::ui::Text* lbl_title = nullptr;
  tw::ui::Widget *btn_easy = nullptr, *btn_normal = nullptr, *btn_hard = nullptr;
  std::shared_ptr<PopLayoutEffect> popup;
};

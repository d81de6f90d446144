// Overlays of the earlier map run: the run's mission list, the squad's cards with hit-point
// and action-point bars, and short rising notices of items gained.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"
#include "platform/ui/widget.h"

namespace tw::ui {
class ListView;
class LoadingBar;
}  // namespace tw::ui
class PopLayoutEffect;
class TaskSystemModel;

/// The mission list: a snapshot of the mission model's main and side missions, each row
/// collapsing and expanding on a tap.
class MapTaskLayer : public tw::Node {
 public:
  static constexpr int MAIN_TASK_TYPE = 1, FEEDER_TASK_TYPE = 2;
  static constexpr const char* kLayout = "ui/task_list.json";
  static constexpr const char* kMainHeading = "主线任务：";
  static constexpr const char* kFeederHeading = "支线任务：";
  static constexpr const char* kMainIcon = "ui/task/icon_map_task_1.png";
  static constexpr const char* kFeederIcon = "ui/task/icon_map_task_2.png";
  static constexpr int kRewardPlaces = 5;
  /// Over the data root's mission model unless `model` is given.
  static std::shared_ptr<MapTaskLayer> create(std::shared_ptr<TaskSystemModel> model = nullptr);
  void exit();
  /// Replaces the row at `index` by the other form of its mission.
  void toggleRow(size_t index);
  /// Whether the row at `index` is an expanded mission.
  bool isExpanded(size_t index) const;

  std::shared_ptr<TaskSystemModel> task_model;
  nlohmann::json main_task_list;    ///< one mission record or null
  nlohmann::json feeder_task_list;  ///< id -> mission record, or null
  std::shared_ptr<tw::ui::Widget> root;
  tw::ui::ListView* list = nullptr;
  std::shared_ptr<PopLayoutEffect> popup;

 private:
  struct Row {
    nlohmann::json mission;  ///< null for a heading
    bool expanded = false;
  };
  std::shared_ptr<tw::ui::Widget> heading(const std::string& text, const std::string& icon) const;
  std::shared_ptr<tw::ui::Widget> closedRow(size_t index);
  std::shared_ptr<tw::ui::Widget> openRow(size_t index);
  std::vector<Row> rows_;
};

/// The squad's cards: upper row the formation slots 1 to 4, lower row the others.
class MapTeamLayer : public tw::Node {
 public:
  static constexpr const char* kLayout = "ui/map_ui_team.json";
  static constexpr const char* kCard = "ui/map_ui_team_item.json";
  static constexpr float kUpperY = 280, kLowerY = 52, kCardStep = 156, kRowLeft = 308;
  static constexpr float kHpTick = 0.05f, kApTick = 0.1f, kApStepPercent = 12.5f;
  /// `touchMode` true: the back button is hidden and a tap beside the cards closes the layer.
  static std::shared_ptr<MapTeamLayer> create(bool touchMode, std::function<void(int pos)> callback = {});
  static std::shared_ptr<MapTeamLayer> create(const nlohmann::json& touchMode, std::function<void(int pos)> callback = {});
  void changeHp(int pos, double value, bool isPercent);
  void changeAp(int pos, double delta);
  void exit();
  /// The card of a team position (null when none shows).
  tw::ui::Widget* card(int pos) const;
  tw::ui::LoadingBar* hpBar(int pos) const;
  tw::ui::LoadingBar* apBar(int pos) const;
  void onExit() override;

  bool isTouchEnabled = false;
  std::function<void(int pos)> touchCallback;
  tw::ui::Widget* backButton = nullptr;
  std::shared_ptr<tw::ui::Widget> root;

 private:
  /// Each bar animation's timer key (they stop on their last tick).
  std::string nextTimerKey();
  int timers_ = 0;
};

/// Rising notices of items gained: each goes six ticks (of 0.2 s) after it came.
class MapTipLayer : public tw::Node {
 public:
  static constexpr const char* kTipMax = "ui/map_ui_tip.json";
  static constexpr const char* kTipNormal = "ui/map_ui_tip_normal.json";
  static constexpr float kTick = 0.2f, kRise = 50;
  static std::shared_ptr<MapTipLayer> create();
  void exit();
  void addTip(bool withMax, const std::string& icon, const std::string& name, const nlohmann::json& count,
              const nlohmann::json& max = nullptr);

  struct Tip {
    std::shared_ptr<tw::ui::Widget> node;
    double timer = 0;
  };
  std::vector<Tip> tips;
  bool scheduler = false;

 private:
  void tick();
};

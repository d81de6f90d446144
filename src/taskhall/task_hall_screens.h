// The task hall's screens: the hall (`TaskMainScene`) with one entry per task type, the task
// list of a type and chapter (`TaskChoose`) with its cards (`TaskItemLayer`), the task detail
// that starts or sweeps a task (`TaskDetailLayer`) with the sweep result (`TaskSweepLayer`), the
// difficulty picker of bounty and solo tasks (`TaskDifficultyLayer`) and the chapter chooser
// (`TaskLvChooseSceneScene`). The rules they follow are in task_hall_rules.h and the task model.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Widget;
class GridList;
class ImageView;
}  // namespace tw::ui
class PopLayoutEffect;

class TaskMainScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "ui/task_main.json";
  static std::shared_ptr<TaskMainScene> create();
  tw::ui::Widget* widget(const std::string& name) const;
  /// The entry of that name (its image), null when none.
  tw::ui::ImageView* entry(const std::string& name) const;
  /// What tapping the entry does (also when it is greyed: the tests call it directly).
  void openEntry(const std::string& name);
  tw::ui::GridList* list() const { return list_; }

  void showTask_4();
  void showTask_9();
  void showTask_11();
  void showTask_13();
  void showTask_20();
  void showTask_28();
  void showTask_36();
  void showTask_38();

 private:
  void initUI();
  void initData();
  void initGreyItem();
  void runGuideHook();
  void maskOver(tw::Node* target, std::function<void()> tapped = {});
  void pulse(const std::string& entryName, std::function<void()> between, std::function<void()> after = {});
  tw::Node* cellOf(const std::string& entryName) const;
  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::GridList* list_ = nullptr;
};

class TaskChoose : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/task_choose.json";
  /// The list of a type (main when 0) at a chapter (main and elite; null or 0: none). With an
  /// emergency record its card is shown once and fades out; `noPopIn` shows the list at once.
  static std::shared_ptr<TaskChoose> create(int taskType, const nlohmann::json& chapter = nullptr,
                                            const nlohmann::json& emergency = nullptr, bool noPopIn = false);
  int taskType() const { return type_; }
  long long chapter() const { return chapter_; }
  /// Task id text -> record, as listed.
  const nlohmann::json& records() const { return records_; }
  /// The keys in the grid's order (descending text).
  std::vector<std::string> shownKeys() const;
  tw::ui::Widget* content() const { return root_.get(); }
  tw::ui::GridList* grid() const { return grid_; }
  /// The card of a task id text, null when not shown.
  tw::ui::Widget* cardOf(const std::string& key) const;
  void close();

  void showTask_4();
  void showTask_5();
  void showTask_9();
  void showTask_10();
  void showTask_11();
  void showTask_13();

 private:
  void build(bool noPopIn);
  void fill();
  void createPageView(const nlohmann::json& emergency);
  void showArrows();
  void turnChapter(int delta);
  void runGuideHook();
  void maskCard(size_t index);
  bool step5Condition() const;
  int type_ = 1;
  long long chapter_ = 0;
  nlohmann::json records_ = nlohmann::json::object();
  std::string emergencyId_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  tw::ui::GridList* grid_ = nullptr;
  bool closed_ = false;
};

class TaskItemLayer {
 public:
  static constexpr const char* kLayout = "ui/task_item_1.json";
  /// The card of a task: a button ready for the grid; tapping it opens the detail (bounty and
  /// solo: the difficulty picker) on the running scene.
  static std::shared_ptr<tw::ui::Widget> create(const nlohmann::json& record, int taskType);
  /// What releasing a card does.
  static void open(const nlohmann::json& record, int taskType);
};

class TaskDetailLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/task_detail_2.json";
  static constexpr const char* kTicket = "20001";
  static std::shared_ptr<TaskDetailLayer> create(const nlohmann::json& record);
  int taskType() const { return type_; }
  const nlohmann::json& record() const { return record_; }
  /// Attempts left today (-1: no limit).
  long long attemptsLeft() const { return left_; }
  tw::ui::Widget* content() const { return root_.get(); }
  /// The visible panel's start button.
  tw::ui::Widget* startButton() const;
  tw::ui::Widget* sweepButton() const;
  void start();
  void sweep();
  void close();

  void showTask_4();
  void showTask_5();
  void showTask_9();
  void showTask_11();

 private:
  void backGround();
  void fillDrops();
  void refreshTickets();
  void onFormation(bool ok, const nlohmann::json& slots);
  void onSwept(const nlohmann::json& drops);
  void countPlay();
  void guideMask(long long step);
  nlohmann::json record_;
  int type_ = 1;
  long long left_ = -1;
  bool sweepable_ = false;
  bool starting_ = false, sweeping_ = false;
  // The formation this detail pushed is up (or on its way up, until the next frame): a start
  // tapped again meanwhile pushes no second one.
  bool formationUp_ = false;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
};

class TaskSweepLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/task_complete_sweep.json";
  static constexpr int kZOrder = 10000;
  /// `callback` hears true for "sweep again", false for closing (not called for a tap outside).
  static std::shared_ptr<TaskSweepLayer> create(const nlohmann::json& record, const nlohmann::json& drops,
                                                std::function<void(bool)> callback);
  tw::ui::Widget* content() const { return root_.get(); }
  tw::ui::GridList* grid() const { return grid_; }

 private:
  void finish(bool again);
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  tw::ui::GridList* grid_ = nullptr;
  std::function<void(bool)> callback_;
  bool done_ = false;
};

class TaskDifficultyLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/task_difficulty.json";
  static constexpr const char* kItemLayout = "ui/task_difficulty_item.json";
  static std::shared_ptr<TaskDifficultyLayer> create(const nlohmann::json& record, int taskType,
                                                     std::function<void()> onClose = {});
  tw::ui::Widget* content() const { return root_.get(); }
  /// The difficulty records listed, in order.
  const nlohmann::json& difficulties() const { return listed_; }
  tw::ui::GridList* grid() const { return grid_; }

 private:
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  tw::ui::GridList* grid_ = nullptr;
  nlohmann::json listed_ = nlohmann::json::array();
};

class TaskLvChooseSceneScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "ui/task_lv_choose_1.json";
  static constexpr const char* kRedStar = "ui/task/task_lv_choose/task_lv_red_star.png";
  static constexpr const char* kGreyStar = "ui/task/task_lv_choose/task_lv_gray_star.png";
  static std::shared_ptr<TaskLvChooseSceneScene> create();
  tw::ui::Widget* widget(const std::string& name) const;
  /// The chapter rows, chapter 1 first.
  std::vector<tw::ui::Widget*> items() const;
  /// What selecting the chapter's row does (the list of main tasks at that chapter).
  void choose(long long chapter);

 private:
  void build();
  std::shared_ptr<tw::ui::Widget> root_;
};

namespace taskhall {
/// The wrapper's pop-up of a screen of the hall (null when none).
PopLayoutEffect* popupOf(tw::Node* layer);
}  // namespace taskhall

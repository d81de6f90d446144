// The run-end banner of a task run (ui/task_complete.json), the reward pages that follow a
// successful banner (ui/task_complete_rewards.json: page 1 the player and the squad, 2 and 3
// the items won, 4 a boss task's count) and one hero's experience bar on them
// (ui/task_complete_role_item.json). The pages carry the guide's hooks and overlays for the
// end of the guided levels.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"
#include "platform/ui/layout.h"

namespace tw::ui {
class ImageView;
class ProgressTimer;
class Text;
class Widget;
}  // namespace tw::ui
class TipSkipTextLayer;
class DramaDialogue;

class TaskCompleteLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/task_complete.json";
  static constexpr float kTapDelay = 0.8f;
  static std::shared_ptr<TaskCompleteLayer> create(bool isSuccess = true, const nlohmann::json& rewards = nullptr,
                                                   bool isSubTaskComplete = false);
  void onEnter() override;
  /// A tap once taps count: the reward pages on success; on failure the run ends and the hub opens.
  void tapped();

  bool isSuccess = true;
  nlohmann::json rewards;
  bool isSubTaskComplete = false;
  bool tappable = false;
  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::Widget* touchLayer = nullptr;
  std::vector<tw::Node*> dots;
  std::shared_ptr<TipSkipTextLayer> skipHint;

 private:
  bool played_ = false, done_ = false;
};

/// One shown reward: rarity, icon, name, count and icon scale.
struct RewardEntry {
  nlohmann::json rarity = 1;
  std::string icon, name;
  long long count = 1;
  double scale = 1;
};

class TaskCompleteRewardLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/task_complete_rewards.json";
  enum class GuideAction { WholeScreen, FirstItem, StoryLine };
  struct GuideRow {
    std::string step;
    GuideAction action = GuideAction::WholeScreen;
  };
  static std::shared_ptr<TaskCompleteRewardLayer> create(const nlohmann::json& rewards = nullptr,
                                                         bool isSubTaskComplete = false);
  /// The guide table's row of a level id, if any.
  static std::optional<GuideRow> isNewGuideTask(const std::string& levelId);
  /// The entries of pages 2 and 3: weapons, armours, amulets, then items (id 0 skipped).
  static std::vector<RewardEntry> entriesOf(const nlohmann::json& rewards);
  /// Index i (1..6) of the rewards list (an array from index 1, or an object keyed "1".."6").
  static nlohmann::json at(const nlohmann::json& rewards, int i);

  /// Fills a page (1..4).
  void fillPage(int page);
  /// A tap on the touch layer (release).
  void tapped();

  nlohmann::json rewards;
  bool isSubTaskComplete = false;
  nlohmann::json record;  ///< the run's task record, as it was when the pages were made
  int taskType = 1;
  int page = 0;
  bool exitState = false;
  bool guideTaken = false;   ///< the page's guide action has run
  bool leftByGuide = false;  ///< a guide overlay leads out: taps on the page do nothing
  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::Widget* touchLayer = nullptr;
  tw::Node* rewardLayer = nullptr;
  tw::Node* roleLayer = nullptr;
  std::vector<tw::Node*> cells;
  std::shared_ptr<tw::Node> overlay;  ///< the guide's overlay or dialogue, when one was laid
  std::shared_ptr<TipSkipTextLayer> skipHint;

 private:
  void endRun();
  void runGuideAction(tw::Node* firstCell);
  void leaveByGuide();
  void showSkipHint();
  bool runEnded_ = false;
  bool ledOut_ = false;
  std::shared_ptr<DramaDialogue> storyDialogue_;
};

class TaskCompleteRoleItemLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/task_complete_role_item.json";
  static constexpr float kStep = 0.5f;
  static std::shared_ptr<TaskCompleteRoleItemLayer> create();
  /// Fills the bar and starts it: `expList` holds {exp, lv, expMax} before and after the gain.
  void setData(const nlohmann::json& heroId, long long exp, long long sp, const nlohmann::json& expList);
  /// The fill of an entry: exp × 100 / expMax.
  static float fillOf(const nlohmann::json& entry);

  std::shared_ptr<tw::ui::Widget> layout;
  std::shared_ptr<tw::ui::ProgressTimer> bar;
  std::shared_ptr<tw::ui::ImageView> lvUp;
  tw::ui::Text* lvLabel = nullptr;
  /// The steps the bar runs: (from, to, level shown after it).
  struct Step {
    float from = 0, to = 0;
    std::string lv;
  };
  std::vector<Step> steps;

 private:
  void runStep(std::size_t i);
};

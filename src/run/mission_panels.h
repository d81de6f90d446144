// The mission panels over the map scene: the dialogue in which a character speaks a mission's
// lines one page at a time, the accept panel and the deliver panel, over the mission model.
// Plain children of the map scene; each closes by removing itself, and after an accept or a
// delivery the map scene redraws its mission marks (updateTasksStatus).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "hub/hub_popup.h"

namespace tw::ui {
class Button;
}

/// A mission's lines, one per tap on Panel_touch; after the last the on-end action runs and
/// the dialogue closes. An empty line list runs the action at once (the dialogue then closes
/// the moment it is added).
class TaskDialogueLayer : public HubPopup {
 public:
  static std::shared_ptr<TaskDialogueLayer> create(const nlohmann::json& missionId, int stage,
                                                   std::function<void()> callback);
  /// Shows the next line, or ends the dialogue.
  void displayNextDialogue();
  void next() { displayNextDialogue(); }
  void exit();
  void onEnter() override;
  std::vector<std::string> lines;
  /// The index of the line shown (0 before the first).
  std::size_t shown = 0;
  nlohmann::json row;
  int stage = 1;

 private:
  std::function<void()> callback_;
  bool ended_ = false;
};

/// Describes a mission (description, target, deliverer, rewards) and takes it.
class MissionAcceptLayer : public HubPopup {
 public:
  static std::shared_ptr<MissionAcceptLayer> create(const nlohmann::json& missionId);
  /// Accepts the mission (side missions: the confirm button).
  void accept();
  void exit();
  void onEnter() override;
  nlohmann::json missionId, row;
  bool isMain = false;
  tw::ui::Button* confirm = nullptr;
};

/// Shows a held mission's progress and rewards and hands it in.
class MissionCompleteLayer : public HubPopup {
 public:
  static std::shared_ptr<MissionCompleteLayer> create(const nlohmann::json& missionId);
  void deliver();
  void exit();
  nlohmann::json missionId, record;
  tw::ui::Button* confirm = nullptr;
};

namespace missionpanels {
/// Fills Panel_reward (Label_exp_value, Panel_item_1..4) from `taskRewards`, summed by id.
void fillRewards(tw::Node* rewardPanel, const nlohmann::json& taskRewards);
/// Fills Panel_target: the target text and progress "p/num", dark red below num.
void fillTarget(tw::Node* targetPanel, const nlohmann::json& mission, long long progress);
}  // namespace missionpanels

// The run's end screens (result scenes, revive offer, banner and reward pages, in their own
// headers) and plain stand-ins of the mission panels until the map-run screens bring their
// own: each panel shows what the map hands it and calls back or refreshes the NPC marks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "map/model/map_point.h"
#include "platform/scene/node.h"
#include "run/battle_end_scenes.h"
#include "run/task_complete_layers.h"

namespace tw::ui {
class Button;
}

/// A mission's lines, one per tap; after the last the callback runs and the layer closes.
class TaskDialogueLayer : public tw::Layer {
 public:
  static std::shared_ptr<TaskDialogueLayer> create(const nlohmann::json& missionId, int stage,
                                                   std::function<void()> callback);
  /// Shows the next line, or ends the dialogue.
  void next();
  std::vector<std::string> lines;
  std::size_t shown = 0;

 private:
  std::function<void()> callback_;
};

/// A mission on offer: its confirm button "btn_confirm" accepts it, refreshes the NPC marks of
/// the running map scene and closes.
class MissionAcceptLayer : public tw::Layer {
 public:
  static std::shared_ptr<MissionAcceptLayer> create(const nlohmann::json& missionId);
  void accept();
  nlohmann::json missionId;
};

/// A mission to deliver: "btn_confirm" is enabled only at full progress; delivering refreshes
/// the NPC marks of the running map scene and closes.
class MissionCompleteLayer : public tw::Layer {
 public:
  static std::shared_ptr<MissionCompleteLayer> create(const nlohmann::json& missionId, bool fullProgress = false);
  void deliver();
  nlohmann::json missionId;
  tw::ui::Button* confirm = nullptr;
};

/// Opens the hub in place of the running scene.
void openHub();

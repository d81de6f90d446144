// Plain stand-ins of the run's result pages and mission panels until the map-run screens bring
// their own: each shows what the map hands it and does what the map relies on (the result
// pages open the hub; the mission panels call back or refresh the NPC marks), built in code.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "map/model/map_point.h"
#include "platform/scene/node.h"

namespace tw::ui {
class Button;
}

/// The win page: the step count, the boss (its team's first monster: name and skeleton) and the
/// reply's killed, hideDoor, rewardPoint, paiming, isNew and firstPoint. Building it disables the
/// run's current battle point and takes the run's team buffs down a round (reduceTeamBuff); its
/// close button "btn_close" opens the hub.
class BattleEndWinScene : public tw::Scene {
 public:
  static std::shared_ptr<BattleEndWinScene> create(int steps, const MapPointPtr& bossPoint, const nlohmann::json& reply);
  /// The boss's name and skeleton name by its team id ("" when the tables lack them).
  static std::pair<std::string, std::string> bossOf(const std::string& teamId);
};

/// The failure page: minus the given points and a failure word; its back button "btn_back"
/// opens the hub.
class BattleEndFailedScene : public tw::Scene {
 public:
  static std::shared_ptr<BattleEndFailedScene> create(const nlohmann::json& points);
  /// The words one of which the page shows.
  static const std::vector<std::string>& failureWords();
};

/// The failure banner of an abandoned run ("music/task_failed.mp3"); 0.8 s after it is shown a
/// tap ends the run state, stops the music and opens the hub.
class TaskCompleteLayer : public tw::Layer {
 public:
  static std::shared_ptr<TaskCompleteLayer> create(bool success);
  /// Taps are taken once this is true.
  bool tappable = false;
};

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

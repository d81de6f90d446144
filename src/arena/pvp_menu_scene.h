// The PvP menu: the entries of the arena, the colosseum and the fight skills, each greyed
// until its tutorial step (a grey entry still opens), and the way back to the village hub.
// The first arena and colosseum visits set the player up on the server first. Also the least
// forms of the colosseum, the fight-skills match scene and the fight-skills begin layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Widget;
class Button;
}  // namespace tw::ui
class DramaDialogue;

class PvpColosseumAndFightSkillsScene : public tw::Scene {
 public:
  static constexpr const char* kLayout = "ui/pvp_scene_menu.json";
  static std::shared_ptr<PvpColosseumAndFightSkillsScene> create();

  tw::ui::Widget* widget(const std::string& name) const;
  void applyTints();
  void openArena();
  void openColosseum();
  void openFightSkills();
  /// The tutorial hooks of steps 30, 33 and 41 (each only while its task is completed).
  void showTask_30();
  void showTask_33();
  void showTask_41();

 private:
  void build();
  void runGuideHook(long long step, const std::string& entry, const std::string& side, const std::string& line);
  std::shared_ptr<DramaDialogue> dialogue_;
  std::shared_ptr<tw::ui::Widget> root_;
  bool arenaOut_ = false, colosseumOut_ = false, rewardsOut_ = false;
};

namespace pvpmenu {
/// The colosseum's monster teams as a player reads them: one line a team, "第1队: 1号位 史莱姆 ...",
/// each monster by its name ("怪物" and its id when the table has none); "对手队伍: -" for none.
std::vector<std::string> colosseumTeamLines(const nlohmann::json& teams);
/// Least forms: a title, what they were given, a way back to the PvP menu.
std::shared_ptr<tw::Scene> createColosseumScene();
std::shared_ptr<tw::Scene> createFightSkillsMatchScene();
std::shared_ptr<tw::Layer> createFightSkillsWinLayer(const nlohmann::json& rewards);
std::shared_ptr<tw::Layer> createFightSkillsBeginLayer(bool flag, const nlohmann::json& reply = nullptr);
/// Whether a story task ("10207") or an emergency task ("10329") is completed in the task model.
bool isTaskCompleted(const std::string& taskId);
bool isEmergencyTaskCompleted(const std::string& taskId);
}  // namespace pvpmenu

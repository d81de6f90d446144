// The hot-spring trial: the player's squad facing the one stored team, both with their combat
// power, the trial rank, the attempts used, and the formation, fight, rules and rank-list
// buttons. The fight is a squad battle on the device; the server only counts it.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

class Team;
namespace tw::ui {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace tw::ui

class TaskSelfScene : public tw::Scene {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/task_self_scene.json";
  static constexpr const char* kMusic = "music/arena_loop.mp3";
  static constexpr const char* kBattleMusic = "music/battle_boss_loop.mp3";

  static std::shared_ptr<TaskSelfScene> create();
  ~TaskSelfScene() override;

  void updateDigits();
  void drawOwnSide();
  void drawStoredSide();
  void updatePower();
  void setFightLight();
  void setFightGrey();
  void onFormation();
  void onFight();
  bool usedUp() const;

  tw::ui::Widget* widget(const std::string& name) const;

  json ownFormation;
  std::shared_ptr<Team> leftTeam, rightTeam;
  bool ownFilled = false;
  bool fightOut = false;

 private:
  void build();
  void blink(tw::Node* n, bool on);
  void clearPanels(int from, int to);

  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::Button* fightButton_ = nullptr;
  tw::ui::ImageView* fightImage_ = nullptr;
  tw::ui::Widget *fightIcon_ = nullptr, *timeImage_ = nullptr;
  tw::ui::Text* timeLabel_ = nullptr;
};

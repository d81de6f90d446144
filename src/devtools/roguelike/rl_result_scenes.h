// The roguelike demo's closing screens and its skill editor: the reward scene after a won
// battle (two of four rewards, then the board again), the defeat scene and the finished-game
// scene (a tap ends the game and returns to the hub), and the editor of one hero's four skill
// slots over its acquired skills.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "devtools/roguelike/rl_data.h"
#include "platform/scene/node.h"
#include "platform/ui/layout.h"

namespace tw::ui {
class Button;
class GridList;
class ImageView;
class Text;
class Widget;
}  // namespace tw::ui

class RLBattleWinScene : public tw::Scene {
 public:
  static std::shared_ptr<RLBattleWinScene> create();
  /// With no reward left to draw, the board comes back at once.
  void onEnter() override;
  /// Takes reward card k (0..3); a card is taken at most once.
  void take(std::size_t k);
  int okCount = 0;
  std::vector<RLData::Reward> rewards;
  std::vector<tw::ui::Widget*> cards;
  std::vector<tw::ui::Text*> okTexts;
  bool bossBeaten = false;  ///< the boss fell: this scene hands over to the finished-game one
};

class RLBattleFailedScene : public tw::Scene {
 public:
  static std::shared_ptr<RLBattleFailedScene> create();
  tw::ui::Button* backButton = nullptr;  ///< the full-screen panel a tap anywhere releases on
};

class RLGameOverScene : public tw::Scene {
 public:
  static std::shared_ptr<RLGameOverScene> create();
  tw::ui::Button* backButton = nullptr;
};

class RLRoleLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/rougelike_role.json";
  /// The editor of the hero of that role id in RLData's roster; null when the roster lacks it.
  static std::shared_ptr<RLRoleLayer> create(long long roleId, std::function<void()> callback);
  void initData();
  void updateData();
  void initSkillList();
  /// Slot frame i (1..4) released.
  void onSlot(int i);
  /// Skill-list row released (0: "取消").
  void onRow(std::size_t row);
  /// Removes the editor; runs the callback when asked.
  void close(bool runCallback);

  long long roleId = 0;
  json* data = nullptr;  ///< the hero record in RLData's roster itself
  json acquiredSkills = json::object();
  std::vector<long long> listIds;  ///< skill id of each list row after "取消"
  bool isEditSkill = false;
  int isEditSkillPos = 0;
  tw::ui::ImageView* head = nullptr;
  tw::ui::ImageView* icons[4] = {};
  tw::ui::Widget* frames[4] = {};
  tw::ui::Widget* highlights[4] = {};
  tw::ui::GridList* list = nullptr;
  tw::ui::Button* closeBtn = nullptr;
  tw::ui::Widget* popup = nullptr;

 private:
  std::function<void()> callback_;
};

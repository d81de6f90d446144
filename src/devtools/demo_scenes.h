// The developer demos' scenes that their squad battles return to: the arena trial demo
// (`demo::Test`), which lists every player of the game server and starts a trial battle of
// the own arena attack team against a chosen player's, both built from the arena hero
// attribute table; and the roguelike demo's win and defeat screens.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Button;
class ScrollView;
class Text;
class Widget;
}  // namespace tw::ui
class Team;

namespace demo {

/// The arena trial demo.
class Test : public tw::Scene {
 public:
  using json = nlohmann::json;
  static constexpr const char* kMusic = "music/battle_boss_loop.mp3";
  static constexpr const char* kBackground = "map/battlebg/battlebg_milin_1.png";
  static std::shared_ptr<Test> create();
  /// The texts, the player list, the two buttons; sends "GetAllPlayerId".
  void initUI();
  /// Both sides of a trial fight against the player of a "GetPlayerInfo" reply.
  static std::pair<std::shared_ptr<Team>, std::shared_ptr<Team>> getPvpBattleInfo(const json& reply);
  /// The hero's row of the arena attribute table with the record's fields laid over it, then
  /// those of its `roleAttribute`.
  static json completeRoleData(const json& heroId, const json& record);
  /// The arena attribute row of a hero id: the table's fields over the hero class row (the
  /// table names only the attributes it sets); null without a table row.
  static json attributeRow(const json& heroId);
  /// A tap on a player's cell: "GetPlayerInfo", then the trial battle.
  void choosePlayer(const std::string& name);

  json playerData = json::object();
  tw::ui::Button* backButton = nullptr;
  tw::ui::Button* formationButton = nullptr;
  tw::ui::ScrollView* list = nullptr;
  std::vector<tw::ui::Widget*> cells;
  bool busy = false;

 private:
  void fillList(const json& reply);
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace demo

// The roguelike demo's result scenes, which the battle factory opens.
#include "devtools/roguelike/rl_result_scenes.h"

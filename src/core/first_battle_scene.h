// The scripted first battle of a new player: the heroes of the first-battle table (one a row,
// at the row's position) against the monster team "1019995", built by the battle factory and
// put on the stage. Win or loss, the factory saves guide step 1 and the opening scene leads on
// to the hub. No screen creates it (docs/screens.md says how to open it).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

class Team;
class Fighter;

class FirstBattleScene : public tw::Scene {
 public:
  using json = nlohmann::json;
  static constexpr const char* kEnemyTeam = "1019995";
  static constexpr const char* kMusic = "music/battle_boss_loop.mp3";
  static constexpr const char* kBackground = "map/battlebg/battlebg_shamo_3.png";

  /// Builds both teams, has the factory build the battle scene and puts it on the stage
  /// (replacing the running scene, or as the first scene). Returns this object, never shown.
  static std::shared_ptr<FirstBattleScene> create();
  /// The hero skeleton of a class (1 "hunter_sword", 2 "hunter_bow", 8 "hunter_katana",
  /// 4 "hunter_hand"); "" for any other class.
  static std::string skeletonOfClass(const json& clazz);

  /// The player's team from the first-battle rows (kept in `roles`).
  std::shared_ptr<Team> getLeftTeam();
  /// The enemy rows by position, from the monster team (empty when the team row is missing).
  void loadEnemyRows();
  /// The enemy team from the enemy rows by position.
  std::shared_ptr<Team> getRightTeam(const std::map<int, json>& rows);
  /// Each fighter's weapon skeleton name: the first `spineName` of its weapon's row in the
  /// main-hand weapon table.
  static void addWeaponSpineName(const std::vector<std::shared_ptr<Fighter>>& fighters);

  json roles = json::object();
  std::map<int, json> mosterTeamData;
  std::shared_ptr<tw::Scene> battleScene;
};

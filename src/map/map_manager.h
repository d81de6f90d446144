// The state of the current map run: its mission, the generated map, the run copies of the
// squad's heroes and their formation, the saved squad cell, the point of the current fight,
// the run ledger (spoils, moulds, hunted monsters, items used), team buffs, revives and the
// special mission flags. One instance, made on first use and never destroyed.
//
// The player and tech models are taken from the data root at each use, so a run started after
// a new login credits the models of that login.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_model.h"
#include "map/model/map_point.h"
#include "map/model/team.h"

namespace tw {
class Scene;
}
class PlayerModel;
class techModel;
class CardModel;

class MapManager {
 public:
  using json = nlohmann::json;
  static MapManager& getInstance();

  // ---- Lifecycle ----
  /// Starts a run: generates the map of `mapId` (none when empty), then purges the last run,
  /// sets the revive count to 0 and builds the run (loadData). When the map cannot be
  /// generated nothing changes, lastError() tells why and false is returned.
  bool loadMap(const std::string& taskId, const std::string& mapId, const json& reply);
  /// Builds the run over the current state: mission, map (none for an empty id), run copies and
  /// formation of the team slots "1" to "4", the start-of-run coins of the tech tree. All or
  /// nothing as loadMap.
  bool loadData(const std::string& mapId, const json& reply);
  /// Clears the mission, map, ledger, run copies, formation and battle point; the saved cell
  /// becomes {0, 0}. Team buffs, flags and the revive count stay.
  void purge();
  /// Ends the run (purge).
  void exit() { purge(); }
  /// Opens the map scene of the run (kind 1).
  void enterMap() { loadCurrentScene(1); }
  /// Replaces the running scene with the run's map scene (false: nothing opened, without a map
  /// or for a kind outside 0..3). The scene's result type is kept in sceneResultType: none for
  /// no kind or 0, 0 for 1 (a run is never complete on entry), 2 and 3 for themselves.
  bool loadCurrentScene(std::optional<int> kind = std::nullopt);
  /// The map model switches (always granted), the saved cell goes back to {0, 0} and a new map
  /// scene replaces the running one.
  bool switchScene(int index);
  /// The saved squad cell {position: {x, y}} (tile coordinates; {0, 0} for none).
  void save(const json& data) { saveData = data; }
  const json& load() const { return saveData; }

  const json& getTaskData() const { return taskData; }
  std::shared_ptr<MapModel> getMapData() const { return mapData; }
  /// The map's section, or nullptr without a map.
  MapSection* getCurrentSceneData();
  int getCurrentSceneIndex() const;
  bool hasBossInCurrentScene() const;
  /// A generated map has neither: null.
  json getWorldmapIndex() const { return nullptr; }
  json getMinimapId() const { return nullptr; }
  bool isTaskComplete() const { return false; }
  void setCurrentBattlePoint(MapPointPtr point) { currentBattlePoint = point ? std::move(point) : std::make_shared<MapPoint>(); }
  MapPointPtr getCurrentBattlePoint() const { return currentBattlePoint; }

  // ---- Rewards and ledger ----
  /// "50001" coins, "50002" premium currency, "50004" lucky coins (player model), "50003"
  /// knowledge points (tech model), a gift id to the player's gifts; any other id to the
  /// spoils: a record replaces the entry (count 1), an amount adds to its count. No cap,
  /// nothing sent.
  void addSpoils(const json& itemId, const json& amount);
  json& getSpoils() { return spoils; }
  json& getSpoilsDetails() { return spoils; }
  /// The id's spoils entry, or 0.
  json getSpoilCountById(const json& itemId) const;
  void addMoulds(const json& mouldId, double amount);
  const json& getMoulds() const { return moulds; }
  double getMouldCountById(const json& mouldId) const;
  /// Each held mould's row of its class's mould table, with `count`.
  json getMouldsDetails() const;
  void addHuntedMonsters(const json& monsterId, double amount);
  const json& getHuntedMonsters() const { return huntedMonsters; }
  double getHuntedCountById(const json& monsterId) const;
  void useItem(const json& itemId, double amount);
  const json& getAllCosts() const { return costs; }
  const json& getBagData() const { return bagData; }
  /// Id -> amount: spoils, moulds and the run mission's rewards, less the targets of a
  /// gathering mission; entries that end at 0 are left out.
  json getAllRewards() const;

  // ---- Squad queries over the run copies ----
  /// Slot 1..4 -> the run copy standing there; every other run copy from 5 on.
  std::map<int, json> getTeamInfo() const;
  json* getRoleByTeamPos(const json& slot);
  json* getRoleByRoleId(const json& roleId);
  std::vector<json> getUpTeamIds() const;
  std::vector<json> getUpTeamIdsWithoutDead() const;
  std::vector<json*> getUpTeamData();
  std::vector<json*> getUpTeamDataWithoutDead();

  // ---- Hero changes (unknown heroes and empty slots change nothing and answer 0) ----
  void setRoleHp(const json& roleId, double hp);
  void setRoleHpAp(const json& roleId, double hp, double ap);
  void changeRoleHpPercent(const json& roleId, double percent);
  void changeRoleAp(const json& roleId, double delta);
  double changeRoleHpByPosition(const json& slot, double amount, bool isPercent);
  double changeRoleHpByRoleId(const json& roleId, double amount, bool isPercent);
  double changeRoleApByPosition(const json& slot, double delta);
  /// Heroes of slots "1".."8" at exactly 0 hp get hp 1 and ap 0.
  void recoverDeadRole();
  /// Heroes of slots 1..4 at exactly 0 hp leave the formation.
  void handleDeadRole();

  /// Special mission conditions 101, 102, 103, 201, 202; nullopt for any other id.
  std::optional<bool> specialTask(const json& conditionId, const json& value) const;

  // ---- Team buffs and revives ----
  /// The altar row of the point's `activeItem` names the buff: {value: itemValue, count: 3}.
  void addTeamBuff(const MapPoint& point);
  void reduceTeamBuff();
  int getReviveCount() const { return reviveCount; }
  void addReviveCount(int n) { reviveCount += n; }

  /// The gathering roll on a point whose materials are `collections` (a list of rows with
  /// `CollectProbability`, the material id), gathered `timesBefore` times already.
  struct CollectResult {
    json icon, name, id;
    int amount = 0;
    bool stays = false;
  };
  std::optional<CollectResult> collect(MapPoint& point, const json& collections, int timesBefore);
  /// 2 when the monster's `size` is 2, else 1.
  int chooseIndex(const json& monsterId) const;

  // ---- The two sides of a fight ----
  struct BattleInfo {
    /// The squad, unchanged.
    TeamPtr left;
    /// The point's monster team; nullptr when its team id has no row (logged).
    TeamPtr right;
    /// The monster's first skill makes it immune ("anim/mianyiAll" is due on its cell node).
    bool immunityMarkDue = false;
  };
  /// The monster side of a map point: an enhanced point fights as "1040002" (isNeedEnhance
  /// 10) or "1040001" (any other) and keeps that team id; the team row's first monster at
  /// the point's `lv`, else the row's level1, else 1; isDayFirst, isBoss, countToDisapear
  /// (999 when the point has none), the totals, and hp and hpMax times isNeedEnhance.
  BattleInfo getBattleInfo(MapPoint& point);
  /// The squad's totals: the fighters' sums, then the equipped cards' part.
  void calculateTeamAttrs();

  /// The data root's player and tech models of the moment (nullptr before a login).
  std::shared_ptr<PlayerModel> playerModel() const;
  std::shared_ptr<techModel> tech_model() const;

  /// Why the last loadMap or loadData failed ("" after a success).
  const std::string& lastError() const { return lastError_; }
  /// The task id and map id the last run was started with, and its "StartTask" reply.
  const std::string& taskId() const { return taskId_; }
  const std::string& mapId() const { return mapId_; }
  const json& startReply() const { return reply_; }

  // ---- Run state ----
  json taskData = nullptr;
  std::shared_ptr<MapModel> mapData;
  json teamData = json::object();
  json teamFormation = json::object();
  /// The squad: a fighter per occupied slot 1..4, the run's cards. Replaced by the next run
  /// only.
  TeamPtr leftTeam = Team::create("left");
  std::shared_ptr<CardModel> cardModel;
  MapPointPtr currentBattlePoint = std::make_shared<MapPoint>();
  json saveData = {{"position", {{"x", 0}, {"y", 0}}}};
  int reviveCount = 0;
  json spoils = json::object();
  json moulds = json::object();
  json huntedMonsters = json::object();
  json costs = json::object();
  json TeamBuff = json::object();
  bool specialTaskFlag_102 = true;
  bool specialTaskFlag_103 = true;
  json gift_conf = json::object();
  json bagData = json::array();
  /// The result type the last map scene was opened with.
  std::optional<int> sceneResultType;

 private:
  MapManager();
  /// Builds the map scene with sceneResultType and makes it the running scene.
  bool openScene();
  bool generate(const std::string& mapId, const json& reply, std::shared_ptr<MapModel>& out);
  void build(std::shared_ptr<MapModel> model);
  json* roleAtSlot(const json& slot);
  double changeHp(json* role, double amount, bool isPercent);

  std::string taskId_, mapId_, lastError_;
  json reply_;
};

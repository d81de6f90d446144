// The roguelike demo's whole game state, kept in memory only: the roster of up to eight cat
// heroes, the squad's four pads, the sixteen-cell board with its enemy teams and the move count
// before the boss, and every random rule of the demo (roster, skills, board, enemy teams,
// rewards). Draws use the standard (cosmetic) generator, reseeded from the clock for each new
// game. A draw whose candidates are all taken gives nothing, and its caller goes without.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class Team;

class RLData {
 public:
  using json = nlohmann::json;
  static constexpr int GAME_STATE_NONE = 1;
  static constexpr int GAME_STATE_START = 2;
  static constexpr int kColumns = 7;
  static constexpr int kStartRound = 5000;

  /// One reward: type 1 a new cat (role, 0), 2 a new skill (role, skill id), 3 two levels (role, 2).
  struct Reward {
    int type = 0;
    long long role = 0;
    long long value = 0;
    bool operator==(const Reward& o) const { return type == o.type && role == o.role && value == o.value; }
  };

  static RLData& getInstance();
  void init();
  void purge();

  /// Builds the hero of that id into the roster (level 41) and returns the stored record.
  json& role_join(json& roster, long long roleId);
  void role_lvUp(json& roster, long long roleId, int levels);
  void role_addNewSkill(json& roster, long long roleId, long long skillId);
  /// A role id 1..8 the roster lacks; none when it holds all eight.
  std::optional<long long> random_newRole(const json& roster);
  /// A skill of the role's table of that kind (0 any, 1 ordinary, 2 ultimate) the hero lacks;
  /// none when every candidate is held or the table offers none.
  std::optional<long long> random_newSkillByRole(const json& roster, long long roleId, int kind = 0);
  void map_random();
  json map_randomEnermy(int column);
  void map_randomChest(int) {}
  /// One reward (forced kind 1, 2 or 3; 0 unforced); none when no reward of any kind remains.
  std::optional<Reward> map_randomAReward(int forced = 0);
  /// Four distinct rewards, fewer when fewer distinct ones exist.
  std::vector<Reward> map_randomRewards();
  /// The squad ("left", from `formation` and `roles`) and the enemy ("right", from the pads).
  std::pair<std::shared_ptr<Team>, std::shared_ptr<Team>> getBattleInfo(const json& enemyRoster, const json& enemyPads);

  /// The boss's team: four heroes drawn as for the last column.
  json bossTeam() { return map_randomEnermy(kColumns); }
  /// The cells in column a (1..7).
  static int cellsIn(int column);
  /// The neighbours {column, cell} of a cell of the board.
  static std::vector<std::pair<int, int>> neighbours(int column, int cell);
  /// The role's weapon-skill rows keyed by id text (the class's band table for roles whose own
  /// table binds no file).
  static json skillRows(long long roleId);
  static bool isUltimate(const json& row);
  static bool isOrdinary(const json& row);
  /// Every reward that could still be drawn, each once.
  std::vector<Reward> possibleRewards() const;
  /// The cell record of {column, cell}, nullptr outside the board.
  json* cellAt(int column, int cell);

  int gameState = GAME_STATE_NONE;
  json roles = json::object();
  json formation = json::object();
  json map = json::object();
  /// The battle under way is the boss's: its win finishes the game.
  bool bossFight = false;

 private:
  std::vector<long long> candidates(long long roleId, int kind) const;
  bool skillRewardPossible(const json& hero) const;
};

#pragma once
// The game server's own rules for the requests that change the player's state: what each one
// checks (points, coins, premium, stocks, the day's counts, the table limits), what it takes
// and grants, and what its reply carries. The local server keeps one player state per running
// world (from the world's login reply) and asks these rules for the requests they decide.

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tw::localserver {

/// One player's state on the server: the login record as it stands now, and the counts the
/// server keeps per day (request family -> {"day": day number, "count": n}).
struct PlayerState {
  nlohmann::json player = nlohmann::json::object();
  nlohmann::json daily = nlohmann::json::object();
  /// The goods each shop offers now (goods request name -> list of {id, count, bought}).
  nlohmann::json shops = nlohmann::json::object();
  /// The arena: the fights started and reported (seed -> {enemyRank, reported}), the player's
  /// rank, the defence rewards collected and the revenges fought, and the world's defence
  /// records the rewards are checked against.
  nlohmann::json arena = nlohmann::json::object();
  bool loaded = false;
};

class PlayerRules {
 public:
  /// `confDir`: the folder of the game's tables ("TechTree.json", "BuyCoin.json", ...).
  explicit PlayerRules(std::string confDir);

  /// True for the request names these rules decide.
  static bool decides(const std::string& name);

  /// The goods request of a shop's purchase request ("BuyMallBoss" -> "GetMallBoss"); "" for
  /// any other name. A purchase before any goods request buys from the world's first offer.
  static std::string goodsRequestOf(const std::string& buyName);

  /// The reply to `name` with `body`, changing `state`; `file` is the world's own reply for the
  /// name (null when it has none), `nowMs` the server's clock. nullopt: not decided here.
  std::optional<nlohmann::json> answer(const std::string& name, const nlohmann::json& body,
                                       const nlohmann::json& file, PlayerState& state, long long nowMs);

  /// Books on `state` what a reply answered from a world file grants (the knowledge points of a
  /// won run), so the rules' later checks start from what the client was given.
  static void follow(const std::string& name, const nlohmann::json& reply, PlayerState& state);

  /// Replaces one table (rows by key) for this server's life.
  void setTable(const std::string& name, nlohmann::json rows);

  /// The server's day number (days since 1970-01-01) of a clock reading: the local calendar
  /// date, as the client's daily reset reads the device's.
  static long long dayOf(long long ms);

 private:
  // The families of requests, each in its own file: equipment, passives, potions, sales and the
  // storehouse (player_rules_items.cpp); tasks, sweeps, collections, mail, sign-ins and premium
  // packages (player_rules_tasks.cpp); the arena's shops, reports and rewards
  // (player_rules_arena.cpp). Each answers nullopt for a name it does not decide.
  static bool decidesItems(const std::string& name);
  static bool decidesTasks(const std::string& name);
  static bool decidesArena(const std::string& name);
  std::optional<nlohmann::json> answerItems(const std::string& name, const nlohmann::json& body,
                                            const nlohmann::json& file, PlayerState& state, long long nowMs);
  std::optional<nlohmann::json> answerTasks(const std::string& name, const nlohmann::json& body,
                                            const nlohmann::json& file, PlayerState& state, long long nowMs);
  std::optional<nlohmann::json> answerArena(const std::string& name, const nlohmann::json& body,
                                            const nlohmann::json& file, PlayerState& state, long long nowMs);

  /// Books an accepted fight start (its reply) so its one report is awaited.
  static void arenaFightStarted(const nlohmann::json& reply, PlayerState& state);

  const nlohmann::json& table(const std::string& name);
  /// Books `count` of `item` on the player where the login keeps its kind, and writes the new
  /// holding into `out` under the same keys.
  void grant(nlohmann::json& player, long long item, long long count, nlohmann::json& out);

  std::string confDir_;
  std::map<std::string, nlohmann::json> tables_;
};

}  // namespace tw::localserver

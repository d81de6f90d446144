// The bump fight on the map: the squad and a monster team strike in turn on their totals
// until one falls; every blow is recorded as an animation step for the presenter. A kill is
// reported through the reporter the caller gives (by default the "pass.FightComplete"
// request) and the reply's cards are kept as the loot. No scene and no network inside: the
// caller gives the round and the reporter.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/team.h"

struct BattleStep {
  /// "right" when the squad strikes, "left" when the monster strikes.
  std::string animSide;
  TeamPtr attacker;
  std::string attacker_animation_name;
  int attacker_animation_scale = 1;
  TeamPtr defender;
  std::string defender_animation_name;
  int defender_animation_scale = 1;
  double damage = 0;
};

class BattleNEW {
 public:
  using json = nlohmann::json;
  /// Sends the kill report of a monster team; the reply callback gets (reply, accepted).
  using Reporter = std::function<void(const std::string& teamId, std::function<void(const json&, bool)>)>;
  /// The fight's continuation; false only when a kill report was refused.
  using Callback = std::function<void(bool ok)>;
  /// Blows after which an exchange with neither side fallen stops.
  static constexpr int kMaxBlows = 1000;

  /// `round` decides the first striker by day and night; `reporter` sends the kill report
  /// (empty: netRequest_FightCompleteNEW).
  explicit BattleNEW(int round = 0, Reporter reporter = {});
  BattleNEW(const BattleNEW&) = delete;
  BattleNEW& operator=(const BattleNEW&) = delete;

  /// Plays out the exchange (direction: where the monster stands seen from the squad, one of
  /// DIRECTION's four) and records its steps; then finish when the monster fell, else the
  /// callback at once (the squad fell, or kMaxBlows passed with neither fallen: nothing sent).
  /// False for a direction outside the four (nothing played).
  bool battle(const TeamPtr& squad, const TeamPtr& monster, int direction, Callback callback);
  static bool isFinish(const Team& squad, const Team& monster) { return squad.hp <= 0 || monster.hp <= 0; }
  /// Reports the kill of the run's current battle point: a point already reported sends
  /// nothing and never calls back; otherwise its `isTellServerBattleFinish` is set and the
  /// report sent; accepted: the reply's card entries become the loot and the callback gets
  /// true; refused: the mark is cleared and the callback gets false.
  void finish(Callback callback);
  std::vector<BattleStep>& getBattleAnimationData() { return battle_animation_data; }
  const json& getLootData() const { return loot_data; }
  /// The monster's blow for its hp against the squad's defence (≤ 0 counts as 1): floor(H/D)
  /// when H ≥ D, else 1 when floor(H / D × 100) is at least one draw of random_dice(100).
  static double monsterDamage(double monsterHp, double squadDef);
  /// Whether the monster strikes first (clears the paralysis that decided it).
  bool monsterStrikesFirst(Team& squad, Team& monster) const;

  std::vector<BattleStep> battle_animation_data;
  json loot_data = json::object();
  int round = 0;

 private:
  Reporter reporter_;
  /// A reply that arrives after the fight object is gone changes only the point's mark.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The default kill report: netRequest_FightCompleteNEW with the team id (src/map/).
BattleNEW::Reporter fightCompleteReporter();

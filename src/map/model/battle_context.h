// The running squad battle and its presenter, as the fighter operations and the buff library
// reach them. The squad battle implements both and registers them while it runs (BATTLE and
// BATTLE_DIRECTOR); with none registered the fighter operations report nothing and find no
// attacker. Events join the presenter's list for the battle's current stage; nothing is drawn
// at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Fighter;
class Team;

/// One hp or pressure change as reported to the presenter. The presenter keeps the record;
/// the reporter may still add to `hideParts` (positions of body parts to hide).
struct HpEvent {
  std::string side;
  int position = 0;
  /// "p" hit points, "m" pressure.
  std::string kind;
  double change = 0;
  double maximum = 0;
  std::string text;
  bool killed = false;
  bool part = false;
  bool critical = false;
  bool directHit = false;
  std::vector<int> hideParts;
};

class BattlePresenter {
 public:
  virtual ~BattlePresenter() = default;
  virtual void newApEvent(const std::string& side, int position, double change) = 0;
  /// `amount` is the result of the buff's run (none when it gave none).
  virtual void newBuffEvent(const std::string& side, int position, const std::string& buffTypeName,
                            std::optional<double> amount, bool loop, int offset) = 0;
  virtual void newClearBuffEvent(const std::string& side, int position, const std::string& buffTypeName) = 0;
  /// `style` is "buff_blue" or "buff_green".
  virtual void newTextEvent(int position, const std::string& side, const std::string& text,
                            const std::string& style) = 0;
  /// Stores the event and hands back the stored record.
  virtual std::shared_ptr<HpEvent> newHpEvent(HpEvent event) = 0;
  /// False for a presenter that keeps no hp event (newHpEvent would hand back nothing): the
  /// reporter then builds none.
  virtual bool keepsHpEvents() const { return true; }
  /// Appends a hit event of the fighter playing `animation`.
  virtual void newHitEvent(Fighter& fighter, const std::string& animation) = 0;
  /// The targets of the last hit event.
  virtual void setHitTargets(const std::vector<Fighter*>& targets) = 0;
  virtual void newExtraEventGroup() = 0;
};

class BattleContext {
 public:
  using json = nlohmann::json;
  virtual ~BattleContext() = default;

  /// The fighters of the blow being resolved.
  std::shared_ptr<Fighter> curAttacker;
  std::shared_ptr<Fighter> curHitTarget;
  std::shared_ptr<Team> curActiveSide;
  std::shared_ptr<Team> curPassiveSide;
  std::shared_ptr<Team> leftTeam;
  std::shared_ptr<Team> rightTeam;
  /// Pressure a critical hit adds to its target and later takes off the attacker.
  double crtlApDelta = 5;

  /// The team of a side: leftTeam for "left", rightTeam for "right", else nullptr.
  std::shared_ptr<Team> teamOf(const std::string& side) const;
  /// A common-attack hit record {accuracy 100, dmgValue 0, target "", atkFactor, triggers []}.
  virtual json newCommAtk(double factor) const;
  /// Resolves one blow with its triggers and buffs; returns the damage dealt. `kind` is "p"
  /// or "m".
  virtual double oneHit(Fighter& attacker, Fighter& target, const json& hit, const std::string& kind) = 0;
  /// Runs the fighter's buffs whose effect stage is `stage` (the battle's buff walk).
  virtual void processBuffForOneStage(Fighter& fighter, int stage) = 0;
  /// Runs the fighter's triggers of `stage` (target may be null). Fighters of the squad
  /// battle stand on no map cell; the battle decides what their triggers do. Default: none.
  virtual bool processTriggers(Fighter& fighter, Fighter* target, int stage);
};

/// The running squad battle, or nullptr.
extern BattleContext* BATTLE;
/// The presenter of the fight being shown, or nullptr.
extern BattlePresenter* BATTLE_DIRECTOR;

/// Registers a battle and its presenter for its lifetime and restores the previous ones.
class ScopedBattle {
 public:
  ScopedBattle(BattleContext* battle, BattlePresenter* presenter);
  ~ScopedBattle();
  ScopedBattle(const ScopedBattle&) = delete;
  ScopedBattle& operator=(const ScopedBattle&) = delete;

 private:
  BattleContext* savedBattle_;
  BattlePresenter* savedPresenter_;
};

// The four-against-four squad battle as pure rules: two teams and the seeded generator in, the
// whole battle out through the director it reports to (battle_director_iface.h). No scene,
// timer, clock, file or request: a shown battle's director plays what is recorded and hands the
// turn back (doAction, nextFight); a headless run (runHeadless) repeats the turn step until the
// end check holds.
//
// Every public entry (beforeBattle, fight, turnStep, doAction, nextFight, finish, runHeadless,
// selectPropursals, propose, resetTeamSkillCD, ...) registers this battle and its director as
// BATTLE and BATTLE_DIRECTOR for its duration (ScopedBattle), so fighters and buffs reach the
// right battle whoever calls in. Rules are documented in docs/battle.md.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/model/battle_records.h"
#include "map/model/battle_context.h"
#include "map/model/fighter.h"
#include "map/model/target_selectors.h"
#include "map/model/team.h"
#include "map/model/triggers.h"

class BattleDirectorIface;

/// Proposal codes: distinct and below every skill id (skill ids are whole numbers from 1 up).
/// CannotDoAnything (0) is the combat core's (map/model/stage.h).
inline constexpr long long CommonAtkPropursal = -1;
inline constexpr long long AlreadyDead = -2;

/// The director's stage texts, exactly as the director files by them.
namespace BattleStageText {
inline constexpr const char* BeforePropose = "提案前";
inline constexpr const char* Proposing = "提案执行中";
inline constexpr const char* SuperProposing = "大招提案执行阶段";
inline constexpr const char* AutoRelease = "自动释放";
inline constexpr const char* ActionEnd = "动作结束";
}  // namespace BattleStageText

/// How a battle ended.
enum class BattleOutcome { Win, Lose };

class Battle final : public BattleContext, public std::enable_shared_from_this<Battle> {
 public:
  using json = nlohmann::json;

  /// Makes the battle of the two teams (mode data: the game mode's extra record, kept in
  /// rightTeamUp, read by no rule), reporting to `director`, which must outlive the battle's
  /// use. Orders the action sequence (one draw per fighter) and tells the director the active
  /// side. The director learns its battle (BattleDirectorIface::battle()).
  static std::shared_ptr<Battle> create(TeamPtr left, TeamPtr right, BattleDirectorIface& director,
                                        json modeData = nullptr);
  Battle(TeamPtr left, TeamPtr right, BattleDirectorIface& director, json modeData);
  Battle(const Battle&) = delete;
  Battle& operator=(const Battle&) = delete;

  BattleDirectorIface& director() const { return *director_; }

  // ---- Fields (leftTeam, rightTeam, curActiveSide, curPassiveSide, curAttacker,
  // curHitTarget and crtlApDelta are BattleContext's) ----
  json rightTeamUp;
  /// The fighters in the order they will act; the head acts next.
  std::vector<FighterPtr> actSequence;
  int roundCnt = 1;
  /// Selections made so far.
  int actCnt = 0;
  int superActCnt = 0;
  bool curRoundTriggerSuper = false;
  bool isAutoTeamSkill = false;
  json curSelectedTeamSkill;
  int curTeamSkillTarget = 0;
  /// The action record sent with an arena result; nothing adds to it.
  json fightRecord = json::array();
  /// The critical multiplier of the latest damage roll (1 after a heal).
  double crtl = 0;
  /// Fighters in the action sequence at creation; the battle ends once actCnt reaches
  /// kTurnsPerFighter × this.
  int initialFighterCount = 0;
  static constexpr int kTurnsPerFighter = 30;
  /// The proposals last chosen through selectPropursals (no rule reads them).
  json selectedPropursals = json::array();

  // ---- Turn loop ----
  /// Runs the before-battle triggers, asks the director to show the turn-order heads
  /// (showProgress), then the first fight.
  void beforeBattle();
  /// The before-battle triggers alone (what beforeBattle does before showProgress).
  void runBeforeBattleTriggers();
  /// One turn step of a shown battle: the turn-order bar moves, then animComplete.
  void fight();
  /// Selection until a living fighter is selected, then its before-proposal stage.
  void animComplete();
  /// True when it selected the fighter of this turn; false asks for another selection.
  bool selectFighter();
  /// The before-proposal stage of curAttacker; ends with the director's
  /// executeBuffEventsBeforePropose, whose playback then calls proceedAfterRoundBuff.
  void processRoundBuff();
  /// What the director does once the before-proposal stage has played: finish when the end
  /// check holds, else doAction.
  void proceedAfterRoundBuff();
  /// The action of curAttacker; hands the turn on exactly once (the director's excutePropose
  /// when something was recorded, else its passTurn).
  void doAction();
  /// End check, then finish (false) or the next fight (true).
  bool nextFight();
  /// One side has no living main fighter, or actCnt has reached the turn cap.
  bool checkEnd() const;
  static bool existAliveFighter(const std::map<int, FighterPtr>& slots);
  /// Calls the director's showWinResult (the right side has no living main fighter) or
  /// showFailedResult, once; later calls do nothing.
  void finish();
  bool finished() const { return outcome_.has_value(); }
  /// The outcome once finished.
  std::optional<BattleOutcome> outcome() const { return outcome_; }

  // ---- Headless ----
  /// Selection, before-proposal stage, end check and, unless it held, the action.
  void turnStep();
  /// Before-battle triggers, turn steps until the end check holds, then finish; the outcome.
  BattleOutcome runHeadless();

  // ---- Sides and order ----
  void swapActiveSide();
  void orderActSequence();
  void reorderActSequence();
  void reloadActSequence();
  const std::vector<FighterPtr>& getActSequence() const { return actSequence; }
  /// Round records {round, role} of 30 orderings; they take the place of the sequence.
  struct RoundEntry {
    int round = 0;
    FighterPtr role;
  };
  std::vector<RoundEntry> order30ActSequence();
  std::vector<RoundEntry> roundSequence;

  // ---- Super actions and swaps ----
  void nextSuperAction();
  void doSuperAction(const FighterPtr& fighter);
  bool isTriggerSuperCombo() const { return curRoundTriggerSuper; }
  void swapTwoFighters(const json& skill, const FighterPtr& fighter);
  int passiveSideAliveNum() const;

  // ---- Result data ----
  /// Monster ids of the right side's fighters at exactly 0 hp (slot order), and slot n's flag
  /// (index n - 1): not main and at 0 hp.
  std::pair<std::vector<json>, std::array<bool, 4>> getMonsterIdsAndPartsBroken() const;
  /// Per left slot {ap 0, clazz, hpMax, hp}.
  json getLeftTeamHpAndAp() const;
  /// Per right slot {ap 0, monsterId, hpMax, hp, lv}.
  json getRightMonsterTeamHpAndAp() const;
  /// The statistics records of the left and the right side, slot order.
  std::pair<json, json> getAllStatistics() const;

  // ---- Proposals and team skills (the director's controls, the AI worker) ----
  /// Keeps the chosen proposals in selectedPropursals; nothing else.
  void selectPropursals(const json& proposals);
  /// Hands the left fighter's skills at that slot to the director (setPropursal by place);
  /// draws nothing and changes no fighter.
  void propose(int slot);
  /// No team skill rule applies; does nothing.
  void resetTeamSkillCD(const std::string& side);

  // ---- Hits (BattleContext and the hit rules) ----
  /// Carries out the skill (charging it first when it must be charged); true when anything
  /// was recorded for the director to play.
  bool useSkill(const FighterPtr& attacker, const json& skill);
  void doHit(const json& hit, const FighterPtr& attacker, const FighterList& targets, int hitNumber,
             bool numberedAnimation, const std::string& animation, const std::string& atkType,
             const std::string& skillType, bool isSuper, const std::string& skillName);
  double oneHit(Fighter& attacker, Fighter& target, const json& hit, const std::string& kind) override;
  void oneHeal(Fighter& healer, Fighter& target, const json& hit, const std::string& kind);
  void processHitTriggers(Fighter& attacker, Fighter* target, int stage, const json& hit);
  void processBuffForOneStage(Fighter& fighter, int stage) override;
  /// Squad fighters stand on no map cell: their triggers reach nothing (asked every stage of
  /// every hit, so answered here).
  bool processTriggers(Fighter& fighter, Fighter* target, int stage) override {
    (void)target;
    static const json kNoTarget;
    return triggerTookEffect(::processTriggers(fighter, kNoTarget, stage));
  }
  /// The battle's owning pointer of a fighter of its teams (a link owning nothing for one it
  /// does not hold).
  FighterPtr holderOf(Fighter& fighter) const;

 private:
  /// The battle's view of the fighter's skill records, read again when its list or one of its
  /// records was replaced; nullptr for a link that owns nothing.
  std::shared_ptr<const FighterSkillRecords> skillRecordsOf(const FighterPtr& fighter);
  /// Uses the skill; `ownPlace` is the place of the record whose use count it counts down (-1
  /// for none).
  bool useSkillRecord(const FighterPtr& attacker, const SkillRecord& skill, int ownPlace);
  void strike(const HitRecord& hit, const FighterPtr& attacker, const FighterList& targets, int hitNumber,
              bool numberedAnimation, const std::string& animation, const std::string& atkType,
              const std::string& skillType, bool isSuper, const std::string& skillName);
  /// oneHit and oneHeal once curAttacker and curHitTarget are set.
  double hitOne(Fighter& attacker, Fighter& target, const HitRecord& hit, const std::string& kind);
  void healOne(Fighter& healer, Fighter& target, const HitRecord& hit, const std::string& kind);
  /// The director's setHitTargets of these fighters.
  void showTargets(std::span<const FighterPtr> targets, std::optional<int> noted);
  void showTargets(Fighter& target, std::optional<int> noted);

  BattleDirectorIface* director_;
  std::optional<BattleOutcome> outcome_;
  std::vector<std::shared_ptr<const FighterSkillRecords>> skillRecords_;
  /// The list setHitTargets is handed (kept to be filled again; lent while the director has it).
  std::vector<Fighter*> targetList_;
  /// The lists a skill's use fills strike after strike (lent while it runs).
  FighterList skillTargetsKept_, strikeTargetsKept_;
};

/// Damage of one hit on one target (draws the critical roll and the spread; 0 without a draw
/// for factor 0 and flat value 0). Sets battle.crtl.
double calculateHitDamage(Battle& battle, Fighter& attacker, Fighter& target, double factor,
                          const std::string& atkType, double flatValue);
/// Heal value of one heal (draws the spread; 0 without a draw for factor 0 and flat value 0).
/// Sets battle.crtl to 1.
double calculateHealValue(Battle& battle, Fighter& healer, Fighter& target, double factor,
                          const std::string& atkType, double flatValue);
/// 1 for combo levels 0 and 1, 1.25, 1.5 and 2 for 2, 3 and 4; 2 above.
double getComboDamageBonus(int comboLv);
/// Sum over the elements the attacker attacks with (> 0) of its attack less the target's defence.
double calculateElementDamage(const Fighter& attacker, const Fighter& target);

/// Hands the AI worker's proposals to this battle's selectPropursals while it lives (a shown
/// battle calls it once it is made).
void connectAiProposals(const std::shared_ptr<Battle>& battle);

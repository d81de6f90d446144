// What the squad battle calls on its director: the presenter calls of the combat core
// (BattlePresenter: hp, pressure, buff and text events, hit events and groups) and the turn
// loop's recording and playback calls. Three directors implement it: the shown one
// (battle/scene/) plays what was recorded and hands the turn back to the battle; the AI-mode
// one (headless runs) keeps nothing and hands nothing on; the recording one writes every call
// as a line of the battle record (validator, tests, benchmark).
//
// Handing the turn on. A shown director carries the turn from one operation to the next:
//   - executeBuffEventsBeforePropose: plays the before-proposal records, then (after the
//     automatic-release triggers) calls Battle::proceedAfterRoundBuff (finish or doAction);
//   - excutePropose: plays the action's records; the end of the last hit calls
//     Battle::nextFight;
//   - passTurn: an action that recorded nothing (a fighter that cannot act, a charging
//     attacker unable to use its skill, a strike without targets): the turn passes on at
//     once; by default Battle::nextFight.
// Exactly one of excutePropose and passTurn follows each doAction. A headless director's
// playback calls do nothing: the headless turn step simply ends.
//
// Calls into the battle from a director (timers, animation ends) go through the battle's public
// operations, which register the battle and this director as BATTLE and BATTLE_DIRECTOR.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/model/battle.h"
#include "map/model/battle_context.h"
#include "map/model/fighter.h"

class BattleDirectorIface : public BattlePresenter {
 public:
  using json = nlohmann::json;

  // ---- The battle ----
  /// The battle recording into this director (set by Battle::create); empty before, or once
  /// the battle has gone.
  std::shared_ptr<Battle> battle() const { return battle_.lock(); }
  void setBattle(const std::shared_ptr<Battle>& battle) { battle_ = battle; }

  // ---- Stage and side ----
  /// "left" or "right": the side whose hit list recording and playback use.
  virtual void setCurActiveSide(const std::string& side) = 0;
  /// One of BattleStageText's texts.
  virtual void setCurStage(const std::string& stageText) = 0;

  // ---- Hit list ----
  /// A hit event of the fighter (a part: its body's side and slot) playing `animation` ("" for
  /// none); a given slot replaces the actor's slot. Both forms reach recordHitEvent (the
  /// combat core's two-argument form with no slot).
  void newHitEvent(Fighter& fighter, const std::string& animation, std::optional<int> slot) {
    recordHitEvent(fighter, animation, slot);
  }
  void newHitEvent(Fighter& fighter, const std::string& animation) final {
    recordHitEvent(fighter, animation, std::nullopt);
  }
  virtual void recordHitEvent(Fighter& fighter, const std::string& animation, std::optional<int> slot) = 0;
  /// A hit event of a super skill (isSuper, roleId the fighter's clazz, the skill's name).
  virtual void newSuperHitEvent(Fighter& fighter, const std::string& animation, const std::string& skillName) = 0;
  /// The targets of the last hit record; `targetIndex` is the slot of an intercepted target.
  /// Both forms reach recordHitTargets.
  void setHitTargets(const std::vector<Fighter*>& targets, std::optional<int> targetIndex) {
    recordHitTargets(targets, targetIndex);
  }
  void setHitTargets(const std::vector<Fighter*>& targets) final { recordHitTargets(targets, std::nullopt); }
  virtual void recordHitTargets(const std::vector<Fighter*>& targets, std::optional<int> targetIndex) = 0;
  /// A skill-name record on the active side's hit list (shown when played).
  virtual void showSkillName(const std::string& skillName, const std::string& side, int slot,
                             const std::string& iconPath) = 0;

  // ---- Playback (see the head of this file) ----
  /// Plays the first record of the active side's hit list.
  virtual void executeHitEvent() = 0;
  /// Plays the before-proposal records, the automatic release, then proceedAfterRoundBuff.
  virtual void executeBuffEventsBeforePropose() = 0;
  /// Plays an action's records; the end calls nextFight.
  virtual void excutePropose() = 0;
  /// The action recorded nothing: the turn passes on once.
  virtual void passTurn() {
    if (auto b = battle()) b->nextFight();
  }
  /// Puts the fighters' heads on the turn-order bar (after the before-battle triggers).
  virtual void showProgress() = 0;
  /// The turn-order bar's advance at the start of a shown turn step, for the sequence as it
  /// stands (head first). Default: nothing (no bar).
  virtual void advanceProgress(const std::vector<FighterPtr>& actSequence) { (void)actSequence; }
  /// Exchanges two slots of a side on the screen and goes on with the playback.
  virtual void swapPosition(const std::string& side, int fromSlot, int toSlot) = 0;

  // ---- Proposals ----
  /// Stores a proposal (a skill record or a code) at a place of the shown proposals.
  virtual void setPropursal(int place, const json& proposal, bool disabled) = 0;

  // ---- Results ----
  /// The mode's handlers (the battle factory installs them); empty: the director's own.
  void setResultHandlers(std::function<void()> win, std::function<void()> failed) {
    winHandler_ = std::move(win);
    failedHandler_ = std::move(failed);
  }
  /// Called by the battle, without arguments, when it ends: the installed handler, else
  /// ownWinResult / ownFailedResult.
  void showWinResult() {
    if (winHandler_) winHandler_();
    else ownWinResult();
  }
  void showFailedResult() {
    if (failedHandler_) failedHandler_();
    else ownFailedResult();
  }

  /// The battle has ended: its background music stops and is released (before the result
  /// handler runs). A director without a screen has none.
  virtual void stopBattleMusic() {}
  /// The battle ended at its turn cap with both sides standing (a loss): a shown director
  /// says so before the result handler runs.
  virtual void showTurnsRanOut() {}

  /// True for a director without a screen (AI mode): its playback does nothing.
  virtual bool isAiMode() const { return false; }

 protected:
  virtual void ownWinResult() {}
  virtual void ownFailedResult() {}

 private:
  std::weak_ptr<Battle> battle_;
  std::function<void()> winHandler_;
  std::function<void()> failedHandler_;
};

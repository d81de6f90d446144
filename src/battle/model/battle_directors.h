// The two directors of a battle without a screen. AiBattleDirector (AI mode) keeps nothing and
// hands nothing on: the headless turn step simply ends. RecordingBattleDirector writes every
// call, with its arguments, as one line of the battle record (validator, tests, benchmark);
// its playback is the AI director's.
//
// Record lines: the call's name, then its arguments separated by blanks; a fighter is written
// as side:slot:name, a missing value as "-", a double in full precision ("%.17g"), so the same
// battle writes the same text on every build. recordHeadlessBattle closes the record with the
// outcome and the generator's draw count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/battle.h"
#include "battle/model/battle_director_iface.h"

class AiBattleDirector : public BattleDirectorIface {
 public:
  void newApEvent(const std::string&, int, double) override {}
  void newBuffEvent(const std::string&, int, const std::string&, std::optional<double>, bool, int) override {}
  void newClearBuffEvent(const std::string&, int, const std::string&) override {}
  void newTextEvent(int, const std::string&, const std::string&, const std::string&) override {}
  /// Nothing is kept: no record comes back.
  std::shared_ptr<HpEvent> newHpEvent(HpEvent) override { return nullptr; }
  bool keepsHpEvents() const override { return false; }
  void newExtraEventGroup() override {}
  void setCurActiveSide(const std::string&) override {}
  void setCurStage(const std::string&) override {}
  void recordHitEvent(Fighter&, const std::string&, std::optional<int>) override {}
  void newSuperHitEvent(Fighter&, const std::string&, const std::string&) override {}
  void recordHitTargets(const std::vector<Fighter*>&, std::optional<int>) override {}
  void showSkillName(const std::string&, const std::string&, int, const std::string&) override {}
  void executeHitEvent() override {}
  void executeBuffEventsBeforePropose() override {}
  void excutePropose() override {}
  void passTurn() override {}
  void showProgress() override {}
  void swapPosition(const std::string&, int, int) override {}
  void setPropursal(int, const json&, bool) override {}
  bool isAiMode() const override { return true; }
};

class RecordingBattleDirector : public AiBattleDirector {
 public:
  /// The record so far, one line per call, each ending in a line break.
  const std::string& text() {
    flushHp();
    return text_;
  }
  std::size_t lineCount() const { return lines_; }
  /// Appends a line of the caller's own (the outcome, the draw count).
  void note(const std::string& line);

  void newApEvent(const std::string& side, int position, double change) override;
  void newBuffEvent(const std::string& side, int position, const std::string& name, std::optional<double> amount,
                    bool loop, int offset) override;
  void newClearBuffEvent(const std::string& side, int position, const std::string& name) override;
  void newTextEvent(int position, const std::string& side, const std::string& text, const std::string& style) override;
  /// Records and hands back the event (kept for the caller's parts to hide).
  std::shared_ptr<HpEvent> newHpEvent(HpEvent event) override;
  bool keepsHpEvents() const override { return true; }
  void newExtraEventGroup() override;
  void setCurActiveSide(const std::string& side) override;
  void setCurStage(const std::string& stageText) override;
  void recordHitEvent(Fighter& fighter, const std::string& animation, std::optional<int> slot) override;
  void newSuperHitEvent(Fighter& fighter, const std::string& animation, const std::string& skillName) override;
  void recordHitTargets(const std::vector<Fighter*>& targets, std::optional<int> targetIndex) override;
  void showSkillName(const std::string& skillName, const std::string& side, int slot,
                     const std::string& iconPath) override;
  void executeHitEvent() override;
  void executeBuffEventsBeforePropose() override;
  void excutePropose() override;
  void passTurn() override;
  void showProgress() override;
  void swapPosition(const std::string& side, int fromSlot, int toSlot) override;
  void setPropursal(int place, const json& proposal, bool disabled) override;

 protected:
  void ownWinResult() override;
  void ownFailedResult() override;

 private:
  void line(std::string text);
  void flushHp();
  std::string text_;
  std::size_t lines_ = 0;
  /// The last hp record, handed back to the fighter (it may still add parts to hide).
  std::shared_ptr<HpEvent> lastHp_;
};

/// A double in full precision ("%.17g"; a whole number without a fraction).
std::string recordNumber(double v);
/// 64-bit FNV-1a of a text, as 16 lower-case hex digits.
std::string recordChecksum(const std::string& text);

/// A whole headless battle and its record.
struct BattleRecord {
  std::string text;
  BattleOutcome outcome = BattleOutcome::Lose;
  std::uint64_t draws = 0;
  int turns = 0;
  std::string checksum() const { return recordChecksum(text); }
};

/// Seeds the generator (random_init with the seed), makes the battle of the two teams with a
/// recording director, runs it headless and closes the record with "outcome win|lose" and
/// "draws N" (draws since the seeding).
BattleRecord recordHeadlessBattle(const TeamPtr& left, const TeamPtr& right, const nlohmann::json& seed);

/*
 * Turns the calls a battle makes on its director into lines of text, so a whole headless battle
 * can be kept and compared as one record. The director's calls format their arguments and pass
 * through a single append step, which first writes out an hp record still being held back. Hp
 * records wait because their reporter may go on changing them after the call returns. The playback
 * calls leave a line and do not call back into the battle, so the headless loop alone drives the
 * turns. The last function seeds the generator, runs one battle and closes the text with the
 * outcome and the draw count.
 */
#include "battle/model/battle_directors.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "core/random.h"
#include "platform/sys/mersenne.h"

namespace {

std::string fighterText(const Fighter& f) {
  return f.teamSide + ":" + std::to_string(f.curPosition) + ":" + f.name;
}

std::string optionalSlot(std::optional<int> slot) { return slot ? std::to_string(*slot) : std::string("-"); }

std::string flag(bool b) { return b ? "1" : "0"; }

// The four flags stand together in the order killed, part, critical, directHit, so a critical hit
// that kills a main fighter and is not direct reads 1010. The hide list appears only when parts
// were added.
std::string hpLine(const HpEvent& e) {
  std::string s = "hp " + e.side + " " + std::to_string(e.position) + " " + e.kind + " " + recordNumber(e.change) +
                  " " + recordNumber(e.maximum) + " [" + e.text + "] " + flag(e.killed) + flag(e.part) +
                  flag(e.critical) + flag(e.directHit);
  if (!e.hideParts.empty()) {
    s += " hide";
    for (int p : e.hideParts) s += " " + std::to_string(p);
  }
  return s;
}

}  // namespace

// Whole values below 1e15 in size print as integers, so 3.0 gives "3" and -0.0 gives "0"; the
// bound also keeps the cast within range. Others get 17 significant digits, enough to tell any two
// doubles apart: 0.1 gives "0.10000000000000001". Infinities and NaN take this second form, as
// they must never reach the cast.
std::string recordNumber(double v) {
  char buf[40];
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  else std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// FNV-1a over the bytes, 64 bits wide, with unsigned wrap-around as part of the method. Reading
// through unsigned char matters: a signed char would extend its sign into the high bits for the
// UTF-8 stage texts and change the sum. The result is always 16 hex digits, zero-padded.
std::string recordChecksum(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
  return buf;
}

void RecordingBattleDirector::flushHp() {
  // An hp record is written once its reporter has had the chance to add the parts it hides.
  if (!lastHp_) return;
  // The event is taken out of lastHp_ before it is formatted, so it is written once; changes made
  // through the reporter's pointer after this point no longer reach the text.
  const std::shared_ptr<HpEvent> pending = std::move(lastHp_);
  lastHp_ = nullptr;
  text_ += hpLine(*pending);
  text_ += '\n';
  ++lines_;
}

void RecordingBattleDirector::line(std::string text) {
  // The pending hp record goes first, which keeps the lines in call order.
  flushHp();
  text_ += text;
  text_ += '\n';
  ++lines_;
}

void RecordingBattleDirector::note(const std::string& text) { line(text); }

void RecordingBattleDirector::newApEvent(const std::string& side, int position, double change) {
  line("ap " + side + " " + std::to_string(position) + " " + recordNumber(change));
}
void RecordingBattleDirector::newBuffEvent(const std::string& side, int position, const std::string& name,
                                           std::optional<double> amount, bool loop, int offset) {
  line("buff " + side + " " + std::to_string(position) + " " + name + " " + (amount ? recordNumber(*amount) : "-") +
       " " + flag(loop) + " " + std::to_string(offset));
}
void RecordingBattleDirector::newClearBuffEvent(const std::string& side, int position, const std::string& name) {
  line("clearBuff " + side + " " + std::to_string(position) + " " + name);
}
void RecordingBattleDirector::newTextEvent(int position, const std::string& side, const std::string& text,
                                           const std::string& style) {
  line("text " + side + " " + std::to_string(position) + " [" + text + "] " + style);
}
std::shared_ptr<HpEvent> RecordingBattleDirector::newHpEvent(HpEvent event) {
  // At most one event is pending, so a second hp event in a row writes out the first.
  flushHp();
  lastHp_ = std::make_shared<HpEvent>(std::move(event));
  // The caller shares this object and can fill hideParts until the next recorded call.
  return lastHp_;
}
void RecordingBattleDirector::newExtraEventGroup() { line("group"); }
void RecordingBattleDirector::setCurActiveSide(const std::string& side) { line("activeSide " + side); }
void RecordingBattleDirector::setCurStage(const std::string& stageText) { line("stage " + stageText); }
void RecordingBattleDirector::recordHitEvent(Fighter& fighter, const std::string& animation, std::optional<int> slot) {
  line("hitEvent " + fighterText(fighter) + " [" + animation + "] " + optionalSlot(slot));
}
void RecordingBattleDirector::newSuperHitEvent(Fighter& fighter, const std::string& animation,
                                               const std::string& skillName) {
  line("superHitEvent " + fighterText(fighter) + " [" + animation + "] [" + skillName + "]");
}
void RecordingBattleDirector::recordHitTargets(const std::vector<Fighter*>& targets, std::optional<int> targetIndex) {
  std::string s = "targets " + optionalSlot(targetIndex);
  // A null target keeps its place in the list as "-".
  for (const Fighter* t : targets) s += " " + (t ? fighterText(*t) : std::string("-"));
  line(s);
}
void RecordingBattleDirector::showSkillName(const std::string& skillName, const std::string& side, int slot,
                                            const std::string& iconPath) {
  line("skillName [" + skillName + "] " + side + " " + std::to_string(slot) + " [" + iconPath + "]");
}
void RecordingBattleDirector::executeHitEvent() { line("executeHitEvent"); }
void RecordingBattleDirector::executeBuffEventsBeforePropose() { line("executeBuffEventsBeforePropose"); }
void RecordingBattleDirector::excutePropose() { line("excutePropose"); }
// Replaces the default, which would call nextFight and start another turn from inside the headless
// loop.
void RecordingBattleDirector::passTurn() { line("passTurn"); }
void RecordingBattleDirector::showProgress() { line("showProgress"); }
void RecordingBattleDirector::swapPosition(const std::string& side, int fromSlot, int toSlot) {
  line("swapPosition " + side + " " + std::to_string(fromSlot) + " " + std::to_string(toSlot));
}
void RecordingBattleDirector::setPropursal(int place, const json& proposal, bool disabled) {
  line("setPropursal " + std::to_string(place) + " " + proposal.dump() + " " + flag(disabled));
}
void RecordingBattleDirector::ownWinResult() { line("showWinResult"); }
void RecordingBattleDirector::ownFailedResult() { line("showFailedResult"); }

BattleRecord recordHeadlessBattle(const TeamPtr& left, const TeamPtr& right, const nlohmann::json& seed) {
  // Seeding comes before Battle::create, which already draws once per fighter to order the action
  // sequence.
  random_init(seed);
  RecordingBattleDirector director;
  BattleRecord record;
  {
    // The director is declared outside this block because it must outlive the battle's use.
    auto battle = Battle::create(left, right, director);
    record.outcome = battle->runHeadless();
    record.turns = battle->actCnt;
  }
  record.draws = tw::MersenneRandom::getInstance().draws();
  // Going through note also writes out an hp record left pending by the battle's last call, before
  // the text is copied.
  director.note(std::string("outcome ") + (record.outcome == BattleOutcome::Win ? "win" : "lose"));
  director.note("draws " + std::to_string(record.draws));
  record.text = director.text();
  return record;
}

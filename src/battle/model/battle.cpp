// The squad battle's turn loop: creation, turn order, selection, the before-proposal stage,
// the action, the end, the buff walk, the super-action pass, swaps and the result data.
// The hit rules are in battle_hits.cpp.
#include "battle/model/battle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "battle/model/battle_director_iface.h"
#include "battle/model/battle_rules.h"
#include "core/ai_entry.h"
#include "core/random.h"
#include "data/conf/abstract_conf.h"
#include "data/json_fields.h"
#include "map/model/buff_library.h"
#include "map/model/stage.h"
#include "map/model/triggers.h"

namespace {

using json = nlohmann::json;

// A text equal to a literal (compared without measuring the literal).
template <std::size_t N>
bool isText(const std::string& s, const char (&literal)[N]) {
  return s.size() == N - 1 && std::memcmp(s.data(), literal, N - 1) == 0;
}

// A fighter still takes part: alive and standing in its team (a part whose body fell has been
// taken out of its team and is gone from the battle).
bool inPlay(const Battle& battle, const FighterPtr& f) {
  if (!f || f->hp <= 0) return false;
  const Team* team = isText(f->teamSide, "left")    ? battle.leftTeam.get()
                     : isText(f->teamSide, "right") ? battle.rightTeam.get()
                                                    : nullptr;
  if (!team) return true;
  auto it = team->fighters.find(f->curPosition);
  return it != team->fighters.end() && it->second == f;
}

const std::string kCounter = "counter", kWalking = BuffWalkMark;

// The director's texts as strings made once (its calls take std::string).
const std::string kStageBeforePropose = BattleStageText::BeforePropose, kStageProposing = BattleStageText::Proposing,
                  kStageSuperProposing = BattleStageText::SuperProposing, kNoAnimation;

// jf::numAt and jf::wholeAt of a buff field, a JSON number read in place.
double numberValue(const json& v, double dflt) {
  if (const auto* whole = v.get_ptr<const json::number_integer_t*>()) return static_cast<double>(*whole);
  if (const auto* real = v.get_ptr<const json::number_float_t*>()) return *real;
  if (const auto* count = v.get_ptr<const json::number_unsigned_t*>()) return static_cast<double>(*count);
  return jf::num(v, dflt);
}

long long wholeValue(const json& v, long long dflt) {
  if (v.is_number_integer()) {
    const long long n = v.get<long long>();
    if (n > -(1LL << 53) && n < (1LL << 53)) return n;
  }
  return jf::whole(v, dflt);
}

double numberField(const json& record, const std::string& key, double dflt) {
  const json* v = buffFieldOf(record, key);
  return v ? numberValue(*v, dflt) : dflt;
}

// A buff record's stage (wholeAt of `effectStg`, -1 when missing) and counter (numAt of
// `counter`, 0 when missing), read together in one walk of the record's keys in their order,
// up to `effectStg` (a record holds a handful of keys, most of them after it): a key whose
// first byte sorts after 'e' comes after both.
struct StageAndCounter {
  long long stage = -1;
  double counter = 0;
};

StageAndCounter stageAndCounter(const json& record) {
  StageAndCounter r;
  if (!record.is_object()) return r;
  const auto& o = record.get_ref<const json::object_t&>();
  for (auto it = o.begin(); it != o.end(); ++it) {
    const std::string& key = it->first;
    if (!key.empty() && static_cast<unsigned char>(key[0]) > static_cast<unsigned char>('e')) break;
    if (isText(key, "counter")) {
      r.counter = numberValue(it->second, 0);
    } else if (isText(key, "effectStg")) {
      r.stage = wholeValue(it->second, -1);
      break;
    }
  }
  return r;
}

// record[kWalking] = true. The mark sorts after a record's usual keys, so it is put at the end
// of them without a search (std::map takes the end as a hint and searches only when the mark
// would not be the last key).
void markWalking(json& record) {
  if (!record.is_object()) {
    record[kWalking] = true;
    return;
  }
  auto& o = record.get_ref<json::object_t&>();
  o.insert_or_assign(o.end(), kWalking, json(true));
}

// record.find(kWalking): the last key is looked at first, and when it sorts before the mark the
// record cannot hold it.
json::object_t::iterator walkingMarkOf(json::object_t& o) {
  if (o.empty()) return o.end();
  const auto last = std::prev(o.end());
  const int order = last->first.compare(kWalking);
  if (order == 0) return last;
  if (order < 0) return o.end();
  return o.find(kWalking);
}

}  // namespace

// ---- Creation ----

std::shared_ptr<Battle> Battle::create(TeamPtr left, TeamPtr right, BattleDirectorIface& director, json modeData) {
  auto battle = std::make_shared<Battle>(std::move(left), std::move(right), director, std::move(modeData));
  director.setBattle(battle);
  return battle;
}

Battle::Battle(TeamPtr left, TeamPtr right, BattleDirectorIface& director, json modeData)
    : rightTeamUp(std::move(modeData)), director_(&director) {
  leftTeam = left ? std::move(left) : Team::create("left");
  rightTeam = right ? std::move(right) : Team::create("right");
  ScopedBattle scope(this, director_);
  actSequence.reserve(leftTeam->fighters.size() + rightTeam->fighters.size());
  for (Team* team : {leftTeam.get(), rightTeam.get()}) {
    for (const auto& [slot, f] : team->fighters) {
      if (!f) continue;
      f->pos = slot;
      actSequence.push_back(f);
    }
  }
  initialFighterCount = static_cast<int>(actSequence.size());
  orderActSequence();
  const bool rightFirst = !actSequence.empty() && actSequence.front()->teamSide == "right";
  curActiveSide = rightFirst ? rightTeam : leftTeam;
  curPassiveSide = rightFirst ? leftTeam : rightTeam;
  director_->setCurActiveSide(curActiveSide->side);
}

// ---- Turn order ----

void Battle::orderActSequence() {
  for (const FighterPtr& f : actSequence) f->randomSpeed = static_cast<double>(random_dice(10000000));
  // A stable insertion sort: the same order std::stable_sort gives, without its buffer (the
  // sequence holds a handful of fighters and is ordered every turn).
  auto before = [](const Fighter& a, const Fighter& b) {
    if (a.hitRateTime != b.hitRateTime) return a.hitRateTime < b.hitRateTime;
    return a.randomSpeed > b.randomSpeed;
  };
  // Each out-of-order fighter is swapped down into place: no pointer is released on the way.
  for (std::size_t i = 1; i < actSequence.size(); ++i)
    for (std::size_t j = i; j > 0 && before(*actSequence[j], *actSequence[j - 1]); --j)
      actSequence[j].swap(actSequence[j - 1]);
}

void Battle::reorderActSequence() {
  if (actSequence.empty()) return;
  // The sequence keeps the head alive while it is ordered.
  Fighter& head = *actSequence.front();
  const double elapsed = head.hitRateTime;
  for (const FighterPtr& f : actSequence) f->hitRateTime -= elapsed;
  head.hitRateTime = Fighter::waitFor(head.curAttrs.speed);
  orderActSequence();
}

void Battle::reloadActSequence() {
  std::erase_if(actSequence, [this](const FighterPtr& f) { return !inPlay(*this, f); });
}

std::vector<Battle::RoundEntry> Battle::order30ActSequence() {
  ScopedBattle scope(this, director_);
  std::vector<RoundEntry> rounds;
  for (int round = 1; round <= 30; ++round) {
    orderActSequence();
    for (const FighterPtr& f : actSequence) rounds.push_back({round, f});
  }
  roundSequence = rounds;
  return rounds;
}

void Battle::swapActiveSide() {
  std::swap(curActiveSide, curPassiveSide);
  director_->setCurActiveSide(curActiveSide->side);
  for (Team* team : {leftTeam.get(), rightTeam.get()})
    for (const auto& [slot, f] : team->fighters)
      if (f) f->resetComboLv();
}

// ---- Turn loop ----

void Battle::runBeforeBattleTriggers() {
  ScopedBattle scope(this, director_);
  for (Team* team : {leftTeam.get(), rightTeam.get()}) {
    for (const auto& [slot, f] : team->fighters) {
      if (!f || f->triggers.empty()) continue;
      bool opened = false;
      for (json& trigger : f->triggers) {
        if (jf::wholeAt(trigger, "stage", -1) != Stage.beforeBattle) continue;
        if (!opened) {
          director_->newHitEvent(*f, kNoAnimation, std::nullopt);
          director_->setHitTargets({f.get()}, std::nullopt);
          director_->newExtraEventGroup();
          opened = true;
        }
        ::processTrigger(*f, nullptr, trigger, true);
      }
      if (opened) director_->executeHitEvent();
    }
  }
}

void Battle::beforeBattle() {
  ScopedBattle scope(this, director_);
  runBeforeBattleTriggers();
  director_->showProgress();
  fight();
}

void Battle::fight() {
  ScopedBattle scope(this, director_);
  director_->advanceProgress(actSequence);
  animComplete();
}

void Battle::animComplete() {
  ScopedBattle scope(this, director_);
  while (!selectFighter()) {
    if (actSequence.empty()) {
      finish();
      return;
    }
  }
  processRoundBuff();
}

bool Battle::selectFighter() {
  ScopedBattle scope(this, director_);
  if (actSequence.empty()) return false;
  if (inPlay(*this, actSequence.front())) {
    reloadActSequence();
    ++actCnt;
    curAttacker = actSequence.front();
    if (curAttacker->teamSide != curActiveSide->side) swapActiveSide();
    reorderActSequence();
    return true;
  }
  reloadActSequence();
  reorderActSequence();
  return false;
}

void Battle::processRoundBuff() {
  ScopedBattle scope(this, director_);
  if (!curAttacker) return;
  Fighter& f = *curAttacker;
  director_->setCurStage(kStageBeforePropose);
  director_->newHitEvent(f, kNoAnimation, std::nullopt);
  showTargets(f, std::nullopt);
  director_->newExtraEventGroup();
  processTriggers(f, nullptr, Stage.beforePropose);
  director_->executeHitEvent();
  processBuffForOneStage(f, Stage.beforePropose);
  director_->executeBuffEventsBeforePropose();
}

void Battle::proceedAfterRoundBuff() {
  ScopedBattle scope(this, director_);
  if (checkEnd()) finish();
  else doAction();
}

void Battle::doAction() {
  ScopedBattle scope(this, director_);
  curHitTarget = nullptr;
  director_->setCurStage(kStageProposing);
  const FighterPtr attacker = curAttacker;
  if (!attacker) {
    director_->passTurn();
    return;
  }
  // The battle's view of the fighter's skills answers the proposal's look-ups: the place's id
  // (Fighter::propose) and the first skill whose id has the proposal's key (Fighter::getSkill).
  if (const auto records = skillRecordsOf(attacker)) {
    const std::size_t slot = attacker->proposalSlot();
    const SkillRecord* placed = slot < records->places.size() ? records->places[slot].record.get() : nullptr;
    json proposal = attacker->proposeId(placed && placed->hasId ? placed->id : nullptr);
    if (attacker->hp <= 0) {
      attacker->propursal = AlreadyDead;
      director_->passTurn();
      return;
    }
    if (!isSkillProposal(proposal)) {
      director_->passTurn();
      return;
    }
    // A skill proposal is the placed record's id: its key is that record's.
    const std::string& key = placed->key;
    for (const FighterSkillRecords::Place& place : records->places) {
      const SkillRecord& skill = *place.record;
      if (!skill.hasId || skill.key != key) continue;
      if (useSkillRecord(attacker, skill, place.ownPlace)) director_->excutePropose();
      else director_->passTurn();
      return;
    }
    director_->passTurn();
    return;
  }
  json proposal = attacker->propose();
  if (attacker->hp <= 0) {
    proposal = AlreadyDead;
    attacker->propursal = proposal;
  }
  if (!isSkillProposal(proposal)) {
    director_->passTurn();
    return;
  }
  const json* skill = attacker->getSkill(proposal);
  if (!skill) {
    director_->passTurn();
    return;
  }
  if (useSkill(attacker, *skill)) director_->excutePropose();
  else director_->passTurn();
}

bool Battle::nextFight() {
  ScopedBattle scope(this, director_);
  if (checkEnd()) {
    finish();
    return false;
  }
  fight();
  return true;
}

bool Battle::existAliveFighter(const std::map<int, FighterPtr>& slots) {
  for (const auto& [slot, f] : slots)
    if (f && f->isMain && f->hp > 0) return true;
  return false;
}

bool Battle::checkEnd() const {
  if (!existAliveFighter(leftTeam->fighters) || !existAliveFighter(rightTeam->fighters)) return true;
  return actCnt >= kTurnsPerFighter * initialFighterCount;
}

void Battle::finish() {
  ScopedBattle scope(this, director_);
  if (outcome_) return;
  outcome_ = existAliveFighter(rightTeam->fighters) ? BattleOutcome::Lose : BattleOutcome::Win;
  director_->stopBattleMusic();
  if (*outcome_ == BattleOutcome::Lose && existAliveFighter(leftTeam->fighters)) director_->showTurnsRanOut();
  if (*outcome_ == BattleOutcome::Win) director_->showWinResult();
  else director_->showFailedResult();
}

// ---- Headless ----

void Battle::turnStep() {
  ScopedBattle scope(this, director_);
  while (!selectFighter()) {
    if (actSequence.empty()) return;
  }
  processRoundBuff();
  if (!checkEnd()) doAction();
}

BattleOutcome Battle::runHeadless() {
  ScopedBattle scope(this, director_);
  runBeforeBattleTriggers();
  while (!checkEnd() && !actSequence.empty()) turnStep();
  finish();
  return *outcome_;
}

// ---- Buff walk ----

void Battle::processBuffForOneStage(Fighter& f, int stage) {
  if (f.buffList->empty()) return;
  const bool countsDown = stage == Stage.beforePropose && !isText(f.role, "boss_part");
  // Outside the counting stage the walk passes over a record of another stage whose counter has
  // not run out without changing anything: it starts at the first record that runs or goes, with
  // what was read of it (no code has run since), and ends at once when there is none.
  std::size_t i = 0;
  std::optional<StageAndCounter> first;
  if (!countsDown) {
    const BuffList& list = *f.buffList;
    for (; i < list.size(); ++i) {
      const StageAndCounter read = stageAndCounter(list[i]);
      if (read.stage == stage || read.counter == 0) {
        first = read;
        break;
      }
    }
    if (!first) return;
  }
  ScopedBattle scope(this, director_);
  if (f.hp <= 0 && !f.holds(BuffCode::Revive)) return;
  const std::shared_ptr<BuffList> walked = f.buffList;
  // Every run either moves on or shrinks the list; the bound only guards against a handler
  // that reports a change it did not make (the records passed over count against it).
  std::size_t budget = 4 * walked->size() + 16 - i;
  while (i < walked->size() && budget-- > 0) {
    std::size_t at = i;
    const StageAndCounter read = first ? *first : stageAndCounter((*walked)[i]);
    first.reset();
    double counter = read.counter;
    if (read.stage == stage) {
      const std::string name = getBuffTypeName((*walked)[i]);
      markWalking((*walked)[i]);
      const BuffResult r = processBuffImpl((*walked)[i], f, this, static_cast<int>(i) + 1);
      if (f.buffList != walked) return;  // the list was replaced (all buffs cleared)
      // Find the buff that ran again: its handler may have removed or added others.
      std::optional<std::size_t> found;
      for (std::size_t k = 0; k < walked->size(); ++k) {
        json& entry = (*walked)[k];
        if (!entry.is_object()) continue;
        auto& o = entry.get_ref<json::object_t&>();
        auto mark = walkingMarkOf(o);
        if (mark == o.end()) continue;
        if (!found) found = k;
        o.erase(mark);
      }
      if (!r.hidden) director_->newBuffEvent(f.teamSide, f.curPosition, name, r.amount, false, 0);
      if (!found) continue;  // it is gone: its place holds the next buff
      at = *found;
      counter = numberField((*walked)[at], kCounter, 0);  // the handler may have changed it
    }
    json& buff = (*walked)[at];
    if (countsDown && counter > 0) {
      // A counter above 0 was read from the record's own `counter`.
      json& held = buff.get_ref<json::object_t&>().find(kCounter)->second;
      held = jf::number(counter - 1);
      counter = numberValue(held, 0);
      // A charge builds up one level a turn while its buff holds.
      if (walked->codeAt(at, BuffTypeIndex::current()) == BuffCode::ChargeHit) ++f.chargeLv;
    }
    if (counter == 0) {
      f.clearBuff(static_cast<int>(at) + 1);
      if (f.buffList != walked) return;
      i = at;
      continue;
    }
    i = at + 1;
  }
}

// ---- Super actions and swaps ----

void Battle::nextSuperAction() {
  ScopedBattle scope(this, director_);
  if (superActCnt >= static_cast<int>(actSequence.size())) {
    superActCnt = 0;
    director_->passTurn();
    return;
  }
  const FighterPtr f = actSequence[static_cast<std::size_t>(superActCnt)];
  ++superActCnt;
  curAttacker = f;
  if (f->teamSide != curActiveSide->side) swapActiveSide();
  doSuperAction(f);
}

void Battle::doSuperAction(const FighterPtr& fighter) {
  ScopedBattle scope(this, director_);
  curHitTarget = nullptr;
  director_->setCurStage(kStageSuperProposing);
  if (!fighter || fighter->role != "cat") {
    director_->passTurn();
    return;
  }
  const json proposal = fighter->propose();
  const json* skill = fighter->hp > 0 && isSkillProposal(proposal) ? fighter->getSkill(proposal) : nullptr;
  if (!skill || !satisfyCondition(jf::get(*skill, "skillCondArray", json::array()), *fighter, json::array())) {
    director_->passTurn();
    return;
  }
  curRoundTriggerSuper = true;
  processTriggers(*fighter, nullptr, Stage.beforeSuperCombo);
  const bool recorded = useSkill(fighter, *skill);
  processTriggers(*fighter, nullptr, Stage.afterSuperCombo);
  if (recorded) director_->excutePropose();
  else director_->passTurn();
}

void Battle::swapTwoFighters(const json& skill, const FighterPtr& fighter) {
  ScopedBattle scope(this, director_);
  if (!fighter || !curActiveSide) return;
  const json hits = jf::get(skill, "hits", json::array());
  if (!hits.is_array() || hits.empty() || !hits[0].is_object()) return;
  const json pairs = jf::get(hits[0], "changePlace", json::array());
  if (!pairs.is_array()) return;
  Team& team = *curActiveSide;
  for (const json& pair : pairs) {
    const int a = static_cast<int>(jf::wholeAt(pair, "place1"));
    const int b = static_cast<int>(jf::wholeAt(pair, "place2"));
    const int from = fighter->curPosition;
    if (from != a && from != b) continue;
    const int to = from == a ? b : a;
    if (to < 1 || to > 4 || to == from) continue;
    for (auto* slots : {&team.fighters, &team.targetsPool}) {
      FighterPtr other;
      if (auto it = slots->find(to); it != slots->end()) other = it->second;
      slots->erase(to);
      slots->erase(from);
      (*slots)[to] = fighter;
      if (other && other != fighter) (*slots)[from] = other;
    }
    FighterPtr other;
    if (auto it = team.fighters.find(from); it != team.fighters.end()) other = it->second;
    fighter->curPosition = to;
    if (other) other->curPosition = from;
    director_->swapPosition(team.side, from, to);
  }
}

int Battle::passiveSideAliveNum() const {
  int n = 0;
  if (curPassiveSide)
    for (const auto& [slot, f] : curPassiveSide->fighters)
      if (f && f->hp > 0) ++n;
  return n;
}

// ---- Result data ----

std::pair<std::vector<json>, std::array<bool, 4>> Battle::getMonsterIdsAndPartsBroken() const {
  std::vector<json> ids;
  std::array<bool, 4> broken{};
  for (const auto& [slot, f] : rightTeam->fighters) {
    if (!f) continue;
    if (f->hp == 0 && !f->mid.is_null()) ids.push_back(f->mid);
    if (slot >= 1 && slot <= 4) broken[static_cast<std::size_t>(slot - 1)] = !f->isMain && f->hp == 0;
  }
  return {ids, broken};
}

json Battle::getLeftTeamHpAndAp() const {
  json out = json::object();
  for (const auto& [slot, f] : leftTeam->fighters) {
    if (!f) continue;
    out[std::to_string(slot)] = {{"ap", 0}, {"clazz", f->clazz}, {"hpMax", jf::number(f->curAttrs.hpMax)},
                                 {"hp", jf::number(f->hp)}};
  }
  return out;
}

json Battle::getRightMonsterTeamHpAndAp() const {
  json out = json::object();
  for (const auto& [slot, f] : rightTeam->fighters) {
    if (!f) continue;
    out[std::to_string(slot)] = {{"ap", 0}, {"monsterId", f->mid}, {"hpMax", jf::number(f->curAttrs.hpMax)},
                                 {"hp", jf::number(f->hp)}, {"lv", f->lv}};
  }
  return out;
}

std::pair<json, json> Battle::getAllStatistics() const {
  auto side = [](const Team& team) {
    json list = json::array();
    for (const auto& [slot, f] : team.fighters)
      if (f) list.push_back(f->statistics);
    return list;
  };
  return {side(*leftTeam), side(*rightTeam)};
}

// ---- Proposals and team skills ----

void Battle::selectPropursals(const json& proposals) {
  ScopedBattle scope(this, director_);
  selectedPropursals = proposals.is_array() ? proposals : json::array();
}

void Battle::propose(int slot) {
  ScopedBattle scope(this, director_);
  auto it = leftTeam->fighters.find(slot);
  if (it == leftTeam->fighters.end() || !it->second) return;
  const Fighter& f = *it->second;
  const bool unable = f.hp <= 0 || f.isStun() || f.isParalysis() || f.isFrozen() || f.isSilent();
  int place = 1;
  for (const json& skill : f.skills) {
    if (skill.is_object()) director_->setPropursal(place, skill, unable);
    ++place;
  }
}

void Battle::resetTeamSkillCD(const std::string&) { ScopedBattle scope(this, director_); }

void connectAiProposals(const std::shared_ptr<Battle>& battle) {
  std::weak_ptr<Battle> weak = battle;
  setAiProposalHandler([weak](const nlohmann::json& proposals) {
    if (auto b = weak.lock()) b->selectPropursals(proposals);
  });
}

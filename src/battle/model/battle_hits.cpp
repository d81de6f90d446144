// The squad battle's hit rules: using a skill (charge, release, strikes, the after-skill
// stages), one strike, hurting and healing one target, and the damage and heal formulas, with
// the seeded generator drawn in a fixed order.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "battle/model/battle.h"
#include "battle/model/battle_director_iface.h"
#include "battle/model/battle_records.h"
#include "battle/model/battle_rules.h"
#include "core/random.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/buff_library.h"
#include "map/model/stage.h"
#include "map/model/triggers.h"

namespace {

using json = nlohmann::json;

// A text equal to a one-letter code (compared without measuring the literal).
bool isCode(const std::string& s, char code) { return s.size() == 1 && s[0] == code; }

// The director's and the damage intake's texts as strings made once.
const std::string kStageActionEnd = BattleStageText::ActionEnd, kNoText;

// How a hit entry's triggers of a stage run: each with its own isActive, only the active ones
// (run as active), or every one run as active.
enum class TriggerMode { OwnFlag, OnlyActive, AllAsActive };

// The hit entry's triggers of the stage, for a hit entry that has some; each runs on a copy of
// its entry, and the target's record is made once for them all.
void runEachHitTrigger(Fighter& attacker, Fighter* target, int stage, const HitRecord& hit, TriggerMode mode) {
  std::optional<json> targetRecord;
  for (const HitTriggerRecord& entry : hit.triggers) {
    if (entry.stage != stage) continue;
    if (mode == TriggerMode::OnlyActive && !entry.active) continue;
    json trigger = entry.entry;
    if (!targetRecord) targetRecord = target ? json{{"name", target->name}} : json(nullptr);
    ::processTrigger(attacker, *targetRecord, trigger, mode == TriggerMode::OwnFlag ? entry.active : true);
  }
}

// The hit entry's triggers of the stage (most entries have none: answered at once).
inline void runHitTriggers(Fighter& attacker, Fighter* target, int stage, const HitRecord& hit, TriggerMode mode) {
  if (!hit.triggers.empty()) runEachHitTrigger(attacker, target, stage, hit, mode);
}

// A list lent from one the battle keeps, for the length of a call: the call fills it again
// without allocating. A call made meanwhile finds the kept list empty and makes its own. The
// list is emptied before it goes back, so the battle holds no fighter through it.
template <class List>
class LentList {
 public:
  explicit LentList(List& kept) : kept_(kept), list_(std::move(kept)) { list_.clear(); }
  ~LentList() {
    list_.clear();
    kept_ = std::move(list_);
  }
  LentList(const LentList&) = delete;
  LentList& operator=(const LentList&) = delete;
  List& operator*() { return list_; }
  List* operator->() { return &list_; }

 private:
  List& kept_;
  List list_;
};

// A fighter's side compared with a side text without measuring it.
template <std::size_t N>
bool sideIs(const std::string& side, const char (&text)[N]) {
  return side.size() == N - 1 && side.compare(0, N - 1, text, N - 1) == 0;
}

// The buff type id of the charge (the row named ChargeHit).
// The id is looked up once per type table read (a reloaded table is a new dictionary).
int chargeBuffType() {
  BuffTypeConf& table = BuffTypeConf::shared();
  if (!table.isLoaded()) table.load();
  if (!table.isLoaded()) return 60;
  std::shared_ptr<const json> dict = table.dictionary();
  if (!dict) return 60;
  static std::shared_ptr<const json> cachedFor;
  static int cached = 60;
  if (cachedFor == dict) return cached;
  cached = 60;
  for (const auto& [id, row] : dict->items()) {
    if (row.is_object() && row.value("name", "") == BuffType::ChargeHit) {
      cached = static_cast<int>(jf::num(json(id)));
      break;
    }
  }
  cachedFor = std::move(dict);
  return cached;
}

// Fighter::holds (answered at once for an empty list).
bool holds(const Fighter& f, BuffCode code) { return f.holds(code); }

// The animation with its first "%d" written as the strike number.
std::string numberedAnimation(const std::string& animation, int n) {
  const std::size_t at = animation.find("%d");
  if (at == std::string::npos) return animation;
  char digits[16];
  const auto count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
  std::string out;
  out.reserve(animation.size() - 2 + count);
  out.append(animation, 0, at).append(digits, count).append(animation, at + 2, std::string::npos);
  return out;
}

}  // namespace

// ---- Formulas ----

double getComboDamageBonus(int comboLv) {
  switch (comboLv) {
    case 2: return 1.25;
    case 3: return 1.5;
    default: return comboLv >= 4 ? 2 : 1;
  }
}

double calculateElementDamage(const Fighter& attacker, const Fighter& target) {
  double sum = 0;
  for (std::size_t e = 0; e < attacker.curAttrs.elementAtk.size(); ++e) {
    const double atk = attacker.curAttrs.elementAtk[e];
    if (atk > 0) sum += atk - target.curAttrs.elementDef[e];
  }
  return sum;
}

namespace {

// The spread of a value: a whole number from -ceil(v / 16) to ceil(v / 16) added (one draw);
// at least 1.
double spread(double value) {
  const double s = std::ceil(value / 16);
  return std::max(1.0, value + random_range(-s, s));
}

}  // namespace

double calculateHitDamage(Battle& battle, Fighter& attacker, Fighter& target, double factor,
                          const std::string& atkType, double flatValue) {
  if (factor == 0 && flatValue == 0) return 0;
  const bool magic = isCode(atkType, 'm');
  const double attack = magic ? attacker.curAttrs.mAtk : attacker.curAttrs.pAtk;
  const double base = attack * (factor + attacker.extraAtkFactor) + flatValue;
  const double penetration = magic ? attacker.curAttrs.mPen : attacker.curAttrs.pPen;
  // Penetration beyond the defence passes the base whole: more never lowers the damage.
  const double over = std::max(0.0, target.curAttrs.def - penetration);
  const double divisor = over + 50.0 * attacker.lv;
  const double kept = divisor > 0 ? 1 - over / divisor : 1;
  const double mitigated = std::max(1.0, std::ceil(base * kept));
  battle.crtl = attacker.getCriticalBonus(target);
  const double weapon = attacker.getWeaponDamageBonus(target.weaponType);
  const double combo = getComboDamageBonus(target.comboLv);
  const double element = calculateElementDamage(attacker, target);
  const double damage = std::max(1.0, std::ceil(mitigated * battle.crtl * weapon * combo) + element);
  return spread(damage);
}

double calculateHealValue(Battle& battle, Fighter& healer, Fighter& target, double factor,
                          const std::string& atkType, double flatValue) {
  battle.crtl = 1;
  if (factor == 0 && flatValue == 0) return 0;
  const double attack = isCode(atkType, 'm') ? healer.curAttrs.mAtk : healer.curAttrs.pAtk;
  const double base = (attack + healer.curAttrs.recovery) * (factor + healer.extraAtkFactor) + flatValue;
  const double value = std::max(1.0, std::ceil(base + target.curAttrs.beRecovery));
  return spread(value);
}

// ---- Using a skill ----

std::shared_ptr<const FighterSkillRecords> Battle::skillRecordsOf(const FighterPtr& fighter) {
  // A link that owns nothing (a fighter of a caller's making) is read afresh every time.
  if (!fighter || fighter.use_count() == 0) return nullptr;
  for (std::shared_ptr<const FighterSkillRecords>& entry : skillRecords_) {
    if (entry->raw != fighter.get()) continue;
    const bool same = !entry->fighter.owner_before(fighter) && !fighter.owner_before(entry->fighter);
    if (!same || !entry->current(*fighter)) entry = FighterSkillRecords::of(fighter);
    return entry;
  }
  skillRecords_.push_back(FighterSkillRecords::of(fighter));
  return skillRecords_.back();
}

bool Battle::useSkill(const FighterPtr& attackerPtr, const json& skillIn) {
  ScopedBattle scope(this, director_);
  if (!attackerPtr || !skillIn.is_object()) return false;
  // The fighter's own record is read from the battle's view of it; any other record afresh.
  const std::shared_ptr<const FighterSkillRecords> records = skillRecordsOf(attackerPtr);
  if (records)
    for (const FighterSkillRecords::Place& place : records->places)
      if (place.record->source == &skillIn) return useSkillRecord(attackerPtr, *place.record, place.ownPlace);
  const SkillRecord once = SkillRecord::from(skillIn);
  return useSkillRecord(attackerPtr, once, skillOwnPlace(attackerPtr->skills, skillIn));
}

bool Battle::useSkillRecord(const FighterPtr& attackerPtr, const SkillRecord& skill, int ownPlace) {
  Fighter& attacker = *attackerPtr;
  // 1. The use counts down on the fighter's own record (its own copy when it is shared).
  if (ownPlace >= 0 && static_cast<std::size_t>(ownPlace) < attacker.skills.size()) {
    SharedRecord& own = attacker.skills[static_cast<std::size_t>(ownPlace)];
    if (const json& limit = own["skillNumberLimit"]; limit.is_number()) {
      json left = jf::number(jf::num(limit) - 1);
      own.edit()["skillNumberLimit"] = std::move(left);
    }
  }
  const long long need = skill.chargeLv;

  // 2. Charging.
  if (attacker.isCharging()) {
    if (attacker.chargeLv < need) return false;
  } else if (need > 0) {
    director_->newHitEvent(attacker, skill.chargeAnimation, std::nullopt);
    showTargets(attacker, std::nullopt);
    director_->newExtraEventGroup();
    attacker.addBuff(newBuff(0, static_cast<double>(need), 0, Stage.beforePropose, chargeBuffType()));
    if (skill.chargeTriggers.is_array())
      for (json trigger : skill.chargeTriggers) ::processTrigger(attacker, nullptr, trigger, true);
    return true;
  }
  // A charged skill spends the charge it was released with.
  if (need > 0) {
    attacker.chargeLv = 0;
    if (const int held = attacker.findBuff(BuffCode::ChargeHit)) attacker.clearBuff(held);
  }

  // 3. Release.
  processTriggers(attacker, nullptr, Stage.beforeRelease);
  processTriggers(attacker, nullptr, Stage.beforeSkill);

  // 4. Strikes, all with the first hit entry.
  if (!skill.hasHits) return false;
  const HitRecord& hit = skill.hits[0];
  static const std::string kPressure = "m", kPhysical = "p";
  const std::string& atkType = skill.magic ? kPressure : kPhysical;
  int targetType = hit.targetType;
  // Every fighter struck, each once (for the after-skill stages), and each strike's targets.
  LentList<FighterList> skillTargets(skillTargetsKept_);
  LentList<FighterList> targets(strikeTargetsKept_);
  bool recorded = false;
  for (long long i = 1; i <= skill.hitTimes; ++i) {
    if (holds(attacker, BuffCode::Chaos)) targetType = getChaosTargetSelector(targetType);
    // The teams as teamOf names them: the other team of a side neither left nor right is the left.
    const bool left = sideIs(attacker.teamSide, "left");
    const Team* own = left ? leftTeam.get() : sideIs(attacker.teamSide, "right") ? rightTeam.get() : nullptr;
    const Team* other = left ? rightTeam.get() : leftTeam.get();
    if (!own || !other) return recorded;
    selectTargetsInto(*targets, targetType, attacker, *own, *other, skill.skillType);
    if (targets->empty()) return recorded;  // the action ends here
    if (!recorded) {
      director_->showSkillName(skill.name, attacker.teamSide, attacker.curPosition, skill.icon);
      recorded = true;
    }
    for (const FighterPtr& t : *targets)
      if (std::find(skillTargets->begin(), skillTargets->end(), t) == skillTargets->end()) skillTargets->push_back(t);
    strike(hit, attackerPtr, *targets, static_cast<int>(i), skill.numbered, skill.animation, atkType, skill.skillType,
           skill.isSuper, skill.name);
  }

  // 5. After the strikes.
  director_->setCurStage(kStageActionEnd);
  processBuffForOneStage(attacker, Stage.afterSkill);
  for (const HitRecord& h : skill.hits) runHitTriggers(attacker, nullptr, Stage.afterSkill, h, TriggerMode::OwnFlag);
  processTriggers(attacker, nullptr, Stage.afterSkill);
  for (const FighterPtr& t : *skillTargets) {
    processBuffForOneStage(*t, Stage.afterBeSkill);
    processTriggers(*t, &attacker, Stage.afterSkill);
  }
  processBuffForOneStage(attacker, Stage.afterRelease);
  for (const HitRecord& h : skill.hits) runHitTriggers(attacker, nullptr, Stage.afterRelease, h, TriggerMode::OwnFlag);
  processTriggers(attacker, nullptr, Stage.afterRelease);
  for (const FighterPtr& t : *skillTargets) processTriggers(*t, &attacker, Stage.afterRelease);
  return true;
}

// ---- One strike ----

void Battle::showTargets(std::span<const FighterPtr> targets, std::optional<int> noted) {
  LentList<std::vector<Fighter*>> list(targetList_);
  for (const FighterPtr& f : targets) list->push_back(f.get());
  director_->setHitTargets(*list, noted);
}

void Battle::showTargets(Fighter& target, std::optional<int> noted) {
  LentList<std::vector<Fighter*>> list(targetList_);
  list->push_back(&target);
  director_->setHitTargets(*list, noted);
}

void Battle::doHit(const json& hit, const FighterPtr& attackerPtr, const FighterList& targets, int hitNumber,
                   bool numberedAnimation, const std::string& animation, const std::string& atkType,
                   const std::string& skillType, bool isSuper, const std::string& skillName) {
  ScopedBattle scope(this, director_);
  strike(HitRecord::from(hit), attackerPtr, targets, hitNumber, numberedAnimation, animation, atkType, skillType,
         isSuper, skillName);
}

void Battle::strike(const HitRecord& hit, const FighterPtr& attackerPtr, const FighterList& targets, int hitNumber,
                    bool numberedAnimation, const std::string& animation, const std::string& atkType,
                    const std::string& skillType, bool isSuper, const std::string& skillName) {
  // Every caller (doHit, useSkill, doAction) runs under this battle's ScopedBattle already.
  // The striker as it stands now (the caller's pointer may be a field the strike reassigns). An
  // owning pointer of the fighter shares its ownership with every other owning pointer of it,
  // as the teams hold it: only a link that owns nothing is looked up among the battle's.
  Fighter& attacker = *attackerPtr;
  const FighterPtr striker = attackerPtr.use_count() > 0 ? attackerPtr : holderOf(attacker);
  FighterPtr intervening;  // held here: the strike may change the passive side's slots
  std::span<const FighterPtr> struck(targets);
  // 1. Recording; an intervening opponent takes the first strike of an unnumbered skill.
  if (!numberedAnimation) {
    if (hitNumber == 1) {
      std::optional<int> noted;
      if (curPassiveSide) {
        const BuffTypeIndex* index = nullptr;  // asked for once, for the first fighter with buffs
        for (const auto& [slot, f] : curPassiveSide->fighters) {
          if (!f || f->hp <= 0 || f->buffList->empty()) continue;
          if (!index) index = &BuffTypeIndex::current();
          if (!f->buffList->find(BuffCode::Intervene, *index)) continue;
          if (!targets.empty()) noted = targets.front()->curPosition;
          intervening = f;
          struck = std::span<const FighterPtr>(&intervening, 1);
          break;
        }
      }
      if (isSuper) director_->newSuperHitEvent(attacker, animation, skillName);
      else director_->newHitEvent(attacker, animation, noted);
      showTargets(struck, noted);
    }
  } else {
    director_->newHitEvent(attacker, ::numberedAnimation(animation, hitNumber), std::nullopt);
    showTargets(struck, std::nullopt);
  }
  // 2. Expected damage back to 0, each team from slot 1 up to its first empty slot.
  for (Team* team : {leftTeam.get(), rightTeam.get()}) {
    auto it = team->fighters.begin();
    const auto end = team->fighters.end();
    while (it != end && it->first < 1) ++it;
    for (int s = 1; s <= 4 && it != end && it->first == s && it->second; ++s, ++it) it->second->expectedDamage = 0;
  }
  // 3.
  director_->newExtraEventGroup();
  // 4. The release stages on the first strike.
  if (hitNumber == 1) {
    runHitTriggers(attacker, nullptr, Stage.beforeRelease, hit, TriggerMode::OwnFlag);
    processBuffForOneStage(attacker, Stage.beforeRelease);
    runHitTriggers(attacker, nullptr, Stage.beforeSkill, hit, TriggerMode::OwnFlag);
    processBuffForOneStage(attacker, Stage.beforeSkill);
  }
  // 5.
  const bool heal = isCode(skillType, 'h');
  for (const FighterPtr& t : struck) {
    // The struck are the battle's own fighters (its teams' target pools): their pointers are
    // the ones holderOf finds.
    curAttacker = striker;
    curHitTarget = t;
    if (heal) healOne(attacker, *t, hit, atkType);
    else hitOne(attacker, *t, hit, atkType);
  }
  // 6. Pressure relief after a critical physical hit of this strike.
  if (attacker.isNeedReduceAp) {
    const bool healerStruck = std::find(struck.begin(), struck.end(), attackerPtr) != struck.end();
    if (isCode(skillType, 'd') || (heal && !healerStruck)) attacker.reduceAp(crtlApDelta);
    attacker.isNeedReduceAp = false;
  }
}

// ---- Hurting and healing one target ----

FighterPtr Battle::holderOf(Fighter& f) const {
  for (Team* team : {leftTeam.get(), rightTeam.get()}) {
    for (const auto* slots : {&team->fighters, &team->targetsPool})
      for (const auto& [slot, p] : *slots)
        if (p.get() == &f) return p;
    if (team->minion.get() == &f) return team->minion;
  }
  for (const FighterPtr& p : actSequence)
    if (p.get() == &f) return p;
  // Not held by the battle (a fighter of a caller's making): a link that owns nothing.
  return FighterPtr(FighterPtr(), &f);
}

double Battle::oneHit(Fighter& attacker, Fighter& target, const json& hit, const std::string& kind) {
  ScopedBattle scope(this, director_);
  curHitTarget = holderOf(target);
  curAttacker = holderOf(attacker);
  return hitOne(attacker, target, HitRecord::from(hit), kind);
}

namespace {

// The hit entry's triggers of a stage, asked for only when the entry has any (a call with
// none would find nothing to run).
inline void hitTriggers(Fighter& attacker, Fighter* target, int stage, const HitRecord& hit, TriggerMode mode) {
  if (!hit.triggers.empty()) runHitTriggers(attacker, target, stage, hit, mode);
}

}  // namespace

double Battle::hitOne(Fighter& attacker, Fighter& target, const HitRecord& hit, const std::string& kind) {
  const double flat = hit.dmgValue;
  target.expectedDamage = calculateHitDamage(*this, attacker, target, hit.atkFactor, kind, flat);
  processTriggers(attacker, &target, Stage.beforeHit);
  processBuffForOneStage(attacker, Stage.beforeHit);
  processBuffForOneStage(target, Stage.beforeBeHit);
  hitTriggers(attacker, &target, Stage.beforeHit, hit, TriggerMode::OnlyActive);
  target.calcFrozenBonus();
  double dealt = target.expectedDamage;
  if (target.expectedDamage > 0) {
    dealt = isCode(kind, 'm') ? target.recieveApDamage(target.expectedDamage, crtl > 1, kNoText)
                        : target.recieveDamage(target.expectedDamage, crtl > 1, kNoText, true);
    target.expectedDamage = dealt;
  }
  if (flat > 0) {
    processTriggers(attacker, &target, Stage.afterHit);
    processBuffForOneStage(attacker, Stage.afterHit);
    hitTriggers(attacker, &target, Stage.afterHit, hit, TriggerMode::AllAsActive);
    processTriggers(attacker, &target, Stage.afterBeHit);
    processBuffForOneStage(target, Stage.afterBeHit);
  }
  return dealt;
}

void Battle::oneHeal(Fighter& healer, Fighter& target, const json& hit, const std::string& kind) {
  ScopedBattle scope(this, director_);
  curAttacker = holderOf(healer);
  curHitTarget = holderOf(target);
  healOne(healer, target, HitRecord::from(hit), kind);
}

void Battle::healOne(Fighter& healer, Fighter& target, const HitRecord& hit, const std::string& kind) {
  if (holds(target, BuffCode::CannotHeal)) return;
  const double value = calculateHealValue(*this, healer, target, hit.atkFactor, kind, hit.dmgValue);
  processTriggers(healer, &target, Stage.beforeHit);
  processBuffForOneStage(healer, Stage.beforeHit);
  hitTriggers(healer, &target, Stage.beforeHit, hit, TriggerMode::OnlyActive);
  if (value >= 0) target.recoverHp(value, crtl > 1);
  processTriggers(healer, &target, Stage.afterHeal);
  processBuffForOneStage(healer, Stage.afterHeal);
  hitTriggers(healer, &target, Stage.afterHeal, hit, TriggerMode::OwnFlag);
  processTriggers(healer, &target, Stage.afterBeHeal);
  processBuffForOneStage(target, Stage.afterBeHeal);
  hitTriggers(healer, &target, Stage.afterBeHeal, hit, TriggerMode::OwnFlag);
  curRoundTriggerSuper = false;
}

void Battle::processHitTriggers(Fighter& attacker, Fighter* target, int stage, const json& hit) {
  ScopedBattle scope(this, director_);
  runHitTriggers(attacker, target, stage, HitRecord::from(hit), TriggerMode::OwnFlag);
}

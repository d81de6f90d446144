// The squad battle's hit rules: using a skill (charge, release, strikes, the after-skill
// stages), one strike, hurting and healing one target, and the damage and heal formulas, with
// the seeded generator drawn in a fixed order.
#include <algorithm>
#include <cmath>
#include <string>

#include "battle/model/battle.h"
#include "battle/model/battle_director_iface.h"
#include "battle/model/battle_rules.h"
#include "core/random.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/buff_library.h"
#include "map/model/stage.h"
#include "map/model/triggers.h"

namespace {

using json = nlohmann::json;

// How a hit entry's triggers of a stage run: each with its own isActive, only the active ones
// (run as active), or every one run as active.
enum class TriggerMode { OwnFlag, OnlyActive, AllAsActive };

// The hit entry's triggers of the stage; they count on the action's copy of the skill.
void runHitTriggers(Fighter& attacker, Fighter* target, int stage, const json& hit, TriggerMode mode) {
  if (!hit.is_object()) return;
  auto list = hit.find("triggers");
  if (list == hit.end() || !list->is_array() || list->empty()) return;
  for (const json& entry : *list) {
    if (!entry.is_object() || jf::wholeAt(entry, "stage", -1) != stage) continue;
    const bool active = jf::flagAt(entry, "isActive");
    if (mode == TriggerMode::OnlyActive && !active) continue;
    json trigger = entry;
    const json targetRecord = target ? json{{"name", target->name}} : json(nullptr);
    ::processTrigger(attacker, targetRecord, trigger, mode == TriggerMode::OwnFlag ? active : true);
  }
}

// A text field compared in place (no copy).
bool textIs(const json& record, const char* key, const char* value) {
  auto it = record.find(key);
  return it != record.end() && it->is_string() && it->get_ref<const std::string&>() == value;
}

// The fighter's own skill record of that id (its skillNumberLimit counts down there).
json* ownSkill(Fighter& f, const json& id) {
  const double wanted = jf::num(id);
  for (json& s : f.skills) {
    if (!s.is_object()) continue;
    auto at = s.find("id");
    if (at != s.end() && jf::num(*at) == wanted) return &s;
  }
  return nullptr;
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

std::vector<Fighter*> pointers(const FighterList& list) {
  std::vector<Fighter*> out;
  out.reserve(list.size());
  for (const FighterPtr& f : list) out.push_back(f.get());
  return out;
}

std::string numberedAnimation(const std::string& animation, int n) {
  std::string out = animation;
  if (auto at = out.find("%d"); at != std::string::npos) out.replace(at, 2, std::to_string(n));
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
  const bool magic = atkType == "m";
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
  const double attack = atkType == "m" ? healer.curAttrs.mAtk : healer.curAttrs.pAtk;
  const double base = (attack + healer.curAttrs.recovery) * (factor + healer.extraAtkFactor) + flatValue;
  const double value = std::max(1.0, std::ceil(base + target.curAttrs.beRecovery));
  return spread(value);
}

// ---- Using a skill ----

bool Battle::useSkill(const FighterPtr& attackerPtr, const json& skillIn) {
  ScopedBattle scope(this, director_);
  if (!attackerPtr || !skillIn.is_object()) return false;
  Fighter& attacker = *attackerPtr;
  // 1. The use counts down on the fighter's own record; the rest works on a copy.
  static const json kNoId;
  auto idAt = skillIn.find("id");
  if (json* own = ownSkill(attacker, idAt != skillIn.end() ? *idAt : kNoId); own && own->contains("skillNumberLimit") &&
                                                              (*own)["skillNumberLimit"].is_number())
    (*own)["skillNumberLimit"] = jf::number(jf::num((*own)["skillNumberLimit"]) - 1);
  // The action reads the record in place: nothing changes a fighter's skills while it acts.
  const json& skill = skillIn;
  const long long need = jf::wholeAt(skill, "chargeLv");
  const std::string animation = jf::textAt(skill, "spineAnim");

  // 2. Charging.
  if (attacker.isCharging()) {
    if (attacker.chargeLv < need) return false;
  } else if (need > 0) {
    director_->newHitEvent(attacker, animation + "_charge", std::nullopt);
    director_->setHitTargets({&attacker}, std::nullopt);
    director_->newExtraEventGroup();
    attacker.addBuff(newBuff(0, static_cast<double>(need), 0, Stage.beforePropose, chargeBuffType()));
    const json chargeTriggers = jf::get(skill, "chargeTrigger", json::array());
    if (chargeTriggers.is_array())
      for (json trigger : chargeTriggers) ::processTrigger(attacker, nullptr, trigger, true);
    return true;
  }
  // A charged skill spends the charge it was released with.
  if (need > 0) {
    attacker.chargeLv = 0;
    if (const int held = attacker.findBuff(BuffType::ChargeHit)) attacker.clearBuff(held);
  }

  // 3. Release.
  processTriggers(attacker, nullptr, Stage.beforeRelease);
  processTriggers(attacker, nullptr, Stage.beforeSkill);

  // 4. Strikes, all with the first hit entry.
  auto hitsAt = skill.find("hits");
  if (hitsAt == skill.end() || !hitsAt->is_array() || hitsAt->empty() || !(*hitsAt)[0].is_object()) return false;
  const json& hits = *hitsAt;
  const json& hit = hits[0];
  const long long hitTimes = std::max<long long>(1, jf::wholeAt(skill, "hitTimes", 1));
  static const std::string kPressure = "m", kPhysical = "p", kHurt = "d";
  const std::string& atkType = textIs(skill, "atkType", "m") ? kPressure : kPhysical;
  const std::string skillType = skill.contains("skillType") ? jf::textAt(skill, "skillType", "d") : kHurt;
  const long long skillClass = jf::wholeAt(skill, "skillClass");
  const bool isSuper = skillClass == 8 || skillClass == 9;
  const bool numbered = animation.find("_%d") != std::string::npos;
  const std::string name = jf::textAt(skill, "name");
  int targetType = targetTypeOf(hit);
  FighterList skillTargets;
  bool recorded = false;
  for (long long i = 1; i <= hitTimes; ++i) {
    if (attacker.checkBuffExisting(BuffType::Chaos)) targetType = getChaosTargetSelector(targetType);
    auto own = teamOf(attacker.teamSide);
    auto other = teamOf(attacker.teamSide == "left" ? "right" : "left");
    if (!own || !other) return recorded;
    const FighterList targets = selectTargets(targetType, attacker, *own, *other, skillType);
    if (targets.empty()) return recorded;  // the action ends here
    if (!recorded) {
      director_->showSkillName(name, attacker.teamSide, attacker.curPosition, jf::textAt(skill, "icon"));
      recorded = true;
    }
    for (const FighterPtr& t : targets)
      if (std::find(skillTargets.begin(), skillTargets.end(), t) == skillTargets.end()) skillTargets.push_back(t);
    doHit(hit, attackerPtr, targets, static_cast<int>(i), numbered, animation, atkType, skillType, isSuper, name);
  }

  // 5. After the strikes.
  director_->setCurStage(BattleStageText::ActionEnd);
  processBuffForOneStage(attacker, Stage.afterSkill);
  for (const json& h : hits) runHitTriggers(attacker, nullptr, Stage.afterSkill, h, TriggerMode::OwnFlag);
  processTriggers(attacker, nullptr, Stage.afterSkill);
  for (const FighterPtr& t : skillTargets) {
    processBuffForOneStage(*t, Stage.afterBeSkill);
    processTriggers(*t, &attacker, Stage.afterSkill);
  }
  processBuffForOneStage(attacker, Stage.afterRelease);
  for (const json& h : hits) runHitTriggers(attacker, nullptr, Stage.afterRelease, h, TriggerMode::OwnFlag);
  processTriggers(attacker, nullptr, Stage.afterRelease);
  for (const FighterPtr& t : skillTargets) processTriggers(*t, &attacker, Stage.afterRelease);
  return true;
}

// ---- One strike ----

void Battle::doHit(const json& hit, const FighterPtr& attackerPtr, const FighterList& targets, int hitNumber,
                   bool numberedAnimation, const std::string& animation, const std::string& atkType,
                   const std::string& skillType, bool isSuper, const std::string& skillName) {
  ScopedBattle scope(this, director_);
  Fighter& attacker = *attackerPtr;
  FighterList struck = targets;
  // 1. Recording; an intervening opponent takes the first strike of an unnumbered skill.
  if (!numberedAnimation) {
    if (hitNumber == 1) {
      std::optional<int> noted;
      if (curPassiveSide) {
        for (const auto& [slot, f] : curPassiveSide->fighters) {
          if (!f || f->hp <= 0 || !f->checkBuffExisting(BuffType::Intervene)) continue;
          if (!targets.empty()) noted = targets.front()->curPosition;
          struck = {f};
          break;
        }
      }
      if (isSuper) director_->newSuperHitEvent(attacker, animation, skillName);
      else director_->newHitEvent(attacker, animation, noted);
      director_->setHitTargets(pointers(struck), noted);
    }
  } else {
    director_->newHitEvent(attacker, numberedAnimation ? ::numberedAnimation(animation, hitNumber) : animation,
                           std::nullopt);
    director_->setHitTargets(pointers(struck), std::nullopt);
  }
  // 2. Expected damage back to 0, each team from slot 1 up to its first empty slot.
  for (const TeamPtr& team : {leftTeam, rightTeam}) {
    for (int s = 1; s <= 4; ++s) {
      auto it = team->fighters.find(s);
      if (it == team->fighters.end() || !it->second) break;
      it->second->expectedDamage = 0;
    }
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
  for (const FighterPtr& t : struck) {
    if (skillType == "h") oneHeal(attacker, *t, hit, atkType);
    else oneHit(attacker, *t, hit, atkType);
  }
  // 6. Pressure relief after a critical physical hit of this strike.
  if (attacker.isNeedReduceAp) {
    const bool healerStruck = std::find(struck.begin(), struck.end(), attackerPtr) != struck.end();
    if (skillType == "d" || (skillType == "h" && !healerStruck)) attacker.reduceAp(crtlApDelta);
    attacker.isNeedReduceAp = false;
  }
}

// ---- Hurting and healing one target ----

FighterPtr Battle::holderOf(Fighter& f) const {
  for (const TeamPtr& team : {leftTeam, rightTeam}) {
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
  const double flat = jf::numAt(hit, "dmgValue");
  target.expectedDamage = calculateHitDamage(*this, attacker, target, jf::numAt(hit, "atkFactor"), kind, flat);
  processTriggers(attacker, &target, Stage.beforeHit);
  processBuffForOneStage(attacker, Stage.beforeHit);
  processBuffForOneStage(target, Stage.beforeBeHit);
  runHitTriggers(attacker, &target, Stage.beforeHit, hit, TriggerMode::OnlyActive);
  target.calcFrozenBonus();
  double dealt = target.expectedDamage;
  if (target.expectedDamage > 0) {
    dealt = kind == "m" ? target.recieveApDamage(target.expectedDamage, crtl > 1, "")
                        : target.recieveDamage(target.expectedDamage, crtl > 1, "", true);
    target.expectedDamage = dealt;
  }
  if (flat > 0) {
    processTriggers(attacker, &target, Stage.afterHit);
    processBuffForOneStage(attacker, Stage.afterHit);
    runHitTriggers(attacker, &target, Stage.afterHit, hit, TriggerMode::AllAsActive);
    processTriggers(attacker, &target, Stage.afterBeHit);
    processBuffForOneStage(target, Stage.afterBeHit);
  }
  return dealt;
}

void Battle::oneHeal(Fighter& healer, Fighter& target, const json& hit, const std::string& kind) {
  ScopedBattle scope(this, director_);
  curAttacker = holderOf(healer);
  curHitTarget = holderOf(target);
  if (target.checkBuffExisting(BuffType::CannotHeal)) return;
  const double value =
      calculateHealValue(*this, healer, target, jf::numAt(hit, "atkFactor"), kind, jf::numAt(hit, "dmgValue"));
  processTriggers(healer, &target, Stage.beforeHit);
  processBuffForOneStage(healer, Stage.beforeHit);
  runHitTriggers(healer, &target, Stage.beforeHit, hit, TriggerMode::OnlyActive);
  if (value >= 0) target.recoverHp(value, crtl > 1);
  processTriggers(healer, &target, Stage.afterHeal);
  processBuffForOneStage(healer, Stage.afterHeal);
  runHitTriggers(healer, &target, Stage.afterHeal, hit, TriggerMode::OwnFlag);
  processTriggers(healer, &target, Stage.afterBeHeal);
  processBuffForOneStage(target, Stage.afterBeHeal);
  runHitTriggers(healer, &target, Stage.afterBeHeal, hit, TriggerMode::OwnFlag);
  curRoundTriggerSuper = false;
}

void Battle::processHitTriggers(Fighter& attacker, Fighter* target, int stage, const json& hit) {
  ScopedBattle scope(this, director_);
  runHitTriggers(attacker, target, stage, hit, TriggerMode::OwnFlag);
}

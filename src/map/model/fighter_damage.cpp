// A fighter's pressure, energy, critical hits, and the damage and healing it receives. Every
// visible change goes to the presenter (BATTLE_DIRECTOR); the attacker is the running battle's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/random.h"
#include "core/utils.h"
#include "data/json_fields.h"
#include "map/model/battle_context.h"
#include "map/model/buff_library.h"
#include "map/model/fighter.h"
#include "map/model/stage.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

constexpr const char* kLinkText = "伤害链接";

Fighter* attacker() { return BATTLE ? BATTLE->curAttacker.get() : nullptr; }
double critApDelta() { return BATTLE ? BATTLE->crtlApDelta : 5; }

void say(Fighter& f, const std::string& text, const char* style) {
  if (BATTLE_DIRECTOR) BATTLE_DIRECTOR->newTextEvent(f.curPosition, f.teamSide, text, style);
}

// The hp event handed to a presenter that keeps them (built apart, so that a report to one
// that keeps none costs only the question).
[[gnu::noinline]] std::shared_ptr<HpEvent> buildHpEvent(Fighter& f, const char* kind, double change, double maximum,
                                                       const std::string& text, bool killed, bool critical,
                                                       bool directHit) {
  HpEvent e;
  e.side = f.teamSide;
  e.position = f.curPosition;
  e.kind = kind;
  e.change = change;
  e.maximum = maximum;
  e.text = text;
  e.killed = killed;
  e.part = f.isPart();
  e.critical = critical;
  e.directHit = directHit;
  return BATTLE_DIRECTOR->newHpEvent(std::move(e));
}

inline std::shared_ptr<HpEvent> hpEvent(Fighter& f, const char* kind, double change, double maximum,
                                        const std::string& text, bool killed, bool critical = false,
                                        bool directHit = false) {
  if (!BATTLE_DIRECTOR || !BATTLE_DIRECTOR->keepsHpEvents()) return nullptr;
  return buildHpEvent(f, kind, change, maximum, text, killed, critical, directHit);
}

// The fighter's triggers, then its buffs, of a stage.
void raise(Fighter& f, int stage, Fighter* target = nullptr) {
  if (!BATTLE) return;
  BATTLE->processTriggers(f, target, stage);
  BATTLE->processBuffForOneStage(f, stage);
}

void runBuffs(Fighter& f, int stage) {
  if (BATTLE) BATTLE->processBuffForOneStage(f, stage);
}

const std::string kDamageKey = "damage";

double addDamage(json& statistics, double amount) {
  if (!statistics.is_object()) statistics = json::object();
  auto& record = statistics.get_ref<json::object_t&>();
  // A small record is searched in order, its keys compared as texts of known length.
  auto it = record.end();
  if (record.size() <= 8) {
    for (auto k = record.begin(); k != record.end(); ++k)
      if (k->first.size() == 6 && std::memcmp(k->first.data(), "damage", 6) == 0) {
        it = k;
        break;
      }
  } else {
    it = record.find(kDamageKey);
  }
  if (it == record.end()) {
    record.emplace(kDamageKey, jf::number(amount));
    return amount;
  }
  json& total = it->second;
  // jf::num of a number is its value; anything else is read as jf::num reads it.
  double held;
  switch (total.type()) {
    case json::value_t::number_integer:
      held = static_cast<double>(total.get_ref<const json::number_integer_t&>());
      break;
    case json::value_t::number_unsigned:
      held = static_cast<double>(total.get_ref<const json::number_unsigned_t&>());
      break;
    case json::value_t::number_float: held = total.get_ref<const json::number_float_t&>(); break;
    default: held = jf::num(total);
  }
  const double sum = held + amount;
  // Stored as jf::number stores it (a whole number as an integer), in place when the kind holds.
  // Below 9e15 (so neither infinite nor NaN) a value is whole when its conversion gives it back.
  if (std::fabs(sum) < 9.0e15 && static_cast<double>(static_cast<json::number_integer_t>(sum)) == sum) {
    const auto whole = static_cast<json::number_integer_t>(sum);
    if (total.type() == json::value_t::number_integer) total.get_ref<json::number_integer_t&>() = whole;
    else total = whole;
  } else if (total.type() == json::value_t::number_float) {
    total.get_ref<json::number_float_t&>() = sum;
  } else {
    total = sum;
  }
  return amount;
}

std::string numberText(double v) {
  char buf[32];
  if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  else std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

// A body that has just fallen takes its living parts out of its team and hides them.
void dropLivingParts(Fighter& body, HpEvent* event) {
  if (body.parts.empty()) return;
  auto team = BATTLE ? BATTLE->teamOf(body.teamSide) : nullptr;
  for (const auto& weak : body.parts) {
    auto part = weak.lock();
    if (!part || part->hp <= 0) continue;
    if (team) {
      team->fighters.erase(part->curPosition);
      team->targetsPool.erase(part->curPosition);
    }
    if (event) event->hideParts.push_back(part->curPosition);
  }
}

// hp below 0 counts as overflow; the hp stays at 0.
void settleOverflow(Fighter& f) {
  if (f.hp >= 0) return;
  f.dmgOF += -f.hp;
  f.hp = 0;
}

double angerOf(const Fighter& f) { return f.curAttrs.angerTime.value_or(0); }


}  // namespace

// ---- Pressure ----

void Fighter::recoverAp(std::optional<double> amount) {
  if (hp <= 0) return;
  const double a = amount.value_or(curAttrs.apRecovery.value_or(0));
  const double before = ap;
  ap = std::min(ap + a, std::max(before, AP_MAX));
  if (BATTLE_DIRECTOR) BATTLE_DIRECTOR->newApEvent(teamSide, curPosition, ap - before);
}

void Fighter::loseAp(double amount) {
  apDmg = amount;
  ap = std::max(0.0, ap - amount);
  if (BATTLE_DIRECTOR) BATTLE_DIRECTOR->newApEvent(teamSide, curPosition, -amount);
}

double Fighter::reduceAp(double amount, bool, const std::string& text) {
  amount *= 1 + curAttrs.healEffect;
  double left = 0;
  ap -= amount;
  if (ap < 0) {
    left = -ap;
    ap = 0;
  }
  hpEvent(*this, "m", -static_cast<double>(Round(amount - left)), originAttrs.apMax, text, false);
  return left;
}

double Fighter::recieveApDamage(double amount, bool, const std::string& text) {
  if (holds(BuffCode::ApNoDmg)) {
    say(*this, "压力免疫", "buff_blue");
    return 0;
  }
  amount = std::ceil(amount * (1 + curAttrs.dmgEffect));
  raise(*this, Stage.beforeDamage);
  ap += amount;
  if (amount > 0) {
    hpEvent(*this, "m", amount, originAttrs.apMax, text, false);
    raise(*this, Stage.afterDamage);
  }
  ap = std::min(ap, originAttrs.apMax);
  return addDamage(statistics, amount);
}

// ---- Critical hits and weapons ----

bool Fighter::isCritical(Fighter& target) {
  const double margin = curAttrs.critical - target.curAttrs.toughness;
  const long long roll = random_dice(10000);
  if (margin < 0) return false;  // below the target's toughness: never a critical
  const double chance = std::max(0.1, 0.1 + 0.02 * std::sqrt(margin) + curAttrs.criticalEffect / 100);
  if (static_cast<double>(roll) > chance * 10000) return false;
  raise(*this, Stage.afterCritical, &target);
  return true;
}

double Fighter::getCriticalBonus(Fighter& target) {
  return isCritical(target) ? 1.5 + curAttrs.criticalDamage : 1;
}

double Fighter::getWeaponDamageBonus(const std::string& type) const {
  return type == weaponBonusType ? weaponBonus : 1;
}

// ---- Hit points ----

double Fighter::recieveDamage(double damage, bool critical, const std::string& text, bool directHit) {
  Fighter* striker = attacker();
  // The status checks below ask the list, whose summary of the codes it holds answers a code it
  // does not hold at once (made again after any change: a clear, a report, a nested intake or
  // the rules of a stage may change the list). An empty list asks no type index at all.
  const BuffTypeIndex* index = nullptr;
  auto types = [&]() -> const BuffTypeIndex& {
    if (!index) index = &BuffTypeIndex::current();
    return *index;
  };
  auto place = [&](BuffCode code) { return buffList->empty() ? 0 : buffList->find(code, types()); };
  // 1. A shield takes the whole hit and wears by one.
  if (place(BuffCode::Shield) != 0) {
    int i = 1;
    while (i <= static_cast<int>(buffList->size())) {
      json& b = (*buffList)[static_cast<std::size_t>(i - 1)];
      if (buffList->codeAt(static_cast<std::size_t>(i - 1), types()) != BuffCode::Shield) {
        ++i;
        continue;
      }
      b["value"] = jf::number(jf::numAt(b, "value") - 1);
      if (jf::numAt(b, "value") < 1) clearBuff(i);
      else ++i;
    }
    say(*this, "护盾", "buff_blue");
    return 0;
  }
  // 2. A burn flares up: its value is lost from hp.
  if (place(BuffCode::Burn) != 0) {
    const int burn = place(BuffCode::Burn);
    const double v = jf::numAt((*buffList)[static_cast<std::size_t>(burn - 1)], "value");
    const bool wasAlive = hp > 0;
    hp -= v;
    const bool killed = wasAlive && hp <= 0;
    auto event = hpEvent(*this, "p", -v, originAttrs.hpMax, text, killed);
    if (killed) dropLivingParts(*this, event.get());
    settleOverflow(*this);
    addDamage(statistics, v);
    clearBuff(place(BuffCode::Burn));
    say(*this, "引燃", "buff_blue");
  }
  // 3. Linked fighters share the hit once.
  if (place(BuffCode::DmgLink) != 0) {
    clearBuff(place(BuffCode::DmgLink));
    if (text != kLinkText && BATTLE) {
      std::vector<FighterPtr> linked;
      for (Team* team : {BATTLE->leftTeam.get(), BATTLE->rightTeam.get()}) {
        if (!team) continue;
        for (const auto& [pos, f] : team->fighters)
          if (f && f.get() != this && f->holds(BuffCode::DmgLink)) linked.push_back(f);
      }
      for (const FighterPtr& f : linked)
        if (f->holds(BuffCode::DmgLink)) f->recieveDamage(damage, critical, kLinkText, directHit);
    }
  }
  // 4. Immune to hp damage.
  if (place(BuffCode::HpNoDmg) != 0) {
    hpEvent(*this, "m", 0, originAttrs.hpMax, text, false);
    say(*this, "物理免疫", "buff_blue");
    return 0;
  }
  // 5. Absorption: each DmgSuck in turn takes what it can of the damage; used up, it goes.
  if (damage > 0 && place(BuffCode::DmgSuck) != 0) {
    int i = 1;
    while (damage > 0 && i <= static_cast<int>(buffList->size())) {
      json& b = (*buffList)[static_cast<std::size_t>(i - 1)];
      if (buffList->codeAt(static_cast<std::size_t>(i - 1), types()) != BuffCode::DmgSuck) {
        ++i;
        continue;
      }
      const double v = jf::numAt(b, "value");
      const double absorbed = std::max(0.0, std::min(v, damage));
      damage -= absorbed;
      expectedDamage = std::max(0.0, expectedDamage - absorbed);
      say(*this, "伤害吸收 " + numberText(absorbed), "buff_green");
      if (v > absorbed) {
        b["value"] = jf::number(v - absorbed);
        ++i;
      } else {
        clearBuff(i);
      }
    }
  }
  // 6. A magic mark turns into pressure damage.
  if (place(BuffCode::mMark) != 0) {
    const int mark = place(BuffCode::mMark);
    const double v = jf::numAt((*buffList)[static_cast<std::size_t>(mark - 1)], "value");
    recieveApDamage(v);
    clearBuff(place(BuffCode::mMark));
  }
  // 7. A physical mark adds to the damage.
  if (place(BuffCode::pMark) != 0) {
    const int mark = place(BuffCode::pMark);
    damage += jf::numAt((*buffList)[static_cast<std::size_t>(mark - 1)], "value");
    clearBuff(mark);
  }
  // 8.-13. The damage effect, an invisible striker, before-damage rules, extra pressure, a
  // block and anger.
  damage = std::ceil(damage * (1 + curAttrs.dmgEffect));
  if (striker && striker->isInvisible()) damage *= 2;
  extraDamage = 0;
  raise(*this, Stage.beforeDamage);
  damage += extraDamage;
  if (striker && striker->extraApDamage > 0) recieveApDamage(striker->extraApDamage);
  if (block >= static_cast<double>(random_dice(100))) {
    damage = std::ceil(damage * (0.6 - curAttrs.blockDamage / 100));
    say(*this, "格挡", "buff_green");
    runBuffs(*this, Stage.afterBlock);
  }
  // The body of a part is reached only when the part itself is not in anger.
  auto bodyInAnger = [&] {
    const auto body = majorBody.lock();
    return body && body.get() != this && angerOf(*body) == 2;
  };
  if (angerOf(*this) == 2 || bodyInAnger()) damage *= 2;
  // 14.-18. The hp falls; a critical adds pressure; a fallen body hides its living parts.
  const bool wasAlive = hp > 0;
  hp -= damage;
  if (critical) {
    recieveApDamage(critApDelta());
    if (striker) striker->isNeedReduceAp = true;
  }
  std::shared_ptr<HpEvent> event;
  if (damage > 0) {
    event = hpEvent(*this, "p", -damage, originAttrs.hpMax, text, hp <= 0 && wasAlive, critical, directHit);
    raise(*this, Stage.afterDamage);
  }
  if (wasAlive && hp <= 0) dropLivingParts(*this, event.get());
  settleOverflow(*this);
  // 19. The striker's vampire heals it on the damage expected.
  if (damage > 0 && striker && striker->hp > 0 && striker->curAttrs.vampire > 0)
    striker->recoverHp(std::ceil(expectedDamage * striker->curAttrs.vampire));
  return addDamage(statistics, damage);
}

double Fighter::recoverHp(double amount, bool critical, const std::string& text) {
  amount *= 1 + curAttrs.healEffect;
  if (critical) reduceAp(critApDelta());
  hp += amount;
  double excess = 0;
  if (hp > curAttrs.hpMax) {
    excess = hp - curAttrs.hpMax;
    hp = curAttrs.hpMax;
  }
  hpEvent(*this, "p", static_cast<double>(Round(amount - excess)), originAttrs.hpMax, text, hp <= 0, critical);
  return excess;
}

// ---- Combo and energy ----

void Fighter::resetComboLv() {
  comboLv = 0;
  comboMark = -1;
}

double Fighter::addEnergy(double amount) {
  energy += amount;
  double excess = 0;
  if (energy > curAttrs.energyMax) {
    excess = energy - curAttrs.energyMax;
    energy = curAttrs.energyMax;
  }
  if (BATTLE_DIRECTOR) BATTLE_DIRECTOR->newApEvent(teamSide, curPosition, amount);
  return excess;
}

double Fighter::useEnergy(double amount) {
  const double used = std::min(amount, energy);
  energy = std::max(0.0, energy - amount);
  if (BATTLE_DIRECTOR) BATTLE_DIRECTOR->newApEvent(teamSide, curPosition, -amount);
  return used;
}

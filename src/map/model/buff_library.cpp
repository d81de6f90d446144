/*
 * Applies, runs and undoes the buffs that fighters carry as JSON records. A record's buffType
 * leads through the type table to a name, and the name picks a handler from the add, process or
 * clear table. Adding lets the handler adjust the record's value, processing acts on the fighter
 * or on the battle's current attacker, and clearing reverses what was done. To make that possible,
 * stat handlers store the change they really made in the record's `applied` entry, from which
 * undoApplied subtracts it. Handler lookups are cached by type id and refilled when the type index
 * changes.
 */
#include "map/model/buff_library.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/random.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/battle_context.h"
#include "map/model/fighter.h"
#include "map/model/stage.h"
#include "map/model/team.h"

using nlohmann::json;

namespace {

// ---- The type's row ----

const json* typeRow(const json& buff) {
  // A record that is no object, has no type, or whose type has no row gives null, and so does a
  // table that fails to load. The table is loaded here on first need.
  if (!buff.is_object()) return nullptr;
  auto it = buff.find("buffType");
  if (it == buff.end() || it->is_null()) return nullptr;
  BuffTypeConf& table = BuffTypeConf::shared();
  if (!table.isLoaded() && !table.load()) return nullptr;
  const ConfId id(*it);
  return table.has(id) ? table.get(id) : nullptr;
}

std::string rowText(const json& buff, const char* key) {
  // Without a row the text is empty, which buffKindOf turns into BuffKind::Other.
  const json* row = typeRow(buff);
  return row ? jf::textAt(*row, key) : std::string();
}

// ---- Record fields ----

// The record keys read per run, made once (a key given as a literal is measured at every
// comparison of a search).
const std::string kValueKey = "value", kCounterKey = "counter", kAppliedKey = "applied";

// jf::numAt(obj, key) with a prepared key.
double numberAt(const json& obj, const std::string& key) {
  // A missing field counts as 0; for the counter this means that processBuffImpl skips the record.
  const json* v = buffFieldOf(obj, key);
  return v ? jf::num(*v) : 0;
}

// obj[key]: the entry, a null one added when the object has none.
json& entryOf(json& obj, const std::string& key) {
  if (json* v = buffFieldOf(obj, key)) return *v;
  return obj[key];
}

double value(const json& buff) { return numberAt(buff, kValueKey); }

// const[1]: the first entry of the record's list when it is a number.
std::optional<double> const1(const json& buff) {
  // An absent number stays distinct from 0 because callers choose different defaults: RefHpDmg
  // takes 100, while HpUp and growBy take 0.
  auto it = buff.find("const");
  if (it == buff.end() || !it->is_array() || it->empty() || !jf::isNum((*it)[0])) return std::nullopt;
  return jf::num((*it)[0]);
}

void setConst1(json& buff, double v) {
  // Anything that is not a list is replaced by one; in an existing list only the first entry
  // changes and the later ones are kept.
  json& list = buff["const"];
  if (!list.is_array()) list = json::array();
  if (list.empty()) list.push_back(jf::number(v));
  else list[0] = jf::number(v);
}

// The value itself, or its fraction of the base under the percentage rule.
double amountOf(double v, double base) { return isPercentValue(v) ? v * base : v; }

// Adds a change to the record's `applied` entry for the attribute.
void remember(json& buff, const std::string& attribute, double change) {
  // Changes add up over the runs of one record: two runs of +5 leave 10 here, so a single undo
  // takes off all 10.
  json& applied = entryOf(buff, kAppliedKey);
  if (!applied.is_object()) applied = json::object();
  if (json* held = buffFieldOf(applied, attribute)) *held = jf::number(jf::num(*held) + change);
  else applied.get_ref<json::object_t&>().emplace(attribute, jf::number(0 + change));
}

// changeBuffAttribute of an attribute named once: the current value moves by the amount (a
// percentage of the base value, rounded up), stays at least 1, and a speed sets the wait again.
double changeAttribute(double amount, Fighter& f, double BasicAttribute::* attribute, bool speed) {
  double& current = f.curAttrs.*attribute;
  const double base = f.originAttrs.*attribute;
  // The fraction is taken of the base value, not the current one, so repeated percentage buffs do
  // not compound. A base of 101 with 0.1 gives ceil(10.1) = 11.
  if (isPercentValue(amount)) amount = std::ceil(base * amount);
  const double before = current;
  current += amount;
  if (current <= 0) current = 1;
  // Must follow the floor of 1 above, since the wait is worked out from the final speed.
  if (speed) f.hitRateTime = Fighter::waitFor(f.curAttrs.speed);
  // The real change is returned, not the requested one: 5 lowered by 10 stops at 1 and returns -4,
  // so an undo leads back to 5.
  return current - before;
}

// One attribute a stat buff changes: its name (the `applied` key) and its field.
struct StatAttribute {
  std::string name;
  double BasicAttribute::* field;
  bool speed;
};

StatAttribute statAttribute(const char* name, double BasicAttribute::* field) {
  // The name is compared with "speed" once, when the table is built, so that the handlers only
  // test a flag on each run.
  return {name, field, std::string_view(name) == "speed"};
}

// Takes off exactly what the record's runs applied.
void undoApplied(const json& buff, Fighter& f) {
  // The record is const and keeps its `applied` entry, so a second call for the same record would
  // subtract everything again. Callers must clear a record once only.
  auto it = buff.find("applied");
  if (it == buff.end() || !it->is_object()) return;
  for (const auto& [attribute, change] : it->items()) {
    const double c = jf::num(change);
    // This total sits on the fighter itself and not in curAttrs, so the lookup by field name below
    // cannot serve it.
    if (attribute == "extraApDamage") {
      f.extraApDamage -= c;
      continue;
    }
    double* field = f.curAttrs.field(attribute);
    // Names that curAttrs does not know are skipped. The subtraction that follows has no floor of
    // 1, unlike changeAttribute.
    if (!field) continue;
    *field -= c;
    if (attribute == "speed") f.hitRateTime = Fighter::waitFor(f.curAttrs.speed);
  }
}

// A borrowed pointer that is null without a battle or a current attacker, so each handler has to
// test it before use.
Fighter* attackerOf(BattleContext* battle) { return battle ? battle->curAttacker.get() : nullptr; }

void text(Fighter& f, const std::string& t, const char* style) {
  // Without a director the text is dropped, which lets the buff rules run with no display.
  if (BATTLE_DIRECTOR) BATTLE_DIRECTOR->newTextEvent(f.curPosition, f.teamSide, t, style);
}

bool cannotStrike(const Fighter& f) { return f.isStun() || f.isCharging() || f.isFrozen() || f.isParalysis(); }

// ---- Processors ----

BuffResult none() { return {}; }
BuffResult amount(double a) { return BuffResult{a, false, false}; }
// Tells the caller that this run removed records from the fighter's list, so positions taken
// before the run may no longer fit.
BuffResult changedList() { return BuffResult{std::nullopt, false, true}; }

// One handler serves both the Up and the Down type through the sign. A Down of 20 on a current
// value of 15 stops at 1, and -14 is remembered.
BuffProcessHandler stat(StatAttribute attribute, double sign) {
  return [attribute = std::move(attribute), sign](json& buff, Fighter& f, BattleContext*, int) {
    remember(buff, attribute.name, changeAttribute(sign * value(buff), f, attribute.field, attribute.speed));
    return none();
  };
}

// Each of the three attributes gets its own `applied` entry, and a percentage value is taken of
// each attribute's own base, so the three changes can differ.
BuffProcessHandler allProperty(double sign) {
  const std::array<StatAttribute, 3> attributes = {statAttribute("pAtk", &BasicAttribute::pAtk),
                                                   statAttribute("def", &BasicAttribute::def),
                                                   statAttribute("speed", &BasicAttribute::speed)};
  return [attributes, sign](json& buff, Fighter& f, BattleContext*, int) {
    for (const StatAttribute& a : attributes)
      remember(buff, a.name, changeAttribute(sign * value(buff), f, a.field, a.speed));
    return none();
  };
}

BuffProcessHandler commonAttack(bool pressure) {
  return [pressure](json&, Fighter& f, BattleContext* battle, int) {
    // A fighter that is down or held, or a battle without a target, gives up the strike with an
    // amount of 0.
    if (f.hp <= 0 || cannotStrike(f) || !battle || !battle->curHitTarget) return amount(0);
    std::string animation = "attack";
    if (pressure) {
      // Only classes 2 and 5 have an animation of their own here; other classes keep "attack".
      const long long cls = jf::whole(f.clazz);
      if (cls == 2) animation = "pugong";
      else if (cls == 5) animation = "qiangci";
    }
    Fighter& target = *battle->curHitTarget;
    if (BATTLE_DIRECTOR) {
      BATTLE_DIRECTOR->newHitEvent(f, animation);
      BATTLE_DIRECTOR->setHitTargets({&target});
      BATTLE_DIRECTOR->newExtraEventGroup();
    }
    // The pressure form forces the type "m", while the ordinary form uses the fighter's own attack
    // type.
    battle->oneHit(f, target, battle->newCommAtk(f.commAtkFactor), pressure ? std::string("m") : f.commAtkType);
    return amount(0);
  };
}

// Clears every record of the kinds; with `one`, only the first, answering a changed list.
BuffResult removeKinds(Fighter& f, bool buffs, bool one) {
  // Counts from 1 because clearBuff takes positions from 1, whereas buffKindAt counts from 0 and
  // therefore gets i - 1.
  int i = 1;
  bool cleared = false;
  while (i <= static_cast<int>(f.buffList->size())) {
    const BuffKind kind = buffKindAt(*f.buffList, static_cast<std::size_t>(i - 1));
    // Damage-over-time records go together with debuffs, although NoDebuff in processBuffImpl does
    // not hold them back.
    const bool match = buffs ? kind == BuffKind::Buff : (kind == BuffKind::Debuff || kind == BuffKind::Dot);
    if (!match) {
      ++i;
      continue;
    }
    // The position is not advanced after a removal, because the next record moves into it:
    // clearing 2 of 4 puts the old 3 at 2. The loop relies on clearBuff shortening the list.
    f.clearBuff(i);
    cleared = true;
    if (one) break;
  }
  return one && cleared ? changedList() : none();
}

BuffProcessHandler nothing() {
  return [](json&, Fighter&, BattleContext*, int) { return none(); };
}

std::map<std::string, BuffProcessHandler> makeProcessors() {
  std::map<std::string, BuffProcessHandler> p;
  struct Stat {
    const char* up;
    const char* down;
    const char* attribute;
    double BasicAttribute::* field;
  };
  // The attribute text becomes the key in `applied`, and undoApplied looks the field up by it, so
  // it must be a name that BasicAttribute::field knows and must match the member pointer beside
  // it.
  const std::array<Stat, 7> stats = {{
      {BuffType::DefUp, BuffType::DefDown, "def", &BasicAttribute::def},
      {BuffType::pAtkUp, BuffType::pAtkDown, "pAtk", &BasicAttribute::pAtk},
      {BuffType::mAtkUp, BuffType::mAtkDown, "mAtk", &BasicAttribute::mAtk},
      {BuffType::SpeedUp, BuffType::SpeedDown, "speed", &BasicAttribute::speed},
      {BuffType::CritUp, BuffType::CritDown, "critical", &BasicAttribute::critical},
      {BuffType::DodgeUp, BuffType::DodgeDown, "dodge", &BasicAttribute::dodge},
      {BuffType::HitUp, BuffType::HitDown, "hitRating", &BasicAttribute::hitRating},
  }};
  for (const Stat& s : stats) {
    p[s.up] = stat(statAttribute(s.attribute, s.field), 1);
    p[s.down] = stat(statAttribute(s.attribute, s.field), -1);
  }
  p[BuffType::CommAtkDmg] = commonAttack(false);
  p[BuffType::CommApDmg] = commonAttack(true);
  p[BuffType::HpDmg] = [](json& buff, Fighter& f, BattleContext*, int) {
    // A fraction is taken of hpMax: 0.1 of 500 is 50. The returned amount is the damage asked for,
    // whatever recieveDamage lets through.
    const double a = amountOf(value(buff), f.curAttrs.hpMax);
    f.recieveDamage(a, false, "力量伤害");
    return amount(a);
  };
  p[BuffType::ApDmg] = [](json& buff, Fighter& f, BattleContext*, int) {
    // Scaled by apMax, but dealt through the same recieveDamage call as HpDmg.
    const double a = amountOf(value(buff), f.curAttrs.apMax);
    f.recieveDamage(a, false, "智力伤害");
    return amount(a);
  };
  p[BuffType::HpUp] = [](json& buff, Fighter& f, BattleContext*, int) {
    // The coefficient in const scales the healed fighter's own pAtk: pAtk 200, const 0.5 and value
    // 30 give 130.
    const double heal = f.curAttrs.pAtk * const1(buff).value_or(0) + value(buff);
    // One CannotHeal record is spent on blocking one heal, whatever the size of the heal, and its
    // removal is why a changed list is returned.
    if (const int held = f.findBuff(BuffCode::CannotHeal)) {
      f.clearBuff(held);
      return changedList();
    }
    const bool atOnce = buff.contains("stage") && jf::isNum(buff["stage"]) && jf::num(buff["stage"]) == Stage.rightNow;
    const double overflow = f.recoverHp(heal);
    // Only records of the rightNow stage add to healOF; heals of other stages lose their overflow.
    if (atOnce) f.healOF += overflow;
    // Reports what was really restored: a heal of 130 with an overflow of 90 gives 40.
    return amount(heal - overflow);
  };
  p[BuffType::ApDown] = [](json& buff, Fighter& f, BattleContext*, int) {
    const double v = value(buff);
    // A fraction of apMax is rounded up, so a small percentage still takes at least 1 when apMax
    // is positive.
    const double a = isPercentValue(v) ? std::ceil(v * f.curAttrs.apMax) : v;
    f.reduceAp(a);
    return amount(a);
  };
  p[BuffType::RemoveBuff] = [](json&, Fighter& f, BattleContext*, int) { return removeKinds(f, true, false); };
  p[BuffType::RemoveDebuff] = [](json&, Fighter& f, BattleContext*, int) { return removeKinds(f, false, false); };
  p[BuffType::RemoveOneBuff] = [](json&, Fighter& f, BattleContext*, int) { return removeKinds(f, true, true); };
  p[BuffType::RemoveOneDebuff] = [](json&, Fighter& f, BattleContext*, int) { return removeKinds(f, false, true); };
  p[BuffType::RefHpDmg] = [](json& buff, Fighter& f, BattleContext* battle, int) {
    if (f.expectedDamage == 0) return none();
    // A missing chance becomes 100 and is written into the record, so later runs find it there.
    if (!const1(buff)) setConst1(buff, 100);
    const double chance = *const1(buff);
    const double a = amountOf(value(buff), f.expectedDamage);
    // The draw may equal the chance: with a chance of 30, a draw of 30 reflects and 31 does not.
    // It is made even when there is no attacker to hit.
    if (static_cast<double>(random_dice(100)) > chance) return amount(0);
    if (Fighter* attacker = attackerOf(battle)) attacker->recieveDamage(a, false, "反伤");
    return amount(a);
  };
  p[BuffType::Bleed] = [](json& buff, Fighter& f, BattleContext*, int) {
    random_dice(100);  // the roll decides nothing: a bleed always hurts
    const double v = value(buff);
    const double a = isPercentValue(v) ? std::ceil(v * f.curAttrs.hpMax) : v;
    f.recieveDamage(a, false, "流血");
    // The sign is negative here, unlike in HpDmg: 0.03 of 250 rounds up to 8 damage and returns
    // -8.
    return amount(-a);
  };
  p[BuffType::IceShield] = [](json& buff, Fighter& f, BattleContext* battle, int) {
    Fighter* attacker = attackerOf(battle);
    // Fighters are compared by name, so a blow from a fighter with the holder's own name passes
    // without effect.
    if (!attacker || attacker->name == f.name) return none();
    // The attacker receives a debuff made from a copy, so the holder's record keeps its own type
    // and counter. The value and other fields that are not overwritten below carry over. The walk
    // mark is removed so that the new record does not start with the mark of the one being run.
    json copy = deepcopy(buff);
    if (copy.is_object()) copy.erase(BuffWalkMark);
    copy["buffType"] = 10;
    copy["counter"] = 1;
    copy["effectStg"] = Stage.beforeRelease;
    copy["errorStage"] = "debuff";
    copy["priority"] = 10;
    attacker->addBuff(std::move(copy));
    return none();
  };
  p[BuffType::Revive] = [](json& buff, Fighter& f, BattleContext*, int) {
    // isRevive stays set after a revival, so further Revive records do nothing until it is back at
    // 0.
    if (f.hp > 0 || f.isRevive != 0) return none();
    // Read before clearBuffByName, because that call can remove the very record `buff` refers to;
    // nothing below may touch `buff` again.
    const double v = value(buff);
    text(f, "复活", "buff_green");
    f.isRevive = 1;
    f.clearBuffByName(BuffType::Revive);
    // The value is used as a plain fraction without the percentage rule: 0.3 of an hpMax of 1000
    // restores 300.
    f.recoverHp(f.curAttrs.hpMax * v);
    return changedList();
  };
  p[BuffType::XuejiHp] = [](json& buff, Fighter& f, BattleContext* battle, int) {
    const double v = value(buff);
    const double c = const1(buff).value_or(0);
    // The attacker loses a share of its current hp when const is a percentage, otherwise the flat
    // value: hp 400 with const 0.25 costs it 100. The holder's own loss on the next line depends
    // on the value alone.
    if (Fighter* attacker = attackerOf(battle)) attacker->recieveDamage(isPercentValue(c) ? attacker->hp * c : v);
    f.recieveDamage(amountOf(v, f.hp));
    return none();
  };
  p[BuffType::ApDmgExtra] = [](json& buff, Fighter& f, BattleContext*, int) {
    const double v = value(buff);
    f.extraApDamage += v;
    // The key must stay the same as the one undoApplied tests for, or the addition could not be
    // taken off.
    remember(buff, "extraApDamage", v);
    return none();
  };
  p[BuffType::AllPropertyUp] = allProperty(1);
  p[BuffType::AllPropertyDown] = allProperty(-1);
  p[BuffType::ApNoDmg] = [](json&, Fighter& f, BattleContext*, int) {
    // A negative expected damage is left as it is.
    if (f.expectedApDamage >= 0) f.expectedApDamage = 0;
    return none();
  };
  p[BuffType::Taunt] = [](json&, Fighter& f, BattleContext* battle, int) {
    if (battle) {
      if (auto team = battle->teamOf(f.teamSide)) {
        // The handler holds only a reference, while tauntFighter takes the team's own handle, so
        // the team is searched for the entry that points at this very fighter.
        for (const auto& [pos, member] : team->fighters)
          if (member.get() == &f) team->tauntFighter = member;
      }
    }
    return amount(0);
  };
  p[BuffType::SuckBlood] = [](json& buff, Fighter& f, BattleContext*, int) {
    const double v = value(buff);
    // A plain addition without the rounding or the floor of 1 that changeAttribute applies;
    // undoApplied takes it off again under the name "vampire".
    f.curAttrs.vampire += v;
    remember(buff, "vampire", v);
    return none();
  };
  p[BuffType::CounterAttack] = [](json& buff, Fighter& f, BattleContext* battle, int) {
    // The counter rises on each run, even when the checks below prevent a strike.
    buff["counter"] = jf::number(jf::numAt(buff, "counter") + 1);
    const double v = value(buff);
    Fighter* attacker = attackerOf(battle);
    // A strike back needs both sides standing, an attacker from the other team and a blow that was
    // expected to hurt.
    if (!attacker || f.hp <= 0 || attacker->hp <= 0 || cannotStrike(f) || f.teamSide == attacker->teamSide ||
        f.expectedDamage <= 0)
      return amount(0);
    if (BATTLE_DIRECTOR) {
      BATTLE_DIRECTOR->newHitEvent(f, "attack");
      BATTLE_DIRECTOR->setHitTargets({attacker});
      BATTLE_DIRECTOR->newExtraEventGroup();
    }
    // A non-null attacker can only come from a non-null battle, so battle is not tested again. The
    // value scales the factor: 0.5 strikes back at half of commAtkFactor.
    battle->oneHit(f, *attacker, battle->newCommAtk(f.commAtkFactor * v), f.commAtkType);
    return amount(0);
  };
  p[BuffType::AddAtkDmg] = [](json&, Fighter& f, BattleContext* battle, int) {
    Fighter* attacker = attackerOf(battle);
    if (!attacker) return none();
    // Defence and penetration come from the original attributes but pAtk from the current ones.
    // With def 550, mPen 50 and lv 10, net is 500, the denominator 1000 and the share 0.5, so a
    // pAtk of 90 deals 45. A zero denominator counts as no reduction.
    const double net = f.originAttrs.def - attacker->originAttrs.mPen;
    const double denominator = net + 50.0 * attacker->lv;
    const double share = denominator == 0 ? 0 : net / denominator;
    f.recieveDamage(std::ceil(attacker->curAttrs.pAtk * (1 - share)));
    return none();
  };
  p[BuffType::AddApDmg] = [](json& buff, Fighter& f, BattleContext*, int) {
    f.recieveApDamage(value(buff));
    return none();
  };
  // Their effect lives in the fighter's damage and heal intake or in processBuffImpl.
  for (const char* name : {BuffType::CannotHeal, BuffType::DmgSuck, BuffType::Shield, BuffType::Invisible,
                           BuffType::Chaos, BuffType::Silent, BuffType::Stun, BuffType::Intervene, BuffType::HpNoDmg,
                           BuffType::mMark, BuffType::pMark, BuffType::NoBuff, BuffType::NoDebuff, BuffType::Burn,
                           BuffType::DmgLink})
    p[name] = nothing();
  return p;
}

std::map<std::string, BuffClearHandler> makeClears() {
  std::map<std::string, BuffClearHandler> c;
  for (const char* name : {BuffType::DefUp, BuffType::DefDown, BuffType::pAtkUp, BuffType::pAtkDown, BuffType::mAtkUp,
                           BuffType::mAtkDown, BuffType::SpeedUp, BuffType::SpeedDown, BuffType::CritUp,
                           BuffType::CritDown, BuffType::DodgeUp, BuffType::DodgeDown, BuffType::HitUp,
                           BuffType::HitDown, BuffType::SuckBlood, BuffType::ApDmgExtra})
    c[name] = undoApplied;
  c[BuffType::Taunt] = [](const json&, Fighter& f) {
    // Clear handlers receive no context, hence the shared BATTLE. The team's taunter is emptied
    // without checking that it is this fighter.
    if (!BATTLE) return;
    if (auto team = BATTLE->teamOf(f.teamSide)) team->tauntFighter = nullptr;
  };
  return c;
}

// The fighter applying a buff: the one given, else the battle's attacker.
Fighter* applier(Fighter* extra) { return extra ? extra : attackerOf(BATTLE); }

// Raises the value once, when the buff is added, so later changes to the applier's attribute have
// no effect. Value 20, const 0.5 and an attribute of 80 give 60.
BuffAddHandler growBy(double BasicAttribute::* attribute, bool writeConst) {
  return [attribute, writeConst](json& buff, Fighter&, Fighter* extra) {
    const std::optional<double> c = const1(buff);
    // The missing coefficient is stored as 0 even when no applier is found; the value then stays
    // as it was.
    if (writeConst && !c) setConst1(buff, 0);
    Fighter* a = applier(extra);
    if (!a) return;
    buff["value"] = jf::number(value(buff) + c.value_or(0) * (a->curAttrs.*attribute));
  };
}

std::map<std::string, BuffAddHandler> makeAdds() {
  std::map<std::string, BuffAddHandler> a;
  a[BuffType::Poison] = [](json& buff, Fighter&, Fighter* extra) {
    // The applier's bonus is fixed into the record now, so it outlasts later changes to that
    // fighter.
    if (Fighter* f = applier(extra)) buff["value"] = jf::number(value(buff) + f->curAttrs.poisonDamage);
  };
  a[BuffType::Bleed] = [](json& buff, Fighter&, Fighter* extra) {
    if (Fighter* f = applier(extra)) buff["value"] = jf::number(value(buff) + f->curAttrs.bleedDamage);
  };
  a[BuffType::DmgSuck] = growBy(&BasicAttribute::def, true);
  for (const char* name : {"Grenade", "Mine", "Powder"}) a[name] = growBy(&BasicAttribute::mAtk, true);
  a["HpUpWithMatk"] = growBy(&BasicAttribute::mAtk, false);
  a[BuffType::ChargeHit] = [](json& buff, Fighter&, Fighter*) { buff["hitTimes"] = 0; };
  for (const char* name : {"AttackerMatkUp", "AttackerAddBuffAfterEffect"}) {
    // The applier is noted by name, side and position instead of a pointer, so the record stays
    // plain JSON that can be copied and does not depend on the fighter's lifetime.
    a[name] = [](json& buff, Fighter&, Fighter* extra) {
      if (Fighter* f = applier(extra))
        buff["target"] = {{"name", f->name}, {"teamSide", f->teamSide}, {"curPosition", f->curPosition}};
    };
  }
  return a;
}

}  // namespace

json newBuff(double priority, double counter, double v, int effectStg, const json& buffType) {
  // A copy of one bare record made once, its values then set in key order: copying an object
  // clones its tree without comparing a key or balancing the tree again.
  static const json bare = [] {
    json b(json::value_t::object);
    auto& o = b.get_ref<json::object_t&>();
    // The keys must stay in ascending order: the end hint expects it, and the iterator below fills
    // the entries by position. A new key needs its place here and a matching step there.
    for (const char* key : {"buffType", "const", "counter", "effectStg", "priority", "value"})
      o.emplace_hint(o.end(), key, nullptr);
    o["const"] = json::array();
    return b;
  }();
  json buff = bare;
  // The walk follows the map's sorted order, not the parameter order: buffType, const, counter,
  // effectStg, priority, value.
  auto it = buff.get_ref<json::object_t&>().begin();
  (it++)->second = buffType;
  ++it;  // const: an empty list
  (it++)->second = jf::number(counter);
  (it++)->second = effectStg;
  (it++)->second = jf::number(priority);
  it->second = jf::number(v);
  return buff;
}

int findBuffOfTypeName(const std::vector<json>& buffs, const std::string& name) {
  // Positions count from 1 so that 0 can mean not found; the overload for BuffList keeps the same
  // convention.
  for (std::size_t i = 0; i < buffs.size(); ++i)
    if (getBuffTypeName(buffs[i]) == name) return static_cast<int>(i) + 1;
  return 0;
}

int findBuffOfTypeName(const BuffList& buffs, const std::string& name) {
  if (buffs.empty()) return 0;
  // A name with a code is answered by the list's own lookup; only names without one need the scan
  // below.
  const BuffCode code = BuffTypeIndex::codeOfName(name);
  if (code != BuffCode::None) return buffs.find(code);
  const BuffTypeIndex& index = BuffTypeIndex::current();
  for (std::size_t i = 0; i < buffs.size(); ++i) {
    const int id = buffs.typeIdAt(i);
    const BuffTypeIndex::Type* t = id >= 0 ? index.type(id) : nullptr;
    // Three cases meet here: a kept id with a row compares the row's name, a kept id without a row
    // matches only the empty name, and a record without a kept id has its name looked up from its
    // own type.
    if (id >= 0 ? (t ? t->name == name : name.empty()) : getBuffTypeName(buffs[i]) == name)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string getBuffTypeName(const json& buff) {
  const int id = buffRecordTypeId(buff);
  // A negative id means that the index does not keep this type, so the name is read from the table
  // row instead.
  if (id < 0) return rowText(buff, "name");
  const BuffTypeIndex::Type* t = BuffTypeIndex::current().type(id);
  return t ? t->name : std::string();
}

std::pair<std::string, std::string> getBuffText(const json& buff) {
  return {rowText(buff, "showText"), rowText(buff, "displayText")};
}

std::string getBuffFontName(const json& buff) { return rowText(buff, "font"); }

std::string getBuffKind(const json& buff) { return rowText(buff, "errorState"); }

BuffKind buffKindOf(const json& buff) {
  const int id = buffRecordTypeId(buff);
  if (id >= 0) return BuffTypeIndex::current().kindOf(id);
  const std::string kind = getBuffKind(buff);
  if (kind == "buff") return BuffKind::Buff;
  if (kind == "debuff") return BuffKind::Debuff;
  if (kind == "dot") return BuffKind::Dot;
  return BuffKind::Other;
}

BuffKind buffKindAt(const BuffList& buffs, std::size_t i) {
  // Uses the id the list already holds and reads the record itself only when there is none.
  const int id = buffs.typeIdAt(i);
  return id >= 0 ? BuffTypeIndex::current().kindOf(id) : buffKindOf(buffs[i]);
}

std::optional<bool> getBuffErrorState(const json& buff) {
  const std::string kind = getBuffKind(buff);
  if (kind == "buff") return true;
  // Harmful covers both debuffs and damage over time; a kind outside the three gives no answer
  // instead of false.
  if (kind == "debuff" || kind == "dot") return false;
  return std::nullopt;
}

bool isDotBuff(const json& buff) { return getBuffKind(buff) == "dot"; }

std::pair<bool, int> isLoopDisplayBuff(const json& buff) {
  const int id = buffRecordTypeId(buff);
  if (id >= 0) {
    const BuffTypeIndex::Type* t = BuffTypeIndex::current().type(id);
    // An id without a row gets the same result as an empty description would below: no loop and
    // offset 10.
    return t ? std::pair<bool, int>{t->loop, t->offset} : std::pair<bool, int>{false, 10};
  }
  const std::string desc = rowText(buff, "exprDesc");
  return {desc.find("循环特效") != std::string::npos, desc.find("下") != std::string::npos ? -10 : 10};
}

// The counterpart of changeAttribute for an attribute known only by name at run time; the
// rounding, the floor of 1 and the speed rule have to stay alike in both. An unknown name changes
// nothing and returns 0.
double changeBuffAttribute(double amount, Fighter& f, const std::string& attribute) {
  double* current = f.curAttrs.field(attribute);
  const double* base = f.originAttrs.field(attribute);
  if (!current || !base) return 0;
  if (isPercentValue(amount)) amount = std::ceil(*base * amount);
  const double before = *current;
  *current += amount;
  if (*current <= 0) *current = 1;
  if (attribute == "speed") f.hitRateTime = Fighter::waitFor(f.curAttrs.speed);
  return *current - before;
}

bool changeElementAttribute(Fighter& f, double amount, const std::string& arrayName, const std::string& element,
                            std::string* error) {
  // Rejected before anything is changed; the error text is optional and is written only on
  // failure.
  if (isPercentValue(amount)) {
    if (error) *error = "元素属性不能以百分数的形式增减";
    return false;
  }
  // The position in this list is the slot in elementAtk and elementDef, so the order must match
  // those arrays. The name is searched inside the text, so "FireAtk" gives slot 0.
  static const std::array<const char*, 5> names = {"Fire", "Thunder", "Water", "Wind", "Earth"};
  std::size_t slot = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (element.find(names[i]) != std::string::npos) {
      slot = i;
      break;
    }
  }
  std::array<double, 5>* array = arrayName == "elementAtk"   ? &f.curAttrs.elementAtk
                                 : arrayName == "elementDef" ? &f.curAttrs.elementDef
                                                             : nullptr;
  if (slot == names.size() || !array) {
    if (error) *error = "没有对应的元素属性:" + element;
    return false;
  }
  (*array)[slot] += amount;
  return true;
}

const std::map<std::string, BuffAddHandler>& BuffAdd() {
  // Built on first use and never changed afterwards, which lets handlerOf keep pointers to its
  // entries.
  static const auto table = makeAdds();
  return table;
}

const std::map<std::string, BuffProcessHandler>& BuffProcessor() {
  static const auto table = makeProcessors();
  return table;
}

const std::map<std::string, BuffClearHandler>& BuffClear() {
  static const auto table = makeClears();
  return table;
}

const std::map<std::string, std::function<double(const json&)>>& BuffValueCalculator() {
  // Holds no entries, so a lookup by any type name finds nothing.
  static const std::map<std::string, std::function<double(const json&)>> table;
  return table;
}

namespace {

// A handler table's entry for each type id of the type table's index, made again when the index
// is rebuilt (a reloaded table); records whose type is not a kept id look their name up. `id` is
// the record's buffRecordTypeId; the index is asked for only when the id is kept.
template <typename Handler>
const Handler* handlerOf(const std::map<std::string, Handler>& table, const json& buff, int id,
                         const BuffTypeIndex* current) {
  struct Cache {
    std::uint64_t generation = 0;
    std::vector<const Handler*> byId;
  };
  // There is one cache per Handler type, not per table. This works because the add, process and
  // clear tables have different handler types; a second table of the same type would be answered
  // with the first one's pointers.
  static Cache cache;
  if (id < 0) {
    auto it = table.find(getBuffTypeName(buff));
    return it == table.end() ? nullptr : &it->second;
  }
  const BuffTypeIndex& index = current ? *current : BuffTypeIndex::current();
  // A cache that has not been filled has generation 0, so a built index must carry another number.
  // Types without a handler keep a null entry, which saves looking their names up again.
  if (cache.generation != index.generation()) {
    cache.generation = index.generation();
    cache.byId.assign(index.size(), nullptr);
    for (std::size_t i = 0; i < index.size(); ++i) {
      const BuffTypeIndex::Type* t = index.type(static_cast<int>(i));
      if (!t) continue;
      if (auto it = table.find(t->name); it != table.end()) cache.byId[i] = &it->second;
    }
  }
  if (static_cast<std::size_t>(id) < cache.byId.size()) return cache.byId[static_cast<std::size_t>(id)];
  // An id without a row names the type "".
  auto it = table.find(std::string());
  return it == table.end() ? nullptr : &it->second;
}

template <typename Handler>
const Handler* handlerOf(const std::map<std::string, Handler>& table, const json& buff) {
  return handlerOf(table, buff, buffRecordTypeId(buff), nullptr);
}

}  // namespace

void addBuffImpl(json& buff, Fighter& fighter, Fighter* extra) {
  // A type without an add handler keeps its record as given.
  if (const BuffAddHandler* h = handlerOf(BuffAdd(), buff)) (*h)(buff, fighter, extra);
}

BuffResult processBuffImpl(json& buff, Fighter& fighter, BattleContext* battle, int index) {
  // Callers may leave the battle out; the shared one then stands in, and it can be null too, so
  // handlers still test it.
  if (!battle) battle = BATTLE;
  // The record's type id read once for its kind and its handler (the index cannot change in between).
  const int id = buffRecordTypeId(buff);
  const BuffTypeIndex* types = id >= 0 ? &BuffTypeIndex::current() : nullptr;
  const BuffKind kind = types ? types->kindOf(id) : buffKindOf(buff);
  // The immunities are checked before the counter and the handler, so a blocked record stays in
  // the list unchanged. Only the exact kind is stopped: a dot runs despite NoDebuff.
  if (kind == BuffKind::Debuff && fighter.holds(BuffCode::NoDebuff)) return {};
  if (kind == BuffKind::Buff && fighter.holds(BuffCode::NoBuff)) return {};
  // The test is for exactly 0, so a negative counter still runs. Minions are left out of
  // processing altogether, and comparing the length first avoids most text comparisons.
  if (numberAt(buff, kCounterKey) == 0 || (fighter.role.size() == 6 && fighter.role == "minion")) return {};
  const BuffProcessHandler* h = handlerOf(BuffProcessor(), buff, id, types);
  return h ? (*h)(buff, fighter, battle, index) : BuffResult{};
}

void clearBuffImpl(const json& buff, Fighter& fighter) {
  // Types without a clear handler leave the fighter as it is.
  if (const BuffClearHandler* h = handlerOf(BuffClear(), buff)) (*h)(buff, fighter);
}

// The buff library: the vocabulary of timed effects fighters carry in the squad battle. A buff
// record (JSON: buffType, priority, counter, value, effectStg, const [...], and optional fields
// the handlers write) names its type by an id of the buff type table; the library gives the
// type's name, texts, font and kind, and keeps three handler tables keyed by the type name:
// what is done when a buff is added, each time it is processed at its stage, and when it is
// cleared. A name without a handler does nothing.
//
// Amounts follow the percentage rule: a value v with -2 < v < 2 is a fraction of a base (1 is
// 100 %), any other value an absolute amount.
//
// A stat buff keeps in its record (`applied`) the change it actually made to the attribute;
// its clear takes exactly that off, so rounding and the floor at 1 never leave anything behind.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/buff_list.h"

class Fighter;
class BattleContext;

/// The key the squad battle's buff walk marks the running record with, to find it again after its
/// handler changed the list. A handler's copy of the running record is made without it: in the
/// list it joins, a record carrying the mark would be taken for the one running there.
inline constexpr const char* BuffWalkMark = "walking";

/// Buff type names as the buff type table's rows name them.
namespace BuffType {
inline constexpr const char* AddApDmg = "AddApDmg";
inline constexpr const char* AddAtkDmg = "AddAtkDmg";
inline constexpr const char* AllPropertyDown = "AllPropertyDown";
inline constexpr const char* AllPropertyUp = "AllPropertyUp";
inline constexpr const char* ApDmg = "ApDmg";
inline constexpr const char* ApDmgExtra = "ApDmgExtra";
inline constexpr const char* ApDown = "PressureDown";
inline constexpr const char* ApNoDmg = "ApNoDmg";
inline constexpr const char* Bleed = "Bleed";
inline constexpr const char* Burn = "Burn";
inline constexpr const char* CannotHeal = "CannotHeal";
inline constexpr const char* Chaos = "Chaos";
inline constexpr const char* CommApDmg = "CommApDmg";
inline constexpr const char* CommAtkDmg = "CommAtkDmg";
inline constexpr const char* CounterAttack = "CounterAttack";
inline constexpr const char* CritDown = "CritDown";
inline constexpr const char* CritUp = "CritUp";
inline constexpr const char* DefDown = "DefDown";
inline constexpr const char* DefUp = "DefUp";
inline constexpr const char* DmgLink = "DmgLink";
inline constexpr const char* DmgSuck = "DmgSuck";
inline constexpr const char* DodgeDown = "DodgeDown";
inline constexpr const char* DodgeUp = "DodgeUp";
inline constexpr const char* HitDown = "HitDown";
inline constexpr const char* HitUp = "HitUp";
inline constexpr const char* HpDmg = "HpDmg";
inline constexpr const char* HpNoDmg = "HpNoDmg";
inline constexpr const char* HpUp = "HpUp";
inline constexpr const char* IceShield = "IceShield";
inline constexpr const char* Intervene = "Intervene";
inline constexpr const char* Invisible = "Invisible";
inline constexpr const char* NoBuff = "NoBuff";
inline constexpr const char* NoDebuff = "NoDebuff";
inline constexpr const char* RefHpDmg = "RefHpDmg";
inline constexpr const char* RemoveBuff = "RemoveBuff";
inline constexpr const char* RemoveDebuff = "RemoveDebuff";
inline constexpr const char* RemoveOneBuff = "RemoveOneBuff";
inline constexpr const char* RemoveOneDebuff = "RemoveOneDebuff";
inline constexpr const char* Revive = "Revive";
inline constexpr const char* Shield = "Shield";
inline constexpr const char* Silent = "Silent";
inline constexpr const char* SpeedDown = "SpeedDown";
inline constexpr const char* SpeedUp = "SpeedUp";
inline constexpr const char* Stun = "Stun";
inline constexpr const char* SuckBlood = "SuckBlood";
inline constexpr const char* Taunt = "Taunt";
inline constexpr const char* XuejiHp = "XuejiHp";
inline constexpr const char* mAtkDown = "mAtkDown";
inline constexpr const char* mAtkUp = "mAtkUp";
inline constexpr const char* mMark = "mMark";
inline constexpr const char* pAtkDown = "pAtkDown";
inline constexpr const char* pAtkUp = "pAtkUp";
inline constexpr const char* pMark = "pMark";
// Names the fighter's status checks use.
inline constexpr const char* AddHpDmg = "AddHpDmg";
inline constexpr const char* Charge = "Charge";
inline constexpr const char* ChargeHit = "ChargeHit";
inline constexpr const char* Frozen = "Frozen";
inline constexpr const char* Paralysis = "Paralysis";
inline constexpr const char* Poison = "Poison";
inline constexpr const char* Seal = "Seal";
}  // namespace BuffType

/// Buff type id a fighter at 0 hp still accepts (Revive).
inline constexpr int BUFF_TYPE_ACCEPTED_WHEN_DEAD = 31;

/// Elements (no rule reads them); the element arrays' slots are Fire, Thunder, Water, Wind, Earth.
namespace Element {
inline constexpr int Fire = 1;
inline constexpr int Thunder = 2;
inline constexpr int Ice = 3;
inline constexpr int Wind = 4;
inline constexpr int Earth = 5;
inline constexpr int Dragon = 6;
}  // namespace Element
inline constexpr double ElementBonus = 1.5;

/// What one run of a buff answers: the amount to report with its buff event (none when there
/// is none), that the event is not to be shown, and that the fighter's buff list changed.
struct BuffResult {
  std::optional<double> amount;
  bool hidden = false;
  bool listChanged = false;
  bool operator==(const BuffResult&) const = default;
};

/// A bare record: {buffType, priority, counter, value, effectStg, const []}.
nlohmann::json newBuff(double priority, double counter, double value, int effectStg, const nlohmann::json& buffType);

// ---- The type's row (buff type table, loaded at start-up and kept loaded) ----
/// The row's `name` ("" when the table has no row for the record's type).
std::string getBuffTypeName(const nlohmann::json& buff);
/// 1-based place of the first buff whose type name (getBuffTypeName) is `name`, or 0.
int findBuffOfTypeName(const std::vector<nlohmann::json>& buffs, const std::string& name);
int findBuffOfTypeName(const BuffList& buffs, const std::string& name);
/// The row's `showText` and `displayText`.
std::pair<std::string, std::string> getBuffText(const nlohmann::json& buff);
std::string getBuffFontName(const nlohmann::json& buff);
/// True for the kind "buff", false for "debuff" and "dot", none for anything else.
std::optional<bool> getBuffErrorState(const nlohmann::json& buff);
/// The kind ("buff", "debuff", "dot" or "").
std::string getBuffKind(const nlohmann::json& buff);
bool isDotBuff(const nlohmann::json& buff);
/// getBuffKind as a code.
BuffKind buffKindOf(const nlohmann::json& buff);
/// The kind of the record at place i (0-based) of a list.
BuffKind buffKindAt(const BuffList& buffs, std::size_t i);
/// Whether the effect loops (`exprDesc` holds "循环特效") and its z offset (-10 when `exprDesc`
/// holds "下", else 10).
std::pair<bool, int> isLoopDisplayBuff(const nlohmann::json& buff);

// ---- Attribute changes ----
/// Grows the fighter's current attribute by `amount` (a percentage amount is ceil(base ×
/// amount) of the base attribute); a result of 0 or less becomes 1; a speed change sets the
/// wait (600 / speed, a speed below 1 counting as 1). Returns the change actually made (0 for
/// an attribute the record lacks).
double changeBuffAttribute(double amount, Fighter& fighter, const std::string& attribute);
/// Grows slot `element` (the first of Fire, Thunder, Water, Wind, Earth the name contains) of
/// `arrayName` ("elementAtk" or "elementDef"). Refuses a percentage amount and a name without
/// an element: false with the error text in `error`.
bool changeElementAttribute(Fighter& fighter, double amount, const std::string& arrayName,
                            const std::string& element, std::string* error = nullptr);

// ---- Handlers ----
/// Add handler: (record, fighter, the fighter applying it or null for the battle's attacker).
using BuffAddHandler = std::function<void(nlohmann::json& buff, Fighter& fighter, Fighter* extra)>;
/// Processor: (record, fighter, battle or null, 1-based place in the list).
using BuffProcessHandler =
    std::function<BuffResult(nlohmann::json& buff, Fighter& fighter, BattleContext* battle, int index)>;
/// Clear handler: (record already out of the list, fighter).
using BuffClearHandler = std::function<void(const nlohmann::json& buff, Fighter& fighter)>;

const std::map<std::string, BuffAddHandler>& BuffAdd();
const std::map<std::string, BuffProcessHandler>& BuffProcessor();
const std::map<std::string, BuffClearHandler>& BuffClear();
/// Empty.
const std::map<std::string, std::function<double(const nlohmann::json&)>>& BuffValueCalculator();

/// Runs the add handler of the record's type name.
void addBuffImpl(nlohmann::json& buff, Fighter& fighter, Fighter* extra = nullptr);
/// Runs the buff once. A buff held back by the fighter's NoDebuff (a "debuff") or NoBuff (a
/// "buff") answers (none, none, false); so do a counter of 0 and a fighter whose role is
/// "minion"; otherwise the processor of its type name answers. `battle` null: BATTLE.
BuffResult processBuffImpl(nlohmann::json& buff, Fighter& fighter, BattleContext* battle, int index);
/// Runs the clear handler of the record's type name.
void clearBuffImpl(const nlohmann::json& buff, Fighter& fighter);

// Stage numbers of triggers and buffs, the squad battle's pressure ceiling and its "no action"
// proposal. A trigger record's `stage` and a buff record's `effectStg` hold these numbers, so
// the skill, monster skill and buff tables under res/conf write them as numbers (docs/data.md
// lists them).
//
// The map raises beforeAction, delay, death and afterSkillHit (afterAction is raised by
// nothing; there is no stage 4). Every squad-battle stage has a number of its own, above the
// map's, so a squad stage never runs at a map stage and the other way round.
#pragma once

#include <optional>
#include <string_view>

struct StageValues {
  // ---- The map ----
  int beforeAction = 1;
  int delay = 2;
  int death = 3;
  int afterAction = 5;
  int afterSkillHit = 6;
  // ---- The squad battle, in the order a battle raises them ----
  int beforeBattle = 7;
  int beforePropose = 8;
  int beforeRelease = 9;  // also the effect stage of the debuff an ice shield hands back
  int beforeSkill = 10;
  int beforeHit = 11;
  int beforeBeHit = 12;
  int afterHit = 13;
  int afterBeHit = 14;
  int afterHeal = 15;
  int afterBeHeal = 16;
  int afterSkill = 17;
  int afterBeSkill = 18;
  int afterRelease = 19;
  int beforeSuperCombo = 20;
  int afterSuperCombo = 21;
  // ---- Inside a fighter's own handling of buffs, damage and criticals ----
  int rightNow = 22;
  int beforeDamage = 23;
  int afterDamage = 24;
  int afterBlock = 25;
  int afterCritical = 26;
  int afterDodge = 27;
};
inline constexpr StageValues Stage{};

/// The number of a stage name ("delay", "beforePropose", ...), or none for an unknown name.
std::optional<int> stageNumber(std::string_view name);
/// True for the stages the map raises or names (1, 2, 3, 5, 6).
constexpr bool isMapStage(int stage) {
  return stage == Stage.beforeAction || stage == Stage.delay || stage == Stage.death ||
         stage == Stage.afterAction || stage == Stage.afterSkillHit;
}

/// The kinds of hit; no rule reads them.
struct HitTypeValues {
  const char* Magic = "magic";
  const char* Physical = "physical";
};
inline constexpr HitTypeValues HitType{};

/// The squad battle's ceiling of a fighter's pressure (`recoverAp` stops there); the same as
/// a fighter's default `apMax`.
inline constexpr double AP_MAX = 100;

/// The proposal of a fighter that does nothing this turn. Skill ids are whole numbers from 1
/// up, so a proposal is a real skill exactly when it is above CannotDoAnything.
inline constexpr long long CannotDoAnything = 0;

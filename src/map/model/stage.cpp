/*
 * Translates a stage's name into its number by searching a fixed table whose numbers are taken
 * from Stage.
 */
#include "map/model/stage.h"

#include <utility>

std::optional<int> stageNumber(std::string_view name) {
  // Built once, on the first call. The names view string literals, so they stay valid for the
  // whole run.
  static const std::pair<std::string_view, int> kNames[] = {
      {"beforeAction", Stage.beforeAction},     {"delay", Stage.delay},
      {"death", Stage.death},                   {"afterAction", Stage.afterAction},
      {"afterSkillHit", Stage.afterSkillHit},   {"beforeBattle", Stage.beforeBattle},
      {"beforePropose", Stage.beforePropose},   {"beforeRelease", Stage.beforeRelease},
      {"beforeSkill", Stage.beforeSkill},       {"beforeHit", Stage.beforeHit},
      {"beforeBeHit", Stage.beforeBeHit},       {"afterHit", Stage.afterHit},
      {"afterBeHit", Stage.afterBeHit},         {"afterHeal", Stage.afterHeal},
      {"afterBeHeal", Stage.afterBeHeal},       {"afterSkill", Stage.afterSkill},
      {"afterBeSkill", Stage.afterBeSkill},     {"afterRelease", Stage.afterRelease},
      {"beforeSuperCombo", Stage.beforeSuperCombo}, {"afterSuperCombo", Stage.afterSuperCombo},
      {"rightNow", Stage.rightNow},             {"beforeDamage", Stage.beforeDamage},
      {"afterDamage", Stage.afterDamage},       {"afterBlock", Stage.afterBlock},
      {"afterCritical", Stage.afterCritical},   {"afterDodge", Stage.afterDodge},
  };
  // The match is exact and case-sensitive: "delay" is found, "Delay" is not.
  for (const auto& [n, v] : kNames)
    if (n == name) return v;
  // An unknown or empty name gives nullopt rather than a reserved number, so callers must test the
  // result before using it.
  return std::nullopt;
}

// Rules of the hero screens, apart from drawing: the passive skill description template, the
// forget refund, the skill level cap, the skill grid's geometry, the equipment differences and
// suit bonus value, the hero list's order and the debug battle's left team.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/team.h"

namespace heroes {

using json = nlohmann::json;

/// The skill record's `playerDesc` with its placeholders filled: for each name of `variable`
/// (with the value at the same place of `variableValue`) x = value × level (`lv`, 1 when
/// absent) plus the first hit's figure the name's kind picks (dmg, value, const,
/// probability); the first placeholder of that kind still in the text takes x. A name of no
/// kind, or whose trigger or buff the record lacks, fills nothing.
std::string formatDescription(const json& record);

/// The experience a forget gives back as shown: the smallest whole number not below 0.8 × total.
long long forgetRefund(const json& totleEx);

/// The top skill level of a level cost table: its number of rows plus one.
long long passiveTopLevel(const json& expRows);

/// The skill grid of the passive skill choice (four cells a row), measured from the marker
/// panels once.
struct SkillGrid {
  float x0 = 0, top = 0, dx = 0, dy = 0, edge = 0;
  int columns = 4;
  /// The scroll view's inner height for n cells when it is now `height`.
  float innerHeight(float height, std::size_t n) const;
  /// The place of the k-th cell in an inner container of that height.
  std::pair<float, float> place(float height, std::size_t k) const;
};

/// One attribute difference of a chosen piece against the worn one.
struct AttrDiff {
  int code = 0;
  double diff = 0;
};
/// Each attribute of the chosen piece's `eqProperty` less the worn piece's same attribute
/// (codes compared as numbers), then −value for each attribute only the worn piece has.
std::vector<AttrDiff> equipDifferences(const json& chosenProps, const json& wornProps);

/// A suit bonus's figure on a piece: `value` + eqLevel × `developValue`.
double suitBonusValue(const json& bonus, double eqLevel);

/// The keys of a table sorted as text (10 before 2).
std::vector<std::string> sortedIdsAsText(const json& table);

/// The debug battle's left team from the roster (hero records in the roster's order): a hero
/// of class 1 at position 1, class 2 at 2, class 5 at 3 (a later one replaces an earlier);
/// each made from a copy of its record with `ap` 0, `lv` 1 and `weaponType` = its
/// `initialWeapon`. The roster is not changed.
TeamPtr debugLeftTeam(const json& roster);

/// The weapon skeleton name the main-hand table gives a weapon type, or nullopt without a row
/// ("" for a row that names none; a list of names gives its first).
std::optional<std::string> weaponSkeletonName(const std::string& weaponType);

}  // namespace heroes

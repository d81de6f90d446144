// The attribute record every fighter carries twice (base and current): plain numbers and two
// element arrays, made from a hero record or a monster row. Fields the source lacks keep
// their defaults; fields the record does not know are ignored.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

struct BasicAttribute {
  double apMax = 100;
  double beRecovery = 0;
  double bleedDamage = 0;
  double blockDamage = 0;
  double critical = 0;
  double criticalDamage = 0;
  double criticalEffect = 0;
  double def = 0;
  double dmgEffect = 0;
  double dodge = 0;
  double energyMax = 0;
  double focus = 0;
  double healEffect = 0;
  double hitRating = 0;
  double holyDamage = 0;
  double hpMax = 0;
  double mAtk = 0;
  double mDmg = 1;
  double mPen = 0;
  double pAtk = 0;
  double pDmg = 1;
  double pPen = 0;
  double poisonDamage = 0;
  double recovery = 0;
  double resistant = 0;
  double silence = 0;
  double speed = 0;
  double toughness = 0;
  double vampire = 0;
  double vertigo = 0;
  /// One value per element 1 to 5.
  std::array<double, 5> elementAtk{};
  std::array<double, 5> elementDef{};
  /// Read when the source has them; not part of the record's defaults.
  std::optional<double> angerTime;
  std::optional<double> isSeal;
  std::optional<double> apRecovery;

  /// A fresh record with the defaults; each known field the source has (a number or a numeric
  /// text; for the arrays a list whose first five entries are taken) replaces its default.
  static BasicAttribute create(const nlohmann::json& source = nullptr);
  /// The numeric fields' names, in the record's order (the arrays and optional fields apart).
  static const std::vector<std::string>& numericFields();
  /// The numeric field of that name, or nullptr.
  double* field(std::string_view name);
  const double* field(std::string_view name) const;
  /// Every field as JSON (optional ones only when set).
  nlohmann::json toJson() const;

  bool operator==(const BasicAttribute&) const = default;
};

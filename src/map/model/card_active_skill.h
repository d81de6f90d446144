// Active skills of the cards (and of traps and bombs, which cast the same skills with records
// of their own), by name. A processor applies the cast to the target team's hit points and
// hands the amount to the continuation of the cast. The amount is the working record's
// `damage` rounded down; hit points are not held at 0 (0 or less is dead to the callers).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class Team;

class CardActiveSkill {
 public:
  /// The continuation of a cast: the amount dealt (negative for healing), or none.
  using Callback = std::function<void(std::optional<double>)>;
  /// (target team or none, the skill's working record, continuation or none).
  using Processor = std::function<void(Team*, nlohmann::json&, const Callback&)>;

  static CardActiveSkill& getInstance();
  CardActiveSkill();

  /// Runs the processor of the record's `name`; false when there is none.
  bool run(Team* target, nlohmann::json& skill, const Callback& callback) const;

  /// "none", "Flame", "Lightning", "Frozen", "Laser" (damage), "Heal" (capped at hpMax +
  /// hpMaxCardAdd), "Summon", "Transfer", "Blow" (no effect).
  std::map<std::string, Processor> processor;
};

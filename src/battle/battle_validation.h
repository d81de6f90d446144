// The arena's validation message, checked before anything runs. The validator connection hands
// every text it receives to BattleFactory::validate; this is the part that decides whether the
// text is a fight worth running at all: its size, its shape (two sides of slot "1" to "4" to a
// hero record of a known hero with finite numbers in range), its seed and its hash. A refused
// text is reported and gets no answer.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class Team;

namespace arenavalidation {

using json = nlohmann::json;

/// The longest text looked at (bytes).
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;
/// The longest hash text and seed text.
inline constexpr std::size_t kMaxHashChars = 64;
inline constexpr std::size_t kMaxSeedDigits = 20;
/// Every number of a hero record lies within plus or minus this...
inline constexpr double kMaxAttribute = 1e15;
/// ...and its fighter attributes (hpMax, pAtk, speed, ..., and lv) within plus or minus this.
inline constexpr double kMaxFighterAttribute = 1e9;
/// How deep a hero record may nest (the record itself is level 1).
inline constexpr int kMaxRecordDepth = 8;

/// A message that passed the checks.
struct Request {
  json atkRoles = json::object();
  json defRoles = json::object();
  /// The seed as random_init takes it (a whole number or a text of digits).
  json randomSeed;
  /// The hash as the answer writes it.
  std::string hash;
};

/// The checked request, or nullopt with the reason in `error` (when given).
std::optional<Request> parseRequest(std::string_view text, std::string* error = nullptr);

/// A side's team from its slot object (already checked): every record completed with
/// RolesModel::completeRoleData and made a fighter at the slot its key names, with no team
/// buffs. On the attacking side a record's `selectedArenaAtkSkills`, when present, becomes its
/// `selectedWeaponSkills` first; the defending side fights with what it sent.
std::shared_ptr<Team> teamFromRoles(const std::string& side, const json& roles, bool attacking);

}  // namespace arenavalidation

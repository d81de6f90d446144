// Companion cats the player owns (the reply's `attendants`, shared): completion from the
// attendant tables, star level-ups and learning skill parts.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

class AttendantsModel {
 public:
  using json = nlohmann::json;
  explicit AttendantsModel(json& attendantsTable);
  json& list;
  json getList() const;
  /// Owned ones first, then the others with lv 0, each group in ascending id order.
  json getAllListWithUnlock() const;
  /// Raises the star level (or adds the attendant at level 1); the completed attendant, or
  /// nullopt when the id has no table row.
  std::optional<json> lvup(const json& id);
  void skillLvUp(const json& id, const json& skillId);
  /// The completed owned attendant, nullopt when not owned or without a row.
  std::optional<json> getAttendantById(const json& id) const;
  static std::optional<json> completeAttendantData(const json& record);
};

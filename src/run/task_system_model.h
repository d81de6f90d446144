// Mission model (stand-in holding what the data root needs): the login reply's `mission`
// record, each mission completed with its configuration row in place.
#pragma once

#include <nlohmann/json.hpp>

class TaskSystemModel {
 public:
  /// Keeps `mission` itself (made {mainMission:{}, feederMission:{}} when absent or malformed).
  explicit TaskSystemModel(nlohmann::json& mission);
  /// The two groups ("mainMission", "feederMission"), the reply's own object.
  nlohmann::json& list;
  /// Mission id text -> {id, state, isCompleted} over both groups.
  nlohmann::json getSimpleList() const;
  /// Whether the mission of that id (number or text) is in either group and completed.
  bool isTaskComplete(const nlohmann::json& taskId) const;
  /// A table row's `unlockCondition`: absent, 0 or "0" is met from the start; otherwise the
  /// mission it names must be completed.
  bool isUnlockConditionMet(const nlohmann::json& row) const;
};

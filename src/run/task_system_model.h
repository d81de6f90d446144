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
};

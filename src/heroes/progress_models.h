// Stand-ins of the tech, manor and workshop models that the data root makes from the login
// reply; each keeps its reply table itself.
#pragma once

#include <nlohmann/json.hpp>

class techModel {
 public:
  /// `tech`: tech id -> level record ({} when absent); `point`: free tech points (0 when absent).
  techModel(nlohmann::json& tech, const nlohmann::json& point);
  nlohmann::json& tech;
  long long point = 0;
};

class FarmModel {
 public:
  explicit FarmModel(nlohmann::json& resourceFarm) : resourceFarm(resourceFarm) {}
  nlohmann::json& resourceFarm;
};

class WorkShopModel {
 public:
  explicit WorkShopModel(nlohmann::json& workShop) : workShop(workShop) {}
  nlohmann::json& workShop;
};

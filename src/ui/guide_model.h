// Stand-in of the guide model: the guide-table step reached (`guideId` of the login reply).
#pragma once

#include <nlohmann/json.hpp>

class GuideModel {
 public:
  explicit GuideModel(long long savedGuideId) : guideId(savedGuideId) {}
  /// Step id -> step record (filled by the tutorial's own model).
  nlohmann::json guideList = nlohmann::json::object();
  long long guideId = 0;
};

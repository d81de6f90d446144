// The skeleton demo of the development setting: one sample skeleton ("tolktest/grenil1")
// playing its stand-by animation on black, and showHitEffect, which plays a battle hit effect
// once at a fixed place.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/node.h"

namespace tw {
class SkeletonAnimation;
}

class SpineAnimDemo : public tw::Scene {
 public:
  static constexpr const char* kSampleData = "tolktest/grenil1.json";
  static constexpr const char* kSampleAtlas = "tolktest/grenil1.atlas";
  static std::shared_ptr<SpineAnimDemo> create();
  /// Plays "spine_effect/battle/<name>.json" once centred on (800, 200) above everything;
  /// hidden and removed at its end. A missing (or unsafe) name adds nothing. Returns the effect.
  tw::Node* showHitEffect(const std::string& name);
  tw::SkeletonAnimation* monster = nullptr;
};

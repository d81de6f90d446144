// LoadingScene: "Loading..." in ten letters at the lower right that jump in a wave once the
// scene has been entered.
#pragma once

#include <functional>
#include <memory>

#include "platform/scene/node.h"

class LoadingScene : public tw::Scene {
 public:
  static constexpr float kJumpSeconds = 0.5f, kJumpHeight = 10.f, kWaveStep = 0.05f;
  /// `callback` is kept in createSceneCallback; the scene itself never calls it.
  static std::shared_ptr<LoadingScene> create(std::function<void()> callback = {});
  /// Drops the cached textures nothing uses and every cached texture of "res/anim/".
  static void purge();
  void onEnterTransitionDidFinish() override;

  std::function<void()> createSceneCallback;
};

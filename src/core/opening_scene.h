// The opening between the scripted first battle and the hub. `create` hands over to a new hub
// at once (the opening itself is never shown, so its music never plays); `initUI` builds the
// opening animation with its skip button, whose release, like the animation's end, puts a new
// hub on the stage.
#pragma once

#include <memory>

#include "platform/scene/node.h"

namespace tw {
class SkeletonAnimation;
namespace ui {
class Button;
}
}  // namespace tw

class OpeningScene : public tw::Scene {
 public:
  static constexpr const char* kMusic = "music/opening.mp3";
  static constexpr const char* kAnimation = "ui/anim_opening/anim_opening.ExportJson";
  static constexpr const char* kAnimationAtlas = "ui/anim_opening/anim_opening.atlas";
  static constexpr const char* kArmature = "anim_opening";
  static constexpr const char* kSkipImage = "ui/anim_opening/opening_skip.png";

  /// Makes the opening scene object (its music starts when its entry has finished and stops
  /// when it is left), replaces the running scene with a new hub and returns that hub.
  static std::shared_ptr<tw::Scene> create();
  /// The opening animation at the centre and the skip button in the lower right corner.
  void initUI();
  /// What the skip button's release and the animation's end do: the button disabled, a new
  /// hub in place of the running scene (once).
  void leave();

  std::shared_ptr<tw::SkeletonAnimation> animation;
  tw::ui::Button* skipButton = nullptr;
  bool left = false;
};

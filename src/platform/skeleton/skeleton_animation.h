#pragma once
// SkeletonAnimation: a node that plays skeleton data (skeleton_data.h) on tracks
// (animation_state.h) and draws its slots: atlas images where they exist, labelled
// placeholder boxes where they do not. Negative scale mirrors it; tints come from the render
// library's programs; nodes can ride on a slot or bone. Advances on the director's scheduler
// (under the global time scale) times its own time scale.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/scene/node.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton_data.h"

namespace tw {

class SkeletonAnimation : public Node {
 public:
  /// From shared data; null data gives null.
  static std::shared_ptr<SkeletonAnimation> create(std::shared_ptr<const SkeletonData> data);
  /// From a data file and atlas text whose images are found in `atlasFolder`. A missing or
  /// malformed data file is reported with its name and gives null.
  static std::shared_ptr<SkeletonAnimation> createWithAtlasText(const std::string& dataPath,
                                                                const std::string& atlasText,
                                                                const std::string& atlasFolder, float scale = 1);
  /// From a data file and an atlas file (missing atlas file = no images: placeholders).
  static std::shared_ptr<SkeletonAnimation> createWithFiles(const std::string& dataPath,
                                                            const std::string& atlasPath, float scale = 1);
  explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data);
  ~SkeletonAnimation() override;

  const SkeletonData& data() const { return *data_; }
  std::shared_ptr<const SkeletonData> dataPtr() const { return data_; }

  /// False (skin unchanged) when the data has no such skin.
  bool setSkin(const std::string& skin);
  const std::string& getSkin() const { return skin_; }

  // Tracks (see animation_state.h for the timing rules).
  bool setAnimation(int track, const std::string& name, bool loop);
  bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void clearTrack(int track = 0) { state_.clearTrack(track); }
  void clearTracks() { state_.clearTracks(); }
  const TrackEntry* getCurrent(int track = 0) const { return state_.current(track); }
  bool hasAnimation(const std::string& name) const { return data_->findAnimation(name) != nullptr; }

  void setStartListener(AnimationState::TrackListener l) { state_.onStart = std::move(l); }
  void setEndListener(AnimationState::TrackListener l) { state_.onEnd = std::move(l); }
  void setCompleteListener(AnimationState::CompleteListener l) { state_.onComplete = std::move(l); }
  void setEventListener(AnimationState::EventListener l) { state_.onEvent = std::move(l); }

  /// Own time scale on top of the global one (clamped to 0..100; NaN ignored).
  void setTimeScale(float s);
  float getTimeScale() const { return timeScale_; }
  /// Advances by dt seconds (before the own time scale); the scheduler calls this each step.
  void advance(float dt);

  /// Makes `child` a child of this node that follows the slot (or, failing that, the bone)
  /// named `where`. False when neither exists.
  bool attach(std::shared_ptr<Node> child, const std::string& where);
  void detach(Node* child);

  /// A built-in look from the render library, or a program of one's own.
  void setTint(Tint tint, const Color4B& overlay = Color4B{255, 255, 255, 255});
  void setProgram(ShaderProgramPtr program);
  Tint getTint() const { return tint_; }

  /// Position of a slot's origin (or a bone's) in this node's space at the current pose.
  bool slotPosition(const std::string& where, Vec2& out) const;
  /// Box of every shown part at the current pose, in this node's space (before its own
  /// transform); the skeleton's size around its origin when it has no parts.
  Rect getSkeletonBounds() const;
  /// Slots drawn as placeholders by the last draw (no image found).
  size_t lastPlaceholderCount() const { return placeholders_; }

  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;
  void onEnter() override;

  /// Drops the placeholder label textures shared by all skeletons (before GL goes away).
  static void releaseSharedTextures();

  struct Quad {
    const Texture* texture;
    const ShaderProgram* program;
    BlendMode blend;
    Vertex v[4];
  };

 private:
  struct Pose {
    AffineTransform world;  // slot in skeleton space
    float alpha = 1;
  };
  void startTimer();
  void computePose();
  void followAttachments();
  int resolveWhere(const std::string& where, bool& isSlot) const;

  std::shared_ptr<const SkeletonData> data_;
  AnimationState state_;
  std::string skin_ = "default";
  float timeScale_ = 1;
  Tint tint_ = Tint::Normal;
  Color4B overlay_{255, 255, 255, 255};
  ShaderProgramPtr program_;
  bool programDirty_ = false;
  std::vector<AffineTransform> bones_;
  std::vector<Pose> poses_;
  struct Attached {
    std::weak_ptr<Node> node;
    int index;
    bool slot;
  };
  std::vector<Attached> attached_;
  std::vector<Quad> quads_;
  std::vector<TexturePtr> frameTextures_;  // keeps this frame's textures alive
  size_t placeholders_ = 0;
};

}  // namespace tw

#pragma once
// FrameAnimation: a sprite that shows a sequence of images at a frame rate, looping or once;
// the end callback runs once when a non-looping sequence has shown its last frame for its
// full time. Advances on the director's scheduler; a long step skips frames, never time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/sprite.h"

namespace tw {

class FrameAnimation : public Sprite {
 public:
  /// `frames`: image names in order; `fps` > 0 (else 12). Starts playing at once.
  static std::shared_ptr<FrameAnimation> create(std::vector<std::string> frames, float fps, bool loop = false);
  FrameAnimation(std::vector<std::string> frames, float fps, bool loop);
  ~FrameAnimation() override;

  void setEndCallback(std::function<void()> cb) { onEnd_ = std::move(cb); }
  void play();   ///< from the first frame
  void stop();   ///< stays on the current frame
  bool isPlaying() const { return playing_; }
  size_t currentFrame() const { return frame_; }
  size_t frameCount() const { return frames_.size(); }
  void advance(float dt);
  void onEnter() override;

 private:
  void showFrame(size_t i);
  void startTimer();
  std::vector<std::string> frames_;
  float interval_;
  bool loop_;
  bool playing_ = false;
  double clock_ = 0;
  size_t frame_ = 0;
  std::function<void()> onEnd_;
};

}  // namespace tw

/*
 * Steps a sprite through a list of images by turning accumulated play time into a frame index. A
 * keyed timer calls advance, which does nothing unless playing_ is set; stop only clears that flag
 * and leaves the timer running, while play resets the clock and shows frame 0.
 */
#include "platform/skeleton/frame_animation.h"

#include <algorithm>
#include <cmath>

namespace tw {
namespace {
const std::string kAdvanceTimer = "tw.frameanimation.advance";
}  // namespace

std::shared_ptr<FrameAnimation> FrameAnimation::create(std::vector<std::string> frames, float fps, bool loop) {
  auto a = std::make_shared<FrameAnimation>(std::move(frames), fps, loop);
  a->play();
  return a;
}

FrameAnimation::FrameAnimation(std::vector<std::string> frames, float fps, bool loop)
    : frames_(std::move(frames)), interval_(1.f / (std::isfinite(fps) && fps > 0 ? fps : 12.f)), loop_(loop) {}

FrameAnimation::~FrameAnimation() { unschedule(kAdvanceTimer); }

void FrameAnimation::showFrame(size_t i) {
  frame_ = i;
  if (i < frames_.size()) setTexture(frames_[i]);
}

void FrameAnimation::onEnter() {
  Sprite::onEnter();
  startTimer();  // a removal with cleanup stopped it
}

void FrameAnimation::startTimer() {
  if (!isScheduled(kAdvanceTimer)) schedule([this](float dt) { advance(dt); }, 0, kAdvanceTimer);
}

void FrameAnimation::play() {
  startTimer();
  clock_ = 0;
  playing_ = !frames_.empty();
  showFrame(0);
}

void FrameAnimation::stop() { playing_ = false; }

void FrameAnimation::advance(float dt) {
  if (!playing_ || !(dt > 0) || !std::isfinite(dt)) return;
  auto keep = shared_from_this();  // the end callback may remove this node
  clock_ += dt;
  const double total = interval_ * static_cast<double>(frames_.size());
  if (!loop_ && clock_ + 1e-9 >= total) {
    showFrame(frames_.size() - 1);
    // Cleared before the callback, so a play() made from inside it stays in effect.
    playing_ = false;
    if (onEnd_) {
      // The copy keeps the running function alive if it calls setEndCallback.
      auto cb = onEnd_;
      cb();
    }
    return;
  }
  // Drops whole loops: with a total of 1, a clock of 2.3 becomes 0.3. The tolerance can count a
  // loop just before it is full, hence the clamp at 0.
  if (loop_ && clock_ + 1e-9 >= total) clock_ = std::max(0.0, clock_ - total * std::floor((clock_ + 1e-9) / total));
  const auto i = static_cast<size_t>(std::floor(clock_ / interval_ + 1e-9));
  if (i != frame_) showFrame(std::min(i, frames_.size() - 1));
}

}  // namespace tw

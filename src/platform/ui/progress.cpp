/*
 * Draws two widgets that show part of an image according to a percentage: a bar filled from one
 * side, and a timer that either grows as a rectangle around a midpoint or opens as a pie.
 * Percentages are stored clamped, and the visible part is worked out on each draw. Both take the
 * image's size while adapt_ is set, and an explicit setContentSize ends that.
 */
#include "platform/ui/progress.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/render_queue.h"

namespace tw::ui {
namespace {
// NaN and both infinities become 0, so a percentage computed by dividing by zero shows an empty
// bar; 130 becomes 100.
float clampPercent(float p) { return std::isfinite(p) ? std::clamp(p, 0.f, 100.f) : 0.f; }
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
}  // namespace

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& image, float percent) {
  auto b = std::make_shared<LoadingBar>();
  if (!image.empty()) b->loadTexture(image);
  b->setPercent(percent);
  return b;
}

LoadingBar::LoadingBar() { setAnchorPoint(Vec2{0.5f, 0.5f}); }
std::shared_ptr<Widget> LoadingBar::createCloneInstance() const { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(const Widget& model) {
  Widget::copySpecialProperties(model);
  auto& m = static_cast<const LoadingBar&>(model);
  image_ = m.image_;
  percent_ = m.percent_;
  direction_ = m.direction_;
  scale9_ = m.scale9_;
  adapt_ = m.adapt_;
  insets_ = m.insets_;
}

void LoadingBar::loadTexture(const std::string& path) {
  image_.setPath(path);
  const Size s = image_.size();
  // Calls the base version, since this class's own setContentSize would clear adapt_ and later
  // images would no longer set the size.
  if (adapt_ && s.width > 0) Widget::setContentSize(s);
}

void LoadingBar::setPercent(float percent) { percent_ = clampPercent(percent); }

void LoadingBar::setContentSize(const Size& s) {
  adapt_ = false;
  Widget::setContentSize(s);
}

void LoadingBar::draw(RenderQueue& q, const AffineTransform& world, uint32_t) {
  if (image_.empty() || percent_ <= 0) return;
  // Tries again for a size that was not available at load time; this has to come before the size
  // is read below.
  if (adapt_ && getContentSize().width <= 0) loadTexture(image_.path());
  Paint p;
  p.color = Color4B{getDisplayedColor(), getDisplayedOpacity()};
  const float f = percent_ / 100;
  const Size size = getContentSize();
  if (scale9_) {
    // The nine-slice is drawn narrower rather than cropped, so both end caps stay visible: 200
    // wide at 25% gives w 50, starting at x 150 when filling from the right.
    const float w = size.width * f;
    const float x = direction_ == Direction::Left ? 0 : size.width - w;
    drawNineSlice(q, getGlobalZOrder(), world * AffineTransform::translation(x, 0), image_, Size{w, size.height},
                  insets_, p);
  } else if (direction_ == Direction::Left) {
    drawImagePart(q, getGlobalZOrder(), world, image_, size, 0, 0, f, 1, p);
  } else {
    drawImagePart(q, getGlobalZOrder(), world, image_, size, 1 - f, 0, 1, 1, p);
  }
}

// --- ProgressTimer

std::shared_ptr<ProgressTimer> ProgressTimer::create(const std::string& image) {
  auto t = std::make_shared<ProgressTimer>();
  if (!image.empty()) t->loadTexture(image);
  return t;
}

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2{0.5f, 0.5f}); }
std::shared_ptr<Widget> ProgressTimer::createCloneInstance() const { return ProgressTimer::create(); }

void ProgressTimer::copySpecialProperties(const Widget& model) {
  Widget::copySpecialProperties(model);
  auto& m = static_cast<const ProgressTimer&>(model);
  image_ = m.image_;
  type_ = m.type_;
  percent_ = m.percent_;
  mid_ = m.mid_;
  rate_ = m.rate_;
  reverse_ = m.reverse_;
  adapt_ = m.adapt_;
}

void ProgressTimer::loadTexture(const std::string& path) {
  image_.setPath(path);
  const Size s = image_.size();
  if (adapt_ && s.width > 0) Widget::setContentSize(s);
}

void ProgressTimer::setPercentage(float percent) { percent_ = clampPercent(percent); }
void ProgressTimer::setMidpoint(Vec2 m) { mid_ = Vec2{clamp01(m.x), clamp01(m.y)}; }
void ProgressTimer::setBarChangeRate(Vec2 r) { rate_ = Vec2{clamp01(r.x), clamp01(r.y)}; }

void ProgressTimer::setContentSize(const Size& s) {
  adapt_ = false;
  Widget::setContentSize(s);
}

// Each axis covers the fraction grow of the image, split around the midpoint in proportion. At 40%
// with midpoint 0.5 and rate (1, 0), grow is (0.4, 1), so x runs from 0.3 to 0.7 and y from 0 to
// 1; with midpoint x 0 it would run from 0 to 0.4.
void ProgressTimer::barExtent(Vec2& min, Vec2& max) const {
  const float a = percent_ / 100;
  // An axis that does not change stays whole; one that does grows from the midpoint.
  const Vec2 grow{(1 - rate_.x) + rate_.x * a, (1 - rate_.y) + rate_.y * a};
  min = Vec2{mid_.x - grow.x * mid_.x, mid_.y - grow.y * mid_.y};
  max = Vec2{mid_.x + grow.x * (1 - mid_.x), mid_.y + grow.y * (1 - mid_.y)};
}

void ProgressTimer::draw(RenderQueue& q, const AffineTransform& world, uint32_t) {
  if (image_.empty() || percent_ <= 0) return;
  if (adapt_ && getContentSize().width <= 0) loadTexture(image_.path());
  Paint p;
  p.color = Color4B{getDisplayedColor(), getDisplayedOpacity()};
  if (type_ == Type::Bar) {
    Vec2 lo, hi;
    barExtent(lo, hi);
    drawImagePart(q, getGlobalZOrder(), world, image_, getContentSize(), lo.x, lo.y, hi.x, hi.y, p);
  } else if (percent_ >= 100) {
    // A full circle needs no pie mesh, so the whole image is drawn.
    drawImage(q, getGlobalZOrder(), world, image_, getContentSize(), p);
  } else {
    drawImagePie(q, getGlobalZOrder(), world, image_, getContentSize(), percent_ / 100, mid_, reverse_, p, meshV_,
                 meshI_);
  }
}

}  // namespace tw::ui

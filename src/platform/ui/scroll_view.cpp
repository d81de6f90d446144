/*
 * Moves an inner container under a clipped view, by finger drags, timed glides or direct calls.
 * Touches on the view and touches passed up from its children feed the same press, move, release
 * and cancel handlers, and gestureTouch_ holds the one finger that counts. Drags and glides go
 * through setInnerContainerPosition, which runs the subclass hook and then fires the events.
 * Within the ends, an offset lies between minOffset (top, right) and 0 (bottom, left). update
 * drives the glides and the clock used for drag speed, and stops itself when neither is needed.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/base/error.h"

namespace tw::ui {

const char* scrollEventName(ScrollEvent e) {
  switch (e) {
    case ScrollEvent::ScrollToTop: return "scrollToTop";
    case ScrollEvent::ScrollToBottom: return "scrollToBottom";
    case ScrollEvent::ScrollToLeft: return "scrollToLeft";
    case ScrollEvent::ScrollToRight: return "scrollToRight";
    case ScrollEvent::Scrolling: return "scrolling";
    case ScrollEvent::BounceTop: return "bounceTop";
    case ScrollEvent::BounceBottom: return "bounceBottom";
    case ScrollEvent::BounceLeft: return "bounceLeft";
    case ScrollEvent::BounceRight: return "bounceRight";
    case ScrollEvent::ContainerMoved: return "containerMoved";
    case ScrollEvent::ScrollingBegan: return "scrollingBegan";
    case ScrollEvent::ScrollingEnded: return "scrollingEnded";
    case ScrollEvent::AutoscrollEnded: return "autoscrollEnded";
  }
  // Reached only by a value outside the enum.
  return "?";
}

std::shared_ptr<ScrollView> ScrollView::create() { return std::make_shared<ScrollView>(); }

ScrollView::ScrollView() : inner_(Layout::create()) {
  setClippingEnabled(true);
  setTouchEnabled(true);
  // Anchored at its bottom-left corner, the container's position is directly the scroll offset
  // that minOffset and clampOffset work with.
  inner_->setAnchorPoint(Vec2{0, 0});
  addProtectedChild(inner_, 0);
}

std::shared_ptr<Widget> ScrollView::createCloneInstance() const { return ScrollView::create(); }

void ScrollView::copySpecialProperties(const Widget& model) {
  Layout::copySpecialProperties(model);
  auto& m = static_cast<const ScrollView&>(model);
  direction_ = m.direction_;
  bounce_ = m.bounce_;
  inertia_ = m.inertia_;
  // The size comes before the position, because setInnerContainerSize shifts the container and
  // would spoil a copied offset.
  setInnerContainerSize(m.getInnerContainerSize());
  inner_->setPosition(m.inner_->getPosition());
}

void ScrollView::copyClonedWidgetChildren(const Widget& model) {
  auto& m = static_cast<const ScrollView&>(model);
  for (Widget* w : m.inner_->getWidgetChildren()) inner_->addChild(w->clone(), w->getLocalZOrder());
}

void ScrollView::addContentChild(std::shared_ptr<Node> child, int localZ) { inner_->addChild(std::move(child), localZ); }

void ScrollView::setContentSize(const Size& s) {
  Layout::setContentSize(s);
  // Setting the same inner size again raises it to the new view size where needed and brings the
  // offset back within the new limits.
  setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& s) {
  const Size view = getContentSize();
  const Size old = inner_->getContentSize();
  const Size next{std::max(s.width, view.width), std::max(s.height, view.height)};
  // The top edge of the content stays where it was.
  Vec2 p = inner_->getPosition();
  // The first sizing shows the top of the content. Later, y moves by the height change: in a view
  // 100 high, content of 300 at y = -200 shows its top, and growing to 400 gives y = -300, still
  // the top.
  if (old.height == 0 && old.width == 0) p = Vec2{0, view.height - next.height};
  else p.y += old.height - next.height;
  // The new size must be set before clampOffset, which reads it through minOffset. The position is
  // set directly, so no ContainerMoved event or hook follows.
  inner_->setContentSize(next);
  inner_->setPosition(clampOffset(p));
}

// A view 100 high over content 300 high gives -200. An axis on which the content fits gives 0 and
// so has no room to scroll.
Vec2 ScrollView::minOffset() const {
  const Size view = getContentSize(), in = inner_->getContentSize();
  return Vec2{std::min(0.f, view.width - in.width), std::min(0.f, view.height - in.height)};
}

Vec2 ScrollView::clampOffset(Vec2 p) const {
  const Vec2 lo = minOffset();
  return Vec2{std::clamp(p.x, lo.x, 0.f), std::clamp(p.y, lo.y, 0.f)};
}

void ScrollView::fire(ScrollEvent e) {
  if (!scrollCallback_) return;
  // The listener may drop the last reference to the view or replace the callback while it runs, so
  // both are held here until it returns.
  auto keep = shared_from_this();
  auto cb = scrollCallback_;
  guarded("scroll event", getName(), [&] { cb(this, e); });
}

// An end is reported on arrival, not while resting there or pulling further. With lo.y = -200, a
// move from -190 to -200 fires ScrollToTop, and one from -200 to -210 fires nothing.
void ScrollView::checkEnds(Vec2 before, Vec2 after) {
  const Vec2 lo = minOffset();
  const bool v = direction_ == ScrollDirection::Vertical || direction_ == ScrollDirection::Both;
  const bool h = direction_ == ScrollDirection::Horizontal || direction_ == ScrollDirection::Both;
  if (v && lo.y < 0) {
    if (after.y <= lo.y && before.y > lo.y) fire(ScrollEvent::ScrollToTop);
    if (after.y >= 0 && before.y < 0) fire(ScrollEvent::ScrollToBottom);
  }
  if (h && lo.x < 0) {
    if (after.x >= 0 && before.x < 0) fire(ScrollEvent::ScrollToLeft);
    if (after.x <= lo.x && before.x > lo.x) fire(ScrollEvent::ScrollToRight);
  }
}

// The position is not clamped here, because a bouncing drag must be able to pass the ends; callers
// clamp where they need to. The hook runs before the events, so a listener sees what the subclass
// has updated.
void ScrollView::setInnerContainerPosition(Vec2 p) {
  const Vec2 before = inner_->getPosition();
  if (before == p) return;
  inner_->setPosition(p);
  onContainerMoved();
  fire(ScrollEvent::ContainerMoved);
  checkEnds(before, p);
}

void ScrollView::moveContainer(Vec2 d) { setInnerContainerPosition(inner_->getPosition() + d); }

// --- timed scrolling

void ScrollView::wake() {
  // Scheduling again is harmless and also covers a view that was removed and added back.
  updating_ = true;
  scheduleUpdate();
}

void ScrollView::startAutoScrollTo(Vec2 target, float seconds, bool attenuated) {
  target = clampOffset(target);
  // Written as a negation so that not a number also jumps. A jump first ends any running glide,
  // which would otherwise pull the container away again, and it fires no AutoscrollEnded.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    stopAutoScroll();
    setInnerContainerPosition(target);
    return;
  }
  autoScrolling_ = true;
  autoAttenuated_ = attenuated;
  autoFrom_ = inner_->getPosition();
  autoTo_ = target;
  autoTime_ = seconds;
  autoElapsed_ = 0;
  wake();
}

void ScrollView::stopAutoScroll() {
  autoScrolling_ = false;
  bouncing_ = false;
}

void ScrollView::update(float dt) {
  clock_ += dt;
  if (autoScrolling_) {
    autoElapsed_ += dt;
    const float t = std::min(1.f, autoElapsed_ / autoTime_);
    // The eased curve starts fast and slows down: at half the time it has covered 1 - 0.5^3 =
    // 0.875 of the way.
    const float e = autoAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    setInnerContainerPosition(t >= 1 ? autoTo_ : Vec2::lerp(autoFrom_, autoTo_, e));
    // A listener called by the move may have stopped the glide, so the flag is checked again. It
    // is cleared before the event, so a listener can start the next glide from there.
    if (t >= 1 && autoScrolling_) {
      autoScrolling_ = false;
      bouncing_ = false;
      fire(ScrollEvent::AutoscrollEnded);
      onAutoScrollEnded();
    }
  }
  // A held finger keeps updates running even without a glide, because handleMove and
  // settleAfterDrag need clock_ to advance.
  if (!autoScrolling_ && gestureTouch_ < 0 && updating_) {
    updating_ = false;
    unscheduleUpdate();
  }
}

static float clampPercent(float p) { return std::isfinite(p) ? std::clamp(p, 0.f, 100.f) : 0.f; }

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
  const Vec2 lo = minOffset();
  // Percentages count from the top, offsets from the bottom, hence the 1 - p. With lo.y = -200, 25
  // percent gives -150.
  startAutoScrollTo(Vec2{inner_->getPositionX(), lo.y * (1 - clampPercent(percent) / 100)}, seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
  const Vec2 lo = minOffset();
  startAutoScrollTo(Vec2{lo.x * clampPercent(percent) / 100, inner_->getPositionY()}, seconds, attenuated);
}

void ScrollView::scrollToPercentBothDirection(Vec2 percent, float seconds, bool attenuated) {
  const Vec2 lo = minOffset();
  // Both axes share one target, since a second startAutoScrollTo would replace the first.
  startAutoScrollTo(Vec2{lo.x * clampPercent(percent.x) / 100, lo.y * (1 - clampPercent(percent.y) / 100)}, seconds,
                    attenuated);
}

void ScrollView::jumpToPercentVertical(float p) { scrollToPercentVertical(p, 0); }
void ScrollView::jumpToPercentHorizontal(float p) { scrollToPercentHorizontal(p, 0); }
void ScrollView::jumpToPercentBothDirection(Vec2 p) { scrollToPercentBothDirection(p, 0); }

float ScrollView::getScrolledPercentVertical() const {
  const Vec2 lo = minOffset();
  // The inverse of scrollToPercentVertical: -150 of -200 gives 25. Content that fits gives 0,
  // which also avoids dividing by zero. Beyond an end the result leaves 0..100, for example -5 at
  // y = -210.
  return lo.y < 0 ? (1 - inner_->getPositionY() / lo.y) * 100 : 0;
}

float ScrollView::getScrolledPercentHorizontal() const {
  const Vec2 lo = minOffset();
  return lo.x < 0 ? inner_->getPositionX() / lo.x * 100 : 0;
}

// --- gestures

void ScrollView::onExit() {
  // A gesture cut off by leaving the stage ends here; the view takes new ones when back.
  if (gestureTouch_ >= 0) {
    // Unlike handleCancel, this fires no ScrollingEnded and starts no glide; only the cancel hook
    // runs.
    gestureTouch_ = -1;
    dragging_ = false;
    onGestureCancel();
  }
  Layout::onExit();
}

bool ScrollView::onTouchBegan(const Touch& touch) {
  if (!Layout::onTouchBegan(touch)) return false;
  handlePress(touch);
  return true;
}

void ScrollView::onTouchMoved(const Touch& touch) {
  Layout::onTouchMoved(touch);
  handleMove(touch, this);
}

void ScrollView::onTouchEnded(const Touch& touch) {
  Layout::onTouchEnded(touch);
  handleRelease(touch);
}

void ScrollView::onTouchCancelled(const Touch& touch) {
  Layout::onTouchCancelled(touch);
  if (touch.id == gestureTouch_) handleCancel();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
  // A view that takes no touches moves only from code (paging buttons, scrollTo...).
  if (!isTouchEnabled() && gestureTouch_ < 0) {
    Layout::interceptTouchEvent(type, sender, touch);
    return;
  }
  // A gesture already under way gets here even if touch was switched off meanwhile, so its release
  // can still clear gestureTouch_.
  switch (type) {
    case TouchEventType::Began: handlePress(touch); break;
    case TouchEventType::Moved: handleMove(touch, sender); break;
    case TouchEventType::Ended: handleRelease(touch); break;
    case TouchEventType::Canceled: if (touch.id == gestureTouch_) handleCancel(); break;
  }
  Layout::interceptTouchEvent(type, sender, touch);
}

void ScrollView::handlePress(const Touch& t) {
  if (gestureTouch_ >= 0) return;  // one finger drives the view
  gestureTouch_ = t.id;
  dragging_ = false;
  pressAt_ = lastAt_ = t.location;
  velocity_ = Vec2{};
  lastMoveTime_ = clock_;
  // A press stops a running glide where it is. wake then keeps the clock going for the speed
  // measurement.
  stopAutoScroll();
  wake();
  onGesturePress(t.location);
}

void ScrollView::handleMove(const Touch& t, Widget* sender) {
  if (t.id != gestureTouch_ || t.location == lastAt_) return;
  // Both points are converted before subtracting, so the step is in the view's own units even if
  // the view is scaled or rotated.
  Vec2 d = convertToNodeSpace(t.location) - convertToNodeSpace(lastAt_);
  lastAt_ = t.location;
  const bool v = direction_ == ScrollDirection::Vertical || direction_ == ScrollDirection::Both;
  const bool h = direction_ == ScrollDirection::Horizontal || direction_ == ScrollDirection::Both;
  if (!v) d.y = 0;
  if (!h) d.x = 0;
  if (!dragging_) {
    Vec2 total = convertToNodeSpace(t.location) - convertToNodeSpace(pressAt_);
    if (!v) total.y = 0;
    if (!h) total.x = 0;
    // The distance is measured from the press and only along axes that scroll, so a sideways swipe
    // on a vertical view leaves the touch with the child. lastAt_ has followed the finger
    // meanwhile, so the content does not jump by the threshold when the drag starts.
    if (total.length() <= kDragThreshold) return;
    dragging_ = true;
    auto keep = shared_from_this();
    if (sender && sender != this) sender->cancelTouch();
    onGestureDragStart();
    fire(ScrollEvent::ScrollingBegan);
    if (gestureTouch_ < 0) return;  // a listener ended the gesture
  }
  // Beyond an end the content follows at half speed (bounce) or not at all.
  const Vec2 p = inner_->getPosition(), lo = minOffset();
  if (bounce_) {
    // Only steps leading further out are halved: at y = 10, a step of 8 leads to 14, while a step
    // of -8 leads to 2.
    if ((p.y > 0 && d.y > 0) || (p.y < lo.y && d.y < 0)) d.y *= 0.5f;
    if ((p.x > 0 && d.x > 0) || (p.x < lo.x && d.x < 0)) d.x *= 0.5f;
  }
  Vec2 next = p + d;
  if (!bounce_) next = clampOffset(next);
  // Several moves can arrive between two updates and see the same clock_. The lower bound avoids
  // dividing by zero; a step of 5 then counts as 600 points per second.
  const float dt = std::max(clock_ - lastMoveTime_, 1.f / 120);
  velocity_ = (next - p) / dt;
  lastMoveTime_ = clock_;
  setInnerContainerPosition(next);
  fire(ScrollEvent::Scrolling);
}

void ScrollView::handleRelease(const Touch& t) {
  if (t.id != gestureTouch_) return;
  auto keep = shared_from_this();
  const bool wasDrag = dragging_;
  // The gesture is closed before any event fires, so listeners find the view no longer dragging.
  // The release hook runs last, for taps as well as drags.
  gestureTouch_ = -1;
  dragging_ = false;
  if (wasDrag) {
    fire(ScrollEvent::ScrollingEnded);
    settleAfterDrag();
  }
  onGestureRelease(t.location, wasDrag);
}

// Does not check the touch id, so callers must do that first. It settles a drag like handleRelease
// but ends in the cancel hook.
void ScrollView::handleCancel() {
  auto keep = shared_from_this();
  const bool wasDrag = dragging_;
  gestureTouch_ = -1;
  dragging_ = false;
  if (wasDrag) {
    fire(ScrollEvent::ScrollingEnded);
    settleAfterDrag();
  }
  onGestureCancel();
}

void ScrollView::settleAfterDrag() {
  const Vec2 p = inner_->getPosition(), lo = minOffset();
  const Vec2 inside = clampOffset(p);
  // Outside the limits the view glides back whatever the speed. A drag past a corner fires one
  // bounce event per axis.
  if (!(inside == p)) {
    if (p.y < lo.y) fire(ScrollEvent::BounceTop);
    if (p.y > 0) fire(ScrollEvent::BounceBottom);
    if (p.x > 0) fire(ScrollEvent::BounceLeft);
    if (p.x < lo.x) fire(ScrollEvent::BounceRight);
    bouncing_ = true;
    startAutoScrollTo(inside, 0.3f, true);
    bouncing_ = true;
    return;
  }
  // A flick carries on and slows down; a finger that rested before lifting stops the view.
  if (inertia_ && clock_ - lastMoveTime_ < 0.1f && velocity_.length() > 50) {
    // At 400 points per second the view glides on for 100 points in 0.75 seconds.
    // startAutoScrollTo clamps the target, so a flick stops at the end without passing it.
    startAutoScrollTo(p + velocity_ * 0.25f, 0.75f, true);
  }
}

}  // namespace tw::ui

#pragma once
// ScrollView: a clipped view onto a larger inner container that the finger drags (vertical,
// horizontal, both), with bounce at the ends, optional inertia, scrolling to a percentage
// with easing over time (on the manual clock: it lands exactly after the given time) and
// scroll events. A drag that starts on a child button takes the gesture over from it.
#include <functional>

#include "platform/ui/layout.h"

namespace tw::ui {

enum class ScrollDirection { None, Vertical, Horizontal, Both };

enum class ScrollEvent {
  ScrollToTop, ScrollToBottom, ScrollToLeft, ScrollToRight,  // reached an end
  Scrolling,        // the container moved by a drag
  BounceTop, BounceBottom, BounceLeft, BounceRight,          // springing back from beyond an end
  ContainerMoved,   // the container moved for any reason
  ScrollingBegan, ScrollingEnded,  // a drag took the gesture over; the finger left after one
  AutoscrollEnded,  // a timed scroll (to a percentage, inertia, bounce back) finished
};
const char* scrollEventName(ScrollEvent e);

class ScrollView : public Layout {
 public:
  using EventCallback = std::function<void(ScrollView* sender, ScrollEvent e)>;
  /// How far (points) a finger moves before the view takes the gesture as a drag.
  static constexpr float kDragThreshold = 8;

  static std::shared_ptr<ScrollView> create();
  ScrollView();
  const char* kind() const override { return "ScrollView"; }

  void setDirection(ScrollDirection d) { direction_ = d; }
  ScrollDirection getDirection() const { return direction_; }
  void setBounceEnabled(bool on) { bounce_ = on; }
  bool isBounceEnabled() const { return bounce_; }
  void setInertiaScrollEnabled(bool on) { inertia_ = on; }
  bool isInertiaScrollEnabled() const { return inertia_; }

  /// The container the content lives in; children go there (see addContentChild).
  Layout* getInnerContainer() const { return inner_.get(); }
  void addContentChild(std::shared_ptr<Node> child, int localZ = 0);
  /// Size of the scrolled area; never smaller than the view.
  void setInnerContainerSize(const Size& s);
  Size getInnerContainerSize() const { return inner_->getContentSize(); }
  /// The container's offset (its bottom-left corner in the view's space).
  Vec2 getInnerContainerPosition() const { return inner_->getPosition(); }
  void setInnerContainerPosition(Vec2 p);
  void setContentSize(const Size& s) override;

  /// 0 = top, 100 = bottom (vertical); 0 = left, 100 = right (horizontal). With a time the
  /// view glides there (eased when `attenuated`), else it jumps.
  void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
  void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
  void scrollToPercentBothDirection(Vec2 percent, float seconds, bool attenuated = true);
  void scrollToTop(float seconds, bool attenuated = true) { scrollToPercentVertical(0, seconds, attenuated); }
  void scrollToBottom(float seconds, bool attenuated = true) { scrollToPercentVertical(100, seconds, attenuated); }
  void scrollToLeft(float seconds, bool attenuated = true) { scrollToPercentHorizontal(0, seconds, attenuated); }
  void scrollToRight(float seconds, bool attenuated = true) { scrollToPercentHorizontal(100, seconds, attenuated); }
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  void jumpToPercentBothDirection(Vec2 percent);
  void jumpToTop() { jumpToPercentVertical(0); }
  void jumpToBottom() { jumpToPercentVertical(100); }
  /// Glides the container to `target` (clamped to the ends) over `seconds`.
  void startAutoScrollTo(Vec2 target, float seconds, bool attenuated);
  void stopAutoScroll();
  bool isAutoScrolling() const { return autoScrolling_; }
  /// Current position as percentages (same sense as scrollToPercent...).
  float getScrolledPercentVertical() const;
  float getScrolledPercentHorizontal() const;
  /// True while a drag moves the container.
  bool isDragging() const { return dragging_; }

  void addEventListener(EventCallback cb) { scrollCallback_ = std::move(cb); }

  bool onTouchBegan(const Touch& touch) override;
  void onTouchMoved(const Touch& touch) override;
  void onTouchEnded(const Touch& touch) override;
  void onTouchCancelled(const Touch& touch) override;
  void update(float dt) override;
  void onExit() override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;
  void copyClonedWidgetChildren(const Widget& model) override;
  void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) override;

  // Gesture hooks for the list kinds (selection of the item under the finger).
  virtual void onGesturePress(Vec2 world) {}
  virtual void onGestureDragStart() {}
  virtual void onGestureRelease(Vec2 world, bool wasDrag) {}
  virtual void onGestureCancel() {}
  virtual void onAutoScrollEnded() {}
  /// Called after every move of the container (TableView fills in cells here).
  virtual void onContainerMoved() {}
  /// Where the current or last gesture started (world point).
  Vec2 gestureStart() const { return pressAt_; }
  Vec2 gestureVelocity() const { return velocity_; }
  /// Where a finished drag should come to rest (PageView snaps to pages); default: inertia.
  virtual void settleAfterDrag();
  void fire(ScrollEvent e);
  Vec2 minOffset() const;  // the lowest container position on each axis (max is 0, 0)
  Vec2 clampOffset(Vec2 p) const;

 private:
  void handlePress(const Touch& t);
  void handleMove(const Touch& t, Widget* sender);
  void handleRelease(const Touch& t);
  void handleCancel();
  void moveContainer(Vec2 delta);
  void checkEnds(Vec2 before, Vec2 after);
  void wake();

  std::shared_ptr<Layout> inner_;
  ScrollDirection direction_ = ScrollDirection::Vertical;
  bool bounce_ = false, inertia_ = true;
  EventCallback scrollCallback_;
  // gesture
  int gestureTouch_ = -1;
  bool dragging_ = false;
  Vec2 pressAt_, lastAt_;
  float clock_ = 0, lastMoveTime_ = 0;
  Vec2 velocity_;
  // timed scrolling
  bool autoScrolling_ = false, autoAttenuated_ = true, bouncing_ = false;
  Vec2 autoFrom_, autoTo_;
  float autoTime_ = 0, autoElapsed_ = 0;
  bool updating_ = false;
};

}  // namespace tw::ui

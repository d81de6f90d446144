/*
 * Turns touches from the scene's event dispatcher into a press per widget and reports it to a
 * listener object and callbacks. Enabling touch registers a dispatcher listener that reaches the
 * widget weakly; its began, moved, ended and cancelled handlers drive touchId_, pressCancelled_
 * and highlighted_, pass the touch to the nearest ancestor widget and dispatch the widget's own
 * event. A press is open while touchId_ is 0 or more, and pressCancelled_ marks one whose Canceled
 * has already been sent. The rest walks the node tree for hit and clip checks, deep copies and
 * lookup by name.
 */
#include "platform/ui/widget.h"

#include <algorithm>

#include "platform/base/error.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"

namespace tw::ui {

const char* touchEventName(TouchEventType t) {
  switch (t) {
    case TouchEventType::Began: return "began";
    case TouchEventType::Moved: return "moved";
    case TouchEventType::Ended: return "ended";
    case TouchEventType::Canceled: return "canceled";
  }
  return "?";
}

std::shared_ptr<Widget> Widget::create() { return std::make_shared<Widget>(); }

Widget::Widget() { setCascadeOpacityEnabled(true); setCascadeColorEnabled(true); }

// The dispatcher shares ownership of the listener, so dropping touchListener_ alone would leave it
// registered for a widget that is gone.
Widget::~Widget() {
  if (touchListener_ && touchListener_->isRegistered())
    Director::getInstance()->getEventDispatcher().removeEventListener(touchListener_.get());
}

void Widget::setTouchEnabled(bool on) {
  if (touchEnabled_ == on) return;
  touchEnabled_ = on;
  updateListener();
}

// The flag outlives the listener: updateListener applies it to each new one, so it may be set
// before touch is enabled.
void Widget::setSwallowTouches(bool on) {
  swallow_ = on;
  if (touchListener_) touchListener_->setSwallowTouches(on);
}

// Brings the registration in line with touchEnabled_: off unregisters and drops the listener, on
// keeps a registered one and otherwise builds a new one.
void Widget::updateListener() {
  auto& dispatcher = Director::getInstance()->getEventDispatcher();
  if (!touchEnabled_) {
    if (touchListener_ && touchListener_->isRegistered()) dispatcher.removeEventListener(touchListener_.get());
    touchListener_.reset();
    return;
  }
  if (touchListener_ && touchListener_->isRegistered()) return;
  touchListener_ = EventListenerTouchOneByOne::create();
  touchListener_->setSwallowTouches(swallow_);
  // The listener is owned by the dispatcher and this widget; the callbacks hold the widget
  // weakly so a listener never keeps a removed widget alive.
  std::weak_ptr<Node> weak = weak_from_this();
  // Each callback locks the weak pointer afresh and so holds the widget for that call. A dead
  // widget answers false to began, leaving the touch unclaimed.
  auto self = [weak]() { return std::static_pointer_cast<Widget>(weak.lock()); };
  touchListener_->onTouchBegan = [self](const Touch& t, const InputEvent&) {
    auto w = self();
    return w && w->onTouchBegan(t);
  };
  touchListener_->onTouchMoved = [self](const Touch& t, const InputEvent&) {
    if (auto w = self()) w->onTouchMoved(t);
  };
  touchListener_->onTouchEnded = [self](const Touch& t, const InputEvent&) {
    if (auto w = self()) w->onTouchEnded(t);
  };
  touchListener_->onTouchCancelled = [self](const Touch& t, const InputEvent&) {
    if (auto w = self()) w->onTouchCancelled(t);
  };
  // weak_from_this is empty while the widget is being constructed; onEnter registers then.
  if (!weak.expired()) dispatcher.addEventListenerWithSceneGraphPriority(touchListener_, this);
  else touchListener_.reset();
}

void Widget::onEnter() {
  Node::onEnter();
  // Cleanup (removal from a parent) drops listeners; a widget that comes back gets its own.
  if (touchEnabled_ && (!touchListener_ || !touchListener_->isRegistered())) {
    touchListener_.reset();
    // Called directly because setTouchEnabled returns early when the flag is unchanged.
    updateListener();
  }
}

// The fields are written directly, not through cancelTouch or setHighlighted, so this reset itself
// sends no Canceled and does not call onPressStateChanged.
void Widget::onExit() {
  touchId_ = -1;
  pressCancelled_ = false;
  highlighted_ = false;
  Node::onExit();
}

void Widget::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!on) {
    // enabled_ is already false here, so a listener that hears Canceled sees the widget as
    // disabled.
    if (isTouchDown()) cancelTouch();
    highlighted_ = false;
  }
  onPressStateChanged();
}

void Widget::setBright(bool on) {
  if (bright_ == on) return;
  bright_ = on;
  onPressStateChanged();
}

void Widget::setHighlighted(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  onPressStateChanged();
}

// The point is tested in the widget's own space, where the box starts at 0,0. All four edges count
// as inside.
bool Widget::hitTest(Vec2 world) const {
  const Vec2 p = convertToNodeSpace(world);
  const Size& s = getContentSize();
  return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

// Clipping boxes nest, so the walk goes up to the root, and one clipping ancestor that misses the
// point is enough to refuse it. The widget's own box is not tested.
bool Widget::isClippingParentContainsPoint(Vec2 world) const {
  for (Node* n = getParent(); n; n = n->getParent()) {
    auto* w = dynamic_cast<Widget*>(n);
    if (w && w->clipsChildren() && !w->hitTest(world)) return false;
  }
  return true;
}

bool Widget::isAncestorsEnabled() const {
  for (const Node* n = this; n; n = n->getParent()) {
    auto* w = dynamic_cast<const Widget*>(n);
    if (w && !w->enabled_) return false;
  }
  return true;
}

Widget* Widget::getWidgetParent() const {
  for (Node* n = getParent(); n; n = n->getParent())
    if (auto* w = dynamic_cast<Widget*>(n)) return w;
  return nullptr;
}

void Widget::setLayoutMargin(const Margin& m) { margin_ = m; }
void Widget::setLinearGravity(LinearGravity g) { gravity_ = g; }

// --- touches

bool Widget::onTouchBegan(const Touch& touch) {
  if (!touchEnabled_ || !isVisibleInTree() || !isAncestorsEnabled()) return false;
  if (!hitTest(touch.location) || !isClippingParentContainsPoint(touch.location)) return false;
  // After cancelTouch the id stays taken until the finger lifts, so a second finger is still
  // refused then. The held id itself passes and restarts the press.
  if (touchId_ >= 0 && touchId_ != touch.id) return false;  // one finger per widget
  // Hooks called below may drop the last owner of this widget; the local pointer keeps it alive
  // until the handler returns. The widget must therefore be owned by a shared_ptr.
  auto keep = shared_from_this();
  touchId_ = touch.id;
  pressCancelled_ = false;
  touchBegan_ = touchMoved_ = touch.location;
  setHighlighted(true);
  onPressed();
  if (propagate_) propagateTouchEvent(TouchEventType::Began, this, touch);
  dispatchTouchEvent(TouchEventType::Began);
  return true;
}

void Widget::onTouchMoved(const Touch& touch) {
  if (touch.id != touchId_) return;
  auto keep = shared_from_this();
  touchMoved_ = touch.location;
  if (!pressCancelled_) {
    if (cancelMargin_ < 0) {
      setHighlighted(hitTest(touch.location));
    } else {
      const Vec2 p = convertToNodeSpace(touch.location);
      const Size& s = getContentSize();
      const float m = cancelMargin_;
      // With a margin of 20 on a box 100 wide, x = 115 keeps the press but loses the highlight
      // under the base hitTest, while x = 121 cancels it.
      const bool near = p.x >= -m && p.y >= -m && p.x <= s.width + m && p.y <= s.height + m;
      if (!near) {
        // Set before the dispatch, so a callback that calls cancelTouch cannot send a second
        // Canceled. touchId_ stays, so later moves still reach the ancestors.
        pressCancelled_ = true;
        setHighlighted(false);
        dispatchTouchEvent(TouchEventType::Canceled);
      } else {
        setHighlighted(hitTest(touch.location));
      }
    }
  }
  // The ancestor goes first: if it takes the drag over and calls cancelTouch, the check below then
  // holds back this widget's Moved.
  if (propagate_) propagateTouchEvent(TouchEventType::Moved, this, touch);
  if (!pressCancelled_) dispatchTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(const Touch& touch) {
  if (touch.id != touchId_) return;
  auto keep = shared_from_this();
  touchEnded_ = touch.location;
  if (propagate_) propagateTouchEvent(TouchEventType::Ended, this, touch);
  // Read after the propagation, which may cancel the press, and before the reset. The reset
  // precedes the hooks, so they find no press open.
  const bool wasCancelled = pressCancelled_;
  // The release relies on the highlight left by the last move and does not test the release point
  // again.
  const bool inside = highlighted_ && !pressCancelled_;
  touchId_ = -1;
  pressCancelled_ = false;
  setHighlighted(false);
  if (wasCancelled) return;  // already told
  if (inside) {
    onReleasedInside();
    dispatchTouchEvent(TouchEventType::Ended);
  } else {
    dispatchTouchEvent(TouchEventType::Canceled);
  }
}

void Widget::onTouchCancelled(const Touch& touch) {
  if (touch.id != touchId_) return;
  auto keep = shared_from_this();
  if (propagate_) propagateTouchEvent(TouchEventType::Canceled, this, touch);
  const bool wasCancelled = pressCancelled_;
  touchId_ = -1;
  pressCancelled_ = false;
  setHighlighted(false);
  if (!wasCancelled) dispatchTouchEvent(TouchEventType::Canceled);
}

// Leaves touchId_ set so that the coming release still matches; onTouchEnded then sees
// pressCancelled_ and closes the press silently.
void Widget::cancelTouch() {
  if (touchId_ < 0 || pressCancelled_) return;
  auto keep = shared_from_this();
  pressCancelled_ = true;
  setHighlighted(false);
  dispatchTouchEvent(TouchEventType::Canceled);
}

// The sender stays the widget that was touched while the event climbs. An ancestor with propagate_
// off ends the climb here.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
  if (propagate_) propagateTouchEvent(type, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::dispatchTouchEvent(TouchEventType type) {
  auto keep = shared_from_this();
  // Each hook is guarded on its own: one that throws is reported, and the widget's own touch
  // state (set before this call) stays whole, so a failed press never leaves it stuck.
  if (listener_) guarded("widget listener", getName(), [&] { listener_->onWidgetTouch(this, type); });
  if (touchCallback_) {
    auto cb = touchCallback_;  // the callback may replace itself
    guarded("widget touch", getName(), [&] { cb(this, type); });
  }
  // Read after the touch callback has run, so a handler replaced there is the one this release
  // calls.
  if (type == TouchEventType::Ended && clickCallback_) {
    auto cb = clickCallback_;
    guarded("widget click", getName(), [&] { cb(this); });
  }
}

// --- children, cloning, lookup

void Widget::addProtectedChild(std::shared_ptr<Node> node, int localZ) {
  // The address is taken before the move empties node. These plain pointers are only compared,
  // never dereferenced.
  protected_.push_back(node.get());
  addChild(std::move(node), localZ);
}

bool Widget::isProtectedChild(const Node* n) const {
  return std::find(protected_.begin(), protected_.end(), n) != protected_.end();
}

std::vector<Widget*> Widget::getWidgetChildren() const {
  // Sorts a copy, so the node's own child list keeps its order. Equal z values stay in child
  // order: 1, 0, 0 becomes 0, 0, 1.
  std::vector<std::shared_ptr<Node>> kids = getChildren();
  std::stable_sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) {
    return a->getLocalZOrder() < b->getLocalZOrder();
  });
  std::vector<Widget*> out;
  for (auto& k : kids)
    if (auto* w = dynamic_cast<Widget*>(k.get()); w && !isProtectedChild(w)) out.push_back(w);
  return out;
}

std::shared_ptr<Widget> Widget::createCloneInstance() const { return Widget::create(); }

void Widget::copySpecialProperties(const Widget&) {}

// Recursion runs through clone, which calls this again for each copied child. A plain node is
// skipped together with all widgets below it.
void Widget::copyClonedWidgetChildren(const Widget& model) {
  for (const auto& child : model.getChildren()) {
    auto* w = dynamic_cast<Widget*>(child.get());
    if (!w || model.isProtectedChild(w)) continue;
    addChild(w->clone(), w->getLocalZOrder());
  }
}

// createCloneInstance picks the kind, then shared properties, the kind's own and the children
// follow. The highlight and any open press are not copied.
std::shared_ptr<Widget> Widget::clone() const {
  auto copy = createCloneInstance();
  copy->setName(getName());
  copy->setTag(getTag());
  copy->setAnchorPoint(getAnchorPoint());
  copy->setContentSize(getContentSize());
  copy->setPosition(getPosition());
  copy->setScaleX(getScaleX());
  copy->setScaleY(getScaleY());
  copy->setRotation(getRotation());
  copy->setSkewX(getSkewX());
  copy->setSkewY(getSkewY());
  copy->setVisible(isVisible());
  copy->setLocalZOrder(getLocalZOrder());
  copy->setGlobalZOrder(getGlobalZOrder());
  copy->setOpacity(getOpacity());
  copy->setColor(getColor());
  copy->setCascadeOpacityEnabled(isCascadeOpacityEnabled());
  copy->setCascadeColorEnabled(isCascadeColorEnabled());
  copy->setUserData(const_cast<Widget*>(this)->userData());
  copy->swallow_ = swallow_;
  copy->propagate_ = propagate_;
  copy->enabled_ = enabled_;
  copy->bright_ = bright_;
  copy->cancelMargin_ = cancelMargin_;
  copy->margin_ = margin_;
  copy->gravity_ = gravity_;
  copy->copySpecialProperties(*this);
  copy->copyClonedWidgetChildren(*this);
  // Comes after swallow_ is copied, because enabling touch builds the listener with that flag.
  copy->setTouchEnabled(touchEnabled_);
  // enabled_ and bright_ were written without their setters, so the kind is told once here to
  // refresh its look.
  copy->onPressStateChanged();
  return copy;
}

// A plain node with the right name does not match, but its children are still searched. With
// duplicate names the first one met wins.
Widget* Widget::find(Node* root, std::string_view name) {
  if (!root) return nullptr;
  if (auto* w = dynamic_cast<Widget*>(root); w && root->getName() == name) return w;
  // Depth first, children in the order they were added.
  for (const auto& child : static_cast<const Node*>(root)->getChildren())
    if (Widget* hit = find(child.get(), name)) return hit;
  return nullptr;
}

}  // namespace tw::ui

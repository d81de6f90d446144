#pragma once
// The base of every widget: a node that takes touches (began, moved, ended, cancelled) when
// touch-enabled, reports them to a listener object and to callbacks, has enabled / bright /
// highlighted states, clones deeply (for list cells made from a hidden template) and is found
// by name. Touch-enabled widgets take the touches that hit them, children before parents.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"

namespace tw {
class EventListenerTouchOneByOne;
}

namespace tw::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };
const char* touchEventName(TouchEventType t);  // "began", "moved", "ended", "canceled"

/// Spacing of a child inside a vertical or horizontal Layout.
struct Margin {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Margin&) const = default;
};
/// Where a child sits across a vertical (Left/CenterHorizontal/Right) or horizontal
/// (Top/CenterVertical/Bottom) Layout.
enum class LinearGravity { None, Left, Top, Right, Bottom, CenterVertical, CenterHorizontal };

class Widget : public Node {
 public:
  using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
  using ClickCallback = std::function<void(Widget* sender)>;
  /// An object that hears the touch events of the widgets it is set on (not owned).
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void onWidgetTouch(Widget* sender, TouchEventType type) = 0;
  };

  static std::shared_ptr<Widget> create();
  Widget();
  ~Widget() override;

  /// The kind's name as written in layout files ("Widget", "Button", ...).
  virtual const char* kind() const { return "Widget"; }

  // --- touches
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  /// A touch this widget takes does not reach listeners below it (default on).
  void setSwallowTouches(bool on);
  bool isSwallowTouches() const { return swallow_; }
  /// Hand this widget's touches to scrolling parents too (default on), so a list scrolls
  /// when a drag starts on one of its buttons.
  void setPropagateTouchEvents(bool on) { propagate_ = on; }
  bool isPropagateTouchEvents() const { return propagate_; }
  /// A disabled widget (or one with a disabled ancestor widget) takes no touches.
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  void setBright(bool on);
  bool isBright() const { return bright_; }
  /// Pressed look while a touch is down on it.
  void setHighlighted(bool on);
  bool isHighlighted() const { return highlighted_; }
  /// How far (points) the finger may leave the widget before the press is cancelled for
  /// good; negative (the default) follows the hit test, the press resuming when it returns.
  void setCancelMargin(float points) { cancelMargin_ = points; }
  float getCancelMargin() const { return cancelMargin_; }

  /// The event callback (replaces the earlier one).
  void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
  /// The listener object; called before the callback. Null removes it.
  void setTouchListener(Listener* listener) { listener_ = listener; }
  /// Called when a press ends inside (after the Ended event).
  void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }

  Vec2 getTouchBeganPosition() const { return touchBegan_; }
  Vec2 getTouchMovePosition() const { return touchMoved_; }
  Vec2 getTouchEndPosition() const { return touchEnded_; }

  /// True if the world point lies inside this widget's content box.
  virtual bool hitTest(Vec2 world) const;
  /// True unless some clipping ancestor cuts the point away.
  bool isClippingParentContainsPoint(Vec2 world) const;
  /// True when this widget and every ancestor widget is enabled.
  bool isAncestorsEnabled() const;
  /// Whether this widget's children are clipped to its box (Layout with clipping on).
  virtual bool clipsChildren() const { return false; }

  /// Ends the current press: the listeners get Canceled now and nothing on release. A
  /// scrolling parent calls it when a drag takes the gesture over.
  void cancelTouch();
  /// True while a touch this widget took is down.
  bool isTouchDown() const { return touchId_ >= 0; }

  // --- layout parameters (read by a vertical or horizontal parent Layout)
  void setLayoutMargin(const Margin& m);
  const Margin& getLayoutMargin() const { return margin_; }
  void setLinearGravity(LinearGravity g);
  LinearGravity getLinearGravity() const { return gravity_; }

  // --- cloning and lookup
  /// A deep copy: the kind, the node and widget properties, the kind's own properties and
  /// every widget child (recursively). Callbacks and listeners are not copied; nodes that
  /// are not widgets (added by code) are not copied either.
  std::shared_ptr<Widget> clone() const;
  /// The first widget named `name` in `root`'s subtree, `root` included (depth first).
  static Widget* find(Node* root, std::string_view name);
  /// Widget children in drawing order (the kind's own drawing parts excluded).
  std::vector<Widget*> getWidgetChildren() const;
  /// The layout file this tree was loaded from (set on its root by the loader).
  void setLayoutFile(std::string file) { layoutFile_ = std::move(file); }
  const std::string& getLayoutFile() const { return layoutFile_; }
  /// Keeps a detached widget alive as long as this one (stand-ins of failed lookups).
  void keepAliveWith(std::shared_ptr<Widget> w) { kept_.push_back(std::move(w)); }

  // --- the touch listener itself (the scene's dispatcher calls these)
  virtual bool onTouchBegan(const Touch& touch);
  virtual void onTouchMoved(const Touch& touch);
  virtual void onTouchEnded(const Touch& touch);
  virtual void onTouchCancelled(const Touch& touch);

  void onEnter() override;
  /// A widget that leaves the stage mid-press forgets the press (its listener is gone too).
  void onExit() override;

 protected:
  /// A fresh widget of the same kind (each kind overrides).
  virtual std::shared_ptr<Widget> createCloneInstance() const;
  /// Copies the kind's own properties from `model` (each kind overrides, calling its base).
  virtual void copySpecialProperties(const Widget& model);
  /// Clones the model's widget children into this one (containers may override).
  virtual void copyClonedWidgetChildren(const Widget& model);
  /// Called when enabled, bright or highlighted change.
  virtual void onPressStateChanged() {}
  /// A descendant's touch, handed up before its own listeners hear it. Scrolling kinds
  /// override; the default passes it further up.
  virtual void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch);
  /// Passes `type` to the nearest widget ancestor's interceptTouchEvent.
  void propagateTouchEvent(TouchEventType type, Widget* sender, const Touch& touch);
  /// Delivers to the listener object, the callback and (for Ended) the click callback.
  void dispatchTouchEvent(TouchEventType type);
  /// Called on a press that ends inside, before the listeners (Button plays no sound here).
  virtual void onReleasedInside() {}
  /// Called on the press (Button plays its click sound).
  virtual void onPressed() {}
  /// A drawing part of the kind: a child that is neither cloned nor found by name.
  void addProtectedChild(std::shared_ptr<Node> node, int localZ);
  bool isProtectedChild(const Node* n) const;
  /// The nearest ancestor that is a widget, or null.
  Widget* getWidgetParent() const;

 private:
  void updateListener();

  bool touchEnabled_ = false, swallow_ = true, propagate_ = true;
  bool enabled_ = true, bright_ = true, highlighted_ = false;
  bool pressCancelled_ = false;
  float cancelMargin_ = -1;
  int touchId_ = -1;
  Vec2 touchBegan_, touchMoved_, touchEnded_;
  Margin margin_;
  LinearGravity gravity_ = LinearGravity::None;
  TouchCallback touchCallback_;
  ClickCallback clickCallback_;
  Listener* listener_ = nullptr;
  std::vector<const Node*> protected_;
  std::shared_ptr<EventListenerTouchOneByOne> touchListener_;
  std::string layoutFile_;
  std::vector<std::shared_ptr<Widget>> kept_;
};

using WidgetPtr = std::shared_ptr<Widget>;

/// The first widget of kind T named `name` under `root` (root included); null if none.
template <class T = Widget>
T* find(Node* root, std::string_view name) {
  return dynamic_cast<T*>(Widget::find(root, name));
}

/// Fresh widget of kind T with `make_shared` (the factories use it).
template <class T>
std::shared_ptr<T> makeWidget() {
  return std::make_shared<T>();
}

}  // namespace tw::ui

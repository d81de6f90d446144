// The scene graph node: transform, z-order, children, colour/opacity cascade, lifecycle events,
// per-node timers and actions. Nodes are owned by shared_ptr (parents hold children); always
// make them through create() (or std::make_shared) so callbacks can keep them alive.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/scene/input.h"
#include "platform/scene/scheduler.h"

namespace tw {

class RenderQueue;
class Action;

enum class NodeEvent { Enter, EnterTransitionFinish, ExitTransitionStart, Exit, Cleanup };
const char* nodeEventName(NodeEvent e);  // "enter", "enterTransitionFinish", "exitTransitionStart", "exit", "cleanup"

// Flags handed down by visit.
enum : uint32_t { kFlagTransformDirty = 1u, kFlagContentSizeDirty = 2u };

class Node : public std::enable_shared_from_this<Node> {
 public:
  static constexpr int kInvalidTag = -1;
  static std::shared_ptr<Node> create();
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- transform (rotation in degrees, clockwise; negative scale mirrors)
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
  Vec2 getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
  void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
  // Layers and scenes place their origin at the position whatever the anchor.
  void setIgnoreAnchorPointForPosition(bool v);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  virtual void setContentSize(const Size& s);
  const Size& getContentSize() const { return size_; }
  void setScale(float s) { setScaleX(s); setScaleY(s); }
  void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
  void setScaleX(float s);
  void setScaleY(float s);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setRotation(float deg);
  float getRotation() const { return rotation_; }
  void setSkewX(float deg);
  void setSkewY(float deg);
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }
  // The box of the content in the parent's space.
  Rect getBoundingBox() const;

  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  Vec2 convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
  Vec2 convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
  Vec2 convertTouchToNodeSpace(const Touch& t) const { return convertToNodeSpace(t.location); }

  // --- visibility and order
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // Visible itself and every ancestor visible.
  bool isVisibleInTree() const;
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  void setGlobalZOrder(float z) { globalZ_ = z; }
  float getGlobalZOrder() const { return globalZ_; }
  uint64_t getOrderOfArrival() const { return arrival_; }

  // --- name, tag, user data
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& getName() const { return name_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  std::any& userData() { return userData_; }
  void setUserData(std::any v) { userData_ = std::move(v); }

  // --- children
  void addChild(std::shared_ptr<Node> child);
  void addChild(std::shared_ptr<Node> child, int localZ);
  void addChild(std::shared_ptr<Node> child, int localZ, int tag);
  void addChild(std::shared_ptr<Node> child, int localZ, std::string name);
  // Direct children only.
  Node* getChildByName(std::string_view name) const;
  Node* getChildByTag(int tag) const;
  // Depth-first, pre-order search of the whole subtree (a child, its subtree, the next child).
  Node* findChildByName(std::string_view name) const;
  Node* findChildByTag(int tag) const;
  template <class T> T* getChildByName(std::string_view n) const { return dynamic_cast<T*>(getChildByName(n)); }
  template <class T> T* findChildByName(std::string_view n) const { return dynamic_cast<T*>(findChildByName(n)); }
  const std::vector<std::shared_ptr<Node>>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  bool isAncestorOf(const Node* n) const;
  // Removal stops the child's timers and actions and drops its listeners when cleanup is true.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(std::string_view name, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }
  // Stops timers, actions and listeners of this node and its subtree.
  virtual void cleanup();

  // --- colour and opacity. A parent with cascade on multiplies its displayed values into its
  // children's; off (the default) leaves children as they are.
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(const Color3B& c) { color_ = c; }
  const Color3B& getColor() const { return color_; }
  void setCascadeOpacityEnabled(bool v) { cascadeOpacity_ = v; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool v) { cascadeColor_ = v; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  uint8_t getDisplayedOpacity() const;
  Color3B getDisplayedColor() const;

  // --- lifecycle. running = part of the running scene's tree. Overrides call the base first.
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // One handler per node for enter / enter transition finished / exit / cleanup; runs guarded.
  void registerEventHandler(std::function<void(NodeEvent)> handler) { eventHandler_ = std::move(handler); }
  void unregisterEventHandler() { eventHandler_ = nullptr; }

  // --- timers on this node (paused while the node is off stage), run guarded. See Scheduler for
  // interval/repeat/delay: `repeat` is the number of calls in all.
  TimerHandle schedule(std::function<void(float)> cb, float interval, const std::string& key);
  TimerHandle schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay, const std::string& key);
  TimerHandle scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;
  // Per-frame update: calls update(dt) (or the given function) every step.
  void scheduleUpdate(int priority = 0);
  void scheduleUpdate(std::function<void(float)> cb, int priority = 0);
  void unscheduleUpdate();
  virtual void update(float dt) {}
  void pause();   // pauses timers, actions and listeners of this node
  void resume();

  // --- actions on this node
  Action* runAction(std::shared_ptr<Action> action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- drawing
  // Draws this node's own content at `world`. Default: nothing.
  virtual void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) {}
  // Skips if invisible; children with z < 0, then draw(), then the rest.
  virtual void visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags);
  // Children sorted by local z then arrival (what visit uses).
  void sortAllChildren();
  // Places the children of a node that arranges them itself (vertical and horizontal panels).
  // Drawing calls it before a node's children are visited; input (hit tests and the order of
  // touch listeners) and script look-ups call it too, so what they read of the children's
  // transforms never depends on whether a frame was drawn. Default: nothing.
  virtual void updateLayout() {}
  // updateLayout() on every ancestor of `n` from the root down, then on `n`.
  static void updateLayoutsAbove(Node* n);

 protected:
  // The children for a subclass that reorders or edits them in place (call sortAllChildren()
  // after changing local z-orders by hand).
  std::vector<std::shared_ptr<Node>>& getChildrenMutable() { return children_; }
  // This node's world transform from its parent's; updates `flags` with this node's dirt.
  AffineTransform computeWorld(const AffineTransform& parentWorld, uint32_t parentFlags, uint32_t& flags);
  // Sorts, then visits the children with z < 0 (negative = true) or z >= 0.
  void visitChildren(RenderQueue& q, const AffineTransform& world, uint32_t flags, bool negative);
  void emitEvent(NodeEvent e);

 private:
  void insertChild(std::shared_ptr<Node> child, int z);
  void detachChild(size_t index, bool cleanup);
  std::shared_ptr<Node> keepAlive();

  Vec2 position_, anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
  bool ignoreAnchor_ = false;
  mutable AffineTransform local_;
  mutable bool transformDirty_ = true;
  uint32_t visitDirty_ = kFlagTransformDirty | kFlagContentSizeDirty;
  bool visible_ = true, running_ = false, sorted_ = true, transitionFinished_ = false;
  bool cascadeOpacity_ = false, cascadeColor_ = false;
  uint8_t opacity_ = 255;
  Color3B color_;
  int localZ_ = 0, tag_ = kInvalidTag;
  float globalZ_ = 0;
  uint64_t arrival_ = 0;
  std::string name_;
  std::any userData_;
  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  std::function<void(NodeEvent)> eventHandler_;
  bool hasUpdate_ = false;

  friend class EventDispatcher;
};

// The root of a screen. Its origin sits at its position.
class Scene : public Node {
 public:
  static std::shared_ptr<Scene> create();
  Scene();
};

// A full-screen container. Its origin sits at its position.
class Layer : public Node {
 public:
  static std::shared_ptr<Layer> create();
  Layer();
};

}  // namespace tw

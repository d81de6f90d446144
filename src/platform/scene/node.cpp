/*
 * Implements the scene tree: transforms, child ownership, the enter and exit lifecycle, and
 * drawing order. A parent owns its children through children_, while parent_ is a plain back
 * pointer that has to be cleared when the tie ends. Timers, actions and listeners live in the
 * director's managers under the node's address; entering resumes them, exiting pauses them, and
 * cleanup or destruction removes them. Lifecycle handlers may rearrange the tree or drop the node
 * itself, so these methods hold the node with keepAlive and loop over copies of the child list.
 */
#include "platform/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"

namespace tw {

namespace {
// Grows with each insertion or z change in any parent, so it is unique and settles the order of
// siblings with equal local z.
uint64_t gArrival = 1;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;
// Looked up on each call and not to be cached, because Director::reset replaces the managers.
Scheduler& scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager& actions() { return Director::getInstance()->getActionManager(); }
EventDispatcher& dispatcher() { return Director::getInstance()->getEventDispatcher(); }
}  // namespace

const char* nodeEventName(NodeEvent e) {
  switch (e) {
    case NodeEvent::Enter: return "enter";
    case NodeEvent::EnterTransitionFinish: return "enterTransitionFinish";
    case NodeEvent::ExitTransitionStart: return "exitTransitionStart";
    case NodeEvent::Exit: return "exit";
    case NodeEvent::Cleanup: return "cleanup";
  }
  return "";
}

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

Node::Node() = default;

Node::~Node() {
  // Children held by someone else outlive this node, and their back pointer would dangle.
  for (auto& c : children_)
    if (c->parent_ == this) c->parent_ = nullptr;
  Director* d = Director::getInstance();
  d->getScheduler().unscheduleAllForTarget(this);
  d->getActionManager().removeAllActionsFromTarget(this);
  d->getEventDispatcher().removeEventListenersForTarget(this);
}

// Gives null when no shared_ptr owns the node, for example inside its constructor or destructor,
// instead of throwing as shared_from_this would.
std::shared_ptr<Node> Node::keepAlive() { return weak_from_this().lock(); }

// --- transform

void Node::setPosition(Vec2 p) {
  if (p == position_) return;
  position_ = p;
  // The two marks are used up separately: transformDirty_ makes the cached local_ matrix be
  // rebuilt on demand, while visitDirty_ waits for the next visit and is passed down to the
  // children.
  transformDirty_ = true;
  visitDirty_ |= kFlagTransformDirty;
}

void Node::setAnchorPoint(Vec2 a) {
  if (a == anchor_) return;
  anchor_ = a;
  transformDirty_ = true;
  visitDirty_ |= kFlagTransformDirty;
}

void Node::setIgnoreAnchorPointForPosition(bool v) {
  ignoreAnchor_ = v;
  transformDirty_ = true;
  visitDirty_ |= kFlagTransformDirty;
}

void Node::setContentSize(const Size& s) {
  if (s == size_) return;
  size_ = s;
  transformDirty_ = true;
  // A new size raises its own flag besides the transform one, so drawing code can tell a resize
  // from a mere move.
  visitDirty_ |= kFlagTransformDirty | kFlagContentSizeDirty;
}

void Node::setScaleX(float s) {
  scaleX_ = s;
  transformDirty_ = true;
  visitDirty_ |= kFlagTransformDirty;
}

void Node::setScaleY(float s) {
  scaleY_ = s;
  transformDirty_ = true;
  visitDirty_ |= kFlagTransformDirty;
}

void Node::setRotation(float deg) {
  rotation_ = deg;
  transformDirty_ = true;
  visitDirty_ |= kFlagTransformDirty;
}

void Node::setSkewX(float deg) {
  skewX_ = deg;
  transformDirty_ = true;
  visitDirty_ |= kFlagTransformDirty;
}

void Node::setSkewY(float deg) {
  skewY_ = deg;
  transformDirty_ = true;
  visitDirty_ |= kFlagTransformDirty;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (!transformDirty_) return local_;
  Vec2 ap = getAnchorPointInPoints();
  Vec2 pos = position_;
  // Adding the anchor offset here offsets the -ap at the end of the product: with scale 1 and no
  // rotation or skew, the position places the local origin. Rotation and scale still pivot on the
  // anchor.
  if (ignoreAnchor_) pos += ap;
  // position * rotation (clockwise) * skew * scale * -anchor
  float r = -rotation_ * kDegToRad;
  // At 90 degrees r is -pi/2, so cr is 0 and sr is -1: local (10, 0) turns to (0, -10), which is
  // clockwise with y up.
  float cr = std::cos(r), sr = std::sin(r);
  AffineTransform rot{cr, sr, -sr, cr, 0, 0};
  AffineTransform m = AffineTransform::translation(pos.x, pos.y) * rot;
  if (skewX_ != 0 || skewY_ != 0)
    m = m * AffineTransform{1, std::tan(skewY_ * kDegToRad), std::tan(skewX_ * kDegToRad), 1, 0, 0};
  m = m * AffineTransform::scale(scaleX_, scaleY_) * AffineTransform::translation(-ap.x, -ap.y);
  local_ = m;
  transformDirty_ = false;
  return local_;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor is multiplied on the left, so the node's own transform applies first and the
  // root's last.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect{0, 0, size_.width, size_.height});
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

void Node::setLocalZOrder(int z) {
  if (z == localZ_) return;
  localZ_ = z;
  if (parent_) {
    // A fresh arrival number puts the node behind siblings already at that z: with A and B at 0
    // and C at 1, moving A to 1 gives B, C, A. Sorting itself waits for sortAllChildren.
    arrival_ = gArrival++;
    parent_->sorted_ = false;
  }
}

// --- children

void Node::addChild(std::shared_ptr<Node> child) {
  // Read before the call, since moving child in the same argument list could leave it null when
  // its z is read.
  int z = child ? child->localZ_ : 0;
  addChild(std::move(child), z);
}

void Node::addChild(std::shared_ptr<Node> child, int localZ, int tag) {
  if (child) child->tag_ = tag;
  addChild(std::move(child), localZ);
}

void Node::addChild(std::shared_ptr<Node> child, int localZ, std::string name) {
  if (child) child->name_ = std::move(name);
  addChild(std::move(child), localZ);
}

void Node::addChild(std::shared_ptr<Node> child, int localZ) {
  if (!child) return;
  if (child->parent_) {
    log("addChild: the node already has a parent");
    return;
  }
  // The child has no parent at this point, so this catches the root of the tree this node belongs
  // to. Such a cycle would make nodes own each other and upward walks endless.
  if (child.get() == this || child->isAncestorOf(this)) {
    log("addChild: a node cannot be added under itself");
    return;
  }
  insertChild(child, localZ);
  if (running_) {
    child->onEnter();
    // The enter handler may have removed the child again, hence the parent test. If this node has
    // not finished its own transition, the child is told later, together with it.
    if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(std::shared_ptr<Node> child, int z) {
  child->parent_ = this;
  child->localZ_ = z;
  child->arrival_ = gArrival++;
  // The child's own matrix may be unchanged, but under a new parent its world position is not.
  child->visitDirty_ |= kFlagTransformDirty;
  children_.push_back(std::move(child));
  sorted_ = false;
}

bool Node::isAncestorOf(const Node* n) const {
  for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

Node* Node::getChildByName(std::string_view name) const {
  // Looks at direct children only. With duplicate names the first in children_ wins, and sorting
  // can change which one that is.
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Node* Node::getChildByTag(int tag) const {
  for (auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Node* Node::findChildByName(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    // Depth first: everything below one child is searched before its next sibling.
    if (Node* n = c->findChildByName(name)) return n;
  }
  return nullptr;
}

Node* Node::findChildByTag(int tag) const {
  for (auto& c : children_) {
    if (c->tag_ == tag) return c.get();
    if (Node* n = c->findChildByTag(tag)) return n;
  }
  return nullptr;
}

void Node::detachChild(size_t index, bool doCleanup) {
  // Out of the list first, so a handler that removes it again finds nothing to do.
  std::shared_ptr<Node> child = children_[index];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup the timers, actions and listeners stay registered, paused by onExit if the
  // child was running, and resume when it is added to a running parent again.
  if (doCleanup) child->cleanup();
  // Cleared only after the handlers, so they can still reach the parent; until then addChild
  // refuses the child because it has a parent.
  if (child->parent_ == this) child->parent_ = nullptr;
}

void Node::removeChild(Node* child, bool doCleanup) {
  if (!child) return;
  auto self = keepAlive();  // a handler may drop the last owner of this node
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) {
      detachChild(i, doCleanup);
      return;
    }
}

void Node::removeChildByTag(int tag, bool doCleanup) { removeChild(getChildByTag(tag), doCleanup); }
void Node::removeChildByName(std::string_view name, bool doCleanup) { removeChild(getChildByName(name), doCleanup); }

void Node::removeAllChildren(bool doCleanup) {
  // The loop reads the list afresh each time, as handlers may change it. Going from the back, each
  // erase has no later entries to shift.
  auto self = keepAlive();
  while (!children_.empty()) detachChild(children_.size() - 1, doCleanup);
}

void Node::removeFromParent(bool doCleanup) {
  if (!parent_) {
    return;
  }
  // The parent's list may hold the last reference, and this method is still running on the node.
  auto self = keepAlive();
  parent_->removeChild(this, doCleanup);
}

void Node::cleanup() {
  auto self = keepAlive();
  // Everything registered is dropped before the Cleanup event goes out, so the handler runs with
  // none of the node's earlier timers, actions or listeners left. The children stay attached and
  // are cleaned up after their parent.
  stopAllActions();
  unscheduleAllCallbacks();
  dispatcher().removeEventListenersForTarget(this);
  emitEvent(NodeEvent::Cleanup);
  auto kids = children_;
  for (auto& c : kids) c->cleanup();
}

// --- colour

uint8_t Node::getDisplayedOpacity() const {
  unsigned o = opacity_;
  // The flag tested is the ancestor's, and the first one that does not cascade ends the chain.
  // Opacity 200 under a cascading parent of 128 gives 200 * 128 / 255 = 100, rounded down.
  for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) o = o * p->opacity_ / 255;
  return static_cast<uint8_t>(o);
}

Color3B Node::getDisplayedColor() const {
  unsigned r = color_.r, g = color_.g, b = color_.b;
  // Follows the same rule as opacity, channel by channel, but with its own flag.
  for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
    r = r * p->color_.r / 255;
    g = g * p->color_.g / 255;
    b = b * p->color_.b / 255;
  }
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// --- lifecycle

void Node::emitEvent(NodeEvent e) {
  if (!eventHandler_) return;
  auto h = eventHandler_;  // the handler may replace itself
  guarded(nodeEventName(e), name_, [&] { h(e); });
}

void Node::onEnter() {
  auto self = keepAlive();
  // Set before the children enter, so that a child added by one of their handlers is entered by
  // addChild; the loop then skips children already running.
  running_ = true;
  resume();
  auto kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
  // Children report Enter before their parent does. One of their handlers may have taken this node
  // out again, in which case its own event is dropped.
  if (running_) emitEvent(NodeEvent::Enter);
}

// Goes from the top down, the node's event before its children's, the reverse of onEnter.
void Node::onEnterTransitionDidFinish() {
  auto self = keepAlive();
  transitionFinished_ = true;
  emitEvent(NodeEvent::EnterTransitionFinish);
  auto kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && c->running_) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  auto self = keepAlive();
  auto kids = children_;
  // Children are told first and the node last; running_ stays true throughout, so handlers still
  // see a running node.
  for (auto& c : kids)
    if (c->parent_ == this) c->onExitTransitionDidStart();
  emitEvent(NodeEvent::ExitTransitionStart);
}

void Node::onExit() {
  auto self = keepAlive();
  // Pausing and clearing running_ come before any handler, so a timer scheduled from an Exit
  // handler starts out paused.
  pause();
  running_ = false;
  transitionFinished_ = false;
  auto kids = children_;
  for (auto& c : kids)
    if (c->running_) c->onExit();
  emitEvent(NodeEvent::Exit);
}

// --- timers

namespace {
SchedulerCallback wrapForNode(Node* n, std::function<void(float)> cb) {
  // The weak pointer keeps a timer from prolonging the node's life, and the lock holds the node
  // while cb runs. A node not yet owned by a shared_ptr gives an empty pointer, so a callback
  // scheduled in a constructor would never fire.
  return [w = n->weak_from_this(), cb = std::move(cb)](float dt) {
    auto self = w.lock();
    if (!self) return;
    ContextScope scope("on node", self->getName());
    cb(dt);
  };
}
}  // namespace

TimerHandle Node::schedule(std::function<void(float)> cb, float interval, const std::string& key) {
  return schedule(std::move(cb), interval, Scheduler::kRepeatForever, 0, key);
}

TimerHandle Node::schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay,
                           const std::string& key) {
  if (!cb) return 0;
  // The last argument starts the timer paused while the node is not running; onEnter resumes it.
  return scheduler().schedule(wrapForNode(this, std::move(cb)), this, interval, repeat, delay, key, !running_);
}

TimerHandle Node::scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key) {
  if (!cb) return 0;
  return scheduler().scheduleOnce(wrapForNode(this, std::move(cb)), this, delay, key, !running_);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::scheduleUpdate(int priority) {
  // Capturing this is sound because the wrapper calls the lambda only while it holds the node.
  scheduler().scheduleUpdate(wrapForNode(this, [this](float dt) { update(dt); }), this, priority, !running_);
}

void Node::scheduleUpdate(std::function<void(float)> cb, int priority) {
  if (!cb) return;
  scheduler().scheduleUpdate(wrapForNode(this, std::move(cb)), this, priority, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::pause() {
  // Covers this node alone; onEnter and onExit reach the children by calling each child's own
  // method.
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
  dispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
  scheduler().resumeTarget(this);
  actions().resumeTarget(this);
  dispatcher().resumeEventListenersForTarget(this);
}

// --- actions

Action* Node::runAction(std::shared_ptr<Action> action) { return actions().addAction(std::move(action), this, !running_); }
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { actions().removeAction(a); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// --- drawing

void Node::sortAllChildren() {
  if (sorted_) return;
  // Arrival numbers are compared explicitly, so a node given a new z moves behind its equals
  // whatever its old place in the vector.
  std::stable_sort(children_.begin(), children_.end(), [](const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) {
    return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
  });
  sorted_ = true;
}

void Node::updateLayoutsAbove(Node* n) {
  std::vector<Node*> chain;
  for (Node* p = n; p; p = p->parent_) chain.push_back(p);
  // Walks from the root down to n, so each ancestor's layout has run before the layout of the node
  // beneath it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->updateLayout();
}

AffineTransform Node::computeWorld(const AffineTransform& parentWorld, uint32_t parentFlags, uint32_t& flags) {
  // Merges what changed above with what changed here, so moving a parent also flags its unchanged
  // descendants. The node's marks are used up by this, so call it once per visit.
  flags = parentFlags | visitDirty_;
  visitDirty_ = 0;
  return parentWorld * getNodeToParentTransform();
}

void Node::visitChildren(RenderQueue& q, const AffineTransform& world, uint32_t flags, bool negative) {
  sortAllChildren();
  for (auto& c : children_) {
    // One call handles one side of the split at z 0, which lets a caller do its own drawing
    // between the two.
    if ((c->localZ_ < 0) != negative) continue;
    c->visit(q, world, flags);
  }
}

void Node::visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) {
  if (!visible_) return;
  uint32_t flags = 0;
  AffineTransform world = computeWorld(parentWorld, parentFlags, flags);
  sortAllChildren();
  size_t i = 0;
  // The count is read once for both loops, so child visits and draw must not add or remove
  // children of this node.
  const size_t n = children_.size();
  for (; i < n && children_[i]->localZ_ < 0; ++i) children_[i]->visit(q, world, flags);
  // Children at z -1, 0 and 2 give the order -1, this node, 0, 2.
  draw(q, world, flags);
  for (; i < n; ++i) children_[i]->visit(q, world, flags);
}

// --- scene and layer

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }
Scene::Scene() {
  // At position (0, 0) the scene's local origin falls on the design origin, while scaling and
  // rotating still pivot on the anchor set below.
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::getInstance()->getWinSize());
}

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }
Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace tw

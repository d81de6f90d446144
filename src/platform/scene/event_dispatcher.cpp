/*
 * Routes touch, key and text events to listener callbacks. Listeners sit either in fixed_, sorted
 * by priority, or in byNode_ under the node they are bound to; orderedFor merges both into one
 * calling order for each began touch or key event. Listeners that claim a touch are remembered in
 * touches_, and its later events go straight to them without a new ordering. Callbacks may change
 * the registrations, so dispatch works on copies and checks a listener's state again just before
 * calling it.
 */
#include "platform/scene/event_dispatcher.h"

#include <algorithm>

#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/scene/node.h"

namespace tw {

// One open touch and its claimants in claiming order. It is stored in touches_ only if somebody
// claimed the touch.
struct EventDispatcher::TouchState {
  Touch touch;
  std::vector<std::shared_ptr<EventListenerTouchOneByOne>> claimed;
};

std::shared_ptr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
  return std::make_shared<EventListenerTouchOneByOne>();
}
std::shared_ptr<EventListenerKeyboard> EventListenerKeyboard::create() {
  return std::make_shared<EventListenerKeyboard>();
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> l, Node* node) {
  if (!l || l->registered_ || !node) return;
  l->registered_ = true;
  l->node_ = node;
  l->fixedPriority_ = 0;
  l->seq_ = nextSeq_++;
  // A listener bound to a node that has not entered yet starts paused; Node::onEnter clears the
  // flag through resume().
  l->paused_ = !node->isRunning();
  byNode_[node].push_back(std::move(l));
}

void EventDispatcher::addEventListenerWithFixedPriority(std::shared_ptr<EventListener> l, int priority) {
  if (!l || l->registered_) return;
  l->registered_ = true;
  l->node_ = nullptr;
  // orderedFor collects priorities below 0 and above 0, so a listener stored with 0 would never be
  // called.
  l->fixedPriority_ = priority == 0 ? 1 : priority;
  l->seq_ = nextSeq_++;
  l->paused_ = false;
  fixed_.push_back(std::move(l));
  std::stable_sort(fixed_.begin(), fixed_.end(),
                   [](auto& a, auto& b) { return a->fixedPriority_ < b->fixedPriority_; });
}

// Clearing the flag is what stops a dispatch already under way: its copied list still holds the
// listener, but the isRegistered() test then skips it. It also lets the listener be registered
// again.
void EventDispatcher::unregister(const std::shared_ptr<EventListener>& l) {
  l->registered_ = false;
  l->node_ = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* l) {
  if (!l || !l->registered_) return;
  if (Node* n = l->node_) {
    auto it = byNode_.find(n);
    if (it != byNode_.end()) {
      auto& v = it->second;
      for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == l) {
          // Holds the listener past the erase, which may drop its last other owner before
          // unregister writes to it.
          auto keep = v[i];
          v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
          unregister(keep);
          break;
        }
      // No empty list may stay behind, because hasListenersFor and the tree walk test only whether
      // the key exists.
      if (v.empty()) byNode_.erase(it);
    }
  } else {
    for (size_t i = 0; i < fixed_.size(); ++i)
      if (fixed_[i].get() == l) {
        auto keep = fixed_[i];
        fixed_.erase(fixed_.begin() + static_cast<std::ptrdiff_t>(i));
        unregister(keep);
        break;
      }
  }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  auto it = byNode_.find(node);
  if (it != byNode_.end()) {
    auto v = std::move(it->second);
    byNode_.erase(it);
    for (auto& l : v) unregister(l);
  }
  if (recursive)
    for (auto& c : node->getChildren()) removeEventListenersForTarget(c.get(), true);
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& l : fixed_) unregister(l);
  for (auto& [n, v] : byNode_)
    for (auto& l : v) unregister(l);
  fixed_.clear();
  byNode_.clear();
  // Open touches are forgotten here without any cancel callback.
  touches_.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  // The pause flag is tested for new touches and for keys only. A touch claimed earlier still
  // delivers its moves and its end while the listener is paused.
  if (auto it = byNode_.find(node); it != byNode_.end())
    for (auto& l : it->second) l->paused_ = true;
  if (recursive)
    for (auto& c : node->getChildren()) pauseEventListenersForTarget(c.get(), true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  if (auto it = byNode_.find(node); it != byNode_.end())
    for (auto& l : it->second) l->paused_ = false;
  if (recursive)
    for (auto& c : node->getChildren()) resumeEventListenersForTarget(c.get(), true);
}

size_t EventDispatcher::listenerCount() const {
  size_t n = fixed_.size();
  for (auto& [k, v] : byNode_) n += v.size();
  return n;
}

bool EventDispatcher::hasListenersFor(const Node* node) const { return byNode_.count(node) != 0; }

// Returns owning copies in calling order: negative fixed priorities, bound listeners from the
// topmost node down, then positive fixed priorities. Paused and disabled listeners are included;
// the callers filter them out.
std::vector<std::shared_ptr<EventListener>> EventDispatcher::orderedFor(EventListener::Kind k, Scene* scene) const {
  std::vector<std::shared_ptr<EventListener>> out;
  for (auto& l : fixed_)
    if (l->fixedPriority_ < 0 && l->kind_ == k) out.push_back(l);
  if (scene && !byNode_.empty()) {
    // Drawing order of the visible tree, then by global z (stable), then reversed: topmost first.
    struct Item { float z; const Node* node; };
    std::vector<Item> items;
    auto walk = [&](auto&& self, Node* n) -> void {
      if (!n->isVisible()) return;
      n->updateLayout();  // the hit tests read the children's places
      n->sortAllChildren();
      auto& kids = n->getChildren();
      size_t i = 0;
      for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) self(self, kids[i].get());
      // Recorded between the negative and the other children, the same point at which Node::visit
      // draws the node.
      if (byNode_.count(n)) items.push_back({n->getGlobalZOrder(), n});
      for (; i < kids.size(); ++i) self(self, kids[i].get());
    };
    walk(walk, static_cast<Node*>(scene));
    // With A (z 0), B (z 1) and C (z 0) drawn in that order, sorting gives A, C, B and the reverse
    // walk below calls B, C, A.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      auto& v = byNode_.at(it->node);
      for (auto& l : v)
        if (l->kind_ == k) out.push_back(l);
    }
  }
  for (auto& l : fixed_)
    if (l->fixedPriority_ > 0 && l->kind_ == k) out.push_back(l);
  return out;
}

namespace {
// Tested right before each call rather than while the list is built, since an earlier callback may
// have removed the listener or hidden its node. A fixed listener has no node and passes on its
// flags alone.
bool reachable(const EventListener& l) {
  if (!l.isRegistered() || !l.isEnabled()) return false;
  Node* n = l.getNode();
  return !n || (n->isRunning() && n->isVisibleInTree());
}
// Keeps the bound node alive while its callback runs, even if the callback removes it from the
// tree.
std::shared_ptr<Node> holdNode(const EventListener& l) {
  Node* n = l.getNode();
  return n ? n->weak_from_this().lock() : nullptr;
}
}  // namespace

void EventDispatcher::dispatch(const InputEvent& e, Scene* scene) {
  if (e.isTouch())
    dispatchTouch(e, scene);
  else
    dispatchKey(e, scene);
}

void EventDispatcher::dispatchTouch(const InputEvent& e, Scene* scene) {
  using T = InputEvent::Type;
  if (e.type == T::TouchBegan) {
    if (touches_.count(e.touchId)) {  // a begin without an end: close the old touch first
      InputEvent c = e;
      c.type = T::TouchCancelled;
      dispatchTouch(c, scene);
    }
    auto st = std::make_unique<TouchState>();
    st->touch.id = e.touchId;
    st->touch.location = st->touch.previousLocation = st->touch.startLocation = e.position;
    auto list = orderedFor(EventListener::Kind::TouchOneByOne, scene);
    for (auto& base : list) {
      auto l = std::static_pointer_cast<EventListenerTouchOneByOne>(base);
      if (!reachable(*l) || l->paused_ || !l->onTouchBegan) continue;
      auto keep = holdNode(*l);
      bool claimed = false;
      // Calling a copy allows the callback to replace or clear its own member. If it throws,
      // claimed stays false.
      auto fn = l->onTouchBegan;
      Touch t = st->touch;
      guarded("touch began on node", keep ? std::string_view(keep->getName()) : "", [&] { claimed = fn(t, e); });
      if (!claimed) continue;
      st->claimed.push_back(l);
      if (l->isSwallowTouches()) break;
    }
    // An unclaimed touch is not stored, so its later events find no entry and are dropped.
    if (!st->claimed.empty()) touches_[e.touchId] = std::move(st);
    return;
  }
  auto it = touches_.find(e.touchId);
  if (it == touches_.end()) return;
  TouchState* st = it->second.get();
  // Shifting the old location first makes getDelta() the movement since the last event: from (10,
  // 10) to (15, 12) it is (5, 2).
  st->touch.previousLocation = st->touch.location;
  st->touch.location = e.position;
  std::unique_ptr<TouchState> owned;
  if (e.type != T::TouchMoved) {  // the touch is over: forget it before anyone is called
    owned = std::move(it->second);
    touches_.erase(it);
  }
  // From here on only copies are used, because a callback that removes all listeners clears
  // touches_ and destroys the state st points to.
  auto claimed = st->claimed;
  Touch t = st->touch;
  for (auto& l : claimed) {
    // Only registration counts here, so a claimant whose node was hidden in mid-touch still learns
    // how the touch ended.
    if (!l->isRegistered()) continue;
    auto keep = holdNode(*l);
    std::string_view name = keep ? std::string_view(keep->getName()) : "";
    switch (e.type) {
      case T::TouchMoved:
        if (auto fn = l->onTouchMoved) guarded("touch moved on node", name, [&] { fn(t, e); });
        break;
      case T::TouchEnded:
        if (auto fn = l->onTouchEnded) guarded("touch ended on node", name, [&] { fn(t, e); });
        break;
      default:
        if (auto fn = l->onTouchCancelled) guarded("touch cancelled on node", name, [&] { fn(t, e); });
        break;
    }
  }
}

void EventDispatcher::dispatchKey(const InputEvent& in, Scene* scene) {
  // listeners always get well-formed UTF-8: malformed bytes become U+FFFD
  InputEvent fixed;
  bool bad = in.type == InputEvent::Type::TextInput && !utf8::isValid(in.text);
  if (bad) {
    fixed = in;
    fixed.text.clear();
    for (char32_t c : utf8::decode(in.text)) utf8::append(fixed.text, c);
  }
  const InputEvent& e = bad ? fixed : in;
  auto list = orderedFor(EventListener::Kind::Keyboard, scene);
  for (auto& base : list) {
    auto l = std::static_pointer_cast<EventListenerKeyboard>(base);
    if (!reachable(*l) || l->paused_) continue;
    auto keep = holdNode(*l);
    std::string_view name = keep ? std::string_view(keep->getName()) : "";
    switch (e.type) {
      case InputEvent::Type::KeyPressed:
        if (auto fn = l->onKeyPressed) guarded("key pressed", name, [&] { fn(e.key, e); });
        break;
      case InputEvent::Type::KeyReleased:
        if (auto fn = l->onKeyReleased) guarded("key released", name, [&] { fn(e.key, e); });
        break;
      case InputEvent::Type::TextInput:
        if (auto fn = l->onTextInput) guarded("text input", name, [&] { fn(e.text, e); });
        break;
      default: break;
    }
  }
}

void EventDispatcher::cancelAllTouches(Scene* scene) {
  std::vector<int> ids;
  // The ids are collected first, since each cancel erases its entry and the callbacks may change
  // the map as well.
  for (auto& [id, st] : touches_) ids.push_back(id);
  for (int id : ids) {
    auto it = touches_.find(id);
    if (it == touches_.end()) continue;
    // Reusing the last known location gives the cancel a delta of zero.
    InputEvent c = InputEvent::touch(InputEvent::Type::TouchCancelled, id, it->second->touch.location);
    dispatchTouch(c, scene);
  }
}

}  // namespace tw

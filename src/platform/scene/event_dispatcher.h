// Touch and key listeners. A listener is bound to a node (scene-graph priority: the topmost
// drawn node first, i.e. reverse drawing order with global z-order considered; hidden nodes,
// nodes under a hidden ancestor and nodes off the running scene are skipped) or has a fixed
// priority (lower first; negative ones run before the scene-graph ones, positive after).
// A touch listener claims a touch by returning true from onTouchBegan; with swallowing on, the
// claimed touch reaches no listener after it. Moved/ended/cancelled go only to the listeners
// that claimed that touch, in the order they claimed it. Listeners may be added or removed
// (even themselves) from inside any callback; every callback runs inside the error boundary.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/input.h"

namespace tw {

class Node;
class Scene;

class EventListener {
 public:
  enum class Kind { TouchOneByOne, Keyboard };
  virtual ~EventListener() = default;
  Kind kind() const { return kind_; }
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  bool isRegistered() const { return registered_; }
  Node* getNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }

 protected:
  explicit EventListener(Kind k) : kind_(k) {}

 private:
  friend class EventDispatcher;
  Kind kind_;
  bool enabled_ = true, registered_ = false, paused_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
  uint64_t seq_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static std::shared_ptr<EventListenerTouchOneByOne> create();
  EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
  void setSwallowTouches(bool s) { swallow_ = s; }
  bool isSwallowTouches() const { return swallow_; }
  std::function<bool(const Touch&, const InputEvent&)> onTouchBegan;
  std::function<void(const Touch&, const InputEvent&)> onTouchMoved;
  std::function<void(const Touch&, const InputEvent&)> onTouchEnded;
  std::function<void(const Touch&, const InputEvent&)> onTouchCancelled;

 private:
  bool swallow_ = false;
};

// Keys and text input. Every enabled keyboard listener gets every key event; text is always
// well-formed UTF-8 (malformed bytes arrive as U+FFFD).
class EventListenerKeyboard : public EventListener {
 public:
  static std::shared_ptr<EventListenerKeyboard> create();
  EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
  std::function<void(KeyCode, const InputEvent&)> onKeyPressed;
  std::function<void(KeyCode, const InputEvent&)> onKeyReleased;
  std::function<void(const std::string& utf8, const InputEvent&)> onTextInput;
};

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  // A listener can be registered once; registering it again is ignored.
  void addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> l, Node* node);
  // priority 0 is reserved for scene-graph listeners and is taken as 1.
  void addEventListenerWithFixedPriority(std::shared_ptr<EventListener> l, int priority);
  void removeEventListener(EventListener* l);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);
  size_t listenerCount() const;
  bool hasListenersFor(const Node* node) const;

  // Dispatches to the listeners of `scene` (the running scene) and the fixed ones.
  void dispatch(const InputEvent& e, Scene* scene);
  // Ends every open touch with a cancel (e.g. when the running scene changes).
  void cancelAllTouches(Scene* scene);

 private:
  struct TouchState;
  std::vector<std::shared_ptr<EventListener>> orderedFor(EventListener::Kind k, Scene* scene) const;
  void dispatchTouch(const InputEvent& e, Scene* scene);
  void dispatchKey(const InputEvent& e, Scene* scene);
  void unregister(const std::shared_ptr<EventListener>& l);

  std::vector<std::shared_ptr<EventListener>> fixed_;
  std::unordered_map<const Node*, std::vector<std::shared_ptr<EventListener>>> byNode_;
  std::unordered_map<int, std::unique_ptr<TouchState>> touches_;
  uint64_t nextSeq_ = 1;
};

}  // namespace tw

// The director: scene stack, design size and screen fitting, the frame step (frame hooks, then
// timers and actions under the global time scale, then pending scene changes), drawing and
// input dispatch. One instance, Director::getInstance(); everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/types.h"
#include "platform/scene/input.h"

namespace tw {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class RenderQueue;
class GraphicsBackend;

using FrameHookHandle = uint64_t;

class Director {
 public:
  static Director* getInstance();
  static constexpr float kDesignWidth = 1334.f, kDesignHeight = 750.f;

  // Window size in pixels; the design area is stretched to it in both directions (exact fit).
  void setFrameSize(float w, float h);
  Size getFrameSize() const { return frame_; }
  Size getWinSize() const { return {kDesignWidth, kDesignHeight}; }
  Size getVisibleSize() const { return getWinSize(); }
  Vec2 getVisibleOrigin() const { return {0, 0}; }
  // Window pixel (origin top-left, y down) to design point (origin bottom-left, y up).
  Vec2 convertToDesign(Vec2 windowPixel) const;
  Vec2 convertToWindow(Vec2 designPoint) const;

  // Scene changes wait for the end of the current step (runWithScene acts at once when no scene
  // runs and no step is under way). Replaced and popped scenes are cleaned up.
  void runWithScene(std::shared_ptr<Scene> s);
  void replaceScene(std::shared_ptr<Scene> s);
  void pushScene(std::shared_ptr<Scene> s);
  void popScene();
  void popToRootScene();
  Scene* getRunningScene() const { return running_.get(); }
  std::shared_ptr<Scene> getRunningSceneShared() const { return running_; }
  size_t sceneStackDepth() const { return stack_.size(); }

  // One frame of logic: frame hooks, timers and actions (dt scaled), pending scene changes.
  void step(float dt);
  // Visits the running scene into the queue (cull rect = the visible design area).
  void drawScene(RenderQueue& q);
  // beginFrame, drawScene, execute, endFrame.
  void render(RenderQueue& q, GraphicsBackend& gfx);
  void setClearColor(const Color4F& c) { clear_ = c; }
  void dispatch(const InputEvent& e);

  // Global time scale of timers and actions, clamped to 0.0001..10.
  void setTimeScale(float s);
  float getTimeScale() const;
  // Runs once at the start of every step, unscaled, guarded (context "frame hook").
  FrameHookHandle addFrameHook(std::function<void()> hook);
  void removeFrameHook(FrameHookHandle h);
  // Thread-safe: runs fn on the main thread at the start of the next step, before the frame
  // hooks, guarded (context "posted task"). For results of worker threads.
  void post(std::function<void()> fn);

  void end() { ending_ = true; }
  bool isEnding() const { return ending_; }
  uint64_t getTotalFrames() const { return frames_; }
  float getDeltaTime() const { return lastDt_; }

  Scheduler& getScheduler() { return *scheduler_; }
  ActionManager& getActionManager() { return *actions_; }
  EventDispatcher& getEventDispatcher() { return *dispatcher_; }

  // Drops every scene, timer, action, listener and hook without running any handler, and
  // restores the defaults (tests).
  void reset();

 private:
  Director();
  ~Director();
  struct Change;
  void applyChanges();
  void setRunning(std::shared_ptr<Scene> s);

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actions_;
  std::unique_ptr<EventDispatcher> dispatcher_;
  std::vector<std::shared_ptr<Scene>> stack_;
  std::shared_ptr<Scene> running_;
  std::vector<Change> pending_;
  struct Hook { FrameHookHandle id; std::function<void()> fn; };
  std::vector<std::shared_ptr<Hook>> hooks_;
  FrameHookHandle nextHook_ = 1;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  Size frame_{kDesignWidth, kDesignHeight};
  Color4F clear_{0, 0, 0, 1};
  bool ending_ = false, stepping_ = false;
  uint64_t frames_ = 0;
  float lastDt_ = 0;
};

}  // namespace tw

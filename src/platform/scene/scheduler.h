// Timers and per-frame updates on the director's clock, under the global time scale.
// Timers fire at exact scheduler times: a step longer than several intervals fires each missed
// call in time order (across all timers) within that step, and a callback sees the clock at
// its own firing time. Every callback runs inside the error boundary.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw {

using TimerHandle = uint64_t;  // 0 is never a valid handle
using SchedulerCallback = std::function<void(float dt)>;

class Scheduler {
 public:
  static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();
  static constexpr float kMinTimeScale = 0.0001f, kMaxTimeScale = 10.f;

  Scheduler();
  ~Scheduler();

  // Calls cb every `interval` seconds (0 or less: once every step, after the interval timers
  // due in that step), `repeat` calls in all
  // (kRepeatForever: until unscheduled); the first call comes after `delay` if it is above 0,
  // else after one interval. dt is the scheduler time since the timer's previous call (or its
  // start). `target` groups timers for pause/unschedule (may be null); a non-empty key replaces
  // an earlier timer of the same target and key. `paused`: starts paused (as with pauseTarget).
  TimerHandle schedule(SchedulerCallback cb, const void* target, float interval,
                       unsigned repeat = kRepeatForever, float delay = 0.f,
                       const std::string& key = {}, bool paused = false);
  TimerHandle scheduleOnce(SchedulerCallback cb, const void* target, float delay,
                           const std::string& key = {}, bool paused = false);
  // Per-frame update of a target; lower priority runs first (ties: order of scheduling).
  // A target has at most one update; scheduling again replaces it.
  void scheduleUpdate(SchedulerCallback cb, const void* target, int priority = 0, bool paused = false);
  void unscheduleUpdate(const void* target);

  void unschedule(TimerHandle h);
  void unschedule(const std::string& key, const void* target);
  // Timers, update and pause state of a target; call it before a target object dies.
  void unscheduleAllForTarget(const void* target);
  void unscheduleAll();
  bool isScheduled(TimerHandle h) const;
  bool isScheduled(const std::string& key, const void* target) const;

  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  // Clamped to [0.0001, 10]; a NaN is ignored.
  void setTimeScale(float s);
  float getTimeScale() const { return timeScale_; }
  // Scheduler clock: the sum of scaled step times.
  double now() const { return now_; }

  // Advances by dt * timeScale (a negative or NaN dt counts as 0); returns the scaled dt.
  float update(float dt);
  size_t timerCount() const;

 private:
  struct Timer;
  struct Update;
  struct TargetState { bool paused = false; double pausedAt = 0; };
  struct HeapEntry {
    double at;
    uint64_t seq, gen;
    std::shared_ptr<Timer> timer;
  };
  void push(const std::shared_ptr<Timer>& t);
  void fire(const std::shared_ptr<Timer>& t, double at);
  void compact();
  TargetState* targetState(const void* t);
  bool paused(const void* t) const;

  std::vector<std::shared_ptr<Timer>> timers_;
  std::vector<HeapEntry> heap_;  // due times of the interval timers (stale entries skipped)
  std::vector<std::shared_ptr<Update>> updates_;
  std::unordered_map<const void*, TargetState> targets_;
  std::unordered_map<TimerHandle, std::weak_ptr<Timer>> byHandle_;
  double now_ = 0;
  float timeScale_ = 1.f;
  uint64_t nextHandle_ = 1, nextSeq_ = 1, stepId_ = 0;
  bool updating_ = false, dirty_ = false, updatesDirty_ = false;
};

}  // namespace tw

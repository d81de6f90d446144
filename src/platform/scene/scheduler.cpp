/*
 * Runs timed callbacks and per-frame updates against a clock that moves only in update(). A step
 * runs the updates by priority, then the interval timers from a heap by due time, then the timers
 * that run once a step. During a step, cancelling only marks an entry dead and compact() erases it
 * at the end, so callbacks don't shift the lists under the loops. Heap entries of a paused target
 * are dropped when they fall due; resumeTarget() shifts the times and queues the timers again.
 */
#include "platform/scene/scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/base/error.h"

namespace tw {

// Timers with everyStep set are not put in the heap; the others wait there until `next`. The
// callback's argument is the time since `last`, and a raised `gen` outdates heap entries made
// before a resume.
struct Scheduler::Timer {
  SchedulerCallback cb;
  const void* target = nullptr;
  std::string key;
  TimerHandle handle = 0;
  uint64_t seq = 0;
  float interval = 0;
  unsigned remaining = kRepeatForever;
  double next = 0, last = 0;
  bool alive = true, everyStep = false;
  uint64_t addedStep = 0, lastStep = 0, gen = 0;
};

namespace {
struct Later {
  template <class E>
  bool operator()(const E& a, const E& b) const {
    // The standard heap keeps its greatest element in front, so ordering by later time puts the
    // earliest there; equal times fall back on scheduling order.
    return a.at != b.at ? a.at > b.at : a.seq > b.seq;
  }
};
}  // namespace

void Scheduler::push(const std::shared_ptr<Timer>& t) {
  if (t->everyStep || !t->alive) return;
  heap_.push_back(HeapEntry{t->next, t->seq, t->gen, t});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

struct Scheduler::Update {
  SchedulerCallback cb;
  const void* target = nullptr;
  int priority = 0;
  uint64_t seq = 0;
  bool alive = true;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetState* Scheduler::targetState(const void* t) {
  auto it = targets_.find(t);
  return it == targets_.end() ? nullptr : &it->second;
}

bool Scheduler::paused(const void* t) const {
  if (!t) return false;
  auto it = targets_.find(t);
  return it != targets_.end() && it->second.paused;
}

TimerHandle Scheduler::schedule(SchedulerCallback cb, const void* target, float interval, unsigned repeat,
                                float delay, const std::string& key, bool startPaused) {
  if (!cb || repeat == 0) return 0;
  if (!key.empty()) unschedule(key, target);
  if (!std::isfinite(interval)) interval = 0;
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  auto t = std::make_shared<Timer>();
  t->cb = std::move(cb);
  t->target = target;
  t->key = key;
  t->handle = nextHandle_++;
  t->seq = nextSeq_++;
  t->interval = interval > 0 ? interval : 0;
  t->everyStep = interval <= 0 && delay <= 0;
  t->remaining = repeat;
  t->last = now_;
  // A delay replaces the first interval rather than adding to it: delay 2 and interval 0.5 fire at
  // 2, 2.5 and 3 after now.
  t->next = now_ + (delay > 0 ? delay : t->interval);
  t->addedStep = updating_ ? stepId_ : 0;
  if (startPaused && target) pauseTarget(target);
  if (target && !targets_.count(target)) targets_[target] = TargetState{};
  if (TargetState* ts = targetState(target); ts && ts->paused) {
    // counted from the resume: the shift on resume covers the time since now
    t->last = ts->pausedAt + (t->last - now_);
    // Paused at 10, now 13, interval 2: next goes from 15 to 12. A resume at 20 adds 10 and gives
    // 22, two seconds after the resume.
    t->next = ts->pausedAt + (t->next - now_);
  }
  byHandle_[t->handle] = t;
  push(t);
  timers_.push_back(std::move(t));
  return timers_.back()->handle;
}

// The delay goes in as the interval of a single-call timer, so the time it waits for is also what
// the callback gets as its argument.
TimerHandle Scheduler::scheduleOnce(SchedulerCallback cb, const void* target, float delay, const std::string& key,
                                    bool startPaused) {
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  // a zero delay fires at the next step
  return schedule(std::move(cb), target, delay, 1, 0, key, startPaused);
}

void Scheduler::scheduleUpdate(SchedulerCallback cb, const void* target, int priority, bool startPaused) {
  if (!cb) return;
  unscheduleUpdate(target);
  auto u = std::make_shared<Update>();
  u->cb = std::move(cb);
  u->target = target;
  u->priority = priority;
  u->seq = nextSeq_++;
  if (startPaused && target) pauseTarget(target);
  if (target && !targets_.count(target)) targets_[target] = TargetState{};
  updates_.push_back(std::move(u));
  updatesDirty_ = true;
}

void Scheduler::unscheduleUpdate(const void* target) {
  for (auto& u : updates_)
    if (u->alive && u->target == target) {
      u->alive = false;
      dirty_ = true;
    }
  if (!updating_) compact();
}

void Scheduler::unschedule(TimerHandle h) {
  auto it = byHandle_.find(h);
  if (it == byHandle_.end()) return;
  if (auto t = it->second.lock()) t->alive = false;
  byHandle_.erase(it);
  dirty_ = true;
  if (!updating_) compact();
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  for (auto& t : timers_)
    if (t->alive && t->target == target && t->key == key) {
      t->alive = false;
      byHandle_.erase(t->handle);
      dirty_ = true;
    }
  if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  for (auto& t : timers_)
    if (t->alive && t->target == target) {
      t->alive = false;
      byHandle_.erase(t->handle);
      dirty_ = true;
    }
  for (auto& u : updates_)
    if (u->alive && u->target == target) {
      u->alive = false;
      dirty_ = true;
    }
  // Forgets the pause as well, so timers scheduled for this target later run unless it is paused
  // anew.
  targets_.erase(target);
  if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
  for (auto& t : timers_) t->alive = false;
  for (auto& u : updates_) u->alive = false;
  byHandle_.clear();
  heap_.clear();
  targets_.clear();
  dirty_ = true;
  if (!updating_) compact();
}

bool Scheduler::isScheduled(TimerHandle h) const {
  auto it = byHandle_.find(h);
  if (it == byHandle_.end()) return false;
  auto t = it->second.lock();
  return t && t->alive;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  for (auto& t : timers_)
    if (t->alive && t->target == target && t->key == key) return true;
  return false;
}

void Scheduler::pauseTarget(const void* target) {
  if (!target) return;
  // Creates the state if there is none, so a target can be paused before it has timers. A repeated
  // pause keeps the first pausedAt.
  TargetState& ts = targets_[target];
  if (ts.paused) return;
  ts.paused = true;
  ts.pausedAt = now_;
}

void Scheduler::resumeTarget(const void* target) {
  TargetState* ts = targetState(target);
  if (!ts || !ts->paused) return;
  ts->paused = false;
  // Moving both times by the length of the pause keeps the wait that was left and leaves the pause
  // out of the callback's argument: 0.5 seconds to go at the pause are 0.5 seconds to go now.
  double shift = now_ - ts->pausedAt;
  for (auto& t : timers_)
    if (t->target == target && t->alive) {
      t->next += shift;
      t->last += shift;
      ++t->gen;  // entries queued before the pause are stale now
      push(t);
    }
}

bool Scheduler::isTargetPaused(const void* target) const { return paused(target); }

void Scheduler::setTimeScale(float s) {
  // clamp() would let a NaN through, since its comparisons are false, and the clock would turn
  // into NaN with it.
  if (std::isnan(s)) return;
  timeScale_ = std::clamp(s, kMinTimeScale, kMaxTimeScale);
}

size_t Scheduler::timerCount() const {
  size_t n = 0;
  for (auto& t : timers_) n += t->alive;
  return n;
}

void Scheduler::compact() {
  if (!dirty_) return;
  std::erase_if(timers_, [](const std::shared_ptr<Timer>& t) { return !t->alive; });
  std::erase_if(updates_, [](const std::shared_ptr<Update>& u) { return !u->alive; });
  // Cancelled entries can't be taken from the middle of the heap, so they stay until popped or
  // until this limit: with 10 live timers, more than 84 entries.
  if (heap_.size() > 2 * timers_.size() + 64) {  // many cancelled timers: rebuild the queue
    heap_.clear();
    for (auto& t : timers_)
      if (!paused(t->target)) push(t);
  }
  // target states stay until unscheduleAllForTarget (which a node's destructor calls)
  dirty_ = false;
}

// The timer's state is settled before the callback runs, so the callback can cancel or replace its
// own timer, and a timer on its last call already reads as unscheduled.
void Scheduler::fire(const std::shared_ptr<Timer>& keep, double at) {
  Timer& t = *keep;
  now_ = std::max(now_, at);
  float arg = static_cast<float>(at - t.last);
  t.last = at;
  if (t.remaining != kRepeatForever) --t.remaining;
  if (t.remaining == 0) {
    t.alive = false;
    byHandle_.erase(t.handle);
    dirty_ = true;
  } else if (t.everyStep) {
    t.lastStep = stepId_;
  } else if (t.interval > 0) {
    // Counts from the due time, not the step's end, so long steps catch up without drift: interval
    // 0.25 in a step of 1 fires four times.
    t.next += t.interval;
    push(keep);
  } else {
    // a delayed timer with no interval: from now on once a step
    t.everyStep = true;
    t.lastStep = stepId_;
  }
  guarded("timer", t.key, [&] { t.cb(arg); });
}

float Scheduler::update(float dt) {
  // Written as a negation so that NaN also becomes 0. A zero step still runs updates and
  // every-step timers.
  if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
  dt *= timeScale_;
  ++stepId_;
  updating_ = true;
  const double end = now_ + dt;

  if (updatesDirty_) {
    std::stable_sort(updates_.begin(), updates_.end(), [](auto& a, auto& b) {
      return a->priority != b->priority ? a->priority < b->priority : a->seq < b->seq;
    });
    updatesDirty_ = false;
  }
  // Updates added by a callback wait for the next step, when they are sorted in.
  const size_t nUpdates = updates_.size();
  for (size_t i = 0; i < nUpdates && i < updates_.size(); ++i) {
    // The copy keeps the entry reachable if a callback grows the vector and moves its storage.
    std::shared_ptr<Update> u = updates_[i];
    if (!u->alive || paused(u->target)) continue;
    guarded("update", {}, [&] { u->cb(dt); });
  }

  // Interval timers in time order (ties: order of scheduling), each seeing the clock at its
  // own firing time. A timer added by a callback takes part when it falls due in this step.
  // Float step times against double sums: a call due within a microsecond is due now.
  while (!heap_.empty() && heap_.front().at <= end + 1e-6) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    HeapEntry e = std::move(heap_.back());
    heap_.pop_back();
    Timer& t = *e.timer;
    if (!t.alive || e.gen != t.gen || t.everyStep || t.next != e.at) continue;
    if (paused(t.target)) continue;  // queued again on resume
    fire(e.timer, std::min(e.at, end));
  }
  // Then the timers that run once a step, in order of scheduling, at the step's end.
  for (size_t i = 0; i < timers_.size(); ++i) {
    std::shared_ptr<Timer> t = timers_[i];
    // lastStep keeps a delayed timer that turned into an every-step one in the loop above from
    // running twice; addedStep holds back timers made during this step.
    if (!t->alive || !t->everyStep || t->lastStep == stepId_ || t->addedStep == stepId_ || paused(t->target)) continue;
    fire(t, end);
  }
  now_ = end;
  updating_ = false;
  compact();
  return dt;
}

}  // namespace tw

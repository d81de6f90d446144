/*
 * Plays animations on separate tracks and tells listeners when they start, hit an event, complete
 * and end. New entries are built by makeEntry and become a track's current entry or join its
 * queue; update then gives each track its time, which advanceTrack spends on delays, events, loops
 * and queued entries. A listener may change the tracks while it runs, so the code puts a track in
 * its new state before firing "end", and checks with still after a callback before going on.
 */
#include "platform/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "platform/base/error.h"
#include "platform/base/log.h"

namespace tw {

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

// Returns null only for a track out of range. An unknown name still gives an entry, with known set
// to false, so the callers can install it and report failure at the same time.
std::shared_ptr<TrackEntry> AnimationState::makeEntry(int track, const std::string& name, bool loop, float delay,
                                                      bool& known) {
  const AnimationData* a = data_ ? data_->findAnimation(name) : nullptr;
  known = a != nullptr;
  const bool badTrack = track < 0 || track >= kMaxTracks;
  if (!a || badTrack) {
    const std::string key = std::to_string(track) + "|" + name;
    // The key joins track and name, so the same missing name is logged once on each track that
    // asks for it.
    if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
      reported_.push_back(key);
      if (badTrack)
        logf("[skeleton] %s: no track %d (0..%d)", data_ ? data_->name().c_str() : "?", track, kMaxTracks - 1);
      else
        logf("[skeleton] %s: no animation named %s", data_ ? data_->name().c_str() : "?", name.c_str());
    }
    if (badTrack) return nullptr;
    auto it = std::find_if(standIns_.begin(), standIns_.end(), [&](const AnimationData& d) { return d.name == name; });
    if (it == standIns_.end()) {
      standIns_.push_back(AnimationData{});
      standIns_.back().name = name;
      it = standIns_.end() - 1;
    }
    a = &*it;
    loop = false;  // once: complete and end, then the track is free
  }
  // Tracks are created on demand: using track 3 first makes four. Growth may move the Track
  // objects, so a Track reference must not be kept across a listener call.
  if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(static_cast<size_t>(track) + 1);
  auto e = std::make_shared<TrackEntry>();
  e->track = track;
  e->animation = a;
  e->loop = loop;
  e->delay = std::isfinite(delay) && delay > 0 ? delay : 0;
  return e;
}

void AnimationState::endEntry(const TrackEntry& e) {
  // An entry replaced or cleared while still waiting out its delay never fired "start", so it gets
  // no "end" either.
  if (e.started && onEnd) guarded("skeleton end", e.name(), [&] { onEnd(e.track, e.name()); });
}

bool AnimationState::setAnimation(int track, const std::string& name, bool loop) {
  bool known = false;
  auto e = makeEntry(track, name, loop, 0, known);
  if (!e) return false;
  Track& t = tracks_[static_cast<size_t>(track)];
  std::shared_ptr<TrackEntry> old = std::move(t.current);
  t.queue.clear();
  t.current = e;
  if (old) endEntry(*old);  // may change the track again; that is the listener's call
  return known;
}

bool AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
  bool known = false;
  auto e = makeEntry(track, name, loop, delay, known);
  if (!e) return false;
  Track& t = tracks_[static_cast<size_t>(track)];
  if (!t.current) t.current = e;
  else t.queue.push_back(e);
  return known;
}

void AnimationState::clearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  Track& t = tracks_[static_cast<size_t>(track)];
  std::shared_ptr<TrackEntry> old = std::move(t.current);
  t.current.reset();
  t.queue.clear();
  if (old) endEntry(*old);
}

void AnimationState::clearTracks() {
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) clearTrack(i);
}

const TrackEntry* AnimationState::current(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[static_cast<size_t>(track)].current.get();
}

size_t AnimationState::queued(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return 0;
  return tracks_[static_cast<size_t>(track)].queue.size();
}

bool AnimationState::still(int track, const TrackEntry* e) const {
  // Compares the entry's address, not its name: setting the same animation again also counts as a
  // change.
  return track < static_cast<int>(tracks_.size()) && tracks_[static_cast<size_t>(track)].current.get() == e;
}

void AnimationState::update(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) advanceTrack(i, dt);
}

void AnimationState::advanceTrack(int ti, double remaining) {
  // Guards against a zero-length looping animation spinning forever within one update.
  int spins = 0;
  // Zero time left still enters the loop, so a queued entry without delay starts in the same
  // update in which the one before it ends exactly.
  while (remaining >= 0 && still(ti, tracks_[static_cast<size_t>(ti)].current.get())) {
    // This shared copy keeps the entry alive when a listener replaces it, and keeps its address
    // from being reused while still compares against it.
    std::shared_ptr<TrackEntry> e = tracks_[static_cast<size_t>(ti)].current;
    if (!e) return;
    if (e->delay > 0) {
      if (remaining < e->delay) {
        e->delay -= remaining;
        return;
      }
      remaining -= e->delay;
      e->delay = 0;
    }
    if (!e->started) {
      e->started = true;
      if (onStart) guarded("skeleton start", e->name(), [&] { onStart(ti, e->name()); });
      if (!still(ti, e.get())) return;
    }
    const double d = e->animation->duration;
    const double t0 = e->time, t1 = t0 + remaining;
    const auto& events = e->animation->events;
    const bool reachesEnd = t1 >= d;
    // Events in [t0, t1), or [t0, d] when the play-through ends within this step. Each listener
    // call is guarded on its own: one that throws is reported and the animation plays on, so
    // it never fires the same event again every frame nor stalls what waits on its end.
    for (const SkeletonEvent& ev : events) {
      const double et = ev.time;
      if (et < t0) continue;
      // Stopping at the first event past the window relies on the events being sorted by time.
      if (reachesEnd ? et > d : et >= t1) break;
      if (onEvent) {
        guarded("skeleton event", ev.name, [&] { onEvent(ti, e->name(), ev); });
        if (!still(ti, e.get())) return;
      }
    }
    if (!reachesEnd) {
      e->time = t1;
      return;
    }
    // The surplus carries over: at time 0.8 of a 1 second animation, a 0.5 step gives t1 = 1.3 and
    // leaves 0.3 for the next loop or entry.
    remaining = t1 - d;
    e->time = d;
    ++e->completed;
    if (onComplete) {
      guarded("skeleton complete", e->name(), [&] { onComplete(ti, e->name(), e->completed); });
      if (!still(ti, e.get())) return;
    }
    // Looked up only now, since a listener that uses a higher track can grow tracks_. The queue is
    // also read after "complete", so an animation added by that listener ends the loop here.
    Track& t = tracks_[static_cast<size_t>(ti)];
    if (e->loop && t.queue.empty()) {
      e->time = 0;
      // A zero-length loop completes once per update. With no time left, the next play-through's
      // events at 0 wait for the next update.
      if (d <= 0 || ++spins > 100000 || remaining <= 0) return;
      continue;
    }
    // Played out (or giving way to the next one): end it and start the next.
    std::shared_ptr<TrackEntry> next;
    if (!t.queue.empty()) {
      next = t.queue.front();
      t.queue.pop_front();
    }
    t.current = next;
    endEntry(*e);
    if (!next || !still(ti, next.get())) return;
  }
}

}  // namespace tw

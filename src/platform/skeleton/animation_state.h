#pragma once
// Tracks of a skeleton: each plays one animation at a time (looping or once), with
// animations queued behind it. No GL, no scene graph: the skeleton node drives it.
//
// Timing: update(dt) walks every event and loop end crossed within dt in time order (per
// track, lower tracks first), however long dt is, so nothing is lost at a high time scale.
// An event at time t of a play-through fires when the play-through's clock passes t (an event
// at 0 fires on the first update, one at the duration just before "complete").
// Each play-through that ends fires "complete" (with the number of play-throughs so far);
// an animation that stops (played once, replaced, cleared, or a looping one giving way to a
// queued one at the end of its current play-through) fires "end". A queued animation starts
// `delay` seconds after the one before it ends. If a listener changes the track it is called
// for, the rest of that track's time for this update is dropped.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/skeleton/skeleton_data.h"

namespace tw {

struct TrackEntry {
  int track = 0;
  const AnimationData* animation = nullptr;
  bool loop = false;
  double delay = 0;   ///< still to wait before starting
  double time = 0;    ///< within the current play-through
  int completed = 0;  ///< play-throughs done
  bool started = false;
  const std::string& name() const { return animation->name; }
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 16;
  using TrackListener = std::function<void(int track, const std::string& animation)>;
  using CompleteListener = std::function<void(int track, const std::string& animation, int loopCount)>;
  using EventListener = std::function<void(int track, const std::string& animation, const SkeletonEvent& event)>;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  /// Replaces what the track plays (and drops its queue). False for a track outside 0..15, or
  /// for an unknown animation (reported once per name): that one still "plays" as a zero-length
  /// stand-in, once, so whoever waits for its complete or end is never left waiting.
  bool setAnimation(int track, const std::string& name, bool loop);
  /// Queues behind the track's last animation (plays at once on an empty track, after delay).
  bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void clearTrack(int track);
  void clearTracks();
  /// Advances every track by dt seconds (already scaled), firing listeners as it goes.
  void update(float dt);

  /// The entry playing (or waiting to play) on the track, or null.
  const TrackEntry* current(int track) const;
  size_t queued(int track) const;

  TrackListener onStart, onEnd;
  CompleteListener onComplete;
  EventListener onEvent;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::deque<std::shared_ptr<TrackEntry>> queue;
  };
  std::shared_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop, float delay, bool& known);
  void endEntry(const TrackEntry& e);
  void advanceTrack(int track, double dt);
  bool still(int track, const TrackEntry* e) const;

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  std::vector<std::string> reported_;
  std::deque<AnimationData> standIns_;  // zero-length stand-ins of unknown names
};

}  // namespace tw

// The drawing surface the director draws through; the render library derives its GL backend
// from it and adds what its commands need.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

namespace tw {

class GraphicsBackend {
 public:
  virtual ~GraphicsBackend() = default;
  virtual void beginFrame(const Color4F& clear) = 0;
  virtual void endFrame() = 0;
  virtual Size designSize() const = 0;
  /// Pixels per design point along each axis when a draw whose every pixel centre falls on a
  /// texel centre samples that texel alone (nearest); zero when it may filter.
  virtual Vec2 texelExactPixelScale() const { return {0, 0}; }

  // --- the frame cache. A backend may keep the picture of a frame's leading commands and show
  // it again, instead of running them, while those commands stay the same from frame to frame.
  struct CachePlan {
    size_t shown = 0;          ///< leading commands the picture shown stands for (0: none)
    size_t snapshotAfter = 0;  ///< take a new picture when this many commands have run (0: none)
  };
  virtual bool cachesFrames() const { return false; }
  /// Called once a frame, after beginFrame and before any command runs: `hashes` are the
  /// hashes of the frame's first `count` commands (up to the first one without a hash);
  /// `cutAllowed[i]` (i = 0..count) tells whether no clip is open after the first i commands.
  virtual CachePlan beginCommands(const uint64_t* hashes, const uint8_t* cutAllowed, size_t count) {
    (void)hashes, (void)cutAllowed, (void)count;
    return {};
  }
  /// Keeps the picture drawn so far (the plan's `snapshotAfter` commands have run).
  virtual void snapshot() {}
  /// Called once the frame's commands have run, while what they draw is still held by them.
  virtual void endCommands() {}
};

}  // namespace tw

#pragma once
// The event loop behind the websocket and TCP clients. It never runs on its own thread:
// poll() (once a frame, from the director) runs whatever is ready and returns at once.

#include <memory>

namespace tw {

class IoLoop {
 public:
  IoLoop();
  ~IoLoop();
  IoLoop(const IoLoop&) = delete;
  IoLoop& operator=(const IoLoop&) = delete;

  /// The loop the director pumps; clients use it unless given another.
  static IoLoop& shared();

  /// Runs every ready handler without blocking; returns how many ran.
  std::size_t poll();
  /// Blocks until one handler ran or maxWaitMs passed, then polls (for tools and tests).
  std::size_t wait(int maxWaitMs);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

/// Pumps the shared HTTP client and the shared loop once (the director's per-frame call).
void pollNetwork();

}  // namespace tw

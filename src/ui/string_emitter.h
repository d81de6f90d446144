// StringEmitter: texts that fly up in turn from its origin, one every 0.2 s, alternately to
// the left and to the right; it starts with the numbers 10, 20, ..., 3000 queued.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/ui/layout.h"

class StringEmitter : public tw::ui::Layout {
 public:
  static constexpr float kInterval = 0.2f;
  /// Builds the emitter and starts its timer.
  static std::shared_ptr<StringEmitter> create();
  /// Queues `text` after everything already queued.
  void pushStringIn(const std::string& text);
  /// Stops the timer (the queue is kept).
  void deleteSchedule();

  std::deque<std::string> stringTable;
  int direction = 0;  ///< side of the last text: 1 left, 0 right

 private:
  void emitNext();
};

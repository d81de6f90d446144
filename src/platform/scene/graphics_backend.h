// The drawing surface the director draws through; the render library derives its GL backend
// from it and adds what its commands need.
#pragma once

#include "platform/base/types.h"

namespace tw {

class GraphicsBackend {
 public:
  virtual ~GraphicsBackend() = default;
  virtual void beginFrame(const Color4F& clear) = 0;
  virtual void endFrame() = 0;
  virtual Size designSize() const = 0;
};

}  // namespace tw

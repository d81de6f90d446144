// A layer whose commands the backend may take for the last frame's moved by whole pixels (a
// map's maze while it scrolls): they are framed by MovedPartCommand's start and end.
#pragma once
#include <memory>

#include "platform/scene/node.h"

namespace tw {

class MovingLayer : public Layer {
 public:
  static std::shared_ptr<MovingLayer> create() { return std::make_shared<MovingLayer>(); }
  void visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) override;
};

}  // namespace tw

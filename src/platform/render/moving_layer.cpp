/*
 * Frames what Layer::visit queues between a start and an end marker; a hidden layer queues neither
 * marker.
 */
#include "platform/render/moving_layer.h"

#include "platform/render/render_commands.h"

namespace tw {

void MovingLayer::visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) {
  if (!isVisible()) return;
  q.emplace<MovedPartCommand>(0.f, true);
  Layer::visit(q, parentWorld, parentFlags);
  q.emplace<MovedPartCommand>(0.f, false);
}

}  // namespace tw

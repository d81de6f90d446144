/*
 * Draws a node's children and own content through the shape of a stencil node by queueing the clip
 * steps Begin, Content and End around them. The stencil is not a child, so this class passes enter
 * and exit on to it and visits it with this node's world transform.
 */
#include "platform/render/clipping_node.h"

#include <limits>

#include "platform/render/render_commands.h"
#include "platform/scene/render_queue.h"

namespace tw {

std::shared_ptr<ClippingNode> ClippingNode::create(std::shared_ptr<Node> stencil) {
  auto n = std::make_shared<ClippingNode>();
  n->setStencil(std::move(stencil));
  return n;
}

ClippingNode::ClippingNode() = default;

void ClippingNode::setStencil(std::shared_ptr<Node> stencil) {
  // A stencil swapped while the node is running must get the exit or enter call that onExit() and
  // onEnter() would otherwise give it.
  if (stencil_ && isRunning()) stencil_->onExit();
  stencil_ = std::move(stencil);
  if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
  if (stencil_) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) {
  if (!isVisible()) return;
  if (!stencil_) {  // nothing to clip with: children draw as they are
    Node::visit(q, parentWorld, parentFlags);
    return;
  }
  uint32_t flags = 0;
  AffineTransform world = computeWorld(parentWorld, parentFlags, flags);
  constexpr float kFirst = std::numeric_limits<float>::lowest();
  constexpr float kLast = std::numeric_limits<float>::max();
  // The group keeps the stencil, the clipped content and the end together at this node's place.
  q.pushGroup(getGlobalZOrder());
  // Begin, the stencil's group and Content share the lowest z, so their queueing order decides
  // between them. The inner group keeps the stencil's own z values from mixing with the content's.
  q.emplace<ClipCommand>(kFirst, ClipCommand::Step::Begin, inverted_, threshold_);
  q.pushGroup(kFirst);
  stencil_->visit(q, world, flags);
  q.popGroup();
  q.emplace<ClipCommand>(kFirst, ClipCommand::Step::Content);
  visitChildren(q, world, flags, true);
  draw(q, world, flags);
  visitChildren(q, world, flags, false);
  q.emplace<ClipCommand>(kLast, ClipCommand::Step::End);
  q.popGroup();
}

}  // namespace tw

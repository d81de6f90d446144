// A node whose children show only where its stencil node draws (or, inverted, only where it
// does not). Any node can be the stencil; with an alpha threshold below 1, only stencil pixels
// whose alpha is above it count. Clipping nodes nest.
#pragma once
#include <memory>

#include "platform/scene/node.h"

namespace tw {

class ClippingNode : public Node {
 public:
  static std::shared_ptr<ClippingNode> create(std::shared_ptr<Node> stencil = nullptr);
  ClippingNode();
  void setStencil(std::shared_ptr<Node> stencil);
  const std::shared_ptr<Node>& getStencil() const { return stencil_; }
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }
  /// 1 (default) = every drawn stencil pixel counts.
  void setAlphaThreshold(float t) { threshold_ = t; }
  float getAlphaThreshold() const { return threshold_; }

  void visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) override;
  void onEnter() override;
  void onExit() override;

 private:
  std::shared_ptr<Node> stencil_;
  bool inverted_ = false;
  float threshold_ = 1.f;
};

}  // namespace tw

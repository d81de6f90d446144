// Puts the request layer's network mask out of the way, so that a test's second tap lands on
// the control itself (the control's own guard must refuse it), and tells whether a mask lies
// on the running scene.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/director.h"
#include "platform/scene/node.h"
#include "ui/kit_net_ui.h"

namespace testsupport {

/// The network masks on the running scene.
inline std::vector<tw::Node*> networkMasks() {
  std::vector<tw::Node*> out;
  if (auto* scene = tw::Director::getInstance()->getRunningScene())
    for (const auto& c : scene->getChildren())
      if (c->getName() == KitNetUi::kMaskName) out.push_back(c.get());
  return out;
}

/// Takes every network mask off the running scene (the request layer's own removal later finds
/// none and does nothing).
inline void putNetworkMaskAside() {
  for (tw::Node* m : networkMasks()) m->removeFromParent();
}

}  // namespace testsupport

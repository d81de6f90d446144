// The request layer's network mask takes every touch while a request is out. A test of a
// screen's own guard against a second tap lifts it, so that the tap reaches the control and only
// the guard can stop it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/scene/node.h"
#include "ui/kit_net_ui.h"

namespace taskhalltest {

inline void liftNetworkMask(tw::Node* scene) {
  ASSERT_NE(scene, nullptr);
  std::vector<std::shared_ptr<tw::Node>> masks;
  for (const auto& c : scene->getChildren())
    if (c->getName() == KitNetUi::kMaskName) masks.push_back(c);
  ASSERT_FALSE(masks.empty()) << "the request puts its mask up";
  for (auto& m : masks) m->removeFromParent();
}

}  // namespace taskhalltest

// The kit's widgets behind the request layer's NetUi: the toast, the network mask
// ("NetworkRequestMask" from "ui/network_mask_layer.json" at UI_ZORDER x 10, a turning
// loading image, taking every touch) and the retry dialog (the error dialog at UI_ZORDER x 11 on
// the running scene; when that scene is replaced or covered before the player answers, the
// dialog is raised again on the scene that runs next, so the request is never dropped with it).
#pragma once

#include <memory>

#include "core/net_ui.h"

namespace tw {
class Node;
}

class KitNetUi final : public NetUi {
 public:
  static constexpr const char* kMaskName = "NetworkRequestMask";
  static constexpr const char* kMaskLayout = "ui/network_mask_layer.json";
  void toast(const std::string& text, const std::string& mode) override;
  void addNetworkMask() override;
  void removeNetworkMask() override;
  void retryDialog(const std::string& text, std::function<void()> onRetry,
                   std::function<void()> onCancel) override;
  /// A fresh network mask layer (not added anywhere).
  static std::shared_ptr<tw::Node> createNetworkMask();
};

/// Installs the kit as the request layer's NetUi and as the data models' toast, and routes
/// the buttons' click sound through uikit::playSound. Called once at start-up.
void installKitNetUi();

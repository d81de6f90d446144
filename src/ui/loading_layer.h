// LoadingLayer: a spinning-wheel overlay ("ui/loading.json", child "wheel") for the scene
// that was running when it was made.
#pragma once

#include <memory>

#include "platform/scene/node.h"

namespace tw {
class Scene;
}
namespace tw::ui {
class Widget;
}

class LoadingLayer : public tw::Node {
 public:
  static constexpr const char* kLayout = "ui/loading.json";
  static constexpr int kZOrder = 99999;
  static constexpr float kTurnSeconds = 2.f;
  static std::shared_ptr<LoadingLayer> create();
  /// Starts the wheel and adds the overlay to the remembered scene (if it still exists).
  void show();
  /// Stops the wheel and removes the overlay.
  void hide();
  tw::ui::Widget* wheel = nullptr;

 private:
  std::weak_ptr<tw::Node> scene_;
};

// Tutorial overlays that darken the screen except one hole: MaskLayer (a pointing hand; only
// touches that begin in the hole get through; a tap in the hole ends it), BlackLayer (every tap
// calls back, nothing is blocked) and FieldMaskLayer (opaque black outside a circle, no touch).
// Holes and touches are in world coordinates: add the overlay to a node at the world origin.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/node.h"

namespace tw {
class ClippingNode;
class EventListenerTouchOneByOne;
namespace ui {
class Widget;
}
}  // namespace tw

/// The ways to give a hole (the positional arguments of create, each optional).
struct MaskArgs {
  tw::Node* widget = nullptr;           ///< hole of its content size at its local origin
  std::optional<tw::Vec2> point;        ///< with `widget`: centre (or corner, see height == 1)
  tw::Node* rectWidget = nullptr;       ///< overrides widget and point
  std::optional<float> opacity;         ///< stored only
  std::string layoutPath;               ///< a layout laid under the overlay
  std::optional<float> x, y, width, height;  ///< lower-left corner and size, world points
};

class HoleOverlay : public tw::Layer {
 public:
  /// Stores the callback (when set) and the value handed to it.
  void setEndCallBack(std::function<void(std::any)> callback, std::any node = {});

  tw::Node* widget = nullptr;
  std::optional<tw::Vec2> posWidget;
  tw::Node* rectWidget = nullptr;
  float rectPosX = 0, rectPosY = 0, rectWidth = 0, rectHeight = 0;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  std::optional<float> alpha;
  std::string jsonAddress;
  std::shared_ptr<tw::ui::Widget> layout;
  std::shared_ptr<tw::ClippingNode> clippingNode;
  std::function<void(std::any)> callback;
  std::any node;

  /// Inside the hole, bounds included (world point).
  bool inHole(tw::Vec2 world) const {
    return world.x >= xMin && world.x <= xMax && world.y >= yMin && world.y <= yMax;
  }

 protected:
  void initData(const MaskArgs& args);
  /// Optional layout, shade over the hole, darkening outside it at `opacity`.
  void drawDarkening(uint8_t opacity, bool withShade);
  void callBack();
  std::shared_ptr<tw::EventListenerTouchOneByOne> listener_;
};

class MaskLayer : public HoleOverlay {
 public:
  static std::shared_ptr<MaskLayer> create(const MaskArgs& args);
  /// The usual form: a hole over one widget.
  static std::shared_ptr<MaskLayer> create(tw::Node* widget);
  void setHandPosition(float x, float y);
  void setHandPositionX(float x);
  void setHandPositionY(float y);

  std::shared_ptr<tw::Node> armatureHand;
  bool isBeganFalse = false;
};

class BlackLayer : public HoleOverlay {
 public:
  static std::shared_ptr<BlackLayer> create(const MaskArgs& args);
};

class FieldMaskLayer : public HoleOverlay {
 public:
  static constexpr float kRadius = 324;
  static std::shared_ptr<FieldMaskLayer> create(const MaskArgs& args);
};

/// A pointing hand that bobs forever (the tutorial's hand), global z-order 10.
std::shared_ptr<tw::Node> makeTutorialHand();

// The guide chain's tip: a bubble with the step's text or picture, an arrow at the target and a
// touch area over it. A tap in the area (or, in tap-anywhere mode, anywhere) ends the tip:
// the arrow goes, the continuation runs with the target, the tip removes itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

/// The arguments of TipsLayer::create, in the order of the chain's call.
struct TipsArgs {
  std::string text;
  std::string picture;
  nlohmann::json upOrDown = false;
  tw::Vec2 point;                 ///< lower-left of the area, in the target parent's space
  tw::Node* target = nullptr;
  float scale = 0.5f;
  float offsetX = 0, offsetY = 0;
  float rotate = 0;
  bool clickSign = false;
  std::function<void(tw::Node*)> continuation;
  int animType = 1;               ///< 1, 2, or -1 for no arrow
  bool commonClick = false;       ///< tap-anywhere mode
  nlohmann::json dialogOffsetX = 0, dialogOffsetY = 0;  ///< "" reads as 0
};

class TipsLayer : public tw::ui::Layout {
 public:
  static constexpr int kArrowZ = 1000002, kTouchZ = 1000003;
  static std::shared_ptr<TipsLayer> create(const TipsArgs& args);
  /// Tip args from a guide step record (desc, dialogPathImage, scale, offsets, animType, ...).
  static TipsArgs argsFromStep(const nlohmann::json& step);
  /// A tap ending on the layout or bubble removes the tip (no continuation).
  void setTouchRemove();
  /// In the touch area (a point in the target parent's space).
  bool inArea(tw::Vec2 p) const;

  std::string data, dialogPathImage;
  nlohmann::json isUp;
  tw::Vec2 pos;
  tw::Node* node = nullptr;
  float scale = 0.5f, _offsetX = 0, _offsetY = 0, rotate = 0;
  bool isUseClilckSign = false;
  std::function<void(tw::Node*)> callback;
  int _animType = 1;
  bool isCommonClick = false;
  float dialogOffsetX = 0, dialogOffsetY = 0;
  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::Widget *textContainer = nullptr, *text = nullptr, *Img_text = nullptr, *img_npc = nullptr;
  tw::ui::Widget *pnl_posUp = nullptr, *pnl_posDown = nullptr;
  std::shared_ptr<tw::Node> arrow;
  std::shared_ptr<tw::Node> clippingNode;
  bool isBeganFalse = false;

 private:
  void initData();
  void setMaskLayer();
  void finish();
};

/// An arrow of kind 1 or 2 (the skeleton animations "anim/500002" / "anim/500003" when
/// present, else a drawn arrow), playing "idle" in a loop.
std::shared_ptr<tw::Node> makeGuideArrow(int kind);

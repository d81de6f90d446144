// The hub's bottom tab bar: five tab images; a tap on another tab raises it by 12 points,
// puts the others at height 0 and hands the tab's short name to the callback.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/layout.h"

class BottomWidget : public tw::ui::Layout {
 public:
  using Callback = std::function<void(const std::string& tab)>;  ///< "other", "risk", ...
  static std::shared_ptr<BottomWidget> create(Callback callBack = {});
  /// False when `name` is the current tab; else raises it, lowers the rest, makes it current.
  bool setBtnStatus(const std::string& name);
  /// Short name handed to the callback for a tab image name ("img_main_risk" -> "risk").
  static std::string shortName(const std::string& imageName);

  /// While the page above shows a pop-up, the page draws the tab strip itself, under its
  /// pop-ups (`drawStrip`), and the bar leaves it out of its own drawing.
  void setStripLifted(bool lifted) { stripLifted = lifted; }
  bool isStripLifted() const { return stripLifted; }
  void drawStrip(tw::RenderQueue& q);
  void visit(tw::RenderQueue& q, const tw::AffineTransform& parentWorld, uint32_t parentFlags) override;

  Callback callBack;
  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::Widget *pnl_bottom = nullptr, *pnl_up = nullptr;
  static constexpr std::array<const char*, 5> btnArray{"img_main_other", "img_main_risk", "img_main_leader",
                                                       "img_main_round", "img_main_more"};
  std::optional<std::string> curLayer;

 private:
  bool stripLifted = false, stripSetAside = false;
};

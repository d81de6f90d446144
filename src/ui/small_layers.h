// Small shared layers: RuleLayer (the rules of a game mode in a scrolling pop-up) and
// TipSkipTextLayer (the "tap anywhere to skip" line at the bottom of the screen).
#pragma once

#include <memory>
#include <string>

#include "platform/scene/node.h"

namespace tw::ui {
class ScrollView;
class Text;
class Widget;
}  // namespace tw::ui
class PopLayoutEffect;

class RuleLayer : public tw::Node {
 public:
  static constexpr const char* kLayout = "ui/common_rule.json";
  static constexpr int TYPE_PVP = 1, TYPE_COLOSSEUM = 2, TYPE_FIGHTSKILL = 3, TYPE_HANAFUDA = 4,
                       TYPE_PRACTISE = 5, TYPE_HOTWELL = 6;
  /// The rule text of a mode, read once from the rule table (`desc` of rows 1..6); "" for any
  /// other mode or a missing row.
  static const std::string& ruleText(int mode);
  /// Builds the pop-up for `mode`; the caller adds it as its child.
  static std::shared_ptr<RuleLayer> create(int mode);

  int sceneType = 0;
  tw::ui::Widget* btn_cancel = nullptr;
  tw::ui::ScrollView* srv = nullptr;
  tw::ui::Text* label = nullptr;
  PopLayoutEffect* popup() const { return popup_.get(); }

 private:
  std::shared_ptr<PopLayoutEffect> popup_;
};

class TipSkipTextLayer : public tw::Node {
 public:
  static constexpr const char* kText = "轻触屏幕任意位置跳过";
  /// Adds the hint to the running scene (z-order 0) and returns it; null without a scene.
  static std::shared_ptr<TipSkipTextLayer> show();
  tw::ui::Text* label = nullptr;
};

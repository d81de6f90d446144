// Small shared layers: RuleLayer (the rules of a game mode in a scrolling pop-up) and
// TipSkipTextLayer (the "tap anywhere to skip" line at the bottom of the screen).
#pragma once

#include <array>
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
  /// The rule text of a mode, from the class's copy of the rule table (`desc` of rows 1..6,
  /// read at first use); "" for any other mode or a missing row.
  static const std::string& ruleText(int mode);
  /// Reads the six rule texts from the rule table again (the first `ruleText` does it by
  /// itself; call this after the table or the search path changed).
  static void loadRuleTexts();
  /// Builds the pop-up for `mode`; the caller adds it as its child.
  static std::shared_ptr<RuleLayer> create(int mode);

  int sceneType = 0;
  tw::ui::Widget* btn_cancel = nullptr;
  tw::ui::ScrollView* srv = nullptr;
  tw::ui::Text* label = nullptr;
  PopLayoutEffect* popup() const { return popup_.get(); }

 private:
  std::shared_ptr<PopLayoutEffect> popup_;
  static std::array<std::string, 7> ruleTexts_;  // by mode; slot 0 is the empty text
  static bool ruleTextsLoaded_;
};

class TipSkipTextLayer : public tw::Node {
 public:
  static constexpr const char* kText = "轻触屏幕任意位置跳过";
  /// Adds the hint to the running scene (z-order 0) and returns it; null without a scene.
  static std::shared_ptr<TipSkipTextLayer> show();
  tw::ui::Text* label = nullptr;
};

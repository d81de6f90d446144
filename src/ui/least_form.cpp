/*
 * Draws a plain text page in code, without a layout file. buildLeastForm() places everything at
 * fixed coordinates on one panel, which the parent then owns, and returns a plain pointer to the
 * back button that lives as long as the page does. leastFormText() turns JSON values into text
 * suitable for its lines.
 */
#include "ui/least_form.h"

#include "platform/scene/node.h"
#include "platform/ui/button.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "ui/ui_kit.h"

namespace uikit {

tw::ui::Button* buildLeastForm(tw::Node& parent, const std::string& title,
                               const std::vector<std::string>& lines, std::function<void()> onBack) {
  const tw::Size size{1334, 750};
  auto panel = tw::ui::Layout::create();
  panel->setName("Panel_least_form");
  panel->setContentSize(size);
  panel->setBackgroundColorEnabled(true);
  panel->setBackgroundColor(tw::Color3B{20, 24, 36});
  panel->setBackgroundColorOpacity(220);
  // The panel takes the touches, so nothing under the page reacts.
  panel->setTouchEnabled(true);
  panel->setSwallowTouches(true);
  parent.addChild(panel);

  const std::string font = fontOrDefault(kGameFont);
  auto heading = tw::ui::Text::create(title, font, 40);
  heading->setName("Text_title");
  heading->setPosition({size.width / 2, size.height - 120});
  panel->addChild(heading);
  // The first line sits at 750 - 220 = 530 and each further one 40 lower, so the third is at 450.
  float y = size.height - 220;
  int n = 0;
  for (const std::string& line : lines) {
    auto text = tw::ui::Text::create(line, font, 24);
    text->setName("Text_line_" + std::to_string(++n));
    text->setPosition({size.width / 2, y});
    panel->addChild(text);
    y -= 40;
  }

  auto back = tw::ui::Button::create();
  back->setName("Button_back");
  back->ignoreContentAdaptWithSize(false);
  back->setContentSize({220, 70});
  back->setTitleText("返回");
  back->setTitleFontName(font);
  back->setTitleFontSize(30);
  back->setClickSound(kBackSound);
  back->setPosition({size.width / 2, 110});
  // Gives the button its visible colour: same size and position, and added to the panel first so
  // that it lies beneath the title.
  auto frame = tw::ui::Layout::create();
  frame->setContentSize({220, 70});
  frame->setBackgroundColorEnabled(true);
  frame->setBackgroundColor(tw::Color3B{90, 110, 160});
  frame->setBackgroundColorOpacity(255);
  frame->setAnchorPoint({0.5f, 0.5f});
  frame->setPosition({size.width / 2, 110});
  panel->addChild(frame);
  panel->addChild(back);
  back->setTouchEnabled(true);
  // The listener is stored in the button, so capturing the shared_ptr would keep the button alive
  // through itself.
  tw::ui::Button* raw = back.get();
  back->addTouchEventListener([raw, onBack = std::move(onBack)](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended || !raw->isEnabled()) return;
    // Disabled before the callback, which may remove the page; raw is not touched after that.
    raw->setEnabled(false);
    if (onBack) onBack();
  });
  return raw;
}

// Strings come back whole and without quotes; only dumped JSON is shortened. Invalid UTF-8 in a
// dump is replaced instead of throwing.
std::string leastFormText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "-";
  // Long records are cut (ASCII-escaped first, so the cut never splits a character).
  std::string text = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  // 80 characters stay as they are; 81 become 77 plus the three dots, again 80.
  if (text.size() > 80) text = text.substr(0, 77) + "...";
  return text;
}

}  // namespace uikit

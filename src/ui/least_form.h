// The least form of a result page that a subsystem has not drawn yet: a dim full-screen panel
// that takes every touch, a title, one line per thing the page was given, and a back button.
// The pages built on it name their widgets "Text_title", "Text_line_N" (from 1) and
// "Button_back".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tw {
class Node;
namespace ui {
class Button;
class Layout;
}  // namespace ui
}  // namespace tw

namespace uikit {

/// Builds the page into `parent` (sized 1334 x 750) and returns its back button, whose release
/// plays the back sound, disables the button (so a second tap does nothing) and calls `onBack`.
tw::ui::Button* buildLeastForm(tw::Node& parent, const std::string& title,
                               const std::vector<std::string>& lines, std::function<void()> onBack);
/// A value as a page line shows it: text as it is, null as "-", anything else as JSON.
std::string leastFormText(const nlohmann::json& value);

}  // namespace uikit

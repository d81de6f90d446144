// RichTextWidget: rich text from a small tag markup. A text run is "<t ...>text</t>" with the
// optional settings font=, size= and color=r,g,b (blank separated) in its opening tag; an
// image is "<p>path</p>". Every piece takes a number from 1 in order, also one of no known kind.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/rich_text.h"

class RichTextWidget : public tw::ui::RichText {
 public:
  static constexpr const char* kDefaultFont = "fonts/cosong.ttf";
  static std::shared_ptr<RichTextWidget> create();
  /// Replaces the content by the elements of `markup`.
  void setRichText(std::string_view markup);

  /// The elements placed by the last setRichText, by their piece number.
  std::map<int, tw::ui::RichElement> tableItem;
};

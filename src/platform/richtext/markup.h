#pragma once
// Tag markup of the rich-text label.
//
//   <div fontName="ui/fonts/a.ttf" fontSize=24 fontColor=#RRGGBB shadow=... outline=... glow=...>
//     text, nested divs, <img .../>, <br/>
//   </div>
//   <img src="ui/icon.png" scale=0.5 rotation=30 visible=false/>
//
// Attribute values are quoted ("..." or '...') or bare (up to white space, '>' or "/>");
// names are case-sensitive as written above. A div's attributes apply to everything inside it
// and override the enclosing div's; an attribute it does not name is inherited.
//   fontColor  #RRGGBB or #RRGGBBAA
//   shadow     #RRGGBB[AA][,dx,dy]  (offset in points, default 2,-2); "true" = black at 2,-2;
//              "false" = none
//   outline    #RRGGBB[AA][,width]  (width in points 1..8, default 1); "false" = none
//   glow       #RRGGBB[AA][,size]   (a soft halo, size 1..8, default 3); "false" = none
//   scale      a positive number; rotation in degrees clockwise; visible true/false/1/0
// Entities &lt; &gt; &amp; &quot; &apos; &#N; &#xH; are decoded in text and values; "\n" and
// <br/> break the line. A '<' that is not followed by a letter or '/' is plain text.
// Anything else malformed (unknown tag or attribute, unclosed or mismatched div, bad value,
// nesting deeper than 32) makes the whole text plain (see parseRichMarkup).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace tw {

struct RichStyle {
  std::string fontName;  ///< "" = the render library's default font
  float fontSize = 24;
  Color4B color{255, 255, 255, 255};
  bool shadow = false;
  Color4B shadowColor{0, 0, 0, 255};
  Vec2 shadowOffset{2, -2};
  int outline = 0;  ///< width in points, 0 = none
  Color4B outlineColor{0, 0, 0, 255};
  int glow = 0;  ///< halo size in points, 0 = none
  Color4B glowColor{255, 255, 255, 255};
  bool operator==(const RichStyle&) const = default;
};

struct RichElement {
  enum class Kind : uint8_t { Text, Image, LineBreak };
  Kind kind = Kind::Text;
  std::string text;  ///< Text: UTF-8, no line breaks inside
  RichStyle style;
  std::string src;   ///< Image
  float scale = 1, rotation = 0;
  bool visible = true;
};

struct MarkupResult {
  std::vector<RichElement> elements;
  bool ok = true;      ///< false: the markup was malformed and `elements` is the plain text
  std::string error;   ///< why, when !ok
};

/// Parses markup with `base` as the outermost style. Never throws.
MarkupResult parseRichMarkup(std::string_view markup, const RichStyle& base);
/// The text as it stands, split at '\n' only (no markup is interpreted).
std::vector<RichElement> plainTextElements(std::string_view text, const RichStyle& base);

}  // namespace tw

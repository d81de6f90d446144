// TrueType text rasterisation through SDL_ttf (fonts opened once per file, size and outline).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace tw {

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextStyle {
  std::string fontFile;           ///< "" = the default font; "file.ttc#2" = face 2 of a collection
  float fontSize = 24;            ///< points
  Color4B color{255, 255, 255, 255};
  int outline = 0;                ///< outline width in points, 0 = none
  Color4B outlineColor{0, 0, 0, 255};
  float wrapWidth = 0;            ///< 0 = break only at '\n'
  TextAlign align = TextAlign::Left;
  bool operator==(const TextStyle&) const = default;
};

/// The default font: the CJK font at /usr/share/fonts/truetype/wqy/wqy-microhei.ttc unless set.
const std::string& defaultFontPath();
void setDefaultFontPath(std::string path);

struct RasterText {
  std::vector<uint8_t> rgba;  ///< top row first
  int width = 0, height = 0;
};

/// Renders UTF-8 text; false (with *error) when the font cannot be opened or the text is not
/// renderable. Empty text gives a 0 x 0 result and true.
bool rasterizeText(const std::string& utf8, const TextStyle& style, RasterText& out, std::string* error = nullptr);
/// Number of rasterisations done so far (labels re-render only when their text or style change).
size_t textRasterCount();
/// Closes every opened font (before TTF shutdown).
void closeAllFonts();

}  // namespace tw

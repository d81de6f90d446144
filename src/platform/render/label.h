// Text nodes: Label (TrueType through SDL_ttf, one texture per text + style, shared and
// re-rendered only when the text or style changes) and BitmapLabel (our bitmap font format,
// see docs/bitmap-font.md). Anchor (0.5, 0.5); the content size is the measured text size.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/sprite.h"

namespace tw {

class Label : public Sprite {
 public:
  /// `fontFile` "" = the default (CJK) font. Rendering errors are printed and leave the label empty.
  static std::shared_ptr<Label> create(const std::string& text, const std::string& fontFile = "",
                                       float fontSize = 24, float wrapWidth = 0, TextAlign align = TextAlign::Left);
  static std::shared_ptr<Label> createWithStyle(const std::string& text, const TextStyle& style);
  Label();

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setStyle(const TextStyle& style);
  const TextStyle& getStyle() const { return style_; }
  void setFontFile(const std::string& file);
  void setFontSize(float size);
  void setTextColor(const Color4B& color);
  void enableOutline(const Color4B& color, int width);
  void disableOutline();
  /// Lines wrap at this width (points); 0 = only at '\n'.
  void setMaxLineWidth(float width);
  void setAlignment(TextAlign align);
  const std::string& lastError() const { return error_; }
  /// Forgets the shared text textures (labels keep theirs).
  static void clearTextCache();

 private:
  void refresh();
  std::string text_;
  TextStyle style_;
  std::string error_;
};

/// Glyphs of one bitmap font image.
struct BitmapFont {
  struct Glyph {
    Rect rect;        ///< in the image, pixels, origin top-left
    float xOffset = 0, yOffset = 0, advance = 0;
  };
  TexturePtr texture;
  float lineHeight = 0;
  std::map<uint32_t, Glyph> glyphs;
  /// Parses the text format; false with *error (line number and reason) when malformed.
  bool parse(const std::string& text, std::string* error);
  /// Loads (and caches) a font file; nullptr with *error on failure.
  static std::shared_ptr<BitmapFont> load(const std::string& file, std::string* error = nullptr);
  static void clearCache();
};

class BitmapLabel : public Node {
 public:
  /// nullptr when the font cannot be loaded (reported on stderr).
  static std::shared_ptr<BitmapLabel> create(const std::string& text, const std::string& fontFile);
  BitmapLabel();
  void setFont(std::shared_ptr<BitmapFont> font);
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 private:
  void layout();
  std::shared_ptr<BitmapFont> font_;
  std::string text_;
  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
};

}  // namespace tw

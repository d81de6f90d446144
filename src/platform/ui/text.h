#pragma once
// Text (a TTF label widget: colour, outline, wrapping inside an area, alignment) and
// TextBMFont (digits and short texts in a bitmap font).
#include "platform/ui/draw_util.h"
#include "platform/ui/widget.h"

namespace tw {
class BitmapLabel;
}

namespace tw::ui {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Text : public Widget {
 public:
  static std::shared_ptr<Text> create(const std::string& text = "", const std::string& font = "", float size = 20);
  Text();
  const char* kind() const override { return "Text"; }

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  /// Characters (not bytes) in the text.
  size_t getStringLength() const;
  void setFontName(const std::string& font);
  const std::string& getFontName() const { return style_.fontFile; }
  void setFontSize(float size);
  float getFontSize() const { return style_.fontSize; }
  /// The glyphs' colour (the node colour still tints on top).
  void setTextColor(Color4B c);
  Color4B getTextColor() const { return style_.color; }
  void enableOutline(Color4B c, int size);
  void disableOutline();
  int getOutlineSize() const { return style_.outline; }
  /// Area the text wraps and aligns in; 0x0 = one line (breaks only at '\n'), sized to fit.
  void setTextAreaSize(const Size& s);
  Size getTextAreaSize() const { return area_; }
  void setTextHorizontalAlignment(HAlign a);
  HAlign getTextHorizontalAlignment() const { return hAlign_; }
  void setTextVerticalAlignment(VAlign a) { vAlign_ = a; }
  VAlign getTextVerticalAlignment() const { return vAlign_; }
  /// Size of the rendered text itself.
  Size getAutoRenderSize() const { return image_.size(); }
  void setContentSize(const Size& s) override;

  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;

 private:
  void render();
  std::string text_;
  TextStyle style_;
  Size area_;
  HAlign hAlign_ = HAlign::Left;
  VAlign vAlign_ = VAlign::Top;
  TextImage image_;
};

class TextBMFont : public Widget {
 public:
  static std::shared_ptr<TextBMFont> create(const std::string& text = "", const std::string& fontFile = "");
  TextBMFont();
  const char* kind() const override { return "TextBMFont"; }

  /// The bitmap-font file; one that cannot be loaded shows the text in the default TTF font.
  void setFntFile(const std::string& file);
  const std::string& getFntFile() const { return font_; }
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  void visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) override;
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;

 private:
  void build();
  std::string text_, font_;
  std::shared_ptr<BitmapLabel> label_;
  bool built_ = false, failed_ = false;
  TextImage fallback_;
};

}  // namespace tw::ui

#pragma once
// RichText: a run of text pieces (each with its own colour, opacity, font and size) and
// images, wrapped at a width (0 = one line, breaking only at newline elements). Text is shown
// exactly as given: it is never read as markup.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/draw_util.h"
#include "platform/ui/widget.h"

namespace tw::ui {

struct RichElement {
  enum class Type { Text, Image, NewLine };
  Type type = Type::Text;
  int tag = 0;
  Color3B color{255, 255, 255};
  uint8_t opacity = 255;
  std::string text;   // Text
  std::string font;   // Text: "" = the default font
  float fontSize = 20;
  std::string image;  // Image
  float scale = 1;    // Image

  static RichElement makeText(std::string text, Color3B c = {255, 255, 255}, uint8_t opacity = 255,
                              std::string font = "", float size = 20, int tag = 0);
  static RichElement makeImage(std::string image, Color3B c = {255, 255, 255}, uint8_t opacity = 255,
                               float scale = 1, int tag = 0);
  static RichElement makeNewLine(int tag = 0);
};

class RichText : public Widget {
 public:
  static std::shared_ptr<RichText> create();
  RichText();
  const char* kind() const override { return "RichText"; }

  /// Replaces every element at once (one layout pass).
  void setElements(std::vector<RichElement> elements);
  void pushBackElement(const RichElement& e);
  /// Inserts before `index` (at the end when past it).
  void insertElement(const RichElement& e, size_t index);
  void removeElement(size_t index);
  void clearElements();
  const std::vector<RichElement>& getElements() const { return elements_; }
  /// Width to wrap at (0 = no wrapping).
  void setWrapWidth(float w);
  float getWrapWidth() const { return wrapWidth_; }
  void setLineSpacing(float s) { lineSpacing_ = s; formatText(); }
  /// Number of laid-out lines.
  size_t getLineCount() const { return lines_.size(); }
  /// The text of each laid-out line (images as U+FFFC), for checks and tools.
  std::vector<std::string> getLineTexts() const;
  /// Lays the elements out (done after every change; the size follows the content).
  void formatText();

  void visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) override;
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;

 private:
  struct Piece {
    bool image = false;
    std::string text;
    std::shared_ptr<TextImage> textImage;
    std::shared_ptr<ImageSource> source;
    Size size;
    Vec2 at;  // bottom-left in the widget
    Color4B color;
  };
  struct Line {
    std::vector<Piece> pieces;
    float width = 0, height = 0;
  };
  std::vector<RichElement> elements_;
  std::vector<Line> lines_;
  float wrapWidth_ = 0, lineSpacing_ = 0;
  bool imagesPending_ = false;
};

/// Width in points of `text` in a font (the default font when "" or not found) and size.
float measureTextWidth(const std::string& text, const std::string& font, float size);

}  // namespace tw::ui

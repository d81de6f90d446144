/*
 * Shows text in two widgets, one for TTF fonts and one for bitmap fonts. In Text, a setter that
 * changes the look of the glyphs or the wrapping stores its value and calls render(), which
 * updates image_ and the widget's size; draw() then only places that image in the box. TextBMFont
 * adds a BitmapLabel child once its font has loaded and draws fallback_ itself while it has none.
 * build() makes that choice, and visit() calls it again until a named font has been tried.
 */
#include "platform/ui/text.h"

#include "platform/base/utf8.h"
#include "platform/render/label.h"

namespace tw::ui {

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& font, float size) {
  auto t = std::make_shared<Text>();
  t->style_.fontFile = font;
  t->style_.fontSize = size > 0 ? size : 20;
  // The font and size are already in place, so the render() inside setString() uses them.
  t->setString(text);
  return t;
}

Text::Text() {
  setAnchorPoint(Vec2{0.5f, 0.5f});
  style_.fontSize = 20;
}

std::shared_ptr<Widget> Text::createCloneInstance() const { return Text::create(); }

void Text::copySpecialProperties(const Widget& model) {
  Widget::copySpecialProperties(model);
  auto& m = static_cast<const Text&>(model);
  text_ = m.text_;
  style_ = m.style_;
  area_ = m.area_;
  hAlign_ = m.hAlign_;
  vAlign_ = m.vAlign_;
  image_ = m.image_;
  if (area_.width > 0 || area_.height > 0) Widget::setContentSize(area_);
  else Widget::setContentSize(image_.size());
}

void Text::setString(const std::string& text) {
  // The image is compared too, so a stored text that the image does not show yet is still
  // rendered.
  if (text == text_ && image_.text() == text) return;
  text_ = text;
  render();
}

size_t Text::getStringLength() const { return utf8::length(text_); }

void Text::setFontName(const std::string& font) { style_.fontFile = font; render(); }
void Text::setFontSize(float size) {
  // A size outside the range, or NaN, leaves the current one in place.
  if (size > 0 && size < 1000) style_.fontSize = size;
  render();
}
void Text::setTextColor(Color4B c) { style_.color = c; render(); }
void Text::enableOutline(Color4B c, int size) {
  style_.outlineColor = c;
  style_.outline = size > 0 ? size : 0;
  render();
}
void Text::disableOutline() { style_.outline = 0; render(); }

void Text::setTextAreaSize(const Size& s) {
  // A negative side becomes 0, which means that side follows the rendered text.
  area_ = Size{std::max(0.f, s.width), std::max(0.f, s.height)};
  render();
}

void Text::setTextHorizontalAlignment(HAlign a) { hAlign_ = a; render(); }

void Text::setContentSize(const Size& s) {
  // A size given from outside becomes the text area (wrapping inside it).
  setTextAreaSize(s);
}

void Text::render() {
  TextStyle st = style_;
  st.wrapWidth = area_.width;
  st.align = hAlign_ == HAlign::Left ? TextAlign::Left : hAlign_ == HAlign::Center ? TextAlign::Center : TextAlign::Right;
  image_.set(text_, st);
  if (area_.width > 0 || area_.height > 0) {
    // Each side is chosen alone: an area of 200x0 around an image of 180x48 gives 200x48. The base
    // method is named because the override in this class leads back to render() and would recurse
    // without end.
    Widget::setContentSize(Size{area_.width > 0 ? area_.width : image_.size().width,
                                area_.height > 0 ? area_.height : image_.size().height});
  } else {
    Widget::setContentSize(image_.size());
  }
}

void Text::draw(RenderQueue& q, const AffineTransform& world, uint32_t) {
  if (text_.empty()) return;
  const Size box = getContentSize(), ts = image_.size();
  float x = 0, y = 0;
  // This places the whole image, while the style's align deals with its lines. A box of 200 and an
  // image of 120 give x = 40 centred and 80 at the right; y counts from the bottom, so Bottom
  // needs no offset.
  if (hAlign_ == HAlign::Center) x = (box.width - ts.width) / 2;
  if (hAlign_ == HAlign::Right) x = box.width - ts.width;
  if (vAlign_ == VAlign::Top) y = box.height - ts.height;
  if (vAlign_ == VAlign::Center) y = (box.height - ts.height) / 2;
  image_.draw(q, getGlobalZOrder(), world, Vec2{x, y}, Color4B{getDisplayedColor(), getDisplayedOpacity()});
}

// --- TextBMFont

std::shared_ptr<TextBMFont> TextBMFont::create(const std::string& text, const std::string& fontFile) {
  auto t = std::make_shared<TextBMFont>();
  t->font_ = fontFile;
  t->setString(text);
  return t;
}

TextBMFont::TextBMFont() { setAnchorPoint(Vec2{0.5f, 0.5f}); }
std::shared_ptr<Widget> TextBMFont::createCloneInstance() const { return TextBMFont::create(); }

void TextBMFont::copySpecialProperties(const Widget& model) {
  Widget::copySpecialProperties(model);
  auto& m = static_cast<const TextBMFont&>(model);
  font_ = m.font_;
  setString(m.text_);
}

void TextBMFont::setFntFile(const std::string& file) {
  if (file == font_) return;
  font_ = file;
  built_ = failed_ = false;
  // The old label has to go, since build() would otherwise keep showing the text in the previous
  // font.
  if (label_) { label_->removeFromParent(); label_.reset(); }
  build();
}

void TextBMFont::setString(const std::string& text) {
  text_ = text;
  build();
}

void TextBMFont::build() {
  // The font's image needs a GL context: without one this waits for the first draw.
  if (!built_ && !font_.empty() && canMakeTextures()) {
    // Set before loading, so a font that fails is tried once and not again on each visit().
    built_ = true;
    std::string error;
    auto font = BitmapFont::load(font_, &error);
    failed_ = font == nullptr;
    if (font) {
      label_ = std::make_shared<BitmapLabel>();
      label_->setFont(font);
      label_->setAnchorPoint(Vec2{0, 0});
      addProtectedChild(label_, 0);
    }
  }
  if (label_) {
    label_->setString(text_);
    Widget::setContentSize(label_->getContentSize());
  } else if (font_.empty() || failed_ || !canMakeTextures()) {
    TextStyle st;
    st.fontSize = 24;
    // This also covers the wait for a GL context, so the widget has a size before its label
    // exists.
    fallback_.set(text_, st);
    Widget::setContentSize(fallback_.size());
  }
}

void TextBMFont::visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) {
  // Building before the base visit lets a label added here take part in the same pass.
  if (!built_ && !font_.empty()) build();
  Widget::visit(q, parentWorld, parentFlags);
}

void TextBMFont::draw(RenderQueue& q, const AffineTransform& world, uint32_t) {
  // The label is a child node and draws itself; only the fallback is drawn here.
  if (label_ || text_.empty()) return;
  fallback_.draw(q, getGlobalZOrder(), world, Vec2{0, 0}, Color4B{getDisplayedColor(), getDisplayedOpacity()});
}

}  // namespace tw::ui

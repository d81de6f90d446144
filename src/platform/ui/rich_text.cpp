/*
 * Turns a list of text, image and newline elements into lines of positioned pieces and draws them.
 * Changes to the elements, the wrap width or the line spacing end in formatText, which throws the
 * old lines away and builds them anew from elements_, measuring text through a shared font cache.
 * It then sets the widget's size from the result. Drawing reads the finished lines and applies the
 * widget's current colour and opacity, so a fade needs no new layout. Images without a known size
 * are laid out again from visit, before the drawing pass.
 */
#include "platform/ui/rich_text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>

#include "platform/base/utf8.h"
#include "platform/render/resources.h"

namespace tw::ui {

RichElement RichElement::makeText(std::string text, Color3B c, uint8_t opacity, std::string font, float size, int tag) {
  RichElement e;
  e.type = Type::Text;
  e.text = std::move(text);
  e.color = c;
  e.opacity = opacity;
  e.font = std::move(font);
  // Zero, negative, not-a-number and values from 1000 up all become 20, so layout can rely on a
  // usable size.
  e.fontSize = size > 0 && size < 1000 ? size : 20;
  e.tag = tag;
  return e;
}

RichElement RichElement::makeImage(std::string image, Color3B c, uint8_t opacity, float scale, int tag) {
  RichElement e;
  e.type = Type::Image;
  e.image = std::move(image);
  e.color = c;
  e.opacity = opacity;
  // A scale that is zero, negative or not finite becomes 1, since it multiplies the piece's size
  // in formatText.
  e.scale = std::isfinite(scale) && scale > 0 ? scale : 1;
  e.tag = tag;
  return e;
}

RichElement RichElement::makeNewLine(int tag) {
  RichElement e;
  e.type = Type::NewLine;
  e.tag = tag;
  return e;
}

namespace {
// Fonts are cached by name and whole pixel size, so 19.6 and 20 share one entry, and sizes that
// round to 0 use 1. The cache keeps the pointers for later calls, so callers must not close them.
// A failed TTF_Init is not cached and is tried again on the next call.
TTF_Font* measuringFont(const std::string& font, float size) {
  static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  const int px = std::max(1, static_cast<int>(std::lround(size)));
  auto key = std::make_pair(font, px);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* f = nullptr;
  if (!font.empty()) {
    const std::string path = resolvePath(font);
    if (!path.empty()) f = TTF_OpenFont(path.c_str(), px);
  }
  if (!f) f = TTF_OpenFont(defaultFontPath().c_str(), px);
  fonts[key] = f;  // a font that cannot be opened is remembered as null
  return f;
}
}  // namespace

float measureTextWidth(const std::string& text, const std::string& font, float size) {
  if (text.empty()) return 0;
  TTF_Font* f = measuringFont(font, size);
  int w = 0, h = 0;
  if (f && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) return static_cast<float>(w);
  // For example, 5 characters at size 20 count as 5 * 20 * 0.6 = 60 wide. Characters are counted,
  // not bytes, so Chinese text is not overestimated threefold.
  return static_cast<float>(utf8::length(text)) * size * 0.6f;  // no font: an estimate
}

std::shared_ptr<RichText> RichText::create() { return std::make_shared<RichText>(); }
RichText::RichText() { setAnchorPoint(Vec2{0.5f, 0.5f}); }
std::shared_ptr<Widget> RichText::createCloneInstance() const { return RichText::create(); }

void RichText::copySpecialProperties(const Widget& model) {
  Widget::copySpecialProperties(model);
  auto& m = static_cast<const RichText&>(model);
  elements_ = m.elements_;
  wrapWidth_ = m.wrapWidth_;
  lineSpacing_ = m.lineSpacing_;
  // Pieces are rebuilt rather than copied, so the clone gets text images of its own. The fields
  // are set directly above to need one layout pass, not three.
  formatText();
}

void RichText::setElements(std::vector<RichElement> elements) {
  elements_ = std::move(elements);
  formatText();
}

void RichText::pushBackElement(const RichElement& e) { insertElement(e, elements_.size()); }

void RichText::insertElement(const RichElement& e, size_t index) {
  index = std::min(index, elements_.size());
  elements_.insert(elements_.begin() + static_cast<long>(index), e);
  formatText();
}

void RichText::removeElement(size_t index) {
  if (index >= elements_.size()) return;
  elements_.erase(elements_.begin() + static_cast<long>(index));
  formatText();
}

void RichText::clearElements() {
  elements_.clear();
  formatText();
}

void RichText::setWrapWidth(float w) {
  wrapWidth_ = std::isfinite(w) && w > 0 ? w : 0;
  formatText();
}

std::vector<std::string> RichText::getLineTexts() const {
  std::vector<std::string> out;
  for (auto& l : lines_) {
    std::string s;
    // A blank dropped at a wrap is not in any piece, so the joined lines can be shorter than the
    // source text.
    for (auto& p : l.pieces) s += p.image ? "\xEF\xBF\xBC" : p.text;
    out.push_back(std::move(s));
  }
  return out;
}

void RichText::formatText() {
  // There is at least one line from here on, even with no elements, so lines_.back() is valid in
  // the helpers below.
  lines_.assign(1, Line{});
  imagesPending_ = false;
  float x = 0;
  auto newLine = [&]() {
    lines_.push_back(Line{});
    x = 0;
  };
  auto addText = [&](const RichElement& e, const std::string& text) {
    if (text.empty()) return;
    Piece p;
    p.text = text;
    p.textImage = std::make_shared<TextImage>();
    TextStyle st;
    st.fontFile = e.font;
    st.fontSize = e.fontSize;
    p.textImage->set(text, st);
    p.size = p.textImage->size();
    // A text image that reports no size still gets room: the font size as height and the measured
    // or estimated width.
    if (p.size.height <= 0) p.size.height = e.fontSize;
    if (p.size.width <= 0) p.size.width = measureTextWidth(text, e.font, e.fontSize);
    p.color = Color4B{e.color, e.opacity};
    x += p.size.width;
    lines_.back().pieces.push_back(std::move(p));
  };
  for (const RichElement& e : elements_) {
    if (e.type == RichElement::Type::NewLine) {
      newLine();
      continue;
    }
    if (e.type == RichElement::Type::Image) {
      Piece p;
      p.image = true;
      p.source = std::make_shared<ImageSource>();
      p.source->setPath(e.image);
      const Size s = p.source->size();
      if (s.width <= 0) imagesPending_ = !e.image.empty();
      p.size = Size{s.width * e.scale, s.height * e.scale};
      p.color = Color4B{e.color, e.opacity};
      // With a wrap width of 100 and x at 80, an image 30 wide moves to the next line. At x = 0 it
      // stays, however wide, because a new line would gain nothing.
      if (wrapWidth_ > 0 && x > 0 && x + p.size.width > wrapWidth_) newLine();
      x += p.size.width;
      lines_.back().pieces.push_back(std::move(p));
      continue;
    }
    // Text: cut into pieces that fit what is left of each line, one character at a time
    // (so Chinese wraps anywhere); a line break in the text starts a new line.
    // Widths add up character by character (linear in the text's length).
    std::string segment;
    float segmentWidth = 0;
    size_t pos = 0;
    while (pos < e.text.size()) {
      const size_t start = pos;
      const char32_t cp = utf8::next(e.text, pos);
      const std::string ch = e.text.substr(start, pos - start);
      if (cp == U'\n') {
        // The text before the break is placed first. An empty segment adds no piece, but newLine
        // still runs, so two breaks in a row leave an empty line of height 0.
        addText(e, segment);
        segment.clear();
        segmentWidth = 0;
        newLine();
        continue;
      }
      const float cw = wrapWidth_ > 0 ? measureTextWidth(ch, e.font, e.fontSize) : 0;
      // With a wrap width of 100 and characters 30 wide, three fit (90) and the fourth (120)
      // wraps. The last condition keeps a character wider than the whole line from leaving an
      // empty line before it.
      if (wrapWidth_ > 0 && x + segmentWidth + cw > wrapWidth_ && (x > 0 || !segment.empty())) {
        addText(e, segment);
        segment.clear();
        segmentWidth = 0;
        newLine();
        if (cp == U' ') continue;  // a wrapped line does not start with a blank
      }
      segment += ch;
      segmentWidth += cw;
    }
    // The rest stays on the current line, and x tells the next element where to carry on.
    addText(e, segment);
  }
  // Sizes and positions: lines from the top, pieces on a common bottom line.
  float width = 0, height = 0;
  for (auto& l : lines_) {
    l.width = 0;
    l.height = 0;
    for (auto& p : l.pieces) {
      l.width += p.size.width;
      l.height = std::max(l.height, p.size.height);
    }
    width = std::max(width, l.width);
    height += l.height;
  }
  if (lines_.size() > 1) height += lineSpacing_ * static_cast<float>(lines_.size() - 1);
  float top = height;
  for (auto& l : lines_) {
    float px = 0;
    const float bottom = top - l.height;
    for (auto& p : l.pieces) {
      p.at = Vec2{px, bottom};
      px += p.size.width;
    }
    top = bottom - lineSpacing_;
  }
  Widget::setContentSize(Size{wrapWidth_ > 0 ? wrapWidth_ : width, height});
}

void RichText::visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) {
  // An image that had no size took no room in the last layout, so the lines are rebuilt before the
  // base class goes on with the visit.
  if (imagesPending_ && canMakeTextures()) formatText();
  Widget::visit(q, parentWorld, parentFlags);
}

void RichText::draw(RenderQueue& q, const AffineTransform& world, uint32_t) {
  const uint8_t op = getDisplayedOpacity();
  const Color3B col = getDisplayedColor();
  for (auto& l : lines_) {
    for (auto& p : l.pieces) {
      const Color4B c = multiply(p.color, col, op);
      if (p.image) {
        Paint paint;
        paint.color = c;
        drawImage(q, getGlobalZOrder(), world * AffineTransform::translation(p.at.x, p.at.y), *p.source, p.size, paint);
      } else {
        p.textImage->draw(q, getGlobalZOrder(), world, p.at, c);
      }
    }
  }
}

}  // namespace tw::ui

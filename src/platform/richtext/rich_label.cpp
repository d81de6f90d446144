/*
 * Lays out rich text as positioned characters and pictures, reveals them over time if asked, and
 * draws them as one list of quads. setString() and setPlainText() store the elements, and
 * relayout() turns these into items and lines; the spacing and width setters only need the second
 * step. Typing is a clock compared with the time stored in each item, so drawing merely asks
 * charReveal() how visible an item is. Layout uses only font metrics, while glyph images are
 * fetched in draw(). Items hold pointers into GlyphCache, so its generation number is checked
 * before they are drawn.
 */
#include "platform/richtext/rich_label.h"

#include <algorithm>
#include <cmath>

#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/render/texture.h"
#include "platform/richtext/glyph_cache.h"
#include "platform/render/render_commands.h"
#include "platform/scene/render_queue.h"

namespace tw {
namespace {

// The clock is a sum of frame times and may end a hair short of a character's exact time.
constexpr double kTimeEpsilon = 1e-6;
const std::string kTypingTimer = "tw.richlabel.typing";

// Text in these ranges is written without spaces, so a line may break beside any such character.
bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Blanks never start a new line themselves: they may run past the right edge, and finishLine()
// leaves them out of the width.
bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Punctuation that must not start a line, and that must not end one.
bool noLineStart(char32_t c) {
  static constexpr char32_t k[] = {U'，', U'。', U'、', U'！', U'？', U'；', U'：', U'）', U'」', U'』', U'】',
                                   U'》', U'〉', U'…', U'”', U'’', U'·', U'～', ',', '.', '!', '?', ';', ':', ')', ']', '}'};
  for (char32_t x : k)
    if (x == c) return true;
  return false;
}
bool noLineEnd(char32_t c) {
  static constexpr char32_t k[] = {U'（', U'「', U'『', U'【', U'《', U'〈', U'“', U'‘', '(', '[', '{'};
  for (char32_t x : k)
    if (x == c) return true;
  return false;
}

// Draws quads it does not own: the pointer leads into the label's quads_, which must stay
// unchanged until the queue has executed the command.
struct QuadListCommand final : RenderCommand {
  const RichLabel::Quad* quads;
  size_t count;
  QuadListCommand(const RichLabel::Quad* q, size_t n) : quads(q), count(n) {}
  void execute(GraphicsBackend& gfx) override {
    auto* gl = dynamic_cast<GLBackend*>(&gfx);
    if (!gl) return;
    for (size_t i = 0; i < count; ++i) gl->drawQuad(quads[i].texture, quads[i].program, quads[i].blend, quads[i].v);
  }
  // Folds in the count and each quad in drawing order, so the hash describes the whole list.
  bool hash(uint64_t& out) const override {
    uint64_t h = hashWord(0x51, count);
    for (size_t i = 0; i < count; ++i) h = hashQuad(h, quads[i].texture, quads[i].program, quads[i].blend, quads[i].v);
    out = h;
    return true;
  }
};

// Multiplies two 0..255 values as fractions of 255, rounded to nearest: 255 leaves the other value
// unchanged, and 128 with 128 gives 64.
uint8_t mul8(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace

std::shared_ptr<RichLabel> RichLabel::create(const Options& options) {
  return std::make_shared<RichLabel>(options);
}

std::shared_ptr<RichLabel> RichLabel::create(const std::string& markup, const Options& options) {
  auto l = std::make_shared<RichLabel>(options);
  l->setString(markup);
  return l;
}

RichLabel::RichLabel(const Options& options) : options_(options) {}

// The timer's lambda holds a bare `this`, so it must not outlive the label.
RichLabel::~RichLabel() { unschedule(kTypingTimer); }

RichStyle RichLabel::baseStyle() const {
  RichStyle s;
  s.fontName = options_.fontName;
  s.fontSize = std::clamp(options_.fontSize, 1.f, 200.f);
  s.color = Color4B(options_.fontColor, 255);
  return s;
}

void RichLabel::setString(const std::string& markup) {
  text_ = markup;
  // Remembered so that setDefaultFont() can rebuild the elements in the same way.
  plain_ = false;
  MarkupResult r = parseRichMarkup(markup, baseStyle());
  markupOk_ = r.ok;
  markupError_ = r.error;
  elements_ = std::move(r.elements);
  relayout();
}

void RichLabel::setPlainText(const std::string& text) {
  text_ = text;
  plain_ = true;
  markupOk_ = true;
  markupError_.clear();
  elements_ = plainTextElements(text, baseStyle());
  relayout();
}

void RichLabel::setCharSpacing(float s) {
  options_.charSpacing = std::isfinite(s) ? s : 0;
  relayout();
}

void RichLabel::setLineSpacing(float s) {
  options_.lineSpacing = std::isfinite(s) ? s : 0;
  relayout();
}

void RichLabel::setMaxWidth(float w) {
  // 0 stands for no wrapping; negative and non-finite widths end up there too.
  options_.maxWidth = std::isfinite(w) && w > 0 ? w : 0;
  relayout();
}

void RichLabel::setDefaultFont(const std::string& fontName, float size, const Color3B& color) {
  options_.fontName = fontName;
  options_.fontSize = size;
  options_.fontColor = color;
  // The default font was copied into the element styles when they were made, so they have to be
  // built again; a relayout alone would keep the old one.
  if (plain_) setPlainText(text_);
  else setString(text_);
}

void RichLabel::relayout() {
  // Must come first: a running reveal counts through the items that are about to be dropped.
  stopTyping();
  items_.clear();
  lines_.clear();
  quads_.clear();
  GlyphCache& gc = GlyphCache::instance();
  const float maxW = options_.maxWidth;
  const float spacing = options_.charSpacing;

  size_t lineStart = 0;  // first item of the current line
  float pen = 0;
  const FontFace* lastFace = gc.face(options_.fontName, options_.fontSize);

  // Closes the line made of the items from lineStart to the end. Its height comes from the tallest
  // ascent and lowest descent among them, with pictures standing on the baseline. A line without
  // items takes the height of `emptyFace`, if there is one.
  auto finishLine = [&](const FontFace* emptyFace) {
    Line ln;
    float asc = 0, desc = 0;
    bool any = false;
    for (size_t i = lineStart; i < items_.size(); ++i) {
      const Item& it = items_[i];
      items_[i].line = lines_.size();
      if (it.image) {
        asc = std::max(asc, it.height);
      } else if (it.face) {
        asc = std::max(asc, static_cast<float>(it.face->ascent));
        desc = std::min(desc, static_cast<float>(it.face->descent));
      }
      any = true;
      // Width reaches to the last item that is not a blank, so trailing blanks and the spacing
      // after the last character do not count.
      if (!it.space) ln.width = std::max(ln.width, it.x + it.advance);
    }
    if (!any && emptyFace) {
      asc = static_cast<float>(emptyFace->ascent);
      desc = static_cast<float>(emptyFace->descent);
    }
    ln.ascent = asc;
    ln.descent = desc;
    lines_.push_back(ln);
    lineStart = items_.size();
    pen = 0;
  };

  // Appends an item, first wrapping when it does not fit. With maxWidth 100 and characters 10
  // wide, the "d" of "hello world" would end at 110: the line is cut after the blank, "worl" moves
  // down to x 0, and "d" follows at 40.
  auto place = [&](Item it, bool breakable) {
    // breakable: a line may break before and after this item (CJK, pictures).
    // Each pass ends a line with fewer items than the one before, so the loop ends.
    while (maxW > 0 && items_.size() > lineStart && !it.space && pen + it.advance > maxW + 0.01f) {
      size_t cut = items_.size();  // items [cut, end) move to the next line
      const Item& prev = items_.back();
      const bool prevBreakable = prev.space || prev.image || isCjk(prev.cp);
      // If the search finds no such place, `cut` stays at the end and a word longer than the line
      // is split between two characters.
      if (!breakable && !prevBreakable) {
        // Latin word: break after the last blank, CJK character or picture of the line.
        for (size_t j = items_.size(); j-- > lineStart + 1;) {
          const Item& c = items_[j - 1];
          if (c.space || c.image || isCjk(c.cp)) {
            cut = j;
            break;
          }
        }
      }
      // Keep closing punctuation off the start of a line and opening punctuation off its end.
      if (cut == items_.size() && items_.size() - lineStart >= 2 && !prev.image &&
          ((!it.image && noLineStart(it.cp)) || noLineEnd(prev.cp)))
        cut = items_.size() - 1;
      // The order matters: finishLine() measures everything up to the end of items_, so the moved
      // items have to be out of the vector before it runs and go back in afterwards.
      std::vector<Item> moved(items_.begin() + static_cast<ptrdiff_t>(cut), items_.end());
      items_.resize(cut);
      finishLine(nullptr);
      for (Item& m : moved) {
        m.x = pen;
        pen += m.advance + spacing;
        items_.push_back(m);
      }
    }
    it.x = pen;
    pen += it.advance + spacing;
    items_.push_back(std::move(it));
  };

  for (size_t ei = 0; ei < elements_.size(); ++ei) {
    const RichElement& e = elements_[ei];
    // The face without outline is used for measuring, so outlines and glows do not shift the text.
    const FontFace* face = gc.face(e.style.fontName, e.style.fontSize);
    if (e.kind == RichElement::Kind::LineBreak) {
      // The break's own face gives an empty line its height, so a blank line in large type is
      // tall.
      finishLine(face ? face : lastFace);
      continue;
    }
    if (face) lastFace = face;
    if (e.kind == RichElement::Kind::Image) {
      Item it;
      it.image = true;
      it.element = ei;
      it.texture = TextureCache::getInstance().addImage(e.src);
      const float w0 = it.texture ? it.texture->size().width * e.scale : 0;
      const float h0 = it.texture ? it.texture->size().height * e.scale : 0;
      const float rad = e.rotation * 3.14159265f / 180.f;
      // Absolute values give the upright box around the turned picture: 40 x 20 turned by 90
      // degrees takes 20 x 40.
      const float c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
      it.width = w0 * c + h0 * s;
      it.height = w0 * s + h0 * c;
      it.advance = it.width;
      place(std::move(it), true);
      continue;
    }
    if (!face) continue;
    size_t pos = 0;
    while (pos < e.text.size()) {
      const char32_t cp = utf8::next(e.text, pos);
      Item it;
      it.cp = cp;
      it.element = ei;
      it.face = face;
      it.space = isBlank(cp);
      it.advance = gc.advance(*face, cp);
      place(std::move(it), isCjk(cp));
    }
  }
  // Also closes an empty last line, so "a" followed by a break has two lines. With no elements at
  // all there are no lines.
  if (items_.size() > lineStart || !lines_.empty() || !elements_.empty()) finishLine(lastFace);

  // Stack the lines from the top.
  float height = 0, width = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    height += lines_[i].ascent - lines_[i].descent;
    if (i > 0) height += options_.lineSpacing;
    width = std::max(width, lines_[i].width);
  }
  // A strongly negative line spacing could make the sum negative.
  height = std::max(height, 0.f);
  float top = height;
  for (Line& ln : lines_) {
    ln.top = top;
    // y grows upwards from the label's bottom. Two lines of ascent 20 and descent -5 with spacing
    // 4 give height 54, tops at 54 and 25, and baselines at 34 and 5.
    top -= ln.ascent - ln.descent + options_.lineSpacing;
  }
  for (Item& it : items_) {
    const Line& ln = lines_[it.line];
    it.baseline = ln.top - ln.ascent;
  }
  // stopTyping() counted the old items; this marks all the new ones as shown.
  started_ = items_.size();
  layoutGeneration_ = gc.generation();
  setContentSize(Size{width, height});
}

size_t RichLabel::lineOfChar(size_t index) const { return index < items_.size() ? items_[index].line : 0; }

// For text this is the cell from descent to ascent, not the inked area: baseline 34, ascent 20 and
// descent -5 give y 29 and height 25. An index past the end gives an empty rectangle.
Rect RichLabel::charRect(size_t index) const {
  if (index >= items_.size()) return {};
  const Item& it = items_[index];
  if (it.image) return {it.x, it.baseline, it.width, it.height};
  const float asc = it.face ? static_cast<float>(it.face->ascent) : 0;
  const float desc = it.face ? static_cast<float>(it.face->descent) : 0;
  return {it.x, it.baseline + desc, it.advance, asc - desc};
}

// ---- typing ----

void RichLabel::startTyping(float charsPerSecond, CharCallback onChar) {
  stopTyping();
  // The negated comparison also catches NaN. On these early returns the text stays fully visible,
  // as stopTyping() left it.
  if (!(charsPerSecond > 0) || !std::isfinite(charsPerSecond) || items_.empty()) return;
  rate_ = charsPerSecond;
  onChar_ = std::move(onChar);
  // Times are fixed in advance: at 10 characters per second and a line pause of 0.5, the first
  // item shows at 0.1 and the twelfth, if on the second line, at 0.5 + 1.2 = 1.7.
  for (size_t k = 0; k < items_.size(); ++k)
    items_[k].showAt = static_cast<double>(linePause_) * static_cast<double>(items_[k].line) +
                       static_cast<double>(k + 1) / rate_;
  typing_ = true;
  revealAll_ = false;
  clock_ = 0;
  started_ = 0;
  schedule([this](float dt) { tick(dt); }, 0, kTypingTimer);
}

void RichLabel::onEnter() {
  Node::onEnter();
  // A removal with cleanup stopped the reveal's timer; carry on where it was.
  if (typing_ && !isScheduled(kTypingTimer)) schedule([this](float dt) { tick(dt); }, 0, kTypingTimer);
}

// Ends a reveal by showing everything at once. It is harmless without one, which is why relayout()
// and startTyping() call it freely.
void RichLabel::stopTyping() {
  if (typing_) unschedule(kTypingTimer);
  typing_ = false;
  revealAll_ = true;
  started_ = items_.size();
  onChar_ = nullptr;
}

void RichLabel::tick(float dt) {
  if (!typing_) return;
  if (std::isfinite(dt) && dt > 0) clock_ += dt;
  // A long frame may pass several times at once; the callback still runs once per character and in
  // order.
  while (started_ < items_.size() && items_[started_].showAt <= clock_ + kTimeEpsilon) {
    if (onChar_) {
      const size_t index = started_ + 1, remaining = items_.size() - index;
      CharCallback cb = onChar_;  // the callback may replace the text or stop the reveal
      // Guarded here, so a callback that throws is reported once and the reveal goes on.
      guarded("typing callback", {}, [&] { cb(index, remaining); });
      // If the callback ended the reveal, stopTyping() has already set started_ to the item count,
      // and the increment below would go past it.
      if (!typing_) return;
    }
    ++started_;
  }
  // The timer runs on after the last character appears, until that one has finished fading in.
  if (started_ == items_.size() && clock_ + kTimeEpsilon >= items_.back().showAt + fade_) {
    unschedule(kTypingTimer);
    typing_ = false;
    revealAll_ = true;
    onChar_ = nullptr;
  }
}

float RichLabel::charReveal(size_t index) const {
  if (index >= items_.size()) return 0;
  if (revealAll_) return 1;
  if (index >= started_) return 0;
  if (!(fade_ > 0)) return 1;
  // With a fade of 0.2 seconds, a character due at 1.0 has reached 0.25 when the clock stands at
  // 1.05.
  return static_cast<float>(std::clamp((clock_ - items_[index].showAt) / fade_ + kTimeEpsilon, 0.0, 1.0));
}

// ---- drawing ----

void RichLabel::resolve(Item& it) {
  // Fetches the glyph images of one item and notes the generation they belong to, so draw()
  // repeats this only after the cache was cleared. Blanks and pictures are marked as well, but get
  // no glyphs.
  it.resolved = GlyphCache::instance().generation();
  it.fill = it.outline = it.glow = nullptr;
  if (it.image || !it.face || it.space) return;
  GlyphCache& gc = GlyphCache::instance();
  // Outline and glow are drawn with separate faces of the same font, opened with the wanted stroke
  // width.
  const RichStyle& st = elements_[it.element].style;
  it.fill = gc.glyph(*it.face, it.cp);
  if (st.outline > 0)
    if (const FontFace* f = gc.face(st.fontName, st.fontSize, st.outline)) it.outline = gc.glyph(*f, it.cp);
  if (st.glow > 0)
    if (const FontFace* f = gc.face(st.fontName, st.fontSize, st.glow)) it.glow = gc.glyph(*f, it.cp);
}

void RichLabel::draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) {
  quads_.clear();
  if (items_.empty()) return;
  const uint32_t gen = GlyphCache::instance().generation();
  if (layoutGeneration_ != gen) {  // the cache was cleared: faces are gone, lay out again
    // Saved because relayout() stops the reveal and drops the callback.
    const bool typing = typing_;
    const double clock = clock_;
    const size_t started = started_;
    CharCallback cb = onChar_;
    relayout();
    if (typing) {  // keep the reveal where it was (relayout shows everything)
      startTyping(rate_, std::move(cb));
      // Restored after startTyping(), which sets both to zero while it works out the times for the
      // new items.
      clock_ = clock;
      started_ = started;
    }
    if (items_.empty()) return;
  }
  const Size cs = getContentSize();
  // The margin of 64 points on each side accounts for shadows, outlines and glows, which reach
  // outside the content size.
  if (!world.apply(Rect(-64, -64, cs.width + 128, cs.height + 128)).intersectsRect(q.cullRect())) return;

  const Color3B dc = getDisplayedColor();
  const uint8_t dop = getDisplayedOpacity();
  // Tints by the node's colour and combines three kinds of transparency: alpha 255 at opacity 128
  // and half revealed gives 64.
  auto colour = [&](const Color4B& c, float reveal) {
    const float a = static_cast<float>(mul8(c.a, dop)) * reveal;
    return Color4B{mul8(c.r, dc.r), mul8(c.g, dc.g), mul8(c.b, dc.b),
                   static_cast<uint8_t>(std::clamp(std::lround(a), 0L, 255L))};
  };
  auto quad = [&](const Texture* tex, Rect uv, Vec2 bl, Vec2 br, Vec2 tl, Vec2 tr, Color4B c) {
    Quad qd{tex, nullptr, BlendMode::Normal, {}};
    const Vec2 p[4] = {world.apply(bl), world.apply(br), world.apply(tl), world.apply(tr)};
    const float u0 = uv.getMinX(), u1 = uv.getMaxX(), v0 = uv.getMinY(), v1 = uv.getMaxY();
    // The bottom corners take the larger v, because v = 0 is the top of the image.
    const float uu[4] = {u0, u1, u0, u1}, vv[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) qd.v[i] = Vertex{p[i].x, p[i].y, c.r, c.g, c.b, c.a, uu[i], vv[i]};
    quads_.push_back(qd);
  };
  auto glyphQuad = [&](const GlyphImage* g, float left, float top, Color4B c) {
    if (!g || !g->texture || c.a == 0) return;
    const float r = left + g->width, b = top - g->height;
    quad(g->texture, g->uv, {left, b}, {r, b}, {left, top}, {r, top}, c);
  };

  for (size_t i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    const float reveal = charReveal(i);
    if (reveal <= 0) continue;
    // Done only for items that have begun to show, so characters still hidden are not rasterised
    // early.
    if (it.resolved != gen) resolve(it);
    const RichElement& e = elements_[it.element];
    if (it.image) {
      if (!e.visible || !it.texture) continue;
      const float w = it.texture->size().width * e.scale, h = it.texture->size().height * e.scale;
      // The picture turns about the centre of the box that layout reserved for it, and so stays
      // inside that box.
      const Vec2 c{it.x + it.width / 2, it.baseline + it.height / 2};
      const float rad = -e.rotation * 3.14159265f / 180.f;  // clockwise
      const float cs0 = std::cos(rad), sn = std::sin(rad);
      auto rot = [&](float dx, float dy) { return Vec2{c.x + dx * cs0 - dy * sn, c.y + dx * sn + dy * cs0}; };
      // The text colour does not tint a picture; only its alpha is taken over.
      quad(it.texture.get(), Rect(0, 0, 1, 1), rot(-w / 2, -h / 2), rot(w / 2, -h / 2), rot(-w / 2, h / 2),
           rot(w / 2, h / 2), colour(Color4B{255, 255, 255, e.style.color.a}, reveal));
      continue;
    }
    if (!it.fill || !it.fill->texture) continue;
    const RichStyle& st = e.style;
    const float left = it.x + it.fill->left;
    const float top = it.baseline + static_cast<float>(it.face->ascent);
    // Outline and glow images are larger than the fill, so they are aligned by their centres: a
    // fill 10 wide at x 5 has its centre at 10, and a glow 16 wide then starts at 2.
    const float cx = left + it.fill->width / 2, cy = top - it.fill->height / 2;
    auto centred = [&](const GlyphImage* g, Color4B c) {
      if (g) glyphQuad(g, cx - g->width / 2, cy + g->height / 2, c);
    };
    // Later quads cover earlier ones, so the order from back to front is glow, shadow, outline,
    // fill.
    if (it.glow) {
      Color4B gcol = st.glowColor;
      // Halved so that the halo stays fainter than its colour: 255 becomes 127.
      gcol.a = static_cast<uint8_t>(gcol.a / 2);
      centred(it.glow, colour(gcol, reveal));
    }
    // The shadow is the fill image drawn again at an offset; a negative y moves it down.
    if (st.shadow) glyphQuad(it.fill, left + st.shadowOffset.x, top + st.shadowOffset.y, colour(st.shadowColor, reveal));
    if (it.outline) centred(it.outline, colour(st.outlineColor, reveal));
    glyphQuad(it.fill, left, top, colour(st.color, reveal));
  }
  // Queued only after the last push_back, since growing the vector could move the quads to which
  // the command points.
  if (!quads_.empty()) q.emplace<QuadListCommand>(getGlobalZOrder(), quads_.data(), quads_.size());
  (void)flags;
}

}  // namespace tw

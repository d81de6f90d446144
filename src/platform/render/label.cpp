/*
 * Draws text in two ways: one texture per rasterized string, or one quad per glyph cut from a font
 * image. A changed text or style sends Label through refresh, which looks for a live shared
 * texture before it rasterizes. BitmapFont::load parses a font once and keeps it by file name;
 * BitmapLabel::layout turns text and font into vertices and indices, and draw only queues pointers
 * to them. Both caches are static maps used without a lock, so labels and fonts belong on one
 * thread.
 */
#include "platform/render/label.h"

#include <cstdio>
#include <sstream>

#include "platform/render/render_commands.h"
#include "platform/render/resources.h"
#include "platform/scene/render_queue.h"

namespace tw {
namespace {

// Builds the cache key, which starts "a.ttf|24|255,255,255,255|0|" for opaque white text of size
// 24 without outline. A style field that changes the pixels has to appear here, or labels of
// different looks would share a texture. The text goes last, behind a closing '|', so its leading
// digits cannot run into the numbers.
std::string styleKey(const std::string& text, const TextStyle& s) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "|%g|%u,%u,%u,%u|%d|%u,%u,%u,%u|%g|%d|", static_cast<double>(s.fontSize), s.color.r,
                s.color.g, s.color.b, s.color.a, s.outline, s.outlineColor.r, s.outlineColor.g, s.outlineColor.b,
                s.outlineColor.a, static_cast<double>(s.wrapWidth), static_cast<int>(s.align));
  return s.fontFile + buf + text;
}

// Text textures shared by labels showing the same text in the same style.
std::map<std::string, std::weak_ptr<Texture>>& textTextures() {
  // Weak pointers leave ownership with the labels: a texture goes when its last holder lets go,
  // and its expired entry stays until refresh replaces or sweeps it.
  static std::map<std::string, std::weak_ptr<Texture>> m;
  return m;
}

}  // namespace

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& fontFile, float fontSize,
                                     float wrapWidth, TextAlign align) {
  TextStyle s;
  s.fontFile = fontFile;
  s.fontSize = fontSize;
  s.wrapWidth = wrapWidth;
  s.align = align;
  return createWithStyle(text, s);
}

std::shared_ptr<Label> Label::createWithStyle(const std::string& text, const TextStyle& style) {
  auto l = std::make_shared<Label>();
  l->text_ = text;
  l->style_ = style;
  l->refresh();
  return l;
}

Label::Label() = default;

void Label::clearTextCache() { textTextures().clear(); }

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  refresh();
}

void Label::setStyle(const TextStyle& style) {
  if (style == style_) return;
  style_ = style;
  refresh();
}

// The setters from here on change a copy and hand it to setStyle, whose comparison with the old
// style skips the rasterizing when nothing changed.
void Label::setFontFile(const std::string& file) { auto s = style_; s.fontFile = file; setStyle(s); }
void Label::setFontSize(float size) { auto s = style_; s.fontSize = size; setStyle(s); }
void Label::setTextColor(const Color4B& color) { auto s = style_; s.color = color; setStyle(s); }
void Label::enableOutline(const Color4B& color, int width) {
  auto s = style_;
  s.outlineColor = color;
  s.outline = width;
  setStyle(s);
}
void Label::disableOutline() { auto s = style_; s.outline = 0; setStyle(s); }
void Label::setMaxLineWidth(float width) { auto s = style_; s.wrapWidth = width; setStyle(s); }
void Label::setAlignment(TextAlign align) { auto s = style_; s.align = align; setStyle(s); }

// Brings the texture in line with text_ and style_, which the caller has already stored. After a
// failure, setting the same text or style again returns early in the setters, so the label stays
// empty until one of them changes.
void Label::refresh() {
  error_.clear();
  if (text_.empty()) {
    texture_.reset();
    setTextureRect(Rect{});
    return;
  }
  auto& cache = textTextures();
  std::string key = styleKey(text_, style_);
  if (auto it = cache.find(key); it != cache.end()) {
    if (auto t = it->second.lock()) {
      setTexture(t);
      return;
    }
  }
  RasterText raster;
  // A width of 0 without an error means there is nothing to show: the label is emptied without a
  // message.
  if (!rasterizeText(text_, style_, raster, &error_) || raster.width == 0) {
    if (!error_.empty()) std::fprintf(stderr, "label: %s\n", error_.c_str());
    texture_.reset();
    setTextureRect(Rect{});
    return;
  }
  auto t = Texture::fromRGBA(raster.rgba.data(), raster.width, raster.height);
  // The sweep drops expired entries only, so with more than 256 live textures the map still grows.
  if (cache.size() > 256) {
    for (auto it = cache.begin(); it != cache.end();) it = it->second.expired() ? cache.erase(it) : std::next(it);
  }
  cache[key] = t;
  setTexture(t);
}

// ---- bitmap font

bool BitmapFont::parse(const std::string& text, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  std::string image;
  // Every glyph definition counts against one cap, so a file of many large grids cannot make
  // the parse take seconds.
  constexpr size_t kMaxGlyphDefinitions = 65536;
  size_t definitions = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ls(line);
    std::string word;
    if (!(ls >> word) || word[0] == '#') continue;
    if (word == "image") {
      if (!(ls >> image)) return fail("image needs a file name");
    } else if (word == "line") {
      if (!(ls >> lineHeight) || lineHeight <= 0) return fail("line needs a height above 0");
    } else if (word == "glyph") {
      uint32_t cp;
      Glyph g;
      float x, y, w, h;
      if (!(ls >> cp >> x >> y >> w >> h >> g.xOffset >> g.yOffset >> g.advance) || w < 0 || h < 0)
        return fail("glyph needs: codepoint x y width height xoffset yoffset advance");
      if (++definitions > kMaxGlyphDefinitions) return fail("more than 65536 glyphs");
      g.rect = Rect{x, y, w, h};
      glyphs[cp] = g;
    } else if (word == "grid") {
      uint32_t first;
      int count, perRow;
      float cw, ch;
      if (!(ls >> first >> count >> perRow >> cw >> ch) || count <= 0 || count > 65536 || perRow <= 0 || cw <= 0 ||
          ch <= 0)
        return fail("grid needs: first-codepoint count per-row cell-width cell-height");
      // count already lies in 1..65536, so the cast and the sum cannot wrap. The check comes
      // before the loop, so a grid over the cap builds no cells: of two grids of 40000, the second
      // fails at 80000.
      definitions += static_cast<size_t>(count);
      if (definitions > kMaxGlyphDefinitions) return fail("more than 65536 glyphs");
      for (int i = 0; i < count; ++i) {
        Glyph g;
        // Cells run left to right, then down. With 16 per row and cells of 8 by 12, i = 18 falls
        // in column 2, row 1, so its rect starts at (16, 12).
        g.rect = Rect{static_cast<float>(i % perRow) * cw, static_cast<float>(i / perRow) * ch, cw, ch};
        g.advance = cw;
        glyphs[first + static_cast<uint32_t>(i)] = g;
      }
      // The first grid sets the height when no line statement came before it; a later line
      // statement still overrides it.
      if (lineHeight <= 0) lineHeight = ch;
    } else {
      return fail("unknown word '" + word + "'");
    }
  }
  if (image.empty()) return fail("no image line");
  if (glyphs.empty()) return fail("no glyphs");
  if (lineHeight <= 0)  // no line statement: lines are as tall as the tallest glyph
    for (const auto& [cp, g] : glyphs) lineHeight = std::max(lineHeight, g.rect.size.height);
  texture = TextureCache::getInstance().addImage(image);
  return true;
}

namespace {
std::map<std::string, std::shared_ptr<BitmapFont>>& bitmapFonts() {
  static std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
  return fonts;
}
}  // namespace

void BitmapFont::clearCache() { bitmapFonts().clear(); }

std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& file, std::string* error) {
  auto& fonts = bitmapFonts();
  if (auto it = fonts.find(file); it != fonts.end()) return it->second;
  std::string text;
  if (!readResourceText(file, text)) {
    if (error) *error = "cannot read bitmap font " + file;
    return nullptr;
  }
  auto f = std::make_shared<BitmapFont>();
  std::string err;
  if (!f->parse(text, &err)) {
    if (error) *error = file + ": " + err;
    return nullptr;
  }
  fonts[file] = f;
  return f;
}

std::shared_ptr<BitmapLabel> BitmapLabel::create(const std::string& text, const std::string& fontFile) {
  std::string err;
  auto font = BitmapFont::load(fontFile, &err);
  if (!font) {
    std::fprintf(stderr, "bitmap label: %s\n", err.c_str());
    return nullptr;
  }
  auto l = std::make_shared<BitmapLabel>();
  l->font_ = std::move(font);
  l->text_ = text;
  l->layout();
  return l;
}

BitmapLabel::BitmapLabel() { setAnchorPoint(Vec2{0.5f, 0.5f}); }

void BitmapLabel::setFont(std::shared_ptr<BitmapFont> font) {
  font_ = std::move(font);
  layout();
}

void BitmapLabel::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void BitmapLabel::layout() {
  vertices_.clear();
  indices_.clear();
  if (!font_ || !font_->texture) {
    setContentSize(Size{});
    return;
  }
  const float tw = font_->texture->size().width, th = font_->texture->size().height;
  // First pass: line widths and count; glyphs are laid top line first.
  std::vector<uint32_t> cps;
  for (size_t i = 0; i < text_.size();) {
    uint32_t cp = static_cast<unsigned char>(text_[i]);
    size_t len = cp < 0x80 ? 1 : cp < 0xE0 ? 2 : cp < 0xF0 ? 3 : 4;
    if (len > 1 && i + len <= text_.size()) {
      // The mask strips the length bits from the lead byte, then each following byte adds six
      // bits. E4 B8 AD has len 3 and mask 0x0F: 0x4, then 0x138, then 0x4E2D.
      cp &= (0x7Fu >> len);
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text_[i + k]) & 0x3Fu);
    }
    cps.push_back(cp);
    i += len;
  }
  int lines = 1;
  float x = 0, width = 0;
  for (uint32_t cp : cps) {
    if (cp == '\n') {
      ++lines;
      x = 0;
      continue;
    }
    auto it = font_->glyphs.find(cp);
    if (it != font_->glyphs.end()) x += it->second.advance;
    width = std::max(width, x);
  }
  const float lh = font_->lineHeight;
  const float height = lh * static_cast<float>(lines);
  x = 0;
  float top = height;
  for (uint32_t cp : cps) {
    if (cp == '\n') {
      x = 0;
      top -= lh;
      continue;
    }
    auto it = font_->glyphs.find(cp);
    if (it == font_->glyphs.end()) continue;
    const auto& g = it->second;
    // Indices are 16 bits wide, so quads stop at 65532 vertices, which is 16383 glyphs. Glyphs
    // past that, and those with an empty rect such as a space, still move x on, which keeps the
    // positions in step with the width measured above.
    if (g.rect.size.width > 0 && g.rect.size.height > 0 && vertices_.size() + 4 <= 65535) {
      // y points up here, while yOffset counts down from the top of the line. With two lines of
      // height 20, top starts at 40; yOffset 3 and a glyph height of 12 give y1 = 37 and y0 = 25.
      float x0 = x + g.xOffset, y1 = top - g.yOffset, y0 = y1 - g.rect.size.height, x1 = x0 + g.rect.size.width;
      float u0 = g.rect.getMinX() / tw, u1 = g.rect.getMaxX() / tw;
      // Image rows count from the top, so the rect's smallest y belongs to the upper edge of the
      // quad.
      float vt = g.rect.getMinY() / th, vb = g.rect.getMaxY() / th;
      auto base = static_cast<uint16_t>(vertices_.size());
      vertices_.push_back({x0, y0, 255, 255, 255, 255, u0, vb});
      vertices_.push_back({x1, y0, 255, 255, 255, 255, u1, vb});
      vertices_.push_back({x0, y1, 255, 255, 255, 255, u0, vt});
      vertices_.push_back({x1, y1, 255, 255, 255, 255, u1, vt});
      const uint16_t idx[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                               static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                               static_cast<uint16_t>(base + 3)};
      indices_.insert(indices_.end(), idx, idx + 6);
    }
    x += g.advance;
  }
  // Empty text measures 0 by 0, although lines starts at 1; text made only of unknown glyphs keeps
  // its line height.
  setContentSize(Size{width, cps.empty() ? 0.f : height});
}

void BitmapLabel::draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) {
  // This also covers a missing font or texture, because layout leaves indices_ empty then; font_
  // can be used below.
  if (indices_.empty()) return;
  const Size& cs = getContentSize();
  if (!q.cullRect().intersectsRect(worldBox(world, cs.width, cs.height))) return;
  Color3B c = getDisplayedColor();
  auto* cmd = q.emplace<MeshCommand>(getGlobalZOrder());
  cmd->texture = font_->texture.get();
  // The command points into this label, so the label must live, with its text and font unchanged,
  // until the queue has run.
  cmd->vertices = &vertices_;
  cmd->indices = &indices_;
  cmd->world = world;
  cmd->tint = Color4B{c.r, c.g, c.b, getDisplayedOpacity()};
}

}  // namespace tw

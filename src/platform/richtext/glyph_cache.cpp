/*
 * Rasterises characters through SDL_ttf into square atlas textures and remembers faces, advances
 * and images, so a repeated request is a map lookup. A caller first gets a FontFace from face(),
 * measures with advance(), and asks glyph() for the image when it draws. The glyph and advance
 * maps are keyed by the face's id, so they are only meaningful together with the faces they were
 * filled from. For that reason clear() empties them together and raises the generation number,
 * which tells holders of old pointers to ask again.
 */
#include "platform/richtext/glyph_cache.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/render/font.h"
#include "platform/render/resources.h"

namespace tw {
namespace {

constexpr int kPageSize = 1024;
// Empty texels kept to the right of and below each glyph, so that linear filtering at its edge
// does not pick up a neighbour.
constexpr int kPad = 1;

// The face id fills the upper 32 bits and the code point the lower: face 2 with 'A' (0x41) gives
// 0x0000000200000041.
uint64_t glyphKey(const FontFace& f, char32_t cp) {
  return (static_cast<uint64_t>(f.id) << 32) | static_cast<uint32_t>(cp);
}

}  // namespace

GlyphCache& GlyphCache::instance() {
  static GlyphCache cache;
  // A function-local static, so the releaser is added once, on first use, however often instance()
  // is called.
  static const bool registered = [] {
    addRenderCacheReleaser([] { cache.clear(); });
    return true;
  }();
  (void)registered;
  return cache;
}

GlyphCache::~GlyphCache() {
  // At exit SDL_ttf may be shut down already; its library then owns (and has freed) the faces.
  if (!TTF_WasInit()) {
    // With the handles nulled, clear() finds nothing to close.
    for (auto& [k, f] : faces_) f->font = nullptr;
  }
  clear();
}

void GlyphCache::clear() {
  const bool ttf = TTF_WasInit() != 0;
  for (auto& [k, f] : faces_)
    if (f->font && ttf) TTF_CloseFont(f->font);
  faces_.clear();
  glyphs_.clear();
  advances_.clear();
  pages_.clear();
  resolved_.clear();
  // Face ids start again at 1 after a clear, so an old pointer or id must not be used with the new
  // maps.
  ++generation_;
}

const FontFace* GlyphCache::face(const std::string& fontName, float size, int outline) {
  // Sizes that round alike share one face: 23.6 and 24.2 both become 24.
  const int px = std::clamp(static_cast<int>(std::lround(size)), 1, 200);
  outline = std::clamp(outline, 0, 16);
  std::string key = fontName + '|' + std::to_string(px) + '|' + std::to_string(outline);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();

  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (reported_.insert("#ttf").second) logf("[richtext] SDL_ttf unavailable: %s", TTF_GetError());
    return nullptr;
  }
  std::string file;
  if (auto it = resolved_.find(fontName); it != resolved_.end()) {
    file = it->second;
  } else {
    file = fontName.empty() ? std::string() : resolvePath(fontName);
    if (file.empty()) {
      if (!fontName.empty() && reported_.insert(fontName).second)
        logf("[richtext] font not found: %s (using the default font)", fontName.c_str());
      file = defaultFontPath();
    }
    // Remembered even when the default font was substituted, so the name is not resolved again
    // until clear().
    resolved_[fontName] = file;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), px);
  // The path comparison avoids a second attempt on the default font when that is the file which
  // just failed.
  if (!font && file != defaultFontPath()) {
    if (reported_.insert(file).second)
      logf("[richtext] cannot open font %s: %s (using the default font)", file.c_str(), TTF_GetError());
    font = TTF_OpenFont(defaultFontPath().c_str(), px);
  }
  if (!font) {
    if (reported_.insert("#default").second)
      logf("[richtext] cannot open the default font %s: %s", defaultFontPath().c_str(), TTF_GetError());
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(font, outline);
  auto f = std::make_unique<FontFace>();
  f->font = font;
  f->size = px;
  f->outline = outline;
  f->ascent = TTF_FontAscent(font);
  f->descent = TTF_FontDescent(font);
  f->lineSkip = TTF_FontLineSkip(font);
  // Unique because faces leave the map only all together, in clear(); the first one gets 1.
  f->id = static_cast<uint32_t>(faces_.size() + 1);
  const FontFace* out = f.get();
  faces_.emplace(std::move(key), std::move(f));
  return out;
}

float GlyphCache::advance(const FontFace& f, char32_t cp) {
  const uint64_t k = glyphKey(f, cp);
  if (auto it = advances_.find(k); it != advances_.end()) return it->second;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (TTF_GlyphMetrics32(f.font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
  // The outline is taken off on both sides: an advance of 14 with outline 2 counts as 10. Failed
  // metrics count as 0.
  const float a = static_cast<float>(std::max(adv - 2 * f.outline, 0));
  advances_.emplace(k, a);
  return a;
}

// Shelf packing on the newest page: glyphs go left to right, and a shelf is as high as its tallest
// glyph. If the page is full, a new one is added and the second attempt uses it; earlier pages are
// not tried again. The returned page pointer is good only until pages_ grows.
bool GlyphCache::place(int w, int h, Page*& page, int& x, int& y) {
  if (w + kPad > kPageSize || h + kPad > kPageSize) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!pages_.empty()) {
      Page& p = pages_.back();
      // With shelfX at 1000, a glyph 30 wide needs 1031 texels, so it starts a new shelf.
      if (p.shelfX + w + kPad > kPageSize) {  // next shelf
        p.shelfY += p.shelfH + kPad;
        p.shelfX = 0;
        p.shelfH = 0;
      }
      if (p.shelfY + h + kPad <= kPageSize) {
        x = p.shelfX;
        y = p.shelfY;
        p.shelfX += w + kPad;
        p.shelfH = std::max(p.shelfH, h);
        page = &p;
        return true;
      }
    }
    std::vector<uint8_t> zeros(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
    TexturePtr t = Texture::fromRGBA(zeros.data(), kPageSize, kPageSize);
    if (!t) return false;
    pages_.push_back(Page{std::move(t)});
  }
  return false;
}

const GlyphImage* GlyphCache::glyph(const FontFace& f, char32_t cp) {
  const uint64_t k = glyphKey(f, cp);
  // References into an unordered_map survive rehashing, so returned pointers hold until clear().
  // Glyphs without a texture are kept too and are not rasterised again.
  if (auto it = glyphs_.find(k); it != glyphs_.end()) return &it->second;
  GlyphImage g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  TTF_GlyphMetrics32(f.font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv);
  g.left = static_cast<float>(std::min(minx, 0) - f.outline);
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f.font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
  SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  if (s) SDL_FreeSurface(s);
  if (rgba && rgba->w > 0 && rgba->h > 0) {
    g.width = static_cast<float>(rgba->w);
    g.height = static_cast<float>(rgba->h);
    // SDL may pad its rows, so they are copied into a tight buffer that glTexSubImage2D can read
    // without a row length.
    std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    bool any = false;
    for (int row = 0; row < rgba->h; ++row) {
      const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
      std::copy(src, src + rgba->w * 4, px.begin() + static_cast<ptrdiff_t>(row) * rgba->w * 4);
      for (int c = 0; c < rgba->w && !any; ++c) any = src[c * 4 + 3] != 0;
    }
    Page* page = nullptr;
    int x = 0, y = 0;
    if (any && place(rgba->w, rgba->h, page, x, y)) {
      // The caller's texture binding is put back after the upload.
      GLint previous = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
      glBindTexture(GL_TEXTURE_2D, page->texture->id());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
      // Renews the page's revision, so that whatever compares revisions sees that its pixels
      // changed.
      page->texture->touch();
      g.texture = page->texture.get();
      const float inv = 1.f / kPageSize;
      g.uv = Rect(x * inv, y * inv, rgba->w * inv, rgba->h * inv);
    }
  }
  if (rgba) SDL_FreeSurface(rgba);
  return &glyphs_.emplace(k, g).first->second;
}

}  // namespace tw

#pragma once
// Fonts and glyph images of the rich-text label: each glyph is rasterised once per font,
// size and outline into shared atlas pages, so a whole label batches into few draw calls.
// Metrics need no GL; glyph images (glyph()) need a current GL context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/types.h"
#include "platform/render/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace tw {

struct FontFace {
  TTF_Font* font = nullptr;
  int size = 0;
  int outline = 0;
  int ascent = 0, descent = 0, lineSkip = 0;  // descent is negative
  uint32_t id = 0;  // index of the face in the cache
};

struct GlyphImage {
  const Texture* texture = nullptr;  // null: nothing to draw (white space)
  Rect uv;                           // 0..1, v = 0 at the top of the image
  float width = 0, height = 0;       // image size in points
  float left = 0;                    // image's left edge relative to the pen
};

class GlyphCache {
 public:
  static GlyphCache& instance();

  /// The face of `fontName` (resolved like any resource; "" or missing = the default font,
  /// reported once per name) at `size` points with an outline of `outline` points.
  /// Null only when not even the default font opens.
  const FontFace* face(const std::string& fontName, float size, int outline = 0);
  /// Horizontal advance of `cp` in points.
  float advance(const FontFace& f, char32_t cp);
  /// The glyph image of `cp` (rasterised white); needs GL.
  const GlyphImage* glyph(const FontFace& f, char32_t cp);

  /// Drops every page and font (call while GL and SDL_ttf are still up). Faces and glyphs
  /// handed out before become invalid; generation() tells holders to look them up again.
  void clear();
  uint32_t generation() const { return generation_; }
  size_t pageCount() const { return pages_.size(); }
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  GlyphCache() = default;
  ~GlyphCache();
  struct Page {
    TexturePtr texture;
    int shelfX = 0, shelfY = 0, shelfH = 0;
  };
  bool place(int w, int h, Page*& page, int& x, int& y);

  std::unordered_map<std::string, std::unique_ptr<FontFace>> faces_;
  std::unordered_map<std::string, std::string> resolved_;  // font name -> file
  std::unordered_map<uint64_t, GlyphImage> glyphs_;  // (face id << 32) | code point
  std::unordered_map<uint64_t, float> advances_;
  std::unordered_set<std::string> reported_;
  std::vector<Page> pages_;
  uint32_t generation_ = 1;
};

}  // namespace tw

// GL textures, sprite frames (texture regions) and the texture cache.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace tw {

/// A GL texture of RGBA pixels. Row 0 of the image is the top (v = 0).
class Texture {
 public:
  /// Uploads `w` x `h` RGBA pixels (top row first); needs a current GL context.
  static std::shared_ptr<Texture> fromRGBA(const uint8_t* pixels, int w, int h);
  Texture(unsigned id, int w, int h) : id_(id), w_(w), h_(h), ink_{0, 0, w, h}, revision_(nextRevision()) {}
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  unsigned id() const { return id_; }
  int pixelWidth() const { return w_; }
  int pixelHeight() const { return h_; }
  Size size() const { return {static_cast<float>(w_), static_cast<float>(h_)}; }
  size_t bytes() const { return static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4; }
  /// True for the stand-in of an image that could not be loaded.
  bool isPlaceholder() const { return placeholder_; }
  void setPlaceholder(bool p) { placeholder_ = p; }
  /// True when every pixel's alpha is 255 (set when uploaded): drawn at full opacity with the
  /// normal look, it needs no blending.
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool o) {
    opaque_ = o;
    touch();
  }
  /// Texels [x0, x1) x [y0, y1) (row 0 the top): every texel outside has alpha 0. The whole
  /// texture unless found when uploaded; empty (x0 == x1) when every alpha is 0.
  struct TexelRect {
    int x0, y0, x1, y1;
    bool operator==(const TexelRect&) const = default;
  };
  const TexelRect& inkRect() const { return ink_; }
  void setInkRect(const TexelRect& r) { ink_ = r; }
  /// The bounds of the texels with alpha above 0 in `w` x `h` RGBA pixels (top row first).
  static TexelRect findInk(const uint8_t* pixels, int w, int h);
  /// For each texel row (row 0 the top), its longest run [x0, x1) of texels of alpha 255
  /// (x0 == x1: none). Empty when not known (found when uploaded; touch() forgets it).
  struct Run {
    uint16_t x0, x1;
  };
  const std::vector<Run>& opaqueRuns() const { return opaqueRuns_; }
  void setOpaqueRuns(std::vector<Run> runs) { opaqueRuns_ = std::move(runs); }
  static std::vector<Run> findOpaqueRuns(const uint8_t* pixels, int w, int h);
  /// Names this texture and its pixels: unique among every texture made in the process, and
  /// renewed by touch(). What draws it the same way twice with one revision draws the same.
  uint64_t revision() const { return revision_; }
  /// To be called after the pixels were changed in place (a sub-image upload). The ink
  /// rectangle becomes the whole texture again (set it anew when known).
  void touch() {
    revision_ = nextRevision();
    ink_ = TexelRect{0, 0, w_, h_};
    opaqueRuns_.clear();
  }
  /// Gives up the GL texture without deleting it.
  void release() { id_ = 0; }
  /// The sampling filter the GL texture is set to (the backend's book-keeping: linear when made).
  bool samplesNearest() const { return nearest_; }
  void setSamplesNearest(bool on) const { nearest_ = on; }

 private:
  unsigned id_;
  int w_, h_;
  bool placeholder_ = false;
  bool opaque_ = false;
  mutable bool nearest_ = false;
  TexelRect ink_;
  std::vector<Run> opaqueRuns_;
  uint64_t revision_;
  static uint64_t nextRevision();
};

using TexturePtr = std::shared_ptr<Texture>;

/// A sprite frame: a rectangle of a texture in image pixels (origin top-left).
struct TextureRegion {
  TexturePtr texture;
  Rect rect;
  bool valid() const { return texture != nullptr; }
  /// The whole texture.
  static TextureRegion whole(TexturePtr t);
};

/// Loads images (PNG/JPG through SDL_image) once per key. Images are found through the
/// path resolver of resources.h. A missing or broken image becomes a labelled placeholder
/// (grey box, magenta border, the file's base name) and is reported once per name.
class TextureCache {
 public:
  static TextureCache& getInstance();

  /// The texture of `path`, loaded on first use; never null (placeholder on failure).
  TexturePtr addImage(const std::string& path);
  /// Caches an already made texture under `key` (replacing any other).
  void addTexture(const std::string& key, TexturePtr texture);
  /// The cached texture, or nullptr.
  TexturePtr getTextureForKey(const std::string& key) const;
  /// A region of the image `path`, in image pixels (origin top-left).
  TextureRegion region(const std::string& path, const Rect& rect);

  /// Drops textures nobody else holds; returns how many went.
  size_t removeUnusedTextures();
  /// Drops every texture whose key contains `word`; returns how many went.
  size_t removeTexturesWithKeyword(const std::string& word);
  /// Drops every texture whose key starts with `prefix` (a folder of the search path, as
  /// "anim/"); returns how many went.
  size_t removeTexturesWithPrefix(const std::string& prefix);
  void removeTextureForKey(const std::string& key);
  void removeAllTextures();

  size_t count() const { return textures_.size(); }
  size_t totalBytes() const;
  /// One line per texture (key, holders, size, bytes) and a total line.
  std::string getCachedTextureInfo() const;

  /// Called once per missing image name (default: a line on stderr).
  void setMissingImageHandler(std::function<void(const std::string&)> handler);
  /// Forgets which names were reported (tests).
  void resetMissingReports() { reported_.clear(); }

 private:
  TexturePtr makePlaceholder(const std::string& path);
  std::map<std::string, TexturePtr> textures_;
  std::set<std::string> reported_;
  std::function<void(const std::string&)> onMissing_;
};

/// Drops every cached GL object (textures, programs, bitmap fonts) and closes the fonts; call
/// before the GL context goes or when another context takes over.
void releaseRenderCaches();
/// Lets another engine library drop its own GL objects (glyph atlases, shared label textures)
/// whenever releaseRenderCaches() runs; releasers run first, in the order added.
void addRenderCacheReleaser(std::function<void()> releaser);

}  // namespace tw

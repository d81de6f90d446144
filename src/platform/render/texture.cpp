/*
 * Loads image files into GL textures and shares them through a cache keyed by the path as
 * requested. addImage() resolves the path, decodes and uploads; when that fails it draws a
 * placeholder bearing the file name and caches that instead, so callers get a texture either way.
 * Each upload from pixels is also scanned for opacity, the box of visible texels and the longest
 * opaque stretch per row. Creating and destroying textures needs the GL context.
 */
#include "platform/render/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/resources.h"

namespace tw {

// Expects tightly packed rows, w * h * 4 bytes. Null pixels reserve storage with undefined
// contents, count as not opaque and skip the scans. The new texture stays bound on return.
TexturePtr Texture::fromRGBA(const uint8_t* pixels, int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // There are no mipmaps, and GL's default minifying filter needs them: without this the texture
  // would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  auto t = std::make_shared<Texture>(id, w, h);
  bool opaque = pixels != nullptr;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t i = 0; opaque && i < n; ++i) opaque = pixels[i * 4 + 3] == 255;
  t->setOpaque(opaque);
  if (pixels) {
    t->setInkRect(findInk(pixels, w, h));
    // Run holds 16-bit columns, and its exclusive end can equal w, so wider images get no runs.
    if (w <= 0xFFFF) t->setOpaqueRuns(findOpaqueRuns(pixels, w, h));
  }
  return t;
}

// Keeps the longest stretch of alpha 255 in each row as a half-open range. Alphas 255, 255, 0,
// 255, 255, 255 hold [0, 2) and [3, 6), so {3, 6} is kept. On a tie the leftmost stays; a row
// without any keeps {0, 0}.
std::vector<Texture::Run> Texture::findOpaqueRuns(const uint8_t* pixels, int w, int h) {
  std::vector<Run> runs(static_cast<size_t>(h), Run{0, 0});
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    Run& best = runs[static_cast<size_t>(y)];
    for (int x = 0; x < w;) {
      if (row[static_cast<size_t>(x) * 4 + 3] != 255) {
        ++x;
        continue;
      }
      int e = x + 1;
      while (e < w && row[static_cast<size_t>(e) * 4 + 3] == 255) ++e;
      if (e - x > best.x1 - best.x0) best = Run{static_cast<uint16_t>(x), static_cast<uint16_t>(e)};
      x = e;
    }
  }
  return runs;
}

// Half-open bounding box of all texels with non-zero alpha; a fully transparent image gives four
// zeros.
Texture::TexelRect Texture::findInk(const uint8_t* pixels, int w, int h) {
  auto alpha = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3]; };
  auto rowHasInk = [&](int y) {
    for (int x = 0; x < w; ++x)
      if (alpha(x, y)) return true;
    return false;
  };
  int y0 = 0;
  while (y0 < h && !rowHasInk(y0)) ++y0;
  if (y0 == h) return TexelRect{0, 0, 0, 0};
  int y1 = h;
  while (y1 > y0 + 1 && !rowHasInk(y1 - 1)) --y1;
  // Columns: each row only needs looking at outside the bounds found so far.
  int x0 = w, x1 = 0;
  // If the first row has ink in columns 3 to 5 of 8, x0 = 3 and x1 = 6, so later rows test only
  // columns 0 to 2 and 6 to 7.
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < x0; ++x)
      if (alpha(x, y)) {
        x0 = x;
        break;
      }
    for (int x = w - 1; x >= x1; --x)
      if (alpha(x, y)) {
        x1 = x + 1;
        break;
      }
  }
  return TexelRect{x0, y0, x1, y1};
}

// Starts at 1, so 0 is never handed out. The counter has no locking.
uint64_t Texture::nextRevision() {
  static uint64_t next = 0;  // the one render thread makes textures
  return ++next;
}

Texture::~Texture() {
  if (id_) glDeleteTextures(1, &id_);
}

TextureRegion TextureRegion::whole(TexturePtr t) {
  TextureRegion r;
  // The size has to be read before t is moved from on the next line.
  if (t) r.rect = Rect{0, 0, t->size().width, t->size().height};
  r.texture = std::move(t);
  return r;
}

TextureCache& TextureCache::getInstance() {
  static TextureCache cache;
  return cache;
}

namespace {

TexturePtr loadImage(const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return nullptr;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (raw->w > maxSize || raw->h > maxSize) {  // the GL cannot hold it: treat as unreadable
    SDL_FreeSurface(raw);
    return nullptr;
  }
  // RGBA32 means the bytes R, G, B, A in memory on any byte order, which is the layout fromRGBA()
  // scans and uploads.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return nullptr;
  std::vector<uint8_t> px(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
  SDL_LockSurface(s);
  // Surface rows can be padded (pitch larger than w * 4), so they are copied one by one into a
  // packed buffer.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w) * 4,
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  auto t = Texture::fromRGBA(px.data(), s->w, s->h);
  SDL_FreeSurface(s);
  return t;
}

}  // namespace

TexturePtr TextureCache::makePlaceholder(const std::string& path) {
  constexpr int W = 128, H = 128, B = 4;
  std::vector<uint8_t> px(W * H * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * W + x) * 4)];
      bool edge = x < B || y < B || x >= W - B || y >= H - B;
      p[0] = edge ? 255 : 96;
      p[1] = edge ? 0 : 96;
      p[2] = edge ? 255 : 96;
      p[3] = 255;
    }
  // The file's base name, centred, clipped to the box.
  std::string base = std::filesystem::path(path).filename().string();
  TextStyle style;
  style.fontSize = 14;
  style.wrapWidth = W - 2 * B;
  style.align = TextAlign::Center;
  RasterText text;
  if (!base.empty() && rasterizeText(base, style, text, nullptr)) {
    // Text 60 wide starts at (128 - 60) / 2 = 34; text 140 wide would start at -6 and is held at
    // the border, 4. The loops cut off what runs past the opposite border.
    int ox = std::max(B, (W - text.width) / 2), oy = std::max(B, (H - text.height) / 2);
    for (int y = 0; y < text.height && oy + y < H - B; ++y)
      for (int x = 0; x < text.width && ox + x < W - B; ++x) {
        const uint8_t* s = &text.rgba[static_cast<size_t>((y * text.width + x) * 4)];
        uint8_t* d = &px[static_cast<size_t>(((oy + y) * W + ox + x) * 4)];
        // Blends by the text's alpha while the box stays opaque: white at alpha 128 over grey 96
        // gives 175.
        for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((s[k] * s[3] + d[k] * (255 - s[3])) / 255);
      }
  }
  auto t = Texture::fromRGBA(px.data(), W, H);
  if (t) t->setPlaceholder(true);
  return t;
}

// Two spellings of the same file are two entries. Never returns null, which region() relies on.
TexturePtr TextureCache::addImage(const std::string& path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  std::string file = resolvePath(path);
  TexturePtr t = file.empty() ? nullptr : loadImage(file);
  if (!t) {
    // A path is reported once; reported_ survives removal from the cache, so a later failed reload
    // is silent.
    if (reported_.insert(path).second) {
      if (onMissing_) onMissing_(path);
      else std::fprintf(stderr, "image missing or unreadable: %s\n", path.c_str());
    }
    t = makePlaceholder(path);
  }
  // Placeholders are stored too, so a file that appears later is picked up only after its key is
  // removed.
  textures_[path] = t;
  return t;
}

// Replaces an existing entry, whose holders keep the old texture; null is ignored.
void TextureCache::addTexture(const std::string& key, TexturePtr texture) {
  if (texture) textures_[key] = std::move(texture);
}

TexturePtr TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second;
}

TextureRegion TextureCache::region(const std::string& path, const Rect& rect) {
  TextureRegion r;
  r.texture = addImage(path);
  // The caller's rect refers to the image that could not be loaded, so a placeholder is shown
  // whole.
  r.rect = r.texture->isPlaceholder() ? Rect{0, 0, r.texture->size().width, r.texture->size().height} : rect;
  return r;
}

size_t TextureCache::removeUnusedTextures() {
  size_t n = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 means only the map holds it. erase() returns the next entry, hence no increment
    // in this branch.
    if (it->second.use_count() == 1) {
      it = textures_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

// Removes matches even while in use: holders keep their texture, but the next addImage() loads a
// second copy. An empty word matches every key.
size_t TextureCache::removeTexturesWithKeyword(const std::string& word) {
  size_t n = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->first.find(word) != std::string::npos) {
      it = textures_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

size_t TextureCache::removeTexturesWithPrefix(const std::string& prefix) {
  size_t n = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->first.compare(0, prefix.size(), prefix) == 0) {
      it = textures_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

void TextureCache::removeAllTextures() { textures_.clear(); }

// A texture stored under two keys is counted twice.
size_t TextureCache::totalBytes() const {
  size_t b = 0;
  for (auto& [k, t] : textures_) b += t->bytes();
  return b;
}

std::string TextureCache::getCachedTextureInfo() const {
  std::ostringstream os;
  for (auto& [k, t] : textures_) {
    // One is taken off for the map's own share; the loop binds by reference and adds none.
    os << '"' << k << "\" holders=" << (t.use_count() - 1) << " id=" << t->id() << ' ' << t->pixelWidth() << 'x'
       << t->pixelHeight() << " bytes=" << t->bytes() << (t->isPlaceholder() ? " placeholder" : "") << '\n';
  }
  size_t bytes = totalBytes();
  os << "TextureCache: " << textures_.size() << " textures, " << bytes / 1024 << " KB (" << bytes / (1024.0 * 1024.0)
     << " MB)\n";
  return os.str();
}

// The handler takes the place of the stderr line; an empty one brings that line back.
void TextureCache::setMissingImageHandler(std::function<void(const std::string&)> handler) {
  onMissing_ = std::move(handler);
}

}  // namespace tw

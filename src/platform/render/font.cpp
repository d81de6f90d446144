/*
 * Turns a UTF-8 string into tightly packed RGBA pixels. rasterizeText sanitises the style, gets a
 * font from openFont, which looks in the process-wide table before opening anything, then has
 * render draw the text once, or twice when there is an outline. The font table, the default path
 * and the raster counter are function-local statics shared by all callers without locking, so
 * calls must not overlap between threads. Fonts belong to the table, and closeAllFonts invalidates
 * each pointer it handed out.
 */
#include "platform/render/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/render/resources.h"

namespace tw {
namespace {

std::string& defaultFontSlot() {
  static std::string path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  return path;
}

size_t& rasterCounter() {
  static size_t n = 0;
  return n;
}

using FontKey = std::tuple<std::string, int, int>;  // path, pixel size, outline

// A font file mapped into memory, shared by every size and outline opened from it: FreeType
// reads its glyphs from memory instead of with a seek and a read through the file per access
// (thousands of system calls for a screen's first texts).
struct MappedFile {
  void* data = nullptr;
  size_t size = 0;
};

// Gives data == nullptr on any failure, including an empty file. The INT_MAX limit is there
// because SDL_RWFromConstMem takes its size as an int. The mapping stays valid after the
// descriptor is closed.
MappedFile mapFile(const std::string& path) {
  MappedFile m;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return m;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX) {
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      m.data = p;
      m.size = static_cast<size_t>(st.st_size);
    }
  }
  ::close(fd);
  return m;
}

struct FontTable {
  std::map<FontKey, TTF_Font*> fonts;
  std::map<std::string, MappedFile> files;  // by resolved path
  ~FontTable() { closeAll(); }
  void closeAll() {
    // Once SDL_ttf has shut down its fonts may no longer be closed, so at a late exit the pointers
    // are only forgotten.
    if (TTF_WasInit()) {
      for (auto& [k, f] : fonts) TTF_CloseFont(f);
    }
    fonts.clear();
    // The fonts read from the mappings: they go first.
    for (auto& [path, m] : files) ::munmap(m.data, m.size);
    files.clear();
  }
  // The font opened from the file's mapping; from the file itself when it cannot be mapped.
  TTF_Font* open(const std::string& path, int size, long face) {
    auto it = files.find(path);
    if (it == files.end()) {
      const MappedFile m = mapFile(path);
      // A failed mapping is not stored, so the next size or outline of this file tries to map it
      // again.
      if (!m.data) return TTF_OpenFontIndex(path.c_str(), size, face);
      it = files.emplace(path, m).first;
    }
    const MappedFile& m = it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(m.data, static_cast<int>(m.size));
    // The 1 hands rw to SDL_ttf, which frees it with the font or when opening fails. The mapped
    // bytes stay with the table.
    return rw ? TTF_OpenFontIndexRW(rw, 1, size, face) : nullptr;
  }
};

FontTable& fontTable() {
  static FontTable t;
  return t;
}

TTF_Font* openFont(const std::string& file, int size, int outline, std::string* error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (error) *error = std::string("font system: ") + TTF_GetError();
    return nullptr;
  }
  std::string path = file.empty() ? defaultFontPath() : file;
  // "file.ttc#2" names face 2 of a font collection.
  long face = 0;
  // Only one to three digits after the last '#' count as a face, which also keeps stol in range:
  // "a.ttc#12" gives face 12, while "a.ttc#1234" and "a.ttc#" stay whole as file names.
  if (auto hash = path.rfind('#'); hash != std::string::npos && hash + 1 < path.size() &&
                                   path.find_first_not_of("0123456789", hash + 1) == std::string::npos &&
                                   path.size() - hash <= 4) {
    face = std::stol(path.substr(hash + 1));
    path.resize(hash);
  }
  std::string resolved = resolvePath(path);
  if (resolved.empty()) {
    if (error) *error = "font not found: " + path;
    return nullptr;
  }
  // The face is always written into the key, so "a.ttf" and "a.ttf#0" share one entry.
  FontKey key{resolved + "#" + std::to_string(face), size, outline};
  auto& fonts = fontTable().fonts;
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* f = fontTable().open(resolved, size, face);
  if (!f) {
    if (error) *error = "cannot open font " + resolved + ": " + TTF_GetError();
    return nullptr;
  }
  // Faces count from 0: a collection of 2 has faces 0 and 1, so face 2 is refused.
  if (face > 0 && TTF_FontFaces(f) <= face) {
    TTF_CloseFont(f);
    if (error) *error = "font " + resolved + " has no face " + std::to_string(face);
    return nullptr;
  }
  // The outline is a setting of the font object itself, hence a separate cached font for each
  // width.
  if (outline > 0) TTF_SetFontOutline(f, outline);
  fonts[key] = f;
  return f;
}

// The caller owns the returned surface. RGBA32 means bytes in R, G, B, A order on any endianness,
// as RasterText needs.
SDL_Surface* render(TTF_Font* f, const std::string& text, Color4B c, int wrap, TextAlign align) {
  int a = align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
          : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                      : TTF_WRAPPED_ALIGN_LEFT;
  TTF_SetFontWrappedAlign(f, a);
  SDL_Color col{c.r, c.g, c.b, c.a};
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), col, static_cast<Uint32>(wrap));
  if (!s) return nullptr;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return conv;
}

}  // namespace

const std::string& defaultFontPath() { return defaultFontSlot(); }
void setDefaultFontPath(std::string path) { defaultFontSlot() = std::move(path); }
size_t textRasterCount() { return rasterCounter(); }
void closeAllFonts() { fontTable().closeAll(); }

bool rasterizeText(const std::string& utf8, const TextStyle& style, RasterText& out, std::string* error) {
  out = RasterText{};
  if (utf8.empty()) return true;
  // render passes a C string, which would silently end at the first NUL.
  if (std::memchr(utf8.data(), '\0', utf8.size())) {
    if (error) *error = "text holds a NUL byte";
    return false;
  }
  int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
  int outline = std::max(0, style.outline);
  // The outline adds its width on both sides, so wrapWidth 100 with outline 2 wraps at 96. The
  // floor of 1 matters because 0 would turn width wrapping off.
  int wrap = style.wrapWidth > 0 ? std::max(1, static_cast<int>(style.wrapWidth) - 2 * outline) : 0;
  TTF_Font* fill = openFont(style.fontFile, size, 0, error);
  if (!fill) return false;
  SDL_Surface* body = render(fill, utf8, style.color, wrap, style.align);
  if (!body) {
    if (error) *error = std::string("cannot render text: ") + TTF_GetError();
    return false;
  }
  // Counts once per text drawn; the outline pass adds nothing.
  ++rasterCounter();
  SDL_Surface* result = body;
  if (outline > 0) {
    TTF_Font* edge = openFont(style.fontFile, size, outline, error);
    SDL_Surface* ring = edge ? render(edge, utf8, style.outlineColor, wrap, style.align) : nullptr;
    // Without a ring the plain body remains the result and the call still succeeds.
    if (ring) {
      SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
      // The ring is larger by the outline on each side, so this offset centres the body in it.
      SDL_Rect dst{outline, outline, body->w, body->h};
      SDL_BlitSurface(body, nullptr, ring, &dst);
      SDL_FreeSurface(body);
      result = ring;
    }
  }
  out.width = result->w;
  out.height = result->h;
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  SDL_LockSurface(result);
  // Copied row by row because a surface's pitch may exceed width * 4.
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4,
                static_cast<const uint8_t*>(result->pixels) + static_cast<size_t>(y) * static_cast<size_t>(result->pitch),
                static_cast<size_t>(out.width) * 4);
  }
  SDL_UnlockSurface(result);
  SDL_FreeSurface(result);
  return true;
}

}  // namespace tw

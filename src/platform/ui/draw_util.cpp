/*
 * Turns widget images, rectangles and text into commands on the render queue. Image functions
 * fetch the texture through ImageSource, work out node rectangles and texture fractions, and pass
 * them to emitQuad, which drops empty or off-screen quads; a pie builds its own mesh instead. Node
 * y runs up and texture v runs down, so v is flipped on the way. Without a GL context an image not
 * yet loaded draws nothing, and the load is tried again on the next call.
 */
#include "platform/ui/draw_util.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/render_commands.h"
#include "platform/scene/render_queue.h"

namespace tw::ui {

bool canMakeTextures() { return SDL_GL_GetCurrentContext() != nullptr; }

// Integer division rounds down: 200 times 128 gives 100, while a factor of 255 leaves the other
// unchanged.
Color4B multiply(Color4B a, Color3B b, uint8_t opacity) {
  return Color4B{static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
                 static_cast<uint8_t>(a.b * b.b / 255), static_cast<uint8_t>(a.a * opacity / 255)};
}

void ImageSource::setPath(std::string path) {
  // Setting the same path again does nothing once its texture is held; until then it retries the
  // load.
  if (path == path_ && (tex_ || path.empty())) return;
  path_ = std::move(path);
  tex_.reset();
  texture();
}

const Texture* ImageSource::texture() {
  if (!tex_ && !path_.empty() && canMakeTextures()) tex_ = TextureCache::getInstance().addImage(path_);
  return tex_.get();
}

Size ImageSource::size() {
  const Texture* t = texture();
  return t ? t->size() : Size{};
}

namespace {

const ShaderProgram* programFor(const Paint& p) {
  if (p.tint == Tint::Normal || !canMakeTextures()) return nullptr;
  return ShaderCache::getInstance().tint(p.tint).get();
}

// Culls against the queue's rect: a quad wholly off screen is not submitted.
bool offScreen(const RenderQueue& q, const AffineTransform& world, float x, float y, float w, float h) {
  const Rect box = world.apply(Rect{x, y, w, h});
  return !box.intersectsRect(q.cullRect());
}

// One quad covering node rect (x,y,w,h) with image uv (u0,v0 bottom)-(u1,v1 top).
void emitQuad(RenderQueue& q, float z, const AffineTransform& world, const Texture* tex, const ShaderProgram* prog,
              BlendMode blend, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
              Color4B c) {
  if (w <= 0 || h <= 0 || offScreen(q, world, x, y, w, h)) return;
  auto* cmd = q.emplace<QuadCommand>(z);
  cmd->texture = tex;
  cmd->program = prog;
  cmd->blend = blend;
  fillQuad(cmd->v, world * AffineTransform::translation(x, y), w, h, u0, v0, u1, v1, c);
}

}  // namespace

void drawImage(RenderQueue& q, float z, const AffineTransform& world, ImageSource& img, Size size, const Paint& p) {
  drawImagePart(q, z, world, img, size, 0, 0, 1, 1, p);
}

// Cuts rather than squeezes: fx 0 to 0.5 of a 200 wide target draws a 100 wide quad with the left
// half of the image. Reversed fractions give a width or height below zero, and nothing is drawn.
void drawImagePart(RenderQueue& q, float z, const AffineTransform& world, ImageSource& img, Size size, float fx0,
                   float fy0, float fx1, float fy1, const Paint& p) {
  const Texture* tex = img.texture();
  if (!tex) return;
  fx0 = std::clamp(fx0, 0.f, 1.f); fx1 = std::clamp(fx1, 0.f, 1.f);
  fy0 = std::clamp(fy0, 0.f, 1.f); fy1 = std::clamp(fy1, 0.f, 1.f);
  // Texture v runs down from the top row; fractions run up.
  emitQuad(q, z, world, tex, programFor(p), p.blend, size.width * fx0, size.height * fy0,
           size.width * (fx1 - fx0), size.height * (fy1 - fy0), fx0, 1 - fy0, fx1, 1 - fy1, p.color);
}

void drawNineSlice(RenderQueue& q, float z, const AffineTransform& world, ImageSource& img, Size size,
                   CapInsets in, const Paint& p) {
  const Texture* tex = img.texture();
  if (!tex || size.width <= 0 || size.height <= 0) return;
  const float tw = tex->size().width, th = tex->size().height;
  if (tw <= 0 || th <= 0) return;
  if (in.isZero()) in = CapInsets{tw / 3, th / 3, tw / 3, th / 3};
  // Image columns/rows in pixels (y from the top in the image).
  float left = std::clamp(in.x, 0.f, tw), right = std::clamp(tw - in.x - in.w, 0.f, tw - left);
  // The second border is clamped to what the first leaves, so the two never overlap in the image.
  // Across a 30 pixel image, x = 10 and w = 10 give left 10 and right 10; x = 25 and w = 10 give
  // left 25 and right 0.
  float top = std::clamp(in.y, 0.f, th), bottom = std::clamp(th - in.y - in.h, 0.f, th - top);
  // Borders shrink evenly when the target is smaller than them.
  float sx = 1, sy = 1;
  // Borders of 20 and 20 in a 30 wide target get sx = 0.75 and become 15 each; the middle column
  // is then 0 wide and emitQuad skips it.
  if (left + right > size.width) sx = size.width / (left + right);
  if (top + bottom > size.height) sy = size.height / (top + bottom);
  const float dx[4] = {0, left * sx, size.width - right * sx, size.width};
  const float dy[4] = {0, bottom * sy, size.height - top * sy, size.height};  // node y up
  const float u[4] = {0, left / tw, (tw - right) / tw, 1};
  // Row 0 is the node's bottom, so its v starts at 1 and the bottom border is cut from the image's
  // last rows.
  const float v[4] = {1, (th - bottom) / th, top / th, 0};  // texture v for node rows bottom..top
  const ShaderProgram* prog = programFor(p);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      emitQuad(q, z, world, tex, prog, p.blend, dx[c], dy[r], dx[c + 1] - dx[c], dy[r + 1] - dy[r], u[c], v[r],
               u[c + 1], v[r + 1], p.color);
}

void drawRect(RenderQueue& q, float z, const AffineTransform& world, Size size, Color4B c) {
  if (c.a == 0) return;
  emitQuad(q, z, world, nullptr, nullptr, BlendMode::Normal, 0, 0, size.width, size.height, 0, 0, 1, 1, c);
}

// Builds a triangle fan with vertex 0 at mid and the others where rays meet the image's edge. The
// command keeps pointers to mv and mi, so pies waiting in the queue together each need their own
// pair; a second call on the same pair would rewrite the first pie's mesh.
void drawImagePie(RenderQueue& q, float z, const AffineTransform& world, ImageSource& img, Size size, float fraction,
                  Vec2 mid, bool ccw, const Paint& p, std::vector<Vertex>& mv, std::vector<uint16_t>& mi) {
  const Texture* tex = img.texture();
  fraction = std::clamp(fraction, 0.f, 1.f);
  if (!tex || fraction <= 0 || size.width <= 0 || size.height <= 0) return;
  mv.clear();
  mi.clear();
  auto vert = [&](float fx, float fy) {
    Vertex v{};
    v.x = fx * size.width;
    v.y = fy * size.height;
    v.r = p.color.r; v.g = p.color.g; v.b = p.color.b; v.a = p.color.a;
    v.u = fx;
    v.v = 1 - fy;
    mv.push_back(v);
  };
  // The point where a ray from `mid` at angle a (0 = up, clockwise) leaves the unit square.
  auto edgePoint = [&](float a) {
    // t becomes the distance to the nearest side the ray heads for. Sides almost parallel to the
    // ray are skipped, which avoids dividing by nearly zero. From mid (0.5, 0.5), a = 0 gives t =
    // 0.5 and the point (0.5, 1).
    const float dx = std::sin(a), dy = std::cos(a);
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - mid.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -mid.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - mid.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -mid.y / dy);
    return Vec2{std::clamp(mid.x + dx * t, 0.f, 1.f), std::clamp(mid.y + dy * t, 0.f, 1.f)};
  };
  constexpr float kTwoPi = 6.2831853f;
  // A full turn takes 64 steps and a tiny sweep at least 2. A quarter takes 16 steps: 18 vertices
  // with mid, and 16 triangles.
  const int steps = std::max(2, static_cast<int>(std::ceil(fraction * 64)));
  vert(mid.x, mid.y);
  for (int i = 0; i <= steps; ++i) {
    float a = kTwoPi * fraction * static_cast<float>(i) / static_cast<float>(steps);
    if (ccw) a = -a;
    const Vec2 e = edgePoint(a);
    vert(e.x, e.y);
  }
  for (int i = 1; i <= steps; ++i) {
    mi.push_back(0);
    mi.push_back(static_cast<uint16_t>(i));
    mi.push_back(static_cast<uint16_t>(i + 1));
  }
  auto* cmd = q.emplace<MeshCommand>(z);
  cmd->texture = tex;
  cmd->program = programFor(p);
  cmd->blend = p.blend;
  cmd->vertices = &mv;
  cmd->indices = &mi;
  cmd->world = world;
}

void TextImage::set(const std::string& text, const TextStyle& style) {
  // Repeating the same text and style costs no rasterising. valid_ lets the first call through
  // even when both equal the defaults.
  if (valid_ && text == text_ && style == style_) return;
  text_ = text;
  style_ = style;
  valid_ = true;
  raster_ = RasterText{};
  std::string error;
  bool ok = !text_.empty() && rasterizeText(text_, style_, raster_, &error);
  if (!ok && !text_.empty() && !style_.fontFile.empty()) {
    // A font that cannot be opened falls back to the default font, so the text still shows.
    TextStyle fallback = style_;
    // Only the copy loses its font. style_ keeps the one asked for, so the early return still
    // matches and the failing font is not retried on every call.
    fallback.fontFile.clear();
    raster_ = RasterText{};
    ok = rasterizeText(text_, fallback, raster_, &error);
  }
  if (ok) ++rasters_;
  else raster_ = RasterText{};
  size_ = Size{static_cast<float>(raster_.width), static_cast<float>(raster_.height)};
  // The size is already known here, before any upload; draw makes the new texture once a GL
  // context is current.
  tex_.reset();
  upload_ = raster_.width > 0 && raster_.height > 0;
}

void TextImage::draw(RenderQueue& q, float z, const AffineTransform& world, Vec2 at, Color4B c) {
  if (upload_ && canMakeTextures()) {
    tex_ = Texture::fromRGBA(raster_.rgba.data(), raster_.width, raster_.height);
    upload_ = false;
  }
  if (!tex_) return;
  emitQuad(q, z, world, tex_.get(), nullptr, BlendMode::Normal, at.x, at.y, size_.width, size_.height, 0, 1, 1, 0,
           c);
}

}  // namespace tw::ui

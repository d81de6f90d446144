#include "platform/render/gl_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "platform/render/gl.h"
#include "platform/render/render_commands.h"
#include "platform/scene/render_queue.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace tw {
namespace {
constexpr size_t kMaxVertices = 65535;
constexpr int kMaxClipDepth = 8;
}  // namespace

GLBackend::GLBackend(int pixelWidth, int pixelHeight, Size design) : design_(design) {
  width_ = std::max(1, pixelWidth);
  height_ = std::max(1, pixelHeight);
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = Texture::fromRGBA(white, 1, 1);
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  exactNearest_ = renderer && std::strstr(renderer, "llvmpipe") != nullptr;
  wideView_ = exactNearest_;
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  bgraAvailable_ = extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
  bgraTargets_ = exactNearest_ && bgraAvailable_;
  // The alpha-test program waits for the first clipping level that tests alpha (see pushClip):
  // compiling it costs start-up time, and most screens never open one.
  normal_ = ShaderCache::getInstance().tint(Tint::Normal);
  if (!normal_) throw std::runtime_error("built-in shader programs failed to build");
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  vertices_.reserve(4096);
  indices_.reserve(6144);
  createTargets();
}

GLBackend::~GLBackend() {
  destroyTargets();
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

namespace {
// The second framebuffer object on the same colour texture, with the depth-stencil buffer.
void makeStencilTarget(unsigned colorTex, int width, int height, unsigned& depthStencil, unsigned& fbo) {
  glGenRenderbuffers(1, &depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("framebuffer object incomplete");
}
}  // namespace

namespace {
// The orthographic projection of the design area (x 0..W, y 0..H) onto a viewport of its size.
void designProjection(float* m, Size design) {
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = 2.f / design.width;
  m[5] = 2.f / design.height;
  m[10] = -1.f;
  m[12] = m[13] = -1.f;
  m[15] = 1.f;
}
}  // namespace

// The target's viewport and projection. The wide viewport reaches past the screen on every side
// by at least kViewMargin pixels, to a power of two a side so that the design area's corners
// map to the pixels as exactly as they can.
void GLBackend::setViewport() {
  constexpr int kViewMargin = 256;
  padX_ = padY_ = 0;
  viewW_ = width_, viewH_ = height_;
  if (wideView_) {
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    auto grow = [](int n) {
      int v = 1;
      while (v < n + 2 * kViewMargin) v *= 2;
      return v;
    };
    const int w = grow(width_), h = grow(height_);
    if (w <= dims[0] && h <= dims[1]) {
      viewW_ = w, viewH_ = h;
      padX_ = (w - width_) / 2, padY_ = (h - height_) / 2;
    }
  }
  // The design area onto the screen's pixels within the viewport.
  designProjection(mvp_, design_);
  if (viewW_ != width_ || viewH_ != height_) {
    const double sx = static_cast<double>(width_) / design_.width, sy = static_cast<double>(height_) / design_.height;
    mvp_[0] = static_cast<float>(2 * sx / viewW_);
    mvp_[5] = static_cast<float>(2 * sy / viewH_);
    mvp_[12] = static_cast<float>(2.0 * padX_ / viewW_ - 1);
    mvp_[13] = static_cast<float>(2.0 * padY_ / viewH_ - 1);
  }
}

void GLBackend::setWideViewportEnabled(bool on) {
  if (on == wideView_) return;
  abandonMovedPart();
  flush();
  wideView_ = on;
  setViewport();
  // The pictures kept were drawn through the other viewport.
  dropCache();
  dropMoved();
  dropStill();
  bindTarget();
}

void GLBackend::createTargets() {
  setViewport();
  targetFormat_ = bgraTargets_ ? GL_BGRA_EXT : GL_RGBA;
  glGenTextures(1, &colorTex_);
  glBindTexture(GL_TEXTURE_2D, colorTex_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(targetFormat_), width_, height_, 0, targetFormat_,
               GL_UNSIGNED_BYTE, nullptr);
  // The depth-stencil buffer (as much memory again as the colour) waits for the first
  // stencil clipping level: many screens never open one.
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (targetFormat_ != GL_RGBA) {  // a GL that samples such textures but cannot draw into them
      glDeleteFramebuffers(1, &fbo_);
      glDeleteTextures(1, &colorTex_);
      fbo_ = colorTex_ = 0;
      bgraTargets_ = false;
      createTargets();
      return;
    }
    throw std::runtime_error("framebuffer object incomplete");
  }
  stencilBound_ = false;
  presentNearest_ = false;
}

void GLBackend::setBgraTargetsEnabled(bool on) {
  on = on && bgraAvailable_;
  if (on == bgraTargets_) return;
  abandonMovedPart();
  flush();
  destroyTargets();
  bgraTargets_ = on;
  createTargets();
  bindTarget();
}

void GLBackend::destroyTargets() {
  cachePending_ = false;
  dropCache();
  dropMoved();
  dropStill();
  if (finalFbo_) glDeleteFramebuffers(1, &finalFbo_);
  if (finalTex_) glDeleteTextures(1, &finalTex_);
  finalFbo_ = finalTex_ = 0;
  if (movedFbo_) glDeleteFramebuffers(1, &movedFbo_);
  if (movedTex_) glDeleteTextures(1, &movedTex_);
  movedFbo_ = movedTex_ = 0;
  if (cacheFbo_) glDeleteFramebuffers(1, &cacheFbo_);
  if (cacheTex_) glDeleteTextures(1, &cacheTex_);
  cacheFbo_ = cacheTex_ = 0;
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (stencilFbo_) glDeleteFramebuffers(1, &stencilFbo_);
  if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
  if (colorTex_) glDeleteTextures(1, &colorTex_);
  fbo_ = stencilFbo_ = depthStencil_ = colorTex_ = 0;
}

void GLBackend::resize(int pixelWidth, int pixelHeight) {
  pixelWidth = std::max(1, pixelWidth);
  pixelHeight = std::max(1, pixelHeight);
  if (pixelWidth == width_ && pixelHeight == height_) return;
  flush();
  destroyTargets();
  width_ = pixelWidth;
  height_ = pixelHeight;
  createTargets();
}

void GLBackend::bindTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, stencilBound_ ? stencilFbo_ : fbo_);
  glViewport(-padX_, -padY_, viewW_, viewH_);
}

void GLBackend::bindStencilTarget(bool on) {
  if (stencilBound_ == on) return;
  flush();
  if (on && !stencilFbo_) makeStencilTarget(colorTex_, width_, height_, depthStencil_, stencilFbo_);
  stencilBound_ = on;
  bindTarget();
  if (on) {
    // The first level of a frame starts from a cleared stencil (the scissor limits the clear
    // to where content can show).
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
  }
}

void GLBackend::beginFrame(const Color4F& clear) {
  stats_ = FrameStats{};
  recording_ = false;
  stillHeld_ = false;
  prefixSame_ = false;
  touchedKnown_ = false;
  ++frameNo_;
  moved_[0].clear();
  tail_[0].clear();
  cacheShown_ = 0;
  pendingCut_ = 0;
  const float c[4] = {clear.r, clear.g, clear.b, clear.a};
  frameKey_ = hashBytes(hashWord(static_cast<uint64_t>(width_), static_cast<uint64_t>(height_)), c, sizeof c);
  vertices_.clear();
  indices_.clear();
  batchWhite_ = true;
  clipDepth_ = 0;
  stencilPass_ = false;
  scissors_.clear();
  stencilBound_ = false;
  bindTarget();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DITHER);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  clearColour_[0] = clear.r;
  clearColour_[1] = clear.g;
  clearColour_[2] = clear.b;
  clearColour_[3] = clear.a;
  clearPending_ = true;
  cachePending_ = false;
  if (!clearWaits_) applyClear();
  glEnable(GL_BLEND);
  currentBlend_ = -1;
  currentProgram_ = 0;
  key_ = Key{};
}

// Called before anything draws into, reads or copies the framebuffer, and before a scissor or a
// clipping level is opened (the clear is of the whole framebuffer).
void GLBackend::applyClear() {
  if (cachePending_) {
    cachePending_ = false;
    copyPicture(cacheFbo_, {PixelRect{0, 0, width_, height_}});
    return;
  }
  if (!clearPending_) return;
  clearPending_ = false;
  glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  stats_.cleared = true;
}

size_t GLBackend::copyPicture(unsigned fbo, const std::vector<PixelRect>& rects, int dx, int dy) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glBindTexture(GL_TEXTURE_2D, colorTex_);
  size_t pixels = 0;
  for (const PixelRect& r : rects) {
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x0 - dx, r.y0 - dy, r.x1 - r.x0, r.y1 - r.y0);
    pixels += static_cast<size_t>(r.x1 - r.x0) * static_cast<size_t>(r.y1 - r.y0);
  }
  bindTarget();
  return pixels;
}

// The still part is drawn while its commands still hold their textures.
void GLBackend::endCommands() {
  if (stillHeld_) resolveStillPart();
}

void GLBackend::endFrame() {
  if (stillHeld_) resolveStillPart();
  abandonMovedPart();
  flush();
  applyClear();
  while (clipDepth_ > 0) popClip();
  if (!scissors_.empty()) {
    scissors_.clear();
    applyScissor();
  }
}

void GLBackend::pushScissor(const Rect& r) {
  if (!stillHeld_) abandonMovedPart();  // the still part's draws keep their scissors
  flush();
  applyClear();
  const float sx = static_cast<float>(width_) / design_.width, sy = static_cast<float>(height_) / design_.height;
  // A pixel is inside when its centre is: from ceil(edge - 0.5) up to, not including, ceil(far edge - 0.5).
  auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
  PixelRect p{first(r.getMinX() * sx), first(r.getMinY() * sy), first(r.getMaxX() * sx), first(r.getMaxY() * sy)};
  p.x0 = std::clamp(p.x0, 0, width_);
  p.x1 = std::clamp(p.x1, 0, width_);
  p.y0 = std::clamp(p.y0, 0, height_);
  p.y1 = std::clamp(p.y1, 0, height_);
  if (!scissors_.empty()) {
    const PixelRect& o = scissors_.back();
    p.x0 = std::max(p.x0, o.x0);
    p.y0 = std::max(p.y0, o.y0);
    p.x1 = std::min(p.x1, o.x1);
    p.y1 = std::min(p.y1, o.y1);
  }
  p.x1 = std::max(p.x1, p.x0);
  p.y1 = std::max(p.y1, p.y0);
  scissors_.push_back(p);
  applyScissor();
}

void GLBackend::popScissor() {
  if (!stillHeld_) abandonMovedPart();
  flush();
  if (scissors_.empty()) return;
  scissors_.pop_back();
  applyScissor();
}

void GLBackend::applyScissor() {
  if (scissors_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const PixelRect& p = scissors_.back();
  glEnable(GL_SCISSOR_TEST);
  glScissor(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
}

GLBackend::Key GLBackend::resolve(const Texture* t, const ShaderProgram* p, BlendMode b, const Vertex* v,
                                  size_t n) const {
  Key k;
  k.texture = t ? t : white_.get();
  k.program = p ? p : normal_.get();
  if (stencilPass_ && stencilThreshold_ < 1.f && alphaTest_) k.program = alphaTest_.get();
  k.blend = b;
  // An opaque texture at full opacity in the normal look blends to exactly its own colour and
  // an alpha of 1: draw it without blending, which the rasteriser fills much faster.
  if (b == BlendMode::Normal && !stencilPass_ && k.program == normal_.get() && k.texture->isOpaque()) {
    bool solid = true;
    for (size_t i = 0; solid && i < n; ++i) solid = v[i].a == 255;
    if (solid) k.blend = BlendMode::Opaque;
  }
  k.nearest = exactNearest_ && texelExact(*k.texture, v, n, static_cast<double>(width_) / design_.width,
                                          static_cast<double>(height_) / design_.height);
  return k;
}

// Every pixel centre of the draw maps to a texel centre when, along each axis, the texel
// coordinate is the pixel coordinate (or its mirror) plus a whole number, the same for every
// vertex: then the linear filter's weights are all on one texel, and nearest sampling gives
// the same colour.
bool GLBackend::texelExact(const Texture& t, const Vertex* v, size_t n, double sx, double sy) {
  if (n == 0) return false;
  const double tw = t.pixelWidth(), th = t.pixelHeight();
  constexpr double kSlack = 1.0 / 1024;
  auto axis = [&](auto pixel, auto texel) {
    for (const double sign : {1.0, -1.0}) {
      const double offset = texel(v[0]) - sign * pixel(v[0]);
      if (std::abs(offset - std::round(offset)) > kSlack) continue;  // a shift by part of a texel
      bool same = true;
      for (size_t i = 1; same && i < n; ++i) same = std::abs(texel(v[i]) - sign * pixel(v[i]) - offset) <= kSlack;
      if (same) return true;
    }
    return false;
  };
  return axis([&](const Vertex& p) { return p.x * sx; }, [&](const Vertex& p) { return p.u * tw; }) &&
         axis([&](const Vertex& p) { return p.y * sy; }, [&](const Vertex& p) { return p.v * th; });
}

bool GLBackend::allWhite(const Vertex* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if ((v[i].r & v[i].g & v[i].b & v[i].a) != 255) return false;
  return true;
}

// The quad's texture coordinates must follow its two sides (u along one, v along the other,
// as a sprite's frame is placed, turned in the atlas or not), its corners a parallelogram and
// its colour one: then the shrunk quad's corners lie on its sides, each pixel inside them gets
// the texture coordinate it had, and a pixel left out had every texel of its footprint outside
// the ink (the margin of one texel covers the linear filter's reach of half a texel).
GLBackend::Trim GLBackend::trimToInk(const Texture& t, const Vertex* v, Vertex* out) {
  const Texture::TexelRect& ink = t.inkRect();
  const int W = t.pixelWidth(), H = t.pixelHeight();
  if (ink == Texture::TexelRect{0, 0, W, H}) return Trim::Keep;
  for (int i = 1; i < 4; ++i)
    if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return Trim::Keep;
  constexpr float kSlack = 1.f / 256;
  if (std::abs(v[0].x + v[3].x - v[1].x - v[2].x) > kSlack || std::abs(v[0].y + v[3].y - v[1].y - v[2].y) > kSlack)
    return Trim::Keep;
  bool uAlongS;  // s runs from corner 0 to 1, t from corner 0 to 2
  if (v[0].u == v[2].u && v[1].u == v[3].u && v[0].v == v[1].v && v[2].v == v[3].v)
    uAlongS = true;
  else if (v[0].u == v[1].u && v[2].u == v[3].u && v[0].v == v[2].v && v[1].v == v[3].v)
    uAlongS = false;
  else
    return Trim::Keep;
  if (ink.x0 >= ink.x1 || ink.y0 >= ink.y1) return Trim::Empty;
  // The part [r0, r1] of 0..1 where the texel coordinate, a0 at 0 and a1 at 1, lies in [lo, hi].
  auto range = [](double a0, double a1, double lo, double hi, float& r0, float& r1) {
    if (a0 == a1) {
      r0 = 0, r1 = 1;
      return a0 >= lo && a0 <= hi;
    }
    const double p = (lo - a0) / (a1 - a0), q = (hi - a0) / (a1 - a0);
    r0 = static_cast<float>(std::max(0.0, std::min(p, q)));
    r1 = static_cast<float>(std::min(1.0, std::max(p, q)));
    return r0 < r1;
  };
  const double uLo = ink.x0 - 1, uHi = ink.x1 + 1, vLo = ink.y0 - 1, vHi = ink.y1 + 1;
  float s0, s1, t0, t1;
  const bool some =
      uAlongS ? range(double{v[0].u} * W, double{v[1].u} * W, uLo, uHi, s0, s1) &&
                    range(double{v[0].v} * H, double{v[2].v} * H, vLo, vHi, t0, t1)
              : range(double{v[0].v} * H, double{v[1].v} * H, vLo, vHi, s0, s1) &&
                    range(double{v[0].u} * W, double{v[2].u} * W, uLo, uHi, t0, t1);
  if (!some) return Trim::Empty;
  if (s0 == 0 && s1 == 1 && t0 == 0 && t1 == 1) return Trim::Keep;
  auto corner = [&](float s, float tt) {
    Vertex c = v[0];
    auto at = [&](float Vertex::*m) {
      return std::lerp(std::lerp(v[0].*m, v[1].*m, s), std::lerp(v[2].*m, v[3].*m, s), tt);
    };
    c.x = at(&Vertex::x);
    c.y = at(&Vertex::y);
    c.u = at(&Vertex::u);
    c.v = at(&Vertex::v);
    return c;
  };
  out[0] = corner(s0, t0);
  out[1] = corner(s1, t0);
  out[2] = corner(s0, t1);
  out[3] = corner(s1, t1);
  return Trim::Shrunk;
}

void GLBackend::drawQuad(const Texture* texture, const ShaderProgram* program, BlendMode blend, const Vertex* v4) {
  if (recording_) {
    record(texture, program, blend, v4, 4, nullptr, 0);
    return;
  }
  Key k = resolve(texture, program, blend, v4, 4);
  Vertex shrunk[4];
  if (inkTrimOn_ && k.blend == BlendMode::Normal && k.program == normal_.get() && !stencilPass_) {
    Trim trim = trimToInk(*k.texture, v4, shrunk);
    // A shrunk quad's texture coordinates are interpolated from other corners, a rounding step
    // apart; only a draw sampling the nearest texel at texel centres is sure to fetch the same
    // texels. A quad with no ink in reach draws nothing at any placing.
    if (trim == Trim::Shrunk && !k.nearest) trim = Trim::Keep;
    if (trim != Trim::Keep && !countless_) ++stats_.trimmedQuads;
    if (trim == Trim::Empty) {
      if (!countless_) ++stats_.quads;
      return;
    }
    if (trim == Trim::Shrunk) v4 = shrunk;
  }
  if (!(k == key_) || vertices_.size() + 4 > kMaxVertices) {
    flush();
    key_ = k;
  }
  batchWhite_ = batchWhite_ && allWhite(v4, 4);
  auto base = static_cast<uint16_t>(vertices_.size());
  vertices_.insert(vertices_.end(), v4, v4 + 4);
  const uint16_t idx[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                           static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                           static_cast<uint16_t>(base + 3)};
  indices_.insert(indices_.end(), idx, idx + 6);
  if (!countless_) {
    ++stats_.quads;
    stats_.triangles += 2;
  }
}

void GLBackend::drawTriangles(const Texture* texture, const ShaderProgram* program, BlendMode blend,
                              const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                              size_t indexCount) {
  if (vertexCount == 0 || indexCount < 3) return;
  if (vertexCount > kMaxVertices) return;  // a single mesh this big is a caller's fault; drop it
  if (recording_) {
    record(texture, program, blend, vertices, vertexCount, indices, indexCount);
    return;
  }
  Key k = resolve(texture, program, blend, vertices, vertexCount);
  if (!(k == key_) || vertices_.size() + vertexCount > kMaxVertices) {
    flush();
    key_ = k;
  }
  batchWhite_ = batchWhite_ && allWhite(vertices, vertexCount);
  auto base = static_cast<uint16_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  // A triangle naming a vertex that is not there is dropped whole.
  for (size_t i = 0; i + 2 < indexCount; i += 3) {
    if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount) continue;
    for (size_t k = 0; k < 3; ++k) indices_.push_back(static_cast<uint16_t>(base + indices[i + k]));
    if (!countless_) ++stats_.triangles;
  }
}

void GLBackend::applyBlend(BlendMode b) {
  if (currentBlend_ == static_cast<int>(b)) return;
  currentBlend_ = static_cast<int>(b);
  switch (b) {
    case BlendMode::Normal:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
      break;
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
  }
}

void GLBackend::flush() {
  if (indices_.empty()) {
    vertices_.clear();
    batchWhite_ = true;
    return;
  }
  applyClear();
  const ShaderProgram* prog = key_.program;
  const bool colour = texelCopyOn_ && key_.texture == white_.get() && prog == normal_.get() && !colourFailed_;
  if (colour && !colour_) {
    colour_ = ShaderCache::getInstance().vertexColour();
    colourFailed_ = !colour_;
  }
  const bool copy = !(colour && colour_) && texelCopyOn_ && batchWhite_ && prog == normal_.get() && !copyFailed_;
  if (colour && colour_) {
    prog = colour_.get();
    ++stats_.colourOnlyDraws;
  }
  if (copy && !copy_) {
    copy_ = ShaderCache::getInstance().texelCopy();
    copyFailed_ = !copy_;  // then the normal look draws it, with the product
  }
  if (copy && copy_) {
    prog = copy_.get();
    ++stats_.texelCopyDraws;
  }
  if (currentProgram_ != prog->id()) {
    glUseProgram(prog->id());
    currentProgram_ = prog->id();
  }
  glUniformMatrix4fv(prog->mvpLocation(), 1, GL_FALSE, mvp_);
  glUniform1i(prog->textureLocation(), 0);
  if (prog->alphaThresholdLocation() >= 0) glUniform1f(prog->alphaThresholdLocation(), stencilThreshold_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, key_.texture->id());
  if (key_.texture->samplesNearest() != key_.nearest) {
    const GLint filter = key_.nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    key_.texture->setSamplesNearest(key_.nearest);
  }
  applyBlend(key_.blend);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)),
               indices_.data(), GL_STREAM_DRAW);
  glEnableVertexAttribArray(kAttribPosition);
  glEnableVertexAttribArray(kAttribColor);
  glEnableVertexAttribArray(kAttribTexCoord);
  glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
  if (key_.nearest) ++stats_.nearestDraws;
  vertices_.clear();
  indices_.clear();
  batchWhite_ = true;
}

// Clipping level L owns stencil bit L-1. Content of level L is drawn where the bits of all
// levels 1..L are set. A level's bit starts cleared (set when inverted); its stencil draws
// write the bit (clear it when inverted) and never touch the colour buffer.
void GLBackend::pushClip(bool inverted, float alphaThreshold) {
  abandonMovedPart();
  flush();
  applyClear();
  if (clipDepth_ >= kMaxClipDepth) {
    ++clipDepth_;  // deeper levels clip nothing more; keep push/pop balanced
    stencilPass_ = true;
    return;
  }
  if (clipDepth_ == 0) bindStencilTarget(true);
  ++clipDepth_;
  const GLuint bit = 1u << (clipDepth_ - 1);
  glEnable(GL_STENCIL_TEST);
  glStencilMask(bit);
  glClearStencil(inverted ? 0xFF : 0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilFunc(GL_NEVER, inverted ? 0 : bit, bit);
  glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
  stencilPass_ = true;
  stencilThreshold_ = alphaThreshold;
  if (alphaThreshold < 1.f && !alphaTest_ && !alphaTestFailed_) {
    // Without it (a GL that cannot build it; reported once) the stencil takes the whole quads.
    alphaTest_ = ShaderCache::getInstance().alphaTest();
    alphaTestFailed_ = !alphaTest_;
  }
}

void GLBackend::beginClipContent() {
  abandonMovedPart();
  flush();
  stencilPass_ = false;
  stencilThreshold_ = 1.f;
  int levels = std::min(clipDepth_, kMaxClipDepth);
  if (levels <= 0) return;
  const GLuint mask = (1u << levels) - 1u;
  glStencilMask(0);
  glStencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GLBackend::popClip() {
  abandonMovedPart();
  flush();
  if (clipDepth_ <= 0) return;
  --clipDepth_;
  stencilPass_ = false;
  stencilThreshold_ = 1.f;
  int levels = std::min(clipDepth_, kMaxClipDepth);
  if (levels == 0) {
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    if (clipDepth_ == 0) bindStencilTarget(false);
    return;
  }
  const GLuint mask = (1u << levels) - 1u;
  glStencilMask(0);
  glStencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GLBackend::setFrameCacheEnabled(bool on) {
  cacheOn_ = on;
  if (!on) dropCache();
}

void GLBackend::dropCache() {
  cacheCut_ = 0;
  previous_.clear();
  previousCommon_ = 0;
}

GraphicsBackend::CachePlan GLBackend::beginCommands(const uint64_t* hashes, const uint8_t* cutAllowed,
                                                    size_t count) {
  CachePlan plan;
  if (!cacheOn_) return plan;
  if (frameKey_ != previousKey_) dropCache();
  previousKey_ = frameKey_;
  size_t common = 0;
  while (common < count && common < previous_.size() && hashes[common] == previous_[common]) ++common;
  // Whether everything before the first moving part is the last frame's.
  uint64_t start = 0;
  MovedPartCommand(true).hash(start);
  size_t movedStart = 0;
  while (movedStart < count && hashes[movedStart] != start) ++movedStart;
  prefixSame_ = movedStart < count && common > movedStart;
  if (cacheCut_ > 0 && common >= cacheCut_) {
    // The kept picture stands for this frame's first cacheCut_ commands: it is copied back when
    // the framebuffer is first needed, as the clear would be (a moving part copying its pixels
    // from the last frame takes the picture's only where it copies none).
    flush();
    clearPending_ = false;  // the picture covers every pixel
    cachePending_ = true;
    plan.shown = cacheShown_ = cacheCut_;
  } else {
    cacheCut_ = 0;
  }
  // A new picture for the longest run of commands that stayed the same over the last two
  // frames (so an animation that changes every other frame does not make a picture a frame),
  // cut where no clip is open, when it stands for more than the picture shown.
  size_t cut = std::min(common, previousCommon_);
  while (cut > 0 && !cutAllowed[cut]) --cut;
  if (cut > plan.shown) plan.snapshotAfter = pendingCut_ = cut;
  previousCommon_ = common;
  previous_.assign(hashes, hashes + count);
  return plan;
}

bool GLBackend::copyScreenInto(unsigned& tex, unsigned& fbo) {
  if (!fbo) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(targetFormat_), width_, height_, 0, targetFormat_,
                 GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glDeleteFramebuffers(1, &fbo);
      glDeleteTextures(1, &tex);
      fbo = tex = 0;
      bindTarget();
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glBindTexture(GL_TEXTURE_2D, tex);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width_, height_);
  bindTarget();
  return true;
}

void GLBackend::snapshot() {
  if (pendingCut_ == 0 || clipDepth_ != 0 || !scissors_.empty()) return;
  abandonMovedPart();
  flush();
  applyClear();
  if (!copyScreenInto(cacheTex_, cacheFbo_)) {
    cacheOn_ = false;  // no picture can be kept on this GL: draw every frame in full
    dropCache();
    return;
  }
  cacheCut_ = pendingCut_;
  pendingCut_ = 0;
}

std::vector<uint8_t> GLBackend::readPixels() {
  abandonMovedPart();
  flush();
  applyClear();
  bindTarget();
  std::vector<uint8_t> px(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's rows run bottom-up; flip to top first.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = px.data() + static_cast<size_t>(y) * row;
    uint8_t* b = px.data() + static_cast<size_t>(height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return px;
}

bool GLBackend::saveScreenshot(const std::string& path, std::string* error) {
  // A missing folder is named (the image library's own message says only "Couldn't open").
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    if (error) *error = "cannot write " + path + ": there is no folder " + folder.string();
    return false;
  }
  auto px = readPixels();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), width_, height_, 32, width_ * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    if (error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

void GLBackend::finish() {
  abandonMovedPart();
  flush();
  glFinish();
}

void GLBackend::presentToWindow(int windowPixelWidth, int windowPixelHeight) {
  abandonMovedPart();
  flush();
  applyClear();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowPixelWidth, windowPixelHeight);
  float targetMvp[16];
  std::memcpy(targetMvp, mvp_, sizeof mvp_);
  designProjection(mvp_, design_);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  currentBlend_ = -1;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Full-screen quad in design coordinates sampling the framebuffer texture (its v runs up).
  const float W = design_.width, H = design_.height;
  const Vertex v[4] = {{0, 0, 255, 255, 255, 255, 0, 0},
                       {W, 0, 255, 255, 255, 255, 1, 0},
                       {0, H, 255, 255, 255, 255, 0, 1},
                       {W, H, 255, 255, 255, 255, 1, 1}};
  Texture target(colorTex_, width_, height_);
  target.setSamplesNearest(presentNearest_);
  Key saved = key_;
  key_ = Key{&target, normal_.get(), BlendMode::Opaque, exactNearest_ && texelExact(target, v, 4, static_cast<double>(windowPixelWidth) / W,
                                                          static_cast<double>(windowPixelHeight) / H)};
  vertices_.assign(v, v + 4);
  indices_ = {0, 1, 2, 2, 1, 3};
  flush();
  presentNearest_ = target.samplesNearest();
  key_ = saved;
  target.release();  // borrowed: the framebuffer keeps its texture
  std::memcpy(mvp_, targetMvp, sizeof mvp_);
  bindTarget();
  applyScissor();
}

// ---- The moving part ----

namespace {
constexpr int kTile = 16;  // the moving part's pixels are copied or drawn again in tiles of this size
constexpr size_t kMaxChanged = 64;  // draws changed in place a moving part may have and still be copied
// What a pixel may lie from a drawn edge and still be taken as surely inside (in pixels): more
// than the rasteriser's rounding of the corners to its sub-pixel grid.
constexpr double kEdgeMargin = 1.0 / 32;

bool overlaps(int ax0, int ay0, int ax1, int ay1, int bx0, int by0, int bx1, int by1) {
  return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

// Along one axis of a draw sampled texel-exact: the texel coordinate is sign * pixel + offset.
struct TexelAxis {
  double sign = 1;
  long offset = 0;
};
template <class Pixel, class Texel>
bool texelAxis(const Vertex* v, size_t n, Pixel pixel, Texel texel, TexelAxis& out) {
  constexpr double kSlack = 1.0 / 1024;
  for (const double sign : {1.0, -1.0}) {
    const double offset = texel(v[0]) - sign * pixel(v[0]);
    if (std::abs(offset - std::round(offset)) > kSlack) continue;
    bool same = true;
    for (size_t i = 1; same && i < n; ++i) same = std::abs(texel(v[i]) - sign * pixel(v[i]) - offset) <= kSlack;
    if (same) {
      out = TexelAxis{sign, std::lround(offset)};
      return true;
    }
  }
  return false;
}
}  // namespace

void GLBackend::setMovedPartReuseEnabled(bool on) {
  movedOn_ = on;
  if (!on) {
    abandonMovedPart();
    dropMoved();
  }
}

void GLBackend::dropMoved() {
  movedKept_ = false;
  moved_[1].clear();
  coverage_.clear();
}

void GLBackend::setStillPartReuseEnabled(bool on) {
  stillOn_ = on;
  if (!on) {
    if (stillHeld_) abandonMovedPart();
    dropStill();
  }
}

void GLBackend::dropStill() {
  finalKept_ = false;
  tail_[1].clear();
}

void GLBackend::beginMovedPart() {
  if (stillHeld_) abandonMovedPart();  // a second moving part: what came between is drawn as usual
  // Only where a whole-pixel move samples the same texels; clipped parts are drawn as usual.
  if (!movedOn_ || !exactNearest_ || recording_ || clipDepth_ != 0 || !scissors_.empty()) return;
  moved_[0].clear();
  recording_ = true;
}

void GLBackend::record(const Texture* t, const ShaderProgram* p, BlendMode b, const Vertex* v, size_t n,
                       const uint16_t* idx, size_t indexCount) {
  MovedDraws& d = stillHeld_ ? tail_[0] : moved_[0];
  Piece pc{};
  pc.scissored = !scissors_.empty();
  if (pc.scissored) pc.scissor = scissors_.back();
  pc.texture = t;
  pc.program = p;
  pc.blend = b;
  pc.key = resolve(t, p, b, v, n);
  pc.revision = pc.key.texture->revision();
  if (!idx && n == 4 && inkTrimOn_ && pc.key.blend == BlendMode::Normal && pc.key.program == normal_.get() &&
      !stencilPass_) {
    Vertex shrunk[4];
    const Trim trim = trimToInk(*pc.key.texture, v, shrunk);
    pc.trimmed = trim == Trim::Empty || (trim == Trim::Shrunk && pc.key.nearest);
  }
  pc.firstVertex = static_cast<uint32_t>(d.vertices.size());
  pc.vertexCount = static_cast<uint32_t>(n);
  pc.firstIndex = static_cast<uint32_t>(d.indices.size());
  pc.indexCount = idx ? static_cast<uint32_t>(indexCount) : 0;
  d.vertices.insert(d.vertices.end(), v, v + n);
  if (idx) d.indices.insert(d.indices.end(), idx, idx + indexCount);
  const double sx = static_cast<double>(width_) / design_.width, sy = static_cast<double>(height_) / design_.height;
  double x0 = v[0].x * sx, x1 = x0, y0 = v[0].y * sy, y1 = y0;
  bool oneColour = true;
  for (size_t i = 1; i < n; ++i) {
    x0 = std::min(x0, v[i].x * sx);
    x1 = std::max(x1, v[i].x * sx);
    y0 = std::min(y0, v[i].y * sy);
    y1 = std::max(y1, v[i].y * sy);
    oneColour = oneColour && v[i].r == v[0].r && v[i].g == v[0].g && v[i].b == v[0].b && v[i].a == v[0].a;
  }
  constexpr double kFar = 1 << 20;  // a draw this far off is clamped (it touches no pixel there)
  auto px = [&](double a) { return static_cast<int>(std::clamp(a, -kFar, kFar)); };
  pc.box = PixelRect{px(std::floor(x0)) - 1, px(std::floor(y0)) - 1, px(std::ceil(x1)) + 1, px(std::ceil(y1)) + 1};
  pc.reach = PixelRect{px(std::ceil(x0 - 0.5 - kEdgeMargin)), px(std::ceil(y0 - 0.5 - kEdgeMargin)),
                       px(std::floor(x1 - 0.5 + kEdgeMargin)) + 1, px(std::floor(y1 - 0.5 + kEdgeMargin)) + 1};
  const bool untextured = pc.key.texture == white_.get();
  pc.exact = (pc.key.nearest || untextured) && oneColour && pc.key.program == normal_.get();
  pc.cover = pc.exact && v[0].a == 255 && (pc.key.blend == BlendMode::Normal || pc.key.blend == BlendMode::Opaque) &&
             (untextured || pc.key.texture->opaqueRuns().size() == static_cast<size_t>(pc.key.texture->pixelHeight()));
  d.pieces.push_back(pc);
}

void GLBackend::abandonMovedPart() {
  if (!recording_) return;
  recording_ = false;
  if (stillHeld_) {
    stillHeld_ = false;
    runStill(tail_[0], nullptr);
    tail_[0].clear();
    dropStill();
    return;
  }
  runPieces(moved_[0], nullptr);
  moved_[0].clear();
  dropMoved();
}

// Counts the held draws once (they are run again over parts of the screen without counting).
void GLBackend::countPieces(const MovedDraws& d) {
  for (const Piece& pc : d.pieces) {
    if (pc.indexCount == 0 && pc.vertexCount == 4) {
      ++stats_.quads;
      stats_.triangles += 2;
      stats_.trimmedQuads += pc.trimmed;
    } else {
      stats_.triangles += pc.indexCount / 3;
    }
  }
}

void GLBackend::runPiece(const Piece& pc, const MovedDraws& d) {
  const Vertex* v = d.vertices.data() + pc.firstVertex;
  if (pc.indexCount == 0 && pc.vertexCount == 4)
    drawQuad(pc.texture, pc.program, pc.blend, v);
  else
    drawTriangles(pc.texture, pc.program, pc.blend, v, pc.vertexCount, d.indices.data() + pc.firstIndex,
                  pc.indexCount);
}

void GLBackend::runPieces(const MovedDraws& d, const PixelRect* clip) {
  for (const Piece& pc : d.pieces) {
    if (clip && !overlaps(pc.box.x0, pc.box.y0, pc.box.x1, pc.box.y1, clip->x0, clip->y0, clip->x1, clip->y1))
      continue;
    runPiece(pc, d);
  }
}

void GLBackend::endMovedPart() {
  if (!recording_) {
    dropMoved();  // the part was drawn as usual (or its start was in the frame cache's picture)
    return;
  }
  recording_ = false;
  int dx = 0, dy = 0;
  std::vector<PixelRect> changed;
  // A part standing still for a frame within a glide (where it turns) is copied as a moved one
  // is, so the frame after it copies too; standing still a second frame it keeps no picture (the
  // frame cache shows it then).
  const bool found = findMove(dx, dy, changed);
  const bool moved = found && (dx != 0 || dy != 0 || lastMoveX_ != 0 || lastMoveY_ != 0);
  lastMoveX_ = dx, lastMoveY_ = dy;
  const bool reused = moved && movedKept_ && movedKey_ == frameKey_ && reuseMovedPart(dx, dy, changed);
  if (!reused) runPieces(moved_[0], nullptr);
  // A picture is kept while the part moves (it is a full screen of memory and a copy a frame):
  // the first frame of a scroll is drawn in full, the next ones copy.
  if (moved)
    keepMovedPicture();
  else
    movedKept_ = false;
  // The tiles this part touched, in this frame or the last: elsewhere the screen is what was drawn
  // before the part, the last frame's when that was the same.
  const int tilesX = (width_ + kTile - 1) / kTile, tilesY = (height_ + kTile - 1) / kTile;
  const bool lastKnown = movedFrame_ + 1 == frameNo_;
  touchedKnown_ = moved && prefixSame_ && lastKnown;
  if (moved) {
    touched_.assign(static_cast<size_t>(tilesX) * static_cast<size_t>(tilesY), 0);
    for (const MovedDraws* d : {&moved_[0], &moved_[1]}) {
      if (d == &moved_[1] && !lastKnown) continue;
      for (const Piece& pc : d->pieces) {
        const int tx0 = std::max(0, pc.box.x0 / kTile), ty0 = std::max(0, pc.box.y0 / kTile);
        const int tx1 = std::min(tilesX - 1, (pc.box.x1 - 1) / kTile), ty1 = std::min(tilesY - 1, (pc.box.y1 - 1) / kTile);
        for (int ty = ty0; ty <= ty1; ++ty)
          for (int tx = tx0; tx <= tx1; ++tx) touched_[static_cast<size_t>(ty * tilesX + tx)] = 1;
      }
    }
  }
  movedFrame_ = frameNo_;
  std::swap(moved_[0], moved_[1]);
  moved_[0].clear();
  // The draws after the part are held to the frame's end while it moves.
  if (moved && stillOn_ && cacheOn_ && clipDepth_ == 0 && scissors_.empty()) {
    tail_[0].clear();
    recording_ = stillHeld_ = true;
  } else {
    dropStill();
  }
}

void GLBackend::runStill(const MovedDraws& d, const PixelRect* clip) {
  // Each draw inside its own scissor (and the clip); the scissor is set again only when it changes.
  bool on = false;
  PixelRect cur{0, 0, 0, 0};
  for (const Piece& pc : d.pieces) {
    PixelRect want{0, 0, width_, height_};
    if (pc.scissored) want = pc.scissor;
    if (clip) {
      if (!overlaps(pc.box.x0, pc.box.y0, pc.box.x1, pc.box.y1, clip->x0, clip->y0, clip->x1, clip->y1)) continue;
      want = PixelRect{std::max(want.x0, clip->x0), std::max(want.y0, clip->y0), std::min(want.x1, clip->x1),
                       std::min(want.y1, clip->y1)};
      if (want.x1 <= want.x0 || want.y1 <= want.y0) continue;
    }
    const bool needOn = pc.scissored || clip;
    if (needOn != on || (needOn && (want.x0 != cur.x0 || want.y0 != cur.y0 || want.x1 != cur.x1 || want.y1 != cur.y1))) {
      flush();
      if (needOn) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(want.x0, want.y0, std::max(0, want.x1 - want.x0), std::max(0, want.y1 - want.y0));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      on = needOn;
      cur = want;
    }
    runPiece(pc, d);
  }
  flush();
  applyScissor();
}

// Calls `f` with each tile (its index) that a draw of `d` reaches, within its scissor; none
// unless the moving part's tiles are this frame's.
template <class F>
void GLBackend::forStillTiles(const MovedDraws& d, F&& f) const {
  const int tilesX = (width_ + kTile - 1) / kTile, tilesY = (height_ + kTile - 1) / kTile;
  if (touched_.size() != static_cast<size_t>(tilesX) * static_cast<size_t>(tilesY)) return;
  for (const Piece& pc : d.pieces) {
    PixelRect b = pc.box;
    if (pc.scissored)
      b = PixelRect{std::max(b.x0, pc.scissor.x0), std::max(b.y0, pc.scissor.y0), std::min(b.x1, pc.scissor.x1),
                    std::min(b.y1, pc.scissor.y1)};
    if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
    const int tx0 = std::max(0, b.x0 / kTile), ty0 = std::max(0, b.y0 / kTile);
    const int tx1 = std::min(tilesX - 1, (b.x1 - 1) / kTile), ty1 = std::min(tilesY - 1, (b.y1 - 1) / kTile);
    for (int ty = ty0; ty <= ty1; ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) f(static_cast<size_t>(ty * tilesX + tx));
  }
}

void GLBackend::resolveStillPart() {
  recording_ = stillHeld_ = false;
  const MovedDraws &now = tail_[0], &last = tail_[1];
  // (touchedKnown_ needs the commands before the moving part, the frame's key among them, to be
  // the last frame's.)
  bool same = finalKept_ && finalFrame_ + 1 == frameNo_ && touchedKnown_ &&
              now.pieces.size() == last.pieces.size();
  for (size_t i = 0; same && i < now.pieces.size(); ++i) {
    const Piece &a = now.pieces[i], &b = last.pieces[i];
    same = samePieceMoved(a, now, b, last, 0, 0) && a.scissored == b.scissored &&
           (!a.scissored || (a.scissor.x0 == b.scissor.x0 && a.scissor.y0 == b.scissor.y0 &&
                             a.scissor.x1 == b.scissor.x1 && a.scissor.y1 == b.scissor.y1));
  }
  if (!(same && reuseStillPart())) runStill(now, nullptr);
  // The frame's picture, for the next frame's still part: only when some of it lies over what the
  // moving part left alone (over a maze that fills the screen it would only be a copy a frame).
  bool still = false;
  forStillTiles(now, [&](size_t t) { still = still || !touched_[t]; });
  flush();
  applyClear();
  if (!still) {
    finalKept_ = false;
  } else if (copyScreenInto(finalTex_, finalFbo_)) {
    finalKept_ = true;
    finalFrame_ = frameNo_;
  } else {
    stillOn_ = false;  // no picture can be kept on this GL
    finalKept_ = false;
  }
  std::swap(tail_[0], tail_[1]);
  tail_[0].clear();
}

bool GLBackend::reuseStillPart() {
  const MovedDraws& now = tail_[0];
  // 1: the still part draws there over what the moving part left alone, so the last frame's
  // pixels stand; 2: over the moving part's, drawn again; 0: the still part draws nothing there.
  std::vector<uint8_t> tiles(touched_.size(), 0);
  forStillTiles(now, [&](size_t t) { tiles[t] = touched_[t] ? 2 : 1; });
  if (std::find(tiles.begin(), tiles.end(), uint8_t{1}) == tiles.end()) return false;
  flush();
  applyClear();
  countPieces(now);
  countless_ = true;
  for (const PixelRect& r : tileRects(tiles, 2)) runStill(now, &r);
  countless_ = false;
  // The last frame's pixels.
  flush();
  stats_.stillPixels += copyPicture(finalFbo_, tileRects(tiles, 1));
  return true;
}

std::vector<GLBackend::PixelRect> GLBackend::tileRects(const std::vector<uint8_t>& mask, uint8_t want) const {
  const int tilesX = (width_ + kTile - 1) / kTile, tilesY = (height_ + kTile - 1) / kTile;
  std::vector<PixelRect> rects;
  std::vector<size_t> open;  // rects ending at the previous row of tiles
  auto at = [&](int tx, int ty) { return mask[static_cast<size_t>(ty * tilesX + tx)]; };
  for (int ty = 0; ty < tilesY; ++ty) {
    std::vector<size_t> next;
    for (int tx = 0; tx < tilesX;) {
      if (at(tx, ty) != want) {
        ++tx;
        continue;
      }
      int e = tx + 1;
      while (e < tilesX && at(e, ty) == want) ++e;
      const PixelRect r{tx * kTile, ty * kTile, std::min(width_, e * kTile), std::min(height_, (ty + 1) * kTile)};
      bool joined = false;
      for (size_t k : open)
        if (rects[k].x0 == r.x0 && rects[k].x1 == r.x1) {
          rects[k].y1 = r.y1;
          next.push_back(k);
          joined = true;
          break;
        }
      if (!joined) {
        rects.push_back(r);
        next.push_back(rects.size() - 1);
      }
      tx = e;
    }
    open.swap(next);
  }
  return rects;
}

void GLBackend::keepMovedPicture() {
  movedKept_ = false;
  const auto& pieces = moved_[0].pieces;
  if (std::none_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.cover; })) return;
  flush();
  applyClear();
  if (!copyScreenInto(movedTex_, movedFbo_)) {
    movedOn_ = false;  // no picture can be kept on this GL: moving parts are drawn in full
    return;
  }
  movedKept_ = true;
  movedKey_ = frameKey_;
}

// Whether `a` (of `da`) draws what `b` (of `db`) drew, moved by (dx, dy) pixels: the same
// texture and its pixels, program, blend and sampling, the same triangles, colours and texture
// coordinates, and every corner moved by exactly those pixels.
bool GLBackend::samePieceMoved(const Piece& a, const MovedDraws& da, const Piece& b, const MovedDraws& db, int dx,
                               int dy) const {
  if (!(a.key == b.key) || a.revision != b.revision || a.texture != b.texture || a.program != b.program ||
      a.blend != b.blend || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount)
    return false;
  if (a.box.x0 - b.box.x0 != dx || a.box.y0 - b.box.y0 != dy) return false;
  if (a.indexCount && std::memcmp(da.indices.data() + a.firstIndex, db.indices.data() + b.firstIndex,
                                  a.indexCount * sizeof(uint16_t)) != 0)
    return false;
  const double sx = static_cast<double>(width_) / design_.width, sy = static_cast<double>(height_) / design_.height;
  const Vertex* va = da.vertices.data() + a.firstVertex;
  const Vertex* vb = db.vertices.data() + b.firstVertex;
  for (uint32_t i = 0; i < a.vertexCount; ++i) {
    const Vertex &p = va[i], &q = vb[i];
    if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) return false;
    if (std::memcmp(&p.u, &q.u, sizeof p.u) != 0 || std::memcmp(&p.v, &q.v, sizeof p.v) != 0) return false;
    if (p.x * sx - q.x * sx == dx && p.y * sy - q.y * sy == dy) continue;
    // A corner computed anew in each frame (where a block is cut) may lie a rounding step off the
    // exact move; a draw that samples texel centres then draws the same pixels if the corner
    // snaps to the same sub-pixel point, moved.
    if (!a.exact || !b.exact || !snapsMoved(p.x * sx, q.x * sx, dx) || !snapsMoved(p.y * sy, q.y * sy, dy))
      return false;
  }
  return true;
}

// Whether a corner at `now` (pixels) lands where one at `last` did, moved by `d` whole pixels:
// the rasteriser snaps corners to 1/256 of a pixel, and both lie clear of a rounding boundary
// there (by more than the float steps of the viewport's transform) and round alike.
bool GLBackend::snapsMoved(double now, double last, int d) {
  constexpr double kSnap = 256, kClear = 0.2;
  const double x = now * kSnap, y = (last + d) * kSnap;
  if (std::abs(x - y) > 0.15) return false;
  auto clear = [](double v) { return std::abs(v - std::floor(v) - 0.5) > kClear; };
  return clear(x) && clear(y) && std::llround(x) == std::llround(y);
}

// Whether this frame's draws are the last frame's moved by (dx, dy) pixels, in the same order,
// but for draws that lie wholly where the other frame shows nothing (coming onto the screen or
// leaving it) and draws changed in place (the same picture over the same box moved, but other
// corners, texels or colours: a block cut anew as its neighbours come into view), whose boxes go
// to `changed`.
bool GLBackend::alignMoved(int dx, int dy, std::vector<PixelRect>& changed) const {
  const MovedDraws &now = moved_[0], &last = moved_[1];
  changed.clear();
  auto outside = [&](const PixelRect& b, int ox, int oy) {
    return !overlaps(b.x0 + ox, b.y0 + oy, b.x1 + ox, b.y1 + oy, 0, 0, width_, height_);
  };
  auto inPlace = [&](const Piece& a, const Piece& b) {
    return a.key.texture == b.key.texture && a.box.x0 - b.box.x0 == dx && a.box.y0 - b.box.y0 == dy &&
           a.box.x1 - b.box.x1 == dx && a.box.y1 - b.box.y1 == dy;
  };
  size_t i = 0, j = 0;
  while (i < now.pieces.size() || j < last.pieces.size()) {
    const bool both = i < now.pieces.size() && j < last.pieces.size();
    if (both && samePieceMoved(now.pieces[i], now, last.pieces[j], last, dx, dy)) {
      ++i, ++j;
    } else if (i < now.pieces.size() && outside(now.pieces[i].reach, -dx, -dy)) {
      ++i;
    } else if (j < last.pieces.size() && outside(last.pieces[j].reach, dx, dy)) {
      ++j;
    } else if (both && inPlace(now.pieces[i], last.pieces[j]) && changed.size() < kMaxChanged) {
      changed.push_back(now.pieces[i].box);
      ++i, ++j;
    } else {
      return false;
    }
  }
  return true;
}

// Marks the pixels that the draw surely overwrites with opaque texels: those whose centre lies
// inside its triangles, farther than kEdgeMargin from the edges of their outline, and which
// sample a texel of its texture's opaque run on that row. The rows' runs of such pixels, taken
// from the draw's first whole pixel, are kept for draws of the same shape (the same draw moved by
// whole pixels, or another block of the same picture and cut).
void GLBackend::markCover(const Piece& pc, const MovedDraws& d) {
  const double sx = static_cast<double>(width_) / design_.width, sy = static_cast<double>(height_) / design_.height;
  const Vertex* v = d.vertices.data() + pc.firstVertex;
  const size_t n = pc.vertexCount;
  if (pc.box.x1 - pc.box.x0 > 8192 || pc.box.y1 - pc.box.y0 > 8192) return;
  const int ox = pc.box.x0 + 1, oy = pc.box.y0 + 1;  // the first whole pixel below and left of every corner
  // The shape: everything the runs follow from, in pixels from (ox, oy).
  CoverShape shape;
  shape.texture = pc.key.texture;
  shape.revision = pc.revision;
  shape.xyuv.reserve(n * 4);
  for (size_t i = 0; i < n; ++i) {
    shape.xyuv.push_back(v[i].x * sx - ox);
    shape.xyuv.push_back(v[i].y * sy - oy);
    shape.xyuv.push_back(v[i].u);
    shape.xyuv.push_back(v[i].v);
  }
  if (pc.indexCount) shape.indices.assign(d.indices.begin() + pc.firstIndex, d.indices.begin() + pc.firstIndex + pc.indexCount);
  uint64_t h = hashWord(hashWord(reinterpret_cast<uintptr_t>(shape.texture), shape.revision), n);
  h = hashBytes(h, shape.xyuv.data(), shape.xyuv.size() * sizeof(double));
  h = hashBytes(h, shape.indices.data(), shape.indices.size() * sizeof(uint16_t));
  const std::vector<CoverRun>* runs = nullptr;
  auto [from, to] = coverShapes_.equal_range(h);
  for (auto it = from; it != to && !runs; ++it)
    if (it->second.first == shape) runs = &it->second.second;
  if (!runs) {
    if (coverShapes_.size() > 512) coverShapes_.clear();  // the blocks on the screen keep few shapes
    auto it = coverShapes_.emplace(h, std::make_pair(shape, coverRuns(shape)));
    runs = &it->second.second;
  }
  for (const CoverRun& r : *runs) {
    const int row = r.row + oy;
    if (row < 0 || row >= height_) continue;
    const int p0 = std::max(0, r.x0 + ox), p1 = std::min(width_ - 1, r.x1 + ox);
    if (p0 > p1) continue;
    uint64_t* bits = coverage_.data() + static_cast<size_t>(row) * coverWords_;
    const int w0 = p0 >> 6, w1 = p1 >> 6;
    const uint64_t m0 = ~0ull << (p0 & 63), m1 = ~0ull >> (63 - (p1 & 63));
    if (w0 == w1) {
      bits[w0] |= m0 & m1;
    } else {
      bits[w0] |= m0;
      for (int w = w0 + 1; w < w1; ++w) bits[w] = ~0ull;
      bits[w1] |= m1;
    }
  }
}

std::vector<GLBackend::CoverRun> GLBackend::coverRuns(const CoverShape& shape) const {
  std::vector<CoverRun> out;
  const size_t n = shape.xyuv.size() / 4;
  const bool untextured = shape.texture == white_.get();
  const Texture& tex = *shape.texture;
  // Corners as the texel axes read them.
  std::vector<Vertex> corners(n);
  for (size_t i = 0; i < n; ++i) {
    corners[i].x = 0, corners[i].y = 0;
    corners[i].u = static_cast<float>(shape.xyuv[i * 4 + 2]);
    corners[i].v = static_cast<float>(shape.xyuv[i * 4 + 3]);
  }
  auto X = [&](size_t i) { return shape.xyuv[i * 4]; };
  auto Y = [&](size_t i) { return shape.xyuv[i * 4 + 1]; };
  TexelAxis ax, ay;
  if (!untextured) {
    const double tw = tex.pixelWidth(), th = tex.pixelHeight();
    const Vertex* c0 = corners.data();
    if (!texelAxis(c0, n, [&](const Vertex& p) { return X(static_cast<size_t>(&p - c0)); }, [&](const Vertex& p) { return p.u * tw; }, ax) ||
        !texelAxis(c0, n, [&](const Vertex& p) { return Y(static_cast<size_t>(&p - c0)); }, [&](const Vertex& p) { return p.v * th; }, ay))
      return out;
  }
  // The triangles' edges; an edge two triangles share is inside the outline.
  struct Edge {
    double ax, ay, bx, by;
  };
  std::vector<Edge> edges;
  auto addTriangle = [&](size_t a, size_t b, size_t c) {
    const size_t t[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) edges.push_back(Edge{X(t[k]), Y(t[k]), X(t[(k + 1) % 3]), Y(t[(k + 1) % 3])});
  };
  if (shape.indices.empty()) {
    if (n != 4) return out;
    addTriangle(0, 1, 2);
    addTriangle(2, 1, 3);
  } else {
    const auto& idx = shape.indices;
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
      if (idx[i] < n && idx[i + 1] < n && idx[i + 2] < n) addTriangle(idx[i], idx[i + 1], idx[i + 2]);
  }
  auto key = [](const Edge& e) {
    return (e.ax < e.bx || (e.ax == e.bx && e.ay < e.by)) ? std::array<double, 4>{e.ax, e.ay, e.bx, e.by}
                                                        : std::array<double, 4>{e.bx, e.by, e.ax, e.ay};
  };
  std::sort(edges.begin(), edges.end(), [&](const Edge& a, const Edge& b) { return key(a) < key(b); });
  std::vector<Edge> outline;
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && key(edges[j]) == key(edges[i])) ++j;
    if (j - i == 1) outline.push_back(edges[i]);
    i = j;
  }
  if (outline.empty()) return out;
  double ylo = outline[0].ay, yhi = ylo;
  for (const Edge& e : outline) {
    ylo = std::min({ylo, e.ay, e.by});
    yhi = std::max({yhi, e.ay, e.by});
  }
  const int row0 = static_cast<int>(std::ceil(ylo - 0.5)), row1 = static_cast<int>(std::floor(yhi - 0.5));
  std::vector<double> crossings;
  std::vector<std::pair<double, double>> near;
  const auto& texRuns = tex.opaqueRuns();
  for (int row = row0; row <= row1; ++row) {
    const double yc = row + 0.5;
    crossings.clear();
    near.clear();
    for (const Edge& e : outline) {
      if ((e.ay <= yc) != (e.by <= yc)) crossings.push_back(e.ax + (yc - e.ay) * (e.bx - e.ax) / (e.by - e.ay));
      // The x range of the edge's points within kEdgeMargin of this row's centre line, widened by it.
      const double lo = yc - kEdgeMargin, hi = yc + kEdgeMargin;
      if (std::max(e.ay, e.by) < lo || std::min(e.ay, e.by) > hi) continue;
      double x0, x1;
      if (e.ay == e.by) {
        x0 = std::min(e.ax, e.bx), x1 = std::max(e.ax, e.bx);
      } else {
        auto at = [&](double y) {
          return e.ax + (std::clamp(y, std::min(e.ay, e.by), std::max(e.ay, e.by)) - e.ay) * (e.bx - e.ax) / (e.by - e.ay);
        };
        const double p = at(lo), q = at(hi);
        x0 = std::min(p, q), x1 = std::max(p, q);
      }
      near.emplace_back(x0 - kEdgeMargin, x1 + kEdgeMargin);
    }
    if (crossings.size() < 2) continue;
    std::sort(crossings.begin(), crossings.end());
    std::sort(near.begin(), near.end());
    // The row's pixels whose texel is in the opaque run.
    long first = std::numeric_limits<int>::min() / 2, last = std::numeric_limits<int>::max() / 2;
    if (!untextured) {
      const long texRow = ay.sign > 0 ? row + ay.offset : ay.offset - row - 1;
      if (texRow < 0 || texRow >= static_cast<long>(texRuns.size())) continue;
      const Texture::Run run = texRuns[static_cast<size_t>(texRow)];
      if (run.x0 >= run.x1) continue;
      first = ax.sign > 0 ? run.x0 - ax.offset : ax.offset - run.x1;
      last = ax.sign > 0 ? run.x1 - ax.offset - 1 : ax.offset - run.x0 - 1;
    }
    auto mark = [&](double l, double r) {  // pixels whose centre lies strictly inside (l, r)
      const long p0 = std::max<long>(first, static_cast<long>(std::floor(l - 0.5)) + 1);
      const long p1 = std::min<long>(last, static_cast<long>(std::ceil(r - 0.5)) - 1);
      if (p0 <= p1) out.push_back(CoverRun{row, static_cast<int>(p0), static_cast<int>(p1)});
    };
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // The span (crossings[k], crossings[k + 1]) less the edges' margins near this row.
      double from = crossings[k];
      const double to = crossings[k + 1];
      for (const auto& [nl, nr] : near) {
        if (nr <= from) continue;
        if (nl >= to) break;
        if (nl > from) mark(from, nl);
        from = std::max(from, nr);
      }
      if (from < to) mark(from, to);
    }
  }
  return out;
}

bool GLBackend::findMove(int& dx, int& dy, std::vector<PixelRect>& changed) const {
  const MovedDraws &now = moved_[0], &last = moved_[1];
  if (now.pieces.empty() || last.pieces.empty()) return false;
  // The move: found from a draw of this frame that is a draw of the last moved. Many draws share
  // a picture and a shape (the blocks), so several moves may pair some draws: the last frame's
  // move is tried first (a glide keeps its pace), then the shorter ones.
  const double sx = static_cast<double>(width_) / design_.width, sy = static_cast<double>(height_) / design_.height;
  std::vector<std::pair<int, int>> moves;
  for (size_t i = 0; i < std::min<size_t>(8, now.pieces.size()); ++i)
    for (size_t j = 0; j < std::min<size_t>(16, last.pieces.size()); ++j) {
      const Piece &a = now.pieces[i], &b = last.pieces[j];
      if (!(a.key == b.key) || a.vertexCount != b.vertexCount) continue;
      const double mx = now.vertices[a.firstVertex].x * sx - last.vertices[b.firstVertex].x * sx;
      const double my = now.vertices[a.firstVertex].y * sy - last.vertices[b.firstVertex].y * sy;
      if (mx != std::floor(mx) || my != std::floor(my) || std::abs(mx) >= width_ || std::abs(my) >= height_) continue;
      const std::pair<int, int> m{static_cast<int>(mx), static_cast<int>(my)};
      if (std::find(moves.begin(), moves.end(), m) != moves.end()) continue;
      if (samePieceMoved(a, now, b, last, m.first, m.second)) moves.push_back(m);
    }
  const std::pair<int, int> previous{lastMoveX_, lastMoveY_};
  std::stable_sort(moves.begin(), moves.end(), [&](const auto& a, const auto& b) {
    if ((a == previous) != (b == previous)) return a == previous;
    return std::abs(a.first) + std::abs(a.second) < std::abs(b.first) + std::abs(b.second);
  });
  if (moves.size() > 4) moves.resize(4);
  for (const auto& [cx, cy] : moves)
    if (alignMoved(cx, cy, changed)) {
      dx = cx, dy = cy;
      return true;
    }
  return false;
}

// The coverage moved by (dx, dy) pixels; the pixels it comes onto the screen at are clear.
void GLBackend::shiftCoverage(int dx, int dy) {
  std::vector<uint64_t> out(coverage_.size(), 0);
  const int words = static_cast<int>(coverWords_);
  for (int y = 0; y < height_; ++y) {
    const int from = y - dy;
    if (from < 0 || from >= height_) continue;
    const uint64_t* src = coverage_.data() + static_cast<size_t>(from) * coverWords_;
    uint64_t* dst = out.data() + static_cast<size_t>(y) * coverWords_;
    // dst bit x = src bit x - dx
    auto bitsFor = [&](int w) -> uint64_t {  // the 64 source bits from bit w * 64 - dx
      const int b = w * 64 - dx;
      const int sw = b >> 6, sb = b & 63;  // arithmetic shift: floor for negative b
      const uint64_t lo = sw >= 0 && sw < words ? src[sw] : 0;
      if (sb == 0) return lo;
      const uint64_t hi = sw + 1 >= 0 && sw + 1 < words ? src[sw + 1] : 0;
      return (lo >> sb) | (hi << (64 - sb));
    };
    for (int w = 0; w < words; ++w) dst[w] = bitsFor(w);
    const int tail = width_ & 63;
    if (tail) dst[words - 1] &= (1ull << tail) - 1;
  }
  coverage_.swap(out);
}

bool GLBackend::reuseMovedPart(int dx, int dy, const std::vector<PixelRect>& changed) {
  const MovedDraws& now = moved_[0];
  const double sx = static_cast<double>(width_) / design_.width, sy = static_cast<double>(height_) / design_.height;
  // The pixels opaque draws overwrote, then the tiles whose every pixel was, lies on the last
  // frame's screen once moved back, and is under no draw that is not moved exactly.
  // The last frame's draws are this frame's moved, so where the last frame's screen lies the
  // pixels they overwrite are the last frame's moved too; the draws coming onto the screen reach
  // only pixels no copy can come from.
  const size_t words = (static_cast<size_t>(width_) + 63) / 64;
  // (A draw changed in place overwrites other pixels than its last frame's: then every draw is marked.)
  if (changed.empty() && coverFrame_ + 1 == frameNo_ && coverWords_ == words &&
      coverage_.size() == words * static_cast<size_t>(height_)) {
    shiftCoverage(dx, dy);
  } else {
    coverWords_ = words;
    coverage_.assign(coverWords_ * static_cast<size_t>(height_), 0);
    for (const Piece& pc : now.pieces)
      if (pc.cover) markCover(pc, now);
  }
  coverFrame_ = frameNo_;
  const int tilesX = (width_ + kTile - 1) / kTile, tilesY = (height_ + kTile - 1) / kTile;
  std::vector<uint8_t> reuse(static_cast<size_t>(tilesX) * static_cast<size_t>(tilesY), 0);
  size_t reusable = 0;
  // The pixels the last frame's screen moves onto (`on`); the rest is the strip coming into view,
  // drawn in full. A tile is copied where it lies in `on` when its bits there are set in every
  // one of its rows: the rows' words are and-ed, then each tile's bits read (a word holds four).
  const PixelRect on{std::max(0, dx), std::max(0, dy), std::min(width_, width_ + dx), std::min(height_, height_ + dy)};
  static_assert(64 % kTile == 0);
  std::vector<uint64_t> rows(coverWords_);
  for (int ty = 0; ty < tilesY; ++ty) {
    const int y0 = std::max(on.y0, ty * kTile), y1 = std::min(on.y1, (ty + 1) * kTile);
    if (y0 >= y1) continue;
    std::fill(rows.begin(), rows.end(), ~0ull);
    for (int y = y0; y < y1; ++y) {
      const uint64_t* bits = coverage_.data() + static_cast<size_t>(y) * coverWords_;
      for (size_t w = 0; w < coverWords_; ++w) rows[w] &= bits[w];
    }
    for (int tx = 0; tx < tilesX; ++tx) {
      const int x0 = std::max(on.x0, tx * kTile), x1 = std::min(on.x1, (tx + 1) * kTile);
      if (x0 >= x1) continue;
      const uint64_t want = ((1ull << (x1 - x0)) - 1) << (x0 & 63);
      if ((rows[static_cast<size_t>(x0 >> 6)] & want) == want) reuse[static_cast<size_t>(ty * tilesX + tx)] = 1;
    }
  }
  auto notReused = [&](const PixelRect& b) {
    const int tx0 = std::max(0, b.x0 / kTile), ty0 = std::max(0, b.y0 / kTile);
    const int tx1 = std::min(tilesX - 1, (b.x1 - 1) / kTile), ty1 = std::min(tilesY - 1, (b.y1 - 1) / kTile);
    for (int ty = ty0; ty <= ty1; ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) reuse[static_cast<size_t>(ty * tilesX + tx)] = 0;
  };
  auto inView = [&](const PixelRect& b, int ox, int oy) {
    return b.x0 + ox >= -padX_ && b.y0 + oy >= -padY_ && b.x1 + ox <= viewW_ - padX_ && b.y1 + oy <= viewH_ - padY_;
  };
  for (const PixelRect& b : changed) notReused(b);  // drawn anew, over what the last frame's drew there
  for (const Piece& pc : now.pieces) {
    if (!pc.exact) {
      notReused(pc.box);
      continue;
    }
    if (inView(pc.box, 0, 0) && inView(pc.box, -dx, -dy)) continue;
    // A triangle that reaches over the edge of the viewport, in this frame or the last, is cut
    // there by the rasteriser at corners of its own: the pixels along its edges need not move
    // with it.
    const Vertex* v = now.vertices.data() + pc.firstVertex;
    auto triangle = [&](size_t a, size_t b, size_t c) {
      const double xs[3] = {v[a].x * sx, v[b].x * sx, v[c].x * sx}, ys[3] = {v[a].y * sy, v[b].y * sy, v[c].y * sy};
      const PixelRect t{static_cast<int>(std::floor(std::clamp(std::min({xs[0], xs[1], xs[2]}), -1e6, 1e6))) - 1,
                        static_cast<int>(std::floor(std::clamp(std::min({ys[0], ys[1], ys[2]}), -1e6, 1e6))) - 1,
                        static_cast<int>(std::ceil(std::clamp(std::max({xs[0], xs[1], xs[2]}), -1e6, 1e6))) + 1,
                        static_cast<int>(std::ceil(std::clamp(std::max({ys[0], ys[1], ys[2]}), -1e6, 1e6))) + 1};
      if (!inView(t, 0, 0) || !inView(t, -dx, -dy)) notReused(t);
    };
    if (pc.indexCount == 0) {
      triangle(0, 1, 2);
      triangle(2, 1, 3);
    } else {
      const uint16_t* idx = now.indices.data() + pc.firstIndex;
      for (size_t i = 0; i + 2 < pc.indexCount; i += 3)
        if (idx[i] < pc.vertexCount && idx[i + 1] < pc.vertexCount && idx[i + 2] < pc.vertexCount)
          triangle(idx[i], idx[i + 1], idx[i + 2]);
    }
  }
  for (uint8_t r : reuse) reusable += r;
  if (reusable == 0) return false;
  flush();
  // The frame cache's picture waiting to be copied back is copied only where no moved pixels come.
  const bool cacheLeft = cachePending_;
  cachePending_ = false;
  applyClear();
  // The moved pixels, from the last frame's picture.
  auto inOn = [&](PixelRect r) {
    r.x0 = std::max(r.x0, on.x0), r.y0 = std::max(r.y0, on.y0), r.x1 = std::min(r.x1, on.x1), r.y1 = std::min(r.y1, on.y1);
    return r;
  };
  std::vector<PixelRect> copied = tileRects(reuse, 1);
  for (PixelRect& r : copied) r = inOn(r);
  stats_.movedPixels += copyPicture(movedFbo_, copied, dx, dy);
  // The rest drawn again, one rectangle at a time (each pixel in one of them): the tiles not
  // copied, within `on`, then the rows and the columns coming into view. The draws are counted once.
  std::vector<PixelRect> drawn;
  for (const PixelRect& r : tileRects(reuse, 0)) {
    const PixelRect c = inOn(r);
    if (c.x0 < c.x1 && c.y0 < c.y1) drawn.push_back(c);
  }
  if (on.y0 > 0) drawn.push_back(PixelRect{0, 0, width_, on.y0});
  if (on.y1 < height_) drawn.push_back(PixelRect{0, on.y1, width_, height_});
  if (on.x0 > 0) drawn.push_back(PixelRect{0, on.y0, on.x0, on.y1});
  if (on.x1 < width_) drawn.push_back(PixelRect{on.x1, on.y0, width_, on.y1});
  if (cacheLeft) copyPicture(cacheFbo_, drawn);
  countPieces(now);
  countless_ = true;
  glEnable(GL_SCISSOR_TEST);
  for (const PixelRect& r : drawn) {
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    runPieces(now, &r);
    flush();
  }
  countless_ = false;
  applyScissor();
  return true;
}

}  // namespace tw

#include "platform/render/gl_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/render/gl.h"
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
  // The alpha-test program waits for the first clipping level that tests alpha (see pushClip):
  // compiling it costs start-up time, and most screens never open one.
  normal_ = ShaderCache::getInstance().tint(Tint::Normal);
  if (!normal_) throw std::runtime_error("built-in shader programs failed to build");
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  vertices_.reserve(4096);
  indices_.reserve(6144);
  // Orthographic projection of the design area: x 0..W, y 0..H to clip space.
  std::memset(mvp_, 0, sizeof mvp_);
  mvp_[0] = 2.f / design_.width;
  mvp_[5] = 2.f / design_.height;
  mvp_[10] = -1.f;
  mvp_[12] = -1.f;
  mvp_[13] = -1.f;
  mvp_[15] = 1.f;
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

void GLBackend::createTargets() {
  glGenTextures(1, &colorTex_);
  glBindTexture(GL_TEXTURE_2D, colorTex_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The depth-stencil buffer (as much memory again as the colour) waits for the first
  // stencil clipping level: many screens never open one.
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("framebuffer object incomplete");
  stencilBound_ = false;
  presentNearest_ = false;
}

void GLBackend::destroyTargets() {
  dropCache();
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
  glViewport(0, 0, width_, height_);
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
  if (!clearWaits_) applyClear();
  glEnable(GL_BLEND);
  currentBlend_ = -1;
  currentProgram_ = 0;
  key_ = Key{};
}

// Called before anything draws into, reads or copies the framebuffer, and before a scissor or a
// clipping level is opened (the clear is of the whole framebuffer).
void GLBackend::applyClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  stats_.cleared = true;
}

void GLBackend::endFrame() {
  flush();
  applyClear();
  while (clipDepth_ > 0) popClip();
  if (!scissors_.empty()) {
    scissors_.clear();
    applyScissor();
  }
}

void GLBackend::pushScissor(const Rect& r) {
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
  Key k = resolve(texture, program, blend, v4, 4);
  Vertex shrunk[4];
  if (inkTrimOn_ && k.blend == BlendMode::Normal && k.program == normal_.get() && !stencilPass_) {
    Trim trim = trimToInk(*k.texture, v4, shrunk);
    // A shrunk quad's texture coordinates are interpolated from other corners, a rounding step
    // apart; only a draw sampling the nearest texel at texel centres is sure to fetch the same
    // texels. A quad with no ink in reach draws nothing at any placing.
    if (trim == Trim::Shrunk && !k.nearest) trim = Trim::Keep;
    if (trim != Trim::Keep) ++stats_.trimmedQuads;
    if (trim == Trim::Empty) {
      ++stats_.quads;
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
  ++stats_.quads;
  stats_.triangles += 2;
}

void GLBackend::drawTriangles(const Texture* texture, const ShaderProgram* program, BlendMode blend,
                              const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                              size_t indexCount) {
  if (vertexCount == 0 || indexCount < 3) return;
  if (vertexCount > kMaxVertices) return;  // a single mesh this big is a caller's fault; drop it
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
    ++stats_.triangles;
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
  if (cacheCut_ > 0 && common >= cacheCut_) {
    // The kept picture stands for this frame's first cacheCut_ commands: copy it back.
    flush();
    clearPending_ = false;  // the picture covers every pixel
    glBindFramebuffer(GL_FRAMEBUFFER, cacheFbo_);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width_, height_);
    bindTarget();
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

void GLBackend::snapshot() {
  if (pendingCut_ == 0 || clipDepth_ != 0 || !scissors_.empty()) return;
  flush();
  applyClear();
  if (!cacheFbo_) {
    glGenTextures(1, &cacheTex_);
    glBindTexture(GL_TEXTURE_2D, cacheTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &cacheFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, cacheFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cacheTex_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glDeleteFramebuffers(1, &cacheFbo_);
      glDeleteTextures(1, &cacheTex_);
      cacheFbo_ = cacheTex_ = 0;
      cacheOn_ = false;  // no picture can be kept on this GL: draw every frame in full
      dropCache();
      bindTarget();
      return;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glBindTexture(GL_TEXTURE_2D, cacheTex_);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width_, height_);
  bindTarget();
  cacheCut_ = pendingCut_;
  pendingCut_ = 0;
}

std::vector<uint8_t> GLBackend::readPixels() {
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
  flush();
  glFinish();
}

void GLBackend::presentToWindow(int windowPixelWidth, int windowPixelHeight) {
  flush();
  applyClear();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowPixelWidth, windowPixelHeight);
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
  bindTarget();
  applyScissor();
}

}  // namespace tw

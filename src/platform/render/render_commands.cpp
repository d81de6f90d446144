/*
 * Carries out queued drawing on the GL backend and hashes commands for the frame cache. Each
 * execute gets its backend through gl, which gives null for another kind, and then does nothing. A
 * hash has to cover whatever changes the pixels its execute produces, so a new field belongs in
 * both. Quads arrive in world space, while meshes are transformed here.
 */
#include "platform/render/render_commands.h"

#include <algorithm>

#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace tw {
namespace {
GLBackend* gl(GraphicsBackend& gfx) { return dynamic_cast<GLBackend*>(&gfx); }
}  // namespace

void QuadCommand::execute(GraphicsBackend& gfx) {
  if (auto* b = gl(gfx)) b->drawQuad(texture, program, blend, v);
}

namespace {
// Each kind of command seeds its hash with its own tag, so equal payloads of different kinds stay
// apart.
enum : uint64_t { kQuadTag = 1, kMeshTag, kClipTag, kScissorTag, kMovedPartTag };
uint64_t drawKey(uint64_t h, const Texture* texture, const ShaderProgram* program, BlendMode blend) {
  // Textures and programs enter by revision and serial number, not by address, with 0 for none.
  h = hashWord(h, texture ? texture->revision() : 0);
  h = hashWord(h, program ? program->serial() : 0);
  return hashWord(h, static_cast<uint64_t>(blend));
}
}  // namespace

uint64_t hashQuad(uint64_t h, const Texture* texture, const ShaderProgram* program, BlendMode blend,
                  const Vertex* v4) {
  return hashBytes(drawKey(h, texture, program, blend), v4, sizeof(Vertex) * 4);
}

bool QuadCommand::hash(uint64_t& out) const {
  out = hashQuad(kQuadTag, texture, program, blend, v);
  return true;
}

bool MeshCommand::hash(uint64_t& out) const {
  uint64_t h = drawKey(kMeshTag, texture, program, blend);
  const float m[6] = {world.a, world.b, world.c, world.d, world.tx, world.ty};
  h = hashBytes(h, m, sizeof m);
  h = hashBytes(h, &tint, sizeof tint);
  // The sizes go in ahead of the data, so bytes cannot shift between the vertex and index lists
  // unnoticed.
  if (vertices) h = hashBytes(hashWord(h, vertices->size()), vertices->data(), vertices->size() * sizeof(Vertex));
  if (indices) h = hashBytes(hashWord(h, indices->size()), indices->data(), indices->size() * sizeof(uint16_t));
  out = h;
  return true;
}

void MovedPartCommand::execute(GraphicsBackend& gfx) {
  if (auto* b = gl(gfx)) begin ? b->beginMovedPart() : b->endMovedPart();
}

bool MovedPartCommand::hash(uint64_t& out) const {
  out = hashWord(kMovedPartTag, begin ? 1 : 0);
  return true;
}

bool ClipCommand::hash(uint64_t& out) const {
  // step fits in the low 8 bits, so the flag at 0x100 cannot touch it: an inverted End gives
  // 0x102.
  uint64_t h = hashWord(kClipTag, static_cast<uint64_t>(step) | (inverted ? 0x100u : 0u));
  out = hashBytes(h, &alphaThreshold, sizeof alphaThreshold);
  return true;
}

bool ScissorCommand::hash(uint64_t& out) const {
  uint64_t h = hashWord(kScissorTag, begin ? 1 : 0);
  if (begin) {
    const float r[4] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    h = hashBytes(h, r, sizeof r);
  }
  out = h;
  return true;
}

void MeshCommand::execute(GraphicsBackend& gfx) {
  auto* b = gl(gfx);
  if (!b || !vertices || !indices || vertices->empty()) return;
  // The buffer keeps its capacity from one mesh to the next, and the node's own vertices stay in
  // node space for the next frame.
  thread_local std::vector<Vertex> scratch;
  scratch.resize(vertices->size());
  for (size_t i = 0; i < vertices->size(); ++i) {
    const Vertex& s = (*vertices)[i];
    Vertex& d = scratch[i];
    Vec2 p = world.apply(Vec2{s.x, s.y});
    d.x = p.x;
    d.y = p.y;
    // 255 leaves a channel as it is; otherwise the product is cut down to a whole number, as in
    // 200 * 128 / 255 = 100.
    d.r = static_cast<uint8_t>(s.r * tint.r / 255);
    d.g = static_cast<uint8_t>(s.g * tint.g / 255);
    d.b = static_cast<uint8_t>(s.b * tint.b / 255);
    d.a = static_cast<uint8_t>(s.a * tint.a / 255);
    d.u = s.u;
    d.v = s.v;
  }
  b->drawTriangles(texture, program, blend, scratch.data(), scratch.size(), indices->data(), indices->size());
}

void ClipCommand::execute(GraphicsBackend& gfx) {
  auto* b = gl(gfx);
  if (!b) return;
  switch (step) {
    case Step::Begin: b->pushClip(inverted, alphaThreshold); break;
    case Step::Content: b->beginClipContent(); break;
    case Step::End: b->popClip(); break;
  }
}

void ScissorCommand::execute(GraphicsBackend& gfx) {
  auto* b = gl(gfx);
  if (!b) return;
  if (begin) b->pushScissor(rect);
  else b->popScissor();
}

void fillQuad(Vertex* v, const AffineTransform& m, float w, float h, float u0, float v0, float u1, float v1,
              Color4B c) {
  // The corners follow the order QuadCommand expects. With w = 10 and h = 20 they are (0,0),
  // (10,0), (0,20) and (10,20) before the transform.
  const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    v[i].x = m.a * xs[i] + m.c * ys[i] + m.tx;
    v[i].y = m.b * xs[i] + m.d * ys[i] + m.ty;
    v[i].r = c.r;
    v[i].g = c.g;
    v[i].b = c.b;
    v[i].a = c.a;
    v[i].u = us[i];
    v[i].v = vs[i];
  }
}

Rect worldBox(const AffineTransform& world, float w, float h) { return world.apply(Rect{0, 0, w, h}); }

}  // namespace tw

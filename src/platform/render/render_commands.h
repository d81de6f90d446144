// Render commands the drawn nodes put in the RenderQueue; other drawables (skeletons, rich
// text) can use them too. They run on the GL backend (on any other backend they do nothing).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/scene/render_queue.h"

namespace tw {

/// One textured quad, already in world design points.
struct QuadCommand : RenderCommand {
  const Texture* texture = nullptr;
  const ShaderProgram* program = nullptr;
  BlendMode blend = BlendMode::Normal;
  Vertex v[4];  ///< bottom-left, bottom-right, top-left, top-right
  void execute(GraphicsBackend& gfx) override;
  bool hash(uint64_t& out) const override;
};

/// Indexed triangles in node space, transformed at execution; the vectors must outlive the
/// frame (the node owns them). Vertex alpha is multiplied by `opacity` / 255.
struct MeshCommand : RenderCommand {
  const Texture* texture = nullptr;
  const ShaderProgram* program = nullptr;
  BlendMode blend = BlendMode::Normal;
  const std::vector<Vertex>* vertices = nullptr;
  const std::vector<uint16_t>* indices = nullptr;
  AffineTransform world;
  Color4B tint{255, 255, 255, 255};  ///< multiplies every vertex colour
  void execute(GraphicsBackend& gfx) override;
  bool hash(uint64_t& out) const override;
};

/// Stencil steps of a clipping node.
struct ClipCommand : RenderCommand {
  enum class Step : uint8_t { Begin, Content, End };
  Step step = Step::Begin;
  bool inverted = false;
  float alphaThreshold = 1.f;
  ClipCommand(Step s, bool inv = false, float threshold = 1.f) : step(s), inverted(inv), alphaThreshold(threshold) {}
  void execute(GraphicsBackend& gfx) override;
  bool hash(uint64_t& out) const override;
  int clipDepthChange() const override { return step == Step::Begin ? 1 : step == Step::End ? -1 : 0; }
};

/// Scissor steps: clip to an axis-aligned rectangle of world design points, or end that clip.
struct ScissorCommand : RenderCommand {
  bool begin = true;
  Rect rect;
  explicit ScissorCommand(const Rect& r) : begin(true), rect(r) {}
  ScissorCommand() : begin(false) {}
  void execute(GraphicsBackend& gfx) override;
  bool hash(uint64_t& out) const override;
  int clipDepthChange() const override { return begin ? 1 : -1; }
};

/// The start or the end of a moving part: the draws between them may be the last frame's moved
/// by whole pixels (see GLBackend::beginMovedPart).
struct MovedPartCommand : RenderCommand {
  bool begin = true;
  explicit MovedPartCommand(bool starts) : begin(starts) {}
  void execute(GraphicsBackend& gfx) override;
  bool hash(uint64_t& out) const override;
  bool cutAfter() const override { return !begin; }  // the start runs whenever the part's draws do
};

/// The frame cache's hash of one quad as the backend draws it (seeded with `h`).
uint64_t hashQuad(uint64_t h, const Texture* texture, const ShaderProgram* program, BlendMode blend,
                  const Vertex* v4);

/// Fills a quad's vertices for the rectangle (0,0)-(w,h) of node space mapped by `world`,
/// with texture coordinates u0..u1, v0 (bottom) .. v1 (top) and one colour.
void fillQuad(Vertex* v, const AffineTransform& world, float w, float h, float u0, float v0, float u1, float v1,
              Color4B c);
/// The world-space box of the rectangle (0,0)-(w,h) under `world`.
Rect worldBox(const AffineTransform& world, float w, float h);

}  // namespace tw

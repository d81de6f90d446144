#include "map/scene/block_sprite.h"

#include <cmath>

#include "core/global_vars.h"
#include "platform/render/render_commands.h"
#include "platform/scene/render_queue.h"

std::shared_ptr<BlockSprite> BlockSprite::create(const std::string& file) {
  auto s = std::make_shared<BlockSprite>();
  s->setTexture(file);
  s->buildOutline();
  return s;
}

void BlockSprite::buildOutline() {
  vertices_.clear();
  indices_.clear();
  innerIndices_.clear();
  const tw::Size cs = getContentSize();
  const float w = cs.width, h = cs.height;
  const float half = TILE_HEIGHT / 2.f;  // the top diamond's half height (70)
  auto add = [&](float x, float y) {
    const float u0 = getTextureRect().getMinX(), v0 = getTextureRect().getMinY();
    const float tw = getTexture() ? getTexture()->size().width : w, th = getTexture() ? getTexture()->size().height : h;
    tw::Vertex v{};
    v.x = x;
    v.y = y;
    v.r = v.g = v.b = v.a = 255;
    v.u = (u0 + x) / tw;
    v.v = (v0 + (h - y)) / th;
    vertices_.push_back(v);
  };
  if (w != TILE_WIDTH || h < TILE_HEIGHT) {
    // Not a block of the tile's shape: the whole quad.
    add(0, 0);
    add(w, 0);
    add(w, h);
    add(0, h);
    indices_ = {0, 1, 2, 0, 2, 3};
    return;
  }
  // Top corner, right, right side's foot, bottom, left side's foot, left.
  const tw::Vec2 outer[6] = {{w / 2, h}, {w, h - half}, {w, half}, {w / 2, 0}, {0, half}, {0, h - half}};
  // The same hexagon moved in by kEdge points on every side: inside it the authored block
  // pictures are opaque, so it is drawn without blending; the ring outside it holds the soft
  // edge and blends. Each corner of the inner hexagon meets the two edges' inward-moved lines.
  constexpr float kEdge = 4.f;
  tw::Vec2 inner[6];
  for (int i = 0; i < 6; ++i) {
    const tw::Vec2 a = outer[(i + 5) % 6], b = outer[i], c = outer[(i + 1) % 6];
    auto inward = [](tw::Vec2 p, tw::Vec2 q) {  // the outline runs clockwise: inside is to the right
      const float dx = q.x - p.x, dy = q.y - p.y, len = std::sqrt(dx * dx + dy * dy);
      return tw::Vec2{dy / len, -dx / len};
    };
    const tw::Vec2 n1 = inward(a, b), n2 = inward(b, c);
    // Solve n1 . x = n1 . b + kEdge and n2 . x = n2 . b + kEdge.
    const float r1 = n1.x * b.x + n1.y * b.y + kEdge, r2 = n2.x * b.x + n2.y * b.y + kEdge;
    const float det = n1.x * n2.y - n1.y * n2.x;
    inner[i] = tw::Vec2{(r1 * n2.y - r2 * n1.y) / det, (n1.x * r2 - n2.x * r1) / det};
  }
  for (const auto& v : inner) add(v.x, v.y);
  for (const auto& v : outer) add(v.x, v.y);
  innerIndices_ = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
  for (uint16_t i = 0; i < 6; ++i) {
    const uint16_t j = (i + 1) % 6;
    const uint16_t in0 = i, in1 = j, out0 = 6 + i, out1 = 6 + j;
    indices_.insert(indices_.end(), {out0, out1, in1, out0, in1, in0});
  }
}

void BlockSprite::draw(tw::RenderQueue& q, const tw::AffineTransform& world, uint32_t) {
  if (!getTexture() || vertices_.empty()) return;
  const tw::Size& cs = getContentSize();
  if (!q.cullRect().intersectsRect(tw::worldBox(world, cs.width, cs.height))) return;
  const tw::Color3B c = getDisplayedColor();
  const uint8_t a = getDisplayedOpacity();
  if (a == 0) return;
  auto* cmd = q.emplace<tw::MeshCommand>(getGlobalZOrder());
  cmd->texture = getTexture().get();
  cmd->program = resolveProgram();
  cmd->blend = getBlendMode();
  cmd->vertices = &vertices_;
  cmd->indices = &indices_;
  cmd->world = world;
  cmd->tint = tw::Color4B{c.r, c.g, c.b, a};
  if (!innerIndices_.empty()) cmd->opaqueIndices = &innerIndices_;
}

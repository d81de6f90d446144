#include "map/scene/block_sprite.h"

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
  add(w / 2, h);
  add(w, h - half);
  add(w, half);
  add(w / 2, 0);
  add(0, half);
  add(0, h - half);
  indices_ = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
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
}

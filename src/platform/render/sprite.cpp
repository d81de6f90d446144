/*
 * Turns node state into textured or coloured quads on a render queue. Setters only store values;
 * draw() checks that there is something visible, computes texture coordinates and colour, and
 * emplaces QuadCommands that fillQuad() fills in. A plain sprite or a colour layer submits one
 * quad, a nine-slice up to nine. Texture rectangles are in image pixels with y down, while node
 * space has y up, so the vertical coordinates are crossed over on the way.
 */
#include "platform/render/sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_commands.h"
#include "platform/scene/render_queue.h"

namespace tw {
namespace {

Color4B displayed(const Node& n) {
  Color3B c = n.getDisplayedColor();
  return Color4B{c.r, c.g, c.b, n.getDisplayedOpacity()};
}

}  // namespace

// ---- Sprite

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
  auto s = std::make_shared<Sprite>();
  s->setTexture(file);
  return s;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
  auto s = std::make_shared<Sprite>();
  s->setRegion(TextureCache::getInstance().region(file, rect));
  return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
  auto s = std::make_shared<Sprite>();
  s->setTexture(std::move(texture));
  return s;
}

std::shared_ptr<Sprite> Sprite::createWithRegion(const TextureRegion& region) {
  auto s = std::make_shared<Sprite>();
  s->setRegion(region);
  return s;
}

Sprite::Sprite() { setAnchorPoint(Vec2{0.5f, 0.5f}); }

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::getInstance().addImage(file)); }

// A null texture is accepted: draw() then returns at its first check.
void Sprite::setTexture(TexturePtr texture) { setRegion(TextureRegion::whole(std::move(texture))); }

void Sprite::setRegion(const TextureRegion& region) {
  texture_ = region.texture;
  setTextureRect(region.rect);
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  // Overwrites any size set earlier, so a stretched or preferred size has to be set after the
  // texture, region or rect.
  setContentSize(rect.size);
}

void Sprite::setTint(Tint tint, const Color4B& overlay) {
  tint_ = tint;
  overlay_ = overlay;
  // Drops the former tint's program, and also one installed through setProgram().
  program_.reset();
}

// A program already held wins, whether set by hand or built earlier for the tint. Otherwise the
// tint's program is fetched on first use and kept. If that build fails, program_ stays null, so
// nullptr is returned and the next draw tries again.
const ShaderProgram* Sprite::resolveProgram() {
  if (!program_) {
    if (tint_ == Tint::Normal) return nullptr;  // the backend's own normal program
    program_ = ShaderCache::getInstance().tint(tint_, overlay_);
  }
  return program_.get();
}

void Sprite::draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) {
  if (!texture_) return;
  const Size& cs = getContentSize();
  if (cs.width <= 0 || cs.height <= 0) return;
  if (!q.cullRect().intersectsRect(worldBox(world, cs.width, cs.height))) return;
  Color4B c = displayed(*this);
  if (c.a == 0) return;
  const float tw = texture_->size().width, th = texture_->size().height;
  // Pixels to 0..1: a rect at x 64, 64 wide, in a texture 256 wide gives u0 = 0.25 and u1 = 0.5.
  float u0 = rect_.getMinX() / tw, u1 = rect_.getMaxX() / tw;
  // The image's first row is uploaded first and so lies at v = 0, which makes the smaller v the
  // top edge. Flipping swaps coordinates only and leaves the quad where it is.
  float vTop = rect_.getMinY() / th, vBottom = rect_.getMaxY() / th;
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(vTop, vBottom);
  auto* cmd = q.emplace<QuadCommand>(getGlobalZOrder());
  // The command gets bare pointers, not shares, so this sprite must keep its texture and program
  // until the command has been used.
  cmd->texture = texture_.get();
  cmd->program = resolveProgram();
  cmd->blend = blend_;
  fillQuad(cmd->v, world, cs.width, cs.height, u0, vBottom, u1, vTop, c);
}

// ---- ColorLayer

std::shared_ptr<ColorLayer> ColorLayer::create(const Color4B& color, float width, float height) {
  auto l = std::make_shared<ColorLayer>();
  l->setColor(Color3B{color.r, color.g, color.b});
  l->setOpacity(color.a);
  // Each side falls back on its own: width 200 with height 0 gives 200 x 750.
  l->setContentSize(Size{width > 0 ? width : 1334.f, height > 0 ? height : 750.f});
  return l;
}

ColorLayer::ColorLayer() = default;

void ColorLayer::setGradient(const Color4B& start, const Color4B& end, Vec2 direction) {
  gradient_ = true;
  start_ = start;
  end_ = end;
  // A zero vector cannot be normalized and would make the span in draw() 0, so it becomes top to
  // bottom.
  direction_ = direction.length() > 0 ? direction.normalized() : Vec2{0, -1};
}

void ColorLayer::draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) {
  const Size& cs = getContentSize();
  if (cs.width <= 0 || cs.height <= 0) return;
  if (!q.cullRect().intersectsRect(worldBox(world, cs.width, cs.height))) return;
  Color4B c = displayed(*this);
  if (c.a == 0) return;
  auto* cmd = q.emplace<QuadCommand>(getGlobalZOrder());
  cmd->blend = blend_;
  fillQuad(cmd->v, world, cs.width, cs.height, 0, 0, 1, 1, c);
  if (gradient_) {
    // Corners as bottom left, bottom right, top left, top right; this has to match the vertex
    // order fillQuad() writes.
    const float px[4] = {0, 1, 0, 1}, py[4] = {0, 0, 1, 1};
    // Dividing by this span makes t run exactly from 0 to 1 across the corners. For {0, -1} the
    // span is 1: the top corners get 0.5 - 0.5 = 0 (start) and the bottom ones 0.5 + 0.5 = 1
    // (end). On an even diagonal the two side corners get 0.5.
    const float span = std::fabs(direction_.x) + std::fabs(direction_.y);
    for (int i = 0; i < 4; ++i) {
      float t = 0.5f + ((px[i] - 0.5f) * direction_.x + (py[i] - 0.5f) * direction_.y) / span;
      t = std::clamp(t, 0.f, 1.f);
      auto mix = [t](uint8_t a, uint8_t b) { return static_cast<float>(a) + (static_cast<float>(b) - a) * t; };
      Vertex& v = cmd->v[i];
      v.r = static_cast<uint8_t>(std::lround(mix(start_.r, end_.r)));
      v.g = static_cast<uint8_t>(std::lround(mix(start_.g, end_.g)));
      v.b = static_cast<uint8_t>(std::lround(mix(start_.b, end_.b)));
      // Only the displayed opacity carries over from the node: a mixed alpha of 200 at opacity 128
      // gives 100.
      v.a = static_cast<uint8_t>(std::lround(mix(start_.a, end_.a) * c.a / 255.f));
    }
  }
}

// ---- Scale9Sprite

std::shared_ptr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  return createWithRegion(TextureRegion::whole(TextureCache::getInstance().addImage(file)), capInsets);
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::createWithRegion(const TextureRegion& region, const Rect& capInsets) {
  auto s = std::make_shared<Scale9Sprite>();
  s->setRegion(region);
  s->setCapInsets(capInsets);
  return s;
}

Scale9Sprite::Scale9Sprite() = default;

// Stored unchecked; draw() tests the insets against the current region, so region and insets may
// be set in either order.
void Scale9Sprite::setCapInsets(const Rect& insets) { insets_ = insets; }

void Scale9Sprite::draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) {
  if (!scale9_) {
    Sprite::draw(q, world, flags);
    return;
  }
  if (!texture_) return;
  const Size& cs = getContentSize();
  if (cs.width <= 0 || cs.height <= 0 || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  if (!q.cullRect().intersectsRect(worldBox(world, cs.width, cs.height))) return;
  Color4B c = displayed(*this);
  if (c.a == 0) return;
  // Centre rect in region pixels; empty or out of range takes the middle third.
  Rect in = insets_;
  const float rw = rect_.size.width, rh = rect_.size.height;
  if (in.size.width <= 0 || in.size.height <= 0 || in.getMinX() < 0 || in.getMinY() < 0 || in.getMaxX() > rw ||
      in.getMaxY() > rh)
    in = Rect{rw / 3, rh / 3, rw / 3, rh / 3};
  // Source columns/rows (region pixels, y down) and target columns/rows (node points, y up).
  const float sx[4] = {0, in.getMinX(), in.getMaxX(), rw};
  const float sy[4] = {0, in.getMinY(), in.getMaxY(), rh};  // top to bottom
  // Cap sizes are what the centre rect leaves over: with a 48 x 48 region and centre {16, 16, 16,
  // 16}, all four are 16.
  float left = sx[1], right = rw - sx[2], top = sy[1], bottom = rh - sy[2];
  // Caps shrink together when the preferred size is smaller than both caps.
  float kx = (left + right) > cs.width ? cs.width / (left + right) : 1.f;
  // Each axis shrinks by its own factor. Caps of 16 + 16 on a width of 24 give kx = 0.75, so both
  // become 12, the columns are 0, 12, 12, 24, and the empty middle one is skipped below.
  float ky = (top + bottom) > cs.height ? cs.height / (top + bottom) : 1.f;
  const float tx[4] = {0, left * kx, cs.width - right * kx, cs.width};
  const float ty[4] = {cs.height, cs.height - top * ky, bottom * ky, 0};  // top to bottom
  const float tw = texture_->size().width, th = texture_->size().height;
  const ShaderProgram* prog = resolveProgram();
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float w = tx[col + 1] - tx[col], h = ty[row] - ty[row + 1];
      if (w <= 0 || h <= 0) continue;
      float u0 = (rect_.getMinX() + sx[col]) / tw, u1 = (rect_.getMinX() + sx[col + 1]) / tw;
      float vTop = (rect_.getMinY() + sy[row]) / th, vBottom = (rect_.getMinY() + sy[row + 1]) / th;
      auto* cmd = q.emplace<QuadCommand>(getGlobalZOrder());
      cmd->texture = texture_.get();
      cmd->program = prog;
      cmd->blend = blend_;
      // Moves the origin to the cell's bottom left corner in node space, before the world
      // transform applies, so the cells turn and scale with the node.
      AffineTransform m = world * AffineTransform::translation(tx[col], ty[row + 1]);
      fillQuad(cmd->v, m, w, h, u0, vBottom, u1, vTop, c);
    }
  }
}

}  // namespace tw

/*
 * Turns shapes into one growing triangle mesh in node space, which draw() queues as a single
 * command. Fills go through drawPolygon(), which triangulates them; outlines, lines and curves go
 * through polyline(), which makes a quad per piece. Both append to the same vertex and index
 * arrays and widen bounds_, which draw() uses for culling. A fill or outline that would pass the
 * vertex limit is left out whole. The queued command points at the arrays, so they must stay alive
 * and unchanged until it has been carried out.
 */
#include "platform/render/draw_node.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/render_commands.h"
#include "platform/scene/render_queue.h"

namespace tw {
namespace {
// With this many vertices the highest index is 65534, which fits the uint16_t indices.
constexpr size_t kMaxVertices = 65535;
constexpr float kPi = 3.14159265358979f;

Vertex vert(Vec2 p, const Color4F& c) {
  // Clamps before scaling, so out-of-range colours cannot wrap around in the byte; 0.5 becomes
  // 127.5 and rounds to 128.
  auto b = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); };
  return Vertex{p.x, p.y, b(c.r), b(c.g), b(c.b), b(c.a), 0.5f, 0.5f};
}
// The lower bound keeps the divisions by the segment count defined when a caller passes 0.
unsigned clampSegments(unsigned s) { return std::clamp(s, 1u, 4096u); }

// Twice the signed area of the triangle o, a, b: positive for a counter-clockwise turn with y up,
// zero when the points are in line. (0,0), (1,0), (0,1) gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Triangles of a simple polygon: a fan when it is convex, ear clipping otherwise (so concave
// outlines such as an L fill correctly). Degenerate leftovers end the clipping early.
std::vector<std::array<size_t, 3>> triangulate(const Vec2* p, size_t n) {
  std::vector<std::array<size_t, 3>> out;
  float area = 0;
  bool pos = false, neg = false;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 &a = p[i], &b = p[(i + 1) % n];
    // The sum is twice the polygon's signed area; only its sign is used, to tell the winding.
    area += a.x * b.y - b.x * a.y;
    float c = cross(a, b, p[(i + 2) % n]);
    pos |= c > 0;
    neg |= c < 0;
  }
  // Straight corners count for neither side, so an extra point on a square's edge still takes the
  // fan. Four corners give {0, 1, 2} and {0, 2, 3}.
  if (!(pos && neg)) {
    for (size_t i = 1; i + 1 < n; ++i) out.push_back({0, i, i + 1});
    return out;
  }
  // Multiplying by orient makes convex corners positive for either winding, so clockwise outlines
  // need no reordering.
  const float orient = area > 0 ? 1.f : -1.f;  // counter-clockwise positive
  std::vector<size_t> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = i;
  size_t guard = 0;
  while (idx.size() > 3 && guard < n * n) {
    bool clipped = false;
    for (size_t k = 0; k < idx.size(); ++k) {
      size_t ia = idx[(k + idx.size() - 1) % idx.size()], ib = idx[k], ic = idx[(k + 1) % idx.size()];
      if (cross(p[ia], p[ib], p[ic]) * orient <= 0) continue;  // reflex corner
      bool inside = false;
      // A corner can be cut off only if no other remaining corner lies in its triangle or on its
      // edge. For the L (0,0) (2,0) (2,1) (1,1) (1,2) (0,2), corner 0 is refused because (1,1)
      // lies on the edge from (2,0) to (0,2), and {0, 1, 2} is cut first.
      for (size_t j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        if (cross(p[ia], p[ib], p[j]) * orient >= 0 && cross(p[ib], p[ic], p[j]) * orient >= 0 &&
            cross(p[ic], p[ia], p[j]) * orient >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      out.push_back({ia, ib, ic});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
      break;
    }
    if (!clipped) break;
    ++guard;
  }
  if (idx.size() == 3) out.push_back({idx[0], idx[1], idx[2]});
  return out;
}
}  // namespace

std::shared_ptr<DrawNode> DrawNode::create() { return std::make_shared<DrawNode>(); }

DrawNode::DrawNode() = default;

bool DrawNode::room(size_t n) const { return vertices_.size() + n <= kMaxVertices; }

void DrawNode::drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
  if (!points || count < 3 || !room(count)) return;
  if (fill.a > 0) {
    auto base = static_cast<uint16_t>(vertices_.size());
    for (size_t i = 0; i < count; ++i) vertices_.push_back(vert(points[i], fill));
    for (auto [a, b, c] : triangulate(points, count)) {
      indices_.push_back(static_cast<uint16_t>(base + a));
      indices_.push_back(static_cast<uint16_t>(base + b));
      indices_.push_back(static_cast<uint16_t>(base + c));
    }
  }
  if (borderWidth > 0 && borderColor.a > 0) {
    std::vector<Vec2> ring(points, points + count);
    // Repeating the first point makes polyline() draw the closing edge too.
    ring.push_back(points[0]);
    polyline(ring, borderColor, borderWidth);
  }
  for (size_t i = 0; i < count; ++i) bounds_ = bounds_.unionWith(Rect{points[i], Size{}});
}

// o and d are opposite corners, not a corner and a size. They may come in either order, since
// triangulate() accepts both windings.
void DrawNode::drawSolidRect(Vec2 o, Vec2 d, const Color4F& color) {
  const Vec2 p[4] = {o, {d.x, o.y}, d, {o.x, d.y}};
  drawPolygon(p, 4, color);
}

void DrawNode::drawRect(Vec2 o, Vec2 d, const Color4F& color) {
  polyline({o, {d.x, o.y}, d, {o.x, d.y}, o}, color, 1.f);
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, unsigned segments, const Color4F& color) {
  // drawPolygon() refuses fewer than three points.
  segments = std::max(3u, clampSegments(segments));
  std::vector<Vec2> p(segments);
  for (unsigned i = 0; i < segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    p[i] = center + Vec2{std::cos(a), std::sin(a)} * radius;
  }
  drawPolygon(p.data(), p.size(), color);
}

void DrawNode::drawDot(Vec2 center, float radius, const Color4F& color) {
  // Larger dots get more segments: radius 40 gives 30, while small radii stay at 16 and large ones
  // stop at 128.
  unsigned seg = static_cast<unsigned>(std::clamp(radius * 0.75f, 16.f, 128.f));
  drawSolidCircle(center, radius, seg, color);
}

void DrawNode::drawCircle(Vec2 center, float radius, unsigned segments, const Color4F& color) {
  segments = std::max(3u, clampSegments(segments));
  // The extra point at i == segments comes back round to the start and closes the outline.
  std::vector<Vec2> p(segments + 1);
  for (unsigned i = 0; i <= segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    p[i] = center + Vec2{std::cos(a), std::sin(a)} * radius;
  }
  polyline(p, color, 1.f);
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color) {
  polyline({from, to}, color, radius * 2);
}

void DrawNode::drawLine(Vec2 from, Vec2 to, const Color4F& color) { polyline({from, to}, color, 1.f); }

void DrawNode::drawQuadBezier(Vec2 o, Vec2 c, Vec2 d, unsigned segments, const Color4F& color) {
  segments = clampSegments(segments);
  std::vector<Vec2> p(segments + 1);
  for (unsigned i = 0; i <= segments; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(segments), u = 1 - t;
    // The weights add up to 1, so the curve starts at o and ends at d; at t = 0.5 they are 0.25,
    // 0.5 and 0.25.
    p[i] = o * (u * u) + c * (2 * u * t) + d * (t * t);
  }
  polyline(p, color, 1.f);
}

void DrawNode::drawCubicBezier(Vec2 o, Vec2 c1, Vec2 c2, Vec2 d, unsigned segments, const Color4F& color) {
  segments = clampSegments(segments);
  std::vector<Vec2> p(segments + 1);
  for (unsigned i = 0; i <= segments; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(segments), u = 1 - t;
    p[i] = o * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + d * (t * t * t);
  }
  polyline(p, color, 1.f);
}

// Each piece of the line is a quad of the given width around it.
void DrawNode::polyline(const std::vector<Vec2>& pts, const Color4F& color, float width) {
  // Space for the whole line is checked first, so it is never cut off midway. An empty node takes
  // at most 16383 pieces, as 16384 would need 65536 vertices.
  if (pts.size() < 2 || width <= 0 || !room((pts.size() - 1) * 4)) return;
  const float h = width / 2;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec2 a = pts[i], b = pts[i + 1], dir = (b - a).normalized();
    // Repeated points have no direction to build a quad from.
    if (dir == Vec2{}) continue;
    // n reaches half the width to the side, and ext lengthens both ends by a quarter of the width
    // so that neighbouring pieces overlap at a bend. From (0,0) to (10,0) with width 4, the quad
    // covers x -1 to 11 and y -2 to 2.
    Vec2 n{-dir.y * h, dir.x * h}, ext = dir * (h * 0.5f);
    a -= ext;
    b += ext;
    auto base = static_cast<uint16_t>(vertices_.size());
    vertices_.push_back(vert(a - n, color));
    vertices_.push_back(vert(b - n, color));
    vertices_.push_back(vert(a + n, color));
    vertices_.push_back(vert(b + n, color));
    const uint16_t idx[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                             static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                             static_cast<uint16_t>(base + 3)};
    indices_.insert(indices_.end(), idx, idx + 6);
    // No component of n is larger than h, so growing the box by h on each side covers the quad at
    // any angle.
    bounds_ = bounds_.unionWith(Rect{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::fabs(b.x - a.x) + width,
                                     std::fabs(b.y - a.y) + width});
  }
}

void DrawNode::clear() {
  vertices_.clear();
  indices_.clear();
  bounds_ = Rect{};
}

void DrawNode::draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) {
  if (indices_.empty()) return;
  if (!q.cullRect().intersectsRect(world.apply(bounds_))) return;
  Color3B c = getDisplayedColor();
  auto* cmd = q.emplace<MeshCommand>(getGlobalZOrder());
  cmd->vertices = &vertices_;
  cmd->indices = &indices_;
  cmd->world = world;
  cmd->blend = blend_;
  // The node's colour and opacity are read at each draw, so changing them needs no rebuilt
  // vertices.
  cmd->tint = Color4B{c.r, c.g, c.b, getDisplayedOpacity()};
}

}  // namespace tw

// A block's outline minus the opaque insides of the blocks drawn over it: the triangles cover
// exactly what is left, keep the outline's edges whole and share every inner edge, so the
// rasteriser fills each pixel of what is left once, as it filled it before.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../ui/kit_test_support.h"
#include "map/scene/block_sprite.h"
#include "platform/render/resources.h"
#include "platform/sys/files.h"

namespace kittest {
namespace {

using Poly = std::vector<tw::Vec2>;

// The hexagon of a floor block (220 x 210), counter-clockwise.
Poly floorOutline() { return {{110, 210}, {0, 140}, {0, 70}, {110, 0}, {220, 70}, {220, 140}}; }

double polyArea(const Poly& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    s += double(a.x) * b.y - double(b.x) * a.y;
  }
  return s / 2;
}

Poly moved(const Poly& p, float dx, float dy) {
  Poly out;
  for (auto v : p) out.push_back(tw::Vec2{v.x + dx, v.y + dy});
  return out;
}

// The outline moved in by `d` (for the hexagon above: each edge's line shifted along its normal).
Poly inset(const Poly& p, double d) {
  const size_t n = p.size();
  std::vector<double> bx(n), by(n), ux(n), uy(n);
  for (size_t i = 0; i < n; ++i) {
    const auto a = p[i], b = p[(i + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    ux[i] = dx / len;
    uy[i] = dy / len;
    bx[i] = a.x - uy[i] * d;
    by[i] = a.y + ux[i] * d;
  }
  Poly out;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + n - 1) % n;
    const double den = ux[j] * uy[i] - uy[j] * ux[i];
    const double s = ((bx[i] - bx[j]) * uy[i] - (by[i] - by[j]) * ux[i]) / den;
    out.push_back(tw::Vec2{static_cast<float>(bx[j] + s * ux[j]), static_cast<float>(by[j] + s * uy[j])});
  }
  return out;
}

bool insidePoly(const Poly& p, double x, double y) {
  for (size_t i = 0; i < p.size(); ++i) {
    const auto a = p[i], b = p[(i + 1) % p.size()];
    if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0) return false;
  }
  return true;
}

struct Tri {
  tw::Vec2 a, b, c;
};

std::vector<Tri> trianglesOf(const BlockSprite::Mesh& m) {
  std::vector<Tri> out;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    out.push_back(Tri{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}});
  }
  return out;
}

// How many triangles hold the point strictly inside (a point on an edge counts for neither side).
int coverCount(const std::vector<Tri>& tris, double x, double y) {
  int n = 0;
  for (const Tri& t : tris) {
    auto side = [&](tw::Vec2 a, tw::Vec2 b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
    const double s1 = side(t.a, t.b), s2 = side(t.b, t.c), s3 = side(t.c, t.a);
    if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) ++n;
  }
  return n;
}

void uvOf(tw::Vertex& v) {
  v.r = v.g = v.b = v.a = 255;
  v.u = v.x / 220.f;
  v.v = (210.f - v.y) / 210.f;
}

struct CoverCase {
  const char* name;
  std::vector<Poly> holes;
};

// The blocks in front (right, left, below), a wall on the cell, a far one, several at once.
std::vector<CoverCase> coverCases() {
  const Poly opaque = inset(floorOutline(), 4.5);
  return {
      {"right neighbour", {moved(opaque, 110, -70)}},
      {"left neighbour", {moved(opaque, -110, -70)}},
      {"the block below", {moved(opaque, 0, -140)}},
      {"front three", {moved(opaque, 110, -70), moved(opaque, -110, -70), moved(opaque, 0, -140)}},
      {"a part-point offset", {moved(opaque, 109.37f, -71.25f), moved(opaque, -110.5f, -69.75f)}},
      {"overlapping covers", {moved(opaque, 110, -70), moved(opaque, 100, -60), moved(opaque, 0, -140)}},
      {"a wall on the cell", {moved(inset(Poly{{110, 280}, {0, 210}, {0, 70}, {110, 0}, {220, 70}, {220, 210}}, 4.5), 0, 70)}},
      {"the block behind and the one in front", {moved(opaque, 0, 140), moved(opaque, 110, -70)}},
  };
}

TEST(BlockSpriteCut, WhatIsLeftIsCoveredOnceWithWholeEdgesAndSharedInnerEdges) {
  const Poly outline = floorOutline();
  const Poly opaque = inset(outline, 4.5);
  for (const CoverCase& c : coverCases()) {
    SCOPED_TRACE(c.name);
    const BlockSprite::Mesh m = BlockSprite::cutOutline(outline, c.holes, 2.f, uvOf);
    ASSERT_FALSE(m.indices.empty());
    const auto tris = trianglesOf(m);
    // Every texture coordinate follows the one map of the whole outline.
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(v.u, v.x / 220.f, 1e-6);
      EXPECT_NEAR(v.v, (210.f - v.y) / 210.f, 1e-6);
    }
    // Sample a fine grid (off every line the shapes use): inside the outline's ring or outside
    // every hole, exactly one triangle; inside a hole and the ring's inside, none.
    const Poly ring = inset(outline, 2.0);
    int dropped = 0;
    for (double y = 0.0731; y < 210; y += 0.731)
      for (double x = 0.0417; x < 220; x += 0.917) {
        if (!insidePoly(outline, x, y)) {
          EXPECT_EQ(coverCount(tris, x, y), 0) << x << "," << y;
          continue;
        }
        bool hidden = false;
        if (insidePoly(inset(ring, 1e-3), x, y))
          for (const Poly& h : c.holes) hidden = hidden || insidePoly(inset(h, 1e-3), x, y);
        bool near = !insidePoly(inset(ring, -1e-3), x, y) ? false : !insidePoly(inset(ring, 1e-3), x, y);
        for (const Poly& h : c.holes) near = near || (insidePoly(inset(h, -1e-3), x, y) && !insidePoly(inset(h, 1e-3), x, y));
        if (near) continue;
        EXPECT_EQ(coverCount(tris, x, y), hidden ? 0 : 1) << x << "," << y;
        dropped += hidden;
      }
    EXPECT_GT(dropped, 0);
    // The outline's edges are whole edges of the triangles; every other edge is shared by two
    // triangles or lies on a hole's edge.
    std::map<std::pair<uint16_t, uint16_t>, int> uses;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
      for (int k = 0; k < 3; ++k) {
        uint16_t a = m.indices[i + k], b = m.indices[i + (k + 1) % 3];
        if (a > b) std::swap(a, b);
        ++uses[{a, b}];
      }
    for (size_t i = 0; i < outline.size(); ++i) {
      const tw::Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
      bool whole = false;
      for (const auto& [e, n] : uses) {
        const auto& p = m.vertices[e.first];
        const auto& q = m.vertices[e.second];
        if ((tw::Vec2{p.x, p.y} == a && tw::Vec2{q.x, q.y} == b) || (tw::Vec2{p.x, p.y} == b && tw::Vec2{q.x, q.y} == a)) {
          whole = true;
          EXPECT_EQ(n, 1);
        }
      }
      EXPECT_TRUE(whole) << "outline edge " << i << " is split";
    }
    for (const auto& [e, n] : uses) {
      EXPECT_LE(n, 2);
      if (n == 2) continue;
      const auto& p = m.vertices[e.first];
      const auto& q = m.vertices[e.second];
      const double mx = (double(p.x) + q.x) / 2, my = (double(p.y) + q.y) / 2;
      bool onOutline = !insidePoly(inset(outline, 1e-3), mx, my);
      // The ring's inner edge beside a hole.
      onOutline = onOutline || (insidePoly(inset(ring, -1e-3), mx, my) && !insidePoly(inset(ring, 1e-3), mx, my));
      bool onHole = false;
      for (const Poly& h : c.holes) onHole = onHole || (insidePoly(inset(h, -1e-3), mx, my) && !insidePoly(inset(h, 1e-3), mx, my));
      EXPECT_TRUE(onOutline || onHole) << "an inner edge with one triangle at " << mx << "," << my;
    }
  }
  // No hole reaching inside the ring: nothing to cut.
  EXPECT_TRUE(BlockSprite::cutOutline(outline, {moved(opaque, 400, 0)}, 2.f, uvOf).indices.empty());
}

// The few-piece form: the outline less its largest covers apart from each other, from the
// outline's and those covers' corners alone, with no ring: each point left is covered once, each point of the chosen cover
// not at all, the outline's edges stay whole and every inner edge is shared.
TEST(BlockSpriteCut, FewPiecesLeaveOutTheLargestCoverInFewTriangles) {
  const Poly outline = floorOutline();
  const Poly inner = inset(outline, 2.0);
  for (const CoverCase& c : coverCases()) {
    SCOPED_TRACE(c.name);
    const BlockSprite::Mesh m = BlockSprite::holedOutline(outline, c.holes, 2.f, uvOf);
    ASSERT_FALSE(m.indices.empty());
    const auto tris = trianglesOf(m);
    // The outline's six corners, two covers' few and the bridges to them: at most 22.
    EXPECT_LE(tris.size(), 22u);
    EXPECT_LT(tris.size(), BlockSprite::cutOutline(outline, c.holes, 2.f, uvOf).indices.size() / 3);
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(v.u, v.x / 220.f, 1e-6);
      EXPECT_NEAR(v.v, (210.f - v.y) / 210.f, 1e-6);
    }
    // Every triangle turns counter-clockwise, as the outline.
    for (const Tri& t : tris) EXPECT_GT((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x), 0.f);
    // A point is covered once outside every cover, at most once inside one, and inside the
    // outline's inner ring some points are left out.
    int dropped = 0;
    for (double y = 0.0731; y < 210; y += 0.731)
      for (double x = 0.0417; x < 220; x += 0.917) {
        const int n = coverCount(tris, x, y);
        if (!insidePoly(outline, x, y)) {
          EXPECT_EQ(n, 0) << x << "," << y;
          continue;
        }
        bool inHole = false;
        for (const Poly& h : c.holes) inHole = inHole || insidePoly(inset(h, -1e-3), x, y);
        if (inHole && insidePoly(inset(inner, -1e-3), x, y)) {
          EXPECT_LE(n, 1) << x << "," << y;
          dropped += n == 0;
          continue;
        }
        // Off the lines the triangles share (a point on one counts for neither side).
        bool onEdge = false;
        for (const Tri& t : tris)
          for (auto [a, b] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) {
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            const double d = std::abs((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / len;
            const double along = ((x - a.x) * (b.x - a.x) + (y - a.y) * (b.y - a.y)) / (len * len);
            onEdge = onEdge || (d < 1e-3 && along > -1e-3 && along < 1 + 1e-3);
          }
        if (!onEdge) {
          EXPECT_EQ(n, 1) << x << "," << y;
        }
      }
    EXPECT_GT(dropped, 1000);
    // The outline's edges are whole triangle edges, each of one triangle; an edge of one
    // triangle elsewhere lies in a cover (the hole's rim); every other edge has two.
    std::map<std::pair<uint16_t, uint16_t>, int> uses;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
      for (int k = 0; k < 3; ++k) {
        uint16_t a = m.indices[i + k], b = m.indices[i + (k + 1) % 3];
        if (a > b) std::swap(a, b);
        ++uses[{a, b}];
      }
    for (size_t i = 0; i < outline.size(); ++i) {
      const tw::Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
      int n = 0;
      for (const auto& [e, count] : uses) {
        const tw::Vec2 p{m.vertices[e.first].x, m.vertices[e.first].y}, q{m.vertices[e.second].x, m.vertices[e.second].y};
        if ((p == a && q == b) || (p == b && q == a)) n += count;
      }
      EXPECT_EQ(n, 1) << "outline edge " << i << " is split";
    }
    for (const auto& [e, n] : uses) {
      EXPECT_LE(n, 2);
      if (n == 2) continue;
      const auto& p = m.vertices[e.first];
      const auto& q = m.vertices[e.second];
      const double mx = (double(p.x) + q.x) / 2, my = (double(p.y) + q.y) / 2;
      bool onOutline = !insidePoly(inset(outline, 1e-3), mx, my);
      bool inHole = false;
      for (const Poly& h : c.holes) inHole = inHole || insidePoly(inset(h, -1e-3), mx, my);
      EXPECT_TRUE(onOutline || inHole) << "an inner edge with one triangle at " << mx << "," << my;
    }
  }
  // No cover reaching inside the ring: nothing to cut.
  EXPECT_TRUE(BlockSprite::holedOutline(outline, {moved(inset(outline, 4.5), 400, 0)}, 2.f, uvOf).indices.empty());
}

class BlockSpriteShapeTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    resolvePathsAsAtStartUp();
  }
};

// The opaque inside comes from the picture's alpha: inside it every texel the filter reads is
// opaque; pictures with no such inside, or not of the block's shape, have none.
TEST_F(BlockSpriteShapeTest, OpaqueInsideIsReadFromThePicture) {
  for (const char* file : {"tile/floor_1.png", "tile/floor_3.png", "tile/wall_1.png"}) {
    SCOPED_TRACE(file);
    auto b = BlockSprite::create(file);
    const Poly& in = b->opaqueInside();
    ASSERT_EQ(in.size(), 6u);
    EXPECT_GT(polyArea(in), 0.8 * polyArea(inset(Poly{{110, b->getContentSize().height}, {0, b->getContentSize().height - 70},
                                                       {0, 70}, {110, 0}, {220, 70}, {220, b->getContentSize().height - 70}},
                                                  0)));
    // Every texel centre within the filter's reach of the inside is opaque.
    SDL_Surface* raw = IMG_Load(tw::resolvePath(file).c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    const float h = b->getContentSize().height;
    const Poly reach = inset(in, -1.5);
    int checked = 0;
    for (int j = 0; j < s->h; ++j)
      for (int i = 0; i < s->w; ++i) {
        if (!insidePoly(reach, i + 0.5, h - (j + 0.5))) continue;
        ++checked;
        const auto* px = static_cast<const uint8_t*>(s->pixels) + j * s->pitch + i * 4;
        ASSERT_EQ(px[3], 255) << i << "," << j;
      }
    SDL_FreeSurface(s);
    EXPECT_GT(checked, 10000);
  }
  // A picture whose inside is not opaque (a sign drawn on the diamond) and a missing picture.
  EXPECT_TRUE(BlockSprite::create("tile/bless.png")->opaqueInside().empty());
  EXPECT_TRUE(BlockSprite::create("tile/no_such_block.png")->opaqueInside().empty());
  errors.clear();
}

}  // namespace
}  // namespace kittest

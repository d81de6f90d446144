#include "map/scene/block_sprite.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "core/global_vars.h"
#include "platform/render/render_commands.h"
#include "platform/render/resources.h"
#include "platform/scene/render_queue.h"

struct BlockSprite::Shape {
  bool tile = false;               // the block's hexagon (else the whole quad)
  std::vector<tw::Vec2> outline;   // counter-clockwise, content points
  std::vector<tw::Vec2> opaque;    // counter-clockwise, or empty
};

namespace {

bool gSkipHidden = true;
bool gFewPieces = true;
size_t gFewPiecesHoles = 2;

// The ring along a block's own edges that is always drawn, in content points.
constexpr float kRing = 2.f;
// How far the filter reaches from a sampled point (a texel each way, as a distance) with room
// for the rasteriser's rounding: a point this far inside the opaque texels reads only them.
const double kFootprint = 1.5 * std::sqrt(2.0);

struct P {
  double x, y;
};

double cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double area(const std::vector<P>& poly) {
  double s = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const P& a = poly[i];
    const P& b = poly[(i + 1) % poly.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2;
}

// The part of the convex `poly` to the left of a->b (left) or to its right; points on the line
// belong to both parts, computed the same way for each.
std::vector<P> clip(const std::vector<P>& poly, P a, P b, bool left) {
  std::vector<P> out;
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const P cur = poly[i], nxt = poly[(i + 1) % n];
    double sc = cross(a, b, cur), sn = cross(a, b, nxt);
    if (!left) {
      sc = -sc;
      sn = -sn;
    }
    if (sc >= 0) out.push_back(cur);
    if ((sc > 0 && sn < 0) || (sc < 0 && sn > 0)) {
      const double t = sc / (sc - sn);
      out.push_back(P{cur.x + t * (nxt.x - cur.x), cur.y + t * (nxt.y - cur.y)});
    }
  }
  return out;
}

// The convex counter-clockwise `poly` with every edge moved inwards by `d`; empty when it
// vanishes or turns over.
std::vector<P> inset(const std::vector<P>& poly, double d) {
  const size_t n = poly.size();
  if (n < 3) return {};
  std::vector<P> base(n), dir(n);
  for (size_t i = 0; i < n; ++i) {
    const P a = poly[i], b = poly[(i + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len <= 0) return {};
    dir[i] = P{dx / len, dy / len};
    base[i] = P{a.x - dir[i].y * d, a.y + dir[i].x * d};
  }
  std::vector<P> out(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + n - 1) % n;  // the edge before vertex i
    const double den = dir[j].x * dir[i].y - dir[j].y * dir[i].x;
    if (std::abs(den) < 1e-12) return {};
    const double s = ((base[i].x - base[j].x) * dir[i].y - (base[i].y - base[j].y) * dir[i].x) / den;
    out[i] = P{base[j].x + s * dir[j].x, base[j].y + s * dir[j].y};
  }
  for (size_t i = 0; i < n; ++i)
    if (cross(out[i], out[(i + 1) % n], out[(i + 2) % n]) <= 0) return {};
  return area(out) > 1 ? out : std::vector<P>{};
}

// The distance of `p` inside the convex counter-clockwise `poly` (negative outside).
double depthInside(const std::vector<P>& poly, P p) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < poly.size(); ++i) {
    const P a = poly[i], b = poly[(i + 1) % poly.size()];
    best = std::min(best, cross(a, b, p) / std::hypot(b.x - a.x, b.y - a.y));
  }
  return best;
}

std::vector<P> toP(const std::vector<tw::Vec2>& v) {
  std::vector<P> out;
  for (const tw::Vec2& p : v) out.push_back(P{p.x, p.y});
  return out;
}

// The alpha of an image file, as the texture cache decodes it; empty when unreadable.
std::vector<uint8_t> alphaOf(const std::string& file, int& w, int& h) {
  const std::string path = tw::resolvePath(file);
  if (path.empty()) return {};
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return {};
  w = s->w;
  h = s->h;
  std::vector<uint8_t> a(static_cast<size_t>(w) * static_cast<size_t>(h));
  SDL_LockSurface(s);
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
    for (int x = 0; x < w; ++x) a[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return a;
}

// The opaque inside of a block picture: the outline moved in until every texel the filter can
// read from a point inside it has alpha 255.
std::vector<tw::Vec2> opaqueInsideOf(const std::string& file, const std::vector<tw::Vec2>& outline, const tw::Rect& rect,
                                     float contentHeight) {
  int w = 0, h = 0;
  const std::vector<uint8_t> alpha = alphaOf(file, w, h);
  if (alpha.empty()) return {};
  const std::vector<P> poly = toP(outline);
  double worst = 0;  // the deepest point inside the outline that is not opaque
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      if (alpha[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)] == 255) continue;
      const P c{i + 0.5 - rect.getMinX(), contentHeight - (j + 0.5 - rect.getMinY())};
      worst = std::max(worst, depthInside(poly, c));
    }
  const std::vector<P> in = inset(poly, worst + kFootprint + 0.25);
  std::vector<tw::Vec2> out;
  for (const P& p : in) out.push_back(tw::Vec2{static_cast<float>(p.x), static_cast<float>(p.y)});
  return out;
}

std::map<std::string, std::shared_ptr<BlockSprite::Shape>>& shapes() {
  static std::map<std::string, std::shared_ptr<BlockSprite::Shape>> s;
  return s;
}

using MeshKey = std::pair<const BlockSprite::Shape*, std::vector<BlockSprite::CoverPlace>>;
std::map<MeshKey, std::shared_ptr<const BlockSprite::Mesh>>& meshes() {
  static std::map<MeshKey, std::shared_ptr<const BlockSprite::Mesh>> m;
  return m;
}

bool isTranslation(const tw::AffineTransform& t) { return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1; }

bool whole(double v, double slack) { return std::abs(v - std::round(v)) <= slack; }

// True when the target samples the nearest texel for this draw: the picture at its own size in
// pixels (or mirrored), moved by whole pixels. Only there are the pieces exact: the rasteriser
// reads one texel whichever triangle a pixel falls in, where a filtered draw's weights follow
// each triangle's own interpolation to the last bit. (Stricter than the backend's own test.)
bool texelExact(const tw::RenderQueue& q, const tw::AffineTransform& world, const tw::Rect& rect, float h) {
  const tw::Vec2 px = q.texelExactPixelScale();
  if (px.x <= 0 || px.y <= 0 || world.b != 0 || world.c != 0) return false;
  constexpr double kSlack = 1.0 / 4096;
  if (std::abs(std::abs(double(world.a) * px.x) - 1) > 1e-6 || std::abs(std::abs(double(world.d) * px.y) - 1) > 1e-6)
    return false;
  return whole(rect.getMinX(), 0) && whole(rect.getMinY(), 0) && whole(h, 0) && whole(double(world.tx) * px.x, kSlack) &&
         whole(double(world.ty) * px.y, kSlack);
}

}  // namespace

void BlockSprite::setSkipHiddenParts(bool on) { gSkipHidden = on; }
bool BlockSprite::skipsHiddenParts() { return gSkipHidden; }

std::shared_ptr<BlockSprite> BlockSprite::create(const std::string& file) {
  auto s = std::make_shared<BlockSprite>();
  s->setTexture(file);
  s->buildOutline(file);
  return s;
}

const std::vector<tw::Vec2>& BlockSprite::opaqueInside() const {
  static const std::vector<tw::Vec2> none;
  return shape_ ? shape_->opaque : none;
}

void BlockSprite::addCover(const std::shared_ptr<BlockSprite>& other) {
  if (!other || other.get() == this) return;
  for (const auto& c : covers_)
    if (!c.owner_before(other) && !other.owner_before(c)) return;
  covers_.push_back(other);
}

void BlockSprite::buildOutline(const std::string& file) {
  auto mesh = std::make_shared<Mesh>();
  const tw::Size cs = getContentSize();
  const float w = cs.width, h = cs.height;
  const float half = TILE_HEIGHT / 2.f;  // the top diamond's half height (70)
  const float u0 = getTextureRect().getMinX(), v0 = getTextureRect().getMinY();
  const float texW = getTexture() ? getTexture()->size().width : w, texH = getTexture() ? getTexture()->size().height : h;
  auto add = [&](float x, float y) {
    tw::Vertex v{};
    v.x = x;
    v.y = y;
    v.r = v.g = v.b = v.a = 255;
    v.u = (u0 + x) / texW;
    v.v = (v0 + (h - y)) / texH;
    mesh->vertices.push_back(v);
  };
  const bool tile = !(w != TILE_WIDTH || h < TILE_HEIGHT);
  if (!tile) {
    // Not a block of the tile's shape: the whole quad.
    add(0, 0);
    add(w, 0);
    add(w, h);
    add(0, h);
    mesh->indices = {0, 1, 2, 0, 2, 3};
  } else {
    // Top corner, right, right side's foot, bottom, left side's foot, left.
    add(w / 2, h);
    add(w, h - half);
    add(w, half);
    add(w / 2, 0);
    add(0, half);
    add(0, h - half);
    mesh->indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
  }
  whole_ = mesh;
  shapeTexture_ = getTexture().get();
  shapeRevision_ = getTexture() ? getTexture()->revision() : 0;
  shapeRect_ = getTextureRect();
  if (!tile || !getTexture() || getTexture()->isPlaceholder()) return;
  // One shape per picture and placing of it.
  const std::string key = file + "|" + std::to_string(u0) + "," + std::to_string(v0) + "," + std::to_string(w) + "," +
                          std::to_string(h) + "," + std::to_string(texW) + "," + std::to_string(texH);
  auto& slot = shapes()[key];
  if (!slot) {
    auto shape = std::make_shared<Shape>();
    shape->tile = true;
    for (auto it = mesh->vertices.rbegin(); it != mesh->vertices.rend(); ++it) shape->outline.push_back(tw::Vec2{it->x, it->y});
    shape->opaque = opaqueInsideOf(file, shape->outline, getTextureRect(), h);
    slot = shape;
  }
  shape_ = slot;
}

// True when this block, drawn later than `below` as it stands now, overwrites exactly whatever
// lies under its opaque inside.
bool BlockSprite::coversAsDrawn(const BlockSprite& below) const {
  if (!shape_ || shape_->opaque.empty() || !getParent() || getParent() != below.getParent() || !isVisible()) return false;
  if (getTexture().get() != shapeTexture_ || !shapeTexture_ || shapeTexture_->revision() != shapeRevision_ ||
      getTextureRect() != shapeRect_)
    return false;
  if (getGlobalZOrder() != below.getGlobalZOrder()) return false;
  if (getLocalZOrder() != below.getLocalZOrder() ? getLocalZOrder() < below.getLocalZOrder()
                                                 : getOrderOfArrival() <= below.getOrderOfArrival())
    return false;
  if (getBlendMode() != tw::BlendMode::Normal || getTint() != tw::Tint::Normal || getProgram()) return false;
  if (getDisplayedOpacity() != 255 || getDisplayedColor() != tw::Color3B{255, 255, 255}) return false;
  return isTranslation(getNodeToParentTransform());
}

const BlockSprite::Mesh& BlockSprite::meshFor(const tw::RenderQueue& q, const tw::AffineTransform& world) {
  lastActive_ = 0;
  if (!gSkipHidden || covers_.empty() || !shape_ || getTexture().get() != shapeTexture_ ||
      getTextureRect() != shapeRect_)
    return *whole_;
  const tw::AffineTransform& mine = getNodeToParentTransform();
  if (!isTranslation(mine)) return *whole_;
  if (!texelExact(q, world, shapeRect_, getContentSize().height)) return *whole_;
  const tw::Size& cs = getContentSize();
  std::vector<CoverPlace> key;
  for (size_t i = 0; i < covers_.size();) {
    auto c = covers_[i].lock();
    if (!c) {
      covers_.erase(covers_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
    if (!c->coversAsDrawn(*this)) continue;
    const tw::AffineTransform& ct = c->getNodeToParentTransform();
    const float dx = ct.tx - mine.tx, dy = ct.ty - mine.ty;
    const tw::Size& ccs = c->getContentSize();
    if (dx >= cs.width || dy >= cs.height || dx + ccs.width <= 0 || dy + ccs.height <= 0) continue;
    // A cover the cull rect leaves out draws nothing.
    if (!q.cullRect().intersectsRect(tw::worldBox(world * tw::AffineTransform::translation(dx, dy), ccs.width, ccs.height)))
      continue;
    key.push_back(CoverPlace{c->shape_.get(), dx, dy});
  }
  if (key.empty()) return *whole_;
  std::sort(key.begin(), key.end());
  lastActive_ = key.size();
  if (cut_ && key == cutKey_) return *cut_;
  auto& cache = meshes();
  MeshKey mk{shape_.get(), key};
  auto it = cache.find(mk);
  if (it == cache.end()) {
    if (cache.size() > 4096) cache.clear();  // the blocks keep the meshes they use
    std::vector<std::vector<tw::Vec2>> holes;
    for (const CoverPlace& c : key) {
      std::vector<tw::Vec2> hole;
      for (const tw::Vec2& p : c.shape->opaque) hole.push_back(tw::Vec2{p.x + c.dx, p.y + c.dy});
      holes.push_back(std::move(hole));
    }
    const float u0 = shapeRect_.getMinX(), v0 = shapeRect_.getMinY(), h = cs.height;
    const float texW = shapeTexture_->size().width, texH = shapeTexture_->size().height;
    auto uv = [&](tw::Vertex& v) {
      v.r = v.g = v.b = v.a = 255;
      v.u = (u0 + v.x) / texW;
      v.v = (v0 + (h - v.y)) / texH;
    };
    Mesh m;
    if (gFewPieces) m = holedOutline(shape_->outline, holes, kRing, uv);
    if (m.indices.empty()) m = cutOutline(shape_->outline, holes, kRing, uv);
    it = cache.emplace(std::move(mk), m.indices.empty() ? whole_ : std::make_shared<const Mesh>(std::move(m))).first;
  }
  cut_ = it->second;
  cutKey_ = std::move(key);
  return *cut_;
}

BlockSprite::Mesh BlockSprite::cutOutline(const std::vector<tw::Vec2>& outlineIn,
                                          const std::vector<std::vector<tw::Vec2>>& holesIn, float ring,
                                          const std::function<void(tw::Vertex&)>& uv) {
  const std::vector<P> outline = toP(outlineIn);
  const std::vector<P> inner = inset(outline, ring);
  if (inner.empty()) return {};
  // The holes within the inner ring.
  std::vector<std::vector<P>> holes;
  for (const auto& h : holesIn) {
    std::vector<P> k = toP(h);
    if (k.size() < 3 || area(k) <= 0) continue;
    for (size_t i = 0; i < inner.size() && !k.empty(); ++i) k = clip(k, inner[i], inner[(i + 1) % inner.size()], true);
    if (k.size() >= 3 && area(k) > 1e-6) holes.push_back(std::move(k));
  }
  if (holes.empty()) return {};
  // The inner polygon minus each hole, as convex pieces.
  constexpr double kSliver = 1e-9;
  std::vector<std::vector<P>> pieces{inner};
  for (const auto& k : holes) {
    std::vector<std::vector<P>> next;
    for (const auto& piece : pieces) {
      std::vector<P> rest = piece;
      for (size_t j = 0; j < k.size() && !rest.empty(); ++j) {
        std::vector<P> out = clip(rest, k[j], k[(j + 1) % k.size()], false);
        if (out.size() >= 3 && area(out) > kSliver) next.push_back(std::move(out));
        rest = clip(rest, k[j], k[(j + 1) % k.size()], true);
        if (rest.size() < 3 || area(rest) <= kSliver) rest.clear();
      }
      // What is left lies inside the hole.
    }
    pieces = std::move(next);
  }
  // Every corner once: the pieces beside each other share their corners' very numbers.
  constexpr double kSame = 1e-6;
  std::vector<P> pts;
  auto indexOf = [&](P p) {
    for (size_t i = 0; i < pts.size(); ++i)
      if (std::abs(pts[i].x - p.x) <= kSame && std::abs(pts[i].y - p.y) <= kSame) return i;
    pts.push_back(p);
    return pts.size() - 1;
  };
  std::vector<size_t> outerIdx, innerIdx;
  for (const P& p : outline) outerIdx.push_back(indexOf(p));
  for (const P& p : inner) innerIdx.push_back(indexOf(p));
  std::vector<std::vector<size_t>> polys;
  for (const auto& piece : pieces) {
    std::vector<size_t> poly;
    for (const P& p : piece) {
      const size_t i = indexOf(p);
      if (poly.empty() || poly.back() != i) poly.push_back(i);
    }
    while (poly.size() > 1 && poly.front() == poly.back()) poly.pop_back();
    if (poly.size() >= 3) polys.push_back(std::move(poly));
  }
  // The corners lying on the segment a->b strictly between its ends, in order along it.
  auto between = [&](size_t ia, size_t ib) {
    const P a = pts[ia], b = pts[ib];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    std::vector<std::pair<double, size_t>> on;
    if (len2 <= kSame * kSame) return on;
    const double len = std::sqrt(len2);
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i == ia || i == ib) continue;
      const P p = pts[i];
      if (std::abs(cross(a, b, p)) / len > kSame) continue;
      const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
      if (t * len > kSame && (1 - t) * len > kSame) on.emplace_back(t, i);
    }
    std::sort(on.begin(), on.end());
    return on;
  };
  Mesh m;
  std::vector<int> vertexOf;  // corner -> mesh vertex
  auto vertex = [&](size_t i) -> uint16_t {
    if (vertexOf.size() <= i) vertexOf.resize(i + 1, -1);
    if (vertexOf[i] < 0) {
      tw::Vertex v{};
      v.x = static_cast<float>(pts[i].x);
      v.y = static_cast<float>(pts[i].y);
      uv(v);
      vertexOf[i] = static_cast<int>(m.vertices.size());
      m.vertices.push_back(v);
    }
    return static_cast<uint16_t>(vertexOf[i]);
  };
  auto tri = [&](uint16_t a, uint16_t b, uint16_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
  };
  // The ring: each outline edge whole, fanned to the inner edge's corners.
  for (size_t i = 0; i < outline.size(); ++i) {
    const size_t j = (i + 1) % outline.size();
    std::vector<size_t> line{innerIdx[i]};
    for (const auto& [t, k] : between(innerIdx[i], innerIdx[j])) line.push_back(k);
    line.push_back(innerIdx[j]);
    const size_t mid = line.size() / 2;
    const uint16_t vi = vertex(outerIdx[i]), vj = vertex(outerIdx[j]);
    tri(vi, vj, vertex(line[mid]));
    for (size_t k = 0; k < mid; ++k) tri(vi, vertex(line[k]), vertex(line[k + 1]));
    for (size_t k = mid; k + 1 < line.size(); ++k) tri(vj, vertex(line[k]), vertex(line[k + 1]));
  }
  // The pieces, each edge split at every corner lying on it, fanned from their middle.
  for (const auto& poly : polys) {
    std::vector<size_t> full;
    for (size_t e = 0; e < poly.size(); ++e) {
      full.push_back(poly[e]);
      for (const auto& [t, k] : between(poly[e], poly[(e + 1) % poly.size()])) full.push_back(k);
    }
    // A fan from a corner whose two edges are whole (no corner of another piece on them): every
    // edge of the piece is then one triangle's edge. Else a fan from the middle.
    const size_t n = full.size();
    auto turns = [&](size_t k) {
      const P a = pts[full[(k + n - 1) % n]], b = pts[full[k]], c = pts[full[(k + 1) % n]];
      return std::abs(cross(a, b, c)) > kSame * std::hypot(c.x - a.x, c.y - a.y);
    };
    size_t apex = n;
    for (size_t k = 0; k < n && apex == n; ++k)
      if (turns(k) && turns((k + 1) % n) && turns((k + n - 1) % n)) apex = k;
    if (apex < n) {
      for (size_t k = 1; k + 1 < n; ++k)
        tri(vertex(full[apex]), vertex(full[(apex + k) % n]), vertex(full[(apex + k + 1) % n]));
      continue;
    }
    P c{0, 0};
    for (size_t k : full) {
      c.x += pts[k].x;
      c.y += pts[k].y;
    }
    c.x /= static_cast<double>(n);
    c.y /= static_cast<double>(n);
    tw::Vertex v{};
    v.x = static_cast<float>(c.x);
    v.y = static_cast<float>(c.y);
    uv(v);
    const auto centre = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back(v);
    for (size_t k = 0; k < n; ++k) tri(centre, vertex(full[k]), vertex(full[(k + 1) % n]));
  }
  if (m.vertices.size() > 60000) return {};
  return m;
}

namespace {

// The convex counter-clockwise `k` with corners taken away while each costs little of its area
// (what is left is inside what it was): a hole of fewer corners makes fewer triangles.
std::vector<P> fewCorners(std::vector<P> k) {
  const double whole = area(k);
  while (k.size() > 3) {
    const size_t n = k.size();
    size_t best = n;
    double loss = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
      const double a = cross(k[(i + n - 1) % n], k[i], k[(i + 1) % n]) / 2;
      if (a < loss) {
        loss = a;
        best = i;
      }
    }
    // Corners in a line always go; others while the hole keeps more than four and each costs
    // under 2 % of the hole.
    if (loss > 1e-9 && (n <= 4 || loss > 0.02 * whole)) break;
    k.erase(k.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return k;
}

// The distance between the segments a-b and c-d (0 where they cross).
double segmentDistance(P a, P b, P c, P d) {
  const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
  auto toSegment = [](P p, P s, P e) {
    const double dx = e.x - s.x, dy = e.y - s.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - s.x) * dx + (p.y - s.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (s.x + t * dx), p.y - (s.y + t * dy));
  };
  return std::min({toSegment(a, c, d), toSegment(b, c, d), toSegment(c, a, b), toSegment(d, a, b)});
}

// Whether the segment a-b keeps more than `gap` from the convex counter-clockwise `poly`.
bool segmentApart(P a, P b, const std::vector<P>& poly, double gap) {
  if (depthInside(poly, a) > -gap || depthInside(poly, b) > -gap) return false;
  for (size_t i = 0; i < poly.size(); ++i)
    if (segmentDistance(a, b, poly[i], poly[(i + 1) % poly.size()]) <= gap) return false;
  return true;
}

// Whether the convex counter-clockwise polygons keep more than `gap` from each other.
bool polygonsApart(const std::vector<P>& p, const std::vector<P>& q, double gap) {
  for (size_t i = 0; i < p.size(); ++i)
    if (!segmentApart(p[i], p[(i + 1) % p.size()], q, gap)) return false;
  for (const P& v : q)
    if (depthInside(p, v) > -gap) return false;
  return true;
}

// Whether `p` lies inside the triangle a, b, c (counter-clockwise) or on its edges.
bool inClosedTriangle(P p, P a, P b, P c) {
  constexpr double kOn = 1e-9;
  return cross(a, b, p) >= -kOn && cross(b, c, p) >= -kOn && cross(c, a, p) >= -kOn;
}

}  // namespace

void BlockSprite::setFewPieces(bool on, size_t holes) {
  gFewPieces = on;
  gFewPiecesHoles = std::max<size_t>(holes, 1);
}

BlockSprite::Mesh BlockSprite::holedOutline(const std::vector<tw::Vec2>& outlineIn,
                                            const std::vector<std::vector<tw::Vec2>>& holesIn, float margin,
                                            const std::function<void(tw::Vertex&)>& uv) {
  const std::vector<P> outline = toP(outlineIn);
  const std::vector<P> inner = inset(outline, margin);
  if (outline.size() < 3 || inner.empty()) return {};
  // The largest holes within the inner outline, with few corners, apart from each other.
  std::vector<std::vector<P>> found;
  for (const auto& h : holesIn) {
    std::vector<P> k = toP(h);
    if (k.size() < 3 || area(k) <= 0) continue;
    for (size_t i = 0; i < inner.size() && !k.empty(); ++i) k = clip(k, inner[i], inner[(i + 1) % inner.size()], true);
    if (k.size() < 3 || area(k) <= 1.0) continue;  // smaller holes are not worth their triangles
    k = fewCorners(std::move(k));
    if (k.size() >= 3 && area(k) > 1.0) found.push_back(std::move(k));
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return area(a) > area(b); });
  constexpr double kApart = 0.5;  // the least gap between two holes, bridges and other holes
  std::vector<std::vector<P>> holes;
  for (auto& k : found) {
    if (holes.size() >= gFewPiecesHoles) break;
    bool apart = true;
    for (const auto& h : holes) apart = apart && polygonsApart(k, h, kApart);
    if (apart) holes.push_back(std::move(k));
  }
  if (holes.empty()) return {};
  const size_t n = outline.size();
  // For each hole a bridge from an outline corner of its own to one of its corners that
  // reaches it from outside (not between the lines of the hole's two edges there), the shortest
  // such that keeps clear of the other holes and bridges. A hole without one is not left out.
  struct Bridge {
    size_t corner, at;
  };
  std::vector<Bridge> bridges;
  std::vector<std::vector<P>> bridged;
  for (size_t t = 0; t < holes.size(); ++t) {
    const std::vector<P>& hole = holes[t];
    const size_t k = hole.size();
    Bridge best{n, k};
    double shortest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
      bool taken = false;
      for (const Bridge& b : bridges) taken = taken || b.corner == i;
      if (taken) continue;
      for (size_t j = 0; j < k; ++j) {
        const P o = outline[i], a = hole[(j + k - 1) % k], h = hole[j], b = hole[(j + 1) % k];
        if (!(cross(a, h, o) < -1e-6 || cross(h, b, o) < -1e-6)) continue;
        const double d = std::hypot(o.x - h.x, o.y - h.y);
        if (d >= shortest) continue;
        bool clear = true;
        for (size_t u = 0; u < holes.size() && clear; ++u)
          if (u != t) clear = segmentApart(o, h, holes[u], kApart);
        for (size_t u = 0; u < bridges.size() && clear; ++u)
          clear = segmentDistance(o, h, outline[bridges[u].corner], bridged[u][bridges[u].at]) > kApart;
        if (!clear) continue;
        shortest = d;
        best = Bridge{i, j};
      }
    }
    if (best.corner == n) continue;
    bridges.push_back(best);
    bridged.push_back(hole);
  }
  if (bridges.empty()) return {};
  // One polygon: the outline around, at each bridge's corner across the bridge, its hole the
  // other way round, and back.
  std::vector<P> poly;
  double holeArea = 0;
  for (size_t i = 0; i < n; ++i) {
    poly.push_back(outline[i]);
    for (size_t u = 0; u < bridges.size(); ++u) {
      if (bridges[u].corner != i) continue;
      const std::vector<P>& hole = bridged[u];
      const size_t k = hole.size();
      for (size_t j = 0; j <= k; ++j) poly.push_back(hole[(bridges[u].at + k - j) % k]);
      poly.push_back(outline[i]);
      holeArea += area(hole);
    }
  }
  // Ears cut off one by one; a corner at the place of another (the bridge's two ends) is one.
  std::vector<size_t> left(poly.size());
  for (size_t i = 0; i < left.size(); ++i) left[i] = i;
  auto same = [&](size_t a, size_t b) { return poly[a].x == poly[b].x && poly[a].y == poly[b].y; };
  std::vector<std::array<size_t, 3>> tris;
  while (left.size() > 3) {
    const size_t m = left.size();
    bool cut = false;
    for (size_t i = 0; i < m && !cut; ++i) {
      const size_t a = left[(i + m - 1) % m], b = left[i], c = left[(i + 1) % m];
      if (cross(poly[a], poly[b], poly[c]) <= 1e-6) continue;
      bool empty = true;
      for (size_t q : left) {
        if (same(q, a) || same(q, b) || same(q, c)) continue;
        if (inClosedTriangle(poly[q], poly[a], poly[b], poly[c])) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      tris.push_back({a, b, c});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) return {};
  }
  if (cross(poly[left[0]], poly[left[1]], poly[left[2]]) <= 1e-6) return {};
  tris.push_back({left[0], left[1], left[2]});
  // The pieces must cover exactly the outline less the hole.
  double sum = 0;
  for (const auto& t : tris) sum += cross(poly[t[0]], poly[t[1]], poly[t[2]]) / 2;
  const double want = area(outline) - holeArea;
  if (std::abs(sum - want) > 1e-6 * area(outline)) return {};
  Mesh mesh;
  std::vector<int> vertexOf(poly.size(), -1);
  for (const auto& t : tris)
    for (size_t c : t) {
      if (vertexOf[c] < 0) {
        for (size_t o = 0; o < poly.size(); ++o)
          if (vertexOf[o] >= 0 && same(o, c)) vertexOf[c] = vertexOf[o];
      }
      if (vertexOf[c] < 0) {
        tw::Vertex v{};
        v.x = static_cast<float>(poly[c].x);
        v.y = static_cast<float>(poly[c].y);
        uv(v);
        vertexOf[c] = static_cast<int>(mesh.vertices.size());
        mesh.vertices.push_back(v);
      }
      mesh.indices.push_back(static_cast<uint16_t>(vertexOf[c]));
    }
  return mesh;
}

void BlockSprite::draw(tw::RenderQueue& q, const tw::AffineTransform& world, uint32_t) {
  if (!getTexture() || !whole_ || whole_->vertices.empty()) return;
  const tw::Size& cs = getContentSize();
  if (!q.cullRect().intersectsRect(tw::worldBox(world, cs.width, cs.height))) return;
  const tw::Color3B c = getDisplayedColor();
  const uint8_t a = getDisplayedOpacity();
  if (a == 0) return;
  const Mesh& mesh = meshFor(q, world);
  lastTriangles_ = mesh.indices.size() / 3;
  auto* cmd = q.emplace<tw::MeshCommand>(getGlobalZOrder());
  cmd->texture = getTexture().get();
  cmd->program = resolveProgram();
  cmd->blend = getBlendMode();
  cmd->vertices = &mesh.vertices;
  cmd->indices = &mesh.indices;
  cmd->world = world;
  cmd->tint = tw::Color4B{c.r, c.g, c.b, a};
}

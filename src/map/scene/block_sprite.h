// A floor or wall block's sprite that draws only the block's outline: an isometric block of the tile's
// width (220 points) drawn as the hexagon of its top diamond and its two visible sides (a
// picture of the top alone as the diamond), never the transparent corners of its quad. Blocks
// tile the screen so that a pixel is covered about twice; the corners would add a third.
//
// Most of that second cover is a block's sides lying under the blocks in front of it. A block
// also leaves out the parts of its outline that lie under the opaque inside of a block drawn
// after it (a "cover"): where the later block's picture is opaque over the whole footprint of
// the filter and it is drawn at full opacity, white, with the normal look, it overwrites what
// lies beneath exactly, so what lies beneath need not be drawn. The maze links each block with
// the blocks around it (addCover); every frame a block checks each cover as it will be drawn
// (still there, visible, later in the order, untinted, opaque, not turned or scaled, inside the
// cull rect) and draws its outline minus the active covers' opaque insides, a mesh cached per
// picture and arrangement of covers. The outline's own edges stay whole triangle edges, so the
// pixels along them stay exactly as they were: the mesh is the outline less the two largest
// active covers that lie apart, from the outline's and those covers' corners alone (a dozen to
// twenty triangles: each triangle costs the rasteriser's setup about what a few hundred blended
// pixels cost, so a few large holes pay more than every cover's hole), or, where that cannot be
// made, the outline less every active cover inside a ring along the outline's edges. Parts are
// left out only where the target samples single texels (the picture at its own size in pixels, moved by
// whole pixels: RenderQueue::texelExactPixelScale): a filtered draw's weights follow each
// triangle's own interpolation to the last bit, so other triangles would round some pixels a
// step apart; a zoomed or part-pixel frame draws whole outlines.
#pragma once

#include <compare>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/render/sprite.h"

class BlockSprite : public tw::Sprite {
 public:
  struct Shape;
  /// A cover as a block's draw found it: its picture's shape and where it lies (content points).
  struct CoverPlace {
    const Shape* shape;
    float dx, dy;
    auto operator<=>(const CoverPlace&) const = default;
  };
  struct Mesh {
    std::vector<tw::Vertex> vertices;
    std::vector<uint16_t> indices;
  };

  static std::shared_ptr<BlockSprite> create(const std::string& file);
  void draw(tw::RenderQueue& q, const tw::AffineTransform& world, uint32_t flags) override;

  /// A block that may be drawn over this one (or under it: the order is checked when drawn).
  /// Links to blocks that went away are dropped as they are met.
  void addCover(const std::shared_ptr<BlockSprite>& other);
  size_t coverCount() const { return covers_.size(); }

  /// The polygon (content points, counter-clockwise) inside which this block's picture, as the
  /// linear filter reads it, is opaque with a margin: empty when the picture is not known so.
  const std::vector<tw::Vec2>& opaqueInside() const;

  /// Off: every block draws its whole outline (to compare pictures and costs). On by default.
  static void setSkipHiddenParts(bool on);
  static bool skipsHiddenParts();

  /// The triangles of the mesh the last draw submitted (tests and benchmarks).
  size_t lastTriangles() const { return lastTriangles_; }
  /// How many covers the last draw left out parts under.
  size_t lastActiveCovers() const { return lastActive_; }

  /// The outline of `outline` (counter-clockwise, content points) minus the convex polygons
  /// `holes`, triangulated so that the outline's own edges stay whole triangle edges and every
  /// inner edge is shared by exactly the triangles beside it. Points outside the outline's
  /// inner ring are never left out. Texture coordinates from `uv` (content point to texel).
  static Mesh cutOutline(const std::vector<tw::Vec2>& outline, const std::vector<std::vector<tw::Vec2>>& holes,
                         float ring, const std::function<void(tw::Vertex&)>& uv);
  /// The outline minus the largest of the convex `holes` (each first clipped to the outline moved
  /// in by `margin`, then cut down to a few corners), in few triangles: only the outline's and that
  /// hole's corners, the outline's edges whole, every inner edge shared by the two triangles
  /// beside it. Empty when no hole is left or the pieces cannot be made so.
  static Mesh holedOutline(const std::vector<tw::Vec2>& outline, const std::vector<std::vector<tw::Vec2>>& holes,
                           float margin, const std::function<void(tw::Vertex&)>& uv);
  /// Off: blocks cut with the many-piece form (cutOutline) instead of holedOutline (to compare).
  /// `holes`: how many of the largest covers, apart from each other, the few-piece form leaves
  /// out (each adds its corners and two triangles).
  static void setFewPieces(bool on, size_t holes = 2);

 private:
  void buildOutline(const std::string& file);
  bool coversAsDrawn(const BlockSprite& below) const;
  const Mesh& meshFor(const tw::RenderQueue& q, const tw::AffineTransform& world);

  std::shared_ptr<const Shape> shape_;
  std::shared_ptr<const Mesh> whole_;
  std::shared_ptr<const Mesh> cut_;
  std::vector<CoverPlace> cutKey_;
  const tw::Texture* shapeTexture_ = nullptr;
  uint64_t shapeRevision_ = 0;
  tw::Rect shapeRect_;
  std::vector<std::weak_ptr<BlockSprite>> covers_;
  size_t lastTriangles_ = 0, lastActive_ = 0;
};

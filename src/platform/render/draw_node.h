// Vector shapes in node space: filled polygons (convex or not) with an optional border, dots and
// circles, segments and lines, quadratic and cubic Bezier curves. Shapes accumulate until clear().
#pragma once
#include <memory>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/scene/node.h"

namespace tw {

class DrawNode : public Node {
 public:
  static std::shared_ptr<DrawNode> create();
  DrawNode();

  void drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth = 0,
                   const Color4F& borderColor = Color4F{0, 0, 0, 0});
  void drawSolidRect(Vec2 origin, Vec2 destination, const Color4F& color);
  void drawRect(Vec2 origin, Vec2 destination, const Color4F& color);  ///< outline, 1 point
  void drawDot(Vec2 center, float radius, const Color4F& color);        ///< filled circle
  void drawSolidCircle(Vec2 center, float radius, unsigned segments, const Color4F& color);
  void drawCircle(Vec2 center, float radius, unsigned segments, const Color4F& color);  ///< outline
  /// A thick line with half-width `radius`.
  void drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color);
  void drawLine(Vec2 from, Vec2 to, const Color4F& color);  ///< 1 point wide
  void drawQuadBezier(Vec2 origin, Vec2 control, Vec2 destination, unsigned segments, const Color4F& color);
  void drawCubicBezier(Vec2 origin, Vec2 control1, Vec2 control2, Vec2 destination, unsigned segments,
                       const Color4F& color);
  void clear();
  size_t vertexCount() const { return vertices_.size(); }
  void setBlendMode(BlendMode b) { blend_ = b; }

  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 private:
  void polyline(const std::vector<Vec2>& pts, const Color4F& color, float width);
  bool room(size_t n) const;
  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
  Rect bounds_;
  BlendMode blend_ = BlendMode::Normal;
};

}  // namespace tw

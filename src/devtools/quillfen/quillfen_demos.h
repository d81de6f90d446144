// Four small demos of the development setting, built in code: an arrow flying along a cubic
// Bezier curve, a backtracking shape-placing search, a stretchable aiming arrow and a box
// physics world. Each create() builds the demo; the debug menu opens the Bezier layer (added
// over the menu) and the physics scene (replacing it); the other two are added to any scene.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/render/sprite.h"

namespace tw {
class DrawNode;
class ClippingNode;
class EventListenerTouchOneByOne;
}  // namespace tw

/// Black full-screen layer: the arrow at (100, 100) turns toward the finger; on release a copy
/// flies in 1 s along the curve A, A, A + ((Ex-Ax)/2, Ey-Ay), A + (Ex-Ax, 0) (drawn in blue)
/// turning clockwise by twice the aiming angle; the curve and the copy go 1 s after landing.
class BezierLayer : public tw::ColorLayer {
 public:
  static constexpr tw::Vec2 kStart{100, 100};
  static std::shared_ptr<BezierLayer> create();
  void exit();
  tw::Sprite* arrow() const { return arrow_; }
  /// Copies in flight and their curves, oldest first.
  const std::vector<tw::Sprite*>& flights() const { return flights_; }
  const std::vector<tw::DrawNode*>& curves() const { return curves_; }

 private:
  void build();
  void aim(tw::Vec2 p);
  void launch(tw::Vec2 e);
  tw::Sprite* arrow_ = nullptr;
  std::vector<tw::Sprite*> flights_;
  std::vector<tw::DrawNode*> curves_;
};

/// Black full-screen layer that, on creation, places the five shapes on an empty 5 x 5 grid by
/// backtracking and prints the empty grid and the results.
class FillPolygonLayer : public tw::ColorLayer {
 public:
  /// Cells (x, y), x the column and y the row, both 1..5; 0 empty, else the shape number.
  struct Grid {
    int width = 5, height = 5;
    std::vector<int> cells = std::vector<int>(25, 0);
    int& at(int x, int y) { return cells[static_cast<size_t>((y - 1) * width + (x - 1))]; }
    int at(int x, int y) const { return cells[static_cast<size_t>((y - 1) * width + (x - 1))]; }
    bool operator==(const Grid&) const = default;
  };
  struct Shape {
    int width, height;
    std::vector<std::pair<int, int>> points;
  };
  static std::shared_ptr<FillPolygonLayer> create();

  /// Places shape k and, on each success, the following shapes (see the class comment).
  void fillPolygon(const Grid& grid, int k);
  /// A line break, then each row's digits and a line break.
  static std::string printGrids(const Grid& grid);
  /// "--- result n ---" and the grid, for each result.
  std::string printResult() const;

  bool ONLY_FIND_ONE_RESULT = true;
  Grid left_grids;
  std::vector<Shape> graphics;
  std::vector<Grid> result;
  bool is_find_result = false;

 private:
  void build();
};

/// Black full-screen layer: a finger drags out an arrow from where it touched down, the body a
/// clipped strip of scrolling segments stretched to the finger, the head at the finger.
class HeartStoneArrowLayer : public tw::ColorLayer {
 public:
  struct Args {
    int count = 10;           ///< body segments
    float delta = 50;         ///< gap between segments, points
    float total_time = 60;    ///< seconds for one pass of a segment along the strip
  };
  static std::shared_ptr<HeartStoneArrowLayer> create();
  void exit();

  Args args;
  tw::ClippingNode* clippingNode() const { return clippingNode_; }
  tw::Sprite* arrowHead() const { return arrow_head_; }
  tw::Sprite* stencil() const { return stencil_; }
  tw::Node* strip() const { return strip_; }
  tw::Node* closeButton() const { return close_; }
  tw::Size bodySize() const { return bodySize_; }
  /// Width of the strip: (body width + delta) x count.
  float stripWidth() const { return (bodySize_.width + args.delta) * static_cast<float>(args.count); }

 private:
  void build();
  void buildArrow(tw::Vec2 p);
  void aim(tw::Vec2 q);
  void removeArrow();
  tw::ClippingNode* clippingNode_ = nullptr;
  tw::Sprite* arrow_head_ = nullptr;
  tw::Sprite* stencil_ = nullptr;
  tw::Node* strip_ = nullptr;
  tw::Node* close_ = nullptr;
  tw::Size bodySize_;
};

/// Boxes in a physics world: an edge box round the scene, a fixed box in the middle, five free
/// boxes bouncing without gravity (drag one with a finger), and a jointed pair dropped under
/// gravity wherever a touch ends without a drag. The world's debug drawing shows everything.
class PhysicsWorldScene : public tw::Scene {
 public:
  static constexpr float kPointsPerMetre = 32.f;
  static std::shared_ptr<PhysicsWorldScene> create();
  ~PhysicsWorldScene() override;

  tw::PhysicsWorld& world() { return *world_; }
  /// The five free boxes in creation order.
  std::vector<tw::Sprite*> sprites;
  tw::Sprite* dragging_sprite = nullptr;
  tw::Sprite* staticBox() const { return static_; }
  tw::Node* edgeNode() const { return edge_; }
  /// Jointed pairs dropped so far (first, second).
  const std::vector<std::pair<tw::Sprite*, tw::Sprite*>>& pairs() const { return pairs_; }
  tw::PhysicsBody* bodyOf(const tw::Node* node) const;

 private:
  void build();
  bool began(tw::Vec2 p);
  void moved(tw::Vec2 p);
  void ended(tw::Vec2 p);
  void dropPair(tw::Vec2 p);
  std::unique_ptr<tw::PhysicsWorld> world_;
  tw::DrawNode* debug_ = nullptr;
  tw::Sprite* static_ = nullptr;
  tw::Node* edge_ = nullptr;
  std::vector<std::pair<tw::Sprite*, tw::Sprite*>> pairs_;
};

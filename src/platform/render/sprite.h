// Drawn nodes: Sprite (image, region, flip, tint), ColorLayer (flat or gradient) and
// Scale9Sprite (nine-slice with cap insets).
#pragma once
#include <memory>
#include <string>

#include "platform/render/gl_backend.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/scene/node.h"

namespace tw {

/// An image or a region of one. Anchor (0.5, 0.5). Colour and opacity come from the cascade.
/// Sprites entirely outside the queue's cull rect submit nothing.
class Sprite : public Node {
 public:
  static std::shared_ptr<Sprite> create();
  /// From an image file (placeholder when missing).
  static std::shared_ptr<Sprite> create(const std::string& file);
  /// From a region of an image file, in image pixels (origin top-left).
  static std::shared_ptr<Sprite> create(const std::string& file, const Rect& rect);
  static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture);
  static std::shared_ptr<Sprite> createWithRegion(const TextureRegion& region);
  Sprite();

  void setTexture(const std::string& file);
  void setTexture(TexturePtr texture);  ///< whole texture; resets the content size
  void setRegion(const TextureRegion& region);
  void setTextureRect(const Rect& rect);  ///< image pixels; resets the content size
  const TexturePtr& getTexture() const { return texture_; }
  const Rect& getTextureRect() const { return rect_; }

  void setFlippedX(bool f) { flipX_ = f; }
  void setFlippedY(bool f) { flipY_ = f; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  /// One of the five looks; `overlay` is the overlay colour for Tint::Overlay.
  void setTint(Tint tint, const Color4B& overlay = Color4B{255, 255, 255, 255});
  Tint getTint() const { return tint_; }
  /// Any program (e.g. ShaderCache::fromFiles); nullptr returns to the tint's program.
  void setProgram(ShaderProgramPtr program) { program_ = std::move(program); }
  const ShaderProgramPtr& getProgram() const { return program_; }
  void setBlendMode(BlendMode b) { blend_ = b; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 protected:
  const ShaderProgram* resolveProgram();
  TexturePtr texture_;
  Rect rect_;
  bool flipX_ = false, flipY_ = false;
  Tint tint_ = Tint::Normal;
  Color4B overlay_{255, 255, 255, 255};
  ShaderProgramPtr program_;
  BlendMode blend_ = BlendMode::Normal;
};

/// A rectangle of one colour (the node's colour and opacity), or a gradient between two.
class ColorLayer : public Layer {
 public:
  /// Full design size when width/height are 0.
  static std::shared_ptr<ColorLayer> create(const Color4B& color, float width = 0, float height = 0);
  ColorLayer();
  /// Gradient from `start` to `end` along `direction` (default top to bottom), in place of
  /// the node's colour; the node's displayed opacity multiplies both alphas.
  void setGradient(const Color4B& start, const Color4B& end, Vec2 direction = Vec2{0, -1});
  void clearGradient() { gradient_ = false; }
  bool hasGradient() const { return gradient_; }
  void setBlendMode(BlendMode b) { blend_ = b; }
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 private:
  bool gradient_ = false;
  Color4B start_, end_;
  Vec2 direction_{0, -1};
  BlendMode blend_ = BlendMode::Normal;
};

/// Nine-slice image: corners keep their size, edges stretch one way, the centre both.
/// Cap insets are the centre rectangle in image pixels (origin top-left); an empty rect
/// takes the middle third. The content size is the preferred size.
class Scale9Sprite : public Sprite {
 public:
  static std::shared_ptr<Scale9Sprite> create(const std::string& file, const Rect& capInsets = Rect{});
  static std::shared_ptr<Scale9Sprite> createWithRegion(const TextureRegion& region, const Rect& capInsets = Rect{});
  Scale9Sprite();
  void setCapInsets(const Rect& insets);
  const Rect& getCapInsets() const { return insets_; }
  void setPreferredSize(const Size& s) { setContentSize(s); }
  Size getPreferredSize() const { return getContentSize(); }
  /// Off: draws like a plain sprite stretched to the content size.
  void setScale9Enabled(bool on) { scale9_ = on; }
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 private:
  Rect insets_;
  bool scale9_ = true;
};

}  // namespace tw

#pragma once
// Drawing parts the widgets share: images (whole, nine-slice, cut to a fraction, pie),
// solid rectangles and text images, put into the render queue as quad and mesh commands.
// Textures load when a GL context is current (at once) or at the first draw.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/render/font.h"
#include "platform/render/gl_backend.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace tw {
class RenderQueue;
}

namespace tw::ui {

/// True while a GL context is current on this thread (textures can be made).
bool canMakeTextures();

/// An image file used by a widget; the texture comes from the texture cache.
class ImageSource {
 public:
  void setPath(std::string path);
  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  /// The texture, loading it if possible; null when no path or no GL context yet.
  const Texture* texture();
  /// The image's size in points (pixels), or 0x0 when not known yet.
  Size size();

 private:
  std::string path_;
  TexturePtr tex_;
};

/// Cap insets of a nine-slice image, in image pixels: the middle stretchable rectangle.
struct CapInsets {
  float x = 0, y = 0, w = 0, h = 0;
  bool isZero() const { return w <= 0 && h <= 0 && x <= 0 && y <= 0; }
  bool operator==(const CapInsets&) const = default;
};

/// How a drawn image is coloured and shaded.
struct Paint {
  Color4B color{255, 255, 255, 255};
  Tint tint = Tint::Normal;
  BlendMode blend = BlendMode::Normal;
};

/// The whole image stretched over (0,0)-(size) of node space.
void drawImage(RenderQueue& q, float z, const AffineTransform& world, ImageSource& img, Size size, const Paint& p);
/// A nine-slice image over (0,0)-(size); zero insets cut the image in thirds.
void drawNineSlice(RenderQueue& q, float z, const AffineTransform& world, ImageSource& img, Size size,
                   CapInsets insets, const Paint& p);
/// The part [fx0, fx1] x [fy0, fy1] (fractions, y up) of the image drawn where it would lie
/// if the whole image covered (0,0)-(size).
void drawImagePart(RenderQueue& q, float z, const AffineTransform& world, ImageSource& img, Size size, float fx0,
                   float fy0, float fx1, float fy1, const Paint& p);
/// A solid rectangle over (0,0)-(size).
void drawRect(RenderQueue& q, float z, const AffineTransform& world, Size size, Color4B c);
/// A pie of the image: the sweep from 12 o'clock clockwise over `fraction` (0..1) around
/// `mid` (fractions of size). `mesh` keeps the vertices alive until the frame has run.
void drawImagePie(RenderQueue& q, float z, const AffineTransform& world, ImageSource& img, Size size, float fraction,
                  Vec2 mid, bool counterClockwise, const Paint& p, std::vector<Vertex>& meshV,
                  std::vector<uint16_t>& meshI);

/// Rendered text: rasterised when text or style change, uploaded at the first draw.
class TextImage {
 public:
  void set(const std::string& text, const TextStyle& style);
  const std::string& text() const { return text_; }
  const TextStyle& style() const { return style_; }
  /// Size of the rendered text in points (0x0 for empty text or an unusable font).
  Size size() const { return size_; }
  /// Draws the text with its bottom-left corner at `at` (node space).
  void draw(RenderQueue& q, float z, const AffineTransform& world, Vec2 at, Color4B c);
  size_t rasterCount() const { return rasters_; }

 private:
  std::string text_;
  TextStyle style_;
  RasterText raster_;
  TexturePtr tex_;
  Size size_;
  bool upload_ = false, valid_ = false;
  size_t rasters_ = 0;
};

/// Multiplies a colour by an opacity (0..255).
inline Color4B withOpacity(Color3B c, uint8_t opacity) { return Color4B{c.r, c.g, c.b, opacity}; }
Color4B multiply(Color4B a, Color3B b, uint8_t opacity);

}  // namespace tw::ui

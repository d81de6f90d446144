// A floor or wall block's sprite that draws only the block's outline: an isometric block of the tile's
// width (220 points) drawn as the hexagon of its top diamond and its two visible sides (a
// picture of the top alone as the diamond), never the transparent corners of its quad. Blocks
// tile the screen so that a pixel is covered about twice; the corners would add a third.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/render/sprite.h"

class BlockSprite : public tw::Sprite {
 public:
  static std::shared_ptr<BlockSprite> create(const std::string& file);
  void draw(tw::RenderQueue& q, const tw::AffineTransform& world, uint32_t flags) override;

 private:
  void buildOutline();
  std::vector<tw::Vertex> vertices_;
  std::vector<uint16_t> indices_;
};

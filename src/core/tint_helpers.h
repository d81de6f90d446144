// Tint helpers: another look (grey, bright, black, a colour overlay, or back to normal) for an
// image view, a sprite or a skeleton, built from the shader files under "shader/".
#pragma once

#include <string>

namespace tw {
class Sprite;
class SkeletonAnimation;
namespace ui {
class ImageView;
}
}  // namespace tw

/// `fragment` with the tokens blendr/blendg/blendb/blenda replaced by the components / 255,
/// written with `decimals` digits after the point (-1: full precision, shortest exact form).
std::string overlayFragmentText(const std::string& fragment, int r, int g, int b, int a,
                                int decimals);

void greyUIImageView(tw::ui::ImageView* view);
void brightUIImageView(tw::ui::ImageView* view);
void originalUIImageView(tw::ui::ImageView* view);
void blackUIImageView(tw::ui::ImageView* view);
void greySprite(tw::Sprite* sprite);
void brightSprite(tw::Sprite* sprite);
void originalSprite(tw::Sprite* sprite);
void blackSprite(tw::Sprite* sprite);
/// The overlay look on an image view. Image views draw the engine's overlay tint, which takes
/// no colour of its own, so the colour (components 0..255) is not used there.
void overlaySprite(tw::ui::ImageView* view, int r, int g, int b, int a);
/// A sprite with the overlay program built for this colour.
void overlaySprite(tw::Sprite* sprite, int r, int g, int b, int a);
void overlaySpine(tw::SkeletonAnimation* skeleton, int r, int g, int b, int a);
void originalSpine(tw::SkeletonAnimation* skeleton);

/*
 * Draws an image file over the widget's box and, until a size is set, keeps that box at the
 * image's own size. Loading, changing the adapt flag and drawing all go through adaptSize, which
 * does nothing once setContentSize has cleared the flag.
 */
#include "platform/ui/image_view.h"

namespace tw::ui {

std::shared_ptr<ImageView> ImageView::create(const std::string& image) {
  auto v = std::make_shared<ImageView>();
  if (!image.empty()) v->loadTexture(image);
  return v;
}

ImageView::ImageView() { setAnchorPoint(Vec2{0.5f, 0.5f}); }
std::shared_ptr<Widget> ImageView::createCloneInstance() const { return ImageView::create(); }

void ImageView::copySpecialProperties(const Widget& model) {
  Widget::copySpecialProperties(model);
  auto& m = static_cast<const ImageView&>(model);
  image_ = m.image_;
  scale9_ = m.scale9_;
  adapt_ = m.adapt_;
  insets_ = m.insets_;
  tint_ = m.tint_;
}

void ImageView::loadTexture(const std::string& path) {
  image_.setPath(path);
  adaptSize();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
  adapt_ = ignore;
  adaptSize();
}

void ImageView::setContentSize(const Size& s) {
  adapt_ = false;
  Widget::setContentSize(s);
}

void ImageView::adaptSize() {
  if (!adapt_) return;
  const Size s = image_.size();
  // Calls Widget's setter, because this class's own would clear adapt_ and the next image could no
  // longer size the box. An image that still measures 0x0 leaves the box as it was.
  if (s.width > 0 && s.height > 0 && !(s == getContentSize())) Widget::setContentSize(s);
}

void ImageView::draw(RenderQueue& q, const AffineTransform& world, uint32_t) {
  if (image_.empty()) return;
  adaptSize();  // an image that could only load now (first draw) sizes the widget
  Paint p;
  p.color = Color4B{getDisplayedColor(), getDisplayedOpacity()};
  p.tint = tint_;
  if (scale9_) drawNineSlice(q, getGlobalZOrder(), world, image_, getContentSize(), insets_, p);
  else drawImage(q, getGlobalZOrder(), world, image_, getContentSize(), p);
}

}  // namespace tw::ui

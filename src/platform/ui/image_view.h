#pragma once
// ImageView: an image file drawn over the widget's box, plain or nine-slice, with a tint.
// Until a size is set the widget takes the image's own size.
#include "platform/ui/draw_util.h"
#include "platform/ui/widget.h"

namespace tw::ui {

class ImageView : public Widget {
 public:
  static std::shared_ptr<ImageView> create(const std::string& image = "");
  ImageView();
  const char* kind() const override { return "ImageView"; }

  void loadTexture(const std::string& path);
  const std::string& getTextureFile() const { return image_.path(); }
  void setScale9Enabled(bool on) { scale9_ = on; }
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const CapInsets& c) { insets_ = c; }
  const CapInsets& getCapInsets() const { return insets_; }
  void setTint(Tint t) { tint_ = t; }
  Tint getTint() const { return tint_; }
  /// True (the default until a size is set): the widget takes the image's size.
  void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return adapt_; }
  void setContentSize(const Size& s) override;
  /// The image's own size (0x0 until it could be loaded).
  Size getImageSize() { return image_.size(); }

  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;

 private:
  void adaptSize();
  ImageSource image_;
  bool scale9_ = false, adapt_ = true;
  CapInsets insets_;
  Tint tint_ = Tint::Normal;
};

}  // namespace tw::ui

#pragma once
// Layout (a "Panel" in layout files): a container widget with an optional background colour
// and opacity or background image (plain or nine-slice), optional clipping of its children
// to its box, and a simple placement of its widget children: absolute (as they are),
// vertical (stacked from the top) or horizontal (from the left), with margins and gravity.
#include "platform/ui/draw_util.h"
#include "platform/ui/widget.h"

namespace tw::ui {

class Layout : public Widget {
 public:
  enum class Type { Absolute, Vertical, Horizontal };

  static std::shared_ptr<Layout> create();
  Layout();
  const char* kind() const override { return "Panel"; }

  /// Solid background: colour and its own opacity (0..255). Off until set.
  void setBackgroundColor(Color3B c);
  void setBackgroundColorOpacity(uint8_t o);
  void setBackgroundColorEnabled(bool on) { bgColorOn_ = on; }
  bool isBackgroundColorEnabled() const { return bgColorOn_; }
  Color3B getBackgroundColor() const { return bgColor_; }
  uint8_t getBackgroundColorOpacity() const { return bgOpacity_; }
  /// Background image stretched over the box; nine-slice when enabled ("" removes it).
  void setBackgroundImage(const std::string& path);
  const std::string& getBackgroundImage() const { return bgImage_.path(); }
  void setBackgroundImageScale9Enabled(bool on) { bgScale9_ = on; }
  bool isBackgroundImageScale9Enabled() const { return bgScale9_; }
  void setBackgroundImageCapInsets(const CapInsets& c) { bgInsets_ = c; }
  const CapInsets& getBackgroundImageCapInsets() const { return bgInsets_; }

  /// Children (and touches on them) are cut to this widget's box.
  void setClippingEnabled(bool on) { clipping_ = on; }
  bool isClippingEnabled() const { return clipping_; }
  bool clipsChildren() const override { return clipping_; }

  void setLayoutType(Type t);
  Type getLayoutType() const { return type_; }
  /// Places the children now (vertical and horizontal types also do so before each draw and
  /// before input reads their places: updateLayout).
  virtual void doLayout();
  void updateLayout() override;

  void visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;
  /// Draws the background (called by visit before any child).
  virtual void drawBackground(RenderQueue& q, const AffineTransform& world);
  /// Visits the children (after the background, inside the clip when clipping).
  virtual void visitContent(RenderQueue& q, const AffineTransform& world, uint32_t flags);
  /// The widgets a vertical or horizontal layout places.
  virtual std::vector<Widget*> layoutChildren() const { return getWidgetChildren(); }

 private:
  bool bgColorOn_ = false, bgScale9_ = false, clipping_ = false;
  Color3B bgColor_{0, 0, 0};
  uint8_t bgOpacity_ = 255;
  ImageSource bgImage_;
  CapInsets bgInsets_;
  Type type_ = Type::Absolute;
};

/// Lays out `children` inside a box of `size` (the vertical or horizontal rule above).
void placeLinear(const std::vector<Widget*>& children, Size size, bool vertical);

}  // namespace tw::ui

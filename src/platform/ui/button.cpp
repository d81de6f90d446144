/*
 * Keeps a push button's images, title and press look and turns them into draw commands. draw
 * chooses image and zoom afresh from the enabled, bright and highlighted flags, then lays the
 * title on top. While the button adapts, its size follows the normal image; draw checks this again
 * because that size may be unknown until the texture can load. The click sound goes through one
 * hook shared by all buttons.
 */
#include "platform/ui/button.h"

namespace tw::ui {
namespace {
// A function-local static is built on first use, so a hook can be installed even during static
// initialisation.
ClickSoundHook& soundHook() {
  static ClickSoundHook hook;
  return hook;
}
}  // namespace

void setClickSoundHook(ClickSoundHook hook) { soundHook() = std::move(hook); }
const std::string& defaultClickSound() {
  static const std::string file = "sound/ui/button.wav";
  return file;
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
  auto b = std::make_shared<Button>();
  if (!normal.empty()) b->loadTextures(normal, pressed, disabled);
  return b;
}

Button::Button() : sound_(defaultClickSound()) {
  setAnchorPoint(Vec2{0.5f, 0.5f});
  setTouchEnabled(true);
  setCancelMargin(kDefaultCancelMargin);
  titleStyle_.fontSize = 20;
}

std::shared_ptr<Widget> Button::createCloneInstance() const { return Button::create(); }

// model must be a Button, as the cast is not checked. A new field needs a line here, or clones
// lose it.
void Button::copySpecialProperties(const Widget& model) {
  Widget::copySpecialProperties(model);
  auto& m = static_cast<const Button&>(model);
  normal_ = m.normal_;
  pressed_ = m.pressed_;
  disabled_ = m.disabled_;
  scale9_ = m.scale9_;
  adapt_ = m.adapt_;
  pressedAction_ = m.pressedAction_;
  insets_ = m.insets_;
  title_ = m.title_;
  titleStyle_ = m.titleStyle_;
  titleColor_ = m.titleColor_;
  titleImage_ = m.titleImage_;
  zoom_ = m.zoom_;
  sound_ = m.sound_;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  normal_.setPath(normal);
  pressed_.setPath(pressed);
  disabled_.setPath(disabled);
  adaptSize();
}

// An explicit size switches adapting off, or the next draw would put the normal image's size back.
// adaptSize sets the size through the base class so that adapt_ stays on.
void Button::setContentSize(const Size& s) {
  adapt_ = false;
  Widget::setContentSize(s);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
  adapt_ = ignore;
  adaptSize();
}

void Button::adaptSize() {
  if (!adapt_) return;
  const Size s = normal_.size();
  if (s.width > 0 && s.height > 0 && !(s == getContentSize())) Widget::setContentSize(s);
}

void Button::setTitleText(const std::string& text) { title_ = text; renderTitle(); }
void Button::setTitleFontName(const std::string& font) { titleStyle_.fontFile = font; renderTitle(); }
void Button::setTitleFontSize(float size) {
  if (size > 0 && size < 1000) titleStyle_.fontSize = size;
  renderTitle();
}
void Button::renderTitle() { titleImage_.set(title_, titleStyle_); }

void Button::onPressed() {
  if (!sound_.empty() && soundHook()) soundHook()(sound_);
}

void Button::draw(RenderQueue& q, const AffineTransform& world, uint32_t) {
  adaptSize();
  const Size size = getContentSize();
  AffineTransform m = world;
  const bool down = isHighlighted() && isEnabled();
  if (down && pressedAction_ && zoom_ != 0) {
    const float s = 1 + zoom_;
    // Scales about the centre, not the node's origin: a 100 wide button at zoom 0.1 spans -5 to
    // 105. The title uses the same matrix and grows with it.
    m = world * AffineTransform::translation(size.width / 2, size.height / 2) * AffineTransform::scale(s, s) *
        AffineTransform::translation(-size.width / 2, -size.height / 2);
  }
  Paint p;
  p.color = Color4B{getDisplayedColor(), getDisplayedOpacity()};
  ImageSource* img = &normal_;
  // Tested before the pressed look, so a button with bright off looks disabled even while it is
  // held down.
  if (!isEnabled() || !isBright()) {
    if (!disabled_.empty()) img = &disabled_;
    else p.tint = Tint::Grey;
  } else if (down && !pressed_.empty()) {
    img = &pressed_;
  }
  const float z = getGlobalZOrder();
  if (!img->empty()) {
    if (scale9_) drawNineSlice(q, z, m, *img, size, insets_, p);
    else drawImage(q, z, m, *img, size, p);
  }
  if (!title_.empty()) {
    const Size ts = titleImage_.size();
    const Color4B c = multiply(Color4B{titleColor_, 255}, getDisplayedColor(), getDisplayedOpacity());
    titleImage_.draw(q, z, m, Vec2{(size.width - ts.width) / 2, (size.height - ts.height) / 2}, c);
  }
}

}  // namespace tw::ui

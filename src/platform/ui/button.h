#pragma once
// Button: normal / pressed / disabled images (or one image for all), a title text, a zoom
// while pressed, a click sound when pressed; it acts (Ended, click callback) when released
// inside, and a finger that wanders further than the cancel margin cancels the press.
#include <functional>

#include "platform/ui/draw_util.h"
#include "platform/ui/widget.h"

namespace tw::ui {

/// Plays a click sound file; the default does nothing (the game installs its audio here).
using ClickSoundHook = std::function<void(const std::string& soundFile)>;
void setClickSoundHook(ClickSoundHook hook);
/// The sound every button plays when pressed unless given its own ("sound/ui/button.wav").
const std::string& defaultClickSound();

class Button : public Widget {
 public:
  static constexpr float kDefaultCancelMargin = 30;
  static std::shared_ptr<Button> create(const std::string& normal = "", const std::string& pressed = "",
                                        const std::string& disabled = "");
  Button();
  const char* kind() const override { return "Button"; }

  /// Images of the three looks; an empty pressed or disabled image uses the normal one
  /// (the disabled look then draws it grey).
  void loadTextures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
  const std::string& getNormalFile() const { return normal_.path(); }
  const std::string& getPressedFile() const { return pressed_.path(); }
  const std::string& getDisabledFile() const { return disabled_.path(); }
  void setScale9Enabled(bool on) { scale9_ = on; }
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const CapInsets& c) { insets_ = c; }
  void setContentSize(const Size& s) override;
  void ignoreContentAdaptWithSize(bool ignore);

  void setTitleText(const std::string& text);
  const std::string& getTitleText() const { return title_; }
  void setTitleFontName(const std::string& font);
  const std::string& getTitleFontName() const { return titleStyle_.fontFile; }
  void setTitleFontSize(float size);
  float getTitleFontSize() const { return titleStyle_.fontSize; }
  void setTitleColor(Color3B c) { titleColor_ = c; }
  Color3B getTitleColor() const { return titleColor_; }
  /// Size of the rendered title (0x0 when empty).
  Size getTitleSize() const { return titleImage_.size(); }

  /// Zoom while pressed: the look scales to 1 + zoom (0.1 by default; 0 turns it off).
  void setZoomScale(float zoom) { zoom_ = zoom; }
  float getZoomScale() const { return zoom_; }
  void setPressedActionEnabled(bool on) { pressedAction_ = on; }
  bool isPressedActionEnabled() const { return pressedAction_; }
  /// Sound played on the press; "" plays none.
  void setClickSound(const std::string& file) { sound_ = file; }
  const std::string& getClickSound() const { return sound_; }

  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;
  void onPressed() override;

 private:
  void adaptSize();
  void renderTitle();
  ImageSource normal_, pressed_, disabled_;
  bool scale9_ = false, adapt_ = true, pressedAction_ = true;
  CapInsets insets_;
  std::string title_;
  TextStyle titleStyle_;
  Color3B titleColor_{255, 255, 255};
  TextImage titleImage_;
  float zoom_ = 0.1f;
  std::string sound_;
};

}  // namespace tw::ui

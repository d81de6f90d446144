#pragma once
// TextField: one line of editable text. A tap attaches it (keyboard and IME text go to it),
// Enter, a tap elsewhere or detachWithIME() detach it. Limits in characters and in bytes of
// UTF-8 (both may apply), a placeholder shown while empty, password masking.
#include <functional>

#include "platform/ui/draw_util.h"
#include "platform/ui/widget.h"

namespace tw {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
}

namespace tw::ui {

enum class TextFieldEvent { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
const char* textFieldEventName(TextFieldEvent e);  // "attach", "detach", "insert", "delete"

/// Opens (true) or closes the platform's text input (on-screen keyboard, IME); the default
/// does nothing. The application loop installs SDL's text input here.
void setImeHook(std::function<void(bool open)> hook);

class TextField : public Widget {
 public:
  using EventCallback = std::function<void(TextField* sender, TextFieldEvent e)>;
  static std::shared_ptr<TextField> create(const std::string& placeholder = "", const std::string& font = "",
                                           float size = 20);
  TextField();
  ~TextField() override;
  const char* kind() const override { return "TextField"; }

  /// Sets the text, cut to the limits (whole characters only).
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setPlaceHolderColor(Color4B c);
  void setTextColor(Color4B c);
  void setFontName(const std::string& font);
  void setFontSize(float size);
  /// Most characters the text may hold; 0 = no limit.
  void setMaxLength(size_t chars);
  size_t getMaxLength() const { return maxChars_; }
  /// Most bytes of UTF-8 the text may hold; 0 = no limit.
  void setMaxBytes(size_t bytes);
  size_t getMaxBytes() const { return maxBytes_; }
  void setPasswordEnabled(bool on);
  bool isPasswordEnabled() const { return password_; }
  void setPasswordStyleText(const std::string& mask);
  /// What is drawn: the placeholder, the text or its mask.
  std::string getDisplayedText() const;

  void attachWithIME();
  void detachWithIME();
  bool isAttached() const { return attached_; }
  /// Text typed or composed while attached (what the keyboard listener hands in).
  void insertText(const std::string& utf8);
  void deleteBackward();

  void addEventListener(EventCallback cb) { eventCallback_ = std::move(cb); }
  void setContentSize(const Size& s) override;
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;
  void onExit() override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;
  void onReleasedInside() override;

 private:
  void render();
  void fire(TextFieldEvent e);
  std::string text_, placeholder_, mask_ = "*";
  TextStyle style_;
  Color4B placeholderColor_{160, 160, 160, 255};
  size_t maxChars_ = 0, maxBytes_ = 0;
  bool password_ = false, attached_ = false, customSize_ = false;
  TextImage image_;
  EventCallback eventCallback_;
  std::shared_ptr<EventListenerKeyboard> keys_;
  std::shared_ptr<EventListenerTouchOneByOne> outside_;
};

}  // namespace tw::ui

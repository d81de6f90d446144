/*
 * Edits one line of text while the field is attached to the keyboard. Attaching registers two
 * listeners with the Director's dispatcher: one passes typed text, Backspace and Enter to the
 * field, the other ends the editing when a touch starts outside it. setString() and insertText()
 * both add text through utf8AppendLimited(), which cleans it and keeps it within the limits. A
 * change then goes through render() to the image, and user edits, attaching and detaching are
 * reported through fire(). Leaving the scene detaches the field as well.
 */
#include "platform/ui/text_field.h"

#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/utf8_text.h"

namespace tw::ui {
namespace {
std::function<void(bool)>& imeHook() {
  // One hook serves all fields. As a local static it is built on first use, so it can be set at
  // any point of start-up.
  static std::function<void(bool)> hook;
  return hook;
}
}  // namespace

void setImeHook(std::function<void(bool open)> hook) { imeHook() = std::move(hook); }

const char* textFieldEventName(TextFieldEvent e) {
  switch (e) {
    case TextFieldEvent::AttachWithIME: return "attach";
    case TextFieldEvent::DetachWithIME: return "detach";
    case TextFieldEvent::InsertText: return "insert";
    case TextFieldEvent::DeleteBackward: return "delete";
  }
  return "?";
}

std::shared_ptr<TextField> TextField::create(const std::string& placeholder, const std::string& font, float size) {
  auto f = std::make_shared<TextField>();
  f->style_.fontFile = font;
  if (size > 0) f->style_.fontSize = size;
  // Comes last because it renders, and the font and size must be in place by then.
  f->setPlaceHolder(placeholder);
  return f;
}

TextField::TextField() {
  setAnchorPoint(Vec2{0.5f, 0.5f});
  setTouchEnabled(true);
  style_.fontSize = 20;
}

TextField::~TextField() {
  auto& d = Director::getInstance()->getEventDispatcher();
  // A field destroyed while attached still has its listeners registered. They are removed
  // directly, since detachWithIME() would reach shared_from_this() in fire(), which throws during
  // destruction.
  if (keys_ && keys_->isRegistered()) d.removeEventListener(keys_.get());
  if (outside_ && outside_->isRegistered()) d.removeEventListener(outside_.get());
}

std::shared_ptr<Widget> TextField::createCloneInstance() const { return TextField::create(); }

void TextField::copySpecialProperties(const Widget& model) {
  Widget::copySpecialProperties(model);
  auto& m = static_cast<const TextField&>(model);
  // The attached state, the listeners and the event callback are left out, so a clone starts
  // detached and reports to nobody.
  text_ = m.text_;
  placeholder_ = m.placeholder_;
  mask_ = m.mask_;
  style_ = m.style_;
  placeholderColor_ = m.placeholderColor_;
  maxChars_ = m.maxChars_;
  maxBytes_ = m.maxBytes_;
  password_ = m.password_;
  customSize_ = m.customSize_;
  render();
}

void TextField::setString(const std::string& text) {
  text_.clear();
  utf8AppendLimited(text_, text, maxBytes_, maxChars_);
  render();
}

void TextField::setPlaceHolder(const std::string& text) { placeholder_ = text; render(); }
void TextField::setPlaceHolderColor(Color4B c) { placeholderColor_ = c; render(); }
void TextField::setTextColor(Color4B c) { style_.color = c; render(); }
void TextField::setFontName(const std::string& font) { style_.fontFile = font; render(); }
void TextField::setFontSize(float size) {
  if (size > 0 && size < 1000) style_.fontSize = size;
  render();
}

void TextField::setMaxLength(size_t chars) {
  maxChars_ = chars;
  // Setting the text again applies the new limit: 3 cuts "hello" to "hel". A copy is passed
  // because setString() clears text_ before it reads its argument.
  setString(std::string(text_));
}

void TextField::setMaxBytes(size_t bytes) {
  maxBytes_ = bytes;
  setString(std::string(text_));
}

void TextField::setPasswordEnabled(bool on) { password_ = on; render(); }
void TextField::setPasswordStyleText(const std::string& mask) {
  const std::string clean = utf8Sanitize(mask);
  // The mask is a single character, so the masked text has as many characters as the real one; a
  // mask with nothing usable becomes "*".
  mask_ = clean.empty() ? "*" : utf8::substr(clean, 0, 1);
  render();
}

std::string TextField::getDisplayedText() const {
  if (text_.empty()) return placeholder_;
  if (password_) return repeatText(mask_, utf8::length(text_));
  return text_;
}

void TextField::setContentSize(const Size& s) {
  // From now on render() leaves the size alone. It calls the base method for its own sizing, so
  // fitting to the text never sets this flag.
  customSize_ = true;
  Widget::setContentSize(s);
}

void TextField::render() {
  TextStyle st = style_;
  if (text_.empty()) st.color = placeholderColor_;
  image_.set(getDisplayedText(), st);
  if (!customSize_) Widget::setContentSize(image_.size());
}

void TextField::draw(RenderQueue& q, const AffineTransform& world, uint32_t) {
  const Size box = getContentSize(), ts = image_.size();
  // Left-aligned, centred vertically; the end of a long text stays in view.
  const float x = ts.width > box.width && customSize_ ? box.width - ts.width : 0;
  // With a given width of 100, a text 130 wide is drawn at x = -30, which puts its end at the
  // right edge.
  image_.draw(q, getGlobalZOrder(), world, Vec2{x, (box.height - ts.height) / 2},
              Color4B{getDisplayedColor(), getDisplayedOpacity()});
}

void TextField::fire(TextFieldEvent e) {
  // The callback may release the field or install another callback while it runs, so the field is
  // held and the function is copied before the call.
  auto keep = shared_from_this();
  if (eventCallback_) {
    auto cb = eventCallback_;
    guarded("text field event", getName(), [&] { cb(this, e); });
  }
}

void TextField::onReleasedInside() { attachWithIME(); }

void TextField::attachWithIME() {
  if (attached_) return;
  attached_ = true;
  auto& d = Director::getInstance()->getEventDispatcher();
  // The field owns the listeners and they own these lambdas, so a strong pointer would form a
  // cycle and keep the field alive. Locking the weak one also holds the field for the length of
  // each call.
  std::weak_ptr<Node> weak = weak_from_this();
  auto self = [weak]() { return std::static_pointer_cast<TextField>(weak.lock()); };
  keys_ = EventListenerKeyboard::create();
  keys_->onTextInput = [self](const std::string& utf8, const InputEvent&) {
    if (auto f = self()) f->insertText(utf8);
  };
  keys_->onKeyPressed = [self](KeyCode k, const InputEvent&) {
    auto f = self();
    if (!f) return;
    if (k == KeyCode::Backspace) f->deleteBackward();
    else if (k == KeyCode::Enter) f->detachWithIME();
  };
  d.addEventListenerWithFixedPriority(keys_, 1);
  // A touch that starts anywhere else ends the editing; it is not taken, so it still works.
  outside_ = EventListenerTouchOneByOne::create();
  outside_->onTouchBegan = [self](const Touch& t, const InputEvent&) {
    auto f = self();
    if (f && f->isAttached() && !f->hitTest(t.location)) f->detachWithIME();
    return false;
  };
  d.addEventListenerWithFixedPriority(outside_, -1000);
  if (imeHook()) imeHook()(true);
  fire(TextFieldEvent::AttachWithIME);
}

void TextField::detachWithIME() {
  if (!attached_) return;
  // Cleared first, so a detach called from the hook or the event callback returns at once.
  attached_ = false;
  auto& d = Director::getInstance()->getEventDispatcher();
  if (keys_) d.removeEventListener(keys_.get());
  if (outside_) d.removeEventListener(outside_.get());
  keys_.reset();
  outside_.reset();
  if (imeHook()) imeHook()(false);
  // Fired last, when the listeners are gone, so a callback may attach the field again.
  fire(TextFieldEvent::DetachWithIME);
}

void TextField::insertText(const std::string& utf8) {
  if (!attached_) return;
  // A line break ends the editing as Enter does; the rest is appended within the limits.
  const size_t nl = utf8.find_first_of("\r\n");
  // Without a line break nl is npos and the whole input is taken. "ab\ncd" appends "ab", drops
  // "cd" and detaches.
  const std::string part = utf8.substr(0, nl);
  // When the limits leave no room, nothing is appended and no event is fired.
  if (!part.empty() && utf8AppendLimited(text_, part, maxBytes_, maxChars_) > 0) {
    render();
    fire(TextFieldEvent::InsertText);
  }
  if (nl != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
  if (!attached_ || !utf8PopBack(text_)) return;
  render();
  fire(TextFieldEvent::DeleteBackward);
}

void TextField::onExit() {
  // Runs before the base exit so that the listeners do not go on feeding a field that has left the
  // scene.
  detachWithIME();
  Widget::onExit();
}

}  // namespace tw::ui

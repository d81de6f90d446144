/*
 * Builds modal dialogs from layout files and turns button releases into callbacks followed by
 * removal. Each create stores its arguments, loads the layout, fills the labels and only then
 * wires the buttons, because every lookup needs the loaded root. Button handlers hold the dialog
 * weakly and lock it for the length of the call, so they neither keep a dropped dialog alive nor
 * lose it halfway through a callback. Most dialogs share the loading and exit of a common base;
 * the edit dialog stands apart, puts its root into a pop-up wrapper and can also be closed by that
 * wrapper.
 */
#include "ui/common_dialogs.h"

#include "platform/scene/director.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/pop_layout_effect.h"

namespace {

tw::Color4B opaque(tw::Color3B c) { return tw::Color4B{c.r, c.g, c.b, 255}; }

// A JSON value as the text a label shows: texts as they are, numbers in plain digits.
std::string plainText(const nlohmann::json& v) {
  // Values that are neither text nor number, null included, fall through to an empty string, so a
  // missing field shows as nothing.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // A float without a fraction is printed as an integer: 3.0 gives "3" rather than the "3.0"
    // that dump would write, while 2.5 fails the comparison and is dumped as "2.5".
    if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
    return v.dump();
  }
  return "";
}

}  // namespace

// ---- shared ----

void CommonDialogBase::loadDialogLayout(const std::string& file) {
  // The loader object is local; root_ is what keeps the widget tree, and the raw pointers taken
  // from it, alive afterwards. Call this before widget(), which searches from root_ when no parent
  // is given.
  tw::ui::LayoutRef ref(file);
  root_ = ref.root();
  setContentSize(root_->getContentSize());
  addChild(root_);
}

// Acts on Ended only, so a press that finishes as Canceled does nothing. The listener owns fn, and
// w belongs to the dialog's own tree: a strong pointer to the dialog captured in fn would form a
// cycle and the dialog would never be freed. Callers therefore capture a weak pointer.
void CommonDialogBase::onRelease(tw::ui::Widget* w, std::function<void()> fn) {
  w->addTouchEventListener([fn = std::move(fn)](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Ended) fn();
  });
}

void CommonDialogBase::exit() {
  // The parent may hold the last reference; this copy keeps the object alive until the function
  // returns.
  auto keep = shared_from_this();
  removeFromParent();
}

// ---- alert ----

std::shared_ptr<CommonAlertDialogLayer> CommonAlertDialogLayer::create(const std::string& title,
                                                                       const std::string& content,
                                                                       std::function<void()> confirm_callback,
                                                                       const std::string& confirm_text,
                                                                       const std::string& cancel_text,
                                                                       bool isNoNeedCancelButton) {
  auto d = std::make_shared<CommonAlertDialogLayer>();
  d->title_text = title;
  d->content = content;
  d->confirm_callback = std::move(confirm_callback);
  d->confirm_text = confirm_text;
  d->cancel_text = cancel_text;
  d->isNoNeedCancelButton = isNoNeedCancelButton;
  d->loadDialogLayout(kLayout);
  // Hidden while the texts are filled in and shown again as the last step of create.
  d->setVisible(false);

  auto* panel = d->widget<tw::ui::Widget>("Panel_text");
  auto* value = d->widget<tw::ui::Text>("Label_value", panel);
  value->setTextColor(opaque(GREY_COLOR));
  auto* confirm = d->widget<tw::ui::Button>("Button_confirm");
  auto* cancel = d->widget<tw::ui::Button>("Button_cancel");

  d->widget<tw::ui::Text>("Label_title")->setString(title);
  value->setString(content);
  // Both buttons have a child called "Label_text", so the search must start at the button and not
  // at the root.
  d->widget<tw::ui::Text>("Label_text", confirm)->setString(confirm_text);

  std::weak_ptr<CommonAlertDialogLayer> weak = d;
  // The callback runs while the dialog is still in its parent, and self keeps the object valid
  // even if the callback removes it. An empty callback is skipped and the dialog just closes.
  d->onRelease(confirm, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->confirm_callback) self->confirm_callback();
    self->exit();
  });
  // The cancel button is hidden but stays in the layout, without text or listener; cancel_text is
  // then stored and not shown.
  if (isNoNeedCancelButton) {
    cancel->setVisible(false);
    confirm->setPositionX(confirm->getPositionX() + 130);
  } else {
    d->widget<tw::ui::Text>("Label_text", cancel)->setString(cancel_text);
    d->onRelease(cancel, [weak] {
      if (auto self = weak.lock()) self->exit();
    });
  }
  d->setVisible(true);
  return d;
}

// ---- error ----

std::shared_ptr<CommonErrorDialogLayer> CommonErrorDialogLayer::create(const std::string& content,
                                                                       std::function<void()> confirm_callback,
                                                                       const std::string& confirm_text,
                                                                       const std::string& cancel_text,
                                                                       std::function<void()> cancel_callback) {
  auto d = std::make_shared<CommonErrorDialogLayer>();
  d->content = content;
  d->confirm_callback = std::move(confirm_callback);
  d->cancel_callback = std::move(cancel_callback);
  d->confirm_text = confirm_text;
  d->cancel_text = cancel_text;
  d->loadDialogLayout(kLayout);
  d->setVisible(false);

  // The result is dropped on purpose: the lookup only serves to report a layout that lacks the
  // title.
  d->widget<tw::ui::Text>("Label_title");  // keeps the layout's own title
  auto* value = d->widget<tw::ui::Text>("Label_value", d->widget<tw::ui::Widget>("Panel_text"));
  value->setTextColor(opaque(GREY_COLOR));
  value->setString(content);
  auto* confirm = d->widget<tw::ui::Button>("Button_confirm");
  auto* cancel = d->widget<tw::ui::Button>("Button_cancel");
  d->widget<tw::ui::Text>("Label_text", confirm)->setString(confirm_text);
  d->widget<tw::ui::Text>("Label_text", cancel)->setString(cancel_text);

  std::weak_ptr<CommonErrorDialogLayer> weak = d;
  d->onRelease(confirm, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->confirm_callback) self->confirm_callback();
    self->exit();
  });
  // Mirrors the confirm handler with its own callback, so a caller can tell giving up from
  // retrying. Exactly one of the two callbacks runs per release.
  d->onRelease(cancel, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->cancel_callback) self->cancel_callback();
    self->exit();
  });
  d->setVisible(true);
  return d;
}

// ---- input ----

std::shared_ptr<CommonInputDialogLayer> CommonInputDialogLayer::create(
    const std::string& title, const std::string& default_content,
    std::function<void(const std::string&)> confirm_callback, const std::string& confirm_text,
    const std::string& cancel_text) {
  auto d = std::make_shared<CommonInputDialogLayer>();
  d->title_text = title;
  d->default_content = default_content;
  d->confirm_callback = std::move(confirm_callback);
  d->confirm_text = confirm_text;
  d->cancel_text = cancel_text;
  d->loadDialogLayout(kLayout);
  d->setVisible(false);

  d->widget<tw::ui::Text>("Label_title")->setString(title);
  // A raw pointer into the tree held by root_, valid as long as the dialog is.
  d->field_ = d->widget<tw::ui::TextField>("TextField_value", d->widget<tw::ui::Widget>("Panel_text"));
  d->field_->setTextColor(opaque(GREY_COLOR));
  // Clears whatever text the layout carries. The default goes in as a placeholder only, so it
  // serves as a hint and is not handed to the callback as typed text.
  d->field_->setString("");
  d->field_->setPlaceHolder(default_content);
  auto* confirm = d->widget<tw::ui::Button>("Button_confirm");
  auto* cancel = d->widget<tw::ui::Button>("Button_cancel");
  d->widget<tw::ui::Text>("Label_text", confirm)->setString(confirm_text);
  d->widget<tw::ui::Text>("Label_text", cancel)->setString(cancel_text);

  std::weak_ptr<CommonInputDialogLayer> weak = d;
  d->onRelease(confirm, [weak] {
    auto self = weak.lock();
    if (!self) return;
    const std::string text = self->field_->getString();
    // Only a zero-length text is refused; a single space passes and reaches the callback
    // unchanged. The early return skips both callback and exit, so the player can type and confirm
    // again.
    if (text.empty()) {
      KindlyReminderLayer::show(self->default_content);
      return;
    }
    if (self->confirm_callback) self->confirm_callback(text);
    self->exit();
  });
  d->onRelease(cancel, [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  d->setVisible(true);
  return d;
}

// ---- item ----

std::shared_ptr<CommonItemDialogLayer> CommonItemDialogLayer::create(const std::string& title,
                                                                     const nlohmann::json& item_info,
                                                                     std::function<void()> callback) {
  auto d = std::make_shared<CommonItemDialogLayer>();
  d->title_info = title;
  d->item_info = item_info;
  d->callback = std::move(callback);
  d->loadDialogLayout(kLayout);
  d->setVisible(false);

  d->widget<tw::ui::Text>("Label_title")->setString(title);
  d->list_ = d->widget<tw::ui::ListView>("ListView_items");
  // The template row is never filled itself, only cloned once per entry.
  auto* templ = d->widget<tw::ui::Widget>("Panel_item_clone");
  // Anything other than an array, null included, leaves the list without rows, and the dialog
  // still opens.
  if (item_info.is_array()) {
    for (const auto& item : item_info) {
      // value() throws on a JSON value that is not an object, so such entries are skipped.
      if (!item.is_object()) continue;
      auto row = templ->clone();
      // Shows the clone whatever visibility the template has in the layout.
      row->setVisible(true);
      // Lookups start at the row because each clone repeats the same child names; from the root
      // they could find the template or another row.
      d->widget<tw::ui::ImageView>("Image_icon", row.get())->loadTexture(plainText(item.value("icon", nlohmann::json())));
      auto* name = d->widget<tw::ui::Text>("Label_name", row.get());
      name->setString(plainText(item.value("name", nlohmann::json())));
      name->enableOutline(tw::Color4B{0, 0, 0, 255}, 2);
      // A number of 5 shows as "x5"; an entry without a number shows a bare "x".
      d->widget<tw::ui::Text>("Label_number", row.get())
          ->setString("x" + plainText(item.value("number", nlohmann::json())));
      d->list_->pushBackCustomItem(row);
    }
  }
  std::weak_ptr<CommonItemDialogLayer> weak = d;
  d->onRelease(d->widget<tw::ui::Button>("Button_confirm"), [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  d->setVisible(true);
  return d;
}

// The callback sits in exit and not in the button handler, so closing the dialog from code through
// exit runs it as well. The reference is taken before the callback, which may itself drop the
// dialog from its parent.
void CommonItemDialogLayer::exit() {
  auto keep = shared_from_this();
  if (callback) callback();
  CommonDialogBase::exit();
}

// ---- text ----

std::shared_ptr<CommonTextDialogLayer> CommonTextDialogLayer::create(const std::string& title,
                                                                     const std::string& text,
                                                                     std::function<void()> callback) {
  auto d = std::make_shared<CommonTextDialogLayer>();
  d->title_info = title;
  d->text_info = text;
  d->callback = std::move(callback);
  d->loadDialogLayout(kLayout);
  d->setVisible(false);
  d->widget<tw::ui::Text>("Label_title")->setString(title);
  auto* label = d->widget<tw::ui::Text>("Label_text");
  label->setTextColor(opaque(BLACK_COLOR));
  label->setString(text);
  std::weak_ptr<CommonTextDialogLayer> weak = d;
  // The handler calls only exit, which is virtual, so the override below runs the callback;
  // calling it here too would run it twice.
  d->onRelease(d->widget<tw::ui::Button>("Button_confirm"), [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  d->setVisible(true);
  return d;
}

// Same order as in the item dialog: hold a reference, run the callback, then remove.
void CommonTextDialogLayer::exit() {
  auto keep = shared_from_this();
  if (callback) callback();
  CommonDialogBase::exit();
}

// ---- edit ----

namespace {

// The widget `name` among the direct children of `root` (reported and stood in when missing).
template <class T>
T* directChild(tw::ui::Widget* root, const char* name) {
  // Both name and type must match: a child with the right name but another type is passed over and
  // the search goes on. The general lookup is used only when no direct child fits.
  for (const auto& c : root->getChildren())
    if (c->getName() == name)
      if (auto* w = dynamic_cast<T*>(c.get())) return w;
  return tw::ui::require<T>(root, name);
}

}  // namespace

std::shared_ptr<EditDialogLayer> EditDialogLayer::create(const std::string& content,
                                                         std::function<void(const std::string&)> callback,
                                                         std::optional<std::string> okText,
                                                         std::optional<std::string> cancelText,
                                                         std::optional<std::string> placeHolder) {
  auto d = std::make_shared<EditDialogLayer>();
  d->content = content;
  d->callback = std::move(callback);
  d->okText = std::move(okText);
  d->cancelText = std::move(cancelText);
  d->placeHolder = std::move(placeHolder);
  tw::ui::LayoutRef ref(kLayout);
  d->root_ = ref.root();
  tw::ui::Widget* root = d->root_.get();
  auto* lbContent = directChild<tw::ui::Text>(root, "lb_content");
  d->field_ = directChild<tw::ui::TextField>(root, "tf_input");
  auto* btnOk = directChild<tw::ui::Button>(root, "btn_ok");
  auto* btnCancel = directChild<tw::ui::Button>(root, "btn_cancel");
  auto* lbOk = directChild<tw::ui::Text>(root, "lb_ok");
  auto* lbCancel = directChild<tw::ui::Text>(root, "lb_cancel");
  lbOk->enableOutline(tw::Color4B{0, 0, 0, 255}, 2);
  lbCancel->enableOutline(tw::Color4B{0, 0, 0, 255}, 2);

  // Absent optionals leave the layout's own text in place, whereas an empty string that is present
  // overwrites it.
  if (d->placeHolder) d->field_->setPlaceHolder(*d->placeHolder);
  lbContent->setString(content);
  if (d->okText) lbOk->setString(*d->okText);
  if (d->cancelText) {
    lbCancel->setString(*d->cancelText);
  } else {
    btnCancel->setVisible(false);
    lbCancel->setVisible(false);
    // Moves OK to the midpoint of the two buttons: with OK at 100 and cancel at 300 it lands at
    // 200. The captions are siblings of the buttons and not their children, so lb_ok needs the
    // same move.
    btnOk->setPositionX((btnOk->getPositionX() + btnCancel->getPositionX()) / 2);
    lbOk->setPositionX((lbOk->getPositionX() + lbCancel->getPositionX()) / 2);
  }

  std::weak_ptr<EditDialogLayer> weak = d;
  // One handler serves both buttons; the flag passed to close tells them apart.
  auto onRelease = [weak](tw::ui::Widget* w, bool ok) {
    w->addTouchEventListener([weak, ok](tw::ui::Widget*, tw::ui::TouchEventType type) {
      if (type != tw::ui::TouchEventType::Ended) return;
      if (auto self = weak.lock()) self->close(ok);
    });
  };
  onRelease(btnOk, true);
  onRelease(btnCancel, false);

  // The dialog takes the whole visible size so that half of it is the screen centre, where the
  // wrapper is placed: 960 by 640 gives 480, 320.
  d->setContentSize(tw::Director::getInstance()->getVisibleSize());
  // Closing through the wrapper goes round close(), so the caller's callback does not run. The
  // weak capture avoids a cycle, since the dialog owns the wrapper.
  d->wrapper_ = PopLayoutEffect::create(d->root_, [weak] {
    // The wrapper removes itself after this; the dialog goes with it.
    if (auto self = weak.lock()) {
      auto keep = self->shared_from_this();
      self->removeFromParent();
    }
  });
  d->wrapper_->setPosition(tw::Vec2{d->getContentSize().width / 2, d->getContentSize().height / 2});
  d->addChild(d->wrapper_);
  return d;
}

// The text is read and handed over before the removal. With ok false, or with no callback set, the
// dialog only goes away.
void EditDialogLayer::close(bool ok) {
  auto keep = shared_from_this();
  if (ok && callback) callback(field_->getString());
  removeFromParent();
}

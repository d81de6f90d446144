// The dialog family: alert (question with confirm and optional cancel), error (the retry
// dialog of the request layer), input (one line of text), item (a list of gained items) and
// text (a help text). Each loads its layout, fills it from the create arguments, and removes
// itself (exit) when a button closes it; callbacks run before the removal. The caller adds
// the dialog where it wants it. Every text is shown as plain text.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"
#include "platform/ui/layout_loader.h"

class PopLayoutEffect;

namespace tw::ui {
class Button;
class ListView;
class Text;
class TextField;
}  // namespace tw::ui

/// What every dialog shares: the loaded layout and `exit`.
class CommonDialogBase : public tw::ui::Layout {
 public:
  static constexpr tw::Color3B BLACK_COLOR{0, 0, 0};
  static constexpr tw::Color3B WHITE_COLOR{255, 255, 255};
  static constexpr tw::Color3B GREY_COLOR{118, 118, 118};
  /// Closes the dialog (the item and text dialogs call their close callback first).
  virtual void exit();
  /// The loaded layout's root (an empty panel when the file could not be loaded).
  tw::ui::Widget* layoutRoot() const { return root_.get(); }

 protected:
  /// Loads `file` and adds its root as this dialog's only child; sizes the dialog to it.
  void loadDialogLayout(const std::string& file);
  /// The widget `name` under `parent` (the layout root when null), reported if missing.
  template <class T>
  T* widget(const std::string& name, tw::Node* parent = nullptr) const;
  /// Calls fn on the release of a press on `w` (inside it).
  void onRelease(tw::ui::Widget* w, std::function<void()> fn);

  std::shared_ptr<tw::ui::Widget> root_;
};

template <class T>
T* CommonDialogBase::widget(const std::string& name, tw::Node* parent) const {
  return tw::ui::require<T>(parent ? parent : root_.get(), name);
}

class CommonAlertDialogLayer : public CommonDialogBase {
 public:
  static constexpr const char* kLayout = "ui/common_error_dialog.json";
  /// `isNoNeedCancelButton` true: only the confirm button, 130 points right of its place.
  static std::shared_ptr<CommonAlertDialogLayer> create(const std::string& title, const std::string& content,
                                                        std::function<void()> confirm_callback,
                                                        const std::string& confirm_text,
                                                        const std::string& cancel_text,
                                                        bool isNoNeedCancelButton = false);
  std::string title_text, content, confirm_text, cancel_text;
  std::function<void()> confirm_callback;
  bool isNoNeedCancelButton = false;
};

class CommonErrorDialogLayer : public CommonDialogBase {
 public:
  static constexpr const char* kLayout = "ui/common_error_dialog.json";
  /// The title keeps the layout's text; both buttons always show. `cancel_callback` (not part
  /// of the game's dialog, used by the retry dialog) runs before the cancel closes it.
  static std::shared_ptr<CommonErrorDialogLayer> create(const std::string& content,
                                                        std::function<void()> confirm_callback,
                                                        const std::string& confirm_text,
                                                        const std::string& cancel_text,
                                                        std::function<void()> cancel_callback = {});
  std::string content, confirm_text, cancel_text;
  std::function<void()> confirm_callback, cancel_callback;
};

class CommonInputDialogLayer : public CommonDialogBase {
 public:
  static constexpr const char* kLayout = "ui/common_input_dialog.json";
  /// Confirm with an empty field shows `default_content` in the toast and stays open;
  /// otherwise the callback gets the text as typed.
  static std::shared_ptr<CommonInputDialogLayer> create(const std::string& title,
                                                        const std::string& default_content,
                                                        std::function<void(const std::string&)> confirm_callback,
                                                        const std::string& confirm_text,
                                                        const std::string& cancel_text);
  tw::ui::TextField* textField() const { return field_; }
  std::string title_text, default_content, confirm_text, cancel_text;
  std::function<void(const std::string&)> confirm_callback;

 private:
  tw::ui::TextField* field_ = nullptr;
};

class CommonItemDialogLayer : public CommonDialogBase {
 public:
  static constexpr const char* kLayout = "ui/common_item_dialog.json";
  /// `item_info`: a list of {icon, name, number}; one row per entry.
  static std::shared_ptr<CommonItemDialogLayer> create(const std::string& title, const nlohmann::json& item_info,
                                                       std::function<void()> callback = {});
  void exit() override;
  tw::ui::ListView* list() const { return list_; }
  std::string title_info;
  nlohmann::json item_info;
  std::function<void()> callback;

 private:
  tw::ui::ListView* list_ = nullptr;
};

class CommonTextDialogLayer : public CommonDialogBase {
 public:
  static constexpr const char* kLayout = "ui/common_text_dialog.json";
  static std::shared_ptr<CommonTextDialogLayer> create(const std::string& title, const std::string& text,
                                                       std::function<void()> callback = {});
  void exit() override;
  std::string title_info, text_info;
  std::function<void()> callback;
};

/// The input dialog of the second design: a text, one field, OK and an optional cancel, inside
/// the pop-up wrapper (a tap outside closes it without the callback). OK hands the field's
/// text on as it stands, an empty text included. Without a cancel text the cancel button goes
/// and OK moves halfway towards its place.
class EditDialogLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/common_dialog_edit.json";
  static std::shared_ptr<EditDialogLayer> create(const std::string& content,
                                                 std::function<void(const std::string&)> callback,
                                                 std::optional<std::string> okText = std::nullopt,
                                                 std::optional<std::string> cancelText = std::nullopt,
                                                 std::optional<std::string> placeHolder = std::nullopt);
  std::string content;
  std::function<void(const std::string&)> callback;
  std::optional<std::string> okText, cancelText, placeHolder;

  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  PopLayoutEffect* wrapper() const { return wrapper_.get(); }
  tw::ui::TextField* textField() const { return field_; }

 private:
  void close(bool ok);
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> wrapper_;
  tw::ui::TextField* field_ = nullptr;
};

// The tutorial's name entry: a text field and a confirm button; a name of at most seven
// characters is sent with "Rename", and the layer goes once the server accepts it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/layout.h"

namespace tw::ui {
class TextField;
}

class CreateNewNameLayer : public tw::ui::Layout {
 public:
  static constexpr size_t kMaxNameChars = 7;
  static constexpr const char* kTooLong = "名字不能超过七个字";
  /// `callBack` runs after the server accepted the name.
  static std::shared_ptr<CreateNewNameLayer> create(std::function<void()> callBack);
  /// What a tap on the confirm button does.
  void confirm();

  std::function<void()> callBack;
  std::string playerName;
  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::Widget *img_up = nullptr, *img_name_bg = nullptr, *btn_yes = nullptr, *btn_role = nullptr;
  tw::ui::TextField* tf_name = nullptr;
};

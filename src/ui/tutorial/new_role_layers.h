// Tutorial announcements: a text that grows in (AddNewCatRoleAttentionLayer) and a new hero's
// picture by weapon class over a turning light (AddNewRoleLayer). A tap ends each.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/layout.h"

class AddNewCatRoleAttentionLayer : public tw::ui::Layout {
 public:
  static std::shared_ptr<AddNewCatRoleAttentionLayer> create(const std::string& text, std::function<void()> callBack);
  std::function<void()> callBack;
  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::Widget *imgBg = nullptr, *lbl_desc = nullptr;
};

class AddNewRoleLayer : public tw::ui::Layout {
 public:
  /// Picture of a weapon class 1..8, "" for any other.
  static std::string rolePicture(long long clazz);
  static std::shared_ptr<AddNewRoleLayer> create(long long clazz, std::function<void(std::any)> callBack = {},
                                                 std::any node = {});
  std::function<void(std::any)> callBack;
  std::any node;
  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::Widget *pnl_black = nullptr, *pnl_1 = nullptr, *img_light1 = nullptr, *img_light2 = nullptr;
  tw::ui::Widget* img_role = nullptr;
};

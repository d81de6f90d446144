// The tutorial's player icon choice: a grid of the 24 player icons (row 1 selected at the
// start); the confirm button sends "ChangePlayerIcon" and the layer goes once it is accepted.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw::ui {
class GridList;
}

class SelectFlagLayer : public tw::ui::Layout {
 public:
  static constexpr int kIcons = 24;
  static std::shared_ptr<SelectFlagLayer> create(std::function<void()> callBack);
  /// Makes cell `index` (from 0) the selected one.
  void select(long index);
  void confirm();

  std::function<void()> callBack;
  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::Widget *img_up = nullptr, *img_name_bg = nullptr, *pnl_bg = nullptr, *btn_yes = nullptr;
  std::shared_ptr<tw::ui::GridList> listView;
  std::map<int, tw::Node*> imgBgTable;  ///< selection frame by cell number (from 1)
  tw::ui::Widget* selectItem = nullptr;  ///< its userData holds the icon row (json)
};
